// Production formulas (the window, its rows, copy and paste, prices, the
// consumption invoice of a production invoice), the parties book and the
// sales regions.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "forms/UnsavedChanges.h"
#include "HookGuard.h"
#include "InvoiceFixture.h"
#include "PictureCheck.h"
#include "ReportFakes.h"
#include "SalesBooksEntries.h"
#include "SalesLauncher.h"
#include "TestFiles.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "launcher/TMainClass.h"
#include "regions/TManategh.h"
#include "regions/TfrmCitySearch.h"
#include "report/ReportUi.h"
#include "telephone/TTelephone.h"
#include "telephone/TfrmTelephoneFields.h"
#include "tolid/TTolid.h"
#include "tolid/TfrmFormulTolid.h"
#include "tolid/TfrmTolid_DataEntry.h"
#include "tolid/TfrmView_MasrafFactor.h"

using namespace salestest;
using testsupport::RecordingPresenter;

namespace {

// Extends the invoice fixture with three products, P1 to P3, that start without a formula, and
// with two readers that turn stock and formula rows into plain text. Tests insert the formula they
// need themselves, so a product left alone serves as the empty case.
class SalesBooksTest : public InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // inserts would run on a half-built fixture.
    if (HasFatalFailure()) return;
    hooks.set(TFactors::FormolTolidHook, TFactors::FormolTolidHook);
    hooks.set(TFactors::MasrafFactorHook, TFactors::MasrafFactorHook);
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode) VALUES "
         "('P1', 'پنیر', 1, 1, 1), ('P2', 'کره', 1, 1, 1), ('P3', 'دوغ', 1, 1, 1)");
  }
  // Net quantity of a goods item in a store over every invoice row.
  QString netStock(const QString& goods, int store) {
    // IO 1 counts as goods in, 2 as goods out and other values as nothing. Without rows the sum is
    // NULL, which COALESCE turns into 0, so callers can compare or subtract without an empty case.
    return value("SELECT COALESCE(SUM(CASE IO WHEN 1 THEN Tedad WHEN 2 THEN -Tedad ELSE 0 END), 0)::numeric(18,0) "
                 "FROM tbl_Factor_Detail WHERE GoodsCode = :g AND StoreCode = :s",
                 {{"g", goods}, {"s", store}});
  }
  // Gives one text per material, such as "1001|2|1|10000" for goods, quantity, production quantity
  // and price. The casts drop decimals and the fixed order makes lists comparable; other columns,
  // such as Bed_K, have to be checked separately.
  QStringList formula(const QString& product) {
    return rows("SELECT MasrafGoods, Tedad::numeric(18,0), TedadTolid::numeric(18,0), Price::numeric(25,0) "
                "FROM tbl_FormolTolid WHERE TolidGoods = :p ORDER BY MasrafGoods",
                {{"p", product}});
  }
};

// ---------------------------------------------------------------- formulas

TEST_F(SalesBooksTest, TheCostPriceIsTheSumOfQuantityTimesPriceWhateverTheProductionQuantity) {
  // 2 x 10000 + 3 x 5000 = 35000. The production quantities 7 and 1 differ on purpose: dividing by
  // them would give another sum.
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price) VALUES "
       "('P1', '1001', 2, 7, 10000), ('P1', '1002', 3, 1, 5000)");
  EXPECT_EQ(TTolid::Calc_FinalPrice("P1").toString(), "35000");
  EXPECT_EQ(TTolid::Calc_FinalPrice("P2").toString(), "0");
  TTolid t;
  t.PrepareFormolTolid();
  TfrmFormulTolid* f = t.frmFormul;
  // Moving to a product in the left grid is what loads its materials, so this has to come before
  // reading DBGridMasraf or the total label.
  gotoRow(f->DBGridTolid, "Code", "P1");
  EXPECT_EQ(t.SelectedProduct(), "P1");
  EXPECT_EQ(gridColumn(f->DBGridMasraf, "MasrafGoods"), (QStringList{"1001", "1002"}));
  // quantities without their empty decimals, prices grouped
  EXPECT_EQ(gridColumn(f->DBGridMasraf, "Tedad"), (QStringList{"2", "3"}));
  EXPECT_EQ(gridColumn(f->DBGridMasraf, "TedadTolid"), (QStringList{"7", "1"}));
  EXPECT_EQ(gridColumn(f->DBGridMasraf, "Price"), (QStringList{"10,000", "5,000"}));
  testsupport::PictureCheck(f, QSize(1600, 1000)).save("production_formula");
  EXPECT_EQ(f->lblSum->text(), QStringLiteral("قیمت تمام شده : 35,000 ریال "));
  // a product without materials shows no line
  gotoRow(f->DBGridTolid, "Code", "P2");
  EXPECT_TRUE(f->ADOQMasraf.IsEmpty());
  EXPECT_EQ(f->lblSum->text(), "");
  // isVisibleTo asks whether the button would show if the form did, so the check does not depend
  // on the form being on screen.
  EXPECT_FALSE(f->btnKasri->isVisibleTo(f));
}

