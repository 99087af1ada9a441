#pragma once
#include <QDate>
#include <QObject>
#include <QString>

// The date service: today's Solar date, Gregorian-to-Solar conversion, days
// between two Solar dates and the weekday. The calendar arithmetic itself lives in
// SolarCalendar.h (namespace solar); "today" comes from DateClock.
class TDateCls : public QObject {
  Q_OBJECT
 public:
  explicit TDateCls(QObject* owner = nullptr);

  // Parts of the Solar date computed last, as plain numbers without leading zeros.
  QString fiDay;
  QString fiMonth;
  QString fiYear;

  // Today's Solar date "YYYY/MM/DD".
  QString GetTodayShamsiDate();
  // Solar "YYYY/MM/DD" of a Gregorian date text (the user's short date format,
  // or year/month/day with "/", "-" or "."); EConvertError when it is no date.
  QString GetShamsiDate(const QString& sMiladyDate);
  QString GetShamsiDate(const QDate& miladyDate);
  // Today's Solar year, two-digit month and two-digit day.
  void GetTodayShamsiYYMMDD(QString& sYear, QString& sMonth, QString& sDay);
  // Whole days between two Solar dates, never negative. EConvertError when a part
  // is not a number or the text is not a valid Solar date.
  int DaysBetweenToShamsiDate(const QString& sNow, const QString& sThen);
  // A Solar date moved by a number of days (backwards when negative) with the
  // calendar core, so it agrees with DaysBetweenToShamsiDate in every year.
  // EConvertError for a bad date or a result outside the calendar's years.
  static QString MoveShamsiDate(const QString& sDate, long long iDays);
  // Weekday of a Solar date: iDay 1 (Sunday) .. 7 (Saturday) and its Persian name.
  // EConvertError as for DaysBetweenToShamsiDate.
  void GetWeekDay(const QString& sMyDate, int& iDay, QString& sDayName);
  // Converts a Gregorian date (text as for GetShamsiDate) into fiYear/fiMonth/fiDay.
  void CalculateDate(const QString& sMiladyDate);
  void CalculateDate(const QDate& miladyDate);

  // Helpers for callers that hold a QDate.
  static QDate ParseMiladyDate(const QString& text);  // EConvertError when no date
  static QString ShamsiOf(const QDate& miladyDate);   // empty for an invalid date
  static QDate MiladyOf(const QString& shamsiDate);   // invalid for a bad Solar text
  // True for a whole Solar date written "YYYY/MM/DD" that the calendar has.
  static bool IsSolarDate(const QString& text);
};
