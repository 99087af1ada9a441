#include "db/TADOConnection.h"

#include <libpq-fe.h>

#include <QAtomicInt>
#include <QByteArray>
#include <QLoggingCategory>
#include <vector>

#include "db/PgExec.h"
#include "db/ServerHost.h"
#include "db/TADO.h"

Q_LOGGING_CATEGORY(lcDbNotice, "kelvaro.db.notice")

namespace {
QAtomicInt g_counter;

// A value inside libpq's "options" (backslash before blanks and backslashes).
QString optionValue(const QString& v) {
  QString out;
  for (const QChar c : v) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}
}  // namespace

TADOConnection::TADOConnection(QObject* parent)
    : QObject(parent), m_name(QStringLiteral("kelvaro_conn_%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

TADOConnection::~TADOConnection() { close(); }

pg_conn* TADOConnection::handle() const { return m_conn; }

bool TADOConnection::connected() const { return m_conn != nullptr; }

void TADOConnection::close() {
  if (!m_conn) return;
  PQfinish(m_conn);
  m_conn = nullptr;
  m_prepared.reset();
  ++m_generation;
}

void TADOConnection::noticeReceiver(void* arg, const PGresult* res) {
  auto* self = static_cast<TADOConnection*>(arg);
  auto field = [res](int code) {
    const char* v = PQresultErrorField(res, code);
    return v ? QString::fromUtf8(v) : QString();
  };
  TDbNotice n;
  n.severity = field(PG_DIAG_SEVERITY_NONLOCALIZED);
  if (n.severity.isEmpty()) n.severity = field(PG_DIAG_SEVERITY);
  n.sqlState = field(PG_DIAG_SQLSTATE);
  n.message = field(PG_DIAG_MESSAGE_PRIMARY);
  n.detail = field(PG_DIAG_MESSAGE_DETAIL);
  if (self && self->m_noticeHandler) {
    self->m_noticeHandler(n);
    return;
  }
  // the same place libpq's own printer wrote them: the program's standard error
  qCWarning(lcDbNotice, "%s:  %s", qPrintable(n.severity), qPrintable(n.message));
}

bool TADOConnection::open(const Params& params, TDbError* error) {
  close();
  m_params = params;
  QStringList path;
  for (const QString& s : params.searchPath) path << TADO::quoteIdentifierPart(s);
  path << QStringLiteral("public");
  // Session settings travel with the start-up packet: no statement, no round trip.
  // A cursor is planned as its statement is (to read every row), so reading
  // forward never changes a query's plan. No JIT: compiling a report's
  // expressions costs more than it saves on the hundreds of thousands of rows
  // the program reads at most, and delays a cursor's first rows and every
  // parallel worker.
  const QString options = QStringLiteral("-c search_path=%1 -c client_min_messages=warning -c DateStyle=ISO "
                                         "-c cursor_tuple_fraction=1 -c jit=off")
                              .arg(optionValue(path.join(QLatin1Char(','))));
  const QByteArray host = ServerHost(params).toUtf8();
  const QByteArray port = QByteArray::number(params.port);
  const QByteArray user = params.user.toUtf8(), password = params.password.toUtf8();
  const QByteArray dbname = params.database.toUtf8(), opts = options.toUtf8();
  const QByteArray appName = params.applicationName.toUtf8();
  const QByteArray timeout = QByteArray::number(qMax(1, params.connectTimeoutSeconds));
  const char* keys[] = {"host",           "port",    "user",    "password",         "dbname", "connect_timeout",
                        "client_encoding", "options", "application_name", nullptr};
  const char* values[] = {host.constData(),    port.constData(),   user.constData(),
                          password.constData(), dbname.constData(), timeout.constData(),
                          "UTF8",               opts.constData(),   appName.constData(),
                          nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 0);
  if (!c || PQstatus(c) != CONNECTION_OK) {
    if (error) *error = DbErrors::fromConnection(c);
    if (c) PQfinish(c);
    return false;
  }
  m_conn = c;
  ++m_generation;
  PQsetNoticeReceiver(m_conn, &TADOConnection::noticeReceiver, this);
  return true;
}