TEST_F(SalesBooksTest, AMaterialAlreadyUsedIsRefusedOnAddButItsEditIsNot) {
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price) VALUES ('P1', '1001', 2, 1, 10000)");
  TTolid t;
  t.PrepareFormolTolid();
  TfrmFormulTolid* f = t.frmFormul;
  gotoRow(f->DBGridTolid, "Code", "P1");

  struct Case {
    QString goods, tedad, tedadTolid, message;
  };
  // Each case breaks one rule. The zero quantities use 1002, which is not yet in the formula, so
  // the duplicate check cannot answer in their place.
  const QList<Case> refused = {
      {"1001", "1", "1", QStringLiteral("این کد کالا در فرمول تولید استفاده شده")},
      {"", "1", "1", QStringLiteral("کالای مصرف را انتخاب نمایید")},
      {"1002", "0", "1", QStringLiteral("تعداد نمی تواند صفر باشد")},
      {"1002", "1", "0", QStringLiteral("تعداد تولید نمی تواند صفر باشد")},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.message.toStdString());
    // Emptied each round, because texts() is compared as a whole and must hold just this round's
    // refusal and the question asked on cancel.
    answers.entries.clear();
    // The callback is registered before ADD_Masraf opens the dialog, since its steps have to run
    // while that call is still in progress.
    whenShown<TfrmTolid_DataEntry>([&](TfrmTolid_DataEntry* d) {
      d->SetGoods(c.goods);
      d->edTedad->SetValue(c.tedad);
      d->edTedadTolid->SetValue(c.tedadTolid);
      d->btnOKClick();
      EXPECT_TRUE(d->isVisible());
      d->btnCancelClick();
    });
    t.ADD_Masraf("P1");
    // the cancel asks before it drops what the dialog held
    EXPECT_EQ(answers.texts(), QStringList({c.message, UnsavedChanges::DefaultQuestion()}));
  }
  // None of the four refused entries reached the table, and the existing row kept its values.
  EXPECT_EQ(formula("P1"), QStringList{"1001|2|1|10000"});

  // a new material takes the last purchase price, a whole number quantity
  whenShown<TfrmTolid_DataEntry>([&](TfrmTolid_DataEntry* d) {
    d->SetGoods("1002");
    EXPECT_EQ(d->edGoodsName->Value(), "ماست");
    d->edTedad->SetValue("3");
    d->edPrice->SetValue("5000");
    d->btnOKClick();
  });
  t.ADD_Masraf("P1");
  // the edit of the used material is no duplicate
  gotoRow(f->DBGridMasraf, "MasrafGoods", "1001");
  whenShown<TfrmTolid_DataEntry>([&](TfrmTolid_DataEntry* d) {
    // The material's code is locked during an edit, so an edit can change quantities and price but
    // cannot turn the row into another material.
    EXPECT_FALSE(d->edGoodsCode->isEnabled());
    EXPECT_EQ(d->edTedad->Value(), "2");
    d->edTedad->SetValue("4");
    d->btnOKClick();
  });
  t.EDIT_Masraf();
  EXPECT_EQ(formula("P1"), (QStringList{"1001|4|1|10000", "1002|3|1|5000"}));
  // 4 x 10000 + 3 x 5000 = 55000: the total follows both the added row and the edited quantity.
  EXPECT_EQ(f->lblSum->text(), QStringLiteral("قیمت تمام شده : 55,000 ریال "));
  // The reload after the edit must keep the cursor on 1001, because the delete below acts on the
  // current row.
  EXPECT_EQ(f->DBGridMasraf->DataSet()->Value(f->DBGridMasraf->CurrentRecord(),
                                               f->ADOQMasraf.FieldIndex("MasrafGoods")).toString(),
            "1001");

  // delete one, then all (the question's answer decides)
  answers.answers = {false, true};
  // The first answer is no, so both rows stay; the second is yes and removes the current row,
  // 1001, leaving 1002 for the full delete.
  t.DELETE_Masraf();
  EXPECT_EQ(formula("P1").size(), 2);
  t.DELETE_Masraf();
  EXPECT_EQ(formula("P1"), QStringList{"1002|3|1|5000"});
  answers.answers = {true};
  t.DELETE_ALLFormula();
  EXPECT_TRUE(formula("P1").isEmpty());
  EXPECT_EQ(answers.last(), QStringLiteral("از حذف کامل فرمول تولید اطمینان دارید ؟"));
}

