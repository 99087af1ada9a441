/*
 * Ties one report window to its chart frame and to the worker that draws the page. ShowChart
 * places the frame, makes a new chart and reads the years; SetSQLQuery stores the statement, and
 * FillChart hands copies of all this to a thread. Completed comes back queued to
 * CompleteChartProcessing, which takes over the worker's chart, shows its page and unlocks the
 * window. FThreadFillChart being set is the sign that a run is under way.
 */
#include "chart/TChartControl.h"

#include <QComboBox>
#include <QFile>
#include <QVBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QTableWidget>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>

#include "chart/TChart.h"
#include "chart/TframeChart.h"
#include "core/Exceptions.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "gui/TGUI.h"
#include "view/TfrmReportView.h"

TChartControl::TChartControl(TDMMain* dm, QObject* AOwner)
    : QObject(AOwner), FChart(std::make_unique<TChart>(QString(), QString(), QString(), QString())), m_dm(dm) {
  // Made without a parent; ShowChart puts it on the window's chart page, whose destruction then
  // takes the frame along. That is why the pointer is a QPointer and is tested before use in most
  // methods.
  FFrame_Chart = new TframeChart();
  connect(FFrame_Chart->btnRefreshChart, &QPushButton::clicked, this, [this] { FillChart(); });
  connect(FFrame_Chart->comboSacleX, &QComboBox::activated, this, [this] { ChooseFieldInCombo(); });
  connect(FFrame_Chart->comboSacleY, &QComboBox::activated, this, [this] { ChooseFieldInCombo(); });
  connect(FFrame_Chart, &TframeChart::TickedChanged, this,
          [this] { FListTikedYearCodes = FFrame_Chart->Ticked(); });
}

TChartControl::~TChartControl() {
  if (FThreadFillChart) {
    // never terminated: its statement is cancelled and it ends on its own
    FThreadFillChart->disconnect(this);
    // The worker must have ended before the delete, since destroying a running QThread aborts the
    // program.
    FThreadFillChart->CancelAndWait();
    delete FThreadFillChart;
    FThreadFillChart = nullptr;
  }
  FChart.reset();
  // the frame is ours, wherever it was placed (gone already when its window went first)
  delete FFrame_Chart.data();
}

TDMMain* TChartControl::dm() const { return m_dm ? m_dm : DMMain; }

void TChartControl::Register() {
  TFactoreReport::ChartFactory = [](TFactoreReport& r) -> IReportChart* { return new TChartControl(r.dm()); };
}

void TChartControl::ShowChart(const QString& AFieldName_ScaleX, const QString& AScales_X_Title,
                              const QString& AFieldName_ScaleY, const QString& AScales_Y_Title,
                              const QString& AYearCode, TfrmReportView* window, bool AIsQueryStoredProc) {
  FWindow = window;
  if (window && FFrame_Chart) {
    FFrame_Chart->setParent(window->pnlChart);
    if (!window->pnlChart->layout()) new QVBoxLayout(window->pnlChart);
    window->pnlChart->layout()->setContentsMargins(0, 0, 0, 0);
    window->pnlChart->layout()->addWidget(FFrame_Chart);
    FFrame_Chart->show();
    // Both hooks hold a copy of the QPointer, so they do nothing once the window is gone.
    StartProcess = [w = FWindow] { if (w) w->ChangeStyle_StartQuery(); };
    FinishProcess = [w = FWindow] { if (w) w->ChangeStyle_FinishQuery(); };
  }
  FIsQueryStoredProc = AIsQueryStoredProc;
  // Replacing the chart destroys the former one, and its page file with it.
  FChart = std::make_unique<TChart>(AFieldName_ScaleX, AScales_X_Title, AFieldName_ScaleY, AScales_Y_Title);
  FADOQFinansialYear.clear();
  FListTikedYearCodes.clear();
  try {
    TADOQuery q;
    q.Open(dm()->MainADOConnection, QStringLiteral("SELECT Code, YearName, Title FROM tbl_FinancialYears ORDER BY Code"));
    for (q.First(); !q.Eof(); q.Next()) {
      TChartYear y;
      y.Code = q.FieldByName(QStringLiteral("Code")).AsInteger();
      y.YearName = q.FieldByName(QStringLiteral("YearName")).AsInteger();
      y.Title = q.FieldByName(QStringLiteral("Title")).AsString();
      FADOQFinansialYear << y;
      // the working year is chosen at first
      if (QString::number(y.Code) == AYearCode.trimmed()) FListTikedYearCodes << y.Code;
    }
  } catch (const EConnectionLost&) {
    // A lost connection goes on to the caller; other errors are only shown, and the frame is then
    // set up with the years read so far.
    throw;
  } catch (const Exception& e) {
    TGUI().Alarm(QStringLiteral("در هنگام خواندن سال های مالی خطایی رخ داد: ") + e.message(), ErrorMsg);
  }
  if (FFrame_Chart) {
    FFrame_Chart->SetYears(FADOQFinansialYear, FListTikedYearCodes);
    FFrame_Chart->ShowYearChooser(false);
    FFrame_Chart->lblShowYearCode->setText(QStringLiteral("انتخاب سال مالی"));
  }
}

void TChartControl::SetSQLQuery(const TSQLStatement& statement) { FSQL = statement; }

