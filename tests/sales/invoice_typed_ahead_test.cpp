// What a fast bookkeeper types on in the invoice window while the window is
// busy or a message stands, given as a display gives it (each key at its
// moment, to the window with the focus when the program gets to it): a row
// typed at 60 ms a key, with a goods code already in the invoice, a quantity
// over the stock, a price and a discount, the question or the warning showing
// at every key of it. The row holds what was typed, in the cells typed for,
// or the refusal, with what went nowhere said; no key typed before a box
// showed answers it.
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QTableView>
#include <QThread>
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

constexpr int kEveryMs = 60;  // one key each
const QString kTwice = QStringLiteral("کالایی با این کد در فاکتور وجود دارد  ادامه می دهید ؟");
const QString kOverStock = QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد");
const QString kNotEntered = QStringLiteral("آنچه پیش از خواندن پیام تایپ شد وارد نشد:\n");
// the row of the invoice before the one typed
const QString kFirstRow = QStringLiteral("100100001|1.000|80000.00||0");

// The program's own message box, each message shown once the program has been
// busy until a moment after the typing began: the keys typed meanwhile wait in
// the display's queue, typed before the box showed.
class LateBoxes : public IMessageAnswerer {
 public:
  QElapsedTimer typing;                // since the first key
  QHash<QString, qint64> showsAt;      // a message and when it first shows
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
    if (const auto it = showsAt.constFind(text); it != showsAt.cend() && typing.isValid()) {
      const qint64 wait = *it - typing.elapsed();
      showsAt.remove(text);
      if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
    }
    return TAlarmAnswerer::instance().alarm(text, kind, cancelFocus);
  }
  void plainMessage(const QString& text) override { TAlarmAnswerer::instance().plainMessage(text); }
};

// One row typed as a bookkeeper types it, from its goods code on.
struct Typed {
  const char* name;
  QString keys;       // '\r' is Enter
  QString box;        // the message the row's typing raises
  int raisedBy;       // the key that raises it (its index in keys)
  int policy;         // the title's stock policy
  QList<int> answers; // what the bookkeeper answers the boxes with, having read them
  QStringList said;   // the boxes, in order
  QString row;        // goods, quantity, price, percent, discount: as the row holds them
  int column;         // where the entry stands once all is answered
};

class TypedAheadTest : public InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&boxes));
    hooks.set(TfrmFactor_Detail::PriceLookup, [this](QWidget*, const QString&, QString&) {
      ++pickerOpened;
      return false;
    });
    // 100100001 is sold in the invoice already; 200200001 is not; each has three in stock
    goodsWithStock("100100001", "3");
    goodsWithStock("200200001", "3");
    exec("UPDATE tbl_Goods SET Price_1 = 80000");
  }

  // A new sale with a row of 100100001 typed, and the entry of a new row begun.
  void newRowAfterOne(int policy) {
    factor.reset();
    exec("UPDATE tbl_FactorKind SET AlarmMojody = :p WHERE Code = 1", {{"p", policy}});
    put({});
    open(1);
    form()->show();
    ASSERT_TRUE(FocusTo(form()));
    factor->MakeFactor_Editable(true);
    put({{"100100001", "1", "80000"}});
    model()->Requery();
    form()->DBGridFactor->setFocus();
    form()->AddRow();
    ASSERT_EQ(form()->CurrentRow(), 1);
    ASSERT_EQ(form()->CurrentColumn(), C::cGoodsCode);
  }
  // A row of the invoice: goods, quantity, price, percent, discount.
  QString rowAt(int r) const {
    QStringList v;
    for (TFactorField f : {ffGoodsCode, ffTedad, ffPrice, ffPercentDiscont, ffGoodsDiscont}) v << model()->Text(r, f);
    return v.join(QLatin1Char('|'));
  }

  // The row typed with its message showing after each key that follows the
  // one that raises it (or after those `only` names, -1 the last): what the
  // row holds is the same wherever it shows.
  void everyMoment(const Typed& t, const QList<int>& only = {}) {
    const int last = int(t.keys.size()) - t.raisedBy - 1;
    for (int after = 0; after <= last; ++after) {
      if (!only.isEmpty() && !only.contains(after) && !(after == last && only.contains(-1))) continue;
      SCOPED_TRACE(::testing::Message() << t.name << ", the box shows after " << after << " keys typed on");
      newRowAfterOne(t.policy);
      if (HasFatalFailure()) return;
      pickerOpened = 0;
      boxes.showsAt = {{t.box, qint64(t.raisedBy + after) * kEveryMs + kEveryMs / 2}};
      const QStringList said = TypeAtScreen(
          [&](DisplayTypist& keys) {
            boxes.typing.start();
            keys.type(t.keys, kEveryMs);
          },
          300, t.answers);
      EXPECT_EQ(said.join(QStringLiteral(" ¦ ")).toStdString(), t.said.join(QStringLiteral(" ¦ ")).toStdString());
      ASSERT_EQ(model()->rowCount(), 2);
      EXPECT_EQ(rowAt(1).toStdString(), t.row.toStdString());
      EXPECT_EQ(form()->CurrentColumn(), t.column);
      EXPECT_EQ(form()->CurrentRow(), 1);
      EXPECT_EQ(pickerOpened, 0);
      // the row typed before is as it was
      EXPECT_EQ(rowAt(0).toStdString(), kFirstRow.toStdString());
      form()->CancelRowEdit();
    }
  }

  // The goods code is in the invoice already: the question comes after its
  // Enter. Answered yes, the quantity, price and discount typed on are the
  // row's, each in its cell; answered no (Esc) the row stays on its goods
  // code, and what was typed for the cells after it is said to have gone
  // nowhere.
  void goodsTwice(int answer, const char* name, const QString& row, int column, bool saidLost,
                  const QList<int>& only = {}) {
    QStringList said{kTwice};
    if (saidLost) said << kNotEntered + QStringLiteral("1 اینتر 69000 اینتر 10 اینتر");
    everyMoment({name, QStringLiteral("100100001\r1\r69000\r10\r"), kTwice, 9, 2, {answer}, said, row, column},
                only);
  }

  LateBoxes boxes;
  int pickerOpened = 0;
};

