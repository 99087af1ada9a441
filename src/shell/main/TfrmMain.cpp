/*
 * Builds the main window in the constructor, with the menu bar left detached and the ribbon
 * hidden, and from then on reacts to window events. Each showing refreshes the footer's year; each
 * gain of activation queues FormActivate, which runs the login and, the first time a user is
 * logged in, opens the list of checks. A filter on the application object turns F9 into a call to
 * Show_CheckSearch while a user is logged in. Closing works through the other windows first and
 * requests the program's end only when none of them stays open.
 */
#include "main/TfrmMain.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "launcher/ProgramEnd.h"
#include "launcher/ShellLinks.h"
#include "launcher/TMainClass.h"
#include "main/ColorText.h"
#include "main/DesktopPicture.h"
#include "security/TSecurity.h"
#include "forms/WindowLook.h"

TfrmMain* frmMain = nullptr;

namespace {
QLabel* captionLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  FormStyle::setTextColor(l, QColor(0, 0, 128));
  return l;
}

QLabel* valueLabel(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  return l;
}

// Shift, Ctrl and Alt rule a key out, but Meta and the keypad flag are not tested, so F9 with
// either of them still counts as plain.
bool isPlainF9(const QKeyEvent* k) {
  return k->key() == Qt::Key_F9 &&
         (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
}

// The windows on screen besides the main one, a window opened from another
// (a voucher from an invoice) before the one it stands on.
QList<QPointer<QWidget>> otherOpenWindows(const QWidget* main) {
  QList<QPair<int, QWidget*>> found;
  for (QWidget* w : QApplication::allWidgets()) {
    if (w == main || !w->isWindow() || !w->isVisible()) continue;
    const Qt::WindowType type = w->windowType();
    // Menus, tool tips and splash screens are windows to Qt too; this leaves only those a user
    // closes by hand.
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
    // Depth is the number of parents above the window. An invoice owned by the main window has 1
    // and a voucher owned by that invoice has 2, so the descending sort puts the voucher first.
    // The stable sort leaves windows of equal depth in the order Qt listed them.
    int depth = 0;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) ++depth;
    found.append({depth, w});
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Closing one window can destroy others further down the list; a QPointer turns null then, where
  // a plain pointer would dangle.
  QList<QPointer<QWidget>> out;
  for (const auto& f : found) out.append(f.second);
  return out;
}

QString stillOpen(const QWidget* w) {
  return QStringLiteral("برنامه بسته نشد: پنجره «%1» باز است").arg(w->windowTitle());
}
}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(WindowLook::programCaption());
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  resize(1024, 720);

  // The desktop: the picture, or the working year's name after a year change.
  auto* desk = new QWidget(this);
  auto* stack = new QStackedLayout(desk);
  // StackAll lets both layers show at once, so the layout does not hide the year label by itself;
  // that is why it is hidden by hand below. The picture is added first and so becomes the current,
  // topmost layer.
  stack->setStackingMode(QStackedLayout::StackAll);
  ImageDesktop = new QLabel(desk);
  ImageDesktop->setObjectName(QStringLiteral("ImageDesktop"));
  ImageDesktop->setScaledContents(true);
  ImageDesktop->setPixmap(DesktopPicture::Load(QSize(1024, 640)));
  lbDESKTOP_YearName = new QLabel(desk);
  lbDESKTOP_YearName->setObjectName(QStringLiteral("lbDESKTOP_YearName"));
  lbDESKTOP_YearName->setAlignment(Qt::AlignCenter);
  lbDESKTOP_YearName->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 96, true));
  lbDESKTOP_YearName->hide();
  stack->addWidget(ImageDesktop);
  stack->addWidget(lbDESKTOP_YearName);
  setCentralWidget(desk);

  // The footer, right to left.
  pnlFooter = new QWidget(this);
  pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
  // A child QWidget paints its own palette background only with this set; otherwise the parent's
  // shows through.
  pnlFooter->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(pnlFooter);
  row->setContentsMargins(8, 2, 8, 2);
  row->addWidget(captionLabel(QStringLiteral("کاربر :"), pnlFooter));
  lbUser = valueLabel("lbUser", pnlFooter);
  row->addWidget(lbUser);
  row->addSpacing(24);
  row->addWidget(captionLabel(QStringLiteral("سال مالی :"), pnlFooter));
  lbYearName = valueLabel("lbYearName", pnlFooter);
  row->addWidget(lbYearName);
  row->addSpacing(24);
  row->addWidget(captionLabel(QStringLiteral("شرکت یا فروشگاه :"), pnlFooter));
  lbCompany = valueLabel("lbCompany", pnlFooter);
  row->addWidget(lbCompany);
  row->addSpacing(24);
  imgServer = new QLabel(pnlFooter);
  imgServer->setObjectName(QStringLiteral("imgServer"));
  imgServer->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(18, 18));
  row->addWidget(imgServer);
  lbLabelServer = captionLabel(QStringLiteral("سرور :"), pnlFooter);
  lbLabelServer->setObjectName(QStringLiteral("lbLabelServer"));
  row->addWidget(lbLabelServer);
  lbServerIP = valueLabel("lbServerIP", pnlFooter);
  row->addWidget(lbServerIP);
  row->addStretch(1);
  btnSupport = new QPushButton(QStringLiteral("پشتیبانی"), pnlFooter);
  btnSupport->setObjectName(QStringLiteral("btnSupport"));
  btnSupport->setFlat(true);
  btnSupport->setAutoDefault(false);
  btnSupport->setFocusPolicy(Qt::NoFocus);
  connect(btnSupport, &QPushButton::clicked, this, &TfrmMain::btnSupportClick);
  row->addWidget(btnSupport);
  auto* footer = new QStatusBar(this);
  footer->setSizeGripEnabled(false);
  footer->addWidget(pnlFooter, 1);
  setStatusBar(footer);

  // The ribbon: a tool bar on the left, hidden until a user logs in.
  pnlRibbon = new QToolBar(this);
  pnlRibbon->setObjectName(QStringLiteral("pnlRibbon"));
  pnlRibbon->setMovable(false);
  pnlRibbon->setFloatable(false);
  pnlRibbon->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  pnlRibbon->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 14, true));
  addToolBar(Qt::LeftToolBarArea, pnlRibbon);  // tool bar areas are not mirrored
  pnlRibbon->hide();

  // The menu exists from the start; the login attaches it to the window.
  MainMenuTolvane = new QMenuBar(nullptr);
  MainMenuTolvane->setObjectName(QStringLiteral("MainMenuTolvane"));
  MainMenuTolvane->setLayoutDirection(Qt::RightToLeft);
  MainMenuTolvane->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));

  qApp->installEventFilter(this);
  // The first window made keeps the global; a later one leaves it alone, and the destructor clears
  // it only for the window it points to.
  if (!frmMain) frmMain = this;
}

