#pragma once
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class TEditBox;
class TEditDate2;

// One period of the commercial books: its dates, seal tracking code and format.
class TfrmDaftarTejary_Insert : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmDaftarTejary_Insert(QWidget* parent = nullptr);

  TEditDate2* edSDate;
  TEditDate2* edEDate;
  TEditBox* edRahgiry;
  QComboBox* cmboFileType;  // 0 Excel, 1 CSV

 public slots:
  // Refuses a wrong date (its own message) before the dialog closes.
  void btnOKClick() override;
};
