#pragma once
#include <QString>

#include "forms/TfrmBaseDialog.h"

class QCheckBox;
class QLabel;
class TEditBox;

// Kinds of the one-value dialog, in their fixed order.
enum TValueKind { tvNumber, tvNumberFloat, tvText, tvCurrency, tvManfi };

// Asks for one value: a caller sets GLableCaption and ValueKind, shows it
// modally, and on bResult reads GValue.
class TfrmValue : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmValue(QWidget* parent = nullptr);

  TValueKind ValueKind = tvNumber;
  QString GLableCaption;
  QString GValue;  // set only on confirmation

  TEditBox* edValue;
  QLabel* Label1;
  QCheckBox* chkMines;

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;
};
