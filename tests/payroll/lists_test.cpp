// Workshops, persons, jobs and places of service: the lists, their numbers,
// checks and refusals.
#include <QAction>
#include <functional>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "PayrollFixture.h"
#include "PictureCheck.h"
#include "common/PayrollValues.h"
#include "core/Exceptions.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "forms/UnsavedChanges.h"
#include "lists/IHokmOpener.h"
#include "lists/PersonelRows.h"
#include "lists/TDataPayRoll.h"
#include "lists/TKargah.h"
#include "lists/TPersonel.h"
#include "lists/TfrmKargahSelect.h"
#include "lists/TfrmPersonel.h"
#include "main/TMainMenu.h"
#include "main/TfrmMain.h"

using namespace payrolltest;

namespace {

const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");
const QString kNoCode = QStringLiteral("لطفا کد کارگاه را وارد نمایید");
const QString kNoName = QStringLiteral("لطفا نام کارگاه را وارد نمایید");

class PayrollListsTest : public PayrollTest {
 protected:
  // Opens the personnel list of a workshop (picked in the picker, which then
  // closes through its frame) and runs the script in it.
  void withPersonnel(const QString& kargah, const std::function<void(TfrmPersonel*)>& script) {
    // Both scripts are registered before the launcher call, because the picker and the list open
    // inside it. The flags matter: expectations inside a script that never ran would not fail, so
    // a list that failed to open would otherwise go unnoticed.
    bool picked = false, shown = false;
    whenShown<TfrmKargahSelect>([&](TfrmKargahSelect* p) { gotoRow(p->DBGridList, "Code", kargah); }, &picked);
    whenShown<TfrmPersonel>([&](TfrmPersonel* f) { script(f); }, &shown);
    launcher->Show_Personel();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(shown);
  }
};

// Stands in for the contract window and keeps a copy of each person handed over, so a test can
// inspect them after the personnel list has closed.
class RecordingHokms : public IHokmOpener {
 public:
  QList<THokmPerson> opened;
  void show_HokmTitle(const THokmPerson& p, QObject*) override { opened << p; }
};

}  // namespace

TEST_F(PayrollListsTest, EscOnAFilledWorkshopPanelAsksAndKeepsWhatWasTyped) {
  bool shown = false;
  whenShown<TfrmKargah>([&](TfrmKargah* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    key(Qt::Key_Escape);  // nothing typed: no question
    EXPECT_FALSE(f->InEntryState());
    EXPECT_TRUE(answers.entries.isEmpty());
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    // The digit goes to whatever box Insert has focused, not to a named one, so the check for "7"
    // below also proves that Insert puts the cursor in the code box and that typing replaces the
    // initial 0.
    QTest::keyClicks(QApplication::focusWidget(), "7");
    f->edName->setFocus();
    QTest::keyClicks(f->edName, "abc");
    // One scripted refusal for the coming question. The panel must then stay in entry state with
    // both boxes untouched.
    answers.answers = {false};
    key(Qt::Key_Escape);
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edCode->text(), "7");
    EXPECT_EQ(answers.texts(), QStringList{UnsavedChanges::DefaultQuestion()});
    key(Qt::Key_F2);  // what was kept is saved
    EXPECT_TRUE(f->InEntryState());
    // After a save the panel stays open and blank for the next workshop, so this Esc has nothing
    // to lose and closes without asking. The check after the dialog confirms it: the question is
    // still recorded just once.
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->InEntryState());
  }, &shown);
  launcher->Show_Kargah();
  ASSERT_TRUE(shown);
  EXPECT_EQ(answers.texts(), QStringList{UnsavedChanges::DefaultQuestion()});
  EXPECT_EQ(rows("SELECT Code || '|' || KargahName FROM tbl_WKargah"), QStringList{"7|abc"});
}

