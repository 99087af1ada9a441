/*
 * Reads the installation's identifier from its single row, ID 1, and creates that row when the
 * text is missing. Reading, inserting and reading again lets several computers start at once and
 * still agree on one value.
 */
#include "security/TInstallation.h"

#include <QRandomGenerator>

#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"

namespace TInstallation {

namespace {
QString readID(TADO& ado, TADOConnection& companies) {
  TADOQuery q;
  ado.FillADOQuery(q, QStringLiteral("SELECT InstallationID FROM tbl_Installation WHERE ID = 1"), companies);
  return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("InstallationID")).AsString();
}

// 32 random bytes as 64 hex digits.
QString newID() {
  QByteArray bytes(32, Qt::Uninitialized);
  // The fill works in 4-byte units, 32 / 4 = 8 of them, and overwrites the whole uninitialised
  // buffer.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return QString::fromLatin1(bytes.toHex());
}
}  // namespace

QString InstallationID(TADOConnection& companies) {
  TADO ado;
  QString id = readID(ado, companies);
  if (!id.isEmpty()) return id;
  // Two computers starting together: the first insert wins, the other reads it.
  ado.ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_Installation (ID, InstallationID) VALUES (1, :id) "
                                   "ON CONFLICT (ID) DO NOTHING"),
                    companies, {{QStringLiteral(":id"), newID()}});
  // Read back rather than returned directly, since the insert may have been skipped in favour of
  // another computer's row.
  id = readID(ado, companies);
  if (id.isEmpty()) throw Exception(QStringLiteral("Installation identifier missing"));
  return id;
}

}  // namespace TInstallation
