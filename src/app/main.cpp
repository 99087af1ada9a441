#include <QFont>

#include "app/TApplication.h"
#include "databases/TMakeMainDatabase.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "launcher/TMainClass.h"
#include "ledger/LedgerLauncher.h"
#include "lookups/TMainMethods.h"
#include "main/TfrmMain.h"
#include "security/TSecurity.h"
#include "security/TUsers.h"
#include "temptables/TMakeTempTable.h"

// The program's start-up: the windows and services, the databases, the company,
// the connections and this computer's scratch tables, then the main window
// (whose first activation runs the login). Each failure ends the program with
// exit code 0 after its message.
int main(int argc, char** argv) {
  TApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Tolvane"));
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  // The forms' font names map to the Persian fonts installed on this computer.
  for (const char* name : {"Benyamin", "BenyaminNum", "Melody", "B Titr", "Tahoma", "Segoe UI"})
    QFont::insertSubstitutions(QString::fromLatin1(name), {QStringLiteral("Vazirmatn"), QStringLiteral("Noto Sans Arabic"),
                                                          QStringLiteral("Nazli"), QStringLiteral("DejaVu Sans")});

  TfrmMain mainWindow;
  TDMMain dataModule;
  TMainMethods mainMethods;
  TMainClass launcher;
  TSecurity security;
  LedgerLauncher::RegisterLedgerChart();
  launcher.InstallExceptionHandler();
  dataModule.MainADOFun.SQLSYSTEMADMIN = TADO::configuredSystemPassword();

  TMakeMainDatabase maker;
  if (!maker.MakeDatabase()) return 0;
  mainWindow.ShowServerAddress(TADO::_ReadSERVER_NAME());
  if (!launcher.Companies_ConnectToDataBase()) return 0;
  QString dbName, companyName;
  if (!launcher.Show_CompaniuesList(false, dbName, companyName)) return 0;
  dataModule.GConnectedDataBase = dbName;
  if (!launcher.Main_ConnectToDataBase(dbName) || !launcher.Temp_ConnectToDataBase()) return 0;
  TMakeTempTable tempTables;
  if (!TUsers::SetPassword_Admin()) return 0;

  mainWindow.showMaximized();
  return app.exec();
}
