#include "startup/TStartup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "databases/DatabaseUpgrade.h"
#include "databases/TMakeMainDatabase.h"
#include "databases/TMultiCompany.h"
#include "databases/TfrmCompany.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "dialogs/TfrmWaiting.h"
#include "filter/TMainFilter.h"
#include "gui/MessageService.h"
#include "launcher/ProgramEnd.h"
#include "launcher/TMainClass.h"
#include "lookups/TMainMethods.h"
#include "main/TMainMenu.h"
#include "main/TfrmMain.h"
#include "report/ReportUi.h"
#include "security/TSecurity.h"
#include "security/TUsers.h"
#include "startup/TSingleInstance.h"
#include "startup/TfrmSplash.h"
#include "temptables/TMakeTempTable.h"
#include "update/SelfUpdate.h"
#include "years/TFinancialYears.h"
#include "forms/WindowLook.h"

QString s_Tolvane_DBName;
QString s_Default_CompanyName;

namespace {
const char* kNoYear = "سال مالی وجود ندارد";
const char* kNotAllowed = "شما مجاز به استفاده از این قسمت نمی باشید";
}  // namespace

QString TStartup::MsgAlreadyRunning() {
  return QStringLiteral("نرم افزار ") + WindowLook::programName() + QStringLiteral(" در حال اجرا می باشد");
}
QString TStartup::MsgNoYear() { return QString::fromUtf8(kNoYear); }
QStringList TStartup::UpdateLeftovers() { return {QStringLiteral("Tolvane.bat"), QString::fromLatin1(kUpdateArchiveName)}; }

bool ReportDesignAllowed() {
  bool admin = false;
  if (Security_OBJ && DMMain && !Security_OBJ->sUSER_ID.trimmed().isEmpty()) {
    bool ok = false;
    const int id = Security_OBJ->sUSER_ID.trimmed().toInt(&ok);
    if (ok) {
      TADOQuery q;
      DMMain->MainADOFun.FillADOQuery(q, QStringLiteral("SELECT ISADMIN FROM tbl_Users WHERE UserID = :id"),
                                      DMMain->MainADOConnection, {{QStringLiteral("id"), id}});
      admin = !q.IsEmpty() && q.FieldByName(QStringLiteral("ISADMIN")).AsInteger() == 1;
    }
  }
  if (!admin) MessageService::answerer().alarm(QString::fromUtf8(kNotAllowed), ErrorMsg, false);
  return admin;
}

TStartup::TStartup() {
  UpdateCheck = [](QProgressBar* bar) {
    if (Update_StartupCheck(bar)) throw EAbort();
  };
}

TStartup::~TStartup() {
  // in the reverse order of making, so nothing outlives what it uses
  ReportUi::setDesignAccessCheck({});
  TMainFilter::SetMainWindowSource({});
  TempTables.reset();
  if (MainWindow) MainWindow->hide();
  Menu = nullptr;
  Security.reset();
  MainMethods.reset();
  MainClass.reset();
  if (frmWaiting) {
    delete frmWaiting;
    frmWaiting = nullptr;
  }
  MainWindow.reset();
  DataModule.reset();
  if (frmSplash == Splash.get()) frmSplash = nullptr;
  Splash.reset();
  MutexHandle.reset();
}

bool TStartup::end() {
  if (Splash) Splash->close();
  return false;
}

void TStartup::deleteUpdateLeftovers() {
  QStringList dirs{AppPaths::programDir()};
  if (AppPaths::writableDir() != AppPaths::programDir()) dirs << AppPaths::writableDir();
  for (const QString& dir : dirs)
    for (const QString& name : UpdateLeftovers()) QFile::remove(QDir(dir).filePath(name));
}

void TStartup::wireFramework() {
  // the report filter places itself against the main window
  TMainFilter::SetMainWindowSource([] {
    if (frmMain && frmMain->isVisible()) return frmMain->frameGeometry();
    return QRect();
  });
  ReportUi::setDesignAccessCheck(&ReportDesignAllowed);
}

