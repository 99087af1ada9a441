// Financial years: the first year of a company, codes and colours, the last
// day of a leap year, the year list, and the working year's choice.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "DateInput.h"
#include "PictureCheck.h"
#include "TestEnv.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TEditDate2.h"
#include "db/TADO.h"
#include "launcher/TMainClass.h"
#include "lookups/TMainMethods.h"
#include "main/TfrmMain.h"
#include "years/TFinancialYears.h"
#include "years/TfrmFinancialYears.h"
#include "years/TfrmMakeYear.h"
#include "years/TfrmSelectFinancialYear.h"

namespace {

// A day of the Solar year: the first of Tir (month 4) falls on 21 or 22 June.
QDate dayIn(int solarYear) { return QDate(solarYear + 621, 6, 25); }

// One row of tbl_FinancialYears as the tests compare it. The defaulted == looks at all six fields,
// so one EXPECT_EQ against a literal list checks the whole table; dates stay text, so their zero
// padding counts too.
struct YearRow {
  int code;
  int yearName;
  QString title, start, end, color;
  bool operator==(const YearRow&) const = default;
};
// gtest finds this by the argument's type and uses it to print a row when a comparison fails;
// without it a mismatch would show up as raw bytes.
std::ostream& operator<<(std::ostream& os, const YearRow& r) {
  return os << r.code << " " << r.yearName << " '" << r.title.toStdString() << "' " << r.start.toStdString() << "-"
            << r.end.toStdString() << " " << r.color.toStdString();
}

// Fixture for the tests that need the database. They put rows in with addYear() or exec(), run the
// code under test, through drive() when it opens a dialog, and compare the table through rows().
class YearsTest : public testsupport::DbTest {
 protected:
  void SetUp() override {
    // The base goes first: dm, which the launcher is built on in the last step, has to be there by
    // then.
    DbTest::SetUp();
    methods = std::make_unique<TMainMethods>();
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
  }
  void TearDown() override {
    // The launcher holds the raw pointer it got from dm.get(), so it goes before the base class
    // tears its own part down.
    launcher.reset();
    methods.reset();
    DbTest::TearDown();
  }
  void exec(const QString& sql, const SqlParams& p = {}) { dm->MainADOFun.ExecuteSQLCmd(sql, fixtureBeside(dm->MainADOConnection), p); }
  // Writes the row directly rather than through InsertYear(), so a test can pick codes that are
  // out of order or leave gaps. The dates follow from the year, and an empty colour means the one
  // GET_Color() gives for the code: addYear(2, 1402) stores 1402/01/01, 1402/12/29 and $00D8EBEB.
  void addYear(int code, int yearName, const QString& color = QString()) {
    exec("INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate, FColor) "
         "VALUES (:c, :y, :t, :s, :e, :f)",
         {{"c", code},
          {"y", yearName},
          {"t", QStringLiteral("سال مالی ") + QString::number(yearName)},
          {"s", TFinancialYears::YearStartDate(yearName)},
          {"e", TFinancialYears::YearEndDate(yearName)},
          {"f", color.isEmpty() ? TFinancialYears::GET_Color(code) : color}});
  }
  // Reads the table back in code order, so expected lists must be written in code order too, not
  // by year.
  QList<YearRow> rows() {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, "SELECT * FROM tbl_FinancialYears ORDER BY Code", fixtureBeside(dm->MainADOConnection));
    QList<YearRow> l;
    for (q.First(); !q.Eof(); q.Next())
      l << YearRow{int(q.FieldByName("Code").AsInteger()), int(q.FieldByName("YearName").AsInteger()),
                   q.FieldByName("Title").AsString(), q.FieldByName("StartDate").AsString(),
                   q.FieldByName("EndDate").AsString(), q.FieldByName("FColor").AsString()};
    return l;
  }
  // Runs a modal flow and drives its window from inside the modal loop.
  template <class Flow>
  auto drive(Flow flow, std::function<void()> script) {
    // Tells a script that passed from one that never ran: if flow() came back without opening a
    // window, the checks inside the script would otherwise be skipped in silence.
    bool ran = false;
    // A zero timer fires once an event loop runs, here the modal loop that flow() starts, so the
    // window already exists when the script looks for it. The script has to close that window, or
    // flow() does not return.
    QTimer::singleShot(0, [&] {
      ran = true;
      script();
    });
    // The result is kept in a variable, so the flow must return a value; callers with nothing to
    // return end their lambda with return 0.
    auto result = flow();
    EXPECT_TRUE(ran);
    return result;
  }
  // Sends the key to whatever has the focus, not to a named widget, so the test also proves where
  // the focus is. With no active window there is no focus widget, which is why callers activate
  // the window and wait for it first.
  static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
  }

  std::unique_ptr<TMainMethods> methods;
  std::unique_ptr<TMainClass> launcher;
};

}  // namespace

