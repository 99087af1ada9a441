// Pictures of the web service's windows as the user meets them, at each
// screen size the suite runs them at: the service window with its history,
// during an upload, its login and settings dialogs, and the list of the
// service's users. Each fits the screen and shows every column and box, its
// Persian text right-aligned, readable and whole. The pictures go to
// <build>/pictures.
#include <QLabel>
#include <QScreen>
#include <QTextLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "WebSyncFixture.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "gui/TfrmAlarm.h"
#include "mobile/TfrmMobileSetting.h"
#include "users/TMobileUser.h"

using namespace websynctest;
using testsupport::PictureCheck;
using webtest::FakeWebService;

namespace {

// The shared test company signed in at the fake service, six uploads in the
// history (every third one failed) by a user with a Persian name, and three
// users of the service.
class WebPicturesTest : public SeededWebSyncTest {
 protected:
  void SetUp() override {
    SeededWebSyncTest::SetUp();
    if (HasFatalFailure()) return;
    exec("INSERT INTO tbl_Users (UserID, UserName, Password, FullName, ISADMIN) "
         "VALUES (7, 'sara', 'x', 'سارا احمدی', 0)");
    for (int i = 1; i <= 6; ++i)
      exec("INSERT INTO tbl_MobileSendHistoy (SendDate, SendTime, UserID, SendSuccfully, DocumentCount, FactorCount, "
           "PaymentCount, ErrorMessage) VALUES (:d, '10:15:30', 7, :ok, :n, :n, :n, :e)",
           {{"d", QStringLiteral("1403/05/0%1").arg(i)}, {"ok", i % 3 ? 1 : 0}, {"n", 1200 * i},
            {"e", i % 3 ? QVariant() : QVariant("Post failed: 500")}});
    fake.AddClient("مریم کاظمی", "9121112233", "Secret#1a");
    fake.AddClient("رضا احمدی", "9194445566", "Secret#1c");
    fake.AddClient("شرکت پخش نمونه", "9359998877", "Secret#1b");
    mobile->Initialize();
  }

  // The picture's name on this screen: the runs at each screen size go side
  // by side, and a window of one size at both must not share a file.
  static QString name(const QString& n) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("web_%1_on%2x%3").arg(n).arg(screen.width()).arg(screen.height());
  }

  // The window shown and its first health check answered.
  TfrmMobile* shownWindow() {
    TfrmMobile* f = mobile->FFormMobile;
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    settle();
    return f;
  }
};

// Whether the address reads whole in the label as the label lays its text
// out: on one line, its letters left to right side by side, nothing of the
// sentence between them. Characters that show nothing (joiners, isolates) are
// passed over.
::testing::AssertionResult AddressWhole(const QLabel* label, const QString& address) {
  const QString text = label->text();
  QString shown;
  QList<int> at;  // where each shown character is in the text
  for (int i = 0; i < text.size(); ++i) {
    if (text[i].category() == QChar::Other_Format) continue;
    shown += text[i];
    at << i;
  }
  const int k = int(shown.indexOf(address));
  if (k < 0) return ::testing::AssertionFailure() << "the text has no " << address.toStdString();
  const int n = int(address.size());
  QTextLayout layout(text, label->font());
  QTextOption option(label->alignment());
  option.setTextDirection(label->layoutDirection());
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
    line.setLineWidth(label->contentsRect().width());
  layout.endLayout();
  const QTextLine first = layout.lineForTextPosition(at[k]), last = layout.lineForTextPosition(at[k + n - 1]);
  if (first.lineNumber() != last.lineNumber())
    return ::testing::AssertionFailure() << address.toStdString() << " is broken over lines " << first.lineNumber()
                                         << " and " << last.lineNumber();
  // each letter as far from the next as in the address written alone (a
  // cursor before the first letter stands where the sentence goes on)
  QTextLayout alone(address, label->font());
  alone.setTextOption(QTextOption(Qt::AlignLeft));
  alone.beginLayout();
  alone.createLine();
  alone.endLayout();
  for (int j = 1; j + 1 < n; ++j) {
    const qreal step = first.cursorToX(at[k + j + 1]) - first.cursorToX(at[k + j]);
    const qreal own = alone.lineAt(0).cursorToX(j + 1) - alone.lineAt(0).cursorToX(j);
    if (step <= 0 || qAbs(step - own) > 1)
      return ::testing::AssertionFailure() << address.toStdString() << " does not read left to right at " << j << " ("
                                           << step << " for " << own << ")";
  }
  return ::testing::AssertionSuccess();
}

const QStringList kHistoryColumns = {"وضعیت",      "نام کاربر ارسال کننده", "تاریخ ارسال", "زمان ارسال",
                                     "تعداد سند",  "تعداد فاکتور",          "تعداد پرداخت"};

}  // namespace

TEST_F(WebPicturesTest, TheServiceWindowWithItsHistory) {
  TfrmMobile* f = shownWindow();
  ASSERT_EQ(mobile->scStatusConn, scLogin);
  auto pic = PictureCheck::AsOpened(f);
  pic->save(name("window"));
  EXPECT_TRUE(pic->Titled());
  EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, kHistoryColumns));
  EXPECT_TRUE(pic->RightAligned(f->DBGridList, "نام کاربر ارسال کننده"));
  for (QWidget* w : {static_cast<QWidget*>(f->lblHeader), static_cast<QWidget*>(f->sbtnSetting),
                     static_cast<QWidget*>(f->sbtnWebSite), static_cast<QWidget*>(f->sbtnConnection),
                     static_cast<QWidget*>(f->btnSendData), static_cast<QWidget*>(f->btnAddUser)})
    EXPECT_TRUE(pic->Visible(w));
  EXPECT_TRUE(pic->NothingClipped());
}

