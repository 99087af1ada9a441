/*
 * Opens the data module's main, scratch and company-list connections, runs the login, shows the
 * shell's own dialogs, and answers the rights questions of the launcher entries. A connection that
 * fails shows its message and requests the program's end, so callers only have to stop on false.
 * The exception handler reuses the first two connection methods to recover a lost connection.
 * Features of other subsystems are passed on to Entries.
 */
#include "launcher/TMainClass.h"

#include <QLabel>
#include <QToolBar>

#include "app/ErrorRouting.h"
#include "core/Exceptions.h"
#include "databases/DatabaseNames.h"
#include "databases/TMultiCompany.h"
#include "databases/TfrmCompany.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"
#include "launcher/ProgramEnd.h"
#include "launcher/TfrmAboutTolvane.h"
#include "main/TfrmMain.h"
#include "security/TSecurity.h"
#include "server/TfrmSET_SERVERNAME.h"

TMainClass* MainClassOBJ = nullptr;

namespace {
const char* kMainFailed = "اتصال به پایگاه داده اصلی برقرار نشد";
const char* kTempFailed = "اتصال به پایگاه داده موقت برقرار نشد";
const char* kCompaniesFailed = "اتصال به پایگاه داده شرکت ها انجام نشد";
const char* kReconnected = "ارتباط با سروس قطع شد! مجدد منوی مورد نظر را کلیک نمایید";
const char* kConnectionFailure = "Connection failure";
}  // namespace

namespace {
// Tag 0 is answered before the rights service is looked at, so such entries also work while none
// exists. Other tags are passed as text: 5002 becomes "5002".
bool viewRight(int roleTag, bool showAlarm) {
  if (roleTag == 0) return true;
  if (!Security_OBJ) throw Exception(QStringLiteral("The rights service does not exist"));
  return Security_OBJ->Check_Grant(QString::number(roleTag), showAlarm);
}
}  // namespace

bool LauncherRights::Allowed(int roleTag) { return viewRight(roleTag, true); }

bool LauncherRights::Held(int roleTag) { return viewRight(roleTag, false); }

TMainClass::TMainClass(QObject* parent, TDMMain* dm) : QObject(parent), m_dm(dm) {
  // A later instance does not take over the global, and the destructor clears it only for the
  // instance that holds it.
  if (!MainClassOBJ) MainClassOBJ = this;
}

TMainClass::~TMainClass() {
  // The installed handler captures this object, so it must be removed before the object goes.
  if (m_handlerInstalled) ErrorRouting::setHandler({});
  if (MainClassOBJ == this) MainClassOBJ = nullptr;
}

TDMMain& TMainClass::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

// ---- connections

bool TMainClass::Main_ConnectToDataBase(const QString& s_DBName) {
  if (dm().MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(dm().MainADOConnection, s_DBName)) return true;
  dm().MainGUIFun.Alarm(QString::fromUtf8(kMainFailed), ErrorMsg);
  ProgramEnd::Request();
  return false;
}

bool TMainClass::Temp_ConnectToDataBase() {
  QString db = dm().GConnectedDataBase;
  // With no recorded database name the main connection's is taken, so the scratch connection opens
  // the same database. The main connection therefore has to be set up first.
  if (db.isEmpty()) db = dm().MainADOConnection.databaseName();
  TADOConnection& conn = dm().TEMPADOConnection;
  bool ok = dm().MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(conn, db);
  if (ok) {
    // The scratch schema comes with every company database; one that lost it
    // gets it back, as a missing temporary database was made again.
    try {
      TADOQuery q;
      dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = :s"), conn,
                                   {{QStringLiteral("s"), kTempDatabaseName}});
      if (q.IsEmpty())
        dm().MainADOFun.ExecuteSQLCmd(
            QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + TADO::quoteIdentifier(kTempDatabaseName), conn);
    } catch (const Exception& e) {
      // The cause is shown here; clearing ok then leads to the same alarm and program end as a
      // failed connection.
      MessageService::plain(e.message());
      ok = false;
    }
  }
  if (ok) return true;
  dm().MainGUIFun.Alarm(QString::fromUtf8(kTempFailed), ErrorMsg);
  ProgramEnd::Request();
  return false;
}

bool TMainClass::Companies_ConnectToDataBase() {
  if (dm().MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(dm().Companies_ADOConnection, DatabaseNames::Companies()))
    return true;
  dm().MainGUIFun.Alarm(QString::fromUtf8(kCompaniesFailed), ErrorMsg);
  ProgramEnd::Request();
  return false;
}

