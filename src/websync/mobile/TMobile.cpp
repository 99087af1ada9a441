/*
 * Controls the web service window: it creates the form, keeps the connection state and runs one
 * upload at a time on a worker thread. ShowMobile makes the form, loads the saved data through
 * Initialize and stays in the window until it closes. Uploading and the user list pass the same
 * gates in turn: the user's right, CheckStatus, then the sign-in. SetStatusConn stores the state
 * and makes the form's controls follow it.
 */
#include "mobile/TMobile.h"

#include <QAction>
#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "controls/TDBGrid.h"
#include "core/Exceptions.h"
#include "core/TSecretStore.h"
#include "db/TDMMain.h"
#include "gui/DesktopService.h"
#include "mobile/TfrmMobile.h"
#include "net/NetworkSettings.h"
#include "upload/TThreadCallAPI.h"
#include "users/TMobileUser.h"

// Owns nothing; the destructor of the object it points to clears it.
TMobile* Mobile_OBJ = nullptr;
// Base address for the service's requests, read again by each Initialize; empty when
// tbl_MobileSetting has no row.
QString sMainURL;

namespace {
const char* kNoInternet = "اینترنت شما قطع است، اینترنت خود را بررسی کنید!";
const char* kServerRepair = "سرور در حال تعمیر است، لطفا شکیبا باشد.";
const char* kLoginDone = "ورود با موفقیت انجام شد.";
const char* kRegisteredNotLoggedIn = "ثبتنام انجام شد، اما ورود به حساب ممکن نشد. لطفاً دوباره تلاش کنید.";
const int kPageSize = 200;
// The LEFT JOIN keeps history rows whose user is not in tbl_Users, with no FullName. The highest
// ID comes last, and RefreshHistory relies on that.
const char* kHistorySql =
    "SELECT MH.*, FullName FROM tbl_MobileSendHistoy AS MH LEFT JOIN tbl_Users AS U ON MH.UserID = U.UserID "
    "ORDER BY MH.ID";
}  // namespace

TMobile::TMobile(QObject* owner, TDMMain* dm, TSecretStore* secrets)
    : QObject(owner), m_dm(dm), m_secrets(secrets ? secrets : &TSecretStore::Default()) {}

TMobile::~TMobile() {
  // an upload still running is asked to stop, and its end awaited
  if (FThreadSendTables) FCloseRequset = true;
  // Has to come before the form and this object go, because the worker was given a reference to
  // this object.
  WaitForUpload();
  delete FFormMobile;
  // Cleared only if it still points here, so a newer TMobile keeps its place.
  if (Mobile_OBJ == this) Mobile_OBJ = nullptr;
}

TDMMain& TMobile::dm() const {
  // A data module given to the constructor wins over the global one, which is looked up at each
  // call and so may be created after this object.
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

void TMobile::showError(const QString& text) { dm().MainGUIFun.Alarm(text, ErrorMsg); }

void TMobile::showInfo(const QString& text) { dm().MainGUIFun.Alarm(text, InfoMsg); }

// ---------------------------------------------------------------- the window

TfrmMobile* TMobile::CreateForm() {
  delete FFormMobile;
  FFormMobile = new TfrmMobile(this);
  connect(FFormMobile, &QObject::destroyed, this, [this](QObject* o) {
    // The comparison keeps the end of a replaced form from clearing the pointer to its successor.
    if (FFormMobile == o) FFormMobile = nullptr;
  });
  return FFormMobile;
}

void TMobile::ShowMobile() {
  CreateForm();
  // the window goes when the call ends, also through an exception
  struct FormGuard {
    TMobile* m;
    ~FormGuard() {
      delete m->FFormMobile;
      m->FFormMobile = nullptr;
    }
  } guard{this};
  // Needs the form to exist already, since RefreshHistory returns at once without one.
  Initialize();
  FFormMobile->exec();
}

void TMobile::Initialize() {
  // Both flags start over, so nothing set during an earlier upload carries into this session.
  FCanExit = true;
  FCloseRequset = false;
  LoadAuthFromDB();
  RefreshHistory();
  TADOQuery q;
  // If there are several setting rows, the one with the lowest ID counts.
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT UrlTolvaneReport FROM tbl_MobileSetting ORDER BY ID LIMIT 1"),
                               dm().MainADOConnection);
  sMainURL = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("UrlTolvaneReport")).AsString().trimmed();
}

