// Registration, login, token refresh and device registration.
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QJsonObject>
#include <QJsonValue>

#include "core/Exceptions.h"
#include "core/TJsonWriter.h"
#include "db/TDMMain.h"
#include "mobile/TMobile.h"
#include "mobile/TfrmMobile.h"
#include "mobile/TfrmMobileLogin.h"

namespace {
// The two English texts are plain ASCII and go through fromLatin1. The Persian ones below are
// UTF-8 and must go through fromUtf8, or they would show as garbled characters.
const char* kServerOffline = "Server is offline.";
const char* kServerCommError = "Server communication error.";
const char* kBadLoginReply = "پاسخ دریافتی برای ورود معتبر نیست.";
const char* kBadRefreshReply = "پاسخ دریافتی برای تازهسازی توکن معتبر نیست.";
const char* kAlreadyRegistered = "کاربر قبلاً ثبت شده است، ادامه با ورود.";
const char* kRegisterHeader = "ثبت نام در سامانه";
const char* kLoginHeader = "ورود به سامانه";

// Comparing only the end of the URL lets PostJSONAuth recognise a resource whatever base address
// sMainURL holds.
bool endsWithResource(const QString& url, const char* resource) { return url.endsWith(QLatin1String(resource)); }

// Any JSON value as its text: strings as they are, whole numbers without a
// fraction, null as empty, objects and arrays as compact JSON.
QString valueText(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String:
      return v.toString();
    case QJsonValue::Double: {
      const double d = v.toDouble();
      // A whole number is printed through qint64, so an id sent as 42 reads "42" and not in
      // exponent form. Other numbers get 17 significant digits, enough to restore the same double:
      // 0.5 gives "0.5", 0.1 gives "0.10000000000000001".
      if (d == double(qint64(d))) return QString::number(qint64(d));
      return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
      return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // Null and a missing key both end here, because QJsonObject::value gives Undefined for an
    // absent key. Callers can therefore test for "not sent" with isEmpty alone.
    default:
      return QString();
  }
}

// isObject separates an empty object from text that is no object at all: a parse error and a
// top-level array both set it to false and give an empty object. It is written without a check, so
// it must not be null.
QJsonObject jsonObject(const QByteArray& text, bool* isObject) {
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  *isObject = err.error == QJsonParseError::NoError && doc.isObject();
  return *isObject ? doc.object() : QJsonObject();
}

THttpHeaders jsonHeaders() {
  return {{"Content-Type", "application/json; charset=utf-8"}, {"Accept", "application/json"}};
}

// The body text of an error reply, read as UTF-8 and trimmed.
QString bodyOf(const THttpReply& r) { return r.Text().trimmed(); }
}  // namespace

QString TMobile::BuildUrl(const QString& AMain, const QString& APath) {
  QString path = APath;
  QString main = AMain;
  if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  if (main.endsWith(QLatin1Char('/'))) main.chop(1);
  return main + QLatin1Char('/') + path;
}

// Sets up the window's own channel, so the window must exist once there is a token; without a
// token the channel is left as it was. PostJSONAuth doesn't depend on this, as it builds its
// Authorization header for each request from FToken.
void TMobile::SetAuthHeaders(const QString& ATokenType) {
  if (FAuthentication.FToken.isEmpty()) return;
  if (!FFormMobile) throw Exception(QStringLiteral("The web service window does not exist"));
  THttpChannel* c = FFormMobile->NetHTTPClient_SendData;
  c->SetHeader("Authorization", (ATokenType + QLatin1Char(' ') + FAuthentication.FToken).toUtf8());
  c->Accept = "application/json";
  c->AcceptCharset = "utf-8";
  c->AcceptEncoding = THttpChannel::heIdentity;
  c->FollowRedirects = true;
}

