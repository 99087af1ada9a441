// The debtors and creditors lists on the seeded company: which accounts each
// list shows, the filter's ranges, ticks kept in tbl_AccOption, hiding rows,
// the name search, the account card, printing and the workbook.
#include <QFile>
#include "TestFiles.h"
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <zip.h>

#include "LedgerFixture.h"
#include "accountcard/TAccountCard.h"
#include "date/DateClock.h"
#include "debtors/TListBedBes.h"
#include "debtors/TfrmListBedBes.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "launcher/TMainClass.h"
#include "LedgerLauncher.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"
#include "ReportFakes.h"

namespace {

using ledgertest::LedgerTest;

// Answers the save dialog with file and reports a successful opening without starting a program.
struct SilentExcel : IExcelExportUi {
  QString file;
  QString askSaveFileName() override { return file; }
  void progressBegin(const QString&, int) override {}
  void progressStep(int) override {}
  void progressEnd() override {}
  bool openFile(const QString&) override { return true; }
};

using testsupport::RecordingPresenter;

using testsupport::zipMember;

// The values the filter dialog is given before OK.
struct FilterValues {
  QString sDate, eDate;  // empty: the year's first and last voucher dates
  QString cost = "0", costName;
  // Leaving both at 0 sets no limit on the amount: the default filter lists balances of every
  // size.
  QString sMoney = "0", eMoney = "0";
  // A 0 leaves that level open: 103 followed by three zeros lists both 103-1-1-2 and 103-2.
  QString kol = "0", moeen = "0", taf1 = "0", taf2 = "0";
  // 0 lists accounts whatever their tick, 1 the ticked ones, 2 the unticked ones.
  int tickOption = 0;
};

// Drives real list windows over the seeded ledger. The helpers open a list through its filter
// dialog, move to a row by account code and read the sums as displayed text, so the tests compare
// what a user would see.
class DebtorsTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    // Today is fixed because the printed page carries it; the print test looks for 1403/01/22.
    hooks.install(&DateClock::setToday, QDate(2024, 4, 10));  // 1403/01/22
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1400, 1000); });
    hooks.install(&ReportUi::setPresenter, &presenter);
  }
  void TearDown() override {
    // The lists were built on dm, so they are destroyed while the base fixture is still up.
    lists.clear();
    LedgerTest::TearDown();
  }

  static void setFilter(TMainFilter& f, const FilterValues& v) {
    // Only sDate decides: when it is empty the dialog keeps its own dates and eDate is ignored, so
    // a case that sets dates must give both.
    if (!v.sDate.isEmpty()) f.SetDocDate(v.sDate, v.eDate);
    f.SetCost(v.cost, v.costName);
    f.SetMoney(v.sMoney, v.eMoney);
    f.SetKol(v.kol, QString());
    f.SetMoeen(v.moeen, QString());
    f.SetTaf1(v.taf1, QString());
    f.SetFloatAcc(v.taf2, QString());
    f.SetRadioFirst(v.tickOption);
  }

  // Opens a list the way the menu does: the filter shows, gets its values, OK.
  TListBedBes* open(TListKind kind, const FilterValues& v = {}) {
    auto list = std::make_unique<TListBedBes>(nullptr, dm.get());
    TListBedBes* l = list.get();
    // Turns true once the dialog handler has run; a list that opened without showing its filter
    // would fail the check on it.
    bool ran = false;
    // The handler is set before ShowList, because the filter dialog appears during that call and
    // needs its values and its OK from there.
    whenShown<TfrmMainFilter>(
        [l, v](TfrmMainFilter* d) {
          setFilter(*l->FFilter_OBJ, v);
          d->btnOK->click();
        },
        &ran);
    l->ShowList(kind);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(l->FForm_ListBedBes->isVisible());
    // The fixture takes ownership and keeps the window open until TearDown. The returned pointer
    // stays valid, since moving a unique_ptr does not move the object it holds.
    lists.push_back(std::move(list));
    return l;
  }
  // Runs the filter again with new values.
  void refilter(TListBedBes* l, const FilterValues& v) {
    whenShown<TfrmMainFilter>([l, v](TfrmMainFilter* d) {
      setFilter(*l->FFilter_OBJ, v);
      d->btnOK->click();
    });
    l->Filter();
  }

  // Codes of the rows shown, in grid order.
  static QStringList codes(TListBedBes* l) {
    QStringList out;
    TfrmListBedBes* w = l->FForm_ListBedBes;
    // VisibleRecords gives record numbers of the query, so each code is read by record and not by
    // its position in the grid.
    for (int r : w->VisibleRecords())
      out << w->ADOQList.Value(r, w->ADOQList.FieldIndex("HesabCode")).toString();
    return out;
  }
  // Makes the account's row the current one, which ticking, hiding and opening the card then act
  // on. Returns false when the row cannot be found.
  static bool go(TListBedBes* l, const QString& code) { return l->FForm_ListBedBes->DBGridList->Locate("HesabCode", code); }
  // Flips the row's tick, so a second call for the same account unticks it. A failed assertion
  // leaves only this helper; the calling test carries on.
  static void tick(TListBedBes* l, const QString& code) {
    ASSERT_TRUE(go(l, code)) << code.toStdString();
    l->SetCheckOnRows();
  }
  static QString sumMondeh(TListBedBes* l) { return l->FForm_ListBedBes->edSumMondeh->text(); }
  // Gives the word "hidden" for a hidden box, so one comparison covers both its visibility and its
  // text.
  static QString sumChecked(TListBedBes* l) {
    return l->FForm_ListBedBes->edSumChecked->isHidden() ? QStringLiteral("hidden")
                                                         : l->FForm_ListBedBes->edSumChecked->text();
  }

  std::vector<std::unique_ptr<TListBedBes>> lists;
  RecordingPresenter presenter;
};

