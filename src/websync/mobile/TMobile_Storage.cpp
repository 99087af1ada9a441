// The sign-in and the service's address in tbl_MobileSetting, and the typed
// column reads and the expiry test the client and the upload share.
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include "core/TSecretStore.h"
#include "date/DateClock.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "mobile/TMobile.h"

namespace {

// The lowest-ID row takes the values; without a row one is inserted.
const char* kSaveSql =
    "WITH v(url, rt, tex, rex, at, did, dkey, dkex) AS ("
    "  VALUES (:UrlTolvaneReport::text, :RefreshToken::text, :TokenExpiresUtc::text, :RefreshExpiresUtc::text,"
    "          :AccessToken::text, :DeviceId::text, :DeviceApiKey::text, :DeviceApiKeyExpiresUtc::text)),"
    " first AS (SELECT ID FROM tbl_MobileSetting ORDER BY ID LIMIT 1),"
    " upd AS (UPDATE tbl_MobileSetting AS m SET UrlTolvaneReport = v.url, RefreshToken = v.rt,"
    "           TokenExpiresUtc = v.tex, RefreshExpiresUtc = v.rex, AccessToken = v.at, DeviceId = v.did,"
    "           DeviceApiKey = v.dkey, DeviceApiKeyExpiresUtc = v.dkex"
    "         FROM first, v WHERE m.ID = first.ID RETURNING m.ID)"
    " INSERT INTO tbl_MobileSetting (UrlTolvaneReport, RefreshToken, TokenExpiresUtc, RefreshExpiresUtc,"
    "   AccessToken, DeviceId, DeviceApiKey, DeviceApiKeyExpiresUtc)"
    " SELECT url, rt, tex, rex, at, did, dkey, dkex FROM v WHERE NOT EXISTS (SELECT 1 FROM first)";

// Reads the row that kSaveSql updates, the one with the lowest ID. Both statements must keep
// picking it the same way, or a save would go to one row and the next load would read another.
const char* kLoadSql =
    "SELECT UrlTolvaneReport, RefreshToken, TokenExpiresUtc, RefreshExpiresUtc, AccessToken, DeviceId, DeviceApiKey,"
    " DeviceApiKeyExpiresUtc FROM tbl_MobileSetting ORDER BY ID LIMIT 1";

}  // namespace

// Writes the whole of FAuthentication together with sMainURL, so a field that is empty in memory
// replaces the stored one. The two tokens and the device key go through Protect, while the expiry
// times and the device ID are stored as they are.
void TMobile::SaveAuthToDB() {
  const TAuthRecord& a = FAuthentication;
  // LoadAuthFromDB passes the same context to Reveal; change it in both places or not at all.
  const QString ctx = QString::fromLatin1(kSecretContext);
  const SqlParams params{{QStringLiteral("UrlTolvaneReport"), sMainURL},
                         {QStringLiteral("RefreshToken"), m_secrets->Protect(a.FRefreshToken, ctx)},
                         {QStringLiteral("TokenExpiresUtc"), a.FTokenExpiresUtc},
                         {QStringLiteral("RefreshExpiresUtc"), a.FRefreshExpiresUtc},
                         {QStringLiteral("AccessToken"), m_secrets->Protect(a.FToken, ctx)},
                         {QStringLiteral("DeviceId"), a.FDeviceId},
                         {QStringLiteral("DeviceApiKey"), m_secrets->Protect(a.FDeviceApiKey, ctx)},
                         {QStringLiteral("DeviceApiKeyExpiresUtc"), a.FDeviceApiKeyExpiresUtc}};
  TADOConnection& conn = dm().MainADOConnection;
  TTransaction tx(conn);
  // kSaveSql looks for a row and inserts one when it finds none, so two sessions overlapping on an
  // empty table could each insert. The lock statement therefore comes first, inside the same
  // transaction, as it does when ShowMobileSettig saves the address.
  dm().MainADOFun.ExecuteSQLCmd(QString::fromLatin1(kSettingLockSql), conn);
  dm().MainADOFun.ExecuteSQLCmd(QString::fromLatin1(kSaveSql), conn, params);
  tx.Commit();
  // Raised only after the commit, so an exception on the way leaves the flag as it was. An empty
  // refresh token does not lower it here; LoadAuthFromDB can.
  if (!a.FRefreshToken.isEmpty()) m_refreshStored = true;
}

