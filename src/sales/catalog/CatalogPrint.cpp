/*
 * Prints a list's query through a report template, either in the designer or as a preview. For a
 * preview the template is loaded first, then the rows are opened and the memos filled, and the
 * report is shown last.
 */
#include "catalog/CatalogPrint.h"

#include "date/TDateCls.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"

namespace CatalogPrint {

void PrintList(const TADOQuery& list, const QString& templateName, bool bPreview,
               const QList<QPair<QString, QString>>& memos) {
  TfrmPrintReports form;
  form.SetReportQuery(list);
  form.sSQLReport = form.sSQLReport.trimmed();
  form.sReportFileName = templateName;
  // the designer starts a template that does not exist yet; a preview needs one
  if (!bPreview) {
    form.PrintPreview_Design(false);
    return;
  }
  // Without a loaded template nothing is opened or shown.
  if (!form.LoadReport(templateName)) return;
  form.OpenReportRows(true);
  TReport& r = form.frxReportMain;
  if (DMMain) r.SetMemoLiteral(QStringLiteral("memoTitle"), DMMain->sCompamy_Name_ReportTitle);
  // The local date object is the fallback when the shared one doesn't exist.
  TDateCls date;
  const QString today = Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ ? Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate()
                                                                   : date.GetTodayShamsiDate();
  r.SetMemoLiteral(QStringLiteral("memoDate"), today);
  // Set after the standard memos, so a pair named "memoTitle" or "memoDate" is applied over the
  // text above.
  for (const auto& [name, text] : memos) r.SetMemoLiteral(name, text);
  r.ShowReport(form.DialogParent());
}

}  // namespace CatalogPrint
