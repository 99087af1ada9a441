#pragma once
#include <QList>
#include <functional>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/Money.h"
#include "filter/TData.h"
#include "filter/TSQL.h"

class TADO;
class TADOConnection;
class TADOQuery;
class TDMMain;
class TMainFilter;
class TfrmRizGardeshHesab;

// The detailed turnover of one account: every voucher line of the account in a
// date range with the invoice goods rows and receipt/payment lines behind it,
// the running balance, ticks that add up a selection, the voucher behind a row,
// re-filtering, printing and the Excel export. Lives for one opening.
class TRizGardeshHesab : public QObject {
  Q_OBJECT
 public:
  explicit TRizGardeshHesab(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TRizGardeshHesab() override;

  Money cSumBed, cSumBes;        // sums of the ticked rows
  QList<qint64> lstCheckedRows;  // ID of every ticked row
  TData FData;
  TSQL FSQL;
  TMainFilter* FFilter_OBJ;
  QPointer<TfrmRizGardeshHesab> Form_RizGardesh;
  QString sMobile, sTel, sAddress;
  int iNumShowDataPanel = 0;

  // Rights, filter (shown first with bWithFilter) and the modal window.
  void ShowRizGardeshHesab(bool bWithFilter);
  // Takes a caller's filter values (the account activity's).
  void SetValues(const TData& AData);

  // ---- window actions
  // The document behind the current row: the voucher (the only document
  // window this program has for these rows).
  void Pop_OpenOtherForms(bool bOnlyDocument);
  void ShowDocumant();
  // The invoice behind the current row (its title and number), modally.
  void ShowFactore();
  // The receipt or payment behind the current row.
  void ShowPayment();
  // Opens a receipt or payment (stored kind 1 or 2, its PayID); the treasury
  // installs it. Without it a receipt/payment row opens its voucher.
  static std::function<void(int payKind, const QString& payID)> ShowPaymentHook;
  // bClear empties the ticks; otherwise adds (bAdd) or subtracts the current row.
  void SumTikOneRow(bool bClear, bool bAdd);
  void Pop_CheckAll(bool bCheck);
  void Pop_SingleCheckOnRows(bool bGoNext);
  bool Pop_ExportTableToExcel();
  void Pop_Print(bool bPreview);
  void Pop_ShowFilter();
  void Pop_RemoveFilter();
  void OpenOptions(bool bClose);
  void OrgenizeFields_View(bool bShowDetail);
  int CalculateHeaderHeight(int iNumPanel);
  void FillADOQuery();

  // True when the row (dataset row number) is ticked.
  bool IsRowTicked(int datasetRow) const;
  // The Excel captions, in the order of the query's first eleven columns.
  static QStringList ExcelCaptions();
  // The window's query over the account, dates and cost centre of `data`
  // (main query, filter with its bound values, order).
  static void BuildQuery(TSQL& sql, const TData& data);
  // Reads that query's rows as the window does (planned for its values).
  static void ReadQuery(TADO& ado, TADOConnection& conn, TADOQuery& into, const TSQL& sql);

 private:
  void organizeFilter();
  void readContacts();
  void showTikSums();
  QString rowValue(const QString& field) const;
  TDMMain* dm() const;
  TDMMain* m_dm;
};