// A plain TEST without the fixture: these rules are static functions of a code or a year and are
// checked here without setting up a database.
TEST(YearRules, ColoursByCodeAndTheLastDayOfTheYear) {
  const QString grey = "$00D2D2D2";
  // Codes 1 to 5 have a colour each and the row then repeats: code 12 takes the second, as (12 -
  // 1) % 5 = 1. The repeat stops after 21: code 22 would be second by the same count but is grey,
  // and so are 25 and 0.
  const QMap<int, QString> colours = {
      {1, grey},           {2, "$00D8EBEB"},  {3, "$00C7C78D"},  {4, "$00FFDC93"},  {5, "$00E4C9C9"},
      {6, grey},           {7, "$00D8EBEB"},  {12, "$00D8EBEB"}, {13, "$00C7C78D"}, {17, "$00D8EBEB"},
      {18, "$00C7C78D"},   {19, "$00FFDC93"}, {20, "$00E4C9C9"}, {21, grey},        {22, grey},
      {25, grey},          {0, grey},
  };
  for (auto it = colours.begin(); it != colours.end(); ++it)
    EXPECT_EQ(TFinancialYears::GET_Color(it.key()), it.value()) << "code " << it.key();

  // 12/30 exists only in a leap year
  const QMap<int, QString> ends = {{1399, "1399/12/30"}, {1402, "1402/12/29"}, {1403, "1403/12/30"},
                                   {1404, "1404/12/29"}, {1408, "1408/12/30"}, {1410, "1410/12/29"}};
  // 1399 and 1403 are four years apart but 1403 and 1408 are five, so a rule of every fourth year
  // would fail on this table.
  for (auto it = ends.begin(); it != ends.end(); ++it) {
    EXPECT_EQ(TFinancialYears::YearEndDate(it.key()), it.value());
    EXPECT_EQ(TFinancialYears::YearStartDate(it.key()), QString::number(it.key()) + "/01/01");
  }
}

TEST_F(YearsTest, AnEmptyCompanyAsksForItsFirstYear) {
  // Fixes today at 25 June 2024 (1403 + 621), a day inside 1403, so the year offered below does
  // not depend on the machine's clock.
  hooks.install(&DateClock::setToday, dayIn(1403));
  QLabel splash("splash");
  splash.show();
  const bool made = drive([&] { return launcher->CheckExistYear_MakeYear(&splash); },
                          [&] {
                            // A failed ASSERT leaves only this lambda, not the test. It guards the
                            // pointer that the following lines go through.
                            ASSERT_NE(frmMakeYear, nullptr);
                            // The splash was visible before the call, so it must have been hidden
                            // by the time the dialog is up.
                            EXPECT_FALSE(splash.isVisible());
                            EXPECT_EQ(frmMakeYear->edYear->value(), 1403);
                            EXPECT_EQ(frmMakeYear->edTitleName->Value(), "سال مالی 1403");
                            EXPECT_EQ(frmMakeYear->btnOK->text(), "ایجاد سال مالی (F2)");
                            // Accepting closes the dialog, which ends the modal loop and lets
                            // CheckExistYear_MakeYear() return.
                            frmMakeYear->btnOK->click();
                          });
  EXPECT_TRUE(made);
  // The first row gets code 1 and with it the grey of code 1; 1403 is a leap year, hence 12/30.
  EXPECT_EQ(rows(), QList<YearRow>({{1, 1403, "سال مالی 1403", "1403/01/01", "1403/12/30", "$00D2D2D2"}}));

  // with a year there, nothing is asked
  EXPECT_TRUE(launcher->CheckExistYear_MakeYear());
  // The second call ran without a script to close a dialog, so it could come back only by not
  // waiting for one, and it added no row.
  EXPECT_EQ(rows().size(), 1);
}

