/*
 * Sends SQL to the server over libpq and turns the returned cells into typed QVariants. Named
 * values are mapped to numbered protocol parameters and converted to wire text; the statement then
 * runs plain, with parameters, or through a plan prepared for its text. The record of those plans
 * lives on the connection, so one run affects later ones: a definition makes the record stale, and
 * the next preparation clears the server's side. Errors of a pipelined run are raised after
 * pipeline mode is left, so the connection stays usable for the next statement.
 */
#include "db/PgExec.h"

#include <libpq-fe.h>
#include <cstring>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/DbErrors.h"
#include "db/SqlPlaceholders.h"
#include "db/TADOConnection.h"

namespace {

// Past this, texts are run without preparing (they are not the repeated kind).
constexpr int kMaxPrepared = 256;
// Limit on remembered texts, prepared or not. On reaching it exec forgets the unprepared ones,
// whose count of uses then starts again from zero.
constexpr int kMaxRemembered = 4000;

// PostgreSQL's fixed numbers for its built-in types, as PQftype reports them. The switches below
// choose conversions by them; a type not listed, such as varchar, is read as text.
enum Oid_ : Oid {
  kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kOid = 26, kXid = 28, kCid = 29,
  kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184,
  kTimeTz = 1266, kNumeric = 1700
};

// The values of one statement, in the order of its $n.
struct Bound {
  // Owns the bytes that values points into, so a Bound must live until libpq has taken the
  // statement.
  std::vector<QByteArray> storage;
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  int count() const { return int(values.size()); }
};

// Lines the values up with $1, $2 and so on, following parsed.names. A name may be bound with or
// without its leading colon. All vectors get their final size first, so the pointers into storage
// stay good.
Bound bind(const TParsedSql& parsed, const SqlParams& params) {
  QHash<QString, int> byName;  // a name bound twice keeps its last value
  const auto& list = params.values();
  for (int i = 0; i < list.size(); ++i) {
    const QString& n = list[i].first;
    byName.insert(n.startsWith(QLatin1Char(':')) ? n.mid(1) : n, i);
  }
  Bound b;
  const int n = int(parsed.names.size());
  b.storage.resize(n);
  b.values.resize(n);
  b.lengths.resize(n);
  b.formats.resize(n);
  for (int i = 0; i < n; ++i) {
    // A placeholder with no value bound to it gives -1 here and goes to the server as null.
    const int at = byName.value(parsed.names[i], -1);
    bool isNull = true, binary = false;
    if (at >= 0) b.storage[i] = PgExec::wireText(list[at].second, &isNull, &binary);
    b.values[i] = isNull ? nullptr : b.storage[i].constData();
    b.lengths[i] = isNull ? 0 : int(b.storage[i].size());
    b.formats[i] = binary ? 1 : 0;
  }
  return b;
}

// Tells whether a text may change what prepared plans rely on. The pattern looks at the start of
// the text only, so a semicolon anywhere counts as well: "SELECT 1; ALTER TABLE ..." hides its
// definition behind the first statement. A wrong yes costs no more than preparing again.
bool isDefinition(const QString& sql) {
  static const QRegularExpression ddl(
      QStringLiteral("^\\s*(CREATE|ALTER|DROP|TRUNCATE|COMMENT|DISCARD|DEALLOCATE|RESET|SET\\s+(SESSION\\s+)?"
                     "search_path)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return ddl.match(sql).hasMatch() || sql.contains(QLatin1Char(';'));
}

// Returns for the states of a finished statement and raises for everything else, which includes a
// missing result and a pipeline step skipped because an earlier one failed.
void check(TADOConnection& conn, PGconn* c, const PgResult& r) {
  const ExecStatusType st = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  switch (st) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
    case PGRES_SINGLE_TUPLE:
      return;
    default:
      Q_UNUSED(conn);
      DbErrors::raise(DbErrors::fromResult(c, r.get()));
  }
}

// "cached plan must not change result type": a definition changed under a prepared plan.
bool planShapeChanged(const PgResult& r) {
  if (!r.get()) return false;
  const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
  return state && qstrcmp(state, "0A000") == 0;
}

}  // namespace

PgResult::~PgResult() {
  if (m_r) PQclear(m_r);
}

// Frees the result held so far before taking the other's. Without the self-check, moving an object
// onto itself would free the result and then lose it.
PgResult& PgResult::operator=(PgResult&& o) noexcept {
  if (this != &o) {
    if (m_r) PQclear(m_r);
    m_r = o.m_r;
    o.m_r = nullptr;
  }
  return *this;
}

// Goes by the kind of result, not the number of rows: a SELECT that finds nothing still gives
// true.
bool PgResult::hasRows() const {
  return m_r && (PQresultStatus(m_r) == PGRES_TUPLES_OK || PQresultStatus(m_r) == PGRES_SINGLE_TUPLE);
}

pg_conn* PgExec::session(TADOConnection& conn) {
  if (!conn.m_conn) throw EConnectionLost(QStringLiteral("the connection is not open"));
  return conn.m_conn;
}

// Gives text for every type except QByteArray, which sets binary so that bind sends the raw bytes.
// When isNull comes back true, the returned bytes mean nothing and bind passes a null pointer.
QByteArray PgExec::wireText(const QVariant& v, bool* isNull, bool* binary) {
  *isNull = false;
  *binary = false;
  if (!v.isValid() || v.isNull()) {
    *isNull = true;
    return {};
  }
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");  // bit columns are smallint 0/1
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      // 17 significant digits bring a double back exactly; 0.1 goes out as 0.10000000000000001.
      return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QString: {
      const QString& s = *static_cast<const QString*>(v.constData());
      // In Qt 6 a QVariant holding a null QString is not itself null, so the string is asked too.
      // An empty but non-null string goes on as empty text, not as null.
      if (s.isNull()) {
        *isNull = true;
        return {};
      }
      return s.toUtf8();
    }
    case QMetaType::QByteArray: {
      const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
      if (b.isNull()) {
        *isNull = true;
        return {};
      }
      *binary = true;  // the bytes as they are (bytea)
      return b;
    }
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      if (d.isNull()) *isNull = true;
      return d.toString(Qt::ISODate).toLatin1();
    }
    case QMetaType::QTime: {
      const QTime t = v.toTime();
      if (!t.isValid()) *isNull = true;
      return t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    }
    case QMetaType::QDateTime: {
      const QDateTime t = v.toDateTime();
      if (!t.isValid()) *isNull = true;
      return t.toString(Qt::ISODateWithMs).toLatin1();
    }
    case QMetaType::QStringList: {
      QVariantList l;
      for (const QString& s : v.toStringList()) l.append(s);
      // A list travels as one parameter holding an array literal, which SQL can take apart with
      // unnest(:n::varchar[]).
      return SqlParams::arrayLiteral(l).toUtf8();
    }
    case QMetaType::QVariantList:
      return SqlParams::arrayLiteral(v.toList()).toUtf8();
    default:
      break;
  }
  // Money gets its type id at run time, so it cannot be a case label above.
  if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>().toString().toUtf8();
  return v.toString().toUtf8();
}