void TChartControl::ClearChartAndFillCombo(bool AWithFillComboBox) {
  if (FChart) FChart->DeletePage();
  // Leaves the page whose file was just deleted.
  if (FFrame_Chart && FFrame_Chart->EdgeBrowser) FFrame_Chart->EdgeBrowser->setUrl(QUrl(QStringLiteral("about:blank")));
  if (!AWithFillComboBox || !FFrame_Chart || !FWindow) return;
  FTableFileds.clear();
  QComboBox* x = FFrame_Chart->comboSacleX;
  QComboBox* y = FFrame_Chart->comboSacleY;
  x->clear();
  y->clear();
  const auto& cols = FWindow->GridModel->columns();
  int ix = -1, iy = -1;
  // Starts at 1: the first grid column is not offered as an axis.
  for (int i = 1; i < cols.size(); ++i) {
    // Columns without a field are listed here but not in the combos, so a combo position may
    // differ from a column position. The field name therefore travels as item data.
    FTableFileds << cols[i].field;
    if (cols[i].field.isEmpty()) continue;
    x->addItem(cols[i].caption, cols[i].field);
    y->addItem(cols[i].caption, cols[i].field);
    if (cols[i].field.compare(FChart->FFieldName_ScaleX, Qt::CaseInsensitive) == 0) ix = x->count() - 1;
    if (cols[i].field.compare(FChart->FFieldName_ScaleY, Qt::CaseInsensitive) == 0) iy = y->count() - 1;
  }
  // An axis field that no column matches leaves -1, an empty choice. Setting the index from code
  // does not raise activated, so ChooseFieldInCombo does not run and the chart keeps its fields.
  x->setCurrentIndex(ix);
  y->setCurrentIndex(iy);
}

void TChartControl::ChooseFieldInCombo() {
  QComboBox* x = FFrame_Chart->comboSacleX;
  QComboBox* y = FFrame_Chart->comboSacleY;
  // Only the chart's settings change here; the page is drawn anew at the next FillChart.
  FChart->FFieldName_ScaleX = x->currentData().toString();
  FChart->FFieldName_ScaleY = y->currentData().toString();
  FChart->FScales_X_Title = x->currentText();
  FChart->FScales_Y_Title = y->currentText();
  FChart->FTooltipTitle = FChart->FScales_Y_Title + QStringLiteral(": ");
}

void TChartControl::TikFinansialYear(bool AGoNext) {
  if (!FFrame_Chart) return;
  const int row = FFrame_Chart->DBGridFinansialYear->currentRow();
  FFrame_Chart->ToggleRow(row);
  // On the last row the cursor stays: with 5 rows, row 4 has no row 5 to go to.
  if (AGoNext && row + 1 < FFrame_Chart->DBGridFinansialYear->rowCount())
    FFrame_Chart->DBGridFinansialYear->setCurrentCell(row + 1, 0);
}

void TChartControl::EnabledPanel(bool bEnable) {
  if (!FFrame_Chart) return;
  TGUI::EnableAllControl(FFrame_Chart->pnlChartTool, bEnable);
  FFrame_Chart->pnlYearCodeInfo->setEnabled(bEnable);
  // Enabled whatever bEnable says, so the busy sign does not look locked with the rest.
  FFrame_Chart->pnlActivatorIndicator->setEnabled(true);
}

void TChartControl::ChangeStateOfIndicator(bool bBusy) {
  if (FFrame_Chart) FFrame_Chart->pnlActivatorIndicator->setVisible(bBusy);
}

void TChartControl::FillChart(bool) {
  // One worker at a time: a further call during a run is ignored.
  if (FThreadFillChart) return;
  if (FListTikedYearCodes.isEmpty()) {
    TGUI().Alarm(QStringLiteral("یک سال مالی انتخاب کنید!"), ErrorMsg);
    return;
  }
  if (StartProcess) StartProcess();
  ChangeStateOfIndicator(true);
  EnabledPanel(false);
  FChart->DeletePage();
  QList<TChartYear> years = FADOQFinansialYear;
  // The ticks go into the copy made for the worker; the list read by ShowChart stays as it was.
  for (TChartYear& y : years) y.IsChecked = FListTikedYearCodes.contains(y.Code);
  QString dir = dm()->sReportFielPath;
  // The worker joins file names straight to this text, so "reports" becomes "reports/". An empty
  // path stays empty and does not turn into the root.
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  FThreadFillChart = new TThreadFillChart(years, FIsQueryStoredProc, dm()->MainADOConnection.params(), dir, FSQL,
                                          *FChart);
  connect(FThreadFillChart, &TThreadFillChart::Message, this,
          [](const QString& text) { TGUI().Alarm(text, ErrorMsg); }, Qt::QueuedConnection);
  // Queued because the signal is emitted in the worker's thread, while the handler touches widgets
  // and must run in this object's thread.
  connect(FThreadFillChart, &TThreadFillChart::Completed, this, &TChartControl::CompleteChartProcessing,
          Qt::QueuedConnection);
  FThreadFillChart->start();
}

void TChartControl::CompleteChartProcessing() {
  if (!FThreadFillChart) return;
  // Completed is emitted from inside run, so the thread may still be finishing; the chart is taken
  // only after it has ended.
  FThreadFillChart->wait();
  // Taken after a failed run too: that chart has no page path, so nothing is loaded and ChartShown
  // carries an empty string.
  FChart = FThreadFillChart->TakeChart();
  QString shown;
  if (FFrame_Chart && !FChart->FHTML_Path.isEmpty() && QFile::exists(FChart->FHTML_Path)) {
    FFrame_Chart->EnsureBrowser();
    // without a browser the user has been told why and the report stays
    if (FFrame_Chart->EdgeBrowser) {
      FFrame_Chart->EdgeBrowser->setUrl(QUrl::fromLocalFile(FChart->FHTML_Path));
      shown = FChart->FHTML_Path;
    }
  }
  ChangeStateOfIndicator(false);
  EnabledPanel(true);
  if (FinishProcess) FinishProcess();
  delete FThreadFillChart;
  // Cleared before the signal, so Loading is already false for its receivers and they may start
  // another run.
  FThreadFillChart = nullptr;
  emit ChartShown(shown);
}
