// What the data layer sends: placeholders mapped to protocol parameters,
// values that survive byte for byte, one round trip per statement, errors
// with their SQLSTATE and detail, warnings to their handler, forward reading.
#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>

#include "StatementLog.h"
#include "TestEnv.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/PgExec.h"
#include "db/ServerCall.h"
#include "db/SqlPlaceholders.h"
#include "db/TADO.h"
#include "db/Transaction.h"

using testsupport::DbTest;
using testsupport::TestServer;

TEST(SqlPlaceholdersTest, NamesBecomeNumberedParametersOutsideLiteralsCommentsAndCasts) {
  struct Case {
    const char* sql;
    const char* text;
    QStringList names;
  } cases[] = {
      {"SELECT :a, :b_2 FROM t WHERE c = :a", "SELECT $1, $2 FROM t WHERE c = $3", {"a", "b_2", "a"}},
      {"SELECT x::int, :a::text, (:b)::numeric", "SELECT x::int, $1::text, ($2)::numeric", {"a", "b"}},
      {"SELECT ':x', 'it''s :y', E'\\':z', \":w\" FROM t WHERE v = :v",
       "SELECT ':x', 'it''s :y', E'\\':z', \":w\" FROM t WHERE v = $1", {"v"}},
      {"SELECT 1 -- :c\n, :d", "SELECT 1 -- :c\n, $1", {"d"}},
      {"/* :e /* nested :f */ still :g */ :h", "/* :e /* nested :f */ still :g */ $1", {"h"}},
      {"DO $$ BEGIN x := :i; END $$; SELECT $q$ :j $q$, :k", "DO $$ BEGIN x := :i; END $$; SELECT $q$ :j $q$, $1",
       {"k"}},
      {"SELECT arr[1:2], a$b, :m", "SELECT arr[1:2], a$b, $1", {"m"}},
      {"SELECT $1, x := 2", "SELECT $1, x := 2", {}},
      {"SELECT 'unterminated :n", "SELECT 'unterminated :n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const TParsedSql p = SqlPlaceholders::parse(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.text, QByteArray(c.text));
    EXPECT_EQ(p.names, c.names);
  }
  // remembered per text
  EXPECT_EQ(SqlPlaceholders::cached("SELECT :z").get(), SqlPlaceholders::cached("SELECT :z").get());
}

TEST(SqlPlaceholdersTest, ValuesTakeTheirWireFormFromTheirType) {
  struct Case {
    QVariant v;
    QByteArray wire;
    bool null, binary;
  } cases[] = {
      {QVariant(), {}, true, false},
      {QVariant(QString()), {}, true, false},
      {QVariant(QStringLiteral("")), "", false, false},
      {QVariant(true), "1", false, false},
      {QVariant(false), "0", false, false},
      {QVariant(qint64(-9007199254740993)), "-9007199254740993", false, false},
      {QVariant(42u), "42", false, false},
      {Money::parse("-12345678901234.5678").toVariant(), "-12345678901234.5678", false, false},
      {QVariant::fromValue(Money::parse("7.25")), "7.25", false, false},
      {QVariant(QDate(2024, 3, 20)), "2024-03-20", false, false},
      {QVariant(QByteArray("\x00\x01'\\", 4)), QByteArray("\x00\x01'\\", 4), false, true},
      {QVariant(QStringList{"a\"b", "c\\d", "x,y"}), "{\"a\\\"b\",\"c\\\\d\",\"x,y\"}", false, false},
      {QVariant(QVariantList{1, QVariant(), 3}), "{\"1\",NULL,\"3\"}", false, false},
      {QVariant(QStringLiteral("یک 😀")), QStringLiteral("یک 😀").toUtf8(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v.toString().toStdString());
    bool null = false, binary = false;
    const QByteArray w = PgExec::wireText(c.v, &null, &binary);
    EXPECT_EQ(null, c.null);
    EXPECT_EQ(binary, c.binary);
    if (!c.null) { EXPECT_EQ(w, c.wire); }
  }
}

class AdoWireTest : public DbTest {
 protected:
  // The data layer under test, on the fixture's connection: the statements
  // here are the test's own, not the program's.
  TADOConnection& conn() { return *fixture; }
  QString one(const QString& sql, const SqlParams& p = {}) {
    TADOQuery q;
    q.Open(conn(), sql, p);
    return q.IsEmpty() ? QString("<none>") : q.FieldByName(q.FieldNames().first()).AsString();
  }
};

TEST_F(AdoWireTest, HostileAndLargeValuesRoundTripByteForByte) {
  exec("CREATE TABLE x (id integer PRIMARY KEY, t text, b bytea)");
  exec("CREATE FUNCTION echo_text(t text) RETURNS text LANGUAGE sql AS $$ SELECT t $$");
  QByteArray allBytes;
  for (int i = 0; i < 256; ++i) allBytes.append(char(i));
  QString big;
  for (int i = 0; big.size() < 100000; ++i) big += QStringLiteral("ردیف %1; ':x' \\ ").arg(i);
  big.truncate(100000);
  const QString values[] = {QStringLiteral("'); DROP TABLE x; --"),
                            QStringLiteral("back\\slash \\' \\\\ \\n"),
                            big,
                            QStringLiteral("😀 emoji and 👨‍👩‍👧 joined"),
                            QStringLiteral("$1 :name ::int $$ dollar $$"),
                            QStringLiteral("")};
  const qint64 pid = one("SELECT pg_backend_pid()").toLongLong();
  testsupport::StatementLog log;
  int id = 0;
  for (const QString& v : values) {
    SCOPED_TRACE(v.left(40).toStdString());
    // through a dataset
    TADOQuery q;
    q.Open(conn(), "SELECT :v::text AS v, length(:v::text) AS n, md5(convert_to(:v::text, 'UTF8')) AS h", {{"v", v}});
    EXPECT_EQ(q.FieldByName("v").AsString(), v);
    EXPECT_EQ(q.FieldByName("n").AsInteger(), v.toUcs4().size());  // characters, as the server counts them
    EXPECT_EQ(q.FieldByName("h").AsString(),
              QString::fromLatin1(QCryptographicHash::hash(v.toUtf8(), QCryptographicHash::Md5).toHex()));
    // stored and read back
    exec("INSERT INTO x (id, t, b) VALUES (:id, :t, :b)", {{"id", ++id}, {"t", v}, {"b", allBytes}});
    TADOQuery back;
    back.Open(conn(), "SELECT t, b FROM x WHERE id = :id", {{"id", id}});
    EXPECT_EQ(back.FieldByName("t").AsString(), v);
    EXPECT_EQ(back.FieldByName("b").Value().toByteArray(), allBytes);
    // through a server call
    TServerCall call(conn(), "echo_text");
    call.Arg("t", v).Exec();
    EXPECT_EQ(call.Scalar().toString(), v);
  }
  EXPECT_EQ(one("SELECT count(*) FROM x"), QString::number(id));  // x is still there

  // the server received every value as a parameter, never inside a statement's text
  const QStringList statements = log.statements(pid);
  ASSERT_FALSE(statements.isEmpty()) << "is log_statement = all set on the test server?";
  int withBigValue = 0;
  const QString bigLogged = big.left(2000).replace("'", "''");  // the log doubles quotes
  for (const QString& s : statements) {
    if (s.startsWith("DETAIL: parameters: ")) {
      if (s.contains(bigLogged)) ++withBigValue;
      continue;
    }
    EXPECT_FALSE(s.contains("DROP TABLE x")) << s.left(200).toStdString();
    EXPECT_FALSE(s.contains("emoji")) << s.left(200).toStdString();
    EXPECT_FALSE(s.contains(big.left(40))) << s.left(200).toStdString();
  }
  EXPECT_GE(withBigValue, 3);
}

// Rows repeat their neighbours' values (a voucher's date on each line): a
// repeated value is shared, and a changed, empty or NULL one is never taken
// for the one before it, in one result or across forward-read blocks.
TEST_F(AdoWireTest, RepeatedValuesDownAColumnReadAsTheyAre) {
  const char* sql =
      "SELECT n, v, d FROM (VALUES (1, 'الف', 1.50), (2, 'الف', 1.50), (3, 'الفب', 1.5), (4, '', NULL), "
      "(5, NULL, NULL), (6, '', 2), (7, 'ب', 2), (8, 'ب', 2)) AS t(n, v, d) ORDER BY n";
  const QStringList expected = {"1|الف|1.50|0", "2|الف|1.50|0", "3|الفب|1.5|0", "4||<null>|0",
                                "5|<null>|<null>|1",  "6||2|0",      "7|ب|2|0",        "8|ب|2|0"};
  for (int block : {0, 1, 3}) {
    SCOPED_TRACE(block);
    TADOQuery q;
    if (block == 0)
      q.Open(conn(), sql);
    else
      q.OpenForward(conn(), sql, {}, block);
    QStringList got;
    while (!q.Eof()) {
      const QVariant v = q.FieldByName("v").Value(), d = q.FieldByName("d").Value();
      got << QStringLiteral("%1|%2|%3|%4")
                 .arg(q.FieldByName("n").AsString(), v.isNull() ? QStringLiteral("<null>") : v.toString(),
                      d.isNull() ? QStringLiteral("<null>") : d.toString(), QString::number(int(v.isNull())));
      q.Next();
    }
    EXPECT_EQ(got, expected);
  }
}

TEST_F(AdoWireTest, EachStatementTakesOneRoundTripAndRepeatedOnesArePrepared) {
  exec("CREATE TABLE rt (id integer PRIMARY KEY, name text)");
  const QString insert = "INSERT INTO rt (id, name) VALUES (:id, :name)";
  const QString select = "SELECT name FROM rt WHERE id = :id";
  const qint64 pid = one("SELECT pg_backend_pid()").toLongLong();
  testsupport::StatementLog log;
  for (int i = 1; i <= 5; ++i) {
    const quint64 before = conn().roundTrips();
    exec(insert, {{"id", i}, {"name", QString("n%1").arg(i)}});
    EXPECT_EQ(conn().roundTrips() - before, 1u) << "insert " << i;
    const quint64 mid = conn().roundTrips();
    EXPECT_EQ(one(select, {{"id", i}}), QString("n%1").arg(i));
    EXPECT_EQ(conn().roundTrips() - mid, 1u) << "select " << i;
  }
  // a transaction's own statements, a script and a server call: one each too
  const quint64 before = conn().roundTrips();
  {
    TTransaction t(conn());
    exec("UPDATE rt SET name = :n WHERE id = 1", {{"n", "x"}});
    t.Commit();
  }
  EXPECT_EQ(conn().roundTrips() - before, 3u);

  // the first run goes unnamed, later ones through the statement prepared on the second
  int unnamed = 0, named = 0;
  for (const QString& s : log.statements(pid)) {
    if (!s.contains("SELECT name FROM rt")) continue;
    if (s.startsWith("LOG: execute <unnamed>: ")) ++unnamed;
    else if (s.contains(QRegularExpression("^LOG: execute kv_\\d+: "))) ++named;
  }
  EXPECT_EQ(unnamed, 1);
  EXPECT_EQ(named, 4);
}

TEST_F(AdoWireTest, ChangedDefinitionsDoNotBreakPreparedStatements) {
  exec("CREATE TABLE pd (id integer, a text)");
  exec("INSERT INTO pd VALUES (1, 'one')");
  const QString sql = "SELECT * FROM pd WHERE id = :id";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(one(sql, {{"id", 1}}), "1");
  // changed on this session
  exec("ALTER TABLE pd ADD COLUMN b text");
  TADOQuery q;
  q.Open(conn(), sql, {{"id", 1}});
  EXPECT_EQ(q.FieldNames(), (QStringList{"id", "a", "b"}));
  q.Open(conn(), sql, {{"id", 1}});
  q.Open(conn(), sql, {{"id", 1}});
  // changed by another computer
  TADOConnection other;
  ASSERT_TRUE(other.open(TestServer::get().params(database->name())));
  ASSERT_EQ(testsupport::tryExec(other, "ALTER TABLE pd ADD COLUMN c text"), QString());
  q.Open(conn(), sql, {{"id", 1}});
  EXPECT_EQ(q.FieldNames(), (QStringList{"id", "a", "b", "c"}));
}

TEST_F(AdoWireTest, ErrorsKeepStateMessageAndDetailAndWarningsReachTheHandler) {
  exec("CREATE TABLE er (id integer PRIMARY KEY)");
  exec("INSERT INTO er VALUES (:id)", {{"id", 7}});
  struct Case {
    QString sql;
    SqlParams params;
    QString state;
    QString message;
    QString detail;
  } cases[] = {
      {"INSERT INTO er VALUES (:id)", {{"id", 7}}, "23505", "duplicate key value violates unique constraint \"er_pkey\"",
       "Key (id)=(7) already exists."},
      {"SELECT 1 / :z", {{"z", 0}}, "22012", "division by zero", ""},
      {"DO $$ BEGIN RAISE EXCEPTION 'پیام فارسی' USING ERRCODE = 'P0001', DETAIL = 'جزئیات'; END $$", {}, "P0001",
       QStringLiteral("پیام فارسی"), QStringLiteral("جزئیات")},
      {"SELEC 1", {}, "42601", "syntax error at or near \"SELEC\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    try {
      exec(c.sql, c.params);
      ADD_FAILURE() << "no error";
    } catch (const EConnectionLost&) {
      ADD_FAILURE() << "taken for a lost connection";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.sqlState(), c.state);
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.detail(), c.detail);
    }
  }
  QList<TDbNotice> notices;
  conn().setNoticeHandler([&notices](const TDbNotice& n) { notices << n; });
  exec("DO $$ BEGIN RAISE NOTICE 'not shown'; RAISE WARNING 'هشدار %', 5; END $$");
  conn().setNoticeHandler({});
  ASSERT_EQ(notices.size(), 1);  // the session lets warnings through, not notices
  EXPECT_EQ(notices[0].severity, "WARNING");
  EXPECT_EQ(notices[0].message, QStringLiteral("هشدار 5"));
  EXPECT_EQ(one("SELECT 1"), "1");
}

