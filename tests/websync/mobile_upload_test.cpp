// The upload of the twenty-one tables to the fake service: the order of the
// deletions and posts, the headers, ASCII bodies, the rows the service holds
// against the database's (null rules, exact decimals, pages by a unique key in
// one snapshot), progress once per page, the history row, the failures, the
// token refreshed once on a 401, and closing the window during an upload.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "SeededCompany.h"
#include "WebSyncFixture.h"
#include "controls/TDBGrid.h"
#include "date/TDateCls.h"
#include "db/TADOQuery.h"
#include "security/TSecurity.h"
#include "upload/TThreadCallAPI.h"

using namespace websynctest;
using webtest::FakeWebService;
using webtest::ordered_json;

namespace {

// Shown once at the end of a complete upload; the tests compare the whole list of messages with
// it.
const QString kSent = QStringLiteral("اطلاعات با موفقیت ارسال شد.");

// Rows beside the shared test company: every table has rows in year 1, more
// tbl_Moeen rows than one page with codes repeated under two accounts, 450
// voucher lines (one on account 0), and a voucher of year 2 the upload of
// year 1 leaves out.
const char* const kExtraRows = R"SQL(
INSERT INTO tbl_Kol (Code, CName, iType, GroupCode) VALUES (701, 'کل آزمایشی یک', 0, 7), (702, 'کل آزمایشی دو', 1, NULL);
INSERT INTO tbl_Moeen (KolCode, Code, CName)
  SELECT k, c, 'معین ' || c FROM (VALUES (701), (702)) AS K (k), generate_series(1, 130) AS c;
INSERT INTO tbl_Telephone (CName, Mobile, Telephone, Email, Address, Comment, F1) VALUES
  ('دفتر مرکزی', '09120001122', '02188001122', 'office@example.com', 'تهران', NULL, 'یادداشت'),
  ('  انبار  ', NULL, '02144', NULL, NULL, 'ساعت 8 تا 16', NULL);
INSERT INTO tbl_Units (Code, CName, CodeTax) VALUES (3, 'بسته ', NULL);
UPDATE tbl_Second_Tafsili SET Etebar = 1234567890123456789012, PorsantPercent = 12.50 WHERE Code = 1;
UPDATE tbl_FactorKind SET bShowOtherTAX = NULL WHERE Code = (SELECT MIN(Code) FROM tbl_FactorKind);
INSERT INTO tbl_Payment_Detail (PayID, YearCode, Cash_Kol, Cash_Moeen, Cash_Taf1, Cash_Taf2, Cash_Money, CashKind,
    TarakoneshNum, FishNum, KarMozd, Comment) VALUES
  (1, 1, 101, 1, 0, 0, 1650000, 1, NULL, 'F-1', 0, 'نقد'),
  (2, 1, 101, 2, 1, 3, 100000, 2, 'T-9', NULL, 5000, NULL);
INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable)
  VALUES (1, 6, '1403/02/01', 'سند ماهانه', 1, 1, 1);
INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, Bes)
  SELECT 1, H.SanadID, CASE WHEN g = 1 THEN 0 ELSE 601 END, CASE WHEN g = 1 THEN 0 ELSE 2 END, 0, 0,
         CASE WHEN g % 2 = 0 THEN 1 END, 'ردیف ' || g,
         CASE WHEN g % 2 = 0 THEN 1000 * g ELSE 0 END, CASE WHEN g % 2 = 1 THEN 1000 * g ELSE 0 END
  FROM tbl_Document_Header AS H, generate_series(1, 436) AS g WHERE H.YearCode = 1 AND H.Sanad_Num = 6;
INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment) VALUES (2, 1, '1404/01/05', 'سال بعد');
INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Comment, Bed, Bes)
  SELECT 2, SanadID, 101, 1, 'سال بعد', 10, 0 FROM tbl_Document_Header WHERE YearCode = 2;
)SQL";

// Drops the common prefix of the endpoint, so "api/tables/account-kol" gives "account-kol", the
// name under which the service keeps the rows.
std::string tableOf(const TableDescriptor& d) { return d.Endpoint.mid(QStringLiteral("api/tables/").size()).toStdString(); }
// Takes the table name out of the count statement: the text after the first " FROM ", up to the
// next blank. "SELECT COUNT(*) FROM tbl_Moeen WHERE ..." would give "tbl_Moeen".
QString sourceOf(const TableDescriptor& d) { return d.CountSQL.section(QStringLiteral(" FROM "), 1).section(' ', 0, 0); }

