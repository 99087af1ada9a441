// The goods catalog: group tree, goods and services, units and storehouses:
// their codes, checks, refusals and rights.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

#include "PictureCheck.h"
#include "SalesLauncher.h"
#include "catalog/CatalogEntries.h"
#include "catalog/TGoods.h"
#include "catalog/TGoodsGroup.h"
#include "catalog/TServices.h"
#include "catalog/TUnits.h"
#include "catalog/TfrmOtherGoodsProp.h"
#include "catalog/TfrmPrices.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "db/ServerCall.h"
#include "goods/TSearchGoods.h"
#include "lookup/TSearchHesab.h"
#include "forms/TPagedListModel.h"
#include "forms/UnsavedChanges.h"
#include "HookGuard.h"
#include "ReportFakes.h"
#include "ledger/LedgerFixture.h"
#include "report/ReportUi.h"

using namespace ledgertest;
using testsupport::RecordingPresenter;

namespace {

// The question each permitted Delete key raises before anything is removed. In the expected
// message lists it stands ahead of the database's refusal, and it is missing where the user lacks
// the delete right, because that check comes first.
const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");

class CatalogTest : public LedgerTest {
 protected:
  // A fatal failure in the base SetUp returns only from that function, so it is asked for again
  // here. Without the check the launcher would be built on a database object that may not have
  // been made.
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
    SalesLauncher::RegisterSales(*launcher);
  }

  // An empty catalog: no invoices, goods or groups.
  void emptyCatalog() {
    // Children go before parents: invoice rows name goods by code, and goods name their group.
    // Units and storehouses stay, so goods inserted afterwards can still use UnitCode 1.
    exec("DELETE FROM tbl_Factor_Detail");
    exec("DELETE FROM tbl_Goods");
    exec("DELETE FROM tbl_GoodsGroup");
  }
  // This only updates: where the iGoodsLevel row is missing it changes nothing. The number is
  // bound as a string.
  void setLevel(int n) { exec("UPDATE tbl_Setting SET Value = :v WHERE Title = 'iGoodsLevel'", {{"v", QString::number(n)}}); }

  // Calls a deletion function; empty when it deleted, its refusal otherwise.
  QString callDelete(const QString& fn, const SqlParams& args) {
    // Success and refusal share one return value, so a test compares it with a single string:
    // empty means the function ran through, and any other text is the message the server raised.
    try {
      TServerCall call(dm->MainADOConnection, fn);
      // The SQL type follows the value's own type: a QString goes as text, anything else as
      // integer. So {"sCode", "1002"} must be passed as a string although it looks like a number,
      // while {"iCode", 2} stays an integer.
      for (const auto& [name, value] : args.values())
        call.Arg(name, value, value.typeId() == QMetaType::QString ? QStringLiteral("text") : QStringLiteral("integer"));
      call.Exec();
      return QString();
    } catch (const EDatabaseError& e) {
      // 23503 is PostgreSQL's foreign key violation. A mistake such as a wrong argument name
      // brings another state and fails here, and since the check is not fatal the message is still
      // returned for comparison.
      EXPECT_EQ(e.sqlState(), "23503") << e.message().toStdString();
      return e.message();
    }
  }
  // A result without rows reads as 0, so this is for count(*) queries, which give exactly one row.
  int count(const QString& sql) { return rows(sql).value(0).toInt(); }
};

}  // namespace