TEST_F(YearsTest, TheFirstYearDialogRefusesAShortYearAndCanBeLeft) {
  hooks.install(&DateClock::setToday, dayIn(1402));
  TFinancialYears years;
  const bool made = drive([&] { return years.Make_FirstYear(); },
                          [&] {
                            // The spin box itself takes 140, so the refusal has to come from the
                            // OK button.
                            frmMakeYear->edYear->setValue(140);
                            frmMakeYear->btnOK->click();
                            // Messages are recorded in answers instead of waiting for a user, so
                            // the text can be checked while the dialog is still open.
                            EXPECT_EQ(answers.texts(), QStringList({"سال  باید چهارراقمی وارد شود"}));
                            EXPECT_EQ(answers.entries.last().kind, int(ErrorMsg));
                            EXPECT_TRUE(frmMakeYear->isVisible());
                            // The refusal left the dialog open; without this click the modal loop
                            // would go on and drive() would not return.
                            frmMakeYear->btnCancel->click();
                          });
  EXPECT_FALSE(made);
  EXPECT_TRUE(rows().isEmpty());

  // an empty title is refused too, and the dialog keeps the year
  answers.entries.clear();
  EXPECT_FALSE(drive([&] { return years.Make_FirstYear(); },
                     [&] {
                       // Only the title is emptied and the offered year stays valid, so the single
                       // message expected can come from the title alone.
                       frmMakeYear->edTitleName->SetValue("");
                       frmMakeYear->btnOK->click();
                       EXPECT_EQ(answers.texts(), QStringList({"عنوان سال مالی را وارد کنید"}));
                       EXPECT_TRUE(frmMakeYear->isVisible());
                       frmMakeYear->btnCancel->click();
                     }));
  EXPECT_TRUE(rows().isEmpty());

  // a common year ends on 12/29
  EXPECT_TRUE(drive([&] { return years.Make_FirstYear(); },
                    [&] {
                      frmMakeYear->edTitleName->SetValue("اولین سال");
                      frmMakeYear->btnOK->click();
                    }));
  // The two refused attempts used up no code: the year made at last still gets code 1.
  EXPECT_EQ(rows(), QList<YearRow>({{1, 1402, "اولین سال", "1402/01/01", "1402/12/29", "$00D2D2D2"}}));
}

// The offered title follows the year as it is typed, F2 makes the year with
// both; a title the user wrote stays whatever the year.
TEST_F(YearsTest, TheFirstYearsTitleFollowsItsYear) {
  hooks.install(&DateClock::setToday, dayIn(1403));
  TFinancialYears years;
  EXPECT_TRUE(drive([&] { return years.Make_FirstYear(); },
                    [&] {
                      frmMakeYear->activateWindow();
                      // The typed keys and F2 need a focus widget, which exists only once the
                      // window is active.
                      EXPECT_TRUE(QTest::qWaitForWindowActive(frmMakeYear));
                      frmMakeYear->edYear->setFocus();
                      // Selects the offered 1403 so that the typed digits replace it instead of
                      // being added to it.
                      frmMakeYear->edYear->selectAll();
                      QTest::keyClicks(frmMakeYear->edYear, "1404");
                      EXPECT_EQ(frmMakeYear->edTitleName->Value(), "سال مالی 1404");
                      // The focus is still in the year box, so the title changed while typing and
                      // not on leaving the box.
                      EXPECT_EQ(QApplication::focusWidget(), frmMakeYear->edYear);
                      auto pic = testsupport::PictureCheck::AsOpened(frmMakeYear);
                      pic->save(QStringLiteral("first_year"));
                      EXPECT_TRUE(pic->Titled());
                      EXPECT_TRUE(pic->NotClipped(frmMakeYear->btnOK));
                      EXPECT_TRUE(pic->NothingClipped());
                      // F2 arrives while the year box still has the focus, so saving must take the
                      // typed 1404 without a focus change to commit it.
                      key(Qt::Key_F2);
                    }));
  EXPECT_EQ(rows(), QList<YearRow>({{1, 1404, "سال مالی 1404", "1404/01/01", "1404/12/29", "$00D2D2D2"}}));

  // Empties the table so that the second run is again about a company's first year.
  exec("DELETE FROM tbl_FinancialYears");
  EXPECT_TRUE(drive([&] { return years.Make_FirstYear(); },
                    [&] {
                      // The title is written before the year changes; in the other order the check
                      // would not show that a user's own title survives the change.
                      frmMakeYear->edTitleName->SetValue("سال نخست");
                      frmMakeYear->edYear->setValue(1402);
                      EXPECT_EQ(frmMakeYear->edTitleName->Value(), "سال نخست");
                      frmMakeYear->btnOK->click();
                    }));
  // value(0) gives a default row when the list is empty, so a missing insert fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(rows().value(0).title, "سال نخست");
}

