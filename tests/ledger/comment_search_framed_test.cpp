// The standard comments' search «جستجوی توضیحات», opened from the voucher
// line's description dialog, as a user's desktop shows it: on a real X server
// with a window manager that frames both windows, the search leaves every
// button of the dialog in sight. The screen's picture goes to <build>/pictures.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "LedgerFixture.h"
#include "WidgetDriver.h"
#include "app/ProgramLook.h"
#include "settings/TComment.h"
#include "vouchers/TfrmARCComment.h"

using testsupport::FramedScreen;

namespace {

TEST(CommentSearchFramed, TheSearchLeavesTheDescriptionDialogsButtonsInSight) {
  if (FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("CommentSearchFramedChild.*")));
}

class CommentSearchFramedChild : public ledgertest::LedgerTest {};

TEST_F(CommentSearchFramedChild, TheSearchLeavesTheDescriptionDialogsButtonsInSight) {
  if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of CommentSearchFramed";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ProgramLook::InstallFonts();
  exec("INSERT INTO tbl_Comment (Comment) VALUES ('بابت اجاره'), ('بابت حقوق'), ('بابت خرید لوازم اداری')");
  // the voucher window, maximized as it opens, and the dialog over it, where
  // it opens; and the same dialog moved low on the screen
  QWidget voucher(nullptr, Qt::Window);
  voucher.setWindowTitle(QStringLiteral("سند حسابداری"));
  voucher.showMaximized();
  ASSERT_TRUE(FramedScreen::WaitFramed(&voucher));
  const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
  const struct Case {
    const char* name;
    int top;  // where the dialog stands, -1: where it opens
  } cases[] = {{"where it opens", -1}, {"low on the screen", screenArea.bottom() - 220}, {"high on the screen", 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmARCComment d(nullptr, &voucher);
    d.edComment->setText(QString());
    d.show();
    if (c.top >= 0) d.move(d.x(), c.top);
    ASSERT_TRUE(FramedScreen::WaitFramed(&d));
    bool shown = false;
    testsupport::WidgetDriver::whenShown<TfrmSearchComment>(
        [&](TfrmSearchComment* s) {
          // a search pop-up has no frame of the window manager's
          ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
          QTest::qWait(200);
          const QRect popup = FramedScreen::Frame(s);
          FramedScreen::Save(FramedScreen::GrabScreen(),
                             QStringLiteral("comment_search_framed_%1").arg(c.top < 0 ? 0 : c.top));
          EXPECT_TRUE(screenArea.contains(popup)) << "the search runs off the screen";
          for (QPushButton* b : d.findChildren<QPushButton*>()) {
            if (!b->isVisible() || b->window() != &d) continue;
            const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_FALSE(popup.intersects(r)) << "the search covers " << b->text().toStdString();
          }
          // the box it fills stays in sight too
          const QRect box(d.edComment->mapToGlobal(QPoint(0, 0)), d.edComment->size());
          EXPECT_FALSE(popup.intersects(box)) << "the search covers the description box";
          s->popClose->trigger();
        },
        &shown);
    d.btnSearch->click();
    EXPECT_TRUE(shown);
  }
}

}  // namespace
