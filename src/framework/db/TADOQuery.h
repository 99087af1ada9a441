#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "db/SqlParams.h"
#include "db/TFieldKind.h"

class TADOConnection;
class TDbCursor;
class PgResult;
struct pg_result;

// One field of the current row, read in the ways callers need.
class TFieldValue {
 public:
  TFieldValue() = default;
  explicit TFieldValue(QVariant v) : m_v(std::move(v)) {}
  bool IsNull() const { return m_v.isNull(); }
  QString AsString() const;
  qint64 AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  const QVariant& Value() const { return m_v; }

 private:
  QVariant m_v;
};

// Stand-in for an ADO query: the rows of one result, a current row, fields by
// name (case-insensitive). Numeric values arrive as exact text.
//
// Open reads every row into memory. OpenForward reads a large result from a
// server-side cursor in blocks, as the caller moves on: the first rows are
// there before the last has been read, and only the rows not yet passed are
// held. Rows keep their numbers from the start of the result in both modes.
//
// Rows are held as the server sent them and a cell becomes a QVariant when it
// is read: a window over a hundred thousand rows converts the screenful it
// paints, not every cell first. Row() and SetValue() keep a converted copy of
// their row. Value() and FieldByName() change nothing, so two threads may read
// one dataset; Row(), SetValue() and the moving calls belong to one thread.
class TADOQuery {
 public:
  TADOQuery();
  ~TADOQuery();
  TADOQuery(TADOQuery&&) noexcept;
  TADOQuery& operator=(TADOQuery&&) noexcept;
  // A copy holds the rows read so far; it does not read further.
  TADOQuery(const TADOQuery& o);
  TADOQuery& operator=(const TADOQuery& o);

  // Runs the SQL with its bound values and caches the rows; stands on the first row.
  void Open(TADOConnection& conn, const QString& sql, const SqlParams& params = {});
  // Opens the SQL forward-only, reading blockRows rows at a time; stands on
  // the first row. The cursor lives in the connection's transaction, or in
  // one of its own that ends with the last row (or Close): meant for a
  // connection of its own, or for reading through at once.
  void OpenForward(TADOConnection& conn, const QString& sql, const SqlParams& params = {}, int blockRows = 2000);
  void Requery();
  void Close();
  bool Active() const { return m_active; }

  // Forward mode: whether every row of the result has arrived.
  bool IsForward() const { return m_blockRows > 0; }
  bool AllRead() const;
  // Forward mode: reads the next block and keeps it after the rows held;
  // false when no row was left.
  bool FetchMore();
  // Forward mode: the rows before this one are no longer needed.
  void ReleaseBefore(int row);
  // Cached mode: adds the rows of another result of the same fields after the
  // rows held (the next page of a list read a page at a time); the current row
  // and the SQL stay. False (nothing added) when the fields differ.
  bool AppendRows(const TADOQuery& more);
  // The number of the first row held (0 unless rows were released).
  int FirstHeldRow() const { return m_base; }

  bool IsEmpty() const { return RecordCount() == 0; }
  // Rows read so far (all of them, except in forward mode before AllRead()).
  int RecordCount() const { return m_base + int(m_src.size()); }
  bool Eof() const { return m_row >= RecordCount(); }
  bool Bof() const { return m_row <= 0; }
  void First();
  void Last();
  // In forward mode, moving past the rows held reads the next block.
  void Next();
  void Prior();
  int RecNo() const { return m_row; }
  void SetRecNo(int row);

  // A calculated field: worked out from the other fields of its row when it is
  // read, never sent by the server. It follows the result's own fields and
  // stays through Close, Open and Requery. The function reads the row through
  // Value(row, ...) and changes nothing.
  using CalcField = std::function<QVariant(const TADOQuery& q, int row)>;
  void AddCalcField(const QString& name, CalcField calc);

  TFieldValue FieldByName(const QString& name) const;
  bool HasField(const QString& name) const { return m_index.contains(name.toLower()); }
  int FieldIndex(const QString& name) const { return m_index.value(name.toLower(), -1); }
  const QStringList& FieldNames() const { return m_fields; }
  TFieldKind FieldKind(int column) const { return m_kinds.value(column, TFieldKind::Other); }
  // The decimals the column's type keeps, or -1 where it does not say (PgExec::fieldDecimals).
  int FieldDecimals(int column) const { return m_decimals.value(column, -1); }
  // Rows by their number; in forward mode only the rows held.
  QVariant Value(int row, int column) const { return cell(heldIndex(row), column); }
  const QVector<QVariant>& Row(int row) const { return converted(heldIndex(row)); }
  void SetValue(int row, int column, const QVariant& v);

  const QString& SQL() const { return m_sql; }
  const SqlParams& Params() const { return m_params; }
  TADOConnection* Connection() const { return m_conn; }

 private:
  // Where a held row's cells are in the results kept.
  struct RowSource {
    const pg_result* result = nullptr;
    int row = 0;
  };
  int heldIndex(int row) const;
  QVariant cell(int i, int column) const;
  const QVector<QVariant>& converted(int i) const;
  void takeRows(PgResult&& r);
  void dropUnusedResults();
  void setFields(const pg_result* r);
  QVariant calculated(int i, int column) const;
  void openCursor();

  TADOConnection* m_conn = nullptr;
  QString m_sql;
  SqlParams m_params;
  bool m_active = false;
  int m_row = 0;
  QStringList m_fields;  // the result's own, then the calculated
  QVector<TFieldKind> m_kinds;  // the result's own fields
  QVector<int> m_decimals;      // the same fields' decimals by their type
  QHash<QString, int> m_index;
  int m_resultFields = 0;
  QVector<QPair<QString, CalcField>> m_calc;
  // The results the held rows come from, shared with copies (a result does
  // not change once read); per held row its source and, once converted or
  // changed, its values (empty until then).
  std::vector<std::shared_ptr<const PgResult>> m_results;
  QVector<RowSource> m_src;
  mutable QVector<QVector<QVariant>> m_rows;
  int m_base = 0;       // number of m_rows[0]
  int m_blockRows = 0;  // forward mode when > 0
  std::unique_ptr<TDbCursor> m_cursor;
};
