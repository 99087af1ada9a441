#pragma once
#include <QDialog>

#include "db/TADOQuery.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class TDBGrid;
class TFactors;

// The last sale prices of a goods item to the invoice's party and its last
// purchases, with the average and last purchase price.
class TfrmPriceHistoInFactors : public QDialog {
  Q_OBJECT
 public:
  TfrmPriceHistoInFactors(TFactors* factor, const QString& sGoodsCode, QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QTabWidget* PageControl;
  TDBGrid* DBGridSale;
  TDBGrid* DBGridBuy;
  QLineEdit* edAvgBuy;
  QLineEdit* edLastBuy;
  QLineEdit* edLastBuyDate;
  QLineEdit* edMaxBuy;
  TADOQuery ADOQSale;
  TADOQuery ADOQBuy;
};
