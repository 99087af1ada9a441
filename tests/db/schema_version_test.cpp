// Company databases follow the program: an older database gets the changes it
// lacks and every module, once, in one transaction; a newer or altered one is
// left alone; a failing script leaves nothing behind and is named; the change
// scripts never change once written.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "OlderDatabase.h"
#include "SeededCompany.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "db/DatabaseScripts.h"
#include "db/SchemaVersion.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"

using namespace testsupport;
using DatabaseScripts::Kind;
using SchemaVersion::Verdict;

namespace {

const QString kScripts = QStringLiteral(KELVARO_SOURCE_DIR "/database");

// A copy of the program's scripts that a test may add to.
class ScriptTree {
 public:
  ScriptTree() { copyFolder(kScripts, root()); }
  QString root() const { return m_dir.path() + QStringLiteral("/database"); }
  void write(const QString& relative, const QByteArray& text) {
    QFile f(root() + '/' + relative);
    QDir().mkpath(QFileInfo(f).absolutePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }

 private:
  QTemporaryDir m_dir;
};

// A database of the test's own on the test server, dropped at the end.
class OwnDatabase {
 public:
  OwnDatabase() {
    static int counter = 0;
    m_name = QStringLiteral("t_ver_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
    EXPECT_TRUE(m_maint.open(TestServer::get().params(QStringLiteral("postgres"))));
  }
  ~OwnDatabase() {
    tryExec(m_maint, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(TADO::quoteIdentifier(m_name)));
  }
  void makeOlder(const QString& root, const OlderScripts& older = {}) {
    makeOlderDatabase(m_maint, m_name, root, Kind::Company, older);
  }
  void create(const QString& root) { DatabaseScripts::createDatabase(m_maint, m_name, root, Kind::Company); }
  const QString& name() const { return m_name; }

 private:
  TADOConnection m_maint;
  QString m_name;
};

QString one(TADOConnection& c, const QString& sql, const SqlParams& p = {}) {
  TADOQuery q;
  q.Open(c, sql, p);
  return q.IsEmpty() ? QStringLiteral("<none>") : q.Value(0, 0).toString();
}

QStringList rowsOf(TADOConnection& c, const QString& sql) {
  TADOQuery q;
  q.Open(c, sql);
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList f;
    for (const QString& n : q.FieldNames()) f << q.FieldByName(n).AsString();
    out << f.join('|');
  }
  return out;
}

// Row count and hash of every table of the database.
QMap<QString, QString> tableRows(TADOConnection& c) {
  QMap<QString, QString> m;
  for (const QString& t :
       rowsOf(c, "SELECT format('%I.%I', table_schema, table_name) FROM information_schema.tables "
                 "WHERE table_schema NOT IN ('pg_catalog', 'information_schema') AND table_type = 'BASE TABLE'"))
    m.insert(t, one(c, "SELECT count(*) || ' ' || md5(coalesce(string_agg(r::text, '|' ORDER BY r::text), '')) "
                       "FROM " + t + " AS r"));
  return m;
}

// The columns of every table, quoted and joined, as a row expression's list.
QMap<QString, QString> tableColumns(TADOConnection& c) {
  QMap<QString, QString> m;
  for (const QString& row :
       rowsOf(c, "SELECT format('%I.%I', table_schema, table_name) || '|' || "
                 "string_agg(format('r.%I', column_name), ', ' ORDER BY ordinal_position) "
                 "FROM information_schema.columns WHERE table_schema NOT IN ('pg_catalog', 'information_schema') "
                 "AND (table_schema, table_name) IN (SELECT table_schema, table_name FROM information_schema.tables "
                 "WHERE table_type = 'BASE TABLE') GROUP BY table_schema, table_name"))
    m.insert(row.section('|', 0, 0), row.section('|', 1));
  return m;
}

// The rows of the given tables over the given columns only: a change may add
// a column (with its default) to rows that stay as they were.
QMap<QString, QString> tableRows(TADOConnection& c, const QMap<QString, QString>& columns) {
  QMap<QString, QString> m;
  for (auto it = columns.cbegin(); it != columns.cend(); ++it)
    m.insert(it.key(), one(c, "SELECT count(*) || ' ' || md5(coalesce(string_agg(ROW(" + it.value() +
                                  ", NULL)::text, '|' ORDER BY ROW(" + it.value() + ", NULL)::text), '')) FROM " +
                                  it.key() + " AS r"));
  return m;
}

// The rows of a table over the given columns, each as text.
QStringList rowTexts(TADOConnection& c, const QString& table, const QString& columns) {
  return rowsOf(c, "SELECT ROW(" + columns + ", NULL)::text FROM " + table + " AS r ORDER BY 1");
}

// Everything a script can make: columns, keys, indexes, sequences, schemas,
// function and procedure texts, view texts.
QString definitions(TADOConnection& c) {
  const char* parts[] = {
      "SELECT string_agg(format('%s.%s.%s %s %s %s', table_schema, table_name, column_name, data_type, "
      "is_nullable, coalesce(column_default, '-')), E'\\n' ORDER BY table_schema, table_name, ordinal_position) "
      "FROM information_schema.columns WHERE table_schema NOT IN ('pg_catalog', 'information_schema')",
      "SELECT string_agg(format('%s %s %s', conrelid::regclass, conname, pg_get_constraintdef(oid)), E'\\n' "
      "ORDER BY conrelid::regclass::text, conname) FROM pg_constraint WHERE connamespace = 'public'::regnamespace",
      "SELECT string_agg(indexdef, E'\\n' ORDER BY tablename, indexname) FROM pg_indexes "
      "WHERE schemaname NOT IN ('pg_catalog', 'information_schema')",
      "SELECT string_agg(sequencename, ',' ORDER BY sequencename) FROM pg_sequences",
      "SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace",
      "SELECT string_agg(pg_get_functiondef(p.oid), E'\\n' ORDER BY p.proname, "
      "pg_get_function_identity_arguments(p.oid)) FROM pg_proc p "
      "WHERE p.pronamespace = 'public'::regnamespace AND p.prokind IN ('f', 'p')",
      "SELECT string_agg(viewname || ': ' || definition, E'\\n' ORDER BY viewname) FROM pg_views "
      "WHERE schemaname = 'public'",
  };
  QString s;
  for (const char* sql : parts) s += one(c, QString::fromLatin1(sql)) + QStringLiteral("\n--\n");
  return s;
}

// The definitions and every row: what "left as it was" compares.
QString everything(TADOConnection& c) {
  QString s = definitions(c);
  const QMap<QString, QString> rows = tableRows(c);
  for (auto it = rows.cbegin(); it != rows.cend(); ++it) s += it.key() + ' ' + it.value() + '\n';
  return s;
}

TADOConnection::Params paramsOf(const QString& db) { return TestServer::get().params(db); }

// A change the older database lacks: a new table filled from existing rows.
const QByteArray kNewTableChange =
    "-- a table the older database lacks, filled from its rows\n"
    "CREATE TABLE tbl_TestUpgrade (Code integer PRIMARY KEY, CName varchar(200));\n"
    "INSERT INTO tbl_TestUpgrade SELECT Code, CName FROM tbl_Kol;\n";
const char* kNewChangeName = "9990_test_upgrade.sql";

// A few report functions of the ledger over the seeded company, as one text.
QString ledgerReports(TADOConnection& c) {
  QStringList out{one(c, "SELECT FUN_GETHesabMande(1, 103, 0, 0, 0)::text")};
  for (const char* sql : {"SELECT * FROM FUN_ACC_TarazAz_Kol(1, 0, 1, 0, 0, '', '')",
                          "SELECT * FROM FUN_ACC_AccoutnCard(1, 103, 1, 1, 2, 0, '', '')",
                          "SELECT * FROM FUN_ACC_DaftarTejary(1, '', '')"}) {
    QStringList rows = rowsOf(c, QString::fromLatin1(sql));
    rows.sort();
    out << rows;
  }
  return out.join('\n');
}

}  // namespace

// A company made by the previous program (with the shared test company in it)
// is opened: the change it lacks and every module arrive, the version is
// recorded, no row changes, and the ledger's functions answer as on a company
// made today. The same for a company made before versions were recorded.
TEST(SchemaVersionTest, AnOlderCompanyGetsWhatItLacksAndKeepsItsData) {
  ScriptTree tree;
  tree.write(QStringLiteral("company/changes/") + kNewChangeName, kNewTableChange);
  const SchemaVersion::ProgramScripts program = SchemaVersion::programScripts(tree.root(), Kind::Company);
  ASSERT_GE(program.kindModules.size(), 2);
  // what the module the older database lacks makes
  const QStringList lastModule = functionsMadeBy(program.kindModules.last());
  ASSERT_FALSE(lastModule.isEmpty());
  const QString sqlCount = "SELECT count(DISTINCT proname) FROM pg_proc WHERE proname = ANY(:n::text[])";
  const QString all = QString::number(lastModule.size());

  // a company made in one go today, seeded the same way
  OwnDatabase today;
  today.create(tree.root());
  TADOConnection reference;
  ASSERT_TRUE(reference.open(paramsOf(today.name())));
  EXPECT_EQ(SchemaVersion::compare(program, SchemaVersion::read(reference)).verdict, Verdict::UpToDate);
  seedCompany(reference);

  for (const bool versioned : {true, false}) {
    SCOPED_TRACE(versioned ? "versioned" : "made before versions were recorded");
    OwnDatabase old;
    old.makeOlder(tree.root(), OlderScripts{versioned});
    TADOConnection c;
    ASSERT_TRUE(c.open(paramsOf(old.name())));
    // The shared company's rows fit the previous program's tables; a company
    // made before versions were recorded keeps its seed rows.
    if (versioned) seedCompany(c);
    EXPECT_EQ(one(c, sqlCount, {{"n", lastModule}}), "0");
    EXPECT_EQ(one(c, "SELECT to_regclass('tbl_testupgrade') IS NULL"), "true");
    const QMap<QString, QString> columnsBefore = tableColumns(c);
    const QMap<QString, QString> before = tableRows(c, columnsBefore);
    QMap<QString, QStringList> rowsBefore;
    for (auto it = columnsBefore.cbegin(); it != columnsBefore.cend(); ++it)
      rowsBefore.insert(it.key(), rowTexts(c, it.key(), it.value()));

    int announced = 0;
    const SchemaVersion::UpgradeResult r = SchemaVersion::upgrade(c, tree.root(), Kind::Company, [&] { ++announced; });
    EXPECT_EQ(r.verdict, Verdict::Older);
    EXPECT_EQ(announced, 1);
    if (versioned)
      EXPECT_EQ(r.applied, QStringList{kNewChangeName});
    else
      EXPECT_EQ(r.applied.size(), program.changes.size());  // every change

    // the change ran over the existing rows, the missing module is there
    EXPECT_EQ(rowsOf(c, "SELECT Code, CName FROM tbl_TestUpgrade ORDER BY Code"),
              rowsOf(c, "SELECT Code, CName FROM tbl_Kol ORDER BY Code"));
    if (versioned) { EXPECT_NE(one(c, "SELECT count(*) FROM tbl_TestUpgrade"), "0"); }
    EXPECT_EQ(one(c, sqlCount, {{"n", lastModule}}), all);
    // the version and every change are recorded
    EXPECT_EQ(one(c, "SELECT ProgramVersion || ' ' || ModulesHash FROM tbl_DBVersion"),
              SchemaVersion::programVersion() + ' ' + program.modulesHash);
    QStringList changes;
    for (const SchemaVersion::Script& s : program.changes) changes << s.name + '|' + s.hash;
    EXPECT_EQ(rowsOf(c, "SELECT Name, Hash FROM tbl_DBChanges ORDER BY Name"), changes);
    EXPECT_EQ(SchemaVersion::compare(program, SchemaVersion::read(c)).verdict, Verdict::UpToDate);
    // no row of the company changed or went (in the columns it had); a change
    // may only add seed rows beside them
    const QMap<QString, QString> after = tableRows(c, columnsBefore);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      if (it.key().startsWith("public.tbl_db")) continue;  // the version tables
      if (after.value(it.key()) == it.value()) continue;
      const QStringList now = rowTexts(c, it.key(), columnsBefore.value(it.key()));
      for (const QString& row : rowsBefore.value(it.key()))
        EXPECT_TRUE(now.contains(row)) << it.key().toStdString() << ": " << row.toStdString();
    }
    // the same database as one made today, and the same answers
    EXPECT_EQ(definitions(c).toStdString(), definitions(reference).toStdString());
    if (versioned) {
      EXPECT_EQ(ledgerReports(c).toStdString(), ledgerReports(reference).toStdString());
      EXPECT_GT(ledgerReports(c).count('\n'), 10);
    }
  }
}

