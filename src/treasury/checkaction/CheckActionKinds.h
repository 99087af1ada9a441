#pragma once
#include <QColor>
#include <QString>

// The actions of the check lists, in their fixed order (ordinals 0 to 12): the
// ten that move a check (0-9), spending received checks in a payment (10) and
// the two correction lists (11, 12).
enum TActionKind {
  actVosol,
  actJaraynVosol,
  actVagozar,
  actBargasht_Daryaft,
  actOdat_Daryaft,
  actOdatDarjaryan,
  actOdataVagozar,
  actPas,
  actBargasht_Pardakht,
  actOdat_Pardakht,
  act_Temp_Vagozary,
  actEdit_Daryaftani,
  actEdit_Pardakhtany
};

// What a kind shows and does.
struct TActionKindInfo {
  QString title;        // the list's title
  QString button;       // the action button's caption (empty: no action)
  QString condition;    // the list's condition over FUN_PM_CheckLists() (program text, no values)
  QColor titleColor;    // invalid: the window's own
  bool hasAccount;      // the dialog asks for the action account
  QString accountLabel; // its label
  QString dateLabel;    // the action date's label
  int newStatus;        // Check_Status after a run (0: no run)
  bool active;          // Active after a run
};

const TActionKindInfo& ActionKindInfo(TActionKind k);
// The kind with this ordinal; false when out of range.
bool ActionKindFromInt(int ordinal, TActionKind& k);
// The kinds that run a voucher (0 to 9).
inline bool IsRunKind(TActionKind k) { return k <= actOdat_Pardakht; }
inline bool IsEditKind(TActionKind k) { return k == actEdit_Daryaftani || k == actEdit_Pardakhtany; }
