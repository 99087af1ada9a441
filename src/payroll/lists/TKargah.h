#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class TEditBox;

// The workshop list.
class TfrmKargah : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmKargah(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edName;
  TEditBox* edKarfarma;
  TEditBox* edRadif;
  TEditBox* edAdderss;
  TEditBox* edAccnum;  // an account number, or a Sheba number "IR" + 24 digits
};

// Workshops (tbl_WKargah). The code is typed by the user; persons, monthly
// data and results name a workshop by it.
class TKargah : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;

 private:
  TfrmKargah* f() const { return form<TfrmKargah>(); }
  SqlParams panelValues() const;
  // The account or Sheba number as kept: without blanks, "IR" in capitals.
  QString accountNumber() const;
};
