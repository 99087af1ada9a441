// The main window: before and after login, the first activation, F9, the footer.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include "ShellTestSupport.h"
#include "launcher/TMainClass.h"
#include "main/ColorText.h"
#include "main/TMainMenu.h"
#include "main/WindowPlacement.h"
#include "main/TfrmMain.h"
#include "controls/TEditBox.h"
#include "security/TSecurity.h"
#include "security/TfrmLogin.h"

using testsupport::DbTest;

class MainWindowTest : public DbTest {
 protected:
  void SetUp() override {
    // Creates dm, which the launcher and the rights service below are built on.
    DbTest::SetUp();
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
    security = std::make_unique<TSecurity>(dm.get());
    window = std::make_unique<TfrmMain>();
    launcher->Entries.Show_CheckSearch.Install([this] { ++checkSearches; });
    launcher->Entries.Show_CheckList_Forward.Install([this](bool startup) { dueLists << startup; });
    // the login as the rights service does it: menu attached, ribbon shown
    launcher->LoginRunner = [this] {
      ++logins;
      // A cancelled login leaves before anything is touched: no user, no menu bar and no ribbon.
      if (!loginAnswer) return false;
      security->sUSER_NAME = QStringLiteral("مدیر سیستم");
      // Read when the login runs, not when it is installed, so a test may change loginUser up to
      // the activation.
      security->sUSER_ID = loginUser;
      window->setMenuBar(window->MainMenuTolvane);
      window->pnlRibbon->show();
      return true;
    };
  }
  void TearDown() override {
    // Reverse order of creation: the window goes first because it calls the launcher, and the
    // database part goes last because the launcher and the rights service were given dm.
    window.reset();
    security.reset();
    launcher.reset();
    DbTest::TearDown();
  }
  // Shows the window and lets its first activation finish. A failed ASSERT in here leaves only
  // this helper, not the calling test.
  void showActive() {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::qWait(20);  // the activation's work runs from the event loop
  }

  shelltest::ProgramEndRecorder ends;
  std::unique_ptr<TMainClass> launcher;
  std::unique_ptr<TSecurity> security;
  std::unique_ptr<TfrmMain> window;
  bool loginAnswer = true;
  QString loginUser = QStringLiteral("1");
  int logins = 0;
  int checkSearches = 0;
  // Holds the startup argument of each opening, so a list of one true means opened once, as part
  // of the start.
  QList<bool> dueLists;
};

TEST_F(MainWindowTest, BeforeLoginOnlyTheDesktopAndTheFooterShow) {
  EXPECT_EQ(window->windowTitle(), "نرم افزار حسابداری تولوان");
  // Shown without waiting for activation. The checks up to the first qWait must stay before it,
  // because the login may run as soon as events are processed.
  window->show();
  EXPECT_EQ(window->menuWidget(), nullptr);
  EXPECT_FALSE(window->pnlRibbon->isVisible());
  EXPECT_TRUE(window->ImageDesktop->isVisible());
  EXPECT_FALSE(window->lbDESKTOP_YearName->isVisible());
  EXPECT_TRUE(window->pnlFooter->isVisible());
  EXPECT_EQ(window->btnSupport->text(), "پشتیبانی");
  // the ribbon stands at the window's left edge
  window->pnlRibbon->show();
  // Gives the layout time to place the ribbon, whose geometry is measured next.
  QTest::qWait(10);
  EXPECT_LT(window->pnlRibbon->geometry().center().x(), window->width() / 2);
}

TEST_F(MainWindowTest, FirstActivationLogsInAndOpensTheDueChecksOnce) {
  showActive();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(window->menuWidget(), window->MainMenuTolvane);
  EXPECT_TRUE(window->pnlRibbon->isVisible());
  EXPECT_EQ(window->lbUser->text(), "مدیر سیستم");
  EXPECT_EQ(dueLists, QList<bool>{true});
  EXPECT_TRUE(window->bIsFormShowed);

  // later activations: neither the login nor the list again
  QDialog other;
  // Another window has to take the activation away first, otherwise activating the main window
  // again would be no change.
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  other.close();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::qWait(20);
  // Called directly too, so that the once-only rule is tested even if the platform sent no second
  // activation.
  window->FormActivate();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(dueLists.size(), 1);
}

// The due checks after login show the treasury's checks and offer their
// settings: a user refused "دریافت و پرداخت" logs in without them and without a
// message about it; one allowed gets them.
TEST_F(MainWindowTest, TheDueChecksAfterLoginWaitForTheTreasurysRight) {
  // User 2 is denied role 2, receipts and payments, and role 4, accounting. User 1 has no such
  // rows and serves as the allowed case.
  exec("INSERT INTO tbl_Users (UserID, UserName, ISADMIN) VALUES (2, 'clerk', 0)");
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (2, 2, 0, 0, 0, 0), (2, 4, 0, 0, 0, 0)");
  for (const char* user : {"2", "1"}) {
    SCOPED_TRACE(user);
    window = std::make_unique<TfrmMain>();
    // The launcher serves both rounds, so its flag is reset by hand, while bIsFormShowed starts
    // afresh with the new window.
    launcher->bLoginAtBeginig = false;
    loginUser = QString::fromLatin1(user);
    dueLists.clear();
    answers.entries.clear();
    showActive();
    EXPECT_TRUE(window->bIsFormShowed);
    EXPECT_EQ(dueLists, loginUser == "1" ? QList<bool>{true} : QList<bool>{});
    EXPECT_TRUE(answers.entries.isEmpty());
  }
}

