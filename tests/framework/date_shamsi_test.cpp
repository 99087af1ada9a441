#include <QApplication>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "SolarCalendar.h"
#include "DateInput.h"
#include "TestEnv.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TDateIniFile.h"
#include "date/TDateShamsi.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "gui/MessageService.h"

using testsupport::RecordingAnswerer;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kLengthMsg = QStringLiteral("   تاریخ درست وارد نشده") + QLatin1Char('\r') +
                           QStringLiteral("Format Date = YYYY/MM/DD");

// A fixed today, a Date.INI of the test's own and a recording answerer.
class DateShamsiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    iniPath = dir.filePath("Date.INI");
    hooks.install(&TDateIniFile::setPath, iniPath);
    hooks.install(&DateClock::setToday, QDate(2024, 3, 25));  // 1403/01/06, a Monday
    hooks.install(&MessageService::setAnswerer, &answers);
  }
  testsupport::HookGuard hooks;
  void writeIni(const QByteArray& text) {
    QFile f(iniPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QByteArray readIni() {
    QFile f(iniPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  QString iniPath;
  RecordingAnswerer answers;
};

}  // namespace

TEST_F(DateShamsiTest, SetDateBoundariesAndMessages) {
  struct Case {
    const char* date;
    bool ok;
    QString message;  // empty: none
  } cases[] = {
      {"1340/01/01", true, {}},
      {"1432/12/29", true, {}},
      {"1403/12/30", true, {}},  // leap by the component's rule
      {"1341/12/30", true, {}},  // leap by the component's rule, not by the calendar core's
      {"1432/12/30", false, QStringLiteral("!روز اشتباه وارد شده")},
      {"1404/12/30", false, QStringLiteral("!روز اشتباه وارد شده")},
      {"1403/07/31", false, QStringLiteral("!روز اشتباه وارد شده")},
      {"1403/01/00", false, QStringLiteral("!روز اشتباه وارد شده")},
      {"1433/01/01", false, {}},
      {"1339/12/29", false, QStringLiteral("!سال کوچکتر از 1340 وارد شده")},
      {"0403/01/01", false, QStringLiteral("!سال اشتباه وارد شده")},
      {"14a3/01/01", false, QStringLiteral("!سال اشتباه وارد شده")},
      {"1403/13/01", false, QStringLiteral("ماه اشتباه وارد شده")},
      {"1403/0x/01", false, QStringLiteral("ماه اشتباه وارد شده")},
      {"1403-01-01", false, QStringLiteral("!علامت تاریخ اشتباه وارد شده")},
      {"1403/1/01", false, kLengthMsg},
      {"", false, kLengthMsg},
  };
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    answers.entries.clear();
    EXPECT_EQ(ds.setDate(QString::fromUtf8(c.date), true), c.ok);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(answers.entries.isEmpty());
    } else {
      ASSERT_EQ(answers.entries.size(), 1);
      EXPECT_EQ(answers.entries[0].text, c.message);
      EXPECT_EQ(answers.entries[0].kind, -1);  // the plain box, not the program's alarm
    }
    answers.entries.clear();
    EXPECT_EQ(ds.setDate(QString::fromUtf8(c.date), false), c.ok);
    EXPECT_TRUE(answers.entries.isEmpty());
  }
}

TEST_F(DateShamsiTest, MoveDateDayAcrossMonthAndYearEnds) {
  struct Case {
    const char* from;
    int days;
    const char* to;
  } cases[] = {
      {"1403/12/29", 1, "1403/12/30"},  {"1403/12/30", 1, "1404/01/01"},
      {"1404/12/29", 1, "1405/01/01"},  {"1404/01/01", -1, "1403/12/30"},
      {"1403/07/01", -1, "1403/06/31"}, {"1403/08/01", -1, "1403/07/30"},
      {"1403/06/31", 1, "1403/07/01"},  {"1403/05/17", 0, "1403/05/17"},
      {"1403/01/01", 366, "1404/01/01"}, {"1405/01/01", -731, "1403/01/01"},
      {"1432/12/29", 1, "1433/01/01"},  // the result is not held to the accepted years
      {"1341/12/29", 1, "1341/12/30"},
  };
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.days));
    EXPECT_EQ(ds.MoveDate_Day(c.from, c.days), c.to);
  }
  EXPECT_TRUE(answers.entries.isEmpty());

  // a move by n days is n single steps
  QString stepped = "1402/11/20";
  for (int n = 1; n <= 800; ++n) {
    stepped = ds.MoveDate_Day(stepped, 1);
    ASSERT_EQ(ds.MoveDate_Day("1402/11/20", n), stepped) << n;
    ASSERT_EQ(ds.MoveDate_Day(stepped, -n), "1402/11/20") << n;
  }
}

