/*
 * Creates the installation's databases on the server under a server-wide lock. MakeDatabase makes
 * the two fixed ones at start-up and MakeNewCompanyDB makes one for a new company; both open a
 * private connection to the maintenance database, take the lock, look at what exists and hand the
 * creation to restore. Failures surface as exceptions from restore, and each caller decides
 * whether to show, log or return them.
 */
#include "databases/TMakeMainDatabase.h"

#include <QDir>

#include "core/AppPaths.h"
#include "databases/AdvisoryLock.h"
#include "core/Exceptions.h"
#include "databases/DatabaseNames.h"
#include "databases/NewCompanyStarter.h"
#include "databases/WaitingNotice.h"
#include "db/DatabaseScripts.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"
#include "launcher/ProgramEnd.h"
#include "launcher/TMainClass.h"

namespace {
const char* kMakingDatabase = "درحال ساخت پایگاه داده";
}

TMakeMainDatabase::TMakeMainDatabase(QObject* parent, TDMMain* dm) : QObject(parent), m_dm(dm) {
  OnServerUnreachable = [] {
    if (MainClassOBJ) MainClassOBJ->SHOW_SetServerName(true);
  };
}

TDMMain& TMakeMainDatabase::dm() const {
  // The module given to the constructor wins over the program-wide one; having neither raises an
  // exception instead of a null dereference.
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

bool TMakeMainDatabase::OpenMaster(TDMMain& dm, TADOConnection& conn, bool showErrors) {
  if (showErrors) return dm.MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(conn, DatabaseNames::Master());
  // The quiet route: a failure is told only by the False answer, and the caller decides what to do
  // about it.
  return conn.open(dm.MainADOFun.instanceParams(DatabaseNames::Master()));
}

QStringList TMakeMainDatabase::ExistingDatabases(TADOConnection& master, const QStringList& names) {
  TADOQuery q;
  // The names travel as one array parameter. Names the server lacks are simply absent from the
  // answer, whose order need not follow the order asked.
  q.Open(master, QStringLiteral("SELECT datname FROM pg_database WHERE datname = ANY(:names::text[])"),
         {{QStringLiteral("names"), names}});
  QStringList found;
  for (q.First(); !q.Eof(); q.Next()) found << q.FieldByName(QStringLiteral("datname")).AsString();
  return found;
}

bool TMakeMainDatabase::DatabaseExists(TADOConnection& master, const QString& name) {
  return ExistingDatabases(master, {name}).contains(name);
}

void TMakeMainDatabase::restore(TADOConnection& master, const QString& name, bool companyKind) {
  // The data folder of the older layout still holds the settings file.
  QDir().mkpath(AppPaths::programDir() + QStringLiteral("/SQLDATA"));
  const QString root = AppPaths::nullSqlDir();
  // The schema must be in place before the starter scripts run. If those fail, Fill drops the
  // database again, so an exception from here does not leave a company without its starter data.
  DatabaseScripts::createDatabase(master, name, root,
                                  companyKind ? DatabaseScripts::Kind::Company : DatabaseScripts::Kind::Companies);
  // a new company can trade from its first day
  if (companyKind) NewCompanyStarter::Fill(master, name, root);
}

bool TMakeMainDatabase::MakeDatabase() {
  TADOConnection master;
  if (!OpenMaster(dm(), master, true)) {
    if (OnServerUnreachable) OnServerUnreachable();
    // Requested after the handler above returns, and also when no handler is set, because start-up
    // cannot go on without the server.
    ProgramEnd::Request();
    return false;
  }
  // Two computers starting against a new server make each database once.
  AdvisoryLock lock(master, AdvisoryLock::kMakeDatabases);
  const QString first = DatabaseNames::FirstCompany();
  const QString companies = DatabaseNames::Companies();
  // Asked only once the lock is held: a computer that had to wait finds the databases the first
  // one made and skips both blocks below.
  const QStringList existing = ExistingDatabases(master, {first, companies});
  // The two databases are handled independently: a failure with the first company is shown, and
  // the company list is still attempted.
  if (!existing.contains(first)) {
    WaitingNotice waiting(QString::fromUtf8(kMakingDatabase));
    try {
      restore(master, first, true);
    } catch (const Exception& e) {
      MessageService::plain(e.message());
    }
  }
  if (!existing.contains(companies)) {
    // A failure here stays silent: start-up then fails at this database's connection.
    try {
      restore(master, companies, false);
    } catch (const Exception& e) {
      qWarning("company list database not made: %s", qPrintable(e.message()));
    }
  }
  // True means that the server was reached, not that both databases now exist, since both handlers
  // above continue after a failure.
  return true;
}

bool TMakeMainDatabase::MakeNewCompanyDB(const QString& s_DBName, bool bMustBeNew) {
  TADOConnection master;
  if (!OpenMaster(dm(), master, false)) return false;  // not reported here
  // Declared after master, so it is destroyed first and unlocks while the connection is still
  // open. CreateCompany arrives here already holding kCompanyList; code under this lock must not
  // wait for that one, or two computers could block each other.
  AdvisoryLock lock(master, AdvisoryLock::kMakeDatabases);
  // a new company's database is created, never found: creating one that
  // exists fails with the server's text below
  if (!bMustBeNew && DatabaseExists(master, s_DBName)) return true;
  WaitingNotice waiting(QString::fromUtf8(kMakingDatabase));
  try {
    restore(master, s_DBName, true);
  } catch (const Exception& e) {
    MessageService::plain(e.message());
    return false;
  }
  return true;
}
