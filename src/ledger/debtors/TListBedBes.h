#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/Money.h"
#include "filter/TData.h"
#include "filter/TSQL.h"

class TDMMain;
class TMainFilter;
class TfrmListBedBes;
class TfrmPrintReports;
class TExcelOprations_Thread;

// The three lists: debtors, creditors, both.
enum TListKind { lkBed = 0, lkBes = 1, lkBedBes = 2 };
// Which rows the tick option shows.
enum TRowKind { rkChecked = 0, rkNotChecked = 1, rkAllRows = 2 };

// What each list looks like and where it keeps its ticks.
struct TListBedBesKind {
  QString title;
  int filterColor;  // Windows colour values ($BBGGRR)
  int gridColor;
  int titleFontColor;
  QString amountCaption;
  bool showType;
  QString templateName;
  QString tickField;
};

// The four code parts of an account.
struct TListBedBesCodes {
  qint64 k = 0, m = 0, t1 = 0, t2 = 0;
};

// Controller of the debtors and creditors lists: its report filter, its list
// window and the ticks it keeps per account in tbl_AccOption. Created without
// an owner; it goes when its window closes.
//
// Amounts: the server returns signed balances (debit positive). Each row counts
// with one amount in every total on screen (the first total, ticking, hiding):
// its balance (Mondeh) in the combined list, its size (Mondeh_ABS) in the
// debtors and the creditors lists, the column those lists show.
class TListBedBes : public QObject {
  Q_OBJECT
 public:
  explicit TListBedBes(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TListBedBes() override;

  TMainFilter* FFilter_OBJ = nullptr;
  QPointer<TfrmListBedBes> FForm_ListBedBes;
  TSQL FSQL;
  TData FData;
  TRowKind FRowCheckStatus = rkAllRows;
  QString FTick_FieldName;
  TListKind FReportKind = lkBed;
  QHash<QString, bool> FCheckedRows;  // HesabCode -> ticked
  QHash<qint64, bool> FDeletedIDs;    // ID -> hidden

  static TListBedBesKind KindOf(TListKind kind);

  // Prepares and shows the filter; its OK shows the list window.
  void ShowList(TListKind AReportKind);
  void DestroyAll_ListBed();

  // The filter's OK: takes its values and shows the list.
  void OrgenizeAndShowReport(QObject* Sender);
  // Fills the list from the server (saving the ticks first when asked).
  void FillADOQuery(bool AShowWait, bool AWithExport_CheckedRows);

  // The window's commands.
  void Filter();
  void RemoveFilter();
  void SearchInGrid(const QString& AText);
  void SetCheckOnRows();
  void DeleteRow();
  void ShowAccountCard();
  // False when nothing was shown (empty list, missing template).
  bool Print(bool bPreView);
  bool ExportTableToExcel();
  void ExportCheckedRows(bool AShowWaiting);
  void ImportCheckedRows();
  void Visible_EditSumChecked();

  // ---- the rows as the window shows them
  // The row filter: not hidden, and by the tick option.
  bool RowVisible(int datasetRow) const;
  bool IsTicked(int datasetRow) const;
  // The amount a row counts with in the totals.
  Money RowAmount(int datasetRow) const;
  Money SumMondeh() const { return m_sumMondeh; }
  Money SumChecked() const { return m_sumChecked; }

  // The print form of the last Print, kept until the next one.
  TfrmPrintReports* LastPrint() const { return m_print; }
  TExcelOprations_Thread* LastExcel() const { return m_excel; }

  TDMMain& dm() const;

 private:
  void applyKind();
  void updateHeader();
  void writeSums();
  // Sums of the rows shown, from scratch.
  void recalcSums();
  // Takes the stored ticks of the rows now listed, keeping the changes not yet saved.
  void mergeStoredTicks();
  void setTick(int datasetRow, bool ticked);
  TListBedBesCodes codesOf(int datasetRow) const;
  QString text(int datasetRow, const QString& field) const;
  void showWaiting(const QString& caption);
  void closeWaiting();

  TDMMain* m_dm = nullptr;
  Money m_sumMondeh;
  Money m_sumChecked;
  // Accounts whose tick changed since the last save, with their codes; saved even
  // when a search has taken them out of the list.
  QHash<QString, QPair<TListBedBesCodes, bool>> m_pending;
  TfrmPrintReports* m_print = nullptr;
  TExcelOprations_Thread* m_excel = nullptr;
};
