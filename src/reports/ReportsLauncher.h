#pragma once

class TMainClass;

// What the launcher opens of the reports: the inventory and sales report window
// (with its web print) and the management report builder.
namespace ReportsLauncher {

// One report: a controller without owner runs it and goes when it returns.
void ShowFactorReports(int aReportType);

// Start-up, after the launcher is made: installs the entries above.
void RegisterReports(TMainClass& main);

}  // namespace ReportsLauncher
