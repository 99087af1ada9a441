#pragma once
// Shared fixture of the web service tests: a company database, the fake web
// reporting service on 127.0.0.1 (plain or TLS), every network setting pointed
// at 127.0.0.1, a secret key of the test's own, a recording desktop service,
// and scripted answers to the login dialog.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "FakeWebService.h"
#include "SeededCompany.h"
#include "db/QtPrint.h"
#include "TestEnv.h"
#include "core/AppPaths.h"
#include "core/TSecretStore.h"
#include "gui/DesktopService.h"
#include "mobile/TMobile.h"
#include "mobile/TfrmMobile.h"
#include "mobile/TfrmMobileLogin.h"
#include "net/NetworkSettings.h"
#include "security/TSecurity.h"
#include "upload/TThreadCallAPI.h"

namespace websynctest {

inline QString q(const std::string& s) { return QString::fromStdString(s); }

// Records what the program asked of the desktop.
class RecordingDesktop : public IDesktopService {
 public:
  QStringList opened;
  bool OpenUrl(const QUrl& url) override {
    opened << url.toString();
    return true;
  }
  bool OpenFolder(const QString& path) override {
    opened << path;
    return true;
  }
  QString PickFolder(QWidget*, const QString&, const QString&) override { return QString(); }
};

// A port on 127.0.0.1 that nothing listens on.
inline int ClosedPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const int port = s.serverPort();
  s.close();
  return port;
}

// One scripted answer to the login dialog: what is typed, and whether it is
// confirmed (F2) or left with "بازگشت".
struct DialogAnswer {
  QString phone;
  QString password;
  bool confirm = true;
};

class WebSyncTest : public testsupport::DbTest {
 protected:
  explicit WebSyncTest(webtest::FakeWebService::Transport transport = webtest::FakeWebService::Plain)
      : fake(transport) {}

  void SetUp() override {
    DbTest::SetUp();
    fake.Start();
    secrets = std::make_unique<TSecretStore>(programDir->path() + "/keys/secret.key");
    SetNetworkSetting(NetworkSettings::kCaFileKey, q(fake.caFile()));
    SetNetworkSetting(NetworkSettings::kDashboardKey, QStringLiteral("http://127.0.0.1:%1/dashboard/").arg(ClosedPort()));
    // the internet "works" while something answers on 127.0.0.1
    internet = std::make_unique<webtest::FakeWebService>();
    internet->Start();
    SetNetworkSetting(NetworkSettings::kInternetTestKey, q(internet->baseUrl()) + "/generate");
    DesktopService::setService(&desktop);
    // a clerk at work, without restrictions until a test gives some
    exec("INSERT INTO tbl_Users (UserID, UserName, FullName, ISADMIN) VALUES (2, 'clerk', 'کاربر', 0)");
    security = std::make_unique<TSecurity>(dm.get());
    security->sUSER_ID = QStringLiteral("2");
    Security_OBJ = security.get();
    // the company's settings row (a new company has one, without an address)
    exec("UPDATE tbl_MobileSetting SET UrlTolvaneReport = :u", {{"u", q(fake.baseUrl())}});
    sMainURL = q(fake.baseUrl());
    mobile = std::make_unique<TMobile>(nullptr, dm.get(), secrets.get());
    Mobile_OBJ = mobile.get();
    mobile->CreateForm();
    dialogTimer.setInterval(5);
    QObject::connect(&dialogTimer, &QTimer::timeout, [this] { answerDialog(); });
    dialogTimer.start();
  }

  void TearDown() override {
    dialogTimer.stop();
    EXPECT_TRUE(dialogScript.isEmpty()) << "login dialogs scripted but not shown: " << dialogScript.size();
    mobile.reset();
    Mobile_OBJ = nullptr;
    Security_OBJ = nullptr;
    security.reset();
    sMainURL.clear();
    DesktopService::setService(nullptr);
    internet.reset();
    fake.Stop();
    DbTest::TearDown();
  }

  void SetNetworkSetting(const char* key, const QString& value) {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue(QString::fromLatin1(key), value);
    ini.sync();
  }

