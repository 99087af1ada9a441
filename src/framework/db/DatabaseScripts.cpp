/*
 * Finds the SQL scripts of a database kind, puts them in running order and runs them. runScripts
 * wraps the whole run and the version record in one transaction, so a database has both or
 * neither. createDatabase makes the empty database over the maintenance connection, then hands a
 * second connection, opened on the new database, to runScripts.
 */
#include "db/DatabaseScripts.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Exceptions.h"
#include "db/PgExec.h"
#include "db/SchemaVersion.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"

namespace DatabaseScripts {

namespace {

// Names sort as text, so "10.sql" runs before "2.sql" unless numbers are padded. A folder that
// does not exist gives an empty list, not an error.
QStringList sqlFiles(const QString& folder) {
  QStringList files;
  QDir dir(folder);
  for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) files << dir.filePath(f);
  return files;
}

// Puts the script or command name before the server's message and carries the SQLSTATE over, so
// callers can still test the code.
void execOrThrow(TADOConnection& conn, const QString& sql, const QString& where) {
  try {
    PgExec::exec(conn, sql);
  } catch (const EDatabaseError& e) {
    throw EDatabaseError(where + QStringLiteral(": ") + e.message(), e.sqlState());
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

// Opens no transaction itself; whether a failing script is undone depends on the caller's.
void execScript(TADOConnection& conn, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + path);
  // A script of several statements stops at its first failing one, whose
  // error comes back under the script's name.
  execOrThrow(conn, QString::fromUtf8(f.readAll()), QFileInfo(path).fileName());
}

void runScripts(TADOConnection& conn, const QString& root, Kind kind) {
  const QStringList files = scriptFiles(root, kind);
  if (files.isEmpty()) throw Exception(QStringLiteral("No database scripts in ") + root);
  // Stands outside the try because a BEGIN that fails leaves nothing to roll back.
  execOrThrow(conn, QStringLiteral("BEGIN"), QStringLiteral("BEGIN"));
  try {
    for (const QString& path : files) execScript(conn, path);
    const SchemaVersion::ProgramScripts made = SchemaVersion::programScripts(root, kind);
    // The change scripts have all just run, so each is recorded as applied along with the version.
    QStringList changes;
    for (const SchemaVersion::Script& c : made.changes) changes << c.name;
    SchemaVersion::record(conn, made, changes);
    execOrThrow(conn, QStringLiteral("COMMIT"), QStringLiteral("COMMIT"));
  } catch (...) {
    // A failing ROLLBACK is swallowed so that the caller gets the error that stopped the run.
    try {
      PgExec::exec(conn, QStringLiteral("ROLLBACK"));
    } catch (const Exception&) {
    }
    throw;
  }
}

void createDatabase(TADOConnection& maintenance, const QString& dbName, const QString& root, Kind kind) {
  TADO ado;
  // Must stay outside the try: if the name is already taken this throws, and the handler below
  // would drop the existing database. PostgreSQL also refuses this command inside a transaction
  // block.
  ado.ExecuteSQLCmd(QStringLiteral("CREATE DATABASE ") + TADO::quoteIdentifier(dbName) +
                        QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"),
                    maintenance);
  try {
    TADOConnection target;
    TADOConnection::Params p = maintenance.params();
    p.database = dbName;
    p.searchPath.clear();
    TDbError err;
    if (!target.open(p, &err)) throw EDatabaseError(err.text());
    runScripts(target, root, kind);
    target.close();
  } catch (...) {
    // The target connection is local to the try and so destroyed before this point; PostgreSQL
    // will not drop a database that still has sessions.
    try {
      PgExec::exec(maintenance, QStringLiteral("DROP DATABASE IF EXISTS ") + TADO::quoteIdentifier(dbName));
    } catch (const Exception&) {
    }
    throw;
  }
}

}  // namespace DatabaseScripts
