/*
 * Replays the program's own scripts into a new database but stops short of the newest ones, which
 * leaves it in an earlier state. The database is created over the maintenance connection and
 * filled over a second one, inside an outer transaction that is committed last. The order matters:
 * common modules, schema, changes, kind modules, then the version record listing the changes that
 * ran. A separate helper reads function names straight from a script file, without a server.
 */
#include "OlderDatabase.h"

#include <QFile>
#include <QRegularExpression>

#include "core/Exceptions.h"
#include "db/SchemaVersion.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/Transaction.h"

namespace testsupport {

void makeOlderDatabase(TADOConnection& maintenance, const QString& dbName, const QString& root,
                       DatabaseScripts::Kind kind, const OlderScripts& older) {
  TADO ado;
  ado.ExecuteSQLCmd(QStringLiteral("CREATE DATABASE ") + TADO::quoteIdentifier(dbName) +
                        QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"),
                    maintenance);
  try {
    TADOConnection c;
    TADOConnection::Params p = maintenance.params();
    p.database = dbName;
    p.searchPath.clear();
    if (!c.open(p)) throw EDatabaseError(QStringLiteral("cannot connect to ") + dbName);
    const SchemaVersion::ProgramScripts program = SchemaVersion::programScripts(root, kind);
    TTransaction t(c);
    for (const QString& path : program.commonModules) DatabaseScripts::execScript(c, path);
    for (const QString& path : DatabaseScripts::schemaFiles(root, kind)) DatabaseScripts::execScript(c, path);
    // With 5 changes and 1 left out the first 4 run; leaving out more than exist gives 0, not a
    // negative count.
    const qsizetype changes = older.versioned ? qMax<qsizetype>(0, program.changes.size() - older.changesLeftOut) : 0;
    QStringList applied;
    for (qsizetype i = 0; i < changes; ++i) {
      DatabaseScripts::execScript(c, program.changes[i].path);
      applied << program.changes[i].name;
    }
    const qsizetype modules = qMax<qsizetype>(0, program.kindModules.size() - older.modulesLeftOut);
    for (qsizetype i = 0; i < modules; ++i) {
      // PostgreSQL refuses further statements in a transaction after an error, so each module gets
      // a transaction object of its own inside t.
      TTransaction one(c);
      try {
        DatabaseScripts::execScript(c, program.kindModules[i]);
        one.Commit();
      } catch (const EDatabaseError&) {
        // written for a change the older database lacks
      }
    }
    if (older.versioned) {
      SchemaVersion::ProgramScripts was = program;
      was.version = older.version;
      was.modulesHash = QString(64, QLatin1Char('0'));
      SchemaVersion::record(c, was, applied);
    }
    t.Commit();
    c.close();
  } catch (...) {
    // A failing drop is swallowed so that the caller receives the first error, which the bare
    // throw passes on.
    try {
      ado.ExecuteSQLCmd(QStringLiteral("DROP DATABASE IF EXISTS ") + TADO::quoteIdentifier(dbName) +
                            QStringLiteral(" WITH (FORCE)"),
                        maintenance);
    } catch (const Exception&) {
    }
    throw;
  }
}

QStringList functionsMadeBy(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression made(QStringLiteral("CREATE\\s+(?:OR\\s+REPLACE\\s+)?FUNCTION\\s+(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  for (auto it = made.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();)
    names << it.next().captured(1).toLower();
  // Overloads of one function share a name and are listed once.
  names.removeDuplicates();
  return names;
}

}  // namespace testsupport
