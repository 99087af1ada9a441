// The receipt's date as the user sees it while another window has the focus:
// a part of it is shown selected only while the keys go to it.
#include <QApplication>
#include <QTest>

#include "PaymentFixture.h"
#include "PictureCheck.h"
#include "WidgetDriver.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "payment/TfrmPayCashDaryaft.h"
#include "payment/TfrmPayment_Detail.h"

namespace {

using testsupport::PictureCheck;

class PaymentDateLookTest : public paytest::PaymentTest {
 protected:
  void TearDown() override {
    pay.reset();
    PaymentTest::TearDown();
  }
  std::unique_ptr<TPayment> pay;
};

// The user in the receipt's year, its text selected; the cash line's dialog
// opens over the receipt: the year is not shown selected behind it, and is
// again once the receipt has the keys back.
TEST_F(PaymentDateLookTest, TheYearIsShownSelectedOnlyWhileTheKeysGoToIt) {
  pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
  pay->PayKind = pkDaryaft;
  pay->PayMode = pmInsert;
  pay->ShowPayment_Detail_Form(QString(), false);
  TfrmPayment_Detail* f = pay->frmPay;
  f->resize(1600, 1000);
  f->show();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  TEditDate2* date = f->edPayDate;
  date->edYear->setObjectName(QStringLiteral("year"));
  date->edMonth->setObjectName(QStringLiteral("month"));
  date->edDay->setObjectName(QStringLiteral("day"));
  const QList<QLineEdit*> parts = {date->edYear, date->edMonth, date->edDay};
  QTest::mouseClick(date->edYear, Qt::LeftButton);
  QTest::qWait(20);
  ASSERT_TRUE(date->edYear->hasFocus());
  EXPECT_EQ(PictureCheck::ShownSelected(f->grab().toImage(), f, parts), QStringList{"year"});
  bool shown = false;
  QStringList behind;
  testsupport::WidgetDriver::whenShown<TfrmPayCashDaryaft>(
      [&](TfrmPayCashDaryaft* d) {
        QApplication::processEvents();
        const QImage img = f->grab().toImage();
        img.save(PictureCheck::PictureDir() + QStringLiteral("/receipt_date_behind_a_dialog_1600x1000.png"));
        behind = PictureCheck::ShownSelected(img, f, parts);
        d->reject();
      },
      &shown);
  QTest::keyClick(date->edYear, Qt::Key_F1);
  ASSERT_TRUE(shown);
  EXPECT_EQ(behind, QStringList());
  // the receipt active again: the keys go to the year, shown selected
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  QTest::qWait(20);
  EXPECT_TRUE(date->edYear->hasFocus());
  EXPECT_EQ(PictureCheck::ShownSelected(f->grab().toImage(), f, parts), QStringList{"year"});
}

}  // namespace
