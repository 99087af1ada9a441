// The web service window offscreen: the settings dialog's split and save of
// the address, the login dialog's checks, the history grid and Ctrl+F3, the
// dashboard, the look of each state, the close refused during an upload, and
// the launcher's entry.
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "forms/UnsavedChanges.h"
#include "ServerRefusal.h"
#include "WebSyncFixture.h"
#include "WebSyncEntries.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "launcher/TMainClass.h"
#include "main/TMainMenu.h"
#include "main/TfrmMain.h"
#include "mobile/TfrmMobileSetting.h"

using namespace websynctest;

class MobileWindowTest : public WebSyncTest {
 protected:
  // Runs script on the settings dialog that ShowMobileSettig opens.
  void settings(const std::function<void(TfrmMobileSetting*)>& script) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TfrmMobileSetting*>(QApplication::activeModalWidget());
      ASSERT_TRUE(d);
      ASSERT_EQ(d, frmMobileSetting);
      ran = true;
      script(d);
      if (d->isVisible()) d->btnCancel->click();
    });
    mobile->ShowMobileSettig();
    EXPECT_TRUE(ran);
    EXPECT_EQ(frmMobileSetting, nullptr);
  }
};

// The rule of the service's address, whatever typed it: a scheme and a host,
// with or without a trailing "/", and a port 1-65535.
TEST(MobileSettingTest, AnAddressAndAPortMakeTheServiceUrl) {
  struct Case {
    const char* address;
    const char* port;
    const char* url;  // null: refused
    QString message;
    bool atPort;
  } cases[] = {
      {"http://127.0.0.1", "8080", "http://127.0.0.1:8080", {}, false},
      {"https://reports.example.com/", "9443", "https://reports.example.com:9443", {}, false},
      {" HTTP://localhost// ", "080", "HTTP://localhost:80", {}, false},
      {"http://[::1]", "5000", "http://[::1]:5000", {}, false},
      // a bare address is a plain web address
      {"127.0.0.1", "80", "http://127.0.0.1:80", {}, false},
      {" reports.example.com/ ", "9443", "http://reports.example.com:9443", {}, false},
      {"", "80", nullptr, TfrmMobileSetting::kMsgEmpty, false},
      {"http://127.0.0.1", " ", nullptr, TfrmMobileSetting::kMsgEmpty, true},
      {"127.0.0.1:81", "80", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"localhost/api", "80", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"ftp://127.0.0.1", "21", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"http://127.0.0.1:81", "80", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"http://127.0.0.1:", "80", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"http://127.0.0.1/api", "80", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"http://127.0.0.1?a=1", "80", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"http://user@127.0.0.1", "80", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"http://127 .0.0.1", "80", nullptr, TfrmMobileSetting::kMsgBadAddress, false},
      {"http://127.0.0.1", "80a", nullptr, TfrmMobileSetting::kMsgBadPort, true},
      {"http://127.0.0.1", "0", nullptr, TfrmMobileSetting::kMsgBadPort, true},
      {"http://127.0.0.1", "65536", nullptr, TfrmMobileSetting::kMsgBadPort, true},
      {"http://127.0.0.1", "-80", nullptr, TfrmMobileSetting::kMsgBadPort, true},
  };
  for (const Case& c : cases) {
    QString url, why;
    bool atPort = !c.atPort;
    const bool ok = TfrmMobileSetting::ServerUrl(c.address, c.port, &url, &why, &atPort);
    EXPECT_EQ(ok, c.url != nullptr) << c.address << " " << c.port;
    if (ok) {
      EXPECT_EQ(url, c.url) << c.address;
    } else {
      EXPECT_EQ(why, c.message) << c.address << " " << c.port;
      EXPECT_EQ(atPort, c.atPort) << c.address << " " << c.port;
    }
  }
}

