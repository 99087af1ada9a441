#include "launcher/TMainClass.h"

// The reports live on top of the shell and install this entry at start-up.

void TMainClass::ShowFactorReports(TReportKind aReportType) { Entries.ShowFactorReports(aReportType); }
void TMainClass::ShowReportCreator(TReportCreatorType AType) { Entries.ShowReportCreator(AType); }
