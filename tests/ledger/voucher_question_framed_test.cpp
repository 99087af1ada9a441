// The questions about lines an abnormal end left in a document window's work
// tables, as a user's desktop shows them: on a real X server with a window
// manager that frames the message box, the whole question with its document's
// name, number and year, clear of the title bar and the buttons and cut at
// neither side.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "MessageBoxShot.h"
#include "app/ProgramLook.h"
#include "forms/WorkMemory.h"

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
  TWorkMemory m;
  m.DocID = 17;
  m.DocNum = 1234567;
  m.YearCode = 1;
  m.YearName = QStringLiteral("1403");
  const QString voucher = QStringLiteral("سند");
  EXPECT_TRUE(testsupport::ShowsWholeMessage(WorkMemory::EditQuestion(m, voucher), QuestionMsg,
                                             QStringLiteral("voucher_edit_question")));
  EXPECT_TRUE(testsupport::ShowsWholeMessage(WorkMemory::ElsewhereQuestion(m, voucher, QStringLiteral("2")),
                                             QuestionMsg, QStringLiteral("voucher_edit_other_year_question")));
  EXPECT_TRUE(testsupport::ShowsWholeMessage(WorkMemory::GoneQuestion(m, voucher), QuestionMsg,
                                             QStringLiteral("voucher_edit_gone")));
  // an invoice title's name is the longest a question names
  const QString title = QStringLiteral("موجودی اول دوره کالـاها");
  EXPECT_TRUE(testsupport::ShowsWholeMessage(WorkMemory::ElsewhereQuestion(m, title, QStringLiteral("1")), QuestionMsg,
                                             QStringLiteral("invoice_edit_other_title_question")));
  m.ChangedSince = true;
  EXPECT_TRUE(testsupport::ShowsWholeMessage(WorkMemory::EditQuestion(m, title), QuestionMsg,
                                             QStringLiteral("invoice_edit_changed_question")));
  EXPECT_TRUE(testsupport::ShowsWholeMessage(WorkMemory::DropEditQuestion(m, title), QuestionMsg,
                                             QStringLiteral("invoice_edit_changed_drop_question")));
  m.DocID = 0;
  EXPECT_TRUE(testsupport::ShowsWholeMessage(WorkMemory::ElsewhereQuestion(m, title, QStringLiteral("1")), QuestionMsg,
                                             QStringLiteral("invoice_new_other_year_question")));
  m.YearCode = 0;
  EXPECT_TRUE(testsupport::ShowsWholeMessage(WorkMemory::ElsewhereQuestion(m, title, QStringLiteral("1")), QuestionMsg,
                                             QStringLiteral("invoice_new_other_title_question")));
  // the receipt asks for a lost receipt's lines as the invoice and the voucher do
  EXPECT_TRUE(testsupport::ShowsWholeMessage(
      QStringLiteral("یک رسید دریافت فاکتور فروش 1 ذخیره نشده در حافظه است ، آن را تکمیل می کنید ؟"), QuestionMsg,
      QStringLiteral("receipt_new_question")));
}
