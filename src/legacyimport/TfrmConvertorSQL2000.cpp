/*
 * Lets the user pick one financial year of the older program and imports it in a worker thread.
 * When shown, it lists the older year databases and sets m_refusal, which decides whether the
 * start button works. A start checks the chosen year again, asks the user, closes the dialog's own
 * connection and hands connection parameters to the worker, whose signals drive the panels, status
 * line and bar. The end arrives through closeprog or ShowError, then workerFinished. While
 * m_running is set, attempts to close become a stop request and workerFinished closes the dialog
 * later.
 */
#include "TfrmConvertorSQL2000.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStyle>

#include "LegacyGuard.h"
#include "TEnteghalData.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "databases/DatabaseNames.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "gui/Bidi.h"
#include "gui/MessageService.h"

// Not owning: the destructor sets it back to null when it points to the dialog being destroyed.
TfrmConvertorSQL2000* frmConvertorSQL2000 = nullptr;

namespace {
const char* const kMsgDone = "عملیات با موفقیت انجام شد";
const char* const kMsgRemoved = "اطلاعات منتقل شده حذف شد";
const char* const kMsgNoDatabase = "سال مالی برای انتقال انتخاب نشده است";

QFrame* stepPanel(QWidget* parent, const char* objectName, const char* text) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(objectName));
  p->setFrameShape(QFrame::StyledPanel);
  // QLabel is itself a QFrame, so the background and border are tied to the object name; a plain
  // QFrame rule would also draw a box around the tick and the text. For pnlHesab the selector
  // becomes QFrame#pnlHesab.
  p->setStyleSheet(QStringLiteral("QFrame#%1 { background: #E8F5E9; border: 1px solid #81C784; }"
                                  " QLabel { color: #1B5E20; }")
                       .arg(QLatin1String(objectName)));
  auto* row = new QHBoxLayout(p);
  auto* tick = new QLabel(p);
  tick->setPixmap(p->style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(24, 24));
  auto* label = new QLabel(QString::fromUtf8(text), p);
  label->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
  row->addWidget(tick);
  row->addWidget(label, 1);
  return p;
}
}  // namespace

// Latin names inside the Persian texts are isolated: a name that ends in a
// sign ("db_") would otherwise show the sign on its other side.
QString TfrmConvertorSQL2000::MsgNoOlderDatabase() {
  return QStringLiteral("روی این سرور پایگاه داده ای از نرم افزار قبلی (به نام «%1» و سال مالی، مانند %2) "
                        "پیدا نشد؛ انتقال اطلاعات ممکن نیست")
      .arg(Bidi::isolateLtr(QStringLiteral("db_")), Bidi::isolateLtr(QStringLiteral("db_1402")));
}

QString TfrmConvertorSQL2000::MsgLoginRefused() {
  return QStringLiteral("ورود نرم افزار قبلی با نام کاربری «%1» به این سرور پذیرفته نشد (نام کاربری یا کلمه عبور "
                        "آن نادرست است)؛ انتقال اطلاعات ممکن نیست")
      .arg(Bidi::isolateLtr(LegacyLogin()));
}

// The whole question shows: the message box grows with its text.
QString TfrmConvertorSQL2000::MsgAskContinue(const QString& year) {
  return QStringLiteral("با انتقال سال مالی %1 از نرم افزار قبلی، حساب ها و کدهای حسابداری سیستم، کالاها، واحدها، "
                        "انبارها، عنوان های فاکتور، فرمول های تولید و دفتر تلفن شرکت جاری در همه سال ها حذف و "
                        "جایگزین می شوند.\nادامه می دهید؟")
      .arg(year);
}

QString TfrmConvertorSQL2000::LegacyLogin() { return QStringLiteral("TolvaneUser"); }

QString TfrmConvertorSQL2000::LegacyPassword() {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  return ini.value(QStringLiteral("SQL2000/PASSWORD"), QStringLiteral("5829")).toString();
}

