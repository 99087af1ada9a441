// The address checks and the server-address dialog.
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include "ShellTestSupport.h"
#include "app/ErrorRouting.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "launcher/TMainClass.h"
#include "server/TfrmSET_SERVERNAME.h"
#include "server/UNetworkCheck.h"

using testsupport::DbTest;
using testsupport::TestServer;

TEST(NetworkCheck, SplitKeepsTheBytesThatPassedBeforeTheFirstBadSegment) {
  struct Case {
    const char* ip;
    bool ok;
    // Expected on failure too, because the server dialog fills its boxes from whatever bytes were
    // split off.
    int bytes[4];
  } cases[] = {
      {"192.168.10.5", true, {192, 168, 10, 5}},
      {"0.0.0.0", true, {0, 0, 0, 0}},
      {"10.0.0.x", false, {10, 0, 0, 0}},
      {"192.168.1.", false, {0, 0, 0, 0}},       // an empty segment fails before any byte
      {"192.168.1.300", false, {192, 168, 1, 0}},
      {"192.168.01.5", false, {192, 168, 0, 0}},
      {"1.2.3", false, {0, 0, 0, 0}},
      {"1.2.3.4.5", false, {0, 0, 0, 0}},
      {"", false, {0, 0, 0, 0}},
      {" 1.+2.$A.x1F", true, {1, 2, 10, 31}},     // the integer parse takes blanks, sign and hex prefixes
      {"1.2.3.0x1", false, {1, 2, 3, 0}},         // "0x1" begins with "0"
      {"1.2.3.-1", false, {1, 2, 3, 0}},
      {"1.2.3.4 ", false, {1, 2, 3, 0}},          // a trailing blank is not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ip);
    // No case expects a 9, so an expected 0 proves that the split wrote the zero itself and did
    // not leave the caller's value in place.
    uint8_t a = 9, b = 9, d = 9, e = 9;
    EXPECT_EQ(UNetworkCheck::TrySplitIPv4(QString::fromLatin1(c.ip), a, b, d, e), c.ok);
    EXPECT_EQ(a, c.bytes[0]);
    EXPECT_EQ(b, c.bytes[1]);
    EXPECT_EQ(d, c.bytes[2]);
    EXPECT_EQ(e, c.bytes[3]);
  }
}

// Callers have two failures to handle: a wrong number of segments or an empty one answers false,
// while a segment that is present but unusable raises EConvertError.
TEST(NetworkCheck, ValidationAnswersFalseForTheShapeAndRaisesForABadSegment) {
  struct Case {
    const char* ip;
    const char* outcome;  // "true", "false", or the conversion error's message
  } cases[] = {
      {"192.168.10.5", "true"},
      {"0.0.0.0", "true"},
      {"192.168.1.", "false"},
      {"192.168.1", "false"},
      {"1.2.3.4.5", "false"},
      {"...", "false"},
      {"192.168.1.300", "Invalid IPv4 segment"},
      {"10.0.0.x", "Invalid IPv4 segment"},
      {"1.2.3.4 ", "Invalid IPv4 segment"},
      {"192.168.01.5", "Leading zero not allowed"},
      {"00.1.1.1", "Leading zero not allowed"},
      {"1.1.1.0300", "Invalid IPv4 segment"},     // the range is checked before the leading zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ip);
    QString got;
    // The three outcomes are folded into one string so that a single table can hold them. An
    // exception of another type is not caught here and fails the test.
    try {
      got = UNetworkCheck::IsValidIPv4(QString::fromLatin1(c.ip)) ? QStringLiteral("true") : QStringLiteral("false");
    } catch (const EConvertError& e) {
      got = e.message();
    }
    EXPECT_EQ(got.toStdString(), c.outcome);
  }
}

