#pragma once
#include "forms/TfrmBaseDialog.h"

class QSpinBox;
class TEditBox;

// The first year of a company: its year (the current Solar year at first) and
// title.
class TfrmMakeYear : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMakeYear(QWidget* parent = nullptr);

  QSpinBox* edYear;
  TEditBox* edTitleName;

 public slots:
  // The year must have four digits.
  void btnOKClick() override;

 protected:
  void FormShow() override;
};

extern TfrmMakeYear* frmMakeYear;
