#include "databases/DatabaseNames.h"

namespace {
QString g_prefix;
}

namespace DatabaseNames {

QString Companies() { return g_prefix + QStringLiteral("TolvaneSoftCompanies"); }
QString FirstCompany() { return g_prefix + QStringLiteral("TolvaneSoftDB"); }
QString Company(const QString& twoDigitNumber) { return FirstCompany() + twoDigitNumber; }
QString Master() { return QStringLiteral("postgres"); }

void SetTestPrefix(const QString& prefix) { g_prefix = prefix; }
QString TestPrefix() { return g_prefix; }

}  // namespace DatabaseNames