TEST_F(DateShamsiTest, RefusedDatesShowTheReasonAndGiveNothing) {
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  EXPECT_EQ(ds.MoveDate_Day("1404/12/30", 1), "");
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("!روز اشتباه وارد شده")});
  answers.entries.clear();
  EXPECT_EQ(ds.Def_Day("1403/01/01", "1403-01-02"), "");
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("!علامت تاریخ اشتباه وارد شده")});
  answers.entries.clear();
  EXPECT_EQ(ds.MoveDate_Month("1339/01/01", 1), "");
  EXPECT_EQ(answers.entries.size(), 1);
}

TEST_F(DateShamsiTest, DayAndMonthDifferences) {
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  EXPECT_EQ(ds.Def_Day("1403/05/05", "1403/05/05"), "0");
  EXPECT_EQ(ds.Def_Day("1403/01/10", "1404/08/05"), "577");
  EXPECT_EQ(ds.Def_Day("1404/08/05", "1403/01/10"), "577");
  EXPECT_EQ(ds.Def_Day("1403/05/05", "1403/05/20"), "15");
  EXPECT_EQ(ds.Def_Day("1399/12/30", "1403/12/30"), "1461");

  QString months, days;
  EXPECT_EQ(ds.Def_Month("1404/08/05", "1403/01/10", months, days), "18");
  EXPECT_EQ(months, "18");
  EXPECT_EQ(days, "26");
  EXPECT_EQ(ds.Def_Month("1403/01/05", "1403/03/28", months, days), "1");
  EXPECT_EQ(months, "2");  // 26 + 28 days make one more month and 24 days
  EXPECT_EQ(days, "24");
  int years = 0, mounths = 0;
  ds.DefDate_YearAndMounth("1401/02/10", "1403/05/15", years, mounths);
  EXPECT_EQ(years, 2);
  EXPECT_EQ(mounths, 3);

  EXPECT_EQ(ds.MoveDate_Month("1403/01/10", 1), "1403/02/10");
  EXPECT_EQ(ds.MoveDate_Month("1403/12/10", 1), "1404/01/10");  // Esfand 1403 has 30 days
  EXPECT_EQ(ds.MoveDate_Month("1403/01/10", -1), "1402/12/10");
  EXPECT_EQ(ds.MoveDate_Month("1403/01/10", 0), "1403/01/10");
}

TEST_F(DateShamsiTest, LeapRuleOfTheComponent) {
  const std::vector<int> expected = {1341, 1346, 1350, 1354, 1358, 1362, 1366, 1370,
                                     1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403,
                                     1408, 1412, 1416, 1420, 1424, 1428};
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  std::vector<int> leap;
  for (int y = 1340; y <= 1432; ++y)
    if (ds.SetKabesehShamsi(y)) leap.push_back(y);
  EXPECT_EQ(leap, expected);
  EXPECT_EQ(ds.CalculateKabesehMiladyNo(2025), 7);
  EXPECT_EQ(ds.EndYearKabesehMilady, 2024);
  ds.CalculateKabesehShamsiNo(1402);
  EXPECT_EQ(ds.EndYearKabesehShamsi, 1399 + 622);
}

// The month the view shows for a Gregorian day is the calendar's own: every day from
// 1340 to the end of 1432.
TEST_F(DateShamsiTest, ShownMonthMatchesTheCalendar) {
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  for (QDate d(1961, 3, 21); d <= QDate(2054, 3, 19); d = d.addDays(1)) {
    ds.Year = d.year();
    ds.Month = d.month();
    ds.Day = d.day();
    ds.SetYearShamsi(ds.Year);
    ds.SetMonthShamsi();
    int sy, sm, sd;
    ASSERT_TRUE(solar::GregorianToSolar(d.year(), d.month(), d.day(), sy, sm, sd));
    ASSERT_EQ(QStringLiteral("%1/%2/%3").arg(ds.YearShamsi).arg(ds.MonthShamsi).arg(ds.DayNow + 1),
              QStringLiteral("%1/%2/%3").arg(sy).arg(sm).arg(sd))
        << d.toString(Qt::ISODate).toStdString();
    ASSERT_EQ(ds.FirstDayOfMonth, d.addDays(-ds.DayNow).dayOfWeek() % 7 + 1);
  }
}