// The token, its expiry and its type go to the output parameters, and the caller decides whether
// to adopt them. The refresh expiry and the user fields go straight into FAuthentication, even
// when the result is False because the object held no token.
bool TMobile::TryParseTokenEx(const QString& AText, QString& AAccess, QString& ARefresh, QString& AExpiresUtc,
                              QString& ATokenType, int& AExpiresInSec) {
  AAccess.clear();
  ARefresh.clear();
  AExpiresUtc.clear();
  ATokenType = QStringLiteral("Bearer");
  // The outputs are reset first, so a reply without a field never leaves a value from an earlier
  // call. The "Bearer" default lasts only for a bare token; an object replaces it with its own
  // tokentype.
  AExpiresInSec = 0;
  bool isObject = false;
  const QJsonObject o = jsonObject(AText.toUtf8(), &isObject);
  if (isObject) {
    // Key lookup is case-sensitive, so the names must match the reply exactly. "jwt" is tried only
    // when "token" is missing or empty.
    AAccess = valueText(o.value(QStringLiteral("token")));
    if (AAccess.isEmpty()) AAccess = valueText(o.value(QStringLiteral("jwt")));
    ARefresh = valueText(o.value(QStringLiteral("refreshtoken")));
    AExpiresUtc = valueText(o.value(QStringLiteral("expiresatutc")));
    AExpiresInSec = o.value(QStringLiteral("expiresin")).toInt();
    ATokenType = valueText(o.value(QStringLiteral("tokentype")));
    TAuthRecord& a = FAuthentication;
    // Copies a field only when the reply carries a non-empty value. A refresh reply that holds
    // just tokens thus keeps the user id, email, role and names already known.
    auto take = [&o](const char* key, QString& field) {
      const QString v = valueText(o.value(QLatin1String(key)));
      if (!v.isEmpty()) field = v;
    };
    // The refresh expiry is accepted under two key names, the first one winning. When neither is
    // present the earlier expiry stays in force.
    QString refreshExpires = valueText(o.value(QStringLiteral("refreshexpiresatutc")));
    if (refreshExpires.isEmpty()) refreshExpires = valueText(o.value(QStringLiteral("refreshexpiresutc")));
    if (!refreshExpires.isEmpty()) a.FRefreshExpiresUtc = refreshExpires;
    take("userid", a.FUserId);
    take("email", a.FEmail);
    take("role", a.FRole);
    take("firstname", a.FFirstName);
    take("lastname", a.FLastName);
  } else {
    // Text that is no JSON object is taken whole as the access token. The expiry then stays empty,
    // which IsNearExpiry counts as expired, so the next EnsureAccessBeforeCall tries a refresh
    // instead of using the token.
    AAccess = AText.trimmed();
  }
  return !AAccess.isEmpty();
}

// A False result has two meanings that callers tell apart by AResponse.Answered. If it is set, the
// service answered with a status outside 2xx and the caller reports it; if not, either no usable
// token was at hand or the request failed, and a failed request has already been reported here.
bool TMobile::PostJSONAuth(const QString& AUrl, const QByteArray& AJSONBody, THttpReply& AResponse) {
  AResponse = THttpReply();
  const bool isRefresh = endsWithResource(AUrl, resRefresh);
  // Login, refresh and registration must work without a valid token. Exempting the refresh also
  // prevents endless recursion, since EnsureAccessBeforeCall itself posts through here by way of
  // TrySilentRefresh. Device registration is not exempt: "api/device/register" does not end with
  // "api/auth/register".
  const bool open = endsWithResource(AUrl, resLogin) || isRefresh || endsWithResource(AUrl, resRegister);
  if (!open && !EnsureAccessBeforeCall()) return false;
  if (!FFormMobile) throw Exception(QStringLiteral("The web service window does not exist"));
  // the headers follow the refresh above, so a refreshed token is the one sent
  THttpHeaders headers = jsonHeaders();
  if (isRefresh) headers.append(qMakePair(QByteArray("Authorization"), QByteArray()));  // the refresh carries none
  else if (!FAuthentication.FToken.isEmpty())
    headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + FAuthentication.FToken.toUtf8()));
  // An exception from the channel is turned into the same outcome as a request without an answer:
  // an empty reply, the state scServerBroken and a message. Callers then need to handle only one
  // kind of failure.
  try {
    AResponse = FFormMobile->NetHTTPClient_SendData->Post(AUrl, AJSONBody, headers);
  } catch (const std::exception&) {
    AResponse = THttpReply();
    SetStatusConn(scServerBroken);
    showError(QString::fromLatin1(kServerCommError));
    return false;
  }
  if (!AResponse.Answered) {
    SetStatusConn(scServerBroken);
    showError(QString::fromLatin1(AResponse.Failure == THttpReply::hfOther ? kServerCommError : kServerOffline));
    return false;
  }
  return AResponse.Ok();
}

// ---------------------------------------------------------------- dialogs

bool TMobile::Collect_RegistrationInfo(TRegistrationInfo& AInfo) {
  // Only the phone and password are filled in from the dialog. The names and the email stay empty,
  // and RegisterUser sends them that way.
  AInfo = TRegistrationInfo();
  TfrmMobileLogin dlg(this, FFormMobile);
  dlg.pnlHeader->setText(QString::fromUtf8(kRegisterHeader));
  dlg.exec();
  if (!dlg.bResult) return false;
  AInfo.Phone = TfrmMobileLogin::NormalizeIranPhone(dlg.edPhone->text().trimmed());
  AInfo.Password = dlg.edPassword->text().trimmed();
  return true;
}

