// The invoice window: its controller, the keyboard-driven row entry, totals,
// taxes, stock policies, navigation and the ways in from the menu and the ledger.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>

#include "InvoiceFixture.h"
#include "PictureCheck.h"
#include "SalesLauncher.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "forms/TPagedListModel.h"
#include "controls/TTolvanePNLValue.h"
#include "date/TEditDate2.h"
#include "invoice/InvoiceEntries.h"
#include "NewPartyDialog.h"
#include "invoice/TfrmNewMoshtaryInFactor.h"
#include "invoice/TfrmPriceHistoInFactors.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"
#include "invoice/TfrmSearchPrice.h"
#include "launcher/TMainClass.h"
#include "main/TMainMenu.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

using namespace salestest;
using C = TFactorRowsModel;

namespace {

// Finds the invoice window when the code that opened it hands back no pointer, as a menu launch
// does. Qt's list of top-level widgets also holds hidden windows, so the visibility check keeps a
// closed one from being returned. The result is null when none is open, and callers must assert on
// it first.
TfrmFactor_Detail* openWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TfrmFactor_Detail*>(w); f && f->isVisible()) return f;
  return nullptr;
}

// Adds nothing to InvoiceTest; it only gives these tests a suite name of their own, so state and
// helpers such as factor, answers, open() and form() come from the fixture.
class InvoiceWindowTest : public InvoiceTest {};

// The main road, by keys only: the menu's sale entry, a party, two rows, save,
// reload, the voucher, delete.
TEST_F(InvoiceWindowTest, ASaleByKeysSavesReloadsAndDeletes) {
  useLauncher();
  // The sale entry's launch function works through this launcher, so the sales windows are
  // registered on it before the entry is run.
  SalesLauncher::RegisterSales(*launcher);
  const TMenuEntryDef* sale = nullptr;
  // The entry is found by its caption, so the table may be reordered freely, but changing the
  // caption breaks the lookup. There is no break: with two equal captions the last one would win.
  for (const TMenuEntryDef& e : TMainMenu::Table())
    if (QString::fromUtf8(e.caption) == QStringLiteral("فاکتور فروش")) sale = &e;
  ASSERT_TRUE(sale && sale->launch);
  sale->launch(*launcher);
  TfrmFactor_Detail* f = openWindow();
  ASSERT_NE(f, nullptr);
  TFactors* c = f->Factor();
  EXPECT_EQ(c->FactorTitleCode, 1);
  // A new invoice takes the last number of its title plus one: sales 1 to 3 exist beforehand, so
  // the box shows 4.
  EXPECT_EQ(f->edFactor_Num->text(), "4");
  EXPECT_EQ(f->pnlCaption->text(), "فاکتور فروش");
  f->activateWindow();
  QApplication::setActiveWindow(f);
  // Qt reports a focus widget only while one of the program's windows is active. Without this wait
  // the focus assertion below, and the typed keys after it, would depend on timing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));

  // the party by its four parts; Enter starts the rows
  f->edHesabCoding->edKolCode->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), f->edHesabCoding->edKolCode);
  // Each dot ends one part of the account code and moves on to the next box, so this one string
  // fills all four; GetCodeing later gives the same code as 103-1-1-1.
  typeKeys("103.1.1.1");
  press(Qt::Key_Return);
  EXPECT_EQ(f->edHesabName->text().contains("علی"), true) << f->edHesabName->text().toStdString();
  ASSERT_TRUE(f->bCellEditing);
  EXPECT_EQ(f->CurrentColumn(), C::cGoodsCode);

  // row 1: Enter on an empty code opens the goods lookup
  bool picked = false;
  // The handler has to be set before the key that opens the lookup: by the time press() returns,
  // the dialog has been answered and closed, which is why picked can be checked on the very next
  // line.
  whenShown<TfrmSearchGoods>(
      [](TfrmSearchGoods* g) {
        // The column is looked up by its field name, so moving columns about in the lookup doesn't
        // disturb the test.
        const int col = g->Model->ColumnOfField("Code");
        for (int r = 0; r < g->Model->rowCount(); ++r)
          if (g->Model->index(r, col).data().toString() == "1001") g->GotoRow(r);
        g->popSelectClick();
      },
      &picked);
  press(Qt::Key_Return);
  EXPECT_TRUE(picked);
  TFactorRowsModel* grid = c->Rows();
  EXPECT_EQ(grid->Text(0, ffGoodsName), "شیر پاستوریزه");
  EXPECT_EQ(grid->Text(0, ffPrice), "600000.00");  // the suggested price
  EXPECT_EQ(f->CurrentColumn(), C::cTedad);
  typeKeys("2");
  press(Qt::Key_Return);
  EXPECT_EQ(f->CurrentColumn(), C::cPrice);
  press(Qt::Key_Return);
  EXPECT_EQ(f->CurrentColumn(), C::cPercentDiscont);
  typeKeys("10");
  press(Qt::Key_Return);
  // The percent is turned into an amount when its cell is left: 2 x 600,000 = 1,200,000, and 10
  // percent of that is 120,000.
  EXPECT_EQ(grid->Text(0, ffGoodsDiscont), "120000");
  EXPECT_EQ(f->CurrentColumn(), C::cGoodsDiscont);
  press(Qt::Key_Return);
  // The tax is worked out on leaving the discount cell, from the amount after the discount:
  // 1,200,000 - 120,000 = 1,080,000, at 10 percent 108,000.
  EXPECT_EQ(grid->Text(0, ffTAXGoods), "108000");
  EXPECT_EQ(f->CurrentColumn(), C::cGoodsComment);
  typeKeys("first");
  // Enter on the comment, the last cell of a row, appends the next row and starts it at its goods
  // code.
  press(Qt::Key_Return);
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(f->CurrentRow(), 1);
  EXPECT_EQ(f->CurrentColumn(), C::cGoodsCode);

  // row 2: the code typed, no discount
  typeKeys("1002");
  press(Qt::Key_Return);
  EXPECT_EQ(grid->Text(1, ffGoodsName), "ماست");
  typeKeys("3");
  press(Qt::Key_Return);
  // Enter alone accepts what the cell holds, here the suggested price. It must be 220,000, since 3
  // x 220,000 = 660,000 gives the 66,000 of tax expected below.
  press(Qt::Key_Return);  // price
  press(Qt::Key_Return);  // percent
  press(Qt::Key_Return);  // discount: taxes
  press(Qt::Key_Return);  // comment: the next row
  EXPECT_EQ(grid->Text(1, ffTAXGoods), "66000");
  // Net of both rows: 1,200,000 - 120,000 + 108,000 = 1,188,000 for the first and 660,000 + 66,000
  // = 726,000 for the second, together 1,914,000.
  EXPECT_EQ(f->edKhales->text(), "1,914,000");

  // Ctrl+S, then "تایید" in the success dialog
  bool success = false;
  // Set before Ctrl+S for the same reason as the goods lookup: the success dialog is opened and
  // answered inside that key press.
  whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); }, &success);
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(success);
  const QString id = factorID(4, 1);
  ASSERT_FALSE(id.isEmpty()) << answers.texts().join("\n").toStdString();
  // trim_scale drops the trailing zeros of the stored quantity, so 2.000 compares as 2. Ordering
  // by ID checks that the rows were saved in the order they were typed.
  EXPECT_EQ(rows("SELECT GoodsCode, trim_scale(Tedad), GoodsDiscont, TAXGoods, GoodsComment FROM tbl_Factor_Detail "
                 "WHERE FactorID = :f ORDER BY ID",
                 {{"f", id}}),
            (QStringList{"1001|2|120000|108000|first", "1002|3|0|66000|"}));
  EXPECT_EQ(f->edFactor_Num->text(), "5");  // a blank invoice follows
  EXPECT_EQ(grid->rowCount(), 0);
  // The voucher is tied to the invoice by FactorID, so a header row found under this id shows that
  // saving also posted the voucher.
  const QString voucher = value("SELECT Sanad_Num FROM tbl_Document_Header WHERE FactorID = :f", {{"f", id}});
  ASSERT_FALSE(voucher.isEmpty());

  // loading by number shows the same rows, totals, voucher and user
  f->edFactor_Num->setFocus();
  f->edFactor_Num->setText("4");
  press(Qt::Key_Return);
  // Two separate states: the data mode says that a saved invoice is loaded, the view mode that it
  // is still locked. Ctrl+Enter below changes only the second.
  EXPECT_EQ(c->FactorDataMode, fEditMode);
  EXPECT_EQ(c->FactorViewMode, fViewMode);
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(f->edKhales->text(), "1,914,000");
  // The gross is taken before discounts and taxes: 1,200,000 + 660,000 = 1,860,000, against a net
  // of 1,914,000.
  EXPECT_EQ(f->edJamKol->text(), "1,860,000");
  EXPECT_EQ(f->edSanad_Num->text(), voucher);
  EXPECT_EQ(f->edUserReg->text(), "admin");
  EXPECT_EQ(f->edHesabCoding->GetCodeing(), "103-1-1-1");
  EXPECT_FALSE(f->edFactor_Num->isEnabled());

  // F2 opens the voucher
  press(Qt::Key_F2);
  TfrmDocument_Detail* v = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<TfrmDocument_Detail*>(w); d && d->isVisible()) v = d;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->edSanadNum->text(), voucher);
  v->close();

  // delete after "yes"
  f->DBGridFactor->setFocus();
  press(Qt::Key_Return, Qt::ControlModifier);  // editable
  EXPECT_EQ(c->FactorViewMode, fEditableMode);
  // Queues the answer to the delete question before the action is triggered, since the question is
  // asked and answered inside trigger().
  answers.answers = {true};
  f->actDelete->trigger();
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", id}}), "0");
  // Deleting the invoice takes its voucher with it; a voucher left behind would keep a sale in the
  // ledger that no longer exists.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE FactorID = :f", {{"f", id}}), "0");
  EXPECT_TRUE(answers.texts().contains("فاکتور با موفقیت حذف شد"));
  // With its invoice gone the window falls back to a new one, so a later save inserts and doesn't
  // update the deleted record.
  EXPECT_EQ(c->FactorDataMode, fInsertMode);
  f->close();
}

