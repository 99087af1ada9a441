#pragma once
#include <QSqlDatabase>
#include <QSqlError>

struct pg_conn;

namespace DbErrors {
// libpq's connection behind a Qt connection; nullptr when it has none.
pg_conn* pgConnection(const QSqlDatabase& db);
// PostgreSQL's SQLSTATE of an error, empty when the driver gave none.
QString sqlState(const QSqlError& e);
// True when the error, or the state of the connection after it, shows the
// connection to the server is gone.
bool isConnectionLost(const QSqlError& e, const QSqlDatabase& db);
// Throws EConnectionLost or EDatabaseError for the error. The server's own
// message (a Persian text raised by a server object) is the exception text.
[[noreturn]] void raise(const QSqlError& e, const QSqlDatabase& db);
}  // namespace DbErrors