bool TMobile::Collect_LoginCredentials(QString& AIdentifier, QString& APassword) {
  AIdentifier.clear();
  APassword.clear();
  TfrmMobileLogin dlg(this, FFormMobile);
  dlg.pnlHeader->setText(QString::fromUtf8(kLoginHeader));
  dlg.exec();
  // The dialog's bResult decides, not the return value of exec. On cancel both outputs are still
  // the empty texts set above.
  if (!dlg.bResult) return false;
  AIdentifier = dlg.edPhone->text().trimmed();
  if (!AIdentifier.isEmpty()) AIdentifier = TfrmMobileLogin::NormalizeIranPhone(AIdentifier);
  APassword = dlg.edPassword->text().trimmed();
  return true;
}

// ---------------------------------------------------------------- registration and login

namespace {
// Ends the busy look however the operation ends.
struct BusyLook {
  TMobile* m;
  // Constructor and destructor pair the two ChangeProcessStyle calls, so an early return or an
  // exception also restores the window.
  explicit BusyLook(TMobile* mobile) : m(mobile) { m->ChangeProcessStyle(true, true); }
  ~BusyLook() { m->ChangeProcessStyle(false, true); }
};
}  // namespace

bool TMobile::RegisterUser(TRegistrationInfo& ARegInfo) {
  if (!Collect_RegistrationInfo(ARegInfo)) return false;
  // Created only after the dialog has closed, so the window doesn't look busy while the user is
  // typing, and a cancel never touches it.
  BusyLook busy(this);
  TJsonWriter w(TJsonWriter::jeAscii);
  w.BeginObject()
      .Member(QStringLiteral("firstName"), ARegInfo.FirstName)
      .Member(QStringLiteral("lastName"), ARegInfo.LastName)
      .Member(QStringLiteral("email"), ARegInfo.Email)
      .Member(QStringLiteral("phone"), ARegInfo.Phone)
      .Member(QStringLiteral("password"), ARegInfo.Password)
      .Member(QStringLiteral("userroleid"), 1)
      .EndObject();
  THttpReply resp;
  if (PostJSONAuth(BuildUrl(sMainURL, QString::fromLatin1(resRegister)), w.ToUtf8(), resp)) {
    FAuthentication.FFirstName = ARegInfo.FirstName;
    FAuthentication.FLastName = ARegInfo.LastName;
    FAuthentication.FEmail = ARegInfo.Email;
    FAuthentication.FPhone = ARegInfo.Phone;
    return true;
  }
  if (!resp.Answered) return false;
  // A conflict means the user already exists, which counts as success: CheckAuthentication goes on
  // to PerformLogin with the same phone and password. A wrong password for the existing account
  // therefore shows up as a login error, not here. The names are left alone.
  if (resp.Status == 409) {
    FAuthentication.FEmail = ARegInfo.Email;
    FAuthentication.FPhone = ARegInfo.Phone;
    showInfo(QString::fromUtf8(kAlreadyRegistered));
    return true;
  }
  ShowRegisterError(&resp);
  return false;
}

// Nothing in the sign-in's token, phone or password changes until the reply has yielded an access
// token, so a refused login keeps the earlier ones. With ASaveInDB False the new sign-in lives
// only in memory.
bool TMobile::PerformLogin(const QString& AIdentifier, const QString& APassword, bool ASaveInDB) {
  BusyLook busy(this);
  const QString phone = TfrmMobileLogin::NormalizeIranPhone(AIdentifier.trimmed());
  TJsonWriter w(TJsonWriter::jeAscii);
  w.BeginObject().Member(QStringLiteral("phone"), phone).Member(QStringLiteral("password"), APassword).EndObject();
  THttpReply resp;
  if (PostJSONAuth(BuildUrl(sMainURL, QString::fromLatin1(resLogin)), w.ToUtf8(), resp)) {
    QString access, refresh, expires, type;
    int expiresIn = 0;
    if (!TryParseTokenEx(resp.Text(), access, refresh, expires, type, expiresIn)) {
      showError(QString::fromUtf8(kBadLoginReply));
      return false;
    }
    FAuthentication.FToken = access;
    FAuthentication.FTokenExpiresUtc = expires;
    // A reply without a refresh token keeps the one already held, while the access token and its
    // expiry are always replaced together.
    if (!refresh.isEmpty()) FAuthentication.FRefreshToken = refresh;
    FAuthentication.FPassword = APassword;
    FAuthentication.FPhone = phone;
    SetAuthHeaders(QStringLiteral("Bearer"));
    if (ASaveInDB) SaveAuthToDB();
    scStatusConn = scLogin;
    return true;
  }
  // Without an answer PostJSONAuth has already shown its message; a second one here would only
  // repeat it.
  if (resp.Answered) ShowLoginError(&resp);
  return false;
}