TEST_F(AdoWireTest, ForwardReadingHoldsOneBlockAndEndsItsOwnTransaction) {
  const QString sql = "SELECT g AS n, repeat('x', 50) AS pad FROM generate_series(1, :last) AS g";
  TADOConnection own;
  ASSERT_TRUE(own.open(conn().params()));
  {
    TADOQuery q;
    q.OpenForward(own, sql, {{"last", 10000}}, 1000);
    EXPECT_FALSE(q.AllRead());
    EXPECT_EQ(q.RecordCount(), 1000);
    EXPECT_TRUE(TTransaction::InTransaction(own));
    long sum = 0, rows = 0;
    int mostHeld = 0;
    for (q.First(); !q.Eof(); q.Next()) {
      sum += q.FieldByName("n").AsInteger();
      ++rows;
      mostHeld = qMax(mostHeld, q.RecordCount() - q.FirstHeldRow());
    }
    EXPECT_EQ(rows, 10000);
    EXPECT_EQ(sum, 10000L * 10001 / 2);
    EXPECT_LE(mostHeld, 1000);
    EXPECT_TRUE(q.AllRead());
    EXPECT_FALSE(TTransaction::InTransaction(own));  // the cursor's transaction ended with the last row
    EXPECT_THROW(q.First(), Exception);               // the passed rows are gone
    q.Requery();                                      // read again from the start
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 1);
  }
  EXPECT_FALSE(TTransaction::InTransaction(own));  // closed early: the transaction ends too

  // inside the caller's transaction the cursor lives in it and leaves it open
  {
    TTransaction t(own);
    TADOQuery q;
    q.OpenForward(own, sql, {{"last", 2500}}, 1000);
    q.Last();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 2500);
    EXPECT_TRUE(TTransaction::InTransaction(own));
    t.Commit();
  }
  // a failure in a later block reaches the caller; the connection goes on
  {
    TADOQuery q;
    q.OpenForward(own, "SELECT 100 / (5000 - g) AS v FROM generate_series(1, 6000) AS g", {}, 1000);
    try {
      while (!q.Eof()) q.Next();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.sqlState(), "22012");
    }
  }
  EXPECT_FALSE(TTransaction::InTransaction(own));
  EXPECT_EQ(testsupport::queryRows(own, "SELECT 1"), QStringList{"1"});
  // an empty result
  TADOQuery empty;
  empty.OpenForward(own, sql, {{"last", 0}}, 1000);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Eof());
  EXPECT_TRUE(empty.AllRead());
}

