#pragma once
// Shared set-up of the invoice window's tests: the sales fixture, a goods
// lookup, and helpers that drive the window by keys.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>

#include "SalesFixture.h"
#include "date/DateClock.h"
#include "goods/TSearchGoods.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "opening/TAvalDore.h"
#include "vouchers/TDocument.h"

namespace salestest {

// Records, beside each message, whether its default answer is "خیر" (the
// focus on the No button), as every destructive question must have it.
struct DefaultsAnswerer : testsupport::RecordingAnswerer {
  QList<bool> defaultNo;
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
    defaultNo << cancelFocus;
    return RecordingAnswerer::alarm(text, kind, cancelFocus);
  }
};

class InvoiceTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    goods = std::make_unique<TSearchGoods>();
    hooks.set(TFactors::NowHHNN, [] { return QStringLiteral("10:30"); });
    // a new invoice is dated today: a day of the working year, as at the shop
    hooks.install(&DateClock::setToday, QDate(2024, 4, 20));  // 1403/02/01
    // the sales start-up fills these; each test gets them back as they were
    hooks.set(TDocument::ShowFactorHook, TDocument::ShowFactorHook);
    hooks.set(TAvalDore::OpeningStockHook, TAvalDore::OpeningStockHook);
  }
  void TearDown() override {
    factor.reset();
    goods.reset();
    SalesTest::TearDown();
  }

  // A controller of a title with its window made but not shown.
  TFactors* open(int title, const QString& number = QStringLiteral("0"), TFactorDataMode mode = fInsertMode) {
    factor = std::make_unique<TFactors>(nullptr, dm.get(), factorTable, dealerTable);
    factor->FactorTitleCode = title;
    factor->Show_Factor_Detail(number, mode, false, false);
    return factor.get();
  }
  TfrmFactor_Detail* form() const { return factor->frmFactor; }
  // The controller's window opened, shown and active, as the user has it.
  TfrmFactor_Detail* openShown(int title, const QString& number, TFactorDataMode mode) {
    open(title, number, mode);
    TfrmFactor_Detail* f = form();
    f->show();
    QApplication::setActiveWindow(f);
    if (!QTest::qWaitForWindowActive(f)) ADD_FAILURE() << "the invoice window did not become active";
    return f;
  }
  TFactorRowsModel* model() const { return factor->Rows(); }

  // The widget with the focus; after a dialog closed the offscreen platform
  // does not give the window below its activation back, so it is given here.
  static QWidget* focused() {
    if (!QApplication::focusWidget()) {
      QWidget* top = QApplication::activeModalWidget();
      if (!top)
        for (QWidget* w : QApplication::topLevelWidgets())
          if (qobject_cast<TfrmFactor_Detail*>(w) && w->isVisible()) top = w;
      if (top) {
        QApplication::setActiveWindow(top);
        if (!QTest::qWaitForWindowActive(top)) ADD_FAILURE() << "the window below the dialog did not become active";
      }
    }
    return QApplication::focusWidget();
  }
  // One key to the widget that has the focus.
  static void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = focused();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key(k), m);
  }
  // Text typed key by key into whatever has the focus (the grid opens its editor on the first key).
  static void typeKeys(const QString& text) {
    for (const QChar c : text) {
      QWidget* w = focused();
      ASSERT_NE(w, nullptr);
      const int key = c.isDigit() ? int(Qt::Key_0) + c.digitValue() : int(c.toUpper().unicode());
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key(key), QString(c), Qt::NoModifier);
    }
  }
  // A goods item with a stock of `stock` in store 1 (through a saved purchase).
  void goodsWithStock(const QString& code, const QString& stock) {
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1) VALUES (:c, 'کالای آزمون', 1, 1, 1, 0, 0)",
         {{"c", code}});
    put({{code, stock, "1000"}});
    Header h;
    h.title = 2;
    h.hk = 201;
    h.tk = 501;
    save(h);
  }

  std::unique_ptr<TSearchGoods> goods;
  std::unique_ptr<TFactors> factor;
};

}  // namespace salestest