TEST_F(YearsTest, AFailedFirstInsertShowsItsErrorAndAnswersFalse) {
  hooks.install(&DateClock::setToday, dayIn(1403));
  // Makes the server refuse 1403, since 1403 > 1500 is false. The dialog's own checks still pass,
  // so the error can only come from the insert. The constraint can be added because the table
  // holds no rows yet.
  exec("ALTER TABLE tbl_FinancialYears ADD CONSTRAINT CK_test_year CHECK (YearName > 1500)");
  TFinancialYears years;
  // The script clicks OK and nothing else, so the call returning at all shows that a failed insert
  // closes the dialog too.
  EXPECT_FALSE(drive([&] { return years.Make_FirstYear(); }, [&] { frmMakeYear->btnOK->click(); }));
  // ASSERT rather than EXPECT, because the next lines read entries[0].
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
  EXPECT_TRUE(answers.entries[0].text.contains("ck_test_year", Qt::CaseInsensitive)) << answers.last().toStdString();
  EXPECT_TRUE(rows().isEmpty());
}

TEST_F(YearsTest, NewYearsTakeTheNextCodeAndItsColour) {
  QStringList colours;
  for (int i = 0; i < 6; ++i) {
    // InsertYear() picks the code itself and returns it: the six calls give 1 to 6.
    const int code = TFinancialYears::InsertYear(1400 + i, "t" + QString::number(i), TFinancialYears::YearStartDate(1400 + i),
                                                 TFinancialYears::YearEndDate(1400 + i));
    EXPECT_EQ(code, i + 1);
    // rows() is sorted by code and the new code is the largest, so last() is the row just added.
    colours << rows().last().color;
  }
  // The sixth colour is the first one again, as GET_Color() starts over after five codes.
  EXPECT_EQ(colours, QStringList({"$00D2D2D2", "$00D8EBEB", "$00C7C78D", "$00FFDC93", "$00E4C9C9", "$00D2D2D2"}));
  // codes continue after the largest, also past a gap
  exec("DELETE FROM tbl_FinancialYears WHERE Code = 3");
  TFinancialYears years;
  // Despite its name this gives the code for the next year, not the largest in use: with 1, 2, 4,
  // 5 and 6 left it answers 7, and the free 3 is not used again.
  EXPECT_EQ(years.GET_MAXCode(), 7);
  EXPECT_TRUE(years.CheckExist_Year());
}

TEST_F(YearsTest, TheWorkingYearIsTheLargestYearNotTheLargestCode) {
  // The larger code gets the smaller year, so choosing by code would give 1401 and fail below.
  addYear(2, 1402);
  addYear(3, 1401);
  ASSERT_TRUE(TFinancialYears::SET_StartupYear());
  EXPECT_EQ(dm->sFinancialYear_Code, "2");
  EXPECT_EQ(dm->sFinancialYear_Name, "1402");
  EXPECT_EQ(dm->sFinancailYear_EndDATE, "1402/12/29");
  EXPECT_EQ(dm->sFinancialYear_Color, "$00D8EBEB");

  exec("DELETE FROM tbl_FinancialYears");
  // With no years there is nothing to choose, and the caller learns it from the return value.
  EXPECT_FALSE(TFinancialYears::SET_StartupYear());
}