// Codes as the lists propose them, in an empty company.
TEST_F(CatalogTest, CodesFollowTheGroupPath) {
  emptyCatalog();
  TGoodsGroup g1;
  EXPECT_EQ(g1.NextCode(), "100");
  exec("INSERT INTO tbl_GoodsGroup (G1Code, CName, IsService) VALUES (100, 'الف', 0), (101, 'ب', 0), (200, 'خ', 1)");
  // The largest first-level code plus one, over goods and service groups together: with 100, 101
  // and 200 present the answer is 201, not the free 102.
  EXPECT_EQ(g1.NextCode(), "201");
  TGoodsGroup2 g2;
  g2.G1Code = "100";
  EXPECT_EQ(g2.NextCode(), "10");
  exec("INSERT INTO tbl_GoodsGroup (G1Code, G2Code, CName) VALUES (100, 10, 'الف 1'), (101, 12, 'ب 12')");
  // Only codes under the group's own parent count. Group 100 holds 10, so 11 follows; the 12
  // belongs to 101 and does not push the proposal to 13.
  EXPECT_EQ(g2.NextCode(), "11");
  TGoodsGroup3 g3;
  g3.G1Code = "100";
  g3.G2Code = "10";
  EXPECT_EQ(g3.NextCode(), "10");

  // A proposed code is the path's group codes joined, levels of 0 left out, and a four-digit
  // serial: 101, 12 and 0 give 101120001, and 100, 10 and 11 give 10010110001. Once the path holds
  // goods, the largest code there plus one is proposed.
  struct Case {
    const char* g1;
    const char* g2;
    const char* g3;
    const char* existing;  // a code already in the path, or null
    const char* proposed;
  } cases[] = {
      {"100", "0", "0", nullptr, "1000001"},
      {"100", "0", "0", "1000001", "1000002"},
      {"101", "12", "0", nullptr, "101120001"},
      {"101", "12", "0", "101120001", "101120002"},
      {"100", "10", "11", nullptr, "10010110001"},
      // a hand-typed code with a letter is the largest in text order: no proposal
      {"101", "12", "0", "9A", ""},
  };
  // The cases build on each other, because goods inserted by one remain for the next. A path's
  // empty case must therefore stand before the case that adds a code to it, and the lettered code
  // must come last for its path.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.g1) + "/" + c.g2 + "/" + c.g3);
    if (c.existing)
      exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode) VALUES (:c, 'x', :a, :b, :d, 1)",
           {{"c", c.existing}, {"a", QString(c.g1).toInt()}, {"b", QString(c.g2).toInt()}, {"d", QString(c.g3).toInt()}});
    TGoods goods;
    goods.sG1Code = c.g1;
    goods.sG2Code = c.g2;
    goods.sG3Code = c.g3;
    EXPECT_EQ(goods.NextCode(), c.proposed);
  }
  TServices services;
  // Services follow the same rule as goods: group 200 and serial 0001 give 2000001.
  services.sG1Code = "200";
  EXPECT_EQ(services.NextCode(), "2000001");
}