// Runs two visits to the list. The first adds workshop 7 and tries its code again; the second
// renumbers 7 to 9 and deletes. Persons are inserted between the visits, so the first works on a
// list that nothing refers to.
TEST_F(PayrollListsTest, WorkshopsCheckCodeAndNameAndKeepWhatRefersToThem) {
  bool shown = false;
  whenShown<TfrmKargah>([&](TfrmKargah* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("لیست کارگاه ها"));
    EXPECT_FALSE(f->pnlFooter->isVisible());
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), f->edCode);
    key(Qt::Key_F2);  // neither code nor name: both messages
    EXPECT_EQ(answers.texts(), QStringList({kNoCode, kNoName}));
    EXPECT_TRUE(f->InEntryState());
    f->edCode->SetValue("7");
    f->edName->SetValue(QStringLiteral("کارگاه هفت"));
    f->edKarfarma->SetValue(QStringLiteral("کارفرما"));
    f->edAccnum->SetValue("0123456789");
    key(Qt::Key_F2);
    EXPECT_EQ(f->edCode->text(), "0");  // ready for the next one
    // The panel is still open after the save, so the same code can be entered again without
    // another Insert. The refused entry must leave the stored row alone, which the single row read
    // after the dialog shows.
    f->edCode->SetValue("7");
    f->edName->SetValue(QStringLiteral("تکراری"));
    key(Qt::Key_F2);
    EXPECT_EQ(answers.last(), QStringLiteral("این کد کارگاه قبلا ثبت شده است"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->pnlFooter->isVisible());  // the list has no search, also after the panel
  }, &shown);
  launcher->Show_Kargah();
  ASSERT_TRUE(shown);
  // The contract row number was left untouched and is expected as 0. The account number keeps its
  // leading zero, so it must travel as text and not as a number.
  EXPECT_EQ(rows("SELECT Code, KargahName, Karfarma, RadifPeyman, AccountNumber FROM tbl_WKargah"),
            QStringList{QStringLiteral("7|کارگاه هفت|کارفرما|0|0123456789")});

  // a new code follows into the persons; a workshop with persons stays
  exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode) VALUES (1, 7, 101)");
  exec("INSERT INTO tbl_WKargah (Code, KargahName) VALUES (8, 'خالی')");
  // Drops the messages of the first visit, so that the exact list compared below holds those of
  // the second visit alone.
  answers.entries.clear();
  whenShown<TfrmKargah>([&](TfrmKargah* f) {
    gotoRow(f->DBGridList, "Code", "7");
    f->DBGridList->setFocus();
    // Ctrl+Enter opens the current row for editing, so the row has to be selected and the grid
    // focused first. The assertion stops the script if the panel did not open, since the F2 below
    // would then save nothing.
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edName->Value(), QStringLiteral("کارگاه هفت"));
    f->edCode->SetValue("9");
    key(Qt::Key_F2);
    EXPECT_FALSE(f->InEntryState());
    // Workshop 9 has taken over the person of 7, so its deletion is confirmed and then refused;
    // workshop 8 is empty and goes. That gives question, refusal, question. No answer is scripted
    // here, and row 8 still disappears: an unscripted question counts as confirmed.
    for (const char* code : {"9", "8"}) {
      gotoRow(f->DBGridList, "Code", code);
      f->DBGridList->setFocus();
      key(Qt::Key_Delete);
    }
    EXPECT_EQ(gridColumn(f->DBGridList, "Code"), QStringList{"9"});
  });
  launcher->Show_Kargah();
  EXPECT_EQ(answers.texts(),
            QStringList({kDeleteQuestion, QStringLiteral("برای این کارگاه پرسنل تعریف شده است، امکان حذف وجود ندارد"),
                         kDeleteQuestion}));
  EXPECT_EQ(rows("SELECT ID, KargahCode FROM tbl_WPersonel"), QStringList{"1|9"});
}

// A workshop's account box takes an account number or a Sheba number; a
// Sheba number is kept without blanks, its check digits must hold.
TEST_F(PayrollListsTest, TheWorkshopsAccountIsAnAccountOrAShebaNumber) {
  const QString sheba = QStringLiteral("IR150120000000004567891234");
  // The first two entries differ only in blanks and letter case and must be stored alike. IR16
  // changes just the check digits of the valid number, so its length is right and the checksum
  // fails. The next one has 22 digits instead of 24, and a bare "IR" has none; both get the
  // message about the form of the number.
  struct Case {
    const char* typed;
    QString stored;   // empty: refused
    QString message;
  } cases[] = {
      {"IR15 0120 0000 0000 4567 8912 34", sheba, {}},
      {"ir150120000000004567891234", sheba, {}},
      {"IR160120000000004567891234", {}, PayrollValues::kMsgShebaCheck},
      {"IR1501200000000045678912", {}, PayrollValues::kMsgBadSheba},
      {"IR", {}, PayrollValues::kMsgBadSheba},
      {"0123456789", QStringLiteral("0123456789"), {}},
  };
  // Raised before each use, so the cases run with codes 11 to 16. A fresh code per case keeps the
  // duplicate-code refusal out of the way and lets the query below find exactly the row of its own
  // case.
  int code = 10;
  bool shown = false;
  whenShown<TfrmKargah>([&](TfrmKargah* f) {
    // the box takes the letters of a Sheba number, not others
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    f->edAccnum->clear();
    f->edAccnum->setFocus();
    // Typed key by key so that the box can reject single characters: of "IRx1-5" the x and the
    // hyphen are dropped and IR15 remains.
    type(f->edAccnum, QStringLiteral("IRx1-5"));
    EXPECT_EQ(f->edAccnum->text(), "IR15");
    // No Insert is needed between cases. A successful save leaves the panel open for the next
    // workshop, and a refused one leaves it open with its entry, which the next case overwrites.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      answers.entries.clear();
      f->edCode->SetValue(QString::number(++code));
      f->edName->SetValue(QStringLiteral("کارگاه"));
      f->edAccnum->SetValue(QString::fromUtf8(c.typed));
      key(Qt::Key_F2);
      EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
      // A refused case has no row and is expected to read as an empty text. COALESCE turns a
      // stored NULL into "-", so a row saved without its account number cannot be mistaken for a
      // refusal.
      EXPECT_EQ(value("SELECT COALESCE(AccountNumber, '-') FROM tbl_WKargah WHERE Code = :c", {{"c", code}}),
                c.stored);
      if (!c.message.isEmpty()) {
        EXPECT_EQ(f->edAccnum->Value(), QString::fromUtf8(c.typed));  // kept as typed
      }
    }
    key(Qt::Key_Escape);
  }, &shown);
  launcher->Show_Kargah();
  EXPECT_TRUE(shown);
}

