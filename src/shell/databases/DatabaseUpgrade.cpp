/*
 * Turns the comparison of an opened database with the installed scripts into a yes or a refusal.
 * BringUpToDate leaves the checking and upgrading to SchemaVersion::upgrade, then maps its
 * verdict, or the exception it raised, to one message. Success returns from inside the try block,
 * while every refusal falls through to the single Alarm at the end.
 */
#include "databases/DatabaseUpgrade.h"

#include <memory>

#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "databases/WaitingNotice.h"
#include "db/SchemaVersion.h"
#include "db/TADOConnection.h"
#include "db/TDMMain.h"

namespace {
const char* kUpgrading = "درحال به روز رسانی پایگاه داده";
const char* kNewer =
    "پایگاه داده «%1» با نسخه جدیدتری از نرم افزار به روز شده است و این نسخه نمی تواند با آن کار کند.\n"
    "لطفا نرم افزار را به روز نمایید.";
const char* kAltered =
    "اسکریپت «%2» پس از اجرا بر پایگاه داده «%1» تغییر کرده است؛ پایگاه داده به روز نشد.";
const char* kFailed = "به روز رسانی پایگاه داده «%1» انجام نشد و پایگاه داده بدون تغییر ماند.\n%2";
}  // namespace

QString DatabaseUpgrade::MsgUpgrading() { return QString::fromUtf8(kUpgrading); }
QString DatabaseUpgrade::MsgNewer(const QString& dbName) { return QString::fromUtf8(kNewer).arg(dbName); }
QString DatabaseUpgrade::MsgAltered(const QString& dbName, const QString& script) {
  // Passing both texts in one arg call fills the places by number in a single pass, so a "%1"
  // inside a name is not replaced in turn.
  return QString::fromUtf8(kAltered).arg(dbName, script);
}
QString DatabaseUpgrade::MsgFailed(const QString& dbName, const QString& why) {
  // The script's name and the server's text read left to right inside the Persian line.
  return QString::fromUtf8(kFailed).arg(dbName, QChar(0x2066) + why + QChar(0x2069));
}

bool DatabaseUpgrade::BringUpToDate(TDMMain& dm, TADOConnection& conn, DatabaseScripts::Kind kind,
                                    const std::function<void()>& beforeMessage) {
  const QString root = AppPaths::nullSqlDir();
  if (DatabaseScripts::schemaFiles(root, kind).isEmpty()) {
    qWarning("no database scripts in %s: the database version is not checked", qPrintable(root));
    return true;
  }
  const QString dbName = conn.databaseName();
  QString message;
  try {
    // Stays null unless upgrade calls back. It lives inside the try block, so an exception closes
    // the notice before the handler builds its message.
    std::unique_ptr<WaitingNotice> waiting;
    const SchemaVersion::UpgradeResult r = SchemaVersion::upgrade(
        conn, root, kind, [&] { waiting = std::make_unique<WaitingNotice>(MsgUpgrading()); });
    waiting.reset();
    switch (r.verdict) {
      case SchemaVersion::Verdict::UpToDate:
      case SchemaVersion::Verdict::Older:
        return true;
      case SchemaVersion::Verdict::Newer:
        message = MsgNewer(dbName);
        break;
      case SchemaVersion::Verdict::Altered:
        message = MsgAltered(dbName, r.detail);
        break;
    }
  } catch (const Exception& e) {
    message = MsgFailed(dbName, e.message());
  }
  // Reached only with a message set, by the Newer or Altered verdict or by an exception.
  if (beforeMessage) beforeMessage();
  dm.MainGUIFun.Alarm(message, ErrorMsg);
  return false;
}