// The voucher number's label stands with its box: a title that posts no
// voucher (a transfer between stores, additions) shows neither.
TEST_F(InvoiceWindowTest, TheVoucherNumbersLabelGoesWithItsBox) {
  const struct {
    int title;
    bool posts;
  } cases[] = {{1, true}, {2, true}, {10, false}, {6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    open(c.title);
    // isVisible() is true only for a widget whose window is itself shown, so without this call the
    // two titles that post a voucher would fail.
    form()->show();
    EXPECT_EQ(form()->edSanad_Num->isVisible(), c.posts);
    EXPECT_EQ(form()->lblSanad_Num->isVisible(), c.posts);
    if (c.title == 10) {
      testsupport::PictureCheck pic(form(), QSize(1600, 1000));
      pic.save(QStringLiteral("invoice_transfer"));
      EXPECT_TRUE(pic.NothingClipped());
    }
    // Each title gets a window of its own, and a second one is refused while the first is open, so
    // the window is closed and the controller dropped before the next pass.
    form()->close();
    factor.reset();
  }
}

// A read-only invoice's date box reads as one box: its separators stand on the
// colour of the numbers beside them, not on the window's.
TEST_F(InvoiceWindowTest, AReadOnlyInvoicesDateBoxIsOneBox) {
  open(1, "2", fEditMode);
  TfrmFactor_Detail* f = form();
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  TEditDate2* date = f->edFactor_Date;
  // The point of the test is the disabled look, so it stops here if a loaded invoice ever opens
  // with its date box enabled.
  ASSERT_FALSE(date->isEnabled());
  const QImage img = date->grab().toImage();
  // the colour along the top of a part, above its glyphs
  const auto ground = [&img](QWidget* part) {
    // Samples at the middle of the part's width, two pixels below its top edge: inside any edge
    // line yet above the digits or the slash, so that the background is read and not a glyph.
    return img.pixelColor(part->geometry().center().x(), part->geometry().top() + 2).name().toStdString();
  };
  // Each separator is compared with a number box and not with a fixed colour, so the test holds
  // under any colour scheme as long as the two agree.
  EXPECT_EQ(ground(date->lblSpil2), ground(date->edYear));
  EXPECT_EQ(ground(date->lblSpil1), ground(date->edDay));
  f->close();
}

// A saved invoice reads grey while read-only and in its title's colour while
// edited, however often the mode changes.
TEST_F(InvoiceWindowTest, TheReadOnlyLookFollowsTheMode) {
  open(1, "2", fEditMode);
  TfrmFactor_Detail* f = form();
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  // the window's ground at the corner of a label, and the grid's below its rows
  const auto looks = [f] {
    const QImage window = f->grab().toImage();
    const QImage grid = f->DBGridFactor->viewport()->grab().toImage();
    // One pixel inside the label's corner misses its text, and mapTo turns the point into window
    // coordinates, which the grabbed image uses.
    const QPoint at = f->lblHesabCode->mapTo(f, QPoint(1, 1));
    return std::make_pair(window.pixelColor(at).name().toStdString(),
                          grid.pixelColor(grid.width() - 2, grid.height() - 2).name().toStdString());
  };
  // Keeps the first locked look as the yardstick. Locking and unlocking again must give exactly
  // the same pair of colours, so a switch that leaves traces of the earlier mode is caught on the
  // second round.
  const auto readOnly = looks();
  EXPECT_EQ(readOnly.first, "#c0c0c0");
  factor->MakeFactor_Editable(true);
  const auto editable = looks();
  EXPECT_EQ(editable.first, factor->formColor.name().toStdString());
  EXPECT_EQ(editable.second, "#ece9d8");
  // The grid's locked colour isn't fixed here; it only has to differ from the editable one, so
  // that the two modes can be told apart in the grid as well.
  EXPECT_NE(readOnly.second, editable.second);
  factor->MakeFactor_Editable(false);
  EXPECT_EQ(looks(), readOnly);
  factor->MakeFactor_Editable(true);
  EXPECT_EQ(looks(), editable);
  f->close();
}

// Sets out the order of the sums. Row discounts come off first, the invoice percent is taken on
// what is left, and the taxes are added last: 1,000,000 - 100,000 = 900,000, 10 percent is 90,000,
// leaving 810,000, and 90,000 of tax makes the net 900,000. A percent of 0 lets the typed amount
// stand: 900,000 - 5,000 = 895,000, net 985,000. Fractions are cut, not rounded: 3 x 1000.5 =
// 3001.5 counts as 3001.
TEST_F(InvoiceWindowTest, TotalsFollowTheRowsAndTheDiscountBoxes) {
  struct Case {
    const char* name;
    QList<Row> rows;
    QString percent, typedTotal;
    QString gross, totalDiscont, after, net;
  };
  const Case cases[] = {
      {"a percent of the gross less row discounts", {{"1001", "1", "1000000", "100000", "90000"}}, "10", "",
       "1000000", "90000", "810000", "900000"},
      {"a percent of 0 keeps a typed total discount", {{"1001", "1", "1000000", "100000", "90000"}}, "0", "5000",
       "1000000", "5000", "895000", "985000"},
      {"row amounts are truncated", {{"1001", "3", "1000.5"}}, "", "", "3001", "0", "3001", "3001"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The rows go in before the window opens; CALC_SUM_Factor then totals them together with
    // whatever the two discount boxes hold.
    put(k.rows);
    open(1);
    form()->edPercent->setText(k.percent);
    form()->edTotalDiscont->setText(k.typedTotal);
    // Called directly because the boxes were filled by setText, so the result doesn't hang on
    // which edit signals the window listens to.
    factor->CALC_SUM_Factor();
    EXPECT_EQ(factor->Totals.Gross.toString(), k.gross);
    EXPECT_EQ(factor->Totals.TotalDiscont.toString(), k.totalDiscont);
    EXPECT_EQ(factor->Totals.AfterDiscont.toString(), k.after);
    EXPECT_EQ(factor->Totals.Net.toString(), k.net);
    factor.reset();
  }
}

// Checks the tax sum twice: first by calling Calc_TAXGoods for single amounts, then through the
// tax switch, which has to work out the rows already in the grid again.
TEST_F(InvoiceWindowTest, RowTaxesFollowTheGoodsAndTheSwitch) {
  // T1 and T2 differ only in Avarez. Both carry a fixed 500 a unit, so T2 shows that a levy
  // percent, once set, replaces the fixed amount and isn't added to it.
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Avarez, OtherTAXMoney) VALUES "
       "('T1', 'با عوارض ثابت', 1, 1, 1, 9, 0, 500), ('T2', 'با درصد عوارض', 1, 1, 1, 9, 1, 500)");
  open(1);
  struct Case {
    const char* name;
    const char* goods;
    QString price, discount, qty;
    bool on;
    QString tax, other;
  };
  // First case: 3 x 1000.5 = 3001.5 is cut to 3001, less the discount of 1 is 3000, and 10 percent
  // is 300. T1: 9 percent of 4000 is 360, and 4 x 500 is 2000. T2: the same 360, but the levy is 1
  // percent of 4000, so 40.
  const Case cases[] = {
      {"tax on the truncated amount less the discount", "1001", "1000.5", "1", "3", true, "300", "0"},
      {"a fixed other tax per unit", "T1", "1000", "0", "4", true, "360", "2000"},
      {"a levy percent wins over the fixed amount", "T2", "1000", "0", "4", true, "360", "40"},
      {"the switch off charges nothing", "T1", "1000", "0", "4", false, "0", "0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    form()->tglTAX->setChecked(k.on);
    // Both are filled in by Calc_TAXGoods; the ordinary tax and the other charge stay apart
    // because the rows keep them in separate fields.
    Money tax, other;
    factor->Calc_TAXGoods(k.goods, Money::parse(k.price), Money::parse(k.discount), Money::parse(k.qty), tax, other);
    EXPECT_EQ(tax.toString(), k.tax);
    EXPECT_EQ(other.toString(), k.other);
  }
  // turning the switch off takes the taxes out of every row and the net
  form()->tglTAX->setChecked(true);
  // The taxes are put in by hand with the values T1 would get, so the net is 4000 + 360 + 2000 =
  // 6360 before the switch is touched.
  model()->AppendRow({{ffGoodsCode, "T1"}, {ffTedad, "4"}, {ffPrice, "1000"}, {ffTAXGoods, "360"}, {ffOtherTAX, "2000"}});
  factor->CALC_SUM_Factor();
  EXPECT_EQ(factor->Totals.Net.toString(), "6360");
  // No recalculation is called after this line: the switch itself has to clear the row taxes,
  // bring the net down to 4000 and hide the tax column.
  form()->tglTAX->setChecked(false);
  EXPECT_EQ(model()->Text(0, ffTAXGoods), "0");
  EXPECT_EQ(factor->Totals.Net.toString(), "4000");
  EXPECT_TRUE(form()->DBGridFactor->isColumnHidden(C::cTAXGoods));
  // on again, every row is worked out by its own goods
  model()->AppendRow({{ffGoodsCode, "T2"}, {ffTedad, "4"}, {ffPrice, "1000"}});
  model()->AppendRow({{ffGoodsCode, "1001"}, {ffTedad, "3"}, {ffPrice, "1000.5"}, {ffGoodsDiscont, "1"}});
  form()->tglTAX->setChecked(true);
  // The tax and the other charge expected for each row. The T2 and 1001 rows were added without
  // any taxes, so their values can come only from turning the switch on.
  const QStringList taxes[] = {{"360", "2000"}, {"360", "40"}, {"300", "0"}};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(model()->Text(r, ffTAXGoods), taxes[r][0]) << r;
    EXPECT_EQ(model()->Text(r, ffOtherTAX), taxes[r][1]) << r;
  }
}