// What the database refuses to delete while something uses it, and deletes once free.
TEST_F(CatalogTest, DeletionsAreRefusedWhileUsed) {
  // 1001 and 1002 are on invoices of the year; an item on an invoice of an earlier year
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode) VALUES ('OLD1', 'قدیمی', 1, 1, 2), "
       "('FREE', 'آزاد', 1, 1, 1)");
  // The invoice is laid down from the top: the year, then its header 900, then the row naming
  // OLD1. Year 99 is not the working year, so the refusal for OLD1 shows that the server looks at
  // invoices of all years and not just the open one.
  exec("INSERT INTO tbl_FinancialYears (Code, YearName) SELECT 99, '1390' WHERE NOT EXISTS "
       "(SELECT 1 FROM tbl_FinancialYears WHERE Code = 99)");
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode) "
       "VALUES (900, 99, 1, '1390/01/01', 2)");
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, GoodsCode, IO, Tedad, Price) "
       "VALUES (900, 99, 2, 'OLD1', 1, 1, 10)");
  const QString goodsUsed = QStringLiteral("برای این کالا، فاکتور ثبت شده است!");
  // For groups the three arguments together name the level: 1, 0, 0 is the first-level group 1,
  // and 1, 1, 0 its sub-group. A 0 means that the level is not used.
  struct Case {
    const char* what;
    const char* fn;
    SqlParams args;
    QString refusal;  // empty: deleted
  } cases[] = {
      {"goods of an earlier year's invoice", "SP_SAL_DeleteGoods", {{"sCode", QStringLiteral("OLD1")}}, goodsUsed},
      {"goods of this year's invoice", "SP_SAL_DeleteGoods", {{"sCode", QStringLiteral("1002")}}, goodsUsed},
      {"a unit of goods", "SP_SAL_DeleteUnit", {{"iCode", 2}},
       QStringLiteral("این واحد برای کالا تعریف شده است، نمی توانید پاک کنید.")},
      {"a store of invoices", "SP_SAL_DeleteStoreHouse", {{"iCode", 2}},
       QStringLiteral("برای این انبار فاکتور ثبت شده است، نمی توانید پاک کنید.")},
      {"a first-level group with sub-groups", "SP_SAL_DeleteGoodsGroup", {{"iG1", 1}, {"iG2", 0}, {"iG3", 0}},
       QStringLiteral("این گروه کالا دارای زیر گروه است، نمی توانید پاک کنید.")},
      {"a sub-group with goods", "SP_SAL_DeleteGoodsGroup", {{"iG1", 1}, {"iG2", 1}, {"iG3", 0}},
       QStringLiteral("این گروه کالا دارای کالا است، نمی توانید پاک کنید.")},
      {"a service group with services", "SP_SAL_DeleteGoodsGroup", {{"iG1", 2}, {"iG2", 0}, {"iG3", 0}},
       QStringLiteral("در این گروه، خدمات تعریف شده است!")},
      {"unused goods", "SP_SAL_DeleteGoods", {{"sCode", QStringLiteral("FREE")}}, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(callDelete(QString::fromLatin1(c.fn), c.args), c.refusal);
  }
  // Of all the calls above only the one for FREE may have removed something. The refused ones must
  // leave their rows whole, so the goods, units and stores are read back and not just the
  // messages.
  EXPECT_EQ(rows("SELECT Code FROM tbl_Goods ORDER BY Code"), QStringList({"1001", "1002", "OLD1", "S01"}));
  EXPECT_EQ(count("SELECT count(*) FROM tbl_Units"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM tbl_StoreHouse"), 2);

  // the code of a used item cannot change: invoices name it by code
  EXPECT_THROW(exec("UPDATE tbl_Goods SET Code = 'NEW' WHERE Code = 'OLD1'"), EDatabaseError);

  // emptied, they go
  exec("INSERT INTO tbl_Units (Code, CName) VALUES (3, 'کیلو')");
  exec("INSERT INTO tbl_StoreHouse (Code, CName) VALUES (3, 'سوم')");
  EXPECT_EQ(callDelete("SP_SAL_DeleteUnit", {{"iCode", 3}}), QString());
  EXPECT_EQ(callDelete("SP_SAL_DeleteStoreHouse", {{"iCode", 3}}), QString());
  // From here the catalog is taken apart bottom up. The rows that hold goods go first, then the
  // goods, then sub-group 1/1, then group 1; the service S01 goes before its group 2. Any step
  // taken earlier would meet one of the refusals listed above.
  exec("DELETE FROM tbl_Factor_Detail");
  exec("DELETE FROM tbl_FormolTolid");
  for (const char* code : {"1001", "1002", "OLD1"})
    EXPECT_EQ(callDelete("SP_SAL_DeleteGoods", {{"sCode", QString::fromLatin1(code)}}), QString()) << code;
  EXPECT_EQ(callDelete("SP_SAL_DeleteGoodsGroup", {{"iG1", 1}, {"iG2", 1}, {"iG3", 0}}), QString());
  EXPECT_EQ(callDelete("SP_SAL_DeleteGoodsGroup", {{"iG1", 1}, {"iG2", 0}, {"iG3", 0}}), QString());
  EXPECT_EQ(callDelete("SP_SAL_DeleteGoods", {{"sCode", QStringLiteral("S01")}}), QString());
  EXPECT_EQ(callDelete("SP_SAL_DeleteGoodsGroup", {{"iG1", 2}, {"iG2", 0}, {"iG3", 0}}), QString());
  EXPECT_EQ(count("SELECT count(*) FROM tbl_GoodsGroup"), 0);
}

// A first-level goods group: with two levels its goods hold it, with three or
// four its sub-groups do.
TEST_F(CatalogTest, FirstLevelGroupDeletionFollowsTheNumberOfLevels) {
  emptyCatalog();
  struct Case {
    int level;
    const char* setup;
    QString refusal;
  } cases[] = {
      {2, "INSERT INTO tbl_Goods (Code, CName, G1Code, UnitCode) VALUES ('1000001', 'x', 100, 1)",
       QStringLiteral("در این گروه، کالا تعریف شده است!")},
      {3, "INSERT INTO tbl_GoodsGroup (G1Code, G2Code, CName) VALUES (100, 10, 'زیر')",
       QStringLiteral("این گروه کالا دارای زیر گروه است، نمی توانید پاک کنید.")},
      {4, "INSERT INTO tbl_GoodsGroup (G1Code, G2Code, CName) VALUES (100, 10, 'زیر')",
       QStringLiteral("این گروه کالا دارای زیر گروه است، نمی توانید پاک کنید.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The level is set before the group is filled, because the same deletion call must give a
    // different reason by level: at 2 the goods directly in group 100 hold it, at 3 and 4 its
    // sub-group 10 does.
    setLevel(c.level);
    exec("INSERT INTO tbl_GoodsGroup (G1Code, CName, IsService) VALUES (100, 'الف', 0)");
    exec(QString::fromLatin1(c.setup));
    EXPECT_EQ(callDelete("SP_SAL_DeleteGoodsGroup", {{"iG1", 100}, {"iG2", 0}, {"iG3", 0}}), c.refusal);
    exec("DELETE FROM tbl_Goods");
    // Only the sub-groups go. The first-level row has G2Code 0 and must survive, since the next
    // call has to delete it through the server function.
    exec("DELETE FROM tbl_GoodsGroup WHERE G2Code <> 0");
    EXPECT_EQ(callDelete("SP_SAL_DeleteGoodsGroup", {{"iG1", 100}, {"iG2", 0}, {"iG3", 0}}), QString());
    // Group 100 must really be gone, also because the next case inserts the same code again.
    EXPECT_EQ(count("SELECT count(*) FROM tbl_GoodsGroup"), 0);
  }
}

// Units: the tax code of a unit is its own unless it is 0; storehouses show
// every failing check; units and stores in use stay.
TEST_F(CatalogTest, UnitsAndStorehousesCheckTheirCodes) {
  bool shown = false;
  // The script is registered before the window is opened and runs while Show_UnitsForm is still at
  // work. The messages and table rows can therefore be checked right after that call.
  whenShown<TfrmUnits>([&](TfrmUnits* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("تعریف واحدهای اندازه گیری"));
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->Value(), "3");
    EXPECT_EQ(QApplication::focusWidget(), f->edName);  // the title first, not the tax code
    testsupport::PictureCheck pic(f, QSize(1600, 1000));
    pic.save(QStringLiteral("units_entry"));
    EXPECT_TRUE(pic.Visible(f->edName));
    // F2 saves and leaves the panel open for another unit, so one loop enters them all. The second
    // unit repeats tax code 12 and is refused, and the third is typed over it. A refused entry
    // uses up no code: the saved units get 3, 4 and 5. Tax code 0 may repeat.
    struct Row {
      const char* name;
      const char* tax;
    } units[] = {{"کیلو", "12"}, {"گرم", "12"}, {"متر", "0"}, {"لیتر", "0"}};
    for (const Row& u : units) {
      f->edName->SetValue(QString::fromUtf8(u.name));
      f->edCodeTax->SetValue(QString::fromLatin1(u.tax));
      key(Qt::Key_F2);
      if (f->edCodeTax->Value() != QLatin1String(u.tax)) f->edCodeTax->SetValue("0");  // refused: set back
    }
    key(Qt::Key_Escape);
    // editing a unit starts in its title too
    gotoRow(f->DBGridList, "Code", "4");
    f->btnEdit->trigger();
    EXPECT_EQ(QApplication::focusWidget(), f->edName);
    key(Qt::Key_Escape);
    // a unit named by goods stays
    gotoRow(f->DBGridList, "Code", "1");
    f->DBGridList->setFocus();
    key(Qt::Key_Delete);
  }, &shown);
  CatalogEntries::Show_UnitsForm();
  ASSERT_TRUE(shown);
  // Neither Esc adds a question about unsaved changes: the first finds an entry panel with nothing
  // new typed, the second an edit that was opened and left untouched.
  EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("این کد مالیاتی تکراری است"), kDeleteQuestion,
                                          QStringLiteral("این واحد برای کالا تعریف شده است، نمی توانید پاک کنید.")}));
  EXPECT_EQ(rows("SELECT Code, CName, CodeTax FROM tbl_Units WHERE Code > 2 ORDER BY Code"),
            QStringList({QStringLiteral("3|کیلو|12"), QStringLiteral("4|متر|0"), QStringLiteral("5|لیتر|0")}));
  // The recorder keeps adding across windows, so it is emptied before the storehouses; their
  // expected list would otherwise begin with the units' messages.
  answers.entries.clear();

  whenShown<TfrmStoreHouse>([&](TfrmStoreHouse* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->Value(), "3");
    EXPECT_TRUE(f->edCode->isReadOnly());
    // The box is read-only for the user, but SetValue from code still changes it. With code 0 and
    // an empty title, one F2 must report both faults, and the panel stays in entry so that they
    // can be corrected.
    f->edCode->SetValue("0");
    key(Qt::Key_F2);
    EXPECT_TRUE(f->InEntryState());
    f->edCode->SetValue("3");
    f->edName->SetValue(QStringLiteral("انبار سوم"));
    f->edComment->setPlainText(QStringLiteral("طبقه دوم"));
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
    // Store 2 is on invoices and stays; store 3 was made just above and goes. Both deletions ask
    // first, which is why the question appears twice but the refusal once.
    gotoRow(f->DBGridList, "Code", "2");
    f->DBGridList->setFocus();
    key(Qt::Key_Delete);
    gotoRow(f->DBGridList, "Code", "3");
    key(Qt::Key_Delete);
  }, &shown);
  CatalogEntries::Show_StoreHouse();
  EXPECT_EQ(answers.texts(),
            QStringList({QStringLiteral("لطفا کد انبار را وارد کنید."), QStringLiteral("لطفا عنوان انبار را وارد کنید."),
                         kDeleteQuestion, QStringLiteral("برای این انبار فاکتور ثبت شده است، نمی توانید پاک کنید."),
                         kDeleteQuestion}));
  EXPECT_EQ(rows("SELECT Code FROM tbl_StoreHouse ORDER BY Code"), QStringList({"1", "2"}));
}