// The dialog splits the stored address, refuses what makes no address (kept
// open with what was typed, nothing stored) and stores a good one. An address
// nothing answers at is said before it is stored, and stored only when the user
// says so. Every address here is this computer's, its port one opened and
// closed again: a stored one is asked at once.
TEST_F(MobileWindowTest, TheSettingsDialogSplitsTheAddressAndStoresIt) {
  const QString kept = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
  exec("UPDATE tbl_MobileSetting SET UrlTolvaneReport = :u", {{"u", kept}});
  mobile->Initialize();
  ASSERT_EQ(sMainURL, kept);
  settings([&](TfrmMobileSetting* d) {
    EXPECT_EQ(d->edIP->text(), "http://127.0.0.1");
    EXPECT_EQ(d->edPort->text(), kept.section(':', 2));
    d->btnOK->click();
  });
  EXPECT_EQ(stored("UrlTolvaneReport"), kept);
  EXPECT_EQ(answers.texts(), QStringList({TfrmMobileSetting::MsgNoAnswer(kept)}));
  EXPECT_EQ(answers.entries.value(0).kind, int(QuestionMsg));
  settle();

  const QString other = QString::number(ClosedPort());
  const auto noAnswer = [](const QString& url) { return QStringList({TfrmMobileSetting::MsgNoAnswer(url)}); };
  struct Case {
    const char* name;
    QString address, port;
    QList<testsupport::Answer> answers;  // the user's answers to the questions
    QString url;            // stored afterwards
    QStringList messages;
    const char* focus;      // null: the dialog closed
  } cases[] = {
      {"a trailing slash is dropped", "http://127.0.0.1/", other, {}, "http://127.0.0.1:" + other,
       noAnswer("http://127.0.0.1:" + other), nullptr},
      {"without a trailing slash", "http://127.0.0.1", other, {}, "http://127.0.0.1:" + other,
       noAnswer("http://127.0.0.1:" + other), nullptr},
      {"no scheme: a plain web address", "127.0.0.1", other, {}, "http://127.0.0.1:" + other,
       noAnswer("http://127.0.0.1:" + other), nullptr},
      {"nothing answers and the user corrects it", "127.0.0.1", other, {false}, kept,
       noAnswer("http://127.0.0.1:" + other), "edPort"},
      {"an empty port", "http://127.0.0.1", "", {}, kept, {TfrmMobileSetting::kMsgEmpty}, "edPort"},
      {"an empty address", "  ", "80", {}, kept, {TfrmMobileSetting::kMsgEmpty}, "edIP"},
      {"port 0", "http://127.0.0.1", "0", {}, kept, {TfrmMobileSetting::kMsgBadPort}, "edPort"},
      {"port 65536", "http://127.0.0.1", "65536", {}, kept, {TfrmMobileSetting::kMsgBadPort}, "edPort"},
      {"a port in the address", "127.0.0.1:81", "80", {}, kept, {TfrmMobileSetting::kMsgBadAddress}, "edIP"},
      {"a path", "http://127.0.0.1/api", "80", {}, kept, {TfrmMobileSetting::kMsgBadAddress}, "edIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("UPDATE tbl_MobileSetting SET UrlTolvaneReport = :u", {{"u", kept}});
    sMainURL = kept;
    answers.entries.clear();
    answers.answers = c.answers;
    settings([&](TfrmMobileSetting* d) {
      d->edIP->setText(c.address);
      d->edPort->SetValue(c.port);
      d->btnOK->click();
      EXPECT_EQ(d->isVisible(), c.focus != nullptr);
      if (!c.focus) return;
      EXPECT_EQ(d->edIP->text(), c.address);
      EXPECT_EQ(d->edPort->text(), c.port);
      EXPECT_EQ(d->focusWidget() ? d->focusWidget()->objectName() : QString(), c.focus);
    });
    EXPECT_EQ(stored("UrlTolvaneReport"), c.url);
    EXPECT_EQ(sMainURL, c.url);
    // the cancel that closes a dialog still holding the typed address asks first
    EXPECT_EQ(answers.texts(), c.focus ? c.messages + QStringList{UnsavedChanges::DefaultQuestion()} : c.messages);
    settle();
  }
  // the port box takes digits only
  settings([](TfrmMobileSetting* d) {
    d->edPort->clear();
    d->edPort->setFocus();
    QTest::keyClicks(d->edPort, "8a0");
    EXPECT_EQ(d->edPort->text(), "80");
    d->edIP->setText("http://other");
    d->btnCancel->click();  // leaving with "بازگشت" stores nothing
  });
  EXPECT_EQ(stored("UrlTolvaneReport"), kept);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_MobileSetting"), "1");
}

// The server refusing the address for another's work at the same moment or a
// full lock table: the user reads that nothing was recorded, and the stored
// address and the one the window uses stay the old one.
TEST_F(MobileWindowTest, ARefusedAddressSaysNothingWasRecordedAndKeepsTheOldOne) {
  testsupport::ServerRefusal server(*fixture);
  server.onWrites("tbl_MobileSetting", "INSERT OR UPDATE");
  const QString kept = stored("UrlTolvaneReport");
  ASSERT_EQ(sMainURL, kept);
  const QString port = QString::number(ClosedPort());
  const QString typed = "http://127.0.0.1:" + port;
  testsupport::expectRefusals(
      [&](const QString& state) { server.refuse(state); }, answers,
      {
          {"the service's address", testsupport::refusedRecord,
           [&] {
             settings([&](TfrmMobileSetting* d) {
               d->edIP->setText("http://127.0.0.1");
               d->edPort->SetValue(port);
               d->btnOK->click();
             });
             settle();
             return sMainURL;
           },
           kept, [&] { return QStringList{stored("UrlTolvaneReport")}; },
           // nothing answers there: asked first, and stored on yes
           {TfrmMobileSetting::MsgNoAnswer(typed)}},
      });
  // recorded at last, and used
  EXPECT_EQ(stored("UrlTolvaneReport"), typed);
  EXPECT_EQ(sMainURL, typed);
}

// The settings dialog reads right to left like every other: each label before
// its own box, "پورت:" beside the port box and apart from the address.
TEST_F(MobileWindowTest, TheSettingsDialogReadsRightToLeft) {
  settings([&](TfrmMobileSetting* d) {
    EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
    const auto box = [d](QWidget* w) { return QRect(w->mapTo(d, QPoint(0, 0)), w->size()); };
    const QRect ipLabel = box(d->lblIP), ip = box(d->edIP), portLabel = box(d->lblPort), port = box(d->edPort);
    EXPECT_GT(ipLabel.left(), ip.right());
    EXPECT_GT(ip.left(), portLabel.right());
    EXPECT_GT(portLabel.left(), port.right());
    EXPECT_LT(portLabel.left() - port.right(), ip.left() - portLabel.right()) << "the port's label stands by the address";
    // the address itself still reads from the left (its picture: web_pictures_test)
    EXPECT_EQ(d->edIP->layoutDirection(), Qt::LeftToRight);
  });
}

// A stored address is asked at once: the state shown is the new address's,
// not the old one's.
TEST_F(MobileWindowTest, AStoredAddressRefreshesTheStateShown) {
  sMainURL = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
  mobile->SetStatusConn(scNoInternet);
  const QUrl good(q(fake.baseUrl()));
  settings([&](TfrmMobileSetting* d) {
    d->edIP->setText(good.scheme() + "://" + good.host() + "/");
    d->edPort->SetValue(QString::number(good.port()));
    d->btnOK->click();
  });
  EXPECT_EQ(stored("UrlTolvaneReport"), q(fake.baseUrl()));
  ASSERT_TRUE(QTest::qWaitFor([this] { return mobile->scStatusConn == scLogin; }, 5000)) << mobile->scStatusConn;
  EXPECT_TRUE(mobile->CheckStatus());  // no "اینترنت شما قطع است" any more
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join(" | ").toStdString();
  EXPECT_FALSE(fake.Log("GET", webtest::FakeWebService::kHealth).empty());
  settle();
}

TEST_F(MobileWindowTest, AnAddressSetBeforeTheFirstSignInIsKept) {
  exec("DELETE FROM tbl_MobileSetting");
  sMainURL.clear();
  const int closed = ClosedPort();
  settings([&](TfrmMobileSetting* d) {
    EXPECT_EQ(d->edIP->text(), "");
    d->edIP->setText("http://127.0.0.1");
    d->edPort->SetValue(QString::number(closed));
    d->btnOK->click();
  });
  const QString url = QStringLiteral("http://127.0.0.1:%1").arg(closed);
  EXPECT_EQ(rows("SELECT UrlTolvaneReport, AccessToken FROM tbl_MobileSetting"), QStringList({url + "|"}));
  sMainURL.clear();
  mobile->Initialize();
  EXPECT_EQ(sMainURL, url);
  settle();
}

TEST_F(MobileWindowTest, TheLoginDialogChecksItsFields) {
  struct Case {
    const char* phone;
    const char* password;
    QString message;  // empty: accepted
    const char* focus;
  } cases[] = {
      {"", "secret1", QStringLiteral("لطفاً ایمیل یا شماره موبایل را وارد کنید."), "edPhone"},
      {"09123456789", "   ", QStringLiteral("رمز عبور را وارد کنید."), "edPassword"},
      {"09123456789", "1234", QStringLiteral("رمزعبور باید بیشتر از 4 رقم باشد!"), "edPassword"},
      {"09123456789", " 1234 ", QStringLiteral("رمزعبور باید بیشتر از 4 رقم باشد!"), "edPassword"},
      {"09123456789", "12345", {}, nullptr},
  };
  for (const Case& c : cases) {
    answers.entries.clear();
    mobile->scStatusConn = scLogin;
    TfrmMobileLogin d(mobile.get());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    EXPECT_EQ(mobile->scStatusConn, scNotLogin);  // showing it says so
    d.edPhone->setText(c.phone);
    d.edPassword->setText(c.password);
    QTest::keyClick(&d, Qt::Key_F2);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(d.bResult) << c.password;
      EXPECT_FALSE(d.isVisible());
      EXPECT_TRUE(answers.entries.isEmpty());
    } else {
      EXPECT_FALSE(d.bResult) << c.password;
      EXPECT_TRUE(d.isVisible()) << c.password;
      EXPECT_EQ(answers.texts(), QStringList({c.message})) << c.password;
      EXPECT_EQ(answers.entries.value(0).kind, int(ErrorMsg));
      EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), c.focus)
          << c.password;
    }
  }
  // the phone box takes digits only, Persian digits as 0-9, at most eleven
  TfrmMobileLogin d;
  d.show();
  d.edPhone->setFocus();
  for (const QChar c : QStringLiteral("a۰۹۱-۲3456789999"))
    QTest::sendKeyEvent(QTest::Click, d.edPhone, Qt::Key_unknown, QString(c), Qt::NoModifier);
  EXPECT_EQ(d.edPhone->text(), "09123456789");
}

