/*
 * Registers the chart control and the web table and hooks two launcher entries to local functions,
 * whose report and creator objects live on the stack, so each is gone once its show call returns.
 */
#include "ReportsLauncher.h"

#include "chart/TChartControl.h"
#include "creator/TReportCreator.h"
#include "inventory/TFactoreReport.h"
#include "launcher/TMainClass.h"
#include "webtable/TWebTable.h"

namespace ReportsLauncher {

void ShowFactorReports(int aReportType) {
  TFactoreReport report(nullptr);
  report.ShowReport(TReportKind(aReportType), nullptr);
}

void RegisterReports(TMainClass& main) {
  TChartControl::Register();
  TWebTable::Register();
  main.Entries.ShowReportCreator.Install([](TReportCreatorType t) {
    TReportCreator creator(nullptr);
    creator.ShowReportCreator(t);
  });
  main.Entries.ShowFactorReports.Install([](TReportKind k) { ShowFactorReports(int(k)); });
}

}  // namespace ReportsLauncher
