/*
 * Declares the cost-centre window and the entity behind it, which overrides the base steps for
 * listing, editing, checking and printing and reaches its window through f().
 */
#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class TEditBox;

// The cost-centre list.
class TfrmCostCenter : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmCostCenter(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edCName;
};

// Cost centres (tbl_CostCenter).
class TCostCenter : public TBaseEntity {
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

 private:
  TfrmCostCenter* f() const { return form<TfrmCostCenter>(); }
  // Refills the list, narrowed by the search box when that holds text.
  void openList();
};
