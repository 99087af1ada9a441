#include "ReportsLauncher.h"

#include "chart/TChartControl.h"
#include "inventory/TFactoreReport.h"
#include "launcher/TMainClass.h"

namespace ReportsLauncher {

void ShowFactorReports(int aReportType) {
  TFactoreReport report(nullptr);
  report.ShowReport(TReportKind(aReportType), nullptr);
}

void RegisterReports(TMainClass& main) {
  TChartControl::Register();
  main.Entries.ShowFactorReports.Install([](TReportKind k) { ShowFactorReports(int(k)); });
}

}  // namespace ReportsLauncher