// Without values the text goes through the simple protocol and is never prepared. With values the
// path depends on how often this connection has run the mapped text: parameters on the first run,
// prepare and execute on the second, the stored plan after that.
PgResult PgExec::exec(TADOConnection& conn, const QString& sql, const SqlParams& params) {
  PGconn* c = session(conn);
  if (params.isEmpty()) {
    // Set before the statement runs, so the plans are forgotten even if a script fails halfway.
    // With no record yet there is nothing to forget.
    if (conn.m_prepared && isDefinition(sql)) conn.m_prepared->dropPending = true;
    ++conn.m_roundTrips;
    PgResult r(PQexec(c, sql.toUtf8().constData()));
    check(conn, c, r);
    return r;
  }
  const std::shared_ptr<const TParsedSql> parsed = SqlPlaceholders::cached(sql);
  const Bound b = bind(*parsed, params);
  if (!conn.m_prepared) conn.m_prepared = std::make_unique<TADOConnection::Prepared>();
  TADOConnection::Prepared& prep = *conn.m_prepared;
  // Only the local record is emptied here; the server keeps its statements until deallocate is
  // acted on. nextName is not reset, so a new name cannot clash with one still on the server.
  if (prep.dropPending) {
    prep.entries.clear();
    prep.prepared = 0;
    prep.dropPending = false;
    prep.deallocate = true;
  }
  auto it = prep.entries.find(parsed->text);
  if (it == prep.entries.end()) {
    if (prep.entries.size() >= kMaxRemembered) {
      // forget texts seen once; the prepared ones stay
      for (auto e = prep.entries.begin(); e != prep.entries.end();)
        e = e->name.isEmpty() ? prep.entries.erase(e) : std::next(e);
    }
    it = prep.entries.insert(parsed->text, {});
  }
  TADOConnection::Prepared::Entry& entry = *it;
  // Example: run 1 makes uses 1 and goes with PQexecParams; run 2 makes it 2 and prepares the
  // text, say as kv_1; run 3 finds the name and takes the branch below.
  ++entry.uses;

  if (!entry.name.isEmpty()) {
    ++conn.m_roundTrips;
    PgResult r(PQexecPrepared(c, entry.name.constData(), b.count(), b.values.data(), b.lengths.data(),
                              b.formats.data(), 0));
    if (planShapeChanged(r)) {
      // the rows' shape changed under the plan (a definition changed elsewhere):
      // prepare afresh later; outside a transaction it runs afresh at once
      entry.name.clear();
      entry.uses = 0;
      prep.deallocate = true;
    }
    // Inside a transaction the error has already aborted it and a retry would fail too, so there
    // the error goes to check.
    if (planShapeChanged(r) && PQtransactionStatus(c) == PQTRANS_IDLE) {
      ++conn.m_roundTrips;
      r = PgResult(PQexecParams(c, parsed->text.constData(), b.count(), nullptr, b.values.data(), b.lengths.data(),
                                b.formats.data(), 0));
    }
    check(conn, c, r);
    return r;
  }
  // Once the limit of prepared statements is reached, further texts stay on this path however
  // often they run.
  if (entry.uses < 2 || prep.prepared >= kMaxPrepared) {
    ++conn.m_roundTrips;
    PgResult r(PQexecParams(c, parsed->text.constData(), b.count(), nullptr, b.values.data(), b.lengths.data(),
                            b.formats.data(), 0));
    check(conn, c, r);
    return r;
  }

  // The second run: prepare and execute in one round trip.
  const QByteArray name = "kv_" + QByteArray::number(++prep.nextName);
  const bool drop = prep.deallocate;
  prep.deallocate = false;
  if (PQenterPipelineMode(c) != 1) DbErrors::raise(DbErrors::fromConnection(c));
  bool sent = true;
  // Pipeline mode takes extended-protocol calls only, hence PQsendQueryParams for a text without
  // parameters. It goes first, because after the new PREPARE it would drop that statement too.
  if (drop) sent = PQsendQueryParams(c, "DEALLOCATE ALL", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  sent = sent && PQsendPrepare(c, name.constData(), parsed->text.constData(), b.count(), nullptr) == 1;
  sent = sent && PQsendQueryPrepared(c, name.constData(), b.count(), b.values.data(), b.lengths.data(),
                                     b.formats.data(), 0) == 1;
  sent = sent && PQpipelineSync(c) == 1;
  ++conn.m_roundTrips;
  std::vector<PgResult> results;
  if (sent) {
    const int expected = drop ? 3 : 2;
    // Results come in sending order: the DEALLOCATE if sent, the PREPARE, the execution. libpq
    // ends each statement's results with a null, which must be read before the next statement's
    // appear.
    for (int i = 0; i < expected; ++i) {
      PGresult* r = PQgetResult(c);
      if (!r) break;
      results.emplace_back(r);
      while (PGresult* more = PQgetResult(c)) PQclear(more);
    }
    // The sync result has to be consumed, or PQexitPipelineMode refuses to leave.
    while (PGresult* s = PQgetResult(c)) {  // the sync's own result
      const bool sync = PQresultStatus(s) == PGRES_PIPELINE_SYNC;
      PQclear(s);
      if (sync) break;
    }
  }
  // Leave pipeline mode before anything below raises; PQexec and its like fail on a connection
  // still in it.
  PQexitPipelineMode(c);
  if (!sent || results.size() < size_t(drop ? 3 : 2)) {
    // A statement's own error says more than the connection's, so it is preferred when one was
    // read.
    const PgResult* failed = nullptr;
    for (const PgResult& r : results)
      if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        failed = &r;
        break;
      }
    DbErrors::raise(failed ? DbErrors::fromResult(c, failed->get()) : DbErrors::fromConnection(c));
  }
  // Must come before the new name is stored, since this loop clears the name of every entry, the
  // current one included.
  if (drop) {
    prep.prepared = 0;
    for (auto& e : prep.entries) e.name.clear();
  }
  const bool preparedOk = PQresultStatus(results[drop ? 1 : 0].get()) == PGRES_COMMAND_OK;
  // Stored before the errors are raised: a PREPARE that succeeded stays on the server even if the
  // execution after it failed, for instance on a duplicate key.
  if (preparedOk) {
    entry.name = name;
    ++prep.prepared;
  }
  // After a failure the server skips the rest of the pipeline, so the first bad result in order is
  // the real cause.
  for (const PgResult& r : results) check(conn, c, r);
  return std::move(results.back());
}