TEST_F(SalesBooksTest, PasteIsRefusedOntoAFormulaAndOneCopyPastesTwice) {
  // Bed_K and Bed_M are filled because formula() does not read them; the count of Bed_K near the
  // end shows that paste carries Bed_K over as well.
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price, Bed_K, Bed_M) VALUES "
       "('P1', '1001', 2, 1, 10000, 601, 1), ('P1', '1002', 3, 2, 5000, 601, 1)");
  TTolid t;
  t.PrepareFormolTolid();
  TfrmFormulTolid* f = t.frmFormul;
  gotoRow(f->DBGridTolid, "Code", "P2");
  // Nothing has been copied yet, so this paste has to be refused even though P2 is empty and could
  // take a formula.
  t.PasteFormula();
  EXPECT_EQ(answers.last(), QStringLiteral("فرمولی در حافظه  وجود ندارد"));
  gotoRow(f->DBGridTolid, "Code", "P1");
  t.CopyFormula();
  // The cursor is still on P1, which has the formula just copied. The paste is refused rather than
  // merged, and P1 keeps its two rows.
  t.PasteFormula();
  EXPECT_EQ(answers.last(), QStringLiteral("برای چسباندن فرمول باید فرمول کالای انتخابی خالی باشد"));
  EXPECT_EQ(formula("P1").size(), 2);
  // One CopyFormula serves both products, so a paste must not use up the copy. P3 would stay empty
  // if it did.
  for (const QString product : {"P2", "P3"}) {
    gotoRow(f->DBGridTolid, "Code", product);
    t.PasteFormula();
    EXPECT_EQ(formula(product), formula("P1")) << product.toStdString();
  }
  // Two rows for each of P1, P2 and P3 make six.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_FormolTolid WHERE Bed_K = 601"), "6");
  // The grid shows the rows pasted onto P3 without the product being selected again, so the paste
  // itself reloads the materials.
  EXPECT_EQ(f->DBGridMasraf->RowCount(), 2);
}

TEST_F(SalesBooksTest, PriceRefreshesTakeTheLastAndAveragePurchasePrices) {
  // The prices start at 1, a value no purchase below has, so a refresh that did nothing could not
  // pass.
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price) VALUES "
       "('P1', '1001', 2, 1, 1), ('P1', '1002', 3, 1, 1), ('P1', 'S01', 1, 1, 1)");
  // two purchases of milk at different prices
  put({{"1001", "1", "400000"}, {"1002", "2", "150000"}});
  // The second purchase is dated a day later and has another price for 1001, which makes 500000
  // the last price and lets the two kinds of refresh differ.
  Header h;
  h.title = 2;
  h.date = "1403/02/02";
  save(h);
  put({{"1001", "3", "500000"}});
  h.date = "1403/02/03";
  save(h);
  TTolid t;
  t.PrepareFormolTolid();
  gotoRow(t.frmFormul->DBGridTolid, "Code", "P1");
  // %1 is replaced by the price column under test. The left join keeps materials that have no
  // purchase, and COALESCE gives them 0, so the list has a line for S01 too.
  const QString expected =
      "SELECT F.MasrafGoods || '|' || COALESCE(round(P.%1, 2), 0)::numeric(25,0) FROM tbl_FormolTolid AS F "
      "LEFT JOIN FUN_SAL_GoodsPrice(0, '', '') AS P ON P.GoodsCode = F.MasrafGoods WHERE F.TolidGoods = 'P1' "
      "ORDER BY F.MasrafGoods";
  const QString actual = "SELECT MasrafGoods || '|' || Price::numeric(25,0) FROM tbl_FormolTolid "
                         "WHERE TolidGoods = 'P1' ORDER BY MasrafGoods";
  t.Update_Price(tLast, "P1");
  EXPECT_EQ(rows(actual), rows(expected.arg("LastPrice")));
  // A fixed number beside the comparison: two queries that agreed on a wrong price would still
  // fail here.
  EXPECT_EQ(rows(actual).first(), "1001|500000");
  EXPECT_EQ(answers.last(), QStringLiteral("قیمت ها بروز شد"));
  t.Update_Price(tAVG, "P1");
  EXPECT_EQ(rows(actual), rows(expected.arg("AVGPrice_Advari")));
  EXPECT_EQ(rows(actual).last(), "S01|0");  // never bought
}

// ---------------------------------------------------------------- production invoice