// A plain TEST, since the check needs neither the database nor a window. The valid codes cover the
// three ways the check digit arises. For 0012345679 the first nine digits, weighted 10 down to 2,
// sum to 112; 112 mod 11 is 2, and 11 - 2 gives 9. For 1234567891 the sum is 210 with remainder 1,
// and for 0011223340 it is 66 with remainder 0; remainders below 2 are the check digit themselves.
TEST(PayrollValuesTest, NationalCodesHaveTheirCheckDigit) {
  struct Case {
    const char* code;
    bool valid;
  } cases[] = {
      {"0012345679", true},  {"1234567891", true},  {"0011223340", true},
      {"0012345678", false},  // the check digit is 9
      {"12345", false},       {"00123456790", false}, {"001234567a", false},
      {"0000000000", false},  // ten equal digits pass the sum but are no one's
      {"", false},
  };
  // The code is printed with a failure, because the loop has no trace of its own to tell the cases
  // apart.
  for (const Case& c : cases) EXPECT_EQ(PayrollValues::IsNationalCode(c.code), c.valid) << c.code;
}

// Every write of a person passes the server's checks, whoever writes it: the
// dates are days the calendar has, the leaving date is not before the start,
// an Iranian's national code has its check digit. Nothing is written on a
// refusal.
TEST_F(PayrollListsTest, PersonsAreCheckedOnTheServerWhoeverWritesThem) {
  twoWorkshops();
  // The rows are written with plain SQL, past the panel, so only the server can refuse them. 1403
  // is a leap year and has Esfand 30 but no 31, while 1404 ends on Esfand 29. 1403/04/31 is a real
  // day, so that case fails on the order of the dates alone. The number 12345 appears twice,
  // refused with Meliat 0 and accepted with 1.
  struct Case {
    const char* name;
    const char* birth;
    const char* start;
    const char* end;
    const char* codeMeli;
    int meliat;
    QString message;  // empty: written
  } cases[] = {
      {"born on a day 1403 has not", "1403/12/31", "", "", "", 0, PersonelRows::kMsgBadBirthDate},
      {"started on a day 1404 has not", "", "1404/12/30", "", "", 0, PersonelRows::kMsgBadStartDate},
      {"left on Mehr 31", "", "1403/01/01", "1403/07/31", "", 0, PersonelRows::kMsgBadEndDate},
      {"a date as letters", "abc", "", "", "", 0, PersonelRows::kMsgBadBirthDate},
      {"left before starting", "", "1403/05/01", "1403/04/31", "", 0, PersonelRows::kMsgEndBeforeStart},
      {"five digits", "", "", "", "12345", 0, PayrollValues::kMsgBadNationalCode},
      {"a wrong check digit", "", "", "", "0012345678", 0, PayrollValues::kMsgBadNationalCode},
      {"Esfand 30 of a leap year", "1403/12/30", "1403/12/30", "", "0012345679", 0, {}},
      {"no dates, no code", "", "", "", "", 0, {}},
      {"a foreigner's own number", "", "", "", "12345", 1, {}},
  };
  // Serves as the row's ID and, with 100 added, as its personnel code. Both are therefore unique,
  // and no case can fail on a duplicate instead of on the value it is about.
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    // Stays empty when the insert goes through, so one comparison with the expected message covers
    // both outcomes.
    QString refused;
    try {
      exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode, BirthDate, StartDate, EndDate, CodeMeli, Meliat) "
           "VALUES (:id, 1, :w, :b, :s, :e, :m, :n)",
           {{"id", id}, {"w", 100 + id}, {"b", c.birth}, {"s", c.start}, {"e", c.end}, {"m", c.codeMeli},
            {"n", c.meliat}});
    } catch (const EDatabaseError& e) {
      refused = e.message();
      // 23514 is PostgreSQL's state for a violated check. It separates a deliberate refusal from
      // other database errors, such as a missing workshop or a duplicate key.
      EXPECT_EQ(e.sqlState(), "23514");
    }
    EXPECT_EQ(refused, c.message);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_WPersonel WHERE ID = :id", {{"id", id}}), c.message.isEmpty() ? "1" : "0");
  }
  // an edit is checked as a new row is
  try {
    // After the loop the ID is 10, that of the foreigner's row, which was accepted. The row has to
    // exist: an UPDATE that matches nothing raises no error.
    exec("UPDATE tbl_WPersonel SET BirthDate = '1404/12/30' WHERE ID = :id", {{"id", id}});
    // Reached only if the server took the date. Without it an accepted update would pass
    // unnoticed, as the expectation in the catch block would not run.
    ADD_FAILURE() << "accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), PersonelRows::kMsgBadBirthDate);
  }
}

