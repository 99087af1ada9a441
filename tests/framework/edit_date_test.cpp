#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "DateInput.h"
#include "FramedScreen.h"
#include "TestEnv.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "forms/CommandGate.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"

using testsupport::RecordingAnswerer;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kFormatMsg = QStringLiteral("فرمت تاریخ ورودی اشتباه است.");
const QString kHalfYearMsg = QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.");
const QString kYearMsg = QStringLiteral("فرمت سال ورودی اشتباه است.");
const QString kMonthMsg = QStringLiteral("فرمت ماه ورودی اشتباه است.");
const QString kDayMsg = QStringLiteral("فرمت روز ورودی اشتباه است.");
const QString kDigitsOnlyMsg = QStringLiteral("در تاریخ فقط رقم وارد کنید.");
// the leap-year refusal names the year the date was read with
QString commonYear(const char* year) { return QStringLiteral("سال %1 کبیسه نیست و 12/29 معتبر است").arg(year); }
const QString kCommonYearMsg = commonYear("1404");

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Keys as a user types them: each goes to whatever has the focus at that moment
// ("\t" is Tab, "\n" Enter, "<" Shift+Tab).
void type(const QString& keys) {
  for (QChar c : keys) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
      QTest::keyClick(w, c == QLatin1Char('\t') ? Qt::Key_Tab : Qt::Key_Return);
    } else if (c == QLatin1Char('<')) {
      QTest::keyClick(w, Qt::Key_Backtab);
    } else if (c == QLatin1Char('/')) {
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Slash, QString(c), Qt::NoModifier);
    } else if (c == QLatin1Char(' ')) {
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Space, QString(c), Qt::NoModifier);
    } else {
      const int d = c.digitValue();
      QTest::sendKeyEvent(QTest::Click, w, d >= 0 ? Qt::Key(Qt::Key_0 + d) : Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
    }
    settle();
  }
}

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, k, m);
  settle();
}

// A shown form with the date box between two edits.
class EditDate2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks.install(&DateClock::setToday, QDate(2025, 4, 5));  // 1404/01/16
    hooks.install(&MessageService::setAnswerer, &answers);
    window.resize(300, 140);
    before = new QLineEdit(&window);
    before->move(10, 10);
    box = new TEditDate2(&window);
    box->move(10, 50);
    after = new QLineEdit(&window);
    after->move(10, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  testsupport::HookGuard hooks;
  void leave(QLineEdit* part) {
    part->setFocus();
    settle();
    after->setFocus();
    settle();
  }
  // Texts put into the parts directly, past the box's setters: what the checks
  // must still find wrong.
  void putParts(const QString& date) {
    box->FOnlyCheck = false;  // as the setters leave it: the checks that follow speak
    testsupport::putDateParts(box, date);
  }
  static bool looksWrong(const QLineEdit* e) {
    return e->font().pointSize() == 12 && e->palette().color(QPalette::Text) == QColor(Qt::red);
  }

  RecordingAnswerer answers;
  QWidget window;
  QLineEdit* before = nullptr;
  TEditDate2* box = nullptr;
  QLineEdit* after = nullptr;
};

}  // namespace

TEST_F(EditDate2Test, SetAndGetTheWholeDate) {
  EXPECT_EQ(box->GetDateValue(), "");
  box->SetDateValue("1403/01/05");
  EXPECT_EQ(box->GetDateValue(), "1403/01/05");
  EXPECT_EQ(box->property("Date").toString(), "1403/01/05");
  EXPECT_EQ(box->GetDayValue(), "05");

  for (const char* bad : {"1403/1/5", "1403-01-05", "14030105  "}) {
    SCOPED_TRACE(bad);
    answers.entries.clear();
    box->SetDateValue(bad);
    settle();
    ASSERT_EQ(answers.entries.size(), 1);
    EXPECT_EQ(answers.entries[0].text, kFormatMsg);
    EXPECT_EQ(answers.entries[0].kind, ErrorMsg);
    EXPECT_EQ(box->GetDateValue(), "1403/01/05");
  }

  // a date that cannot exist is refused, said naming it, and the box left empty:
  // no other date stands in for it
  struct Refused {
    const char* date;
    QString message;
  } refused[] = {{"1403/13/45", kDayMsg}, {"1403/13/05", kMonthMsg}, {"1403/07/31", kHalfYearMsg},
                 {"1404/12/30", kCommonYearMsg}, {"1500/01/01", kYearMsg}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.date);
    box->SetDateValue("1403/01/05");
    answers.entries.clear();
    box->SetDateValue(r.date);
    settle();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("تاریخ %1 معتبر نیست\n").arg(r.date) + r.message});
    EXPECT_EQ(box->GetDateValue(), "");
  }
  // and so is a part set against the others
  answers.entries.clear();
  box->SetDateValue("1403/07/05");
  box->SetDayValue("31");
  EXPECT_EQ(answers.texts(), QStringList{kHalfYearMsg});
  EXPECT_EQ(box->GetDateValue(), "1403/07/05");

  box->SetDateValue("");
  EXPECT_TRUE(box->IsDateEmpty());
  EXPECT_EQ(box->GetDateValue(), "");
  box->SetYearValue("1402");
  EXPECT_EQ(box->GetDateValue(), "1402//");
  box->ClearAll();
  box->SetToDay();
  EXPECT_EQ(box->GetDateValue(), "1404/01/16");
}

// A window fills its boxes from stored data before it shows: a stored date that
// cannot exist (older data, a hand-made row) is said once the window is up,
// naming it, and not again while the same date is set again over the box it
// left empty; a date replaced before the window shows is not said at all.
TEST(EditDate2Stored, ADateThatCannotExistIsSaidOnceTheWindowIsUp) {
  RecordingAnswerer answers;
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, &answers);
  const QString stored = QStringLiteral("تاریخ 1403/07/31 معتبر نیست\n") + kHalfYearMsg;
  const auto said = [&answers] { return answers.texts().join(" | ").toStdString(); };
  const auto saying = [](const QStringList& texts) { return texts.join(" | ").toStdString(); };
  struct Case {
    const char* name;
    QStringList setWhileOpening;  // what the window sets before it shows
    QStringList saidOnShow;
    const char* held;
  } cases[] = {
      {"a 31st of the second half", {"1403/07/31"}, {stored}, ""},
      {"set twice while loading", {"1403/07/31", "1403/07/31"}, {stored}, ""},
      {"replaced by a date that exists", {"1403/07/31", "1403/07/30"}, {}, "1403/07/30"},
      {"replaced by an empty date", {"1403/07/31", ""}, {}, ""},
      {"a common-year Esfand 30",
       {"1404/12/30"},
       {QStringLiteral("تاریخ 1404/12/30 معتبر نیست\n") + kCommonYearMsg},
       ""},
      {"a date in another shape", {"1403/7/5"}, {kFormatMsg}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* box = new TEditDate2(&window);
    answers.entries.clear();
    for (const QString& d : c.setWhileOpening) box->SetDateValue(d);
    settle();
    EXPECT_EQ(said(), "") << "said while the window opens";
    window.show();
    settle();
    EXPECT_EQ(said(), saying(c.saidOnShow));
    EXPECT_EQ(box->GetDateValue().toStdString(), c.held);
    // the window reads its data again (a recount, a refresh): nothing more is said
    answers.entries.clear();
    if (!c.setWhileOpening.isEmpty()) box->SetDateValue(c.setWhileOpening.last());
    settle();
    EXPECT_EQ(said(), "");
  }
  // in a window already up the same holds: said once, after the window's own work
  QWidget window;
  auto* box = new TEditDate2(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  settle();
  answers.entries.clear();
  box->SetDateValue("1403/07/31");
  box->SetDateValue("1403/07/31");
  settle();
  EXPECT_EQ(said(), stored.toStdString());
  // another document, then this one again: said again
  box->SetDateValue("1403/05/05");
  box->SetDateValue("1403/07/31");
  settle();
  EXPECT_EQ(said(), saying({stored, stored}));
  // what the user types over it is the box's own again
  answers.entries.clear();
  QTest::mouseClick(box->edYear, Qt::LeftButton);
  settle();
  type("14030730");
  EXPECT_EQ(box->GetDateValue(), "1403/07/30");
  box->SetDateValue("1403/07/31");
  settle();
  EXPECT_EQ(said(), stored.toStdString());
}

TEST_F(EditDate2Test, IsCorrectValueChecksPartsSilently) {
  EXPECT_TRUE(box->IsCorrectValue(false));
  EXPECT_FALSE(box->IsCorrectValue(true));
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("تاریخ وارد شده خالی است!")});
  answers.entries.clear();

  struct Case {
    const char* date;
    bool ok;
  } cases[] = {
      {"1403/01/31", true},  {"1403/12/30", true},   // a leap year's Esfand 30
      {"1404/12/30", false}, {"1403/07/31", false},  {"1403/00/10", false},
      {"1403/01/32", false}, {"1299/01/01", false},  {"1500/01/01", false},
      {"1499/12/29", true},  {"1403/ab/05", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    putParts(c.date);
    EXPECT_EQ(box->IsCorrectValue(true), c.ok);
  }
  // a date is whole or empty
  box->SetDateValue("1403/01/05");
  box->ClearMonth();
  EXPECT_FALSE(box->IsCorrectValue(false));
  EXPECT_TRUE(answers.entries.isEmpty());

  // the same checks with messages when a part is checked on its own
  putParts("1403/07/31");
  EXPECT_FALSE(box->CheckDayValue(box->GetDayValue(), box->GetMonthValue()));
  EXPECT_EQ(answers.texts(), QStringList{kHalfYearMsg});
}

