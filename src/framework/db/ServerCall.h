#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "db/SqlParams.h"
#include "db/TADOQuery.h"

class Money;
class TADOConnection;

// Calls a server function by name with named arguments ("name => value"),
// every value bound. The server's first error reaches the caller as
// EDatabaseError with the server's own text (EConnectionLost when the
// connection is gone).
//
//   TServerCall call(DMMain->MainADOConnection, "SP_SAL_SaveFactor");
//   call.Arg("iYearCode", year).Arg("Factor_Date", date);
//   call.Exec();                                  // OUT values in one row
//   qint64 n = call.Out("Return_FactorNumber").AsInteger();
//
// Function and argument names are the program's own constants; they are
// folded to lower case (as the server folds unquoted names) and quoted.
class TServerCall {
 public:
  TServerCall(TADOConnection& conn, const QString& functionName);

  // Adds a named argument; sqlType (program text, e.g. "bigint") casts the
  // bound value where the function is overloaded.
  TServerCall& Arg(const QString& name, const QVariant& value, const QString& sqlType = QString());
  TServerCall& Arg(const QString& name, const Money& value);
  // Binds SQL NULL.
  TServerCall& ArgNull(const QString& name, const QString& sqlType = QString());

  // "fn(a => :sc0, b => :sc1::bigint)": the call with its placeholders.
  QString CallText() const;
  const SqlParams& Params() const { return m_params; }

  // Runs the function as one row of OUT values (or of its scalar result).
  void Exec();
  TFieldValue Out(const QString& name) const;
  // The first column of the result row (a scalar function's value).
  QVariant Scalar() const;
  const TADOQuery& Result() const { return m_result; }

  // Rows of a set-returning function into the dataset: "SELECT <columns> FROM
  // fn(...) <tail>"; columns and tail are program text, tailParams their values.
  // The dataset can be re-queried.
  void Open(TADOQuery& query, const QString& columns = QStringLiteral("*"), const QString& tail = QString(),
            const SqlParams& tailParams = {});
  // Rows of the cursor a function returns (refcursor). Runs in the caller's
  // transaction, or in one of its own that commits after the rows are read.
  void OpenCursor(TADOQuery& query);
  // Every cursor of a function returning several (SETOF refcursor or several
  // refcursor OUT values), in order, into the given datasets.
  void OpenCursors(const std::vector<TADOQuery*>& queries);
  // The same for any statement whose result row holds the cursor names.
  static void OpenCursorsOf(TADOConnection& conn, const QString& sql, const SqlParams& params,
                            const std::vector<TADOQuery*>& queries, const QString& what);

 private:
  static QString quoteName(const QString& name, bool allowSchema);
  TADOConnection& m_conn;
  QString m_function;
  QStringList m_args;
  SqlParams m_params;
  TADOQuery m_result;
};