// The database column a key of the service names.
QString columnOf(const std::string& key) {
  // Only keys that differ from their column by more than letter case are listed. Other keys pass
  // through as they are, so "kolcode" has to find KolCode by a lookup that ignores case. A new key
  // with a different spelling needs an entry here.
  static const std::map<std::string, QString> special{
      {"iLinkchenavar", "iLinkShenavar"}, {"faninim", "FaniNum"},     {"cashkol", "Cash_Kol"},
      {"cashmoeen", "Cash_Moeen"},         {"cashtaf1", "Cash_Taf1"},  {"cashtaf2", "Cash_Taf2"},
      {"cashmoney", "Cash_Money"},         {"showothertax", "bShowOtherTAX"}};
  auto it = special.find(key);
  return it != special.end() ? it->second : QString::fromStdString(key);
}

// True for text that is a number equal to zero, such as "0" or "0.00". Empty text does not parse
// and gives false, so callers test for it separately.
bool isZeroText(const QString& t) {
  bool ok = false;
  const double d = t.toDouble(&ok);
  return ok && d == 0;
}

// What one value sent for a column must be, whatever its kind: JSON null only
// for a NULL, empty or zero column; numbers equal by value, texts trimmed
// (cname of units and groups exactly), flags 1 as true.
std::string mismatch(const ordered_json& v, const QVariant& db, bool untrimmed) {
  // Returns an empty string when the value fits and a description of the difference otherwise. The
  // check follows the kind of the JSON value, not that of the column, so it accepts both null and
  // 0 for a column that is NULL. Which of the two a column must send is pinned by the single
  // checks in the test itself.
  const QString text = db.isNull() ? QString() : db.toString();
  if (v.is_null()) {
    // Null also stands for blanks and for zero, since a code of 0 means that no account or cost
    // centre is set.
    if (db.isNull() || text.trimmed().isEmpty() || isZeroText(text)) return {};
    return "null for " + text.toStdString();
  }
  if (v.is_boolean()) {
    const bool expected = !db.isNull() && text.toInt() != 0;
    return v.get<bool>() == expected ? std::string() : "flag " + v.dump() + " for " + text.toStdString();
  }
  if (v.is_number()) {
    // A NULL column sent as a number has to be 0.
    const long double expected = db.isNull() ? 0 : std::stold(text.toStdString());
    const long double got = v.get<double>();
    // The tolerance is relative for large values and absolute below 1: 1650000 may differ by
    // 0.00165. A double cannot hold every digit of a very long number, so exactness is proved
    // elsewhere on the raw body.
    return std::fabs(double(got - expected)) <= 1e-9 * std::max<long double>(1, std::fabs(double(expected)))
               ? std::string()
               : "number " + v.dump() + " for " + text.toStdString();
  }
  if (v.is_string()) {
    // A NULL column sent as text is expected as the empty string, because text is empty in that
    // case.
    const QString expected = untrimmed ? text : text.trimmed();
    return QString::fromStdString(v.get<std::string>()) == expected ? std::string()
                                                                    : "text " + v.dump() + " for '" + text.toStdString() + "'";
  }
  return "unexpected " + v.dump();
}

}  // namespace

class UploadTest : public SeededWebSyncTest {
 protected:
  void SetUp() override {
    SeededWebSyncTest::SetUp();
    // A failed ASSERT in the base class returns from that function alone, so without this line the
    // inserts would run against a company that was not set up.
    if (HasFatalFailure()) return;
    // The statements hold Persian text in UTF-8; the conversion is spelled out so that it does not
    // depend on a default encoding.
    exec(QString::fromUtf8(kExtraRows));
  }

  // Starts an upload from the window's button and waits for its end.
  void upload() {
    mobile->FFormMobile->btnSendData->click();
    // The wait keeps the event loop turning, which the upload needs to report progress and to end.
    // The thread pointer becoming null is the sign that it is over, and two minutes is the limit.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !mobile->FThreadSendTables; }, 120000)) << "the upload did not end";
  }

  std::vector<webtest::WebRequest> tableRequests() const {
    std::vector<webtest::WebRequest> out;
    for (const auto& r : fake.Log())
      if (r.path.rfind(FakeWebService::kTables, 0) == 0) out.push_back(r);
    return out;
  }