// The panel says the same before it sends, and keeps what was typed.
TEST_F(PayrollListsTest, ThePersonPanelRefusesABadNationalCodeAndKeepsTheEntry) {
  twoWorkshops();
  withPersonnel("1", [&](TfrmPersonel* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    f->edFName->SetValue(QStringLiteral("مریم"));
    // Five digits fail on length alone. Besides refusing, the panel must move the cursor to the
    // box at fault and leave the first name in place, so the user corrects one box rather than
    // typing all again.
    f->edCodeMeli->SetValue("12345");
    key(Qt::Key_F2);
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(QApplication::focusWidget(), f->edCodeMeli);
    EXPECT_EQ(f->edFName->Value(), QStringLiteral("مریم"));
    f->edCodeMeli->SetValue("0012345679");
    // Both dates exist in the calendar, so only their order can be refused here, one day before
    // the start.
    f->edStartDate->SetDateValue("1403/05/01");
    f->edEndDate->SetDateValue("1403/04/31");
    key(Qt::Key_F2);
    EXPECT_TRUE(f->InEntryState());
    // Leaving on the day of starting is the boundary and is accepted; only an earlier day is
    // refused.
    f->edEndDate->SetDateValue("1403/05/01");
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
  });
  // Exactly two messages: the last F2 saved without complaint, and the Esc after it found an empty
  // panel and did not ask.
  EXPECT_EQ(answers.texts(), QStringList({PayrollValues::kMsgBadNationalCode, PersonelRows::kMsgEndBeforeStart}));
  EXPECT_EQ(rows("SELECT FName, CodeMeli, StartDate, EndDate FROM tbl_WPersonel"),
            QStringList{QStringLiteral("مریم|0012345679|1403/05/01|1403/05/01")});
}

TEST_F(PayrollListsTest, WithoutAWorkshopThePersonnelListDoesNotOpen) {
  bool shown = false;
  // The picker is expected not to appear, so this hook stays pending. Its timer is kept in order
  // to cancel it: the hook holds the address of the local flag and must not outlive the test.
  QPointer<QTimer> wait = whenShown<TfrmKargahSelect>([](TfrmKargahSelect*) {}, &shown);
  launcher->Show_Personel();
  cancel(wait);
  EXPECT_FALSE(shown);
  EXPECT_EQ(answers.texts(), QStringList{TPersonel::kMsgNoKargah});
}

// The workshop picker takes Enter and a double click as its choice, as every
// picker does: it closes confirmed and the list of the chosen workshop opens.
TEST_F(PayrollListsTest, TheWorkshopPickerChoosesByEnterAndByDoubleClick) {
  twoWorkshops();
  // Each way is a function run on the open picker, so the three share one set of checks. The
  // keypad's Enter is a separate key code in Qt and needs its own case.
  const struct {
    const char* name;
    std::function<void(TfrmKargahSelect*)> choose;
  } ways[] = {
      {"Enter", [](TfrmKargahSelect*) { key(Qt::Key_Return); }},
      {"the keypad's Enter", [](TfrmKargahSelect*) { key(Qt::Key_Enter, Qt::KeypadModifier); }},
      {"a double click",
       [](TfrmKargahSelect* p) {
         // The cell's rectangle is in viewport coordinates, so the mouse events go to the viewport
         // and not to the grid. The current index is the row chosen just before by the caller.
         TDBGrid* g = p->DBGridList;
         const QPoint cell = g->visualRect(g->currentIndex()).center();
         // as the window system gives it: a press, the double click, the release
         QTest::mousePress(g->viewport(), Qt::LeftButton, {}, cell);
         QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell);
         QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, cell);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    bool picked = false, shown = false;
    whenShown<TfrmKargahSelect>(
        [&](TfrmKargahSelect* p) {
          // The cursor is put on workshop 2, and the header of the list that follows must carry
          // that workshop's name, which ties the list to the chosen row.
          gotoRow(p->DBGridList, "Code", "2");
          way.choose(p);
          // Checked right after the key or click, inside the script: the choice itself has to
          // close the picker. The result flag then shows that it closed as confirmed.
          EXPECT_FALSE(p->isVisible()) << "the picker stays open";
          EXPECT_TRUE(p->bResult);
        },
        &picked);
    whenShown<TfrmPersonel>(
        [&](TfrmPersonel* f) { EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("لیست پرسنل کارگاه شعبه")); }, &shown);
    launcher->Show_Personel();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(shown);
  }
}

