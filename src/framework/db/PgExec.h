#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

#include "db/SqlParams.h"
#include "db/TADOConnection.h"
#include "db/TFieldKind.h"

struct pg_conn;
struct pg_result;

// Owns one libpq result.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(pg_result* r) : m_r(r) {}
  ~PgResult();
  PgResult(PgResult&& o) noexcept : m_r(o.m_r) { o.m_r = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  pg_result* get() const { return m_r; }
  // True when the statement returned rows (a row description).
  bool hasRows() const;

 private:
  pg_result* m_r = nullptr;
};

// How statements reach the server; used by the classes of src/framework/db only.
//
// A text with values has its ":name" placeholders mapped to "$n" (once per
// text) and goes with PQexecParams: the values are protocol parameters, never
// part of the text. A text run a second time on a connection is prepared
// there (in the same round trip as its execution) and runs with
// PQexecPrepared afterwards. A text without values goes as it is, with the
// simple protocol (a script of several statements is allowed then).
class PgExec {
 public:
  struct Step {
    QString sql;
    SqlParams params;
    bool bound = false;  // run through the extended protocol even without values
    QByteArray prefix;   // sent before the mapped text (e.g. "DECLARE c CURSOR FOR ")
  };

  // Runs one statement; errors raise EDatabaseError / EConnectionLost.
  static PgResult exec(TADOConnection& conn, const QString& sql, const SqlParams& params = {});
  // Several statements in one round trip (libpq's pipeline), their results
  // in order. The first error raises after the whole pipeline is read; the
  // statements after it did not run.
  static std::vector<PgResult> pipeline(TADOConnection& conn, const std::vector<Step>& steps);

  static QStringList fieldNames(const pg_result* r);
  // One cell, typed by its column (see README.md).
  static QVariant value(const pg_result* r, int row, int column);
  // What a column holds, by its type.
  static TFieldKind fieldKind(const pg_result* r, int column);
  // The decimals a column's type keeps: the scale of a numeric(p,s), 0 for the
  // integer types, -1 where the type does not say (numeric without a scale, as
  // a calculated column has it, floats, other types).
  static int fieldDecimals(const pg_result* r, int column);

  // The connection's session, or an EDatabaseError when it is not open.
  static pg_conn* session(TADOConnection& conn);
  // The wire text of one value (exposed for tests): null stays null.
  static QByteArray wireText(const QVariant& v, bool* isNull, bool* binary);
};

// Statements prepared on one session, by their text.
struct TADOConnection::Prepared {
  struct Entry {
    int uses = 0;
    QByteArray name;  // empty until prepared
  };
  QHash<QByteArray, Entry> entries;
  int prepared = 0;
  int nextName = 0;
  // A definition changed on this session: prepared plans may no longer fit
  // (a changed result shape cannot be re-planned). They are forgotten at once
  // and dropped on the server with the next preparation.
  bool dropPending = false;
  bool deallocate = false;
};
