#pragma once
#include "forms/TfrmBaseViewData.h"

class QAction;
class QLineEdit;
class QPushButton;
class TEditDate2;

// The list of receipts or payments of the working year within the filter's
// dates: open a document, its voucher or its invoice, print one.
class TfrmPayment_List : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmPayment_List(QWidget* parent = nullptr);

  QLabel* lbHeaderCaption;
  QLineEdit* edSDate;
  QLineEdit* edEDate;
  QPushButton* SpeedButton1;
  QWidget* pnlHesab;
  QLineEdit* edHesab;
  QPushButton* btnViewDoc;
  QPushButton* btnDocument;
  QPushButton* btnFactor;
  QAction* popEditResid;
};
