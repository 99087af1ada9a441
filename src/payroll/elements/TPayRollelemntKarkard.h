#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QComboBox;
class TEditBox;

// The list of work-time items.
class TfrmPayRollElemntKarkard : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmPayRollElemntKarkard(TBaseEntity* owner);

  TEditBox* edName;
  QComboBox* cmboKind;  // index + 1 is KarkerdType
};

// Work-time items (Kind 3 of tbl_WElement): days, or hours and minutes.
class TPayRollelemntKarkard : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;

 private:
  TfrmPayRollElemntKarkard* f() const { return form<TfrmPayRollElemntKarkard>(); }
};
