#include "db/DatabaseScripts.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/SchemaVersion.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"

namespace DatabaseScripts {

namespace {

QStringList sqlFiles(const QString& folder) {
  QStringList files;
  QDir dir(folder);
  for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) files << dir.filePath(f);
  return files;
}

void execOrThrow(QSqlQuery& q, const QString& sql, const QSqlDatabase& db, const QString& where) {
  if (!q.exec(sql)) {
    try {
      DbErrors::raise(q.lastError(), db);
    } catch (const EDatabaseError& e) {
      throw EDatabaseError(where + QStringLiteral(": ") + e.message(), e.sqlState());
    }
  }
}

}  // namespace

QStringList commonModuleFiles(const QString& root) { return sqlFiles(root + QStringLiteral("/common")); }

QString kindFolder(const QString& root, Kind kind) {
  return root + (kind == Kind::Company ? QStringLiteral("/company") : QStringLiteral("/companies"));
}

QStringList schemaFiles(const QString& root, Kind kind) {
  return sqlFiles(kindFolder(root, kind) + QStringLiteral("/schema"));
}

QStringList changeFiles(const QString& root, Kind kind) {
  return sqlFiles(kindFolder(root, kind) + QStringLiteral("/changes"));
}

QStringList moduleFiles(const QString& root, Kind kind) {
  return commonModuleFiles(root) + sqlFiles(kindFolder(root, kind) + QStringLiteral("/modules"));
}

QStringList scriptFiles(const QString& root, Kind kind) {
  // The common helpers come first: a table or a change may use them.
  return commonModuleFiles(root) + schemaFiles(root, kind) + changeFiles(root, kind) +
         sqlFiles(kindFolder(root, kind) + QStringLiteral("/modules"));
}

void execScript(TADOConnection& conn, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + path);
  const QByteArray text = f.readAll();
  const QString where = QFileInfo(path).fileName();
  const QSqlDatabase db = conn.db();
  PGconn* pg = DbErrors::pgConnection(db);
  if (!pg) {
    QSqlQuery q(db);
    execOrThrow(q, QString::fromUtf8(text), db, where);
    return;
  }
  // libpq stops a script at its first failing statement and answers that
  // error; the Qt driver would report only the first statement's result.
  PGresult* r = PQexec(pg, text.constData());
  const ExecStatusType st = PQresultStatus(r);
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) {
    PQclear(r);
    return;
  }
  QString message = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
  if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
  const QString state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
  PQclear(r);
  if (PQstatus(pg) == CONNECTION_BAD) throw EConnectionLost(where + QStringLiteral(": ") + message, state);
  throw EDatabaseError(where + QStringLiteral(": ") + message, state);
}

void runScripts(TADOConnection& conn, const QString& root, Kind kind) {
  const QStringList files = scriptFiles(root, kind);
  if (files.isEmpty()) throw Exception(QStringLiteral("No database scripts in ") + root);
  const QSqlDatabase db = conn.db();
  QSqlQuery q(db);
  execOrThrow(q, QStringLiteral("BEGIN"), db, QStringLiteral("BEGIN"));
  try {
    for (const QString& path : files) execScript(conn, path);
    const SchemaVersion::ProgramScripts made = SchemaVersion::programScripts(root, kind);
    QStringList changes;
    for (const SchemaVersion::Script& c : made.changes) changes << c.name;
    SchemaVersion::record(conn, made, changes);
    execOrThrow(q, QStringLiteral("COMMIT"), db, QStringLiteral("COMMIT"));
  } catch (...) {
    q.exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

void createDatabase(TADOConnection& maintenance, const QString& dbName, const QString& root, Kind kind) {
  TADO ado;
  ado.ExecuteSQLCmd(QStringLiteral("CREATE DATABASE ") + TADO::quoteIdentifier(dbName) +
                        QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"),
                    maintenance);
  try {
    TADOConnection target;
    TADOConnection::Params p = maintenance.params();
    p.database = dbName;
    p.searchPath.clear();
    QSqlError err;
    if (!target.open(p, &err)) throw EDatabaseError(err.text());
    runScripts(target, root, kind);
    target.close();
  } catch (...) {
    QSqlQuery drop(maintenance.db());
    drop.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + TADO::quoteIdentifier(dbName));
    throw;
  }
}

}  // namespace DatabaseScripts
