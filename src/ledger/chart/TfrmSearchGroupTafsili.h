#pragma once
#include "forms/TfrmBaseSearch.h"

// The detail-group pop-up: counterparty groups only. The caller reads bResult,
// sGroupCode and sGroupName and frees it.
class TfrmSearchGroupTafsili : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchGroupTafsili(QWidget* parent = nullptr);

  QString sGroupCode;
  QString sGroupName;

  void popSelectClick() override;

 protected:
  void FormShow() override;
};
