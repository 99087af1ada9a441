/*
 * Exercises the database layer against a live PostgreSQL server: calls to server functions,
 * transactions, quoting of scratch table names, text search and the loss of a connection. The
 * tests create the tables and functions they need, then check both what the client classes return
 * and what is left in the tables. Helpers and calls under test share the main connection, so they
 * also share its session and any open transaction. The connection test is the exception, as it
 * opens a second connection to end the first.
 */
#include <QThread>
#include <thread>

#include "TestEnv.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/Transaction.h"

using testsupport::DbTest;
using testsupport::TestServer;

// Setup statements, checks and the calls under test must go through the same connection. Otherwise
// a check could not see uncommitted rows, and a TTransaction on conn() would not cover what exec()
// inserts.
class ServerCallTest : public DbTest {
 protected:
  void exec(const QString& sql, const SqlParams& p = {}) { dm->MainADOFun.ExecuteSQLCmd(sql, dm->MainADOConnection, p); }
  // Gives the first column of the first row as text, and a null string when the query returns no
  // row.
  QString one(const QString& sql, const SqlParams& p = {}) {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, sql, dm->MainADOConnection, p);
    return q.IsEmpty() ? QString() : q.Value(0, 0).toString();
  }
  TADOConnection& conn() { return dm->MainADOConnection; }
};

// The arguments are given in a different order from the declaration, so the values reach the right
// parameters only if they are passed by name.
TEST_F(ServerCallTest, NamedArgumentsInAnyOrderAndOutValues) {
  exec(R"(CREATE FUNCTION SP_Test_Save(iYearCode integer, Factor_Date char(10), Amount numeric(25,0),
            Note varchar(50), OUT Return_FactorNumber bigint, OUT Echo text)
          LANGUAGE plpgsql AS $$
          BEGIN
            Return_FactorNumber := iYearCode::bigint * 10000000000 + 7;
            Echo := Factor_Date || '|' || Note || '|' || Amount::text;
          END $$)");
  // Holds a quote, double quotes, a statement separator, a comment mark and Persian letters. It
  // must come back unchanged through Echo, which works only when the text travels as a bound
  // value.
  const QString tricky = QStringLiteral("O'Brien \"x\"; DROP TABLE tbl_x;-- علی");
  TServerCall call(conn(), "SP_Test_Save");
  call.Arg("Note", tricky)
      .Arg("Amount", Money::parse("922337203685477"))
      .Arg("Factor_Date", "1403/01/15")
      .Arg("iYearCode", 1403);
  // Placeholders are numbered in the order of the Arg calls. Names are lowered before quoting
  // because PostgreSQL folds the unquoted names in CREATE FUNCTION to lower case, and a quoted
  // mixed-case name would not match them. The Money value also carries a numeric cast.
  EXPECT_EQ(call.CallText(),
            "\"sp_test_save\"(\"note\" => :sc0, \"amount\" => :sc1::numeric, \"factor_date\" => :sc2, "
            "\"iyearcode\" => :sc3)");
  call.Exec();
  // 1403 * 10000000000 + 7 needs more than 32 bits, so this also proves that the out value is not
  // narrowed.
  EXPECT_EQ(call.Out("Return_FactorNumber").AsInteger(), 14030000000007);
  // Out values are found without regard to case: the function declares Echo, which the server
  // reports as echo.
  EXPECT_EQ(call.Out("ECHO").AsString(), "1403/01/15|" + tricky + "|922337203685477");

  // NULL arguments and a scalar function
  exec("CREATE FUNCTION FUN_Test_IsNull(v text) RETURNS smallint LANGUAGE sql AS $$ SELECT (v IS NULL)::int::smallint $$");
  TServerCall scalar(conn(), "FUN_Test_IsNull");
  // A bare NULL has no type of its own, so the caller names one.
  scalar.ArgNull("v", "text").Exec();
  EXPECT_EQ(scalar.Scalar().toInt(), 1);

  // names are the program's constants: anything else is refused before the server sees it
  EXPECT_THROW(TServerCall(conn(), "f(); DROP TABLE x"), Exception);
  // This call is never executed; the refusals come from Arg itself, for the argument name and for
  // the type name.
  TServerCall bad(conn(), "SP_Test_Save");
  EXPECT_THROW(bad.Arg("a => 1, b", 1), Exception);
  EXPECT_THROW(bad.Arg("a", 1, "int); DROP TABLE x; --"), Exception);
}