  // The service's rows of a table against the database's, in the upload's order.
  void expectRowsEqual(const TableDescriptor& d, int year) {
    // Rows are paired by position, so the query below has to use the upload's own order. With
    // another order the values would be compared with the wrong rows even if all of them had
    // arrived.
    const auto posted = fake.Rows(tableOf(d));
    TADOQuery q;
    SqlParams p;
    QString sql = QStringLiteral("SELECT * FROM ") + sourceOf(d);
    if (d.HasYearFilter) {
      sql += QStringLiteral(" WHERE YearCode = :y");
      p.add("y", year);
    }
    q.Open(dm->MainADOConnection, sql + QStringLiteral(" ORDER BY ") + d.OrderField, p);
    // An ASSERT, because the loop below indexes the posted rows by the database's row number and
    // would run past the end if fewer had arrived.
    ASSERT_EQ(int(posted.size()), q.RecordCount()) << tableOf(d);
    // Names of units and goods groups are sent with their blanks; in the other tables text is
    // trimmed before it is sent.
    const bool untrimmedName = d.Kind == tkUnits || d.Kind == tkGoodsGroup;
    int row = 0;
    for (q.First(); !q.Eof(); q.Next(), ++row) {
      // The loop goes over the keys that were sent. A column that is not sent at all goes
      // unnoticed here, which is why the test also pins the full key list for the voucher lines.
      for (const auto& [key, v] : posted[row].items()) {
        const QString column = columnOf(key);
        ASSERT_TRUE(q.HasField(column)) << tableOf(d) << " sends " << key;
        const std::string m = mismatch(v, q.FieldByName(column).Value(), untrimmedName && key == "cname");
        EXPECT_EQ(m, "") << tableOf(d) << " row " << row << " key " << key;
      }
    }
  }

  // The posted row of a table whose key has this value.
  ordered_json postedRow(const std::string& table, const std::string& key, const ordered_json& value) {
    for (const auto& r : fake.Rows(table))
      if (r.contains(key) && r[key] == value) return r;
    ADD_FAILURE() << table << " has no row with " << key << " = " << value.dump();
    return ordered_json();
  }
};

