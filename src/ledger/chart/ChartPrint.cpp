/*
 * Gives a list's query to a local print form, trims the text, sets the template and opens preview
 * or designer.
 */
#include "chart/ChartPrint.h"

#include "db/TADOQuery.h"
#include "report/TfrmPrintReports.h"

namespace ChartPrint {

void PrintList(const TADOQuery& list, const QString& templateName, bool bPreview) {
  TfrmPrintReports form;
  form.SetReportQuery(list);
  form.sSQLReport = form.sSQLReport.trimmed();
  form.sReportFileName = templateName;
  form.PrintPreview_Design(bPreview);
}

}  // namespace ChartPrint