TEST_F(YearsTest, TheListAddsEditsAndDeletesYears) {
  hooks.install(&DateClock::setToday, dayIn(1403));
  addYear(1, 1402);
  addYear(2, 1403);
  // a voucher holds on to 1402
  exec("INSERT INTO tbl_Document_Header (Sanad_Num, YearCode, Sanad_Date) VALUES (1, 1, '1402/05/01')");

  // The same pattern as drive(), written out: the timer fires inside the list's modal loop, and
  // ran is checked after the list has closed.
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    // The list is reached as the modal window on top; the cast gives null if some other window is
    // there.
    auto* f = qobject_cast<TfrmFinancialYears*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_EQ(f->pnlHeader->text(), "سال های مالی");
    EXPECT_TRUE(f->edSearch->isHidden());
    EXPECT_TRUE(f->lblSearch->isHidden());
    EXPECT_FALSE(f->btnFind->isVisible());
    EXPECT_FALSE(f->btnPrint->isVisible());
    // The popup's entries are checked as well as the buttons, since hiding a button does not
    // disable an action.
    EXPECT_FALSE(f->popSearch->isEnabled());
    EXPECT_FALSE(f->popPrintpreview->isEnabled());
    EXPECT_EQ(f->DBGridList->RowCount(), 2);

    // a new year: the one after the newest (1403 is there already), its
    // title and dates, the focus on the year; leaving the year moves both
    // dates, the end day following the leap rule, and the offered title
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    // ASSERT, because the checks that follow read boxes that are filled only when the entry panel
    // has opened.
    ASSERT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edYear->value(), 1404);
    EXPECT_EQ(f->edTitleName->Value(), "سال مالی 1404");
    EXPECT_EQ(f->edDateS->GetDateValue(), "1404/01/01");
    EXPECT_EQ(f->edDateE->GetDateValue(), "1404/12/29");
    EXPECT_EQ(QApplication::focusWidget(), f->edYear);
    // setValue() alone is not enough for the dates: they are compared after the next line moves
    // the focus away. 1403 is a leap year and 1404 is not, so the end day has to go from 29 to 30
    // and back again.
    f->edYear->setValue(1403);
    f->edTitleName->setFocus();
    EXPECT_EQ(f->edDateE->GetDateValue(), "1403/12/30");
    EXPECT_EQ(f->edTitleName->Value(), "سال مالی 1403");
    f->edYear->setFocus();
    f->edYear->setValue(1404);
    f->edTitleName->setFocus();
    EXPECT_EQ(f->edDateS->GetDateValue(), "1404/01/01");
    EXPECT_EQ(f->edDateE->GetDateValue(), "1404/12/29");
    // A title of the user's own, with Persian digits, so the final table shows whether it was
    // stored as written and not replaced by the offered one.
    f->edTitleName->SetValue("سال ۱۴۰۴");
    f->btnOK->click();
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
    // the next one offered is 1405; 1406 typed and saved with F2 without
    // leaving the box gets its own title and dates
    ASSERT_TRUE(f->InEntryState());
    // Saving a new year leaves the panel open for another, already filled with the newest year
    // plus one: 1404 + 1 = 1405.
    EXPECT_EQ(f->edTitleName->Value(), "سال مالی 1405");
    f->edYear->setFocus();
    f->edYear->selectAll();
    QTest::keyClicks(f->edYear, "1406");
    EXPECT_EQ(f->edTitleName->Value(), "سال مالی 1406");
    EXPECT_EQ(QApplication::focusWidget(), f->edYear);
    // Sent to the year box, which still has the focus, so the save itself has to bring the dates
    // to 1406; they otherwise move when the box is left.
    key(Qt::Key_F2);
    EXPECT_EQ(f->DBGridList->RowCount(), 4);
    EXPECT_TRUE(f->DBGridList->Locate("YearName", "1406"));
    EXPECT_EQ(f->ADOQList.FieldByName("Title").AsString(), "سال مالی 1406");
    EXPECT_EQ(f->ADOQList.FieldByName("StartDate").AsString(), "1406/01/01");
    EXPECT_EQ(f->ADOQList.FieldByName("EndDate").AsString(), "1406/12/29");
    // The panel is left before the delete, since after an add it stays open for the next year.
    f->btnCancel->click();
    ASSERT_TRUE(f->DBGridList->Locate("YearName", "1406"));
    // One queued yes for the question the delete asks. 1406 goes again so that the later row
    // counts start from three.
    answers.answers = {true};
    f->btnDelete->trigger();
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
    answers.entries.clear();

    // editing keeps the code and the colour
    ASSERT_TRUE(f->DBGridList->Locate("Code", "3"));
    f->btnEdit->trigger();
    EXPECT_EQ(f->edYear->value(), 1404);
    // The stored colour is $00BBGGRR, blue first, while QColor takes red first: $00C7C78D of code
    // 3 becomes red 8D, green C7, blue C7.
    EXPECT_EQ(f->edColor->palette().color(QPalette::Base), QColor(0x8D, 0xC7, 0xC7));
    f->edTitleName->SetValue("سال ۱۴۰۴ اصلاح شده");
    f->btnOK->click();
    // After an edit the panel closes, unlike after an add, where it stays for the next year.
    EXPECT_FALSE(f->InEntryState());

    // a year in use stays, with a message; an unused one goes
    answers.answers = {true, true, true};
    // Code 1 is 1402, the year whose code the voucher inserted at the start carries in YearCode.
    ASSERT_TRUE(f->DBGridList->Locate("Code", "1"));
    f->btnDelete->trigger();
    EXPECT_EQ(answers.last(), TFinancialYears::MsgYearInUse());
    ASSERT_TRUE(f->DBGridList->Locate("Code", "2"));
    f->btnDelete->trigger();
    // Three rows before the two deletes and two after: 1403 went, 1402 stayed.
    EXPECT_EQ(f->DBGridList->RowCount(), 2);
    // Ends the modal loop; until then Show_FinancialYears() below has not returned.
    f->close();
  });
  launcher->Show_FinancialYears();
  EXPECT_TRUE(ran);
  // The new year took code 3 after 1 and 2, and the edit changed its title but neither its code
  // nor its colour.
  EXPECT_EQ(rows(), QList<YearRow>({{1, 1402, "سال مالی 1402", "1402/01/01", "1402/12/29", "$00D2D2D2"},
                                    {3, 1404, "سال ۱۴۰۴ اصلاح شده", "1404/01/01", "1404/12/29", "$00C7C78D"}}));
}