TEST_F(UploadTest, EveryTableReachesTheServiceAsTheDatabaseHoldsIt) {
  const QString today = TDateCls().GetTodayShamsiDate();
  int progressSteps = 0;
  // valueChanged fires when the value really changes, so a step that left the bar where it was
  // would be missed in the count. Values of 0 are skipped because they are resets and not
  // progress.
  QObject::connect(mobile->FFormMobile->ProgBarMain, &QProgressBar::valueChanged, [&](int v) { progressSteps += v > 0; });
  upload();
  EXPECT_EQ(fake.AllProblems(), "");
  EXPECT_EQ(answers.texts(), QStringList({kSent}));
  EXPECT_EQ(answers.entries.value(0).kind, int(InfoMsg));

  // the deletions from the voucher lines back to the settings, then the posts
  // forward, each table in pages of 200
  std::vector<std::string> expected;
  // All deletions come before the first post and run through the table list backwards; the posts
  // then follow it forwards.
  for (int i = kTableCount - 1; i >= 0; --i) expected.push_back("DELETE " + tableOf(ArryOfTableDescriptors[i]));
  int rowsSent = 0, posts = 0;
  for (const TableDescriptor& d : ArryOfTableDescriptors) {
    // Counted with a statement built here, so that a wrong year filter in the upload's own count
    // would show up as a difference.
    const int n = value(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                            .arg(sourceOf(d), d.HasYearFilter ? QStringLiteral(" WHERE YearCode = 1") : QString()))
                      .toInt();
    // An empty table would have no post to check, so each one must have rows for the test to mean
    // anything.
    ASSERT_GT(n, 0) << tableOf(d);
    rowsSent += n;
    // One page for each 200 rows begun: 275 rows make pages 0 and 1, while exactly 200 rows make
    // one page and no empty second.
    for (int page = 0; page * 200 < n; ++page, ++posts) expected.push_back("POST " + tableOf(d));
  }
  std::vector<std::string> got;
  const auto requests = tableRequests();
  for (const auto& r : requests) got.push_back(r.method + " " + r.path.substr(std::string(FakeWebService::kTables).size()));
  // One comparison covers the order, the number of pages and the absence of any repeated or extra
  // request.
  EXPECT_EQ(got, expected);
  std::vector<size_t> voucherPages;
  for (const auto& r : fake.Log("POST", "/api/tables/document-detail")) voucherPages.push_back(r.json.size());
  // 450 lines give two full pages and a last one of 50.
  EXPECT_EQ(voucherPages, (std::vector<size_t>{200, 200, 50}));
  // This table must span pages, because its codes repeat under two accounts and paging by Code
  // alone could lose or repeat rows at the page boundary.
  ASSERT_GT(fake.Log("POST", "/api/tables/account-moeen").size(), 1u);

  // the sign-in on every request; plain ASCII bodies with Persian as "\u"
  const std::string access = fake.IssuedAccessTokens().back();
  const auto device = fake.Devices().back();
  for (const auto& r : requests) {
    EXPECT_EQ(r.Header("authorization"), "Bearer " + access) << r.path;
    EXPECT_EQ(r.Header("x-device-token"), device.id) << r.path;
    EXPECT_EQ(r.Header("x-api-key"), device.apiKey) << r.path;
    EXPECT_EQ(r.Header("accept"), "application/json") << r.path;
    if (r.method == "POST") { EXPECT_EQ(r.Header("content-type"), "application/json") << r.path; }
    // The bytes are read as unsigned on purpose. Where char is signed, a byte above 0x7F would be
    // negative and pass the comparison.
    for (unsigned char c : r.body) ASSERT_LT(c, 0x80) << r.path;
  }
  const std::string kolBody = fake.Log("POST", "/api/tables/account-kol").at(0).body;
  // Besides the escaping this pins lower-case hex digits and the Persian form of the last letter,
  // U+06CC.
  EXPECT_NE(kolBody.find(R"("cname":"\u0645\u0648\u062c\u0648\u062f\u06cc)"), std::string::npos) << kolBody;

  // the rows, value by value
  for (const TableDescriptor& d : ArryOfTableDescriptors) expectRowsEqual(d, seeded::kYear);
  // 15 rows from the shared company, and 130 codes under each of the two accounts added here.
  EXPECT_EQ(fake.Rows("account-moeen").size(), 15u + 260u);
  // A code is unique only together with its account, hence the pairs. The set drops duplicates, so
  // 275 pairs from 275 posted rows means that no page repeated a row of another.
  std::set<std::pair<int, int>> moeen;
  for (const auto& r : fake.Rows("account-moeen")) moeen.insert({r["kolcode"].get<int>(), r["code"].get<int>()});
  EXPECT_EQ(moeen.size(), 275u);  // no row twice
  // The voucher of year 2 among the extra rows is there to be left out.
  for (const auto& r : fake.Rows("document-header")) EXPECT_EQ(r["yearcode"], 1);

  // the null rules and exact numbers the fixture was made for
  const auto detail = fake.Rows("document-detail");
  std::vector<std::string> keys;
  for (const auto& [k, v] : detail.at(0).items()) keys.push_back(k);
  // The order counts as well: ordered_json keeps the keys as they came in the body.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "yearcode", "sanadid", "comment", "bed", "bes", "kol", "moeen",
                                            "firsttaf", "secondtaf", "costcode", "checkguid", "tik", "rizgardesh"}));
  const auto onZero = postedRow("document-detail", "comment", "ردیف 1");
  EXPECT_TRUE(onZero["kol"].is_null());
  EXPECT_TRUE(onZero["costcode"].is_null());
  EXPECT_EQ(postedRow("document-detail", "comment", "ردیف 2")["costcode"], 1);
  const auto yoghurt = postedRow("inventory-goods", "code", "1002");
  EXPECT_TRUE(yoghurt["unit2code"].is_null());
  EXPECT_EQ(yoghurt["unitcode"], 1);
  EXPECT_EQ(yoghurt["price_2"], 0);  // NULL without a rule
  EXPECT_EQ(postedRow("inventory-goods", "code", "1001")["unit2code"], 1);
  EXPECT_TRUE(postedRow("inventory-units", "code", 3)["codetax"].is_null());
  EXPECT_EQ(postedRow("inventory-units", "code", 2)["codetax"], 0);
  // The blank at the end of the name has to survive, in contrast to the telephone entry below,
  // whose blanks are cut off.
  EXPECT_EQ(postedRow("inventory-units", "code", 3)["cname"], "بسته ");
  // This entry has no mobile number in the database, and the column goes out as an empty string
  // instead of null.
  EXPECT_EQ(postedRow("account-telephone", "mobile", "")["cname"], "انبار");
  EXPECT_TRUE(fake.Rows("invoice-factorkind").at(0)["showothertax"].is_null());
  EXPECT_TRUE(postedRow("payment-paymentheader", "payid", 2)["costcode"].is_null());
  EXPECT_EQ(postedRow("invoice-factorheader", "factorid", 101)["number"], "");
  const std::string partyBody = fake.Log("POST", "/api/tables/account-second-tafsili").at(0).body;
  // Looked for in the raw body, because parsing would turn these 22 digits into a rounded double
  // and hide a loss. An exact match shows that the number was written from its decimal text.
  EXPECT_NE(partyBody.find(R"("etebar":1234567890123456789012,)"), std::string::npos);
  EXPECT_NE(partyBody.find(R"("porsantpercent":12.5,)"), std::string::npos);

  // progress once per deletion and once per page
  EXPECT_EQ(progressSteps, kTableCount + posts);
  // The full length is made of the rows to send plus GCountOfTables units for each table, which
  // gives the deletions a share of the bar.
  EXPECT_EQ(mobile->FFormMobile->ProgBarMain->maximum(), rowsSent + kTableCount * GCountOfTables);

  // the history row, shown as the grid's current row
  EXPECT_EQ(rows("SELECT SendDate, UserID, SendSuccfully, DocumentCount, FactorCount, PaymentCount, "
                 "ErrorMessage IS NULL FROM tbl_MobileSendHistoy"),
            QStringList({today + "|1|1|6|4|2|true"}));
  TDBGrid* grid = mobile->FFormMobile->DBGridList;
  ASSERT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->CurrentViewRow(), 0);
  EXPECT_EQ(grid->Model()->data(grid->Model()->index(0, 2), Qt::DisplayRole).toString(), today);
  EXPECT_TRUE(mobile->FCanExit);
  EXPECT_FALSE(mobile->FFormMobile->pnlProgressBar->isVisibleTo(mobile->FFormMobile));
  settle();
  EXPECT_EQ(mobile->scStatusConn, scLogin);

  // a year without invoices, payments or vouchers: their tables are only deleted
  exec("DELETE FROM tbl_Document_Header WHERE YearCode = 2");
  // The upload takes its year from this field, so changing it is enough to send another year with
  // the same window.
  dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
  fake.ClearLog();
  answers.entries.clear();
  upload();
  EXPECT_EQ(answers.texts(), QStringList({kSent}));
  for (const TableDescriptor& d : ArryOfTableDescriptors) {
    EXPECT_EQ(fake.Log("DELETE", "/api/tables/" + tableOf(d)).size(), 1u) << tableOf(d);
    // Tables without a year filter are posted again in full; those with one have nothing to post,
    // and no empty page is sent for them.
    EXPECT_EQ(fake.Log("POST", "/api/tables/" + tableOf(d)).empty(), d.HasYearFilter) << tableOf(d);
    if (d.HasYearFilter) { EXPECT_TRUE(fake.Rows(tableOf(d)).empty()) << tableOf(d); }
  }
  // The second upload adds a row of its own and leaves the first as it was.
  EXPECT_EQ(rows("SELECT SendSuccfully, DocumentCount, FactorCount, PaymentCount FROM tbl_MobileSendHistoy ORDER BY ID"),
            QStringList({"1|6|4|2", "1|0|0|0"}));
  settle();
}

