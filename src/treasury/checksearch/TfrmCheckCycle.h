#pragma once
#include "forms/TfrmBaseViewData.h"

class QLineEdit;
class QLabel;

// A check's history: its data with the owner's contacts, and one line per
// voucher that touched it.
class TfrmCheckCycle : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmCheckCycle(QWidget* parent = nullptr);

  QLabel* lblTitle;
  QLineEdit* edCoding;
  QLineEdit* edTelephone;
  QLineEdit* edMobile;
  QLineEdit* edSodor;
  QLineEdit* edSarResid;
  QLineEdit* edMoney;
  QLineEdit* edNumber;
  QLineEdit* edRow;
  QLineEdit* edSayad;
  QLineEdit* edKind;
  QLineEdit* edAccountNumber;
  QLineEdit* edBank;
  QLineEdit* edAddress;
  QAction* popPrint;
  QAction* popDesign;
};
