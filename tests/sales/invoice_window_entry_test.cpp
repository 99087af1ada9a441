// The invoice window as a bookkeeper types into it: the date the year has,
// values a row can take, taxes that follow every change of a row however the
// cell is left, the cell Enter opens next, and closing, saving an edit,
// settling and deleting as the window says them.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include "DisplayTypist.h"
#include "InvoiceFixture.h"
#include "PictureCheck.h"
#include "TextBoxInput.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "date/TEditDate2.h"
#include "forms/UnsavedChanges.h"
#include "gui/TfrmAlarm.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"
#include "print/TfrmPrintFactor.h"
#include "visitors/TDealer.h"
#include "vouchers/TfrmDocument_Detail.h"

using namespace salestest;
using C = TFactorRowsModel;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The ways the open cell of the row being typed is left.
enum class Leave { Enter, Tab, Click, Save };

class InvoiceEntryTest : public InvoiceTest {
 protected:
  // The working year as start-up sets it.
  void useYear(int code) {
    const bool first = code == seeded::kYear;
    dm->sFinancialYear_Code = QString::number(code);
    dm->sFinancialYear_Name = first ? "1403" : "1404";
    dm->sFinancailYear_StartDATE = first ? "1403/01/01" : "1404/01/01";
    dm->sFinancailYear_EndDATE = first ? "1403/12/30" : "1404/12/29";
  }
  // The window shown and active, as the user has it.
  void showWindow() {
    form()->show();
    QApplication::setActiveWindow(form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
  }
  // The window shown with the rows' entry begun on the first row's goods code:
  // a new invoice, or a saved one opened for editing.
  void startEntry(qint64 number = 0) {
    if (number == 0) {
      put({});
      open(1);
    } else {
      open(1, QString::number(number), fEditMode);
    }
    showWindow();
    factor->MakeFactor_Editable(true);
    form()->DBGridFactor->setFocus();
    form()->StartCellEditing();
  }
  void setParty(qint64 t2) {
    form()->edHesabCoding->SetKolCode("103");
    form()->edHesabCoding->SetMoeenCode("1");
    form()->edHesabCoding->SetTaf1Code("1");
    form()->edHesabCoding->SetTaf2Code(QString::number(t2));
  }
  // A saved sale of milk (10% tax): 3 x 1,000,000; its number.
  qint64 savedSale() {
    put({{seeded::kGoodsMilk, "3", "1000000", "0", "300000"}});
    Header h;
    return save(h);
  }
  // The text of the open cell editor, or a mark that none is open.
  static QString editorText() {
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return e && e->parentWidget() && qobject_cast<QTableView*>(e->parentWidget()->parentWidget())
               ? e->text()
               : QStringLiteral("<no cell open>");
  }
  QStringList workRows() {
    return rows("SELECT GoodsCode, Tedad, Price, GoodsDiscont, TAXGoods FROM " + factorSql + " ORDER BY ID");
  }
  // A key as the keyboard gives it: to the box with the focus, or to the
  // window itself when no box has it.
  void windowKey(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : static_cast<QWidget*>(form()), Qt::Key(k), m);
  }
  QPoint cellCentre(int row, int column) const {
    return form()->DBGridFactor->visualRect(model()->index(row, column)).center();
  }
  void leave(Leave way) {
    QTableView* g = form()->DBGridFactor;
    switch (way) {
      case Leave::Enter: press(Qt::Key_Return); break;
      case Leave::Tab: press(Qt::Key_Tab); break;
      case Leave::Click:
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(model()->index(0, C::cGoodsName)).center());
        break;
      case Leave::Save: press(Qt::Key_S, Qt::ControlModifier); break;
    }
  }
};

struct LeaveWay {
  const char* name;
  Leave way;
};
const LeaveWay kLeaveWays[] = {
    {"Enter", Leave::Enter}, {"Tab", Leave::Tab}, {"a click on another cell", Leave::Click}, {"Ctrl+S", Leave::Save}};

TEST_F(InvoiceEntryTest, ADateTheYearDoesNotHaveIsRefusedAndTheRowsStay) {
  // put into the box's parts past its own rule, as the save must still see them:
  // each refused with its true reason on a line of its own
  const QString bad = QStringLiteral("تاریخ فاکتور معتبر نیست\n");
  const QString half = QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.");
  const QString outside = QStringLiteral("تاریخ فاکتور در محدوده سال مالی نیست");
  struct Case {
    const char* name;
    int year;
    QString y, m, d, message;
  };
  const Case cases[] = {
      {"Esfand has no 31st", seeded::kYear, "1403", "12", "31", bad + half},
      {"1403/12/31 in the common year 1404", seeded::kEmptyYear, "1403", "12", "31", bad + half},
      {"the 30th of Esfand of a common year", seeded::kEmptyYear, "1404", "12", "30",
       bad + QStringLiteral("سال 1404 کبیسه نیست و 12/29 معتبر است")},
      {"a thirteenth month", seeded::kYear, "1403", "13", "01", bad + QStringLiteral("فرمت ماه ورودی اشتباه است.")},
      {"a date not written whole", seeded::kYear, "1403", "2", "1", bad + QStringLiteral("فرمت روز ورودی اشتباه است.")},
      {"an empty box", seeded::kYear, "", "", "", bad + QStringLiteral("تاریخ وارد شده خالی است!")},
      {"a day of another year", seeded::kYear, "1404", "01", "05", outside},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    useYear(k.year);
    put({{seeded::kGoodsMilk, "2", "1000", "0", "200"}});
    open(1);  // continues the typed rows
    setParty(seeded::kPartyAli);
    form()->edFactor_Date->edYear->setText(k.y);
    form()->edFactor_Date->edMonth->setText(k.m);
    form()->edFactor_Date->edDay->setText(k.d);
    const QString written = footprint();
    const QStringList typed = workRows();
    answers.entries.clear();
    form()->SaveCommand();
    ASSERT_EQ(answers.texts(), QStringList{k.message});
    EXPECT_EQ(answers.entries[0].kind, ErrorMsg);
    EXPECT_EQ(footprint(), written);
    EXPECT_EQ(workRows(), typed);
    EXPECT_EQ(model()->rowCount(), 1);
    factor.reset();
  }
  // a new invoice starts on a day of its year, and the same rows save with a whole date
  useYear(seeded::kYear);
  open(1);
  const QString proposed = form()->edFactor_Date->GetDateValue();
  EXPECT_TRUE(proposed >= "1403/01/01" && proposed <= "1403/12/30") << proposed.toStdString();
  setParty(seeded::kPartyAli);
  form()->edFactor_Date->SetDateValue("1403/12/30");
  whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); });
  form()->SaveCommand();
  EXPECT_EQ(value("SELECT Factor_Date FROM tbl_Factor_Header WHERE TitleCode = 1 AND Factor_Num = 4"), "1403/12/30")
      << answers.texts().join("\n").toStdString();
}

