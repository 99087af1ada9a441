#pragma once
// The connection file bench/run writes for a benchmark ("host=", "port=",
// "user=", "password=", one per line), read into the data layer's parameters.
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

#include "core/AppPaths.h"
#include "db/TADOConnection.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"

namespace bench {

// A benchmark runs without a screen: a message box would wait for ever for a
// click, so one that comes up means the run went wrong. It is printed and the
// program ends instead.
struct NoMessageBox : IMessageAnswerer {
  bool alarm(const QString& text, TAlarmKind, bool) override { fail(text); }
  void plainMessage(const QString& text) override { fail(text); }
  [[noreturn]] static void fail(const QString& text) {
    std::fprintf(stderr, "a message box came up: %s\n", qPrintable(text));
    std::exit(3);
  }
};

inline bool ReadConnectionFile(const QString& file, const QString& database, TADOConnection::Params* p) {
  QFile f(file);
  if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    const int eq = int(line.indexOf('='));
    if (eq < 0) continue;
    const QString k = line.left(eq), v = line.mid(eq + 1);
    if (k == "host") p->host = v;
    else if (k == "port") p->port = v.toInt();
    else if (k == "user") p->user = v;
    else if (k == "password") p->password = v;
  }
  p->database = database;
  return true;
}

// Opens the company a benchmark runs on; 0, or the program's exit code after
// saying why not (2 for an unreadable connection file, 1 for no connection).
// No message box stands in a benchmark; 0, or 2 after saying why the
// connection file could not be read.
inline int PrepareOpening(const QString& file, const QString& database, TADOConnection::Params* p) {
  static NoMessageBox noMessageBox;
  MessageService::setDefaultAnswerer(&noMessageBox);
  if (!ReadConnectionFile(file, database, p)) {
    std::fprintf(stderr, "cannot read the connection file %s\n", qPrintable(file));
    return 2;
  }
  return 0;
}

inline int OpenCompany(const QString& file, const QString& database, TDMMain& dm) {
  TADOConnection::Params p;
  if (const int rc = PrepareOpening(file, database, &p)) return rc;
  if (!dm.MainADOConnection.open(p)) {
    std::fprintf(stderr, "cannot connect to %s\n", qPrintable(database));
    return 1;
  }
  return 0;
}

// Opens the company as the program does (its settings in `folder`, both the
// main and the scratch connection), for a benchmark that drives a window's
// controller; 0, or the exit code as OpenCompany gives it.
inline int OpenCompanyAsProgram(const QString& file, const QString& database, const QTemporaryDir& folder,
                                TDMMain& dm) {
  TADOConnection::Params p;
  if (const int rc = PrepareOpening(file, database, &p)) return rc;
  AppPaths::setProgramDir(folder.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path() + "/registry");
  {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue("Connection/SERVERNAME", p.host);
    ini.setValue("Connection/PORT", p.port);
    ini.setValue("Connection/LOGIN", p.user);
  }
  dm.MainADOFun.SQLSYSTEMADMIN = p.password;
  if (!dm.ConnectCompany(database)) {
    std::fprintf(stderr, "cannot open the company %s\n", qPrintable(database));
    return 1;
  }
  return 0;
}

}  // namespace bench