// What a year must be, in the list's entry panel: each refusal names its box,
// writes nothing and keeps what was typed.
TEST_F(YearsTest, TheListRefusesADayThatDoesNotExistASecondYearOfANameAndAnEmptyTitle) {
  addYear(1, 1402);
  addYear(2, 1403);
  // The table as it was, compared once after the refused saves and again after the refused direct
  // calls.
  const QList<YearRow> before = rows();
  // Each case breaks one rule and keeps the others, so the one message expected points to that
  // rule. The second 1403, for instance, has a title no other year uses, and the borrowed title
  // comes with the free year 1406.
  const struct {
    const char* name;
    bool edit;  // editing 1402 rather than adding
    int year;
    QString title, start, end;
    QString message;
  } cases[] = {
      {"1405 is a common year: 1405/12/30 does not exist", false, 1405, "سال مالی 1405", "1405/01/01", "1405/12/30",
       "تاریخ خاتمه معتبر نیست"},
      {"a second year 1403", false, 1403, "سال دوباره", "1403/01/01", "1403/12/30", "سال مالی 1403 قبلا تعریف شده است"},
      {"an empty title", false, 1406, "   ", "1406/01/01", "1406/12/29", "عنوان سال مالی را وارد کنید"},
      {"an end before the start", false, 1406, "سال مالی 1406", "1406/07/01", "1406/01/31",
       "تاریخ خاتمه نباید پیش از تاریخ شروع باشد"},
      {"a start in a month that does not exist", false, 1406, "سال مالی 1406", "1406/13/01", "1406/12/29",
       "تاریخ شروع معتبر نیست"},
      {"a year of three digits", false, 140, "سال", "0140/01/01", "0140/12/29", "سال  باید چهارراقمی وارد شود"},
      {"1402 renamed to 1403", true, 1403, "سال مالی 1402", "1402/01/01", "1402/12/29",
       "سال مالی 1403 قبلا تعریف شده است"},
      {"a title 1403 has", false, 1406, "  سال مالی 1403 ", "1406/01/01", "1406/12/29",
       "عنوان «سال مالی 1403» قبلا برای سال مالی 1403 به کار رفته است"},
      {"1402 titled as 1403", true, 1402, "سال مالی 1403", "1402/01/01", "1402/12/29",
       "عنوان «سال مالی 1403» قبلا برای سال مالی 1403 به کار رفته است"},
  };
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    auto* f = qobject_cast<TfrmFinancialYears*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Cleared for each case, so that the count of one below belongs to this case alone.
      answers.entries.clear();
      if (c.edit) {
        ASSERT_TRUE(f->DBGridList->Locate("Code", "1"));
        f->btnEdit->trigger();
      } else {
        f->btnAdd->trigger();
      }
      ASSERT_TRUE(f->InEntryState());
      // The year goes in first: changing it can offer a title and dates of its own, which would
      // otherwise replace the ones the case sets.
      f->edYear->setValue(c.year);
      f->edTitleName->SetValue(c.title);
      // past the boxes' setters, which refuse a day that does not exist: the
      // save still checks what the parts hold
      testsupport::putDateParts(f->edDateS, c.start);
      testsupport::putDateParts(f->edDateE, c.end);
      f->btnOK->click();
      // Exactly one message: a save that went on to a second check after the first refusal would
      // be caught here. The texts are joined so a failure shows what was said.
      ASSERT_EQ(answers.entries.size(), 1) << answers.texts().join(" | ").toStdString();
      EXPECT_EQ(answers.entries[0].text, c.message);
      EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
      // the panel stays open with what was typed
      EXPECT_TRUE(f->InEntryState());
      EXPECT_EQ(f->edYear->value(), c.year);
      // The title is compared without its outer blanks. That is why three blanks count as an empty
      // title, and why "  سال مالی 1403 " is the same title as the one 1403 has.
      EXPECT_EQ(f->edTitleName->Value(), c.title.trimmed());
      // When the title is at fault the focus goes back to its box, so the user can correct it at
      // once.
      if (c.message.startsWith("عنوان")) { EXPECT_EQ(QApplication::focusWidget(), f->edTitleName); }
      // Closes the panel so that the next case can open it again, for an add or an edit.
      f->btnCancel->click();
    }
    f->close();
  });
  launcher->Show_FinancialYears();
  EXPECT_TRUE(ran);
  EXPECT_EQ(rows(), before);

  // and the server refuses the same whoever asks
  EXPECT_THROW(TFinancialYears::InsertYear(1405, "سال مالی 1405", "1405/01/01", "1405/12/30"), EDatabaseError);
  // Year, title and dates are fine in themselves; what must fail is that code 2 already holds
  // 1403.
  EXPECT_THROW(TFinancialYears::UpdateYear(1, 1403, "سال", "1403/01/01", "1403/12/30"), EDatabaseError);
  // The year 1407 is free, but the title belongs to 1402, so the title alone must be enough for a
  // refusal.
  EXPECT_THROW(TFinancialYears::InsertYear(1407, "سال مالی 1402", "1407/01/01", "1407/12/29"), EDatabaseError);
  EXPECT_EQ(rows(), before);
}

