#pragma once
#include "forms/TfrmBaseDialog.h"

class QSpinBox;
class TEditBox;

// The first year of a company: its year (the current Solar year at first) and
// title, which follows the year while it is the offered one.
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

 private:
  int m_titleYear = 0;  // the year the title was last offered for
};

extern TfrmMakeYear* frmMakeYear;