TEST_F(ServerCallTest, ARaisedPersianErrorReachesTheCallerAsItsText) {
  exec(R"(CREATE FUNCTION SP_Test_Fail(Kol integer) RETURNS void LANGUAGE plpgsql AS $$
          BEGIN
            IF Kol = 0 THEN RAISE EXCEPTION 'کد حساب  معتبر نیست'; END IF;
          END $$)");
  TServerCall ok(conn(), "SP_Test_Fail");
  // The same function succeeds for a nonzero Kol, so the failure below comes from its RAISE and
  // not from the call.
  ok.Arg("Kol", 1).Exec();
  try {
    TServerCall call(conn(), "SP_Test_Fail");
    call.Arg("Kol", 0).Exec();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    // The text must match exactly, including its double space and with no prefix or context added.
    // P0001 is the state PostgreSQL gives to a RAISE EXCEPTION without a code.
    EXPECT_EQ(e.message(), QStringLiteral("کد حساب  معتبر نیست"));
    EXPECT_EQ(e.sqlState(), "P0001");
  }
  // a missing function or a wrong argument name is an error too, not silence
  EXPECT_THROW(TServerCall(conn(), "SP_No_Such").Exec(), EDatabaseError);
  // The server picks a function by its argument names too, so an unknown name means that no
  // function matches.
  EXPECT_THROW(TServerCall(conn(), "SP_Test_Fail").Arg("Moeen", 1).Exec(), EDatabaseError);
}

TEST_F(ServerCallTest, SetReturningAndCursorResults) {
  exec("CREATE TABLE tbl_T (Code integer, CName varchar(50))");
  exec("INSERT INTO tbl_T VALUES (1,'الف'),(2,'ب'),(3,'پ'),(4,'ت')");
  exec(R"(CREATE FUNCTION FUN_T_List(MinCode integer) RETURNS TABLE(Code integer, CName varchar)
          LANGUAGE sql AS $$ SELECT Code, CName FROM tbl_T WHERE Code >= MinCode $$)");
  TServerCall list(conn(), "FUN_T_List");
  list.Arg("MinCode", 2);
  TADOQuery rows;
  // The extra clause has its own parameter beside the function's argument. MinCode 2 leaves 2, 3
  // and 4, skip removes 3, and the descending order puts 4 first.
  list.Open(rows, "Code, CName", "WHERE Code <> :skip ORDER BY Code DESC", {{"skip", 3}});
  ASSERT_EQ(rows.RecordCount(), 2);
  EXPECT_EQ(rows.FieldByName("code").AsInteger(), 4);
  exec("INSERT INTO tbl_T VALUES (9,'ث')");
  // Runs the call again with the same argument and skip value, so the rows become 9, 4 and 2.
  rows.Requery();
  EXPECT_EQ(rows.RecordCount(), 3);

  // one column per store: the columns are only known to the server
  exec(R"(CREATE FUNCTION SP_T_Pivot(Stores integer) RETURNS refcursor LANGUAGE plpgsql AS $$
          DECLARE c refcursor; cols text := '';
          BEGIN
            FOR i IN 1..Stores LOOP cols := cols || format(', Code * %s AS %I', i, 'Store' || i); END LOOP;
            OPEN c FOR EXECUTE 'SELECT Code' || cols || ' FROM tbl_T ORDER BY Code';
            RETURN c;
          END $$)");
  TADOQuery pivot;
  TServerCall(conn(), "SP_T_Pivot").Arg("Stores", 3).OpenCursor(pivot);
  EXPECT_EQ(pivot.FieldNames(), (QStringList{"code", "Store1", "Store2", "Store3"}));
  ASSERT_EQ(pivot.RecordCount(), 5);
  pivot.Last();
  // The last row has Code 9, and Store3 is Code * 3.
  EXPECT_EQ(pivot.FieldByName("store3").AsInteger(), 27);
  // A cursor like this one lives only as long as its transaction, so reading it needs one. None
  // may stay open once the rows are fetched.
  EXPECT_FALSE(TTransaction::InTransaction(conn()));

  // inside the caller's transaction, and several cursors at once
  exec(R"(CREATE FUNCTION SP_T_Two() RETURNS SETOF refcursor LANGUAGE plpgsql AS $$
          DECLARE a refcursor; b refcursor;
          BEGIN
            OPEN a FOR SELECT count(*) AS n FROM tbl_T; RETURN NEXT a;
            OPEN b FOR SELECT max(Code) AS m FROM tbl_T; RETURN NEXT b;
          END $$)");
  {
    TTransaction tx(conn());
    exec("INSERT INTO tbl_T VALUES (10,'ج')");
    TADOQuery a, b;
    // The queries are filled in the order in which the function returns its cursors.
    TServerCall(conn(), "SP_T_Two").OpenCursors({&a, &b});
    // Five rows were there and this transaction added one, so the cursors see its uncommitted
    // work. Reading them must not end the caller's transaction either.
    EXPECT_EQ(a.FieldByName("n").AsInteger(), 6);
    EXPECT_EQ(b.FieldByName("m").AsInteger(), 10);
    EXPECT_TRUE(TTransaction::InTransaction(conn()));
  }  // rolled back
  EXPECT_EQ(one("SELECT count(*) FROM tbl_T"), "5");
}

