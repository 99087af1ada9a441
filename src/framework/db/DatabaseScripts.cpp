#include "db/DatabaseScripts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Exceptions.h"
#include "db/PgExec.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"

namespace DatabaseScripts {

QStringList scriptFolders(const QString& root, Kind kind) {
  return {root + QStringLiteral("/common"),
          root + (kind == Kind::Company ? QStringLiteral("/company") : QStringLiteral("/companies"))};
}

QStringList scriptFiles(const QString& root, Kind kind) {
  QStringList files;
  for (const QString& folder : scriptFolders(root, kind)) {
    QDir dir(folder);
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
      files << dir.filePath(f);
  }
  return files;
}

static void execOrThrow(TADOConnection& conn, const QString& sql, const QString& where) {
  try {
    PgExec::exec(conn, sql);
  } catch (const EDatabaseError& e) {
    throw EDatabaseError(where + QStringLiteral(": ") + e.message(), e.sqlState());
  }
}

void runScripts(TADOConnection& conn, const QString& root, Kind kind) {
  const QStringList files = scriptFiles(root, kind);
  if (files.isEmpty()) throw Exception(QStringLiteral("No database scripts in ") + root);
  execOrThrow(conn, QStringLiteral("BEGIN"), QStringLiteral("BEGIN"));
  try {
    for (const QString& path : files) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + path);
      execOrThrow(conn, QString::fromUtf8(f.readAll()), QFileInfo(path).fileName());
    }
    execOrThrow(conn, QStringLiteral("COMMIT"), QStringLiteral("COMMIT"));
  } catch (...) {
    try {
      PgExec::exec(conn, QStringLiteral("ROLLBACK"));
    } catch (const Exception&) {
    }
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
    TDbError err;
    if (!target.open(p, &err)) throw EDatabaseError(err.text());
    runScripts(target, root, kind);
    target.close();
  } catch (...) {
    try {
      PgExec::exec(maintenance, QStringLiteral("DROP DATABASE IF EXISTS ") + TADO::quoteIdentifier(dbName));
    } catch (const Exception&) {
    }
    throw;
  }
}

}  // namespace DatabaseScripts
