/*
 * Runs SQL for the program, opens its connections and reads the settings they need. Two places
 * name a server: the settings file for the program's own instance, and the registry store for
 * SQLOpenConnection(), which takes its default port from the file. Both ways of opening try the
 * connection first and call diagnose() when that fails, to choose the message. The query methods
 * leave errors to the caller.
 */
#include "db/TADO.h"

#include <QComboBox>
#include <QSettings>
#include <QTcpSocket>

#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/PgExec.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"

namespace {
const char* kMsgNoServer = "اسکیوال سرور نصب نیست یا سرویس آن  خاموش است";
const char* kMsgBadDatabase = "پایگاه داده  مشکل دارد !";
const char* kMsgBadLogin = "کلمه عبور برای این نام کاربری نامعتبر است ";
const char* kRegistryError = "Error in Reading Registry";

// QSettings separates groups with "/", so "\Tolvane" becomes "Tolvane" and a key below it reads
// "Tolvane/ServerName".
QString registryGroup(const QString& address) {
  QString g = address;
  g.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (g.startsWith(QLatin1Char('/'))) g.remove(0, 1);
  return g;
}

bool serverReachable(const QString& host, int port) {
  QTcpSocket s;
  s.connectToHost(host.isEmpty() ? QStringLiteral("localhost") : host, quint16(port));
  // Blocks the calling thread for up to three seconds when nothing answers.
  const bool ok = s.waitForConnected(3000);
  s.abort();
  return ok;
}

// Why an open failed, from the server's own facts rather than message text:
// unreachable, the login refused, or the database missing.
enum class OpenFailure { Unreachable, LoginRejected, DatabaseMissing, Other };

// Each step relies on the one before: the port answers, then the same login opens the "postgres"
// database, then that session looks up the wanted name. It opens a connection of its own, so the
// caller's stays untouched.
OpenFailure diagnose(const TADOConnection::Params& p) {
  if (!serverReachable(p.host, p.port)) return OpenFailure::Unreachable;
  TADOConnection probe;
  TADOConnection::Params mp = p;
  mp.database = QStringLiteral("postgres");
  mp.searchPath.clear();
  if (!probe.open(mp)) return OpenFailure::LoginRejected;
  try {
    TADOQuery q;
    // pg_database lists the databases of the whole server, so the missing one can be looked up
    // from another.
    q.Open(probe, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), p.database}});
    if (q.IsEmpty()) return OpenFailure::DatabaseMissing;
  } catch (const Exception&) {
  }
  return OpenFailure::Other;
}
}  // namespace

QString TADO::defaultSystemPassword() { return QStringLiteral("K%^&*_7395"); }

QString TADO::configuredSystemPassword() {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  const QString pw = ini.value(QStringLiteral("Connection/PASSWORD")).toString();
  return pw.isEmpty() ? defaultSystemPassword() : pw;
}

void TADO::FillADOQuery(TADOQuery& query, const QString& sql, TADOConnection& conn, const SqlParams& params) {
  query.Open(conn, sql, params);
}

void TADO::FillReportQuery(TADOQuery& query, const QString& sql, TADOConnection& conn, const SqlParams& params,
                           const QString& workMem) {
  // The true passed to set_config below keeps a setting until the transaction ends, so the
  // settings and the query have to share one. SET LOCAL would do the same but takes no bound
  // value, which workMem needs.
  TTransaction t(conn);
  if (workMem.isEmpty())
    PgExec::exec(conn, QStringLiteral("SELECT set_config('plan_cache_mode', 'force_custom_plan', true)"));
  else
    PgExec::exec(conn,
                 QStringLiteral("SELECT set_config('plan_cache_mode', 'force_custom_plan', true), "
                                "set_config('work_mem', :workMem, true)"),
                 {{QStringLiteral("workMem"), workMem}});
  // Has to follow the settings, which affect statements planned after them, and come before the
  // commit.
  query.Open(conn, sql, params);
  t.Commit();
}

void TADO::ExecuteSQLCmd(const QString& sql, TADOConnection& conn, const SqlParams& params) {
  PgExec::exec(conn, sql, params);
}

TInstanceSettings TADO::readInstanceSettings() {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  TInstanceSettings s;
  s.server = ini.value(QStringLiteral("Connection/SERVERNAME")).toString().trimmed();
  bool ok = false;
  const int port = ini.value(QStringLiteral("Connection/PORT")).toInt(&ok);
  // A missing, non-numeric or out-of-range port, such as 0 or 70000, keeps the default 5433.
  if (ok && port > 0 && port < 65536) s.port = port;
  const QString login = ini.value(QStringLiteral("Connection/LOGIN")).toString().trimmed();
  if (!login.isEmpty()) s.login = login;
  return s;
}

TADOConnection::Params TADO::instanceParams(const QString& dbName) const {
  const TInstanceSettings s = readInstanceSettings();
  TADOConnection::Params p;
  p.host = s.server;
  p.port = s.port;
  p.user = s.login;
  // Taken from the member, so SQLSYSTEMADMIN has to be assigned before the first connection is
  // opened.
  p.password = SQLSYSTEMADMIN;
  p.database = dbName;
  return p;
}

