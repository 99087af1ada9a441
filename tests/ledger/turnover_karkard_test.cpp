// The account activity: credit ceiling and remaining credit, check states,
// the code box, the detailed turnover it opens, and its print.
#include <QLineEdit>

#include "LedgerFixture.h"
#include "accountcard/TAccountCard.h"
#include "accountcard/TfrmAccountCard.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "turnover/TKarkardHesab.h"
#include "turnover/TRizGardeshHesab.h"
#include "turnover/TfrmKarkardHesab.h"
#include "turnover/TfrmRizGardeshHesab.h"

namespace {

using ledgertest::LedgerTest;

// Takes the place of the report windows: preview and design both end in keep(), so a test can look
// up what would be printed by its text.
struct RecordingPresenter : IReportPresenter {
  QStringList texts;
  void preview(TReport& r, QWidget*) override { keep(r); }
  void design(TReport& r, QWidget*) override { keep(r); }
  // Renders the report and gathers the text of each item on each page. Clearing first means texts
  // holds the last report alone, so a match can't come from an earlier one.
  void keep(TReport& r) {
    auto p = r.PrepareReport();
    texts.clear();
    for (int i = 0; i < p->pageCount(); ++i)
      for (const auto& item : p->pages[i].items) texts << item.text;
  }
};

class KarkardTest : public LedgerTest {
 protected:
  // A customer (second detail 6) with a ceiling, a balance of 4,000,000 and
  // received cheques in every state.
  void addCustomer(const QString& ceiling) {
    // Code 6 ties the customer to the voucher line (SecondTaf) and to the cheques (Account_Taf2)
    // below; the three must stay the same. The ceiling is bound as text.
    exec("INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName, Etebar, Mobile) VALUES (6, 1, 'مشتری شش', "
         ":e, '09120006666')", {{"e", ceiling}});
    exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment) VALUES (1, 20, "
         "'1403/02/01', 'فروش نسیه')");
    // SanadID is looked up through Sanad_Num 20, so the header has to be inserted first; without
    // it the SELECT yields no lines. The debit of 4,000,000 on the customer is balanced by the
    // credit on 401.1.
    exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Comment, Bed, Bes) "
         "SELECT 1, SanadID, 103, 1, 1, 6, 'نسیه', 4000000, 0 FROM tbl_Document_Header WHERE Sanad_Num = 20 "
         "UNION ALL SELECT 1, SanadID, 401, 1, 0, 0, 'فروش', 0, 4000000 FROM tbl_Document_Header WHERE Sanad_Num = 20");
    // status: 1 in hand, 3 in collection, 4 endorsed, 5 bounced, 2 cashed, 6 returned
    const struct {
      // The amounts all differ, so a wrong sum shows which status was wrongly added or left out.
      int status;
      qint64 amount;
    } checks[] = {{1, 2000000}, {3, 3000000}, {4, 1500000}, {7, 500000}, {5, 800000}, {2, 9000000}, {6, 400000}};
    for (const auto& c : checks)
      exec("INSERT INTO tbl_Check (CheckGUID, YearCode, Check_Kind, Check_Status, Check_Money, Account_K, Account_M, "
           "Account_Taf1, Account_Taf2) VALUES (nextval('seq_CheckGUID'), 1, 1, :s, :m, 103, 1, 1, 6)",
           {{"s", c.status}, {"m", c.amount}});
  }
};

// Remaining credit is the ceiling less the balance less the cheques not yet cashed: 9,000,000 -
// 4,000,000 - 5,500,000 = -500,000.
TEST_F(KarkardTest, RemainingCreditBelowZeroShowsRed) {
  addCustomer("9000000");
  TKarkardHesab k(nullptr, dm.get());
  k.SetValues("103", "1", "1", "6", "مشتری شش");
  // The checks run inside the window's callback; without this flag the test would also pass if the
  // window never opened.
  bool ran = false;
  whenShown<TfrmKarkardHesab>([&](TfrmKarkardHesab* f) {
    EXPECT_EQ(f->edCredit->text(), "9,000,000");
    EXPECT_EQ(f->edMondeh->text(), "4,000,000");
    EXPECT_EQ(f->edMandeType->text(), "بدهکار");
    // not yet cashed: in hand, in collection, back in hand = 5,500,000 (an
    // endorsed check is out of the company's hands: it counts as handed over)
    EXPECT_EQ(f->edChkVosolNashode_Co->text(), "3");
    // Statuses 1, 3 and 7: 2,000,000 + 3,000,000 + 500,000.
    EXPECT_EQ(f->edChkVosolNashode_Pr->text(), "5,500,000");
    // The left-to-right mark (U+200E) keeps the minus sign in front of the digits in right-to-left
    // text, so it is part of the expected string.
    EXPECT_EQ(f->edMondeCredit->text(), QStringLiteral("\u200E-500,000"));
    EXPECT_EQ(f->edMondeCredit->palette().color(QPalette::Base), QColor(0xFF, 0, 0));
    EXPECT_EQ(f->edMondeCredit->palette().color(QPalette::Text), QColor(Qt::white));
    // Statuses 1 and 7, without the one in collection: 2,000,000 + 500,000.
    EXPECT_EQ(f->edChkDaryaftani_Co->text(), "2");
    EXPECT_EQ(f->edChkDaryaftani_Pr->text(), "2,500,000");
    EXPECT_EQ(f->edChkVagozarShode_Pr->text(), "1,500,000");
    EXPECT_EQ(f->edChkBargashtani_Co->text(), "1");
    EXPECT_EQ(f->edChkBargashtani_Pr->text(), "800,000");
    EXPECT_EQ(f->edMobile->text(), "09120006666");
    // The box lists first detail, second detail, Moeen, then Kol, unlike the argument order of
    // SetValues.
    EXPECT_EQ(f->edHesabCode->text(), "1 - 6 - 1 - 103");
    EXPECT_TRUE(f->pnlHeader->text().startsWith("کارکرد حساب ( تا تاریخ "));
    ran = true;
  });
  k.ShowKarkard(false);
  EXPECT_TRUE(ran);
}