// The personnel list names its workshop once, whatever the workshop is called,
// and every column says what it shows.
TEST_F(PayrollListsTest, ThePersonnelListNamesItsWorkshopOnceAndTitlesEveryColumn) {
  // The names are picked for the word that the header puts before them. The first lacks it and
  // gets it; the second starts with it, and it must not be doubled; the third starts with the same
  // letters as part of a longer word, so the header's own word must stay.
  exec("INSERT INTO tbl_WKargah (Code, KargahName, RadifPeyman) VALUES "
       "(1, 'شعبه', '11'), (2, 'کارگاه دوم', '22'), (3, 'کارگاهی نو', '33')");
  const struct {
    const char* code;
    const char* header;
  } cases[] = {
      {"1", "لیست پرسنل کارگاه شعبه"},
      {"2", "لیست پرسنل کارگاه دوم"},
      {"3", "لیست پرسنل کارگاه کارگاهی نو"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    withPersonnel(c.code, [&](TfrmPersonel* f) {
      EXPECT_EQ(f->pnlHeader->text(), QString::fromUtf8(c.header));
      QStringList titles;
      // Hidden columns are skipped, since their titles are not seen. A title that is blank or just
      // a dash counts as missing.
      for (int col = 0; col < f->DBGridList->model()->columnCount(); ++col)
        if (!f->DBGridList->isColumnHidden(col))
          titles << f->DBGridList->model()->headerData(col, Qt::Horizontal).toString();
      for (const QString& t : titles) EXPECT_FALSE(t.trimmed().isEmpty() || t.trimmed() == "-") << titles.join(" | ").toStdString();
      // Comparing addresses picks out the second case and works only because the loop takes its
      // elements by reference. The picture checks thus run once, not for each workshop.
      if (&c == &cases[1]) {
        testsupport::PictureCheck pic(f, QSize(1600, 1000));
        pic.save(QStringLiteral("personnel_list"));
        EXPECT_TRUE(pic.ColumnsVisible(f->DBGridList, {QStringLiteral("وضعیت"), QStringLiteral("حکم")}));
        EXPECT_TRUE(pic.NotClipped(f->pnlHeader));
      }
    });
  }
}

// The proposed personnel code counts over all workshops; the picker, closed
// through its frame, still opens the workshop under its cursor.
TEST_F(PayrollListsTest, PersonnelCodesAreProposedAndCheckedOverAllWorkshops) {
  twoWorkshops();
  struct Case {
    const char* name;
    const char* existing;  // SQL run first, or null
    const char* proposed;
  } cases[] = {
      {"the first person anywhere", nullptr, "101"},
      {"a person of the other workshop", "INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode, FName, LName) "
                                         "VALUES (5, 1, 150, 'الف', 'ب')",
       "151"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty table. Otherwise the person saved by the first case would
    // take part in the proposal of the second.
    exec("DELETE FROM tbl_WPersonel");
    if (c.existing) exec(c.existing);
    answers.entries.clear();
    withPersonnel("2", [&](TfrmPersonel* f) {
      EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("لیست پرسنل کارگاه شعبه"));
      // Empty in the second case too, where a person does exist: that person belongs to workshop 1
      // and this list shows workshop 2. The code 151 proposed below is nevertheless counted on
      // from that person's 150.
      EXPECT_TRUE(f->DBGridList->IsEmpty());
      f->DBGridList->setFocus();
      key(Qt::Key_Insert);
      EXPECT_EQ(f->edPersonelCode->Value(), c.proposed);
      EXPECT_EQ(QApplication::focusWidget(), f->edPersonelCode);
      f->edFName->SetValue(QStringLiteral("رضا"));
      f->edLName->SetValue(QStringLiteral("کریمی"));
      key(Qt::Key_F2);
      // The saved code counts for the next proposal at once: 101 is followed by 102, and 151 by
      // 152.
      EXPECT_EQ(f->edPersonelCode->Value(), QString::number(QString(c.proposed).toInt() + 1));
      // an empty code, then the code of a person of the other workshop
      f->edPersonelCode->SetValue("");
      key(Qt::Key_F2);
      EXPECT_TRUE(f->InEntryState());
      EXPECT_EQ(QApplication::focusWidget(), f->edPersonelCode);
      f->edPersonelCode->SetValue(c.proposed);
      key(Qt::Key_F2);
      EXPECT_TRUE(f->InEntryState());
      key(Qt::Key_Escape);
      EXPECT_EQ(gridColumn(f->DBGridList, "FullName"), QStringList{QStringLiteral("رضا کریمی")});
    });
    // Esc on the refused code asks before it goes
    EXPECT_EQ(answers.texts(),
              QStringList({PersonelRows::kMsgNoCode, PersonelRows::kMsgCodeTaken, UnsavedChanges::DefaultQuestion()}));
    // Read back with the workshop, to show that the person was saved under workshop 2, the one
    // picked, with the proposed code.
    EXPECT_EQ(value("SELECT KargahCode || '|' || WorkerCode FROM tbl_WPersonel WHERE FName = 'رضا'"),
              QStringLiteral("2|") + c.proposed);
  }
  // ids are largest + 1 over the table
  EXPECT_EQ(rows("SELECT ID FROM tbl_WPersonel ORDER BY ID"), QStringList({"5", "6"}));
}

// Every panel value goes to its column (coded columns as the item index) and
// comes back into the panel for editing.
TEST_F(PayrollListsTest, PersonPanelWritesEveryColumnAndReadsItBack) {
  twoWorkshops();
  withPersonnel("1", [&](TfrmPersonel* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    f->edFName->SetValue(QStringLiteral("مریم"));
    f->edLName->SetValue(QStringLiteral("احمدی"));
    f->edFather->SetValue(QStringLiteral("علی"));
    f->edCodeMeli->SetValue("0012345679");
    f->edBimeNum->SetValue("998877");
    f->edShenasname->SetValue("123");
    f->edBirthDate->SetDateValue("1370/05/09");
    f->edBirthLoc->SetValue(QStringLiteral("شیراز"));
    // The combo boxes get different indexes where possible (1, 2, 4, 6), so that two columns
    // written in each other's place show up in the final row.
    f->cmboMeliat->setCurrentIndex(1);
    // The country is free text and is stored as typed, unlike the coded boxes around it.
    f->cmboCountry->setEditText(QStringLiteral("افغانستان"));
    f->cmboJensiat->setCurrentIndex(1);
    f->cmboSarbazi->setCurrentIndex(2);
    f->edSabeghe->SetValue("36");
    f->cmboMarity->setCurrentIndex(1);
    f->edChild->SetValue("2");
    f->cmboBimeKind->setCurrentIndex(4);
    f->cmboMadrak->setCurrentIndex(6);
    f->edStartDate->SetDateValue("1400/01/15");
    // The bank is chosen by index but stored by name: index 1 must come back as the text seen in
    // the final row, not as 1.
    f->cmboBank->setCurrentIndex(1);
    f->edAccNum->SetValue("5555");
    f->cmboActive->setCurrentIndex(1);
    f->edUserName->SetValue("maryam");
    key(Qt::Key_F2);
    // the cleared panel starts over
    EXPECT_TRUE(f->edBirthDate->GetDateValue().isEmpty());
    EXPECT_EQ(f->cmboCountry->currentText(), QString());
    // Clearing does not blank this box as it does the country; it goes back to a bank, and not to
    // the one just saved.
    EXPECT_EQ(f->cmboBank->currentText(), QStringLiteral("ملت"));
    EXPECT_EQ(f->cmboMadrak->currentIndex(), 0);
    EXPECT_EQ(f->edChild->Value(), "0");
    key(Qt::Key_Escape);
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
    // Editing starts in the first name, whereas a new person starts in the personnel code.
    EXPECT_EQ(QApplication::focusWidget(), f->edFName);
    EXPECT_EQ(f->edBirthDate->GetDateValue(), "1370/05/09");
    EXPECT_EQ(f->edEndDate->GetDateValue(), "");
    EXPECT_EQ(f->cmboSarbazi->currentIndex(), 2);
    EXPECT_EQ(f->cmboCountry->currentText(), QStringLiteral("افغانستان"));
    EXPECT_EQ(f->cmboBank->currentText(), QStringLiteral("شهر"));
    // The end date was left empty on the first save and is filled in only now, so the final row
    // shows that an edit adds a value and leaves the other columns as they were.
    f->edEndDate->SetDateValue("1402/12/29");
    key(Qt::Key_F2);
  });
  // A single row proves that the edit updated the person instead of adding another. The code 101
  // was not typed; it is the proposal the panel made.
  EXPECT_EQ(rows("SELECT KargahCode, WorkerCode, FName, LName, Father, CodeMeli, BimeCode, Shenasname, BirthDate, "
                 "BirthLoc, Meliat, Country, Jensiat, Sarbazi, Sabeghe, Marity, Child, BimeKind, Madrak, StartDate, "
                 "EndDate, BankName, AccNumber, UserName, Active FROM tbl_WPersonel"),
            QStringList{QStringLiteral("1|101|مریم|احمدی|علی|0012345679|998877|123|1370/05/09|شیراز|1|افغانستان|1|2|36|"
                                       "1|2|4|6|1400/01/15|1402/12/29|شهر|5555|maryam|1")});
}

// The first column shows a check mark for an active person and a cross for an
// inactive one; the contracts open from the button over the selected row.
TEST_F(PayrollListsTest, ActiveImagesAndTheContractsOfAPerson) {
  twoWorkshops();
  exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode, FName, LName, Active) VALUES "
       "(1, 1, 101, 'فعال', 'یک', 0), (2, 1, 102, 'غیر', 'فعال', 1)");
  // the colour of the picture in the first column of a row: green check, red cross
  auto picture = [](TfrmPersonel* f, int row) {
    // Row and column are turned into a place on the screen, because the check is on what is
    // painted and not on the model's data.
    const QRect cell = f->DBGridList->visualRect(f->DBGridList->model()->index(row, 0));
    const QImage shot = f->DBGridList->viewport()->grab().toImage();
    const int side = cell.height();
    // The picture is taken as a square at the cell's left edge, as wide as the cell is high. In a
    // cell 32 pixels high the sample lies 16 from the left and 6 from the top. Equal green and red
    // read as a cross.
    const QColor c = shot.pixelColor(cell.left() + side / 2, cell.top() + side * 6 / 32);
    return c.green() > c.red() ? QStringLiteral("check") : QStringLiteral("cross");
  };
  withPersonnel("1", [&](TfrmPersonel* f) {
    EXPECT_EQ(picture(f, 0), "check");
    EXPECT_EQ(picture(f, 1), "cross");
    // nothing opens contracts yet
    EXPECT_FALSE(f->btnHokm->isEnabled());
    f->DBGridList->setFocus();
    // Plain Enter is the key for contracts, Ctrl+Enter the one for editing. With no contract
    // window installed it must do nothing, and above all not open the panel.
    key(Qt::Key_Return);
    EXPECT_FALSE(f->InEntryState());
  });

  RecordingHokms hokms;
  // Installed before the list is opened again, so this second list finds somewhere to send its
  // contracts.
  PayrollLauncher::SetHokmOpener(&hokms);
  withPersonnel("1", [&](TfrmPersonel* f) {
    gotoRow(f->DBGridList, "WorkerCode", "102");
    const QModelIndex hokmCell = f->DBGridList->model()->index(1, f->DBGridList->Model()->columnOfField("Hokm"));
    // scrolled out of sight on a narrow screen, the cell has no button
    f->DBGridList->scrollTo(f->DBGridList->model()->index(1, 1));
    QTest::qWait(20);  // the button follows the row
    // Whether the column leaves the view depends on the width of the window, so the hidden button
    // is checked only when the cell really is out of sight.
    if (!f->DBGridList->viewport()->rect().intersects(f->DBGridList->visualRect(hokmCell))) {
      EXPECT_FALSE(f->btnHokm->isVisible());
    }
    f->DBGridList->scrollTo(hokmCell);
    QTest::qWait(20);
    // Taken again after scrolling, since a cell's rectangle moves with the scroll position.
    const QRect cell = f->DBGridList->visualRect(hokmCell);
    EXPECT_TRUE(f->btnHokm->isVisible());
    EXPECT_EQ(f->btnHokm->text(), QStringLiteral("ثبت حکم"));
    // The button covers the cell and one pixel around it, cut off at the edge of the viewport. A
    // cell at (200, 40) sized 80 by 24 gives a button at (199, 39) sized 82 by 26.
    EXPECT_EQ(f->btnHokm->geometry(), cell.adjusted(-1, -1, 1, 1).intersected(f->DBGridList->viewport()->rect()));
    f->DBGridList->setFocus();
    // Enter opens the contracts of 102, then the click opens those of 101, so both ways are
    // covered and the recorded order tells them apart.
    key(Qt::Key_Return);
    gotoRow(f->DBGridList, "WorkerCode", "101");
    f->btnHokm->click();
  });
  // An assertion rather than an expectation, because the two elements are accessed by index below.
  ASSERT_EQ(hokms.opened.size(), 2);
  const THokmPerson& p = hokms.opened[0];
  EXPECT_EQ(QStringList({p.GPersonelID, p.GPersonelName, p.GPersonelCode, p.GKargahCode, p.GKaraghName}),
            QStringList({"2", QStringLiteral("غیر فعال"), "102", "1", QStringLiteral("مرکزی")}));
  EXPECT_EQ(hokms.opened[1].GPersonelID, "1");
}

