#pragma once
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLineEdit;
class QWidget;

// The tax codes and pattern data of one submission record.
class TfrmMovadian_Edit : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadian_Edit(QWidget* parent = nullptr);

  QComboBox* cmbKindSorat;
  QComboBox* cmbOlgo;
  QComboBox* cmbTasvieh;
  QWidget* pnlPeyman;
  QWidget* pnlBelit;
  QWidget* pnlSaderat;
  QWidget* pnlBime;
  QLineEdit* edPeyman_Num;
  QComboBox* cmbFlightKind;
  QLineEdit* edSaderat_Parvaneh;
  QLineEdit* edSaderat_Gomrok;
  QLineEdit* edSaderat_KotajNum;
  QLineEdit* edSaderat_KotajDate;
  QLineEdit* edBime_Num;
  QLineEdit* edBime_Elhagh;

  // The thirteen pattern entries of the tax screens, each at the place whose
  // position + 1 is its code; "-" where the authority has no pattern.
  static const QStringList& OlgoItems();
  // A list of the pattern entries whose "-" places cannot be chosen.
  static QComboBox* OlgoCombo(QWidget* parent, const char* name);
  static const QStringList& TasviehItems();
  static const QStringList& KindSoratItems();
  // Pattern and settlement positions the authority does not take here.
  static bool OlgoRefused(int position);
  static bool TasviehRefused(int position);

  // Sets the pattern without clearing the fields (the preset).
  void SetOlgo(int position);
  // Shows the panel of the chosen pattern only.
  void ShowPanels();

 public slots:
  void btnOKClick() override;

 private:
  bool m_loading = false;
};
