/*
 * Prints, previews, designs or saves as PDF one invoice, using a print format recorded for its
 * invoice title. ShowPrintDialog gathers the format, printer, copies and action into members, and
 * PrintFactor then loads the report and carries out the action. LoadReport fills the invoice rows
 * and the template's file name before it opens the template, so sFactorID and sPrintID must be set
 * by then. Each title can have a default format, which the dialog offers first and the format list
 * can change.
 */
#include "print/TPrintFactor.h"

#include <QComboBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>

#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"
#include "print/TfrmPrintFactor.h"
#include "print/TfrmSearchPrintFactor.h"
#include "report/ReportExpression.h"
#include "report/TReport.h"
#include "gui/FileDialogs.h"

// A replaceable function, so the file dialog can be swapped without touching PrintFactor. An empty
// result means the user cancelled.
std::function<QString(QWidget*, const QString&)> TPrintFactor::PdfFileChooser = [](QWidget* parent,
                                                                                  const QString& suggested) {
  return FileDialogs::saveFile(parent, QStringLiteral("ذخیره فاکتور"), suggested, QStringLiteral("PDF (*.pdf)"));
};

// Also replaceable. An empty printer name leaves QPrinter on the system default, and a copy count
// below 1 is raised to 1.
std::function<bool(TReport&, const QString&, int)> TPrintFactor::PrinterOutput = [](TReport& report,
                                                                                   const QString& printerName,
                                                                                   int copies) {
  QPrinter printer(QPrinter::HighResolution);
  if (!printerName.isEmpty()) printer.setPrinterName(printerName);
  printer.setCopyCount(qMax(1, copies));
  return report.Print(printer);
};

TPrintFactor::TPrintFactor(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

TPrintFactor::~TPrintFactor() = default;

// Prefers the module given to the constructor and falls back to the program-wide one; with neither
// it throws, so callers can use the reference directly.
TDMMain& TPrintFactor::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"));
  return *d;
}

// Adds the closing slash only to a non-empty folder: "reports" becomes "reports/", while an empty
// setting stays empty and does not turn into the root "/".
QString TPrintFactor::reportFolder() const {
  QString folder = dm().sReportFielPath;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// If several formats of the title are marked as default, the lowest ID wins. With none, both
// outputs are emptied, which the print dialog shows as no format chosen.
void TPrintFactor::GET_DefaultFactorFormat(QString& id, QString& name) {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT ID, CName FROM tbl_FactorPrint WHERE FactorTitleCode = :t AND "
                                              "IsDefault = 1 ORDER BY ID LIMIT 1"),
                               dm().MainADOConnection, {{"t", sFactorTitleCode.toLongLong()}});
  id = q.IsEmpty() ? QString() : q.FieldByName("ID").AsString();
  name = q.IsEmpty() ? QString() : q.FieldByName("CName").AsString();
}

// Clears the mark on all formats of the title, then sets it on the chosen one. With format 3 as
// default and 7 chosen, both are first 0, then 7 becomes 1; in the reverse order the new mark
// would be wiped too. Commit is reached only if both updates ran without throwing.
void TPrintFactor::SET_DefaultFactorFormat(const QString& id) {
  TTransaction tr(dm().MainADOConnection);
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE tbl_FactorPrint SET IsDefault = 0 WHERE FactorTitleCode = :t"),
                                dm().MainADOConnection, {{"t", sFactorTitleCode.toLongLong()}});
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("UPDATE tbl_FactorPrint SET IsDefault = 1 WHERE ID = :id AND FactorTitleCode = :t"),
      dm().MainADOConnection, {{"id", id.toLongLong()}, {"t", sFactorTitleCode.toLongLong()}});
  tr.Commit();
}

// Reloads the invoice rows and the template's file name. A row named "Pen" with the comment " blue
// " gives "Pen", a line break and "blue"; a blank comment gives just "Pen". COALESCE is needed
// because joining a NULL in SQL makes the whole text NULL.
void TPrintFactor::FillQuery() {
  // GoodsLine: the goods' name with the row's comment on a line of its own
  // below it, for templates that print both in one cell
  dm().MainADOFun.FillADOQuery(ADOQFactor,
                               QStringLiteral("SELECT P.*, COALESCE(P.GoodsName, '') || CASE WHEN "
                                              "btrim(COALESCE(P.GoodsComment, '')) <> '' THEN chr(10) || "
                                              "btrim(P.GoodsComment) ELSE '' END AS GoodsLine "
                                              "FROM FUN_SAL_PrintFactor(:f::bigint) AS P"),
                               dm().MainADOConnection, {{"f", sFactorID.toLongLong()}});
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT FileName FROM tbl_FactorPrint WHERE ID = :id"),
                               dm().MainADOConnection, {{"id", sPrintID.toLongLong()}});
  sReportFileName = q.IsEmpty() ? QString() : q.FieldByName("FileName").AsString().trimmed();
}