// False means the table has no row, and then FAuthentication and sMainURL keep their values. True
// says only that a row was read: its tokens may still be empty or unreadable.
bool TMobile::LoadAuthFromDB() {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QString::fromLatin1(kLoadSql), dm().MainADOConnection);
  if (q.IsEmpty()) return false;
  const QString ctx = QString::fromLatin1(kSecretContext);
  auto text = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString().trimmed(); };
  TAuthRecord& a = FAuthentication;
  sMainURL = text("UrlTolvaneReport");
  a.FTokenExpiresUtc = text("TokenExpiresUtc");
  a.FRefreshExpiresUtc = text("RefreshExpiresUtc");
  a.FDeviceId = text("DeviceId");
  a.FDeviceApiKeyExpiresUtc = text("DeviceApiKeyExpiresUtc");
  // a value this computer cannot decrypt counts as expired: the token is
  // dropped, and the device is registered anew
  const TSecretStore::TSecret access = m_secrets->Reveal(text("AccessToken"), ctx);
  const TSecretStore::TSecret refresh = m_secrets->Reveal(text("RefreshToken"), ctx);
  const TSecretStore::TSecret key = m_secrets->Reveal(text("DeviceApiKey"), ctx);
  a.FToken = access.Value;
  a.FRefreshToken = refresh.Value;
  // Tells whether something is stored, not whether it can be used: a refresh token that cannot be
  // decrypted still counts, since its state is not ssEmpty.
  m_refreshStored = refresh.State != TSecretStore::ssEmpty;
  a.FDeviceApiKey = key.Value;
  // The device ID and the expiry describe the key that was lost, so they are dropped with it. An
  // ssEmpty key leaves both as loaded.
  if (key.State == TSecretStore::ssUnusable) {
    a.FDeviceId.clear();
    a.FDeviceApiKeyExpiresUtc.clear();
  }
  return true;
}

// ---------------------------------------------------------------- typed reads

QString TMobile::FieldAsString(const TADOQuery& Query, const QString& FieldName) {
  // A missing column and a NULL give the same default in all four typed reads, so a caller cannot
  // tell them apart from a stored empty text, zero or false.
  if (!Query.HasField(FieldName)) return QString();
  const TFieldValue v = Query.FieldByName(FieldName);
  return v.IsNull() ? QString() : v.AsString().trimmed();
}

qint32 TMobile::FieldAsInt(const TADOQuery& Query, const QString& FieldName) {
  // Keeps only the low 32 bits of the value; a column that can pass 2147483647 needs FieldAsInt64.
  return qint32(FieldAsInt64(Query, FieldName));
}

qint64 TMobile::FieldAsInt64(const TADOQuery& Query, const QString& FieldName) {
  if (!Query.HasField(FieldName)) return 0;
  const TFieldValue v = Query.FieldByName(FieldName);
  return v.IsNull() ? 0 : v.AsInteger();
}

double TMobile::FieldAsFloat(const TADOQuery& Query, const QString& FieldName) {
  if (!Query.HasField(FieldName)) return 0.0;
  const TFieldValue v = Query.FieldByName(FieldName);
  return v.IsNull() ? 0.0 : v.AsFloat();
}

bool TMobile::FieldAsBool(const TADOQuery& Query, const QString& FieldName) {
  if (!Query.HasField(FieldName)) return false;
  const TFieldValue v = Query.FieldByName(FieldName);
  return v.IsNull() ? false : v.AsBoolean();
}

// ---------------------------------------------------------------- expiry

bool TMobile::IsNearExpiry(const QString& AISO8601Utc, int ASkewMinutes) {
  // date, time, optional fraction (any number of digits), optional zone
  static const QRegularExpression re(QStringLiteral(
      "^(\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?\\s*(Z|[+-]\\d{2}(?::?\\d{2})?)?$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(AISO8601Utc.trimmed());
  // Text that is not a timestamp, the empty string included, counts as expired, so an unknown
  // lifetime is not taken for a valid one.
  if (!m.hasMatch()) return true;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QString frac = m.captured(7);
  // Brings the fraction to exactly three digits: "5" is padded to "500" and gives 500 ms,
  // "1234567" is cut to "123". Without the padding, .5 would be read as 5 ms.
  const int ms = frac.isEmpty() ? 0 : frac.left(3).leftJustified(3, QLatin1Char('0')).toInt();
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
  // The pattern checks only the shape, so 2024-02-30 or 25:00 gets this far and is caught here.
  if (!date.isValid() || !time.isValid()) return true;
  int offsetSeconds = 0;
  const QString zone = m.captured(8);
  if (!zone.isEmpty() && zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int hh = digits.left(2).toInt();
    // "+03:30" has become "0330", giving 3 hours and 30 minutes; "+03" has two digits and gets 0
    // minutes.
    const int mm = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    // The offset is subtracted below to reach UTC: 12:00+03:30 gives 12600 seconds and becomes
    // 08:30 UTC.
    offsetSeconds = (hh * 3600 + mm * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
  }
  // an instant without a zone is read as UTC
  const QDateTime instant = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
  const QDateTime limit = DateClock::now().toUTC().addSecs(qint64(ASkewMinutes) * 60);
  // An instant equal to the limit is already near expiry. With a skew of 5 minutes at 10:00:00,
  // 10:05:00 gives true and 10:05:01 gives false.
  return !(instant > limit);
}