// The policy sits on the invoice title. With 3 in stock, policy 3 refuses 5 with an error but lets
// exactly 3 through, policy 1 lets 5 through with a warning, and policy 2 lets it through without
// a word. A quantity of 0 is refused even under policy 1, so that check doesn't depend on the
// stock.
TEST_F(InvoiceWindowTest, TheQuantityCheckFollowsTheStockPolicy) {
  goodsWithStock("P3", "3");
  struct Case {
    int policy;
    QString qty;
    bool passes;
    QString message;
    int kind;
  };
  const QString more = QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد");
  const Case cases[] = {
      {3, "5", false, more, ErrorMsg}, {3, "3", true, "", 0}, {1, "5", true, more, WarrningMsg},
      {2, "5", true, "", 0},           {1, "0", false, QStringLiteral("تعداد نمی تواند صفر باشد"), ErrorMsg},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.policy);
    SCOPED_TRACE(k.qty.toStdString());
    exec("UPDATE tbl_FactorKind SET AlarmMojody = :p WHERE Code = 1", {{"p", k.policy}});
    // A row left over from the pass before would be row 0, and the check would then run on the old
    // quantity and not on this case's.
    exec("DELETE FROM " + factorSql);
    open(1);
    model()->AppendRow({{ffGoodsCode, "P3"}, {ffTedad, k.qty}});
    form()->SelectRow(0);
    form()->SelectColumn(C::cTedad);
    // Normally set while the goods code is entered; the row was added straight to the model, so
    // the window has to be told which goods the quantity belongs to.
    form()->sGoodsCode = "P3";
    // Drops messages from opening the window, so that the count below covers only what
    // ValidateColumn says.
    answers.entries.clear();
    EXPECT_EQ(form()->ValidateColumn(), k.passes);
    if (k.message.isEmpty()) {
      EXPECT_TRUE(answers.entries.isEmpty());
    } else {
      ASSERT_EQ(answers.entries.size(), 1);
      EXPECT_EQ(answers.entries[0].text, k.message);
      EXPECT_EQ(answers.entries[0].kind, k.kind);
    }
    factor.reset();
  }
  // a goods-in title never looks at the stock
  exec("DELETE FROM " + factorSql);
  open(2);
  model()->AppendRow({{ffGoodsCode, "P3"}, {ffTedad, "50"}});
  form()->SelectRow(0);
  form()->sGoodsCode = "P3";
  answers.entries.clear();
  EXPECT_TRUE(form()->ValidateColumn());
  EXPECT_TRUE(answers.entries.isEmpty());
}

