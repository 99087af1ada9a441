#pragma once
#include <QString>
#include <functional>

#include "db/DatabaseScripts.h"

class TADOConnection;
class TDMMain;

// Opening a database: a database older than the program's scripts is brought
// up to them (SchemaVersion::upgrade) under the waiting window; one the
// program must not write into is refused with its reason.
class DatabaseUpgrade {
 public:
  // True when the database on the open connection matches the program's
  // scripts (after an upgrade when it was older). False, after the message,
  // when it is newer than the program, an applied change differs from the
  // program's, or the upgrade failed (nothing of it stays). beforeMessage runs
  // before a message shows (start-up closes its splash window). A program
  // folder without scripts of the kind checks nothing.
  static bool BringUpToDate(TDMMain& dm, TADOConnection& conn, DatabaseScripts::Kind kind,
                            const std::function<void()>& beforeMessage = {});

  static QString MsgUpgrading();
  static QString MsgNewer(const QString& dbName);
  static QString MsgAltered(const QString& dbName, const QString& script);
  static QString MsgFailed(const QString& dbName, const QString& why);
};
