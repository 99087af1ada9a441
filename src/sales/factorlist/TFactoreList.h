#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/Money.h"
#include "filter/TData.h"
#include "filter/TSQL.h"

class TDMMain;
class TExcelOprations_Thread;
class TMainFilter;
class TfrmFactorr_List;

// The invoice list: the invoices of one title in one year, narrowed by the
// report filter, with their sums, settlement and stamps. Rows open the
// invoice, the party's account card and activity, or the settlement; ticked
// rows are summed. Callers create it, optionally SetValues, ShowFactoreList
// and free it.
class TFactoreList : public QObject {
  Q_OBJECT
 public:
  // dm: null for the program-wide DMMain.
  explicit TFactoreList(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TFactoreList() override;

  QPointer<TfrmFactorr_List> FForm_FactoreList;
  TMainFilter* FFilter_OBJ;
  TData FData;
  // The list's statement: the view's columns (main text) and the filter's
  // conditions with their bound values; the search box's condition beside.
  TSQL tsql;
  QList<qint32> lstCheckedRows;
  Money cSumAllDis_Tik, cSumTaxs_Tik, cSumAfterDis_Tik;
  bool bCanSearch = true;
  int iNumShowDataPanel = 0;

  // Copies a report's values in and loads them into the filter dialog.
  void SetValues(const TData& AData);
  // With AWithFilter the filter dialog first (cancel: nothing opens), else the
  // values set before; then the modal window.
  void ShowFactoreList(bool AWithFilter);
  // The same up to the read list in its window, not shown; false when the
  // filter was cancelled.
  bool OpenList(bool AWithFilter);

  // ---- what the window's commands run
  void OrgenizeFields_Filter();
  void OrgenizeFields_View();
  // Reads the list with the filter values and the search; cursor on the last row.
  void FillADOQuery();
  void ShowFactor();
  void ShowAccountCard();
  void ShowKarkard();
  // The settlement of the current row's invoice: a receipt for kinds 1 and 3,
  // a payment for 2 and 4; another kind is refused with a message.
  void Settlement();
  // Space and a click in the tick column: toggles the row's tick.
  void Pop_SingleCheckOnRows(bool moveNext = true);
  void ClearAllTicks();
  void FilterAgain();
  void RemoveFilter();
  void Refresh();
  bool PrintList(bool bPreview);
  bool ExportToExcel();
  void SearchTextChanged();
  void SearchTimerFired();
  // A click on a column title: ascending, then descending on the next click.
  void TitleClick(int column);

  bool IsTicked(qint64 factorID) const { return lstCheckedRows.contains(qint32(factorID)); }
  // A field of the current row, empty without rows.
  QString CurrentField(const QString& field) const;
  TExcelOprations_Thread* Excel() const { return FExcel; }
  TDMMain& dm() const;

  // The filter's conditions into the statement's parts (every value bound).
  static void BuildFilter(TSQL& sql, const TData& data);
  // The number-search condition for a text (empty text: none).
  static void NumberSearch(TSQL& sql, const QString& text);
  // The statement the keys are read with: the invoice headers alone, the
  // headers with their sums, or the whole view, as the filter and the order
  // need.
  const QString& keysQuery() const;

 private:
  void updateTikPanel();
  void readKeys(qint64 keepKey);
  TDMMain* m_dm;
  TExcelOprations_Thread* FExcel = nullptr;
  QString m_orderField;  // the grid's field the list is sorted by, empty: invoice number
  bool m_orderDesc = false;
};