// The saved sale has used up the whole stock of 3, so a plain comparison would refuse even its own
// quantity. The check has to add the invoice's saved 3 back to the 0 left: 3 passes again and 4 is
// refused.
TEST_F(InvoiceWindowTest, EditingASavedSaleCountsItsOwnQuantityBack) {
  goodsWithStock("P3", "3");
  // Policy 3 is the one that refuses; under a warning policy ValidateColumn would return true for
  // 4 as well and the test would show nothing.
  exec("UPDATE tbl_FactorKind SET AlarmMojody = 3 WHERE Code = 1");
  put({{"P3", "3", "1000"}});
  Header h;
  const qint64 n = save(h);
  open(1, QString::number(n), fEditMode);
  factor->MakeFactor_Editable(true);
  form()->SelectRow(0);
  form()->SelectColumn(C::cTedad);
  form()->sGoodsCode = "P3";
  EXPECT_TRUE(form()->ValidateColumn()) << answers.last().toStdString();
  model()->SetField(0, ffTedad, "4");
  EXPECT_FALSE(form()->ValidateColumn());
}

// A save is said over the invoice as the books now hold it: while the message
// of an edit's save, or the success dialog of a new invoice, is on screen, every
// figure the window shows is the books' own (the party's balance, the totals,
// the row's stock, the voucher, the stamps).
TEST_F(InvoiceWindowTest, EveryFigureShownWhenASaveIsSaidIsTheBooks) {
  testsupport::WhileSaidAnswerer said(QStringLiteral("فاکتور با موفقیت ذخیره شد"));
  // From here messages go to said and not to the fixture's answers. It runs whileSaid at the
  // moment the success message is up, when the window's figures can be read.
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&said));
  // "figure: shown != books" for each figure that is not the books' own
  const auto wrongFigures = [this] {
    TfrmFactor_Detail* f = form();
    const QString id = factor->sFactorID;
    Money stock;
    factor->RowStock("1001", "1", stock);
    // Pairs each figure on screen with the same figure worked out afresh from the database. The
    // net is the sum over the rows of quantity times price, less the row discount, plus both
    // taxes; the invoice discount is on the header, so it is taken off once and not per row.
    const QList<std::pair<QString, std::pair<QString, QString>>> figures = {
        {"balance", {f->edMande->text(), methods->GET_HesabMande("103", "1", "1", "1").abs().format("#,0")}},
        {"net", {f->edKhales->text(),
                 Money::parse(value("SELECT COALESCE(SUM(Tedad * Price - GoodsDiscont + TAXGoods + COALESCE(OtherTAX, 0)), 0) "
                                    "- (SELECT TotalDiscont FROM tbl_Factor_Header WHERE FactorID = :f) "
                                    "FROM tbl_Factor_Detail WHERE FactorID = :f",
                                    {{"f", id.toLongLong()}})).format("#,0")}},
        {"stock", {f->edMojody->text(), stock.toString()}},
        {"voucher", {f->edSanad_Num->text(),
                     value("SELECT Sanad_Num FROM tbl_Document_Header WHERE FactorID = :f", {{"f", id.toLongLong()}})}},
        {"registered", {f->edDateReg->text(),
                        value("SELECT Date_REG FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", id.toLongLong()}})}},
    };
    QStringList wrong;
    // Without an id the queries would find nothing and blank boxes could match blank results, so
    // an empty id counts as a failure of its own.
    if (id.isEmpty()) wrong << "no invoice loaded";
    for (const auto& [name, v] : figures)
      if (v.first != v.second) wrong << name + ": " + v.first + " != " + v.second;
    return wrong;
  };
  put({{"1001", "2", "100000"}});
  Header h;
  h.calcTax = false;
  const qint64 n = save(h);
  const struct Case {
    const char* name;
    QString number;  // "0": a new invoice
  } cases[] = {{"an edit of a saved invoice", QString::number(n)}, {"a new invoice", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool isNew = c.number == "0";
    exec("DELETE FROM " + factorSql);
    TfrmFactor_Detail* f = openShown(1, c.number, isNew ? fInsertMode : fEditMode);
    if (isNew) {
      f->edHesabCoding->edKolCode->setFocus();
      typeKeys("103.1.1.1");
      press(Qt::Key_Return);  // on to the rows
      typeKeys("1001");
      press(Qt::Key_Return);
    } else {
      press(Qt::Key_Return, Qt::ControlModifier);  // editable
      ASSERT_EQ(factor->FactorViewMode, fEditableMode);
      f->DBGridFactor->setFocus();
      press(Qt::Key_Return);  // the row's entry, on its goods code
      press(Qt::Key_Return);  // on to the quantity
    }
    // Both ways in must have reached the quantity cell, otherwise the 5 typed next would land in
    // another field.
    ASSERT_EQ(f->CurrentColumn(), C::cTedad);
    typeKeys("5");
    // Enter moves on to the price, but the row isn't finished: an edit is saved with the entry on
    // the price, a new invoice with it on the percent. Ctrl+S therefore has to take in a row still
    // being entered.
    press(Qt::Key_Return);
    if (isNew) {
      typeKeys("100000");
      press(Qt::Key_Return);
    }
    // Starts out as a failure, so the test can't pass merely because the message or the dialog
    // never came and no figures were compared.
    QStringList wrong = {"the save was not said"};
    said.whileSaid = [&] { wrong = wrongFigures(); };
    bool dialog = false;
    if (isNew)
      whenShown<TfrmSaveSuccessFullFactor>([&](TfrmSaveSuccessFullFactor* d) {
        // The figures are read before the dialog is closed, because a blank invoice takes the
        // saved one's place afterwards.
        wrong = wrongFigures();
        d->btnCancel->click();
      }, &dialog);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialog, isNew);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
    // The callback refers to this pass's local list, so it is taken off before the list goes out
    // of scope; a later message would otherwise write to a dead object.
    said.whileSaid = nullptr;
    // Answers a question that closing may raise; it has to go to said, which has stood in for
    // answers since the start of the test.
    said.answers = {true};
    f->close();
    factor.reset();
  }
}

