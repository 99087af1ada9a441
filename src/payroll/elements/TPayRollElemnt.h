#pragma once
#include "entity/TBaseEntity.h"

class TfrmPayrollElemt;

// Benefits (Kind 1) and deductions (Kind 2) of tbl_WElement. Coded columns hold
// their choice's index + 1.
class TPayRollElemnt : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;
  // Refuses a fixed denominator of 0 and account codes that are not codes.
  void ValidateFormValue(bool& bResalut) override;

  // Adds (tInsert) or writes (tEdit) the element of the entry panel.
  void Insert_Edit();

 private:
  TfrmPayrollElemt* f() const;
  SqlParams panelValues() const;
};