bool TStartup::Prepare() {
  // 1. one copy per user session
  MutexHandle = std::make_unique<TSingleInstance>(QStringLiteral("Tolvane"));
  if (!MutexHandle->TryAcquire()) {
    MutexHandle.reset();
    MessageService::plain(MsgAlreadyRunning());
    return false;
  }
  // 3. the splash window, painted at once
  Splash = std::make_unique<TfrmSplash>();
  frmSplash = Splash.get();
  Splash->ProgressBarUpdate->hide();
  Splash->ShowAndPaint();
  // 4. the application's forms
  MainWindow = std::make_unique<TfrmMain>();
  DataModule = std::make_unique<TDMMain>();
  if (!frmWaiting) frmWaiting = new TfrmWaiting(nullptr);
  // 5. what an update left behind
  deleteUpdateLeftovers();
  // 6. no menu bar until login
  Splash->ProgressBarUpdate->hide();
  if (MainWindow->menuWidget()) MainWindow->setMenuWidget(nullptr);
  // 7. the program-wide services
  MainClass = std::make_unique<TMainClass>();
  MainMethods = std::make_unique<TMainMethods>();
  Security = std::make_unique<TSecurity>();
  if (CreateSubsystemServices) CreateSubsystemServices();
  Menu = new TMainMenu(MainWindow.get());
  wireFramework();
  // 8. the application-wide exception handler
  MainClass->InstallExceptionHandler();
  // 9. the login's password
  DataModule->MainADOFun.SQLSYSTEMADMIN = TADO::configuredSystemPassword();
  // 10. the fixed databases (the server dialog when the server cannot be reached)
  {
    TMakeMainDatabase maker;
    maker.OnServerUnreachable = [this] {
      Splash->close();  // the dialog needs the user
      MainClass->SHOW_SetServerName(true);
    };
    if (!maker.MakeDatabase()) return end();
  }
  // 11. the server in the footer
  MainWindow->ShowServerAddress(TADO::_ReadSERVER_NAME());
  // 12. the company list, brought up to this program's scripts
  if (!MainClass->Companies_ConnectToDataBase()) return end();
  const auto closeSplash = [this] { Splash->close(); };
  if (!DatabaseUpgrade::BringUpToDate(*DataModule, DataModule->Companies_ADOConnection,
                                      DatabaseScripts::Kind::Companies, closeSplash))
    return end();
  // 13. the company (the splash goes first when the list will ask)
  if (TMultiCompany(nullptr).CheckIs_Multi_Company()) Splash->close();
  if (!MainClass->Show_CompaniuesList(false, s_Tolvane_DBName, s_Default_CompanyName)) return end();
  // 14. its connections
  DataModule->GConnectedDataBase = s_Tolvane_DBName;
  if (!MainClass->Main_ConnectToDataBase(s_Tolvane_DBName)) return end();
  if (!DatabaseUpgrade::BringUpToDate(*DataModule, DataModule->MainADOConnection, DatabaseScripts::Kind::Company,
                                      closeSplash))
    return end();
  if (!MainClass->Temp_ConnectToDataBase()) return end();
  // 15. this computer's scratch tables
  TempTables = std::make_unique<TMakeTempTable>();
  // 15a. a company without a name (the first one of an installation) is named
  // first; the list's name, when it has one, is given to it below
  if (s_Default_CompanyName.trimmed().isEmpty() && !TfrmCompany::NameUnnamedCompany(Splash.get())) return end();
  // 16. a first year for a new company
  if (!MainClass->CheckExistYear_MakeYear(Splash.get())) return end();
  // 17. the working year: the largest year name
  if (!TFinancialYears::SET_StartupYear()) {
    Splash->close();
    DataModule->MainGUIFun.Alarm(MsgNoYear(), ErrorMsg);
    return end();
  }
  // 18. a newer version: when its swap script is waiting for this program,
  // start-up ends so the new build takes over; any failure of the check changes
  // nothing
  try {
    if (UpdateCheck) UpdateCheck(Splash->ProgressBarUpdate);
  } catch (const EAbort&) {
    return end();
  } catch (...) {
  }
  // 19. the administrator's password on the first start
  if (!TUsers::SetPassword_Admin(Splash.get())) return end();
  // 20. an unnamed company takes its name from the list
  MainMethods->UpdateCompanyPropName(s_Default_CompanyName);
  // 21. the company's properties
  MainMethods->GET_MyCompanyProperties();
  MainWindow->lbCompany->setText(DataModule->sCompamy_Name_ReportTitle);
  return true;
}

void TStartup::ShowMainWindow() {
  Splash->close();
  MainWindow->showMaximized();
}

int TStartup::Run() {
  if (!Prepare()) return 0;
  ShowMainWindow();
  const int code = QApplication::exec();
  // an orderly end (a cancelled login, a failed reconnect) is not an error
  return ProgramEnd::Requested() ? 0 : code;
}
