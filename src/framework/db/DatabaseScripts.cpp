#include "db/DatabaseScripts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "core/Exceptions.h"
#include "db/DbErrors.h"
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

QStringList commonFiles(const QString& root) { return sqlFiles(root + QStringLiteral("/common")); }

}  // namespace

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
  return commonFiles(root) + sqlFiles(kindFolder(root, kind) + QStringLiteral("/modules"));
}

QStringList scriptFiles(const QString& root, Kind kind) {
  // The common helpers come first: a table or a change may use them.
  return commonFiles(root) + schemaFiles(root, kind) + changeFiles(root, kind) +
         sqlFiles(kindFolder(root, kind) + QStringLiteral("/modules"));
}

void execScript(TADOConnection& conn, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + path);
  const QSqlDatabase db = conn.db();
  QSqlQuery q(db);
  execOrThrow(q, QString::fromUtf8(f.readAll()), db, QFileInfo(path).fileName());
}

void runScripts(TADOConnection& conn, const QString& root, Kind kind) {
  const QStringList files = scriptFiles(root, kind);
  if (files.isEmpty()) throw Exception(QStringLiteral("No database scripts in ") + root);
  const QSqlDatabase db = conn.db();
  QSqlQuery q(db);
  execOrThrow(q, QStringLiteral("BEGIN"), db, QStringLiteral("BEGIN"));
  try {
    for (const QString& path : files) execScript(conn, path);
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
