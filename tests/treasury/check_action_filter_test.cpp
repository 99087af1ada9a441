// The check filter: its state as bound conditions over the register, and the
// dialog's controls read and written as the lists use them.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "CheckActionFixture.h"
#include "PictureCheck.h"
#include "checkfilter/TfrmFilterCheckList.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"

using namespace chktest;

namespace {

using CheckFilterTest = CheckActionTest;

// The account codes are passed as text because the filter state compares and shows them that way.
// Name is left at its default, so a test that needs a shown name sets it afterwards, as the dialog
// test does for the owner.
TCheckFilterAccount account(const char* k, const char* m, const char* t1, const char* t2) {
  TCheckFilterAccount a;
  a.K = k;
  a.M = m;
  a.T1 = t1;
  a.T2 = t2;
  return a;
}

TEST_F(CheckFilterTest, ConditionsFindTheChecksTheStateNames) {
  // the seeded checks: 123456 (row 1, 900,000, due 1403/02/15, owner Alpha), 654321 (row 2,
  // 2,500,000, due 1403/03/01, owner Ali, "چک افتتاحیه"), 777001 (issued, 3,000,000, due 1403/02/20)
  exec("UPDATE tbl_Check SET Comment = 'تسویه - اسفند' WHERE Check_Number = '777001'");
  struct Case {
    const char* what;
    std::function<void(TCheckFilterState&)> set;
    unsigned parts;
    QStringList numbers;
  };
  // The query sorts by due date, so the issued check due 1403/02/20 stands between the two
  // received ones. The expected lists below have to keep this order.
  const QStringList all{"123456", "777001", "654321"};
  // A start row of "0" switches the row range off: with rows 0 to 1 the check in row 2 is still
  // found. For an account only Kol "0" switches the condition off, even when the other parts are
  // 1; under a real Kol the zeros are compared as values, so 103-0-0-0 does not find 103-1-1-1. In
  // the last case the rows and the second party would each narrow the list, but the parts passed
  // leave both out.
  const Case cases[] = {
      {"nothing set", [](TCheckFilterState&) {}, cfAll, all},
      {"due dates", [](TCheckFilterState& s) { s.SDate = "1403/02/16"; s.EDate = "1403/03/01"; }, cfAll,
       {"777001", "654321"}},
      {"rows from 0", [](TCheckFilterState& s) { s.SRow = "0"; s.ERow = "1"; }, cfAll, all},
      {"rows 2 to 9", [](TCheckFilterState& s) { s.SRow = "2"; s.ERow = "9"; }, cfAll, {"654321"}},
      {"amount", [](TCheckFilterState& s) { s.Money = "2500000"; }, cfAll, {"654321"}},
      {"description", [](TCheckFilterState& s) { s.Comment = "افتتاحيه"; }, cfAll, {"654321"}},  // Arabic yeh
      {"a hyphen", [](TCheckFilterState& s) { s.Comment = "-"; }, cfAll, {"777001"}},
      {"a percent sign is a letter", [](TCheckFilterState& s) { s.Comment = "%"; }, cfAll, {}},
      {"quotes are a value", [](TCheckFilterState& s) { s.Comment = "' OR ''='"; }, cfAll, {}},
      {"owner", [](TCheckFilterState& s) { s.Owner = account("103", "1", "1", "1"); }, cfAll, {"654321"}},
      {"owner by its Kol only", [](TCheckFilterState& s) { s.Owner = account("103", "0", "0", "0"); }, cfAll, {}},
      {"owner of Kol 0", [](TCheckFilterState& s) { s.Owner = account("0", "1", "1", "1"); }, cfAll, all},
      {"second party", [](TCheckFilterState& s) { s.Taraf = account("201", "2", "0", "0"); }, cfAll, {"777001"}},
      {"parts the list does not apply",
       [](TCheckFilterState& s) { s.SRow = "2"; s.ERow = "2"; s.Taraf = account("201", "2", "0", "0"); },
       cfDates | cfMoney | cfOwner | cfComment, all},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TCheckFilterState s;
    k.set(s);
    const TCheckFilterSql c = CheckFilterConditions(s, k.parts);
    // The condition text is appended to "WHERE true", so it brings its own AND and may be empty
    // when nothing is set. The values travel apart from it in c.params, which is why quotes and a
    // percent sign find nothing instead of changing the query.
    EXPECT_EQ(rows("SELECT btrim(Check_Number) FROM VW_Check WHERE true" + c.sql + " ORDER BY SarResid_Date", c.params),
              k.numbers);
  }
}

TEST_F(CheckFilterTest, TheDialogReadsWritesResetsAndCancels) {
  TfrmFilterCheckList d;
  TCheckFilterDefaults def;
  def.SDate = "1403/02/15";
  def.EDate = "1403/03/01";
  def.SRow = "1";
  def.ERow = "2";
  // The dialog shows the defaults at once and also keeps them: the restore buttons and Reset below
  // come back to these four values after SetState has replaced them.
  d.SetDefaults(def);
  EXPECT_EQ(d.edSDate->GetDateValue(), "1403/02/15");
  EXPECT_EQ(d.edERow->text(), "2");

  TCheckFilterState s;
  s.SDate = "1403/02/20";
  s.EDate = "1403/02/28";
  s.SRow = "5";
  s.ERow = "9";
  s.Money = "1500000";
  s.Comment = "اجاره";
  s.Owner = account("103", "1", "1", "2");
  s.Owner.Name = "شرکت آلفا";
  s.Tik = tsUnChecked;
  d.SetState(s);
  TCheckFilterState back = d.State();
  EXPECT_EQ(back.SDate + back.EDate + back.SRow + back.ERow + back.Money + back.Comment,
            s.SDate + s.EDate + s.SRow + s.ERow + s.Money + s.Comment);
  // The parts 103, 1, 1 and 2 run together as "103112", followed by the name.
  EXPECT_EQ(back.Owner.K + back.Owner.M + back.Owner.T1 + back.Owner.T2 + back.Owner.Name, "103112شرکت آلفا");
  EXPECT_EQ(back.Tik, tsUnChecked);

  // emptied boxes read as "0", and OK writes the amount's "0" back
  d.edSRow->clear();
  d.edMoney->SetValue(QString());
  d.edOwner->edKolCode->clear();
  d.btnOKClick();
  back = d.State();
  EXPECT_EQ(back.SRow, "0");
  EXPECT_EQ(back.Money, "0");
  EXPECT_EQ(d.edMoney->Value(), "0");
  EXPECT_EQ(back.Owner.K, "0");

  // the restore buttons and the clear button
  d.btnDefaultDate->click();
  d.btnDefaultRow->click();
  d.btnClearOwner->click();
  back = d.State();
  EXPECT_EQ(back.SDate + "|" + back.EDate + "|" + back.SRow + "|" + back.ERow, "1403/02/15|1403/03/01|1|2");
  // A cleared owner has an empty name and "0" in its parts, so the three joined values give "00".
  EXPECT_EQ(back.Owner.Name + back.Owner.K + back.Owner.T2, "00");

  // reset: the year's ranges and nothing else; the state keeps its tick choice, the box shows item 0
  s.Tik = tsChecked;
  // s still carries its own dates, amount and comment here, so the values in r can only come from
  // the kept defaults and from the reset itself.
  const TCheckFilterState r = d.Reset(s);
  EXPECT_EQ(r.SDate + "|" + r.ERow + "|" + r.Money + "|" + r.Comment, "1403/02/15|2|0|");
  EXPECT_EQ(r.Tik, tsChecked);
  EXPECT_EQ(d.grpTik->checkedId(), 0);

  // cancel puts the controls back to the state they were shown with
  TCheckFilterState kept = s;
  // The handler has to be in place before Execute, which returns only once the dialog is left.
  QPointer<QTimer> t = whenShown<TfrmFilterCheckList>([](TfrmFilterCheckList* w) {
    w->edComment->setText("چیز دیگر");
    w->btnCancelClick();
  });
  EXPECT_FALSE(d.Execute(kept));
  EXPECT_EQ(kept.Comment, s.Comment);
  EXPECT_EQ(d.edComment->text(), s.Comment);
  // Reset left item 0 checked, so id 1 shows that the tick choice came back from the state given
  // to Execute.
  EXPECT_EQ(d.grpTik->checkedId(), 1);
}

TEST_F(CheckFilterTest, PictureOfTheDialog) {
  TfrmFilterCheckList d;
  d.SetDefaults(TCheckFilterDefaults::OfYear());
  EXPECT_EQ(d.edSDate->GetDateValue(), "1403/02/15") << "the year's first due date";
  d.show();
  testsupport::PictureCheck pic(&d);
  pic.save("check_filter_dialog");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.Visible(d.rgTik));
  EXPECT_TRUE(pic.NothingClipped());
  // The dialog is still shown at this point, so the group is invisible because it was hidden and
  // not because its window is.
  d.HideTickGroup();
  EXPECT_FALSE(d.rgTik->isVisible());
}

}  // namespace
