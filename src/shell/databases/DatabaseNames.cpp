/*
 * Composes every database name except Master from one process-wide prefix, so a name kept from
 * before a SetTestPrefix call no longer agrees with names asked for later.
 */
#include "databases/DatabaseNames.h"

#include <QRegularExpression>

namespace {
QString g_prefix;
}

namespace DatabaseNames {

QString Companies() { return g_prefix + QStringLiteral("TolvaneSoftCompanies"); }
QString FirstCompany() { return g_prefix + QStringLiteral("TolvaneSoftDB"); }
QString Company(const QString& twoDigitNumber) { return FirstCompany() + twoDigitNumber; }
QString Master() { return QStringLiteral("postgres"); }
QString OlderYear(const QString& year) { return g_prefix + QStringLiteral("db_") + year; }
QString OlderYearPattern() {
  // Escaping makes a prefix character such as a dot match only itself.
  return QStringLiteral("^") + QRegularExpression::escape(g_prefix) + QStringLiteral("db_[0-9]+$");
}
// The 3 is the length of "db_": with no prefix, "db_1402" gives "1402". Nothing is checked here,
// so the name should already match OlderYearPattern.
QString OlderYearOf(const QString& dbName) { return dbName.mid(g_prefix.size() + 3); }

void SetTestPrefix(const QString& prefix) { g_prefix = prefix; }
QString TestPrefix() { return g_prefix; }

}  // namespace DatabaseNames
