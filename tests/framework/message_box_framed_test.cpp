// The message box as a user's desktop shows it: on a real X server with a
// window manager that draws its frame and title bar, the picture of the screen
// shows the whole text with a margin under the title bar and above the
// buttons, nothing cut at either side, whatever the text's length. Pictures
// go to <build>/pictures.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "MessageBoxShot.h"
#include "app/ProgramLook.h"

using testsupport::FramedScreen;

TEST(MessageBoxFramed, ShowsEveryMessageWholeUnderTheTitleBar) {
  if (FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("MessageBoxFramedChild.*")));
}

TEST(MessageBoxFramedChild, ShowsEveryMessageWholeUnderTheTitleBar) {
  if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of MessageBoxFramed";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // the fonts the program shows its texts in
  ProgramLook::InstallFonts();
  QStringList goods{QStringLiteral("هشدار موجودی منفی: حذف این فاکتور موجودی این کالاها را منفی می کند:")};
  for (int i = 1; i <= 3; ++i)
    goods << QStringLiteral("کالای %1 - پیچ گوشتی دوسو شماره %1 در انبار 1 - انبار مرکزی (موجودی پس از حذف -%1)").arg(i);
  QStringList paragraph;
  for (int i = 1; i <= 14; ++i) paragraph << QStringLiteral("سطر %1 از پیامی بلند که باید تمامش دیده شود.").arg(i);
  const struct Case {
    const char* name;
    QString text;
    TAlarmKind kind;
  } cases[] = {
      {"short", QStringLiteral("اطلاعات با موفقیت ذخیره شد"), InfoMsg},
      {"stock_delete", goods.join('\n') + QStringLiteral("\nاز حذف فاکتور اطمینان دارید ؟"), QuestionMsg},
      {"sent_invoice_delete",
       QStringLiteral("این فاکتور با موفقیت به سامانه مودیان ارسال شده است و با حذف آن صورت حساب ابطالی صادر می شود.\n"
                      "از حذف فاکتور اطمینان دارید ؟"),
       QuestionMsg},
      {"many_lines", paragraph.join('\n'), WarrningMsg},
      // one paragraph whose lines the box breaks, each filled to its width
      {"full_lines",
       QStringLiteral("این فاکتور با موفقیت به سامانه مودیان ارسال شده است و با حذف آن صورت حساب ابطالی صادر "
                      "می شود کالای پیچ گوشتی دوسو در انبار مرکزی موجودی پس از"),
       InfoMsg},
      {"long_name",
       QStringLiteral("فایل ذخیره نشد:\n/home/user/Documents/Kelvaro/Exports/1403/AccountCards/"
                      "AccountCard_101-2-1-3_FromStartToEnd_WithDetails.xlsx"),
       ErrorMsg},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(testsupport::ShowsWholeMessage(c.text, c.kind, QStringLiteral("message_box_framed_%1").arg(QString::fromLatin1(c.name))))
        << c.name;
}