TEST_F(DateShamsiTest, GridOfTodaysMonthAndMonthSteps) {
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  EXPECT_EQ(ds.DateShamsiNow(), "1403/01/06");
  EXPECT_EQ(ds.DateMiladyNow(), "2024/03/25");
  EXPECT_EQ(ds.Caption(), "1403/01");
  EXPECT_EQ(ds.SelectDate(), "1403/01/06");
  int row, col;
  ASSERT_TRUE(ds.CellOfDay(1, row, col));  // 2024-03-20 was a Wednesday
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 4);
  EXPECT_TRUE(ds.CellOfDay(31, row, col));
  EXPECT_FALSE(ds.CellOfDay(32, row, col));
  EXPECT_EQ(ds.DayColor(3), ds.ColorTatily());       // a Friday
  EXPECT_EQ(ds.DayColor(6), ds.ColorFontLabelFa());  // today
  EXPECT_EQ(ds.DayColor(7), QColor(Qt::black));

  ds.NextMonth();
  EXPECT_EQ(ds.Caption(), "1403/02");
  ASSERT_TRUE(ds.CellOfDay(1, row, col));  // 2024-04-20, a Saturday
  EXPECT_EQ(col, 0);
  EXPECT_EQ(ds.DayColor(6), QColor(Qt::black));  // not today's month
  ds.PriorMonth();
  ds.PriorMonth();
  EXPECT_EQ(ds.Caption(), "1402/12");
  EXPECT_TRUE(ds.CellOfDay(29, row, col));
  EXPECT_FALSE(ds.CellOfDay(30, row, col));
  for (int i = 0; i < 12; ++i) ds.NextMonth();
  EXPECT_EQ(ds.Caption(), "1403/12");
  EXPECT_TRUE(ds.CellOfDay(30, row, col));
  ds.GoToday();
  EXPECT_EQ(ds.Caption(), "1403/01");
  EXPECT_EQ(ds.DayColor(6), ds.ColorFontLabelFa());
}

TEST_F(DateShamsiTest, DateMiladyShowsThatMonth) {
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  ds.setDateMilady("2025/03/20");
  EXPECT_EQ(ds.ReadSHamsi1, "1403/12/30");
  EXPECT_EQ(ds.DateMilady(), "2025/03/20");
  EXPECT_EQ(ds.Caption(), "1403/12");
  EXPECT_EQ(ds.SelectDate(), "1403/12/30");
  EXPECT_TRUE(answers.entries.isEmpty());
  ds.setDateMilady("2025/3/20");
  EXPECT_EQ(answers.texts(), QStringList{kLengthMsg});
  EXPECT_EQ(ds.Caption(), "1403/12");
  ds.setDateMilady("");
  EXPECT_EQ(ds.ReadSHamsi1, "");
}

TEST_F(DateShamsiTest, HolidaysComeFromDateIniAndAreWrittenBack) {
  writeIni("[1402/12]\r\n29=29\r\n\r\n[1403/01]\r\n13=13\r\n14=15\r\n\r\n[1403/02]\r\n1=1\r\n");
  TDateShamsi ds(static_cast<QWidget*>(nullptr));
  ASSERT_EQ(ds.Caption(), "1403/01");
  EXPECT_TRUE(ds.Tatili.test(13));
  EXPECT_FALSE(ds.Tatili.test(14));  // its value is not the day
  EXPECT_EQ(ds.DayColor(13), ds.ColorTatily());
  EXPECT_TRUE(ds.IsDayEmphasised(13));
  EXPECT_EQ(ds.DayColor(14), QColor(Qt::black));

  ds.SelectDay(20);
  ds.PopupMenu1->actions().at(1)->trigger();  // "holiday"
  ds.SelectDay(13);
  ds.PopupMenu1->actions().at(0)->trigger();  // "normal day"
  EXPECT_TRUE(ds.Tatili.test(20));
  EXPECT_FALSE(ds.Tatili.test(13));
  EXPECT_EQ(ds.DayColor(20), ds.ColorTatily());
  EXPECT_EQ(readIni(),
            "[1402/12]\r\n29=29\r\n\r\n[1403/01]\r\n14=15\r\n20=20\r\n\r\n[1403/02]\r\n1=1\r\n");

  ds.NextMonth();
  EXPECT_TRUE(ds.Tatili.test(1));
  EXPECT_FALSE(ds.Tatili.test(20));
}

