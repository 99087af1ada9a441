#pragma once
#include "forms/TfrmBaseSearch.h"

// The five sale prices of a goods item, in order; a pick returns its value.
class TfrmSearchPrice : public TfrmBaseSearch {
  Q_OBJECT
 public:
  TfrmSearchPrice(const QString& sGoodsCode, QWidget* parent = nullptr);
  QString sGoodsCode;
  QString sPrice;
  void popSelectClick() override;

 protected:
  void FormShow() override;
};