// Goods of the path 1/1/0: a new item by keys, the other-tax rule, prices kept
// when the price dialog is cancelled, a duplicate code across kinds, a used
// item's code and its deletion.
TEST_F(CatalogTest, GoodsEntryKeepsItsRules) {
  // The path has to be set before the list opens, since it selects the rows shown and forms the
  // proposed code. Group 1/1 holds 1001 and 1002, so the grid has two rows and a new item gets
  // 1003.
  TGoods goods;
  goods.sG1Code = "1";
  goods.sG2Code = "1";
  goods.sTitle = QStringLiteral("تعریف کالا (لبنیات)");
  bool shown = false;
  whenShown<TfrmGoods>([&](TfrmGoods* f) {
    EXPECT_EQ(f->DBGridList->RowCount(), 2);
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->Value(), "1003");
    EXPECT_EQ(f->pnlUnit1->edValue->Value(), QStringLiteral("عدد"));
    EXPECT_EQ(f->cmboUnitFormulVar->currentText(), QStringLiteral("متغیر"));
    EXPECT_EQ(QApplication::focusWidget(), f->edName);
    f->edName->SetValue(QStringLiteral("پنیر"));
    // a percent of other taxes clears the fixed amount when the box is left
    f->edOtherTAXMoney->SetValue("5000");
    // The rule runs when the focus leaves this box, so the box must have the focus before Tab is
    // pressed; setting the value alone would not clear the 5000.
    f->edAvarez->setFocus();
    f->edAvarez->SetValue("9");
    key(Qt::Key_Tab);
    EXPECT_EQ(f->edOtherTAXMoney->Value(), "0");
    // prices: a cancelled dialog keeps what was there, a confirmed one keeps the new
    whenShown<TfrmPrices>([](TfrmPrices* p) {
      p->edPrice[0]->SetValue("1000");
      key(Qt::Key_Escape);
    });
    key(Qt::Key_F4);
    whenShown<TfrmPrices>([](TfrmPrices* p) {
      // The price is back at 0: the 1000 typed before Esc never reached the item.
      EXPECT_EQ(p->edPrice[0]->Value(), "0");
      p->edPrice[0]->SetValue("250000");
      p->edDarsad[0]->SetValue("150");
      key(Qt::Key_F2);  // refused: above 99.99
      // The refused 150 is replaced by the highest allowed value and the dialog stays open, so the
      // next F2 can confirm with 5.
      EXPECT_EQ(p->edDarsad[0]->Value(), "99.99");
      p->edDarsad[0]->SetValue("5");
      key(Qt::Key_F2);
    });
    f->edName->setFocus();
    key(Qt::Key_F4);
    // a service's code is taken too
    f->edCode->SetValue("S01");
    // Services are kept in tbl_Goods beside the goods, so S01 counts as a duplicate although this
    // list does not show it. The panel stays in entry with everything typed, and only the code has
    // to be put right.
    key(Qt::Key_F2);
    EXPECT_TRUE(f->InEntryState());
    f->edCode->SetValue("1003");
    key(Qt::Key_F2);
    EXPECT_EQ(f->edCode->Value(), "1004");  // ready for the next item
    key(Qt::Key_Escape);
    EXPECT_EQ(f->DBGridList->RowCount(), 3);

    // a used item keeps its code
    gotoRow(f->DBGridList, "Code", "1001");
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
    // Esc after this refusal asks about unsaved changes because the changed code is still in the
    // box. The Delete that follows then acts on the same row, 1001, which is refused as well.
    f->edCode->SetValue("1001X");
    key(Qt::Key_F2);
    EXPECT_TRUE(f->InEntryState());
    key(Qt::Key_Escape);
    key(Qt::Key_Delete);
    // the new one: the price dialog cancelled on edit keeps the saved prices
    gotoRow(f->DBGridList, "Code", "1003");
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    // The dialog must open with the saved 250000. The 1 typed here is dropped by Esc, so the later
    // F2 stores the new name with the old price.
    whenShown<TfrmPrices>([](TfrmPrices* p) {
      EXPECT_EQ(p->edPrice[0]->Value(), "250000");
      p->edPrice[0]->SetValue("1");
      key(Qt::Key_Escape);
    });
    key(Qt::Key_F4);
    f->edName->SetValue(QStringLiteral("پنیر لیقوان"));
    f->edName->setFocus();
    key(Qt::Key_F2);
    // Saving an edit leaves entry mode, while saving a new item above kept the panel open with the
    // next code ready.
    EXPECT_FALSE(f->InEntryState());
  }, &shown);
  goods.ListForm<TfrmGoods>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(answers.texts(),
            QStringList({UnsavedChanges::DefaultQuestion(),  // Esc on the typed price
                         QStringLiteral("درصد افزایش نمی تواند بزرگتر از 99.99 باشد!"), QStringLiteral("کد کالا تکراری است."),
                         QStringLiteral("برای این کالا، فاکتور ثبت شده است!"),
                         UnsavedChanges::DefaultQuestion(),  // Esc on the refused edit
                         kDeleteQuestion, QStringLiteral("برای این کالا، فاکتور ثبت شده است!"),
                         UnsavedChanges::DefaultQuestion()}));  // Esc on the price typed on edit
  // The row gathers the results of the steps above: the 9 percent with its fixed amount cleared to
  // 0, the confirmed price 250000 with 5 percent, and the name from the second edit. The defaults
  // seen at Insert are stored as unit 1 and IsUnitFormulVar 1.
  EXPECT_EQ(rows("SELECT Code, CName, G1Code, G2Code, G3Code, UnitCode, IsUnitFormulVar, Avarez, OtherTAXMoney, "
                 "Price_1, Darsad_1, Price_2, IsService, isACTIVE FROM tbl_Goods WHERE Code = '1003'"),
            QStringList({QStringLiteral("1003|پنیر لیقوان|1|1|0|1|1|9.00|0|250000|5.00|0|0|0")}));
  EXPECT_EQ(count("SELECT count(*) FROM tbl_Goods WHERE Code = '1001'"), 1);
}

