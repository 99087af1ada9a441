/*
 * Works out the first and last day a document may carry, judges a typed date against them and
 * words the refusal. Bounds comes first; the YearBounds it returns feeds Check, Refusal, KeepTo
 * and Nearest, which keep no state between calls. Days are compared as text, which gives calendar
 * order as long as both sides are written YYYY/MM/DD.
 */
#include "date/DocumentDate.h"

#include "SolarCalendar.h"
#include "date/DatePartKeys.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/TDMMain.h"

namespace DocumentDate {

YearBounds Bounds(const QString& yearName, const QString& startDate, const QString& endDate) {
  YearBounds b{startDate.trimmed(), endDate.trimmed()};
  bool ok = false;
  const int year = yearName.trimmed().toInt(&ok);
  // A name that is no number leaves missing ends empty; Check and Nearest take an empty end as no
  // limit, and KeepTo then leaves the box as it is.
  if (!ok) return b;
  if (b.first.isEmpty()) b.first = QString::fromStdString(solar::FormatDate(year, 1, 1));
  if (b.last.isEmpty())
    b.last = QString::fromStdString(solar::FormatDate(year, 12, solar::DaysOfMonth(solar::dkSolar, year, 12)));
  return b;
}

YearBounds Bounds(const TDMMain& dm) {
  return Bounds(dm.sFinancialYear_Name, dm.sFinancailYear_StartDATE, dm.sFinancailYear_EndDATE);
}

Fault Check(const QString& date, const YearBounds& year) {
  const QString d = date.trimmed();
  // Must come before the comparison below: text order means nothing until the date has its fixed
  // width.
  if (!TDateCls::IsSolarDate(d)) return Fault::NotADate;
  // a year that names no bounds is the server's to judge
  if ((!year.first.isEmpty() && d < year.first) || (!year.last.isEmpty() && d > year.last)) return Fault::OutsideYear;
  return Fault::None;
}

QString Message(Fault fault, const QString& box) {
  switch (fault) {
    case Fault::NotADate: return box + QStringLiteral(" معتبر نیست");
    case Fault::OutsideYear: return box + QStringLiteral(" در محدوده سال مالی نیست");
    case Fault::None: break;
  }
  return QString();
}

QString Refusal(const QString& date, const YearBounds& year, const QString& box) {
  const QString d = date.trimmed();
  const Fault fault = Check(d, year);
  if (fault != Fault::NotADate) return Message(fault, box);
  QString why = QStringLiteral("فرمت تاریخ ورودی اشتباه است.");
  if (d.isEmpty()) {
    why = QStringLiteral("تاریخ وارد شده خالی است!");
  } else if (const QStringList p = d.split(QLatin1Char('/')); p.size() == 3) {
    // Only a text of exactly three parts can get a reason about its year, month or day; others
    // keep the general format message.
    if (const auto refused = DatePartKeys::refusalOfDate(p[0], p[1], p[2]))
      why = DatePartKeys::text(*refused, p[0], DatePartKeys::secondHalfWords());
  }
  return Message(fault, box) + QLatin1Char('\n') + why;
}

void KeepTo(TEditDate2* box, const YearBounds& year) {
  bool firstOk = false, lastOk = false;
  // The first four characters are the year, so bounds 1403/07/01 and 1404/06/31 keep the box to
  // 1403 and 1404.
  const int first = year.first.left(4).toInt(&firstOk), last = year.last.left(4).toInt(&lastOk);
  // a year that names no bounds is the server's to judge
  if (!box || !firstOk || !lastOk || first > last) return;
  box->SetYears(first, last);
}

QString Nearest(const QString& day, const YearBounds& year) {
  if (!year.first.isEmpty() && day < year.first) return year.first;
  if (!year.last.isEmpty() && day > year.last) return year.last;
  return day;
}

}  // namespace DocumentDate
