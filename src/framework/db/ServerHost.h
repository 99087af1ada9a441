#pragma once
#include <QString>

#include "db/TADOConnection.h"

// The host a connection's libpq session is given: TCP to this computer for an
// empty server address. Tools started for the same database (pg_dump) get the
// same, so they go exactly where the program goes.
inline QString ServerHost(const TADOConnection::Params& p) {
  return p.host.isEmpty() ? QStringLiteral("localhost") : p.host;
}