TEST_F(InvoiceEntryTest, TheDateEndsAsTypedAndNothingReachesTheComment) {
  // Enter and Tab walk the date's parts as the date box does it; only the Enter
  // past the day goes on to the comment ("\n" is Enter, "\t" Tab); the dates
  // are days of the invoice's year, the only year its date box takes
  struct Case {
    QString keys;
    const char* date;
    bool inComment;  // where the focus ends: the comment, or still the day
  } cases[] = {
      {"1403\t12\t25", "1403/12/25", false},
      {"1403\n12\n25\n", "1403/12/25", true},
      {"1403\n9\n20\n", "1403/09/20", true},  // a month full at one digit
      {"14030105\n", "1403/01/05", true},
      {"1403\n12\n25", "1403/12/25", false},
  };
  put({});
  open(1);
  showWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    form()->edFactor_Date->SetDateValue("1403/02/01");
    form()->edFactorComment->clear();
    form()->edFactor_Date->SetFocus();
    ASSERT_EQ(focused(), form()->edFactor_Date->edYear);
    for (const QChar k : c.keys) {
      if (k == QLatin1Char('\n')) press(Qt::Key_Return);
      else if (k == QLatin1Char('\t')) press(Qt::Key_Tab);
      else typeKeys(QString(k));
    }
    EXPECT_EQ(form()->edFactor_Date->GetDateValue(), c.date);
    EXPECT_EQ(form()->edFactorComment->text(), "");
    EXPECT_EQ(focused(), c.inComment ? static_cast<QWidget*>(form()->edFactorComment)
                                     : static_cast<QWidget*>(form()->edFactor_Date->edDay));
  }
  testsupport::PictureCheck pic(form(), QSize(1600, 1000));
  pic.save("invoice_date_typed_with_enter");
  EXPECT_TRUE(pic.Visible(form()->edFactor_Date));
}

TEST_F(InvoiceEntryTest, AValueARowCannotTakeIsRefusedNamingItsColumnAndRow) {
  put({{seeded::kGoodsMilk, "2", "1000"}, {seeded::kGoodsYoghurt, "1", "500"}});
  open(1);
  struct Case {
    const char* name;
    int column;
    QString typed, message;
  };
  const Case cases[] = {
      {"a negative quantity", C::cTedad, "-5", "تعداد ردیف 2 نمی تواند منفی باشد"},
      {"a negative price", C::cPrice, "-100000", "قیمت ردیف 2 نمی تواند منفی باشد"},
      {"a negative discount", C::cGoodsDiscont, "-1", "تخفیف ردیف 2 نمی تواند منفی باشد"},
      {"a negative percent", C::cPercentDiscont, "-2", "درصد تخفیف ردیف 2 نمی تواند منفی باشد"},
      {"a percent above the whole", C::cPercentDiscont, "150", "درصد تخفیف ردیف 2 نمی تواند بیشتر از 100 باشد"},
      {"a negative tax", C::cTAXGoods, "-3", "مالیات ردیف 2 نمی تواند منفی باشد"},
      {"letters for a quantity", C::cTedad, "abc", "تعداد ردیف 2 معتبر نیست"},
      {"a price its column cannot hold", C::cPrice, "1" + QString(23, '0'), "قیمت ردیف 2 بیش از حد بزرگ است"},
      {"a comment longer than its column", C::cGoodsComment, QString(256, QChar(0x0634)), "شرح ردیف 2 بیش از 255 حرف است"},
  };
  const QStringList before = workRows();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    answers.entries.clear();
    EXPECT_FALSE(model()->setData(model()->index(1, k.column), k.typed));
    EXPECT_EQ(answers.texts(), QStringList{k.message});
    EXPECT_EQ(workRows(), before);
  }

  // typed by keys: the cell stays open with what was typed, to be corrected
  factor.reset();
  startEntry();
  typeKeys(seeded::kGoodsMilk);
  press(Qt::Key_Return);
  ASSERT_EQ(form()->CurrentColumn(), C::cTedad);
  typeKeys("-5");
  answers.entries.clear();
  press(Qt::Key_Return);
  EXPECT_EQ(answers.texts(), QStringList{"تعداد ردیف 1 نمی تواند منفی باشد"});
  EXPECT_EQ(form()->CurrentColumn(), C::cTedad);
  EXPECT_EQ(editorText(), "-5");
  EXPECT_TRUE(model()->Text(0, ffTedad).isEmpty());
  typeKeys("5");  // over the selected text
  press(Qt::Key_Return);
  EXPECT_EQ(model()->Text(0, ffTedad), "5.000");
  EXPECT_EQ(form()->CurrentColumn(), C::cPrice);
}

// Each box of a text the save stores stops at what its column holds: a paste
// that would pass it is refused whole and said in the save's words, the box
// keeping what it held; a paste to the length is taken whole.
TEST_F(InvoiceEntryTest, TheTextBoxesStopAtTheirColumnsAndSayWhatTheyRefuse) {
  exec("UPDATE tbl_FactorKind SET SabtNumber = 1 WHERE Code = 1");
  startEntry();
  ASSERT_TRUE(form()->edNumber->isVisible());
  const testsupport::TextLengthCase boxes[] = {
      {form()->edFactorComment, 500, "توضیحات بیش از 500 حرف است"},
      {form()->edNumber, 100, "شماره بیش از 100 حرف است"},
  };
  for (const auto& b : boxes) testsupport::ExpectHoldsToItsLength(b, answers);

  // a row's comment, in its cell
  form()->DBGridFactor->setFocus();
  form()->StartCellEditing();
  form()->EditColumn(C::cGoodsComment);
  auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(cell, nullptr);
  testsupport::ExpectHoldsToItsLength({cell, 255, "شرح ردیف 1 بیش از 255 حرف است"}, answers);
}