TEST_F(EditDate2Test, TypingFillsThePartsInReadingOrder) {
  struct Case {
    QString keys;
    const char* date;
    QLineEdit* TEditDate2::*focus;
  } cases[] = {
      {"14031230", "1403/12/30", &TEditDate2::edDay},
      {QStringLiteral("۱۴۰۳۱۲۳۰"), "1403/12/30", &TEditDate2::edDay},  // Persian digits
      {"140364", "1403/06/04", &TEditDate2::edDay},  // one digit fills a month above 1, a day above 3
      {"1403011", "1403/01/1", &TEditDate2::edDay},
      {"14031", "1403/1/", &TEditDate2::edMonth},
      {"140", "140//", &TEditDate2::edYear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    box->ClearAll();
    before->setFocus();
    settle();
    key(Qt::Key_Tab);
    ASSERT_TRUE(box->edYear->hasFocus());
    type(c.keys);
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_TRUE((box->*c.focus)->hasFocus());
  }

  // a date already there is typed over part by part
  box->SetDateValue("1404/01/16");
  before->setFocus();
  settle();
  key(Qt::Key_Tab);
  type("14020705");
  EXPECT_EQ(box->GetDateValue(), "1402/07/05");

  // digits typed after the date is complete are refused (said): the box types into no other
  box->ClearAll();
  after->clear();
  box->SetFocus();
  settle();
  type("1403123056");
  EXPECT_EQ(box->GetDateValue(), "1403/12/30");
  EXPECT_TRUE(box->edDay->hasFocus());
  EXPECT_EQ(after->text(), "");
}

TEST_F(EditDate2Test, ADateEndsAsTypedWhicheverKeyMovesOn) {
  // a Tab or Enter right after a full part moved on is that move, never a second one
  struct Case {
    QString keys;
    const char* date;
    QLineEdit* TEditDate2::*focus;
  } cases[] = {
      {"1405\t11\t20", "1405/11/20", &TEditDate2::edDay},
      {"1405\n12\n25", "1405/12/25", &TEditDate2::edDay},
      {"14051120", "1405/11/20", &TEditDate2::edDay},
      {"1405\t5\t7", "1405/05/07", &TEditDate2::edDay},  // a month full at one digit
      {"1405\t\t20", "1405/09/20", &TEditDate2::edDay},  // the second Tab goes past the month
      {"05\t11\n20", "05/11/20", &TEditDate2::edDay},   // a year not full: Tab moves at once
      {"1405\t11\t20\t", "1405/11/20", nullptr},        // a Tab after the day leaves the box
      {"1405\n11\n20\n", "1405/11/20", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    box->SetDateValue("1404/09/05");  // a date proposed by the window
    after->clear();
    before->setFocus();
    settle();
    key(Qt::Key_Tab);
    type(c.keys);
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_TRUE(c.focus ? (box->*c.focus)->hasFocus() : after->hasFocus());
    EXPECT_EQ(after->text(), "");
  }
}

TEST_F(EditDate2Test, AMonthOrDayOutsideTheCalendarIsRefusedAsTyped) {
  // the digit that would leave the calendar is refused and said at once; the part
  // goes back to its last whole value (nothing, in an empty box), never keeping a
  // fragment, so what is typed next is a new try at it
  using P = QLineEdit* TEditDate2::*;
  struct Case {
    QString keys;
    const char* date;
    QString message;  // empty: none
    P focus;
  } cases[] = {
      {"140513", "1405//", kMonthMsg, &TEditDate2::edMonth},
      {"140500", "1405//", kMonthMsg, &TEditDate2::edMonth},
      {"14051301", "1405/01/", kMonthMsg, &TEditDate2::edDay},  // 0 and 1 are a new month, not the 10th
      {"1405131220", "1405/12/20", kMonthMsg, &TEditDate2::edDay},
      {"14050731", "1405/07/", kHalfYearMsg, &TEditDate2::edDay},
      {"14051231", "1405/12/", kHalfYearMsg, &TEditDate2::edDay},
      {"14050132", "1405/01/", kDayMsg, &TEditDate2::edDay},
      {"14050100", "1405/01/", kDayMsg, &TEditDate2::edDay},
      {"14041230", "1404/12/", kCommonYearMsg, &TEditDate2::edDay},  // 1404 is not leap
      {"1404123", "1404/12/3", "", &TEditDate2::edDay},  // a 3 waits for its second digit
      {"14041229", "1404/12/29", "", &TEditDate2::edDay},
      {"14031230", "1403/12/30", "", &TEditDate2::edDay},  // a leap year's last month has 30 days
      {"14050631", "1405/06/31", "", &TEditDate2::edDay},
      {"14050730", "1405/07/30", "", &TEditDate2::edDay},
      {"140574", "1405/07/04", "", &TEditDate2::edDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    box->ClearAll();
    after->clear();
    answers.entries.clear();
    box->SetFocus();
    settle();
    type(c.keys);
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    if (!answers.entries.isEmpty()) { EXPECT_EQ(answers.entries[0].kind, ErrorMsg); }
    EXPECT_TRUE((box->*c.focus)->hasFocus());
    EXPECT_EQ(after->text(), "");
  }
}

TEST_F(EditDate2Test, NoPathLeavesADateThatCannotExist) {
  // Each row a path a user takes through a box that holds a date (a box that
  // checks on leaving, as the report date dialog's): clicks, keys ("<" is
  // Shift+Tab, "/" a separator), a paste or a drop, an undo or a redo by keys or
  // from the part's menu, the window's own setters. After every step the box
  // gives no date that cannot exist; at the end each part holds what the row
  // says, with the messages said on the way; then the box is left. What the user
  // has not typed since coming into the box gives way to what they type (the
  // part is emptied, to be typed; on leaving it gets its value back, or why it
  // cannot is said); what they typed is never changed; a refused part keeps its
  // last whole value when that gives back the date the user had, else it is
  // left empty to be typed: no date is shown that nobody typed.
  box->SetCheckDateInExit(true);
  using P = QLineEdit* TEditDate2::*;
  struct Step {
    enum { Click, Keys, Paste, Drop, Undo, Redo, MenuUndo, Leave, SetDate, SetPart } how;
    P part;  // clicked, pasted into, dropped on or set
    QString text;
  };
  const auto click = [](P p) { return Step{Step::Click, p, {}}; };
  const auto keys = [](const QString& k) { return Step{Step::Keys, nullptr, k}; };
  const auto paste = [](P p, const QString& t) { return Step{Step::Paste, p, t}; };
  const auto drop = [](P p, const QString& t) { return Step{Step::Drop, p, t}; };
  const auto setDate = [](const QString& t) { return Step{Step::SetDate, nullptr, t}; };
  const auto setPart = [](P p, const QString& t) { return Step{Step::SetPart, p, t}; };
  const Step undo{Step::Undo, nullptr, {}};
  const Step redo{Step::Redo, nullptr, {}};
  const Step menuUndo{Step::MenuUndo, nullptr, {}};
  const Step leaveBox{Step::Leave, nullptr, {}};  // a click on the next box of the window
  const P year = &TEditDate2::edYear, month = &TEditDate2::edMonth, day = &TEditDate2::edDay;
  struct Case {
    const char* name;
    const char* start;
    QList<Step> steps;
    const char *y, *m, *d;  // the parts at the end
    QStringList messages;   // said on the way
    P focus;
    QString onLeave;     // said when the box is left after the path; empty: nothing
    const char* leftAs = nullptr;  // the date once left, when it changes then
  } cases[] = {
      // typed over a part of a date the box holds
      // a month typed alone never empties the day the box holds: refused at once
      {"a second-half month typed over Shahrivar 31", "1405/06/31", {click(month), keys("07")}, "1405", "06", "31",
       {kHalfYearMsg}, month, ""},
      {"... then a month that fits and its 30th", "1405/06/31", {click(month), keys("07"), keys("0430")}, "1405", "04",
       "30", {kHalfYearMsg}, day, ""},
      {"... then a click into the day and its 30th", "1403/06/31", {click(month), keys("07"), click(day), keys("30")},
       "1403", "06", "30", {kHalfYearMsg}, day, ""},
      {"a common year typed over Esfand 30", "1403/12/30", {click(year), keys("1404")}, "1404", "12", "", {}, month,
       commonYear("1404")},
      {"... and the box left", "1403/12/30", {click(year), keys("1404"), leaveBox}, "1404", "12", "",
       {commonYear("1404")}, day, ""},
      {"... then a click on the day", "1403/12/30", {click(year), keys("1404"), click(day)}, "1404", "12", "", {}, day,
       commonYear("1404")},
      {"... then Shift+Tab", "1403/12/30", {click(year), keys("1404<")}, "1404", "12", "", {}, year,
       commonYear("1404")},
      {"... then Tab through the box", "1403/12/30", {click(year), keys("1404\t\t\t")}, "1404", "12", "",
       {commonYear("1404")}, day, ""},
      {"... then the leap year typed back", "1403/12/30", {click(year), keys("1404"), click(year), keys("1403")},
       "1403", "12", "", {}, month, "", "1403/12/30"},
      {"the last month typed after its 30th in a common year", "1404/01/30", {click(month), keys("12<")}, "1404", "01",
       "30", {commonYear("1404")}, year, ""},
      {"a whole new date typed over Esfand 30", "1403/12/30", {click(year), keys("14040105")}, "1404", "01", "05", {},
       day, ""},
      {"a whole new date typed over a 31st", "1404/06/31", {click(year), keys("14040705")}, "1404", "07", "05", {}, day,
       ""},
      {"... part by part", "1404/06/31", {click(year), keys("1404\t7\t5")}, "1404", "07", "05", {}, day, ""},
      {"... with its separators", "1404/06/31", {click(year), keys("1404/7/5")}, "1404", "07", "05", {}, day, ""},
      {"a leap year's Esfand 30", "1404/01/30", {click(year), keys("140312")}, "1403", "12", "30", {}, day, ""},
      // a day typed never empties the month the box holds
      {"a 31st typed into a second-half month the box holds", "1405/07/05", {click(day), keys("31")}, "1405", "07",
       "05", {kHalfYearMsg}, day, ""},
      // what was typed since coming into the box stands
      {"a second-half month after a 31st typed", "1404/01/05", {click(day), keys("31<07")}, "1404", "01", "31",
       {kHalfYearMsg}, month, ""},
      {"... a month full at one digit", "1404/01/05", {click(day), keys("31<8")}, "1404", "01", "31", {kHalfYearMsg},
       month, ""},
      {"a 31st typed after a second-half month", "1404/01/05", {click(month), keys("0731")}, "1404", "07", "",
       {kHalfYearMsg}, day, ""},
      {"a common year's 30th typed on", "1404/01/10", {click(year), keys("14041230")}, "1404", "12", "",
       {commonYear("1404")}, day, ""},
      // the year the box holds stands: the part just typed is the one refused
      {"Esfand 30 typed into a common year the box holds", "1405/09/25", {click(month), keys("1230")}, "1405", "12",
       "", {commonYear("1405")}, day, ""},
      {"... the day first", "1405/09/25", {click(day), keys("30<12")}, "1405", "09", "30", {commonYear("1405")},
       month, ""},
      {"... its 30th typed into the Esfand the box holds", "1405/12/10", {click(day), keys("30")}, "1405", "12", "10",
       {commonYear("1405")}, day, ""},
      // a refused part keeps its last whole value, never a fragment
      {"a month past 12", "1404/01/05", {click(month), keys("15")}, "1404", "01", "05", {kMonthMsg}, month, ""},
      {"a day of 00", "1404/01/05", {click(day), keys("00")}, "1404", "01", "05", {kDayMsg}, day, ""},
      {"a year before 1300", "1404/01/05", {click(year), keys("125")}, "1404", "01", "05", {kYearMsg}, year, ""},
      {"a year past 1499", "1404/01/05", {click(year), keys("220")}, "1404", "01", "05", {kYearMsg}, year, ""},
      // day first, as the date is said
      {"a date typed from the day", "1404/01/01", {click(day), keys("22091405")}, "1405", "09", "22", {}, year, ""},
      {"a date typed from the day with separators", "1404/01/01", {click(day), keys("22/9/1405")}, "1405", "09", "22",
       {}, year, ""},
      {"a date typed from the day, read from its year", "1404/01/01", {click(day), keys("14050730")}, "1405", "07",
       "30", {}, day, ""},
      // what is no digit, or a digit no part has room for, is said as it is typed
      {"a letter typed into a part", "1404/01/05", {click(day), keys("a")}, "1404", "01", "05", {kDigitsOnlyMsg}, day,
       ""},
      {"a Persian letter amid a year typed", "1404/01/05", {click(year), keys(QStringLiteral("14س05"))}, "1405", "01",
       "05", {kDigitsOnlyMsg}, month, ""},
      {"a digit past the whole date", "1404/01/05", {click(year), keys("140501059")}, "1405", "01", "05", {kDayMsg},
       day, ""},
      {"a digit past a date typed from the day", "1404/01/01", {click(day), keys("220914051")}, "1405", "09", "22",
       {kYearMsg}, year, ""},
      {"a day clicked into again is typed over", "1404/01/05", {click(day), click(day), keys("7")}, "1404", "01",
       "07", {}, day, ""},
      {"a date typed from the day with blanks", "1404/01/01", {click(day), keys("22 9 1405")}, "1405", "09", "22", {},
       year, ""},
      // undo and redo bring back nothing the rule refuses
      {"an undo in the day after the month changed", "",
       {click(year), keys("14030131"), click(month), click(day), keys("15"), click(month), keys("08"), click(day), undo,
        undo},
       "1403", "08", "15", {kHalfYearMsg}, day, ""},
      {"an undo from the day's menu", "",
       {click(year), keys("14030131"), click(month), click(day), keys("15"), click(month), keys("08"), click(day),
        menuUndo, menuUndo},
       "1403", "08", "15", {kHalfYearMsg}, day, ""},
      {"a pasted day undone after the month changed", "1404/01/31",
       {paste(day, "30"), paste(month, "07"), click(day), undo}, "1404", "07", "30", {kHalfYearMsg}, day, ""},
      {"a redo after the month changed", "1404/01/30",
       {paste(day, "31"), undo, paste(month, "07"), click(day), redo}, "1404", "07", "30", {kHalfYearMsg}, day, ""},
      // pasted and dropped
      {"a pasted 31st of the second half", "1404/07/05", {paste(day, "31")}, "1404", "07", "05", {kHalfYearMsg}, day,
       ""},
      {"a pasted day past any month", "1404/01/05", {paste(day, "45")}, "1404", "01", "05", {kDayMsg}, day, ""},
      {"a pasted month past the year", "1404/01/05", {paste(month, "15")}, "1404", "01", "05", {kMonthMsg}, month, ""},
      {"a pasted second-half month after a 31st", "1404/01/31", {paste(month, "07")}, "1404", "01", "31",
       {kHalfYearMsg}, month, ""},
      {"a pasted common year after Esfand 30", "1403/12/30", {paste(year, "1404")}, "1403", "12", "30",
       {commonYear("1404")}, year, ""},
      {"a pasted year past 1499", "1403/12/30", {paste(year, "2209")}, "1403", "12", "30", {kYearMsg}, year, ""},
      {"pasted letters", "1404/01/05", {paste(day, "ab")}, "1404", "01", "05", {kDayMsg}, day, ""},
      {"a paste too long for the part", "1404/01/05", {paste(day, "123")}, "1404", "01", "05", {kDayMsg}, day, ""},
      {"pasted Persian digits", "1404/01/05", {paste(day, QStringLiteral("۲۰"))}, "1404", "01", "20", {}, day, ""},
      {"a day copied from a sheet's cell", "1404/01/05", {paste(day, " 12\n")}, "1404", "01", "12", {}, day, ""},
      {"a whole date with blanks between its numbers", "1404/01/05", {paste(year, "1405 07 30")}, "1405", "07", "30",
       {}, day, ""},
      {"a dropped 31st of the second half", "1404/07/05", {drop(day, "31")}, "1404", "07", "05", {kHalfYearMsg}, day,
       ""},
      {"a dropped month", "1404/01/05", {drop(month, "15")}, "1404", "01", "05", {kMonthMsg}, month, ""},
      {"a dropped day that exists", "1404/01/05", {drop(day, "12")}, "1404", "01", "12", {}, day, ""},
      {"a whole date pasted into the year", "1404/01/05", {paste(year, "1405/07/30")}, "1405", "07", "30", {}, day, ""},
      {"a whole date of eight digits dropped on the day", "1404/01/05", {drop(day, "14050203")}, "1405", "02", "03", {},
       day, ""},
      {"a whole date that cannot exist", "1404/01/05", {paste(month, "1405/07/31")}, "1404", "01", "05",
       {kHalfYearMsg}, month, ""},
      {"a whole common-year Esfand 30", "1404/01/05", {drop(day, QStringLiteral("۱۴۰۴/۱۲/۳۰"))}, "1404", "01", "05",
       {kCommonYearMsg}, day, ""},
      // the window's setters
      {"a whole date that cannot exist set by the window", "1404/01/05", {click(day), setDate("1403/07/31")}, "", "",
       "", {QStringLiteral("تاریخ 1403/07/31 معتبر نیست\n") + kHalfYearMsg}, day, ""},
      {"a part set by the window against the others", "1404/07/05", {click(day), setPart(day, "31")}, "1404", "07",
       "05", {kHalfYearMsg}, day, ""},
  };
  const auto impossible = [](const QString& v) {
    return v.size() == 10 && v[4] == QLatin1Char('/') && v[7] == QLatin1Char('/') && !TDateCls::IsSolarDate(v);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->ClearAll();
    if (*c.start) box->SetDateValue(c.start);
    after->clear();
    answers.entries.clear();
    before->setFocus();
    settle();
    for (const Step& st : c.steps) {
      switch (st.how) {
        case Step::Click:
          QTest::mouseClick(box->*st.part, Qt::LeftButton);
          settle();
          break;
        case Step::Keys: type(st.text); break;
        case Step::Paste: testsupport::pasteInto(box->*st.part, st.text); break;
        case Step::Drop: testsupport::dropOnto(box->*st.part, st.text); break;
        case Step::Undo: key(Qt::Key_Z, Qt::ControlModifier); break;
        case Step::Redo: key(Qt::Key_Y, Qt::ControlModifier); break;
        case Step::MenuUndo: {
          // as the part's context menu offers it
          auto* part = qobject_cast<QLineEdit*>(QApplication::focusWidget());
          ASSERT_NE(part, nullptr);
          QTest::mouseClick(part, Qt::RightButton);
          settle();
          std::unique_ptr<QMenu> menu(part->createStandardContextMenu());
          ASSERT_FALSE(menu->actions().isEmpty());
          QAction* undoAction = menu->actions().first();  // the menu's first entry undoes
          if (undoAction->isEnabled()) undoAction->trigger();
          settle();
          break;
        }
        case Step::Leave:
          QTest::mouseClick(after, Qt::LeftButton);
          settle();
          break;
        case Step::SetDate:
          box->SetDateValue(st.text);
          settle();
          break;
        case Step::SetPart: (box->*st.part) == box->edDay ? box->SetDayValue(st.text)
                            : (box->*st.part) == box->edMonth ? box->SetMonthValue(st.text)
                                                               : box->SetYearValue(st.text);
          break;
      }
      if (impossible(box->GetDateValue())) {
        ADD_FAILURE() << "a date that cannot exist: " << box->GetDateValue().toStdString();
        break;
      }
    }
    EXPECT_EQ(box->GetYearValue().toStdString(), c.y);
    EXPECT_EQ(box->GetMonthValue().toStdString(), c.m);
    EXPECT_EQ(box->GetDayValue().toStdString(), c.d);
    const QString value = (*c.y || *c.m || *c.d) ? QStringLiteral("%1/%2/%3").arg(c.y, c.m, c.d) : QString();
    EXPECT_EQ(box->GetDateValue().toStdString(), value.toStdString());
    EXPECT_EQ(answers.texts().join(" | ").toStdString(), c.messages.join(" | ").toStdString());
    for (const auto& e : answers.entries) EXPECT_EQ(e.kind, ErrorMsg);
    EXPECT_TRUE((box->*c.focus)->hasFocus());
    // leaving then says what is still to say, and changes nothing typed
    answers.entries.clear();
    QTest::mouseClick(after, Qt::LeftButton);
    settle();
    EXPECT_EQ(answers.texts().join(" | ").toStdString(), c.onLeave.toStdString());
    const QString left = c.leftAs ? QString(c.leftAs) : value;
    EXPECT_EQ(box->GetDateValue().toStdString(), left.toStdString());
    EXPECT_EQ(box->IsCorrectValue(true), left.size() == 10);
    EXPECT_EQ(after->text(), "");
  }
}

TEST_F(EditDate2Test, TypingGoesOnAfterTheMessageOfARefusedLetter) {
  // the message is a window of its own that takes the focus while it is up: the
  // digits typed before the letter stay, and those typed after it go on from them
  testsupport::FocusTakingAnswerer boxes(answers, &window);
  hooks.install(&MessageService::setAnswerer, &boxes);
  struct Case {
    QLineEdit* TEditDate2::*clicked;
    QString keys;
    const char* date;
    QLineEdit* TEditDate2::*focus;
  } cases[] = {
      {&TEditDate2::edYear, QStringLiteral("14س05"), "1405/01/05", &TEditDate2::edMonth},
      {&TEditDate2::edDay, "2x2", "1404/01/22", &TEditDate2::edDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    box->SetDateValue("1404/01/05");
    answers.entries.clear();
    after->setFocus();
    settle();
    QTest::mouseClick(box->*c.clicked, Qt::LeftButton);
    settle();
    type(c.keys);
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_EQ(answers.texts(), QStringList{kDigitsOnlyMsg});
    EXPECT_TRUE((box->*c.focus)->hasFocus());
  }
}

TEST_F(EditDate2Test, EveryWayToSaveAsksTheBoxFirst) {
  // A window's save, however it starts, asks the box first (as every window's
  // save does, through its gate) and then takes the date: by its key, by a
  // tool-bar button that takes no focus, by a button that takes the focus, or
  // called by the window itself (a close question that saves). A date on screen
  // that the user had, or typed whole, is taken; a part left empty by a refused
  // digit, a part that gave way to a whole date typed and cannot come back, a part left short: said in
  // the box's words, the user put on it, the save waiting until it is typed.
  QStringList saved;
  const auto save = [&] {
    if (!CommandGate::Holds(&window)) saved << box->GetDateValue();
  };
  auto* action = new QAction(QStringLiteral("ثبت"), &window);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  window.addAction(action);
  QObject::connect(action, &QAction::triggered, save);
  auto* bar = new QToolBar(&window);
  bar->addAction(action);
  bar->move(150, 10);
  bar->show();
  auto* button = new QPushButton(QStringLiteral("تایید"), &window);
  button->move(150, 100);
  button->show();
  QObject::connect(button, &QPushButton::clicked, save);
  struct Way {
    const char* name;
    std::function<void()> save;
  } ways[] = {
      {"its key", [&] { key(Qt::Key_S, Qt::ControlModifier); }},
      {"a tool-bar button",
       [&] {
         QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
         settle();
       }},
      {"a button that takes the focus",
       [&] {
         QTest::mouseClick(button, Qt::LeftButton);
         settle();
       }},
      {"the window itself", [&] { save(); }},
  };
  using P = QLineEdit* TEditDate2::*;
  struct Path {
    const char* name;
    const char* start;  // set by the window
    // from the year the window puts the user in: digits typed, "Y", "M", "D" a
    // click on the year, the month, the day
    const char* steps;
    const char* shown;
    QStringList said;  // on the way
    // a save that waits: said again, the user on `mend` to type `mended`
    QString waits;
    P mend;
    const char* mended;
    const char* saved;
  } paths[] = {
      {"a month refused over the date the user had", "1404/01/10", "M15", "1404/01/10", {kMonthMsg}, "", nullptr, "",
       "1404/01/10"},
      {"a month refused over a date typed whole", "", "14050631M12", "1405/06/31", {kHalfYearMsg}, "", nullptr, "",
       "1405/06/31"},
      {"a day refused after a month typed", "1404/01/10", "14041230", "1404/12/", {kCommonYearMsg}, kCommonYearMsg,
       &TEditDate2::edDay, "29", "1404/12/29"},
      {"a day that gave way to a whole date typed from the year", "1405/06/31", "Y140507", "1405/07/", {}, kHalfYearMsg,
       &TEditDate2::edDay, "30", "1405/07/30"},
      {"a year left short", "1404/01/10", "Y1", "1/01/10", {}, kYearMsg, &TEditDate2::edYear, "1403", "1403/01/10"},
  };
  for (const Way& w : ways)
    for (const Path& p : paths) {
      SCOPED_TRACE(std::string(w.name) + ", " + p.name);
      box->ClearAll();
      if (*p.start) box->SetDateValue(p.start);
      saved.clear();
      answers.entries.clear();
      box->SetFocus();
      settle();
      for (const char* c = p.steps; *c; ++c) {
        if (QLineEdit* clicked = *c == 'Y' ? box->edYear : *c == 'M' ? box->edMonth : *c == 'D' ? box->edDay : nullptr) {
          QTest::mouseClick(clicked, Qt::LeftButton);
          settle();
        } else {
          type(QString(QLatin1Char(*c)));
        }
      }
      EXPECT_EQ(box->GetDateValue(), p.shown);
      EXPECT_EQ(answers.texts(), p.said);
      answers.entries.clear();
      w.save();
      if (p.waits.isEmpty()) {
        EXPECT_EQ(saved, QStringList{p.saved});
        EXPECT_EQ(answers.texts(), QStringList{});
        continue;
      }
      EXPECT_EQ(saved, QStringList{});
      EXPECT_EQ(answers.texts().join(" | ").toStdString(), p.waits.toStdString());
      EXPECT_EQ(box->GetDateValue(), p.shown);
      ASSERT_TRUE((box->*p.mend)->hasFocus());
      type(p.mended);
      answers.entries.clear();
      w.save();
      EXPECT_EQ(saved, QStringList{p.saved});
      EXPECT_EQ(answers.texts(), QStringList{});
    }
}

TEST_F(EditDate2Test, AWindowConfirmsOnlyAWholeDateThatExistsAndSaysWhy) {
  // ConfirmDate: the refusal said in the box's words, the user put on the part to
  // mend, its text selected, nothing typed changed
  struct Case {
    const char* date;
    QLineEdit* TEditDate2::*clear;  // a part emptied after the date is set
    QString message;                // empty: confirmed
    QLineEdit* TEditDate2::*mend;
  } cases[] = {
      {"1404/05/20", nullptr, "", nullptr},
      {"1404/12/30", nullptr, kCommonYearMsg, &TEditDate2::edDay},
      {"1404/08/31", nullptr, kHalfYearMsg, &TEditDate2::edDay},
      {"1404/13/05", nullptr, kMonthMsg, &TEditDate2::edMonth},
      {"1250/01/05", nullptr, kYearMsg, &TEditDate2::edYear},
      {"1404/01/05", &TEditDate2::edMonth, kMonthMsg, &TEditDate2::edMonth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    putParts(c.date);
    if (c.clear) (box->*c.clear)->clear();
    const QString typed = box->GetDateValue();
    after->setFocus();
    settle();
    answers.entries.clear();
    EXPECT_EQ(box->ConfirmDate(true), c.message.isEmpty());
    settle();
    EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_EQ(box->GetDateValue(), typed);
    if (!c.mend) continue;
    EXPECT_TRUE((box->*c.mend)->hasFocus());
    EXPECT_EQ((box->*c.mend)->selectedText(), (box->*c.mend)->text());
  }
  box->ClearAll();
  answers.entries.clear();
  EXPECT_TRUE(box->ConfirmDate(false));
  EXPECT_FALSE(box->ConfirmDate(true));
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("تاریخ وارد شده خالی است!")});
}

TEST_F(EditDate2Test, APartWithARefusedDigitIsNotLeftUnfinished) {
  // Tab or Enter says the refusal again and keeps the part, also for a window
  // with an Enter rule of its own; a new try lets the date go on
  KeyboardNav::install(&window);
  for (const char* leave : {"\t", "\n"}) {
    SCOPED_TRACE(leave);
    box->ClearAll();
    after->clear();
    answers.entries.clear();
    box->SetFocus();
    settle();
    type("14050731");
    ASSERT_TRUE(box->edDay->hasFocus());
    EXPECT_TRUE(box->TakesEnter(box->edDay, std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Return,
                                                                        Qt::NoModifier).get()));
    type(leave);
    EXPECT_EQ(answers.texts(), (QStringList{kHalfYearMsg, kHalfYearMsg}));
    EXPECT_TRUE(box->edDay->hasFocus());
    EXPECT_EQ(box->GetDateValue(), "1405/07/");
    type(QStringLiteral("30") + leave);
    EXPECT_EQ(box->GetDateValue(), "1405/07/30");
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(answers.entries.size(), 2);
  }
  // the day the box held is not put back beside the month typed over its own:
  // the part is left empty and typed anew, the date never one nobody typed
  box->SetDateValue("1404/01/10");
  answers.entries.clear();
  box->SetFocus();
  settle();
  type("14041230\t");
  EXPECT_EQ(answers.texts(), (QStringList{kCommonYearMsg, kCommonYearMsg}));
  EXPECT_TRUE(box->edDay->hasFocus());
  EXPECT_EQ(box->GetDateValue(), "1404/12/");
  type("29\t");
  EXPECT_EQ(box->GetDateValue(), "1404/12/29");
  EXPECT_TRUE(after->hasFocus());

  // Shift+Tab goes back to mend the month; a date typed anew from the year is taken
  box->ClearAll();
  box->SetFocus();
  settle();
  type("14041230");
  key(Qt::Key_Backtab);
  EXPECT_TRUE(box->edMonth->hasFocus());
  box->SetFocus();
  settle();
  type("14031230");
  EXPECT_EQ(box->GetDateValue(), "1403/12/30");

  // left by a click, a refused part is not completed into a date: it stays as it
  // was and reads as wrong, and the date is not correct
  box->SetCheckDateInExit(true);
  struct Case {
    const char* keys;
    const char* date;
    QLineEdit* TEditDate2::*part;
  } cases[] = {{"14041230", "1404/12/", &TEditDate2::edDay}, {"140513", "1405//", &TEditDate2::edMonth}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    box->ClearAll();
    box->SetFocus();
    settle();
    type(c.keys);
    answers.entries.clear();
    after->setFocus();
    settle();
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_TRUE(looksWrong(box->*c.part));
    EXPECT_FALSE(box->IsCorrectValue(true));
  }
  // a part typed halfway and left without a refusal is completed as before
  box->ClearAll();
  box->SetFocus();
  settle();
  type("1404123");
  after->setFocus();
  settle();
  EXPECT_EQ(box->GetDateValue(), "1404/12/03");
  EXPECT_TRUE(box->IsCorrectValue(true));
}

TEST_F(EditDate2Test, AWholeDateTypedAfterAClickStaysInTheBox) {
  // the user clicks into the day or the month of a proposed date and types a whole date
  struct Case {
    QLineEdit* TEditDate2::*clicked;
    const char* keys;
    const char* date;
    QString message;  // empty: none
  } cases[] = {
      {&TEditDate2::edDay, "14050730", "1405/07/30", ""},
      // 31 is no day of the seventh month: the day is left to be typed, what it
      // held beside the year and month typed would make a date nobody typed
      {&TEditDate2::edDay, "14050731", "1405/07/", kHalfYearMsg},
      {&TEditDate2::edDay, "14041230", "1404/12/", kCommonYearMsg},
      {&TEditDate2::edDay, "22091405", "1405/09/22", ""},  // day first, as the date is said
      {&TEditDate2::edDay, "2210", "1404/10/22", ""},
      {&TEditDate2::edDay, "13730101", "1373/01/01", ""},
      {&TEditDate2::edMonth, "14050920", "1405/09/20", ""},
      {&TEditDate2::edMonth, "13730101", "1373/01/01", ""},
      {&TEditDate2::edMonth, "19", "1404/09/05", kMonthMsg},  // no year begins 19: a month refused
      {&TEditDate2::edYear, "14050920", "1405/09/20", ""},
      {&TEditDate2::edDay, "20", "1404/09/20", ""},  // only the day mended
      {&TEditDate2::edMonth, "1120", "1404/11/20", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    box->SetDateValue("1404/09/05");
    after->clear();
    answers.entries.clear();
    before->setFocus();
    settle();
    QTest::mouseClick(box->*c.clicked, Qt::LeftButton);
    settle();
    ASSERT_TRUE((box->*c.clicked)->hasFocus());
    type(c.keys);
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_EQ(after->text(), "");
    EXPECT_TRUE(box->IsFocused());
  }
}

TEST_F(EditDate2Test, AClickOnThePartThatHasTheFocusSelectsIt) {
  // clicked again (after typing into it, after Tab, after a click), a part is
  // selected as the first click selects it: what is typed replaces it, from it on
  using P = QLineEdit* TEditDate2::*;
  struct Case {
    const char* name;
    P part;
    const char* before;  // typed after the first click, before the second
    const char* keys;
    const char* date;
  } cases[] = {
      {"the day", &TEditDate2::edDay, "", "7", "1404/09/07"},
      {"the day after typing into it", &TEditDate2::edDay, "12", "23", "1404/09/23"},
      {"the month", &TEditDate2::edMonth, "", "11", "1404/11/05"},
      {"the month, typed on to the day", &TEditDate2::edMonth, "", "1120", "1404/11/20"},
      {"the year", &TEditDate2::edYear, "", "1405", "1405/09/05"},
      {"the year after typing into it", &TEditDate2::edYear, "14", "1403", "1403/09/05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->SetDateValue("1404/09/05");
    answers.entries.clear();
    before->setFocus();
    settle();
    QTest::mouseClick(box->*c.part, Qt::LeftButton);
    settle();
    type(c.before);
    QTest::mouseClick(box->*c.part, Qt::LeftButton);
    settle();
    ASSERT_TRUE((box->*c.part)->hasFocus());
    EXPECT_EQ((box->*c.part)->selectedText(), (box->*c.part)->text());
    type(c.keys);
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_EQ(answers.texts(), QStringList{});
  }
}

TEST_F(EditDate2Test, AfterARefusedDateTheBoxTakesAWholeNewOne) {
  // the window refuses the date with a message, which takes the activation from the
  // window, and puts the user back into the box
  QWidget message;
  message.resize(200, 80);
  auto refuse = [&] {
    message.show();
    message.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
    box->SetFocus();
    message.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
  };
  struct Case {
    const char* name;
    std::function<void()> before;
  } cases[] = {
      {"the focus was on the day", [&] { box->edDay->setFocus(); }},
      {"the focus was on the year, not selected",
       [&] {
         box->edYear->setFocus();
         settle();
         box->edYear->deselect();
       }},
      {"the focus was out of the box", [&] { after->setFocus(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->SetDateValue("1403/09/05");
    after->clear();
    c.before();
    settle();
    refuse();
    ASSERT_TRUE(box->edYear->hasFocus());
    type("14050920");
    EXPECT_EQ(box->GetDateValue(), "1405/09/20");
    EXPECT_EQ(after->text(), "");
  }
  // without a message in between too
  box->SetDateValue("1403/09/05");
  box->edYear->setFocus();
  settle();
  box->edYear->deselect();
  box->SetFocus();
  type("14050920");
  EXPECT_EQ(box->GetDateValue(), "1405/09/20");
}

// A document's date box keeps to the years of its financial year. A year
// typed over the whole selected year part (the box reached by a key, or the
// window coming back to it) that no completion or further digit can make one
// of those years is refused at the digit, said naming the years, and the year
// the date had stands; a short year that completes to one of them is taken.
// A box of no document takes every year it knows.
TEST_F(EditDate2Test, AYearTypedIntoADocumentsDateIsOneOfItsYears) {
  const QString outside1403 = QStringLiteral("سال وارد شده در محدوده سال مالی (1403) نیست.");
  const QString outside1403To1404 = QStringLiteral("سال وارد شده در محدوده سال مالی (1403 تا 1404) نیست.");
  struct Case {
    const char* name;
    int first, last;  // the years kept; 0: the box's own
    QString keys;     // typed over the selected year, then the box left
    QString date;
    QString said;
  };
  const Case cases[] = {
      {"one digit that makes no year of the book", 1403, 1403, "9", "1403/02/01", outside1403},
      {"one digit completing to the book's year", 1403, 1403, "3", "1403/02/01", {}},
      {"a short year of two digits", 1403, 1403, "03", "1403/02/01", {}},
      {"a short year of another year", 1403, 1403, "05", "1403/02/01", outside1403},
      {"the whole year", 1403, 1403, "1403", "1403/02/01", {}},
      {"the whole next year", 1403, 1403, "1404", "1403/02/01", outside1403},
      {"the start of a year of another century", 1403, 1403, "13", "1403/02/01", outside1403},
      {"a year running over two: its second year", 1403, 1404, "4", "1404/02/01", {}},
      {"a year running over two: a digit of neither", 1403, 1404, "9", "1403/02/01", outside1403To1404},
      {"a box of no document: a short year", 0, 0, "9", "1409/02/01", {}},
  };
  box->SetCheckDateInExit(true);  // as the windows' date boxes complete a short year
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.entries.clear();
    if (c.first) box->SetYears(c.first, c.last);
    else box->SetYears(1300, 1499);
    box->SetDateValue("1403/02/01");
    box->SetFocus();
    settle();
    ASSERT_EQ(box->edYear->selectedText(), "1403");
    type(c.keys);
    leave(box->edYear);
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_EQ(answers.texts(), c.said.isEmpty() ? QStringList() : QStringList{c.said});
  }
}

TEST_F(EditDate2Test, AWindowOpeningInTheBoxTakesAWholeDate) {
  // a window of its own keys (no shared keyboard rules) whose first control is
  // the date box, opened with a proposed date, or told before it opens to start there
  struct Case {
    const char* name;
    bool toldToStart;
  } cases[] = {{"the first control", false}, {"told before it opens", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget fresh;
    fresh.resize(300, 100);
    // told to start in the box, the window has another control before it
    auto* next = c.toldToStart ? new QLineEdit(&fresh) : nullptr;
    auto* date = new TEditDate2(&fresh);
    date->move(10, 10);
    if (!next) next = new QLineEdit(&fresh);
    next->move(10, 60);
    date->SetDateValue("1404/09/05");
    if (c.toldToStart) date->SetFocus();
    fresh.show();
    fresh.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
    settle();
    ASSERT_TRUE(date->edYear->hasFocus());
    EXPECT_EQ(date->edYear->selectedText(), "1404");
    type("14050920");
    EXPECT_EQ(date->GetDateValue(), "1405/09/20");
    EXPECT_EQ(next->text(), "");
  }

  // coming back to the window: a whole part is ready to be typed over, a part
  // left halfway keeps what was typed
  QWidget other;
  other.resize(100, 50);
  auto away = [&] {
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
  };
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  box->SetDateValue("1404/09/05");
  box->SetFocus();
  settle();
  type("14");
  away();
  type("05");
  EXPECT_EQ(box->GetDateValue(), "1405/09/05");
  EXPECT_TRUE(box->edMonth->hasFocus());
  box->edMonth->deselect();
  away();
  EXPECT_EQ(box->edMonth->selectedText(), "09");
  type("1120");
  EXPECT_EQ(box->GetDateValue(), "1405/11/20");
}

TEST_F(EditDate2Test, TabAndEnterWalkThePartsThenLeave) {
  // by Tab and Enter alike: through year, month and day, then out; backwards the same way
  for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(int(k));
    before->setFocus();
    settle();
    key(Qt::Key_Tab);
    QWidget* forward[] = {box->edYear, box->edMonth, box->edDay, after};
    for (QWidget* w : forward) {
      EXPECT_TRUE(w->hasFocus()) << w->metaObject()->className();
      if (w != after) key(k);
    }
    box->edDay->setFocus();
    settle();
    QWidget* back[] = {box->edMonth, box->edYear, before};
    for (QWidget* w : back) {
      key(k == Qt::Key_Tab ? Qt::Key_Backtab : k, k == Qt::Key_Tab ? Qt::NoModifier : Qt::ShiftModifier);
      EXPECT_TRUE(w->hasFocus()) << w->metaObject()->className();
    }
  }
}

TEST_F(EditDate2Test, EnterOnTheDayLeavesTheDateAlone) {
  // with the window's own Enter rule installed too: the focus moves once
  KeyboardNav::install(&window);
  auto* third = new QLineEdit(&window);
  third->move(10, 120);
  third->show();
  box->SetFocus();
  settle();
  type("14031230");
  ASSERT_TRUE(box->edDay->hasFocus());
  key(Qt::Key_Return);
  EXPECT_TRUE(after->hasFocus());
  type("4150");  // an account number, say
  EXPECT_EQ(after->text(), "4150");
  EXPECT_EQ(box->GetDateValue(), "1403/12/30");

  // a box that is the window's only control keeps the focus on its day, and
  // takes nothing more into the date
  for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(after), static_cast<QWidget*>(third)})
    w->setFocusPolicy(Qt::NoFocus);
  box->edDay->setFocus();
  settle();
  key(Qt::Key_Return);
  EXPECT_TRUE(box->edDay->hasFocus());
  type("7");
  EXPECT_EQ(box->GetDateValue(), "1403/12/30");
  EXPECT_FALSE(box->edYear->hasFocus());
}

TEST_F(EditDate2Test, PartsKeepTheirOrderWhenTheFormSetsTheTabOrder) {
  // a form that built its boxes in another order and set the tab order itself
  QWidget form;
  form.resize(300, 140);
  auto* last = new QLineEdit(&form);
  auto* date = new TEditDate2(&form);
  date->move(10, 50);
  auto* first = new QLineEdit(&form);
  last->move(10, 100);
  QWidget::setTabOrder(first, date);
  QWidget::setTabOrder(date, last);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  first->setFocus();
  settle();
  key(Qt::Key_Tab);
  EXPECT_TRUE(date->edYear->hasFocus());
  type("14030105");
  key(Qt::Key_Tab);
  EXPECT_TRUE(last->hasFocus());
  key(Qt::Key_Backtab);
  EXPECT_TRUE(date->edDay->hasFocus());
  EXPECT_EQ(date->GetDateValue(), "1403/01/05");
}

TEST_F(EditDate2Test, LeavingAPartChecksItAndKeepsWhatWasTyped) {
  box->SetCheckDateInExit(true);

  // a date that cannot exist, put into the parts past the box's setters, is said
  // and shown wrong as each part is left, and never turned into another date
  struct Wrong {
    const char* date;
    QLineEdit* TEditDate2::*left;
    QString message;
  } wrong[] = {
      {"1403/08/31", &TEditDate2::edDay, kHalfYearMsg},
      {"1403/08/31", &TEditDate2::edMonth, kHalfYearMsg},
      {"1404/12/30", &TEditDate2::edDay, kCommonYearMsg},
      {"1404/12/30", &TEditDate2::edMonth, kCommonYearMsg},
      {"1404/12/30", &TEditDate2::edYear, kCommonYearMsg},
      {"1403/01/45", &TEditDate2::edDay, kDayMsg},
      {"1403/15/05", &TEditDate2::edMonth, kMonthMsg},
  };
  for (const Wrong& c : wrong) {
    SCOPED_TRACE(c.date);
    putParts(c.date);
    answers.entries.clear();
    leave(box->*c.left);
    EXPECT_EQ(box->GetDateValue(), c.date);
    EXPECT_EQ(answers.texts(), QStringList{c.message});
    if (!answers.entries.isEmpty()) { EXPECT_EQ(answers.entries[0].kind, ErrorMsg); }
    EXPECT_TRUE(looksWrong(box->*c.left));
    EXPECT_FALSE(box->IsCorrectValue(true));
  }

  struct Case {
    const char* year;
    const char* after;
    QStringList messages;
  } years[] = {
      {"3", "1403", {}},              // a short year is completed
      {"99", "1499", {}},
      {"1250", "1250", {kYearMsg}},   // kept as put, said
      {"1403", "1403", {}},
  };
  box->SetDateValue("1403/05/05");
  for (const Case& c : years) {
    SCOPED_TRACE(c.year);
    answers.entries.clear();
    box->edYear->setText(c.year);
    leave(box->edYear);
    EXPECT_EQ(box->GetYearValue(), c.after);
    EXPECT_EQ(answers.texts(), c.messages);
    EXPECT_EQ(looksWrong(box->edYear), QString(c.year) != "1403");
  }
  // today's year is never put in for a year out of range
  box->GetToDay();
  box->edYear->setText("1250");
  leave(box->edYear);
  EXPECT_EQ(box->GetYearValue(), "1250");
  // nor is a short year completed into a common year's Esfand 30
  box->SetDateValue("1403/12/30");
  box->SetYearValue("4");
  answers.entries.clear();
  leave(box->edYear);
  EXPECT_EQ(box->GetDateValue(), "4/12/30");
  EXPECT_EQ(answers.texts(), QStringList{kCommonYearMsg});

  // single digits get their leading zero, unless that makes no date
  box->SetDateValue("1403/05/05");
  box->SetDayValue("7");
  box->SetMonthValue("3");
  leave(box->edDay);
  leave(box->edMonth);
  EXPECT_EQ(box->GetDateValue(), "1403/03/07");
  EXPECT_FALSE(looksWrong(box->edDay));
  box->SetDateValue("1403/05/31");
  box->edMonth->setText("8");
  answers.entries.clear();
  leave(box->edMonth);
  EXPECT_EQ(box->GetDateValue(), "1403/8/31");
  EXPECT_EQ(answers.texts(), QStringList{kHalfYearMsg});

  // without CheckDateInExit nothing is touched
  box->SetCheckDateInExit(false);
  putParts("1403/08/31");
  answers.entries.clear();
  leave(box->edDay);
  EXPECT_EQ(box->GetDateValue(), "1403/08/31");
  EXPECT_TRUE(answers.entries.isEmpty());
}

// The redo keys in a part on a desktop (whose own keys redo by Ctrl+Shift+Z):
// Ctrl+Y redoes as well, through the parts' rule as every redo.
TEST(EditDate2Framed, TheRedoKeysRedoInAPart) {
  if (testsupport::FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  testsupport::FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("EditDate2FramedChild.*")));
}

TEST(EditDate2FramedChild, TheRedoKeysRedoInAPart) {
  if (!testsupport::FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of EditDate2Framed";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  RecordingAnswerer answers;
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, &answers);
  QWidget window;
  window.resize(300, 100);
  auto* box = new TEditDate2(&window);
  box->move(10, 10);
  auto* after = new QLineEdit(&window);
  after->move(10, 60);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const struct Redo {
    const char* name;
    Qt::KeyboardModifiers mods;
    Qt::Key key;
  } redos[] = {{"Ctrl+Y", Qt::ControlModifier, Qt::Key_Y},
               {"Ctrl+Shift+Z", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z}};
  for (const Redo& r : redos) {
    SCOPED_TRACE(r.name);
    box->SetDateValue("1404/01/05");
    answers.entries.clear();
    after->setFocus();
    settle();
    QTest::mouseClick(box->edDay, Qt::LeftButton);
    settle();
    type("12");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->GetDateValue(), "1404/01/05");
    key(r.key, r.mods);
    EXPECT_EQ(box->GetDateValue(), "1404/01/12");
    // a redo the rule refuses: the 31st undone, then the seventh month set
    box->SetDateValue("1404/01/05");
    QTest::mouseClick(box->edDay, Qt::LeftButton);
    settle();
    type("31");
    key(Qt::Key_Z, Qt::ControlModifier);
    box->SetMonthValue("07");
    key(r.key, r.mods);
    EXPECT_EQ(box->GetDateValue(), "1404/07/05");
    EXPECT_EQ(answers.texts(), QStringList{kHalfYearMsg});
    EXPECT_TRUE(box->edDay->hasFocus());
  }
}

TEST_F(EditDate2Test, ArrowsMoveBetweenParts) {
  box->edDay->setFocus();
  settle();
  QTest::keyClick(box->edDay, Qt::Key_Left);
  EXPECT_TRUE(box->edMonth->hasFocus());
  QTest::keyClick(box->edMonth, Qt::Key_Left);
  EXPECT_TRUE(box->edYear->hasFocus());
  QTest::keyClick(box->edYear, Qt::Key_Right);
  EXPECT_TRUE(box->edMonth->hasFocus());
  QTest::keyClick(box->edMonth, Qt::Key_Right);
  EXPECT_TRUE(box->edDay->hasFocus());
  QTest::keyClick(box->edDay, Qt::Key_A);  // digits only
  EXPECT_EQ(box->GetDayValue(), "");
}

TEST_F(EditDate2Test, ChangeEventAndWeekdayTooltip) {
  QSignalSpy changed(box, &TEditDate2::OnRealChange);
  box->SetDateValue("1403/01/01");
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(changed.last().at(0).value<QObject*>(), box);

  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(box->edMonth, &enter);
  EXPECT_EQ(box->toolTip(), QStringLiteral("چهار\u200cشنبه"));
  EXPECT_EQ(box->edDay->toolTip(), box->toolTip());
}

TEST_F(EditDate2Test, PersianDayOfWeek) {
  const QString zwnj = QStringLiteral("\u200c");
  struct Case {
    const char* date;
    QString name;
  } cases[] = {
      {"1403/01/01", QStringLiteral("چهار") + zwnj + QStringLiteral("شنبه")},
      {"1404/01/01", QStringLiteral("جمعه")},
      {"1404/01/02", QStringLiteral("شنبه")},
      {"1404/01/03", QStringLiteral("یک") + zwnj + QStringLiteral("شنبه")},
      {"1404/12/29", QStringLiteral("جمعه")},  // 2026-03-20
      {"1404/12/30", QStringLiteral("شنبه")},  // the day after 1404/12/29
      {"1403/12/30", QStringLiteral("تاریخ نامعتبر")},  // not leap by the 2820-year rule
      {"1403/7/31", QStringLiteral("تاریخ نامعتبر")},
      {"1403/13/01", QStringLiteral("تاریخ نامعتبر")},
      {"1403-01-01", QStringLiteral("فرمت نامعتبر")},
      {"1403/01/aa", QStringLiteral("فرمت نامعتبر")},
      {"", QStringLiteral("فرمت نامعتبر")},
      {"9000/01/01", QStringLiteral("تبدیل ناموفق")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(TEditDate2::GetPersianDayOfWeek(c.date), c.name);
  }
  // the weekday agrees with the calendar for every day of a few years
  TDateCls dates;
  static const int toIndex[8] = {0, 1, 2, 3, 4, 5, 6, 0};  // Sunday=1 .. Saturday=7 -> names
  for (QDate d(2020, 3, 20); d <= QDate(2030, 3, 20); d = d.addDays(1)) {
    const QString solar = TDateCls::ShamsiOf(d);
    int iDay;
    QString name;
    dates.GetWeekDay(solar, iDay, name);
    const QString got = TEditDate2::GetPersianDayOfWeek(solar);
    if (got == QStringLiteral("تاریخ نامعتبر")) continue;  // 12/30 of a year the two rules see differently
    static const char* const names[7] = {"شنبه",      "یک‌شنبه",   "دو‌شنبه", "سه‌شنبه",
                                         "چهار‌شنبه", "پنج‌شنبه", "جمعه"};
    ASSERT_EQ(got, QString::fromUtf8(names[toIndex[iDay]])) << solar.toStdString();
  }
}

TEST_F(EditDate2Test, EnabledReadonlyAndFocus) {
  box->SetReadonly(true);
  EXPECT_TRUE(box->IsReadonly());
  box->SetReadonly(false);
  EXPECT_FALSE(box->IsReadonly());
  box->SetFocus();
  settle();
  EXPECT_TRUE(box->IsFocused());
  EXPECT_TRUE(box->edYear->hasFocus());  // where typing a date starts
  EXPECT_EQ(box->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xDD));
  after->setFocus();
  settle();
  EXPECT_FALSE(box->IsFocused());
  EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
  box->SetEnabled_ORG(false);
  EXPECT_FALSE(box->edDay->isEnabled());
  box->SetFocus();
  settle();
  EXPECT_FALSE(box->IsFocused());
  box->SetEnabled_ORG(true);
  EXPECT_TRUE(box->edYear->isEnabled());
}
