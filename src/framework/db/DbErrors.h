#pragma once
#include <QSqlDatabase>
#include <QSqlError>

namespace DbErrors {
// PostgreSQL's SQLSTATE of an error, empty when the driver gave none.
QString sqlState(const QSqlError& e);
// True when the error, or the state of the connection after it, shows the
// connection to the server is gone.
bool isConnectionLost(const QSqlError& e, const QSqlDatabase& db);
// Throws EConnectionLost or EDatabaseError for the error. The server's own
// message (a Persian text raised by a server object) is the exception text.
[[noreturn]] void raise(const QSqlError& e, const QSqlDatabase& db);
}  // namespace DbErrors
