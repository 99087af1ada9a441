#pragma once
#include <QString>
#include <QStringList>

class TADOConnection;

// Builds a database from the SQL scripts installed in "NULLSQL" (the stand-in
// for restoring a template backup). Scripts of a kind run in file-name order:
// first "common/", then the kind's own folder.
namespace DatabaseScripts {

enum class Kind { Company, Companies };

// Folders whose scripts make a database of the kind, below the scripts root.
QStringList scriptFolders(const QString& root, Kind kind);
// Every script file of the kind, in running order.
QStringList scriptFiles(const QString& root, Kind kind);
// Runs every script on the open connection, all in one transaction. Throws on
// the first error, leaving nothing behind.
void runScripts(TADOConnection& conn, const QString& root, Kind kind);
// Creates the database through the maintenance connection, then runs the scripts
// on a connection of its own. A failure drops the half-made database and throws.
void createDatabase(TADOConnection& maintenance, const QString& dbName, const QString& root, Kind kind);

}  // namespace DatabaseScripts
