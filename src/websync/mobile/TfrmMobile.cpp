/*
 * Builds the window with the upload history and turns the answers of the connection checks into a
 * state for its owner. Buttons and shortcuts hand their work to TMobile, which in turn uses the
 * widgets, the query and the HTTP channels held here. Showing the window starts the service check:
 * a reply settles the state, while a request that fails leads on to the internet check, which
 * tells a broken service from a missing connection. Both ways of closing ask FormCloseQuery first
 * and then wait for the upload, because it still writes to this window.
 */
#include "mobile/TfrmMobile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "mobile/MobileIcons.h"
#include "mobile/TMobile.h"
#include "security/TIconColumn.h"

namespace {
const QColor kHeaderColour(0x26, 0x32, 0x38);
const QColor kFooterColour(0xEC, 0xEF, 0xF1);

QToolButton* headerButton(QWidget* parent, const QString& name, const QString& tip, const QIcon& icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setIcon(icon);
  b->setIconSize(QSize(32, 32));
  b->setAutoRaise(true);
  b->setFixedSize(44, 44);
  // Neither a click nor the Tab key moves the focus to a header button, so the keyboard stays with
  // the control that had it.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The channel becomes a child of parent, which deletes it. Each purpose has its own channel, so
// AbortAll on the internet check leaves the requests of the other two alone.
THttpChannel* channel(QObject* parent, const char* name, int connectMs, int sendMs, int responseMs, const char* accept,
                      THttpChannel::TEncoding encoding) {
  auto* c = new THttpChannel(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->ConnectTimeoutMs = connectMs;
  c->SendTimeoutMs = sendMs;
  c->ResponseTimeoutMs = responseMs;
  c->Accept = accept;
  c->AcceptEncoding = encoding;
  return c;
}
}  // namespace

TfrmMobile::TfrmMobile(TMobile* owner, QWidget* parent) : TfrmBaseTolvane(parent), Owner(owner) {
  setObjectName(QStringLiteral("frmMobile"));
  setWindowTitle(QStringLiteral("داشبورد گزارشات تولوان"));
  // setWindowFlags replaces the whole set, so the title bar and its close button have to be named
  // here to be kept.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(880, 530);
  resize(880, 530);
  // Both picture lists must be filled before the widgets below are made: the buttons take their
  // icons with at(), which requires a valid position, and the status column is given
  // ImageListStatus when it is created.
  ImageListButtons = MobileButtonImages();
  ImageListStatus = MobileStatusImages();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // ---- header: caption, settings, web site, connection state, waiting
  pnlHeader = new QWidget(this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(60);
  FormStyle::setBackground(pnlHeader, kHeaderColour);
  lblHeader = new QLabel(QStringLiteral("داشبورد گزارشات تولوان"), pnlHeader);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  lblHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 20, true));
  FormStyle::setTextColor(lblHeader, Qt::white);
  sbtnSetting = headerButton(pnlHeader, QStringLiteral("sbtnSetting"), QStringLiteral("تنظیمات اتصال"),
                             ImageListButtons.at(5));
  sbtnWebSite = headerButton(pnlHeader, QStringLiteral("sbtnWebSite"), QStringLiteral("داشبورد"),
                             ImageListButtons.at(10));
  sbtnConnection = headerButton(pnlHeader, QStringLiteral("sbtnConnection"), QString(), QIcon());
  sbtnConnection->setVisible(false);
  pnlWaiting = new QWidget(pnlHeader);
  pnlWaiting->setObjectName(QStringLiteral("pnlWaiting"));
  ActivityIndicator = new QProgressBar(pnlWaiting);
  ActivityIndicator->setObjectName(QStringLiteral("ActivityIndicator"));
  ActivityIndicator->setRange(0, 0);  // moving while shown
  ActivityIndicator->setTextVisible(false);
  ActivityIndicator->setFixedSize(120, 10);
  auto* waiting = new QHBoxLayout(pnlWaiting);
  waiting->setContentsMargins(0, 0, 0, 0);
  waiting->addWidget(ActivityIndicator);
  pnlWaiting->setVisible(false);
  auto* header = new QHBoxLayout(pnlHeader);
  header->setContentsMargins(12, 4, 12, 4);
  header->addWidget(lblHeader);  // right-to-left: the caption at the right
  header->addStretch(1);
  header->addWidget(pnlWaiting);
  header->addWidget(sbtnConnection);
  header->addWidget(sbtnWebSite);
  header->addWidget(sbtnSetting);
  layout->addWidget(pnlHeader);

  // ---- the history
  DBGridList = new TDBGrid(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  // The grid is given the address of the window's own query, the same object that the status
  // column and CurrentErrorMessage read.
  DBGridList->SetDataSet(&ADOQList);
  // The first column names no field, since its picture comes from the delegate set below. The
  // stretch mode and the delegate address columns by position, 1 and 0, so moving a column here
  // means changing those numbers too.
  DBGridList->SetColumns({
      TGridColumn{QString(), QStringLiteral("وضعیت"), 70},
      TGridColumn{QStringLiteral("FullName"), QStringLiteral("نام کاربر ارسال کننده"), 230},
      TGridColumn{QStringLiteral("SendDate"), QStringLiteral("تاریخ ارسال"), 110},
      TGridColumn{QStringLiteral("SendTime"), QStringLiteral("زمان ارسال"), 100},
      TGridColumn{QStringLiteral("DocumentCount"), QStringLiteral("تعداد سند"), 110},
      TGridColumn{QStringLiteral("FactorCount"), QStringLiteral("تعداد فاکتور"), 110},
      TGridColumn{QStringLiteral("PaymentCount"), QStringLiteral("تعداد پرداخت"), 110},
  });
  DBGridList->SetRowColors(QColor(0xEF, 0xEF, 0xDE), QColor(0xFF, 0xFB, 0xF0));
  // the user's name takes the room the counts do not need
  DBGridList->horizontalHeader()->setStretchLastSection(false);
  DBGridList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  DBGridList->setItemDelegateForColumn(
      0, new TIconColumn(
             DBGridList, ImageListStatus,
             [this](int row) {
               // The column is looked up on each call, so the delegate follows the query when it
               // is filled again. A missing column gives -1. Otherwise the number is a position in
               // ImageListStatus: "1" gives 1, the success picture, and anything else, NULL
               // included, gives 0, the error picture.
               const int f = ADOQList.FieldIndex(QStringLiteral("SendSuccfully"));
               if (f < 0) return -1;
               return ADOQList.Value(row, f).toString().trimmed() == QLatin1String("1") ? 1 : 0;
             },
             /*centred=*/true));
  layout->addWidget(DBGridList, 1);

  // ---- progress of an upload
  pnlProgressBar = new QWidget(this);
  pnlProgressBar->setObjectName(QStringLiteral("pnlProgressBar"));
  pnlProgressBar->setFixedHeight(76);
  FormStyle::setBackground(pnlProgressBar, kFooterColour);
  lblTitle = new QLabel(QStringLiteral("در حال ارسال اطلاعات"), pnlProgressBar);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  lblTitle->setMinimumHeight(lblTitle->fontMetrics().height());  // the whole line of the table's name
  ProgBarMain = new QProgressBar(pnlProgressBar);
  ProgBarMain->setObjectName(QStringLiteral("ProgBarMain"));
  ProgBarMain->setRange(0, 100);
  ProgBarMain->setValue(0);
  auto* progress = new QVBoxLayout(pnlProgressBar);
  progress->setContentsMargins(12, 6, 12, 6);
  progress->addWidget(lblTitle);
  progress->addWidget(ProgBarMain);
  // Hidden from the start; the layout gives its 76 pixels to the grid until the panel is shown.
  pnlProgressBar->setVisible(false);
  layout->addWidget(pnlProgressBar);

  // ---- footer
  pnlFooter = new QWidget(this);
  pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
  pnlFooter->setFixedHeight(64);
  FormStyle::setBackground(pnlFooter, kFooterColour);
  const QFont buttonFont = FormStyle::pixelFont(QStringLiteral("Melody"), 16, true);
  btnSendData = new QPushButton(ImageListButtons.at(9), QStringLiteral(" ارسال اطلاعات"), pnlFooter);
  btnSendData->setObjectName(QStringLiteral("btnSendData"));
  btnAddUser = new QPushButton(ImageListButtons.at(6), QStringLiteral("کاربران موبایل"), pnlFooter);
  btnAddUser->setObjectName(QStringLiteral("btnAddUser"));
  for (QPushButton* b : {btnSendData, btnAddUser}) {
    b->setFont(buttonFont);
    b->setIconSize(QSize(28, 28));
    b->setFixedSize(180, 46);
  }
  auto* footer = new QHBoxLayout(pnlFooter);
  footer->setContentsMargins(12, 8, 12, 8);
  footer->addWidget(btnSendData);
  footer->addWidget(btnAddUser);
  footer->addStretch(1);
  layout->addWidget(pnlFooter);

  // ---- commands that work through their keys
  PopupMain = new QMenu(this);
  popRegisterDevice = KeyboardNav::addCommand(this, QStringLiteral("popRegisterDevice"),
                                              QStringLiteral("ثبت نام/ورود + ثبت دستگاه"),
                                              {QKeySequence(Qt::CTRL | Qt::Key_F2)}, Qt::WindowShortcut,
                                              [this] { Owner->RegisterOrLogin_RegDevice(); });
  popError = KeyboardNav::addCommand(this, QStringLiteral("popError"), QStringLiteral("کپی کردن خطا"),
                                     {QKeySequence(Qt::CTRL | Qt::Key_F3)}, Qt::WindowShortcut,
                                     [this] { popErrorClick(); });
  // Escape goes through close() and so through closeEvent, which can refuse while an upload runs.
  popExit = KeyboardNav::addCommand(this, QStringLiteral("popExit"), QStringLiteral("خروج"), {Qt::Key_Escape},
                                    Qt::WindowShortcut, [this] { close(); });
  // the menu is never shown: its entries work through their keys (an
  // invisible action would take no key)
  for (QAction* a : {popRegisterDevice, popError, popExit}) PopupMain->addAction(a);

  // ---- the three channels
  NetHTTPClientMain = channel(this, "NetHTTPClientMain", 20000, 3000, 10000, "application/json", THttpChannel::heCompressed);
  // This check asks only whether anything answers, and its content is never read by the slots
  // below. So it takes any content type without compression, and its timeouts are short: 4 seconds
  // to connect and 2 for the response, against 20 and 10 on the other channels.
  NetHTTPClient_CheckInterNet =
      channel(this, "NetHTTPClient_CheckInterNet", 4000, 2000, 2000, "*/*", THttpChannel::heIdentity);
  // No signal of this channel is connected below, because its requests are synchronous and the
  // caller handles the reply itself.
  NetHTTPClient_SendData =
      channel(this, "NetHTTPClient_SendData", 20000, 3000, 10000, "application/json", THttpChannel::heCompressed);
  connect(NetHTTPClientMain, &THttpChannel::RequestCompleted, this, &TfrmMobile::NetHTTPClientMainRequestCompleted);
  connect(NetHTTPClientMain, &THttpChannel::RequestError, this, &TfrmMobile::NetHTTPClientMainRequestError);
  // Data arriving and the request completing lead to the same slot, so whichever comes first
  // settles the check, and an answer without a body counts as well.
  connect(NetHTTPClient_CheckInterNet, &THttpChannel::ReceiveData, this,
          &TfrmMobile::NetHTTPClient_CheckInterNetAnswered);
  connect(NetHTTPClient_CheckInterNet, &THttpChannel::RequestCompleted, this,
          &TfrmMobile::NetHTTPClient_CheckInterNetAnswered);
  connect(NetHTTPClient_CheckInterNet, &THttpChannel::RequestError, this,
          &TfrmMobile::NetHTTPClient_CheckInterNetRequestError);

  connect(btnSendData, &QPushButton::clicked, this, [this] { Owner->ShowSendData(); });
  connect(btnAddUser, &QPushButton::clicked, this, [this] { Owner->ShowUsers(); });
  connect(sbtnConnection, &QToolButton::clicked, this, [this] { Owner->Refresh(); });
  connect(sbtnSetting, &QToolButton::clicked, this, [this] { Owner->ShowMobileSettig(); });
  connect(sbtnWebSite, &QToolButton::clicked, this, [this] { Owner->ShowWebSite(); });
  KeyboardNav::install(this);
}

// The channels are children and are deleted only by the base class destructor, after this class's
// own members are gone. Aborting has to happen here, while the query and the picture lists that a
// handler may reach still exist.
TfrmMobile::~TfrmMobile() {
  // answers still on their way must not reach a window being destroyed
  for (THttpChannel* c : {NetHTTPClientMain, NetHTTPClient_CheckInterNet, NetHTTPClient_SendData}) c->AbortAll();
}

void TfrmMobile::FormShow() {
  // The window's centre, measured from its own corner, is taken from the screen's centre, which
  // leaves the top left corner. An 880 by 530 window on a free area of 1920 by 1040 gives (959,
  // 519) minus (439, 264), so it moves to (520, 255).
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  // Only starts the check; the state arrives later through the handlers at the end.
  Owner->IsServerConnected();
}

void TfrmMobile::ShowStatusIcon(TStatusOfConnection state) {
  // value() gives an empty icon for a position outside the list, where at() would require a valid
  // one.
  sbtnConnection->setIcon(ImageListButtons.value(MobileStatusIconPosition(state)));
}

QString TfrmMobile::CurrentErrorMessage() const {
  const int row = DBGridList->CurrentRecord();
  const int f = ADOQList.FieldIndex(QStringLiteral("ErrorMessage"));
  // Covers a list with no current row and a query that does not have the column, for instance
  // before it is filled.
  if (row < 0 || f < 0) return QString();
  const QVariant v = ADOQList.Value(row, f);
  return v.isNull() ? QString() : v.toString();
}

// With no message to copy, the clipboard is still set, to an empty text, and loses what it held.
void TfrmMobile::popErrorClick() { QApplication::clipboard()->setText(CurrentErrorMessage()); }

// Asking has effects even when the answer is no: the process display changes and FCloseRequset
// stays set, as nothing here lowers it again. Call it only for a real attempt to close. FCanExit
// is false while an upload runs.
bool TfrmMobile::FormCloseQuery() {
  Owner->ChangeProcessStyle(true, true);
  Owner->FCloseRequset = true;
  return Owner->FCanExit;
}

void TfrmMobile::closeEvent(QCloseEvent* e) {
  if (FormCloseQuery()) {
    Owner->WaitForUpload();  // a stopping upload still writes its history here
    TfrmBaseTolvane::closeEvent(e);
    return;
  }
  // The base class is not called on a refusal, so the window stays open and the user has to close
  // it again once the upload has ended.
  e->ignore();
}

// The dialog's other way out. It repeats the question and the wait of closeEvent, because a path
// without them could close the window under a running upload. Keep the two in step.
void TfrmMobile::reject() {
  if (!FormCloseQuery()) return;
  Owner->WaitForUpload();
  TfrmBaseTolvane::reject();
}

// ---------------------------------------------------------------- the checks' answers

void TfrmMobile::NetHTTPClientMainRequestCompleted(const THttpReply& reply) {
  if (reply.Ok()) {
    // A good answer may arrive in the middle of an upload. FCanExit is false then, and the state
    // stays scSendingData instead of falling back to scLogin.
    Owner->SetStatusConn(Owner->FCanExit ? scLogin : scSendingData);
    return;
  }
  // The service did reply, though not with success, so the connection itself works and no internet
  // check is needed.
  Owner->ChangeProcessStyle(false, true);
  MessageService::alarm(QStringLiteral("سرور در حال تعمیر است، از شکیبایی شما ممنونیم."), ErrorMsg);
  Owner->SetStatusConn(scServerBroken);
}

// Without any reply, a dead service and a dead connection look the same. The internet check
// decides: an answer there gives scServerBroken, an error gives scNoInternet.
void TfrmMobile::NetHTTPClientMainRequestError(const THttpReply&) {
  Owner->ChangeProcessStyle(false, true);
  Owner->IsInternetConnected();
}

void TfrmMobile::NetHTTPClient_CheckInterNetAnswered() {
  // the first sign of an answer is enough: the internet works, the service does not
  NetHTTPClient_CheckInterNet->AbortAll();
  Owner->SetStatusConn(scServerBroken);
}

void TfrmMobile::NetHTTPClient_CheckInterNetRequestError(const THttpReply&) { Owner->SetStatusConn(scNoInternet); }
