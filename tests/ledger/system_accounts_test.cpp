// System accounts, cost centres and standard comments.
#include <QAction>
#include <QLineEdit>
#include <QToolBar>

#include "LedgerFixture.h"
#include "LedgerLauncher.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "gui/TGUI.h"
#include "settings/TAccSetting.h"
#include "settings/TComment.h"
#include "settings/TCostCenter.h"
#include "forms/UnsavedChanges.h"

using namespace ledgertest;

namespace {

const QString kMissing = QStringLiteral("این کد حساب در کدینگ حساب ها وجود ندارد");
const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");

class LedgerSettingsTest : public LedgerTest {
 protected:
  void editRole(TfrmAccSetting* f, const QString& kindName) {
    gotoRow(f->DBGridList, "KindName", kindName);
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
  }
  QString role(const QString& kind) {
    return value("SELECT KolCode || '.' || MoeenCode || '.' || FirstTafasiliCode || '.' || SecondTafsiliCode "
                 "FROM tbl_AccSetting WHERE KindCode = :k",
                 {{"k", kind}});
  }
};

}  // namespace

TEST_F(LedgerSettingsTest, RolesAreOnlyEditedAndNameAnAccountOfTheirLevel) {
  bool shown = false;
  whenShown<TfrmAccSetting>([&](TfrmAccSetting* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("تنظیم کدهای حسابداری"));
    // no add or delete, by button or key
    EXPECT_FALSE(f->btnAdd->isEnabled());
    EXPECT_FALSE(f->btnDelete->isEnabled());
    const int before = f->DBGridList->RowCount();
    EXPECT_EQ(before, 18);
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_FALSE(f->InEntryState());
    key(Qt::Key_Delete);
    EXPECT_TRUE(answers.entries.isEmpty());

    // the list shows "-" for the levels a role does not take
    gotoRow(f->DBGridList, "KindCode", "JaryanVosol");
    EXPECT_EQ(f->ADOQList.FieldByName("MoeenView").AsString(), "-");
    gotoRow(f->DBGridList, "KindCode", "Bedehkar");
    EXPECT_EQ(f->ADOQList.FieldByName("MoeenView").AsString(), "1");
    EXPECT_EQ(f->ADOQList.FieldByName("Taf1View").AsString(), "-");

    // a general-level role: only the general part is open
    editRole(f, QStringLiteral("اسناد در جریان وصول"));
    TTolvaneCoding* c = f->pnlCoding;
    EXPECT_EQ(f->edLevel->text(), QStringLiteral("حساب کل انتخاب شود"));
    EXPECT_EQ(f->edHesbName->text(), QStringLiteral("حساب های دریافتنی"));
    EXPECT_FALSE(c->edMoeenCode->isEnabled());
    EXPECT_FALSE(c->edTaf1->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), c->edKolCode);
    c->SetKolCode("999");  // no such account
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList{kMissing});
    EXPECT_TRUE(f->InEntryState());
    c->SetKolCode("101");
    key(Qt::Key_F2);
    EXPECT_FALSE(f->InEntryState());

    // a subsidiary-level role opens with its subsidiary part enabled, whatever came before
    editRole(f, QStringLiteral("بدهکاران"));
    EXPECT_EQ(f->edLevel->text(), QStringLiteral("حساب معین انتخاب شود"));
    EXPECT_TRUE(c->edMoeenCode->isEnabled());
    EXPECT_FALSE(c->edTaf1->isEnabled());
    c->SetMoeenCode("9");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.last(), kMissing);
    key(Qt::Key_Escape);

    // a full-code role takes an account that takes postings, picked with the lookup
    editRole(f, QStringLiteral("کارمزد بانکی"));
    EXPECT_EQ(f->edLevel->text(), QStringLiteral("حساب کامل انتخاب شود"));
    EXPECT_TRUE(c->edTaf2->isEnabled());
    whenShown<TfrmSearchHesab>([&](TfrmSearchHesab* s) {
      s->edSearch1->setText(QStringLiteral("اجاره"));
      ASSERT_EQ(s->DBGridList->RowCount(), 1);
      key(Qt::Key_Return);
    });
    c->btnSearch->click();
    EXPECT_EQ(c->GetCodeing(), "601-2-1-0");
    EXPECT_EQ(f->edHesbName->text(), QStringLiteral("هزینه ها - هزینه های اداری - اجاره"));
    key(Qt::Key_F2);
    EXPECT_FALSE(f->InEntryState());

    // a subsidiary account that has first detail accounts takes no postings
    editRole(f, QStringLiteral("کارمزد بانکی"));
    c->SetTaf1Code("0");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.last(), kMissing);
    key(Qt::Key_Escape);

    // the search matches role names, not codes
    f->edSearch->setText(QStringLiteral("اسناد"));
    EXPECT_EQ(f->DBGridList->RowCount(), 3);
    f->edSearch->setText("103");
    EXPECT_EQ(f->DBGridList->RowCount(), 0);
  }, &shown);
  LedgerLauncher::Show_AccSettingForm();
  ASSERT_TRUE(shown);
  // Esc on a refused role asks before what was typed goes
  const QString drop = UnsavedChanges::DefaultQuestion();
  EXPECT_EQ(answers.texts(), QStringList({kMissing, kMissing, drop, kMissing, drop}));
  EXPECT_EQ(role("JaryanVosol"), "101.3.0.0");  // the other parts as they stood
  EXPECT_EQ(role("Bedehkar"), "103.1.0.0");
  EXPECT_EQ(role("Karmozd"), "601.2.1.0");
}

