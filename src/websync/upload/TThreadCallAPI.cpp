/*
 * Carries out the upload and reports how it ended. run() wraps Execute and afterwards frees the
 * worker's own objects; Execute opens the connection, counts, deletes and posts, using one query
 * object and one HTTP channel for all tables. A failing step throws, and a close request becomes
 * an exception too, through Stop, so both end in the catch of Execute, which hands the masked text
 * to ErrorRaised. Window and TMobile state is touched inside Synchronize, which blocks the worker
 * until the interface thread has run the call; that thread must therefore keep processing events
 * while the upload runs.
 */
#include "upload/TThreadCallAPI.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "core/Exceptions.h"
#include "core/TJsonWriter.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "lookups/TMainMethods.h"
#include "mobile/TMobile.h"
#include "mobile/TfrmMobile.h"
#include "security/TSecurity.h"

// Atomic because Pause reads it on the worker while another thread may set it. At 200 ms, the 21
// deletions and 21 uploads spend 42 x 200 ms = 8.4 s in pauses.
std::atomic<int> TThreadCallAPI::PauseMs{200};
const QString TThreadCallAPI::kDeleteWord = QStringLiteral("حذف");
const QString TThreadCallAPI::kSendWord = QStringLiteral("ارسال");
const QString TThreadCallAPI::kStopped = QStringLiteral("ارتباط متوقف شد!");

namespace {
// These texts are held as UTF-8 bytes, so a use has to go through QString::fromUtf8; a Latin-1
// conversion would garble the Persian letters.
const char* kDeviceNotRegistered = "دستگاه ثبت نشده است، ابتدا دستگاه را ثبت کنید.";
const char* kLoginAgain = "احراز هویت انجام نشده است، دوباره وارد شوید";
const char* kPreparing = "درحال آماده سازی برای ارسال";
const char* kSent = "اطلاعات با موفقیت ارسال شد.";
// Five minutes, applied separately to connecting, sending and waiting for the response.
// CheckTerminate is not consulted while a request is under way, so a close request may have to
// wait that long.
const int kTimeoutMs = 300000;

// Takes the QString of the program's own Exception directly and reads what() of other exceptions
// as UTF-8.
QString messageOf(const std::exception& e) {
  if (const auto* ours = dynamic_cast<const Exception*>(&e)) return ours->message();
  return QString::fromUtf8(e.what());
}
}  // namespace

// Copies the tokens, year, base URL and connection parameters up front, so the worker need not
// read them from the data module later. Construct it on the interface thread, since Synchronize
// takes the thread this object lives on as its target; mobile is kept by reference and must
// outlive the run. A page size of 0 or less becomes 200, and a year code that is not a number
// becomes 0.
TThreadCallAPI::TThreadCallAPI(TMobile& mobile, const QString& AAccessToken, const QString& ADeviceID,
                               const QString& ADeviceAPIKey, bool ACreateConnectionDB, int APageSize)
    : FAccessToken(AAccessToken),
      FDeviceID(ADeviceID),
      FDeviceAPIKey(ADeviceAPIKey),
      FPageSize(APageSize > 0 ? APageSize : 200),
      FYearCode(mobile.DataModule().sFinancialYear_Code.trimmed().toInt()),
      m_mobile(mobile),
      m_baseUrl(sMainURL),
      m_createConnection(ACreateConnectionDB),
      m_dbParams(mobile.DataModule().MainADOConnection.params()) {}

// Defined here because destroying the unique_ptr to TADOQuery needs the complete type, which the
// header only declares.
TThreadCallAPI::~TThreadCallAPI() = default;

// ---------------------------------------------------------------- the upload

void TThreadCallAPI::run() {
  try {
    Execute();
  } catch (const std::exception&) {
    // the failure could not even be recorded (the window went); nothing is left to tell
  }
  // Freed here, still on the worker thread that made them, and the query before the connection it
  // reads from. The transaction was local to Execute and is already gone.
  FADOQuery.reset();
  FHttpClient.reset();
  FADOConnection.reset();
  try {
    Synchronize([this] {
      if (m_mobile.FFormMobile) m_mobile.Refresh();
    });
  } catch (const std::exception&) {
  }
}

