/*
 * Builds the window of one ras list and passes its commands to hooks that a controller fills in.
 * The base form supplies the panels, the search box and a grid; the constructor fills the panels
 * and puts its own grid over the held Rows in place of the base one. Whoever changes Rows must
 * call RowsChanged, which refreshes the grid and then the three totals. Nothing here reads or
 * writes the database.
 */
#include "ras/TfrmDetailRasList.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "ras/RasUi.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "ras/TRasRowsModel.h"

namespace {

QLabel* caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  return l;
}

TEditBox* totalBox(QWidget* parent, const char* name) {
  // The box is of kind Str because it receives finished text such as "1,250,000", with its
  // separators already in place.
  TEditBox* e = LedgerUi::Edit(parent, name, Str);
  LedgerUi::MakeReadOnly(e, QColor(0xF0, 0xF0, 0xF0));
  e->setFixedWidth(190);
  e->setAlignment(Qt::AlignCenter);
  e->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 16, true));
  return e;
}

}  // namespace

TfrmDetailRasList::TfrmDetailRasList(QWidget* parent) : TfrmBaseViewData(parent) {
  setWindowTitle(QStringLiteral("لیست چک های راس گیری"));
  pnlHeader->setText(QStringLiteral("لیست چک های راس گیری"));
  FormStyle::setBackground(pnlHeader, QColor(0x40, 0x60, 0x90));
  resize(1100, 700);
  // The base form must have a QVBoxLayout as its top layout; the cast gives null for another kind,
  // and the inserts further down go through this pointer.
  auto* main = qobject_cast<QVBoxLayout*>(layout());

  // ---- tool bar (Panel2)
  Panel2->show();
  auto* tl = new QHBoxLayout(Panel2);
  tl->setContentsMargins(4, 0, 4, 0);
  ToolBarMain = new QToolBar(Panel2);
  ToolBarMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolBarMain->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  tl->addWidget(ToolBarMain);
  tl->addStretch(1);

  // ---- base date, description and the ras (Panel3)
  Panel3->show();
  Panel3->setFixedHeight(84);
  auto* hl = new QGridLayout(Panel3);
  hl->setContentsMargins(8, 2, 8, 2);
  edBaseDate = RasUi::DateBox(Panel3, "edBaseDate");
  edComment = LedgerUi::Edit(Panel3, "edComment", Str, 255);
  lblRasDate = new QLabel(QStringLiteral("-"), Panel3);
  lblRasDate->setObjectName(QStringLiteral("lblRasDate"));
  lblRasText = new QLabel(QStringLiteral("-"), Panel3);
  lblRasText->setObjectName(QStringLiteral("lblRasText"));
  for (QLabel* l : {lblRasDate, lblRasText}) {
    l->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 16, true));
    FormStyle::setTextColor(l, QColor(0x80, 0x00, 0x40));
  }
  hl->addWidget(caption(Panel3, QStringLiteral(" تاریخ مبنا:")), 0, 0);
  hl->addWidget(edBaseDate, 0, 1);
  hl->addWidget(caption(Panel3, QStringLiteral(" توضیحات:")), 0, 2);
  hl->addWidget(edComment, 0, 3);
  hl->addWidget(caption(Panel3, QStringLiteral(" تاریخ راس:")), 1, 0);
  hl->addWidget(lblRasDate, 1, 1);
  hl->addWidget(caption(Panel3, QStringLiteral(" راس چک ها:")), 1, 2);
  hl->addWidget(lblRasText, 1, 3);
  hl->setColumnStretch(3, 1);

  // ---- warning strip and the grid of held rows, in place of the base grid
  lblWarning = new QLabel(
      QStringLiteral("داده هایی که میبنید ممکن است تغیر کرده باشند، بهتر است از این لیست خارج شوید ."), this);
  lblWarning->setObjectName(QStringLiteral("lblWarning"));
  lblWarning->setAlignment(Qt::AlignCenter);
  lblWarning->setFixedHeight(30);
  lblWarning->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  FormStyle::setBackground(lblWarning, QColor(0xC0, 0x30, 0x30));
  FormStyle::setTextColor(lblWarning, QColor(Qt::white));
  lblWarning->hide();

  // The model keeps a reference to the Rows member, so replacing the contents of Rows is fine as
  // long as RowsChanged follows.
  RowsModel = new TRasRowsModel(Rows, /*withJam=*/true, this);
  DBGridDetail = new QTableView(this);
  DBGridDetail->setObjectName(QStringLiteral("DBGridDetail"));
  DBGridDetail->setModel(RowsModel);
  DBGridDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridDetail->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridDetail->verticalHeader()->hide();
  DBGridDetail->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridDetail->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  // This call sets the mode of every section, so the fixed mode of the row number column has to
  // come after it. The model must already be set by then, since the single-section call needs that
  // section to exist.
  DBGridDetail->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  DBGridDetail->horizontalHeader()->setSectionResizeMode(TRasRowsModel::cRowNum, QHeaderView::Fixed);
  DBGridDetail->setColumnWidth(TRasRowsModel::cRowNum, 70);
  // Measured after the grid's font is set, so the row height follows that font: a font height of
  // 20 gives rows of 30 pixels.
  DBGridDetail->verticalHeader()->setDefaultSectionSize(DBGridDetail->fontMetrics().height() + 10);
  connect(DBGridDetail->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { RowsModel->SortByTitle(c); });
  // The base grid is hidden but stays in the layout, where it marks the place for the new widgets.
  DBGridList->hide();
  main->insertWidget(main->indexOf(DBGridList), lblWarning);
  // The index is looked up again because the warning strip has just pushed the base grid down. If
  // that grid was at 2, the strip takes 2 and the new grid takes 3, directly below it. The stretch
  // of 1 lets the grid take the spare height.
  main->insertWidget(main->indexOf(DBGridList), DBGridDetail, 1);

  // ---- the three totals (Panel1, in place of the search box)
  edSearch->hide();
  auto* fl = qobject_cast<QHBoxLayout*>(Panel1->layout());
  edSumTotal = totalBox(Panel1, "edSumTotal");
  edSumMoney = totalBox(Panel1, "edSumMoney");
  edSumToDay = totalBox(Panel1, "edSumToDay");
  // Positions 0 to 5 put the captions and boxes ahead of whatever the panel's layout already
  // holds, the hidden search box included.
  fl->insertWidget(0, caption(Panel1, QStringLiteral(" جمع روز:")));
  fl->insertWidget(1, edSumToDay);
  fl->insertWidget(2, caption(Panel1, QStringLiteral(" جمع مبالغ:")));
  fl->insertWidget(3, edSumMoney);
  fl->insertWidget(4, caption(Panel1, QStringLiteral(" جمع (روز × مبلغ):")));
  fl->insertWidget(5, edSumTotal);

  // ---- commands
  const auto command = [this](const char* name, const QString& text, const QList<QKeySequence>& keys,
                              std::function<void()> f) {
    // The hook lambdas test their std::function when the command fires, not when it is created. A
    // controller can therefore assign the hooks after construction, and a command without one does
    // nothing.
    QAction* a = KeyboardNav::addCommand(this, QString::fromLatin1(name), text, keys, Qt::WindowShortcut, std::move(f));
    return a;
  };
  // the rows' own keys act in the grid; the description and the date keep theirs
  popAdd = KeyboardNav::addRowCommand(DBGridDetail, QStringLiteral("popAdd"), QStringLiteral("افزودن"), {Qt::Key_Insert},
                                      [this] { if (OnAdd) OnAdd(); });
  popEdit = KeyboardNav::addRowCommand(DBGridDetail, QStringLiteral("popEdit"), QStringLiteral("اصلاح"),
                                       {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                                       [this] { if (OnEdit) OnEdit(); });
  popDelete = KeyboardNav::addRowCommand(DBGridDetail, QStringLiteral("popDelete"), QStringLiteral("حذف"),
                                         {Qt::Key_Delete}, [this] { if (OnDelete) OnDelete(); });
  popExcel = command("popExcel", QStringLiteral("انتقال به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                     [this] { if (OnExcel) OnExcel(); });
  popPrint = command("popPrint", QStringLiteral("چاپ"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                     [this] { if (OnPrint) OnPrint(true); });
  // Shares OnPrint with the print command; the false argument is what tells the two apart.
  popDesign = command("popDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                      [this] { if (OnPrint) OnPrint(false); });
  popDesign->setVisible(false);
  popSave = command("popSave", QStringLiteral("ذخیره"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
                    [this] { if (OnSave) OnSave(); });
  for (QAction* a : {popAdd, popEdit, popDelete, popExcel, popPrint, popDesign, popSave}) PopupMain->addAction(a);
  DBGridDetail->setContextMenuPolicy(Qt::CustomContextMenu);
  // The view reports the point in viewport coordinates, so it is mapped through the viewport.
  // Mapping through the grid itself would shift the menu by the height of the header.
  connect(DBGridDetail, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMain->popup(DBGridDetail->viewport()->mapToGlobal(p)); });

  QAction* tbSave = ToolBarMain->addAction(QStringLiteral("ذخیره"), this, [this] { if (OnSave) OnSave(); });
  QAction* tbPrint = ToolBarMain->addAction(QStringLiteral("چاپ"), this, [this] { if (OnPrint) OnPrint(true); });
  QAction* tbAdd = ToolBarMain->addAction(QStringLiteral("افزودن"), this, [this] { if (OnAdd) OnAdd(); });
  btnRefresh = ToolBarMain->addAction(QStringLiteral("بروز رسانی"), this, [this] { if (OnRefresh) OnRefresh(); });
  tbSave->setObjectName(QStringLiteral("btnSave"));
  tbPrint->setObjectName(QStringLiteral("btnPrint"));
  tbAdd->setObjectName(QStringLiteral("btnAdd"));
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  // Has to come last, as it uses the model, the grid and the total boxes; with no rows yet it sets
  // the totals to 0.
  RowsChanged();
}

int TfrmDetailRasList::CurrentRow() const {
  const QModelIndex i = DBGridDetail->currentIndex();
  // The index is checked against Rows because Rows may already have changed while the view still
  // holds an index from before the reload.
  return i.isValid() && i.row() < Rows.Count() ? i.row() : -1;
}

void TfrmDetailRasList::SetCurrentRow(int row) {
  // A position out of range is ignored and the selection stays as it was, so -1 from CurrentRow
  // can be passed in.
  if (row < 0 || row >= Rows.Count()) return;
  const QModelIndex i = RowsModel->index(row, TRasRowsModel::cSarResid);
  DBGridDetail->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  DBGridDetail->scrollTo(i);
}

void TfrmDetailRasList::RowsChanged() {
  // Read before the reload, because a model reset clears the view's current index. The bound then
  // keeps the position inside the list, and -1 becomes 0, so the first row is selected when none
  // was current.
  const int row = CurrentRow();
  RowsModel->Reload();
  if (Rows.Count() > 0) SetCurrentRow(qBound(0, row, Rows.Count() - 1));
  // The totals come from the running sums in Rows and cover the held rows, saved or not.
  edSumTotal->SetValue(Rows.SumTotal().format(QStringLiteral("#,##0")));
  edSumMoney->SetValue(Rows.SumMoney().format(QStringLiteral("#,##0")));
  edSumToDay->SetValue(QString::number(Rows.SumToDay()));
}

void TfrmDetailRasList::ShowRas(const QString& sRasDate, const QString& sRasText) {
  lblRasDate->setText(sRasDate);
  lblRasText->setText(sRasText);
}

// Runs OnFirstActivate once in the window's life, however often it is shown. The flag is set
// before the timer is started, so a second show cannot queue another call. The zero delay lets the
// current show handling finish first, and having the window as the timer's context drops the call
// if the window is destroyed before then.
void TfrmDetailRasList::FormShow() {
  if (m_activated) return;
  m_activated = true;
  QTimer::singleShot(0, this, [this] {
    if (OnFirstActivate) OnFirstActivate();
  });
}