TfrmMain::~TfrmMain() {
  // Taken off first, so events sent while the window is being torn down no longer pass through it.
  qApp->removeEventFilter(this);
  // Never attached: the window does not own it.
  if (MainMenuTolvane && !MainMenuTolvane->parent()) delete MainMenuTolvane;
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::FormShow() {
  // Without a data module the footer keeps the text and colour it has.
  if (!DMMain) return;
  lbYearName->setText(DMMain->sFinancialYear_Name);
  SetFooterColor(DMMain->sFinancialYear_Color);
}

void TfrmMain::SetFooterColor(const QString& colorText) {
  FormStyle::setBackground(pnlFooter, ColorText::ToColor(colorText));
}

void TfrmMain::ShowServerAddress(const QString& server) {
  // An address of blanks alone counts as empty, so the icon, the caption and the value are hidden
  // together.
  const bool shown = !server.trimmed().isEmpty();
  lbServerIP->setText(server.trimmed());
  lbServerIP->setVisible(shown);
  lbLabelServer->setVisible(shown);
  imgServer->setVisible(shown);
}

void TfrmMain::FormActivate() {
  if (!MainClassOBJ) return;
  MainClassOBJ->Show_Login();
  if (!MainClassOBJ->bUserLoggedIn) return;  // a cancelled login ends the program; nothing else opens
  lbUser->setText(Security_OBJ ? Security_OBJ->sUSER_NAME : QString());
  if (!bIsFormShowed) {
    // Set before the list opens, so that a further call arriving while the list is up does not
    // open it a second time.
    bIsFormShowed = true;
    MainClassOBJ->Show_CheckList_Forward(true);
  }
}

void TfrmMain::scheduleActivate() {
  // Two flags guard two phases: the first merges several activations into one queued call, the
  // second ignores those caused by the login or the checks opening and closing while FormActivate
  // is still running.
  if (m_activatePending || m_activating) return;
  m_activatePending = true;
  // Later, so that the window is on screen before the login opens over it.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the test below, so a call dropped because the window lost its activation
    // leaves the next activation free to queue another.
    m_activatePending = false;
    if (m_activating || !isActiveWindow()) return;
    m_activating = true;
    // The destructor resets the flag on each way out, an exception included; a flag left set would
    // block later activations for good.
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{m_activating};
    FormActivate();
  });
}