TEST_F(SalesBooksTest, AProductionInvoiceConsumesItsMaterialsAndTakesThemAlong) {
  // One P1 takes two of 1002, so an invoice for 10 must use 20 and one for 5 must use 10.
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price) VALUES ('P1', '1002', 2, 1, 150000)");
  // Store 2 may already hold movements of 1002, so the test compares differences from this figure
  // instead of absolute stock.
  const QString before = netStock("1002", 2);
  put({{"P1", "10", "300000"}});
  // Title 12 is the production invoice. The product is booked into store 1, while storeMaghsad
  // names store 2, from which the materials are taken.
  Header h;
  h.title = 12;
  h.storeMaghsad = 2;
  const qint64 n = save(h);
  const QString id = factorID(n, 12);
  EXPECT_EQ(netStock("P1", 1), "10");
  // 10 x 2 / 1 = 20 units leave store 2, hence -20.
  EXPECT_EQ(netStock("1002", 2).toLongLong() - before.toLongLong(), -20);
  // The production header carries the ID of its consumption invoice, a separate header with title
  // 13. The viewer and the later edit and delete concern this pair.
  const QString masraf = value("SELECT MasrafFactorID FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", id}});
  ASSERT_FALSE(masraf.isEmpty());
  EXPECT_EQ(value("SELECT TitleCode FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", masraf}}), "13");

  // the viewer lists the material
  bool shown = false;
  whenShown<TfrmView_MasrafFactor>(
      [](TfrmView_MasrafFactor* v) {
        EXPECT_EQ(gridColumn(v->DBGridMasraf, "GoodsCode"), QStringList{"1002"});
        EXPECT_TRUE(v->pnlHeader->text().startsWith(QStringLiteral("فاکتور مصرف  شماره  ")));
      },
      &shown);
  TTolid().Show_MasrafFactor(id);
  // Without this flag the checks inside the callback would pass unnoticed if the window had never
  // opened.
  EXPECT_TRUE(shown);

  // edited to 5, the consumption is made again
  fill(n, 12);
  // The stored invoice has been loaded into the working table named by factorSql. The change is
  // made there, and saving under the same number then replaces the invoice.
  exec("UPDATE " + factorSql + " SET Tedad = 5");
  h.number = n;
  save(h, 1);
  EXPECT_EQ(netStock("P1", 1), "5");
  // The old consumption has to go before the new one counts: -10 is 5 x 2, whereas adding to the
  // earlier 20 would give -30. The single title 13 header below confirms the replacement.
  EXPECT_EQ(netStock("1002", 2).toLongLong() - before.toLongLong(), -10);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode = 13"), "1");

  // Deleting the production invoice takes its consumption with it, so the stock of 1002 returns to
  // the figure noted at the start.
  remove(n, 12);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode IN (12, 13)"), "0");
  EXPECT_EQ(netStock("1002", 2), before);
}

TEST_F(SalesBooksTest, AFailedProductionSaveLeavesNeitherInvoice) {
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price) VALUES ('P1', '1002', 2, 1, 150000)");
  // the consumption row is the last thing written: it fails
  exec("CREATE FUNCTION test_fail() RETURNS trigger LANGUAGE plpgsql AS "
       "$$ BEGIN RAISE EXCEPTION 'forced'; END $$");
  // The condition lets the P1 row through and stops the 1002 row, so the failure comes after part
  // of the save is already written.
  exec("CREATE TRIGGER forced BEFORE INSERT ON tbl_Factor_Detail FOR EACH ROW WHEN (NEW.GoodsCode = '1002') "
       "EXECUTE FUNCTION test_fail()");
  put({{"P1", "10", "300000"}});
  Header h;
  h.title = 12;
  h.storeMaghsad = 2;
  EXPECT_THROW(save(h), EDatabaseError);
  // Neither title may be left, and the P1 detail row checked next must be gone as well: the whole
  // save is one transaction, undone together.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode IN (12, 13)"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Detail WHERE GoodsCode = 'P1'"), "0");
}

TEST_F(SalesBooksTest, AProductionInvoiceWithoutConsumptionOpensAnEmptyViewer) {
  // P2 has no formula here, so the save has nothing to consume and must still succeed.
  put({{"P2", "1", "1000"}});
  Header h;
  h.title = 12;
  h.storeMaghsad = 2;
  const qint64 n = save(h);
  bool shown = false;
  whenShown<TfrmView_MasrafFactor>([](TfrmView_MasrafFactor* v) { EXPECT_EQ(v->DBGridMasraf->RowCount(), 0); },
                                   &shown);
  // The viewer still opens for such an invoice, with an empty grid rather than an error.
  TTolid().Show_MasrafFactor(factorID(n, 12));
  EXPECT_TRUE(shown);
}

