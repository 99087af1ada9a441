#include "LedgerAccountPicker.h"
#include "app/ProgramLook.h"
#include "app/TApplication.h"
#include "core/Exceptions.h"
#include "filter/Pickers.h"
#include "gui/MessageService.h"
#include "launcher/TMainClass.h"
#include "ledger/LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "payroll/PayrollLauncher.h"
#include "reports/ReportsLauncher.h"
#include "sales/SalesLauncher.h"
#include "startup/TStartup.h"
#include "treasury/TreasuryLauncher.h"
#include "websync/WebSyncEntries.h"
#include "taxsubmit/TaxSubmitEntries.h"
#include "legacyimport/LegacyImportLauncher.h"

// The program: the application object, the fonts, and the start-up, with the
// ledger's lookups and the subsystems' launcher entries added to the shell's services.
int main(int argc, char** argv) {
  // the chart pages' browser shares its drawing context with the program's windows
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Tolvane"));
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  // Qt's buttons and dialogs in Persian (the single-instance box's too) and readable disabled text
  ProgramLook::Apply();
  // The forms' font names map to the Persian fonts installed on this computer.
  ProgramLook::InstallFonts();

  static LedgerAccountPicker accountPicker;
  TStartup startup;
  startup.CreateSubsystemServices = [] {
    // the account lookup (SearchHesab_OBJ), the ledger's and the treasury's launcher entries
    LedgerLauncher::RegisterLedgerChart();
    if (MainClassOBJ) PayrollLauncher::RegisterPayrollEntries(*MainClassOBJ);
    PayrollLauncher::RegisterHokmOpener();
    TreasuryLauncher::RegisterTreasury();
    Pickers::setAccountPicker(&accountPicker);
    if (MainClassOBJ) WebSyncLauncher::RegisterWebSyncEntries(*MainClassOBJ);
    // the goods lookup (SearchGoods_OBJ), the goods picker and the sales entries
    if (MainClassOBJ) SalesLauncher::RegisterSales(*MainClassOBJ);
    // the inventory and sales reports
    if (MainClassOBJ) ReportsLauncher::RegisterReports(*MainClassOBJ);
    // the tax library's settings and the invoice's tax hook
    TaxSubmitLauncher::RegisterTaxSubmit();
    if (MainClassOBJ) LegacyImportLauncher::RegisterLegacyImport(*MainClassOBJ);
  };
  try {
    return startup.Run();
  } catch (const Exception& e) {
    // a step outside the update's guard failed: its message, then the end
    MessageService::plain(e.className() + QStringLiteral(" : ") + e.message());
    return 1;
  } catch (const std::exception& e) {
    MessageService::plain(QString::fromUtf8(e.what()));
    return 1;
  }
}