// Two separate rules: where the suggested price comes from, and which cell Enter goes to next
// under the title's settings.
TEST_F(InvoiceWindowTest, SuggestedPriceAndNextColumn) {
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1) VALUES ('NP', 'بی قیمت', 1, 1, 1, 0, 0)");
  // NP was sold to Alpha at 700 and to Ali at 650, later
  put({{"NP", "1", "700"}});
  Header alpha;
  alpha.ht2 = 2;
  alpha.date = "1403/02/01";
  save(alpha);
  // The later sale is the cheaper one, so the two rules can be told apart: party 2 must get its
  // own older 700, and party 5, which hasn't bought NP, the newest 650.
  put({{"NP", "1", "650"}});
  Header ali;
  ali.date = "1403/02/02";
  save(ali);
  struct Case {
    int title;
    const char* goods;
    QString price1;
    qint64 party;
    QString price;
  };
  const Case cases[] = {
      {1, "1001", "600000", 1, "600000"},  // a sale: the first sale price
      {1, "NP", "0", 2, "700"},            // else the last sale to the party
      {1, "NP", "0", 5, "650"},            // else the last sale to anyone
      {2, "1001", "600000", 1, "0"},       // a purchase: none
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.goods);
    open(k.title);
    form()->edHesabCoding->SetKolCode("103");
    form()->edHesabCoding->SetMoeenCode("1");
    form()->edHesabCoding->SetTaf1Code("1");
    form()->edHesabCoding->SetTaf2Code(QString::number(k.party));
    // The party boxes must be filled first, since GET_Price falls back on the party's last sale
    // when the goods have no first sale price.
    EXPECT_EQ(form()->GET_Price(k.goods, k.price1), k.price);
    factor.reset();
  }

  struct Next {
    const char* name;
    int title;
    bool cost, store, fari;
    int from, to;
  };
  // The optional cells come in a fixed order between goods and quantity: cost centre, store,
  // sub-unit. Each is visited only when its setting is on, so with cost and store on the goods
  // code leads to the cost centre and that to the store.
  const Next next[] = {
      {"plain sale: goods to quantity", 1, false, false, false, C::cGoodsCode, C::cTedad},
      {"row cost centre first", 1, true, true, false, C::cGoodsCode, C::cCostCode},
      {"row store after the goods", 1, false, true, true, C::cGoodsCode, C::cStoreCode},
      {"sub-unit after the store", 1, false, true, true, C::cStoreCode, C::cTedadFari},
      {"cost centre to store", 1, true, true, false, C::cCostCode, C::cStoreCode},
      {"price to percent on a sale", 1, false, false, false, C::cPrice, C::cPercentDiscont},
      {"price to comment on a store receipt", 15, false, false, false, C::cPrice, C::cGoodsComment},
      {"quantity to price", 1, false, false, false, C::cTedad, C::cPrice},
  };
  for (const Next& k : next) {
    SCOPED_TRACE(k.name);
    // The three settings are rewritten on every pass, the false ones too, so nothing switched on
    // by one case carries over to the next.
    exec("UPDATE tbl_FactorKind SET SabtHazineRadifi = :c, SabtAnbarRadifi = :s, SabtVahedFari = :f WHERE Code = :t",
         {{"c", int(k.cost)}, {"s", int(k.store)}, {"f", int(k.fari)}, {"t", k.title}});
    open(k.title);
    EXPECT_EQ(form()->NextColumnAfter(k.from), k.to);
    factor.reset();
  }
}

// The rule rests on one shared flag, bShowingFactorForm, which every way in has to respect: it is
// set while an invoice window is shown and must be down again once that window is gone, or no
// further invoice could be opened.
TEST_F(InvoiceWindowTest, OneWindowAtATimeAndOnlyWithTheRight) {
  open(1);
  factor->frmFactor->show();
  ASSERT_TRUE(methods->bShowingFactorForm);
  // a second one, also from a voucher's drill-down
  TFactors other(nullptr, dm.get(), factorTable, dealerTable);
  other.FactorTitleCode = 2;
  other.Show_Factor_Detail("0", fInsertMode, false, false);
  // A refused controller must not build a form at all, so callers of Show_Factor_Detail have to
  // expect frmFactor to be null.
  EXPECT_FALSE(other.frmFactor);
  EXPECT_EQ(answers.last(), "پنجره فاکتور دیگری باز می باشد");
  hooks.set(TDocument::ShowFactorHook, [this](int t, const QString& n) { InvoiceEntries::ShowSavedFactor(t, n, dm.get()); });
  answers.entries.clear();
  TDocument::ShowFactorHook(1, "1");
  EXPECT_EQ(answers.last(), "پنجره فاکتور دیگری باز می باشد");
  factor->frmFactor->close();
  factor.reset();
  EXPECT_FALSE(methods->bShowingFactorForm);

  restrictUser("(7, 1001, 0, 1, 1, 1)");
  answers.entries.clear();
  // With the right taken away the controller exists but has no form, so only factor->frmFactor may
  // be looked at here; nothing may be reached through form().
  open(1);
  EXPECT_FALSE(factor->frmFactor);
  EXPECT_EQ(answers.last(), "شما مجاز به استفاده از این قسمت نمی باشید");
}

// An added row must survive every "no". The row count is compared with the count before the row
// was added, since reloading invoice 2 would silently bring it back to that number.
TEST_F(InvoiceWindowTest, TypedRowsAreNeverLostSilently) {
  open(1);
  form()->edFactor_Num->setText("2");
  factor->Fill_Factor("2");
  factor->MakeFactor_Editable(true);
  const int before = model()->rowCount();
  model()->AppendRow({{ffGoodsCode, "1001"}, {ffTedad, "1"}, {ffPrice, "5"}});
  answers.answers = {false};
  // PgDn goes to the prior invoice, from 2 to 1, and PgUp to the next one, which is easy to get
  // the wrong way round.
  QTest::keyClick(form()->DBGridFactor, Qt::Key_PageDown);
  EXPECT_EQ(answers.last(), "آیا از فاکتور خارج می شوید ؟");
  EXPECT_EQ(form()->edFactor_Num->text(), "2");
  EXPECT_EQ(model()->rowCount(), before + 1);
  // the new-invoice command asks too
  answers.answers = {false};
  form()->actNew->trigger();
  EXPECT_EQ(model()->rowCount(), before + 1);
  // yes: the prior invoice
  answers.answers = {true};
  QTest::keyClick(form()->DBGridFactor, Qt::Key_PageDown);
  EXPECT_EQ(form()->edFactor_Num->text(), "1");
  EXPECT_EQ(model()->rowCount(), 1);
}