void TThreadCallAPI::Execute() {
  try {
    if (CheckTerminate()) Stop();
    Synchronize([this] {
      // Stays false until FinishAPI sets it again. A failure before the inner try, such as a
      // connection that does not open, gets there through ErrorRaised.
      m_mobile.FCanExit = false;
      m_mobile.SetStatusConn(scSendingData);
    });
    if (!m_createConnection) throw Exception(QStringLiteral("The upload has no database connection"));
    FADOConnection = std::make_unique<TADOConnection>();
    TDbError error;
    if (!FADOConnection->open(m_dbParams, &error)) throw EDatabaseError(error.text());
    FADOQuery = std::make_unique<TADOQuery>();
    FHttpClient = std::make_unique<THttpChannel>();
    FHttpClient->ConnectTimeoutMs = kTimeoutMs;
    FHttpClient->SendTimeoutMs = kTimeoutMs;
    FHttpClient->ResponseTimeoutMs = kTimeoutMs;
    FHttpClient->Accept = "application/json";

    // one snapshot for the counts and every page
    TTransaction snapshot(*FADOConnection);
    TADO ado;
    // Has to precede the first count, because the isolation level can only be set before the
    // transaction has run a query.
    ado.ExecuteSQLCmd(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"), *FADOConnection);

    int total = 0;
    for (const TableDescriptor& d : ArryOfTableDescriptors) {
      const int n = GetTotalCount(d.CountSQL, d.HasYearFilter);
      m_counts[d.Kind] = n;
      if (d.Kind == tkFactorHeader) FSedingInfo.FactorCount = n;
      else if (d.Kind == tkPaymentHeader) FSedingInfo.PaymentCount = n;
      else if (d.Kind == tkDocumentHeader) FSedingInfo.DocumentCount = n;
      // The surplus keeps the bar short of its end: with 1000 rows in all the maximum is 1000 + 21
      // x 23 = 1483, while the steps add up to 1000 rows plus 21 deletions = 1021.
      total += n + GCountOfTables;
    }
    ShowProgressBar(total);

    try {
      // Backwards, so that rows go before the ones they refer to: tbl_Document_Detail, which holds
      // SanadID, is deleted before tbl_Document_Header. The loop below fills the tables in the
      // opposite order for the same reason.
      for (int i = kTableCount - 1; i >= 0; --i) {
        const TableDescriptor& d = ArryOfTableDescriptors[i];
        UpdateProgressBarCaption(d.ProgressComent, kDeleteWord);
        DeleteTable(d);
        Pause();
      }
      for (const TableDescriptor& d : ArryOfTableDescriptors) {
        UpdateProgressBarCaption(d.ProgressComent, kSendWord);
        InsertTable(d);
        Pause();
      }
      // Reading is over at this point. The history row is written through the main connection, not
      // through this read-only transaction.
      snapshot.Commit();
      SaveDetail();
    } catch (...) {
      FinishAPI(true);
      throw;
    }
    FinishAPI(true);
  } catch (const std::exception& e) {
    // Masks the text before it reaches the history table and the message box, as a server's reply
    // can be part of it.
    ErrorRaised(Scrub(messageOf(e)));
  }
}

int TThreadCallAPI::GetTotalCount(const QString& ACountSQL, bool AHasYearFilter) {
  CheckTerminate();  // the next step that must not go on stops the upload
  SqlParams p;
  if (AHasYearFilter) p.add(QStringLiteral("YearCode"), FYearCode);
  FADOQuery->Close();
  // Closes the shared query on each way out, also when Open throws; on return the count is read
  // before the destructor runs.
  struct Closer {
    TADOQuery& q;
    ~Closer() { q.Close(); }
  } closer{*FADOQuery};
  FADOQuery->Open(*FADOConnection, ACountSQL, p);
  return FADOQuery->IsEmpty() ? 0 : int(FADOQuery->FieldByName(QStringLiteral("TotalCount")).AsInteger());
}

// Splits the order key at its commas: "Code, KolCode" gives Code and KolCode. BuildPagedQuery and
// InsertTable both use this list, which keeps names and key values in the same order.
QStringList TThreadCallAPI::KeyFields(const TableDescriptor& ADescriptor) {
  QStringList keys;
  for (const QString& k : ADescriptor.OrderField.split(QLatin1Char(','), Qt::SkipEmptyParts)) keys << k.trimmed();
  return keys;
}

QString TThreadCallAPI::BuildPagedQuery(const TableDescriptor& ADescriptor, const QVector<QVariant>& AAfterKey,
                                        SqlParams& AParams) const {
  QString sql = ADescriptor.SelectSql;
  if (ADescriptor.HasYearFilter) AParams.add(QStringLiteral("YearCode"), FYearCode);
  const QStringList keys = KeyFields(ADescriptor);
  if (!AAfterKey.isEmpty()) {
    // Names and values are paired by position, so a differing number would produce a wrong
    // comparison.
    if (AAfterKey.size() != keys.size()) throw Exception(QStringLiteral("A page key does not match its order key"));
    QStringList names;
    for (int i = 0; i < keys.size(); ++i) {
      const QString name = QStringLiteral("Key%1").arg(i);
      names << QLatin1Char(':') + name;
      AParams.add(name, AAfterKey.at(i));
    }
    // Compares whole keys from left to right, as the ORDER BY sorts them. The second page of
    // tbl_Moeen reads "SELECT * FROM tbl_Moeen WHERE (Code, KolCode) > (:Key0, :Key1) ORDER BY
    // Code, KolCode LIMIT :PageSize": after (5, 2) come (5, 3) and (6, 1), but not (5, 1).
    sql += (ADescriptor.HasYearFilter ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + QLatin1Char('(') +
           keys.join(QStringLiteral(", ")) + QStringLiteral(") > (") + names.join(QStringLiteral(", ")) +
           QLatin1Char(')');
  }
  AParams.add(QStringLiteral("PageSize"), FPageSize);
  return sql + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT :PageSize");
}

void TThreadCallAPI::AddHeader(THttpHeaders& Headers, const QByteArray& Name, const QByteArray& Value) {
  Headers.append(qMakePair(Name, Value));
}

// Built anew for each send, so the repeat in SendWithRefresh carries the new token.
THttpHeaders TThreadCallAPI::BuildHeaders(bool IncludeContentType) const {
  THttpHeaders h;
  AddHeader(h, "Authorization", "Bearer " + FAccessToken.toUtf8());
  AddHeader(h, "X-Device-Token", FDeviceID.toUtf8());
  AddHeader(h, "X-Api-Key", FDeviceAPIKey.toUtf8());
  AddHeader(h, "Accept", "application/json");
  if (IncludeContentType) AddHeader(h, "Content-Type", "application/json");
  return h;
}

// Returns true or throws; there is no false result to check. A successful deletion moves the bar
// by one step, whatever the number of rows.
bool TThreadCallAPI::DeleteTable(const TableDescriptor& ADescriptor) {
  if (CheckTerminate()) Stop();
  const THttpReply r =
      SendWithRefresh("DELETE", TMobile::BuildUrl(m_baseUrl, ADescriptor.Endpoint), QByteArray(), false);
  // Only a 404 with this text means an unregistered device; another 404 falls through to the
  // general message below.
  if (r.Status == 404 && r.Text().contains(QLatin1String("Device not registered")))
    throw Exception(QString::fromUtf8(kDeviceNotRegistered));
  // SendWithRefresh has already tried a new token, so a 401 arriving here means that the refresh
  // failed or the new token was refused as well.
  if (r.Status == 401) throw Exception(QString::fromUtf8(kLoginAgain));
  if (r.Ok()) {
    UpdateProgress(1);
    return true;
  }
  throw Exception(QStringLiteral("Delete failed for %1: %2 %3").arg(ADescriptor.Endpoint).arg(r.Status).arg(r.Text()));
}

bool TThreadCallAPI::InsertTable(const TableDescriptor& ADescriptor) {
  // Rounded down, with the loop running one page further: 450 rows at 200 a page give 2, so three
  // pages of 200, 200 and 50. With 400 rows the third query comes back empty and ends the loop; an
  // empty table posts nothing.
  const int pages = m_counts.value(ADescriptor.Kind) / FPageSize;
  const QStringList keys = KeyFields(ADescriptor);
  QVector<QVariant> after;
  TADOQuery& q = *FADOQuery;
  for (int page = 1; page <= pages + 1; ++page) {
    if (CheckTerminate()) Stop();
    SqlParams params;
    const QString sql = BuildPagedQuery(ADescriptor, after, params);
    q.Close();
    q.Open(*FADOConnection, sql, params);
    if (q.IsEmpty()) break;  // the count was a whole number of pages
    TJsonWriter rows(TJsonWriter::jeAscii);
    rows.BeginArray();
    for (q.First(); !q.Eof(); q.Next()) rows.Raw(BuildItem(ADescriptor.Kind, q));
    rows.EndArray();
    // The loop above left the query past its end, so it goes back to the last row, whose key
    // values mark where the next page starts.
    q.Last();
    after.clear();
    for (const QString& k : keys) after << q.FieldByName(k).Value();
    const int n = q.RecordCount();
    THttpReply reply;
    PostJson(ADescriptor.Endpoint, rows.ToUtf8(), reply);
    UpdateProgress(n);
  }
  q.Close();
  return true;
}

void TThreadCallAPI::PostJson(const QString& AEndpoint, const QByteArray& APayload, THttpReply& AResponse) {
  if (CheckTerminate()) Stop();
  const QString url = TMobile::BuildUrl(m_baseUrl, AEndpoint);
  // The reply is stored before it is judged, so the caller's variable is filled even when this
  // throws.
  AResponse = SendWithRefresh("POST", url, APayload, true);
  if (AResponse.Ok()) return;
  throw Exception(QStringLiteral("Post failed for %1: %2 %3").arg(url).arg(AResponse.Status).arg(AResponse.Text()));
}

THttpReply TThreadCallAPI::SendWithRefresh(const QByteArray& AMethod, const QString& AUrl, const QByteArray& ABody,
                                           bool AJson) {
  THttpReply r = FHttpClient->Execute(AMethod, AUrl, ABody, BuildHeaders(AJson));
  // Sends at most twice. Without a new token the first 401 goes back to the caller, which turns it
  // into an error.
  if (r.Answered && r.Status == 401) {
    const QString token = RefreshAccessToken();
    if (!token.isEmpty()) {
      // Remembered before it is overwritten, so Scrub can still mask it in a later message.
      m_spentTokens << FAccessToken;
      FAccessToken = token;
      r = FHttpClient->Execute(AMethod, AUrl, ABody, BuildHeaders(AJson));
    }
  }
  if (!r.Answered) throw Exception(r.ErrorText.isEmpty() ? QStringLiteral("No answer from ") + AUrl : r.ErrorText);
  return r;
}

QString TThreadCallAPI::RefreshAccessToken() {
  QString token;
  // The worker is blocked meanwhile, which is why the lambda may write to the local token. If the
  // window is gone or the sign-in refuses, it stays empty.
  Synchronize([this, &token] {
    if (!m_mobile.FFormMobile) return;
    // stored at once by the sign-in, so the next request of the program finds it
    if (!m_mobile.TrySilentRefresh()) return;
    m_mobile.SetAuthHeaders(QStringLiteral("Bearer"));
    token = m_mobile.FAuthentication.FToken;
  });
  return token;
}

void TThreadCallAPI::Pause() {
  const int ms = PauseMs.load();
  if (ms > 0) QThread::msleep(ms);
}

void TThreadCallAPI::Stop() { throw Exception(kStopped); }

QString TThreadCallAPI::Scrub(QString AMessage) const {
  QStringList secrets = m_spentTokens;
  secrets << FAccessToken << FDeviceAPIKey << FDeviceID;
  // Shorter values are skipped: an empty one would match between all characters, and one of a
  // digit or two would blot out ordinary numbers such as the status.
  for (const QString& s : secrets)
    if (s.size() >= 4) AMessage.replace(s, QStringLiteral("***"));
  return AMessage;
}

// ---------------------------------------------------------------- hand-overs

void TThreadCallAPI::Synchronize(const std::function<void()>& f) {
  // this object lives on the interface thread, which runs the call
  if (QThread::currentThread() == thread()) {
    // A blocking call queued to the current thread would wait for itself forever, so here the
    // function runs directly.
    f();
    return;
  }
  QString failure;
  bool failed = false;
  QMetaObject::invokeMethod(
      this,
      [&] {
        // An exception must not escape into Qt's event loop. Its text is carried over and thrown
        // again on the worker below, as Exception whatever its type was.
        try {
          f();
        } catch (const std::exception& e) {
          failed = true;
          failure = messageOf(e);
        }
      },
      Qt::BlockingQueuedConnection);
  if (failed) throw Exception(failure);
}

void TThreadCallAPI::ShowProgressBar(int AMaxValue) {
  Synchronize([this, AMaxValue] {
    TfrmMobile* f = m_mobile.FFormMobile;
    if (!f) return;
    f->ProgBarMain->setValue(0);
    // At least 1, since a QProgressBar whose minimum and maximum are both 0 shows a busy
    // indicator.
    f->ProgBarMain->setMaximum(qMax(1, AMaxValue));
    f->lblTitle->setText(QString::fromUtf8(kPreparing));
    f->pnlProgressBar->show();
  });
  // A close request found here only sets m_stopped; the caption update that follows in Execute
  // then throws.
  CheckTerminate();
}

void TThreadCallAPI::UpdateProgress(int AProgress) {
  Synchronize([this, AProgress] {
    TfrmMobile* f = m_mobile.FFormMobile;
    if (!f) return;
    // Capped, because QProgressBar ignores a value beyond its maximum and the bar would stand
    // still.
    f->ProgBarMain->setValue(qMin(f->ProgBarMain->maximum(), f->ProgBarMain->value() + AProgress));
    if (f->isVisible()) f->ProgBarMain->repaint();
  });
}

void TThreadCallAPI::UpdateProgressBarCaption(const QString& AMessage, const QString& AKeyWord) {
  if (CheckTerminate()) Stop();
  // Replaces in a copy, as the descriptor's text serves both the deletion and the sending caption.
  Synchronize([this, text = QString(AMessage).replace(QLatin1String("%s"), AKeyWord)] {
    if (TfrmMobile* f = m_mobile.FFormMobile) f->lblTitle->setText(text);
  });
}

// Can run more than once in an upload, since it only sets fixed states. FCanExit is set even when
// the window is gone.
void TThreadCallAPI::FinishAPI(bool) {
  Synchronize([this] {
    m_mobile.FCanExit = true;
    if (TfrmMobile* f = m_mobile.FFormMobile) {
      f->pnlProgressBar->hide();
      f->pnlFooter->show();
    }
  });
}

// The message comes last, when the history row is written and the window is usable again.
void TThreadCallAPI::SaveDetail() {
  FinishAPI(true);
  Synchronize([this] {
    m_mobile.SetStatusConn(scLogin);
    AddHistory(true, QString());
    m_mobile.ChangeProcessStyle(false, false);
  });
  ShowMessage(QString::fromUtf8(kSent), InfoMsg);
}

// An exception thrown in here leaves Execute and is swallowed in run().
void TThreadCallAPI::ErrorRaised(const QString& AMessage) {
  FinishAPI(true);
  Synchronize([this, AMessage] {
    m_mobile.ChangeProcessStyle(false, false);
    m_mobile.SetStatusConn(scErrorSendingData);
    AddHistory(false, AMessage);
  });
  ShowMessage(AMessage, ErrorMsg);
}

void TThreadCallAPI::ShowMessage(const QString& Text, TAlarmKind AType) {
  Synchronize([this, Text, AType] { m_mobile.DataModule().MainGUIFun.Alarm(Text, AType); });
}

bool TThreadCallAPI::CheckTerminate() {
  // Once a stop is noted, the answer comes without another hand-over.
  if (m_stopped) return true;
  bool close = false;
  Synchronize([this, &close] { close = m_mobile.FCloseRequset; });
  if (!close) return false;
  m_stopped = true;
  try {
    FinishAPI(false);  // the window may close from here on; it waits for this thread's end
  } catch (const std::exception&) {
  }
  requestInterruption();
  return true;
}

// Must run on the interface thread, as it uses the main connection; both callers wrap it in
// Synchronize.
void TThreadCallAPI::AddHistory(bool ASuccess, const QString& AErrorMessage) {
  TDMMain& dm = m_mobile.DataModule();
  QString today;
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) {
    today = Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate();
  } else {
    TDateCls date;
    today = date.GetTodayShamsiDate();
  }
  // Without a signed-in user the UserID is stored as NULL; an ID that is not a number would be
  // stored as 0.
  const QString user = Security_OBJ ? Security_OBJ->sUSER_ID.trimmed() : QString();
  const SqlParams params{
      {QStringLiteral("SendDate"), today},
      {QStringLiteral("SendTime"), DateClock::now().time().toString(QStringLiteral("hh:mm:ss"))},
      {QStringLiteral("UserID"), user.isEmpty() ? QVariant() : QVariant(user.toInt())},
      {QStringLiteral("SendSuccfully"), ASuccess ? 1 : 0},
      {QStringLiteral("DocumentCount"), FSedingInfo.DocumentCount},
      {QStringLiteral("FactorCount"), FSedingInfo.FactorCount},
      {QStringLiteral("PaymentCount"), FSedingInfo.PaymentCount},
      {QStringLiteral("ErrorMessage"), ASuccess ? QVariant() : QVariant(AErrorMessage)}};
  dm.MainADOFun.ExecuteSQLCmd(
      QStringLiteral("INSERT INTO tbl_MobileSendHistoy (SendDate, SendTime, UserID, SendSuccfully, DocumentCount, "
                     "FactorCount, PaymentCount, ErrorMessage) VALUES (:SendDate, :SendTime, :UserID, :SendSuccfully, "
                     ":DocumentCount, :FactorCount, :PaymentCount, :ErrorMessage)"),
      dm.MainADOConnection, params);
  m_mobile.RefreshHistory();
}