TEST(NetworkCheck, TcpTestAndReachability) {
  // Nothing has to accept the connection: the system completes the handshake for a listening
  // socket. The object must outlive the checks below, as its destruction closes the port.
  QTcpServer listening;
  ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
  const uint16_t open = listening.serverPort();
  const uint16_t closed = uint16_t(shelltest::ClosedPort());
  EXPECT_TRUE(UNetworkCheck::TcpPortOpen(QStringLiteral("127.0.0.1"), open, 800));
  EXPECT_FALSE(UNetworkCheck::TcpPortOpen(QStringLiteral("127.0.0.1"), closed, 800));
  // Port 0 is answered with false like a closed port, without raising.
  EXPECT_FALSE(UNetworkCheck::TcpPortOpen(QStringLiteral("127.0.0.1"), 0, 800));
  EXPECT_FALSE(UNetworkCheck::TcpPortOpen(QStringLiteral("$7F.0.0.1"), open, 800));  // not a dotted address
  // The port passed is the open one, so the false comes from the three-segment address. The
  // malformed text gives an answer here, not an exception.
  EXPECT_FALSE(UNetworkCheck::IsHostReachable(QStringLiteral("1.2.3"), 800, 32, open));
}

// The dialog over a program folder whose settings reach the test server.
class ServerDialogTest : public DbTest {
 protected:
  // The base class comes first, since the launcher is built on its data module. The handler is
  // installed because ok() sends the dialog's exceptions through it.
  void SetUp() override {
    DbTest::SetUp();
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
    launcher->InstallExceptionHandler();
  }
  // Released in reverse order: the launcher was given the data module's pointer and must go before
  // the base class tears down.
  void TearDown() override {
    launcher.reset();
    DbTest::TearDown();
  }
  // A port of 0 means "leave the stored port alone", so most tests keep the one that is already in
  // the settings.
  void setStored(const QString& server, int port = 0) {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue("Connection/SERVERNAME", server);
    if (port) ini.setValue("Connection/PORT", port);
    ini.sync();
  }
  static QString stored() {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    return ini.value("Connection/SERVERNAME").toString();
  }
  static QStringList boxes(TfrmSET_SERVERNAME& f) {
    return {f.Edit1->text(), f.Edit2->text(), f.Edit3->text(), f.Edit4->text()};
  }
  // Expects four entries; a shorter list would be read past its end.
  static void type(TfrmSET_SERVERNAME& f, const QStringList& v) {
    f.Edit1->SetValue(v[0]);
    f.Edit2->SetValue(v[1]);
    f.Edit3->SetValue(v[2]);
    f.Edit4->SetValue(v[3]);
  }
  // OK through the application-wide handler, as a click would go.
  void ok(TfrmSET_SERVERNAME& f) { ErrorRouting::guarded(&f, [&] { f.btnOKClick(); }); }

  shelltest::ProgramEndRecorder ends;
  std::unique_ptr<TMainClass> launcher;
};

