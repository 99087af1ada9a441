// Makes a template database of the test run the way the program meets an old
// company: made as the previous program would have made it (OlderDatabase.h),
// then opened and upgraded by the program's own upgrade. Every test that
// clones the template so runs against an upgraded database; the schema tests
// compare it with one made in one go.
//
//   kelvaro_dbtemplate HOST PORT USER NAME company|companies SCRIPTS_ROOT
// The password comes from PGPASSWORD.
#include <QCoreApplication>
#include <QTextStream>

#include "OlderDatabase.h"
#include "core/Exceptions.h"
#include "db/SchemaVersion.h"
#include "db/TADOConnection.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream err(stderr), out(stdout);
  const QStringList a = app.arguments();
  if (a.size() != 7 || (a[5] != QLatin1String("company") && a[5] != QLatin1String("companies"))) {
    err << "usage: kelvaro_dbtemplate HOST PORT USER NAME company|companies SCRIPTS_ROOT\n";
    return 2;
  }
  TADOConnection::Params p;
  p.host = a[1];
  p.port = a[2].toInt();
  p.user = a[3];
  p.password = qEnvironmentVariable("PGPASSWORD");
  p.database = QStringLiteral("postgres");
  const QString name = a[4];
  const auto kind = a[5] == QLatin1String("company") ? DatabaseScripts::Kind::Company : DatabaseScripts::Kind::Companies;
  const QString root = a[6];
  try {
    TADOConnection maintenance;
    if (!maintenance.open(p)) throw EDatabaseError(QStringLiteral("cannot connect to the server"));
    testsupport::makeOlderDatabase(maintenance, name, root, kind);
    TADOConnection db;
    p.database = name;
    if (!db.open(p)) throw EDatabaseError(QStringLiteral("cannot connect to ") + name);
    const SchemaVersion::UpgradeResult r = SchemaVersion::upgrade(db, root, kind);
    const SchemaVersion::Comparison after =
        SchemaVersion::compare(SchemaVersion::programScripts(root, kind), SchemaVersion::read(db));
    if (r.verdict != SchemaVersion::Verdict::Older || after.verdict != SchemaVersion::Verdict::UpToDate)
      throw Exception(QStringLiteral("the older database was not brought up to date"));
    out << name << ": upgraded from an older database"
        << (r.applied.isEmpty() ? QString() : QStringLiteral(", applied ") + r.applied.join(QStringLiteral(", ")))
        << "\n";
  } catch (const Exception& x) {
    err << name << ": " << x.message() << "\n";
    return 1;
  }
  return 0;
}
