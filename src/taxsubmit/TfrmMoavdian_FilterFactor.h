#pragma once
#include <functional>

#include "forms/TfrmBaseDialog.h"

class QComboBox;
class TEditDate;
struct TMovadianFilter;

// What the next collection lists: subject, status, dates and order.
class TfrmMoavdian_FilterFactor : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMoavdian_FilterFactor(QWidget* parent = nullptr);

  TEditDate* edFromDate;
  TEditDate* edToDate;
  QComboBox* cmbMozo;
  QComboBox* cmbStatus;
  QComboBox* cmbOrder;

  // The dialog's choice.
  void GetFilter(TMovadianFilter& f);
  // Starts at the subject, status and order chosen last (the dates start at
  // the range's, DateRange).
  void SetFilter(const TMovadianFilter& f);

  // The first and last date the boxes start at; without it the first and last
  // invoice date of the working year.
  std::function<void(QString& first, QString& last)> DateRange;

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;
};