// Goods and services refuse what the user may not do; the group list does
// not open without the view right.
TEST_F(CatalogTest, RightsGuardTheLists) {
  struct Case {
    const char* what;
    const char* role;  // (user, 6002, view, new, edit, delete)
    int key;
    Qt::KeyboardModifiers mod;
    QString refusal;
  } cases[] = {
      {"new", "(7, 6002, 1, 0, 1, 1)", Qt::Key_Insert, Qt::NoModifier, TSecurity::RefusalText(gdNew)},
      {"edit", "(7, 6002, 1, 1, 0, 1)", Qt::Key_Return, Qt::ControlModifier, TSecurity::RefusalText(gdEdit)},
      {"delete", "(7, 6002, 1, 1, 1, 0)", Qt::Key_Delete, Qt::NoModifier, TSecurity::RefusalText(gdDelete)},
  };
  restrictUser("(7, 6002, 1, 1, 1, 1)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The grant row is replaced for every case, so user 7 has one row for the role with a single
    // right taken away. The lists obey it without another call to restrictUser.
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 7");
    exec(QStringLiteral("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
                        "VALUES ") +
         QString::fromLatin1(c.role));
    for (bool service : {false, true}) {
      answers.entries.clear();
      // Both windows derive from TfrmCatalogItem, so one script serves goods and services, which
      // stand under the same role 6002.
      auto script = [&](TfrmCatalogItem* f) {
        f->DBGridList->setFocus();
        key(c.key, c.mod);
        EXPECT_FALSE(f->InEntryState());
      };
      if (service) {
        TServices s;
        s.sG1Code = "2";
        whenShown<TfrmServices>([&](TfrmServices* f) { script(f); });
        s.ListForm<TfrmServices>();
      } else {
        TGoods g;
        g.sG1Code = "1";
        g.sG2Code = "1";
        whenShown<TfrmGoods>([&](TfrmGoods* f) { script(f); });
        g.ListForm<TfrmGoods>();
      }
      // Exactly one message: the missing right stops the key before the deletion question or the
      // entry panel can appear.
      EXPECT_EQ(answers.texts(), QStringList{c.refusal}) << service;
    }
  }
  EXPECT_EQ(count("SELECT count(*) FROM tbl_Goods"), 3);

  exec("UPDATE tbl_UserRoles SET View_Grant = 0 WHERE UserID = 7");
  answers.entries.clear();
  bool shown = false;
  // This window must not appear, so its script would go on waiting after the list has returned. It
  // is cancelled to keep it from running on a later window.
  auto waiting = whenShown<TfrmGoodsGroup>([](TfrmGoodsGroup*) {}, &shown);
  TGoodsGroup group;
  group.ListForm<TfrmGoodsGroup>();
  cancel(waiting);
  EXPECT_FALSE(shown);
  EXPECT_EQ(answers.texts(), QStringList{TSecurity::RefusalText(gdView)});
}

