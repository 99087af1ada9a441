#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "db/TADOQuery.h"

class QWidget;
class TDMMain;
class TReport;
class TfrmPrintFactor;

// What the print dialog was closed with, in its fixed order.
enum TActionType { acPreview = 0, acPrint, acDesign, acPDF, acNoting };

// Prints a saved invoice through one of its title's print formats: the print
// dialog, one default format per title, the invoice rows of FUN_SAL_PrintFactor
// and the preview, printer, PDF or template designer.
class TPrintFactor : public QObject {
  Q_OBJECT
 public:
  explicit TPrintFactor(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TPrintFactor() override;

  TfrmPrintFactor* frmPrintFC = nullptr;
  TActionType ActionKind = acNoting;
  QString sFactorID;
  QString sFactorTitleCode;
  QString sPrintID;
  QString sReportFileName;
  // The rows the template reads (data set "Factor").
  TADOQuery ADOQFactor;
  // The printer and copies the dialog chose.
  QString sPrinterName;
  int iCopies = 1;

  // The dialog, then the chosen action.
  void ShowPrintDialog(QWidget* parent = nullptr);
  // The title's default format; both empty when it has none.
  void GET_DefaultFactorFormat(QString& id, QString& name);
  // Makes the format the title's only default, in one transaction.
  void SET_DefaultFactorFormat(const QString& id);
  void FillQuery();
  // Loads the template and runs the action; false when it could not (the
  // message was shown).
  bool PrintFactor(TActionType action, QWidget* parent = nullptr);
  // The format list; true with id, name and file of the chosen format.
  bool Show_SearchFactorPrintFormats(QWidget* anchor, QString& id, QString& name);

  // Prepares the report of the invoice with the chosen format (tests read it).
  bool LoadReport(TReport& report, QString* error = nullptr);

  // Where "انتقال" writes the PDF; empty cancels. Tests replace it.
  static std::function<QString(QWidget* parent, const QString& suggested)> PdfFileChooser;
  // Sends the report to the chosen printer; tests replace it.
  static std::function<bool(TReport& report, const QString& printer, int copies)> PrinterOutput;

  TDMMain& dm() const;
  QString reportFolder() const;

 private:
  TDMMain* m_dm;
};
