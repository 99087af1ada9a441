#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QComboBox;
class TEditBox;

// The list of floating-account groups.
class TfrmTafsiliGroup : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmTafsiliGroup(TBaseEntity* owner);

  TEditBox* edName;
  QComboBox* cmboType;  // index + 1 is the group's iType
  QAction* popTafsili;

 public slots:
  // Opens the floating accounts of the current group.
  void popTafsiliClick();

 protected:
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;
};

// Detail groups (tbl_Second_Tafsili_Group).
class TTafsiliGroup : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  bool CheckAccessibility() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;
  bool CheckOperationAccess(TEntityOperation op) override;

 private:
  TfrmTafsiliGroup* f() const { return form<TfrmTafsiliGroup>(); }
};