  // The messages, and "dialog: " with the header of each login dialog, in the
  // order they came.
  QStringList events() const {
    QStringList out;
    int shown = 0;
    for (int i = 0; i <= answers.entries.size(); ++i) {
      while (shown < dialogLog.size() && dialogLog[shown].first <= i)
        out << QStringLiteral("dialog: ") + dialogLog[shown++].second;
      if (i < answers.entries.size()) out << answers.entries[i].text;
    }
    return out;
  }

  // Restricts the clerk on a role: the four rights as given (a role without
  // separate rights is denied by any row).
  void restrict(const char* role, bool view = false, bool add = false, bool edit = false, bool remove = false) {
    exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
         "VALUES (2, :r, :v, :n, :e, :d)",
         {{"r", QString::fromLatin1(role).toInt()}, {"v", view}, {"n", add}, {"e", edit}, {"d", remove}});
  }

  // The row of tbl_MobileSetting as stored.
  QString stored(const char* column) {
    return value(QStringLiteral("SELECT %1 FROM tbl_MobileSetting ORDER BY ID LIMIT 1").arg(QLatin1String(column)));
  }
  QString revealed(const char* column) {
    return secrets->Reveal(stored(column), QString::fromLatin1(TMobile::kSecretContext)).Value;
  }

  // Registers, logs in and registers the device through the first-use check.
  void signIn(const QString& phone = QStringLiteral("09123456789"), const QString& password = QStringLiteral("secret1")) {
    dialogScript << DialogAnswer{phone, password};
    ASSERT_TRUE(mobile->CheckAuthentication()) << answers.texts().join(" | ").toStdString();
    ASSERT_FALSE(mobile->FAuthentication.FDeviceId.isEmpty());
    settle();
  }

  // Lets the asynchronous checks finish, and their ended requests go (one that
  // ended inside a dialog's loop waits for a loop to delete it).
  void settle() {
    const bool ended = QTest::qWaitFor([this] {
      return !mobile->FFormMobile->NetHTTPClientMain->Busy() &&
             !mobile->FFormMobile->NetHTTPClient_CheckInterNet->Busy();
    }, 5000);
    EXPECT_TRUE(ended) << "a check still runs";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  webtest::FakeWebService fake;
  std::unique_ptr<webtest::FakeWebService> internet;
  std::unique_ptr<TSecretStore> secrets;
  std::unique_ptr<TMobile> mobile;
  std::unique_ptr<TSecurity> security;
  RecordingDesktop desktop;
  QList<DialogAnswer> dialogScript;
  // (number of messages before it, header) of every login dialog shown
  QList<QPair<int, QString>> dialogLog;

 private:
  void answerDialog() {
    auto* d = qobject_cast<TfrmMobileLogin*>(QApplication::activeModalWidget());
    if (!d || d->property("answered").toBool()) return;
    d->setProperty("answered", true);
    dialogLog << qMakePair(int(answers.entries.size()), d->pnlHeader->text());
    if (dialogScript.isEmpty()) {
      ADD_FAILURE() << "an unscripted login dialog: " << d->pnlHeader->text().toStdString();
      d->btnCancel->click();
      return;
    }
    const DialogAnswer a = dialogScript.takeFirst();
    d->edPhone->setText(a.phone);
    d->edPassword->setText(a.password);
    (a.confirm ? d->btnOK : d->btnCancel)->click();
  }
  QTimer dialogTimer;
};

// The shared test company, its year and its first user at work, signed in at
// the fake service, the upload without pauses between its pages.
class SeededWebSyncTest : public WebSyncTest {
 protected:
  void SetUp() override {
    WebSyncTest::SetUp();
    if (HasFatalFailure()) return;
    testsupport::seedCompany(*fixture);
    dm->sFinancialYear_Code = QString::number(seeded::kYear);
    security->sUSER_ID = QStringLiteral("1");
    TThreadCallAPI::PauseMs = 0;
    signIn();
    fake.ClearLog();
    answers.entries.clear();
  }

  void TearDown() override {
    TThreadCallAPI::PauseMs = 200;
    fake.Release();
    if (mobile) mobile->WaitForUpload();
    WebSyncTest::TearDown();
  }
};

}  // namespace websynctest
