#pragma once
#include "catalog/TCatalogItem.h"
#include "catalog/GoodsSave.h"

class QCheckBox;
class QComboBox;

// The goods of one group path.
class TfrmGoods : public TfrmCatalogItem {
  Q_OBJECT
 public:
  explicit TfrmGoods(TBaseEntity* owner);

  TTolvanePNLValue* pnlUnit2;
  TEditBox* edUnitFormul;
  QComboBox* cmboUnitFormulVar;  // "ثابت" / "متغیر"
  TEditBox* edFaniNum;
  TEditBox* edOrderPoint_Min;
  TEditBox* edOrderPoint_Max;
  TEditBox* edPhysicalAddress;
  TEditBox* edBarCode;
  TEditBox* edVazn;
  QCheckBox* chkIsActive;  // "غیرفعال"

 protected:
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;
};

// Goods (tbl_Goods, IsService = 0) of the group path sG1Code / sG2Code / sG3Code.
class TGoods : public TCatalogItem {
  Q_OBJECT
 public:
  using TCatalogItem::TCatalogItem;

  QString sG1Code = QStringLiteral("0"), sG2Code = QStringLiteral("0"), sG3Code = QStringLiteral("0");
  int iGoodsLevel = 3;

  void FillADOQuery() override;
  void Search() override;
  void FillDataEntry() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  void PrintPreview(bool bPreview) override;

  // The code proposed for the next goods of the path.
  QString NextCode() const;
  // A percent of other taxes clears the fixed amount: an item carries one of them.
  void ApplyOtherTaxRule();

 protected:
  bool IsService() const override { return false; }
  void AddColumns(SqlParams& p, bool insert) override;
  QString MsgDuplicate() const override { return TGoodsSave::kGoodsDuplicate; }
  QString MsgUsed() const override { return TGoodsSave::kGoodsUsed; }
  SqlParams GroupKey() const override;

 private:
  TfrmGoods* g() const { return form<TfrmGoods>(); }
  void openList();
};