// The invoice window by keys: a production row takes the formula's cost price;
// F6 opens the product's formula alone and writes its cost price back.
TEST_F(SalesBooksTest, AProductionRowTakesItsPriceFromTheFormulaAndF6UpdatesIt) {
  launcher = std::make_unique<TMainClass>(nullptr, dm.get());
  SalesLauncher::RegisterSales(*launcher);
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price) VALUES "
       "('P1', '1001', 2, 1, 10000), ('P1', '1002', 3, 1, 5000)");
  open(12);
  form()->show();
  // Typed keys go to the focused editor, and Qt gives focus within the active window. Editing
  // therefore starts only after the wait has succeeded; otherwise the keys could be lost.
  QApplication::setActiveWindow(form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
  form()->StartCellEditing();
  typeKeys("P1");
  press(Qt::Key_Return);
  EXPECT_EQ(model()->Text(0, ffGoodsName), "پنیر");
  // 2 x 10000 + 3 x 5000 = 35000. The cell text is parsed before comparing, so digit grouping does
  // not matter.
  EXPECT_EQ(Money::parse(model()->Text(0, ffPrice)).toString(), "35000");

  // Changed behind the open invoice, whose row still holds 35000. The new cost price is 2 x 20000
  // + 3 x 5000 = 55000.
  exec("UPDATE tbl_FormolTolid SET Price = 20000 WHERE MasrafGoods = '1001'");
  bool shown = false;
  whenShown<TfrmFormulTolid>(
      [](TfrmFormulTolid* f) {
        // Opened from an invoice row, the formula window is tied to that row's product: the
        // product list holds P1 alone, is disabled and has no search panel.
        EXPECT_FALSE(f->DBGridTolid->isEnabled());
        EXPECT_FALSE(f->pnlSearchTolid->isVisibleTo(f));
        EXPECT_EQ(gridColumn(f->DBGridTolid, "Code"), QStringList{"P1"});
        EXPECT_EQ(f->lblSum->text(), QStringLiteral("قیمت تمام شده : 55,000 ریال "));
        // Closing by reject still updates the invoice row, as the check after F6 shows; the price
        // does not depend on the dialog being accepted.
        f->reject();
      },
      &shown);
  press(Qt::Key_F6);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Money::parse(model()->Text(0, ffPrice)).toString(), "55000");
  EXPECT_EQ(answers.last(), QStringLiteral("قیمت تمام شده کالـا بروز شد"));
  form()->close();
}

// ---------------------------------------------------------------- parties book

TEST_F(SalesBooksTest, TheBookShowsNumbersInGroups) {
  struct Case {
    const char* fn;
    QString in, out;
  };
  // Groups are written last first: 09121234567 splits into 0912, 123 and 4567 and reads "4567 -
  // 123 - 0912". A number that does not fit the pattern comes back unchanged, such as a mobile of
  // ten digits, an eight-digit telephone starting with 0, or a longer one whose prefix lacks the
  // leading 0.
  const QList<Case> cases = {
      {"FUN_ACC_MobileView", "09121234567", "4567 - 123 - 0912"},
      {"FUN_ACC_MobileView", "0912123456", "0912123456"},
      {"FUN_ACC_TelView", "02188776655", "655 - 776 - 88 - 021"},
      {"FUN_ACC_TelView", "88776655", "655 - 776 - 88"},
      {"FUN_ACC_TelView", "08776655", "08776655"},
      {"FUN_ACC_TelView", "2188776655", "2188776655"},
      {"FUN_ACC_TelView", "12188776655", "12188776655"},
  };
  // A function name cannot be a bound parameter, so it is put into the SQL text, while the number
  // itself is bound as :v.
  for (const Case& c : cases)
    EXPECT_EQ(value(QStringLiteral("SELECT %1(:v)").arg(c.fn), {{"v", c.in}}), c.out) << c.in.toStdString();
  // and in the list, through the window
  exec("INSERT INTO tbl_Telephone (CName, Mobile, Telephone) VALUES ('مریم', '09351112233', '88776655')");
  bool shown = false;
  whenShown<TfrmTelephone>(
      [](TfrmTelephone* f) {
        gotoRow(f->DBGridList, "CName", "مریم");
        const int r = f->DBGridList->CurrentRecord();
        EXPECT_EQ(f->ADOQList.Value(r, f->ADOQList.FieldIndex("CALCMobile_VIEW")).toString(), "2233 - 111 - 0935");
        EXPECT_EQ(f->ADOQList.Value(r, f->ADOQList.FieldIndex("CALCTel_View")).toString(), "655 - 776 - 88");
        gotoRow(f->DBGridList, "CName", "علی رضایی");
        EXPECT_EQ(f->lblAddressShow->text(), "تهران، خیابان ولیعصر");
      },
      &shown);
  SalesBooksEntries::Show_Telephone();
  EXPECT_TRUE(shown);
}