TEST_F(MainWindowTest, CancelledLoginEndsTheProgramAndOpensNothing) {
  loginAnswer = false;
  // Calling the handler directly runs the login at once, without showing the window or waiting for
  // events.
  window->FormActivate();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(ends.requests, 1);
  EXPECT_TRUE(dueLists.isEmpty());
  EXPECT_EQ(window->lbUser->text(), "");
  EXPECT_EQ(window->menuWidget(), nullptr);
  EXPECT_FALSE(window->bIsFormShowed);
}

TEST_F(MainWindowTest, F9OpensTheCheckSearchFromAnyWindowOnceLoggedIn) {
  QDialog other;
  auto* edit = new QLineEdit(&other);
  int ownF9 = 0;
  auto* own = new QAction(&other);
  // A competing F9 in the other window: without precedence for the check search, this action would
  // take the key.
  own->setShortcut(Qt::Key_F9);
  QObject::connect(own, &QAction::triggered, [&] { ++ownF9; });
  other.addAction(own);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  edit->setFocus();

  // before login F9 is nobody's: the check search must not open
  QTest::keyClick(edit, Qt::Key_F9);
  EXPECT_EQ(checkSearches, 0);

  // Logs in without activating the main window, so the other dialog keeps the keyboard.
  window->FormActivate();
  ASSERT_TRUE(launcher->bUserLoggedIn);
  // The press before login may have reached the dialog's own action, so only the change from here
  // on counts.
  const int ownBefore = ownF9;
  QTest::keyClick(edit, Qt::Key_F9);
  EXPECT_EQ(checkSearches, 1);
  EXPECT_EQ(ownF9, ownBefore);  // seen before the window's own shortcut
  // Only the bare key opens the search; with Shift, Ctrl or Alt the count stays at 1.
  for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    QTest::keyClick(edit, Qt::Key_F9, m);
    EXPECT_EQ(checkSearches, 1);
  }
  // In the main window itself one press must still count once, from 1 to 2, and not be handled a
  // second time by a menu shortcut.
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_EQ(checkSearches, 2);
}

TEST_F(MainWindowTest, FooterShowsYearCompanyAndServer) {
  dm->sFinancialYear_Name = "1403";
  // Windows colour values run blue, green, red after the leading 00: FF is blue, DC green and 93
  // red, which gives QColor(0x93, 0xDC, 0xFF) below.
  dm->sFinancialYear_Color = "$00FFDC93";
  window->FormShow();
  EXPECT_EQ(window->lbYearName->text(), "1403");
  EXPECT_EQ(window->pnlFooter->palette().color(window->pnlFooter->backgroundRole()), QColor(0x93, 0xDC, 0xFF));

  // A child of a hidden window is never visible, so the window must be shown before the visibility
  // checks mean anything.
  window->show();
  // An empty address hides the label, the caption and the picture together; a filled one brings
  // all three back.
  window->ShowServerAddress("");
  for (QWidget* w : {(QWidget*)window->lbServerIP, (QWidget*)window->lbLabelServer, (QWidget*)window->imgServer})
    EXPECT_FALSE(w->isVisible());
  window->ShowServerAddress("192.168.10.5");
  for (QWidget* w : {(QWidget*)window->lbServerIP, (QWidget*)window->lbLabelServer, (QWidget*)window->imgServer})
    EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(window->lbServerIP->text(), "192.168.10.5");
  EXPECT_EQ(window->lbLabelServer->text(), "سرور :");
}

