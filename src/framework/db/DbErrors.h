#pragma once
#include <QString>

class Exception;
struct pg_conn;
struct pg_result;

// What the server (or libpq) said about a failed statement or connection.
struct TDbError {
  QString sqlState;  // PostgreSQL's five-character code; empty when there is none
  QString message;   // the primary message (a Persian text raised by a server object stays intact)
  QString detail;
  QString hint;
  bool connectionLost = false;

  bool isValid() const { return !message.isEmpty() || !sqlState.isEmpty() || connectionLost; }
  // The message with its detail, for logs and plain messages.
  QString text() const { return detail.isEmpty() ? message : message + QLatin1Char('\n') + detail; }
  QString databaseText() const { return message; }
  QString nativeErrorCode() const { return sqlState; }
};

// What a caller was doing when the server refused it. The data layer cannot
// know; the caller names it where the error becomes what the user reads, so a
// refusal says what was not done and what to do.
enum class DbWork {
  Unsaid,      // nothing said: the sentence claims nothing of what was typed or written
  Save,        // a save of what the user typed, in one transaction; the window keeps it
  Record,      // a write in one transaction whose input is not kept on screen (a closed dialog's)
  Delete,      // a delete in one transaction
  Report,      // reading a report's rows
  Import,      // the legacy import, in one transaction
  TaxSend,     // sending invoices to the tax authority, one record after another
  TaxInquiry,  // asking the tax authority about sent invoices
  PayrollRun,  // a month's payroll calculation, in one transaction
};

namespace DbErrors {
// True for the states that mean the session is gone: class 08, 57P01..57P03.
bool isConnectionLostState(const QString& sqlState);
// The error of a failed result (res may be null: libpq then has only the
// connection's message). The connection's state decides connectionLost too.
TDbError fromResult(pg_conn* conn, const pg_result* res);
// The error of a connection that failed to open or broke.
TDbError fromConnection(pg_conn* conn);
// True for the refusals that say nothing of what was sent: the server stopped
// the work for another session's at the same moment (40P01, 40001) or its lock
// table was full (53200).
bool isRefusal(const QString& sqlState);
// True when e is such a refusal of a statement (a lost connection is not).
bool isRefusal(const Exception& e);
// The sentence a refusal of sqlState reads when it stopped work: why, what was
// not done and what to do. Empty for any other state. A failed statement's
// own message is the one of DbWork::Unsaid.
QString refusalText(const QString& sqlState, DbWork work);
// What the user reads for e, raised by work: a refusal's sentence for that
// work, else e's own message.
QString said(const Exception& e, DbWork work);
// Rethrows the exception being handled, for a handler further out to show: a
// refusal goes on with work's sentence as its message. Call it in a catch.
[[noreturn]] void rethrowFor(DbWork work);
// Throws EConnectionLost or EDatabaseError for the error, with its SQLSTATE
// and detail. The message is the exception's text.
[[noreturn]] void raise(const TDbError& e);
}  // namespace DbErrors
