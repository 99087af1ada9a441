/*
 * Loads the starter scripts into a company database that was just created. Fill opens its own
 * connection to that database, runs the files in one transaction, and on any error drops the whole
 * database through the maintenance connection before passing the error on.
 */
#include "databases/NewCompanyStarter.h"

#include <QDir>

#include "core/Exceptions.h"
#include "db/DatabaseScripts.h"
#include "db/PgExec.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/Transaction.h"

namespace NewCompanyStarter {

QStringList StarterFiles(const QString& root) {
  QDir dir(DatabaseScripts::kindFolder(root, DatabaseScripts::Kind::Company) + QStringLiteral("/starter"));
  QStringList files;
  for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) files << dir.filePath(f);
  return files;
}

void Fill(TADOConnection& maintenance, const QString& dbName, const QString& root) {
  const QStringList files = StarterFiles(root);
  // Without starter scripts the database stays as its schema scripts left it, and no connection is
  // opened.
  if (files.isEmpty()) return;
  try {
    TADOConnection company;
    // The same server and login are used; only the database differs, and the search path is
    // cleared.
    TADOConnection::Params p = maintenance.params();
    p.database = dbName;
    p.searchPath.clear();
    TDbError err;
    if (!company.open(p, &err)) throw EDatabaseError(err.text(), err.sqlState);
    TTransaction t(company);
    for (const QString& path : files) DatabaseScripts::execScript(company, path);
    t.Commit();
    company.close();
  } catch (...) {
    // Unwinding has already destroyed the company connection, and FORCE ends sessions still open
    // on the database. A failing drop is swallowed so that the rethrow below reports the original
    // error.
    try {
      PgExec::exec(maintenance, QStringLiteral("DROP DATABASE IF EXISTS ") + TADO::quoteIdentifier(dbName) +
                                    QStringLiteral(" WITH (FORCE)"));
    } catch (const Exception&) {
    }
    throw;
  }
}

}  // namespace NewCompanyStarter