TEST_F(PayrollListsTest, APersonWithAContractStays) {
  twoWorkshops();
  exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode) VALUES (1, 1, 101), (2, 1, 102)");
  // The contract points to the person by ID 1, who has the code 101; person 102 has none.
  exec("INSERT INTO tbl_WContract (Number, PersonelID, StartDate, EndDate) VALUES ('101', 1, '1403/01/01', '1403/12/30')");
  withPersonnel("1", [&](TfrmPersonel* f) {
    // The person with a contract comes first: question, then refusal. The second is asked about
    // and removed, which leaves 101 alone in the grid.
    for (const char* code : {"101", "102"}) {
      gotoRow(f->DBGridList, "WorkerCode", code);
      f->DBGridList->setFocus();
      key(Qt::Key_Delete);
    }
    EXPECT_EQ(gridColumn(f->DBGridList, "WorkerCode"), QStringList{"101"});
  });
  EXPECT_EQ(answers.texts(),
            QStringList({kDeleteQuestion, QStringLiteral("برای این شخص حکم حقوقی ثبت شده است، امکان حذف وجود ندارد"),
                         kDeleteQuestion}));
}

TEST_F(PayrollListsTest, JobsAndPlacesOfServiceStartAtOne) {
  // The places start with a row numbered 4 while the jobs start empty. New IDs therefore have to
  // be 1 and 2 for jobs but 5 and 6 for places: the largest plus one, not the count of rows.
  exec("INSERT INTO tbl_WKhedmatLocation (ID, CName) VALUES (4, 'انبار')");
  struct Case {
    TBaseDataKind kind;
    QString title;
    const char* table;
    QStringList ids;  // after two additions
  } cases[] = {
      {bkJob, QStringLiteral("لیست مشاغل"), "tbl_WJob", {"1", "2"}},
      {bklocation, QStringLiteral("لیست محل خدمت"), "tbl_WKhedmatLocation", {"4", "5", "6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    whenShown<TfrmDataPayRoll>([&](TfrmDataPayRoll* f) {
      EXPECT_EQ(f->pnlHeader->text(), c.title);
      f->DBGridList->setFocus();
      key(Qt::Key_Insert);
      EXPECT_EQ(QApplication::focusWidget(), f->edName);
      f->edName->SetValue(QStringLiteral("اول"));
      key(Qt::Key_F2);
      f->edName->SetValue(QStringLiteral("دوم"));
      key(Qt::Key_F2);
      key(Qt::Key_Escape);
      // Selects the first of the two new rows by its name, so the rename below does not depend on
      // where the cursor stood after saving.
      gotoRow(f->DBGridList, "CName", QStringLiteral("اول"));
      f->DBGridList->setFocus();
      key(Qt::Key_Return, Qt::ControlModifier);
      EXPECT_EQ(f->edName->Value(), QStringLiteral("اول"));
      f->edName->SetValue(QStringLiteral("یکم"));
      key(Qt::Key_F2);
    });
    launcher->Show_DatapayRoll(c.kind);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(c.table)), c.ids);
    // Descending order with an offset of one gives the second largest ID: 1 for jobs and 5 for
    // places. That is the renamed row, so the edit kept its number and did not touch the later
    // one.
    EXPECT_EQ(value(QStringLiteral("SELECT CName FROM %1 ORDER BY ID DESC LIMIT 1 OFFSET 1").arg(c.table)),
              QStringLiteral("یکم"));
  }
}