TEST_F(YearsTest, ThePickerChangesTheWorkingYear) {
  // Code, year and colour are mixed on purpose: codes 1, 2, 3 hold 1403, 1401, 1402, so sorting by
  // code would show. Code 1 gets a colour other than its usual grey, which proves that the colour
  // is read from the row.
  addYear(1, 1403, "$00FFDC93");
  addYear(2, 1401);
  addYear(3, 1402);
  dm->sFinancialYear_Code = "3";
  methods->SET_FinancialYear_Variable("3");

  // back: nothing changes
  EXPECT_FALSE(drive([&] { return launcher->Show_SelectFinancialYears(); },
                     [&] {
                       ASSERT_NE(frmSelectFinancialYear, nullptr);
                       TDBGrid* g = frmSelectFinancialYear->DBGridYears;
                       // by year name, the working year highlighted
                       QStringList names;
                       for (int r = 0; r < g->RowCount(); ++r) names << g->model()->index(r, 0).data().toString();
                       EXPECT_EQ(names, QStringList({"1401", "1402", "1403"}));
                       EXPECT_EQ(frmSelectFinancialYear->SelectedCode(), "3");
                       EXPECT_EQ(frmSelectFinancialYear->btnOK->text(), "ورود به سال مالی");
                       // View rows count from 0, so row 2 is 1403. Moving there and then going
                       // back must leave the working year alone: only OK may change it.
                       g->GotoViewRow(2);
                       frmSelectFinancialYear->btnCancel->click();
                     }));
  EXPECT_EQ(dm->sFinancialYear_Code, "3");
  EXPECT_EQ(dm->sFinancialYear_Name, "1402");

  EXPECT_TRUE(drive([&] { return launcher->Show_SelectFinancialYears(); },
                    [&] {
                      // The same row as before, this time confirmed, so the button is the only
                      // difference between the two runs.
                      frmSelectFinancialYear->DBGridYears->GotoViewRow(2);
                      frmSelectFinancialYear->btnOK->click();
                    }));
  // Row 2 in the view is code 1 in the table: the picker must hand back the row's code, not its
  // position.
  EXPECT_EQ(dm->sFinancialYear_Code, "1");
  EXPECT_EQ(dm->sFinancialYear_Name, "1403");
  EXPECT_EQ(dm->sFinancailYear_StartDATE, "1403/01/01");
  EXPECT_EQ(dm->sFinancailYear_EndDATE, "1403/12/30");
  EXPECT_EQ(dm->sFinancialYear_Color, "$00FFDC93");
}