// From the menu entry in a new company, by keys: three levels, a group, a
// sub-group and two goods with prices (F4) and an account (F6). Both goods are
// offered by the goods lookup and an invoice row finds their prices.
TEST_F(CatalogTest, KeyboardScenarioFromTheMenuEntry) {
  emptyCatalog();
  // Without the setting the program has to ask for the number of levels. The choice 1 is stored as
  // 3, and the sub-windows must not ask again, so the count stays at one.
  exec("DELETE FROM tbl_Setting WHERE Title = 'iGoodsLevel'");
  int asked = 0;
  methods->chooseGoodsLevel = [&] {
    ++asked;
    return 1;  // three levels
  };
  // Each script is registered just before the key that opens its window, and the account search is
  // registered inside the F6 dialog because F3 opens it from there. The ASSERT leaves only this
  // lambda, not the test. The closing F2 saves the item with the prices and account taken over
  // from the dialogs.
  auto addGoods = [&](TfrmGoods* f, const QString& name, const QString& price) {
    key(Qt::Key_Insert);
    ASSERT_TRUE(f->InEntryState());
    type(f->edName, name);
    whenShown<TfrmPrices>([&](TfrmPrices* p) {
      type(p->edPrice[0], price);
      key(Qt::Key_F2);
    });
    key(Qt::Key_F4);
    whenShown<TfrmOtherGoodsProp>([&](TfrmOtherGoodsProp* p) {
      whenShown<TfrmSearchHesab>([](TfrmSearchHesab*) { key(Qt::Key_Return); });
      key(Qt::Key_F3);
      EXPECT_NE(p->sKol, "0");
      key(Qt::Key_F2);
    });
    key(Qt::Key_F6);
    key(Qt::Key_F2);
  };
  bool shown = false;
  // The scripts are nested as the windows are: Return on a group opens its sub-groups. With three
  // levels, Return on a sub-group opens the goods directly, with no third group list between.
  whenShown<TfrmGoodsGroup>([&](TfrmGoodsGroup* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(f->edCode->Value(), "100");
    type(f->edName, QStringLiteral("لوازم"));
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
    ASSERT_EQ(f->DBGridList->RowCount(), 1);
    whenShown<TfrmGoodsGroup2>([&](TfrmGoodsGroup2* g) {
      EXPECT_EQ(g->pnlHeader->text(), QStringLiteral("تعریف گروه فرعی اول (لوازم)"));
      g->DBGridList->setFocus();
      key(Qt::Key_Insert);
      EXPECT_EQ(g->edCode->Value(), "10");
      type(g->edName, QStringLiteral("برقی"));
      key(Qt::Key_F2);
      key(Qt::Key_Escape);
      whenShown<TfrmGoods>([&](TfrmGoods* goods) {
        EXPECT_EQ(goods->pnlHeader->text(), QStringLiteral("تعریف کالا (برقی)"));
        goods->DBGridList->setFocus();
        addGoods(goods, QStringLiteral("کتری"), "1200000");
        addGoods(goods, QStringLiteral("اتو"), "2500000");
        // The first Esc ends the entry that stays open after the last save, so the grid can be
        // read; the second closes the window.
        key(Qt::Key_Escape);
        EXPECT_EQ(gridColumn(goods->DBGridList, "Code"), QStringList({"100100001", "100100002"}));
        key(Qt::Key_Escape);
      });
      key(Qt::Key_Return);
      key(Qt::Key_Escape);
    });
    key(Qt::Key_Return);
  }, &shown);
  launcher->Show_GoodsGroup();
  ASSERT_TRUE(shown);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rows("SELECT Value FROM tbl_Setting WHERE Title = 'iGoodsLevel'"), QStringList{"3"});
  EXPECT_EQ(rows("SELECT Code, CName, G1Code, G2Code, G3Code, Price_1, Kol > 0 FROM tbl_Goods ORDER BY Code"),
            QStringList({QStringLiteral("100100001|کتری|100|10|0|1200000|true"),
                         QStringLiteral("100100002|اتو|100|10|0|2500000|true")}));

  // the lookup offers both; an invoice row reads name, unit and first price
  TSearchGoods lookup;
  whenShown<TfrmSearchGoods>([](TfrmSearchGoods* s) {
    EXPECT_EQ(s->Model->RecordCount(), 2);
    key(Qt::Key_Escape);
  });
  lookup.ShowShearch();
  // Both goods were saved with the default unit, and the price must be the one typed in the F4
  // dialog.
  for (const auto& [code, price] : {std::pair{"100100001", "1200000"}, std::pair{"100100002", "2500000"}}) {
    QString name, unit, price1;
    ASSERT_TRUE(methods->GET_GoodsInfo(code, name, unit, price1));
    EXPECT_EQ(unit, QStringLiteral("عدد"));
    EXPECT_EQ(price1, price);
  }
}

