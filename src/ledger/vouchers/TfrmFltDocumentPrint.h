#pragma once
#include <QString>

#include "forms/TfrmBaseDialog.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QToolButton;
class TDMMain;
class TfrmPrintReports;

// The voucher print dialog: a range of voucher numbers of the working year, one
// of three layouts and the display options; previews through a template.
class TfrmFltDocumentPrint : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmFltDocumentPrint(QWidget* parent = nullptr, TDMMain* dm = nullptr);

  QLineEdit* edSSanadNum;
  QLineEdit* edESanadNum;
  QButtonGroup* RadioGroupMain;
  QCheckBox* chkBox_ArticleComment;
  QCheckBox* chkBox_SanadNumber;
  QCheckBox* chkBox_CostName;
  QCheckBox* chkBox_PageNumber;
  QCheckBox* chkBox_PrintA5;
  QWidget* pnlOptions;
  bool bOptionsShown = true;
  QAction* actDesign;

  // Both ends to iDocNum, or with 0 to the year's first and last number.
  void FillDocNumber(int iDocNum);
  // Prints the chosen range: preview (true) or the template designer (false).
  // The print form stays with the dialog until the next print (tests read it).
  bool PrintReport(bool bPreview);
  TfrmPrintReports* LastPrint() const { return m_print; }

  void SetLayout(int index);
  void ToggleOptions();

  // Template and query text of a layout (the A5 choice for the arranged one).
  static QString TemplateOf(int layout, bool a5);
  static QString QueryOf(int layout);

  // The editor's print command: the dialog over one voucher, modal.
  static void ShowForDocument(QWidget* parent, const QString& number);

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  TDMMain& dm() const;
  TDMMain* m_dm;
  TfrmPrintReports* m_print = nullptr;
};
