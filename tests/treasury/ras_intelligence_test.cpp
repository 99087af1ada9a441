// The smart ras schedule: equal checks whose ras comes close to a wanted one,
// stored as saved ras lists one after the other.
#include "RasFixture.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "ras/TfrmRasIntelligence.h"

namespace {

using rastest::RasTest;

const QString kSmart = "لیست چک های راس گیری شده با سامانه هوشمند";

// The helpers are protected because each TEST_F body is a class derived from this one and reaches
// them that way.
class RasIntelligenceTest : public RasTest {
 protected:
  void fill(TfrmRasIntelligence& f, const QString& base, const QString& total, const QString& count, const QString& ras) {
    f.edBaseDate->SetDateValue(base);
    f.edTotalMoney->SetValue(total);
    f.edCountChk->SetValue(count);
    f.edRas->SetValue(ras);
  }
  // Builds the window's rows as due date|days|amount, the same text storedRows gives for the
  // table, so one expected list checks both sides of a save.
  static QStringList held(const TfrmRasIntelligence& f) {
    QStringList out;
    for (const TRasRow& r : f.Rows.Rows()) out << r.SarResid_Date + "|" + QString::number(r.ToDay) + "|" + r.cMoney.toString();
    return out;
  }
};

TEST_F(RasIntelligenceTest, WorkedExamples) {
  // In "moved", days 22, 44 and 66 average 44, and one day more each gives 23, 45 and 67,
  // averaging 45. In "round again", days 2, 4, 6 and 8 total 20 where 4 x 7 = 28 are wanted; the 8
  // missing days go round the four checks twice, giving 4, 6, 8 and 10.
  struct Case {
    const char* name;
    const char* total;
    const char* count;
    const char* ras;
    QStringList rows;
    const char* sentence;
  } cases[] = {
      // 12,000,000 / 3 / 60: every 30 days, nothing to move
      {"exact", "12000000", "3", "60", {"1403/01/31|30|4000000", "1403/02/30|60|4000000", "1403/03/29|90|4000000"},
       "2ماه و 0روز (معادل با 60 روز است.)"},
      // 10,000,000 / 3 / 45: every 22 days of 3,333,333; the shortfall of
      // 10,000,044 is three checks' worth of a day: each falls due one day later
      {"moved", "10000000", "3", "45", {"1403/01/24|23|3333333", "1403/02/15|45|3333333", "1403/03/06|67|3333333"},
       "1ماه و 15روز (معادل با 45 روز است.)"},
      // more moves than checks go round again from the first
      {"round again", "4000", "4", "7", {"1403/01/05|4|1000", "1403/01/07|6|1000", "1403/01/09|8|1000", "1403/01/11|10|1000"},
       "7روز (معادل با 7 روز است.)"},
  };
  TRasGiriCheck c(nullptr, dm.get());
  TfrmRasIntelligence f;
  c.AddNewIntelligence(&f);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Taken before the save, which moves iIntelligenceListID on to the next list.
    const qint64 id = c.iIntelligenceListID;
    // The header is already stored and marked in use before anything is computed, with the
    // proposed base date that the save later replaces.
    EXPECT_EQ(value("SELECT InUse || '|' || BaseDate || '|' || Comment FROM tbl_CheckRasHeader WHERE CheckRasID = :i",
                    {{"i", id}}),
              "1|1403/02/01|" + kSmart);
    fill(f, "1403/01/01", k.total, k.count, k.ras);
    c.CalcIntelligence(&f);
    c.CalcIntelligence(&f);  // a second computation replaces the first one's rows
    EXPECT_EQ(held(f), k.rows);
    // Computing fills only the window; detail rows reach the table with the save.
    EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasDetail WHERE CheckRasID = :i", {{"i", id}}), "0");
    c.SaveListIntelligence(&f);
    EXPECT_EQ(answers.last(), "لیست چک ها ذخیره شد.");
    EXPECT_EQ(storedRows(id), k.rows);
    // The save releases the list (InUse 0) and writes the base date typed in the box, not the one
    // the header was created with.
    EXPECT_EQ(value("SELECT InUse || '|' || BaseDate || '|' || Ras FROM tbl_CheckRasHeader WHERE CheckRasID = :i",
                    {{"i", id}}),
              "0|1403/01/01|" + QString::fromUtf8(k.sentence));
    // the next list is started at once, with the boxes reset
    EXPECT_EQ(c.iIntelligenceListID, id + 1);
    EXPECT_TRUE(f.Rows.IsEmpty());
    EXPECT_EQ(f.edBaseDate->GetDateValue(), "1403/02/01");
    EXPECT_EQ(f.edCountChk->Value(), "0");
  }
  // the stored lists' ras is the wanted one
  TRasGiri e;
  // List 2 is the "moved" case, as ids start at 1 and follow the order of the cases. Its equal
  // amounts make the ras the plain average: (23 + 45 + 67) / 3 = 45.
  for (const QString& r : storedRows(2)) e.AddCheck(e.Count(), Money::parse(r.section('|', 2)), r.section('|', 0, 0), {});
  EXPECT_EQ(e.Ras_DayNum("1403/01/01"), 45);

