#pragma once
#include "forms/TfrmBaseDialog.h"

class TEditBox;

// Name and comment of a company of the list; its database name is shown only.
// It opens in the name box and does not close on an empty name.
class TfrmNEWCompamyDB : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmNEWCompamyDB(QWidget* parent = nullptr);

  TEditBox* edCompany;
  TEditBox* edComment;
  TEditBox* edDBName;

  // A company's name: not empty once its blanks are trimmed. Shows the refusal.
  static bool NameAccepted(const QString& name);
  static QString MsgNameMissing();

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;
};