TEST_F(InvoiceEntryTest, TheRowTaxFollowsAQuantityHoweverTheCellIsLeft) {
  enum Way { ByEnter, ByTab, ByMouse, ByProgram };
  const struct {
    const char* name;
    Way way;
  } ways[] = {{"Enter", ByEnter}, {"Tab", ByTab}, {"a click on another cell", ByMouse}, {"the program", ByProgram}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    const qint64 n = savedSale();
    startEntry(n);
    if (w.way == ByProgram) {
      model()->SetField(0, ffTedad, "4");
    } else {
      press(Qt::Key_Return);  // the goods code as it is
      ASSERT_EQ(form()->CurrentColumn(), C::cTedad);
      typeKeys("4");
      if (w.way == ByEnter) press(Qt::Key_Return);
      if (w.way == ByTab) press(Qt::Key_Tab);
      if (w.way == ByMouse) {
        QTableView* g = form()->DBGridFactor;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(model()->index(0, C::cGoodsName)).center());
      }
    }
    // shown, held in the work table, in the footer
    EXPECT_EQ(model()->Text(0, ffTedad), "4.000");
    EXPECT_EQ(model()->Text(0, ffTAXGoods), "400000");
    EXPECT_EQ(value("SELECT TAXGoods FROM " + factorSql), "400000");
    EXPECT_EQ(form()->edKhales->text(), "4,400,000");
    // stored by the save, and read so by the invoice's tax record
    answers.entries.clear();
    form()->SaveCommand();
    const QString id = factorID(n, 1);
    EXPECT_EQ(rows("SELECT trim_scale(Tedad), TAXGoods FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", id}}),
              QStringList{"4|400000"})
        << answers.texts().join("\n").toStdString();
    EXPECT_EQ(value("SELECT Sum_TaxGoods::bigint FROM FUN_SAL_MovadianFactor(:f) LIMIT 1", {{"f", id.toLongLong()}}),
              "400000");
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, EnterOpensTheNextCellAndWhatIsNotTypedStays) {
  startEntry(savedSale());
  EXPECT_EQ(editorText(), seeded::kGoodsMilk);
  press(Qt::Key_Return);  // untouched: the goods stay
  EXPECT_EQ(form()->CurrentColumn(), C::cTedad);
  EXPECT_EQ(editorText(), "3");
  press(Qt::Key_Return);
  EXPECT_EQ(form()->CurrentColumn(), C::cPrice);
  EXPECT_EQ(editorText(), "1000000");
  typeKeys("1200000");  // every digit reaches the cell
  press(Qt::Key_Return);
  EXPECT_EQ(form()->CurrentColumn(), C::cPercentDiscont);
  EXPECT_EQ(model()->Text(0, ffGoodsCode), seeded::kGoodsMilk);
  EXPECT_EQ(model()->Text(0, ffTedad), "3.000");
  EXPECT_EQ(model()->Text(0, ffPrice), "1200000.00");
  EXPECT_EQ(model()->Text(0, ffTAXGoods), "360000");
  typeKeys("10");
  press(Qt::Key_Return);
  EXPECT_EQ(model()->Text(0, ffGoodsDiscont), "360000");
  EXPECT_EQ(model()->Text(0, ffTAXGoods), "324000");
  // a discount typed as an amount stands, and the percent no longer applies
  EXPECT_EQ(editorText(), "360000");
  typeKeys("100000");
  press(Qt::Key_Return);
  EXPECT_EQ(model()->Text(0, ffGoodsDiscont), "100000");
  EXPECT_EQ(model()->Text(0, ffPercentDiscont), "0.00");
  EXPECT_EQ(model()->Text(0, ffTAXGoods), "350000");
  factor.reset();

  // a code the catalog does not have stays in its cell as typed, to be
  // corrected; the row does not take it
  startEntry();
  typeKeys("9999");
  answers.entries.clear();
  press(Qt::Key_Return);
  EXPECT_EQ(answers.texts(), QStringList{"کد کالا یافت نشد!"});
  EXPECT_EQ(form()->CurrentColumn(), C::cGoodsCode);
  EXPECT_EQ(editorText(), "9999");
  EXPECT_TRUE(model()->Text(0, ffGoodsCode).isEmpty());
  typeKeys(seeded::kGoodsYoghurt);
  press(Qt::Key_Return);
  EXPECT_EQ(model()->Text(0, ffGoodsName), "ماست");
  typeKeys("2");
  press(Qt::Key_Return);
  // a row half entered stays when the user clicks elsewhere in the grid
  QTableView* g = form()->DBGridFactor;
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(model()->index(0, C::cGoodsName)).center());
  EXPECT_FALSE(form()->bCellEditing);
  ASSERT_EQ(model()->rowCount(), 1);
  EXPECT_EQ(workRows().value(0).section('|', 0, 1), QStringLiteral("%1|2.000").arg(seeded::kGoodsYoghurt));
}

// A price typed right after the quantity's Enter, while the stock warning of
// policy 1 is on screen (the real message box), is not lost to the box: once the
// warning is answered the digits are the price cell's, and its Enter stores
// them; the suggested price never stands in for them.
TEST_F(InvoiceEntryTest, APriceTypedWhileTheStockWarningStandsIsThePrice) {
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&TAlarmAnswerer::instance()));
  goodsWithStock("P1", "1");
  exec("UPDATE tbl_Goods SET Price_1 = 150000 WHERE Code = 'P1'");
  exec("UPDATE tbl_FactorKind SET AlarmMojody = 1 WHERE Code = 1");
  startEntry();
  typeKeys("P1");
  press(Qt::Key_Return);
  ASSERT_EQ(form()->CurrentColumn(), C::cTedad);
  typeKeys("3");
  QString warned;
  bool shown = false;
  whenShown<TfrmAlarm>(
      [&](TfrmAlarm* box) {
        warned = box->LbMessage->text();
        // the user types on: the price, then Enter, which the box takes as its answer
        QTest::keyClicks(QApplication::focusWidget(), "70000");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      },
      &shown);
  press(Qt::Key_Return);
  ASSERT_TRUE(shown);
  EXPECT_EQ(warned, "تعداد وارد شده بیشتر از موجودی می باشد");
  QApplication::processEvents();
  focused();  // the window under the box active again, as on a desktop
  EXPECT_EQ(form()->CurrentColumn(), C::cPrice);
  EXPECT_EQ(editorText(), "70000");
  press(Qt::Key_Return);
  EXPECT_EQ(model()->Text(0, ffPrice), "70000.00");
  EXPECT_EQ(form()->CurrentColumn(), C::cPercentDiscont);
}

TEST_F(InvoiceEntryTest, ClosingWithRowsAsksAndASavedEditSaysSo) {
  // the window's own close (the title bar's button) asks as Esc does
  open(1);
  showWindow();
  model()->AppendRow({{ffGoodsCode, seeded::kGoodsMilk}, {ffTedad, "1"}, {ffPrice, "5"}});
  answers.answers = {false};
  form()->close();
  EXPECT_EQ(answers.last(), "آیا از فاکتور خارج می شوید ؟");
  EXPECT_TRUE(form()->isVisible());
  answers.answers = {true};
  form()->close();
  EXPECT_FALSE(factor->frmFactor && factor->frmFactor->isVisible());
  EXPECT_EQ(value("SELECT count(*) FROM " + factorSql), "1");  // a new invoice's rows wait for next time
  factor.reset();

  // a saved edit says so and stays in sight as stored
  const qint64 n = savedSale();
  open(1, QString::number(n), fEditMode);
  factor->MakeFactor_Editable(true);
  model()->SetField(0, ffTedad, "5");
  answers.entries.clear();
  form()->SaveCommand();
  EXPECT_TRUE(answers.texts().contains("فاکتور با موفقیت ذخیره شد")) << answers.texts().join("\n").toStdString();
  EXPECT_EQ(factor->FactorDataMode, fEditMode);
  EXPECT_EQ(factor->FactorViewMode, fViewMode);
  EXPECT_EQ(form()->edFactor_Num->text(), QString::number(n));
  EXPECT_EQ(model()->Text(0, ffTedad), "5.000");
}

