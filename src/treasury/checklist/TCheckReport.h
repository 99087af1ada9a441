#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

#include "checklist/CheckListTypes.h"
#include "core/Money.h"
#include "filter/TSQL.h"

class QWidget;
class TDMMain;
class TMainClass;
class TExcelOprations_Thread;
class TMainFilter;
class TfrmCheckList;

// The check lists: the checks of one kind and state, or of one voucher,
// narrowed by the re-filter and the search box. Ticks belong to this window
// (a set of CheckIDs, bound as an array); the active and Sayad toggles write
// tbl_Check by CheckID. Rows are read a screenful at a time.
class TCheckReport : public QObject {
  Q_OBJECT
 public:
  explicit TCheckReport(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TCheckReport() override;

  // The re-filter dialog over the state, with the year's defaults: true with
  // the changed state on OK. The default is the check filter dialog.
  using TReFilter = std::function<bool(QWidget* parent, TCheckFilterState& state, const TCheckFilterState& defaults)>;
  static TReFilter ReFilter;
  // The base date of an average due date; empty when cancelled. The default
  // asks with the one-date dialog.
  static std::function<QString(const QString& title)> AskRasBaseDate;

  TCheckList Kind = clInSanogh;
  TCheckFilterState State;
  TActivateCheck Active = acAll;
  TSQL tsql;
  QPointer<TfrmCheckList> frmCheckList;
  TMainFilter* FFilter_OBJ;
  QSet<qint64> lstTicked;  // CheckIDs ticked in this window
  bool bDocumentMode = false;
  QString sSanadID;
  bool bCanSearch = true;

  // Sums of the last filling, as shown (formatted "#,0").
  QString sSumTotal = QStringLiteral("0"), sSumChecked = QStringLiteral("0"), sCountTik = QStringLiteral("0");
  int iRowCount = 0;

  // The menu's list: the report filter first (cancel: nothing), then the modal window.
  void ShowCheckList(TCheckList AKind);
  // The same up to the read list in its window, not shown, with a state given.
  bool OpenList(TCheckList AKind, const TCheckFilterState& AState, TActivateCheck AActive);
  // The checks of one voucher (the voucher editor's list), modal.
  void ShowChecksInDocument(const QString& ASanadID, int iSanadHeight);
  bool OpenDocumentList(const QString& ASanadID);

  // ---- window commands
  void FillADOQuery();
  void TikRow(bool bNext);
  void ToggleActive();
  void ToggleSayad();
  void Btn_Filter();
  void RemoveFilter();
  // bPreview false opens the designer; bTik prints the ticked checks only.
  bool Btn_Print(bool bPreview, bool bTik);
  bool Btn_Excel();
  // The average due date of all or the ticked checks for a base date: the
  // message's text ("راس: " ...), empty when nothing was asked.
  QString Rasgiri(bool bAllChecks);
  void SearchCheck(const QString& text);
  void TitleClick(int column);

  bool IsTicked(qint64 checkID) const { return lstTicked.contains(checkID); }
  // The current row's field (toggles included), empty without rows.
  QString CurrentField(const QString& field) const;
  // A row's flag as this window last wrote it, else as read.
  bool RowActive(int row) const;
  bool RowSabt(int row) const;
  // Every listed row's field, in list order (tests and small lists).
  QStringList ColumnValues(const QString& field) const;
  TExcelOprations_Thread* Excel() const { return FExcel; }
  TDMMain& dm() const;

  // The conditions of a state into the statement (every value bound).
  static void BuildFilter(TSQL& sql, const TCheckFilterState& s, const QSet<qint64>& ticks);
  // The main text of a kind with its active choice.
  static QString MainQuery(TCheckList kind, TActivateCheck active);
  // The defaults of the re-filter: the year's first and last due date and row.
  TCheckFilterState DefaultState() const;

 private:
  void shapeWindow();
  void refreshSums();
  void readKeys(qint64 keepKey);
  QList<qint64> tickList() const;
  TDMMain* m_dm;
  TExcelOprations_Thread* FExcel = nullptr;
  QString m_orderField;
  bool m_orderDesc = false;
  QHash<qint64, int> m_active, m_sabt;  // flags written since the last filling
};

namespace CheckListEntries {
// The check lists' launcher entry and the voucher editor's check list.
void Install(TMainClass* main);
}
