// The questions about a voucher edit left by an abnormal end, as a user's
// desktop shows them: on a real X server with a window manager that frames
// the message box, the whole question with its voucher number and year, clear
// of the title bar and the buttons and cut at neither side.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "MessageBoxShot.h"
#include "app/ProgramLook.h"
#include "vouchers/TDocMemory.h"

using testsupport::FramedScreen;

TEST(VoucherQuestionFramed, ShowsTheWholeQuestions) {
  if (FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("VoucherQuestionFramedChild.*")));
}

TEST(VoucherQuestionFramedChild, ShowsTheWholeQuestions) {
  if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of VoucherQuestionFramed";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ProgramLook::InstallFonts();
  TDocMemory m;
  m.SanadNum = 1234567;
  m.YearName = QStringLiteral("1403");
  EXPECT_TRUE(testsupport::ShowsWholeMessage(m.EditQuestion(), QuestionMsg, QStringLiteral("voucher_edit_question")));
  m.ChangedSince = true;
  EXPECT_TRUE(testsupport::ShowsWholeMessage(m.EditQuestion(), QuestionMsg,
                                             QStringLiteral("voucher_edit_changed_question")));
  EXPECT_TRUE(testsupport::ShowsWholeMessage(m.OtherYearQuestion(), QuestionMsg,
                                             QStringLiteral("voucher_edit_other_year_question")));
  EXPECT_TRUE(testsupport::ShowsWholeMessage(m.GoneText(), WarrningMsg, QStringLiteral("voucher_edit_gone")));
}
