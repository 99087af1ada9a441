#pragma once
#include "forms/TfrmBaseDialog.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

// Asks once, before the first goods group exists, how many levels the goods
// groups have. A dialog without caption and without its back button; Esc
// closes it unconfirmed.
class TfrmSettingGoods : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmSettingGoods(QWidget* parent = nullptr);

  QLabel* lblHeader;
  QRadioButton* rdoLevel[3];  // two, three and four levels
  QButtonGroup* rdgGoodsLevel;

  // The chosen item: 0 two levels, 1 three, 2 four.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // Shows the dialog modally: the chosen item, or -1 when it was closed unconfirmed.
  static int ChooseLevel();
};
