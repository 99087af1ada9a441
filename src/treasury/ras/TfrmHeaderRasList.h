#pragma once
#include "forms/TfrmBaseDialog.h"

class QLabel;
class TEditBox;
class TEditDate2;

// The header of a ras list: its base date and description. OK needs a whole,
// valid base date; Enter in the description does nothing.
class TfrmHeaderRasList : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmHeaderRasList(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  TEditDate2* edBaseDate;
  TEditBox* edComment;

  // "مشخصات لیست راس گیری (جدید)" for a new list, else "مشخصات لیست راس گیری".
  void Prepare(bool bNewList, const QString& sBaseDate, const QString& sComment);

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;
};
