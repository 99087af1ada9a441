#pragma once
#include <QString>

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

namespace DbErrors {
// True for the states that mean the session is gone: class 08, 57P01..57P03.
bool isConnectionLostState(const QString& sqlState);
// The error of a failed result (res may be null: libpq then has only the
// connection's message). The connection's state decides connectionLost too.
TDbError fromResult(pg_conn* conn, const pg_result* res);
// The error of a connection that failed to open or broke.
TDbError fromConnection(pg_conn* conn);
// Throws EConnectionLost or EDatabaseError for the error, with its SQLSTATE
// and detail. The message is the exception's text.
[[noreturn]] void raise(const TDbError& e);
}  // namespace DbErrors