TfrmConvertorSQL2000::TfrmConvertorSQL2000(QWidget* parent, TDMMain* dm) : TfrmBaseDialog(parent), m_dm(dm) {
  NotAnEntryDialog();  // the choice of a database to import: nothing typed here is stored
  setObjectName(QStringLiteral("frmConvertorSQL2000"));
  setWindowTitle(QStringLiteral("انتقال اطلـاعات از SQL2000"));
  btnCancel->hide();
  btnOK->setText(QStringLiteral("شروع عملیات انتقال"));
  btnOK->setFixedSize(200, 48);

  auto* top = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("سال های مالی در SQL2000 :"), pnlMain);
  label->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
  cmboSQL2000 = new QComboBox(pnlMain);
  cmboSQL2000->setObjectName(QStringLiteral("cmboSQL2000"));
  cmboSQL2000->setMinimumWidth(160);
  top->addWidget(label);
  top->addWidget(cmboSQL2000);
  top->addStretch(1);
  Body()->addLayout(top);

  // Created and stacked in the order of the import's steps 1 to 6; the stepDone handler relies on
  // the same order.
  pnlHesab = stepPanel(pnlMain, "pnlHesab", "انتقال حساب ها");
  pnlGoods = stepPanel(pnlMain, "pnlGoods", "انتقال کالـاها و خدمات");
  pnlFactors = stepPanel(pnlMain, "pnlFactors", "انتقال فاکتورها");
  pnlDocument = stepPanel(pnlMain, "pnlDocument", "انتقال اسناد حسابداری");
  pnlChecks = stepPanel(pnlMain, "pnlChecks", "انتقال چک ها");
  pnlMovadian = stepPanel(pnlMain, "pnlMovadian", "انتقال سابقه مودیان");
  for (QFrame* p : {pnlHesab, pnlGoods, pnlFactors, pnlDocument, pnlChecks, pnlMovadian}) Body()->addWidget(p);
  Body()->addStretch(1);

  lbProgg = new QLabel(pnlMain);
  lbProgg->setObjectName(QStringLiteral("lbProgg"));
  lbProgg->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
  // Keeps room for one line while the text is empty, so the layout does not jump when the first
  // status arrives.
  lbProgg->setMinimumHeight(QFontMetrics(lbProgg->font()).height() + 8);
  Body()->addWidget(lbProgg);
  ProgressBar = new QProgressBar(pnlMain);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  // A range of 0 to 0 would make Qt show a moving busy bar; 0 to 1 with value 0 shows an idle,
  // empty one.
  ProgressBar->setRange(0, 1);
  ProgressBar->setValue(0);
  Body()->addWidget(ProgressBar);
  resize(520, 460);
}

TfrmConvertorSQL2000::~TfrmConvertorSQL2000() {
  if (m_worker) {
    // The worker reports to nobody from here on; it ends at its next row.
    m_worker->setDialog(nullptr);
    // The thread must have ended before its QThread object is destroyed. The dialog is detached
    // first because this thread is about to block in wait() and could not serve a blocking-queued
    // call from the worker.
    m_worker->requestStop();
    m_worker->wait();
  }
  // Another instance may have taken the global pointer meanwhile; that one is left alone.
  if (frmConvertorSQL2000 == this) frmConvertorSQL2000 = nullptr;
}

// True leaves conn open for the caller to close. On false, why holds the text to show, and refused
// tells a rejected older login (true) from any other failure, such as a server that answers
// neither login (false).
bool TfrmConvertorSQL2000::tryOpenLegacy(TADOConnection& conn, const QString& dbName, QString& why, bool& refused) {
  // The program's own server, with the older program's login.
  TADOConnection::Params p = dm().MainADOFun.instanceParams(dbName);
  p.user = LegacyLogin();
  p.password = LegacyPassword();
  TDbError err;
  refused = false;
  if (conn.open(p, &err)) return true;
  // The login is refused when the server answers the program's own login but
  // not this one.
  {
    TADOConnection probe;
    refused = probe.open(dm().MainADOFun.instanceParams(dbName));
  }
  if (refused) {
    why = MsgLoginRefused();
  } else {
    why = err.text().trimmed();
    // The server's text goes on screen, so the password is masked in it. The empty check matters:
    // QString::replace with an empty search text would insert the stars between all the
    // characters.
    if (!p.password.isEmpty()) why.replace(p.password, QStringLiteral("****"));
  }
  return false;
}

// Empty means the import may start, and Connection_SQL2000 is then open, so the caller must close
// it. The company is checked first; if it refuses, the older database is not tried and lasting
// stays true. Otherwise lasting takes the refused result: true for a rejected login, false for
// another connection error.
QString TfrmConvertorSQL2000::startRefusal(const QString& dbName, bool& lasting) {
  lasting = true;
  QString why = LegacyGuard::CompanyRefusal(dm().MainADOConnection);
  if (why.isEmpty()) tryOpenLegacy(Connection_SQL2000, dbName, why, lasting);
  return why;
}