// Every way from one invoice to another (the tool bar's «قبلی» and «بعدی», their
// keys in the grid and in a header box, a number typed into the number box, the
// new-invoice command) asks what Esc asks when something was typed: a new
// invoice's header only (a customer and an invoice discount) or a saved
// invoice's edited description. No keeps the invoice and what was typed; yes
// goes on. With nothing typed, browsing asks nothing.
TEST_F(InvoiceWindowTest, EveryWayToAnotherInvoiceAsksAsEscWhenSomethingWasTyped) {
  const QString leave = "آیا از فاکتور خارج می شوید ؟";
  const struct Start {
    const char* name;
    const char* number;  // "0": a new invoice
    bool type;
  } starts[] = {
      {"a new invoice's header", "0", true},
      {"a saved invoice's edited description", "2", true},
      {"a new invoice untouched", "0", false},
      {"a saved invoice viewed", "2", false},
  };
  const struct Way {
    const char* name;
    std::function<void(TfrmFactor_Detail*)> go;
    // Sales 1 to 3 exist, so a new invoice is number 4: going back from it leads to 3, and the
    // new-invoice command lands on 4 again. A null pointer marks a way that doesn't exist from
    // that start.
    const char* fromNew;  // the invoice it goes to from a new one (the last + 1); none: it has no way there
    const char* from2;    // and from invoice 2
  } ways[] = {
      {"«قبلی»", [](TfrmFactor_Detail* f) { f->actPrior->trigger(); }, "3", "1"},
      {"«بعدی»", [](TfrmFactor_Detail* f) { f->actNext->trigger(); }, nullptr, "3"},
      {"PgDn in the grid", [](TfrmFactor_Detail* f) { QTest::keyClick(f->DBGridFactor, Qt::Key_PageDown); }, "3", "1"},
      {"PgUp in the description", [](TfrmFactor_Detail* f) { QTest::keyClick(f->edFactorComment, Qt::Key_PageUp); },
       nullptr, "3"},
      {"a number typed",
       [](TfrmFactor_Detail* f) {
         f->edFactor_Num->setFocus();
         f->edFactor_Num->selectAll();
         QTest::keyClicks(f->edFactor_Num, "1");
         QTest::keyClick(f->edFactor_Num, Qt::Key_Return);
       },
       "1", nullptr},  // a saved invoice's number box is shut
      {"the new-invoice command", [](TfrmFactor_Detail* f) { f->actNew->trigger(); }, "4", "4"},
  };
  for (const Start& s : starts)
    for (const Way& w : ways)
      for (bool let : {false, true}) {
        const bool isNew = QString(s.number) == "0";
        const char* to = isNew ? w.fromNew : w.from2;
        if (!to) continue;
        // Where nothing was typed no question comes up, so there is no "no" to give and only the
        // pass that goes on makes sense. Together with the missing ways this leaves 27 of the 48
        // combinations.
        if (!s.type && !let) continue;
        SCOPED_TRACE(std::string(s.name) + ", " + w.name + (let ? ", let go" : ", kept"));
        exec("DELETE FROM " + factorSql);
        TfrmFactor_Detail* f = openShown(1, s.number, isNew ? fInsertMode : fEditMode);
        if (s.type && isNew) {
          f->edHesabCoding->SetKolCode("103");
          f->edHesabCoding->SetMoeenCode("1");
          f->edHesabCoding->SetTaf1Code("1");
          f->edHesabCoding->SetTaf2Code(QString::number(seeded::kPartyAli));
          f->RefreshHesab();
          f->edTotalDiscont->setFocus();
          QTest::keyClicks(f->edTotalDiscont, "5000");
        } else if (s.type) {
          QTest::keyClick(f->DBGridFactor, Qt::Key_Return, Qt::ControlModifier);  // editable
          ASSERT_EQ(factor->FactorViewMode, fEditableMode);
          f->edFactorComment->setFocus();
          QTest::keyClicks(f->edFactorComment, "x");
        }
        const QString number = f->edFactor_Num->text();
        // A copy of the whole header before leaving is tried. After a "no" everything must compare
        // equal, not just the field that was typed into.
        const TFactorSaveValues typed = f->HeaderValues();
        answers.entries.clear();
        answers.answers = {let};
        w.go(f);
        // Lets queued events run before the checks, so a move or a message that a handler put off
        // is counted too.
        QApplication::processEvents();
        const QStringList said = answers.texts();
        // Only the first message is compared. With nothing typed both sides are an empty string,
        // so any message at all while browsing fails the test.
        EXPECT_EQ(said.isEmpty() ? QString() : said.first(), s.type ? leave : QString());
        if (!let) {
          EXPECT_EQ(f->edFactor_Num->text(), number);
          TFactorSaveValues now = f->HeaderValues();
          EXPECT_TRUE(now == typed) << now.sFactorComment.toStdString() << " " << now.TotalDiscont.toStdString();
        } else {
          EXPECT_EQ(f->edFactor_Num->text(), to);
        }
        // After a "no" the typed text is still there and closing asks once more; without a "yes"
        // the window would stay open and block the next pass.
        answers.answers = {true};
        f->close();
        factor.reset();
      }
}

// Asking for a number that doesn't exist, while invoice 2 is loaded, must cut the tie to invoice
// 2. sFactorID is the crucial part: were it kept, the save that follows could overwrite 2 under a
// new number.
TEST_F(InvoiceWindowTest, AMissingNumberIsANewInvoiceOfThatNumber) {
  open(1);
  factor->Fill_Factor("2");
  ASSERT_EQ(factor->FactorDataMode, fEditMode);
  factor->Fill_Factor("40");
  EXPECT_EQ(factor->FactorDataMode, fInsertMode);
  EXPECT_TRUE(factor->sFactorID.isEmpty());
  EXPECT_EQ(form()->edFactor_Num->text(), "40");
  // The number that was asked for is fixed from here on, so the save creates exactly 40 and not
  // the next free number, 4.
  EXPECT_FALSE(form()->edFactor_Num->isEnabled());
  // saving creates number 40 and leaves invoice 2 as it was
  const QString two = rows("SELECT GoodsCode, Tedad FROM VW_Factor WHERE TitleCode = 1 AND Factor_Num = 2").join(";");
  form()->edHesabCoding->SetKolCode("103");
  form()->edHesabCoding->SetMoeenCode("1");
  form()->edHesabCoding->SetTaf1Code("1");
  form()->edHesabCoding->SetTaf2Code("1");
  whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); });
  form()->SaveCommand();
  EXPECT_FALSE(factorID(40, 1).isEmpty()) << answers.texts().join("\n").toStdString();
  EXPECT_EQ(rows("SELECT GoodsCode, Tedad FROM VW_Factor WHERE TitleCode = 1 AND Factor_Num = 2").join(";"), two);
}

