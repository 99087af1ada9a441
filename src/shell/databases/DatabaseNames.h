#pragma once
#include <QString>

// Names of the installation's databases on the server. Tests give them a
// prefix of their own so that runs side by side never meet; the program uses
// the names unchanged.
namespace DatabaseNames {

// "TolvaneSoftCompanies": the company list.
QString Companies();
// "TolvaneSoftDB": the first company.
QString FirstCompany();
// "TolvaneSoftDB" followed by the two-or-more-digit number ("02", "11").
QString Company(const QString& twoDigitNumber);
// "postgres": the maintenance database (the server's "Master").
QString Master();
// The older program's database of a financial year: "db_" followed by the
// year; OlderYearPattern is the regular expression only such names match, and
// OlderYearOf the year of one.
QString OlderYear(const QString& year);
QString OlderYearPattern();
QString OlderYearOf(const QString& dbName);

// Tests only: a text put before every name above except Master.
void SetTestPrefix(const QString& prefix);
QString TestPrefix();

}  // namespace DatabaseNames