TEST_F(UploadTest, EachFailureEndsTheUploadWithAFailedHistoryRow) {
  // Taken before any case runs, since the case with the 401 replaces the access token and the
  // first case needs the one in use.
  const std::string access = fake.IssuedAccessTokens().back();
  const std::string key = fake.Devices().back().apiKey;
  // A row names the request to break, how often it breaks and what must follow. The deletions
  // precede all posts, so a failed deletion means that nothing was posted. The 401 case fails
  // twice, the first request and its repetition after the refresh, and still allows one refresh
  // only.
  struct Case {
    const char* name;
    std::string method, path;
    int status;
    std::string body;
    int times;
    QString message;
    bool posted;  // whether any table was posted before the failure
    int refreshes;
  } cases[] = {
      // before the refresh below changes the token
      {"a reply that repeats the secrets", "POST", "/api/tables/account-moeen", 400,
       "bad token " + access + " key " + key, 1,
       "Post failed for " + q(fake.baseUrl()) + "/api/tables/account-moeen: 400 bad token *** key ***", true, 0},
      {"a deletion the service does not know the device for", "DELETE", "/api/tables/document-detail", 404,
       R"({"message":"Device not registered"})", 1, QStringLiteral("دستگاه ثبت نشده است، ابتدا دستگاه را ثبت کنید."),
       false, 0},
      {"401 again after the refresh", "DELETE", "/api/tables/document-detail", 401, R"({"message":"expired"})", 2,
       QStringLiteral("احراز هویت انجام نشده است، دوباره وارد شوید"), false, 1},
      {"500 on a post", "POST", "/api/tables/account-kol", 500, "boom", 1,
       "Post failed for " + q(fake.baseUrl()) + "/api/tables/account-kol: 500 boom", true, 0},
      {"a deletion answered 500", "DELETE", "/api/tables/payment-check", 500, "down", 1,
       QStringLiteral("Delete failed for api/tables/payment-check: 500 down"), false, 0},
  };
  int history = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.ClearLog();
    answers.entries.clear();
    fake.Fail(c.method, c.path, c.status, c.body, c.times);
    upload();
    // Removes what a case did not use up, so that it cannot hit the next upload.
    fake.ClearFailures();
    ++history;
    EXPECT_EQ(answers.texts(), QStringList({c.message}));
    EXPECT_EQ(answers.entries.value(0).kind, int(ErrorMsg));
    // The next case starts from this state without a reset, which also shows that a failed upload
    // does not block another try.
    EXPECT_EQ(mobile->scStatusConn, scErrorSendingData);
    EXPECT_TRUE(mobile->FCanExit);
    bool anyPost = false;
    for (const auto& r : tableRequests()) anyPost = anyPost || r.method == "POST";
    EXPECT_EQ(anyPost, c.posted);
    EXPECT_EQ(fake.Log("POST", FakeWebService::kRefresh).size(), size_t(c.refreshes));
    // The counts are filled in although the upload failed, and the stored error text is the same
    // as the message shown.
    EXPECT_EQ(rows("SELECT SendSuccfully, DocumentCount, FactorCount, PaymentCount, ErrorMessage FROM "
                   "tbl_MobileSendHistoy ORDER BY ID DESC LIMIT 1"),
              QStringList({"0|6|4|2|" + c.message}));
    // One new row for each attempt, however early it failed.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_MobileSendHistoy").toInt(), history);
    EXPECT_EQ(mobile->FFormMobile->CurrentErrorMessage(), c.message);  // the grid stands on it
  }
  // Looks through all the history rows at the end, including the token the refresh brought, since
  // an error text kept in the database must not hold a secret.
  const QString all = rows("SELECT ErrorMessage FROM tbl_MobileSendHistoy").join("\n");
  for (const auto& t : fake.IssuedAccessTokens()) EXPECT_FALSE(all.contains(q(t)));
  EXPECT_FALSE(all.contains(q(key)));
}

