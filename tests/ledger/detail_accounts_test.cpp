// First and second detail accounts, detail groups and their links.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "LedgerFixture.h"
#include "LedgerLauncher.h"
#include "chart/TFirstTafsili.h"
#include "chart/TSecondTafsili.h"
#include "chart/TTafsiliGroup.h"
#include "chart/TfrmHesabMoshakhasat.h"
#include "chart/TfrmSearchGroupTafsili.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "gui/TGUI.h"

using namespace ledgertest;

namespace {

// These texts are compared whole with the recorded messages, so a changed space or letter in the
// program's wording fails the tests that use them.
const QString kLines = QStringLiteral("با این حساب سند حسابداری ثبت شده");
const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");
const QString kLinkInUse = QStringLiteral("با یکی از تفصیلی های شناور این گروه سند حسابداری صادر شده");

// Column 1 holds the group code and column 0 the caption with its tick. The search goes by code
// because the caption can carry an added remark. The item returned still belongs to the tree, and
// an unknown code gives nullptr.
QTreeWidgetItem* groupItem(TfrmFirstTafsili* f, const QString& code) {
  for (int i = 0; i < f->lstTafGroup->topLevelItemCount(); ++i)
    if (f->lstTafGroup->topLevelItem(i)->text(1) == code) return f->lstTafGroup->topLevelItem(i);
  return nullptr;
}

// Adds the launcher and two keyboard helpers to the ledger fixture, so the tests drive the windows
// by the same keys as a user.
class LedgerDetailTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be asked
    // for here before the launcher is set up.
    if (!HasFatalFailure()) useLauncher();
  }
  // Ctrl+Return edits the row, while plain Return in the group list opens the group's accounts.
  // The grid needs the focus first or the key goes elsewhere. The ASSERT leaves only this helper;
  // the calling test runs on.
  void editRow(TfrmBaseEntity* f, const QString& code) {
    gotoRow(f->DBGridList, "Code", code);
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
  }
  // Checks nothing itself, because a deletion may succeed or be refused. The caller compares the
  // recorded messages and the row count afterwards.
  void deleteRow(TfrmBaseEntity* f, const QString& code) {
    gotoRow(f->DBGridList, "Code", code);
    f->DBGridList->setFocus();
    key(Qt::Key_Delete);
  }
};

}  // namespace

