/*
 * Declares the general-account list as a pair, a form that owns the widgets and an entity that
 * does the database work and reaches the form through f().
 */
#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QComboBox;
class TEditBox;

// The general-account list.
class TfrmKol : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmKol(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edName;
  QComboBox* cmboType;
  // The toolbar button and the grid command are two ways to the same slot, popMoeenClick.
  QAction* btnMoeen;
  QAction* popMoeen;

 public slots:
  // Opens the subsidiary accounts of the current row.
  void popMoeenClick();

 protected:
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;
};

// General accounts (tbl_Kol).
class TKol : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  bool CheckAccessibility() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  bool CheckOperationAccess(TEntityOperation op) override;

 private:
  // The methods use the result without testing it, so the form must exist before they are called.
  TfrmKol* f() const { return form<TfrmKol>(); }
  void openList();
};