TEST_F(MobileWindowTest, TheHistoryShowsItsRowsAndCtrlF3CopiesTheRowsError) {
  exec("INSERT INTO tbl_Users (UserID, UserName, Password, FullName, ISADMIN) VALUES (7, 'sara', 'x', 'سارا احمدی', 0)");
  exec("INSERT INTO tbl_MobileSendHistoy (SendDate, SendTime, UserID, SendSuccfully, DocumentCount, FactorCount, "
       "PaymentCount, ErrorMessage) VALUES ('1403/05/01', '10:00:00', 7, 0, 0, 0, 0, 'Post failed for x: 500 boom'), "
       "('1403/05/02', '11:30:00', 7, 1, 12, 30, 4, NULL)");
  mobile->Initialize();
  TfrmMobile* f = mobile->FFormMobile;
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  TDBGrid* g = f->DBGridList;
  ASSERT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->CurrentViewRow(), 1);  // on the last row
  QStringList titles;
  for (int c = 0; c < g->Model()->columnCount(); ++c) titles << g->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  EXPECT_EQ(titles, QStringList({"وضعیت", "نام کاربر ارسال کننده", "تاریخ ارسال", "زمان ارسال", "تعداد سند",
                                 "تعداد فاکتور", "تعداد پرداخت"}));
  EXPECT_EQ(g->Model()->data(g->Model()->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("سارا احمدی"));
  EXPECT_EQ(g->Model()->data(g->Model()->index(1, 5), Qt::DisplayRole).toString(), "30");
  EXPECT_EQ(g->Model()->data(g->Model()->index(1, 0), Qt::DisplayRole).toString(), "");  // a picture, no text

  QApplication::clipboard()->setText("before");
  QTest::keyClick(f, Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "");  // a successful row has no error
  g->GotoViewRow(0);
  QTest::keyClick(f, Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "Post failed for x: 500 boom");
  settle();
}