// One sync closes all the steps, so outside an explicit transaction the server treats them as one:
// a failing step undoes those before it. Nothing is prepared here.
std::vector<PgResult> PgExec::pipeline(TADOConnection& conn, const std::vector<Step>& steps) {
  PGconn* c = session(conn);
  if (PQenterPipelineMode(c) != 1) DbErrors::raise(DbErrors::fromConnection(c));
  bool sent = true;
  for (const Step& s : steps) {
    if (!sent) break;
    // Such a text goes out without placeholder mapping, so its colons are left alone. The extended
    // protocol accepts a single statement per step.
    if (s.params.isEmpty() && !s.bound) {
      sent = PQsendQueryParams(c, (s.prefix + s.sql.toUtf8()).constData(), 0, nullptr, nullptr, nullptr, nullptr,
                               0) == 1;
      continue;
    }
    const std::shared_ptr<const TParsedSql> parsed = SqlPlaceholders::cached(s.sql);
    const Bound b = bind(*parsed, s.params);
    // The prefix is added after mapping and so takes no part in the numbering of $n. libpq copies
    // the values while sending, so b may end with this turn of the loop.
    sent = PQsendQueryParams(c, (s.prefix + parsed->text).constData(), b.count(), nullptr, b.values.data(),
                             b.lengths.data(), b.formats.data(), 0) == 1;
  }
  sent = sent && PQpipelineSync(c) == 1;
  ++conn.m_roundTrips;
  std::vector<PgResult> results;
  if (sent) {
    for (size_t i = 0; i < steps.size(); ++i) {
      PGresult* r = PQgetResult(c);
      if (!r) break;
      results.emplace_back(r);
      while (PGresult* more = PQgetResult(c)) PQclear(more);
    }
    while (PGresult* s = PQgetResult(c)) {
      const bool sync = PQresultStatus(s) == PGRES_PIPELINE_SYNC;
      PQclear(s);
      if (sync) break;
    }
  }
  PQexitPipelineMode(c);
  // Fewer results than steps means the exchange broke off. A server error among those read is
  // raised first, otherwise the connection's.
  if (!sent || results.size() < steps.size()) {
    for (const PgResult& r : results) check(conn, c, r);
    DbErrors::raise(DbErrors::fromConnection(c));
  }
  for (const PgResult& r : results) check(conn, c, r);
  return results;
}