TEST_F(SalesBooksTest, TheKindFilterShowsBothNeitherOrOneKind) {
  exec("INSERT INTO tbl_Telephone (CName, Mobile, F2) VALUES ('مریم', '0935', 'تهران'), ('رضا', '0912', 'کرج')");
  // Gives custom field F2 a title. The dialog's arrays count from zero, so F2 is lblFd[1] and
  // edFd[1] below.
  exec("UPDATE tbl_Labels SET F2 = 'شهر' WHERE CType = 'T'");
  struct Case {
    bool accounts, contacts;
    QString f2;
    QStringList names;
  };
  // Ticking both kinds or neither puts no limit on the kind, so the first two cases expect the
  // same four names. The last case adds a field value to the kind and leaves one of the two
  // contacts.
  const QList<Case> cases = {
      {true, true, "", {"رضا", "شرکت آلفا", "علی رضایی", "مریم"}},
      {false, false, "", {"رضا", "شرکت آلفا", "علی رضایی", "مریم"}},
      {true, false, "", {"شرکت آلفا", "علی رضایی"}},
      {false, true, "", {"رضا", "مریم"}},
      {false, true, "کرج", {"رضا"}},
  };
  bool shown = false;
  whenShown<TfrmTelephone>(
      [&](TfrmTelephone* f) {
        auto* e = static_cast<TTelephone*>(f->Entity());
        for (const Case& c : cases) {
          whenShown<TfrmTelephoneFields>([&](TfrmTelephoneFields* d) {
            EXPECT_EQ(d->pnlHeader->text(), QStringLiteral("فیلتر لیسـت مخـاطبـین"));
            EXPECT_EQ(d->lblFd[1]->text(), "شهر");
            EXPECT_FALSE(d->btnSetting->isVisible());
            d->CheckBoxAccounts->setChecked(c.accounts);
            d->CheckBoxContact->setChecked(c.contacts);
            // Every field is set anew each round, so a value kept from an earlier filter cannot
            // narrow the next case.
            for (TEditBox* ed : d->edFd) ed->SetValue("");
            d->edFd[1]->SetValue(c.f2);
            d->btnOKClick();
          });
          e->Button_Filter();
          QStringList names = gridColumn(f->DBGridList, "CName");
          // Sorted by character code, the order in which the expected lists are written, so the
          // window's own sort order does not matter.
          names.sort();
          EXPECT_EQ(names, c.names) << c.accounts << c.contacts;
        }
        // after removing the filter a search applies no field or kind condition
        e->Button_ReFilter();
        // This letter occurs in all four names, so the search itself drops nobody. Had the last
        // filter survived, just the contact with the matching F2 would be listed.
        f->edSearch->SetValue("ر");
        QStringList names = gridColumn(f->DBGridList, "CName");
        names.sort();
        EXPECT_EQ(names, (QStringList{"رضا", "شرکت آلفا", "علی رضایی", "مریم"}));
      },
      &shown);
  SalesBooksEntries::Show_Telephone();
  EXPECT_TRUE(shown);
}

TEST_F(SalesBooksTest, AnAccountPartyIsEditedOnItsAccountAndNeverDeleted) {
  exec("INSERT INTO tbl_Telephone (CName, Mobile) VALUES ('مریم', '0935')");
  bool shown = false;
  whenShown<TfrmTelephone>(
      [&](TfrmTelephone* f) {
        gotoRow(f->DBGridList, "CName", "شرکت آلفا");
        f->popEditClick();
        // The name of an account party is locked in the book, while its mobile and email can be
        // changed and are saved to the account's own row in tbl_Second_Tafsili.
        EXPECT_FALSE(f->edName->isEnabled());
        EXPECT_TRUE(f->btnProperties->isEnabled());
        EXPECT_FALSE(f->pnlAddressShow->isVisibleTo(f));
        f->edMobile->SetValue("09350000000");
        f->edEmail->SetValue("alfa@example.com");
        f->btnOKClick();
        EXPECT_FALSE(f->InEntryState());
        EXPECT_TRUE(f->pnlAddressShow->isVisibleTo(f));
        // the delete of an account party is refused
        gotoRow(f->DBGridList, "CName", "شرکت آلفا");
        // A yes is prepared so that the party's survival is due to the refusal and not to a
        // declined question.
        answers.answers = {true};
        f->popDelClick();
        EXPECT_EQ(answers.last(), QStringLiteral("امکان حذف حساب وجود ندارد، از پنل تعریف کدینگ اقدام فرمایید."));
        // a free contact's name stays unique, also while that contact is the current row
        gotoRow(f->DBGridList, "CName", "مریم");
        f->popAddClick();
        EXPECT_FALSE(f->btnProperties->isEnabled());
        f->edName->SetValue("مریم");
        f->btnOKClick();
        EXPECT_EQ(answers.last(), QStringLiteral("مخاطبی با این نام از قبل وجود دارد!"));
        f->edName->SetValue("");
        f->btnOKClick();
        EXPECT_EQ(answers.last(), QStringLiteral("لطفا نام مخاطب را وارد کنید."));
        f->edName->SetValue("سارا");
        f->edTelephone->SetValue("02112345678");
        f->btnOKClick();
        // Saving a new contact keeps the form in entry state, unlike saving an edit, so the test
        // has to cancel before it selects another row.
        EXPECT_TRUE(f->InEntryState());  // ready for the next one
        f->btnCancelClick();
        // editing a contact under its own name is no duplicate; the free contact is deleted
        gotoRow(f->DBGridList, "CName", "مریم");
        f->popEditClick();
        EXPECT_TRUE(f->edName->isEnabled());
        f->edComment->SetValue("همکار");
        f->btnOKClick();
        EXPECT_FALSE(f->InEntryState());
        gotoRow(f->DBGridList, "CName", "سارا");
        answers.answers = {true};
        f->popDelClick();
      },
      &shown);
  SalesBooksEntries::Show_Telephone();
  EXPECT_TRUE(shown);
  // The edit landed on the account with its name unchanged. The contact list read below holds one
  // row, so the account was not copied there and the added contact was deleted again.
  EXPECT_EQ(value("SELECT Mobile || '|' || Email FROM tbl_Second_Tafsili WHERE Code = 2"), "09350000000|alfa@example.com");
  EXPECT_EQ(value("SELECT CName FROM tbl_Second_Tafsili WHERE Code = 2"), "شرکت آلفا");
  EXPECT_EQ(rows("SELECT CName || '|' || COALESCE(Comment, '') FROM tbl_Telephone ORDER BY ID"), QStringList{"مریم|همکار"});
}

