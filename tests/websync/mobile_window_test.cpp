// The web service window offscreen: the settings dialog's split and save of
// the address, the login dialog's checks, the history grid and Ctrl+F3, the
// dashboard, the look of each state, the close refused during an upload, and
// the launcher's entry.
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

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

TEST_F(MobileWindowTest, TheSettingsDialogSplitsTheAddressAndStoresIt) {
  exec("UPDATE tbl_MobileSetting SET UrlTolvaneReport = 'http://10.0.0.5:8080'");
  mobile->Initialize();
  ASSERT_EQ(sMainURL, "http://10.0.0.5:8080");
  settings([](TfrmMobileSetting* d) {
    EXPECT_EQ(d->edIP->text(), "http://10.0.0.5");
    EXPECT_EQ(d->edPort->text(), "8080");
    d->btnOK->click();
  });
  EXPECT_EQ(stored("UrlTolvaneReport"), "http://10.0.0.5:8080");
  EXPECT_TRUE(answers.entries.isEmpty());

  struct Case {
    const char* name;
    QString address, port;
    bool confirm;
    QString url;       // stored afterwards
    QString message;
  } cases[] = {
      {"a trailing slash is dropped", "https://reports.example.com/", "9443", true, "https://reports.example.com:9443", {}},
      {"an empty port is refused", "http://10.0.0.9", "", true, "https://reports.example.com:9443",
       QStringLiteral("آدرس سرور و مسیر API خالی است!")},
      {"an empty address is refused", "  ", "80", true, "https://reports.example.com:9443",
       QStringLiteral("آدرس سرور و مسیر API خالی است!")},
      {"cancelled", "http://other", "1", false, "https://reports.example.com:9443", {}},
  };
  for (const Case& c : cases) {
    answers.entries.clear();
    settings([&](TfrmMobileSetting* d) {
      d->edIP->setText(c.address);
      d->edPort->SetValue(c.port);
      (c.confirm ? d->btnOK : d->btnCancel)->click();
    });
    EXPECT_EQ(stored("UrlTolvaneReport"), c.url) << c.name;
    EXPECT_EQ(sMainURL, c.url) << c.name;
    EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList({c.message})) << c.name;
  }
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_MobileSetting"), "1");
}

TEST_F(MobileWindowTest, AnAddressSetBeforeTheFirstSignInIsKept) {
  exec("DELETE FROM tbl_MobileSetting");
  sMainURL.clear();
  settings([](TfrmMobileSetting* d) {
    EXPECT_EQ(d->edIP->text(), "");
    d->edIP->setText("http://192.168.1.20");
    d->edPort->SetValue("5000");
    d->btnOK->click();
  });
  EXPECT_EQ(rows("SELECT UrlTolvaneReport, AccessToken FROM tbl_MobileSetting"), QStringList({"http://192.168.1.20:5000|"}));
  sMainURL.clear();
  mobile->Initialize();
  EXPECT_EQ(sMainURL, "http://192.168.1.20:5000");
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
    QTest::qWaitFor([] { return Mobile_OBJ->scStatusConn == scLogin; }, 5000);
    EXPECT_EQ(Mobile_OBJ->scStatusConn, scLogin);  // the health check ran when it showed
    shown = true;
    f->close();
  });
  menu->RibbonButton(QStringLiteral("پنل اندروید"))->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Mobile_OBJ, nullptr);
  EXPECT_FALSE(TMainMenu::PendingEntries().join("\n").contains("ShowMobileReport"));
}

// Renders the window and its dialogs at 1600 x 1000 into KELVARO_RENDER_DIR
// when it is set, to be looked at.
TEST_F(MobileWindowTest, RenderForALook) {
  const QString dir = qEnvironmentVariable("KELVARO_RENDER_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "KELVARO_RENDER_DIR not set";
  QDir().mkpath(dir);
  exec("INSERT INTO tbl_Users (UserID, UserName, Password, FullName, ISADMIN) VALUES (7, 'sara', 'x', 'سارا احمدی', 0)");
  for (int i = 1; i <= 6; ++i)
    exec("INSERT INTO tbl_MobileSendHistoy (SendDate, SendTime, UserID, SendSuccfully, DocumentCount, FactorCount, "
         "PaymentCount, ErrorMessage) VALUES (:d, '10:15:30', 7, :ok, :n, :n, :n, :e)",
         {{"d", QStringLiteral("1403/05/0%1").arg(i)}, {"ok", i % 3 ? 1 : 0}, {"n", 1200 * i}, {"e", i % 3 ? QVariant() : QVariant("boom")}});
  mobile->Initialize();
  TfrmMobile* f = mobile->FFormMobile;
  f->resize(1600, 1000);
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  settle();
  f->grab().save(dir + "/mobile_window.png");
  mobile->SetStatusConn(scSendingData);
  f->ProgBarMain->setMaximum(100);
  f->ProgBarMain->setValue(40);
  mobile->ChangeProcessStyle(true, true);
  f->grab().save(dir + "/mobile_window_sending.png");
  mobile->SetStatusConn(scNoInternet);

  TfrmMobileLogin login(mobile.get(), f);
  login.pnlHeader->setText(QStringLiteral("ورود به سامانه"));
  login.edPhone->setText("09123456789");
  login.edPassword->setText("secret1");
  login.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
  login.grab().save(dir + "/mobile_login.png");
  TfrmMobileSetting setting(f);
  setting.edIP->setText("http://10.0.0.5");
  setting.edPort->SetValue("8080");
  setting.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&setting));
  setting.grab().save(dir + "/mobile_setting.png");
}
