#pragma once
#include "forms/TfrmBaseSearch.h"

// The invoice titles: the chosen title's code, name and base kind.
class TfrmSearchFactKinds : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchFactKinds(QWidget* parent = nullptr);

  QString sTitleCode;
  QString sFactName;
  QString sFactKind;

  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;
};
