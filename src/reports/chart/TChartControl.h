#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "chart/TThreadFillChart.h"
#include "filter/TSQL.h"
#include "inventory/TFactoreReport.h"

class TChart;
class TDMMain;
class TfrmReportView;
class TframeChart;

// The chart of one report window: its frame on the window's chart page, the
// axis and year choices, and the worker that draws one page at a time. The
// window is locked while the worker runs; destroying the control cancels the
// worker's statement and waits for it.
class TChartControl : public QObject, public IReportChart {
  Q_OBJECT
 public:
  explicit TChartControl(TDMMain* dm, QObject* AOwner = nullptr);
  ~TChartControl() override;

  std::function<void()> StartProcess;
  std::function<void()> FinishProcess;
  TSQLStatement FSQL;
  std::unique_ptr<TChart> FChart;
  bool FIsQueryStoredProc = false;
  QPointer<TfrmReportView> FWindow;  // its grid's columns are the axis choices
  QPointer<TframeChart> FFrame_Chart;
  QStringList FTableFileds;
  QList<TChartYear> FADOQFinansialYear;
  TThreadFillChart* FThreadFillChart = nullptr;
  QList<qint64> FListTikedYearCodes;

  // ---- IReportChart
  void ClearChartAndFillCombo(bool AWithFillComboBox) override;
  void SetSQLQuery(const TSQLStatement& statement) override;
  void ShowChart(const QString& AFieldName_ScaleX, const QString& AScales_X_Title, const QString& AFieldName_ScaleY,
                 const QString& AScales_Y_Title, const QString& AYearCode, TfrmReportView* window,
                 bool AIsQueryStoredProc) override;

  // "نمایش نمودار": starts the worker.
  void FillChart(bool bForceChange = false);
  void ChooseFieldInCombo();
  void TikFinansialYear(bool AGoNext);
  void CompleteChartProcessing();
  void EnabledPanel(bool bEnable);
  void ChangeStateOfIndicator(bool bBusy);
  bool Loading() const { return FThreadFillChart != nullptr; }

  // Installs the factory the reports make their charts with.
  static void Register();

 signals:
  // After a page is shown (tests wait for it).
  void ChartShown(const QString& path);

 private:
  TDMMain* dm() const;
  TDMMain* m_dm;
};