TEST_F(DateShamsiTest, DateIniFileReadsAndWritesLikeTheProfileFunctions) {
  TDateIniFile ini;
  EXPECT_EQ(ini.ReadString("1403/01", "13", "none"), "none");  // no file yet
  ASSERT_TRUE(ini.WriteString("1403/05", "7", "7"));
  ASSERT_TRUE(ini.WriteString("1403/05", "9", "9"));
  ASSERT_TRUE(ini.WriteString("1403/06", "1", "1"));
  ASSERT_TRUE(ini.WriteString("1403/05", "7", "8"));
  EXPECT_EQ(readIni(), "[1403/05]\n7=8\n9=9\n[1403/06]\n1=1\n");
  EXPECT_EQ(TDateIniFile(iniPath).ReadString(" 1403/06 ", "1"), "1");
  EXPECT_TRUE(ini.DeleteKey("1403/05", "9"));
  EXPECT_TRUE(ini.DeleteKey("1403/09", "1"));
  EXPECT_EQ(readIni(), "[1403/05]\n7=8\n[1403/06]\n1=1\n");
  // a file that cannot be written reports it
  TDateIniFile nowhere(dir.filePath("missing/dir/Date.INI"));
  EXPECT_FALSE(nowhere.WriteString("1403/01", "1", "1"));
}

TEST_F(DateShamsiTest, NonWidgetOwnerFreesTheComponent) {
  auto* owner = new QObject;
  QPointer<TDateShamsi> ds = new TDateShamsi(owner);
  EXPECT_EQ(ds->MoveDate_Day("1403/12/30", 1), "1404/01/01");
  delete owner;
  EXPECT_TRUE(ds.isNull());
}

// ---------------------------------------------------------------- TEditDate + pop-up

namespace {
struct BoxForm {
  QWidget window;
  TEditDate* box;
  QLineEdit* after;
  BoxForm() {
    window.resize(400, 200);
    box = new TEditDate(&window);
    after = new QLineEdit(&window);
    after->move(10, 150);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
// Keys as a user types them: each to whatever has the focus at that moment.
void typeKeys(const char* keys) {
  for (const char* c = keys; *c; ++c) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, *c);
  }
}
}  // namespace

// A stored date that cannot exist, put in while the window opens (the tax
// list's date range, a record's date): held as given, said once the window is
// up and only once, and refused where it is read until it is mended.
TEST_F(DateShamsiTest, AStoredDateThatCannotExistIsSaidOnceTheWindowIsUp) {
  const QString half = QStringLiteral("شش ماه دوم سال 31 روزه نیست");
  QWidget window;
  auto* box = new TEditDate(&window);
  answers.entries.clear();
  box->SetValue("1403/07/31");
  box->SetValue("1403/07/31");
  settle();
  EXPECT_EQ(answers.texts().join(" | ").toStdString(), "") << "said while the window opens";
  window.show();
  settle();
  EXPECT_EQ(answers.texts().join(" | ").toStdString(), half.toStdString());
  EXPECT_EQ(box->EditSal->text() + box->EditMah->text() + box->EditDay->text(), "14030731");
  // read again by the window: nothing more; read as the window's value: refused
  answers.entries.clear();
  box->SetValue("1403/07/31");
  settle();
  EXPECT_EQ(answers.texts().join(" | ").toStdString(), "");
  EXPECT_THROW(box->GetValue(), EAbort);
  EXPECT_EQ(answers.texts().join(" | ").toStdString(), half.toStdString());
  // another date and this one again: said again
  answers.entries.clear();
  box->SetValue("1403/07/30");
  box->SetValue("1403/07/31");
  settle();
  EXPECT_EQ(answers.texts().join(" | ").toStdString(), half.toStdString());
}

