// The submission list as it opens, on a screen of each size the suite runs it
// at, with the window system's frame around it: the whole window inside the
// screen's work area with its footer buttons in sight, and opened again as it
// was closed (maximised, or at its size and place). The pictures go to
// <build>/pictures.
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "TaxSubmitFixture.h"
#include "TfrmMovadian.h"
#include "core/AppPaths.h"

using namespace taxsubmittest;
using testsupport::PictureCheck;

namespace {

class ListPlacementTest : public TaxSubmitTest {
 protected:
  void SetUp() override {
    TaxSubmitTest::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 1; i <= 4; ++i) saleTo(seeded::kPartyAli, QStringLiteral("1403/02/0%1").arg(i));
    list = std::make_unique<TMovadian_ListFactors>(nullptr, dm.get());
    collect(*list);
  }
  void TearDown() override {
    list.reset();
    TaxSubmitTest::TearDown();
  }
  // A list window opened as the menu opens it, with the collected records.
  std::unique_ptr<TfrmMovadian> open() {
    auto w = std::make_unique<TfrmMovadian>(list.get());
    list->frmMovad = w.get();
    w->ShowList();
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    settle();
    return w;
  }
  static QRect workArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  // The window's frame lies inside the work area and its footer is seen.
  static void expectInSight(TfrmMovadian* w, const QString& picture) {
    EXPECT_TRUE(workArea().contains(w->frameGeometry()))
        << "frame " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
        << w->frameGeometry().width() << "x" << w->frameGeometry().height();
    auto pic = PictureCheck::AsOpened(w);
    pic->save(picture + name());
    EXPECT_TRUE(pic->Titled());
    for (QPushButton* b : {w->btnSend, w->btnJamAvary, w->btnSetting}) {
      EXPECT_TRUE(pic->Visible(b));
      EXPECT_TRUE(pic->NotClipped(b));
    }
    EXPECT_TRUE(pic->Readable(w->lblNote));
    EXPECT_TRUE(pic->Readable(w->lblMablagh));
  }
  static QString name() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("_on%1x%2").arg(screen.width()).arg(screen.height());
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  std::unique_ptr<TMovadian_ListFactors> list;
};

TEST_F(ListPlacementTest, TheFirstOpeningFillsTheWorkAreaWithTheFooterInSight) {
  auto w = open();
  EXPECT_FALSE(w->isMaximized());
  // both screens are smaller than 1600 x 1000 with a frame: the window takes the work area, frame and all
  EXPECT_EQ(w->frameGeometry(), workArea());
  expectInSight(w.get(), QStringLiteral("tax_submission_list_opened"));
}

TEST_F(ListPlacementTest, TheListOpensAgainAsItWasClosedInsideTheScreen) {
  {
    auto w = open();
    w->showMaximized();
    settle();
    ASSERT_TRUE(w->isMaximized());
    w->close();
  }
  {
    auto w = open();
    EXPECT_TRUE(w->isMaximized());
    expectInSight(w.get(), QStringLiteral("tax_submission_list_maximised"));
    // back to a window of its own size and place
    w->showNormal();
    settle();
    w->setGeometry(QRect(120, 90, 1120, 680));
    settle();
    w->close();
  }
  {
    auto w = open();
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->geometry(), QRect(120, 90, 1120, 680));
    w->close();
  }
  // left on a larger screen, partly beyond this one: moved and shrunk into it
  {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Moavdian/ListGeometry"), QRect(400, 300, 1900, 1150));
    ini.setValue(QStringLiteral("Moavdian/ListMaximized"), false);
  }
  auto w = open();
  EXPECT_FALSE(w->isMaximized());
  expectInSight(w.get(), QStringLiteral("tax_submission_list_from_larger_screen"));
}

}  // namespace
