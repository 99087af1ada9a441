// The submission list as a user's desktop opens it: on a real X server of
// 1600x1000 with a window manager that frames it only once it is on the
// screen. Its frame must lie inside the screen's work area, with the footer's
// buttons whole in the picture of the screen, the first time, from a saved
// place that would not fit, and again as it was closed. Pictures go to
// <build>/pictures.
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "TaxSubmitFixture.h"
#include "TfrmMovadian.h"
#include "core/AppPaths.h"

using namespace taxsubmittest;
using testsupport::FramedScreen;

namespace {

TEST(ListPlacementFramed, TheListsFrameStaysOnTheScreen) {
  if (FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  FramedScreen screen(QSize(1600, 1000));
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("ListPlacementFramedChild.*")));
}

class ListPlacementFramedChild : public TaxSubmitTest {
 protected:
  void SetUp() override {
    if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of ListPlacementFramed";
    TaxSubmitTest::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 1; i <= 4; ++i) saleTo(seeded::kPartyAli, QStringLiteral("1403/02/0%1").arg(i));
    list = std::make_unique<TMovadian_ListFactors>(nullptr, dm.get());
    collect(*list);
  }
  void TearDown() override {
    list.reset();
    if (FramedScreen::InChild()) TaxSubmitTest::TearDown();
  }
  // The list as the menu opens it.
  std::unique_ptr<TfrmMovadian> open() {
    auto w = std::make_unique<TfrmMovadian>(list.get());
    list->frmMovad = w.get();
    w->ShowList();
    w->show();
    return w;
  }
  static QRect workArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  // Once framed, the frame lies in the work area and the screen shows the
  // footer's buttons whole, as they draw themselves.
  static void expectOnScreen(TfrmMovadian* w, const QString& picture) {
    EXPECT_TRUE(FramedScreen::WaitFramed(w, [w] { return workArea().contains(FramedScreen::Frame(w)); }));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    // the screen shows the window once it has painted itself there
    QImage shot;
    // the checks below say what is wrong when the wait runs out
    (void)QTest::qWaitFor(
        [&] {
          shot = FramedScreen::GrabScreen();
          const QRect r(w->btnSetting->mapToGlobal(QPoint(0, 0)), w->btnSetting->size());
          return shot.rect().contains(r) && shot.copy(r) == w->btnSetting->grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        5000);
    FramedScreen::Save(shot, picture);
    const QRect frame = FramedScreen::Frame(w);
    EXPECT_GT(w->geometry().top(), frame.top()) << "no title bar";
    for (QPushButton* b : {w->btnSend, w->btnJamAvary, w->btnSetting}) {
      SCOPED_TRACE(b->text().toStdString());
      const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
      ASSERT_TRUE(shot.rect().contains(r)) << "the button runs off the screen at " << r.bottom();
      const QImage own = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QImage seen = shot.copy(r);
      ASSERT_EQ(own.size(), seen.size());
      int same = 0;
      for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) same += own.pixel(x, y) == seen.pixel(x, y);
      EXPECT_GT(same, own.width() * own.height() * 9 / 10) << "the screen does not show the button whole";
    }
  }

  std::unique_ptr<TMovadian_ListFactors> list;
};

TEST_F(ListPlacementFramedChild, TheListsFrameStaysOnTheScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1600, 1000));
  // the first opening: as much of 1600 x 1000 as the screen holds with the frame
  {
    auto w = open();
    expectOnScreen(w.get(), QStringLiteral("tax_submission_list_framed_first"));
    w->close();
  }
  // a place saved where the frame ran past the screen (the window's own
  // rectangle at the whole screen's size, below the title bar)
  {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Moavdian/ListGeometry"), QRect(1, 22, 1600, 1000));
    ini.setValue(QStringLiteral("Moavdian/ListMaximized"), false);
  }
  QRect closedAt;
  {
    auto w = open();
    expectOnScreen(w.get(), QStringLiteral("tax_submission_list_framed_saved"));
    closedAt = w->geometry();
    w->close();
  }
  // opened again where it was closed, and staying there
  auto w = open();
  expectOnScreen(w.get(), QStringLiteral("tax_submission_list_framed_again"));
  EXPECT_EQ(w->geometry(), closedAt);
}

}  // namespace
