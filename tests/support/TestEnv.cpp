/*
 * Gives each test its own copy of a template database, a connected program data module and a
 * second connection for looking at the results. The server's address comes from a file that is
 * read once per process. DbTest::SetUp redirects paths and messages, creates the database,
 * connects the program and then opens the fixture; TearDown checks the books and undoes this.
 * Messages go to an answerer that records them and replies from a queue. anotherComputer plays a
 * second user in a thread, to test work that meets a lock.
 */
#include "TestEnv.h"

#include <QApplication>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTextStream>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "db/TADO.h"

namespace testsupport {

QString TestServer::dir() {
  const QString given = qEnvironmentVariable("KELVARO_TEST_PG_DIR");
  return given.isEmpty() ? QStringLiteral(KELVARO_TEST_PG_DIR) : given;
}

const TestServer& TestServer::get() {
  // The static is filled by the first call and kept for the whole process. If the file is missing,
  // that first call reports the failure and later ones quietly get the default values, without
  // another try.
  static TestServer s = [] {
    TestServer t;
    QFile f(dir() + QStringLiteral("/conn.env"));
    if (!f.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "test database server not running: run the tests through ctest "
                       "(or tests/support/pgtest start)";
      return t;
    }
    QTextStream in(&f);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      // The split is at the first equals sign, so a password that contains one stays whole.
      const int eq = line.indexOf(QLatin1Char('='));
      if (eq < 0) continue;
      const QString k = line.left(eq), v = line.mid(eq + 1);
      if (k == QLatin1String("host")) t.host = v;
      else if (k == QLatin1String("port")) t.port = v.toInt();
      else if (k == QLatin1String("user")) t.user = v;
      else if (k == QLatin1String("password")) t.password = v;
    }
    return t;
  }();
  return s;
}

TADOConnection::Params TestServer::params(const QString& database) const {
  TADOConnection::Params p;
  p.host = host;
  p.port = port;
  p.user = user;
  p.password = password;
  p.database = database;
  p.applicationName = QStringLiteral("KelvaroFixture");
  return p;
}

TADOConnection::Params TestServer::fixtureParams(const QString& database) const { return params(database); }

QString tryExec(TADOConnection& conn, const QString& sql, const SqlParams& params) {
  try {
    TADO().ExecuteSQLCmd(sql, conn, params);
  } catch (const Exception& e) {
    return e.message().isEmpty() ? QStringLiteral("error") : e.message();
  }
  return QString();
}

// Each row becomes one string with its fields joined by a bar, as in "1|1403". An error fails the
// test, and the rows read before it are still returned.
QStringList queryRows(TADOConnection& conn, const QString& sql, const SqlParams& params) {
  QStringList out;
  try {
    TADOQuery q;
    q.Open(conn, sql, params);
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList f;
      for (const QString& name : q.FieldNames()) f << q.FieldByName(name).AsString();
      out << f.join('|');
    }
  } catch (const Exception& e) {
    ADD_FAILURE() << sql.toStdString() << ": " << e.message().toStdString();
  }
  return out;
}

namespace {
QAtomicInt g_dbCounter;

void maintenanceExec(const QString& sql) {
  TADOConnection c;
  TDbError err;
  if (!c.open(TestServer::get().fixtureParams(QStringLiteral("postgres")), &err)) {
    ADD_FAILURE() << "cannot reach the test server: " << err.text().toStdString();
    return;
  }
  const QString failure = tryExec(c, sql);
  if (!failure.isEmpty()) ADD_FAILURE() << sql.toStdString() << ": " << failure.toStdString();
}
}  // namespace

TestDatabase::TestDatabase(const QString& templateName) {
  // The process id separates test programs running side by side, the counter separates databases
  // within one: process 4711 makes t_4711_0, then t_4711_1. Such names need no quoting.
  m_name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_dbCounter.fetchAndAddRelaxed(1));
  maintenanceExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, TADO::quoteIdentifier(templateName)));
}

