#pragma once
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QSpinBox;
class TPrintFactor;
class TTolvanePNLValue;

// The invoice print dialog: the format, the printer and the copies; preview,
// print, PDF and (Ctrl+D) the template designer.
class TfrmPrintFactor : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmPrintFactor(TPrintFactor* owner, QWidget* parent = nullptr);

  TTolvanePNLValue* edFormat;
  QComboBox* cmboPrinter;
  QSpinBox* spnCopies;
  QPushButton* btnPreview;
  QPushButton* btnPrint;
  QPushButton* btnPDF;
  QAction* actDesign;

  // Closes the dialog with an action.
  void Choose(int action);

 private:
  TPrintFactor* m_owner;
};
