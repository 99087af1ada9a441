/*
 * Collects rows in memory and writes them as multi-row INSERT statements. add() flushes by itself
 * when a statement is full; the caller must call flush() after the last row, because the
 * destructor writes nothing.
 */
#include "TBatchInsert.h"

#include "core/Exceptions.h"
#include "db/SqlParams.h"
#include "db/TADO.h"

// The expressions are sized from m_columns, not from the moved-from argument, which works because
// m_columns is declared before m_expressions. At least one row per statement is enforced.
TBatchInsert::TBatchInsert(TADOConnection& conn, QString table, QStringList columns, int rowsPerStatement)
    : m_conn(conn),
      m_table(std::move(table)),
      m_columns(std::move(columns)),
      m_expressions(m_columns.size()),
      m_rowsPerStatement(qMax(1, rowsPerStatement)) {}

void TBatchInsert::setExpression(const QString& column, const QString& sqlExpression) {
  const int i = m_columns.indexOf(column);
  if (i < 0) throw Exception(QStringLiteral("TBatchInsert: no column ") + column);
  m_expressions[i] = sqlExpression;
  // The cached text was made with the earlier expressions, so it has to be built again.
  m_fullText.clear();
}

void TBatchInsert::add(QVariantList values) {
  if (values.size() != m_columns.size())
    throw Exception(QStringLiteral("TBatchInsert: %1 values for %2 columns of %3")
                        .arg(values.size())
                        .arg(m_columns.size())
                        .arg(m_table));
  m_rows.append(std::move(values));
  if (m_rows.size() >= m_rowsPerStatement) flush();
}

QString TBatchInsert::statementFor(int rows) const {
  QString sql = QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + m_columns.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES ");
  for (int r = 0; r < rows; ++r) {
    if (r) sql += QStringLiteral(", ");
    sql += QLatin1Char('(');
    for (int c = 0; c < m_columns.size(); ++c) {
      if (c) sql += QStringLiteral(", ");
      if (!m_expressions[c].isEmpty()) sql += m_expressions[c];
      else sql += QStringLiteral(":v%1_%2").arg(r).arg(c);
    }
    sql += QLatin1Char(')');
  }
  return sql;
}

void TBatchInsert::flush() {
  if (m_rows.isEmpty()) return;
  const int n = int(m_rows.size());
  // Only the full-size text is kept. With 250 rows per statement, 600 rows use it twice, and the
  // last 100 get a text of their own.
  if (n == m_rowsPerStatement && m_fullText.isEmpty()) m_fullText = statementFor(n);
  const QString sql = n == m_rowsPerStatement ? m_fullText : statementFor(n);
  SqlParams p;
  // The names must match those statementFor() writes, such as v0_2 for the third column of the
  // first row. Columns with an expression have no placeholder and so are skipped.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < m_columns.size(); ++c)
      if (m_expressions[c].isEmpty()) p.add(QStringLiteral("v%1_%2").arg(r).arg(c), m_rows[r][c]);
  TADO().ExecuteSQLCmd(sql, m_conn, p);
  m_written += n;
  m_rows.clear();
}