void TMobile::RefreshHistory() {
  if (!FFormMobile) return;
  dm().MainADOFun.FillADOQuery(FFormMobile->ADOQList, QString::fromLatin1(kHistorySql), dm().MainADOConnection);
  FFormMobile->DBGridList->RefreshData();
  // View rows count from 0: with 12 entries the grid goes to row 11, the last. An empty grid is
  // left out, as it would ask for row -1.
  if (!FFormMobile->DBGridList->IsEmpty()) FFormMobile->DBGridList->GotoViewRow(FFormMobile->DBGridList->RowCount() - 1);
}

bool TMobile::Granted(const QString& sTAG, TGrant_Detail grant) {
  // A missing rights service throws rather than counting as a yes or a no, so no guarded action
  // goes on unchecked.
  if (!Security_OBJ) throw Exception(QStringLiteral("The rights service does not exist"));
  if (grant == gdView) return Security_OBJ->Check_Grant(sTAG, true);
  return Security_OBJ->Check_Grant_Modify(sTAG, grant, true);
}

void TMobile::ShowSendData() {
  if (FThreadSendTables) return;  // one upload at a time
  // the upload replaces what the service holds of the company
  if (!Granted(QString::fromLatin1(kRoleUpload))) return;
  // CheckStatus comes first, so no sign-in is tried while the state says there is no internet or
  // the server is broken.
  if (!CheckStatus() || !CheckAuthentication()) return;
  // the upload's own outcome sets the state from here: a late answer of the
  // check the sign-in started must not overwrite it
  if (FFormMobile) {
    FFormMobile->NetHTTPClientMain->AbortAll();
    FFormMobile->NetHTTPClient_CheckInterNet->AbortAll();
  }
  SetStatusConn(scSendingData);
  FCanExit = false;
  // Reset before the worker starts, so that an old stop request can't end the new upload.
  FCloseRequset = false;
  const TAuthRecord& a = FAuthentication;
  auto* worker = new TThreadCallAPI(*this, a.FToken, a.FDeviceId, a.FDeviceApiKey, true, kPageSize);
  FThreadSendTables = worker;
  // the worker ends with its hand-overs done; it goes on this thread
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  // Started last, once the pointer and the finished connection are in place, so even a very short
  // upload is tracked and freed.
  worker->start();
}

void TMobile::WaitForUpload() {
  // A QPointer, because the worker is freed through deleteLater and may vanish while the loop
  // below runs; the pointer then reads null.
  QPointer<TThreadCallAPI> worker = FThreadSendTables;
  if (!worker) return;
  if (!worker->isFinished()) {
    // A nested loop instead of a bare wait, so this thread still serves calls queued to it while
    // the worker finishes.
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // Asked again after connecting: had the worker finished just before, its signal would be gone
    // and the loop would never quit.
    if (!worker->isFinished()) loop.exec();
  }
  if (worker) {
    // finished is emitted while the thread is still winding down, and a QThread must not be
    // destroyed before it has ended. Deleting it here also drops a pending deleteLater.
    worker->wait();
    delete worker.data();
  }
  FThreadSendTables = nullptr;
}

void TMobile::ShowUsers() {
  // the service's users read the company's reports
  if (!Granted(QString::fromLatin1(kRoleUsers))) return;
  if (!CheckStatus() || !CheckAuthentication()) return;
  TMobileUser users(*this, this);
  users.sTitle = TfrmMobileUser::kTitle;
  users.ListForm<TfrmMobileUser>();
}

void TMobile::RegisterOrLogin_RegDevice() {
  // it signs the company into the account typed
  if (!Granted(QString::fromLatin1(kRoleConnection))) return;
  TRegistrationInfo reg;
  // RegisterUser fills reg, and the login below uses the phone and password from it.
  if (!CheckStatus() || !RegisterUser(reg)) return;
  if (PerformLogin(reg.Phone, reg.Password, true)) {
    showInfo(QString::fromUtf8(kLoginDone));
    // the login just made serves the device registration: nothing asked again
    RegisterDevice();
  } else {
    showInfo(QString::fromUtf8(kRegisteredNotLoggedIn));
  }
}

