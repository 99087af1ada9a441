#include "db/TADOConnection.h"

#include <QAtomicInt>
#include <QSqlQuery>

namespace {
QAtomicInt g_counter;

QString quoteIdent(const QString& s) {
  QString q = s;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}
}  // namespace

TADOConnection::TADOConnection(QObject* parent)
    : QObject(parent), m_name(QStringLiteral("kelvaro_conn_%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

TADOConnection::~TADOConnection() {
  close();
  if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase TADOConnection::db() const {
  if (!QSqlDatabase::contains(m_name)) return QSqlDatabase();
  return QSqlDatabase::database(m_name, false);
}

bool TADOConnection::connected() const {
  const QSqlDatabase d = db();
  return d.isValid() && d.isOpen();
}

void TADOConnection::close() {
  if (!QSqlDatabase::contains(m_name)) return;
  QSqlDatabase d = QSqlDatabase::database(m_name, false);
  d.close();
}

bool TADOConnection::open(const Params& params, QSqlError* error) {
  close();
  m_params = params;
  QSqlDatabase d = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
  d.setHostName(params.host.isEmpty() ? QStringLiteral("localhost") : params.host);
  d.setPort(params.port);
  d.setUserName(params.user);
  d.setPassword(params.password);
  d.setDatabaseName(params.database);
  d.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=Kelvaro")
                          .arg(params.connectTimeoutSeconds));
  if (!d.open()) {
    if (error) *error = d.lastError();
    return false;
  }
  QSqlQuery q(d);
  QStringList path;
  for (const QString& s : params.searchPath) path << quoteIdent(s);
  path << QStringLiteral("public");
  // Identifiers are quoted; no value reaches this text.
  if (!q.exec(QStringLiteral("SET search_path TO ") + path.join(QLatin1Char(','))) ||
      !q.exec(QStringLiteral("SET client_min_messages TO warning"))) {
    if (error) *error = q.lastError();
    d.close();
    return false;
  }
  return true;
}
