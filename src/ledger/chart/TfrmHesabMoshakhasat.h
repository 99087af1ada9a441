#pragma once
#include "forms/TfrmBaseDialog.h"
#include "forms/TfrmBaseSearch.h"

class QComboBox;
class QLabel;
class TEditBox;
class TTolvanePNLValue;

// Further properties of a floating account.
class TfrmHesabMoshakhasat : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmHesabMoshakhasat(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  TTolvanePNLValue* edMantaghePNL;
  TEditBox* edEtebarCheck;
  TEditBox* edPorsant;
  QComboBox* cmboPrice;  // index + 1 is the price column

 public slots:
  void edMantaghePNLClickSearchBtn();
};

// The region pop-up over tbl_Manategh.
class TfrmSearchMantghe : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchMantghe(QWidget* parent = nullptr);

 protected:
  void FormShow() override;
  void edSearchChange() override;
};
