#pragma once
#include <QString>

#include "forms/TfrmBaseDialog.h"

class QAction;
class QComboBox;
class TDMMain;
class TfrmPrintReports;

// Prints the chart of accounts down to a chosen level, and exports every
// account with its contacts to a workbook.
class TfrmPrintHesabs : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmPrintHesabs(QWidget* parent = nullptr, TDMMain* dm = nullptr);

  QComboBox* ComboPrintKind;
  QAction* popDesign;

  // Preview (true) or the template designer (false) of the chosen level. The
  // print form stays with the dialog until the next print (tests read it).
  bool ShowReport(bool bPreview);
  TfrmPrintReports* LastPrint() const { return m_print; }
  // Every account with its contacts to a workbook; true when it was written.
  bool ExportExcel();

  // Query text, template and title of a level (0 general .. 3 second detail).
  static QString QueryOf(int index);
  static QString TemplateOf(int index);
  static QString TitleOf(int index);
  static QString ExportQuery();
  static QStringList ExportCaptions();

 public slots:
  void btnOKClick() override;

 private:
  TDMMain& dm() const;
  TDMMain* m_dm;
  TfrmPrintReports* m_print = nullptr;
};