// ---- the exception handler

void TMainClass::OnTolvane_Exception(QObject* Sender, const Exception& E) {
  Q_UNUSED(Sender);
  // The match is on a part of the text and on its case: "Connection failure: timeout" reconnects,
  // "connection failure" is only shown.
  if (E.message().contains(QLatin1String(kConnectionFailure), Qt::CaseSensitive)) {
    // The company-list connection is left alone; open windows keep their
    // queries, which run on the reopened connections when they query again.
    if (!Main_ConnectToDataBase(dm().GConnectedDataBase)) return;
    // The main connection comes first, and a failure of either returns before the message that
    // asks for another click, as the end is already requested.
    if (!Temp_ConnectToDataBase()) return;
    dm().MainGUIFun.Alarm(QString::fromUtf8(kReconnected), ErrorMsg);
    return;
  }
  MessageService::plain(E.className() + QStringLiteral(" : ") + E.message());
}

void TMainClass::InstallExceptionHandler() {
  m_handlerInstalled = true;
  ErrorRouting::setHandler([this](QObject* sender, const Exception& e) { OnTolvane_Exception(sender, e); });
}

// ---- login, company, server, about

bool TMainClass::defaultLogin() {
  if (!Security_OBJ) throw Exception(QStringLiteral("The rights service does not exist"));
  // With a main window its menu and ribbon are handed to the login; before one exists the login
  // runs without them.
  if (frmMain) return Security_OBJ->Login(frmMain, frmMain->MainMenuTolvane, frmMain->pnlRibbon);
  return Security_OBJ->Login();
}

void TMainClass::Show_Login() {
  if (bLoginAtBeginig) return;
  // Set before the login runs, so a call arriving while its dialog is open returns at once, and a
  // cancelled login is not asked again.
  bLoginAtBeginig = true;
  const bool ok = LoginRunner ? LoginRunner() : defaultLogin();
  if (!ok) {
    ProgramEnd::Request();
    return;
  }
  bUserLoggedIn = true;
}

bool TMainClass::Show_CompaniuesList(bool bJUSTShowList, QString& sDBName, QString& sCompanyName) {
  TMultiCompany multi(nullptr, m_dm);
  if (bJUSTShowList) {
    // These take the out-values of the managing list, so the caller's sDBName and sCompanyName
    // stay as they were.
    QString db, name;
    multi.Show_CompanyList(true, db, name);
    return true;
  }
  // An empty list means a single company, whose database has a fixed name; no dialog is needed to
  // choose it.
  if (!multi.CheckIs_Multi_Company()) {
    sDBName = DatabaseNames::FirstCompany();
    sCompanyName.clear();
    return true;
  }
  return multi.Show_CompanyList(false, sDBName, sCompanyName);
}

void TMainClass::ShowCompanyProp() {
  TfrmCompany frmCompany(nullptr, m_dm);
  frmCompany.exec();
}

void TMainClass::SHOW_SetServerName(bool bShowAlarm) {
  TfrmSET_SERVERNAME frmSET_SERVERNAME;
  frmSET_SERVERNAME.lbAlarm->setVisible(bShowAlarm);
  frmSET_SERVERNAME.exec();
}

void TMainClass::Show_About() { ShowModalForm<TfrmAboutTolvane>(); }

QString TMainClass::GetValue(TValueKind valKind, const QString& CapLabel) {
  QString result = QStringLiteral("Empty");
  TfrmValue frmValue;
  frmValue.GLableCaption = CapLabel;
  frmValue.ValueKind = valKind;
  frmValue.exec();
  if (frmValue.bResult) result = frmValue.GValue;
  return result;
}

// ---- features of other subsystems

void TMainClass::Show_CheckSearch() { Entries.Show_CheckSearch(); }
void TMainClass::ConvertFromSQL2000() { Entries.ConvertFromSQL2000(); }

// With AIsStartup false the treasury role is not asked here, and the entry's own tag is 0, which
// everybody passes.
void TMainClass::Show_CheckList_Forward(bool AIsStartup) {
  // The reminder after login shows the treasury's checks and offers its
  // settings: not to a user refused the treasury, who is not told so at login.
  if (AIsStartup && !LauncherRights::Held(kTreasuryRole)) return;
  Entries.Show_CheckList_Forward(AIsStartup);
}

void TMainClass::ShowMobileReport() { Entries.ShowMobileReport(); }
void TMainClass::ShowMoavdian() { Entries.ShowMoavdian(); }