// Returns false with a message in error, which may be null, when no usable template is found. The
// data sets and functions are registered only once the template has loaded.
bool TPrintFactor::LoadReport(TReport& report, QString* error) {
  FillQuery();
  if (sReportFileName.isEmpty()) {
    if (error) *error = QStringLiteral("قالب چاپ انتخاب نشده است");
    return false;
  }
  // a format names a file of the report folder, never a path
  if (sReportFileName.contains(QLatin1Char('/')) || sReportFileName.contains(QLatin1Char('\\')) ||
      sReportFileName.contains(QLatin1String(".."))) {
    if (error) *error = QStringLiteral("نام فایل قالب معتبر نیست");
    return false;
  }
  if (!report.LoadFromFile(reportFolder() + sReportFileName, error)) return false;
  // The same rows are offered under two names, so a template may refer to either.
  report.SetDataSet(QStringLiteral("Factor"), ADOQFactor);
  report.SetDataSet(QStringLiteral("RPT_DSList"), ADOQFactor);
  // the amount in words and the digit grouping the templates call
  report.RegisterFunction(QStringLiteral("NumToPersianStr"), [](const QList<TReportValue>& a) {
    // A call without arguments yields an empty value, and a non-numeric argument is replaced by a
    // default ReportDecimal.
    TReportValue v;
    if (!a.isEmpty()) v.text = ReportFunctions::NumToPersianStr(a[0].isNumber ? a[0].number : ReportDecimal());
    return v;
  });
  report.RegisterFunction(QStringLiteral("SeRagham"), [](const QList<TReportValue>& a) {
    TReportValue v;
    if (!a.isEmpty()) v.text = ReportFunctions::SeRagham(a[0].text);
    return v;
  });
  return true;
}

// True means the action was carried out. Choosing no file for a PDF returns false silently,
// whereas failures to load, print or export show an alarm first.
bool TPrintFactor::PrintFactor(TActionType action, QWidget* parent) {
  if (action == acNoting) return false;
  TReport report;
  QString error;
  if (!LoadReport(report, &error)) {
    MessageService::alarm(error, ErrorMsg);
    return false;
  }
  switch (action) {
    case acPreview:
      report.ShowReport(parent);
      return true;
    case acDesign:
      return report.DesignReport(parent);
    case acPrint:
      if (!PrinterOutput || !PrinterOutput(report, sPrinterName, iCopies)) {
        MessageService::alarm(QStringLiteral("چاپ فاکتور انجام نشد"), ErrorMsg);
        return false;
      }
      return true;
    case acPDF: {
      const QString file = PdfFileChooser ? PdfFileChooser(parent, QStringLiteral("Factor.pdf")) : QString();
      if (file.isEmpty()) return false;
      if (!report.ExportToPdf(file, &error)) {
        MessageService::alarm(error.isEmpty() ? QStringLiteral("فایل PDF ساخته نشد") : error, ErrorMsg);
        return false;
      }
      return true;
    }
    default:
      return false;
  }
}

void TPrintFactor::ShowPrintDialog(QWidget* parent) {
  TfrmPrintFactor dialog(this, parent);
  frmPrintFC = &dialog;
  // Reset before the dialog opens, so that closing it without picking an action leaves acNoting
  // and nothing is printed.
  ActionKind = acNoting;
  QString id, name;
  GET_DefaultFactorFormat(id, name);
  dialog.edFormat->sCodeValue = id;
  dialog.edFormat->edValue->setText(name);
  dialog.exec();
  // The dialog lives on this stack frame, so the member must not keep pointing to it. Its fields
  // can still be read below, and the choices are kept even when no action was picked.
  frmPrintFC = nullptr;
  sPrintID = dialog.edFormat->sCodeValue;
  sPrinterName = dialog.cmboPrinter->currentText();
  iCopies = dialog.spnCopies->value();
  if (ActionKind == acNoting) return;
  if (sPrintID.trimmed().isEmpty()) {
    // a title without a format asks for one instead of failing
    MessageService::alarm(QStringLiteral("ابتدا قالب چاپ را انتخاب نمایید"), WarrningMsg);
    return;
  }
  PrintFactor(ActionKind, parent);
}

// Makes the format picked in the list the title's default. The id and name arguments are written
// only after that has been recorded, so on cancel or refusal the caller's values stay as they
// were.
bool TPrintFactor::Show_SearchFactorPrintFormats(QWidget* anchor, QString& id, QString& name) {
  TfrmSearchPrintFactor list(this, anchor);
  list.exec();
  if (!list.bResult || list.sID.isEmpty()) return false;
  // the list is closed: a refusal says nothing was recorded, and the format
  // shown stays the one that was
  if (!RefusalMessage::Written(DbWork::Record, [&] { SET_DefaultFactorFormat(list.sID); })) return false;
  id = list.sID;
  name = list.sCName;
  return true;
}