// The data module given to the constructor wins over the global DMMain; with neither there is
// nothing to connect to, so it throws instead of returning a null reference.
TDMMain& TfrmConvertorSQL2000::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("TfrmConvertorSQL2000: no data module"));
  return *d;
}

bool TfrmConvertorSQL2000::Running() const { return m_running; }

void TfrmConvertorSQL2000::FormShow() {
  TfrmBaseDialog::FormShow();
  ConnectToSQL2000_GetSALMALI();
}

void TfrmConvertorSQL2000::ConnectToSQL2000_GetSALMALI() {
  // Each showing starts with no step marked as done; the stepDone handler shows the panels again
  // one by one.
  for (QFrame* p : {pnlHesab, pnlGoods, pnlFactors, pnlDocument, pnlChecks, pnlMovadian}) p->hide();
  cmboSQL2000->clear();
  m_refusal.clear();
  // The server's list of databases, asked with the program's own login: the
  // older login is tried only on a database that is there.
  TADOConnection server;
  TDbError err;
  // A connection needs some database to start from and no year is known yet, so the server's
  // maintenance database is used.
  if (!server.open(dm().MainADOFun.instanceParams(QStringLiteral("postgres")), &err)) {
    m_refusal = err.text().trimmed();
  } else {
    // Only "db_" followed by digits: the company databases never match.
    TADOQuery q;
    // datallowconn leaves out databases that accept no connections, which could not be imported
    // anyway. The order is by name, so db_1401 comes before db_1402 and the first one is
    // preselected below.
    q.Open(server, QStringLiteral("SELECT datname FROM pg_database WHERE datname ~ :pattern"
                                  " AND datallowconn ORDER BY datname"),
           {{QStringLiteral("pattern"), DatabaseNames::OlderYearPattern()}});
    // The box holds the year, not the database name; DatabaseNames::OlderYear turns the chosen
    // text back into the name when it is needed.
    for (; !q.Eof(); q.Next())
      cmboSQL2000->addItem(DatabaseNames::OlderYearOf(q.FieldByName(QStringLiteral("datname")).AsString()));
    server.close();
    if (cmboSQL2000->count() == 0) {
      m_refusal = MsgNoOlderDatabase();
    } else {
      cmboSQL2000->setCurrentIndex(0);
      bool lasting = true;
      // Tests the preselected year only; btnOKClick repeats the check for the year chosen by then.
      // Here lasting is not looked at, so whatever the reason, the start is disabled.
      m_refusal = startRefusal(DatabaseNames::OlderYear(cmboSQL2000->currentText()), lasting);
      if (m_refusal.isEmpty()) Connection_SQL2000.close();
    }
  }
  showRefusal();
}

// Brings the status line and the start button in line with m_refusal, so it must run after each
// change of that text. Wrapping is on only for a refusal, whose sentence can be longer than the
// line.
void TfrmConvertorSQL2000::showRefusal() {
  const bool refused = !m_refusal.isEmpty();
  lbProgg->setText(m_refusal);
  lbProgg->setWordWrap(refused);
  FormStyle::setTextColor(lbProgg, refused ? QColor(0xB0, 0x00, 0x00) : palette().color(QPalette::WindowText));
  btnOK->setEnabled(!refused);
}