TEST_F(MobileWindowTest, TheDashboardOpensItsLoginPageThroughTheDesktop) {
  mobile->FFormMobile->sbtnWebSite->click();
  ASSERT_EQ(desktop.opened.size(), 1);
  const QString dashboard = NetworkSettings::DashboardUrl();
  EXPECT_FALSE(dashboard.endsWith('/'));
  EXPECT_EQ(desktop.opened.at(0), dashboard + "/auth/login/");
  EXPECT_TRUE(desktop.opened.at(0).startsWith("http://127.0.0.1:"));
}

TEST_F(MobileWindowTest, EachStateHasItsPictureAndTheUploadItsPanel) {
  TfrmMobile* f = mobile->FFormMobile;
  EXPECT_FALSE(f->sbtnConnection->isVisibleTo(f));  // until the first state
  for (TStatusOfConnection s : {scNoInternet, scErrorSendingData, scSendingData, scLogin, scNotLogin, scTryConnecting,
                                scServerBroken}) {
    mobile->SetStatusConn(s);
    const bool sending = s == scSendingData;
    EXPECT_EQ(mobile->scStatusConn, s);
    EXPECT_TRUE(f->sbtnConnection->isVisibleTo(f)) << s;
    EXPECT_EQ(f->sbtnConnection->icon().cacheKey(), f->ImageListButtons.at(MobileStatusIconPosition(s)).cacheKey()) << s;
    EXPECT_EQ(f->pnlProgressBar->isVisibleTo(f), sending) << s;
    EXPECT_EQ(f->pnlFooter->isVisibleTo(f), !sending) << s;
    EXPECT_EQ(f->sbtnSetting->isEnabled(), !sending) << s;
    EXPECT_EQ(f->sbtnConnection->isEnabled(), !sending) << s;
    EXPECT_EQ(f->popRegisterDevice->isEnabled(), !sending) << s;
  }
  mobile->ChangeProcessStyle(true, true);
  EXPECT_TRUE(f->pnlWaiting->isVisibleTo(f));
  EXPECT_FALSE(f->sbtnConnection->isVisibleTo(f));
  for (QWidget* w : {static_cast<QWidget*>(f->btnAddUser), static_cast<QWidget*>(f->btnSendData),
                     static_cast<QWidget*>(f->sbtnWebSite), static_cast<QWidget*>(f->sbtnSetting)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  mobile->ChangeProcessStyle(false, false);  // the waiting panel is left as it is
  EXPECT_TRUE(f->pnlWaiting->isVisibleTo(f));
  EXPECT_TRUE(f->btnSendData->isEnabled());
}

TEST_F(MobileWindowTest, TheWindowClosesOnlyWhileNoUploadRuns) {
  TfrmMobile* f = mobile->FFormMobile;
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  settle();
  mobile->FCanExit = false;
  f->close();
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(mobile->FCloseRequset);
  EXPECT_TRUE(f->pnlWaiting->isVisibleTo(f));
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  QTest::keyClick(f, Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible());
  mobile->FCanExit = true;  // the upload ended
  QTest::keyClick(f, Qt::Key_Escape);
  EXPECT_FALSE(f->isVisible());
}

TEST_F(MobileWindowTest, TheRibbonOpensTheWindowAndTheObjectGoesWithIt) {
  TMainClass launcher(nullptr, dm.get());
  WebSyncLauncher::RegisterWebSyncEntries(launcher);
  TfrmMain window;
  auto* menu = new TMainMenu(&window, &launcher);
  mobile.reset();  // the launcher makes its own
  Mobile_OBJ = nullptr;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TfrmMobile*>(QApplication::activeModalWidget());
    ASSERT_TRUE(f);
    ASSERT_TRUE(Mobile_OBJ);
    EXPECT_EQ(Mobile_OBJ->FFormMobile, f);
    EXPECT_EQ(sMainURL, q(fake.baseUrl()));
    EXPECT_TRUE(QTest::qWaitFor([] { return Mobile_OBJ->scStatusConn == scLogin; }, 5000))
        << "the health check runs when it shows";
    shown = true;
    f->close();
  });
  menu->RibbonButton(QStringLiteral("پنل اندروید"))->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Mobile_OBJ, nullptr);
  EXPECT_FALSE(TMainMenu::PendingEntries().join("\n").contains("ShowMobileReport"));
}

