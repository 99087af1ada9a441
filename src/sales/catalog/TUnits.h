/*
 * Declares the forms and entities for measuring units and storehouses. Each entity reads and
 * writes the boxes of its own form through f(), and its private save is shared by insert and edit.
 */
#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class TEditBox;

// The measuring-unit list.
class TfrmUnits : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmUnits(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edName;
  // 0 stands for no tax code and may repeat.
  TEditBox* edCodeTax;
};

// Measuring units (tbl_Units). A tax code other than 0 belongs to one unit only.
class TUnits : public TBaseEntity {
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
  TfrmUnits* f() const { return form<TfrmUnits>(); }
  void openList();
  // Takes an INSERT or UPDATE using :c, :n, :t and :old; returns false once the refusal has been
  // shown.
  bool save(const QString& sql);
};

// The storehouse list.
class TfrmStoreHouse : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmStoreHouse(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edName;
  // The class keyword here also declares QPlainTextEdit, so the header needs no include for it.
  class QPlainTextEdit* edComment;
};

// Storehouses (tbl_StoreHouse); invoices name theirs by code.
class TStoreHouse : public TBaseEntity {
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
  TfrmStoreHouse* f() const { return form<TfrmStoreHouse>(); }
  void openList();
  // Same contract as the units' save, with :m for the comment in place of the tax code.
  bool save(const QString& sql);
};
