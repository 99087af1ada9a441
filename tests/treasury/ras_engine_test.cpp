// The average-due-date engine: plain logic, no database.
#include <gtest/gtest.h>

#include "SolarCalendar.h"
#include "TestEnv.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "date/TDateShamsi.h"
#include "ras/TRasGiri.h"
#include "ras/TRasRowsModel.h"

namespace {

// One check of a case: a whole amount and its due date as Solar text.
struct Item {
  qint64 money;
  const char* due;
};

// The result is the average of the days from the base date to each due date, weighted by amount:
// (1,000,000 x 10 + 3,000,000 x 30) / 4,000,000 = 25. Days before the base are negative, and -3
// and 0 with equal amounts give -1.5, floored to -2 where truncation would give -1. No checks, or
// amounts of zero only, give 0 and not a division by zero. The sentence counts years of 365 and
// months of 30 days, 400 = 365 + 30 + 5, while the date follows the real calendar.
TEST(RasEngine, RasInDaysDateAndSentence) {
  struct Case {
    const char* name;
    const char* base;
    std::vector<Item> items;
    int days;
    const char* date;
    const char* text;
  } cases[] = {
      {"weighted by amount", "1403/02/01", {{1000000, "1403/02/11"}, {3000000, "1403/02/31"}}, 25, "1403/02/26",
       "25روز (معادل با 25 روز است.)"},
      {"floored toward minus infinity", "1403/02/01", {{100, "1403/01/29"}, {100, "1403/02/01"}}, -2, "1403/01/30",
       "2 روز قبل ( معادل با 2 روز قبل است.)"},
      {"empty engine", "1403/02/01", {}, 0, "1403/02/01", "0روز (معادل با 0 روز است.)"},
      {"zero amounts only", "1403/02/01", {{0, "1403/05/01"}}, 0, "1403/02/01", "0روز (معادل با 0 روز است.)"},
      {"a year and more", "1403/01/01", {{5, "1404/02/04"}}, 400, "1404/02/04", "1 سال و 1ماه و 5روز (معادل با 400 روز است.)"},
      {"months and days", "1403/01/01", {{7, "1403/03/04"}}, 65, "1403/03/04", "2ماه و 5روز (معادل با 65 روز است.)"},
      {"a year back", "1403/01/01", {{9, "1401/12/28"}}, -367, "1401/12/28",
       "1 سال و 0ماه و 2 روز قبل ( معادل با 367 روز قبل است.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRasGiri e;
    qint64 key = 10;
    for (const Item& it : c.items) e.AddCheck(key++, Money(it.money), it.due, QString());
    EXPECT_EQ(e.Ras_DayNum(c.base), c.days);
    // A day count of 0 asks for the figure worked out from the checks; any other number, as in the
    // calls after the loop, is used as given even when the engine is empty.
    EXPECT_EQ(e.Ras_Date(c.base, 0), c.date);
    EXPECT_EQ(e.Ras_Text(c.base, 0), QString::fromUtf8(c.text));
    QString days, text, date;
    // Gives the same three results in one call as strings, in the order days, text, date, and must
    // agree with the separate calls.
    e.Ras_All(c.base, days, text, date);
    EXPECT_EQ(days, QString::number(c.days));
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(date, c.date);
  }
  // a given number of days is told and moved as it is
  TRasGiri e;
  EXPECT_EQ(e.Ras_Text("1403/01/01", 400), QString::fromUtf8("1 سال و 1ماه و 5روز (معادل با 400 روز است.)"));
  EXPECT_EQ(e.Ras_Text("1403/01/01", 65), QString::fromUtf8("2ماه و 5روز (معادل با 65 روز است.)"));
  EXPECT_EQ(e.Ras_Date("1403/01/01", 65), "1403/03/04");
}

// Day counting and day moving agree across the end of every year the two
// calendars disagree on, where the component's own stepping would not.
TEST(RasEngine, RasAcrossTheYearsTheCalendarsDisagreeOn) {
  testsupport::RecordingAnswerer answers;  // the component speaks through plain messages
  // The answerer is shared by the whole program and points at a local object, so it is taken off
  // again before the test ends.
  MessageService::setAnswerer(&answers);
  TDateShamsi component(static_cast<QObject*>(nullptr));
  bool componentDisagrees = false;
  for (int year : {1341, 1342, 1432, 1433}) {
    SCOPED_TRACE(year);
    const QString base = QStringLiteral("%1/12/20").arg(year);
    const QString due = QStringLiteral("%1/01/10").arg(year + 1);
    TRasGiri e;
    e.AddCheck(1, Money(500), due, QString());
    const int n = e.Ras_DayNum(base);
    // What is left of the last month after day 20, plus 10 days of the new year: 30 - 20 + 10 = 20
    // in a leap year, 19 otherwise. Moving forward by n and back by -n must then land on the same
    // two dates.
    EXPECT_EQ(n, (solar::IsLeapYear(year) ? 30 : 29) - 20 + 10);
    EXPECT_EQ(e.Ras_Date(base, n), due);
    EXPECT_EQ(TDateCls::MoveShamsiDate(due, -n), base);
    // One year of disagreement is enough. Without any, the test would pass without covering the
    // years it is meant for.
    if (component.MoveDate_Day(base, n) != due) componentDisagrees = true;
  }
  MessageService::setAnswerer(nullptr);
  EXPECT_TRUE(componentDisagrees) << "the years chosen no longer show the two leap rules apart";
}

TEST(RasEngine, AddEditDeleteAndKeys) {
  TRasGiri e;
  EXPECT_EQ(e.AddCheck(7, Money(100), "1403/01/10", "A1"), 7);
  EXPECT_EQ(e.AddCheck(-1, Money(200), "1403/01/20", QString()), -1);
  // Keys need not be unique. Reading, editing and deleting by key all act on the first match, so
  // this third check stays out of reach until the first one is deleted.
  EXPECT_EQ(e.AddCheck(7, Money(900), "1403/01/30", "dup"), 7);  // the first of equal keys is the one meant
  EXPECT_EQ(e.Count(), 3);
  EXPECT_EQ(e.SumTotal(), Money(1200));

  // zero amount, empty date and empty number leave those parts as they were
  EXPECT_EQ(e.EditCheck(7, Money(0), QString(), QString()), 7);
  EXPECT_EQ(e.GetCheck(7).cMoney, Money(100));
  EXPECT_EQ(e.GetCheck(7).sSarResid, "1403/01/10");
  EXPECT_EQ(e.GetCheck(7).sNumber, "A1");
  e.EditCheck(7, Money(150), "1403/01/11", "B2");
  EXPECT_EQ(e.GetCheck(7).cMoney, Money(150));
  EXPECT_EQ(e.GetCheck(7).sSarResid, "1403/01/11");
  EXPECT_EQ(e.GetCheck(7).sNumber, "B2");
  // Totals follow the edit: 150 + 200 + 900 = 1,250. Deleting the first check with key 7 then
  // leaves 200 + 900 = 1,100.
  EXPECT_EQ(e.SumTotal(), Money(1250));

  EXPECT_EQ(e.DeleteCheck(7), 7);
  EXPECT_EQ(e.GetCheck(7).cMoney, Money(900));  // now the second one
  EXPECT_EQ(e.Count(), 2);
  EXPECT_EQ(e.SumTotal(), Money(1100));

  // Reading, editing and deleting must each raise EListError for an unknown key and leave the list
  // at two checks.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { e.GetCheck(99); }, [&] { e.EditCheck(99, Money(1), "1403/01/01", ""); }, [&] { e.DeleteCheck(99); }}) {
    try {
      call();
      ADD_FAILURE() << "a missing key was accepted";
    } catch (const EListError& ex) {
      EXPECT_EQ(ex.className(), "EListError");
    }
  }
  EXPECT_EQ(e.Count(), 2);

  e.Clear();
  EXPECT_EQ(e.Count(), 0);
  EXPECT_TRUE(e.sBaseDate.isEmpty());
  EXPECT_EQ(e.SumTotal(), Money(0));
}

TEST(RasEngine, BaseDateIsTodayAtCreation) {
  DateClock::setToday(QDate(2024, 4, 20));  // 1403/02/01
  TRasGiri e;
  // The clock is changed before the base date is read, so the date must have been taken when the
  // engine was created.
  DateClock::setToday(QDate());
  EXPECT_EQ(e.sBaseDate, "1403/02/01");
}

TEST(RasEngine, IsBiggerDateComparesTheDigits) {
  // Equal dates count as bigger, so the comparison is really "not earlier than".
  EXPECT_TRUE(TRasGiri::IsBiggerDate("1403/02/01", "1403/02/01"));
  EXPECT_TRUE(TRasGiri::IsBiggerDate("1403/02/02", "1403/02/01"));
  EXPECT_FALSE(TRasGiri::IsBiggerDate("1402/12/29", "1403/01/01"));
  EXPECT_THROW(TRasGiri::IsBiggerDate("1403/xx/01", "1403/01/01"), EConvertError);
  TRasGiri e;
  // A thirteenth month is accepted when the check is added and raises only when the days are
  // counted.
  e.AddCheck(1, Money(5), "1403/13/01", QString());
  EXPECT_THROW(e.Ras_DayNum("1403/01/01"), EConvertError);
}

// The expected intervals equal 2 x ras / (count + 1), rounded down: 2 x 45 / 4 = 22.5 gives 22.
// Checks spaced evenly from the first interval on then average out at the ras, as 30, 60 and 90
// days do at 60. The amount of each is the total divided by the count, kept to four decimals.
TEST(RasEngine, SmartInterval) {
  struct Case {
    qint64 total;
    int count, ras;
    int interval;
    const char* each;
  } cases[] = {
      {12000000, 3, 60, 30, "4000000"},
      {10000000, 3, 45, 22, "3333333.3333"},
      {1000, 1, 10, 10, "1000"},
      // the product of the total and the ras does not fit the money type; the division still does
      {900000000000000LL, 4, 400, 160, "225000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    Money each;
    EXPECT_EQ(TRasGiri::CalcIntelligence("1403/01/01", Money(c.total), c.count, c.ras, each), c.interval);
    EXPECT_EQ(each.toString(), c.each);
  }
  Money each;
  // A total of zero raises EZeroDivide even though the count is 3.
  EXPECT_THROW(TRasGiri::CalcIntelligence("", Money(0), 3, 45, each), EZeroDivide);
}

// Sums of days x amount larger than the money type still give the exact floor.
TEST(RasEngine, LargeListsDoNotOverflow) {
  TRasGiri e;
  // From 1403/01/01 to 1404/02/15 is 366 + 31 + 14 = 411 days, as 1403 is a leap year. The sum of
  // days x amount is 50 x 50,000,000,000 x 411, about 1.03 x 10^15.
  for (int i = 0; i < 50; ++i) e.AddCheck(i, Money(qint64(50000000000LL)), "1404/02/15", QString());
  e.AddCheck(99, Money(qint64(50000000000LL)), "1403/01/01", QString());
  // 50 checks 411 days out, one on the base: Floor(50 x 411 / 51) = 402
  EXPECT_EQ(e.Ras_DayNum("1403/01/01"), 402);
}

// Held rows keep their totals as they come and go; the grid sorts them by a
// title, descending on a second click.
TEST(RasRows, TotalsKeysAndSorting) {
  TRasRows rows;
  TRasRow stored;
  stored.ID = 41;
  stored.SarResid_Date = "1403/02/10";
  stored.ToDay = 9;
  stored.cMoney = Money(1000);
  // Loaded rows take their stored ID as key and do not count as changes, whereas appended rows get
  // temporary keys counting down from -1.
  rows.Load({stored});
  EXPECT_FALSE(rows.HasChanges());
  EXPECT_EQ(rows.At(0).Key, 41);
  rows.Append("1403/01/25", -7, Money(3000));
  rows.Append("1403/03/01", 31, Money(2000));
  EXPECT_EQ(rows.At(1).Key, -1);
  EXPECT_EQ(rows.At(2).Key, -2);
  // The total is the sum of days x amount: 9 x 1,000 - 7 x 3,000 + 31 x 2,000 = 50,000.
  EXPECT_EQ(rows.SumTotal(), Money(9000 - 21000 + 62000));
  // Removes by position, not by key. The row came from storage, so its ID is remembered among the
  // deleted ones.
  rows.Remove(0);
  EXPECT_EQ(rows.DeletedIDs(), QList<qint64>{41});
  rows.Append("1403/02/02", 1, Money(500));
  EXPECT_EQ(rows.At(2).Key, -3);  // a temporary key is never given twice
  EXPECT_EQ(rows.SumMoney(), Money(5500));
  EXPECT_EQ(rows.SumToDay(), 25);

  TRasRowsModel model(rows, true);
  // Reads a column as the grid shows it, in the current sort order.
  const auto column = [&](int c) {
    QStringList l;
    for (int r = 0; r < model.rowCount(); ++r) l << model.CellText(r, c);
    return l;
  };
  model.SortByTitle(TRasRowsModel::cMoney);
  // Amounts sort by value; sorted as text, "500" would come after "3,000".
  EXPECT_EQ(column(TRasRowsModel::cMoney), (QStringList{"500", "2,000", "3,000"}));
  model.SortByTitle(TRasRowsModel::cMoney);
  EXPECT_EQ(column(TRasRowsModel::cMoney), (QStringList{"3,000", "2,000", "500"}));
  EXPECT_TRUE(model.SortedDescending());
  // Another title starts ascending again, although the last sort was descending.
  model.SortByTitle(TRasRowsModel::cSarResid);
  EXPECT_EQ(column(TRasRowsModel::cSarResid), (QStringList{"1403/01/25", "1403/02/02", "1403/03/01"}));
  // Row numbers belong to the position on screen and do not travel with the rows.
  EXPECT_EQ(column(TRasRowsModel::cRowNum), (QStringList{"1", "2", "3"}));
  // The left-to-right mark in front of the negative number keeps its minus sign on the left in
  // right-to-left text.
  EXPECT_EQ(column(TRasRowsModel::cJam), (QStringList{QStringLiteral("\u200E-21,000"), "500", "62,000"}));
  EXPECT_TRUE(model.headerData(TRasRowsModel::cSarResid, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(rows.SumTotal(), Money(-21000 + 500 + 62000));

  // amounts past 922 trillion Rials sort by their whole value
  TRasRows big;
  big.Append("1403/01/01", 1, Money(1'000'000'000'000'000));
  big.Append("1403/01/02", 2, Money(5));
  big.Append("1403/01/03", 3, Money(2'000'000'000'000'000));
  TRasRowsModel bigModel(big, true);
  const auto bigColumn = [&](int c) {
    QStringList l;
    for (int r = 0; r < bigModel.rowCount(); ++r) l << bigModel.CellText(r, c);
    return l;
  };
  // By amount the order is 5, 10^15, 2 x 10^15, and by days x amount 10, 10^15, 6 x 10^15, so both
  // columns give the same order of dates. The dates serve to name the rows.
  for (int c : {int(TRasRowsModel::cMoney), int(TRasRowsModel::cJam)}) {
    SCOPED_TRACE(c);
    bigModel.SortByTitle(c);
    EXPECT_EQ(bigColumn(TRasRowsModel::cSarResid).join(' ').toStdString(), "1403/01/02 1403/01/01 1403/01/03");
  }
}

}  // namespace
