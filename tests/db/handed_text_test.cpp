// No server function runs a text it is handed: a function may build a
// statement from its own fragments (values bound through USING, names through
// the quoting helpers), never run a parameter's text, nor call a function
// whose name it makes from one.
#include <QRegularExpression>

#include "TestEnv.h"
#include "db/TADOQuery.h"

using testsupport::DbTest;

namespace {

class HandedTextTest : public DbTest {};

TEST_F(HandedTextTest, NoFunctionRunsATextItIsHanded) {
  TADOQuery q;
  q.Open(*fixture,
         "SELECT P.oid::regprocedure::text AS F, P.prosrc AS Src, "
         "array_to_string(ARRAY(SELECT N FROM unnest(P.proargnames, COALESCE(P.proallargtypes, P.proargtypes::oid[])) AS A(N, T) "
         "WHERE A.T IN ('text'::regtype, 'varchar'::regtype, 'bpchar'::regtype) AND A.N <> ''), ',') AS Args "
         "FROM pg_proc AS P JOIN pg_language AS L ON L.oid = P.prolang "
         "JOIN pg_namespace AS S ON S.oid = P.pronamespace "
         "WHERE L.lanname = 'plpgsql' AND S.nspname NOT IN ('pg_catalog', 'information_schema')");
  int functions = 0;
  QStringList running;
  for (; !q.Eof(); q.Next()) {
    ++functions;
    const QString src = q.FieldByName("Src").AsString();
    const QStringList args = q.FieldByName("Args").AsString().split(',', Qt::SkipEmptyParts);
    for (const QString& a : args) {
      // EXECUTE arg, EXECUTE format(arg ...), FOR .. IN EXECUTE arg, OPEN c FOR EXECUTE arg
      const QRegularExpression run(
          QStringLiteral("\\bEXECUTE\\s+(format\\s*\\(\\s*)?%1\\b").arg(QRegularExpression::escape(a)),
          QRegularExpression::CaseInsensitiveOption);
      // a function name made from a parameter: format('... %I(', ... || arg || ...)
      const QRegularExpression named(
          QStringLiteral("%I\\s*\\([^;]*\\|\\|\\s*%1\\b").arg(QRegularExpression::escape(a)),
          QRegularExpression::CaseInsensitiveOption);
      if (run.match(src).hasMatch() || named.match(src).hasMatch())
        running << q.FieldByName("F").AsString() + " runs " + a;
    }
  }
  EXPECT_GT(functions, 100);  // the catalogue was read
  EXPECT_TRUE(running.isEmpty()) << running.join("\n").toStdString();
}

}  // namespace
