/*
 * Runs the database access layer against a live PostgreSQL server and checks what callers and
 * users get back. The tests cover connecting and repointing, bound values and exact results, the
 * wording of server errors, combo filling, stored settings, and building a database from scripts.
 * The fixture supplies the data module dm, a database for the test, and answers, which collects
 * the text of message boxes. Statements mostly go through dm->MainADOFun on dm->MainADOConnection,
 * and tables or functions a test needs are created there first. The script tests instead use a
 * separate maintenance connection, because they create whole databases.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>

#include "TestEnv.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "db/DatabaseScripts.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "db/TDMMain.h"

using testsupport::DbTest;
using testsupport::TestDatabase;
using testsupport::TestServer;

class AdoTest : public DbTest {};

TEST_F(AdoTest, ConnectionFailuresShowThePlainMessageAndAnswerFalse) {
  // a port where nothing listens
  QTcpServer probe;
  // No port is given, so the system picks a free one; closing the probe then leaves a port number
  // that refuses connections.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  // Must be read before close(), since serverPort() returns 0 once the server no longer listens.
  const int closedPort = probe.serverPort();
  probe.close();

  struct Case {
    const char* name;
    int port;
    QString database;
    QString expected;
  } cases[] = {
      {"server down", closedPort, database->name(),
       QStringLiteral("اسکیوال سرور نصب نیست یا سرویس آن  خاموش است")},
      {"database missing", TestServer::get().port, QStringLiteral("NoSuchCompanyDB"),
       QStringLiteral("پایگاه داده  مشکل دارد !NoSuchCompanyDB")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The connect call takes only a connection and a database name, so the port has to reach it
    // through the settings file. sync() writes the value out before the connect.
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue("Connection/PORT", c.port);
    ini.sync();
    // Without this the second case would also count the box left by the first, and the size check
    // below would see 2.
    answers.entries.clear();
    TADOConnection conn;
    EXPECT_FALSE(dm->MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(conn, c.database));
    EXPECT_FALSE(conn.connected());
    ASSERT_EQ(answers.entries.size(), 1);
    EXPECT_EQ(answers.entries[0].text, c.expected);
    EXPECT_EQ(answers.entries[0].kind, -1);  // the plain box
  }
}

TEST_F(AdoTest, WrongPasswordIsRefusedWithoutShowingIt) {
  // The connect call has no password argument; it takes the password from this field, so
  // overwriting it is enough to make the login fail.
  dm->MainADOFun.SQLSYSTEMADMIN = QStringLiteral("not-the-password");
  TADOConnection conn;
  EXPECT_FALSE(dm->MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(conn, database->name()));
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_FALSE(answers.entries[0].text.contains("not-the-password"));
}

TEST_F(AdoTest, ReconnectingAnOpenConnectionRepointsIt) {
  TestDatabase other;
  // A reference to the data module's own connection, already open on the fixture's database, so
  // the second connect really acts on an open one.
  TADOConnection& conn = dm->MainADOConnection;
  // Asks the server itself each time through a fresh query, so the answer cannot come from an
  // earlier result. The column is named db and read as DB: field names match whatever their case.
  auto currentDb = [&] {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, "SELECT current_database() AS db", conn);
    return q.FieldByName("DB").AsString();
  };
  EXPECT_EQ(currentDb(), database->name());
  ASSERT_TRUE(dm->MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(conn, other.name()));
  EXPECT_EQ(currentDb(), other.name());
  conn.close();  // let the database be dropped
}

TEST_F(AdoTest, ScratchConnectionHasItsSchemaFirst) {
  TADOQuery q;
  // current_schemas(false) leaves out implicit schemas such as pg_catalog. An array's text starts
  // with a brace, so the prefix check below tests the first schema in the search path and leaves
  // the rest of its name open.
  dm->MainADOFun.FillADOQuery(q, "SELECT current_schemas(false)::text AS p", dm->TEMPADOConnection);
  EXPECT_TRUE(q.FieldByName("p").AsString().startsWith("{TEMPTolvaneDB"));
}

TEST_F(AdoTest, QueriesBindValuesAndKeepResultsExact) {
  TADO& ado = dm->MainADOFun;
  TADOConnection& c = dm->MainADOConnection;
  // numeric(25,0) has room for the 21-digit amount inserted below, which is more digits than a
  // double can hold exactly.
  ado.ExecuteSQLCmd("CREATE TABLE t_names (id integer, name varchar(50), amount numeric(25,0))", c);
  // Spliced into the text, the first quote would end the literal and the rest would run as SQL.
  // Bound, it is plain data, and the SELECT below must find the row by this very value.
  const QString tricky = QStringLiteral("O'Brien \"x\"; DROP TABLE t_names;--");
  ado.ExecuteSQLCmd("INSERT INTO t_names VALUES (1, :n, :a), (2, 'علی', 0)", c,
                    {{"n", tricky}, {"a", QStringLiteral("123456789012345678901")}});

  TADOQuery q;
  ado.FillADOQuery(q, "SELECT id, name, amount FROM t_names WHERE name = :n", c, {{"n", tricky}});
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("NAME").AsString(), tricky);
  EXPECT_EQ(q.FieldByName("Amount").AsString(), "123456789012345678901");  // never through double

  // lists bind as arrays
  ado.FillADOQuery(q, "SELECT id FROM t_names WHERE id = ANY(:ids::int[]) ORDER BY id", c,
                   {{"ids", QVariantList{2, 7}}});
  // Of the ids 2 and 7 only 2 exists, so one row shows that the list was matched element by
  // element.
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("id").AsInteger(), 2);

  // an empty result stays open and empty
  ado.FillADOQuery(q, "SELECT id FROM t_names WHERE id > 100", c);
  EXPECT_TRUE(q.Active());
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Eof());
  // With no current row a field reads as null instead of throwing, so callers may read before
  // testing for emptiness.
  EXPECT_TRUE(q.FieldByName("id").IsNull());

  // walking the rows
  ado.FillADOQuery(q, "SELECT id FROM t_names ORDER BY id", c);
  QList<qint64> ids;
  for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("id").AsInteger();
  // The inner parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(ids, (QList<qint64>{1, 2}));
}

TEST_F(AdoTest, ServerErrorsReachTheCallerWithTheServersText) {
  TADO& ado = dm->MainADOFun;
  // RAISE EXCEPTION without an ERRCODE gives state P0001, which is checked below. The double space
  // in the text is deliberate test data: the message must arrive unchanged.
  ado.ExecuteSQLCmd(
      "CREATE FUNCTION f_fail() RETURNS void LANGUAGE plpgsql AS "
      "$$BEGIN RAISE EXCEPTION 'سند  قفل است'; END$$",
      dm->MainADOConnection);
  try {
    TADOQuery q;
    ado.FillADOQuery(q, "SELECT f_fail()", dm->MainADOConnection);
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("سند  قفل است"));
    EXPECT_EQ(e.sqlState(), "P0001");
  }
  // The same exception type must come out of ExecuteSQLCmd, not just out of FillADOQuery.
  EXPECT_THROW(ado.ExecuteSQLCmd("SELECT * FROM no_such_table", dm->MainADOConnection), EDatabaseError);
}

// A refusal that says nothing of what was sent (another session's work at the
// same moment, a full lock table) reads as a Persian sentence; the state stays
// for the caller and the server's own words for the log. The data layer does
// not know what the work was, so its own sentence claims nothing of it; the
// caller names the work and the user reads what was not done and what to do.
// Every other refusal keeps its text, whatever the work.
TEST_F(AdoTest, ARefusalSaysWhatItsWorkDidNotDoAndWhatToDo) {
  TADO& ado = dm->MainADOFun;
  // Raises any state with any text on demand, so a deadlock or a full lock table can be tested
  // without producing a real one.
  ado.ExecuteSQLCmd(
      "CREATE FUNCTION f_refuse(s text, m text) RETURNS void LANGUAGE plpgsql AS "
      "$$BEGIN RAISE EXCEPTION '%', m USING ERRCODE = s; END$$",
      dm->MainADOConnection);
  // Returns the exception for a given state so that the checks can look at it afterwards. The
  // lost-connection handler stands first because the EDatabaseError handler would otherwise take
  // that case silently.
  const auto refused = [&](const char* state, const char* server) -> EDatabaseError {
    try {
      TADOQuery q;
      ado.FillADOQuery(q, "SELECT f_refuse(:s, :m)", dm->MainADOConnection, {{"s", state}, {"m", server}});
    } catch (const EConnectionLost& e) {
      ADD_FAILURE() << state << " read as a lost connection";
      return e;
    } catch (const EDatabaseError& e) {
      return e;
    }
    // ADD_FAILURE is used because FAIL and the ASSERT macros return without a value, which a
    // lambda with a result does not allow. The empty exception only lets the test go on.
    ADD_FAILURE() << state << ": no exception";
    return EDatabaseError(QString());
  };

  // The first half of the sentence, naming the cause; the tail from the table below adds what was
  // not done and what to do next.
  const QString conflict =
      QStringLiteral("این کار هم زمان با کار کاربر دیگری روی همین اطلاعات انجام شد و سرور آن را متوقف کرد؛ ");
  const QString lockTable =
      QStringLiteral("حافظه قفل های سرور پایگاه داده برای این کار کافی نبود و سرور آن را متوقف کرد؛ ");
  // Two tails for each kind of work: after a conflict the user may retry at once, after a full
  // lock table only a little later.
  const struct {
    DbWork work;
    const char* name;
    const char* afterConflict;
    const char* afterLockTable;
  } works[] = {
      {DbWork::Unsaid, "nothing said", "دوباره امتحان کنید.", "کمی بعد دوباره امتحان کنید."},
      {DbWork::Save, "save", "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. دوباره ذخیره کنید.",
       "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. کمی بعد دوباره ذخیره کنید."},
      {DbWork::Record, "record", "چیزی ثبت نشد. دوباره ثبت کنید.", "چیزی ثبت نشد. کمی بعد دوباره ثبت کنید."},
      {DbWork::Delete, "delete", "چیزی حذف نشد. دوباره حذف کنید.", "چیزی حذف نشد. کمی بعد دوباره حذف کنید."},
      {DbWork::Report, "report", "گزارش ساخته نشد. گزارش را دوباره باز کنید.",
       "گزارش ساخته نشد. کمی بعد گزارش را دوباره باز کنید."},
      {DbWork::Import, "import", "چیزی منتقل نشد و اطلاعات شرکت همان است که بود. انتقال را دوباره اجرا کنید.",
       "چیزی منتقل نشد و اطلاعات شرکت همان است که بود. کمی بعد انتقال را دوباره اجرا کنید."},
      {DbWork::TaxSend, "tax send", "ارسال نیمه کاره ماند و هیچ صورت حسابی دو بار فرستاده نمی شود. دوباره ارسال کنید.",
       "ارسال نیمه کاره ماند و هیچ صورت حسابی دو بار فرستاده نمی شود. کمی بعد دوباره ارسال کنید."},
      {DbWork::TaxInquiry, "tax inquiry", "استعلام نیمه کاره ماند. دوباره استعلام کنید.",
       "استعلام نیمه کاره ماند. کمی بعد دوباره استعلام کنید."},
      {DbWork::PayrollRun, "payroll run", "محاسبه حقوق ثبت نشد و نتیجه های قبلی باقی است. دوباره محاسبه کنید.",
       "محاسبه حقوق ثبت نشد و نتیجه های قبلی باقی است. کمی بعد دوباره محاسبه کنید."},
  };
  // The first two states share the conflict opening; 53200 alone takes the lock table one.
  const struct {
    const char* state;
    const char* server;
  } refusals[] = {
      {"40P01", "deadlock detected"},
      {"40001", "could not serialize access due to concurrent update"},
      {"53200", "out of shared memory"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.state);
    const EDatabaseError e = refused(r.state, r.server);
    EXPECT_EQ(e.sqlState(), r.state);
    EXPECT_TRUE(DbErrors::isRefusal(e));
    // The message now holds the Persian sentence, so the server's own words must survive in the
    // detail.
    EXPECT_TRUE(e.detail().contains(QString::fromUtf8(r.server))) << e.detail().toStdString();
    // the statement's own message is the sentence of nobody's work
    EXPECT_EQ(e.message(), DbErrors::said(e, DbWork::Unsaid));
    for (const auto& w : works) {
      SCOPED_TRACE(w.name);
      // Picks both halves together: 53200 with Delete expects lockTable followed by that row's
      // afterLockTable, while 40P01 with Delete expects conflict followed by afterConflict.
      const bool full = QLatin1String(r.state) == QLatin1String("53200");
      const QString said = DbErrors::said(e, w.work);
      EXPECT_EQ(said.toStdString(),
                ((full ? lockTable : conflict) + QString::fromUtf8(full ? w.afterLockTable : w.afterConflict)).toStdString());
      // A Latin letter here would mean that server text or a state code had slipped into what the
      // user reads.
      EXPECT_FALSE(said.contains(QRegularExpression("[A-Za-z]"))) << said.toStdString();
    }
    // passed on from where the work stops, it says the same
    try {
      try {
        throw e;
      } catch (...) {
        // Receives only the kind of work and takes the exception from the one being handled, so it
        // has to be called inside a catch block.
        DbErrors::rethrowFor(DbWork::Report);
      }
    } catch (const EDatabaseError& x) {
      // Only the message changes, from the unsaid wording to the report's; state and detail stay
      // for callers further up and for the log.
      EXPECT_EQ(x.message(), DbErrors::said(e, DbWork::Report));
      EXPECT_EQ(x.sqlState(), e.sqlState());
      EXPECT_EQ(x.detail(), e.detail());
    }
  }

  // every other refusal keeps the server's text for every work
  const struct {
    const char* state;
    const char* server;
  } others[] = {
      {"23505", "duplicate key value violates unique constraint"},
      {"P0001", "سند  قفل است"},
      {"55P03", "could not obtain lock on row"},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.state);
    const EDatabaseError e = refused(o.state, o.server);
    EXPECT_EQ(e.sqlState(), o.state);
    EXPECT_FALSE(DbErrors::isRefusal(e));
    EXPECT_EQ(e.message(), QString::fromUtf8(o.server));
    for (const auto& w : works) EXPECT_EQ(DbErrors::said(e, w.work), QString::fromUtf8(o.server)) << w.name;
  }
  // a lost connection is no refusal, whatever state it came with; nor is
  // an error of another kind
  const EConnectionLost lost(QStringLiteral("server closed the connection"), QStringLiteral("40P01"));
  EXPECT_FALSE(DbErrors::isRefusal(lost));
  EXPECT_EQ(DbErrors::said(lost, DbWork::Save), lost.message());
  try {
    try {
      throw lost;
    } catch (...) {
      DbErrors::rethrowFor(DbWork::Save);
    }
  } catch (const EConnectionLost& x) {
    EXPECT_EQ(x.message(), lost.message());
  }
  const Exception plain(QStringLiteral("40P01"));
  EXPECT_EQ(DbErrors::said(plain, DbWork::Delete), QStringLiteral("40P01"));
}

TEST_F(AdoTest, ComboFillListsTheFieldInOrder) {
  TADO& ado = dm->MainADOFun;
  ado.ExecuteSQLCmd("CREATE TABLE tbl_Colors (Title varchar(20), Ord int)", dm->MainADOConnection);
  QComboBox combo;
  combo.addItem("stale");
  ado.ComboFill(&combo, "tbl_Colors", dm->MainADOConnection, "Title");
  EXPECT_EQ(combo.count(), 0);
  ado.ExecuteSQLCmd("INSERT INTO tbl_Colors VALUES ('سبز', 1), ('آبی', 2)", dm->MainADOConnection);
  ado.ComboFill(&combo, "tbl_Colors", dm->MainADOConnection, "Title");
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "سبز");
  EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(AdoTest, SettingsFileAndRegistryRoundTrip) {
  TADO::_WriteSERVER_Name("192.168.1.5");
  EXPECT_EQ(TADO::_ReadSERVER_NAME(), "192.168.1.5");
  EXPECT_EQ(TADO::readInstanceSettings().server, "192.168.1.5");
  EXPECT_TRUE(QFile::exists(programDir->path() + "/SQLDATA/TolvaneSetting.ini"));

  EXPECT_EQ(TADO::GET_Registray_StringValue("\\Tolvane", "LastUser"), "");
  TADO::SET_Registray_StringValue("\\Tolvane", "LastUser", "مدیر");
  EXPECT_EQ(TADO::GET_Registray_StringValue("\\Tolvane", "LastUser"), "مدیر");
}

TEST_F(AdoTest, DataModuleContext) {
  EXPECT_EQ(dm->sReportFielPath, programDir->path() + "/ReportFiles/");
  EXPECT_EQ(dm->GConnectedDataBase, database->name());
  EXPECT_EQ(TDMMain::YearColorText("   "), "$00D2D2D2");
  EXPECT_EQ(TDMMain::YearColorText("$00FF8000"), "$00FF8000");
}

TEST_F(AdoTest, ScriptRunnerBuildsTheSameSchemaAsTheTemplate) {
  TADOConnection maint;
  ASSERT_TRUE(maint.open(TestServer::get().params("postgres")));
  const QString name = QStringLiteral("t_runner_%1").arg(QCoreApplication::applicationPid());
  DatabaseScripts::createDatabase(maint, name, QStringLiteral(KELVARO_SOURCE_DIR "/database"),
                                  DatabaseScripts::Kind::Company);
  auto schemaOf = [&](const QString& db) {
    TADOConnection c;
    EXPECT_TRUE(c.open(TestServer::get().params(db)));
    TADOQuery q;
    q.Open(c,
           "SELECT string_agg(table_schema || '.' || table_name || '.' || column_name || ':' || data_type, ',' "
           "ORDER BY table_schema, table_name, column_name) AS s FROM information_schema.columns "
           "WHERE table_schema NOT IN ('pg_catalog','information_schema')");
    const QString s = q.FieldByName("s").AsString();
    TADOQuery r;
    r.Open(c,
           "SELECT string_agg(n.nspname || '.' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')', ',' "
           "ORDER BY n.nspname, p.proname, pg_get_function_identity_arguments(p.oid)) AS s FROM pg_proc p "
           "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname NOT IN ('pg_catalog','information_schema')");
    return s + "|" + r.FieldByName("s").AsString();
  };
  EXPECT_EQ(schemaOf(name), schemaOf(database->name()));
  testsupport::tryExec(maint, "DROP DATABASE " + name + " WITH (FORCE)");
}

TEST_F(AdoTest, AFailedScriptLeavesNoDatabaseBehind) {
  QTemporaryDir root;
  QDir().mkpath(root.path() + "/company/schema");
  QFile f(root.path() + "/company/schema/001_bad.sql");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("CREATE TABLE ok_table (id int);\nCREATE TABLE broken (;\n");
  f.close();
  TADOConnection maint;
  ASSERT_TRUE(maint.open(TestServer::get().params("postgres")));
  const QString name = QStringLiteral("t_bad_%1").arg(QCoreApplication::applicationPid());
  EXPECT_THROW(DatabaseScripts::createDatabase(maint, name, root.path(), DatabaseScripts::Kind::Company),
               EDatabaseError);
  TADOQuery q;
  q.Open(maint, "SELECT 1 FROM pg_database WHERE datname = :n", {{"n", name}});
  EXPECT_TRUE(q.IsEmpty());
}
