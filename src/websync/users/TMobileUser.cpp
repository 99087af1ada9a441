/*
 * Turns the actions of the user list window into HTTP requests, and each reply into a message, a
 * connection status and, after a successful change, a fresh fetch of the list. CreateHeader has to
 * run before send, because it sets both the channel's headers and the base address that send uses.
 * Changes are not applied to the local rows; they appear through RefreshRows. A failed request
 * ends InsertRow and EditRow with EAbort, while DeleteRow and FillADOQuery report it and return.
 */
#include "users/TMobileUser.h"

#include <functional>

#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "core/TJsonWriter.h"
#include "db/TDMMain.h"
#include "dialogs/TfrmWaiting.h"
#include "mobile/TMobile.h"
#include "users/TMobileUsersModel.h"

namespace {
const char* kClients = "api/clients";

QString statusText(const THttpReply& r) { return r.ReasonPhrase; }

// Shows the please-wait window for one request, hidden again however it ends.
struct Waiting {
  std::function<void()> hide;
  // Also runs when EAbort leaves the method. hide must hold a callable: an empty std::function
  // throws when called, and an exception leaving a destructor ends the program.
  ~Waiting() { hide(); }
};
}  // namespace

TMobileUser::TMobileUser(TMobile& owner, QObject* parent)
    : TBaseEntity(parent), FfrmWaiting(std::make_unique<TfrmWaiting>()), m_owner(owner) {}

// Defined here because the header only forward-declares TfrmWaiting, and unique_ptr needs the
// complete type to delete it.
TMobileUser::~TMobileUser() = default;

void TMobileUser::error(const QString& text) { m_owner.DataModule().MainGUIFun.Alarm(text, ErrorMsg); }
void TMobileUser::info(const QString& text) { m_owner.DataModule().MainGUIFun.Alarm(text, InfoMsg); }

void TMobileUser::showWaiting() { FfrmWaiting->ShowAndPaint(); }
void TMobileUser::hideWaiting() { FfrmWaiting->hide(); }

// ---------------------------------------------------------------- requests

void TMobileUser::CreateHeader() {
  THttpChannel* c = f()->RESTClient;
  c->ClearHeaders();
  m_baseUrl = sMainURL;
  c->FollowRedirects = true;
  c->SetHeader("Authorization", "Bearer " + m_owner.FAuthentication.FToken.toUtf8());
  c->SetHeader("X-Device-Token", m_owner.FAuthentication.FDeviceId.toUtf8());
  c->Accept = "application/json";
}

THttpReply TMobileUser::send(const QByteArray& method, const QString& resource, const QByteArray& body) {
  THttpHeaders headers;
  // Requests without a body, such as the GET and DELETE here, carry no Content-Type.
  if (!body.isEmpty()) headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
  return f()->RESTClient->Execute(method, TMobile::BuildUrl(m_baseUrl, resource), body, headers);
}

void TMobileUser::RefreshRows() { FillADOQuery(); }

void TMobileUser::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  if (!f()) return;
  CreateHeader();
  showWaiting();
  Waiting w{[this] { hideWaiting(); }};
  const THttpReply r = send("GET", QString::fromLatin1(kClients));
  QString failure;
  QVector<TMobileUserRow> rows;
  // The checks run from the outside in: no answer at all, then a status that is not OK, then a
  // body that cannot be parsed. The body is only looked at once the first two have passed.
  if (!r.Answered) failure = r.ErrorText;
  else if (!r.Ok()) failure = QStringLiteral("%1 %2").arg(r.Status).arg(statusText(r));
  else if (!TMobileUsersModel::ParseRows(r.Body, rows)) failure = QStringLiteral("پاسخ دریافتی معتبر نیست.");
  if (!failure.isEmpty()) {
    error(QStringLiteral("دریافت لیست کاربران از سرور ناموفق بود: ") + failure);
    m_owner.SetStatusConn(scServerBroken);
    return;
  }
  f()->mtUsers->SetRows(rows);
  Search();  // the search box still applies to the new rows
}

