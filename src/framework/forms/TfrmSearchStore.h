#pragma once
#include "forms/TfrmBaseSearch.h"

// The storehouse pop-up: the chosen store's code and name, as they are.
class TfrmSearchStore : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchStore(QWidget* parent = nullptr);
  QString sStoreCode;
  QString sStoreName;

  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;
};
