/*
 * Lays out the chart page's tool bar, a hidden list of years and an empty panel for the browser,
 * and lets the user tick the years to chart. SetYears fills the list; after that a click in the
 * first column or the Space key goes through ToggleRow, which changes the ticked codes, repaints
 * and emits TickedChanged. m_codes holds the year code of each table row by index, so the rows
 * must stay in the order SetYears gave them. The ticks live in m_ticked, and the cells merely show
 * them.
 */
#include "chart/TframeChart.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "gui/WebViews.h"

#include "chart/TThreadFillChart.h"
#include "forms/FormStyle.h"

TframeChart::TframeChart(QWidget* parent) : QWidget(parent) {
  setLayoutDirection(Qt::RightToLeft);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);

  pnlChartTool = new QWidget(this);
  auto* tool = new QHBoxLayout(pnlChartTool);
  lblScaleX = new QLabel(QStringLiteral("محور افقی:"), pnlChartTool);
  comboSacleX = new QComboBox(pnlChartTool);
  comboSacleX->setMinimumWidth(180);
  lblScaleY = new QLabel(QStringLiteral("محور عمودی:"), pnlChartTool);
  comboSacleY = new QComboBox(pnlChartTool);
  comboSacleY->setMinimumWidth(180);
  btnRefreshChart = new QPushButton(QStringLiteral("نمایش نمودار"), pnlChartTool);
  // Inside a dialog a push button is auto-default, so Enter pressed in another control could click
  // it; this turns that off.
  btnRefreshChart->setAutoDefault(false);
  lblShowYearCode = new QLabel(QStringLiteral("انتخاب سال مالی"), pnlChartTool);
  btnShowYearCode = new QToolButton(pnlChartTool);
  btnShowYearCode->setArrowType(Qt::DownArrow);
  pnlActivatorIndicator = new QWidget(pnlChartTool);
  auto* busy = new QHBoxLayout(pnlActivatorIndicator);
  busy->setContentsMargins(0, 0, 0, 0);
  ActivityIndicator = new QProgressBar(pnlActivatorIndicator);
  ActivityIndicator->setRange(0, 0);  // busy: no end known
  ActivityIndicator->setTextVisible(false);
  ActivityIndicator->setFixedWidth(120);
  busy->addWidget(ActivityIndicator);
  pnlActivatorIndicator->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{lblScaleX, comboSacleX, lblScaleY, comboSacleY, btnRefreshChart,
                                                    lblShowYearCode, btnShowYearCode, pnlActivatorIndicator})
    tool->addWidget(w);
  tool->addStretch(1);
  root->addWidget(pnlChartTool);

  pnlYearCodeInfo = new QWidget(this);
  auto* years = new QVBoxLayout(pnlYearCodeInfo);
  years->setContentsMargins(0, 0, 0, 0);
  DBGridFinansialYear = new QTableWidget(0, 2, pnlYearCodeInfo);
  DBGridFinansialYear->setHorizontalHeaderLabels({QStringLiteral("☑️"), QStringLiteral("عنوان")});
  DBGridFinansialYear->verticalHeader()->hide();
  DBGridFinansialYear->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridFinansialYear->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridFinansialYear->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridFinansialYear->setColumnWidth(0, 40);
  DBGridFinansialYear->horizontalHeader()->setStretchLastSection(true);
  DBGridFinansialYear->setFixedHeight(150);
  DBGridFinansialYear->installEventFilter(this);
  years->addWidget(DBGridFinansialYear);
  pnlYearCodeInfo->setMaximumWidth(360);
  pnlYearCodeInfo->hide();
  root->addWidget(pnlYearCodeInfo);

  pnlChart = new QWidget(this);
  pnlChartLayout = new QVBoxLayout(pnlChart);
  pnlChartLayout->setContentsMargins(0, 0, 0, 0);
  root->addWidget(pnlChart, 1);

  connect(btnShowYearCode, &QToolButton::clicked, this, [this] { ShowYearChooser(!pnlYearCodeInfo->isVisible()); });
  connect(DBGridFinansialYear, &QTableWidget::cellClicked, this, [this](int row, int col) {
    if (col == 0) ToggleRow(row);
  });
  // RowColor depends on the current row, so both the row left and the row entered have to be
  // repainted.
  connect(DBGridFinansialYear, &QTableWidget::currentCellChanged, this, [this] { paintRows(); });
}