TEST(SchemaVersionTest, OpeningAgainChangesNothing) {
  ScriptTree tree;
  tree.write(QStringLiteral("company/changes/") + kNewChangeName, kNewTableChange);
  OwnDatabase old;
  old.makeOlder(tree.root());
  TADOConnection c;
  ASSERT_TRUE(c.open(paramsOf(old.name())));
  ASSERT_EQ(SchemaVersion::upgrade(c, tree.root(), Kind::Company).verdict, Verdict::Older);
  const QString upgraded = everything(c);
  int announced = 0;
  const SchemaVersion::UpgradeResult again =
      SchemaVersion::upgrade(c, tree.root(), Kind::Company, [&] { ++announced; });
  EXPECT_EQ(again.verdict, Verdict::UpToDate);
  EXPECT_TRUE(again.applied.isEmpty());
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(everything(c).toStdString(), upgraded.toStdString());

  // a changed module alone is loaded again, with no change applied
  tree.write("company/modules/395_test_extra.sql",
             "CREATE OR REPLACE FUNCTION FUN_TestExtra() RETURNS integer LANGUAGE sql AS $$ SELECT 7 $$;\n");
  const SchemaVersion::UpgradeResult reload = SchemaVersion::upgrade(c, tree.root(), Kind::Company);
  EXPECT_EQ(reload.verdict, Verdict::Older);
  EXPECT_TRUE(reload.applied.isEmpty());
  EXPECT_EQ(one(c, "SELECT FUN_TestExtra()"), "7");
}

