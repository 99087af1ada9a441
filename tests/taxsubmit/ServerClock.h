#pragma once
// The database server's clock, moved for a test. Every time that decides
// asking the authority (when a packet went, when it was last asked, whether
// it is due, when it was retired), and the day and time a packet went as the
// list shows it, is the server's (FUN_MOVADIAN_Now), read in Iran's zone; no
// connection of the program can move it. A test moves it through a seam the
// program never carries: the first time, the test's own database gets a
// schema of its own with the shift, and FUN_MOVADIAN_Now is wrapped to add
// it. The shift is the database's, so every connection to it, opened before
// or since, reads one clock. A computer's own clock (DateClock) is the
// computer's alone.
#include <QDateTime>
#include <QTimeZone>
#include <initializer_list>

#include "db/TADO.h"
#include "db/TADOQuery.h"

namespace taxsubmittest {

class ServerClock {
 public:
  // The server's clock reads t from now on (the connections given are of the
  // test's database; one is enough).
  void SetTo(const QDateTime& t, std::initializer_list<TADOConnection*> conns) {
    m_shift = ServerNowUnshifted().secsTo(t);
    for (TADOConnection* c : conns) Apply(*c);
  }
  // ... reads seconds later than it did.
  void Move(qint64 seconds, std::initializer_list<TADOConnection*> conns) {
    m_shift += seconds;
    for (TADOConnection* c : conns) Apply(*c);
  }
  // What the server's clock reads now.
  QDateTime Now() const { return ServerNowUnshifted().addSecs(m_shift); }
  // The shift this clock keeps, put on the database of conn.
  void Apply(TADOConnection& conn) const {
    Install(conn);
    TADOQuery q;
    q.Open(conn,
           QStringLiteral("INSERT INTO kelvaro_test.clock (One, Shift) VALUES (true, make_interval(secs => :s)) "
                          "ON CONFLICT (One) DO UPDATE SET Shift = EXCLUDED.Shift RETURNING Shift"),
           {{"s", m_shift}});
  }
  // The server's clock on the database of conn reads t from now on, whatever
  // time it is: as a sequence of steps sets it before each of them.
  static void Set(TADOConnection& conn, const QDateTime& t) {
    Install(conn);
    TADOQuery q;
    q.Open(conn,
           QStringLiteral("INSERT INTO kelvaro_test.clock (One, Shift) "
                          "VALUES (true, CAST(:t AS timestamp) - kelvaro_test.fun_movadian_now()) "
                          "ON CONFLICT (One) DO UPDATE SET Shift = EXCLUDED.Shift RETURNING Shift"),
           {{"t", t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
  }
  // The server's own time now, unshifted, as its clock reads it (Iran's).
  static QDateTime ServerNowUnshifted() {
    const QDateTime tehran = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Tehran"));
    return QDateTime(tehran.date(), tehran.time());
  }

 private:
  // The seam, once per database: the program's FUN_MOVADIAN_Now moved into
  // the test's schema and a shifted one put in its place.
  static void Install(TADOConnection& conn) {
    TADOQuery q;
    q.Open(conn, QStringLiteral("SELECT to_regprocedure('kelvaro_test.fun_movadian_now()') IS NOT NULL AS Done"));
    if (q.FieldByName("Done").AsBoolean()) return;
    TADO().ExecuteSQLCmd(
        QStringLiteral("DO $$ BEGIN "
                       "CREATE SCHEMA IF NOT EXISTS kelvaro_test; "
                       "CREATE TABLE IF NOT EXISTS kelvaro_test.clock (One boolean PRIMARY KEY, Shift interval NOT NULL); "
                       "IF to_regprocedure('kelvaro_test.fun_movadian_now()') IS NULL THEN "
                       "  ALTER FUNCTION public.fun_movadian_now() SET SCHEMA kelvaro_test; "
                       "  CREATE FUNCTION public.fun_movadian_now() RETURNS timestamp LANGUAGE sql STABLE AS "
                       "    'SELECT kelvaro_test.fun_movadian_now() "
                       "            + COALESCE((SELECT C.Shift FROM kelvaro_test.clock AS C), interval ''0'')'; "
                       "END IF; END $$"),
        conn);
  }

  qint64 m_shift = 0;
};

}  // namespace taxsubmittest
