#pragma once
#include <QString>

#include "forms/TfrmBaseDialog.h"

class QLabel;
class TEditBox;

// The five sale prices of a goods item or service, each with its mark-up
// percent. The titles come from tbl_Labels 'G'. The values reach the table
// only when the row is saved.
class TfrmPrices : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmPrices(QWidget* parent = nullptr);

  QLabel* lblPrice[5];
  TEditBox* edPrice[5];
  TEditBox* edDarsad[5];

  // The ten values in order (prices, then percents), to keep and put back.
  QStringList Values() const;
  void SetValues(const QStringList& values);
  // Every price and percent "0".
  void Clear();

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;
};
