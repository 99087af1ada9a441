/*
 * Declares the list form and the entity for services, which reuse the shared catalog item logic
 * and override the points where a service differs, such as its group key, messages and extra
 * insert columns.
 */
#pragma once
#include "catalog/TCatalogItem.h"

// The services of one service group.
class TfrmServices : public TfrmCatalogItem {
  Q_OBJECT
 public:
  explicit TfrmServices(TBaseEntity* owner);
};

// Services (tbl_Goods, IsService = 1) of the first-level service group sG1Code.
class TServices : public TCatalogItem {
  Q_OBJECT
 public:
  using TCatalogItem::TCatalogItem;

  // Kept as text and converted to a number for each query; it must be set before FillADOQuery,
  // since "0" selects group 0.
  QString sG1Code = QStringLiteral("0");

  void FillADOQuery() override;
  void Search() override;
  void FillDataEntry() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  void PrintPreview(bool bPreview) override;

  QString NextCode() const;

 protected:
  bool IsService() const override { return true; }
  void AddColumns(SqlParams& p, bool insert) override;
  QString MsgDuplicate() const override { return QStringLiteral("کد خدمات تکراری است!"); }
  QString MsgUsed() const override { return QStringLiteral("برای این خدمت فاکتور ثبت شده است!"); }
  SqlParams GroupKey() const override;

 private:
  void openList();
};