// Second detail codes run over all groups: with 1 to 7 taken, a new group's
// first account is offered 8 and 3 is refused.
TEST_F(LedgerDetailTest, FloatingCodesContinueAcrossGroups) {
  // The expectations inside the callback run only if the window opens. Without this flag a window
  // that never appeared would leave them silently unchecked.
  bool groupsShown = false;
  // The callback is registered before the launcher call that opens the window, and it writes to
  // locals by reference, so it has to run while this test body is still active.
  whenShown<TfrmTafsiliGroup>([&](TfrmTafsiliGroup* g) {
    EXPECT_EQ(g->pnlHeader->text(), QStringLiteral("تعریف گروه تفصیلی شناور"));
    EXPECT_TRUE(g->pnlFooter->isHidden());
    // two new counterparty groups, A and B; the code is given at save time
    for (const QString& name : {QStringLiteral("گروه الف"), QStringLiteral("گروه ب")}) {
      g->DBGridList->setFocus();
      key(Qt::Key_Insert);
      g->edName->SetValue(name);
      // Index 0 of the type box is stored as iType 1, as the query at the end shows.
      g->cmboType->setCurrentIndex(0);
      key(Qt::Key_F2);
      // After saving a new row the form stays in entry for another one. Escape leaves that state
      // so that the grid can take the next Insert.
      key(Qt::Key_Escape);
    }
    // group A (4) takes accounts 6 and 7
    gotoRow(g->DBGridList, "Code", "4");
    // The inner callback has to wait ready before Return is pressed on the group, since that key
    // opens the accounts window.
    whenShown<TfrmSecondTafsili>([&](TfrmSecondTafsili* s) {
      EXPECT_EQ(s->pnlHeader->text(), QStringLiteral("تفصیلی های شناور  - گروه الف"));
      for (const char* expected : {"6", "7"}) {
        s->DBGridList->setFocus();
        key(Qt::Key_Insert);
        // Only the name is filled in, so the offered code is the one saved. The second pass is
        // offered 7 only because 6 is stored by then.
        EXPECT_EQ(s->edCode->Value(), expected);
        // Further properties are not available for a row that is still unsaved; another test opens
        // them by editing the row again.
        EXPECT_FALSE(s->btnOther->isEnabled());
        s->edName->SetValue(QStringLiteral("حساب ") + expected);
        key(Qt::Key_F2);
        key(Qt::Key_Escape);
      }
    });
    g->DBGridList->setFocus();
    key(Qt::Key_Return);
    // group B (5): offered 8; 3 belongs to the banks' group and is refused
    gotoRow(g->DBGridList, "Code", "5");
    whenShown<TfrmSecondTafsili>([&](TfrmSecondTafsili* s) {
      s->DBGridList->setFocus();
      key(Qt::Key_Insert);
      EXPECT_EQ(s->edCode->Value(), "8");
      s->edCode->SetValue("3");
      s->edName->SetValue(QStringLiteral("تکراری"));
      key(Qt::Key_F2);
      // A refused save keeps the form in entry with its values, so the code can be corrected in
      // place.
      EXPECT_TRUE(s->InEntryState());
      EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("این کد حساب تفصیلی دوم تکراری است")});
      // Zero counts as no code at all and brings a different message from the duplicate.
      s->edCode->SetValue("0");
      key(Qt::Key_F2);
      EXPECT_EQ(answers.last(), QStringLiteral("کد حساب تفصیلی دوم را وارد کنید"));
      // The name typed before the refusals is still in the box, which is why account 8 is stored
      // under it.
      s->edCode->SetValue("8");
      key(Qt::Key_F2);
    });
    // Group B's accounts are opened by the menu handler and group A's by Return, so both ways in
    // are covered.
    g->popTafsiliClick();
  }, &groupsShown);
  LedgerLauncher::Show_TafsiliGroup();
  ASSERT_TRUE(groupsShown);
  EXPECT_EQ(rows("SELECT Code, CName, iType FROM tbl_Second_Tafsili_Group WHERE Code > 3 ORDER BY Code"),
            QStringList({QStringLiteral("4|گروه الف|1"), QStringLiteral("5|گروه ب|1")}));
  EXPECT_EQ(rows("SELECT Code, GroupCode, CName FROM tbl_Second_Tafsili WHERE Code > 5 ORDER BY Code"),
            QStringList({QStringLiteral("6|4|حساب 6"), QStringLiteral("7|4|حساب 7"), QStringLiteral("8|5|تکراری")}));
  // The refused code 3 must still belong to group 2, not have been moved to group 5.
  EXPECT_EQ(value("SELECT GroupCode FROM tbl_Second_Tafsili WHERE Code = 3"), "2");
}