TEST_F(SalesBooksTest, CustomFieldsTheirTitlesExcelCaptionsAndThePrint) {
  RecordingPresenter presenter;
  QTemporaryDir dir;
  testsupport::FakeExcelUi excel;
  excel.fileName = dir.filePath("book.xlsx");
  // Declared after the presenter and the Excel fake, so it is destroyed before them, while the
  // objects whose addresses it was given still exist.
  testsupport::HookGuard scoped;
  scoped.install(&ReportUi::setPresenter, &presenter);
  scoped.install(&ExcelExportUi::setUi, &excel);
  exec("INSERT INTO tbl_Telephone (CName, Mobile) VALUES ('مریم', '0935')");
  bool shown = false;
  whenShown<TfrmTelephone>(
      [&](TfrmTelephone* f) {
        auto* e = static_cast<TTelephone*>(f->Entity());
        // the titles, then the fields of an account party
        whenShown<TfrmTelephoneFields>([&](TfrmTelephoneFields* d) {
          EXPECT_EQ(d->pnlHeader->text(), QStringLiteral("عنـوان فیـلد هـای دفـتر تلفن"));
          EXPECT_EQ(d->lblFd[0]->text(), "فیلد 1");
          // Renames the first custom field. The dialog opened next and the Excel captions must
          // both show the new title, while the untitled second field keeps its default.
          d->edFd[0]->SetValue("شغل");
          d->btnOKClick();
        });
        e->Button_SetLabelName();
        gotoRow(f->DBGridList, "CName", "علی رضایی");
        whenShown<TfrmTelephoneFields>([&](TfrmTelephoneFields* d) {
          EXPECT_EQ(d->pnlHeader->text(), QStringLiteral("مشخصــات مخاطــب"));
          EXPECT_EQ(d->lblFd[0]->text(), "شغل");
          EXPECT_FALSE(d->pnlCheckBox->isVisible());
          d->edFd[0]->SetValue("مهندس");
          d->btnOKClick();
        });
        e->Button_SetFields();
        EXPECT_EQ(TTelephone::ExcelCaptions().mid(7, 3),
                  (QStringList{QStringLiteral("نوع"), QStringLiteral("شغل"), QStringLiteral("فیلد 2")}));
        EXPECT_EQ(TTelephone::ExcelCaptions().size(), 18);
        e->Button_ExportToExcel();
        const QMap<QString, QString> cells = testsupport::sheetCells(excel.fileName);
        EXPECT_EQ(cells.value("H1"), QStringLiteral("نوع"));
        EXPECT_EQ(cells.value("I1"), QStringLiteral("شغل"));
        EXPECT_EQ(cells.value("R1"), QStringLiteral("فیلد 10"));
        EXPECT_TRUE(cells.values().contains(QStringLiteral("مهندس")));
        f->popPrintpreviewClick();
      },
      &shown);
  SalesBooksEntries::Show_Telephone();
  EXPECT_TRUE(shown);
  // The party is an account, so its field value is stored with the account, not in tbl_Telephone.
  EXPECT_EQ(value("SELECT F1 FROM tbl_Second_Tafsili WHERE Code = 1"), "مهندس");
  EXPECT_EQ(presenter.calls, QStringList{"preview"});
  // Must be fatal, because the next line reads a page through this pointer.
  ASSERT_TRUE(presenter.prepared);
  const QString page = presenter.prepared->pageText(0);
  for (const QString t : {"دفتر تلفن", "مریم", "شرکت آلفا", "0935", "حقوقی"})
    EXPECT_TRUE(page.contains(t)) << t.toStdString() << "\n" << page.toStdString();
}

// ---------------------------------------------------------------- regions

