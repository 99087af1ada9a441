#pragma once
#include <QList>

#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TEditBox;

// The invoice-title list: the titles with their switches; the entry panel edits
// one title. The search box and the find button are not used here.
class TfrmFactorKind : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmFactorKind(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edName;
  QLabel* lblFactorKind;
  QComboBox* cmboFactorKind;
  QComboBox* cmboAlarmMojody;
  QCheckBox* chkActive;
  // the switches, in two panels
  QWidget* pnlSwitches1;
  QWidget* pnlSwitches2;
  QCheckBox* chkShowHesab;
  QCheckBox* chkShowTaraf;
  QCheckBox* chkSabtSanad;
  QCheckBox* chkSabtDealer;
  QCheckBox* chkSabtSanadDealer;
  QCheckBox* chkSabtVahedFari;
  QCheckBox* chkSabtNumber;
  QCheckBox* chkSabtBarCode;
  QCheckBox* chkSabtAnbar;
  QCheckBox* chkSabtAnbarRadifi;
  QCheckBox* chkSabtHazine;
  QCheckBox* chkSabtHazineRadifi;
  QCheckBox* chkIsCalcTAX;
  QCheckBox* chkShowOtherTAX;

  // Each switch box with the tbl_FactorKind column it stands for.
  struct TSwitch {
    const char* column;
    QCheckBox* box;
  };
  QList<TSwitch> Switches() const;
};

// The invoice titles (tbl_FactorKind). Users add titles of seven base kinds;
// code, base kind and stock direction of a saved title never change; system
// titles and titles with invoices are never deleted.
class TFactorKind : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  // A read-only title is not opened for editing.
  bool CheckOperationAccess(TEntityOperation op) override;

  // The stock direction of a new title of a stored base code: 2 out for 1, 3
  // and 7; 1 in for 2, 4 and 6; 0 for every other code.
  static int GetIOBaseOnFactorkind(int iFactorKind);
  // The largest title code + 1.
  int GetNextCode();

  // The base-kind list of the editor: its items' stored codes, in list order,
  // and back (-1 for a code the list does not hold).
  static int KindOfListItem(int item);
  static int ListItemOfKind(int storedCode);

 private:
  TfrmFactorKind* f() const { return form<TfrmFactorKind>(); }
};