// Unticking a group whose accounts carry voucher lines under the account
// refuses the whole save: the tick comes back, links and name stay.
TEST_F(LedgerDetailTest, LinkInUseCannotBeDroppedAndNothingOfTheEditIsSaved) {
  // Read once during the edit and once after it, so both checks look at the same links of account
  // 103.1.1.
  const QString linksSql = "SELECT TafGroupCode FROM tbl_HesabRelation WHERE KolCode = 103 AND MoeenCode = 1 "
                           "AND Taf1Code = 1 ORDER BY TafGroupCode";
  bool shown = false;
  whenShown<TfrmFirstTafsili>([&](TfrmFirstTafsili* f) {
    editRow(f, "1");
    EXPECT_TRUE(f->chkLink->isChecked());
    EXPECT_FALSE(f->chkLink->isEnabled());  // linked already: only the ticks change
    EXPECT_TRUE(f->lstTafGroup->isVisibleTo(f));
    ASSERT_EQ(f->lstTafGroup->topLevelItemCount(), 3);
    QTreeWidgetItem* customers = groupItem(f, "1");
    QTreeWidgetItem* banks = groupItem(f, "2");
    ASSERT_TRUE(customers && banks);
    // The caption of a group with voucher lines under this account carries a remark; the banks'
    // caption below has none.
    EXPECT_EQ(customers->text(0), QStringLiteral("مشتریان و فروشندگان (سند صادر شده)"));
    EXPECT_EQ(customers->checkState(0), Qt::Checked);
    EXPECT_EQ(banks->text(0), QStringLiteral("بانک ها"));
    EXPECT_EQ(banks->checkState(0), Qt::Unchecked);

    f->edName->SetValue(QStringLiteral("اشخاص حقیقی"));
    // One edit now holds three changes: a new name, a dropped link and an added link. Only the
    // drop is forbidden, so the other two show whether the save is all or nothing.
    customers->setCheckState(0, Qt::Unchecked);
    banks->setCheckState(0, Qt::Checked);
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList{kLinkInUse});
    EXPECT_EQ(customers->checkState(0), Qt::Checked);
    EXPECT_TRUE(f->InEntryState());
    // The table is read while the form is still in entry: the old name proves that nothing was
    // written before the links were checked.
    EXPECT_EQ(value("SELECT CName FROM tbl_First_Tafsili WHERE KolCode = 103 AND MoeenCode = 1 AND Code = 1"),
              QStringLiteral("اشخاص"));
    EXPECT_EQ(rows(linksSql), QStringList{"1"});

    // with the tick back the same edit saves: name and both links together
    key(Qt::Key_F2);
    // The banks' tick and the new name survived the refusal, so the second F2 needs no new input.
    // A saved edit leaves the entry state, unlike a saved new row.
    EXPECT_FALSE(f->InEntryState());
  }, &shown);
  LedgerLauncher::Show_HesabFirstTafsili("103", "1", QStringLiteral("بدهکاران تجاری"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(value("SELECT CName FROM tbl_First_Tafsili WHERE KolCode = 103 AND MoeenCode = 1 AND Code = 1"),
            QStringLiteral("اشخاص حقیقی"));
  EXPECT_EQ(rows(linksSql), QStringList({"1", "2"}));
  // the bank accounts are now usable under the debtors' persons account
  EXPECT_EQ(value("SELECT count(*) FROM VW_HCodeTotal WHERE Kol = 103 AND Moeen = 1 AND FirstTafsili = 1 "
                  "AND SecondTafsili <> 0"),
            "4");
}

// A new first detail account cannot be linked while it is being inserted. It is saved first, then
// edited; ticking the link box reveals the groups. Here 103.1.2 ends up linked to group 3.
TEST_F(LedgerDetailTest, NewFirstDetailAccountIsLinkedByEditingIt) {
  bool shown = false;
  whenShown<TfrmFirstTafsili>([&](TfrmFirstTafsili* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->Value(), "2");  // numbered inside 103.1
    EXPECT_EQ(f->edKolCode->Value(), "103");
    EXPECT_EQ(f->edMoeenCode->Value(), "1");
    EXPECT_FALSE(f->chkLink->isEnabled());
    EXPECT_FALSE(f->chkLink->isChecked());
    EXPECT_FALSE(f->lstTafGroup->isVisibleTo(f));
    f->edName->SetValue(QStringLiteral("شرکت ها"));
    key(Qt::Key_F2);
    // The form is already waiting for another account, so the code just saved is typed back to
    // force a duplicate.
    f->edCode->SetValue("2");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("این کد حساب تفصیلی اول تکراری می باشد")});
    // Drops the refused entry, so that editRow can reach the saved row from the grid.
    key(Qt::Key_Escape);

    editRow(f, "2");
    EXPECT_TRUE(f->chkLink->isEnabled());
    EXPECT_FALSE(f->chkLink->isChecked());
    EXPECT_FALSE(f->lstTafGroup->isVisibleTo(f));
    // click() also emits clicked(), as a user's click does; setChecked() would emit only the
    // toggle signals.
    f->chkLink->click();
    EXPECT_TRUE(f->lstTafGroup->isVisibleTo(f));
    groupItem(f, "3")->setCheckState(0, Qt::Checked);
    key(Qt::Key_F2);
  }, &shown);
  LedgerLauncher::Show_HesabFirstTafsili("103", "1", "x");
  ASSERT_TRUE(shown);
  // Saving the link writes two things: the flag on the account here and the relation row checked
  // next.
  EXPECT_EQ(rows("SELECT CName, iLinkShenavar FROM tbl_First_Tafsili WHERE KolCode = 103 AND MoeenCode = 1 AND Code = 2"),
            QStringList{QStringLiteral("شرکت ها|1")});
  EXPECT_EQ(rows("SELECT TafGroupCode FROM tbl_HesabRelation WHERE KolCode = 103 AND MoeenCode = 1 AND Taf1Code = 2"),
            QStringList{"3"});

  // codes restart in another subsidiary account; a system first detail account
  // keeps its link box off
  exec("UPDATE tbl_AccSetting SET KolCode = 601, MoeenCode = 2, FirstTafasiliCode = 2 WHERE KindCode = 'Karmozd'");
  whenShown<TfrmFirstTafsili>([&](TfrmFirstTafsili* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->Value(), "3");
    key(Qt::Key_Escape);
    editRow(f, "2");
    EXPECT_FALSE(f->chkLink->isEnabled());
  });
  LedgerLauncher::Show_HesabFirstTafsili("601", "2", "x");
  whenShown<TfrmFirstTafsili>([&](TfrmFirstTafsili* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    // Numbering belongs to each subsidiary account: 601.2 offers 3, yet 501.1 starts at 1.
    EXPECT_EQ(f->edCode->Value(), "1");
  });
  LedgerLauncher::Show_HesabFirstTafsili("501", "1", "x");
}