TEST_F(KarkardTest, RemainingCreditOfZeroOrMoreShowsGreen) {
  addCustomer("20000000");
  TKarkardHesab k(nullptr, dm.get());
  k.SetValues("103", "1", "1", "6", "مشتری شش");
  whenShown<TfrmKarkardHesab>([&](TfrmKarkardHesab* f) {
    // 20,000,000 - 4,000,000 - 5,500,000; the same balance and cheques as in the red case, with a
    // higher ceiling.
    EXPECT_EQ(f->edMondeCredit->text(), "10,500,000");
    EXPECT_EQ(f->edMondeCredit->palette().color(QPalette::Base), QColor(0, 0x80, 0));
  });
  k.ShowKarkard(false);
}

TEST_F(KarkardTest, WithoutCeilingAndCodeBoxOrder) {
  struct Case {
    const char *k, *m, *t1, *t2, *code;
  };
  // Alpha has a ceiling of 0; the codes of the last case do not exist at all
  const Case cases[] = {{"103", "1", "1", "2", "1 - 2 - 1 - 103"}, {"1", "2", "3", "4", "3 - 4 - 2 - 1"}};
  // The second case has four different codes, so any swap in the code box shows; in the first,
  // Moeen and first detail are both 1.
  for (const Case& c : cases) {
    TKarkardHesab k(nullptr, dm.get());
    k.SetValues(c.k, c.m, c.t1, c.t2, "x");
    bool ran = false;
    whenShown<TfrmKarkardHesab>([&](TfrmKarkardHesab* f) {
      // With no ceiling there is nothing to subtract from: a dash on white appears instead of a
      // negative figure in red.
      EXPECT_EQ(f->edCredit->text(), "تعیین نشده");
      EXPECT_EQ(f->edMondeCredit->text(), "-");
      EXPECT_EQ(f->edMondeCredit->palette().color(QPalette::Base), QColor(Qt::white));
      EXPECT_EQ(f->edHesabCode->text(), c.code);
      ran = true;
    });
    k.ShowKarkard(false);
    EXPECT_TRUE(ran) << c.code;
  }
}

TEST_F(KarkardTest, TurnoverOpensForTodayAndPrintFillsTheRemainingCredit) {
  addCustomer("9000000");
  RecordingPresenter presenter;
  testsupport::HookGuard scoped;
  scoped.install(&ReportUi::setPresenter, &presenter);
  TKarkardHesab k(nullptr, dm.get());
  k.SetValues("103", "1", "1", "6", "مشتری شش");
  bool riz = false;
  whenShown<TfrmKarkardHesab>([&](TfrmKarkardHesab* f) {
    // Start and end are both today, which is what narrows the turnover opened below to one day.
    EXPECT_EQ(k.FData[dkSDocDate], k.FToDayDate);
    EXPECT_EQ(k.FData[dkEDate], k.FToDayDate);
    // Registered before the button is pressed, since the turnover window opens during that call.
    whenShown<TfrmRizGardeshHesab>([&](TfrmRizGardeshHesab* r) {
      // the turnover covers today only, the year's lines before it brought forward
      EXPECT_TRUE(r->lblDate->text().contains(k.FToDayDate));
      riz = true;
    });
    k.Button_ShowRizGardesh();
    k.Pop_Print(true);
    EXPECT_TRUE(presenter.texts.contains(QStringLiteral("\u200E-500,000"))) << presenter.texts.join(" | ").toStdString();
    EXPECT_TRUE(presenter.texts.contains("مشتری شش"));
    EXPECT_TRUE(presenter.texts.contains("5,500,000"));
    Q_UNUSED(f);
  });
  k.ShowKarkard(false);
  EXPECT_TRUE(riz);
}

// The account card opened from the activity covers today only.
TEST_F(KarkardTest, AccountCardOpensForToday) {
  addCustomer("10000000");
  // With windows turned off the card can't be caught by whenShown, so it is searched for among all
  // widgets, which include hidden ones.
  hooks.set(TAccountCard::bShowWindows, false);
  TKarkardHesab k(nullptr, dm.get());
  k.SetValues("103", "1", "1", "6", "مشتری شش");
  QList<TfrmAccountCard*> cards;
  whenShown<TfrmKarkardHesab>([&](TfrmKarkardHesab* f) {
    f->btnAccountCard->click();
    for (QWidget* w : QApplication::allWidgets())
      if (auto* c = qobject_cast<TfrmAccountCard*>(w)) cards << c;
  });
  k.ShowKarkard(false);
  // Stops the test here if there is no card, since cards[0] is read next. The card is read after
  // ShowKarkard has returned, so it has to outlive the activity window.
  ASSERT_EQ(cards.size(), 1);
  const TAccountCardParams& p = cards[0]->Params;
  EXPECT_EQ(p.sK + "." + p.sM + "." + p.sT1 + "." + p.sT2, "103.1.1.6");
  EXPECT_EQ(p.sCost, "0");
  EXPECT_EQ(p.sStartDate, k.FToDayDate);
  EXPECT_EQ(p.sEndDate, k.FToDayDate);
  EXPECT_EQ(p.sHesabName, "مشتری شش");
}

}  // namespace
