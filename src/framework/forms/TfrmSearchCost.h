#pragma once
#include "forms/TfrmBaseSearch.h"

// The cost-centre pop-up: the chosen centre's code ("0" when blank) and name.
class TfrmSearchCost : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchCost(QWidget* parent = nullptr);
  QString sCostCode;
  QString sCostName;

  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;
};