TEST_F(UploadTest, A401IsAnsweredByOneRefreshAndTheUploadGoesOnWithTheNewToken) {
  const std::string before = fake.IssuedAccessTokens().back();
  // A single 401 on the first request of the upload, so the repeated request gets the service's
  // normal answer.
  fake.Fail("DELETE", "/api/tables/document-detail", 401, R"({"message":"expired"})", 1);
  upload();
  EXPECT_EQ(answers.texts(), QStringList({kSent}));
  ASSERT_EQ(fake.Log("POST", FakeWebService::kRefresh).size(), 1u);
  const std::string after = fake.IssuedAccessTokens().back();
  // Without a different token the comparisons below could not tell the requests before the refresh
  // from those after it.
  ASSERT_NE(after, before);
  const auto requests = tableRequests();
  ASSERT_GT(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("authorization"), "Bearer " + before);
  // Index 0 is the refused deletion. Index 1 is its repetition, and from there on the new token
  // must be used, in the posts too.
  for (size_t i = 1; i < requests.size(); ++i) EXPECT_EQ(requests[i].Header("authorization"), "Bearer " + after);
  EXPECT_EQ(fake.Log("DELETE", "/api/tables/document-detail").size(), 2u);  // the same request again
  EXPECT_EQ(revealed("AccessToken"), q(after));                             // stored at once
  EXPECT_EQ(mobile->FAuthentication.FToken, q(after));
  EXPECT_EQ(fake.AllProblems(), "");
  settle();
}

