#pragma once
#include <functional>

#include "TaxSerialBox.h"
#include "forms/TfrmBaseDialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class TEditDate;

// Status, serial and reference of a submission record set by hand, or the
// record removed.
class TfrmMovadian_AdvancEdit : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadian_AdvancEdit(QWidget* parent = nullptr);

  QComboBox* cmbStatus;
  QLineEdit* edSerial;
  QWidget* pnlMarja;
  QLineEdit* edMarja_TAXID;
  TEditDate* edEslahEbtal_Date;
  QCheckBox* chkDelete;
  QAction* actEditSerial;
  QAction* actMaxSerial;

  // The next free serial, asked for by Ctrl+S.
  std::function<QString()> NextSerial;
  // Why the typed serial cannot be taken (empty when it can).
  TSerialCheck CheckSerial;

  // The states the list offers.
  void SetStates(const QStringList& states);
  // Presets the status list; no selection for a status not in it.
  void SetStatus(const QString& status);
  // Shows the reference boxes (correction, cancellation and return lists).
  void ShowMarja(bool show);

 public slots:
  // A serial that cannot be taken keeps the dialog open.
  void btnOKClick() override;

 private:
  void deleteToggled(bool on);
};