TestDatabase::~TestDatabase() {
  // FORCE ends sessions still connected, which would otherwise make the server reject the drop.
  maintenanceExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

bool RecordingAnswerer::alarm(const QString& text, TAlarmKind kind, bool cancelFocus) {
  entries.append({text, int(kind), cancelFocus});
  // Queued answers are used up in order, then defaultAnswer applies. Just Yes counts as true.
  return answers.isEmpty() ? defaultAnswer : answers.takeFirst().reply == TReply::Yes;
}

// The bool of alarm cannot express NotNow, so that answer is recorded and taken here. The rest
// goes through the virtual alarm, so a derived answerer's own steps run for Yes and No but not for
// a queued NotNow.
TReply RecordingAnswerer::ask(const QString& text, TAlarmKind kind, bool cancelFocus) {
  if (!answers.isEmpty() && answers.first().reply == TReply::NotNow) {
    entries.append({text, int(kind), cancelFocus});
    answers.removeFirst();
    return TReply::NotNow;
  }
  return alarm(text, kind, cancelFocus) ? TReply::Yes : TReply::No;
}

void RecordingAnswerer::plainMessage(const QString& text) { entries.append({text, -1}); }

bool WhileSaidAnswerer::alarm(const QString& text, TAlarmKind kind, bool cancelFocus) {
  // The callback runs before the message is recorded or answered, so it acts while the program is
  // still waiting in its question.
  if (text == m_text && whileSaid) whileSaid();
  return RecordingAnswerer::alarm(text, kind, cancelFocus);
}

// A real window takes the focus while the inner answerer replies, so the program goes through the
// focus changes a message box causes. Afterwards the given window is activated again; the wait is
// bounded at 100 rounds of events, so a platform that never activates it cannot hang the test.
bool FocusTakingAnswerer::alarm(const QString& text, TAlarmKind kind, bool cancelFocus) {
  QWidget box;
  box.setFocusPolicy(Qt::StrongFocus);
  box.show();
  QApplication::setActiveWindow(&box);
  box.setFocus(Qt::ActiveWindowFocusReason);
  QApplication::processEvents();
  const bool answer = m_inner.alarm(text, kind, cancelFocus);
  box.close();
  if (m_backTo) {
    m_backTo->activateWindow();
    for (int i = 0; i < 100 && !m_backTo->isActiveWindow(); ++i) QApplication::processEvents();
  }
  return answer;
}

QStringList RecordingAnswerer::texts() const {
  QStringList l;
  for (const auto& e : entries) l << e.text;
  return l;
}

// Paths are redirected before the settings are written, so the test works in its temporary
// directory. The answerer is in place before connecting, because a failed connection's message is
// read from it. That failure is fatal and leaves fixture null.
void DbTest::SetUp() {
  programDir = std::make_unique<QTemporaryDir>();
  hooks.install(&AppPaths::setProgramDir, programDir->path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, programDir->path() + "/registry");
  hooks.install(&MessageService::setAnswerer, &answers);
  writeInstanceSettings();
  database = std::make_unique<TestDatabase>();
  dm = std::make_unique<TDMMain>();
  dm->MainADOFun.SQLSYSTEMADMIN = TestServer::get().password;
  ASSERT_TRUE(dm->ConnectCompany(database->name())) << answers.last().toStdString();
  // The fixture is a session of its own, so it sees what the program has committed and not what is
  // still open in a transaction.
  useFixtureDatabase(database->name());
}

namespace {
// A connection of the tests' own (their application name) to one database.
std::unique_ptr<TADOConnection> openFixture(const QString& database) {
  auto c = std::make_unique<TADOConnection>();
  TDbError error;
  EXPECT_TRUE(c->open(TestServer::get().fixtureParams(database), &error)) << error.message.toStdString();
  return c;
}
}  // namespace

// Runs work on a connection of its own in a second thread and calls release once that work has
// ended or is blocked. Typically the test holds a lock that release gives up. If work needs that
// lock, finishedBeforeRelease is false; if it does not, it is true. An error of work is returned
// in the result, not thrown.
DbTest::OtherComputer DbTest::anotherComputer(const std::function<void(TADOConnection&)>& work,
                                              const std::function<void()>& release) {
  OtherComputer o;
  std::atomic<bool> done{false};
  std::thread other([&] {
    TADOConnection conn;
    if (!conn.open(TestServer::get().params(database->name()))) {
      o.error = "no connection";
      done = true;
      return;
    }
    try {
      work(conn);
    } catch (const Exception& e) {
      o.error = e.message();
    }
    conn.close();
    done = true;
  });
  // Until it has finished or stands waiting for a lock: a fixed pause reads a
  // slow machine's late start as a wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // After 30 seconds release is called anyway, so that the join below has a chance to end.
  while (!done.load() && std::chrono::steady_clock::now() < deadline) {
    QThread::msleep(20);
    if (done.load()) break;
    value("SELECT pg_stat_clear_snapshot()");  // the activity view is read once per transaction
    // This counts any session of the test database that waits for a lock, apart from the fixture's
    // own, so the program must not be waiting for one at that moment.
    const QString waiting =
        value("SELECT count(*) FROM pg_stat_activity WHERE datname = :d AND wait_event_type = 'Lock' "
              "AND pid <> pg_backend_pid()",
              {{"d", database->name()}});
    if (waiting != "0") break;
  }
  // Read before release, since afterwards a blocked work could finish and look as if it had never
  // waited.
  o.finishedBeforeRelease = done.load();
  release();
  other.join();
  return o;
}

TADOConnection& DbTest::fixtureBeside(const TADOConnection& program) {
  const QString name = program.databaseName();
  // The fixture serves its own database; other databases get one connection each, kept by name and
  // opened again if it was lost.
  if (fixture && name == fixture->databaseName()) return *fixture;
  auto& c = besides[name];
  if (!c || !c->connected()) c = openFixture(name);
  return *c;
}

void DbTest::useFixtureDatabase(const QString& name) {
  fixture = openFixture(name);
  ASSERT_TRUE(fixture->connected());
}

void DbTest::TearDown() {
  // The order counts: the check of the books needs both fixture and dm, connections close before
  // their database is dropped, and the temporary directory goes last.
  hooks.Restore();
  expectCopiesKept();
  besides.clear();
  fixture.reset();
  dm.reset();
  database.reset();
  programDir.reset();
}

// What the books keep twice, as a query that lists the rows whose copy
// differs (at most five) and the column that must exist for the check to apply.
namespace {
struct KeptCopy {
  const char* what;
  const char* table;
  const char* column;
  const char* differing;
};
// IS DISTINCT FROM treats two nulls as equal and a null against a value as a difference. The
// invoice sums truncate each row before adding: two rows of 1.5 x 333 = 499.5 give 499 + 499 =
// 998, not 999. An invoice without rows must hold zeros, and a null cost code; otherwise the code
// is that of its first row by ID that has one.
const KeptCopy kKeptCopies[] = {
    {"voucher lines whose date is not their voucher's", "tbl_document_detail", "sanad_date",
     "SELECT D.ID, D.Sanad_Date, H.Sanad_Date FROM tbl_Document_Detail AS D "
     "JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID "
     "WHERE D.Sanad_Date IS DISTINCT FROM H.Sanad_Date ORDER BY D.ID LIMIT 5"},
    {"invoice rows whose date, kind or destination store is not their invoice's", "tbl_factor_detail",
     "factor_date",
     "SELECT D.ID, D.Factor_Date, D.Factor_Kind, D.Factor_StoreMaghsad FROM tbl_Factor_Detail AS D "
     "JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID LEFT JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode "
     "WHERE (D.Factor_Date, D.Factor_Kind, D.Factor_StoreMaghsad) "
     "IS DISTINCT FROM (H.Factor_Date, K.FactorKind, H.StoreMaghsad) ORDER BY D.ID LIMIT 5"},
    {"invoice headers whose sums are not their rows'", "tbl_factor_header", "rows_befdis",
     "SELECT H.FactorID, H.Rows_BefDis, S.BefDis FROM tbl_Factor_Header AS H "
     "CROSS JOIN LATERAL (SELECT COALESCE(SUM(trunc(COALESCE(D.Tedad, 0) * COALESCE(D.Price, 0))), 0) AS BefDis, "
     "COALESCE(SUM(COALESCE(D.GoodsDiscont, 0)), 0) AS Dis, "
     "COALESCE(SUM(COALESCE(D.TAXGoods, 0) + COALESCE(D.OtherTAX, 0)), 0) AS Tax, "
     "COALESCE(SUM(COALESCE(D.OtherTAX, 0)), 0) AS OtherTax, COALESCE(SUM(D.Tedad), 0) AS Tedad, "
     "(array_agg(D.CostCode ORDER BY D.ID) FILTER (WHERE D.CostCode IS NOT NULL))[1] AS CostCode "
     "FROM tbl_Factor_Detail AS D WHERE D.FactorID = H.FactorID) AS S "
     "WHERE (H.Rows_BefDis, H.Rows_Dis, H.Rows_Tax, H.Rows_OtherTax, H.Rows_Tedad, H.Rows_CostCode) "
     "IS DISTINCT FROM (S.BefDis, S.Dis, S.Tax, S.OtherTax, S.Tedad, S.CostCode) ORDER BY H.FactorID LIMIT 5"},
};
}  // namespace

// Whatever a test did to the books (vouchers saved and edited, invoices,
// receipts and payroll posted, years closed and opened, imports), every copy
// the books keep still equals what it copies. Databases without the copied
// columns (the shell's, a fresh target) are left alone.
void DbTest::expectCopiesKept() {
  if (!fixture || !dm) return;
  try {
    for (const KeptCopy& k : kKeptCopies) {
      // to_regclass gives null for a table that does not exist, so the count is 0 and the check is
      // skipped without an error. Names in the list must be in lower case, as the catalogue stores
      // them.
      if (value(QStringLiteral("SELECT count(*) FROM pg_attribute WHERE attrelid = to_regclass(:t) AND attname = :c"),
                {{QStringLiteral("t"), QString::fromLatin1(k.table)},
                 {QStringLiteral("c"), QString::fromLatin1(k.column)}}) != QStringLiteral("1"))
        continue;
      const QStringList differ = rows(QString::fromLatin1(k.differing));
      EXPECT_TRUE(differ.isEmpty()) << k.what << ": " << differ.join(QStringLiteral("; ")).toStdString();
    }
  } catch (const std::exception&) {
    // the test ended the fixture's session or dropped its database itself
  }
}

void DbTest::exec(const QString& sql, const SqlParams& p) {
  dm->MainADOFun.ExecuteSQLCmd(sql, *fixture, p);
}

QStringList DbTest::rows(const QString& sql, const SqlParams& p) {
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, sql, *fixture, p);
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList f;
    for (const QString& name : q.FieldNames()) f << q.FieldByName(name).AsString();
    out << f.join('|');
  }
  return out;
}

// Gives the first row alone, with its fields joined by a bar if there are several; a query without
// rows gives an empty string.
QString DbTest::value(const QString& sql, const SqlParams& p) {
  const QStringList r = rows(sql, p);
  return r.isEmpty() ? QString() : r.first();
}

// Asked over the program's own connection, not the fixture's, so the result can be passed to
// StatementLog::statements to see what the program sent.
qint64 DbTest::programPid() {
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, QStringLiteral("SELECT pg_backend_pid() AS p"), dm->MainADOConnection);
  return q.FieldByName(QStringLiteral("p")).AsString().toLongLong();
}

// The password is not written here; SetUp hands it to the data module directly. sync writes the
// file at once, before the program reads it.
void DbTest::writeInstanceSettings(const QString& server) {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  ini.setValue(QStringLiteral("Connection/SERVERNAME"), server);
  ini.setValue(QStringLiteral("Connection/PORT"), TestServer::get().port);
  ini.setValue(QStringLiteral("Connection/LOGIN"), TestServer::get().user);
  ini.sync();
}

}  // namespace testsupport
