#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "filter/TData.h"
#include "filter/TSQL.h"
#include "launcher/TReportCreatorType.h"
#include "view/IFunctionController.h"

class QAction;
class TADOQuery;
class TDMMain;
class TMainFilter;
class TReportCreator;
class TfrmFilterChoosColumn;
class TfrmReportView;

// The report window's commands, passed on to the builder.
class TFunRptCreatorController : public IFunctionController {
 public:
  TFunRptCreatorController(TfrmReportView* AViewForm, TReportCreator* AOwner) : FViewForm(AViewForm), FOwner(AOwner) {}
  TfrmReportView* FViewForm;  // not owned
  TReportCreator* FOwner;     // not owned

  void ChangeDataVisual() override;
  void ExportToExcel() override;
  void Refresh() override;
  void FillComboBoxChart() override {}
  void ChooseColumn() override;
  void Print(bool bPreview) override;
  void RemoveFilter() override;
  void SearchInFactor(const QString& ASearchText, const QString& AFieldSearch) override;
  void ShowFilter() override;
  void CustomPressEnter_Event(TADOQuery&, QAction*) override {}
};

// One extra column of a builder: the result column, the select expression
// that makes it and the joined block the expression reads.
struct TExtraColumn {
  QString key;
  QString expression;
  QString block;
};

// The management report builder: every goods item (or every account) with the
// columns the user ticks in the column chooser; the ticks are kept in
// tbl_ReportCreatorFields, so they persist between runs. The statement is
// made only of the builder's own fixed columns and blocks: a ticked field name
// that is none of them is left out, storehouse columns go by their integer
// code, and every filter value and the year are bound.
class TReportCreator : public QObject {
  Q_OBJECT
 public:
  explicit TReportCreator(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TReportCreator() override;

  QStringList FStoreHouseName;  // the chosen storehouse codes
  TSQL FSQL;
  TData FData;
  QList<TExtraColumn> FExtraColumns;
  QString FTempTableName = QStringLiteral("Temp_ReportCreator");
  TReportCreatorType FType = rctFactorGoods;
  TMainFilter* FFilter_OBJ = nullptr;
  QHash<QString, QString> FADOQueryFields;  // handed to the web print; stays empty
  TfrmReportView* FForm_ReportView = nullptr;
  std::unique_ptr<TFunRptCreatorController> FReportController;
  TfrmFilterChoosColumn* FForm_ChooseColumn_Filter = nullptr;

  // Runs the builder: filter set-up, window set-up, the column chooser, then
  // the rows in the window, modally. Cancelling the chooser shows no window.
  void ShowReportCreator(TReportCreatorType AType);
  bool OrgenizeFilter();
  bool OrgenizeReport();
  // The chooser (on the first call the storehouse rows are brought in step with
  // tbl_StoreHouse and the stored ticks read); on OK the grid's columns follow the ticks.
  bool ChooseColumn(bool first);
  // Builds the statement and reads its rows into the window.
  void FillADOQuery();

  // The statement of the ticked columns and the filter values (no window needed).
  TSQLStatement BuildStatement();
  // The extra select items and joined blocks of the ticked rows of the chooser's dataset.
  void GetExtraColumns_Goods(const TADOQuery& AChooser, QString& AJoins, QString& ASelect, SqlParams& AParams);
  void GetExtraColumns_Account(const TADOQuery& AChooser, QString& AJoins, QString& ASelect);
  // The stored report type: 1 goods, 2 persons.
  int StoredType() const { return FType == rctFactorGoods ? 1 : 2; }
  // Brings the goods builder's storehouse rows in step with tbl_StoreHouse.
  void SyncStoreHouses();
  // The result columns a ticked field name may name (base and extra columns).
  QStringList KnownColumns() const;

  // ---- what the window's commands do
  void ExportToExcel();
  void Print();
  void RemoveFilter();
  void SearchInFactor(const QString& ASearchText, const QString& AFieldSearch);
  bool ShowFilter();

  TDMMain* dm() const;

 private:
  void fillExtraColumns();
  // The goods conditions (returned, values in p) and those on invoice rows.
  QString goodsFilter(SqlParams& p, SqlParams& invoiceParams, QString& invoiceConds) const;
  // The account conditions (returned, values in p) and those on voucher lines.
  QString accountFilter(SqlParams& p, SqlParams& docParams, QString& docConds) const;
  TDMMain* m_dm;
};
