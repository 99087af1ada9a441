#pragma once
#include "forms/TfrmBaseDialog.h"

class TEditBox;

// Name and comment of a company of the list; its database name is shown only.
class TfrmNEWCompamyDB : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmNEWCompamyDB(QWidget* parent = nullptr);

  TEditBox* edCompany;
  TEditBox* edComment;
  TEditBox* edDBName;
};
