#pragma once
#include <QDialog>

#include "db/TADOQuery.h"

class QLabel;
class TDBGrid;

// The consumption invoice of a production invoice, read only.
class TfrmView_MasrafFactor : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmView_MasrafFactor(QWidget* parent = nullptr);
  QLabel* pnlHeader;
  TDBGrid* DBGridMasraf;
  TADOQuery ADOQMasraf;
  // Shows the rows of the invoice; an empty id shows nothing.
  void Open(const QString& sMasrafFactorID);
};
