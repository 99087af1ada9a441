#pragma once
#include <QStringList>

#include "forms/TfrmBaseDialog.h"

class QLabel;
class QPushButton;
class TEditBox;
class TTolid;

// One material of a formula: the material, its quantity for a production
// quantity, its price and the debit and credit accounts of its consumption.
class TfrmTolid_DataEntry : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmTolid_DataEntry(TTolid* owner, bool bNew, QWidget* parent = nullptr);

  bool bNew;
  QLabel* lblGoods;
  TEditBox* edGoodsCode;
  QPushButton* btnSearchGoods;
  TEditBox* edGoodsName;
  TEditBox* edTedad;
  TEditBox* edTedadTolid;
  TEditBox* edPrice;
  TEditBox* edBed;
  TEditBox* edBedName;
  QPushButton* btnSearchBed;
  TEditBox* edBes;
  TEditBox* edBesName;
  QPushButton* btnSearchBes;
  // the account parts: K, M, T1, T2
  QStringList sBed{"0", "0", "0", "0"};
  QStringList sBes{"0", "0", "0", "0"};

  // The material's code: its name, and for a new row its last purchase price.
  void SetGoods(const QString& sCode);
  void SetBed(const QStringList& parts);
  void SetBes(const QStringList& parts);
  QString GoodsCode() const;

 public slots:
  void btnOKClick() override;

 private:
  TTolid* m_tolid;
  void pickGoods();
  void pickAccount(bool bed);
};