// Two computers open the same old company at once: one upgrades, the other
// waits for it and goes on with the upgraded database.
TEST(SchemaVersionTest, TwoComputersOpeningAtOnceUpgradeOnce) {
  ScriptTree tree;
  OwnDatabase old;
  old.makeOlder(tree.root());
  // a slow change that would fail if it ran twice
  tree.write("company/changes/9991_test_slow.sql",
             "CREATE TABLE tbl_TestOnce (N integer);\nINSERT INTO tbl_TestOnce VALUES (1);\nSELECT pg_sleep(1);\n");
  std::latch start(2);
  Verdict verdicts[2];
  QString errors[2];
  auto open = [&](int i) {
    TADOConnection c;
    if (!c.open(paramsOf(old.name()))) {
      errors[i] = "no connection";
      start.count_down();
      return;
    }
    start.arrive_and_wait();
    try {
      verdicts[i] = SchemaVersion::upgrade(c, tree.root(), Kind::Company).verdict;
    } catch (const Exception& e) {
      errors[i] = e.message();
    }
    c.close();
  };
  std::thread a(open, 0), b(open, 1);
  a.join();
  b.join();
  EXPECT_EQ(errors[0], QString());
  EXPECT_EQ(errors[1], QString());
  EXPECT_TRUE((verdicts[0] == Verdict::Older && verdicts[1] == Verdict::UpToDate) ||
              (verdicts[0] == Verdict::UpToDate && verdicts[1] == Verdict::Older))
      << int(verdicts[0]) << ' ' << int(verdicts[1]);
  TADOConnection c;
  ASSERT_TRUE(c.open(paramsOf(old.name())));
  EXPECT_EQ(one(c, "SELECT count(*) FROM tbl_TestOnce"), "1");
  EXPECT_EQ(SchemaVersion::compare(SchemaVersion::programScripts(tree.root(), Kind::Company), SchemaVersion::read(c))
                .verdict,
            Verdict::UpToDate);
}

