// The receipt's boxes as the user sees them: a part of the date is shown
// selected only while the keys go to it, and the colour of an entered box is
// on the box the keys go to, and on no other.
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
// opens over the receipt: the year is not shown selected behind it, nor once
// the dialog gave the keys back to the cash lines, and is again once the user
// comes back into it.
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
  // the receipt active again: the keys go to the cash lines the dialog was
  // for, and no part of the date shows selected
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  QTest::qWait(20);
  EXPECT_TRUE(f->DBGrid_Cash->hasFocus());
  EXPECT_EQ(PictureCheck::ShownSelected(f->grab().toImage(), f, parts), QStringList());
  // clicked into again, the year shows selected while the keys go to it
  QTest::mouseClick(date->edYear, Qt::LeftButton);
  QTest::qWait(20);
  ASSERT_TRUE(date->edYear->hasFocus());
  EXPECT_EQ(PictureCheck::ShownSelected(f->grab().toImage(), f, parts), QStringList{"year"});
}

// The colour an entered box shows (the date box's and the edit boxes' while
// the keys go to them) marks the box the keys go to: the party's code box shows
// it while it is typed into and drops it as the user moves on, as the date and
// the discount do. Read from the window's picture, at a corner of each part.
TEST_F(PaymentDateLookTest, TheEnteredColourIsOnTheBoxTheKeysGoTo) {
  pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
  pay->PayKind = pkDaryaft;
  pay->PayMode = pmInsert;
  pay->ShowPayment_Detail_Form(QString(), false);
  TfrmPayment_Detail* f = pay->frmPay;
  f->resize(1600, 1000);
  f->show();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  const QColor entered(0xFF, 0xFF, 0xDD);
  TTolvaneCoding* party = f->edCustomer;
  const QList<QLineEdit*> code = {party->edKolCode, party->edMoeenCode, party->edTaf1, party->edTaf2};
  TEditDate2* date = f->edPayDate;
  // the boxes whose every part shows the entered colour in the picture
  const auto shownEntered = [&](const QString& picture) {
    QApplication::processEvents();
    const QImage img = f->grab().toImage();
    img.save(PictureCheck::PictureDir() + QStringLiteral("/%1_1600x1000.png").arg(picture));
    const auto all = [&](const QList<QLineEdit*>& parts) {
      for (QLineEdit* e : parts)
        if (img.pixelColor(e->mapTo(f, QPoint(2, 2))) != entered) return false;
      return true;
    };
    const auto any = [&](const QList<QLineEdit*>& parts) {
      for (QLineEdit* e : parts)
        if (img.pixelColor(e->mapTo(f, QPoint(2, 2))) == entered) return true;
      return false;
    };
    QStringList boxes;
    if (all(code)) boxes << QStringLiteral("party");
    else if (any(code)) boxes << QStringLiteral("part of the party");
    if (all({date->edYear, date->edMonth, date->edDay})) boxes << QStringLiteral("date");
    if (img.pixelColor(f->edDiscont_Total->mapTo(f, QPoint(2, 2))) == entered) boxes << QStringLiteral("discount");
    return boxes;
  };
  QTest::mouseClick(party->edKolCode, Qt::LeftButton);
  QTest::qWait(20);
  ASSERT_TRUE(party->edKolCode->hasFocus());
  EXPECT_EQ(shownEntered(QStringLiteral("receipt_party_entered")), QStringList{"party"});
  QTest::mouseClick(party->edTaf2, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(shownEntered(QStringLiteral("receipt_party_last_part_entered")), QStringList{"party"});
  QTest::mouseClick(date->edDay, Qt::LeftButton);
  QTest::qWait(20);
  ASSERT_TRUE(date->edDay->hasFocus());
  EXPECT_EQ(shownEntered(QStringLiteral("receipt_party_left_for_the_date")), QStringList{"date"});
  QTest::mouseClick(f->edDiscont_Total, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(shownEntered(QStringLiteral("receipt_party_left_for_the_discount")), QStringList{"discount"});
}

}  // namespace