TEST_F(UploadTest, EditsMadeDuringTheUploadNeitherShiftAPageNorChangeTheCounts) {
  // Read before the upload begins and in its order, by Code and then by account, so that the two
  // lists can be compared directly.
  const QStringList before = rows("SELECT KolCode, Code FROM tbl_Moeen ORDER BY Code, KolCode");
  // the first page of tbl_Moeen is read and on its way: another computer now
  // deletes one of its rows and adds rows that sort before and after it
  fake.Hold("POST", "/api/tables/account-moeen");
  // The button is clicked directly, because upload() would wait for an end that cannot come while
  // the service holds the request.
  mobile->FFormMobile->btnSendData->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return fake.Holding(); }, 60000));
  // A connection of its own, so the edits are committed outside the snapshot the upload reads
  // from, as another computer's would be.
  TADOConnection other;
  ASSERT_TRUE(other.open(dm->MainADOConnection.params()));
  TADO().ExecuteSQLCmd(
      "DELETE FROM tbl_Moeen WHERE KolCode = 101 AND Code = 1; "
      "INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (702, 0, 'تازه'), (702, 500, 'تازه دو'); "
      "INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Comment, Bed, Bes) "
      "  SELECT 1, SanadID, 101, 1, 'تازه', 5, 0 FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 1",
      other);
  fake.Release();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !mobile->FThreadSendTables; }, 120000));
  EXPECT_EQ(answers.texts(), QStringList({kSent}));
  QStringList sent;
  for (const auto& r : fake.Rows("account-moeen"))
    sent << QStringLiteral("%1|%2").arg(r["kolcode"].get<int>()).arg(r["code"].get<int>());
  EXPECT_EQ(sent, before);  // as it stood when the upload began
  // Still 450, although a line was added to a voucher of the same year while its table was waiting
  // for its turn.
  EXPECT_EQ(fake.Rows("document-detail").size(), 450u);
  settle();
}

TEST_F(UploadTest, ClosingDuringAnUploadIsRefusedOnceAndStopsIt) {
  TfrmMobile* f = mobile->FFormMobile;
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  settle();
  // Holding the request keeps the upload in the middle of its work for as long as the checks need,
  // without depending on timing.
  fake.Hold("POST", "/api/tables/account-kol");
  f->btnSendData->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return fake.Holding(); }, 60000));
  EXPECT_TRUE(f->pnlProgressBar->isVisible());
  EXPECT_FALSE(f->lblTitle->text().isEmpty());
  f->close();
  EXPECT_TRUE(f->isVisible());  // refused while the upload runs
  // The refused close is remembered as a request to stop, and the worker acts on it once the held
  // reply has arrived.
  EXPECT_TRUE(mobile->FCloseRequset);
  fake.Release();
  // the upload stops at its next check and lets the window go; the close that
  // follows waits for the upload's end
  ASSERT_TRUE(QTest::qWaitFor([this] { return mobile->FCanExit; }, 60000));
  f->close();
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(mobile->FThreadSendTables);
  // The stop is reported once and takes the path of a failure: a history row with success 0 and
  // the same text.
  EXPECT_EQ(answers.texts(), QStringList({TThreadCallAPI::kStopped}));
  EXPECT_EQ(rows("SELECT SendSuccfully, ErrorMessage FROM tbl_MobileSendHistoy"),
            QStringList({"0|" + TThreadCallAPI::kStopped}));
  // The held table was the last one posted; no further table was begun after the stop.
  EXPECT_TRUE(fake.Log("POST", "/api/tables/account-moeen").empty());
}

// Zeros at the end of the fraction go, and the point with them when nothing is left: "9.000"
// becomes "9", while the zeros of "1500" stay because they belong to the whole part. NULL and
// negative zero both give "0". The long value shows that the text does not pass through a double.
TEST(UploadValues, DecimalsKeepTheirExactText) {
  struct Case {
    QVariant in;
    const char* out;
  } cases[] = {{"12.50", "12.5"}, {"9.000", "9"},  {"-0.00", "0"},   {"1500", "1500"},
               {QVariant(), "0"}, {"0.125", "0.125"}, {"1234567890123456789012.10", "1234567890123456789012.1"}};
  for (const Case& c : cases) EXPECT_EQ(TThreadCallAPI::DecimalText(c.in), c.out) << c.in.toString().toStdString();
}
