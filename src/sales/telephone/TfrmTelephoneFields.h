#pragma once
#include <functional>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TEditBox;

// The ten custom fields of the parties book: the filter by them (with the
// kind boxes), the fields of one row, or their titles.
class TfrmTelephoneFields : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmTelephoneFields(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QPushButton* btnSetting;
  TEditBox* edFd[10];
  QLabel* lblFd[10];
  QWidget* pnlCheckBox;
  QCheckBox* CheckBoxAccounts;
  QCheckBox* CheckBoxContact;
  TADOQuery ADOQueryLabels;
  TADOQuery ADOQueryFileds;

  // Titles of the labels: the book's titles, or the generic "فیلد 1" ... "فیلد 10".
  void ReadLabels(bool bGeneric = false);
  QStringList Values() const;
  void SetValues(const QStringList& values);
  // What btnSetting runs while the dialog is shown.
  std::function<void()> OnSetting;
};
