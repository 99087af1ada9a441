// The check lists: each kind's checks, count and total; the re-filter's
// conditions; ticks that belong to their window; the flag toggles; print,
// Excel and the voucher editor's list; the account activity's check panels
// against the lists.
#include <QLabel>
#include <QTableView>

#include "CheckFixture.h"
#include "PictureCheck.h"
#include "TestFiles.h"
#include "checklist/TCheckReport.h"
#include "checklist/TfrmCheckList.h"
#include "controls/TEditBox.h"
#include "forms/THeaderBoxPanel.h"
#include "forms/TPagedListModel.h"
#include "ras/TRasGiri.h"
#include "vouchers/TDocument.h"

namespace {

using checktest::Chk;
using checktest::CheckTest;

// Each test opens its list through a report and its window on the fixture's database, then reads
// the outcome back from the column values, the window's boxes or SQL. Check IDs are compared as
// ordered lists, so a wrong choice of checks and a wrong order both fail.
class CheckListTest : public CheckTest {
 protected:
  // The caller owns the returned report and reaches the window through it, so the pointer has to
  // stay alive as long as frmCheckList is used. Without a connection given, the fixture's own one
  // serves; the two-window test passes a second.
  std::unique_ptr<TCheckReport> open(TCheckList kind, const TCheckFilterState& s = {}, TActivateCheck active = acAll,
                                     TDMMain* on = nullptr) {
    auto c = std::make_unique<TCheckReport>(nullptr, on ? on : dm.get());
    // An ASSERT cannot stand in a function that returns a value, so a failed opening is only
    // recorded and the report is handed back all the same.
    EXPECT_TRUE(c->OpenList(kind, s, active));
    return c;
  }
  // What the menu's list takes when the dialog's choices are left alone.
  static TActivateCheck defaultActive(TCheckList kind) {
    // Kinds that offer the choice start on active checks, the others on what their own entry
    // names. This is why clDaryaft gives four checks in the test of the kinds, without 12 and 16
    // to 19, and not all nine.
    return CheckKindInfo(kind).activeChoice ? acActive : CheckKindInfo(kind).defaultActive;
  }
  // Returns void because gtest's ASSERT macros need it. A failed ASSERT leaves only this helper:
  // the test is marked as failed but runs on with whichever row is current.
  static void go(TCheckReport& c, qint64 id) {
    TfrmCheckList* f = c.frmCheckList;
    // The row is looked up by check ID, so a test does not depend on the position that the filling
    // gives a check.
    f->GotoRow(f->Model->FindKey(id));
    ASSERT_EQ(c.CurrentField("CheckID"), QString::number(id));
  }
};

// ---------------------------------------------------------------- kinds

TEST_F(CheckListTest, EachKindListsItsChecksWithCountAndTotal) {
  struct Case {
    TCheckList kind;
    QStringList ids;  // in due-date order
    QString total;
  };
  // The totals are the sums of the listed checks: 11, 14 and 15 carry 100,000, 400,000 and
  // 500,000, which makes 1,000,000 for clInSanogh; 13 adds 300,000 and gives clDaryaft its
  // 1,300,000. A kind with a single check shows that check's own amount.
  const QList<Case> cases = {
      {clInSanogh, {"11", "14", "15"}, "1,000,000"},
      {clDaryaft, {"11", "13", "14", "15"}, "1,300,000"},  // the dialog's default: active ones
      {clPardakht, {"21"}, "1,000,000"},
      {clSareHesab, {"13"}, "300,000"},
      {clDaryaftBargashtani, {"18"}, "800,000"},
      {clDaryaftOdat, {"19"}, "900,000"},
      {clDaryaftOdat_SareHesab, {"14"}, "400,000"},
      {clDaryaftOdat_Vagozari, {"15"}, "500,000"},
      {clDaryaftVagozar, {"17"}, "700,000"},
      {clDaryaftVosol, {"16"}, "600,000"},
      {clPardakhtOdat, {"24"}, "1,300,000"},
      {clPardakhtPas, {"22"}, "1,100,000"},
      {clPardakhtBargashtani, {"23"}, "1,200,000"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(CheckKindInfo(k.kind).title.toStdString());
    auto c = open(k.kind, {}, defaultActive(k.kind));
    EXPECT_EQ(c->ColumnValues("CheckID"), k.ids);
    // Count and total are kept by the report beside the rows, so they are compared with the IDs
    // separately: right rows alone do not prove them.
    EXPECT_EQ(c->iRowCount, k.ids.size());
    EXPECT_EQ(c->sSumTotal, k.total);
    // The box has to show the report's own text, thousands separators included.
    EXPECT_EQ(c->frmCheckList->edSumTotal->text(), k.total);
  }
}

TEST_F(CheckListTest, ActiveChoiceOfTheTwoKindListsAndTheWindowsCaptions) {
  struct Case {
    TCheckList kind;
    TActivateCheck active;
    QStringList ids;
  };
  // The two choices must split the full list with no overlap: 12 and 16 to 19 here and the
  // default's 11, 13, 14 and 15 make up the nine of acAll. For clPardakht, 22 to 24 and the active
  // 21 make up the four.
  const QList<Case> cases = {
      {clDaryaft, acAll, {"11", "12", "13", "14", "15", "16", "17", "18", "19"}},
      {clDaryaft, acNotActive, {"12", "16", "17", "18", "19"}},
      {clPardakht, acAll, {"21", "22", "23", "24"}},
      {clPardakht, acNotActive, {"22", "23", "24"}},
  };
  for (const Case& k : cases) {
    auto c = open(k.kind, {}, k.active);
    EXPECT_EQ(c->ColumnValues("CheckID"), k.ids) << int(k.kind) << " " << int(k.active);
  }
  auto sanogh = open(clInSanogh, {}, defaultActive(clInSanogh));
  TfrmCheckList* f = sanogh->frmCheckList;
  EXPECT_FALSE(f->popActive->isEnabled());
  EXPECT_EQ(f->lblTitle->text(), "دریافتی نزد صندوق");
  // The column is hidden in the grid only; the model still has it, which is why its position can
  // be asked for by field name.
  EXPECT_TRUE(f->DBGridList->isColumnHidden(f->Model->ColumnOfField("CALCStatus")));
  // A second report with a window of its own. The pointer f moves on to it below, while the first
  // report stays open until the test ends.
  auto vagozar = open(clDaryaftVagozar, {}, defaultActive(clDaryaftVagozar));
  f = vagozar->frmCheckList;
  EXPECT_TRUE(f->popActive->isEnabled());
  // The same field gets another caption in this kind, so the header is found by field and not by
  // its text.
  EXPECT_EQ(f->Model->headerData(f->Model->ColumnOfField("HesabName"), Qt::Horizontal, Qt::DisplayRole).toString(),
            "گیرنده چک");
  EXPECT_EQ(f->lblActionDate->text(), " تاریخ واگذاری:");
  EXPECT_EQ(f->lblActHesab->text(), " واگذار به:");
}

// ---------------------------------------------------------------- the re-filter

TEST_F(CheckListTest, FilterConditionsChooseTheChecks) {
  // Each case edits a default state, so it names just the conditions it is about and the rest stay
  // as an unfiltered list has them.
  struct Case {
    const char* what;
    std::function<void(TCheckFilterState&)> set;
    QStringList ids;
  };
  // Checks 11 to 19 have the row numbers 1 to 9, so rows 5 to 9 are 15 to 19. The start row
  // decides whether the range counts at all: with "0" or an empty start, an end row of 3 is
  // ignored and all nine come back.
  const QList<Case> cases = {
      {"rows 5 to 9", [](TCheckFilterState& s) { s.SRow = "5", s.ERow = "9"; }, {"15", "16", "17", "18", "19"}},
      {"start row 0 adds nothing", [](TCheckFilterState& s) { s.SRow = "0", s.ERow = "3"; },
       {"11", "12", "13", "14", "15", "16", "17", "18", "19"}},
      {"empty start row adds nothing", [](TCheckFilterState& s) { s.SRow = "", s.ERow = "3"; },
       {"11", "12", "13", "14", "15", "16", "17", "18", "19"}},
      {"due range", [](TCheckFilterState& s) { s.SDate = "1403/02/10", s.EDate = "1403/02/20"; }, {"12", "13", "14"}},
      {"amount", [](TCheckFilterState& s) { s.Money = "300000"; }, {"13"}},
      {"description with a hyphen", [](TCheckFilterState& s) { s.Comment = "-"; }, {"11"}},
      {"description taken literally", [](TCheckFilterState& s) { s.Comment = "%"; }, {}},
      {"owner by its Kol only: the four parts with the zeros",
       [](TCheckFilterState& s) { s.Owner.K = "103"; }, {}},
      {"owner Alpha", [](TCheckFilterState& s) { s.Owner.K = "103", s.Owner.M = "1", s.Owner.T1 = "1", s.Owner.T2 = "2"; },
       {"15"}},
      {"second party", [](TCheckFilterState& s) { s.Taraf.K = "103", s.Taraf.M = "3"; }, {"15"}},
      {"owner and rows together",
       [](TCheckFilterState& s) {
         // Owner and rows have to hold together: rows 2 to 4 alone would already exclude 11, and
         // the owner's parts differ from those of Alpha, who has 15, only in T2.
         s.Owner.K = "103", s.Owner.M = "1", s.Owner.T1 = "1", s.Owner.T2 = "1";
         s.SRow = "2", s.ERow = "4";
       },
       {"12", "13", "14"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TCheckFilterState s;
    k.set(s);
    // Opened with acAll so that the nine checks are the base of each case, and a check can be
    // absent only because of the condition.
    auto c = open(clDaryaft, s, acAll);
    EXPECT_EQ(c->ColumnValues("CheckID"), k.ids);
  }
}

TEST_F(CheckListTest, RefilterTakesTheDialogsStateAndRemoveFilterResetsToTheYear) {
  TCheckFilterState asked;
  TCheckFilterState year;
  // The hook stands in for the dialog. It gets the state in force, which it may change, and the
  // defaults to go back to; both are copied before the changes, since the test looks at them after
  // the call.
  hooks.set(TCheckReport::ReFilter, [&](QWidget*, TCheckFilterState& s, const TCheckFilterState& defaults) {
    asked = s;
    year = defaults;
    // Emptied boxes must not reach the state as empty text: Money and SRow are expected back as
    // "0" below, the value that adds no condition.
    s.Money = "";
    s.SRow = "";
    s.Comment = "-";
    return true;
  });
  TCheckFilterState s;
  s.SDate = "1403/02/01";
  s.EDate = "1403/02/28";
  auto c = open(clDaryaft, s, acAll);
  // Text left in the search box shows whether a new filter also clears it; otherwise the box would
  // name a search that the list no longer follows.
  c->frmCheckList->edSearch->setText("12");
  c->Btn_Filter();
  // The dialog was offered the narrowed range in force, not the year's.
  EXPECT_EQ(asked.SDate, "1403/02/01");
  // The defaults come from the checks themselves: 1403/02/05 is the due date of check 11, and row
  // 104 belongs to the other kind, since this list ends at row 9.
  EXPECT_EQ(year.SDate + " " + year.EDate + " " + year.SRow + " " + year.ERow, "1403/02/05 1403/03/20 1 104");
  EXPECT_EQ(c->State.Money, "0");
  EXPECT_EQ(c->State.SRow, "0");
  EXPECT_EQ(c->ColumnValues("CheckID"), QStringList{"11"});
  EXPECT_TRUE(c->frmCheckList->edSearch->text().isEmpty());
  // Removing the filter has to restore dates and rows and drop the description, then fill the list
  // again. The choice of acAll survives, or fewer than nine checks would return.
  c->RemoveFilter();
  EXPECT_EQ(c->State.SDate, "1403/02/05");
  EXPECT_EQ(c->State.EDate, "1403/03/20");
  EXPECT_EQ(c->State.SRow, "1");
  EXPECT_EQ(c->State.ERow, "104");
  EXPECT_TRUE(c->State.Comment.isEmpty());
  EXPECT_EQ(c->ColumnValues("CheckID").size(), 9);
  // The window's range boxes follow the state; they would otherwise still show 1403/02/01.
  EXPECT_EQ(c->frmCheckList->pnlRanges->BoxValue("edSDate"), "1403/02/05");
}

TEST_F(CheckListTest, SearchBoxFindsNumberSayadOrName) {
  auto c = open(clDaryaft, {}, acAll);
  struct Case {
    QString text;
    QStringList ids;
  };
  // The cases run on one report and each search replaces the one before: 17 is found right after a
  // search that left only 13, and the empty text brings all nine back.
  for (const Case& k : QList<Case>{{"3", {"13"}},
                                   {"5550000000000017", {"17"}},
                                   {"آلفا", {"15"}},
                                   {"", {"11", "12", "13", "14", "15", "16", "17", "18", "19"}}}) {
    c->SearchCheck(k.text);
    EXPECT_EQ(c->ColumnValues("CheckID"), k.ids) << k.text.toStdString();
  }
}

// ---------------------------------------------------------------- ticks

TEST_F(CheckListTest, TickingSumsTheWindowsOwnTicksAndShowsThePanel) {
  auto c = open(clDaryaft, {}, acAll);
  TfrmCheckList* f = c->frmCheckList;
  // With true the current row moves on after the tick, from 13 to 14; with false it stays. The two
  // ticks add 300,000 and 400,000 to 700,000.
  go(*c, 13);
  c->TikRow(true);
  EXPECT_EQ(c->CurrentField("CheckID"), "14");
  c->TikRow(false);
  EXPECT_EQ(f->edSumChecked->text(), "700,000");
  EXPECT_EQ(f->edCountTik->text(), "2");
  EXPECT_FALSE(f->pnlTik->isHidden());
  // A second call on a ticked row takes the tick away. Each row must be visited again, and the
  // panel disappears once the last tick is gone.
  go(*c, 13);
  c->TikRow(false);
  go(*c, 14);
  c->TikRow(false);
  EXPECT_EQ(f->edSumChecked->text(), "0");
  EXPECT_TRUE(f->pnlTik->isHidden());
  // nothing of this reached the shared table
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Check WHERE TIK <> 0"), "0");
}

TEST_F(CheckListTest, TwoWindowsOnTwoConnectionsKeepTheirOwnTicks) {
  // Declared before the two reports so that it is destroyed after them; the second report works on
  // this connection until its end.
  auto other = std::make_unique<TDMMain>();
  other->MainADOFun.SQLSYSTEMADMIN = testsupport::TestServer::get().password;
  ASSERT_TRUE(other->ConnectCompany(database->name()));
  // The year code and the report path belong to each connection object, so the second one needs
  // them set before it lists or prints.
  other->sFinancialYear_Code = dm->sFinancialYear_Code;
  other->sReportFielPath = dm->sReportFielPath;
  auto a = open(clDaryaft, {}, acAll);
  auto b = open(clDaryaft, {}, acAll, other.get());
  go(*a, 11);
  a->TikRow(false);
  go(*b, 13);
  b->TikRow(false);
  go(*b, 15);
  b->TikRow(false);
  // a third list opens and closes: it clears nobody's ticks
  open(clInSanogh, {}, defaultActive(clInSanogh)).reset();
  // Filling again must keep the ticks and their sum. The second window's 13 and 15 make 300,000 +
  // 500,000 = 800,000, with nothing of the first window's 11 in it.
  a->FillADOQuery();
  b->FillADOQuery();
  EXPECT_EQ(a->sSumChecked, "100,000");
  EXPECT_EQ(b->sSumChecked, "800,000");
  // The second argument asks for the ticked checks only. Each page must show its own window's
  // check numbers and none of the other's.
  ASSERT_TRUE(a->Btn_Print(true, true));
  QString page = presenter.prepared->pageText(0);
  EXPECT_TRUE(page.contains("1201") && !page.contains("3120") && !page.contains("8000")) << page.toStdString();
  ASSERT_TRUE(b->Btn_Print(true, true));
  page = presenter.prepared->pageText(0);
  EXPECT_TRUE(!page.contains("1201") && page.contains("3120") && page.contains("8000")) << page.toStdString();
  // After the ticked print the first window yields only its ticked check, although it was opened
  // with all nine.
  EXPECT_EQ(a->ColumnValues("CheckID"), QStringList{"11"});
}

// ---------------------------------------------------------------- toggles

TEST_F(CheckListTest, TogglesWriteActiveAndSayadByCheckIdAndKeepTheRow) {
  // Opened on active checks on purpose: once 13 is switched off, it no longer belongs to the list,
  // which makes the moment of its disappearance visible.
  auto c = open(clDaryaft, {}, acActive);
  go(*c, 13);
  c->ToggleActive();
  c->ToggleSayad();
  EXPECT_EQ(value("SELECT Active || '|' || IsSabt FROM tbl_Check WHERE CheckID = 13"), "0|1");
  // only check 13 changed
  QStringList flags;
  // The expected flags are built from the fixture's checks with only 13 replaced, so an update
  // that hits further rows shows up as a difference.
  for (const Chk& k : checktest::fixtureChecks())
    flags << QString("%1:%2%3").arg(k.id).arg(k.id == 13 ? 0 : k.active).arg(k.id == 13 ? 1 : 0);
  EXPECT_EQ(rows("SELECT CheckID || ':' || Active || IsSabt FROM tbl_Check ORDER BY CheckID"), flags);
  // still listed until the next filling, drawn with its new flags
  EXPECT_EQ(c->CurrentField("CheckID"), "13");
  EXPECT_EQ(c->CurrentField("Active"), "0");
  EXPECT_EQ(c->CurrentField("IsSabt"), "1");
  c->ToggleSayad();
  EXPECT_EQ(value("SELECT IsSabt FROM tbl_Check WHERE CheckID = 13"), "0");
  // Only this filling applies the active condition again, and 13 drops out.
  c->FillADOQuery();
  EXPECT_EQ(c->ColumnValues("CheckID"), (QStringList{"11", "14", "15"}));
  // kind 0 does not change a check's active state
  auto sanogh = open(clInSanogh, {}, defaultActive(clInSanogh));
  go(*sanogh, 11);
  sanogh->ToggleActive();
  EXPECT_EQ(value("SELECT Active FROM tbl_Check WHERE CheckID = 11"), "1");
}

// ---------------------------------------------------------------- print, Excel, ras

TEST_F(CheckListTest, PrintsTheKindsTemplateAsPdfAndRefusesEmptyLists) {
  dm->sCompamy_Name_ReportTitle = "شرکت آزمایشی";
  TCheckFilterState s;
  // The range ends before check 15, due on 1403/03/01, and its two dates have to appear on the
  // page as well.
  s.SDate = "1403/02/01";
  s.EDate = "1403/02/28";
  auto c = open(clDaryaft, s, acAll);
  ASSERT_TRUE(c->Btn_Print(true, false));
  ASSERT_TRUE(presenter.prepared);
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join(" | ").toStdString();
  const QString pdf = files.filePath("list.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
  const QString text = testsupport::pdfText(pdf);
  for (const char* t : {"لیست چک های دریافتنی", "شرکت آزمایشی", "1403/02/01", "1201", "3120", "1,000,000", "در جریان وصول"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();

  // Earlier messages are cleared so that the text found next can only come from the refused print.
  answers.entries.clear();
  EXPECT_FALSE(c->Btn_Print(true, true));
  ASSERT_FALSE(answers.entries.isEmpty());
  EXPECT_EQ(answers.entries.last().text, "چک تیک خورده ندارید!");
  // No check falls due in this range. Changing the state alone does nothing to the rows; they
  // follow with the next filling.
  c->State.SDate = "1400/01/01";
  c->State.EDate = "1400/01/02";
  c->FillADOQuery();
  EXPECT_FALSE(c->Btn_Print(true, false));
  EXPECT_EQ(answers.entries.last().text, "چکی برای چاپ وجود ندارد!");
}

TEST_F(CheckListTest, ExcelHasTheThirteenCaptionsAndTheRows) {
  // Four checks fill rows 2 to 5 below the captions, so row 6 and the fourteenth column must be
  // absent. Amounts are written without separators, as in F3 for check 22.
  auto c = open(clPardakht, {}, acAll);
  ASSERT_TRUE(c->Btn_Excel());
  const QMap<QString, QString> cells = testsupport::sheetCells(excelUi.fileName);
  const QStringList captions{"ردیف",       "شماره چک", "شماره صیادی", "تاریخ صدور", "تاریخ سر رسید",
                             "مبلغ",       "نام حساب",  "شماره سند",   "فعال/غیرفعال", "شرح چک",
                             "نام بانک",   "شماره حساب", "تاریخچه"};
  for (int i = 0; i < captions.size(); ++i)
    EXPECT_EQ(cells.value(TExcelOprations_Thread::ColumnLetters(i + 1) + "1"), captions[i]) << i;
  EXPECT_FALSE(cells.contains(TExcelOprations_Thread::ColumnLetters(14) + "1"));
  EXPECT_EQ(cells.value("A2"), "101");
  EXPECT_EQ(cells.value("B5"), "9004");
  EXPECT_EQ(cells.value("F3"), "1100000");
  EXPECT_EQ(cells.value("I2"), "فعال");
  EXPECT_EQ(cells.value("I3"), "غیر فعال");
  EXPECT_FALSE(cells.contains("A6"));
}

TEST_F(CheckListTest, RasOfTheTickedChecksOnlyOrOfAll) {
  // The hook answers in place of the base-date question, with a fixed date that the expected texts
  // below use too.
  hooks.set(TCheckReport::AskRasBaseDate, [](const QString&) { return QStringLiteral("1403/02/01"); });
  auto c = open(clDaryaft, {}, acAll);
  go(*c, 15);
  c->TikRow(false);
  TRasGiri one;
  // The expected text is worked out by TRasGiri itself from check 15's amount and due date, so the
  // test covers which checks the list passes on, not the formula.
  one.AddCheck(1, Money::parse("500000"), "1403/03/01", QString());
  EXPECT_EQ(c->Rasgiri(false), "راس: " + one.Ras_Text("1403/02/01", 0));
  TRasGiri all;
  int i = 0;
  for (const Chk& k : checktest::fixtureChecks())
    if (k.kind == 1) all.AddCheck(++i, Money::parse(k.money), k.due, QString());
  // With true the tick on 15 is ignored and the nine received checks all count.
  EXPECT_EQ(c->Rasgiri(true), "راس: " + all.Ras_Text("1403/02/01", 0));
  // An empty date stands for a question left unanswered: no text comes back.
  hooks.set(TCheckReport::AskRasBaseDate, [](const QString&) { return QString(); });
  EXPECT_TRUE(c->Rasgiri(true).isEmpty());
}

// ---------------------------------------------------------------- the voucher editor's list

TEST_F(CheckListTest, VoucherListShowsExactlyThatVouchersChecks) {
  exec("INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, "
       "Editable, UserID_REG) VALUES (901, 1, 90, '1403/02/01', 'وصول', 4, 1, 0, 1), "
       "(902, 1, 91, '1403/02/01', 'دیگر', 4, 1, 0, 1)");
  // The checks are tied to the lines by GUID, 5011 being check 11. Voucher 901 has two lines for
  // it and must still list it once; check 21 is on voucher 902 only and must stay out.
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, "
       "Bes, CheckGUID) VALUES (1, 901, 101, 2, 1, 3, 0, 'a', 100000, 0, 5011), (1, 901, 103, 2, 0, 0, 0, 'a', 0, "
       "100000, 5011), (1, 901, 101, 2, 1, 3, 0, 'b', 300000, 0, 5013), (1, 902, 101, 2, 1, 3, 0, 'c', 1, 0, 5021)");
  TCheckReport c(nullptr, dm.get());
  ASSERT_TRUE(c.OpenDocumentList("901"));
  EXPECT_EQ(c.ColumnValues("CheckID"), (QStringList{"11", "13"}));
  EXPECT_TRUE(c.frmCheckList->pnlToolbar->isHidden());
  EXPECT_TRUE(c.frmCheckList->pnlFooter->isHidden());
  // the editor's hook opens it
  hooks.set(TDocument::ShowChecksHook, nullptr);
  // The hook was emptied just before, so a handler found afterwards can only come from this call.
  CheckListEntries::Install(nullptr);
  EXPECT_TRUE(bool(TDocument::ShowChecksHook));
}

// ---------------------------------------------------------------- the account activity

TEST_F(CheckListTest, AccountActivityPanelsEqualTheMatchingLists) {
  const QString row = value(
      "SELECT concat_ws('|', ChkDaryaftani_Co, ChkDaryaftani_Pr, ChkVosolNashode_Co, ChkVosolNashode_Pr, "
      "ChkVagozarShode_Co, ChkVagozarShode_Pr, ChkBargashtani_Co, ChkBargashtani_Pr) "
      "FROM FUN_ACC_KarkerdHesab(1, 103, 1, 1, 1)");
  TCheckFilterState ali;
  ali.Owner.K = "103", ali.Owner.M = "1", ali.Owner.T1 = "1", ali.Owner.T2 = "1";
  // Takes count and total of one kind for this owner. The separators are removed because the total
  // is display text; that changes the report's own string, which does no harm as the report ends
  // with the call.
  auto listed = [&](TCheckList kind) {
    auto c = open(kind, ali, CheckKindInfo(kind).defaultActive);
    return std::make_pair(c->iRowCount, Money::parse(c->sSumTotal.remove(',')));
  };
  const auto sanogh = listed(clInSanogh), sareHesab = listed(clSareHesab), vagozar = listed(clDaryaftVagozar),
             bargasht = listed(clDaryaftBargashtani);
  const QStringList p = row.split('|');
  // concat_ws leaves out NULL values, so a NULL figure would shorten the row and shift the rest.
  // The size must hold before the parts are read by position.
  ASSERT_EQ(p.size(), 8);
  EXPECT_EQ(p[0].toInt(), sanogh.first);
  EXPECT_EQ(Money::parse(p[1]), sanogh.second);
  // This panel has no list of its own: it joins the checks in hand and those in collection, 2 + 1
  // = 3 checks and 500,000 + 300,000 = 800,000.
  EXPECT_EQ(p[2].toInt(), sanogh.first + sareHesab.first);
  EXPECT_EQ(Money::parse(p[3]), sanogh.second + sareHesab.second);
  EXPECT_EQ(p[4].toInt(), vagozar.first);
  EXPECT_EQ(Money::parse(p[5]), vagozar.second);
  EXPECT_EQ(p[6].toInt(), bargasht.first);
  EXPECT_EQ(Money::parse(p[7]), bargasht.second);
  // and the figures themselves, worked by hand: 11 and 14 in hand; 13 in collection; 17; 18
  EXPECT_EQ(row, "2|500000|3|800000|1|700000|1|800000");
}

// ---------------------------------------------------------------- the window

TEST_F(CheckListTest, WindowPictureShowsTheChecksAmountsAndTicks) {
  auto c = open(clDaryaft, {}, acAll);
  go(*c, 13);
  c->TikRow(false);
  // The detail boxes below are read for the current row, so check 13 is made current first.
  c->frmCheckList->ToggleDetails();
  EXPECT_EQ(c->frmCheckList->edBank->text(), "ملت شعبه آزادی");
  EXPECT_EQ(c->frmCheckList->edHistory->text(), "در جریان وصول");
  // the owner by the party's own name, not the chart's path to it
  TfrmCheckList* f = c->frmCheckList;
  EXPECT_EQ(f->Model->data(f->Model->index(f->Model->FindKey(13), f->Model->ColumnOfField("HesabName")), Qt::DisplayRole)
                .toString(),
            "علی رضایی");
  // The tick set above is needed for the picture too: without it the tick panel is hidden and its
  // sum cannot be seen.
  testsupport::PictureCheck pic(c->frmCheckList, QSize(1600, 1000));
  pic.save("treasury_check_list");
  EXPECT_TRUE(pic.ColumnsVisible(c->frmCheckList->DBGridList, {"ردیف", "شماره چک", "تاریخ سررسید", "مبلغ", "صاحب چک"}));
  EXPECT_TRUE(pic.RightAligned(c->frmCheckList->DBGridList, "صاحب چک"));
  EXPECT_TRUE(pic.Visible(c->frmCheckList->pnlTik));
  EXPECT_TRUE(pic.Readable(c->frmCheckList->edSumTotal));
  EXPECT_TRUE(pic.Readable(c->frmCheckList->edSumChecked));
}

}  // namespace