// The panel, its upload and the service's users each ask the clerk's role:
// refused, the usual rights message and nothing more (no window, no sign-in, no
// request); allowed, the same command goes on.
TEST_F(MobileWindowTest, ThePanelItsUploadAndItsUsersAskTheirRoles) {
  const QString refused = TSecurity::RefusalText(gdView);
  TMainClass launcher(nullptr, dm.get());
  WebSyncLauncher::RegisterWebSyncEntries(launcher);
  TfrmMain window;
  auto* menu = new TMainMenu(&window, &launcher);
  struct Case {
    const char* role;  // the role the clerk is denied (null: none)
    bool panel, upload, users;
  } cases[] = {
      {nullptr, true, true, true},
      {TMobile::kRolePanel, false, true, true},
      {TMobile::kRoleUpload, true, false, true},
      {TMobile::kRoleUsers, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role ? c.role : "none");
    exec("DELETE FROM tbl_UserRoles");
    if (c.role) restrict(c.role);

    // the ribbon's button: the window opens or the message comes
    answers.entries.clear();
    fake.ClearLog();
    mobile.reset();
    Mobile_OBJ = nullptr;
    bool opened = false;
    QTimer once;  // goes with this step, fired or not
    once.setSingleShot(true);
    QObject::connect(&once, &QTimer::timeout, [&] {
      if (auto* f = qobject_cast<TfrmMobile*>(QApplication::activeModalWidget())) {
        opened = true;
        // the check it starts on showing ends before it closes
        EXPECT_TRUE(QTest::qWaitFor([f] {
          return Mobile_OBJ->scStatusConn == scLogin && !f->NetHTTPClientMain->Busy() &&
                 !f->NetHTTPClient_CheckInterNet->Busy();
        }, 5000));
        f->close();
      }
    });
    once.start(0);
    menu->RibbonButton(QStringLiteral("پنل اندروید"))->trigger();
    EXPECT_EQ(opened, c.panel);
    if (!c.panel) {
      EXPECT_EQ(answers.texts(), QStringList{refused});
      EXPECT_TRUE(fake.Log().empty());
    }

    // the window's two buttons: refused at once, or on to the sign-in, which
    // asks for the phone here (the company has none yet) and is left
    mobile = std::make_unique<TMobile>(nullptr, dm.get(), secrets.get());
    Mobile_OBJ = mobile.get();
    mobile->CreateForm();
    for (const bool users : {false, true}) {
      SCOPED_TRACE(users ? "users" : "upload");
      const bool allowed = users ? c.users : c.upload;
      answers.entries.clear();
      dialogLog.clear();
      fake.ClearLog();
      if (allowed) dialogScript << DialogAnswer{{}, {}, false};
      (users ? mobile->FFormMobile->btnAddUser : mobile->FFormMobile->btnSendData)->click();
      settle();
      EXPECT_EQ(dialogLog.size(), allowed ? 1 : 0);
      if (!allowed) {
        EXPECT_EQ(answers.texts(), QStringList{refused});
        EXPECT_TRUE(fake.Log().empty());
      }
      EXPECT_FALSE(mobile->FThreadSendTables);
    }
  }
}