TEST_F(WebPicturesTest, TheWindowDuringAnUpload) {
  TfrmMobile* f = shownWindow();
  fake.Hold("POST", "/api/tables/account-moeen");
  f->btnSendData->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return fake.Holding(); }, 60000));
  auto pic = PictureCheck::AsOpened(f);
  pic->save(name("window_uploading"));
  EXPECT_FALSE(f->pnlFooter->isVisible());
  for (QWidget* w : {static_cast<QWidget*>(f->pnlProgressBar), static_cast<QWidget*>(f->ProgBarMain),
                     static_cast<QWidget*>(f->lblTitle)})
    EXPECT_TRUE(pic->Visible(w));
  EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, kHistoryColumns));
  EXPECT_TRUE(pic->NothingClipped());
  fake.Release();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !mobile->FThreadSendTables; }, 120000));
  settle();
}

TEST_F(WebPicturesTest, TheLoginAndSettingsDialogs) {
  TfrmMobile* f = shownWindow();
  TfrmMobileLogin login(mobile.get(), f);
  login.pnlHeader->setText(QStringLiteral("ورود به سامانه"));
  login.edPhone->setText("09123456789");
  login.edPassword->setText("secret1");
  auto pic = PictureCheck::AsOpened(&login);
  pic->save(name("login"));
  EXPECT_TRUE(pic->Titled());
  for (QWidget* w : {static_cast<QWidget*>(login.pnlHeader), static_cast<QWidget*>(login.edPhone),
                     static_cast<QWidget*>(login.edPassword), static_cast<QWidget*>(login.btnOK),
                     static_cast<QWidget*>(login.btnCancel)})
    EXPECT_TRUE(pic->Visible(w));
  EXPECT_TRUE(pic->Readable(login.edPhone));
  EXPECT_TRUE(pic->NothingClipped());
  login.close();

  TfrmMobileSetting setting(f);
  setting.edIP->setText("https://reports.example.com");
  setting.edPort->SetValue("8443");
  auto pic2 = PictureCheck::AsOpened(&setting);
  pic2->save(name("settings"));
  EXPECT_TRUE(pic2->Titled());
  for (QWidget* w : {static_cast<QWidget*>(setting.pnlHeader), static_cast<QWidget*>(setting.lblIP),
                     static_cast<QWidget*>(setting.edIP), static_cast<QWidget*>(setting.lblPort),
                     static_cast<QWidget*>(setting.edPort), static_cast<QWidget*>(setting.btnOK)})
    EXPECT_TRUE(pic2->Visible(w));
  EXPECT_TRUE(pic2->Readable(setting.edIP));
  EXPECT_TRUE(pic2->NotClipped(setting.edIP));  // the whole address, its scheme too
  EXPECT_TRUE(pic2->Readable(setting.edPort));
  EXPECT_TRUE(pic2->NothingClipped());
  setting.close();
  mobile->SetStatusConn(scLogin);
}

TEST_F(WebPicturesTest, TheUsersOfTheService) {
  TfrmMobile* f = shownWindow();
  bool shown = false;
  QTimer poll;  // the list's own request runs before it shows
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* u = qobject_cast<TfrmMobileUser*>(QApplication::activeModalWidget());
    if (!u || !u->isVisible() || shown) return;
    shown = true;
    poll.stop();
    auto pic = PictureCheck::AsOpened(u);
    pic->save(name("users"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_EQ(u->windowTitle(), TfrmMobileUser::kTitle);
    EXPECT_TRUE(pic->ColumnsVisible(u->DBGridList, {"عنوان کاربر", "موبایل (نام کاربری)"}));
    EXPECT_TRUE(pic->RightAligned(u->DBGridList, "عنوان کاربر"));
    u->DBGridList->setCurrentIndex(u->DBGridList->model()->index(1, 0));
    u->popEditClick();
    pic->Refresh();
    pic->save(name("users_edit"));
    for (QWidget* w : {static_cast<QWidget*>(u->edTitle), static_cast<QWidget*>(u->edMobile),
                       static_cast<QWidget*>(u->edPassword)})
      EXPECT_TRUE(pic->Visible(w));
    EXPECT_TRUE(pic->Readable(u->edTitle));
    EXPECT_TRUE(pic->NothingClipped());
    u->close();
  });
  poll.start(10);
  f->btnAddUser->click();
  poll.stop();
  EXPECT_TRUE(shown);
}

// The settings' messages as the message box shows them: the example addresses
// and the address nothing answers at read whole inside the Persian sentence.
TEST_F(WebPicturesTest, TheSettingsMessagesShowTheirAddressesWhole) {
  const QString url = QStringLiteral("https://reports.example.com:8443");
  const struct {
    const char* name;
    QString text;
    TAlarmKind kind;
    QStringList addresses;
  } cases[] = {
      {"settings_bad_address", TfrmMobileSetting::kMsgBadAddress, ErrorMsg,
       {"192.168.1.10", "https://reports.example.com"}},
      {"settings_no_answer", TfrmMobileSetting::MsgNoAnswer(url), QuestionMsg, {url}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmAlarm box;
    box.SetMessage(c.text, c.kind, true);
    auto pic = PictureCheck::AsOpened(&box);
    pic->save(name(c.name));
    EXPECT_TRUE(pic->Readable(box.LbMessage));
    EXPECT_TRUE(pic->NothingClipped());
    for (const QString& a : c.addresses) EXPECT_TRUE(AddressWhole(box.LbMessage, a));
    box.close();
  }
}