TEST_F(LedgerSettingsTest, TheSystemAccountListAsksForTheChartRights) {
  restrictUser("(7, 6001, 1, 1, 0, 1)");
  bool shown = false;
  whenShown<TfrmAccSetting>([&](TfrmAccSetting* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(f->InEntryState());
  }, &shown);
  LedgerLauncher::Show_AccSettingForm();
  EXPECT_TRUE(shown);
  EXPECT_EQ(answers.texts(), QStringList{TSecurity::RefusalText(gdEdit)});
}

TEST_F(LedgerSettingsTest, CostCentres) {
  // a centre carried by an invoice row only
  exec("INSERT INTO tbl_CostCenter (Code, CName) VALUES (3, 'انبار'), (4, 'آزاد')");
  exec("UPDATE tbl_Factor_Detail SET CostCode = 3 WHERE FactorID = 101");
  exec("UPDATE tbl_Document_Detail SET CostCode = 2 WHERE ID = (SELECT min(ID) FROM tbl_Document_Detail)");
  bool shown = false;
  whenShown<TfrmCostCenter>([&](TfrmCostCenter* f) {
    EXPECT_EQ(f->windowTitle(), QStringLiteral("تعریف مرکز هزینه"));
    EXPECT_EQ(f->pnlHeader->text(), QString());
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->Value(), "5");
    EXPECT_TRUE(f->edCode->isEnabled());
    f->edCName->SetValue(QStringLiteral("فروشگاه"));
    key(Qt::Key_F2);
    // code 0 shows both messages once a centre 0 exists
    exec("INSERT INTO tbl_CostCenter (Code, CName) VALUES (0, 'هیچ')");
    f->edCode->SetValue("0");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("کد مرکز هزینه را وارد کنید"),
                                            QStringLiteral("این کد مرکز هزینه تکراری است")}));
    key(Qt::Key_Escape);
    answers.entries.clear();
    for (const char* code : {"1", "2", "3", "4"}) {
      gotoRow(f->DBGridList, "Code", code);
      f->DBGridList->setFocus();
      key(Qt::Key_Delete);
    }
    f->edSearch->setText(QStringLiteral("دفتر"));
    EXPECT_EQ(gridColumn(f->DBGridList, "CName"), QStringList{QStringLiteral("دفتر مرکزی")});
  }, &shown);
  LedgerLauncher::Show_CostCenter();
  ASSERT_TRUE(shown);
  const QString inUse = QStringLiteral("با این مرکز هزینه سند ثبت شده امکان حذف وجود ندارد");
  // 1: voucher lines; 2: a voucher line; 3: an invoice row; 4: free
  EXPECT_EQ(answers.texts(), QStringList({kDeleteQuestion, inUse, kDeleteQuestion, inUse, kDeleteQuestion, inUse,
                                          kDeleteQuestion}));
  EXPECT_EQ(rows("SELECT Code FROM tbl_CostCenter ORDER BY Code"), QStringList({"0", "1", "2", "3", "5"}));
}

TEST_F(LedgerSettingsTest, StandardCommentsAndTheirLookup) {
  bool shown = false;
  whenShown<TfrmComment>([&](TfrmComment* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("تعریف شرح های آماده"));
    EXPECT_TRUE(f->pnlFooter->isHidden());
    EXPECT_FALSE(f->btnPrint->isVisible());
    for (const QString& text : {QStringLiteral("بابت خرید"), QStringLiteral("بابت فروش"), QStringLiteral("O'Neil")}) {
      f->DBGridList->setFocus();
      key(Qt::Key_Insert);
      f->edComment->SetValue(text);
      key(Qt::Key_F2);
      key(Qt::Key_Escape);
    }
    gotoRow(f->DBGridList, "Comment", QStringLiteral("بابت فروش"));
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    f->edComment->SetValue(QStringLiteral("بابت فروش کالا"));
    key(Qt::Key_F2);
  }, &shown);
  LedgerLauncher::Show_Comment();
  ASSERT_TRUE(shown);
  EXPECT_EQ(rows("SELECT Comment FROM tbl_Comment ORDER BY ID"),
            QStringList({QStringLiteral("بابت خرید"), QStringLiteral("بابت فروش کالا"), QStringLiteral("O'Neil")}));

  // the pop-up narrows the list as the user types and hands back the row
  QWidget host;
  QLineEdit box(&host);
  TfrmSearchComment lookup(&host);
  whenShown<TfrmSearchComment>([&](TfrmSearchComment* s) {
    EXPECT_EQ(s->DBGridSearch->RowCount(), 3);
    type(s->edSearch, "O'N");
    EXPECT_EQ(s->DBGridSearch->RowCount(), 1);
    s->edSearch->setText(QStringLiteral("بابت"));
    EXPECT_EQ(s->DBGridSearch->RowCount(), 2);
    s->DBGridSearch->GotoViewRow(1);
    key(Qt::Key_Return);
  });
  TGUI::ShowSearchForm(&lookup, &box);
  EXPECT_TRUE(lookup.bResult);
  EXPECT_EQ(lookup.ADOQList.FieldByName("Comment").AsString(), QStringLiteral("بابت فروش کالا"));
}
