#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "filter/TData.h"
#include "filter/TSQL.h"
#include "launcher/TReportKind.h"
#include "view/IFunctionController.h"

class QAction;
class QWidget;
class TADOQuery;
class TDMMain;
class TFactoreReport;
class TMainFilter;
class TReport;
class TfrmReportView;

// The chart of a report window (drawn by the chart control, which installs its
// factory); the report only tells it what to show and when.
class IReportChart {
 public:
  virtual ~IReportChart() = default;
  virtual void ClearChartAndFillCombo(bool bFill) = 0;
  // The chart's statement: the grid's, without ordering, over every year.
  virtual void SetSQLQuery(const TSQLStatement& statement) = 0;
  virtual void ShowChart(const QString& XField, const QString& XTitle, const QString& YField, const QString& YTitle,
                         const QString& YearCode, TfrmReportView* window, bool bIsStoredProc) = 0;
};

// The window's commands, passed on to its report.
class TFunReportController : public IFunctionController {
 public:
  TFunReportController(TfrmReportView* AViewForm, TFactoreReport* AOwner) : FViewForm(AViewForm), FOwner(AOwner) {}
  TfrmReportView* FViewForm;  // not owned
  TFactoreReport* FOwner;     // not owned

  void ChangeDataVisual() override;
  void ExportToExcel() override;
  void Refresh() override;
  void FillComboBoxChart() override;
  void ChooseColumn() override {}
  void Print(bool bPreview) override;
  void RemoveFilter() override;
  void SearchInFactor(const QString& ASearchText, const QString& AFieldSearch) override;
  void ShowFilter() override;
  void CustomPressEnter_Event(TADOQuery& AADOQuery, QAction* APopPressEnter) override;
};

// Runs one inventory report: its filter, window, query, columns, colours,
// chart, print and Excel export. One object serves one run: ShowReport shows
// the window modally; the caller frees the object afterwards.
class TFactoreReport : public QObject {
  Q_OBJECT
 public:
  explicit TFactoreReport(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TFactoreReport() override;

  std::unique_ptr<IReportChart> FChartControl;
  TADOQuery* FADOQList = nullptr;  // the window's ADOQList
  TMainFilter* FFilter_OBJ = nullptr;
  unsigned FCountOfFillADOQuery = 0;
  std::unique_ptr<TFunReportController> FReportController;
  bool FChangeOrgenizeReportByFilter = false;
  QString FReportFileName;
  TData FData;
  TSQL FSQL;
  int FGoodsLevel = 3;
  TReportKind FType = rk_INV_GardeshMojodyGoods;
  QHash<QString, QString> FADOQueryFields;
  TfrmReportView* FForm_ReportView = nullptr;

  // Runs the report: the filter first (without AData), else the values given
  // (a drill-down); then the window, modally. Cancelling the filter shows nothing.
  void ShowReport(TReportKind AType, const TData* AData);
  bool OrgenizeFilter();
  bool OrgenizeReport();
  void FillADOQuery(TADOQuery& ADOQuery, bool ReadFilter);
  void MemoHeaderInReport(TReport& frReport, TDataKind InputType);

  // ---- what the window's commands do
  void ExportToExcel();
  void Print(bool bPreview);
  void RemoveFilter();
  void SearchInFactor(const QString& ASearchText, const QString& AFieldSearch);
  bool ShowFilter();
  void LevelDrillDown(TADOQuery& AADOQuery);

  // The grid's statement (the working year bound) and the chart's (year 0, no ordering).
  TSQLStatement GridStatement() const;
  TSQLStatement ChartStatement() const;
  // The print statement: total rows left out, the search ignored.
  TSQLStatement PrintStatement() const;
  // The Excel captions and their fields.
  void ExcelColumns(QString& sheet, QStringList& captions, QStringList& fields) const;
  // The kind that opens from a group level's row (kinds 1-3).
  TReportKind NextLevel() const;

  // Kinds with a window of their own set-up (the sales kinds come with their set-ups).
  static bool HasSetup(TReportKind k) { return int(k) <= int(rk_INV_WarehouseCard) || IsSalesKind(k); }
  static bool IsSalesKind(TReportKind k);

  // ---- hooks of the parts built elsewhere
  // Makes the chart of a run (none: the report has no chart page yet).
  static std::function<IReportChart*(TFactoreReport&)> ChartFactory;
  // Prints the window's rows as a web table (none: nothing is printed).
  static std::function<void(TFactoreReport&)> WebPrint;
  // Runs the next report of a drill-down (tests replace it to see what would open).
  static std::function<void(TReportKind, const TData&)> DrillDown;

  TDMMain* dm() const;

 private:
  // per kind (InventoryKinds.cpp)
  void organizeFilterKind();
  void organizeReportKind();
  void fillFilterKind();
  void keepYearAverages();
  void afterQueryKind();
  void printKind(TReport& r);
  // per sales kind (sales/SalesKinds.cpp), reached from the kinds' defaults
  void salesFilterKind();
  void salesReportKind();
  void salesFillFilterKind();
  void salesAfterQuery();
  void salesPrintKind(TReport& r);
  void accountSetup(const QString& mainField = QString());
  void storeMemos(TReport& r);  // kind 7: a column per store on the paper
  // common pieces
  void dataKinds(const TSetDataKind& related, const TSetDataKind& necessary);
  void goodsSetup(bool ordering, bool chart);
  void chartSetup(bool ordering, bool search);
  void showChart(const QString& xField, const QString& xTitle, const QString& yField, const QString& yTitle,
                 bool proc);
  void titles(const QString& main, const QString& second, const QString& caption, const QString& searchLabel,
              const QString& searchHint, const QString& reportName, const QString& templateName);
  void column(const QString& field, const QString& caption, int width, bool left = false);
  void heads(const QString& head, const QString& orderBy = QString(), bool proc = false);
  QString chosenGoodsFilter(QString& where) const;
  QString check(int item) const;
  int radio() const;
  void storeColumns();
  SqlParams baseParams() const;
  qint64 code(TDataKind k) const;

  TDMMain* m_dm;
  QList<QPair<QString, QString>> m_stores;  // kind 7: code and trimmed name
};
