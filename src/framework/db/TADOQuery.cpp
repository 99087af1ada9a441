/*
 * Reads the rows of one SQL result and serves them by row number and field. Open and OpenForward
 * store the connection, SQL and values, then leave the running to Requery, which takes either the
 * whole result or the first block of a cursor. takeRows adds one entry per row to both m_src and
 * m_rows, which must keep the same length; cell and converted make values from the kept results on
 * demand. Row numbers count from the start of the result, and heldIndex subtracts m_base to find a
 * row's entry.
 */
#include "db/TADOQuery.h"

#include <libpq-fe.h>

#include "core/Exceptions.h"
#include "db/DbCursor.h"
#include "db/PgExec.h"
#include "db/TADOConnection.h"

QString TFieldValue::AsString() const {
  if (m_v.isNull()) return QString();
  return m_v.toString();
}

qint64 TFieldValue::AsInteger() const {
  if (m_v.isNull()) return 0;
  bool ok = false;
  const QString s = m_v.toString().trimmed();
  qint64 n = s.toLongLong(&ok);
  if (ok) return n;
  // exact numeric text such as "12.000"
  const int dot = s.indexOf(QLatin1Char('.'));
  // The part after the dot is cut off, not rounded: "12.75" gives 12. Text with nothing before the
  // dot, such as ".5", ends in the exception.
  if (dot > 0) {
    n = s.left(dot).toLongLong(&ok);
    if (ok) return n;
  }
  if (m_v.typeId() == QMetaType::Bool) return m_v.toBool() ? 1 : 0;
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

double TFieldValue::AsFloat() const {
  if (m_v.isNull()) return 0.0;
  bool ok = false;
  const double d = m_v.toString().toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(m_v.toString()));
  return d;
}

bool TFieldValue::AsBoolean() const {
  if (m_v.isNull()) return false;
  if (m_v.typeId() == QMetaType::Bool) return m_v.toBool();
  const QString s = m_v.toString().trimmed().toLower();
  return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("f"));
}

TADOQuery::TADOQuery() = default;
TADOQuery::~TADOQuery() = default;
TADOQuery::TADOQuery(TADOQuery&&) noexcept = default;
TADOQuery& TADOQuery::operator=(TADOQuery&&) noexcept = default;

// The cursor is left out, since it has one owner. The raw result pointers in m_src stay valid here
// because the copy shares ownership of m_results.
TADOQuery::TADOQuery(const TADOQuery& o)
    : m_conn(o.m_conn),
      m_sql(o.m_sql),
      m_params(o.m_params),
      m_active(o.m_active),
      m_row(o.m_row),
      m_fields(o.m_fields),
      m_kinds(o.m_kinds),
      m_decimals(o.m_decimals),
      m_index(o.m_index),
      m_resultFields(o.m_resultFields),
      m_calc(o.m_calc),
      m_results(o.m_results),
      m_src(o.m_src),
      m_rows(o.m_rows),
      m_base(o.m_base),
      m_blockRows(o.m_blockRows) {}

TADOQuery& TADOQuery::operator=(const TADOQuery& o) {
  if (this != &o) {
    TADOQuery copy(o);
    *this = std::move(copy);
  }
  return *this;
}

void TADOQuery::Open(TADOConnection& conn, const QString& sql, const SqlParams& params) {
  Close();
  m_conn = &conn;
  m_sql = sql;
  m_params = params;
  m_blockRows = 0;
  Requery();
}

void TADOQuery::OpenForward(TADOConnection& conn, const QString& sql, const SqlParams& params, int blockRows) {
  Close();
  m_conn = &conn;
  m_sql = sql;
  m_params = params;
  m_blockRows = qMax(1, blockRows);
  Requery();
}

bool TADOQuery::AppendRows(const TADOQuery& more) {
  // Only the number of fields is compared, so the caller must pass rows whose columns have the
  // same order and meaning.
  if (!m_active || IsForward() || more.m_fields.size() != m_fields.size()) return false;
  m_results.insert(m_results.end(), more.m_results.begin(), more.m_results.end());
  m_src += more.m_src;
  m_rows += more.m_rows;
  return true;
}

void TADOQuery::Close() {
  m_cursor.reset();
  m_active = false;
  m_row = 0;
  m_base = 0;
  m_fields.clear();
  m_kinds.clear();
  m_decimals.clear();
  m_resultFields = 0;
  m_index.clear();
  m_results.clear();
  m_src.clear();
  m_rows.clear();
}

