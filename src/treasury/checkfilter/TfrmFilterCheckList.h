#pragma once
#include "checkfilter/CheckFilterState.h"
#include "forms/TfrmBaseDialog.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TEditBox;
class TEditDate2;
class TTolvaneCoding;

// The re-filter dialog of the check lists: due dates and rows (each with a
// button that restores the year's range), owner and second party, amount,
// description, and the tick choice. The caller keeps the state: SetState fills
// the controls, State reads them back as OK stores them.
class TfrmFilterCheckList : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmFilterCheckList(QWidget* parent = nullptr);

  // The year's defaults, kept for the restore buttons and Reset, and shown.
  void SetDefaults(const TCheckFilterDefaults& d);
  const TCheckFilterDefaults& Defaults() const { return m_defaults; }
  void SetState(const TCheckFilterState& s);
  // The controls as a state: empty rows, amount and account parts become "0".
  TCheckFilterState State() const;
  // The defaults as a state (dates and rows of the year, nothing else), keeping
  // the given tick choice; the controls show it.
  TCheckFilterState Reset(const TCheckFilterState& current);
  // The action lists have no tick choice.
  void HideTickGroup();

  // Shows the dialog over state: true with state replaced by the controls on
  // OK; on cancel state stays and the controls go back to it.
  bool Execute(TCheckFilterState& state);

  QLabel* pnlHeader;
  TEditDate2* edSDate;
  TEditDate2* edEDate;
  QPushButton* btnDefaultDate;
  QLineEdit* edSRow;
  QLineEdit* edERow;
  QPushButton* btnDefaultRow;
  TTolvaneCoding* edOwner;
  QLineEdit* edOwnerName;
  QPushButton* btnClearOwner;
  TTolvaneCoding* edTaraf;
  QLineEdit* edTarafName;
  QPushButton* btnClearTaraf;
  TEditBox* edMoney;
  QLineEdit* edComment;
  QGroupBox* rgSayad;
  QGroupBox* rgOdat;
  QGroupBox* rgTik;
  QButtonGroup* grpSayad;
  QButtonGroup* grpOdat;
  QButtonGroup* grpTik;

 public slots:
  void btnOKClick() override;

 private:
  void pickAccount(TTolvaneCoding* c, QLineEdit* name);
  static void setAccount(TTolvaneCoding* c, QLineEdit* name, const TCheckFilterAccount& a);
  static TCheckFilterAccount account(const TTolvaneCoding* c, const QLineEdit* name);

  TCheckFilterDefaults m_defaults;
};
