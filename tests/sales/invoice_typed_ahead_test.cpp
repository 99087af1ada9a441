// What a fast bookkeeper types on in the invoice window while the window is
// busy or a message stands, given as a display gives it (each key at its
// moment, to the window with the focus when the program gets to it): a price
// typed straight after the quantity's Enter is the price, wherever the stock
// warning comes among the keys.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QWindow>

#include "DisplayTypist.h"
#include "FramedScreen.h"
#include "InvoiceFixture.h"
#include "gui/TfrmAlarm.h"

using namespace salestest;
using testsupport::DisplayTypist;
using testsupport::FocusTo;
using testsupport::TypeAtScreen;
using C = TFactorRowsModel;

namespace {

class TypedAheadTest : public InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    if (HasFatalFailure()) return;
    // the program's own message box, as on the desktop
    hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&TAlarmAnswerer::instance()));
    hooks.set(TfrmFactor_Detail::PriceLookup, [this](QWidget*, const QString&, QString&) {
      ++pickerOpened;
      return false;
    });
    // the stock read as a server far away answers it: after a wait
    exec("ALTER FUNCTION FUN_SAL_RowStock(bigint, bigint, text, bigint) RENAME TO FUN_SAL_RowStockAtOnce");
    stockAnswersIn(0);
  }
  void stockAnswersIn(int ms) {
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION FUN_SAL_RowStock(iYearCode bigint, iStoreCode bigint, "
                        "sGoodsCode text, iFactorID bigint) RETURNS numeric LANGUAGE plpgsql AS $$ BEGIN "
                        "PERFORM pg_sleep(%1); RETURN FUN_SAL_RowStockAtOnce(iYearCode, iStoreCode, sGoodsCode, "
                        "iFactorID); END $$")
             .arg(ms / 1000.0));
  }
  // A goods item of 1 in stock, a sale that warns over the stock, the row's
  // goods typed and its quantity 3 typed in its cell, not yet left.
  void quantityOverStock() {
    put({});
    open(1);
    form()->show();
    ASSERT_TRUE(FocusTo(form()));
    factor->MakeFactor_Editable(true);
    form()->DBGridFactor->setFocus();
    form()->StartCellEditing();
    typeKeys("P1");
    press(Qt::Key_Return);
    ASSERT_EQ(form()->CurrentColumn(), C::cTedad);
    typeKeys("3");
    ASSERT_TRUE(FocusTo(form()));
  }
  QString openCell() const {
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return e && e->parentWidget() && qobject_cast<QTableView*>(e->parentWidget()->parentWidget())
               ? e->text()
               : QStringLiteral("<no cell open>");
  }

  // The quantity's Enter and the price with its Enter typed on without a
  // pause; the stock read (and with it the warning) comes before the first
  // price key, among them, or after the last. The digits are the price
  // whichever: not the suggested price, not the keys that came after the box
  // had the focus, and no stray key opens the five prices.
  void aPriceTypedOnIsThePrice() {
    goodsWithStock("P1", "1");
    exec("UPDATE tbl_Goods SET Price_1 = 80000 WHERE Code = 'P1'");
    exec("UPDATE tbl_FactorKind SET AlarmMojody = 1 WHERE Code = 1");
    struct Case {
      const char* name;
      int stockMs;  // how long the stock read takes after the quantity's Enter
      int everyMs;  // one key each
    };
    const Case cases[] = {
        {"the warning before the price", 0, 60},
        {"the warning among the price's digits", 150, 60},
        {"the warning after the price's Enter", 600, 60},
        {"a faster typist, the warning among the digits", 100, 30},
        {"a faster typist, the warning after the Enter", 400, 30},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      stockAnswersIn(0);
      quantityOverStock();
      if (HasFatalFailure()) return;
      stockAnswersIn(c.stockMs);
      pickerOpened = 0;
      const QStringList shown = TypeAtScreen(
          [&](DisplayTypist& keys) { keys.type(QStringLiteral("\r91000\r"), c.everyMs); }, c.stockMs + 300);
      ASSERT_TRUE(FocusTo(form()));
      // the price waits in its cell for the Enter the box took as its answer
      if (form()->CurrentColumn() == C::cPrice) {
        EXPECT_EQ(openCell(), "91000");
        TypeAtScreen([](DisplayTypist& keys) { keys.type(QStringLiteral("\r"), 0); }, c.stockMs + 300);
      }
      EXPECT_EQ(shown, QStringList{QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد")});
      EXPECT_EQ(model()->Text(0, ffPrice), "91000.00");
      EXPECT_EQ(form()->CurrentColumn(), C::cPercentDiscont);
      EXPECT_EQ(pickerOpened, 0);
      stockAnswersIn(0);
      form()->CancelRowEdit();
    }
  }

  QStringList workRows() { return rows("SELECT GoodsCode, Tedad FROM " + factorSql + " ORDER BY ID"); }

  int pickerOpened = 0;
};

TEST_F(TypedAheadTest, APriceTypedOnAfterTheQuantityIsThePriceWhereverTheStockWarningComes) {
  aPriceTypedOnIsThePrice();
}

// The same on a real X server with a window manager, the keys typed by the
// server's test keyboard: the box gets the focus when the window manager gives
// it, and until then the keys are the invoice window's.
TEST(TypedAheadFramed, APriceTypedOnAfterTheQuantityIsThePriceWhereverTheStockWarningComes) {
  if (testsupport::FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  testsupport::FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("TypedAheadFramedChild.*")));
}

class TypedAheadFramedChild : public TypedAheadTest {};

TEST_F(TypedAheadFramedChild, APriceTypedOnAfterTheQuantityIsThePriceWhereverTheStockWarningComes) {
  if (!testsupport::FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of TypedAheadFramed";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  aPriceTypedOnIsThePrice();
}

// The invoice window says a save and starts the next invoice: what the user
// typed on while the message stood lands nowhere in the new one.
TEST_F(TypedAheadTest, KeysTypedWhileASaveIsSaidNeverReachTheNextInvoice) {
  put({});
  open(6);  // additions: said by a message, then the next invoice
  form()->show();
  ASSERT_TRUE(FocusTo(form()));
  // a row as typed
  put({{"1001", "2", "100000"}});
  model()->Requery();
  factor->CALC_SUM_Factor();
  const QString number = form()->edFactor_Num->text();
  form()->edFactorComment->setFocus();
  const QStringList said = TypeAtScreen([](DisplayTypist& keys) {
    keys.press(Qt::Key_S, Qt::ControlModifier);
    keys.type(QStringLiteral("qz7"), 60, 60);
  });
  EXPECT_EQ(said, QStringList{QStringLiteral("فاکتور با موفقیت ذخیره شد")});
  EXPECT_EQ(form()->edFactor_Num->text(), QString::number(number.toInt() + 1));
  EXPECT_EQ(workRows(), QStringList());
  for (QLineEdit* e : form()->findChildren<QLineEdit*>())
    EXPECT_FALSE(e->text().contains(QStringLiteral("qz"))) << e->objectName().toStdString();
}

}  // namespace