// Each refusal in the table below rests on a row prepared here or seeded: a settings entry, a
// link, an account in a group or a voucher line. An account or group with none of them is deleted.
TEST_F(LedgerDetailTest, DeletionChecksOfDetailAccountsAndGroups) {
  exec("INSERT INTO tbl_First_Tafsili (KolCode, MoeenCode, Code, CName) VALUES (601, 2, 3, 'free')");
  exec("UPDATE tbl_AccSetting SET KolCode = 601, MoeenCode = 2, FirstTafasiliCode = 2 WHERE KindCode = 'Karmozd'");
  exec("INSERT INTO tbl_Second_Tafsili_Group (Code, CName, iType) VALUES (4, 'links only', 3), (5, 'empty', 1)");
  // This one link blocks two deletions: account 601.2.3, in spite of its name 'free', and group 4,
  // which has no accounts of its own.
  exec("INSERT INTO tbl_HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode) VALUES (601, 2, 3, 4)");
  exec("INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName) VALUES (6, 1, 'free party'), (7, 1, 'system party')");
  // Naming account 7 in the settings makes it a system account, while account 6 in the same group
  // stays free to delete.
  exec("UPDATE tbl_AccSetting SET KolCode = 103, MoeenCode = 1, FirstTafasiliCode = 1, SecondTafsiliCode = 7 "
       "WHERE KindCode = 'VAT_Sale'");
  struct Case {
    char list;  // 'f' first detail under 601.2, 'g' groups, 's' floating accounts of group 1
    const char* code;
    // An empty message means that the deletion goes through.
    QString message;
  } cases[] = {
      {'f', "2", QStringLiteral("این حساب سیستمی است امکان حذف تیست")},
      {'f', "3", QStringLiteral("این حساب به تفصیلی شناور لینک شده")},
      {'f', "1", kLines},
      {'g', "3", QStringLiteral("برای این گروه تفصیلی تعریف شده")},
      {'g', "4", QStringLiteral("این گروه به حساب های تفصیلی اول لینک شده")},
      {'g', "5", ""},
      {'s', "1", kLines},
      {'s', "7", QStringLiteral("این حساب سیستمی است امکان حذف تیست")},
      {'s', "6", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.list) + c.code);
    // Each case compares the whole list of messages, so those of the case before must go.
    answers.entries.clear();
    QString left;
    switch (c.list) {
      case 'f':
        whenShown<TfrmFirstTafsili>([&](TfrmFirstTafsili* f) { deleteRow(f, c.code); });
        LedgerLauncher::Show_HesabFirstTafsili("601", "2", "x");
        left = value("SELECT count(*) FROM tbl_First_Tafsili WHERE KolCode = 601 AND MoeenCode = 2 AND Code = :c",
                     {{"c", QString(c.code).toInt()}});
        break;
      case 'g':
        whenShown<TfrmTafsiliGroup>([&](TfrmTafsiliGroup* f) { deleteRow(f, c.code); });
        LedgerLauncher::Show_TafsiliGroup();
        left = value("SELECT count(*) FROM tbl_Second_Tafsili_Group WHERE Code = :c", {{"c", QString(c.code).toInt()}});
        break;
      default:
        whenShown<TfrmSecondTafsili>([&](TfrmSecondTafsili* f) { deleteRow(f, c.code); });
        LedgerLauncher::Show_HesabSecondTafsili("1", "x", 1);
        left = value("SELECT count(*) FROM tbl_Second_Tafsili WHERE Code = :c", {{"c", QString(c.code).toInt()}});
        break;
    }
    // The question comes first even when the deletion is then refused. Case f2 gives the question
    // and the system account message and keeps its row; case g5 gives the question alone and
    // leaves a count of 0.
    QStringList expected{kDeleteQuestion};
    if (!c.message.isEmpty()) expected << c.message;
    EXPECT_EQ(answers.texts(), expected);
    EXPECT_EQ(left, c.message.isEmpty() ? "0" : "1");
  }
}