// The payroll rows of the main menu call the payroll's launcher entries.
TEST_F(PayrollListsTest, MenuRowsCallThePayrollLaunchers) {
  QStringList calls;
  TMainClass::TEntries& e = launcher->Entries;
  // The installed functions take the place of the real entries, so triggering a menu row only
  // notes its name and opens no dialog.
  e.Show_Kargah.Install([&] { calls << "Show_Kargah"; });
  e.Show_Personel.Install([&] { calls << "Show_Personel"; });
  // The kind is recorded as a number, because jobs and places share this one entry and differ only
  // in the argument.
  e.Show_DatapayRoll.Install([&](TBaseDataKind k) { calls << QStringLiteral("Show_DatapayRoll(%1)").arg(int(k)); });
  e.Show_Elemnt.Install([&] { calls << "Show_Elemnt"; });
  e.Show_Elemnt_Karkard.Install([&] { calls << "Show_Elemnt_Karkard"; });
  TfrmMain window;
  // Declared after the window it is given, so it is destroyed before it.
  TMainMenu menu(&window, launcher.get());
  const QString top = QStringLiteral("حقوق و دستمزد"), settings = QStringLiteral("تنظیمات");
  const QStringList paths[] = {{top, QStringLiteral("تعریف کارگاه")},
                               {top, QStringLiteral("تعریف پرسنل و احکام حقوقی")},
                               {top, settings, QStringLiteral("تعریف آیتم های حقوقی")},
                               {top, settings, QStringLiteral("تعریف آیتم های کارکرد")},
                               {top, settings, QStringLiteral("لیست مشاغل")},
                               {top, settings, QStringLiteral("لیست محل خدمت")}};
  for (const QStringList& p : paths) {
    QAction* entry = menu.Entry(p.join(TMainMenu::PathSeparator()));
    // Stops the test on a missing menu row, since the next line would otherwise use a null
    // pointer; the path in the message says which row it was.
    ASSERT_TRUE(entry) << p.join('/').toStdString();
    entry->trigger();
  }
  // The calls must match in order as well as in name, following the order of the paths above, so
  // two rows wired to each other's entry are caught.
  EXPECT_EQ(calls, QStringList({"Show_Kargah", "Show_Personel", "Show_Elemnt", "Show_Elemnt_Karkard",
                                "Show_DatapayRoll(0)", "Show_DatapayRoll(1)"}));
}