// Makes the view on the first call and keeps it afterwards. When Make gives null, EdgeBrowser
// stays null and a later call tries again, so callers must test it.
void TframeChart::EnsureBrowser() {
  if (EdgeBrowser) return;
  EdgeBrowser = WebViews::Make(pnlChart);
  if (EdgeBrowser) pnlChartLayout->addWidget(EdgeBrowser);
}

// Replaces rows and ticks without emitting TickedChanged. Codes in ticked that match no row stay
// in m_ticked and are still returned by Ticked.
void TframeChart::SetYears(const QList<TChartYear>& years, const QList<qint64>& ticked) {
  m_codes.clear();
  m_ticked = ticked;
  DBGridFinansialYear->setRowCount(years.size());
  for (int r = 0; r < years.size(); ++r) {
    m_codes << years[r].Code;
    DBGridFinansialYear->setItem(r, 0, new QTableWidgetItem());
    DBGridFinansialYear->setItem(r, 1, new QTableWidgetItem(years[r].Title));
  }
  paintRows();
}

// A row outside the list is ignored, which covers the -1 the table gives when it has no current
// row. A newly ticked code goes to the end, so m_ticked need not follow the row order.
void TframeChart::ToggleRow(int row) {
  if (row < 0 || row >= m_codes.size()) return;
  const qint64 code = m_codes[row];
  if (m_ticked.contains(code)) m_ticked.removeAll(code);
  else m_ticked << code;
  paintRows();
  emit TickedChanged();
}

void TframeChart::ShowYearChooser(bool bShow) {
  pnlYearCodeInfo->setVisible(bShow);
  lblShowYearCode->setText(bShow ? QStringLiteral("مخفی سال مالی") : QStringLiteral("انتخاب سالی مالی"));
  FormStyle::setTextColor(lblShowYearCode, bShow ? QColor(0x80, 0x00, 0x00) : QColor(Qt::black));
  btnShowYearCode->setArrowType(bShow ? Qt::UpArrow : Qt::DownArrow);
}

// The combined case comes first, or a selected ticked row would take the plain selection colour.
// Plain rows count from 1: row 0 gives 1 % 2 = 1, the odd colour, and row 1 gives 2 % 2 = 0, the
// even one.
QColor TframeChart::RowColor(int row) const {
  const bool ticked = row >= 0 && row < m_codes.size() && m_ticked.contains(m_codes[row]);
  const bool selected = DBGridFinansialYear->currentRow() == row;
  if (selected && ticked) return QColor(0x06, 0x76, 0xD0);
  if (selected) return QColor(0x2C, 0x9D, 0xF8);
  if (ticked) return QColor(0xFB, 0xE2, 0x59);
  return (row + 1) % 2 == 1 ? QColor(0xEF, 0xEF, 0xDE) : QColor(0xFF, 0xFB, 0xF0);
}

void TframeChart::paintRows() {
  for (int r = 0; r < DBGridFinansialYear->rowCount(); ++r) {
    // value() gives 0 past the end of m_codes. SetYears can land here through currentCellChanged
    // while it changes the row count, when m_codes is already empty.
    const bool ticked = m_ticked.contains(m_codes.value(r));
    const QColor bg = RowColor(r);
    const bool selected = DBGridFinansialYear->currentRow() == r;
    for (int c = 0; c < 2; ++c) {
      QTableWidgetItem* it = DBGridFinansialYear->item(r, c);
      if (!it) continue;
      it->setBackground(bg);
      it->setForeground(selected ? QColor(Qt::white) : QColor(Qt::black));
    }
    if (QTableWidgetItem* tick = DBGridFinansialYear->item(r, 0)) {
      tick->setText(ticked ? QStringLiteral("☑") : QStringLiteral("☐"));
      tick->setTextAlignment(Qt::AlignCenter);
    }
  }
}

// Space ticks the current row and moves to the next.
bool TframeChart::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGridFinansialYear && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
    const int row = DBGridFinansialYear->currentRow();
    ToggleRow(row);
    // With no current row, row is -1: ToggleRow does nothing and this selects row 0. On the last
    // row the selection stays where it is.
    if (row + 1 < DBGridFinansialYear->rowCount()) DBGridFinansialYear->setCurrentCell(row + 1, 0);
    return true;
  }
  return QWidget::eventFilter(o, e);
}