bool TADO::_ConnectToTolvaneINSTANCE_DB_withSA(TADOConnection& conn, const QString& dbName) {
  TADOConnection::Params p = instanceParams(dbName);
  // Keeps the search path already set on the connection. It has to be copied before open(), which
  // replaces the connection's parameters with p.
  p.searchPath = conn.params().searchPath;
  TDbError err;
  if (conn.open(p, &err)) return true;
  switch (diagnose(p)) {
    case OpenFailure::Unreachable:
      MessageService::plain(QString::fromUtf8(kMsgNoServer));
      break;
    case OpenFailure::DatabaseMissing:
      MessageService::plain(QString::fromUtf8(kMsgBadDatabase) + dbName);
      break;
    // Covers a refused login too: here the server's own text is shown, while SQLOpenConnection()
    // has a fixed message for it.
    default: {
      QString text = err.databaseText().trimmed();
      if (text.isEmpty()) text = err.text();
      // The driver's text may quote the connection settings; never show the password.
      if (!p.password.isEmpty()) text.replace(p.password, QStringLiteral("****"));
      MessageService::plain(text);
    }
  }
  return false;
}

bool TADO::SQLOpenConnection(TADOConnection& conn, const QString& userName, const QString& password,
                             const QString& dbName) {
  TADOConnection::Params p;
  p.host = GetServerName();
  // The default; a port written after the server name replaces it below.
  p.port = readInstanceSettings().port;
  const int colon = p.host.lastIndexOf(QLatin1Char(':'));
  // "srv:6000" gives host srv and port 6000. If no number follows the colon, the whole text stays
  // the host and the default port holds.
  if (colon > 0) {
    bool ok = false;
    const int port = p.host.mid(colon + 1).toInt(&ok);
    if (ok) {
      p.port = port;
      p.host = p.host.left(colon);
    }
  }
  p.user = userName;
  p.password = password;
  p.database = dbName;
  TDbError err;
  if (conn.open(p, &err)) return true;
  // Runs after a failed open, so the user may wait for the reachability test and a second login
  // before the message appears.
  switch (diagnose(p)) {
    case OpenFailure::LoginRejected:
      MessageService::answerer().alarm(QString::fromUtf8(kMsgBadLogin), ErrorMsg, false);
      break;
    case OpenFailure::Unreachable:
      MessageService::plain(QString::fromUtf8(kMsgNoServer));
      break;
    case OpenFailure::DatabaseMissing:
      MessageService::plain(QString::fromUtf8(kMsgBadDatabase) + dbName);
      break;
    case OpenFailure::Other: {
      QString text = err.databaseText().trimmed();
      if (!password.isEmpty()) text.replace(password, QStringLiteral("****"));
      MessageService::plain(text.isEmpty() ? err.text() : text);
    }
  }
  return false;
}

QString TADO::_ReadSERVER_NAME() {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  return ini.value(QStringLiteral("Connection/SERVERNAME")).toString();
}

void TADO::_WriteSERVER_Name(const QString& sSRVName) {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  ini.setValue(QStringLiteral("Connection/SERVERNAME"), sSRVName);
  // Writes the file now, so the next reader, which opens its own QSettings, finds the new name.
  ini.sync();
}

QString TADO::GetServerName() { return GET_Registray_StringValue(QStringLiteral("\\Tolvane"), QStringLiteral("ServerName")); }

QString TADO::GET_Registray_StringValue(const QString& sAddress, const QString& sKey) {
  QSettings reg(QStringLiteral("Tolvane"), QStringLiteral("Kelvaro"));
  if (reg.status() != QSettings::NoError) {
    MessageService::plain(QString::fromUtf8(kRegistryError));
    return QString();
  }
  // A missing key gives an empty string without a message. As a server name, that ends up as
  // localhost.
  return reg.value(registryGroup(sAddress) + QLatin1Char('/') + sKey).toString();
}

void TADO::SET_Registray_StringValue(const QString& sAddress, const QString& sKey, const QString& sValue) {
  QSettings reg(QStringLiteral("Tolvane"), QStringLiteral("Kelvaro"));
  if (reg.status() != QSettings::NoError || !reg.isWritable()) {
    MessageService::plain(QString::fromUtf8(kRegistryError));
    return;
  }
  reg.setValue(registryGroup(sAddress) + QLatin1Char('/') + sKey, sValue);
  reg.sync();
}

QString TADO::quoteIdentifierPart(const QString& part) {
  QString q = part;
  // Doubled before the outer quotes are added: a"b becomes "a""b".
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString TADO::quoteIdentifier(const QString& name) {
  QStringList parts;
  // Splits at each dot, so a name that itself contains one has to go through
  // quoteIdentifierPart().
  for (const QString& part : name.split(QLatin1Char('.'))) parts << quoteIdentifierPart(part);
  return parts.join(QLatin1Char('.'));
}

void TADO::ComboFill(QComboBox* cmbo, const QString& sTable, TADOConnection& conn, const QString& sField) {
  // Unquoted names fold to lower case in PostgreSQL; the quoted form must match.
  TADOQuery q;
  // Both names go into one arg() call, which fills them in a single pass: a "%2" inside the field
  // name would not be replaced.
  FillADOQuery(q, QStringLiteral("SELECT %1 FROM %2")
                      .arg(quoteIdentifier(sField.toLower()), quoteIdentifier(sTable.toLower())),
               conn);
  // Cleared after the query, so if that throws the box keeps its old entries.
  cmbo->clear();
  for (q.First(); !q.Eof(); q.Next()) cmbo->addItem(q.FieldByName(sField).AsString());
  if (cmbo->count() > 0) cmbo->setCurrentIndex(0);
}
