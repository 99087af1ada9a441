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
  // A main record's tax id: shown as it is, and typed when it has none (a
  // main record is never accepted by hand without it).
  QWidget* pnlTaxID;
  QLineEdit* edTAXID;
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
  // Presets the status list; a status the list does not offer is shown as
  // the record holds it; none, no selection.
  void SetStatus(const QString& status);
  // Shows the tax id box of a main record with its tax id; another typed
  // over it counts only as the record is set accepted.
  void ShowTaxID(bool show, const QString& taxid);
  // Shows the reference boxes (correction, cancellation and return lists).
  void ShowMarja(bool show);

 public slots:
  // A serial that cannot be taken keeps the dialog open.
  void btnOKClick() override;

 private:
  void deleteToggled(bool on);
};