  c.CloseIntelligence(&f);
  // The third save had started list 4; closing removes that unsaved header and leaves the three
  // saved ones.
  EXPECT_EQ(value("SELECT string_agg(CheckRasID::text, ',' ORDER BY CheckRasID) FROM tbl_CheckRasHeader"), "1,2,3");
  EXPECT_EQ(advisoryLocks(), "0");
}

TEST_F(RasIntelligenceTest, InputErrorsStopInTheFaultyBox) {
  // Each row holds a single fault. The count is limited by the ras in days, so 6 checks for 5 days
  // is refused, and a total of 3 over 3 checks is refused although it divides evenly.
  struct Case {
    const char* total;
    const char* count;
    const char* ras;
    const char* message;
    const char* focus;
  } cases[] = {
      {"12000000", "0", "60", "تعداد چک ها را لطفا بدرستی وارد کنید!", "edCountChk"},
      {"12000000", "6", "5", "تعداد چک ها باید کمتر یا مساوی تعداد روز راس باشند!", "edCountChk"},
      {"3", "3", "60", "مبلغ کل را لطفا بدرستی وارد کنید!", "edTotalMoney"},
      {"0", "3", "60", "مبلغ کل را لطفا بدرستی وارد کنید!", "edTotalMoney"},
  };
  TRasGiriCheck c(nullptr, dm.get());
  TfrmRasIntelligence f;
  f.show();
  c.AddNewIntelligence(&f);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    fill(f, "1403/01/01", k.total, k.count, k.ras);
    // Emptied for each case, so the comparison below also proves that exactly one message came.
    answers.entries.clear();
    c.CalcIntelligence(&f);
    EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(k.message)});
    EXPECT_TRUE(f.Rows.IsEmpty());
    // Lets any focus change still queued take place before the focused box is read.
    QApplication::processEvents();
    ASSERT_TRUE(f.focusWidget());
    EXPECT_EQ(f.focusWidget()->objectName(), k.focus);
  }
  // nothing to save: nothing happens
  answers.entries.clear();
  c.SaveListIntelligence(&f);
  EXPECT_TRUE(answers.entries.isEmpty());
  c.CloseIntelligence(&f);
}

TEST_F(RasIntelligenceTest, ClosingRightAfterOpeningLeavesNoHeader) {
  bool shown = false;
  // Registered before ShowIntelligence, which returns only after the window has closed; the checks
  // and the Escape have to run from inside it.
  whenShown<TfrmRasIntelligence>(
      [&](TfrmRasIntelligence* w) {
        EXPECT_EQ(value("SELECT count(*) || '|' || min(InUse) FROM tbl_CheckRasHeader"), "1|1");
        EXPECT_EQ(w->btnOK->text(), "افزودن یک لیست جدید (F2)");
        key(Qt::Key_Escape);
      },
      &shown);
  TRasGiriCheck c(nullptr, dm.get());
  c.ShowIntelligence(false);
  // Without this flag a window that never appeared would skip the checks above unnoticed.
  EXPECT_TRUE(shown);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasHeader"), "0");
  EXPECT_EQ(advisoryLocks(), "0");
}

// The window opens in its base date, ready for a whole date typed over the proposed one.
TEST_F(RasIntelligenceTest, TheWindowOpensInTheBaseDate) {
  bool shown = false;
  whenShown<TfrmRasIntelligence>(
      [&](TfrmRasIntelligence* w) {
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w->edBaseDate->edYear);
        // The whole year is selected, so the first typed digit replaces it instead of being added
        // to it.
        EXPECT_EQ(w->edBaseDate->edYear->selectedText(), w->edBaseDate->GetYearValue());
        // The focused widget is looked up again for each digit, because focus moves on from year
        // to month to day as 1405, 09 and 20 fill up.
        for (const QChar c : QStringLiteral("14050920")) type(QApplication::focusWidget(), QString(c));
        EXPECT_EQ(w->edBaseDate->GetDateValue(), "1405/09/20");
        key(Qt::Key_Escape);
      },
      &shown);
  TRasGiriCheck c(nullptr, dm.get());
  c.ShowIntelligence(false);
  EXPECT_TRUE(shown);
}

// Computed rows not yet saved go with the window.
TEST_F(RasIntelligenceTest, PendingRowsGoWithTheWindow) {
  whenShown<TfrmRasIntelligence>([&](TfrmRasIntelligence* w) {
    fill(*w, "1403/01/01", "12000000", "3", "60");
    w->btnCalc->click();
    // Shows that rows really were pending, so the empty tables at the end mean something.
    EXPECT_EQ(w->Rows.Count(), 3);
    w->btnCancel->click();
  });
  TRasGiriCheck c(nullptr, dm.get());
  c.ShowIntelligence(false);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasHeader"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasDetail"), "0");
}

}  // namespace