// A script that fails: the upgrade says which, and the database keeps every
// definition, row and recorded version it had, also what earlier scripts of
// the same upgrade did.
TEST(SchemaVersionTest, AFailingScriptLeavesTheDatabaseAsItWasAndIsNamed) {
  const struct {
    const char* file;
    const char* text;
  } cases[] = {
      {"company/changes/9992_test_bad.sql",
       "ALTER TABLE tbl_Setting ADD COLUMN TestNote integer;\nUPDATE tbl_Setting SET TestNote = 1 / 0;\n"},
      {"company/modules/399_test_bad.sql", "CREATE OR REPLACE FUNCTION FUN_TestBad( RETURNS integer;\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    ScriptTree tree;
    OwnDatabase old;
    old.makeOlder(tree.root());
    TADOConnection c;
    ASSERT_TRUE(c.open(paramsOf(old.name())));
    seedCompany(c);
    const QString before = everything(c);
    // a good change runs before the bad script in the same upgrade
    tree.write("company/changes/9991_test_good.sql", "CREATE TABLE tbl_TestGood (N integer);\n");
    tree.write(k.file, k.text);
    try {
      SchemaVersion::upgrade(c, tree.root(), Kind::Company);
      ADD_FAILURE() << "the upgrade did not fail";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.message().startsWith(QFileInfo(k.file).fileName() + ": ")) << e.message().toStdString();
    }
    EXPECT_EQ(everything(c).toStdString(), before.toStdString());
    EXPECT_EQ(SchemaVersion::compare(SchemaVersion::programScripts(tree.root(), Kind::Company),
                                     SchemaVersion::read(c))
                  .verdict,
              Verdict::Older);  // still to do
  }
}