// The message of a new sale saved: Enter reads it and closes it as "تایید"
// does (a blank invoice, no settlement), and goes no further: the blank
// invoice has the focus on its party's code, nothing typed there and no row
// begun. Esc does the same; F2 settles.
TEST_F(InvoiceEntryTest, TheSavedMessageClosesOnEnterAndTheEnterGoesNoFurther) {
  int settled = 0;
  hooks.set(TFactors::SettlementHook, [&settled](const TFactorSettlement&) {
    ++settled;
    return false;
  });
  struct Case {
    const char* name;
    int key;
    bool settles;
  };
  const Case cases[] = {{"Enter", Qt::Key_Return, false}, {"Esc", Qt::Key_Escape, false}, {"F2", Qt::Key_F2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    factor.reset();
    put({});
    open(1);
    showWindow();
    setParty(seeded::kPartyAli);
    put({{seeded::kGoodsMilk, "1", "1000000", "0", "100000"}});
    model()->Requery();
    const QString number = form()->edFactor_Num->text();
    settled = 0;
    bool shown = false, closedByTheKey = false;
    whenShown<TfrmSaveSuccessFullFactor>([&](TfrmSaveSuccessFullFactor* d) {
      // the key as the display gives it, to the dialog's button with the focus
      testsupport::DisplayTypist keys;
      keys.press(c.key, Qt::NoModifier);
      (void)keys.waitDone();
      closedByTheKey = !d->isVisible();
    }, &shown);
    form()->SaveCommand();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(closedByTheKey);
    EXPECT_EQ(settled, c.settles ? 1 : 0);
    if (c.settles) continue;
    // a blank invoice, the next number, its party's code waiting for the user
    EXPECT_EQ(form()->edFactor_Num->text(), QString::number(number.toInt() + 1));
    EXPECT_EQ(model()->rowCount(), 0);
    QApplication::processEvents();
    EXPECT_EQ(focused(), form()->edHesabCoding->edKolCode);
    EXPECT_EQ(form()->edHesabCoding->edKolCode->text(), "0");
    EXPECT_FALSE(form()->bCellEditing);
  }
}

TEST_F(InvoiceEntryTest, ASavedInvoiceSettlesWithoutBeingOpenedForEditing) {
  QList<TFactorSettlement> settled;
  hooks.set(TFactors::SettlementHook, [&settled](const TFactorSettlement& s) {
    settled << s;
    return false;
  });
  const qint64 n = savedSale();
  open(1, QString::number(n), fEditMode);
  ASSERT_EQ(factor->FactorViewMode, fViewMode);
  EXPECT_TRUE(form()->btnTasvieh->isVisibleTo(form()));
  EXPECT_TRUE(form()->btnTasvieh->isEnabled());
  form()->btnTasvieh->click();
  ASSERT_EQ(settled.size(), 1);
  EXPECT_EQ(settled[0].FactorID, factorID(n, 1));
  EXPECT_EQ(settled[0].currMoneyShouldPayRec.toString(), "3300000");
  // what was typed and not saved, rows or only the header, is not settled (the
  // blank invoice after a settlement would drop it)
  const struct {
    const char* name;
    std::function<void()> type;
  } typed[] = {
      {"a row", [this] { model()->SetField(0, ffTedad, "4"); }},
      {"the invoice discount", [this] { form()->edTotalDiscont->setText("1,000"); }},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.name);
    factor.reset();
    exec("DELETE FROM " + factorSql);
    open(1, QString::number(n), fEditMode);
    factor->MakeFactor_Editable(true);
    t.type();
    answers.entries.clear();
    form()->btnTasvieh->click();
    EXPECT_EQ(settled.size(), 1);
    EXPECT_EQ(answers.texts(), QStringList{"بعد از ثبت فاکتور اقدام به تسویه نمایید"});
  }
}

TEST_F(InvoiceEntryTest, TheDeleteQuestionNamesTheCancellationOfASentInvoice) {
  DefaultsAnswerer asked;
  hooks.install(&MessageService::setAnswerer, &asked);
  int subject = 0;
  hooks.set(TFactors::MovadianHook, [&subject](TMovadOperation op, const QString&, QString& text, int& s) {
    if (op != opCheckStatus) return;
    s = subject;
    text = subject == 1 ? QStringLiteral("ارسال موفق") : QStringLiteral("آماده ارسال");
  });
  const QString plain = QStringLiteral("از حذف فاکتور اطمینان دارید ؟");
  struct Case {
    const char* name;
    int subject;
    bool namesCancellation;
  };
  const Case cases[] = {{"never sent", 0, false}, {"sent and accepted", 1, true}, {"its correction accepted", 2, true}};
  const qint64 n = savedSale();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    subject = k.subject;
    open(1, QString::number(n), fEditMode);
    factor->MakeFactor_Editable(true);
    asked.entries.clear();
    asked.defaultNo.clear();
    asked.answers = {false};
    EXPECT_FALSE(factor->Delete_Factor_Manulay(QString::number(n)));
    const QString question = asked.last();
    EXPECT_TRUE(question.endsWith(plain)) << question.toStdString();
    EXPECT_EQ(question.contains(QStringLiteral("صورت حساب ابطالی صادر می شود")), k.namesCancellation)
        << question.toStdString();
    // one stray Enter answers no: nothing is deleted and no cancellation is queued
    EXPECT_EQ(asked.defaultNo, QList<bool>{true});
    EXPECT_FALSE(factorID(n, 1).isEmpty());
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, TheWindowWithRowsAtItsFullSize) {
  exec("UPDATE tbl_Goods SET CName = 'شیر پاستوریزه کم چرب یک لیتری' WHERE Code = :c", {{"c", seeded::kGoodsMilk}});
  // a bar code's thirteen digits
  // the settlement is there, as the treasury gives it
  hooks.set(TFactors::SettlementHook, [](const TFactorSettlement&) { return false; });
  const QString barCode = QStringLiteral("6260000123456");
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1) "
       "VALUES (:c, 'روغن مایع', 1, 1, 1, 10, 0)",
       {{"c", barCode}});
  const struct {
    const char* picture;
    int title;
    int hk;
    int tk;
  } sides[] = {{"invoice_window", 1, 103, 401}, {"invoice_window_purchase", 2, 201, 501}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.picture);
    put({{seeded::kGoodsMilk, "12", "1250000", "150000", "1485000"},
         {seeded::kGoodsYoghurt, "3", "480000", "0", "144000"},
         {barCode, "2", "950000", "0", "190000"}});
    Header h;
    h.title = side.title;
    h.hk = side.hk;
    h.tk = side.tk;
    const qint64 n = save(h);
    open(side.title, QString::number(n), fEditMode);
    factor->MakeFactor_Editable(true);
    form()->edTotalDiscont->setText("1250000");
    factor->CALC_SUM_Factor();
    testsupport::PictureCheck pic(form(), QSize(1600, 1000));
    pic.save(side.picture);
    EXPECT_TRUE(pic.Titled());
    QTableView* grid = form()->DBGridFactor;
    EXPECT_TRUE(pic.ColumnsVisible(grid, {"کد کالـا", "نام کالـا یا خدمات", "تعداد", "قیمت", "تخفیف", "مالیات",
                                          "مبلغ کل خالص", "شرح"}));
    EXPECT_TRUE(pic.RightAligned(grid, "نام کالـا یا خدمات"));
    for (QWidget* box : {static_cast<QWidget*>(form()->edKhales), static_cast<QWidget*>(form()->edJamKol),
                         static_cast<QWidget*>(form()->edHesabName), static_cast<QWidget*>(form()->edTotalDiscont)})
      EXPECT_TRUE(pic.Readable(box));
    EXPECT_TRUE(pic.NothingClipped());
    // the code shows whole: its text and the cell's margins fit the column
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    EXPECT_GE(grid->columnWidth(C::cGoodsCode), grid->fontMetrics().horizontalAdvance(barCode) + 2 * margin);
    EXPECT_EQ(model()->index(2, C::cGoodsCode).data().toString(), barCode);
    EXPECT_EQ(model()->index(2, C::cTedad).data().toString(), "2");
    EXPECT_EQ(form()->edTotalDiscont->text(), "1,250,000");
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, AGoodsCodeTheCatalogLacksIsRefusedHoweverTheCellIsLeft) {
  for (const LeaveWay& w : kLeaveWays) {
    SCOPED_TRACE(w.name);
    startEntry();
    setParty(seeded::kPartyAli);
    typeKeys("9999");
    answers.entries.clear();
    leave(w.way);
    // refused where it was typed: no row holds a goods item without a name, a unit or a tax
    EXPECT_EQ(answers.texts(), QStringList{"کد کالا یافت نشد!"});
    EXPECT_TRUE(form()->bCellEditing);
    EXPECT_EQ(form()->CurrentColumn(), C::cGoodsCode);
    EXPECT_EQ(editorText(), "9999");
    EXPECT_EQ(value("SELECT count(*) FROM " + factorSql + " WHERE GoodsCode IS NOT NULL"), "0");
    // corrected in place, the row goes on
    typeKeys(seeded::kGoodsYoghurt);
    press(Qt::Key_Return);
    EXPECT_EQ(model()->Text(0, ffGoodsName), "ماست");
    EXPECT_EQ(form()->CurrentColumn(), C::cTedad);
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, TheInvoiceKeysWorkFromEveryBoxOfTheWindow) {
  put({});
  open(1);
  showWindow();
  setParty(seeded::kPartyAli);
  const struct {
    const char* name;
    QWidget* box;
  } boxes[] = {
      {"the number", form()->edFactor_Num},
      {"the date's year", form()->edFactor_Date->edYear},
      {"the date's day", form()->edFactor_Date->edDay},
      {"the comment", form()->edFactorComment},
      {"the party's subsidiary part", form()->edHesabCoding->edMoeenCode},
      {"the percent", form()->edPercent},
      {"the total discount", form()->edTotalDiscont},
      {"the store", form()->edStoreCode->edValue},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.name);
    b.box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), b.box);
    answers.entries.clear();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(answers.texts(), QStringList{"فاکتور خالی می باشد"});
    answers.entries.clear();
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(answers.texts(), QStringList{"ابتدا باید فاکتور ثبت  شود"});
  }
}