void TADOQuery::AddCalcField(const QString& name, CalcField calc) {
  // The name enters m_fields only when setFields runs, so a field added while the dataset is open
  // appears after the next Open or Requery.
  m_calc.append({name, std::move(calc)});
}

void TADOQuery::setFields(const pg_result* r) {
  const QStringList fields = r ? PgExec::fieldNames(r) : QStringList();
  m_fields = fields;
  m_resultFields = int(fields.size());
  m_kinds.resize(m_resultFields);
  m_decimals.resize(m_resultFields);
  for (int i = 0; i < m_resultFields; ++i) {
    m_kinds[i] = PgExec::fieldKind(r, i);
    m_decimals[i] = PgExec::fieldDecimals(r, i);
  }
  if (!fields.isEmpty())
    for (const auto& c : m_calc) m_fields << c.first;
  m_index.clear();
  for (int i = 0; i < m_fields.size(); ++i) {
    const QString key = m_fields[i].toLower();
    // The first of two equal names wins: with columns "id" and "ID", a lookup by name gives column
    // 0 and the second is reached only by number.
    if (!m_index.contains(key)) m_index.insert(key, i);
  }
}

void TADOQuery::Requery() {
  if (!m_conn) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  m_cursor.reset();
  m_active = false;
  m_results.clear();
  m_src.clear();
  m_rows.clear();
  m_base = 0;
  m_row = 0;
  try {
    if (m_blockRows > 0) {
      openCursor();
    } else {
      PgResult r = PgExec::exec(*m_conn, m_sql, m_params);
      if (r.hasRows()) {
        setFields(r.get());
        takeRows(std::move(r));
      } else {
        // A statement that returns no rows still leaves the dataset active, with no fields and no
        // records.
        setFields(nullptr);
      }
    }
  } catch (...) {
    Close();
    throw;
  }
  m_active = true;
}

void TADOQuery::openCursor() {
  PgResult first;
  auto cursor = std::make_unique<TDbCursor>(*m_conn, m_sql, m_params, m_blockRows, first);
  setFields(first.get());
  takeRows(std::move(first));
  // When the first block already held the whole result the cursor is not kept, so AllRead() is
  // true at once.
  if (cursor->isOpen()) m_cursor = std::move(cursor);
}

bool TADOQuery::AllRead() const { return !m_cursor; }

bool TADOQuery::FetchMore() {
  if (!m_cursor) return false;
  const int before = int(m_src.size());
  try {
    PgResult r = m_cursor->fetch();
    if (r.get()) takeRows(std::move(r));
  } catch (...) {
    // The rows already held survive a failed fetch; only further reading ends.
    m_cursor.reset();
    throw;
  }
  if (!m_cursor->isOpen()) m_cursor.reset();
  return int(m_src.size()) > before;
}

void TADOQuery::takeRows(PgResult&& r) {
  const int n = PQntuples(r.get());
  if (n <= 0) return;
  auto kept = std::make_shared<const PgResult>(std::move(r));
  const pg_result* res = kept->get();
  m_results.push_back(std::move(kept));
  m_src.reserve(m_src.size() + n);
  for (int i = 0; i < n; ++i) m_src.append(RowSource{res, i});
  // The new entries are empty vectors, which marks their rows as not yet converted. With 2000 rows
  // held and 500 arriving, entries 2000 to 2499 are empty.
  m_rows.resize(m_src.size());
}

void TADOQuery::dropUnusedResults() {
  // rows go from the front, so the results before the first held row's are done with
  const pg_result* first = m_src.isEmpty() ? nullptr : m_src.front().result;
  auto keep = m_results.begin();
  while (keep != m_results.end() && (*keep)->get() != first) ++keep;
  // With no row held, first is null and matches no result, so all of them are freed.
  m_results.erase(m_results.begin(), keep);
}

QVariant TADOQuery::cell(int i, int column) const {
  const QVector<QVariant>& done = m_rows.at(i);
  if (!done.isEmpty()) return done.at(column);
  if (column < 0 || column >= m_fields.size())
    throw Exception(QStringLiteral("Column %1 is not in the dataset").arg(column), QStringLiteral("EDatabaseError"));
  if (column >= m_resultFields) return calculated(i, column);
  const RowSource& s = m_src.at(i);
  return PgExec::value(s.result, s.row, column);
}