// The panel's connection settings and every sign-in that stores the company's
// account (Ctrl+F2, and the one an upload asks for when the sign-in lapsed) ask
// the connection's role: refused, each shows the rights message and asks
// nothing, posts nothing and stores nothing; given the role, the same commands
// open their dialogs and the settings store the address typed.
TEST_F(MobileWindowTest, TheConnectionSettingsAndEverySignInAskTheConnectionsRole) {
  signIn();
  const QString stateSql = QStringLiteral(
      "SELECT concat_ws('|', UrlTolvaneReport, RefreshToken, AccessToken, TokenExpiresUtc, DeviceId, DeviceApiKey) "
      "FROM tbl_MobileSetting ORDER BY ID");
  TfrmMobile* f = mobile->FFormMobile;
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  const QString refused = TSecurity::RefusalText(gdView);
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted ? "granted" : "refused");
    exec("DELETE FROM tbl_UserRoles");
    if (!granted) restrict(TMobile::kRoleConnection);
    // the sign-in has lapsed: an upload asks for it again
    exec("UPDATE tbl_MobileSetting SET TokenExpiresUtc = '2000-01-01T00:00:00Z', "
         "RefreshExpiresUtc = '2000-01-01T00:00:00Z'");
    mobile->SetStatusConn(scLogin);
    settle();
    const QStringList before = rows(stateSql);
    fake.ClearLog();
    answers.entries.clear();
    dialogLog.clear();

    // Ctrl+F2 and the upload: the sign-in's dialog is left with "بازگشت"
    if (granted) dialogScript << DialogAnswer{{}, {}, false} << DialogAnswer{{}, {}, false};
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTest::keyClick(f, Qt::Key_F2, Qt::ControlModifier);
    mobile->SetStatusConn(scLogin);
    f->btnSendData->click();
    settle();
    EXPECT_EQ(dialogLog.size(), granted ? 2 : 0);
    EXPECT_FALSE(mobile->FThreadSendTables);

    // the gear: an address nothing answers at, stored when the user says so
    const QString other = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    bool dialog = false;
    answers.answers = {true};
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TfrmMobileSetting*>(QApplication::activeModalWidget());
      if (!d) return;
      dialog = true;
      d->edIP->setText(QStringLiteral("http://127.0.0.1"));
      d->edPort->SetValue(other.section(':', 2));
      d->btnOK->click();
      if (d->isVisible()) d->btnCancel->click();
    });
    f->sbtnSetting->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog, granted);
    EXPECT_EQ(frmMobileSetting, nullptr);
    answers.answers.clear();
    settle();

    if (granted) {
      EXPECT_EQ(stored("UrlTolvaneReport"), other);
      EXPECT_EQ(sMainURL, other);
      EXPECT_EQ(answers.texts(), QStringList({TfrmMobileSetting::MsgNoAnswer(other)}));
      // back to the service for what follows
      exec("UPDATE tbl_MobileSetting SET UrlTolvaneReport = :u", {{"u", q(fake.baseUrl())}});
      sMainURL = q(fake.baseUrl());
    } else {
      EXPECT_EQ(answers.texts(), QStringList({refused, refused, refused}));
      EXPECT_EQ(rows(stateSql), before);
      EXPECT_EQ(sMainURL, q(fake.baseUrl()));
      for (const auto& r : fake.Log()) EXPECT_NE(r.method, "POST") << r.path;
    }
  }
}