TEST_F(AdoWireTest, CellsReadLateAgreeWithConvertedRowsAndCopiesOutliveTheirSource) {
  const QString sql =
      "SELECT g AS n, 'ردیف ' || g AS name, (g * 1.50)::numeric(10,2) AS amount, "
      "CASE WHEN g % 2 = 0 THEN NULL ELSE DATE '2026-03-21' + g END AS d "
      "FROM generate_series(1, :last) AS g ORDER BY g";
  TADOQuery q;
  q.Open(conn(), sql, {{"last", 5}});
  ASSERT_EQ(q.RecordCount(), 5);
  // a cell read before its row was converted is the converted row's cell
  QVector<QVariant> early;
  for (int c = 0; c < 4; ++c) early << q.Value(2, c);
  EXPECT_EQ(q.Row(2), early);
  EXPECT_EQ(q.Value(2, 1).toString(), QStringLiteral("ردیف 3"));
  EXPECT_EQ(q.Value(2, 2).toString(), QStringLiteral("4.50"));
  EXPECT_TRUE(q.Value(1, 3).isNull());
  EXPECT_EQ(q.Value(1, 3).typeId(), QMetaType::QDate);  // a null keeps its type
  EXPECT_THROW(q.Value(0, 4), Exception);
  // a change to a row not yet converted keeps its other cells
  q.SetValue(3, 1, QStringLiteral("تغییر"));
  EXPECT_EQ(q.Value(3, 1).toString(), QStringLiteral("تغییر"));
  EXPECT_EQ(q.Value(3, 2).toString(), QStringLiteral("6.00"));
  q.SetRecNo(3);
  EXPECT_EQ(q.FieldByName("name").AsString(), QStringLiteral("تغییر"));

  // a copy keeps its rows when the original is closed or read again
  TADOQuery copy(q);
  TADOQuery more;
  more.Open(conn(), sql, {{"last", 2}});
  ASSERT_TRUE(copy.AppendRows(more));
  q.Close();
  more.Close();
  ASSERT_EQ(copy.RecordCount(), 7);
  EXPECT_EQ(copy.Value(3, 1).toString(), QStringLiteral("تغییر"));
  EXPECT_EQ(copy.Value(4, 2).toString(), QStringLiteral("7.50"));
  EXPECT_EQ(copy.Value(6, 1).toString(), QStringLiteral("ردیف 2"));

  // forward reading: a copy taken on the way keeps its block after the original moved on
  TADOConnection own;
  ASSERT_TRUE(own.open(conn().params()));
  TADOQuery fwd;
  fwd.OpenForward(own, sql, {{"last", 30}}, 10);
  for (int i = 0; i < 12; ++i) fwd.Next();
  const TADOQuery held(fwd);
  fwd.SetRecNo(29);
  EXPECT_EQ(fwd.FirstHeldRow(), 20);
  EXPECT_EQ(fwd.Value(29, 0).toLongLong(), 30);
  ASSERT_EQ(held.FirstHeldRow(), 10);
  EXPECT_EQ(held.Value(12, 1).toString(), QStringLiteral("ردیف 13"));
  EXPECT_EQ(held.Row(19).at(0).toLongLong(), 20);
}