TEST_F(InvoiceEntryTest, TheStockPolicyHoldsHoweverTheQuantityIsLeft) {
  goodsWithStock("P3", "3");
  const QString more = QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد");
  struct Case {
    int policy;
    LeaveWay way;
    bool stored;
    int kind;
  };
  const Case cases[] = {
      {1, kLeaveWays[0], true, WarrningMsg},  {1, kLeaveWays[1], true, WarrningMsg},
      {1, kLeaveWays[2], true, WarrningMsg},  {3, kLeaveWays[0], false, ErrorMsg},
      {3, kLeaveWays[1], false, ErrorMsg},    {3, kLeaveWays[2], false, ErrorMsg},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.way.name);
    SCOPED_TRACE(k.policy);
    exec("UPDATE tbl_FactorKind SET AlarmMojody = :p WHERE Code = 1", {{"p", k.policy}});
    startEntry();
    typeKeys("P3");
    press(Qt::Key_Return);
    ASSERT_EQ(form()->CurrentColumn(), C::cTedad);
    typeKeys("5");
    answers.entries.clear();
    leave(k.way.way);
    ASSERT_EQ(answers.texts(), QStringList{more});
    EXPECT_EQ(answers.entries[0].kind, k.kind);
    if (k.stored) {
      EXPECT_EQ(model()->Text(0, ffTedad), "5.000");
    } else {
      // refused as any value the row cannot take: the cell keeps what was typed
      EXPECT_TRUE(model()->Text(0, ffTedad).isEmpty());
      EXPECT_TRUE(form()->bCellEditing);
      EXPECT_EQ(form()->CurrentColumn(), C::cTedad);
      EXPECT_EQ(editorText(), "5");
    }
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, DeletingAnInvoiceThatLeavesStockNegativeAsksNamingTheGoods) {
  DefaultsAnswerer asked;
  hooks.install(&MessageService::setAnswerer, &asked);
  goodsWithStock("P3", "3");  // a purchase brings them in
  const qint64 purchase = value("SELECT max(Factor_Num) FROM tbl_Factor_Header WHERE TitleCode = 2").toLongLong();
  put({{"P3", "2", "1000"}});
  Header sale;
  save(sale);  // one is left; without the purchase, -2
  const QString plain = QStringLiteral("از حذف فاکتور اطمینان دارید ؟");
  struct Case {
    const char* name;
    int policy;  // of every goods-out title
    bool yes;
    bool namesTheStock;
    bool deleted;
  };
  const Case cases[] = {
      {"a policy that warns asks, naming the goods; no keeps it", 1, false, true, false},
      {"a policy that says nothing asks as always", 2, false, false, false},
      {"policy 3 still refuses", 3, true, false, false},
      {"yes deletes it", 1, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    exec("UPDATE tbl_FactorKind SET AlarmMojody = :p WHERE IO = 2", {{"p", k.policy}});
    open(2, QString::number(purchase), fEditMode);
    factor->MakeFactor_Editable(true);
    asked.entries.clear();
    asked.defaultNo.clear();
    asked.answers = {k.yes};
    form()->actDelete->trigger();
    ASSERT_FALSE(asked.entries.isEmpty());
    const QString question = asked.entries[0].text;
    EXPECT_TRUE(question.endsWith(plain)) << question.toStdString();
    EXPECT_TRUE(asked.defaultNo.value(0)) << "Enter must answer no";
    EXPECT_EQ(question.contains("P3") && question.contains(QStringLiteral("منفی")), k.namesTheStock)
        << question.toStdString();
    EXPECT_EQ(factorID(purchase, 2).isEmpty(), k.deleted) << asked.texts().join("\n").toStdString();
    if (k.policy == 3) { EXPECT_TRUE(asked.last().startsWith(QStringLiteral("حذف این فاکتور موجودی کالای P3"))); }
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, AKeyAFooterButtonNamesDoesWhatTheButtonDoes) {
  int settled = 0;
  hooks.set(TFactors::SettlementHook, [&settled](const TFactorSettlement&) {
    ++settled;
    return false;
  });
  const qint64 n = savedSale();
  open(1, QString::number(n), fEditMode);
  showWindow();
  factor->MakeFactor_Editable(true);
  // what a command did: settlements, visitor lists and vouchers opened, messages
  auto did = [&](const std::function<void()>& command) {
    settled = 0;
    answers.entries.clear();
    bool visitors = false;
    auto waiting = whenShown<TfrmDealer>([](TfrmDealer* d) { d->close(); }, &visitors);
    // the visitor list is modal: once the command returns, it showed or it never will
    command();
    if (!visitors) cancel(waiting);
    bool voucher = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TfrmDocument_Detail*>(w); d && d->isVisible()) {
        voucher = true;
        d->close();
      }
    return QStringLiteral("settled %1, visitors %2, voucher %3, %4")
        .arg(settled)
        .arg(visitors)
        .arg(voucher)
        .arg(answers.texts().join(" | "));
  };
  bool any = false;
  for (QPushButton* b : form()->pnlFooter->findChildren<QPushButton*>()) {
    const auto named = QRegularExpression(QStringLiteral("\\(F(\\d+)\\)")).match(b->text());
    if (!b->isVisibleTo(form()) || !named.hasMatch()) continue;
    SCOPED_TRACE(b->text().toStdString());
    any = true;
    const QString byClick = did([b] { b->click(); });
    form()->DBGridFactor->setFocus();
    const QString byKey = did([&named] { press(Qt::Key_F1 + named.captured(1).toInt() - 1); });
    EXPECT_EQ(byKey, byClick);
  }
  EXPECT_TRUE(any);
  EXPECT_EQ(did([this] { form()->btnTasvieh->click(); }).left(10), "settled 1,");
}

TEST_F(InvoiceEntryTest, ThePartyCodeIsTakenAsTypedPartByPart) {
  const struct {
    const char* name;
    bool click;
  } ways[] = {{"the window's own focus", false}, {"a click in the box", true}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    put({});
    open(1);
    showWindow();
    TTolvaneCoding* party = form()->edHesabCoding;
    if (w.click) QTest::mouseClick(party->edKolCode, Qt::LeftButton);
    ASSERT_EQ(focused(), party->edKolCode);
    typeKeys("103");
    EXPECT_EQ(party->edKolCode->text(), "103");
    // Enter walks the parts, and only the last goes on to the rows
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), party->edMoeenCode);
    EXPECT_FALSE(form()->bCellEditing);
    typeKeys("1");
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), party->edTaf1);
    typeKeys("1");
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), party->edTaf2);
    typeKeys("1");
    press(Qt::Key_Return);
    EXPECT_EQ(party->GetCodeing(), "103-1-1-1");
    EXPECT_TRUE(form()->edHesabName->text().contains(QStringLiteral("علی"))) << form()->edHesabName->text().toStdString();
    EXPECT_TRUE(form()->bCellEditing);
    EXPECT_EQ(form()->CurrentColumn(), C::cGoodsCode);
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, EscInARowBeingTypedAsksBeforeItGoes) {
  DefaultsAnswerer asked;
  hooks.install(&MessageService::setAnswerer, &asked);
  struct Case {
    const char* name;
    QString code;
    bool entered;  // the code taken by Enter and a quantity being typed
    bool yes;
    bool asks;
    bool kept;
  };
  const Case cases[] = {
      {"a code typed, kept", seeded::kGoodsMilk, false, false, true, true},
      {"a code typed, dropped", seeded::kGoodsMilk, false, true, true, false},
      {"a quantity being typed, kept", seeded::kGoodsMilk, true, false, true, true},
      {"nothing typed", QString(), false, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    startEntry();
    typeKeys(k.code);
    if (k.entered) {
      press(Qt::Key_Return);
      typeKeys("2");
    }
    asked.entries.clear();
    asked.defaultNo.clear();
    asked.answers = {k.yes};
    press(Qt::Key_Escape);
    if (k.asks) {
      EXPECT_EQ(asked.texts(), QStringList{UnsavedChanges::DefaultQuestion()});
      EXPECT_EQ(asked.defaultNo, QList<bool>{true});
    } else {
      EXPECT_TRUE(asked.entries.isEmpty());
    }
    EXPECT_EQ(form()->bCellEditing, k.kept);
    EXPECT_EQ(model()->rowCount(), k.kept ? 1 : 0);
    if (k.kept) { EXPECT_EQ(editorText(), k.entered ? QStringLiteral("2") : k.code); }
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, DeletingARowAsksWithNoAsTheDefault) {
  DefaultsAnswerer asked;
  hooks.install(&MessageService::setAnswerer, &asked);
  put({{seeded::kGoodsMilk, "1", "1000"}, {seeded::kGoodsYoghurt, "2", "500"}});
  open(1);
  showWindow();
  form()->DBGridFactor->setFocus();
  form()->SelectRow(1);
  asked.entries.clear();
  asked.defaultNo.clear();
  asked.answers = {false};
  press(Qt::Key_Delete);
  EXPECT_EQ(asked.texts(), QStringList{"از حذف  این ردیف اطمینان دارید ؟"});
  EXPECT_EQ(asked.defaultNo, QList<bool>{true});
  EXPECT_EQ(model()->rowCount(), 2);
  asked.answers = {true};
  press(Qt::Key_Delete);
  EXPECT_EQ(workRows().size(), 1);
}

TEST_F(InvoiceEntryTest, TypingIntoAnEmptyGridStartsTheFirstRow) {
  put({});
  open(1);
  showWindow();
  setParty(seeded::kPartyAli);
  form()->DBGridFactor->setFocus();
  ASSERT_FALSE(form()->bCellEditing);
  typeKeys(seeded::kGoodsMilk);
  ASSERT_TRUE(form()->bCellEditing);
  EXPECT_EQ(editorText(), seeded::kGoodsMilk);
  press(Qt::Key_Return);
  EXPECT_EQ(model()->Text(0, ffGoodsCode), seeded::kGoodsMilk);
  EXPECT_EQ(model()->Text(0, ffGoodsName), "شیر پاستوریزه");
  EXPECT_EQ(form()->CurrentColumn(), C::cTedad);
}

TEST_F(InvoiceEntryTest, TheTotalDiscountIsTypedWithThousandsSeparators) {
  put({{seeded::kGoodsMilk, "3", "1000000", "0", "300000"}});
  open(1);  // goes on with the typed rows
  showWindow();
  form()->edTotalDiscont->setFocus();
  typeKeys("150000");
  EXPECT_EQ(form()->edTotalDiscont->text(), "150,000");
  press(Qt::Key_Return);
  EXPECT_EQ(factor->Totals.TotalDiscont.toString(), "150000");
  EXPECT_EQ(form()->edAfterDiscont->text(), "2,850,000");
  // a percent's discount shows the same way
  form()->edPercent->setFocus();
  typeKeys("10");
  press(Qt::Key_Return);
  EXPECT_EQ(form()->edTotalDiscont->text(), "300,000");
}

TEST_F(InvoiceEntryTest, TheWindowsKeysWorkAtOnceAfterAKeyLoadedAnInvoice) {
  // a second purchase, so that a purchase has one to go back to
  put({{seeded::kGoodsMilk, "1", "400000"}});
  Header purchase;
  purchase.title = 2;
  purchase.hk = 201;
  purchase.ht2 = seeded::kPartyAlpha;
  purchase.tk = 501;
  ASSERT_EQ(save(purchase), 2);
  const struct {
    const char* name;
    int title;
    bool byNumberBox;  // Enter in the number box, else PgDn from the party box
    qint64 loaded;     // the invoice the key loads
  } cases[] = {{"a sale, PgDn", 1, false, 3},
               {"a purchase, PgDn", 2, false, 2},
               {"a purchase, its number and Enter", 2, true, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    put({});
    open(k.title);
    ASSERT_NO_FATAL_FAILURE(showWindow());
    if (k.byNumberBox) {
      form()->edFactor_Num->setFocus();
      form()->edFactor_Num->selectAll();
      typeKeys(QString::number(k.loaded));
      windowKey(Qt::Key_Return);
    } else {
      // where a new invoice puts the focus
      form()->edHesabCoding->edKolCode->setFocus();
      windowKey(Qt::Key_PageDown);
    }
    ASSERT_EQ(factor->FactorDataMode, fEditMode);
    ASSERT_EQ(form()->edFactor_Num->text(), QString::number(k.loaded));
    // Ctrl+P previews it at once
    bool preview = false;
    auto waiting = whenShown<TfrmPrintFactor>([](TfrmPrintFactor* d) { d->close(); }, &preview);
    windowKey(Qt::Key_P, Qt::ControlModifier);
    if (!preview) cancel(waiting);
    EXPECT_TRUE(preview) << "Ctrl+P did not preview the loaded invoice";
    // and PgDn goes on to the one before it
    windowKey(Qt::Key_PageDown);
    EXPECT_EQ(form()->edFactor_Num->text(), QString::number(k.loaded - 1));
    EXPECT_EQ(factor->FactorDataMode, fEditMode);
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, TheStockWarningComesEachTimeAQuantityGoesOverTheStock) {
  goodsWithStock("P5", "5");
  exec("UPDATE tbl_FactorKind SET AlarmMojody = 1 WHERE Code = 1");
  const QString more = QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد");
  startEntry();
  typeKeys("P5");
  press(Qt::Key_Return);
  const struct {
    const char* quantity;
    bool warned;
  } steps[] = {{"6", true}, {"4", false}, {"6", true}, {"7", true}, {"5", false}, {"6", true}};
  bool first = true;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.quantity);
    if (!first) {
      // back to the quantity by keys: Tab ends the row's entry, Enter begins it again
      press(Qt::Key_Tab);
      press(Qt::Key_Return);
      press(Qt::Key_Return);
    }
    first = false;
    ASSERT_EQ(form()->CurrentColumn(), C::cTedad);
    answers.entries.clear();
    typeKeys(step.quantity);
    press(Qt::Key_Return);
    // once, although Enter both stores the cell and checks the row
    EXPECT_EQ(answers.texts(), step.warned ? QStringList{more} : QStringList{});
    EXPECT_EQ(model()->Text(0, ffTedad), QString::fromLatin1(step.quantity) + ".000");
  }
}

TEST_F(InvoiceEntryTest, AClickedCellOfARowTakesWhatIsTyped) {
  put({{seeded::kGoodsMilk, "3", "1000000"}, {seeded::kGoodsYoghurt, "2", "220000"}});
  const qint64 n = save(Header{});
  const QString codes[] = {seeded::kGoodsMilk, seeded::kGoodsYoghurt};
  const QString quantities[] = {"3.000", "2.000"};
  enum class Open { Typing, Enter, DoubleClick };
  const struct {
    const char* name;
    Open how;
    int row;
  } cases[] = {{"a click and typing", Open::Typing, 1},
               {"a click, Enter and typing", Open::Enter, 0},
               {"a double-click and typing", Open::DoubleClick, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    open(1, QString::number(n), fEditMode);
    ASSERT_NO_FATAL_FAILURE(showWindow());
    factor->MakeFactor_Editable(true);
    QWidget* grid = form()->DBGridFactor->viewport();
    const QPoint cell = cellCentre(k.row, C::cTedad);
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell);
    if (k.how == Open::DoubleClick) {
      // the second click as the window system gives it: a press, the double-click, the release
      QTest::mousePress(grid, Qt::LeftButton, {}, cell);
      QTest::mouseDClick(grid, Qt::LeftButton, {}, cell);
      QTest::mouseRelease(grid, Qt::LeftButton, {}, cell);
    }
    if (k.how == Open::Enter) {
      press(Qt::Key_Return);
      EXPECT_EQ(editorText(), "3");
    }
    typeKeys("7");
    press(Qt::Key_Return);
    EXPECT_EQ(model()->Text(k.row, ffTedad), "7.000");
    EXPECT_EQ(model()->Text(k.row, ffGoodsCode), codes[k.row]);
    EXPECT_EQ(model()->Text(1 - k.row, ffTedad), quantities[1 - k.row]);
    // the row's entry goes on from there, as after a quantity typed in turn
    EXPECT_EQ(form()->CurrentRow(), k.row);
    EXPECT_EQ(form()->CurrentColumn(), C::cPrice);
    // closed (leaving it confirmed): the edit goes with the window
    form()->close();
    factor.reset();
  }

  // a cell nothing is typed into leaves Enter to begin the row at its goods code
  open(1, QString::number(n), fEditMode);
  ASSERT_NO_FATAL_FAILURE(showWindow());
  factor->MakeFactor_Editable(true);
  QTest::mouseClick(form()->DBGridFactor->viewport(), Qt::LeftButton, {}, cellCentre(1, C::cGoodsName));
  press(Qt::Key_Return);
  EXPECT_EQ(form()->CurrentRow(), 1);
  EXPECT_EQ(form()->CurrentColumn(), C::cGoodsCode);
  EXPECT_EQ(editorText(), seeded::kGoodsYoghurt);
  press(Qt::Key_Escape);
  // and an invoice only viewed takes nothing
  factor->MakeFactor_Editable(false);
  QTest::mouseClick(form()->DBGridFactor->viewport(), Qt::LeftButton, {}, cellCentre(0, C::cTedad));
  typeKeys("9");
  EXPECT_FALSE(form()->bCellEditing);
  EXPECT_EQ(model()->Text(0, ffTedad), "3.000");
}

TEST_F(InvoiceEntryTest, TheStockBoxShowsTheGoodsOfTheRowBeingTyped) {
  goodsWithStock("P3", "3");
  hooks.set(TfrmFactor_Detail::GoodsLookup, [](QString& code) {
    code = seeded::kGoodsMilk;
    return true;
  });
  startEntry();
  EXPECT_EQ(form()->edMojody->text(), "");  // no goods yet
  typeKeys("P3");
  press(Qt::Key_Return);
  EXPECT_EQ(form()->edMojody->text(), "3");
  press(Qt::Key_Tab);  // the row selected: still its stock
  EXPECT_EQ(form()->edMojody->text(), "3");
  press(Qt::Key_Insert);
  EXPECT_EQ(form()->edMojody->text(), "");
  press(Qt::Key_Return);  // an empty code: the goods picked from the lookup
  EXPECT_EQ(model()->Text(1, ffGoodsCode), seeded::kGoodsMilk);
  EXPECT_EQ(form()->edMojody->text(), "7");  // milk in the first store
}

// A saved sale opened again: the stock box shows the figure its quantity is
// held to (the invoice's own saved quantity counts for it), so a quantity up
// to the box's figure passes without a word and one more is warned.
TEST_F(InvoiceEntryTest, TheStockBoxShowsTheFigureTheQuantityIsHeldTo) {
  goodsWithStock("P5", "5");
  put({{"P5", "2", "1000"}});
  const qint64 n = save(Header{});  // 3 left in the store
  exec("UPDATE tbl_FactorKind SET AlarmMojody = 1 WHERE Code = 1");
  const QString more = QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد");
  const struct {
    const char* quantity;
    bool warned;
  } steps[] = {{"5", false}, {"6", true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.quantity);
    startEntry(n);
    EXPECT_EQ(form()->edMojody->text(), "5");
    press(Qt::Key_Return);  // the goods code kept
    ASSERT_EQ(form()->CurrentColumn(), C::cTedad);
    answers.entries.clear();
    typeKeys(step.quantity);
    press(Qt::Key_Return);
    EXPECT_EQ(answers.texts(), step.warned ? QStringList{more} : QStringList{});
    press(Qt::Key_Tab);  // the row selected again: the same figure
    EXPECT_EQ(form()->edMojody->text(), "5");
    factor.reset();
  }
}

// Messages as the program shows them: a modal window over the invoice,
// recorded and answered yes. `whileShown` runs while one is up.
struct ModalAnswerer : testsupport::RecordingAnswerer {
  std::function<void()> whileShown;
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
    QDialog box;
    QTimer::singleShot(0, &box, [this, &box] {
      if (whileShown) whileShown();
      box.accept();
    });
    box.exec();
    return RecordingAnswerer::alarm(text, kind, cancelFocus);
  }
};

TEST_F(InvoiceEntryTest, TheRowClickedAfterAStockWarningIsTheRowEdited) {
  goodsWithStock("P5", "5");
  exec("UPDATE tbl_FactorKind SET AlarmMojody = 1 WHERE Code = 1");
  put({{seeded::kGoodsYoghurt, "1", "220000"}});
  open(1);  // goes on with the typed row
  ASSERT_NO_FATAL_FAILURE(showWindow());
  form()->DBGridFactor->setFocus();
  press(Qt::Key_Insert);
  typeKeys("P5");
  press(Qt::Key_Return);
  ASSERT_EQ(form()->CurrentRow(), 1);
  ASSERT_EQ(form()->CurrentColumn(), C::cTedad);
  typeKeys("6");
  // the mouse leaves the cell for the first row; the warning comes up under
  // the button, which is let go while the warning blocks the window
  ModalAnswerer modal;
  hooks.install(&MessageService::setAnswerer, &modal);
  QWindow* window = form()->windowHandle();
  auto at = [this](int row, int column) {
    return form()->DBGridFactor->viewport()->mapTo(form(), cellCentre(row, column));
  };
  modal.whileShown = [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, at(0, C::cPrice)); };
  QTest::mousePress(window, Qt::LeftButton, {}, at(0, C::cPrice));
  modal.whileShown = nullptr;
  EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد")});
  EXPECT_EQ(model()->Text(1, ffTedad), "6.000");
  // the click that follows, on the first row's quantity: Enter edits that row
  QTest::mouseClick(window, Qt::LeftButton, {}, at(0, C::cTedad));
  EXPECT_EQ(form()->DBGridFactor->selectionModel()->selectedIndexes(), QModelIndexList{model()->index(0, C::cTedad)});
  press(Qt::Key_Return);
  EXPECT_EQ(form()->CurrentRow(), 0);
  EXPECT_EQ(form()->CurrentColumn(), C::cTedad);
  EXPECT_EQ(editorText(), "1");
  typeKeys("2");
  press(Qt::Key_Return);
  EXPECT_EQ(model()->Text(0, ffTedad), "2.000");
  EXPECT_EQ(model()->Text(1, ffTedad), "6.000");
}

