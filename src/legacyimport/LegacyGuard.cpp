/*
 * Decides whether a company's existing records rule out a data transfer, and words the refusal.
 * CompanyRefusal is the entry point: an empty string means no objection, any other text is the
 * message to show.
 */
#include "LegacyGuard.h"

#include "db/TADOQuery.h"

namespace LegacyGuard {

namespace {
const char* const kMsgDocuments =
    "در این شرکت فاکتور، دریافت و پرداخت، چک یا سابقه مودیان ثبت شده است امکان انتقال اطلاعات نمی باشد";
}  // namespace

QString VoucherYearsText(const QStringList& years) {
  if (years.isEmpty()) return QString();
  // 1403، 1404 و 1405
  QString list = years.last();
  // All years but the last are joined by commas and the last follows the "and"; a single year
  // skips this and also gets the singular noun below.
  if (years.size() > 1)
    list = QStringList(years.begin(), years.end() - 1).join(QStringLiteral("، ")) + QStringLiteral(" و ") + list;
  // Both values go in through one arg call, so a percent sign inside a year name is not taken for
  // a placeholder.
  return QStringLiteral("در %1 %2 این شرکت سند ثبت شده است؛ امکان انتقال اطلاعات نمی باشد")
      .arg(years.size() > 1 ? QStringLiteral("سال های مالی") : QStringLiteral("سال مالی"), list);
}

QString VoucherYearsRefusal(TADOConnection& company) {
  // The distinct years of the lines, one index probe each; a year the year
  // list lacks goes by its code.
  TADOQuery q;
  // Each step looks up the next larger code: lines in years 3, 3 and 5 yield 3, 5, then null,
  // which stops the recursion and is filtered out. An empty table yields only the null, hence no
  // years and an empty result.
  q.Open(company, QStringLiteral(
                      "WITH RECURSIVE y(Code) AS ("
                      " SELECT min(YearCode) FROM tbl_Document_Detail"
                      " UNION ALL"
                      " SELECT (SELECT min(d.YearCode) FROM tbl_Document_Detail d WHERE d.YearCode > y.Code)"
                      " FROM y WHERE y.Code IS NOT NULL)"
                      " SELECT COALESCE(f.YearName::text, 'کد ' || y.Code) AS Name FROM y"
                      " LEFT JOIN tbl_FinancialYears f ON f.Code = y.Code"
                      " WHERE y.Code IS NOT NULL ORDER BY f.YearName NULLS LAST, y.Code"));
  QStringList years;
  for (; !q.Eof(); q.Next()) years << q.FieldByName(QStringLiteral("Name")).AsString();
  return VoucherYearsText(years);
}

QString CompanyRefusal(TADOConnection& company) {
  TADOQuery q;
  q.Open(company, QStringLiteral(
                      "SELECT EXISTS (SELECT 1 FROM tbl_Document_Detail) AS lines,"
                      " EXISTS (SELECT 1 FROM tbl_Factor_Header) OR EXISTS (SELECT 1 FROM tbl_Payment_Header)"
                      " OR EXISTS (SELECT 1 FROM tbl_Check) OR EXISTS (SELECT 1 FROM tbl_Movadian) AS documents"));
  // Voucher lines are tested first, so a company with both kinds of records gets the message
  // naming the years.
  if (q.FieldByName(QStringLiteral("lines")).AsBoolean()) return VoucherYearsRefusal(company);
  if (q.FieldByName(QStringLiteral("documents")).AsBoolean()) return QString::fromUtf8(kMsgDocuments);
  return QString();
}

}  // namespace LegacyGuard