// Codes are shown without their trailing zero levels: 103-2 is stored in tbl_AccOption as
// 103-2-0-0.
const QStringList kDebtors = {"101-1", "101-2-1-3", "103-2", "501-1", "601-2-1"};
const QStringList kCreditors = {"103-1-1-2", "201-1-1-2", "301-1", "401-1"};

// ---------------------------------------------------------------- the three lists

TEST_F(DebtorsTest, DebtorsCreditorsAndBothBySignOfTheBalance) {
  struct Case {
    TListKind kind;
    QStringList codes;
    QString sum;
    QString title, amountCaption;
    bool typeShown;
  } cases[] = {
      {lkBed, kDebtors, "609,650,000", "لیست بدهکاران", "مبلغ بدهی", false},
      // creditors count by the size of their balance, as the column shows it
      {lkBes, kCreditors, "609,650,000", "لیست بستانکاران", "مبلغ بستانکاری", false},
      // both together: the signed balances of a balanced ledger add up to 0
      {lkBedBes,
       {"101-1", "101-2-1-3", "103-1-1-2", "103-2", "201-1-1-2", "301-1", "401-1", "501-1", "601-2-1"},
       "0", "لیست بدهکاران و بستانکاران", "مانده", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    TListBedBes* l = open(c.kind);
    TfrmListBedBes* w = l->FForm_ListBedBes;
    EXPECT_EQ(codes(l), c.codes);
    // For the creditors 600,000,000 + 7,000,000 + 1,650,000 + 1,000,000 gives 609,650,000, the
    // same total as the debtors, which is why the combined list comes to 0.
    EXPECT_EQ(sumMondeh(l), c.sum);
    EXPECT_EQ(sumChecked(l), "hidden");
    EXPECT_EQ(w->lblTitle->text(), c.title);
    EXPECT_EQ(w->DBGridList->model()->headerData(TfrmListBedBes::colAmount, Qt::Horizontal).toString(),
              c.amountCaption);
    // The type column is needed only where debtors and creditors stand in one list; in the other
    // two the list itself tells the side.
    EXPECT_EQ(!w->DBGridList->isColumnHidden(TfrmListBedBes::colType), c.typeShown);
    EXPECT_TRUE(w->isMaximized() || w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->edSDocDate->text(), "1403/01/05");
    EXPECT_EQ(w->edEDocDate->text(), "1403/01/25");
    EXPECT_TRUE(w->pnlCost->isHidden());
  }
  // the rows' own figures: a creditor's balance is negative, its size positive
  TListBedBes* l = open(lkBes);
  ASSERT_TRUE(go(l, "301-1"));
  TADOQuery& q = l->FForm_ListBedBes->ADOQList;
  // CurrentRecord is a record number for reading the query, while CurrentViewRow, used further
  // down, is a row of the grid's model. The two are not interchangeable once rows are hidden or
  // searched.
  const int r = l->FForm_ListBedBes->DBGridList->CurrentRecord();
  EXPECT_EQ(q.Value(r, q.FieldIndex("Mondeh")).toString(), "-600000000");
  EXPECT_EQ(q.Value(r, q.FieldIndex("Mondeh_ABS")).toString(), "600000000");
  EXPECT_EQ(q.Value(r, q.FieldIndex("TypeName_BedBes")).toString(), "بستانکار");
  EXPECT_EQ(q.Value(r, q.FieldIndex("LastBes")).toString(), "1403/01/05");
  EXPECT_EQ(l->FForm_ListBedBes->DBGridList->model()->index(l->FForm_ListBedBes->DBGridList->CurrentViewRow(),
                                                             TfrmListBedBes::colAmount).data().toString(),
            "600,000,000");
}

TEST_F(DebtorsTest, AmountAccountDateAndCostRanges) {
  struct Case {
    const char* what;
    TListKind kind;
    FilterValues v;
    QStringList codes;
  };
  // Sets the amount range alone and leaves every other condition at its open default; account
  // below does the same for the four code levels.
  auto money = [](QString a, QString b) {
    FilterValues v;
    v.sMoney = a, v.eMoney = b;
    return v;
  };
  auto account = [](QString k, QString m, QString t1, QString t2) {
    FilterValues v;
    v.kol = k, v.moeen = m, v.taf1 = t1, v.taf2 = t2;
    return v;
  };
  FilterValues dates;
  // The range starts one day after the opening voucher of 1403/01/05 and runs past the last
  // voucher of 1403/01/25.
  dates.sDate = "1403/01/06", dates.eDate = "1403/01/31";
  FilterValues office;
  office.cost = "1", office.costName = "دفتر مرکزی";
  // Both ends of an amount range count: 101-2-1-3 stands at exactly 100,000,000 and 401-1 at
  // exactly 1,650,000, and both are listed. 103-2 with 900,000 falls below the first range.
  // Creditors are matched by size, not by their negative balance.
  const Case cases[] = {
      {"1,000,000 to 100,000,000", lkBed, money("1000000", "100000000"), {"101-2-1-3", "501-1", "601-2-1"}},
      {"from 50,000,000", lkBed, money("50000000", "900000000"), {"101-1", "101-2-1-3"}},
      {"up to 1,650,000 by size", lkBes, money("0", "1650000"), {"103-1-1-2", "401-1"}},
      {"general account 103", lkBedBes, account("103", "0", "0", "0"), {"103-1-1-2", "103-2"}},
      {"subsidiary 103.1", lkBedBes, account("103", "1", "0", "0"), {"103-1-1-2"}},
      {"floating account 2 anywhere", lkBes, account("0", "0", "0", "2"), {"103-1-1-2", "201-1-1-2"}},
      // after the opening voucher: Ali's account comes to 0 and drops out
      {"dates", lkBed, dates, {"101-1", "103-2", "501-1"}},
      {"cost centre", lkBedBes, office, {"101-1", "601-2-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TListBedBes* l = open(c.kind, c.v);
    EXPECT_EQ(codes(l), c.codes);
  }
  // the header names the cost centre and the dates of the filter
  TListBedBes* l = open(lkBedBes, office);
  EXPECT_FALSE(l->FForm_ListBedBes->pnlCost->isHidden());
  EXPECT_EQ(l->FForm_ListBedBes->edCostName->text(), "دفتر مرکزی");
  // The centre's two accounts hold equal amounts of opposite sign, so they cancel.
  EXPECT_EQ(sumMondeh(l), "0");  // rent paid from the cash box
  l = open(lkBed, dates);
  EXPECT_EQ(l->FForm_ListBedBes->edSDocDate->text(), "1403/01/06");
  EXPECT_EQ(sumMondeh(l), "9,650,000");
}

// ---------------------------------------------------------------- ticks

TEST_F(DebtorsTest, TickingShowsTheTickedSumAndUntickingHidesIt) {
  TListBedBes* l = open(lkBed);
  tick(l, "101-2-1-3");
  EXPECT_EQ(sumChecked(l), "100,000,000");
  EXPECT_TRUE(l->IsTicked(l->FForm_ListBedBes->DBGridList->CurrentRecord()));
  tick(l, "101-2-1-3");
  EXPECT_EQ(sumChecked(l), "hidden");
  // Space ticks the row and moves to the next one
  ASSERT_TRUE(go(l, "103-2"));
  l->FForm_ListBedBes->actTick->trigger();
  // The earlier tick on 101-2-1-3 was taken back, so 103-2 with its 900,000 is the only ticked
  // row.
  EXPECT_EQ(sumChecked(l), "900,000");
  // CurrentVisibleIndex counts visible rows from 0, the same order codes uses, so it can index
  // that list directly.
  EXPECT_EQ(codes(l).at(l->FForm_ListBedBes->CurrentVisibleIndex()), "501-1");
  // creditors tick by the size of the balance
  TListBedBes* b = open(lkBes);
  tick(b, "201-1-1-2");
  tick(b, "401-1");
  // 7,000,000 + 1,650,000, added as positive amounts.
  EXPECT_EQ(sumChecked(b), "8,650,000");
  // both together tick by the signed balance
  TListBedBes* both = open(lkBedBes);
  tick(both, "201-1-1-2");
  tick(both, "501-1");
  // A ticked sum of 0 hides the box just as having no ticks does, although two rows are ticked
  // here.
  EXPECT_EQ(sumChecked(both), "hidden");  // -7,000,000 + 7,000,000
  // The second call unticks 501-1 and leaves 201-1-1-2 alone with its credit balance.
  tick(both, "501-1");
  // The text starts with U+200E, the left-to-right mark, which keeps the minus sign on the left of
  // the number within right-to-left text. A comparison without it would fail.
  EXPECT_EQ(sumChecked(both), QStringLiteral("\u200E-7,000,000"));
}

TEST_F(DebtorsTest, TicksSurviveClosingOneRowPerAccountAndList) {
  TListBedBes* l = open(lkBed);
  tick(l, "103-2");
  tick(l, "501-1");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_AccOption"), "0");  // nothing written before a save
  // Closing the window is what writes the ticks; the count just before shows that ticking alone
  // leaves the table empty.
  l->FForm_ListBedBes->close();
  EXPECT_FALSE(l->FForm_ListBedBes->isVisible());
  // every listed account has its row; only the debtors' column is set
  EXPECT_EQ(rows("SELECT KCode || '-' || MCode || '-' || T1Code || '-' || T2Code, IsTick_ListBed, IsTick_ListBes, "
                 "IsTick_ListBedBes FROM tbl_AccOption ORDER BY 1"),
            QStringList({"101-1-0-0|0|0|0", "101-2-1-3|0|0|0", "103-2-0-0|1|0|0", "501-1-0-0|1|0|0",
                         "601-2-1-0|0|0|0"}));

  // a new window reads them back
  TListBedBes* again = open(lkBed);
  // 900,000 for 103-2 plus 7,000,000 for 501-1, read back from the table by a new controller.
  EXPECT_EQ(sumChecked(again), "7,900,000");
  ASSERT_TRUE(go(again, "501-1"));
  EXPECT_TRUE(again->IsTicked(again->FForm_ListBedBes->DBGridList->CurrentRecord()));
  // the other lists keep their own ticks
  TListBedBes* both = open(lkBedBes);
  EXPECT_EQ(sumChecked(both), "hidden");
  tick(both, "501-1");
  // The combined list holds nine accounts, five of which have a row from the first close, so this
  // save adds four rows and updates the rest.
  both->FForm_ListBedBes->close();
  // Closed second on purpose of the check below: its save must leave the combined list's column as
  // it was just written.
  again->FForm_ListBedBes->close();
  EXPECT_EQ(value("SELECT count(*) FROM tbl_AccOption"), "9");  // one row per account, never two
  // 501-1 was ticked in both lists, and each save touched its own column, so both flags stand side
  // by side in one row.
  EXPECT_EQ(rows("SELECT IsTick_ListBed, IsTick_ListBedBes FROM tbl_AccOption WHERE KCode = 501"),
            QStringList({"1|1"}));
}

TEST_F(DebtorsTest, TickOptionListsTickedOrUntickedAccounts) {
  // 103-2 ticked before; 501-1 has a row without a debtors' tick; the others have no row at all
  exec("INSERT INTO tbl_AccOption (KCode, MCode, T1Code, T2Code, IsTick_ListBed) VALUES (103, 2, 0, 0, 1), "
       "(501, 1, 0, 0, 0)");
  FilterValues ticked;
  ticked.tickOption = 1;
  TListBedBes* l = open(lkBed, ticked);
  EXPECT_EQ(codes(l), QStringList({"103-2"}));
  // The list keeps the tick choice of its filter in FRowCheckStatus.
  EXPECT_EQ(l->FRowCheckStatus, rkChecked);
  EXPECT_EQ(sumChecked(l), "900,000");
  FilterValues unticked;
  unticked.tickOption = 2;
  l = open(lkBed, unticked);
  // 501-1 has a row with the flag at 0 and the other three have no row; both states count as
  // unticked, so a missing row must not drop the account.
  EXPECT_EQ(codes(l), QStringList({"101-1", "101-2-1-3", "501-1", "601-2-1"}));
  EXPECT_EQ(sumChecked(l), "hidden");
}

TEST_F(DebtorsTest, TicksMadeBeforeASearchAreSavedEvenWhenTheSearchHidesThem) {
  // 301-1 starts out ticked in the table, so the tick call on it further down takes the tick away.
  exec("INSERT INTO tbl_AccOption (KCode, MCode, T1Code, T2Code, IsTick_ListBes) VALUES (301, 1, 0, 0, 1)");
  TListBedBes* l = open(lkBes);
  tick(l, "401-1");  // ticked
  tick(l, "301-1");  // unticked
  l->SearchInGrid("آلفا");
  // Neither account whose tick changed is visible now, so the save on closing has to go through
  // all records and not just the rows shown.
  EXPECT_EQ(codes(l), QStringList({"103-1-1-2", "201-1-1-2"}));
  l->FForm_ListBedBes->close();
  EXPECT_EQ(rows("SELECT KCode, IsTick_ListBes FROM tbl_AccOption WHERE KCode IN (301, 401) ORDER BY 1"),
            QStringList({"301|0", "401|1"}));
}

// ---------------------------------------------------------------- hiding

TEST_F(DebtorsTest, HidingATickedRowLowersBothSumsUntilTheNextFilter) {
  TListBedBes* l = open(lkBed);
  tick(l, "501-1");
  tick(l, "103-2");
  EXPECT_EQ(sumChecked(l), "7,900,000");
  ASSERT_TRUE(go(l, "501-1"));
  l->FForm_ListBedBes->actDeleteRow->trigger();
  EXPECT_EQ(codes(l), QStringList({"101-1", "101-2-1-3", "103-2", "601-2-1"}));
  // 609,650,000 less the hidden row's 7,000,000.
  EXPECT_EQ(sumMondeh(l), "602,650,000");
  // The hidden row's tick leaves the sum too: 7,900,000 − 7,000,000.
  EXPECT_EQ(sumChecked(l), "900,000");
  // the next row is current
  EXPECT_EQ(codes(l).at(l->FForm_ListBedBes->CurrentVisibleIndex()), "601-2-1");
  // hiding the last row goes to the new last row
  l->DeleteRow();
  EXPECT_EQ(codes(l).at(l->FForm_ListBedBes->CurrentVisibleIndex()), "103-2");
  // 601-2-1 with its 20,000,000 has gone as well.
  EXPECT_EQ(sumMondeh(l), "582,650,000");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_AccOption"), "0");  // hiding writes nothing

  // a search keeps hidden rows hidden
  l->SearchInGrid("ا");
  // The search text is broad, so these two accounts are missing because they were hidden earlier;
  // a search must not rebuild the list from the query alone.
  EXPECT_FALSE(codes(l).contains("501-1"));
  EXPECT_FALSE(codes(l).contains("601-2-1"));
  // filtering again brings them back, with the hidden row's tick gone
  l->SearchInGrid("");
  // Running the filter again saves the ticks before the rows are loaded anew. The table was empty
  // until here, yet afterwards 103-2 still counts as ticked and 501 has a row with 0.
  refilter(l, FilterValues());
  EXPECT_EQ(codes(l), kDebtors);
  EXPECT_EQ(sumMondeh(l), "609,650,000");
  EXPECT_EQ(sumChecked(l), "900,000");
  EXPECT_EQ(value("SELECT IsTick_ListBed FROM tbl_AccOption WHERE KCode = 501"), "0");
}

// ---------------------------------------------------------------- search

TEST_F(DebtorsTest, NameSearchTakesQuotesAndWildcardsLiterally) {
  // a party whose name holds a quote, owed money under trade debtors
  exec("INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName) VALUES (6, 1, 'O''Neil & Co')");
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment) VALUES (1, 6, '1403/01/25', 'x')");
  // Two lines of 250,000, one debit and one credit, keep the voucher balanced. SanadID is looked
  // up through voucher number 6, so the header has to be inserted first.
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) "
       "SELECT 1, SanadID, 103, 1, 1, 6, 250000, 0 FROM tbl_Document_Header WHERE Sanad_Num = 6 UNION ALL "
       "SELECT 1, SanadID, 401, 1, 0, 0, 0, 250000 FROM tbl_Document_Header WHERE Sanad_Num = 6");
  TListBedBes* l = open(lkBedBes);
  // Used as SQL wildcards or unescaped text, % would match every name and a lone quote would end
  // the string early; taken literally, % finds nothing and the quote finds one party. The empty
  // text at the end brings all ten rows back.
  struct Case {
    QString text;
    QStringList codes;
  } cases[] = {
      {"O'Neil", {"103-1-1-6"}},
      {"'", {"103-1-1-6"}},
      {"%", {}},
      {"آلفا", {"103-1-1-2", "201-1-1-2"}},
      {"علي", {}},  // Ali's account stands at 0
      {"صندوق", {"101-1"}},
      {"", {"101-1", "101-2-1-3", "103-1-1-2", "103-1-1-6", "103-2", "201-1-1-2", "301-1", "401-1", "501-1",
            "601-2-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    l->SearchInGrid(c.text);
    EXPECT_EQ(codes(l), c.codes);
  }
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join(" | ").toStdString();
  l->SearchInGrid("O'Neil");
  // The sum follows the search and covers the visible rows alone.
  EXPECT_EQ(sumMondeh(l), "250,000");

  // typing waits 700 ms before it searches
  TfrmListBedBes* w = l->FForm_ListBedBes;
  w->edSearch->setText("صندوق");
  EXPECT_TRUE(w->TimerSearch->isActive());
  EXPECT_EQ(w->TimerSearch->interval(), 700);
  // The one row is still O'Neil's. The pending search also ends with one row, so the wait below
  // compares the code and not the count.
  EXPECT_EQ(codes(l).size(), 1);  // not yet searched again
  // qWaitFor keeps the event loop running, without which the timer could not fire; 3000 ms leaves
  // ample room beyond its 700.
  EXPECT_TRUE(QTest::qWaitFor([&] { return codes(l) == QStringList({"101-1"}); }, 3000));
}

// ---------------------------------------------------------------- removing the filter

TEST_F(DebtorsTest, RemovingTheFilterListsEveryAccountAgain) {
  FilterValues v;
  v.sMoney = "1000000", v.eMoney = "100000000", v.cost = "1", v.costName = "دفتر مرکزی";
  TListBedBes* l = open(lkBed, v);
  // Conditions combine. Under this cost centre 101-1 and 601-2-1 cancel out, and 101-1 is on the
  // credit side, so a list of debtors keeps 601-2-1 alone.
  EXPECT_EQ(codes(l), QStringList({"601-2-1"}));
  tick(l, "601-2-1");
  // FCanSearch is off only while the text is set, so the box holds a text when RemoveFilter runs;
  // afterwards it must be empty with the search timer idle.
  l->FForm_ListBedBes->FCanSearch = false;
  l->FForm_ListBedBes->edSearch->setText("اجاره");
  l->FForm_ListBedBes->FCanSearch = true;
  l->RemoveFilter();
  EXPECT_EQ(codes(l), kDebtors);
  EXPECT_TRUE(l->FForm_ListBedBes->edSearch->text().isEmpty());
  EXPECT_FALSE(l->FForm_ListBedBes->TimerSearch->isActive());
  EXPECT_TRUE(l->FForm_ListBedBes->pnlCost->isHidden());
  EXPECT_EQ(l->FForm_ListBedBes->edSDocDate->text(), "1403/01/05");
  // The tick made under the filter survives its removal, because it was saved to the table before
  // the full list was loaded.
  EXPECT_EQ(sumChecked(l), "20,000,000");
  EXPECT_EQ(value("SELECT IsTick_ListBed FROM tbl_AccOption WHERE KCode = 601"), "1");
}

// ---------------------------------------------------------------- account card

TEST_F(DebtorsTest, EnterOpensTheAccountCardOfTheRowWithTheFilter) {
  FilterValues v;
  v.sDate = "1403/01/06", v.eDate = "1403/01/31";
  TListBedBes* l = open(lkBed, v);
  ASSERT_TRUE(go(l, "103-2"));
  TfrmListBedBes* w = l->FForm_ListBedBes;
  QApplication::setActiveWindow(w);
  w->DBGridList->setFocus();
  // Focus arrives through the event loop, so the test waits for it before sending the key.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGridList; }, 1000));
  QTest::keyClick(w->DBGridList, Qt::Key_Return);
  // the card's controller belongs to the list
  const QList<TAccountCard*> cards = l->findChildren<TAccountCard*>(Qt::FindDirectChildrenOnly);
  // Fatal, because first() on an empty list is not allowed.
  ASSERT_EQ(cards.size(), 1);
  const TAccountCard& c = *cards.first();
  EXPECT_EQ(c.AccountCardKind, accSimple);
  // The card gets the row's code at all four levels, 103-2 filled up as 103, 2, 0, 0, together
  // with the cost centre and the dates of the filter rather than those of the year.
  EXPECT_EQ(QStringList({c.sYear, c.sK, c.sM, c.sT1, c.sT2, c.sCost, c.sStartDate, c.sEndDate}),
            QStringList({"1", "103", "2", "0", "0", "0", "1403/01/06", "1403/01/31"}));
  EXPECT_EQ(c.sHesabName, "حساب های دریافتنی - اسناد دریافتنی");
  // Enter in the search box goes to the grid instead
  w->edSearch->setFocus();
  QTest::keyClick(w->edSearch, Qt::Key_Return);
  // Still one card: Enter in the search box opened no second one.
  EXPECT_EQ(l->findChildren<TAccountCard*>(Qt::FindDirectChildrenOnly).size(), 1);
}

// ---------------------------------------------------------------- print and Excel

TEST_F(DebtorsTest, PrintUsesTheListsTemplateAndFilter) {
  struct Case {
    TListKind kind;
    QString file, title, total;
  } cases[] = {
      {lkBed, "ListBedehkarPint.fr3", "لیست بدهکاران", "609,650,000"},
      {lkBes, "ListBestankarPint.fr3", "لیست بستانکاران", "609,650,000"},
      {lkBedBes, "ListBedBes.fr3", "لیست بدهکاران و بستانکاران", "0"},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    TListBedBes* l = open(c.kind);
    // Dropped first, so a report prepared for the previous list cannot satisfy the checks for this
    // one.
    presenter.prepared.reset();
    ASSERT_TRUE(l->Print(true));
    ASSERT_TRUE(presenter.prepared);
    EXPECT_EQ(l->LastPrint()->sReportFileName, c.file);
    QStringList texts;
    for (int p = 0; p < presenter.prepared->pageCount(); ++p) texts << presenter.prepared->pageText(p);
    const QString all = texts.join("\n");
    EXPECT_TRUE(all.contains(c.title)) << all.toStdString();
    EXPECT_TRUE(all.contains("1403/01/05")) << all.toStdString();
    EXPECT_TRUE(all.contains("1403/01/22")) << all.toStdString();  // today
    EXPECT_TRUE(all.contains(c.total)) << all.toStdString();
    // Without a cost centre in the filter, its caption must not be printed either.
    EXPECT_FALSE(all.contains("مرکز هزینه")) << all.toStdString();
    // as a PDF
    const QString pdf = dir.filePath(c.file + ".pdf");
    ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
    QProcess p;
    // The final "-" sends the text to standard output, where it is read back. waitForFinished
    // returns false on a timeout or when the program cannot be started.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(c.total)) << text.toStdString();
    EXPECT_TRUE(text.contains("1403/01/25")) << text.toStdString();
  }
  // a cost centre shows with its caption; the designer entry opens the designer
  FilterValues v;
  v.cost = "1", v.costName = "دفتر مرکزی";
  TListBedBes* l = open(lkBedBes, v);
  ASSERT_TRUE(l->Print(true));
  const QString all = presenter.prepared->pageText(0);
  EXPECT_TRUE(all.contains("مرکز هزینه")) << all.toStdString();
  EXPECT_TRUE(all.contains("دفتر مرکزی")) << all.toStdString();
  EXPECT_TRUE(all.contains("20,000,000")) << all.toStdString();

  // an empty list is not printed
  FilterValues none;
  // The lower limit is beyond any balance in the seeded ledger, so the list opens with no rows.
  none.sMoney = "999999999999", none.eMoney = "9999999999999";
  l = open(lkBed, none);
  // Messages and presenter calls from the earlier prints are cleared, so what is found afterwards
  // comes from this attempt alone.
  answers.entries.clear();
  presenter.calls.clear();
  EXPECT_FALSE(l->Print(true));
  EXPECT_EQ(answers.texts(), QStringList({"حسابی برای چاپ وجود ندارد!"}));
  EXPECT_EQ(answers.entries.first().kind, int(ErrorMsg));
  EXPECT_TRUE(presenter.calls.isEmpty());
  EXPECT_EQ(sumMondeh(l), "0");
}

TEST_F(DebtorsTest, ExcelSendsEveryRowOfTheQueryUnderOneSheetName) {
  QTemporaryDir dir;
  SilentExcel ui;
  testsupport::HookGuard scoped;
  scoped.install(&ExcelExportUi::setUi, &ui);
  TListBedBes* l = open(lkBes);
  ASSERT_TRUE(go(l, "301-1"));
  l->DeleteRow();  // hidden rows go to the workbook too
  ui.file = dir.filePath("bes.xlsx");
  ASSERT_TRUE(l->ExportTableToExcel());
  const QString workbook = QString::fromUtf8(zipMember(ui.file, "xl/workbook.xml"));
  // The sheet carries the debtors' title although the creditors' list is exported; the name does
  // not follow the kind of list.
  EXPECT_TRUE(workbook.contains("name=\"لیست بدهکاران\"")) << workbook.toStdString();
  const QString sheet = QString::fromUtf8(zipMember(ui.file, "xl/worksheets/sheet1.xml"));
  // The space in "<row " limits the count to opening tags with attributes, so closing tags are not
  // counted.
  EXPECT_EQ(sheet.count("<row "), 5);  // the captions and four creditors
  EXPECT_TRUE(sheet.contains("r=\"N1\""));
  EXPECT_FALSE(sheet.contains("r=\"O1\""));  // fourteen columns
  // Text may sit in the shared strings and numbers in the sheet. The balance -600000000 sought
  // below belongs to 301-1, the row hidden above.
  const QString strings = QString::fromUtf8(zipMember(ui.file, "xl/sharedStrings.xml")) + sheet;
  for (const char* s : {"کد کل", "کد معیین", "مانده", "آخرین بستانکاری", "سایر", "سرمایه - سرمایه اولیه", "-600000000"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
  // every caption over its column, and the status as its word, not its code
  const QMap<QString, QString> cells = testsupport::sheetCells(ui.file);
  const QStringList captions{"کد کل", "کد معیین", "کد تفصیلی اول", "کد تفصیلی دوم", "نام حساب", "کد حساب", "مانده",
                             "آخرین بدهکاری", "آخرین بستانکاری", "وضعیت", "تلفن", "موبایل", "آدرس", "سایر"};
  // Columns are counted from 1 in ColumnLetters, hence c + 1: the first caption is looked up in A1
  // and the fourteenth in N1.
  for (int c = 0; c < captions.size(); ++c)
    EXPECT_EQ(cells.value(TExcelOprations_Thread::ColumnLetters(c + 1) + "1"), captions[c]);
  // Row 1 holds the captions, so the four creditors fill rows 2 to 5.
  for (int r = 2; r <= 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(cells.value(QStringLiteral("J%1").arg(r)), QStringLiteral("بستانکار"));
    EXPECT_TRUE(cells.value(QStringLiteral("G%1").arg(r)).startsWith('-'));  // the balance, credit negative
    // toInt gives 0 for an empty or non-numeric cell, so this also fails when another column has
    // slipped into A.
    EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(r)).toInt() > 0, true);  // the Kol code
  }
  EXPECT_EQ(cells.value("E2").isEmpty(), false);
}

// ---------------------------------------------------------------- launcher

TEST_F(DebtorsTest, MenuEntriesOpenTheirListsAndCancelLeavesNothing) {
  TMainClass main(nullptr, dm.get());
  LedgerLauncher::RegisterDebtorsEntries(main);
  struct Case {
    std::function<void()> call;
    QString title;
  } cases[] = {
      {[&] { main.Show_ListBed(); }, "لیست بدهکاران"},
      {[&] { main.Show_ListBes(); }, "لیست بستانکاران"},
      {[&] { main.Show_ListBedBes(); }, "لیست بدهکاران و بستانکاران"},
  };
  for (const Case& c : cases) {
    // Set anew on each pass and before the call, since every menu entry shows the filter dialog
    // first.
    whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnOK->click(); });
    c.call();
    TfrmListBedBes* w = nullptr;
    // The menu entry hands back no pointer, so the list window is found among the visible
    // top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TfrmListBedBes*>(top); f && f->isVisible()) w = f;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblTitle->text(), c.title);
    // A QPointer turns null when its object is deleted. The deletion may come after close returns,
    // so the test waits with the event loop running.
    QPointer<TfrmListBedBes> gone(w);
    w->close();  // saves the ticks, and the controller goes with its window
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 2000));
  }
  // cancelling the first filter leaves no window behind
  const int before = QApplication::topLevelWidgets().size();
  whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnCancel->click(); });
  main.Show_ListBed();
  // Gives deletions still queued in the event loop time to run before the windows are counted.
  QTest::qWait(50);
  int listWindows = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<TfrmListBedBes*>(top)) ++listWindows;
  EXPECT_EQ(listWindows, 0);
  // One extra top-level widget of another type is tolerated; list windows are counted exactly
  // above.
  EXPECT_LE(QApplication::topLevelWidgets().size(), before + 1);
}

}  // namespace