// A payment to the party and a sale of the goods saved in other windows while
// a purchase stays open: once the purchase's window is active again its
// balance and stock boxes show what the books hold now.
TEST_F(InvoiceEntryTest, TheBalanceAndTheStockFollowSavesMadeElsewhere) {
  open(2, QStringLiteral("1"), fEditMode);
  ASSERT_NO_FATAL_FAILURE(showWindow());
  ASSERT_EQ(model()->Text(0, ffGoodsCode), seeded::kGoodsMilk);
  form()->SelectRow(0);
  auto stock = [&] {
    Money m;
    EXPECT_TRUE(factor->RowStock(seeded::kGoodsMilk, QStringLiteral("1"), m));
    return m.toString();
  };
  EXPECT_EQ(form()->edMande->text(), "7,000,000");
  const QString stockBefore = stock();
  EXPECT_EQ(form()->edMojody->text(), stockBefore);

  // another computer's sale of 2 milk; a payment of 2,000,000 to Alpha
  exec("CREATE TABLE \"TEMPTolvaneDB\".\"PC2Factor\" (LIKE " + factorSql + " INCLUDING ALL)");
  exec("CREATE TABLE \"TEMPTolvaneDB\".\"PC2Dealer\" (LIKE " + dealerSql + " INCLUDING ALL)");
  putRows(dm->MainADOConnection, "\"TEMPTolvaneDB\".\"PC2Factor\"", {{seeded::kGoodsMilk, "2", "500000"}});
  saveOn(dm->MainADOConnection, Header{}, 0, "[PC2Factor]", "[PC2Dealer]");
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, "
       "Editable, UserID_REG) SELECT 1, max(Sanad_Num) + 1, '1403/02/02', 'پرداخت به شرکت آلفا', 1, 1, 1, 1 "
       "FROM tbl_Document_Header WHERE YearCode = 1");
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, "
       "Bes) SELECT 1, max(SanadID), L.K, L.M, L.T1, L.T2, 0, 'پرداخت', L.Bed, L.Bes FROM tbl_Document_Header, "
       "(VALUES (201, 1, 1, 2, 2000000, 0), (101, 1, 0, 0, 0, 2000000)) AS L (K, M, T1, T2, Bed, Bes) "
       "GROUP BY L.K, L.M, L.T1, L.T2, L.Bed, L.Bes");
  ASSERT_NE(stock(), stockBefore);
  EXPECT_EQ(form()->edMande->text(), "7,000,000");  // nothing reads the books while the window waits

  // the user comes back to the purchase
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  QApplication::setActiveWindow(form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
  EXPECT_EQ(form()->edMande->text(), "5,000,000");
  EXPECT_EQ(form()->edMojody->text(), stock());
}

}  // namespace
