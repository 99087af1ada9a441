/*
 * Converts between Gregorian and Solar dates, measures and moves Solar dates and finds their
 * weekday, leaving the arithmetic to namespace solar. Gregorian text goes through ParseMiladyDate
 * and then CalculateDate, which leaves the parts in fiYear, fiMonth and fiDay, where the
 * formatting methods pick them up. DaysBetweenToShamsiDate, MoveShamsiDate and GetWeekDay put
 * their Solar text through solarDayNumber first, so a bad text raises EConvertError before
 * anything is computed from it.
 */
#include "date/TDateCls.h"

#include <QLocale>
#include <QRegularExpression>

#include "SolarCalendar.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"

namespace {

QString pad2(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// A text that ends before `from` gives an empty part, which toInt refuses, so "1403/05" raises for
// its day instead of reading it as 0.
int partAsInt(const QString& text, int from, int count) {
  const QString part = text.mid(from, count);
  bool ok = false;
  const int v = part.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
  return v;
}

// Day number of a Solar date text read from characters 1-4, 6-7 and 9-10.
long long solarDayNumber(const QString& text) {
  // The parts are taken by position alone and the separators are not looked at, so 1403-05-07
  // gives the same number as 1403/05/07.
  const int y = partAsInt(text, 0, 4), m = partAsInt(text, 5, 2), d = partAsInt(text, 8, 2);
  long long n = 0;
  if (!solar::SolarDayNumber(y, m, d, n))
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return n;
}

}  // namespace

TDateCls::TDateCls(QObject* owner) : QObject(owner) {}

QDate TDateCls::ParseMiladyDate(const QString& text) {
  const QString t = text.trimmed();
  // The first reading that succeeds wins: the system's short format, then the program's default
  // locale, then the year-first forms. The order decides what an ambiguous day and month mean.
  QDate d = QLocale::system().toDate(t, QLocale::ShortFormat);
  if (!d.isValid()) d = QLocale().toDate(t, QLocale::ShortFormat);
  for (const char* f : {"yyyy/M/d", "yyyy-M-d", "yyyy.M.d"}) {
    if (d.isValid()) break;
    d = QDate::fromString(t, QLatin1String(f));
  }
  if (!d.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return d;
}

QString TDateCls::ShamsiOf(const QDate& miladyDate) {
  int y, m, d;
  if (!miladyDate.isValid() ||
      !solar::GregorianToSolar(miladyDate.year(), miladyDate.month(), miladyDate.day(), y, m, d))
    return {};
  return QString::fromStdString(solar::FormatDate(y, m, d));
}

QDate TDateCls::MiladyOf(const QString& shamsiDate) {
  int y, m, d;
  // SolarToGregorian overwrites y, m and d in place, so after this test they hold the Gregorian
  // parts.
  if (!solar::ParseDate(shamsiDate.toStdString(), y, m, d) || !solar::SolarToGregorian(y, m, d))
    return {};
  return QDate(y, m, d);
}

bool TDateCls::IsSolarDate(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}$"));
  int y, m, d;
  // The shape alone is not enough: 1403/13/01 matches the pattern but has no such month.
  return shape.match(text).hasMatch() && solar::ParseDate(text.toStdString(), y, m, d) &&
         solar::IsDateValid(solar::dkSolar, y, m, d);
}

void TDateCls::CalculateDate(const QDate& miladyDate) {
  int y = miladyDate.year(), m = miladyDate.month(), d = miladyDate.day();
  // Converted in place: the Gregorian parts go in and the Solar ones come out in the same
  // variables.
  solar::GregorianToSolar(y, m, d);
  fiYear = QString::number(y);
  fiMonth = QString::number(m);
  fiDay = QString::number(d);
}

void TDateCls::CalculateDate(const QString& sMiladyDate) { CalculateDate(ParseMiladyDate(sMiladyDate)); }

QString TDateCls::GetShamsiDate(const QDate& miladyDate) {
  CalculateDate(miladyDate);
  // The fields hold plain numbers, so month 5 is padded to 05 here.
  return fiYear + QLatin1Char('/') + pad2(fiMonth.toInt()) + QLatin1Char('/') + pad2(fiDay.toInt());
}

QString TDateCls::GetShamsiDate(const QString& sMiladyDate) {
  return GetShamsiDate(ParseMiladyDate(sMiladyDate));
}

QString TDateCls::GetTodayShamsiDate() { return GetShamsiDate(DateClock::today()); }

void TDateCls::GetTodayShamsiYYMMDD(QString& sYear, QString& sMonth, QString& sDay) {
  CalculateDate(DateClock::today());
  sYear = fiYear;
  sMonth = pad2(fiMonth.toInt());
  sDay = pad2(fiDay.toInt());
}

int TDateCls::DaysBetweenToShamsiDate(const QString& sNow, const QString& sThen) {
  const long long a = solarDayNumber(sNow), b = solarDayNumber(sThen);
  // The smaller day number is taken from the larger, so the order of the two dates does not
  // matter.
  return static_cast<int>(a > b ? a - b : b - a);
}

QString TDateCls::MoveShamsiDate(const QString& sDate, long long iDays) {
  solarDayNumber(sDate);  // raises for a bad text
  int y = partAsInt(sDate, 0, 4), m = partAsInt(sDate, 5, 2), d = partAsInt(sDate, 8, 2);
  // AddDays changes y, m and d themselves, which are then written out as the moved date.
  if (!solar::AddDays(y, m, d, iDays))
    throw EConvertError(QStringLiteral("'%1' moved by %2 days is not a valid date").arg(sDate).arg(iDays));
  return QString::fromStdString(solar::FormatDate(y, m, d));
}

void TDateCls::GetWeekDay(const QString& sMyDate, int& iDay, QString& sDayName) {
  solarDayNumber(sMyDate);  // raises for a bad text
  const int y = partAsInt(sMyDate, 0, 4), m = partAsInt(sMyDate, 5, 2), d = partAsInt(sMyDate, 8, 2);
  iDay = solar::WeekDay(y, m, d);
  sDayName = QString::fromUtf8(solar::WeekDayName(iDay));
}