TEST_F(ServerCallTest, TransactionsAreAllOrNothing) {
  exec("CREATE TABLE tbl_Tx (id integer PRIMARY KEY)");
  {
    TTransaction tx(conn());
    exec("INSERT INTO tbl_Tx VALUES (1)");
    tx.Commit();
  }
  {
    TTransaction tx(conn());
    exec("INSERT INTO tbl_Tx VALUES (2)");
  }  // no commit
  EXPECT_EQ(one("SELECT string_agg(id::text, ',' ORDER BY id) FROM tbl_Tx"), "1");

  // a failing step leaves nothing of the earlier steps
  try {
    TTransaction tx(conn());
    exec("INSERT INTO tbl_Tx VALUES (3)");
    // The exception leaves the block before Commit, and tx is destroyed before the handler runs.
    // The check after it therefore already sees the table without 3.
    exec("INSERT INTO tbl_Tx VALUES (1)");  // duplicate key
    tx.Commit();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.sqlState(), "23505");
  }
  EXPECT_EQ(one("SELECT string_agg(id::text, ',' ORDER BY id) FROM tbl_Tx"), "1");

  // a nested unit rolls back alone
  {
    TTransaction outer(conn());
    exec("INSERT INTO tbl_Tx VALUES (4)");
    {
      // Destroyed without a commit, this unit loses 5 but must leave the outer unit's 4 in place
      // and the outer transaction usable.
      TTransaction inner(conn());
      EXPECT_TRUE(inner.Nested());
      exec("INSERT INTO tbl_Tx VALUES (5)");
    }
    {
      TTransaction inner(conn());
      exec("INSERT INTO tbl_Tx VALUES (6)");
      // An inner commit only hands 6 to the outer unit; it becomes permanent with outer.Commit().
      inner.Commit();
    }
    outer.Commit();
  }
  EXPECT_EQ(one("SELECT string_agg(id::text, ',' ORDER BY id) FROM tbl_Tx"), "1,4,6");
}

