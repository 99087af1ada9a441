/*
 * Makes the server raise a chosen error state inside ordinary statements, and checks how the
 * program's windows cope with it. A one-row table holds the state; triggers and wrapped functions
 * look there on each call and raise it, or do nothing while the table is empty. Tests first
 * install these with onWrites or onCallsOf, then switch them with refuse. expectRefusals drives a
 * list of works through each state and compares the messages, the screen and the stored data.
 */
#include "ServerRefusal.h"

#include <gtest/gtest.h>

#include "TestEnv.h"

namespace testsupport {

ServerRefusal::ServerRefusal(TADOConnection& fixture) : m_conn(fixture) {
  run(QStringLiteral("CREATE TABLE IF NOT EXISTS zz_refusal (State text)"));
  run(QStringLiteral("CREATE OR REPLACE FUNCTION zz_refuse_now() RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
                     "IF EXISTS (SELECT 1 FROM zz_refusal) THEN "
                     "RAISE EXCEPTION 'refused' USING ERRCODE = (SELECT State FROM zz_refusal LIMIT 1); END IF; END $$"));
  // A statement trigger's return value is ignored, so RETURN NULL does not suppress the write when
  // nothing is refused.
  run(QStringLiteral("CREATE OR REPLACE FUNCTION zz_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "PERFORM zz_refuse_now(); RETURN NULL; END $$"));
}

void ServerRefusal::run(const QString& sql) { EXPECT_EQ(tryExec(m_conn, sql), QString()) << sql.toStdString(); }

// The trigger fires once per statement, even for one that touches no row. Its name is fixed, so a
// table can be given one such trigger; name several events in one call, as in "INSERT OR UPDATE".
void ServerRefusal::onWrites(const QString& table, const QString& event) {
  run(QStringLiteral("CREATE TRIGGER zz_refuse BEFORE %1 ON %2 FOR EACH STATEMENT EXECUTE FUNCTION zz_refuse()")
          .arg(event, table));
}

// INTO STRICT fails if the name is missing or overloaded. With two arguments the wrapper for f
// calls f_zz($1, $2); with none, string_agg gives null, which format prints as nothing, leaving
// f_zz(). Call it once per name, as the name with _zz is then taken.
void ServerRefusal::onCallsOf(const QString& name) {
  // the function goes aside; one of its name, arguments and result asks
  // first whether to refuse and then hands on to it
  run(QStringLiteral(
          "DO $$ DECLARE p pg_proc; f text := lower('%1'); calls text; BEGIN "
          "SELECT * INTO STRICT p FROM pg_proc WHERE proname = f AND pronamespace = 'public'::regnamespace; "
          "EXECUTE format('ALTER FUNCTION %s RENAME TO %I', p.oid::regprocedure, f || '_zz'); "
          "calls := format('%I(%s)', f || '_zz', (SELECT string_agg('$' || i, ', ') FROM generate_series(1, p.pronargs) i)); "
          "EXECUTE format('CREATE FUNCTION %I(%s) RETURNS %s LANGUAGE plpgsql AS %L', f, "
          "pg_get_function_arguments(p.oid), pg_get_function_result(p.oid), "
          "CASE WHEN p.proretset THEN 'BEGIN PERFORM zz_refuse_now(); RETURN QUERY SELECT * FROM ' || calls || '; END' "
          "ELSE 'BEGIN PERFORM zz_refuse_now(); RETURN ' || calls || '; END' END); END $$")
          .arg(name));
}

void ServerRefusal::refuse(const QString& sqlState) {
  // Clearing first leaves at most one row, so the newest state replaces the one before it.
  run(QStringLiteral("DELETE FROM zz_refusal"));
  if (sqlState.isEmpty()) return;
  EXPECT_EQ(tryExec(m_conn, QStringLiteral("INSERT INTO zz_refusal VALUES (:s)"), {{QStringLiteral("s"), sqlState}}),
            QString());
}

namespace {
// Why, then what was not done, then what to do; a full lock table asks for a
// moment's wait.
QString sentence(const QString& state, const char* notDone, const char* again) {
  const bool lockTable = state == QLatin1String("53200");
  return QString::fromUtf8(lockTable ? "حافظه قفل های سرور پایگاه داده برای این کار کافی نبود و سرور آن را متوقف کرد؛ "
                                     : "این کار هم زمان با کار کاربر دیگری روی همین اطلاعات انجام شد و سرور آن را "
                                       "متوقف کرد؛ ") +
         QString::fromUtf8(notDone) + QStringLiteral(" ") + (lockTable ? QStringLiteral("کمی بعد ") : QString()) +
         QString::fromUtf8(again);
}
}  // namespace

QString refusedSave(const QString& state) {
  return sentence(state, "چیزی ثبت نشد و آنچه وارد کرده اید باقی است.", "دوباره ذخیره کنید.");
}
QString refusedRecord(const QString& state) { return sentence(state, "چیزی ثبت نشد.", "دوباره ثبت کنید."); }
QString refusedDelete(const QString& state) { return sentence(state, "چیزی حذف نشد.", "دوباره حذف کنید."); }
QString refusedReport(const QString& state) {
  return sentence(state, "گزارش ساخته نشد.", "گزارش را دوباره باز کنید.");
}

void expectRefusals(const std::function<void(const QString&)>& refuse, RecordingAnswerer& answers,
                    const QList<RefusedWork>& works) {
  for (const RefusedWork& w : works) {
    SCOPED_TRACE(w.name);
    if (w.prepare) w.prepare();
    // Taken once per work, so a change made under the first state still shows under the later
    // ones. For the same reason prepare is not repeated, and run must be able to start again from
    // where a refusal left the window.
    const QStringList before = w.stored();
    for (const char* s : kRefusalStates) {
      const QString state = QString::fromLatin1(s);
      SCOPED_TRACE(s);
      refuse(state);
      answers.entries.clear();
      EXPECT_EQ(w.run(), w.screen);
      EXPECT_EQ(answers.texts(), w.asked + QStringList{w.said(state)} + w.leaving);
      // The error follows the questions: with two questions asked it is entry 2. value() gives a
      // default entry instead of reading past the end when the message never came.
      EXPECT_EQ(answers.entries.value(int(w.asked.size())).kind, int(ErrorMsg));
      EXPECT_EQ(w.stored(), before);
    }
    // the refusal gone, the same work goes through
    refuse(QString());
    answers.entries.clear();
    w.run();
    // This shows that the work does change the stored data, without which the equality checks
    // above would prove nothing.
    EXPECT_NE(w.stored(), before);
  }
}

}  // namespace testsupport