// ---------------------------------------------------------------- token refresh

bool TMobile::EnsureAccessBeforeCall() {
  const TAuthRecord& a = FAuthentication;
  // The margin is five minutes. At 12:00 a token that expires at 12:04 is already treated as
  // expired and one that expires at 12:10 is used, so a token doesn't run out while a request is
  // on its way.
  if (!a.FToken.isEmpty() && !IsNearExpiry(a.FTokenExpiresUtc, 5)) return true;
  // The conditions run from cheap to costly: only a refresh token that is present and not near its
  // end leads to a request. A refresh token with no known expiry counts as expired and isn't
  // tried.
  if (!a.FRefreshToken.isEmpty() && !IsNearExpiry(a.FRefreshExpiresUtc, 5) && TrySilentRefresh()) {
    SaveAuthToDB();
    SetAuthHeaders(QStringLiteral("Bearer"));
    return true;
  }
  return false;
}

bool TMobile::TrySilentRefresh() {
  if (FAuthentication.FRefreshToken.isEmpty()) return false;
  TJsonWriter w(TJsonWriter::jeAscii);
  w.BeginObject().Member(QStringLiteral("refreshtoken"), FAuthentication.FRefreshToken);
  // The device id is sent only once this installation has one; before the device registration the
  // member is left out rather than sent empty.
  if (!FAuthentication.FDeviceId.isEmpty()) w.Member(QStringLiteral("deviceid"), FAuthentication.FDeviceId);
  w.EndObject();
  THttpReply resp;
  if (!PostJSONAuth(BuildUrl(sMainURL, QString::fromLatin1(resRefresh)), w.ToUtf8(), resp)) {
    // Null stands for "no answer", on which ShowRefreshError stays silent because PostJSONAuth has
    // already told the user.
    ShowRefreshError(resp.Answered ? &resp : nullptr);
    return false;
  }
  QString access, refresh, expires, type;
  int expiresIn = 0;
  if (!TryParseTokenEx(resp.Text(), access, refresh, expires, type, expiresIn)) {
    showError(QString::fromUtf8(kBadRefreshReply));
    return false;
  }
  FAuthentication.FToken = access;
  FAuthentication.FTokenExpiresUtc = expires;
  if (!refresh.isEmpty()) FAuthentication.FRefreshToken = refresh;  // the refresh token rotates
  if (FAuthentication.FToken.isEmpty()) return false;
  // The save has to follow the rotation at once. CheckAuthentication loads the sign-in from the
  // database each time, so without it the replaced refresh token would come back.
  SaveAuthToDB();
  return true;
}

// ---------------------------------------------------------------- device

bool TMobile::EnsureDeviceRegistration(bool AForceRegister) {
  TAuthRecord& a = FAuthentication;
  // An existing registration is kept only when the id, the key and a key lifetime of more than
  // five minutes are all there. Otherwise the device is registered anew, without asking the user
  // unless AForceRegister is set.
  if (!a.FDeviceId.isEmpty() && !a.FDeviceApiKey.isEmpty() && !IsNearExpiry(a.FDeviceApiKeyExpiresUtc, 5) &&
      !AForceRegister)
    return true;
  if (AForceRegister) {
    QString id, password;
    if (!Collect_LoginCredentials(id, password)) return false;
    if (!PerformLogin(id, password, true)) return false;
  }
  return RegisterDevice();
}

bool TMobile::RegisterDevice() {
  TAuthRecord& a = FAuthentication;
  TJsonWriter w(TJsonWriter::jeAscii);
  w.BeginObject()
      .Member(QStringLiteral("friendlyName"), dm().sCompamy_Name_ReportTitle)
      .Member(QStringLiteral("scope"), "read,write")
      .EndObject();
  THttpReply resp;
  // This resource needs an access token, so PostJSONAuth may refresh it first. When that fails, or
  // the reply is no JSON object, the device fields keep their values.
  if (!PostJSONAuth(BuildUrl(sMainURL, QString::fromLatin1(resRegisterDevice)), w.ToUtf8(), resp)) return false;
  if (!resp.MimeType().contains(QLatin1String("application/json"))) return false;
  bool isObject = false;
  const QJsonObject o = jsonObject(resp.Body, &isObject);
  if (!isObject) return false;
  a.FDeviceId = valueText(o.value(QStringLiteral("device-id")));
  a.FDeviceApiKey = valueText(o.value(QStringLiteral("device-api-key")));
  a.FDeviceApiKeyExpiresUtc = valueText(o.value(QStringLiteral("expires-at-utc")));
  SaveAuthToDB();
  return !a.FDeviceId.isEmpty() && !a.FDeviceApiKey.isEmpty();
}