QStringList PgExec::fieldNames(const pg_result* r) {
  QStringList names;
  const int n = PQnfields(r);
  names.reserve(n);
  for (int i = 0; i < n; ++i) names << QString::fromUtf8(PQfname(r, i));
  return names;
}

// Floats count as Decimal here although fieldDecimals gives -1 for them: the kind is known, the
// number of places is not.
TFieldKind PgExec::fieldKind(const pg_result* r, int column) {
  switch (PQftype(r, column)) {
    case kInt2: case kInt4: case kInt8: return TFieldKind::Integer;
    case kNumeric: case kFloat4: case kFloat8: return TFieldKind::Decimal;
    default: return TFieldKind::Other;
  }
}

int PgExec::fieldDecimals(const pg_result* r, int column) {
  switch (PQftype(r, column)) {
    case kInt2: case kInt4: case kInt8: return 0;
    case kNumeric: {
      // the type modifier holds precision and scale after a four-byte header
      const int mod = PQfmod(r, column);
      if (mod < 4) return -1;
      // The scale is an 11-bit signed number, and the xor and subtraction extend its sign.
      // numeric(10,2) has mod 655366: less 4 and masked it is 2, xor 1024 gives 1026, less 1024
      // gives 2. A scale of -2 is stored as 2046, which becomes 1022 and then -2, reported as 0.
      const int scale = (((mod - 4) & 0x7ff) ^ 1024) - 1024;  // a scale may be negative
      return scale < 0 ? 0 : scale;
    }
    default: return -1;
  }
}