// Decimal text is read as the same number as the hex form: 255 is 0x000000FF, whose lowest byte is
// red. Empty and unknown texts give the fallback passed in, here QColor(1, 2, 3), which no other
// case expects.
TEST(ColorTextTest, WindowsColourValuesAndNames) {
  struct Case {
    const char* text;
    QColor color;
  } cases[] = {
      {"$00D2D2D2", QColor(0xD2, 0xD2, 0xD2)}, {"$00FFDC93", QColor(0x93, 0xDC, 0xFF)},
      {"$000000FF", QColor(255, 0, 0)},         {"255", QColor(255, 0, 0)},
      {"clNavy", QColor(0, 0, 128)},            {"", QColor(1, 2, 3)},
      {"nonsense", QColor(1, 2, 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorText::ToColor(c.text, QColor(1, 2, 3)), c.color) << c.text;
  EXPECT_EQ(ColorText::FromColor(QColor(0x93, 0xDC, 0xFF)), "$00FFDC93");
}

TEST_F(MainWindowTest, MenuEntriesCarryTheirRoleTagAndCallTheLauncher) {
  QMenu* accounting = window->AddMenu("حسابداری", 4);
  int opened = 0;
  // The entry and the ribbon button share one counter, so 2 at the end means that each called its
  // action once.
  QAction* entry = window->AddMenuEntry(accounting, "صدور/اصلـاح سند حسابداری", 4001, [&] { ++opened; });
  QAction* ribbon = window->AddRibbonButton("سند حسابداری", [&] { ++opened; });
  EXPECT_EQ(TSecurity::MenuTag(accounting->menuAction()), 4);
  EXPECT_EQ(TSecurity::MenuTag(entry), 4001);
  entry->trigger();
  ribbon->trigger();
  EXPECT_EQ(opened, 2);
}

// The first activation with the rights service's own login dialog.
TEST_F(MainWindowTest, FirstActivationRunsTheLoginDialogAndAttachesTheFilteredMenu) {
  // The login dialog works with the companies connection, so it gets a database of its own. The
  // connection is closed at the end of the test, before this object goes out of scope.
  testsupport::TestDatabase companies(QStringLiteral("tpl_companies"));
  ASSERT_TRUE(dm->MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(dm->Companies_ADOConnection, companies.name()));
  dm->MainADOFun.ExecuteSQLCmd("UPDATE tbl_Users SET Password = :p WHERE UserID = 1", fixtureBeside(dm->MainADOConnection),
                               {{"p", security->GeneratePASS("admin1")}});
  launcher->LoginRunner = nullptr;  // the program's own login
  QMenu* accounting = window->AddMenu("حسابداری", 4);
  window->AddMenuEntry(accounting, "کارت حساب", 4005, [] {});
  window->show();
  // Must be registered before FormActivate, which does not return until the dialog is closed; the
  // callback fills in the password and confirms from inside that call.
  shelltest::WhenModal<TfrmLogin>([](TfrmLogin* d) {
    EXPECT_EQ(d->cmboUsers->currentText(), "admin");
    d->edPass->setText("admin1");
    d->btnOK->click();
  });
  window->FormActivate();
  EXPECT_TRUE(launcher->bUserLoggedIn);
  EXPECT_EQ(window->menuWidget(), window->MainMenuTolvane);
  EXPECT_TRUE(accounting->menuAction()->isVisible());
  EXPECT_FALSE(window->pnlRibbon->isHidden());
  EXPECT_EQ(window->lbUser->text(), "admin");
  EXPECT_EQ(dueLists, QList<bool>{true});
  dm->Companies_ADOConnection.close();
}

// The lists that stand beside the main window (the chart, the goods groups)
// open below its menu bar and clear of its ribbon; a later level stands
// further left and lower; one too tall for the room stays on the screen.
TEST_F(MainWindowTest, ListsBesideTheMainWindowLeaveItsMenuInReach) {
  TMainMenu menu(window.get(), launcher.get());
  window->setMenuBar(window->MainMenuTolvane);
  window->pnlRibbon->show();
  window->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QApplication::processEvents();
  const QRect work = window->screen()->availableGeometry();
  const QWidget* desk = window->centralWidget();
  const QRect deskArea(desk->mapToGlobal(QPoint(0, 0)), desk->size());
  const QRect menuBar(window->menuWidget()->mapToGlobal(QPoint(0, 0)), window->menuWidget()->size());
  // Guards the checks below: if the desktop began at the top of the work area, a list placed at
  // the screen's corner would pass as well.
  ASSERT_GT(deskArea.top(), work.top());

  QWidget list(nullptr, Qt::Window);
  list.resize(300, 200);
  list.show();
  WindowPlacement::TopRight(&list, 0);
  EXPECT_EQ(list.frameGeometry().top(), deskArea.top());
  EXPECT_EQ(list.frameGeometry().right(), deskArea.right());
  EXPECT_FALSE(list.frameGeometry().intersects(menuBar));
  EXPECT_FALSE(list.frameGeometry().intersects(QRect(window->pnlRibbon->mapToGlobal(QPoint(0, 0)),
                                                     window->pnlRibbon->size())));
  // The second argument moves the list left from the desktop's right edge and the third moves it
  // down from its top, here by 20 and 30.
  WindowPlacement::TopRight(&list, 20, 30);
  EXPECT_EQ(list.frameGeometry().top(), deskArea.top() + 30);
  EXPECT_EQ(list.frameGeometry().right(), deskArea.right() - 20);

  // Only 10 less than the work area, so starting below the menu bar it would run off the bottom.
  // It is moved up until its lower edge meets the work area's.
  list.resize(300, work.height() - 10);
  WindowPlacement::TopRight(&list, 0);
  EXPECT_EQ(list.frameGeometry().bottom(), work.bottom());
  // without the main window on the screen: the screen's work area
  window->hide();
  // Small again, so that the position comes from the hidden main window and not from the height
  // limit.
  list.resize(300, 200);
  WindowPlacement::TopRight(&list, 0);
  EXPECT_EQ(list.frameGeometry().topRight(), work.topRight());
}