void TfrmConvertorSQL2000::btnOKClick() {
  // Also holds when the slot is reached other than through the disabled button.
  if (!m_refusal.isEmpty()) return;
  if (cmboSQL2000->currentText().isEmpty()) {
    MessageService::alarm(QString::fromUtf8(kMsgNoDatabase), ErrorMsg);
    return;
  }
  TDMMain& d = dm();
  // What refuses the start is said before the question that warns of the data
  // the import replaces. A company that holds documents (a voucher line of any
  // year: every year is replaced) or a refused login keep the start disabled,
  // their reason on the status line; an unreachable server refuses this try only.
  const QString dbName = DatabaseNames::OlderYear(cmboSQL2000->currentText());
  bool lasting = true;
  const QString why = startRefusal(dbName, lasting);
  if (!why.isEmpty() && !lasting) {
    MessageService::plain(why);
    return;
  }
  if (!why.isEmpty()) {
    m_refusal = why;
    showRefusal();
    MessageService::alarm(why, ErrorMsg);
    return;
  }
  // the safe answer is the one that a stray Enter gives
  if (!MessageService::askDestructive(MsgAskContinue(cmboSQL2000->currentText()))) {
    Connection_SQL2000.close();
    return;
  }
  // Blocks a second start, which would replace m_worker, and so destroy it, while its thread runs.
  btnOK->setEnabled(false);
  // Copied before closing: the worker opens connections of its own from these parameters, and the
  // dialog's connection served only to prove that the login works.
  const TADOConnection::Params legacy = Connection_SQL2000.params();
  Connection_SQL2000.close();

  m_worker = std::make_unique<TEnteghalData>(d.MainADOConnection.params(), legacy, d.sFinancialYear_Code);
  m_worker->sDBNameSQL2000 = dbName;
  m_worker->setDialog(this);
  // Runs in the worker's thread inside its open transaction, so it must not touch widgets.
  m_worker->AfterStep = WorkerAfterStep;
  connect(m_worker.get(), &TEnteghalData::statusText, lbProgg, &QLabel::setText);
  // Emitted from the worker's thread, the signal is queued to the thread of the context object,
  // this, where widgets may be touched. A source without rows gives 0, raised to 1 to avoid Qt's
  // busy bar.
  connect(m_worker.get(), &TEnteghalData::progressRange, this, [this](int max) {
    ProgressBar->setRange(0, qMax(1, max));
    ProgressBar->setValue(0);
  });
  connect(m_worker.get(), &TEnteghalData::progressValue, ProgressBar, &QProgressBar::setValue);
  // Built from the saved caption each time, so that successive texts replace each other instead of
  // piling up.
  connect(m_worker.get(), &TEnteghalData::captionText, this,
          [this](const QString& t) { setWindowTitle(m_caption + QStringLiteral(" - ") + t); });
  connect(m_worker.get(), &TEnteghalData::stepDone, this, [this](int step) {
    QFrame* panels[] = {pnlHesab, pnlGoods, pnlFactors, pnlDocument, pnlChecks, pnlMovadian};
    // Step 3 shows panels[2], pnlFactors; a number outside 1 to 6 is ignored. A visible panel
    // means the step has run, not that it is committed.
    if (step >= 1 && step <= 6) panels[step - 1]->show();
  });
  connect(m_worker.get(), &QThread::finished, this, &TfrmConvertorSQL2000::workerFinished);
  // Saved, with m_running set, before the thread starts: the caption handler needs the one, and a
  // close request right after the start needs the other in order to be deferred.
  m_caption = windowTitle();
  m_running = true;
  m_worker->start(QThread::LowestPriority);
}

void TfrmConvertorSQL2000::closeprog() { MessageService::alarm(QString::fromUtf8(kMsgDone), InfoMsg); }

// Called by the worker through a blocking-queued call, so its thread waits until this returns.
// m_running is still set meanwhile, and workerFinished comes afterwards.
void TfrmConvertorSQL2000::ShowError(const QString& sErrorMessage) {
  MessageService::plain(sErrorMessage);
  // Nothing the import wrote was kept: its transaction rolled back.
  for (QFrame* p : {pnlHesab, pnlGoods, pnlFactors, pnlDocument, pnlChecks, pnlMovadian}) p->hide();
  MessageService::alarm(QString::fromUtf8(kMsgRemoved), InfoMsg);
}

void TfrmConvertorSQL2000::workerFinished() {
  // Cleared before importEnded is emitted, so that its receivers already see Running() as false.
  m_running = false;
  setWindowTitle(m_caption);
  emit importEnded();
  if (m_closeWhenEnded) {
    // Reset first, so that a later import in the same dialog does not close it unasked.
    m_closeWhenEnded = false;
    TfrmBaseDialog::reject();
  }
}

// True means the close must not happen now: the stop is requested and workerFinished will close
// the dialog. Asking again while the worker winds down just sets the same flags. False lets the
// caller close at once.
bool TfrmConvertorSQL2000::stopBeforeClosing() {
  if (!Running()) return false;
  m_closeWhenEnded = true;
  m_worker->requestStop();
  return true;
}

void TfrmConvertorSQL2000::btnCancelClick() {
  if (stopBeforeClosing()) return;
  TfrmBaseDialog::btnCancelClick();
}

void TfrmConvertorSQL2000::reject() {
  if (stopBeforeClosing()) return;
  TfrmBaseDialog::reject();
}

void TfrmConvertorSQL2000::closeEvent(QCloseEvent* e) {
  if (stopBeforeClosing()) {
    // Without ignoring the event Qt would go on to hide the window while the import is still
    // rolling back.
    e->ignore();
    return;
  }
  TfrmBaseDialog::closeEvent(e);
}
