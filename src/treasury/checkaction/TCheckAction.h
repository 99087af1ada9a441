#pragma once
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "checkaction/CheckActionKinds.h"
#include "checkfilter/CheckFilterState.h"
#include "core/Money.h"
#include "db/SqlParams.h"

class TDMMain;
class TMainMethods;
class TfrmCheckAction;
class TfrmCheckList_Action;
class TfrmFilterCheckList;

// Controller of one check-action list: the checks an action is allowed on, the
// user's ticks (kept here, never in a shared column), and one run that posts a
// kind-4 voucher and moves every ticked check (SP_PM_CheckAction, one
// transaction). The same list picks received checks for a payment's spent-check
// table and opens a check for correction.
class TCheckAction : public QObject {
  Q_OBJECT
 public:
  // dm: null for the program-wide DMMain.
  explicit TCheckAction(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TCheckAction() override;

  QString sSanadID, sSanadNumber;
  QString sSanadDate, sActionDate;
  QString sSanadComment, sCostCode = QStringLiteral("0");
  QString sACT_K = QStringLiteral("0"), sACT_M = QStringLiteral("0"), sACT_T1 = QStringLiteral("0"),
          sACT_T2 = QStringLiteral("0");
  QString sSQLMain;
  Money cSumRowTiked;
  int iSumTedadTiked = 0;
  TActionKind actKind = actVosol;
  // The spent-check table of the payment (its SQL name) in the spent-check mode.
  QString sVagozaryTableSql;

  QPointer<TfrmCheckList_Action> frmList;
  QPointer<TfrmFilterCheckList> frmFilter;
  // The last filter the list applied.
  TCheckFilterState Filter;

  // Builds the list of actKind; shows it modally (show false: leaves it built
  // and filled for the caller, as tests do).
  void ShowCheckList(bool show = true);
  // The action button: refuses an empty choice, copies into the spent-check
  // table, or asks the action dialog and runs.
  void CheckAction();
  // One run over the ticked checks with the stored dialog values. True only
  // when the server committed the voucher and every check's new state.
  bool ActingChecks();
  QString GET_CheckStatus() const;
  bool Get_CheckActivation() const;
  // Ticks or unticks the current row (and moves to the next with bNEXT).
  void SelectRow(bool bNEXT);
  bool IsTiked() const { return !m_ticks.isEmpty(); }
  // Forgets every tick of this list.
  void OFFTIK();
  bool SearchCheck(const QString& sInput);
  void FilterChecks(bool bRemoveFilter);
  void Insertchecks_tblTemp_Payment_Vagozry();
  bool IsExist_Check_INTEMP_Vagozary(const QString& sCHK_NUM);
  void Edit_Check(const QString& CheckID, int iKINDCheck);

  // The ticked checks (CheckID), in no particular order.
  QList<qint64> TickedIDs() const { return m_ticks.keys(); }
  bool IsTicked(qint64 checkID) const { return m_ticks.contains(checkID); }
  // Ticks a check of the list by its id (what Space does on its row).
  bool TickCheck(qint64 checkID);
  // The list again with the current search or filter.
  void Requery(qint64 keepCheckID = 0);

  // The action dialog, prepared by CheckAction before it is shown (tests fill
  // and confirm it here instead of through its event loop when set).
  static std::function<void(TfrmCheckAction&)> DialogHook;

  TDMMain& dm() const;

 private:
  TMainMethods& methods() const;
  QString today() const;
  void open(const QString& extra, const SqlParams& params);
  void refreshSums();
  void refreshTickPanel();
  bool toggle(int datasetRow);
  void prepareDialog(TfrmCheckAction& d);

  TDMMain* m_dm;
  QMap<qint64, Money> m_ticks;
  // the condition the list shows now beyond sSQLMain (search or filter) and its values
  QString m_extra;
  SqlParams m_extraParams;
};