void TMobileUser::InsertRow() {
  TBaseEntity::InsertRow();
  showWaiting();
  Waiting w{[this] { hideWaiting(); }};
  CreateHeader();
  TJsonWriter body(TJsonWriter::jeAscii);
  body.BeginObject()
      .Member(QStringLiteral("userroleid"), 2)
      .Member(QStringLiteral("fullname"), f()->edTitle->text().trimmed());
  QString phone = f()->edMobile->text().trimmed();
  if (NormalizationPhone(phone)) body.Member(QStringLiteral("phone"), phone);
  else error(QStringLiteral("شماره وارد شده صحیح نمی باشد!"));
  // The password is sent exactly as typed, while name and phone are trimmed.
  body.Member(QStringLiteral("password"), f()->edPassword->text())
      .Member(QStringLiteral("isactive"), true)
      .EndObject();
  const THttpReply r = send("POST", QString::fromLatin1(kClients), body.ToUtf8());
  if (!r.Answered) {
    m_owner.SetStatusConn(scServerBroken);
    error(QStringLiteral("ارسال کاربر جدید ناموفق بود: ") + r.ErrorText);
    throw EAbort();
  }
  if (r.Status == 200 || r.Status == 201) {
    RefreshRows();
    m_owner.SetStatusConn(scLogin);
    info(QStringLiteral("کاربر در سرور افزوده شد."));
    return;
  }
  // The user already exists at the service, so the list is fetched again to show it. The status is
  // scLogin because the server did answer properly, yet the insert still ends with EAbort below.
  if (r.Status == 409) {
    RefreshRows();
    m_owner.SetStatusConn(scLogin);
    error(QStringLiteral("این کاربر قبلا در سامانه ثبت شده است!"));
  } else {
    m_owner.SetStatusConn(scServerBroken);
    error(QStringLiteral("سرور پاسخ مناسب برنگرداند: ") + statusText(r));
  }
  throw EAbort();
}

void TMobileUser::EditRow() {
  TBaseEntity::EditRow();
  const int row = f()->CurrentUserRow();
  if (!f()->mtUsers->Active() || row < 0) return;
  // The id is copied out before the request, because a successful edit replaces the rows.
  const qint64 id = f()->mtUsers->Row(row).ClientID;
  if (id <= 0) {
    error(QStringLiteral("شناسهٔ کاربر نامعتبر است."));
    throw EAbort();
  }
  showWaiting();
  Waiting w{[this] { hideWaiting(); }};
  CreateHeader();
  TJsonWriter body(TJsonWriter::jeAscii);
  body.BeginObject().Member(QStringLiteral("fullname"), f()->edTitle->text().trimmed());
  QString phone = f()->edMobile->text().trimmed();
  if (NormalizationPhone(phone)) body.Member(QStringLiteral("phone"), phone);
  else error(QStringLiteral("شماره وارد شده صحیح نمی باشد!"));
  const QString password = f()->edPassword->text();
  // An empty field means no change of password, so the key is left out. ValidateFormValue lets an
  // empty password pass when editing.
  if (!password.isEmpty()) body.Member(QStringLiteral("newpassword"), password);
  body.EndObject();
  // With id 57 the resource is "api/clients/57".
  const THttpReply r = send("PUT", QStringLiteral("%1/%2").arg(QLatin1String(kClients)).arg(id), body.ToUtf8());
  if (!r.Answered) {
    m_owner.SetStatusConn(scServerBroken);
    error(QStringLiteral("ویرایش کاربر ناموفق بود: ") + r.ErrorText);
    throw EAbort();
  }
  if (r.Status == 200) {
    RefreshRows();
    m_owner.SetStatusConn(scLogin);
    info(QStringLiteral("کاربر در سرور اصلاح شد."));
    return;
  }
  // A conflict leaves the connection status and the list as they are; the message asks the user to
  // refresh and try again.
  if (r.Status == 409) {
    error(QStringLiteral("تعارض نسخه! ابتدا لیست را تازهسازی کنید و دوباره تلاش کنید."));
  } else {
    m_owner.SetStatusConn(scServerBroken);
    error(QStringLiteral("ویرایش ناموفق: ") + statusText(r));
  }
  throw EAbort();
}

