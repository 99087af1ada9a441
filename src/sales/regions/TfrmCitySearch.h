#pragma once
#include "forms/TfrmBaseSearch.h"

// The city picker over tbl_Zone, restricted to the province in sOstan when it
// is not empty; on bResult sShahr holds the pick.
class TfrmCitySearch : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmCitySearch(QWidget* parent = nullptr);
  QString sOstan;
  QString sSQLFilter;  // the province condition, its value bound as :ostan
  QString sShahr;
  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;

 private:
  void openList(const QString& text);
};