TEST_F(AdoWireTest, CalculatedFieldsFollowTheirRowThroughEveryWayOfReading) {
  const QString sql = "SELECT g AS n, (g * 1.50 - 4)::numeric(10,2) AS amount FROM generate_series(1, :last) AS g ORDER BY g";
  TADOQuery q;
  // the side of the amount, as a window's calculated column shows it
  q.AddCalcField("Side", [](const TADOQuery& d, int row) {
    return QVariant(d.Value(row, d.FieldIndex("amount")).toString().startsWith('-') ? "-" : "+");
  });
  q.AddCalcField("Twice", [](const TADOQuery& d, int row) { return QVariant(d.Value(row, 0).toLongLong() * 2); });
  q.Open(conn(), sql, {{"last", 4}});
  EXPECT_EQ(q.FieldNames(), QStringList({"n", "amount", "Side", "Twice"}));
  EXPECT_EQ(q.Value(1, 2).toString(), "-");  // -1.00
  EXPECT_EQ(q.Value(2, 2).toString(), "+");  // 0.50
  EXPECT_EQ(q.Row(3).at(3).toLongLong(), 8);
  q.SetRecNo(0);
  EXPECT_EQ(q.FieldByName("side").AsString(), "-");
  // a change to the row it reads is seen, in the converted row too
  q.SetValue(0, 1, QStringLiteral("3.00"));
  EXPECT_EQ(q.Value(0, 2).toString(), "+");
  EXPECT_EQ(q.Row(0).at(2).toString(), "+");

  // the fields stay through another query, after its own fields; a copy keeps them
  q.Open(conn(), "SELECT 7 AS n, -2.5 AS amount, 'x' AS extra", {});
  EXPECT_EQ(q.FieldNames(), QStringList({"n", "amount", "extra", "Side", "Twice"}));
  const TADOQuery copy(q);
  q.Close();
  EXPECT_EQ(copy.Value(0, 3).toString(), "-");
  EXPECT_EQ(copy.Value(0, 4).toLongLong(), 14);

  // forward reading: a row keeps its number from the start of the result
  TADOConnection own;
  ASSERT_TRUE(own.open(conn().params()));
  q.OpenForward(own, sql, {{"last", 30}}, 10);
  q.SetRecNo(25);
  ASSERT_GT(q.FirstHeldRow(), 0);
  EXPECT_EQ(q.FieldByName("Twice").AsInteger(), 52);
  EXPECT_EQ(q.Value(25, 2).toString(), "+");
}