TEST_F(TypedAheadTest, AGoodsCodeInTheInvoiceAnsweredYesTakesTheRowAsTyped) {
  goodsTwice(Qt::Key_Return, "yes", QStringLiteral("100100001|1.000|69000.00|10.00|6900"), C::cGoodsDiscont,
             false);
}

TEST_F(TypedAheadTest, AGoodsCodeInTheInvoiceAnsweredNoKeepsTheRowOnItsCode) {
  goodsTwice(Qt::Key_Escape, "no by Esc", QStringLiteral("100100001||80000.00||"), C::cGoodsCode, true);
}

// The quantity is over the stock: the warning (policy 1) lets the row go on
// with the price and discount typed on in their cells; the error (policy 3)
// refuses the quantity, and what was typed for the cells after it went
// nowhere, said.
TEST_F(TypedAheadTest, AQuantityOverTheStockWarnedOrRefusedWhereverTheMessageComes) {
  const QString keys = QStringLiteral("200200001\r5\r69000\r10\r");
  everyMoment({"warned", keys, kOverStock, 11, 1, {Qt::Key_Return}, {kOverStock},
               QStringLiteral("200200001|5.000|69000.00|10.00|34500"), C::cGoodsDiscont});
  everyMoment({"refused", keys, kOverStock, 11, 3, {Qt::Key_Return, Qt::Key_Return},
               {kOverStock, kNotEntered + QStringLiteral("69000 اینتر 10 اینتر")},
               QStringLiteral("200200001||80000.00||"), C::cTedad});
}

// Both: the question after the goods code, then the stock warning as the
// quantity typed before the question showed reaches its cell.
TEST_F(TypedAheadTest, AGoodsCodeInTheInvoiceAndAQuantityOverTheStock) {
  everyMoment({"question then warning", QStringLiteral("100100001\r5\r69000\r10\r"), kTwice, 9, 1,
               {Qt::Key_Return, Qt::Key_Return}, {kTwice, kOverStock},
               QStringLiteral("100100001|5.000|69000.00|10.00|34500"), C::cGoodsDiscont});
}

// The same on a real X server with a window manager, the keys typed by the
// server's test keyboard: the box gets the focus when the window manager gives
// it, and until then the keys are the invoice window's.
TEST(TypedAheadFramed, TheRowTypedOnHoldsWhatWasTypedWhereverTheMessageComes) {
  if (testsupport::FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  testsupport::FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("TypedAheadFramedChild.*"), 280000));
}

class TypedAheadFramedChild : public TypedAheadTest {};

TEST_F(TypedAheadFramedChild, TheRowTypedOnHoldsWhatWasTypedWhereverTheMessageComes) {
  if (!testsupport::FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of TypedAheadFramed";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // the box before the keys typed on, among them, and after the last
  const QList<int> moments{0, 4, -1};
  goodsTwice(Qt::Key_Return, "yes", QStringLiteral("100100001|1.000|69000.00|10.00|6900"), C::cGoodsDiscont, false,
             moments);
  goodsTwice(Qt::Key_Escape, "no by Esc", QStringLiteral("100100001||80000.00||"), C::cGoodsCode, true, moments);
  everyMoment({"warned", QStringLiteral("200200001\r5\r69000\r10\r"), kOverStock, 11, 1, {Qt::Key_Return},
               {kOverStock}, QStringLiteral("200200001|5.000|69000.00|10.00|34500"), C::cGoodsDiscont},
              moments);
}

// The invoice window says a save and starts the next invoice: what the user
// typed on while the message stood lands nowhere in the new one, and is said.
TEST_F(TypedAheadTest, KeysTypedWhileASaveIsSaidNeverReachTheNextInvoice) {
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&TAlarmAnswerer::instance()));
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
  EXPECT_EQ(said, (QStringList{QStringLiteral("فاکتور با موفقیت ذخیره شد"), kNotEntered + QStringLiteral("qz7")}));
  EXPECT_EQ(form()->edFactor_Num->text(), QString::number(number.toInt() + 1));
  EXPECT_EQ(rows("SELECT GoodsCode, Tedad FROM " + factorSql + " ORDER BY ID"), QStringList());
  for (QLineEdit* e : form()->findChildren<QLineEdit*>())
    EXPECT_FALSE(e->text().contains(QStringLiteral("qz"))) << e->objectName().toStdString();
}

}  // namespace
