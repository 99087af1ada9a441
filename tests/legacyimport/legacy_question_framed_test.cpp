// The legacy import's question as a user's desktop shows it: on a real X
// server with a window manager that frames the message box, the picture of
// the screen shows the whole question, its last line "ادامه می دهید؟"
// included, clear of the title bar and the buttons and cut at neither side.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "MessageBoxShot.h"
#include "TfrmConvertorSQL2000.h"

using testsupport::FramedScreen;

TEST(LegacyQuestionFramed, ShowsTheWholeQuestion) {
  if (FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("LegacyQuestionFramedChild.*")));
}

TEST(LegacyQuestionFramedChild, ShowsTheWholeQuestion) {
  if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of LegacyQuestionFramed";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  const QString question = TfrmConvertorSQL2000::MsgAskContinue(QStringLiteral("1402"));
  ASSERT_TRUE(question.endsWith(QStringLiteral("ادامه می دهید؟")));
  EXPECT_TRUE(testsupport::ShowsWholeMessage(question, QuestionMsg, QStringLiteral("legacy_import_question_framed")));
}