// Unlike EditRow, a missing selection is reported here, and no branch of this method throws EAbort
// itself.
void TMobileUser::DeleteRow() {
  TBaseEntity::DeleteRow();
  const int row = f()->CurrentUserRow();
  if (!f()->mtUsers->Active() || row < 0) {
    error(QStringLiteral("هیچ کاربری برای حذف انتخاب نشده است."));
    return;
  }
  const qint64 id = f()->mtUsers->Row(row).ClientID;
  if (id <= 0) {
    error(QStringLiteral("شناسهٔ کاربر نامعتبر است."));
    return;
  }
  showWaiting();
  Waiting w{[this] { hideWaiting(); }};
  CreateHeader();
  const THttpReply r = send("DELETE", QStringLiteral("%1/%2").arg(QLatin1String(kClients)).arg(id));
  if (!r.Answered) {
    m_owner.SetStatusConn(scServerBroken);
    error(QStringLiteral("حذف کاربر ناموفق بود: ") + r.ErrorText);
  } else if (r.Status == 200 || r.Status == 204) {
    RefreshRows();
    m_owner.SetStatusConn(scLogin);
    info(QStringLiteral("کاربر حذف شد!"));
  } else if (r.Status == 409) {
    error(QStringLiteral("تعارض نسخه! ابتدا لیست را تازهسازی کنید و دوباره تلاش کنید."));
  } else {
    m_owner.SetStatusConn(scServerBroken);
    error(QStringLiteral("حذف ناموفق: ") + statusText(r));
  }
}

// ---------------------------------------------------------------- the entry panel

void TMobileUser::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const int row = f()->CurrentUserRow();
  if (!f()->mtUsers->Active() || row < 0) return;
  const TMobileUserRow& u = f()->mtUsers->Row(row);
  f()->edTitle->SetValue(u.FullName);
  f()->edMobile->SetValue(u.Phone);
  f()->edPassword->SetValue(QString());  // the password is never shown
}

void TMobileUser::PrintPreview(bool bPreview) { TBaseEntity::PrintPreview(bPreview); }

bool TMobileUser::CheckOperationAccess(TEntityOperation op) {
  return TMobile::Granted(QString::fromLatin1(TMobile::kRoleUsers), GrantOf(op));
}

void TMobileUser::Search() {
  TBaseEntity::Search();
  if (!f() || !f()->mtUsers->Active()) return;
  // Only the filter changes; the fetched rows stay complete in mtUsers, so clearing the search
  // needs no new request.
  f()->mtUsersFilter->SetSearchText(f()->edSearch->text());
}

void TMobileUser::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  // the phone is the user name at the service: entered only when adding
  f()->edMobile->setEnabled(DataEntryMode != tEdit);
  f()->edTitle->setFocus();
}

// bResalut is only ever set to false here, so a refusal by the base class is not overturned.
void TMobileUser::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  if (f()->edTitle->text().trimmed().isEmpty()) {
    error(QStringLiteral("عنوان کاربر نباید خالی باشد!"));
    f()->edTitle->setFocus();
    bResalut = false;
    return;
  }
  const QString password = f()->edPassword->text();
  // A new user must have a valid password; when editing, it is checked only if one was typed.
  const bool check = DataEntryMode == tInsert || !password.isEmpty();
  if (check && !IsValidPassword(password)) {
    error(QStringLiteral("رمزعبور باید حداقل 8 کاراکتر و شامل ارقام، حروف کوچک/بزرگ و یکی از ~!@#$%^&*()_+=/ باشد."));
    f()->edPassword->setFocus();
    bResalut = false;
  }
}

// ---------------------------------------------------------------- rules

bool TMobileUser::IsValidPassword(const QString& APassword) {
  if (APassword.size() < 8) return false;
  static const QString kSpecial = QStringLiteral("~!@#$%^&*()_+=/");
  bool lower = false, upper = false, digit = false, special = false;
  for (const QChar c : APassword) {
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) lower = true;
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) upper = true;
    else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = true;
    else if (kSpecial.contains(c)) special = true;
    if (lower && upper && digit && special) return true;
  }
  return false;
}

// Anything but ASCII digits is refused, so "+98..." or a number with spaces fails; callers trim
// the ends first. An empty text passes the loop and fails on its length.
bool TMobileUser::NormalizationPhone(QString& APhone) {
  for (const QChar c : APhone)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  QString p = APhone;
  // At most one prefix is removed. "00989120000000" and "09120000000" both become "9120000000",
  // but "009809120000000" leaves eleven digits and is refused.
  if (p.startsWith(QLatin1String("0098")) && p.size() > 4) p.remove(0, 4);
  else if (p.startsWith(QLatin1String("98")) && p.size() > 2) p.remove(0, 2);
  else if (p.size() == 11 && p.startsWith(QLatin1Char('0'))) p.remove(0, 1);
  if (p.size() != 10 || !p.startsWith(QLatin1Char('9'))) return false;
  APhone = p;
  return true;
}
