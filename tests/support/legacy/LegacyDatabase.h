#pragma once
#include <QString>

#include "db/TADOConnection.h"

namespace testsupport {

// A copy of an older program's year database on the test server, named
// "db_" followed by digits as the import's list wants, made from one of the
// templates the test server's start-up builds (older_layout.sql with
// older_1401.sql or older_1402.sql); dropped again on destruction. The test
// changes it as the owner before an import, to make the case it needs.
class LegacyDatabase {
 public:
  explicit LegacyDatabase(const QString& templateName = QStringLiteral("tpl_legacy_1402"));
  ~LegacyDatabase();
  const QString& name() const { return m_name; }
  // The name as the import's list shows it (without "db_").
  QString year() const { return m_name.mid(3); }

  // Runs statements on it as its owner (fails the test on an error).
  void exec(const QString& sql);
  // pg_dump of it: schema and data, byte for byte comparable.
  QString dump() const;

 private:
  QString m_name;
};

// The older program's login on the test server, for a database.
TADOConnection::Params legacyParams(const QString& database, const QString& password = QStringLiteral("5829"));
// pg_dump of any database of the test server.
QString dumpDatabase(const QString& database);

}  // namespace testsupport