QVariant TADOQuery::calculated(int i, int column) const {
  // The function expects a row number, not an index: with m_base 4000, entry 5 is passed as row
  // 4005.
  return m_calc.at(column - m_resultFields).second(*this, m_base + i);
}

const QVector<QVariant>& TADOQuery::converted(int i) const {
  QVector<QVariant>& row = m_rows[i];
  if (row.isEmpty() && !m_fields.isEmpty()) {
    const RowSource& s = m_src.at(i);
    // Values are gathered aside so that the row still counts as unconverted while calculated
    // fields read it; cell() then takes their inputs from the server's result instead of a
    // half-filled row.
    QVector<QVariant> values(m_fields.size());
    for (int c = 0; c < m_resultFields; ++c) values[c] = PgExec::value(s.result, s.row, c);
    for (int c = m_resultFields; c < m_fields.size(); ++c) values[c] = calculated(i, c);
    row = std::move(values);
  }
  return row;
}

void TADOQuery::SetValue(int row, int column, const QVariant& v) {
  const int i = heldIndex(row);
  // The row must be converted first, because its vector may still be empty and the next line
  // writes into it by index.
  converted(i);
  m_rows[i][column] = v;
  // the calculated fields follow the changed row
  for (int c = m_resultFields; c < m_fields.size(); ++c)
    if (c != column) m_rows[i][c] = calculated(i, c);
}

void TADOQuery::ReleaseBefore(int row) {
  const int drop = qBound(0, row - m_base, int(m_src.size()));
  if (drop <= 0) return;
  m_src.remove(0, drop);
  m_rows.remove(0, drop);
  // Raising m_base by the rows dropped leaves RecordCount() and the numbers of the remaining rows
  // unchanged. The current row is not moved.
  m_base += drop;
  dropUnusedResults();
}

int TADOQuery::heldIndex(int row) const {
  const int i = row - m_base;
  if (i < 0 || i >= m_src.size())
    throw Exception(QStringLiteral("Row %1 is not held by the dataset").arg(row), QStringLiteral("EDatabaseError"));
  return i;
}

void TADOQuery::First() {
  if (m_base > 0)
    throw Exception(QStringLiteral("The dataset reads forward only"), QStringLiteral("EDatabaseError"));
  m_row = 0;
}

void TADOQuery::Last() {
  while (m_cursor) {
    // The last row is kept back in case the next block turns out empty. With 2000 rows held, row
    // 1999 stays; if 500 more arrive, the count is 2500 and the dataset stands on row 2499.
    ReleaseBefore(RecordCount() - 1);
    FetchMore();
  }
  m_row = m_src.isEmpty() ? m_base : RecordCount() - 1;
}

void TADOQuery::Next() {
  if (m_row >= RecordCount()) return;
  ++m_row;
  if (m_row == RecordCount() && m_cursor) {
    // The whole passed block is let go before the next is read, so about one block is in memory at
    // a time. If nothing arrives, m_row equals RecordCount() and Eof() is true.
    ReleaseBefore(m_row);
    FetchMore();
  }
}

void TADOQuery::Prior() {
  if (m_row <= 0) return;
  if (m_row - 1 < m_base)
    throw Exception(QStringLiteral("The dataset reads forward only"), QStringLiteral("EDatabaseError"));
  --m_row;
}

void TADOQuery::SetRecNo(int row) {
  if (row < m_base)
    throw Exception(QStringLiteral("The dataset reads forward only"), QStringLiteral("EDatabaseError"));
  while (row >= RecordCount() && m_cursor) {
    // Skipped blocks are dropped as they are passed. In blocks of 2000, going from the first block
    // to row 4500 ends with m_base 4000; a number past the end stops at Eof.
    ReleaseBefore(qMin(row, RecordCount()));
    FetchMore();
  }
  m_row = qBound(0, row, RecordCount());
}

TFieldValue TADOQuery::FieldByName(const QString& name) const {
  const int i = m_index.value(name.toLower(), -1);
  if (i < 0) throw Exception(QStringLiteral("Field '%1' not found").arg(name), QStringLiteral("EDatabaseError"));
  const int r = m_row - m_base;
  // Without a current row (empty result, Eof, or a released row) the value is null and reads as
  // "", 0 or false, while an unknown name throws.
  if (r < 0 || r >= m_src.size()) return TFieldValue();
  return TFieldValue(cell(r, i));
}