TEST_F(ServerCallTest, ScratchTableNamesAreCheckedAndQuoted) {
  exec(R"(CREATE TABLE "TEMPTolvaneDB"."ACC-PCDocDetail" (ID bigint))");
  // This table exists, so its refusal below is due to its schema and not to a missing table.
  exec(R"(CREATE TABLE public."ACC-PCFactor" (ID bigint))");
  exec("CREATE TABLE y (id integer)");
  // The name is accepted with or without square brackets and comes back quoted with its schema,
  // ready to be put into a statement.
  EXPECT_EQ(one("SELECT FUN_QuoteTempTable(:t)", {{"t", "[ACC-PCDocDetail]"}}), R"("TEMPTolvaneDB"."ACC-PCDocDetail")");
  EXPECT_EQ(one("SELECT FUN_QuoteTempTable(:t)", {{"t", "ACC-PCDocDetail"}}), R"("TEMPTolvaneDB"."ACC-PCDocDetail")");

  const QString refused[] = {
      QStringLiteral("x\";DROP TABLE y;--"),
      QStringLiteral("[ACC-PCFactor]"),          // not in the scratch schema
      QStringLiteral("[acc-pcdocdetail]"),        // another name
      QStringLiteral("TEMPTolvaneDB.ACC-PCDocDetail"),
      QStringLiteral(""),
      QStringLiteral("[]"),
  };
  for (const QString& name : refused) {
    SCOPED_TRACE(name.toStdString());
    try {
      one("SELECT FUN_QuoteTempTable(:t)", {{"t", name}});
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      // 42P01 is PostgreSQL's state for an undefined table.
      EXPECT_EQ(e.sqlState(), "42P01");
      EXPECT_TRUE(e.message().contains(QStringLiteral("جدول موقت")));
    }
  }
  // NULL must raise an error as well; a NULL result would slip into the statement being built.
  EXPECT_THROW(one("SELECT FUN_QuoteTempTable(NULL)"), EDatabaseError);
  EXPECT_EQ(one("SELECT count(*) FROM y"), "0");  // still there

  // as server procedures use it
  exec(R"(CREATE FUNCTION SP_T_Clear(TEMPTable text) RETURNS void LANGUAGE plpgsql AS $$
          BEGIN EXECUTE format('DELETE FROM %s', FUN_QuoteTempTable(TEMPTable)); END $$)");
  exec(R"(INSERT INTO "TEMPTolvaneDB"."ACC-PCDocDetail" VALUES (1), (2))");
  TServerCall(conn(), "SP_T_Clear").Arg("TEMPTable", "[ACC-PCDocDetail]").Exec();
  EXPECT_EQ(one(R"(SELECT count(*) FROM "TEMPTolvaneDB"."ACC-PCDocDetail")"), "0");
  EXPECT_THROW(TServerCall(conn(), "SP_T_Clear").Arg("TEMPTable", "y").Exec(), EDatabaseError);
}