TEST_F(DateShamsiTest, EditDateValueInAndOut) {
  BoxForm f;
  f.box->SetValue("1403/01/05");
  EXPECT_EQ(f.box->EditDay->text(), "05");
  EXPECT_EQ(f.box->EditMah->text(), "01");
  EXPECT_EQ(f.box->EditSal->text(), "1403");
  EXPECT_EQ(f.box->GetValue(), "1403/01/05");
  f.box->SetValue("1403/1/5");
  f.box->SetValue("");
  EXPECT_EQ(f.box->GetValue(), "1403/01/05");
  f.box->Clear();
  EXPECT_EQ(f.box->GetValue(), "");

  f.box->EditDay->setText("5");  // typed and not yet left
  f.after->setFocus();
  f.box->EditDay->setText("5");
  f.box->EditMah->setText("01");
  f.box->EditSal->setText("1403");
  EXPECT_THROW(f.box->GetValue(), EAbort);
  EXPECT_EQ(answers.texts(),
            QStringList{QStringLiteral("فرمت تاریخ اشتباه است.تاریخ را درست وارد نمایید")});
  EXPECT_EQ(answers.entries[0].kind, WarrningMsg);
  settle();
  // back in the year, ready for a whole new date
  EXPECT_TRUE(f.box->EditSal->hasFocus());
  typeKeys("14050920");
  EXPECT_EQ(f.box->GetValue(), "1405/09/20");
  EXPECT_EQ(f.after->text(), "");
}

TEST_F(DateShamsiTest, EditDateTabOrEnterAfterAFullPartMovesOnce) {
  for (const Qt::Key k : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(int(k));
    BoxForm f;
    f.box->SetValue("1404/09/05");
    f.after->setFocus();
    settle();
    QTest::keyClick(f.after, Qt::Key_Tab);  // into the box, at its year
    ASSERT_TRUE(f.box->EditSal->hasFocus());
    typeKeys("1405");
    QTest::keyClick(QApplication::focusWidget(), k);
    typeKeys("11");
    QTest::keyClick(QApplication::focusWidget(), k);
    typeKeys("20");
    EXPECT_EQ(f.box->GetValue(), "1405/11/20");
    EXPECT_TRUE(f.box->EditDay->hasFocus());
    EXPECT_EQ(f.after->text(), "");
  }
}

TEST_F(DateShamsiTest, EditDateTypingMovesOnInReadingOrderAndCompletesTheYear) {
  DateClock::setToday(QDate(2025, 4, 5));  // 1404/01/16
  BoxForm f;
  f.box->setFocus();
  settle();
  ASSERT_TRUE(f.box->EditSal->hasFocus());
  QTest::keyClicks(f.box->EditSal, "1403");
  EXPECT_TRUE(f.box->EditMah->hasFocus());
  // only digits go in: a letter is said as it is typed, in the box's warning
  answers.entries.clear();
  QTest::keyClick(f.box->EditMah, Qt::Key_A);
  ASSERT_EQ(answers.texts(), QStringList{QStringLiteral("در تاریخ فقط رقم وارد کنید.")});
  EXPECT_EQ(answers.entries[0].kind, WarrningMsg);
  EXPECT_EQ(f.box->EditMah->text(), "");
  QTest::keyClick(f.box->EditMah, Qt::Key_5);
  EXPECT_EQ(f.box->EditMah->text(), "05");
  EXPECT_TRUE(f.box->EditDay->hasFocus());
  QTest::keyClick(f.box->EditDay, Qt::Key_2);
  QTest::keyClick(f.box->EditDay, Qt::Key_8);
  EXPECT_TRUE(f.box->EditDay->hasFocus());
  EXPECT_EQ(f.box->GetValue(), "1403/05/28");
  // Enter on the day leaves the box; what is typed next is not the date's
  QTest::keyClick(f.box->EditDay, Qt::Key_Return);
  EXPECT_TRUE(f.after->hasFocus());
  QTest::keyClicks(f.after, "9");
  EXPECT_EQ(f.box->GetValue(), "1403/05/28");

  // a short year is completed when the year is left
  f.box->Clear();
  f.box->EditSal->setFocus();
  settle();
  QTest::keyClicks(f.box->EditSal, "03");
  QTest::keyClick(f.box->EditSal, Qt::Key_Tab);
  settle();
  EXPECT_EQ(f.box->EditSal->text(), "1403");
  EXPECT_TRUE(f.box->EditMah->hasFocus());
  QTest::keyClick(f.box->EditMah, Qt::Key_1);
  QTest::keyClick(f.box->EditMah, Qt::Key_Return);
  settle();
  EXPECT_EQ(f.box->EditMah->text(), "01");
  EXPECT_TRUE(f.box->EditDay->hasFocus());
  QTest::keyClick(f.box->EditDay, Qt::Key_4);
  EXPECT_EQ(f.box->EditDay->text(), "04");
  EXPECT_EQ(f.box->GetValue(), "1403/01/04");
}