void TfrmMain::closeEvent(QCloseEvent* e) {
  // a window that waits for its answer is answered first: its caller's work
  // would otherwise be cut off under it
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
    e->ignore();
    MessageService::alarm(stillOpen(modal), WarrningMsg);
    return;
  }
  for (const QPointer<QWidget>& w : otherOpenWindows(this)) {
    // A window earlier in the list may have taken this one with it, by destroying or hiding it;
    // such an entry needs no further close.
    if (!w || !w->isVisible()) continue;
    // in sight, so what it asks is asked over it
    w->raise();
    w->activateWindow();
    // close() returns false when the window's own close event was ignored. The loop stops at the
    // first refusal, but windows closed before it stay closed.
    if (w->close()) continue;
    e->ignore();
    MessageService::alarm(stillOpen(w), WarrningMsg);
    return;
  }
  QMainWindow::closeEvent(e);
  // Reached only after each window in the list has gone, so the program's end is never requested
  // over an unanswered question.
  ProgramEnd::Request();
}

void TfrmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  FormShow();
}

void TfrmMain::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Qt sends this event for losing activation as well as for gaining it; isActiveWindow() picks
  // out the gain.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) scheduleActivate();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::ShortcutOverride || t == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Before a user has logged in, F9 is nobody's.
    if (isPlainF9(k) && MainClassOBJ && MainClassOBJ->bUserLoggedIn) {
      // Accepting the ShortcutOverride tells Qt not to match F9 against shortcuts, so the key
      // comes as a KeyPress, and that second event does the work.
      k->accept();
      // A held key repeats; the repeats are swallowed without another call. Returning true ends
      // the delivery, so F9 does not reach the focused control either.
      if (t == QEvent::KeyPress && !k->isAutoRepeat()) MainClassOBJ->Show_CheckSearch();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

QMenu* TfrmMain::AddMenu(const QString& caption, int tag) {
  QMenu* m = MainMenuTolvane->addMenu(caption);
  // The tag goes on the menu's action, not on the menu, because TSecurity::MenuTag reads it from
  // the actions of the bar. The default 0 means the entry is open to everyone.
  m->menuAction()->setProperty("Tag", tag);
  m->setLayoutDirection(Qt::RightToLeft);
  return m;
}

QMenu* TfrmMain::AddSubMenu(QMenu* parent, const QString& caption, int tag) {
  QMenu* m = parent->addMenu(caption);
  m->menuAction()->setProperty("Tag", tag);
  m->setLayoutDirection(Qt::RightToLeft);
  return m;
}

QAction* TfrmMain::AddMenuEntry(QMenu* menu, const QString& caption, int tag, std::function<void()> launch,
                                const QKeySequence& shortcut) {
  QAction* a = menu->addAction(caption);
  a->setProperty("Tag", tag);
  if (!shortcut.isEmpty()) {
    // the main window's keys act only while it is the active window, never from
    // a modeless feature window
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
  }
  // With the window as context the connection ends when the window is destroyed. An empty launch
  // is allowed and makes an entry that does nothing.
  connect(a, &QAction::triggered, this, [launch = std::move(launch)] {
    if (launch) launch();
  });
  return a;
}

QAction* TfrmMain::AddRibbonButton(const QString& caption, std::function<void()> launch, const QIcon& icon) {
  // No Tag is set here: TSecurity::FilterMenu walks the menu bar and does not reach the ribbon's
  // actions.
  QAction* a = pnlRibbon->addAction(icon, caption);
  connect(a, &QAction::triggered, this, [launch = std::move(launch)] {
    if (launch) launch();
  });
  return a;
}

void TfrmMain::btnSupportClick() { QDesktopServices::openUrl(QUrl(ShellLinks::SupportChatPage())); }
