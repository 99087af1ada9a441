// The invoice window as a bookkeeper types into it: the date the year has,
// values a row can take, taxes that follow every change of a row however the
// cell is left, the cell Enter opens next, and closing, saving an edit,
// settling and deleting as the window says them.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "InvoiceFixture.h"
#include "PictureCheck.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"

using namespace salestest;
using C = TFactorRowsModel;

namespace {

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
};

TEST_F(InvoiceEntryTest, ADateTheYearDoesNotHaveIsRefusedAndTheRowsStay) {
  const QString bad = QStringLiteral("تاریخ فاکتور معتبر نیست");
  const QString outside = QStringLiteral("تاریخ فاکتور در محدوده سال مالی نیست");
  struct Case {
    const char* name;
    int year;
    QString y, m, d, message;
  };
  const Case cases[] = {
      {"Esfand has no 31st", seeded::kYear, "1403", "12", "31", bad},
      {"1403/12/31 in the common year 1404", seeded::kEmptyYear, "1403", "12", "31", bad},
      {"the 30th of Esfand of a common year", seeded::kEmptyYear, "1404", "12", "30", bad},
      {"a thirteenth month", seeded::kYear, "1403", "13", "01", bad},
      {"a date not written whole", seeded::kYear, "1403", "2", "1", bad},
      {"an empty box", seeded::kYear, "", "", "", bad},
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
  // the comment's cell takes no more than its column holds
  form()->EditColumn(C::cGoodsComment);
  auto* comment = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->maxLength(), 255);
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

  // a code the catalog does not have stays as typed, to be corrected
  startEntry();
  typeKeys("9999");
  answers.entries.clear();
  press(Qt::Key_Return);
  EXPECT_EQ(answers.texts(), QStringList{"کد کالا یافت نشد!"});
  EXPECT_EQ(form()->CurrentColumn(), C::cGoodsCode);
  EXPECT_EQ(editorText(), "9999");
  EXPECT_EQ(model()->Text(0, ffGoodsCode), "9999");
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
  // rows changed and not saved are not settled
  factor->MakeFactor_Editable(true);
  model()->SetField(0, ffTedad, "4");
  answers.entries.clear();
  form()->btnTasvieh->click();
  EXPECT_EQ(settled.size(), 1);
  EXPECT_EQ(answers.texts(), QStringList{"بعد از ثبت فاکتور اقدام به تسویه نمایید"});
}

TEST_F(InvoiceEntryTest, TheDeleteQuestionNamesTheCancellationOfASentInvoice) {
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
    answers.entries.clear();
    answers.answers = {false};
    EXPECT_FALSE(factor->Delete_Factor_Manulay(QString::number(n)));
    const QString asked = answers.last();
    EXPECT_TRUE(asked.endsWith(plain)) << asked.toStdString();
    EXPECT_EQ(asked.contains(QStringLiteral("صورت حساب ابطالی صادر می شود")), k.namesCancellation) << asked.toStdString();
    EXPECT_FALSE(factorID(n, 1).isEmpty());
    factor.reset();
  }
}

TEST_F(InvoiceEntryTest, TheWindowWithRowsAtItsFullSize) {
  exec("UPDATE tbl_Goods SET CName = 'شیر پاستوریزه کم چرب یک لیتری' WHERE Code = :c", {{"c", seeded::kGoodsMilk}});
  put({{seeded::kGoodsMilk, "12", "1250000", "150000", "1485000"}, {seeded::kGoodsYoghurt, "3", "480000", "0", "144000"}});
  Header h;
  const qint64 n = save(h);
  open(1, QString::number(n), fEditMode);
  testsupport::PictureCheck pic(form(), QSize(1600, 1000));
  pic.save("invoice_window");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.ColumnsVisible(form()->DBGridFactor, {"کد کالـا", "نام کالـا یا خدمات", "تعداد", "قیمت",
                                                        "تخفیف", "مالیات", "مبلغ کل خالص", "شرح"}));
  EXPECT_TRUE(pic.RightAligned(form()->DBGridFactor, "نام کالـا یا خدمات"));
  for (QWidget* box : {static_cast<QWidget*>(form()->edKhales), static_cast<QWidget*>(form()->edJamKol),
                       static_cast<QWidget*>(form()->edHesabName)})
    EXPECT_TRUE(pic.Readable(box));
  EXPECT_TRUE(pic.NothingClipped());
}

}  // namespace
