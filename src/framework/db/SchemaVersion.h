#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "db/DatabaseScripts.h"

class TADOConnection;

// What a database records of the scripts that made it, and the upgrade that
// brings an older database up to the program's scripts (database/README.md).
//
// A database records the program version that last made or upgraded it, the
// hash of the modules it loaded then, and every change applied to it (name and
// hash), in tbl_DBVersion and tbl_DBChanges. A database made before versions
// were recorded has neither table: its schema is the base and no change was
// applied.
namespace SchemaVersion {

// The program's version, compiled in from the project version.
QString programVersion();
// SHA-256 (hex) of a script's text, line ends read as LF.
QString scriptHash(const QString& path);

struct Script {
  QString name;  // file name
  QString path;
  QString hash;
};

// The scripts the program brings for a kind of database.
struct ProgramScripts {
  QString version;
  QString modulesHash;           // every module's name and text, in loading order
  QStringList commonModules;     // paths, loading order
  QStringList kindModules;       // paths, loading order
  QList<Script> changes;         // name order
};
ProgramScripts programScripts(const QString& root, DatabaseScripts::Kind kind);

// What a database records.
struct Recorded {
  bool versioned = false;  // false: made before versions were recorded
  QString version;
  QString modulesHash;
  QMap<QString, QString> changes;  // name -> hash
};
Recorded read(TADOConnection& conn);

enum class Verdict {
  UpToDate,  // nothing to do
  Older,     // changes pending, or another version or other modules recorded
  Newer,     // made or upgraded by a newer program: left alone
  Altered,   // an applied change differs from the program's script of that name: left alone
};

struct Comparison {
  Verdict verdict = Verdict::UpToDate;
  QStringList pending;  // Older: the changes to apply, in name order
  QString detail;       // Newer: the newer version or the unknown change; Altered: the change
};
Comparison compare(const ProgramScripts& program, const Recorded& recorded);

// Records the program's version and modules, and the named changes of the
// program as applied (making the version tables when missing). Runs inside the
// caller's transaction.
void record(TADOConnection& conn, const ProgramScripts& program, const QStringList& appliedChanges);

struct UpgradeResult {
  Verdict verdict = Verdict::UpToDate;  // what the database was found to be
  QStringList applied;                  // the changes applied (Older)
  QString detail;                       // as in Comparison
};

// Brings the database on the open connection up to the program's scripts.
// Older: in one transaction under a lock of the database, the common modules,
// the pending changes and the kind's modules run and the new version is
// recorded; onUpgradeStarts runs first (and also while another computer's
// upgrade of the same database is awaited, after which nothing is left to do).
// Newer and Altered: nothing runs. A failing script throws EDatabaseError whose
// text begins with the script's file name; the transaction rolls back and the
// database stays as it was.
UpgradeResult upgrade(TADOConnection& conn, const QString& root, DatabaseScripts::Kind kind,
                      const std::function<void()>& onUpgradeStarts = {});

// Key of the upgrade's lock (advisory locks are per database).
constexpr qint64 kUpgradeLock = 0x4B4C565203;

}  // namespace SchemaVersion
