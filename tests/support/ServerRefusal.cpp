#include "ServerRefusal.h"

#include <gtest/gtest.h>

#include "TestEnv.h"

namespace testsupport {

ServerRefusal::ServerRefusal(TADOConnection& fixture) : m_conn(fixture) {
  run(QStringLiteral("CREATE TABLE IF NOT EXISTS zz_refusal (State text)"));
  run(QStringLiteral("CREATE OR REPLACE FUNCTION zz_refuse_now() RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
                     "IF EXISTS (SELECT 1 FROM zz_refusal) THEN "
                     "RAISE EXCEPTION 'refused' USING ERRCODE = (SELECT State FROM zz_refusal LIMIT 1); END IF; END $$"));
  run(QStringLiteral("CREATE OR REPLACE FUNCTION zz_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "PERFORM zz_refuse_now(); RETURN NULL; END $$"));
}

void ServerRefusal::run(const QString& sql) { EXPECT_EQ(tryExec(m_conn, sql), QString()) << sql.toStdString(); }

void ServerRefusal::onWrites(const QString& table, const QString& event) {
  run(QStringLiteral("CREATE TRIGGER zz_refuse BEFORE %1 ON %2 FOR EACH STATEMENT EXECUTE FUNCTION zz_refuse()")
          .arg(event, table));
}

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
  run(QStringLiteral("DELETE FROM zz_refusal"));
  if (sqlState.isEmpty()) return;
  EXPECT_EQ(tryExec(m_conn, QStringLiteral("INSERT INTO zz_refusal VALUES (:s)"), {{QStringLiteral("s"), sqlState}}),
            QString());
}

}  // namespace testsupport
