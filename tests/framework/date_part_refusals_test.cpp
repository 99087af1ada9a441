// A part of a date box that would make a date that cannot exist with what the
// other parts hold, by whatever way it comes in (typed after a click, typed
// after the arrow keys reached the part, pasted), in both date boxes: refused
// at once, said in the box's words naming what is wrong, and the date stays as
// it was: no other part changes, not even one the user did not type in this
// visit of the box.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "DateInput.h"
#include "TestEnv.h"
#include "date/DateClock.h"
#include "date/TEditDate.h"
#include "date/TEditDate2.h"
#include "date/TfrmDate.h"
#include "gui/MessageService.h"

using testsupport::RecordingAnswerer;

namespace {

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void typeDigits(const QString& digits) {
  for (QChar c : digits) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(Qt::Key_0 + c.digitValue()), QString(c), Qt::NoModifier);
    settle();
  }
}

void key(Qt::Key k) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, k);
  settle();
}

enum Part { Year, Month, Day };
enum Way { Typed, Arrows, Pasted };
enum Box { NewBox, OlderBox };

// One of the two boxes on a shown window, seen through what the cases need.
struct BoxUnderTest {
  QWidget window;
  QLineEdit* after = nullptr;
  TEditDate2* newer = nullptr;
  TEditDate* older = nullptr;

  explicit BoxUnderTest(Box which) {
    window.resize(320, 160);
    if (which == NewBox) {
      newer = new TEditDate2(&window);
      newer->move(10, 20);
      newer->SetCheckDateInExit(true);  // as the receipt's date
    } else {
      older = new TEditDate(&window);
      older->move(10, 20);
    }
    after = new QLineEdit(&window);
    after->move(10, 110);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  QLineEdit* part(Part p) const {
    if (newer) return p == Year ? newer->edYear : p == Month ? newer->edMonth : newer->edDay;
    return p == Year ? older->EditSal : p == Month ? older->EditMah : older->EditDay;
  }
  void set(const QString& date) {
    if (newer) newer->SetDateValue(date);
    else older->SetValue(date);
  }
  QString shown() const {
    return part(Year)->text() + QLatin1Char('/') + part(Month)->text() + QLatin1Char('/') + part(Day)->text();
  }
  // the box's words for a 31st of the second half, and the kind it says refusals in
  QString halfYear() const {
    return newer ? QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.") : QStringLiteral("شش ماه دوم سال 31 روزه نیست");
  }
  TAlarmKind kind() const { return newer ? ErrorMsg : WarrningMsg; }
};

// Brings the keys to the part: a click on it, or a click on the part at the
// other end and the arrow keys from there (the parts lie year, month, day from
// left to right).
void reach(BoxUnderTest& b, Part p, Way way) {
  if (way == Typed) {
    QTest::mouseClick(b.part(p), Qt::LeftButton);
    settle();
    return;
  }
  const Part from = p == Year ? Day : Year;
  QTest::mouseClick(b.part(from), Qt::LeftButton);
  settle();
  for (int i = 0; i < (p == Month ? 1 : 2); ++i) key(from == Year ? Qt::Key_Right : Qt::Key_Left);
}

class DatePartRefusalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks.install(&DateClock::setToday, QDate(2025, 4, 5));  // 1404/01/16
    hooks.install(&MessageService::setAnswerer, &answers);
  }
  testsupport::HookGuard hooks;
  RecordingAnswerer answers;
};

TEST_F(DatePartRefusalsTest, APartThatMakesNoDateIsRefusedAtOnceAndTheOtherPartsStay) {
  const QString common = QStringLiteral("سال %1 کبیسه نیست و 12/29 معتبر است");
  struct Case {
    const char* name;
    const char* start;
    Part part;
    const char* input;
    const char* after;  // the parts once the input came in
    // what is said at once: 'H' the second half's 31st, 'C' Esfand 30 of a
    // common year (naming the year), 0 nothing
    char said;
    const char* year = "";  // the common year named
  } cases[] = {
      {"31 as the day of Azar, a month of 30 days", "1403/09/15", Day, "31", "1403/09/15", 'H'},
      {"31 as the day of Mehr, the first month of 30 days", "1403/07/10", Day, "31", "1403/07/10", 'H'},
      {"31 as the day of Esfand", "1403/12/10", Day, "31", "1403/12/10", 'H'},
      {"30 as the day of Esfand in a common year", "1404/12/10", Day, "30", "1404/12/10", 'C', "1404"},
      {"a month of 30 days typed after a 31st", "1403/06/31", Month, "07", "1403/06/31", 'H'},
      {"the last month typed after a 30th in a common year", "1404/01/30", Month, "12", "1404/01/30", 'C', "1404"},
      // what makes a date is taken as it comes
      {"30 as the day of Azar", "1403/09/15", Day, "30", "1403/09/30", 0},
      {"30 as the day of Esfand in a leap year", "1403/12/10", Day, "30", "1403/12/30", 0},
      {"a month of 30 days after a 30th", "1403/06/30", Month, "08", "1403/08/30", 0},
      {"a leap year after Esfand 30", "1403/12/30", Year, "1403", "1403/12/30", 0},
  };
  for (Box which : {NewBox, OlderBox})
    for (Way way : {Typed, Arrows, Pasted})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(which == NewBox ? "the date box, " : "the older date box, ") +
                     (way == Typed ? "typed: " : way == Arrows ? "typed after the arrow keys: " : "pasted: ") + c.name);
        BoxUnderTest b(which);
        b.set(c.start);
        b.after->setFocus();
        settle();
        answers.entries.clear();
        if (way == Pasted) {
          testsupport::pasteInto(b.part(c.part), c.input);
        } else {
          reach(b, c.part, way);
          ASSERT_TRUE(b.part(c.part)->hasFocus());
          typeDigits(c.input);
        }
        const QString said = c.said == 'H' ? b.halfYear() : c.said == 'C' ? common.arg(c.year) : QString();
        // said at once, before the box is left
        EXPECT_EQ(answers.texts(), said.isEmpty() ? QStringList{} : QStringList{said});
        for (const auto& e : answers.entries) EXPECT_EQ(e.kind, b.kind());
        EXPECT_EQ(b.shown().toStdString(), c.after);
        if (!said.isEmpty()) {
          // the user is on the part refused, its value selected to type anew
          EXPECT_TRUE(b.part(c.part)->hasFocus());
          EXPECT_EQ(b.part(c.part)->selectedText(), b.part(c.part)->text());
        }
        // leaving says nothing more and changes nothing
        answers.entries.clear();
        QTest::mouseClick(b.after, Qt::LeftButton);
        settle();
        EXPECT_EQ(answers.texts(), QStringList{});
        EXPECT_EQ(b.shown().toStdString(), c.after);
      }
}

}  // namespace
