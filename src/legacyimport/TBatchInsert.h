#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class TADOConnection;

// Appends rows to one table with bound multi-row INSERT statements: the rows
// collect until a statement's worth is there, then go in one round trip. The
// table and column names are the program's own; every value is bound.
class TBatchInsert {
 public:
  TBatchInsert(TADOConnection& conn, QString table, QStringList columns, int rowsPerStatement = 250);
  ~TBatchInsert() = default;

  // A column written by an SQL expression of the program's own (a sequence's
  // next value) instead of a bound value; its place in add() is ignored.
  void setExpression(const QString& column, const QString& sqlExpression);

  // One value per column, in the columns' order.
  void add(QVariantList values);
  // Writes the rows still held.
  void flush();
  qint64 written() const { return m_written; }

 private:
  QString statementFor(int rows) const;

  TADOConnection& m_conn;
  QString m_table;
  QStringList m_columns;
  QVector<QString> m_expressions;
  int m_rowsPerStatement;
  QVector<QVariantList> m_rows;
  qint64 m_written = 0;
  QString m_fullText;  // the text of a full statement, made once
};