void TMobile::Refresh() {
  // Repeats the check that fits the present state: the internet test, the server test or the
  // sign-in. After a failed upload, or while connecting, it does nothing.
  switch (scStatusConn) {
    case scNoInternet:
      IsInternetConnected();
      break;
    case scSendingData:
    case scLogin:
    case scServerBroken:
      IsServerConnected();
      break;
    case scNotLogin:
      CheckAuthentication();
      break;
    case scErrorSendingData:
    case scTryConnecting:
      break;
  }
}

bool TMobile::CheckStatus() {
  // Judges by the last state stored and sends no request. Not being signed in passes here;
  // CheckAuthentication deals with that.
  if (scStatusConn == scNoInternet) {
    showError(QString::fromUtf8(kNoInternet));
    return false;
  }
  if (scStatusConn == scServerBroken) {
    showError(QString::fromUtf8(kServerRepair));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- reachability

void TMobile::IsServerConnected() {
  if (!FFormMobile) throw Exception(QStringLiteral("The web service window does not exist"));
  // Shows the waiting look and locks the buttons; SetStatusConn takes this back when it sets a
  // state.
  ChangeProcessStyle(true, true);
  FFormMobile->NetHTTPClientMain->AbortAll();
  FFormMobile->NetHTTPClientMain->StartGet(BuildUrl(sMainURL, QString::fromLatin1(resTestConnection)));
}

void TMobile::IsInternetConnected() {
  if (!FFormMobile) throw Exception(QStringLiteral("The web service window does not exist"));
  ChangeProcessStyle(true, true);
  // This test has its own client, so aborting it leaves the requests of NetHTTPClientMain alone.
  FFormMobile->NetHTTPClient_CheckInterNet->AbortAll();
  FFormMobile->NetHTTPClient_CheckInterNet->StartGet(NetworkSettings::InternetTestUrl());
}

void TMobile::SetStatusConn(TStatusOfConnection AStatusConn) {
  // Must come first: it enables the controls again, and the lines below then lock some of them
  // while an upload runs. The state is stored even when there is no form.
  ChangeProcessStyle(false, true);
  scStatusConn = AStatusConn;
  TfrmMobile* f = FFormMobile;
  if (!f) return;
  f->sbtnConnection->setVisible(true);
  f->ShowStatusIcon(AStatusConn);
  const bool sending = AStatusConn == scSendingData;
  f->pnlFooter->setVisible(!sending);
  f->pnlProgressBar->setVisible(sending);
  if (sending) f->ProgBarMain->setValue(0);
  f->sbtnConnection->setEnabled(!sending);
  f->sbtnSetting->setEnabled(!sending);
  f->popRegisterDevice->setEnabled(!sending);
}

void TMobile::ChangeProcessStyle(bool AProcess, bool AEffectOnStatus) {
  TfrmMobile* f = FFormMobile;
  if (!f) return;
  // With false, the waiting panel and the connection button stay as they are and only the other
  // controls are locked or freed.
  if (AEffectOnStatus) {
    f->pnlWaiting->setVisible(AProcess);
    f->sbtnConnection->setVisible(!AProcess);
  }
  f->btnAddUser->setEnabled(!AProcess);
  f->btnSendData->setEnabled(!AProcess);
  f->sbtnWebSite->setEnabled(!AProcess);
  f->sbtnSetting->setEnabled(!AProcess);
  f->popRegisterDevice->setEnabled(!AProcess);
  // painted now, before a blocking request starts
  if (f->isVisible()) {
    // repaint draws at once, whereas update would wait for the event loop, which a blocking
    // request holds up.
    f->pnlHeader->repaint();
    f->pnlWaiting->repaint();
  }
}

// ---------------------------------------------------------------- dashboard

void TMobile::ShowWebSite() {
  // Built on the dashboard address from NetworkSettings, so it does not depend on sMainURL being
  // set.
  DesktopService::OpenUrl(QUrl(NetworkSettings::DashboardUrl() + QStringLiteral("/auth/login/")));
}
