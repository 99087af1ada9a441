#pragma once
#include <QKeySequence>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;

// The program's main window: the desktop picture, the footer (user, year,
// company, server, support), the ribbon of frequent features and the main
// menu. No business logic: every entry calls one launcher method. The menu is
// attached and the ribbon shown by the login at the first activation.
class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  QLabel* ImageDesktop;
  QLabel* lbDESKTOP_YearName;
  QWidget* pnlFooter;
  QLabel* lbUser;
  QLabel* lbYearName;
  QLabel* lbCompany;
  QLabel* imgServer;
  QLabel* lbLabelServer;
  QLabel* lbServerIP;
  QPushButton* btnSupport;
  QToolBar* pnlRibbon;
  // Not attached until a user logs in.
  QMenuBar* MainMenuTolvane;
  // Set at the end of the first activation.
  bool bIsFormShowed = false;

  // The footer's year name and colour from the data module.
  void FormShow();
  // Every activation: the login (first time only), the user's name, and on the
  // first activation the list of checks due. Runs on its own when the window
  // becomes active; tests call it directly.
  void FormActivate();

  // The footer's server items: the address, or all three hidden when empty.
  void ShowServerAddress(const QString& server);
  // The footer's colour from a colour text ("$00BBGGRR").
  void SetFooterColor(const QString& colorText);

  // Building the menu and the ribbon. An entry carries its role tag in the
  // property "Tag" (the rights filter reads it) and calls one launcher method.
  QMenu* AddMenu(const QString& caption, int tag = 0);
  QMenu* AddSubMenu(QMenu* parent, const QString& caption, int tag = 0);
  QAction* AddMenuEntry(QMenu* menu, const QString& caption, int tag, std::function<void()> launch,
                        const QKeySequence& shortcut = {});
  QAction* AddRibbonButton(const QString& caption, std::function<void()> launch, const QIcon& icon = {});

  // The support button: the support-chat page in the default browser.
  void btnSupportClick();

 protected:
  void showEvent(QShowEvent* e) override;
  // Closing the main window ends the program: every other window is closed
  // first as its own button closes it (asking what it asks); one that stays
  // open keeps the program and this window up, and the user is told which.
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  // The application-wide F9: seen before any window's own shortcuts.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scheduleActivate();
  bool m_activating = false;
  bool m_activatePending = false;
};

// The program's main window (the first window made at start-up).
extern TfrmMain* frmMain;