// A database the program must not write into: nothing runs, nothing changes.
TEST(SchemaVersionTest, ANewerOrAlteredDatabaseIsLeftAlone) {
  const struct {
    const char* what;
    const char* sql;  // run on an up-to-date company
    Verdict verdict;
    const char* detail;
  } cases[] = {
      {"a newer program version", "UPDATE tbl_DBVersion SET ProgramVersion = '99.0.0.0'", Verdict::Newer,
       "99.0.0.0"},
      {"a change this program does not know",
       "INSERT INTO tbl_DBChanges (Name, Hash) VALUES ('9999_future.sql', repeat('a', 64))", Verdict::Newer,
       "9999_future.sql"},
      {"an applied change whose script differs",
       "INSERT INTO tbl_DBChanges (Name, Hash) VALUES ('9993_test_pending.sql', repeat('b', 64))", Verdict::Altered,
       "9993_test_pending.sql"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ScriptTree tree;
    TestDatabase db;
    TADOConnection c;
    ASSERT_TRUE(c.open(paramsOf(db.name())));
    ASSERT_EQ(SchemaVersion::upgrade(c, tree.root(), Kind::Company).verdict, Verdict::UpToDate);
    TADO().ExecuteSQLCmd(QString::fromLatin1(k.sql), c);
    // the program has work it would otherwise do
    tree.write("company/changes/9993_test_pending.sql", "CREATE TABLE tbl_TestPending (N integer);\n");
    tree.write("company/modules/395_test_extra.sql",
               "CREATE OR REPLACE FUNCTION FUN_TestExtra() RETURNS integer LANGUAGE sql AS $$ SELECT 7 $$;\n");
    const QString before = everything(c);
    int announced = 0;
    const SchemaVersion::UpgradeResult r = SchemaVersion::upgrade(c, tree.root(), Kind::Company, [&] { ++announced; });
    EXPECT_EQ(r.verdict, k.verdict);
    EXPECT_EQ(r.detail, k.detail);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(everything(c).toStdString(), before.toStdString());
  }
}

// Change scripts are append-only: each kind's MANIFEST names every change with
// the hash of its text, and no line of it ever changes.
TEST(SchemaVersionTest, ChangeScriptsMatchTheirManifest) {
  const QRegularExpression changeName(QStringLiteral("^\\d{4}_[a-z0-9_]+\\.sql$"));
  const QRegularExpression moduleName(QStringLiteral("^\\d{3}_[a-z0-9_]+\\.sql$"));
  for (const Kind kind : {Kind::Company, Kind::Companies}) {
    const QString folder = DatabaseScripts::kindFolder(kScripts, kind) + QStringLiteral("/changes");
    SCOPED_TRACE(folder.toStdString());
    QFile f(folder + QStringLiteral("/MANIFEST"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing MANIFEST";
    QMap<QString, QString> manifest;
    QTextStream in(&f);
    while (!in.atEnd()) {
      const QString line = in.readLine().trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
      ASSERT_EQ(parts.size(), 2) << "bad MANIFEST line: " << line.toStdString();
      EXPECT_FALSE(manifest.contains(parts[0])) << "named twice: " << parts[0].toStdString();
      manifest.insert(parts[0], parts[1]);
    }
    QSet<QString> numbers;
    for (const QString& path : DatabaseScripts::changeFiles(kScripts, kind)) {
      const QString name = QFileInfo(path).fileName();
      const QString hash = SchemaVersion::scriptHash(path);
      EXPECT_TRUE(changeName.match(name).hasMatch()) << "change names are NNNN_words.sql: " << name.toStdString();
      EXPECT_FALSE(numbers.contains(name.left(4))) << "number taken twice: " << name.toStdString();
      numbers << name.left(4);
      if (!manifest.contains(name)) {
        ADD_FAILURE() << "new change " << name.toStdString() << ": add this line to " << f.fileName().toStdString()
                      << "\n" << (name + ' ' + hash).toStdString();
        continue;
      }
      EXPECT_EQ(hash, manifest.take(name))
          << name.toStdString() << " changed after it was written; changes are never edited: undo the edit and "
          << "write a further change";
    }
    EXPECT_TRUE(manifest.isEmpty()) << "changes removed: " << manifest.keys().join(", ").toStdString();
    // only scripts and the manifest in the folder
    for (const QString& name : QDir(folder).entryList(QDir::Files))
      EXPECT_TRUE(name == QLatin1String("MANIFEST") || name.endsWith(QLatin1String(".sql"))) << name.toStdString();
    for (const QString& path : DatabaseScripts::moduleFiles(kScripts, kind))
      EXPECT_TRUE(moduleName.match(QFileInfo(path).fileName()).hasMatch())
          << "module names are NNN_area.sql: " << path.toStdString();
  }
}