TEST_F(SalesBooksTest, RegionCodesStartAtOneAndATakenCodeIsRefused) {
  // With no regions left, the largest code is missing and the first proposal has to be 1.
  exec("DELETE FROM tbl_Manategh");
  bool shown = false;
  whenShown<TfrmManategh>(
      [&](TfrmManategh* f) {
        f->popAddClick();
        EXPECT_EQ(f->edCode->Value(), "1");
        f->edOstanPanel->edValue->SetValue("تهران");
        f->edMantaghe->SetValue("منطقه ۵");
        f->btnOKClick();
        // After the save the form is ready for another region and already proposes the next code.
        EXPECT_EQ(f->edCode->Value(), "2");
        // Stored directly, without the window knowing. The refused save that follows must read the
        // table again: it proposes 8, where the old proposal was 2.
        exec("INSERT INTO tbl_Manategh (ID, Ostan) VALUES (7, 'فارس')");
        f->edCode->SetValue("1");
        f->btnOKClick();
        EXPECT_EQ(answers.last(), QStringLiteral("کد منطقه ی وارد شده تکراری است!"));
        EXPECT_EQ(f->edCode->Value(), "8");  // largest + 1, not the gap
        // Zero counts as no code. The refusal puts the proposal 8 back instead of leaving the zero
        // in the box.
        f->edCode->SetValue("0");
        f->btnOKClick();
        EXPECT_EQ(answers.last(), QStringLiteral("لطفا کد را وارد کنید."));
        EXPECT_EQ(f->edCode->Value(), "8");
        f->btnCancelClick();
        // a code another computer saved after the check: the key refuses it
        auto* e = static_cast<TManategh*>(f->Entity());
        // Calling InsertRow directly skips the check made by the OK button, so code 7 reaches the
        // table and its key refuses it. The user gets the same message and a fresh proposal, and
        // EAbort ends the operation.
        e->DataEntryMode = tInsert;
        f->edCode->SetValue("7");
        EXPECT_THROW(e->InsertRow(), EAbort);
        EXPECT_EQ(answers.last(), QStringLiteral("کد منطقه ی وارد شده تکراری است!"));
        EXPECT_EQ(f->edCode->Value(), "8");
        // search over province, city and region
        for (const auto& [text, ids] : QList<QPair<QString, QStringList>>{
                 {"فارس", {"7"}}, {"منطقه", {"1"}}, {"تهر", {"1"}}, {"ایلام", {}}}) {
          // Part of a word is enough to match, in the province as well as the region. Row 7 was
          // inserted with a province alone and is still found, so empty columns do not hide it; a
          // text without matches gives an empty list.
          f->edSearch->SetValue(text);
          EXPECT_EQ(gridColumn(f->DBGridList, "ID"), ids) << text.toStdString();
        }
      },
      &shown);
  SalesBooksEntries::Show_Manategh();
  EXPECT_TRUE(shown);
  // Just the two accepted rows exist, and row 7 kept its province, so none of the refused codes
  // overwrote anything.
  EXPECT_EQ(rows("SELECT ID || '|' || COALESCE(Ostan, '') || '|' || COALESCE(Mantaghe, '') FROM tbl_Manategh ORDER BY ID"),
            (QStringList{"1|تهران|منطقه ۵", "7|فارس|"}));
}

TEST_F(SalesBooksTest, TheCityPickerListsEveryCityOrTheProvincesOnes) {
  const QString all = value("SELECT count(*) FROM tbl_Zone");
  const QStringList tabriz = rows("SELECT Shahr FROM tbl_Zone WHERE Ostan = 'آذربایجان شرقی' ORDER BY Shahr");
  // An empty list would make the comparison below pass without proving anything.
  ASSERT_FALSE(tabriz.isEmpty());
  for (const QString& province : {QString(), QStringLiteral("آذربایجان شرقی")}) {
    TfrmCitySearch picker;
    // The province has to be set before exec, since it decides what the picker lists; an empty one
    // means no restriction.
    picker.sOstan = province;
    whenShown<TfrmCitySearch>([&](TfrmCitySearch* p) {
      if (province.isEmpty()) {
        EXPECT_EQ(QString::number(p->DBGridSearch->RowCount()), all);
      } else {
        QStringList cities = gridColumn(p->DBGridSearch, "Shahr");
        // Both lists are sorted again here because the database may order Persian text differently
        // from QString.
        cities.sort();
        QStringList want = tabriz;
        want.sort();
        EXPECT_EQ(cities, want);
        gotoRow(p->DBGridSearch, "Shahr", "مراغه");
        p->popSelectClick();
      }
    });
    picker.exec();
    // The chosen city is read from the picker after exec has returned, which is how a caller gets
    // the result.
    if (!province.isEmpty()) { EXPECT_EQ(picker.sShahr, "مراغه"); }
  }
}

}  // namespace
