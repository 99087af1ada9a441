#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class TEditBox;
class TTolvaneCoding;

// The system-account list: one fixed row per role; only the codes change.
class TfrmAccSetting : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmAccSetting(TBaseEntity* owner);

  TEditBox* edHesabKind;
  TEditBox* edLevel;
  TEditBox* edHesbName;
  TTolvaneCoding* pnlCoding;

 public slots:
  // The code panel's search button: the account lookup over every account.
  void pnlCodingClickSearchBtn();
};

// System accounts (tbl_AccSetting).
class TAccSetting : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void EditRow() override;
  bool CheckAccessibility() override;
  void FillDataEntry() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  // Rows are never added or deleted here.
  bool CheckOperationAccess(TEntityOperation op) override;

  // The level of the current row: the role takes a general account only, or a
  // general and a subsidiary account; neither means a full code.
  bool CurrentIsKol() const;
  bool CurrentIsMoeen() const;

 private:
  TfrmAccSetting* f() const { return form<TfrmAccSetting>(); }
  void openList();
};
