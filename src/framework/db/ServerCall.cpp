/*
 * Turns a function name and a chain of named arguments into one SELECT over that function, with
 * the values bound. Arg() grows the argument text and the value list side by side, CallText()
 * joins the text, and Exec(), Open() and the cursor methods put it into the statement they run.
 * Exec() has to come before Out() and Scalar(), which read the result it stored. Cursor calls read
 * twice: first the cursor names, then the rows behind them.
 */
#include "db/ServerCall.h"

#include <QRegularExpression>

#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/Transaction.h"

QString TServerCall::quoteName(const QString& name, bool allowSchema) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  // "dbo.SP_X" becomes "dbo"."sp_x" where a schema is allowed. An empty name, or an empty part as
  // in "a.", fails the pattern below and throws.
  const QStringList parts = name.split(QLatin1Char('.'));
  if (parts.size() > (allowSchema ? 2 : 1))
    throw Exception(QStringLiteral("Invalid server object name '%1'").arg(name), QStringLiteral("EDatabaseError"));
  QStringList quoted;
  for (const QString& p : parts) {
    if (!plain.match(p).hasMatch())
      throw Exception(QStringLiteral("Invalid server object name '%1'").arg(name), QStringLiteral("EDatabaseError"));
    quoted << TADO::quoteIdentifier(p.toLower());
  }
  return quoted.join(QLatin1Char('.'));
}

TServerCall::TServerCall(TADOConnection& conn, const QString& functionName)
    : m_conn(conn), m_function(quoteName(functionName, true)) {}

TServerCall& TServerCall::Arg(const QString& name, const QVariant& value, const QString& sqlType) {
  // A type cannot be bound, so its text is checked: "numeric(18,2)" and "int[]" pass, a quote,
  // colon or semicolon throws.
  static const QRegularExpression typeName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ,()\\[\\]]*$"));
  if (!sqlType.isEmpty() && !typeName.match(sqlType).hasMatch())
    throw Exception(QStringLiteral("Invalid type name '%1'").arg(sqlType), QStringLiteral("EDatabaseError"));
  // Numbered by the arguments so far, so it has to be taken before m_args grows: the first is sc0,
  // the second sc1.
  const QString placeholder = QStringLiteral("sc%1").arg(m_args.size());
  m_args << quoteName(name, false) + QStringLiteral(" => :") + placeholder +
                (sqlType.isEmpty() ? QString() : QStringLiteral("::") + sqlType);
  m_params.add(placeholder, value);
  return *this;
}

TServerCall& TServerCall::Arg(const QString& name, const Money& value) {
  return Arg(name, value.toVariant(), QStringLiteral("numeric"));
}

TServerCall& TServerCall::ArgNull(const QString& name, const QString& sqlType) {
  return Arg(name, QVariant(), sqlType);
}

QString TServerCall::CallText() const {
  return m_function + QLatin1Char('(') + m_args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void TServerCall::Exec() { m_result.Open(m_conn, QStringLiteral("SELECT * FROM ") + CallText(), m_params); }

TFieldValue TServerCall::Out(const QString& name) const { return m_result.FieldByName(name); }

QVariant TServerCall::Scalar() const {
  if (m_result.IsEmpty() || m_result.FieldNames().isEmpty()) return QVariant();
  return m_result.Value(0, 0);
}

void TServerCall::Open(TADOQuery& query, const QString& columns, const QString& tail, const SqlParams& tailParams) {
  // A copy, so the tail's values do not stay in the call. They share one list with sc0, sc1..., so
  // the tail needs other names.
  SqlParams all = m_params;
  all.append(tailParams);
  QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + CallText();
  if (!tail.isEmpty()) sql += QLatin1Char(' ') + tail;
  query.Open(m_conn, sql, all);
}

void TServerCall::OpenCursor(TADOQuery& query) { OpenCursors({&query}); }

void TServerCall::OpenCursors(const std::vector<TADOQuery*>& queries) {
  OpenCursorsOf(m_conn, QStringLiteral("SELECT * FROM ") + CallText(), m_params, queries, m_function);
}

void TServerCall::OpenCursorsOf(TADOConnection& conn, const QString& sql, const SqlParams& params,
                                const std::vector<TADOQuery*>& queries, const QString& what) {
  // Cursors live until the end of the transaction that made them.
  TTransaction tx(conn);
  TADOQuery names;
  names.Open(conn, sql, params);
  QStringList cursors;
  // Row by row, then column by column. A NULL is skipped, which moves later cursors one dataset
  // forward.
  for (int r = 0; r < names.RecordCount(); ++r)
    for (int c = 0; c < names.FieldNames().size(); ++c)
      if (!names.Value(r, c).isNull()) cursors << names.Value(r, c).toString();
  if (cursors.size() < int(queries.size()))
    throw EDatabaseError(QStringLiteral("%1 returned %2 cursor(s), %3 expected")
                             .arg(what)
                             .arg(cursors.size())
                             .arg(queries.size()));
  // Runs over the cursors, not the datasets: surplus ones, and those given a null dataset, are
  // closed unread.
  for (int i = 0; i < cursors.size(); ++i) {
    const QString cursor = TADO::quoteIdentifierPart(cursors.at(i));
    if (i < int(queries.size()) && queries[i])
      queries[i]->Open(conn, QStringLiteral("FETCH ALL FROM ") + cursor);
    TADOQuery closer;
    closer.Open(conn, QStringLiteral("CLOSE ") + cursor);
  }
  tx.Commit();
}
