#pragma once
#include "forms/TfrmBaseSearch.h"

// The province picker over tbl_Zone; on bResult sOstan holds the pick.
class TfrmStateSearch : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmStateSearch(QWidget* parent = nullptr);
  QString sOstan;
  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;

 private:
  void openList(const QString& text);
};
