#pragma once
#include <QString>
#include <QStringList>

class TADOConnection;

// Builds a database from the SQL scripts installed in "NULLSQL" (the stand-in
// for restoring a template backup). Below the scripts root, "common/" holds the
// helper functions of every database; each kind's folder has "schema/" (tables
// and seed rows, run once when the database is made), "changes/" (one-time
// changes, each applied once) and "modules/" (views and functions, loaded again
// whole on upgrade). Each folder runs in file-name order.
namespace DatabaseScripts {

enum class Kind { Company, Companies };

// The kind's own folder below the scripts root ("company", "companies").
QString kindFolder(const QString& root, Kind kind);
QStringList schemaFiles(const QString& root, Kind kind);
QStringList changeFiles(const QString& root, Kind kind);
// The modules in loading order: "common/", then the kind's "modules/".
QStringList moduleFiles(const QString& root, Kind kind);
QStringList commonModuleFiles(const QString& root);
// Every script that makes a new database of the kind, in running order: the
// common helpers, the schema, every change, the kind's modules.
QStringList scriptFiles(const QString& root, Kind kind);
// Runs one script file on the connection; an error names the file.
void execScript(TADOConnection& conn, const QString& path);
// Runs every script on the open connection and records the version made
// (SchemaVersion.h), all in one transaction. Throws on the first error, leaving
// nothing behind.
void runScripts(TADOConnection& conn, const QString& root, Kind kind);
// Creates the database through the maintenance connection, then runs the scripts
// on a connection of its own. A failure drops the half-made database and throws.
void createDatabase(TADOConnection& maintenance, const QString& dbName, const QString& root, Kind kind);

}  // namespace DatabaseScripts
