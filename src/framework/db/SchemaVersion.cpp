/*
 * Decides whether a database matches the scripts the program brings, and upgrades it when it is
 * behind. Script files are hashed into one description and the version tables are read into
 * another; comparing the two gives a verdict. Only an older database is touched: the comparison is
 * repeated under a lock, then the scripts run and the new state is recorded in the same
 * transaction, so schema and record change together or not at all.
 */
#include "db/SchemaVersion.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVersionNumber>

#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"
#include "db/Transaction.h"

#ifndef KELVARO_VERSION
// A build without a version counts as 0, so any database recorded with a higher version is Newer
// to it and is left alone.
#define KELVARO_VERSION "0.0.0.0"
#endif

namespace SchemaVersion {

namespace {

// The check on ID limits the version table to one row, which record relies on for its upsert. The
// hash columns fit the 64 hex digits of a SHA-256.
const char* kCreateTables =
    "CREATE TABLE public.tbl_DBVersion (\n"
    "  ID             smallint    NOT NULL DEFAULT 1,\n"
    "  ProgramVersion varchar(30) NOT NULL,\n"
    "  ModulesHash    char(64)    NOT NULL,\n"
    "  CONSTRAINT PK_tbl_DBVersion PRIMARY KEY (ID),\n"
    "  CONSTRAINT CK_tbl_DBVersion_OneRow CHECK (ID = 1)\n"
    ");\n"
    "CREATE TABLE public.tbl_DBChanges (\n"
    "  Name varchar(200) NOT NULL,\n"
    "  Hash char(64)     NOT NULL,\n"
    "  CONSTRAINT PK_tbl_DBChanges PRIMARY KEY (Name)\n"
    ");";

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Versions compare part by part; missing parts count as 0.
int compareVersions(const QString& a, const QString& b) {
  // Normalizing drops trailing zeros; without it QVersionNumber puts 1.2 before 1.2.0. Parts
  // compare as numbers, so 1.10 comes after 1.9.
  return QVersionNumber::compare(QVersionNumber::fromString(a).normalized(),
                                 QVersionNumber::fromString(b).normalized());
}

}  // namespace

QString programVersion() { return QStringLiteral(KELVARO_VERSION); }

// Any other edit, even to a comment or a space, gives a new hash. For a change already applied
// that means the verdict Altered. An unreadable file throws.
QString scriptHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + path);
  QByteArray text = f.readAll();
  text.replace("\r\n", "\n");
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

ProgramScripts programScripts(const QString& root, DatabaseScripts::Kind kind) {
  ProgramScripts p;
  p.version = programVersion();
  p.commonModules = DatabaseScripts::commonModuleFiles(root);
  // Relies on moduleFiles listing the common modules first, in the same number as
  // commonModuleFiles returns; mid() cuts them off.
  p.kindModules = DatabaseScripts::moduleFiles(root, kind).mid(p.commonModules.size());
  // The hash covers the modules' names and texts, wherever the scripts are installed.
  QCryptographicHash all(QCryptographicHash::Sha256);
  // Each module adds a line of group, file name and hash, so renaming, moving or reordering
  // modules changes the result just as an edit does.
  for (const QString& path : p.commonModules)
    all.addData("common/" + fileNameOf(path).toUtf8() + ' ' + scriptHash(path).toLatin1() + '\n');
  for (const QString& path : p.kindModules)
    all.addData("modules/" + fileNameOf(path).toUtf8() + ' ' + scriptHash(path).toLatin1() + '\n');
  p.modulesHash = QString::fromLatin1(all.result().toHex());
  for (const QString& path : DatabaseScripts::changeFiles(root, kind))
    p.changes << Script{fileNameOf(path), path, scriptHash(path)};
  return p;
}

Recorded read(TADOConnection& conn) {
  Recorded r;
  TADOQuery q;
  // to_regclass gives null for a missing table where a plain SELECT would fail, and a failure
  // would abort the transaction upgrade reads in. The name is in lower case because PostgreSQL
  // folds unquoted names.
  q.Open(conn, QStringLiteral("SELECT to_regclass('public.tbl_dbversion') IS NOT NULL AS v"));
  r.versioned = q.FieldByName(QStringLiteral("v")).AsBoolean();
  if (!r.versioned) return r;
  q.Open(conn, QStringLiteral("SELECT ProgramVersion, ModulesHash FROM public.tbl_DBVersion WHERE ID = 1"));
  // With the table there but no row, version and hash stay empty, which compare can only take as
  // out of date.
  if (!q.IsEmpty()) {
    r.version = q.FieldByName(QStringLiteral("ProgramVersion")).AsString().trimmed();
    r.modulesHash = q.FieldByName(QStringLiteral("ModulesHash")).AsString().trimmed();
  }
  q.Open(conn, QStringLiteral("SELECT Name, Hash FROM public.tbl_DBChanges"));
  for (q.First(); !q.Eof(); q.Next())
    r.changes.insert(q.FieldByName(QStringLiteral("Name")).AsString(),
                     q.FieldByName(QStringLiteral("Hash")).AsString().trimmed());
  return r;
}