TEST_F(DateShamsiTest, EditDateWarnsOnDay30OfACommonEsfand) {
  const QString warning = QStringLiteral("سال 1404 کبیسه نیست و 12/29 معتبر است");
  struct Case {
    const char* year;
    bool warned;
  } cases[] = {{"1403", false}, {"1404", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    {  // typed in: the year, 12 and 30; a common year's 30 is refused as its 0 is
       // typed, with the warning at once, and the day goes back to what it held
       // (nothing here) for a new try, never keeping a fragment
      BoxForm f;
      answers.entries.clear();
      f.box->EditSal->setFocus();
      settle();
      QTest::keyClicks(f.box->EditSal, c.year);
      ASSERT_TRUE(f.box->EditMah->hasFocus());
      QTest::keyClicks(f.box->EditMah, "12");
      ASSERT_TRUE(f.box->EditDay->hasFocus());
      QTest::keyClicks(f.box->EditDay, "30");
      EXPECT_EQ(answers.texts(), c.warned ? QStringList{warning} : QStringList{});
      EXPECT_EQ(f.box->EditDay->text(), c.warned ? "" : "30");
      // leaving says it again and keeps the day, never taking it as the 3rd
      answers.entries.clear();
      f.after->setFocus();
      settle();
      EXPECT_EQ(answers.texts(), c.warned ? QStringList{warning} : QStringList{});
      EXPECT_EQ(f.box->EditDay->hasFocus(), c.warned);
      if (c.warned) {
        QTest::keyClicks(f.box->EditDay, "29");
        f.after->setFocus();
        settle();
      }
      EXPECT_TRUE(f.after->hasFocus());
      EXPECT_EQ(f.box->GetValue(), QString(c.year) + (c.warned ? "/12/29" : "/12/30"));
    }
    {  // the day left with the same date
      BoxForm f;
      f.box->hide();  // no typing rules while the texts are put in
      f.box->EditSal->setText(c.year);
      f.box->EditMah->setText("12");
      f.box->EditDay->setText("30");
      f.box->show();
      f.box->EditDay->setFocus();
      settle();
      answers.entries.clear();
      f.after->setFocus();
      settle();
      EXPECT_EQ(answers.texts(), c.warned ? QStringList{warning} : QStringList{});
      EXPECT_EQ(f.box->EditDay->hasFocus(), c.warned);
      EXPECT_EQ(f.after->hasFocus(), !c.warned);
    }
  }
  {  // a 31st of the second half, refused as typed in the older box's own words
    BoxForm f;
    answers.entries.clear();
    f.box->EditSal->setFocus();
    settle();
    typeKeys("14030831");
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("شش ماه دوم سال 31 روزه نیست")});
    if (!answers.entries.isEmpty()) { EXPECT_EQ(answers.entries[0].kind, WarrningMsg); }
    EXPECT_EQ(f.box->EditDay->text(), "");
  }
  // a second-half month after day 31: refused at once, whether the day was
  // typed in the box or the box was given it; the day stays
  const QString half = QStringLiteral("شش ماه دوم سال 31 روزه نیست");
  BoxForm f;
  answers.entries.clear();
  f.box->EditDay->setFocus();
  settle();
  QTest::keyClicks(f.box->EditDay, "31");
  QTest::mouseClick(f.box->EditMah, Qt::LeftButton);
  settle();
  QTest::keyClick(f.box->EditMah, Qt::Key_8);
  EXPECT_EQ(answers.texts(), QStringList{half});
  EXPECT_EQ(f.box->EditMah->text(), "");
  EXPECT_TRUE(f.box->EditMah->hasFocus());

  BoxForm g;
  g.box->hide();
  g.box->EditDay->setText("31");
  g.box->show();
  g.box->EditMah->setFocus();
  settle();
  answers.entries.clear();
  QTest::keyClick(g.box->EditMah, Qt::Key_8);
  EXPECT_EQ(answers.texts(), QStringList{half});
  EXPECT_EQ(g.box->EditMah->text(), "");
  EXPECT_EQ(g.box->EditDay->text(), "31");
  EXPECT_TRUE(g.box->EditMah->hasFocus());
}

