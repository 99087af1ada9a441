#pragma once
#include "forms/TfrmBaseDialog.h"

class QLabel;

// The about box: the program's picture, name and version. A click on the
// picture opens the product's web page in the default browser.
class TfrmAboutTolvane : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmAboutTolvane(QWidget* parent = nullptr);

  QLabel* imgLogo;
  QLabel* lbVersion;

  void ImageClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