// The order of the tests matters. If the database records changes A and B and the program has A
// and C, the unknown B makes it Newer, and C is never offered as pending.
Comparison compare(const ProgramScripts& program, const Recorded& recorded) {
  Comparison c;
  QMap<QString, QString> own;
  for (const Script& s : program.changes) own.insert(s.name, s.hash);
  // A change this program does not know was written after it: the database is newer.
  for (auto it = recorded.changes.cbegin(); it != recorded.changes.cend(); ++it) {
    if (!own.contains(it.key())) {
      c.verdict = Verdict::Newer;
      c.detail = it.key();
      return c;
    }
  }
  if (recorded.versioned && compareVersions(recorded.version, program.version) > 0) {
    c.verdict = Verdict::Newer;
    c.detail = recorded.version;
    return c;
  }
  for (auto it = recorded.changes.cbegin(); it != recorded.changes.cend(); ++it) {
    // Every recorded name is known to be in own by now, so value() cannot return its default here.
    if (own.value(it.key()) != it.value()) {
      c.verdict = Verdict::Altered;
      c.detail = it.key();
      return c;
    }
  }
  for (const Script& s : program.changes)
    if (!recorded.changes.contains(s.name)) c.pending << s.name;
  // Versions must match as text here, so 1.2 against 1.2.0 is Older with nothing pending: the
  // upgrade then just loads the modules again and records the new version. A database without
  // version tables ends here too, with every change pending.
  const bool same = recorded.versioned && c.pending.isEmpty() && recorded.version == program.version &&
                    recorded.modulesHash == program.modulesHash;
  c.verdict = same ? Verdict::UpToDate : Verdict::Older;
  return c;
}

// Names in appliedChanges that the program does not have are passed over. A change recorded before
// must not be named again: the primary key on Name would refuse it.
void record(TADOConnection& conn, const ProgramScripts& program, const QStringList& appliedChanges) {
  TADO ado;
  TADOQuery q;
  q.Open(conn, QStringLiteral("SELECT to_regclass('public.tbl_dbversion') IS NOT NULL AS v"));
  if (!q.FieldByName(QStringLiteral("v")).AsBoolean()) ado.ExecuteSQLCmd(QString::fromLatin1(kCreateTables), conn);
  ado.ExecuteSQLCmd(QStringLiteral("INSERT INTO public.tbl_DBVersion (ID, ProgramVersion, ModulesHash) "
                                   "VALUES (1, :v, :h) ON CONFLICT (ID) DO UPDATE "
                                   "SET ProgramVersion = EXCLUDED.ProgramVersion, ModulesHash = EXCLUDED.ModulesHash"),
                    conn, {{QStringLiteral("v"), program.version}, {QStringLiteral("h"), program.modulesHash}});
  const QSet<QString> applied(appliedChanges.cbegin(), appliedChanges.cend());
  QStringList names, hashes;
  // Names and hashes grow together, since unnest below pairs the two arrays by position.
  for (const Script& s : program.changes) {
    if (!applied.contains(s.name)) continue;
    names << s.name;
    hashes << s.hash;
  }
  if (names.isEmpty()) return;
  ado.ExecuteSQLCmd(QStringLiteral("INSERT INTO public.tbl_DBChanges (Name, Hash) "
                                   "SELECT * FROM unnest(:n::varchar[], :h::char(64)[])"),
                    conn, {{QStringLiteral("n"), names}, {QStringLiteral("h"), hashes}});
}

UpgradeResult upgrade(TADOConnection& conn, const QString& root, DatabaseScripts::Kind kind,
                      const std::function<void()>& onUpgradeStarts) {
  // The first comparison runs without a lock, so opening a database that is up to date waits for
  // nobody.
  const ProgramScripts program = programScripts(root, kind);
  Comparison c = compare(program, read(conn));
  UpgradeResult result;
  result.verdict = c.verdict;
  result.detail = c.detail;
  if (c.verdict != Verdict::Older) return result;

  // Called before the lock is asked for, because that call may wait a long time for another
  // computer.
  if (onUpgradeStarts) onUpgradeStarts();
  TTransaction t(conn);
  TADO ado;
  // Two computers opening the same database take turns; the second finds the
  // work done when its turn comes.
  ado.ExecuteSQLCmd(QStringLiteral("SELECT pg_advisory_xact_lock(:k)"), conn, {{QStringLiteral("k"), kUpgradeLock}});
  // The first comparison may be out of date after the wait. Without this one, changes the other
  // computer has just applied would run a second time.
  c = compare(program, read(conn));
  result.verdict = c.verdict;
  result.detail = c.detail;
  if (c.verdict != Verdict::Older) {
    // Nothing was written; ending the transaction releases the advisory lock, which lasts as long
    // as the transaction.
    if (c.verdict == Verdict::UpToDate) t.Commit();
    return result;
  }
  // The scripts make their objects where a new database has them.
  ado.ExecuteSQLCmd(QStringLiteral("SET LOCAL search_path TO public"), conn);
  QMap<QString, QString> pathOf;
  for (const Script& s : program.changes) pathOf.insert(s.name, s.path);
  for (const QString& path : program.commonModules) DatabaseScripts::execScript(conn, path);
  // The pending names come from program.changes, so each has its path in pathOf.
  for (const QString& name : c.pending) DatabaseScripts::execScript(conn, pathOf.value(name));
  for (const QString& path : program.kindModules) DatabaseScripts::execScript(conn, path);
  record(conn, program, c.pending);
  t.Commit();
  // Filled in after the commit, so applied never lists changes that were rolled back.
  result.applied = c.pending;
  return result;
}

}  // namespace SchemaVersion
