/*
 * Derives the program's paths from one base folder, which an override can replace. Paths are
 * worked out anew on each call, so a changed override takes effect at once.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& overrideDir() {
  static QString dir;
  return dir;
}

bool isWritableDir(const QString& dir) {
  QFileInfo fi(dir);
  return fi.exists() && fi.isDir() && fi.isWritable();
}
}  // namespace

namespace AppPaths {

QString programDir() {
  if (!overrideDir().isEmpty()) return overrideDir();
  // applicationDirPath needs an application object; until one exists the current folder stands in.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

void setProgramDir(const QString& dir) { overrideDir() = dir; }

QString writableDir() {
  const QString dir = programDir();
  if (isWritableDir(dir)) return dir;
  QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (data.isEmpty()) data = QDir::homePath() + "/.local/share/Tolvane";
  QDir().mkpath(data);
  return data;
}

QString settingsIniPath() {
  const QString inProgram = programDir() + "/SQLDATA/TolvaneSetting.ini";
  // An existing settings file wins even in a read-only program folder; writableDir is used only
  // when the file is absent and that folder cannot be written.
  if (QFileInfo::exists(inProgram) || isWritableDir(programDir())) return inProgram;
  return writableDir() + "/SQLDATA/TolvaneSetting.ini";
}

QString reportDir() { return programDir() + "/ReportFiles/"; }

QString nullSqlDir() { return programDir() + "/NULLSQL/"; }

}  // namespace AppPaths