TEST_F(DateShamsiTest, EditDateRefusesByEveryWayInAndGivesNoDateThatCannotExist) {
  // the older box under the same rule, in its own words (warnings): a paste or a
  // drop that would make no date is refused, the part keeps what it held, selected
  const QString half = QStringLiteral("شش ماه دوم سال 31 روزه نیست");
  const QString leap = QStringLiteral("سال 1404 کبیسه نیست و 12/29 معتبر است");
  const QString dayMsg = QStringLiteral("فرمت روز ورودی اشتباه است.");
  const QString monthMsg = QStringLiteral("فرمت ماه ورودی اشتباه است.");
  const QString yearMsg = QStringLiteral("فرمت سال ورودی اشتباه است.");
  using P = QLineEdit* TEditDate::*;
  struct Case {
    const char* start;
    P part;
    bool drop;
    QString text;
    const char* value;
    QString message;  // empty: none
  } cases[] = {
      {"1404/07/05", &TEditDate::EditDay, false, "31", "1404/07/05", half},
      {"1404/01/31", &TEditDate::EditMah, false, "07", "1404/01/31", half},
      {"1404/01/05", &TEditDate::EditMah, false, "15", "1404/01/05", monthMsg},
      {"1404/01/05", &TEditDate::EditDay, true, "45", "1404/01/05", dayMsg},
      {"1404/01/05", &TEditDate::EditSal, false, "14ab", "1404/01/05", yearMsg},
      {"1403/12/30", &TEditDate::EditSal, true, "1404", "1403/12/30", leap},
      {"1404/01/05", &TEditDate::EditDay, false, "1405/07/30", "1405/07/30", ""},
      {"1404/01/05", &TEditDate::EditMah, true, "1404/12/30", "1404/01/05", leap},
      {"1404/01/05", &TEditDate::EditDay, true, "17", "1404/01/17", ""},
  };
  BoxForm f;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.text + QStringLiteral(" on ") + c.start).toStdString());
    f.box->SetValue(c.start);
    f.after->setFocus();
    settle();
    answers.entries.clear();
    if (c.drop) testsupport::dropOnto(f.box->*c.part, c.text);
    else testsupport::pasteInto(f.box->*c.part, c.text);
    EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    if (!answers.entries.isEmpty()) { EXPECT_EQ(answers.entries[0].kind, WarrningMsg); }
    if (!c.message.isEmpty()) {
      EXPECT_TRUE((f.box->*c.part)->hasFocus());
      EXPECT_EQ((f.box->*c.part)->selectedText(), (f.box->*c.part)->text());
    }
    EXPECT_EQ(f.box->GetValue(), c.value);
  }

  // a short year is not completed into a common year's Esfand 30
  f.box->SetValue("1403/12/30");
  f.box->EditSal->setFocus();
  settle();
  QTest::keyClicks(f.box->EditSal, "04");
  answers.entries.clear();
  f.after->setFocus();
  settle();
  EXPECT_EQ(answers.texts(), QStringList{leap});
  EXPECT_EQ(f.box->EditSal->text(), "04");
  EXPECT_TRUE(f.box->EditSal->hasFocus());

  // whatever the parts were given, GetValue never gives a date that cannot exist
  struct Given {
    const char* year;
    const char* month;
    const char* day;
    QString message;
  } given[] = {
      {"1404", "12", "30", leap},
      {"1404", "07", "31", half},
      {"1404", "01", "ab", dayMsg},
      {"1404", "13", "01", monthMsg},
      {"14a4", "01", "01", yearMsg},
  };
  for (const Given& g : given) {
    SCOPED_TRACE(g.message.toStdString());
    f.box->hide();  // as the program puts texts in
    f.box->EditSal->setText(g.year);
    f.box->EditMah->setText(g.month);
    f.box->EditDay->setText(g.day);
    f.box->show();
    f.after->setFocus();
    settle();
    answers.entries.clear();
    EXPECT_THROW(f.box->GetValue(), EAbort);
    EXPECT_EQ(answers.texts(), QStringList{g.message});
    settle();
    EXPECT_TRUE(f.box->EditSal->hasFocus());
    EXPECT_EQ(f.box->EditDay->text(), g.day);  // nothing typed is lost
  }

  // typed in any order, Shift+Tab ("<") back to an earlier part or a click on a
  // later one: the digit that makes no date with what was typed is refused as it
  // is typed, its part back at its last whole value when that gives back the
  // date the box held, else empty; what the box was given gives way to what is typed
  struct Typed {
    const char* start;
    P clicked;
    const char* keys;
    const char* year;
    const char* month;
    const char* day;
    QString message;
    P focus;
  } typed[] = {
      {"1404/01/05", &TEditDate::EditDay, "31<07", "1404", "01", "31", half, &TEditDate::EditMah},
      {"1404/01/05", &TEditDate::EditDay, "31<8", "1404", "01", "31", half, &TEditDate::EditMah},
      // Esfand 30 typed into a common year: the part just typed is refused, never the year
      {"1404/01/05", &TEditDate::EditDay, "30<12", "1404", "01", "30", leap, &TEditDate::EditMah},
      {"1404/07/05", &TEditDate::EditMah, "07", "1404", "07", "05", "", &TEditDate::EditDay},
      {"1404/07/05", &TEditDate::EditMah, "0731", "1404", "07", "05", half, &TEditDate::EditDay},
      {"1404/01/05", &TEditDate::EditMah, "1230", "1404", "12", "", leap, &TEditDate::EditDay},
      {"1404/01/05", &TEditDate::EditDay, "32", "1404", "01", "05", dayMsg, &TEditDate::EditDay},
      {"1404/01/05", &TEditDate::EditDay, "3<15", "1404", "01", "03", monthMsg, &TEditDate::EditMah},
      {"1404/01/05", &TEditDate::EditSal, "14031230", "1403", "12", "30", "", &TEditDate::EditDay},
      {"1403/01/05", &TEditDate::EditSal, "14041230", "1404", "12", "", leap, &TEditDate::EditDay},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE((QStringLiteral("%1 typed on %2").arg(t.keys, t.start)).toStdString());
    f.box->SetValue(t.start);
    f.after->setFocus();
    settle();
    answers.entries.clear();
    QTest::mouseClick(f.box->*t.clicked, Qt::LeftButton);
    settle();
    for (const char* k = t.keys; *k; ++k) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      if (*k == '<') QTest::keyClick(w, Qt::Key_Backtab);
      else QTest::keyClick(w, *k);
      settle();
    }
    EXPECT_EQ(answers.texts(), t.message.isEmpty() ? QStringList{} : QStringList{t.message});
    EXPECT_EQ(f.box->EditSal->text(), t.year);
    EXPECT_EQ(f.box->EditMah->text(), t.month);
    EXPECT_EQ(f.box->EditDay->text(), t.day);
    EXPECT_TRUE((f.box->*t.focus)->hasFocus());
  }
}