// ---------------------------------------------------------------- the sign-in check

bool TMobile::CheckAuthentication() {
  // This only starts the health check, which runs asynchronously; the steps below don't wait for
  // its outcome.
  IsServerConnected();
  LoadAuthFromDB();
  TAuthRecord& a = FAuthentication;
  bool usable = !a.FToken.isEmpty() && !IsNearExpiry(a.FTokenExpiresUtc, 5);
  if (!usable)
    usable = !a.FRefreshToken.isEmpty() && !IsNearExpiry(a.FRefreshExpiresUtc, 5) && TrySilentRefresh();
  if (!usable) {
    // Set before the role is asked, so a user without the connection right still sees that a login
    // is needed.
    SetStatusConn(scNotLogin);
    // what is typed now becomes the company's account for everybody
    if (!Granted(QString::fromLatin1(kRoleConnection))) return false;
    // The stored refresh token decides the branch, even one that has expired: it shows that the
    // company already has an account, so a login is enough. Only without one is the user
    // registered.
    if (!m_refreshStored) {
      // first use on this company: registration, login, device
      TRegistrationInfo reg;
      if (!RegisterUser(reg)) return false;
      // The password typed for the registration is reused, so the user isn't asked a second time.
      if (!PerformLogin(reg.Phone, reg.Password, true)) return false;
      if (!EnsureDeviceRegistration(false)) return false;
    } else {
      QString id, password;
      if (!Collect_LoginCredentials(id, password)) return false;
      if (!PerformLogin(id, password, true)) return false;
    }
    // Mainly for the login branch, where the device may not be registered yet; after a first use
    // the id is already set and no request is made.
    return !a.FDeviceId.isEmpty() || EnsureDeviceRegistration(false);
  }
  SetAuthHeaders(QStringLiteral("Bearer"));
  // FCanExit is False while an upload runs, and its state must not be overwritten by scLogin.
  SetStatusConn(FCanExit ? scLogin : scSendingData);
  return true;
}

// ---------------------------------------------------------------- error replies

void TMobile::ShowRegisterError(const THttpReply* AResponse) {
  QString text;
  if (!AResponse) text = QStringLiteral("خطای نامشخص در ثبتنام.");
  else if (AResponse->Status == 400) text = QStringLiteral("اطلاعات ثبتنام ناقص است.");
  else text = bodyOf(*AResponse);
  if (text.isEmpty()) text = QStringLiteral("ثبتنام ناموفق بود.");
  showError(text);
}

void TMobile::ShowLoginError(const THttpReply* AResponse) {
  QString text;
  if (!AResponse) text = QStringLiteral("خطای نامشخص در ورود.");
  else if (AResponse->Status == 400) text = QStringLiteral("اطلاعات وارد شده صحیح نیست.");
  else if (AResponse->Status == 401) text = QStringLiteral("رمز اشتباه است.");
  else if (AResponse->Status == 403) text = QStringLiteral("حساب کاربری غیرفعال است.");
  else if (AResponse->Status == 404) text = QStringLiteral("کاربر ثبت نشده است.");
  else text = bodyOf(*AResponse);
  if (text.isEmpty()) text = QStringLiteral("ورود ناموفق بود.");
  showError(text);
}

void TMobile::ShowRefreshError(const THttpReply* AResponse) {
  if (!AResponse) return;
  QString text;
  if (AResponse->Status == 400) text = QStringLiteral("توکن ارسالی ناقص است.");
  else if (AResponse->Status == 401) text = QStringLiteral("توکن معتبر نیست یا مهلت آن تمام شده است.");
  else if (AResponse->Status == 403) text = QStringLiteral("حساب کاربری غیرفعال است.");
  else if (AResponse->Status == 404) text = QStringLiteral("کاربر پیدا نشد.");
  else text = bodyOf(*AResponse);
  // Unlike the register and login errors there is no general text: a refresh runs without the user
  // having asked for it, so an unknown status with an empty body stays silent.
  if (text.isEmpty()) return;
  showError(text);
}