TEST_F(ServerDialogTest, BoxesShowTheStoredAddressBytes) {
  struct Case {
    const char* stored;
    QStringList shown;
  } cases[] = {
      {"192.168.10.5", {"192", "168", "10", "5"}},
      {"", {"0", "0", "0", "0"}},
      {"10.0.0.x", {"10", "0", "0", "0"}},
      {"192.168.1.300", {"192", "168", "1", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    setStored(QString::fromLatin1(c.stored));
    TfrmSET_SERVERNAME f;
    f.LoadAddress();
    EXPECT_EQ(boxes(f), c.shown);
  }
  // the stored address comes back unchanged from the boxes
  setStored("192.168.10.5");
  TfrmSET_SERVERNAME f;
  f.LoadAddress();
  EXPECT_EQ(f.JoinedAddress(), "192.168.10.5");
}

// An empty box is a wrong shape, which the dialog reports itself as ErrorMsg. A bad segment raises
// EConvertError out of btnOKClick, and the application-wide handler shows it with the class name
// in front and kind -1.
TEST_F(ServerDialogTest, BadAddressesKeepTheDialogOpenAndStoreNothing) {
  struct Case {
    QStringList typed;
    QString message;
    int kind;
  } cases[] = {
      {{"192", "168", "1", ""}, "فرمت آدرس IP معتبر نمی باشد", ErrorMsg},
      {{"192", "168", "1", "300"}, "EConvertError : Invalid IPv4 segment", -1},
      {{"192", "168", "01", "5"}, "EConvertError : Leading zero not allowed", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.join('.').toStdString());
    setStored("10.1.1.1");
    answers.entries.clear();
    TfrmSET_SERVERNAME f;
    type(f, c.typed);
    ok(f);
    // Asserted, because entry 0 is read next.
    ASSERT_EQ(answers.entries.size(), 1);
    EXPECT_EQ(answers.entries[0].text, c.message);
    EXPECT_EQ(answers.entries[0].kind, c.kind);
    EXPECT_FALSE(f.bResult);
    EXPECT_EQ(stored(), "10.1.1.1");
    EXPECT_EQ(ends.requests, 0);
  }
}

TEST_F(ServerDialogTest, EmptyOrZeroAddressStoresThisComputerAndEndsTheProgram) {
  for (const QStringList& typed : {QStringList{"0", "0", "0", "0"}, QStringList{"", "", "", ""}}) {
    SCOPED_TRACE(typed.join('.').toStdString());
    setStored("10.1.1.1");
    answers.entries.clear();
    // The request to end survives the dialog that made it. Without the reset the second address
    // would pass on the first one's request.
    ProgramEnd::Reset();
    TfrmSET_SERVERNAME f;
    type(f, typed);
    ok(f);
    EXPECT_EQ(stored(), "");
    EXPECT_TRUE(f.bResult);
    EXPECT_TRUE(ProgramEnd::Requested());
    ASSERT_EQ(answers.entries.size(), 1);
    EXPECT_EQ(answers.entries[0].text, "با موفقیت  به سرور متصل شد");
    EXPECT_EQ(answers.entries[0].kind, InfoMsg);
  }
}

TEST_F(ServerDialogTest, ReachableServerIsStoredUnreachableOneTurnsTheDialogRed) {
  // reachable: the database port of the settings answers on 127.0.0.1
  setStored("", TestServer::get().port);
  {
    TfrmSET_SERVERNAME f;
    type(f, {"127", "0", "0", "1"});
    ok(f);
    EXPECT_EQ(stored(), "127.0.0.1");
    EXPECT_TRUE(ProgramEnd::Requested());
    EXPECT_EQ(f.palette().color(f.backgroundRole()), QColor(Qt::green));
    EXPECT_EQ(answers.last(), "با موفقیت  به سرور متصل شد");
  }
  // unreachable: nothing listens on the database port
  ProgramEnd::Reset();
  answers.entries.clear();
  setStored("10.1.1.1", shelltest::ClosedPort());
  TfrmSET_SERVERNAME f;
  type(f, {"127", "0", "0", "1"});
  ok(f);
  EXPECT_EQ(stored(), "10.1.1.1");
  EXPECT_FALSE(ProgramEnd::Requested());
  EXPECT_FALSE(f.bResult);
  EXPECT_EQ(f.palette().color(f.backgroundRole()), QColor(Qt::red));
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].text, "سرور در دسترس نمی باشد");
  EXPECT_EQ(answers.entries[0].kind, ErrorMsg);
}

TEST_F(ServerDialogTest, LauncherShowsTheWarningLineOnlyWhenAsked) {
  for (bool alarm : {true, false}) {
    SCOPED_TRACE(alarm);
    bool seen = false, warned = false;
    // Registered before the dialog is opened, because SHOW_SetServerName does not return until it
    // is closed; the click on Cancel lets it go on.
    shelltest::WhenModal<TfrmSET_SERVERNAME>([&](TfrmSET_SERVERNAME* f) {
      seen = true;
      warned = f->lbAlarm->isVisible();
      EXPECT_EQ(f->lbAlarm->text(), "ممکن است IP آدرس سرور را به درستی وارد ننمودین!");
      f->btnCancel->click();
    });
    launcher->SHOW_SetServerName(alarm);
    // Without this check a dialog that never opened would pass the second round, where warned is
    // expected to stay false.
    EXPECT_TRUE(seen);
    EXPECT_EQ(warned, alarm);
  }
  EXPECT_EQ(ends.requests, 0);  // back from the menu ends nothing
}
