#pragma once
#include <QString>

// Folders the program reads and writes. The program folder is the executable's
// folder; tests point it elsewhere.
namespace AppPaths {
QString programDir();
void setProgramDir(const QString& dir);  // tests only
// A writable folder for the program's own files: the program folder when it is
// writable, otherwise the user's data folder.
QString writableDir();
// "SQLDATA/TolvaneSetting.ini"
QString settingsIniPath();
// "ReportFiles/" with the trailing slash.
QString reportDir();
// "NULLSQL/": the database scripts installed beside the program.
QString nullSqlDir();
}  // namespace AppPaths