TEST_F(DateShamsiTest, CalendarPopUpPicksOrLeavesTheBoxAlone) {
  BoxForm f;
  f.box->SetValue("1402/05/05");
  f.box->EditDay->setFocus();
  settle();

  // Esc: closed, nothing picked
  QTest::keyClick(f.box->EditDay, Qt::Key_Plus, Qt::KeypadModifier);
  TfrmDate* pop = f.box->Calendar();
  ASSERT_NE(pop, nullptr);
  EXPECT_TRUE(pop->isVisible());
  EXPECT_EQ(pop->DateShamsi1->Caption(), "1403/01");  // opens on today's month
  QTest::keyClick(pop->DateShamsi1->GridDate, Qt::Key_Escape);
  EXPECT_FALSE(pop->isVisible());
  EXPECT_EQ(f.box->GetValue(), "1402/05/05");

  // a click outside: closed, nothing picked
  f.box->ShowCalendar();
  pop = f.box->Calendar();
  QTest::mouseClick(pop, Qt::LeftButton, {}, QPoint(-20, -20));
  EXPECT_FALSE(pop->isVisible());
  EXPECT_EQ(f.box->GetValue(), "1402/05/05");

  // Enter picks the selected day (today)
  f.box->ShowCalendar();
  pop = f.box->Calendar();
  QTest::keyClick(pop->DateShamsi1->GridDate, Qt::Key_Return);
  EXPECT_FALSE(pop->isVisible());
  EXPECT_EQ(f.box->GetValue(), "1403/01/06");

  // a double click on a day picks it
  f.box->ShowCalendar();
  pop = f.box->Calendar();
  int row, col;
  ASSERT_TRUE(pop->DateShamsi1->CellOfDay(13, row, col));
  emit pop->DateShamsi1->GridDate->cellDoubleClicked(row, col);
  EXPECT_FALSE(pop->isVisible());
  EXPECT_EQ(f.box->GetValue(), "1403/01/13");
}