QVariant PgExec::value(const pg_result* r, int row, int column) {
  const Oid type = PQftype(r, column);
  QMetaType meta;
  switch (type) {
    case kBool: meta = QMetaType(QMetaType::Bool); break;
    case kInt8: meta = QMetaType(QMetaType::LongLong); break;
    case kInt2: case kInt4: case kOid: case kRegproc: case kXid: case kCid: meta = QMetaType(QMetaType::Int); break;
    case kDate: meta = QMetaType(QMetaType::QDate); break;
    case kTime: case kTimeTz: meta = QMetaType(QMetaType::QTime); break;
    case kTimestamp: case kTimestampTz: meta = QMetaType(QMetaType::QDateTime); break;
    case kBytea: meta = QMetaType(QMetaType::QByteArray); break;
    default: meta = QMetaType(QMetaType::QString); break;  // numeric and float as their exact text
  }
  // A null keeps its column's type, so callers can still tell a null date from a null number.
  if (PQgetisnull(r, row, column)) return QVariant(meta);
  const char* v = PQgetvalue(r, row, column);
  const int len = PQgetlength(r, row, column);
  switch (type) {
    case kBool:
      return QVariant(v[0] == 't');
    case kInt8:
      return QVariant(qlonglong(QByteArray::fromRawData(v, len).toLongLong()));
    case kInt2:
    case kInt4:
    case kOid:
    case kRegproc:
    case kXid:
    case kCid: {
      const qlonglong n = QByteArray::fromRawData(v, len).toLongLong();
      // An oid is unsigned and can pass the range of int; 3000000000 comes back as a qlonglong
      // instead of wrapping.
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return QVariant(int(n));
      return QVariant(n);
    }
    case kFloat4:
    case kFloat8:
    case kNumeric:
      return QVariant(QString::fromLatin1(v, len));
    case kDate:
      return QVariant(QDate::fromString(QString::fromLatin1(v, len), Qt::ISODate));
    case kTime:
    case kTimeTz:
      // Twelve characters cover HH:mm:ss.zzz, so 13:45:30.123456 is read as 13:45:30.123.
      return QVariant(QTime::fromString(QString::fromLatin1(v, len).left(12), Qt::ISODateWithMs));
    case kTimestamp:
    case kTimestampTz: {
      QString s = QString::fromLatin1(v, len);
      s.replace(QLatin1Char(' '), QLatin1Char('T'));
      // "+03" is an offset in hours only; the ISO reader wants minutes too
      static const QRegularExpression hoursOnly(QStringLiteral("[+-]\\d\\d$"));
      // Example: "2024-03-05 14:30:00+03" has become "2024-03-05T14:30:00+03" and now ends in
      // "+03:00". An offset such as "+03:30" does not match and stays.
      if (hoursOnly.match(s).hasMatch()) s += QStringLiteral(":00");
      return QVariant(QDateTime::fromString(s, Qt::ISODateWithMs));
    }
    case kBytea: {
      size_t n = 0;
      // libpq allocates the decoded bytes; they are copied into out and then released with
      // PQfreemem.
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
      QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
      PQfreemem(bytes);
      return QVariant(out);
    }
    default:
      return QVariant(QString::fromUtf8(v, len));
  }
}

