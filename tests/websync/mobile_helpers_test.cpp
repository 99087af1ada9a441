// The web service client's pure helpers: the URL join, the phone's normal
// form, the expiry test under a fixed clock, the token replies, and the typed
// column reads the upload uses.
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "date/DateClock.h"
#include "db/TADOQuery.h"
#include "mobile/TMobile.h"
#include "mobile/TfrmMobileLogin.h"

namespace {

// Checks the web client's helpers against tables of inputs and expected results, one loop per
// table. ClockGuard puts a fixed instant behind DateClock and hands back an empty function when it
// goes out of scope, so a pinned time does not reach later tests. The token parser answers in two
// ways, through its reference arguments and through the FAuthentication fields of the TMobile it
// is called on, and each way has its own test. The column readers need a database, but their one
// row is made of constants and uses no table.
struct ClockGuard {
  explicit ClockGuard(const QDateTime& at) {
    // The instant is captured by copy, because the reference passed to the constructor may be gone
    // when the clock is next read.
    DateClock::setNow([at] { return at; });
  }
  ~ClockGuard() { DateClock::setNow({}); }
};

}  // namespace

TEST(MobileHelpers, BuildUrlJoinsWithExactlyOneSlash) {
  struct Case {
    const char* main;
    const char* path;
    const char* url;
  } cases[] = {
      {"http://10.0.0.5:8080", "api/health", "http://10.0.0.5:8080/api/health"},
      {"http://10.0.0.5:8080/", "/api/health", "http://10.0.0.5:8080/api/health"},
      {"http://10.0.0.5:8080/", "api/health", "http://10.0.0.5:8080/api/health"},
      {"http://10.0.0.5:8080", "/api/health", "http://10.0.0.5:8080/api/health"},
      // only one character is taken from each side
      {"http://h//", "//p", "http://h///p"},
      {"", "api/auth/login", "/api/auth/login"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TMobile::BuildUrl(c.main, c.path), QString::fromLatin1(c.url)) << c.main << " + " << c.path;
}

TEST(MobileHelpers, NormalizeIranPhone) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"+98 912 345 6789", "09123456789"},
      {"0098-912-345-6789", "09123456789"},
      {"989123456789", "09123456789"},
      {"09123456789", "09123456789"},
      {"9123456789", "9123456789"},
      // other digit scripts are dropped, not read
      {"۰۹۱۲۳۴۵۶۷۸۹", ""},
      {"abc", ""},
      {"", ""},
  };
  // "0098-912-345-6789" first loses its dashes, and then the leading 0098 becomes 0, giving
  // 09123456789. Ten digits without a prefix stay as they are, with no zero added. Input is read
  // as UTF-8 for the Persian digits, while the results are plain ASCII.
  for (const Case& c : cases)
    EXPECT_EQ(TfrmMobileLogin::NormalizeIranPhone(QString::fromUtf8(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(MobileHelpers, IsNearExpiryUnderTheTestClock) {
  // the computer's clock says 12:00 in Tehran, 08:30 UTC
  const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), QTimeZone("Asia/Tehran"));
  ClockGuard clock(now);
  const QDateTime utc = now.toUTC();
  // Gives whole seconds with a trailing Z, so the rows around the five-minute limit are exact:
  // 08:35:00 is still near and 08:35:01 is not.
  auto iso = [](const QDateTime& t) { return t.toUTC().toString(Qt::ISODate); };
  struct Case {
    QString text;
    bool near;
  } cases[] = {
      {QString(), true},
      {QStringLiteral("not a date"), true},
      {QStringLiteral("2025-13-45T10:00:00Z"), true},
      {iso(utc.addSecs(-60)), true},
      {iso(utc.addSecs(4 * 60)), true},
      {iso(utc.addSecs(5 * 60)), true},  // not strictly later than now + 5 minutes
      {iso(utc.addSecs(5 * 60 + 1)), false},
      {iso(utc.addSecs(3600)), false},
      // a zone-less instant is UTC; an offset is honoured; seven-digit fractions are read
      {QStringLiteral("2025-03-01T09:30:00"), false},
      {QStringLiteral("2025-03-01T12:03:00+03:30"), true},
      {QStringLiteral("2025-03-01T13:30:00+03:30"), false},
      {QStringLiteral("2025-03-01T09:30:00.1234567Z"), false},
  };
  // Text that cannot be read counts as near expiry. The offset rows work out in UTC: 12:03+03:30
  // is 08:33, inside the limit of 08:35, and 13:30+03:30 is 10:00, outside it. The zone-less 09:30
  // would be 06:00 UTC if taken as Tehran time, and so already past; expecting false proves it is
  // read as UTC.
  for (const Case& c : cases) EXPECT_EQ(TMobile::IsNearExpiry(c.text, 5), c.near) << c.text.toStdString();
}

TEST(MobileHelpers, TryParseTokenEx) {
  struct Case {
    const char* name;
    QString text;
    bool ok;
    const char* access;
    const char* refresh;
    const char* expires;
    const char* type;
    int expiresIn;
  } cases[] = {
      {"full reply",
       R"({"token":"A1","refreshtoken":"R1","expiresatutc":"2025-03-01T10:00:00Z","expiresin":3600,"tokentype":"Bearer"})",
       true, "A1", "R1", "2025-03-01T10:00:00Z", "Bearer", 3600},
      {"jwt in place of token", R"({"jwt":"J1","refreshtoken":"R2"})", true, "J1", "R2", "", "", 0},
      {"an empty token falls back to jwt", R"({"token":"","jwt":"J2"})", true, "J2", "", "", "", 0},
      {"no expiresatutc", R"({"token":"A3","refreshtoken":"R3"})", true, "A3", "R3", "", "", 0},
      {"a bare token", "  bare-token-123 \n", true, "bare-token-123", "", "", "Bearer", 0},
      {"an array is a bare text", "[1]", true, "[1]", "", "", "Bearer", 0},
      {"an object without a token", R"({"refreshtoken":"R4"})", false, "", "R4", "", "", 0},
      {"nothing", "   ", false, "", "", "", "Bearer", 0},
      {"numbers are taken as text", R"({"token":12345,"expiresin":"60"})", true, "12345", "", "", "", 0},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that fields filled by one reply cannot affect the next.
    TMobile m;
    QString access, refresh, expires, type;
    // Starts at -1 so that an expected 0 proves the parser wrote it. That includes the quoted
    // "60", which is not read as a number even though a numeric token is accepted as text.
    int expiresIn = -1;
    EXPECT_EQ(m.TryParseTokenEx(c.text, access, refresh, expires, type, expiresIn), c.ok) << c.name;
    EXPECT_EQ(access, QString::fromLatin1(c.access)) << c.name;
    // The refresh token is checked after a failed parse too: an object without a token returns
    // false but still hands over its "R4". The type is "Bearer" for text that is not an object,
    // even when blank, and stays empty for an object that names none.
    EXPECT_EQ(refresh, QString::fromLatin1(c.refresh)) << c.name;
    EXPECT_EQ(expires, QString::fromLatin1(c.expires)) << c.name;
    EXPECT_EQ(type, QString::fromLatin1(c.type)) << c.name;
    EXPECT_EQ(expiresIn, c.expiresIn) << c.name;
  }
}

TEST(MobileHelpers, TokenRepliesFillTheUserFieldsOnlyWhenPresent) {
  TMobile m;
  // Old values are put in first, to tell a field that was left alone from one that was
  // overwritten. The empty email in the reply must not replace the kept one, while the expiry must
  // change.
  m.FAuthentication.FEmail = QStringLiteral("kept@example.com");
  m.FAuthentication.FRefreshExpiresUtc = QStringLiteral("old");
  QString a, r, e, t;
  int s = 0;
  ASSERT_TRUE(m.TryParseTokenEx(
      QStringLiteral(R"({"token":"A","userid":42,"email":"","role":"Owner","firstname":"علی","lastname":"رضایی",)"
                     R"("refreshexpiresutc":"2025-04-01T00:00:00Z"})"),
      a, r, e, t, s));
  // The reply carries the number 42, and the field holds it as text.
  EXPECT_EQ(m.FAuthentication.FUserId, "42");
  EXPECT_EQ(m.FAuthentication.FEmail, "kept@example.com");
  EXPECT_EQ(m.FAuthentication.FRole, "Owner");
  EXPECT_EQ(m.FAuthentication.FFirstName, QStringLiteral("علی"));
  EXPECT_EQ(m.FAuthentication.FLastName, QStringLiteral("رضایی"));
  EXPECT_EQ(m.FAuthentication.FRefreshExpiresUtc, "2025-04-01T00:00:00Z");
  // "refreshexpiresatutc" wins over the older key
  ASSERT_TRUE(m.TryParseTokenEx(
      QStringLiteral(R"({"token":"A","refreshexpiresatutc":"2026-01-01T00:00:00Z","refreshexpiresutc":"x"})"), a, r, e, t,
      s));
  EXPECT_EQ(m.FAuthentication.FRefreshExpiresUtc, "2026-01-01T00:00:00Z");
}

class MobileFieldReads : public testsupport::DbTest {};

TEST_F(MobileFieldReads, NullAndMissingFieldsGiveTheEmptyValues) {
  TADOQuery q;
  // The casts fix each column's type, so every reader meets a known type, a null or a name that is
  // not in the row.
  dm->MainADOFun.FillADOQuery(q,
                              QStringLiteral("SELECT '  text  '::varchar AS s, NULL::varchar AS ns, 7::integer AS i, "
                                             "9000000000::bigint AS big, NULL::integer AS ni, 2.5::numeric AS f, "
                                             "1::smallint AS b, 0::smallint AS nb, NULL::smallint AS bnull"),
                              dm->MainADOConnection);
  // The spaces around the stored text are trimmed.
  EXPECT_EQ(TMobile::FieldAsString(q, "s"), "text");
  EXPECT_EQ(TMobile::FieldAsString(q, "ns"), "");
  EXPECT_EQ(TMobile::FieldAsString(q, "missing"), "");
  // The column is named i, so this also shows that names are matched without regard to case.
  EXPECT_EQ(TMobile::FieldAsInt(q, "I"), 7);
  EXPECT_EQ(TMobile::FieldAsInt(q, "ni"), 0);
  // Larger than 2147483647, so a read through a 32-bit int would not give this value.
  EXPECT_EQ(TMobile::FieldAsInt64(q, "big"), 9000000000LL);
  EXPECT_EQ(TMobile::FieldAsInt64(q, "missing"), 0);
  EXPECT_DOUBLE_EQ(TMobile::FieldAsFloat(q, "f"), 2.5);
  EXPECT_DOUBLE_EQ(TMobile::FieldAsFloat(q, "missing"), 0.0);
  EXPECT_TRUE(TMobile::FieldAsBool(q, "b"));
  EXPECT_FALSE(TMobile::FieldAsBool(q, "nb"));
  // A null and a missing column both read as false, so a caller cannot tell them from a stored 0.
  EXPECT_FALSE(TMobile::FieldAsBool(q, "bnull"));
  EXPECT_FALSE(TMobile::FieldAsBool(q, "missing"));
}