// Undoing has two levels: cancelling the row puts back its values from before the entry, while Esc
// on the grid leaves the whole invoice.
TEST_F(InvoiceWindowTest, EscCancelsTheRowAndClosingALoadedInvoiceEmptiesTheTable) {
  open(1);
  factor->Fill_Factor("1");
  factor->MakeFactor_Editable(true);
  form()->StartCellEditing();
  model()->SetField(0, ffTedad, "9");
  form()->CancelRowEdit();
  // The quantity is back at the stored value, in the three decimals of its column, so 3 reads as
  // 3.000.
  EXPECT_EQ(model()->Text(0, ffTedad), "3.000");
  EXPECT_FALSE(form()->bCellEditing);
  // Esc on the grid asks before the window closes
  form()->show();
  answers.answers = {false};
  QTest::keyClick(form()->DBGridFactor, Qt::Key_Escape);
  // The question comes even though the row was put back; an answer of "no" must leave the window
  // on screen.
  EXPECT_EQ(answers.last(), "آیا از فاکتور خارج می شوید ؟");
  EXPECT_TRUE(form()->isVisible());
  answers.answers = {true};
  QTest::keyClick(form()->DBGridFactor, Qt::Key_Escape);
  EXPECT_FALSE(form()->isVisible());
  EXPECT_FALSE(methods->bShowingFactorForm);
  // The table behind the grid must be empty once the window is closed, or these rows would turn up
  // in the next invoice that is opened.
  EXPECT_EQ(value("SELECT count(*) FROM " + factorSql), "0");
}

// The ledger knows an invoice only by its id. Show_Factor has to turn that into a title and a
// number for the hook, so the record seeded as kFactorSale2 must come up as sale number 2.
TEST_F(InvoiceWindowTest, LedgerDrillDownsOpenTheInvoiceModally) {
  hooks.set(TDocument::ShowFactorHook, [this](int title, const QString& n) { InvoiceEntries::ShowSavedFactor(title, n, dm.get()); });
  bool shown = false;
  whenShown<TfrmFactor_Detail>(
      [](TfrmFactor_Detail* f) {
        EXPECT_TRUE(f->isModal());
        EXPECT_EQ(f->edFactor_Num->text(), "2");
        EXPECT_EQ(f->Factor()->FactorDataMode, fEditMode);
        // The window is modal and holds up Show_Factor until it goes, so the handler has to close
        // it or the test would hang.
        f->close();
      },
      &shown);
  TDocument doc(nullptr, dm.get());
  doc.sFactorID = QString::number(seeded::kFactorSale2);
  doc.Show_Factor();
  EXPECT_TRUE(shown);
}

}  // namespace

namespace {

// Follows the new-customer dialog through its two refusals and then a successful save. A refusal
// must leave bResult false and add no record.
TEST_F(InvoiceWindowTest, ANewCustomerFromTheInvoice) {
  open(1);
  TfrmNewMoshtaryInFactor d(factor.get(), form());
  d.show();
  EXPECT_EQ(d.edCode->text(), value("SELECT MAX(Code) + 1 FROM tbl_Second_Tafsili"));
  EXPECT_EQ(d.edGroup->sCodeValue, "1");
  struct Refusal {
    QString name, message;
  };
  // The first name is two spaces, so a name counts as missing when it is blank and not only when
  // it is empty; the second belongs to an account that already exists.
  const Refusal refusals[] = {
      {"  ", QStringLiteral("لطفا نام حساب را کامل وارد کنید.")},
      {value("SELECT CName FROM tbl_Second_Tafsili WHERE Code = 1"), QStringLiteral("این نام حساب تکراری است!")},
  };
  const QString before = value("SELECT count(*) FROM tbl_Second_Tafsili");
  for (const Refusal& r : refusals) {
    d.edName->setText(r.name);
    d.btnOKClick();
    EXPECT_EQ(answers.last(), r.message);
    EXPECT_FALSE(d.bResult);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Second_Tafsili"), before);
  }
  d.edName->setText(QStringLiteral("مشتری تازه"));
  d.edMobile->setText("09120000000");
  // The stored type is the position in the list plus one: index 1 is saved as 2.
  d.cmboType->setCurrentIndex(1);
  d.btnOKClick();
  ASSERT_TRUE(d.bResult) << answers.last().toStdString();
  // Joining with || gives null as soon as one column is null, so a field that wasn't saved makes
  // the whole comparison fail.
  EXPECT_EQ(value("SELECT GroupCode || '|' || CName || '|' || Mobile || '|' || TAXPersonType FROM tbl_Second_Tafsili "
                  "WHERE Code = :c",
                  {{"c", d.sCode.toLongLong()}}),
            "1|مشتری تازه|09120000000|2");
  EXPECT_FALSE(d.sK.isEmpty());
  EXPECT_NE(d.sK, "0");
}

// The party group hangs under the debtors (103.1.1) and the creditors
// (201.1.1): a party made from a purchase or its return is a creditor, from
// a sale or its return a debtor, and the invoice's party box takes it.
TEST_F(InvoiceWindowTest, ANewPartyGoesUnderTheAccountOfTheInvoicesSide) {
  const struct {
    int title;
    const char* name;
    const char* account;
  } sides[] = {{1, "مشتری فروش", "103-1-1-"},
               {4, "مشتری برگشتی", "103-1-1-"},
               {2, "فروشنده خرید", "201-1-1-"},
               {3, "فروشنده برگشت از خرید", "201-1-1-"}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.title);
    open(side.title);
    // A failed ASSERT inside a helper only returns from that helper; this wrapper also stops the
    // test, so the checks below don't run on a party that wasn't made.
    ASSERT_NO_FATAL_FAILURE(makePartyInTheDialog(*factor, side.name));
    const QString code = value("SELECT Code FROM tbl_Second_Tafsili WHERE CName = :n", {{"n", QString::fromUtf8(side.name)}});
    ASSERT_FALSE(code.isEmpty()) << answers.texts().join("\n").toStdString();
    // The group exists under both accounts, so the code alone doesn't settle the side. The prefix
    // shows which one was taken: 103-1-1- for the two sale titles, 201-1-1- for the two purchase
    // titles.
    EXPECT_EQ(form()->edHesabCoding->GetCodeing(), QString::fromUtf8(side.account) + code);
    factor.reset();
  }
}