TEST_F(ServerCallTest, TextSearchFoldsLettersAndTakesWildcardsLiterally) {
  exec("CREATE TABLE tbl_Names (id integer, CName varchar(50))");
  exec(R"(INSERT INTO tbl_Names VALUES
          (1, 'علی کریمی'), (2, 'علي كريمي'), (3, 'شرکت ۵۰% تخفیف'), (4, 'a_b'), (5, 'axb'),
          (6, 'موسى'), (7, NULL), (8, 'C:\temp'), (9, 'ALI'))");
  // string_agg without GROUP BY yields one row even when nothing matches. Its value is then NULL,
  // which reads as an empty string.
  auto ids = [&](const QString& text) {
    const TextSearch::Condition c = TextSearch::contains("CName", text);
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, "SELECT string_agg(id::text, ',' ORDER BY id) FROM tbl_Names WHERE " + c.sql,
                                conn(), c.params);
    return q.Value(0, 0).toString();
  };
  EXPECT_EQ(ids(QStringLiteral("کریمی")), "1,2");  // typed with Persian letters
  EXPECT_EQ(ids(QStringLiteral("كريمي")), "1,2");  // typed with Arabic letters
  EXPECT_EQ(ids(QStringLiteral("موسی")), "6");
  // Taken as a wildcard, this would list every named row; taken literally, it finds only the name
  // that contains a percent sign.
  EXPECT_EQ(ids("%"), "3");
  // Row 5, axb, would also match if the underscore stood for any character.
  EXPECT_EQ(ids("a_b"), "4");
  EXPECT_EQ(ids("_"), "4");
  EXPECT_EQ(ids("C:\\t"), "8");
  EXPECT_EQ(ids("ali"), "9");
  EXPECT_EQ(ids("'; DROP TABLE tbl_Names; --"), "");
  EXPECT_EQ(ids(""), "1,2,3,4,5,6,8,9");  // an empty box lists every named row

  const TextSearch::Condition s = TextSearch::startsWith("t.CName", QStringLiteral("علي"), "p1");
  // The alias and the column are quoted separately, and the placeholder takes the name passed by
  // the caller.
  EXPECT_EQ(s.sql, "FUN_FoldPersian(\"t\".\"cname\"::text) ILIKE :p1");
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, "SELECT count(*) FROM tbl_Names t WHERE " + s.sql, conn(), s.params);
  EXPECT_EQ(q.Value(0, 0).toInt(), 2);
  // the server-side pattern helper agrees with the client's
  EXPECT_EQ(one("SELECT FUN_LikeContains(:s)", {{"s", QStringLiteral("5_%\\ك")}}),
            QStringLiteral("%5\\_\\%\\\\ک%"));
}

TEST_F(ServerCallTest, ALostConnectionSaysConnectionFailure) {
  // EConnectionLost is caught before the general Exception, so any other error type is reported as
  // a failure with its class and text.
  auto expectLost = [](const std::function<void()>& fn) {
    try {
      fn();
      ADD_FAILURE() << "no error";
    } catch (const EConnectionLost& e) {
      EXPECT_TRUE(e.message().contains("Connection failure")) << e.message().toStdString();
      EXPECT_EQ(e.className(), "EOleException");
    } catch (const Exception& e) {
      ADD_FAILURE() << e.className().toStdString() << ": " << e.message().toStdString();
    }
  };
  // killed by the server while running its own query
  expectLost([&] { one("SELECT pg_terminate_backend(pg_backend_pid()), pg_sleep(5)"); });

  // killed from outside before the next query
  ASSERT_TRUE(dm->ConnectCompany(database->name()));
  const QString pid = one("SELECT pg_backend_pid()");
  {
    // The backend has to be ended from a second connection, while the main one sits idle and does
    // not notice.
    TADOConnection other;
    ASSERT_TRUE(other.open(TestServer::get().params(database->name())));
    ASSERT_EQ(testsupport::tryExec(other, "SELECT pg_terminate_backend(:p)", {{"p", pid.toInt()}}), QString());
  }
  // Gives the server time to end the backend, so that the next call meets a connection that is
  // already dead.
  QThread::msleep(200);
  expectLost([&] { TServerCall(conn(), "pg_sleep").Arg("seconds", 0).Exec(); });

  // killed from outside during a long query
  ASSERT_TRUE(dm->ConnectCompany(database->name()));
  const QString pid2 = one("SELECT pg_backend_pid()");
  // The thread opens its own connection because the main one is busy with the long query. Its 300
  // ms wait lets that query start, and the query's 10 seconds leave ample room for the kill to
  // arrive.
  std::thread killer([pid2] {
    TADOConnection other;
    other.open(TestServer::get().params(QStringLiteral("postgres")));
    QThread::msleep(300);
    testsupport::tryExec(other, "SELECT pg_terminate_backend(:p)", {{"p", pid2.toInt()}});
  });
  expectLost([&] { one("SELECT pg_sleep(10)"); });
  killer.join();
  // and the connection can be opened again
  ASSERT_TRUE(dm->ConnectCompany(database->name()));
  EXPECT_EQ(one("SELECT 1"), "1");
}