// Every catalog list prints its rows with its template: goods at each depth
// with their group names, services, the three group levels, units and stores.
TEST_F(CatalogTest, EveryListPrintsItsRowsWithItsTemplate) {
  RecordingPresenter presenter;
  // Declared after the presenter so that it is destroyed first, while the presenter whose address
  // it installed still exists.
  testsupport::HookGuard scoped;
  scoped.install(&ReportUi::setPresenter, &presenter);
  exec("INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName) VALUES (1, 1, 10, 'پاستوریزه')");
  // Moving 1002 into the new third-level group gives the four-level list a row to print, while
  // 1001 stays directly in 1/1 for the three-level one.
  exec("UPDATE tbl_Goods SET G3Code = 10 WHERE Code = '1002'");
  // The level is set on the object itself, so one test can open the list at every depth without
  // touching the stored setting. Both values are captured by copy because the inner lambda runs
  // after this one has returned; g3 points to a string literal, which outlives it.
  auto goodsAt = [](int level, const char* g3) {
    return [level, g3] {
      TGoods g;
      g.iGoodsLevel = level;
      g.sG1Code = "1";
      g.sG2Code = level >= 3 ? "1" : "0";
      g.sG3Code = g3;
      g.ListForm<TfrmGoods>();
    };
  };
  // This item has no sub-group, as goods have with two levels. Its price also shows the grouping
  // of digits: 1250000 must print as 1,250,000.
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, UnitCode, Price_1) VALUES ('2001', 'برنج', 1, 1, 1250000)");
  struct Case {
    const char* file;
    std::function<void()> open;
    QStringList texts;  // what the pages print
  } cases[] = {
      {"Goods_Lvl2.fr3", goodsAt(2, "0"), {QStringLiteral("برنج"), QStringLiteral("1,250,000"), QStringLiteral("مواد غذایی")}},
      {"Goods_Lvl3.fr3", goodsAt(3, "0"), {QStringLiteral("شیر پاستوریزه"), QStringLiteral("لبنیات")}},
      {"Goods_Lvl4.fr3", goodsAt(4, "10"), {QStringLiteral("ماست"), QStringLiteral("لبنیات"), QStringLiteral("پاستوریزه")}},
      {"Services.fr3",
       [] {
         TServices s;
         s.sG1Code = "2";
         s.ListForm<TfrmServices>();
       },
       {QStringLiteral("حمل و نقل"), QStringLiteral("خدمات")}},
      {"GoodsGroup.fr3", [] { TGoodsGroup g; g.ListForm<TfrmGoodsGroup>(); }, {QStringLiteral("مواد غذایی")}},
      {"GoodsGroup2.fr3",
       [] {
         TGoodsGroup2 g;
         g.G1Code = "1";
         g.ListForm<TfrmGoodsGroup2>();
       },
       {QStringLiteral("لبنیات")}},
      {"GoodsGroup3.fr3",
       [] {
         TGoodsGroup3 g;
         g.G1Code = "1";
         g.G2Code = "1";
         g.ListForm<TfrmGoodsGroup3>();
       },
       {QStringLiteral("پاستوریزه")}},
      {"UnitPrint.fr3", [] { CatalogEntries::Show_UnitsForm(); }, {QStringLiteral("کارتن"), QStringLiteral("1627")}},
      {"StorePrint.fr3", [] { CatalogEntries::Show_StoreHouse(); }, {QStringLiteral("انبار فروشگاه")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Both records are emptied for each list, so one that prints nothing cannot pass on the pages
    // of the list before it.
    presenter.calls.clear();
    presenter.prepared.reset();
    // The common base class matches whichever list the case opens, so one script prints them all.
    whenShown<TfrmBaseEntity>([&](TfrmBaseEntity* f) {
      f->DBGridList->setFocus();
      key(Qt::Key_P, Qt::ControlModifier);
    });
    c.open();
    EXPECT_EQ(presenter.calls, QStringList{"preview"});
    ASSERT_TRUE(presenter.prepared);
    QStringList pages;
    for (int p = 0; p < presenter.prepared->pageCount(); ++p) pages << presenter.prepared->pageText(p);
    const QString all = pages.join('\n');
    for (const QString& t : c.texts) EXPECT_TRUE(all.contains(t)) << t.toStdString() << "\n" << all.toStdString();
    EXPECT_TRUE(all.contains(dm->sCompamy_Name_ReportTitle));
  }
}

// An edit of an item another computer deleted meanwhile is reported, not saved;
// the panel keeps what was typed.
TEST_F(CatalogTest, EditOfAnItemDeletedMeanwhileIsReported) {
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode) VALUES ('1009', 'پنیر', 1, 1, 1)");
  TGoods goods;
  goods.sG1Code = "1";
  goods.sG2Code = "1";
  whenShown<TfrmGoods>([&](TfrmGoods* f) {
    gotoRow(f->DBGridList, "Code", "1009");
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
    f->edName->SetValue(QStringLiteral("پنیر سفید"));
    // This plays the other computer: the row goes after the edit has begun and before F2, so the
    // save finds nothing to update.
    exec("DELETE FROM tbl_Goods WHERE Code = '1009'");
    key(Qt::Key_F2);
    EXPECT_TRUE(f->InEntryState());
    EXPECT_EQ(f->edName->Value(), QStringLiteral("پنیر سفید"));
    key(Qt::Key_Escape);
  });
  goods.ListForm<TfrmGoods>();
  // Esc then asks before the typed name goes
  EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("این ردیف توسط کاربر دیگری حذف شده است."),
                                          UnsavedChanges::DefaultQuestion()}));
  // The save must not bring the item back by inserting it anew.
  EXPECT_EQ(count("SELECT count(*) FROM tbl_Goods WHERE Code = '1009'"), 0);
}