// Sales and their returns speak of a customer, purchases and theirs of a seller. The wording has
// to agree in the invoice's labels, the menu entry, the dialog's title and the dialog's name box.
TEST_F(InvoiceWindowTest, ThePartyIsNamedByTheInvoicesSide) {
  const struct {
    int title;
    const char* code;
    const char* name;
    const char* newParty;  // the new party's dialog and its menu entry
    const char* newName;   // the dialog's name box
    const char* picture;
  } sides[] = {{1, "کد مشتری :", "نام مشتری :", "مشتری جدید", "نام مشتری:", nullptr},
               {4, "کد مشتری :", "نام مشتری :", "مشتری جدید", "نام مشتری:", nullptr},
               {2, "کد فروشنده :", "نام فروشنده :", "فروشنده جدید", "نام فروشنده:", "invoice_new_seller"},
               {3, "کد فروشنده :", "نام فروشنده :", "فروشنده جدید", "نام فروشنده:", nullptr}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.title);
    open(side.title);
    EXPECT_EQ(form()->lblHesabCode->text(), QString::fromUtf8(side.code));
    EXPECT_EQ(form()->lblHesabName->text(), QString::fromUtf8(side.name));
    // Qt menus show what follows the tab as the shortcut at the side of the entry, so the action's
    // text is the name and the key together.
    EXPECT_EQ(form()->actNewCustomer->text(), QString::fromUtf8(side.newParty) + "\tF1");
    // F1 in the window opens the dialog, named as its menu entry
    form()->show();
    QApplication::setActiveWindow(form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
    form()->DBGridFactor->setFocus();
    QString title;
    QStringList labels;
    bool shown = false;
    whenShown<TfrmNewMoshtaryInFactor>(
        [&](TfrmNewMoshtaryInFactor* d) {
          // Title and labels are copied out while the dialog is up and compared afterwards, once
          // it has been closed.
          title = d->windowTitle();
          for (QLabel* l : d->findChildren<QLabel*>()) labels << l->text();
          if (side.picture) {
            testsupport::PictureCheck pic(d, d->size());
            pic.save(QString::fromLatin1(side.picture));
            EXPECT_TRUE(pic.NothingClipped());
          }
          // Leaves without saving, so no party is added and the next title starts from the same
          // data.
          d->reject();
        },
        &shown);
    // The key goes to the widget that has the focus, as a real key press would, so F1 has to work
    // from inside the grid too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, QString::fromUtf8(side.newParty));
    EXPECT_TRUE(labels.contains(QString::fromUtf8(side.newName))) << labels.join(" | ").toStdString();
    factor.reset();
  }
}

// Quantities show as many decimals as they have, amounts with thousands separators.
TEST_F(InvoiceWindowTest, ThePriceHistoryShowsNumbersAsTheInvoiceDoes) {
  open(1);
  form()->edHesabCoding->SetKolCode("103");
  form()->edHesabCoding->SetMoeenCode("1");
  form()->edHesabCoding->SetTaf1Code("1");
  form()->edHesabCoding->SetTaf2Code("1");
  TfrmPriceHistoInFactors d(factor.get(), seeded::kGoodsMilk, form());
  // Model data is the raw value; the grouping is put on by the cell's delegate. The helper
  // therefore asks the delegate for its text, and returns a marker when there is none, so the
  // failure says why.
  auto shown = [](TDBGrid* g, const char* field) {
    const QModelIndex i = g->Model()->index(0, g->Model()->columnOfField(QString::fromLatin1(field)));
    auto* delegate = qobject_cast<QStyledItemDelegate*>(g->itemDelegateForIndex(i));
    return delegate ? delegate->displayText(i.data(), QLocale()) : QStringLiteral("<no delegate>");
  };
  // sale 1 to Ali: milk 3 x 550,000; purchase 1 from Alpha: milk 10 x 400,000
  EXPECT_EQ(shown(d.DBGridSale, "Tedad"), "3");
  EXPECT_EQ(shown(d.DBGridSale, "Price"), "550,000");
  // The tax stands for the whole row and not per unit: 10 percent of 3 x 550,000 = 1,650,000 is
  // 165,000.
  EXPECT_EQ(shown(d.DBGridSale, "TaxGoods"), "165,000");
  EXPECT_EQ(shown(d.DBGridBuy, "Tedad"), "10");
  EXPECT_EQ(shown(d.DBGridBuy, "Price"), "400,000");
  EXPECT_EQ(shown(d.DBGridSale, "Factor_Num"), "1");
}

// The list shows a grouped price but must hand back plain digits: the cell reads 600,000 and
// sPrice becomes 600000, which can go into the row's price as it is.
TEST_F(InvoiceWindowTest, TheFivePricesShowGroupedAndGiveTheWholePrice) {
  // milk: 600,000, 580,000 and a third price, the other two empty
  exec("UPDATE tbl_Goods SET Price_3 = 1234567 WHERE Code = :c", {{"c", seeded::kGoodsMilk}});
  TfrmSearchPrice d(seeded::kGoodsMilk);
  testsupport::PictureCheck pic(&d, d.size());
  EXPECT_EQ(gridColumn(d.DBGridSearch, "Price"), (QStringList{"600,000", "580,000", "1,234,567", "", ""}));
  pic.save("invoice_five_prices");
  EXPECT_TRUE(pic.ColumnsVisible(d.DBGridSearch, {QStringLiteral("قیمت های فروش")}));
  d.DBGridSearch->GotoViewRow(0);
  d.popSelectClick();
  EXPECT_EQ(d.sPrice, "600000");
}

// Copying takes every field of the row and not just the goods and quantity, and pasting appends a
// second row while the first stays as it was.
TEST_F(InvoiceWindowTest, ARowCopiedIsPastedWhole) {
  open(1);
  model()->AppendRow({{ffGoodsCode, "1001"}, {ffGoodsName, "شیر"}, {ffTedad, "2"}, {ffPrice, "10"},
                      {ffPercentDiscont, "5"}, {ffGoodsDiscont, "1"}, {ffGoodsComment, "یک"}});
  form()->SelectRow(0);
  // Pasting is shut until something has been copied, so there is no empty row to paste.
  EXPECT_FALSE(form()->actPasteRow->isEnabled());
  form()->CopyRow();
  EXPECT_TRUE(form()->actPasteRow->isEnabled());
  form()->PasteRow();
  ASSERT_EQ(model()->rowCount(), 2);
  // Read from the table and not from the grid, so this shows that the pasted row was really
  // stored. The numbers come back with their columns' decimals: 2 as 2.000, 10 as 10.00.
  EXPECT_EQ(rows("SELECT GoodsCode, GoodsName, Tedad, Price, PercentDiscont, GoodsDiscont, GoodsComment FROM " + factorSql +
                 " ORDER BY ID"),
            (QStringList{"1001|شیر|2.000|10.00|5.00|1|یک", "1001|شیر|2.000|10.00|5.00|1|یک"}));
  // Ctrl+I shows the sub-unit column of this window
  EXPECT_TRUE(form()->DBGridFactor->isColumnHidden(C::cTedadFari));
  form()->ToggleFari();
  EXPECT_FALSE(form()->DBGridFactor->isColumnHidden(C::cTedadFari));
}

// The window isn't shown here, so isVisible() would be false for every panel. isHidden() tells
// whether a panel itself was hidden, which also works before the window is shown.
TEST_F(InvoiceWindowTest, ATransferShowsItsStoresAndNoPartyOrFooter) {
  open(10);
  EXPECT_TRUE(form()->pnlHesab->isHidden());
  EXPECT_TRUE(form()->pnlMobile->isHidden());
  EXPECT_TRUE(form()->pnlMande->isHidden());
  EXPECT_TRUE(form()->pnlFooter->isHidden());
  EXPECT_FALSE(form()->pnlMaghsad->isHidden());
  EXPECT_TRUE(form()->DBGridFactor->isColumnHidden(C::cPrice));  // no voucher: no prices
  EXPECT_TRUE(form()->pnlKhales->isHidden());
}

}  // namespace