TEST_F(YearsTest, ChangingTheYearRecoloursTheMainWindow) {
  addYear(1, 1402);
  addYear(4, 1403);  // "$00FFDC93"
  dm->sFinancialYear_Code = "1";
  methods->SET_FinancialYear_Variable("1");
  TfrmMain window;
  // Called directly, since the window is never shown here; the year label is read right after it.
  window.FormShow();
  EXPECT_EQ(window.lbYearName->text(), "1402");

  // back: the window stays as it was
  drive([&] { launcher->Change_Year(); return 0; }, [&] { frmSelectFinancialYear->btnCancel->click(); });
  // The desktop label is still hidden and the picture still there, so what changes further down
  // comes from the confirmed choice.
  EXPECT_TRUE(window.lbDESKTOP_YearName->isHidden());
  EXPECT_FALSE(window.ImageDesktop->isHidden());

  // The trailing return 0 only gives drive() a result to keep.
  drive([&] { launcher->Change_Year(); return 0; },
        [&] {
          ASSERT_TRUE(frmSelectFinancialYear->DBGridYears->Locate("Code", "4"));
          frmSelectFinancialYear->btnOK->click();
        });
  // $00FFDC93 of code 4 read as blue, green, red: red 93, green DC, blue FF.
  const QColor yearColour(0x93, 0xDC, 0xFF);
  EXPECT_EQ(dm->sFinancialYear_Code, "4");
  EXPECT_EQ(window.lbYearName->text(), "1403");
  EXPECT_EQ(window.lbDESKTOP_YearName->text(), "سال مالی 1403");
  EXPECT_FALSE(window.lbDESKTOP_YearName->isHidden());
  EXPECT_EQ(window.lbDESKTOP_YearName->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  // The picture gives way to the year's title on the desktop, the reverse of the state checked
  // after going back.
  EXPECT_TRUE(window.ImageDesktop->isHidden());
  EXPECT_EQ(window.palette().color(QPalette::Window), yearColour);
  // The central widget and the footer are checked on their own, because a palette set on one of
  // them would hide the window's colour there.
  EXPECT_EQ(window.centralWidget()->palette().color(QPalette::Window), yearColour);
  EXPECT_EQ(window.pnlFooter->palette().color(QPalette::Window), yearColour);
}
