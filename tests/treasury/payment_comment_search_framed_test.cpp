// The standard comments' search «جستجوی توضیحات», opened from the receipt's and
// the payment's cash and card-reader line dialogs, as a user's desktop shows
// it: on a real X server with a window manager that frames every window, the
// search leaves the dialog's description box and every button in sight, where
// the dialog opens and wherever it was moved. Pictures go to <build>/pictures.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "PaymentFixture.h"
#include "WidgetDriver.h"
#include "app/ProgramLook.h"
#include "payment/TfrmPayCashDaryaft.h"
#include "payment/TfrmPayMoneyLine.h"
#include "payment/TfrmPayPOSDaryaft.h"
#include "payment/TfrmPayment_Detail.h"
#include "settings/TComment.h"

using testsupport::FramedScreen;
using testsupport::WidgetDriver;

namespace {

TEST(PaymentCommentSearchFramed, TheSearchLeavesEveryLineDialogsButtonsInSight) {
  if (FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("PaymentCommentSearchFramedChild.*")));
}

class PaymentCommentSearchFramedChild : public paytest::PaymentTest {};

// What the search covers of the line dialog on top, with it open; the search
// closed after.
// where the dialog stands: where it opens, its foot on the screen's, or high
enum Place { WhereItOpens, Low, High };

template <class Dialog>
void lookOver(Dialog* d, Place place, const QString& picture) {
  const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_TRUE(FramedScreen::WaitFramed(d));
  const QRect frame = FramedScreen::Frame(d);
  if (place != WhereItOpens) {
    const int top = place == Low ? screenArea.bottom() + 1 - frame.height() : screenArea.top() + 30;
    ASSERT_TRUE(FramedScreen::MoveFramed(d, QPoint(frame.x(), top)));
  }
  bool shown = false;
  WidgetDriver::whenShown<TfrmSearchComment>(
      [&](TfrmSearchComment* s) {
        // a search pop-up has no frame of the window manager's
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
        QTest::qWait(200);
        const QRect popup = FramedScreen::Frame(s);
        FramedScreen::Save(FramedScreen::GrabScreen(), picture);
        EXPECT_TRUE(screenArea.contains(popup)) << "the search runs off the screen";
        int buttons = 0;
        for (QPushButton* b : d->template findChildren<QPushButton*>()) {
          if (!b->isVisible() || b->window() != d) continue;
          ++buttons;
          const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
          EXPECT_FALSE(popup.intersects(r)) << "the search covers " << b->text().toStdString();
        }
        EXPECT_GT(buttons, 1);
        const QRect box(d->edComment->mapToGlobal(QPoint(0, 0)), d->edComment->size());
        EXPECT_FALSE(popup.intersects(box)) << "the search covers the description box";
        s->popClose->trigger();
      },
      &shown);
  d->btnComment->click();
  EXPECT_TRUE(shown);
}

TEST_F(PaymentCommentSearchFramedChild, TheSearchLeavesEveryLineDialogsButtonsInSight) {
  if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of PaymentCommentSearchFramed";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ProgramLook::InstallFonts();
  exec("INSERT INTO tbl_Comment (Comment) VALUES ('بابت اجاره'), ('بابت حقوق'), ('بابت خرید لوازم اداری')");
  const struct {
    const char* name;
    Place place;
  } places[] = {{"where_it_opens", WhereItOpens}, {"low", Low}, {"high", High}};
  const struct Line {
    const char* name;
    TPayKind kind;
    bool pos;
  } lines[] = {{"receipt_cash", pkDaryaft, false},
               {"receipt_card", pkDaryaft, true},
               {"payment_cash", pkPardakht, false},
               {"payment_card", pkPardakht, true}};
  for (const Line& l : lines) {
    SCOPED_TRACE(l.name);
    TPayment pay(nullptr, dm.get(), cashTable, checkTable, spentTable);
    pay.PayKind = l.kind;
    pay.PayMode = pmInsert;
    pay.ShowPayment_Detail_Form(QString(), false);
    TfrmPayment_Detail* f = pay.frmPay;
    ASSERT_NE(f, nullptr);
    f->showMaximized();
    ASSERT_TRUE(FramedScreen::WaitFramed(f));
    for (const auto& p : places) {
      SCOPED_TRACE(p.name);
      const QString picture = QStringLiteral("payment_comment_search_framed_%1_%2").arg(l.name, p.name);
      bool shown = false;
      if (l.pos) {
        WidgetDriver::whenShown<TfrmPayPOSDaryaft>([&](TfrmPayPOSDaryaft* d) { lookOver(d, p.place, picture); }, &shown);
        pay.POS(opInsert);
      } else {
        WidgetDriver::whenShown<TfrmPayCashDaryaft>([&](TfrmPayCashDaryaft* d) { lookOver(d, p.place, picture); },
                                                    &shown);
        pay.Cash(opInsert);
      }
      EXPECT_TRUE(shown);
    }
    f->close();
  }
}

}  // namespace