// The group type decides both the grid's columns and the entry panels: type 1 shows contact data,
// type 2 bank data, type 3 just code and name.
TEST_F(LedgerDetailTest, FloatingAccountFormFollowsTheGroupType) {
  struct Case {
    int type;
    bool person, bank, other;
    QStringList fields;  // the visible columns
  } cases[] = {
      {1, true, false, true,
       {"Code", "CName", "PersonType", "Mobile", "Telephone", "TAXCodeMeli", "TAXShenaseMeli", "Address"}},
      {2, false, true, false, {"Code", "CName", "Bank_AccountNumber", "Bank_Terminal", "Bank_Address"}},
      {3, false, false, false, {"Code", "CName"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    whenShown<TfrmSecondTafsili>([&](TfrmSecondTafsili* s) {
      EXPECT_TRUE(s->isMaximized());
      QStringList visible;
      // Columns are collected in model order, so the comparison checks their order as well as
      // which are hidden.
      for (int i = 0; i < s->DBGridList->Model()->columnCount(); ++i)
        if (!s->DBGridList->isColumnHidden(i)) visible << s->DBGridList->Model()->fieldName(i);
      EXPECT_EQ(visible, c.fields);
      s->DBGridList->setFocus();
      key(Qt::Key_Insert);
      // isVisibleTo asks whether the panel would show along with its form, so the answer does not
      // depend on the form itself being on screen.
      EXPECT_EQ(s->pnlMobile->isVisibleTo(s), c.person);
      EXPECT_EQ(s->pnlBank->isVisibleTo(s), c.bank);
      EXPECT_EQ(s->btnOther->isVisibleTo(s), c.other);
    });
    // The case number serves as both group code and type, so the three cases open groups 1 to 3.
    LedgerLauncher::Show_HesabSecondTafsili(QString::number(c.type), "x", c.type);
  }
  // the bank list shows the bank data in place of the contact data
  whenShown<TfrmSecondTafsili>([&](TfrmSecondTafsili* s) {
    EXPECT_EQ(gridColumn(s->DBGridList, "Bank_AccountNumber"), QStringList({"1234-5678", "8765-4321"}));
    // Hidden columns still count in the model, so the position is looked up by field name.
    const int col = s->DBGridList->Model()->columnOfField("Bank_AccountNumber");
    EXPECT_EQ(s->DBGridList->model()->headerData(col, Qt::Horizontal).toString(), QStringLiteral("شماره حساب"));
  });
  LedgerLauncher::Show_HesabSecondTafsili("2", "x", 2);
}

// Fills a new party in two stages: the main form saves account 6, then the row is edited again to
// reach its further properties. One query at the end checks both sets of values in the same row.
TEST_F(LedgerDetailTest, PartyDataAndFurtherPropertiesAreSaved) {
  bool shown = false;
  whenShown<TfrmSecondTafsili>([&](TfrmSecondTafsili* s) {
    s->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(s->edCode->Value(), "6");
    // a title goes before a name typed into the empty box
    type(s->edName, QStringLiteral("ش"));
    // One typed letter becomes the whole title with a trailing space, ready for the name. SetValue
    // then replaces it all, so the title is not part of the saved name.
    EXPECT_EQ(s->edName->text(), QStringLiteral("شرکت محترم "));
    s->edName->SetValue(QStringLiteral("شرکت بتا"));
    type(s->edMobile, "09x12");
    EXPECT_EQ(s->edMobile->text(), "0912");  // digits only
    s->edTel->SetValue("021");
    s->mmoAddress->setPlainText(QStringLiteral("تهران"));
    // Index 1 is stored as TAXPersonType 2, and the price box further down likewise stores index 2
    // as PriceNumber 3.
    s->cmboType->setCurrentIndex(1);
    s->edCodeMeli->SetValue("123");
    s->edShenaseMeli->SetValue("10101");
    s->edEtebar->SetValue("2500000");
    s->edComment->SetValue(QStringLiteral("مشتری جدید"));
    key(Qt::Key_F2);
    key(Qt::Key_Escape);

    // further properties of the new row: region through its pop-up, ceilings, price
    gotoRow(s->DBGridList, "Code", "6");
    s->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(s->btnOther->isEnabled());
    whenShown<TfrmHesabMoshakhasat>([&](TfrmHesabMoshakhasat* d) {
      // A region code of 0 stands for none chosen yet.
      EXPECT_EQ(d->edMantaghePNL->sCodeValue, "0");
      // Three windows are nested here, and each callback is registered just before the click that
      // opens its window.
      whenShown<TfrmSearchMantghe>([&](TfrmSearchMantghe* m) {
        EXPECT_EQ(m->DBGridSearch->RowCount(), 1);
        key(Qt::Key_Return);
      });
      d->edMantaghePNL->btnSearch->click();
      // Choosing in the pop-up has to fill both the code that is saved and the name the user sees.
      EXPECT_EQ(d->edMantaghePNL->sCodeValue, "1");
      EXPECT_EQ(d->edMantaghePNL->edValue->text(), QStringLiteral("منطقه یک"));
      d->edEtebarCheck->SetValue("900000");
      d->edPorsant->SetValue("2.5");
      d->cmboPrice->setCurrentIndex(2);
      key(Qt::Key_F2);
    });
    s->btnOther->click();
  }, &shown);
  LedgerLauncher::Show_HesabSecondTafsili("1", QStringLiteral("مشتریان"), 1);
  ASSERT_TRUE(shown);
  // No save in this test may raise a message. The text after << is evaluated only on failure, so
  // last() is not called on an empty list.
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.last().toStdString();
  EXPECT_EQ(rows("SELECT GroupCode, CName, Mobile, Telephone, Address, TAXPersonType, TAXCodeMeli, TAXShenaseMeli, "
                 "Etebar, Comment, MantagheID, EtebarCheck, PorsantPercent, PriceNumber FROM tbl_Second_Tafsili "
                 "WHERE Code = 6"),
            QStringList{QStringLiteral("1|شرکت بتا|0912|021|تهران|2|123|10101|2500000|مشتری جدید|1|900000|2.50|3")});
}

// The added group 4 has type 1 like group 1, so the lookup lists these two and leaves out groups 2
// and 3.
TEST_F(LedgerDetailTest, GroupLookupOffersCounterpartyGroupsOnly) {
  exec("INSERT INTO tbl_Second_Tafsili_Group (Code, CName, iType) VALUES (4, 'همکاران', 1)");
  TfrmSearchGroupTafsili lookup;
  whenShown<TfrmSearchGroupTafsili>([&](TfrmSearchGroupTafsili* g) {
    EXPECT_EQ(gridColumn(g->DBGridSearch, "Code"), QStringList({"1", "4"}));
    // View rows count from 0, so row 1 is the second entry, group 4.
    g->DBGridSearch->GotoViewRow(1);
    key(Qt::Key_Return);
  });
  lookup.exec();
  // The dialog is a local object and outlives exec(), so its result fields can still be read after
  // it has closed.
  EXPECT_TRUE(lookup.bResult);
  EXPECT_EQ(lookup.sGroupCode, "4");
  EXPECT_EQ(lookup.sGroupName, QStringLiteral("همکاران"));
}
