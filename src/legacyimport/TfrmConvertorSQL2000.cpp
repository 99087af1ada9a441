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

#include "TEnteghalData.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"

TfrmConvertorSQL2000* frmConvertorSQL2000 = nullptr;

namespace {
const char* const kAskContinue =
    "با انتقال سال مالی اطلاعات کدینگ و کالاها در سال مالی جاری حذف می شود ادامه می دهید";
const char* const kMsgVoucherLines = "در سال مالی سند ثبت شده امکان انتقال اطلاعات نمی باشد";
const char* const kMsgDone = "عملیات با موفقیت انجام شد";
const char* const kMsgRemoved = "اطلاعات منتقل شده حذف شد";
const char* const kMsgNoDatabase = "سال مالی برای انتقال انتخاب نشده است";
const char* const kMsgBadLogin = "کلمه عبور براي اين نام کاربري نامعتبر است ";

QFrame* stepPanel(QWidget* parent, const char* objectName, const char* text) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(objectName));
  p->setFrameShape(QFrame::StyledPanel);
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

QString TfrmConvertorSQL2000::LegacyLogin() { return QStringLiteral("TolvaneUser"); }

QString TfrmConvertorSQL2000::LegacyPassword() {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  return ini.value(QStringLiteral("SQL2000/PASSWORD"), QStringLiteral("5829")).toString();
}

TfrmConvertorSQL2000::TfrmConvertorSQL2000(QWidget* parent, TDMMain* dm) : TfrmBaseDialog(parent), m_dm(dm) {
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
  lbProgg->setMinimumHeight(QFontMetrics(lbProgg->font()).height() + 8);
  Body()->addWidget(lbProgg);
  ProgressBar = new QProgressBar(pnlMain);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 1);
  ProgressBar->setValue(0);
  Body()->addWidget(ProgressBar);
  resize(520, 460);
}

TfrmConvertorSQL2000::~TfrmConvertorSQL2000() {
  if (m_worker) {
    // The worker reports to nobody from here on; it ends at its next row.
    m_worker->setDialog(nullptr);
    m_worker->requestStop();
    m_worker->wait();
  }
  if (frmConvertorSQL2000 == this) frmConvertorSQL2000 = nullptr;
}

bool TfrmConvertorSQL2000::OpenLegacy(TADOConnection& conn, const QString& dbName) {
  // The program's own server, with the older program's login.
  TADOConnection::Params p = dm().MainADOFun.instanceParams(dbName);
  p.user = LegacyLogin();
  p.password = LegacyPassword();
  TDbError err;
  if (conn.open(p, &err)) return true;
  // The login is refused when the server answers the program's own login but
  // not this one, on its maintenance database.
  bool loginRefused = false;
  {
    TADOConnection probe;
    TADOConnection::Params mp = p;
    mp.database = QStringLiteral("postgres");
    if (!probe.open(mp)) loginRefused = probe.open(dm().MainADOFun.instanceParams(QStringLiteral("postgres")));
  }
  if (loginRefused) {
    MessageService::alarm(QString::fromUtf8(kMsgBadLogin), ErrorMsg);
  } else {
    QString text = err.text().trimmed();
    if (!p.password.isEmpty()) text.replace(p.password, QStringLiteral("****"));
    MessageService::plain(text);
  }
  return false;
}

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
  for (QFrame* p : {pnlHesab, pnlGoods, pnlFactors, pnlDocument, pnlChecks, pnlMovadian}) p->hide();
  cmboSQL2000->clear();
  if (!OpenLegacy(Connection_SQL2000, QStringLiteral("postgres"))) return;
  // Only "db_" followed by digits: the company databases never match.
  TADOQuery q;
  q.Open(Connection_SQL2000, QStringLiteral("SELECT datname FROM pg_database WHERE datname ~ :pattern"
                                            " AND datallowconn ORDER BY datname"),
         {{QStringLiteral("pattern"), QStringLiteral("^db_[0-9]+$")}});
  for (; !q.Eof(); q.Next()) cmboSQL2000->addItem(q.FieldByName(QStringLiteral("datname")).AsString().mid(3));
  Connection_SQL2000.close();
  if (cmboSQL2000->count() > 0) cmboSQL2000->setCurrentIndex(0);
}

void TfrmConvertorSQL2000::btnOKClick() {
  if (!MessageService::alarm(QString::fromUtf8(kAskContinue), QuestionMsg)) return;
  btnOK->setEnabled(false);
  if (cmboSQL2000->currentText().isEmpty()) {
    MessageService::alarm(QString::fromUtf8(kMsgNoDatabase), ErrorMsg);
    return;
  }
  TDMMain& d = dm();
  {
    TADOQuery q;
    q.Open(d.MainADOConnection, QStringLiteral("SELECT 1 FROM tbl_Document_Detail LIMIT 1"));
    if (!q.IsEmpty()) {
      MessageService::alarm(QString::fromUtf8(kMsgVoucherLines), ErrorMsg);
      return;
    }
  }
  // A refused login or an unreachable server stops here, with its message.
  const QString dbName = QStringLiteral("db_") + cmboSQL2000->currentText();
  if (!OpenLegacy(Connection_SQL2000, dbName)) return;
  const TADOConnection::Params legacy = Connection_SQL2000.params();
  Connection_SQL2000.close();

  m_worker = std::make_unique<TEnteghalData>(d.MainADOConnection.params(), legacy, d.sFinancialYear_Code);
  m_worker->sDBNameSQL2000 = dbName;
  m_worker->setDialog(this);
  m_worker->AfterStep = WorkerAfterStep;
  connect(m_worker.get(), &TEnteghalData::statusText, lbProgg, &QLabel::setText);
  connect(m_worker.get(), &TEnteghalData::progressRange, this, [this](int max) {
    ProgressBar->setRange(0, qMax(1, max));
    ProgressBar->setValue(0);
  });
  connect(m_worker.get(), &TEnteghalData::progressValue, ProgressBar, &QProgressBar::setValue);
  connect(m_worker.get(), &TEnteghalData::captionText, this,
          [this](const QString& t) { setWindowTitle(m_caption + QStringLiteral(" - ") + t); });
  connect(m_worker.get(), &TEnteghalData::stepDone, this, [this](int step) {
    QFrame* panels[] = {pnlHesab, pnlGoods, pnlFactors, pnlDocument, pnlChecks, pnlMovadian};
    if (step >= 1 && step <= 6) panels[step - 1]->show();
  });
  connect(m_worker.get(), &QThread::finished, this, &TfrmConvertorSQL2000::workerFinished);
  m_caption = windowTitle();
  m_running = true;
  m_worker->start(QThread::LowestPriority);
}

void TfrmConvertorSQL2000::closeprog() { MessageService::alarm(QString::fromUtf8(kMsgDone), InfoMsg); }

void TfrmConvertorSQL2000::ShowError(const QString& sErrorMessage) {
  MessageService::plain(sErrorMessage);
  // Nothing the import wrote was kept: its transaction rolled back.
  for (QFrame* p : {pnlHesab, pnlGoods, pnlFactors, pnlDocument, pnlChecks, pnlMovadian}) p->hide();
  MessageService::alarm(QString::fromUtf8(kMsgRemoved), InfoMsg);
}

void TfrmConvertorSQL2000::workerFinished() {
  m_running = false;
  setWindowTitle(m_caption);
  emit importEnded();
  if (m_closeWhenEnded) {
    m_closeWhenEnded = false;
    TfrmBaseDialog::reject();
  }
}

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
    e->ignore();
    return;
  }
  TfrmBaseDialog::closeEvent(e);
}
