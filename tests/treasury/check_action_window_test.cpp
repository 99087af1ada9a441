// The check action list and its dialog driven offscreen: which checks each
// action lists, ticking with the count and sum, search, the dialog's presets
// and refusals, the spent-check mode of a payment, and pictures of the windows.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CheckActionFixture.h"
#include "PictureCheck.h"
#include "checkaction/TfrmCheckAction.h"
#include "checkfilter/TfrmFilterCheckList.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"

using namespace chktest;
using testsupport::PictureCheck;

namespace {

// Adds checks in the statuses the seeded ones do not have, so that each action has something to
// list and something to leave out.
class CheckActionListTest : public CheckActionTest {
 protected:
  // A fatal failure in the base set-up only leaves that function, so it has to be asked for before
  // more checks are added.
  void SetUp() override {
    CheckActionTest::SetUp();
    if (HasFatalFailure()) return;
    // beside the seeded 123456 (received, 1), 654321 (received, 3) and 777001 (issued, 1)
    int day = 1;
    // The number names the status, so R7 is a received check in status 7. The day runs on through
    // both loops: R2 is due 1403/04/01, R7 1403/04/05, R8 1403/04/06 and I4 1403/04/09. The tests
    // below rely on this order and on these dates.
    for (int st : {2, 4, 5, 6, 7, 8})
      addCheck(1, QStringLiteral("R%1").arg(st), "1000", QStringLiteral("1403/04/%1").arg(day++, 2, 10, QChar('0')), st);
    for (int st : {2, 3, 4})
      addCheck(2, QStringLiteral("I%1").arg(st), "1000", QStringLiteral("1403/04/%1").arg(day++, 2, 10, QChar('0')), st,
               kAlphaCreditor, kPayDocs, kMellat);
  }
  QString checkID(const QString& number) {
    // The ID comes back as text, so callers turn it into a number before ticking.
    return value("SELECT CheckID FROM tbl_Check WHERE Check_Number = :n", {{"n", number}});
  }
};

TEST_F(CheckActionListTest, EachActionListsTheChecksItMayActOn) {
  struct Case {
    TActionKind kind;
    const char* title;
    const char* button;  // empty: no action button
    QStringList numbers;
  };
  // Received checks in status 1, 7 or 8: new, given back from collection, or given back from
  // endorsement.
  const QStringList inSafe{"123456", "R7", "R8"};
  // The status decides what is listed. Cashing and bouncing also take 654321, which is in
  // collection. The two returns take only what was sent out that way: status 3 from collection,
  // status 4 from endorsement. The actions on issued checks take status 1 alone, and the two edit
  // lists show each status of their kind.
  const Case cases[] = {
      {actVosol, "وصول چکهای دریافتنی", "وصول چک", {"123456", "654321", "R7", "R8"}},
      {actJaraynVosol, "در جریان وصول گذاشتن چکها", "درجریان وصول", inSafe},
      {actVagozar, "واگذاری چکهای دریافتنی", "واگذاری چک", inSafe},
      {actBargasht_Daryaft, "برگشت چکهای دریافتنی", "برگشت چک", {"123456", "654321", "R7", "R8"}},
      {actOdat_Daryaft, "عودت چکهای دریافتنی", "عودت چک", inSafe},
      {actOdatDarjaryan, "عودت چکهای درجریان وصول", "عودت درجریان وصول", {"654321"}},
      {actOdataVagozar, "عودت  چکهای واگذار شده", "عودت واگذار شده", {"R4"}},
      {actPas, "پاس چکهای پرداختنی", "پاس چک", {"777001"}},
      {actBargasht_Pardakht, "برگشت چکهای پرداختنی", "برگشت چک", {"777001"}},
      {actOdat_Pardakht, "عودت چکهای پرداختنی", "عودت چک", {"777001"}},
      {act_Temp_Vagozary, "واگذاری چکهای دریافتنی", "واگذاری چک", inSafe},
      {actEdit_Daryaftani, "اصلاح چک های دریافتنی", "", {"123456", "654321", "R2", "R4", "R5", "R6", "R7", "R8"}},
      {actEdit_Pardakhtany, "اصلاح چک های پرداختنی", "", {"777001", "I2", "I3", "I4"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    auto c = list(k.kind);
    TfrmCheckList_Action* f = c->frmList;
    EXPECT_EQ(listed(*c), k.numbers);
    EXPECT_EQ(f->lblTitle->text(), QString::fromUtf8(k.title));
    // An edit list is known by its empty button text. It swaps the action button for the edit
    // button and hides the tick column, as nothing is run from it.
    const bool edit = QString::fromUtf8(k.button).isEmpty();
    // isVisibleTo asks whether the control would show inside its window, so the answer does not
    // depend on the window being on screen.
    EXPECT_EQ(f->btnAction->isVisibleTo(f), !edit);
    EXPECT_EQ(f->btnAction->text(), QString::fromUtf8(k.button));
    if (!edit) {
      EXPECT_EQ(f->popAction->text(), QString::fromUtf8(k.button));  // the menu entry reads as the button
    }
    EXPECT_EQ(f->btnEditCheck->isVisibleTo(f), edit);
    EXPECT_EQ(f->DBGridList->isColumnHidden(f->TickColumn()), edit);
  }
}

TEST_F(CheckActionListTest, TicksCountAndSumTheirChecksAndSearchNarrowsTheList) {
  exec("UPDATE tbl_Check SET Check_Money = 1500000 WHERE Check_Number = 'R7'");
  auto c = list(actVosol);
  TfrmCheckList_Action* f = c->frmList;
  // The four checks of the cashing list: 900,000 + 2,500,000 + 1,500,000 + 1,000.
  EXPECT_EQ(f->edSumMondeh->text(), "4,901,000");
  // Space ticks and moves on; a second Space on the same row unticks
  gotoRow(f->DBGridList, "Check_Number", "R7");
  c->SelectRow(true);
  // Records count from 0. R7 is the third of four, record 2, so the cursor now stands on R8.
  EXPECT_EQ(f->DBGridList->CurrentRecord(), 3) << "moved to the next row";
  EXPECT_TRUE(f->pnlTik->isVisibleTo(f));
  EXPECT_EQ(f->edCountTik->text(), "1");
  EXPECT_EQ(f->edSumChecked->text(), "1,500,000");
  // The first Space moved the cursor on, so it has to go back to R7; otherwise R8 would be ticked
  // instead of R7 being unticked.
  gotoRow(f->DBGridList, "Check_Number", "R7");
  c->SelectRow(false);
  EXPECT_FALSE(f->pnlTik->isVisibleTo(f));
  EXPECT_EQ(c->iSumTedadTiked, 0);
  EXPECT_EQ(c->cSumRowTiked.toString(), "0");

  // a tick survives a search that hides its row, and the run takes it
  ASSERT_TRUE(c->TickCheck(checkID("123456").toLongLong()));
  struct Search {
    QString text;
    QStringList numbers;
  };
  // Each search replaces the one before it, so the cases do not narrow each other and the empty
  // text at the end brings back the whole list.
  const Search searches[] = {
      {"6543", {"654321"}},             // number, from its start
      {"12345678901", {"123456"}},      // Sayad number, from its start
      {"2345", {}},                     // not inside a number
      {"آلفا", {"123456"}},             // the owner's name, anywhere
      {"شركت", {"123456"}},             // typed with the Arabic kaf
      {"%", {}},                        // taken literally
      {"' OR '1'='1", {}},
      {"", {"123456", "654321", "R7", "R8"}},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.text.toStdString());
    // A search that finds nothing is still a successful search, as with "%" and "2345".
    EXPECT_TRUE(c->SearchCheck(s.text));
    EXPECT_EQ(listed(*c), s.numbers);
  }
  // The ticks are held by check ID and not by visible row, so the searches that hid 123456 left
  // its tick alone.
  EXPECT_EQ(c->TickedIDs(), QList<qint64>{checkID("123456").toLongLong()});
}

TEST_F(CheckActionListTest, TheFilterNarrowsTheListAndItsRemovalShowsAllAgain) {
  auto c = list(actVosol);
  TfrmCheckList_Action* f = c->frmList;
  // The handler is set before the click, because the click opens the dialog and comes back only
  // after it is closed.
  whenShown<TfrmFilterCheckList>([](TfrmFilterCheckList* d) {
    EXPECT_FALSE(d->rgTik->isVisible()) << "an action list has no tick choice";
    d->edMoney->SetValue("1000");
    d->btnOKClick();
  });
  f->sbtnFilter->click();
  EXPECT_EQ(listed(*c), (QStringList{"R7", "R8"}));
  // Two checks of 1,000 each: the sum follows the filtered list.
  EXPECT_EQ(f->edSumMondeh->text(), "2,000");
  whenShown<TfrmFilterCheckList>([](TfrmFilterCheckList* d) {
    EXPECT_EQ(d->edMoney->Value(), "1000") << "the dialog shows the filter in force";
    // The amount stays in force and the dates are added to it. R7, due 1403/04/05, drops out by
    // one day, while R8, due on the first day of the range, stays in.
    d->edSDate->SetDateValue("1403/04/06");
    d->edEDate->SetDateValue("1403/04/30");
    d->btnOKClick();
  });
  f->sbtnFilter->click();
  EXPECT_EQ(listed(*c), (QStringList{"R8"}));
  f->sbtnDeleteFilter->click();
  EXPECT_EQ(listed(*c), (QStringList{"123456", "654321", "R7", "R8"}));
}

TEST_F(CheckActionListTest, TheActionDialogPresetsRefusesAndRuns) {
  auto c = list(actJaraynVosol);
  TfrmCheckList_Action* f = c->frmList;
  // Read before the run, so the number the dialog offers and the number the voucher gets can both
  // be measured against it.
  const QString lastNumber = value("SELECT MAX(Sanad_Num) FROM tbl_Document_Header WHERE YearCode = 1");
  ASSERT_TRUE(c->TickCheck(checkID("R7").toLongLong()));
  ASSERT_TRUE(c->TickCheck(checkID("R8").toLongLong()));
  // Counts the hook's calls. Without it, a dialog that never opened would skip all the checks
  // inside the hook unnoticed.
  int shown = 0;
  // The hook plays the user. It tries several refused inputs on one dialog and then an accepted
  // one, so each refusal must leave the dialog usable for the next attempt.
  hooks.set(TCheckAction::DialogHook, [&](TfrmCheckAction& d) {
    ++shown;
    EXPECT_EQ(listed(*c), (QStringList{"R7", "R8"})) << "the list shows the checks the run acts on";
    EXPECT_EQ(d.lbHesab->text(), "درجریان وصول : ");
    EXPECT_EQ(d.lbDate->text(), "تاریخ درجریان وصول : ");
    EXPECT_EQ(d.edHesabAction->GetCodeing(), "103-3-0-0");
    EXPECT_EQ(d.edHesbName->text(), value("SELECT FUN_PM_HesabName(103, 3, 0, 0)"));
    EXPECT_EQ(d.edSanadNum->text().toLongLong(), lastNumber.toLongLong() + 1) << "the number the voucher takes";
    EXPECT_EQ(d.edActionDate->GetDateValue(), "1403/02/01");
    d.show();
    PictureCheck pic(&d);
    pic.save("check_action_dialog");
    EXPECT_TRUE(pic.Visible(d.edSanadComment));
    EXPECT_TRUE(pic.NothingClipped());
    // another general account is refused, and one not in the chart
    d.edHesabAction->SetKolCode("101");
    d.edHesabAction->SetMoeenCode("1");
    d.btnOKClick();
    EXPECT_FALSE(d.bResult);
    // The two escapes around the code are Unicode direction marks that keep the digits in their
    // order within right-to-left text. They are part of the expected message.
    EXPECT_EQ(answers.last(), "حساب اسناد در جریان وصول را انتخاب بفرمایید\n(یکی از حساب های زیر \u2066103\u2069 "
                              "«حساب های دریافتنی»)");
    d.edHesabAction->SetKolCode("103");
    d.edHesabAction->SetMoeenCode("9");
    d.btnOKClick();
    EXPECT_FALSE(d.bResult);
    EXPECT_EQ(answers.last(), "حساب معتبر نیست\nحساب \u2066103-9\u2069 در سرفصل حساب ها وجود ندارد");
    // the dates as the server takes them: whole Solar dates inside the year
    d.edActionDate->SetDateValue("1404/01/10");
    // The account is still the refused 103-9 here, yet the answer is about the date, so the dates
    // are checked before the account. Both are put right before the last attempt.
    d.btnOKClick();
    EXPECT_FALSE(d.bResult);
    EXPECT_EQ(answers.last(), "تاریخ درجریان وصول در محدوده سال مالی نیست");
    d.edActionDate->SetDateValue("1403/02/01");
    d.edHesabAction->SetMoeenCode("3");
    d.edSanadComment->setText("به جریان");
    d.btnOKClick();
    EXPECT_TRUE(d.bResult);
  });
  f->btnAction->click();
  EXPECT_EQ(shown, 1);
  // The voucher took the number the dialog had shown.
  EXPECT_EQ(c->sSanadNumber.toLongLong(), lastNumber.toLongLong() + 1);
  EXPECT_EQ(answers.last(), "در سند حسابداری " + c->sSanadNumber + " با موفقیت ثبت شد");
  EXPECT_EQ(value("SELECT string_agg(Check_Status::text, ',' ORDER BY Check_Number) FROM tbl_Check "
                  "WHERE Check_Number IN ('R7', 'R8')"),
            "3,3");
  EXPECT_EQ(value("SELECT SanadComment FROM tbl_Document_Header WHERE Sanad_Num = :n AND YearCode = 1",
                  {{"n", c->sSanadNumber.toLongLong()}}),
            "به جریان");
  // While the dialog was open the list was narrowed to R7 and R8. Both are now in status 3, which
  // this action does not list, so only 123456 is left.
  EXPECT_EQ(listed(*c), (QStringList{"123456"})) << "the list again without the moved checks";
  EXPECT_FALSE(f->pnlTik->isVisibleTo(f));

  // a kind without an account asks only for dates
  auto pas = list(actPas);
  ASSERT_TRUE(pas->TickCheck(checkID("777001").toLongLong()));
  // This replaces the earlier hook, whose expectations fit only the collection dialog.
  hooks.set(TCheckAction::DialogHook, [&](TfrmCheckAction& d) {
    EXPECT_FALSE(d.edHesabAction->isVisibleTo(&d));
    EXPECT_EQ(d.lbDate->text(), "تاریخ پاس : ");
    d.btnCancelClick();
  });
  pas->frmList->btnAction->click();
  EXPECT_EQ(state(checkID("777001").toLongLong()), "1|1|0-0-0-0|") << "cancelled: nothing ran";
}

// The collection dialog presets the in-collection account as it can take the
// lines: the system account itself, the one account under a general account,
// or only the general account with a hint, refused with the reason until the
// user completes it.
TEST_F(CheckActionListTest, TheCollectionDialogPresetsOnlyWhatItAccepts) {
  // A second general account with exactly one account under it, for the case in which the dialog
  // can complete the choice by itself. Account 103 has several.
  exec("INSERT INTO tbl_Kol (Code, CName, iType) VALUES (104, 'اسناد در جریان وصول', 0)");
  exec("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (104, 1, 'بانک ملت')");
  struct Case {
    const char* what;
    int k, m;           // the system account "JaryanVosol"
    const char* code;   // what the dialog presets
    bool accepted;      // OK takes it as it stands
    const char* complete;  // else the Moeen the user types, after the refusal
  };
  const Case cases[] = {
      {"a subsidiary account", 103, 3, "103-3-0-0", true, ""},
      {"a general account with one account under it", 104, 0, "104-1-0-0", true, ""},
      {"a general account with several under it", 103, 0, "103-0-0-0", false, "3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The setting is changed before the list is made, so the list and its dialog work with the
    // account of this case.
    exec("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m WHERE KindCode = 'JaryanVosol'", {{"k", k.k}, {"m", k.m}});
    auto c = list(actJaraynVosol);
    ASSERT_TRUE(c->TickCheck(checkID("R7").toLongLong()));
    // Set only inside the hook, so a dialog that never opened fails the test as well.
    bool taken = false;
    hooks.set(TCheckAction::DialogHook, [&](TfrmCheckAction& d) {
      d.show();
      QApplication::processEvents();
      EXPECT_EQ(d.edHesabAction->GetCodeing(), QString::fromUtf8(k.code));
      // The name stays empty for an incomplete account, which leaves room for the hint in the same
      // box.
      EXPECT_EQ(d.edHesbName->text().isEmpty(), !k.accepted);
      if (!k.accepted) {
        EXPECT_TRUE(d.edHesbName->placeholderText().contains("یکی از حساب های زیر")) << "a hint where to look";
        EXPECT_EQ(d.FirstFocus, d.edHesabAction->edMoeenCode) << "the focus starts in the part to complete";
        PictureCheck(&d).save("check_action_collection_general");
        d.btnOKClick();
        EXPECT_FALSE(d.bResult);
        EXPECT_EQ(answers.last(), "حساب معتبر نیست\nحساب \u2066103\u2069 («حساب های دریافتنی») حساب های زیر دارد؛ "
                                  "یکی از حساب های زیر آن را انتخاب نمایید");
        d.edHesabAction->SetMoeenCode(QString::fromUtf8(k.complete));
        d.ShowAccountName();
      }
      // For the presets taken as they stand this is the first OK. For the general account it is
      // the second, after the user's completion.
      d.btnOKClick();
      taken = d.bResult;
    });
    c->CheckAction();
    EXPECT_TRUE(taken) << answers.last().toStdString();
    // Both cases of account 103 end at 103-3, once from the preset and once typed in. Account 104
    // ends at the one account under it.
    EXPECT_EQ(value("SELECT Check_Status || '|' || ACT_K || '-' || ACT_M FROM tbl_Check WHERE Check_Number = 'R7'"),
              k.k == 104 ? "3|104-1" : "3|103-3");
    // R7 goes back to status 7 without an account, because the next round could not tick a check
    // that is already in collection.
    exec("UPDATE tbl_Check SET Check_Status = 7, ACT_K = 0, ACT_M = 0 WHERE Check_Number = 'R7'");
  }
}

// In this mode the list posts no voucher. The ticked checks go into the payment's own table and
// keep their status until the payment is saved.
TEST_F(CheckActionListTest, SpentCheckModeCopiesTheTickedChecksOnce) {
  auto c = std::make_unique<TCheckAction>(nullptr, dm.get());
  // The kind and the target table have to be known before ShowCheckList opens the list.
  c->actKind = act_Temp_Vagozary;
  c->sVagozaryTableSql = spentSql;
  c->ShowCheckList(false);
  ASSERT_TRUE(c->TickCheck(checkID("R7").toLongLong()));
  ASSERT_TRUE(c->TickCheck(checkID("123456").toLongLong()));
  c->CheckAction();
  // R7 was ticked first, but the rows are copied in the list's order, by due date.
  EXPECT_EQ(rows("SELECT Check_Num, SarResid_Date, BankName, Check_Money, HesabName FROM " + spentSql + " ORDER BY ID"),
            (QStringList{"123456|1403/02/15|ملت شعبه آزادی|900000|شرکت آلفا", "R7|1403/04/05|ملت|1000|علی رضایی"}))
      << "the drawer by the party's own name";
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Check WHERE Check_Status = 4 AND Check_Number IN ('R7', '123456')"), "0")
      << "the payment's save endorses them, not the list";

  // the next list refuses a check already in the table
  auto again = std::make_unique<TCheckAction>(nullptr, dm.get());
  again->actKind = act_Temp_Vagozary;
  again->sVagozaryTableSql = spentSql;
  again->ShowCheckList(false);
  // The first run left R7's status alone, so it is still listed; the row already in the payment's
  // table is the reason for the refusal.
  EXPECT_FALSE(again->TickCheck(checkID("R7").toLongLong()));
  EXPECT_EQ(answers.last(), "این چک در  این رسید  ثبت شده است");
  ASSERT_TRUE(again->TickCheck(checkID("R8").toLongLong()));
  again->CheckAction();
  // The second run adds R8 behind the first two rows and copies neither of them again.
  EXPECT_EQ(value("SELECT string_agg(Check_Num, ',' ORDER BY ID) FROM " + spentSql), "123456,R7,R8");
}

TEST_F(CheckActionListTest, PictureOfTheList) {
  auto c = list(actVosol);
  TfrmCheckList_Action* f = c->frmList;
  // A ticked check brings up the panel with the count and sum, which the picture needs for its
  // check of edSumChecked. The cursor is then put on another row, so the ticked row and the
  // current row are not the same one.
  ASSERT_TRUE(c->TickCheck(checkID("654321").toLongLong()));
  gotoRow(f->DBGridList, "Check_Number", "123456");
  PictureCheck pic(f, QSize(1600, 1000));
  pic.save("check_action_list");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.ColumnsVisible(f->DBGridList, {"شماره چک", "تاریخ سررسید", "مبلغ چک", "صاحب چک"}));
  EXPECT_TRUE(pic.RightAligned(f->DBGridList, "صاحب چک"));
  EXPECT_TRUE(pic.Readable(f->edSumChecked));
  EXPECT_TRUE(pic.Readable(f->edSumMondeh));
  EXPECT_TRUE(pic.NothingClipped());
  f->close();
}

}  // namespace
