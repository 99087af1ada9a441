// The tax invoice JSON of a submission record: the checks in their order, the
// members the authority reads, and a text that always parses.
#include <QJsonArray>
#include <QLocale>

#include <QSettings>
#include <QTemporaryDir>

#include "TMakeFactorJSON.h"
#include "TTaxLibrarySettings.h"
#include "TfrmMovadianJson.h"
#include "TaxSubmitFixture.h"
#include "core/AppPaths.h"
#include "core/TSecretStore.h"

namespace {

using namespace taxsubmittest;

// The JSON text of one value, as a peer reads it back.
QString jtext(const QJsonValue& v) {
  // QJsonDocument takes only an object or an array at its top, so the value travels inside a
  // one-element array. A value that is undefined, as a lookup of an absent member gives, is stored
  // in the array as null and comes out as null too.
  QString s = QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
  // Drops the two brackets of that array: [462000] gives 462000, and a string keeps its own
  // quotes, which is why expected strings are written with them.
  return s.mid(1, s.size() - 2);
}

// The builder's text with the library's placeholders filled, parsed.
QJsonObject parsed(const QString& json, QString* error) {
  // Only fdate_ has to be filled for the text to parse, since it stands bare where a number
  // belongs. taxid_ and inno_ stand inside quotes, so they are valid strings already and are
  // compared as they are.
  QString filled = json;
  filled.replace(QStringLiteral("fdate_"), QStringLiteral("1718000000000"));
  QJsonParseError e;
  // A text that does not parse gives an empty object, in which every member would seem absent, so
  // a caller must look at error before it reads the result.
  const QJsonDocument d = QJsonDocument::fromJson(filled.toUtf8(), &e);
  *error = e.error == QJsonParseError::NoError ? QString() : e.errorString();
  return d.object();
}

class TaxInvoiceJsonTest : public TaxSubmitTest {};

// Exactly 22 characters, the length the builder accepts for a reference; the cases with 21 and 23
// characters are refused with the same message.
const char* const kRef22 = "A11216044C6000000000D2";

// Each case begins from the same plain sale and the same record, so its setup states only what
// differs and its members list only what that difference is expected to move. A case expects
// either messages or a text, since members are read only when the build succeeds.
TEST_F(TaxInvoiceJsonTest, ChecksAndMembersOfEachKindOfRecord) {
  struct Case {
    const char* name;
    QStringList setup;  // statements run before the build; :id is the record, :f the invoice
    // The whole list the builder must leave, in the order of its checks; empty means that the
    // build must succeed.
    QStringList messages;
    QList<QPair<QString, QString>> members;  // "header.x" or "body.x" (first row) -> JSON text
  };
  // The start of a statement on the record itself; a case adds the columns and the condition on
  // :id.
  const QString rec = QStringLiteral("UPDATE tbl_Movadian SET ");
  // The sale is 2 at 210000, so prdis is 420000, the 10 percent vam is 42000 and tbill is 462000.
  // Settlement 2 moves that 462000 from cap to insp, and other tax of 5000 lifts tsstam to 467000.
  // One piece at 1999.75 keeps its fraction in fee, while prdis is cut to 1999, not rounded to
  // 2000. In the goods name the marks and the quote go but the line break stays, escaped. Blanks
  // around ' 50100 ' are trimmed, and a date of '0' counts as none.
  const QList<Case> cases = {
      {"a main sale to a natural person", {},
       {},
       {{"header.taxid", "\"taxid_\""}, {"header.inno", "\"inno_\""}, {"header.indati2m", "null"},
        {"header.irtaxid", "null"}, {"header.inty", "1"}, {"header.ins", "1"}, {"header.inp", "1"},
        {"header.tins", "\"14003778990\""}, {"header.tob", "1"}, {"header.bid", "\"0012345678\""},
        {"header.tinb", "null"}, {"header.bpc", "\"1234567890\""}, {"header.bbc", "null"},
        {"header.tprdis", "420000"}, {"header.tdis", "0"}, {"header.tadis", "420000"},
        {"header.tvam", "42000"}, {"header.tbill", "462000"}, {"header.cap", "462000"}, {"header.insp", "null"},
        {"header.setm", "1"}, {"header.tvop", "0"}, {"header.crn", "null"}, {"header.tonw", "null"},
        {"body.sstid", "\"2710000138624\""}, {"body.sstt", "\"ماست\""}, {"body.am", "2"}, {"body.mu", "\"1627\""},
        {"body.fee", "210000"}, {"body.prdis", "420000"}, {"body.adis", "420000"}, {"body.vra", "10"},
        {"body.vam", "42000"}, {"body.odam", "null"}, {"body.tsstam", "462000"}, {"body.nw", "null"},
        {"body.consfee", "null"}}},
      {"credit settlement", {rec + "Tasvieh = 2 WHERE ID = :id"}, {},
       {{"header.cap", "null"}, {"header.insp", "462000"}, {"header.setm", "2"}}},
      {"a correction with a 21-character reference", {rec + "Mozo = 2, Marja_TAXID = 'A11216044C6000000000D' WHERE ID = :id"},
       {"شماره منحصر به فرد مالیاتی صورت حساب مرجع مشخص نشده"}, {}},
      {"a correction with a 23-character reference", {rec + "Mozo = 2, Marja_TAXID = 'A11216044C6000000000D23' WHERE ID = :id"},
       {"شماره منحصر به فرد مالیاتی صورت حساب مرجع مشخص نشده"}, {}},
      {"a correction with its reference", {rec + "Mozo = 2, Marja_TAXID = '" + QString(kRef22) + "' WHERE ID = :id"}, {},
       {{"header.irtaxid", "\"" + QString(kRef22) + "\""}, {"header.ins", "2"}}},
      {"a company without a postal code",
       {"UPDATE tbl_Factor_Header SET Hesab_T2 = 2 WHERE FactorID = :f",
        "UPDATE tbl_Second_Tafsili SET TAXCodePosti = NULL WHERE Code = 2"},
       {},
       {{"header.tob", "2"}, {"header.tinb", "\"10101234567\""}, {"header.bid", "null"}, {"header.bpc", "null"},
        {"header.bbc", "\"0001\""}}},
      {"a natural person without a postal code", {"UPDATE tbl_Second_Tafsili SET TAXCodePosti = NULL WHERE Code = 1"},
       {"کد پستی معتبر نمی باشد"}, {}},
      {"a natural person without a person type", {"UPDATE tbl_Second_Tafsili SET TAXPersonType = NULL WHERE Code = 1"},
       {}, {{"header.tob", "1"}}},
      {"type 2 carries no buyer", {rec + "KindSorat = 2 WHERE ID = :id"}, {},
       {{"header.inty", "2"}, {"header.tob", "null"}, {"header.bid", "null"}, {"header.tinb", "null"},
        {"header.bpc", "null"}}},
      {"a type that is neither", {rec + "KindSorat = 3 WHERE ID = :id"}, {"نوع صورت حساب (نوع اول یا نوع دوم) مشخص نشده"}, {}},
      {"a settlement outside 1-3", {rec + "Tasvieh = 4 WHERE ID = :id"}, {"نوع تسویه مشخص نشده"}, {}},
      {"a missing settlement", {rec + "Tasvieh = NULL WHERE ID = :id"}, {"نوع تسویه مشخص نشده"}, {}},
      {"a goods name with marks, a quote and a line break",
       {"UPDATE tbl_Goods SET CName = E'A-B*C/\\\\&\"x\\ny' WHERE Code = '1002'"}, {},
       {{"body.sstt", "\"ABCx\\ny\""}}},
      {"a NULL goods tax id", {"UPDATE tbl_Goods SET ShenaseTAX = NULL WHERE Code = '1002'"}, {"شناسه کالا صحیح نمی باشد"}, {}},
      {"other tax on a row", {"UPDATE tbl_Factor_Detail SET OtherTAX = 5000 WHERE FactorID = :f"}, {},
       {{"body.odam", "5000"}, {"header.todam", "5000"}, {"body.tsstam", "467000"}}},
      {"a fractional price", {"UPDATE tbl_Factor_Detail SET Tedad = 1, Price = 1999.75 WHERE FactorID = :f"}, {},
       {{"body.fee", "1999.75"}, {"body.prdis", "1999"}, {"body.adis", "1999"}}},
      {"several messages in the order of the checks",
       {"UPDATE tbl_MovadianSetting SET CodeECO = '123'", rec + "Tasvieh = 3, Olgo = 4 WHERE ID = :id",
        "UPDATE tbl_Goods SET ShenaseTAX = '12' WHERE Code = '1002'"},
       {"شماره اقتصادی فروشنده معتبر نیست", "نوع تسویه رو نقد یا نسیه انتخاب کنید",
        "شناسه یکتای ثبت قرارداد فروشنده معتبر نمی باشد", "شناسه کالا صحیح نمی باشد"},
       {}},
      {"a contract", {rec + "Olgo = 4, Peyman_Num = '1234567890' WHERE ID = :id"}, {},
       {{"header.inp", "4"}, {"header.crn", "\"1234567890\""}}},
      {"an air ticket without flight kind", {rec + "Olgo = 6 WHERE ID = :id"}, {"نوع پرواز را مشخص کنید"}, {}},
      {"an export with a NULL figure",
       {rec + "Olgo = 7 WHERE ID = :id",
        "UPDATE tbl_Factor_Detail SET SADERAT_Vazn = 1, SADERAT_Arz = 2, SADERAT_ArzeshArzi = 3, "
        "SADERAT_ArzeshRiali = NULL, SADERAT_ArzRate = 5 WHERE FactorID = :f"},
       {"مشخصات ارزی کالا وارد نشده"}, {}},
      {"an export", {rec + "Olgo = 7, Saderat_Gomrok = ' 50100 ', Saderat_KotajDate = '0' WHERE ID = :id",
        "UPDATE tbl_Factor_Detail SET SADERAT_Vazn = 1.5, SADERAT_Arz = 2, SADERAT_ArzeshArzi = 3.25, "
        "SADERAT_ArzKind = 'USD', SADERAT_ArzeshRiali = 4, SADERAT_ArzRate = 5 WHERE FactorID = :f"},
       {},
       {{"header.scc", "\"50100\""}, {"header.scln", "null"}, {"header.cdcd", "null"}, {"header.tonw", "1.5"},
        {"header.tocv", "3.25"}, {"body.nw", "1.5"}, {"body.cut", "\"USD\""}, {"body.sscv", "3.25"}}},
      {"gold without its figures", {rec + "Olgo = 3 WHERE ID = :id"}, {"مشخصات اجرت، سود و عملکاری طلا وارد نشده"}, {}},
      {"gold", {rec + "Olgo = 3 WHERE ID = :id",
        "UPDATE tbl_Factor_Detail SET GOLD_Ojrat = 100, GOLD_Sod = 20, GOLD_Amalkary = 5, GOLD_Sum = 125, "
        "GOLD_TAXOjrat = 12 WHERE FactorID = :f"},
       {},
       {{"body.consfee", "100"}, {"body.tcpbs", "125"}, {"header.tvam", "42000"}, {"body.vam", "42000"},
        {"header.tbill", "462000"}, {"header.cap", "462000"}, {"body.tsstam", "462000"}}},
      {"insurance", {rec + "Olgo = 13, Bime_Num = '123456789' WHERE ID = :id"}, {},
       {{"header.in", "\"123456789\""}, {"header.an", "null"}}},
  };
  // numbers keep their point in a Persian locale
  const QLocale before;
  // Code that formats a number through the default locale would now write Persian digits and
  // another decimal mark, and so fail the parse or the comparison. The fractional price and the
  // export weight of 1.5 depend on this most.
  QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // the invoice is saved by the program and stays; what the case changes is
    // rolled back on the fixture's connection
    const QString f = factorID(saleTo(seeded::kPartyAli), 1);
    // The inserted record stays uncommitted along with the changes to settings, goods and party,
    // so serial 900 can serve every case and none starts from what an earlier one altered.
    exec("BEGIN");
    // These four ones come back in the header: Mozo as ins, KindSorat as inty, Olgo as inp and
    // Tasvieh as setm. A case that sets one of them to 2 or more expects the new number there or a
    // refusal.
    exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Serial, Mozo, KindSorat, Olgo, Tasvieh, TIK) "
         "VALUES (1, :f, '1403/02/01', 900, 1, 1, 1, 1, 0)",
         {{"f", f.toLongLong()}});
    const QString id = record(f);
    for (const QString& s : k.setup) {
      // Statements name :id, :f or neither, so each parameter is bound only where the text holds
      // its name. The search is for plain text: a literal holding :f would count as well.
      SqlParams p;
      if (s.contains(":id")) p.add("id", id.toLongLong());
      if (s.contains(":f")) p.add("f", f.toLongLong());
      exec(s, p);
    }
    // read inside the case's own transaction, which the fixture rolls back
    TMakeFactorJSON b(*fixture);
    // Read after the setup, so that the case which shortens CodeECO to '123' reaches the builder
    // and yields the first of its four messages.
    b.s_CodeEghtesadi_Foroshande = value("SELECT CodeECO FROM tbl_MovadianSetting");
    const bool ok = b.MakeJason_Factor(id, "1");
    // The lists are compared whole, so a missing, extra or reordered message fails the case.
    EXPECT_EQ(b.ErrorList, k.messages);
    // The return value must agree with the list: true exactly when no message is expected.
    EXPECT_EQ(ok, k.messages.isEmpty());
    if (ok) {
      QString error;
      const QJsonObject o = parsed(b.sJSON_FACTOR, &error);
      // Stops here with the text printed, as member checks on an unparsed text would only add
      // noise.
      ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << b.sJSON_FACTOR.toStdString();
      // Looked for in the raw text, because the parsed copy has the placeholder replaced; the
      // match also shows that it stands without quotes.
      EXPECT_TRUE(b.sJSON_FACTOR.contains("\"indatim\":fdate_,"));
      // Every record built here carries one payment, unlike a cancellation, whose list is empty.
      EXPECT_EQ(o.value("payments").toArray().size(), 1);
      for (const auto& [path, expected] : k.members) {
        // "header.cap" splits at the point into the part header and the member cap.
        const QString part = path.section('.', 0, 0), member = path.section('.', 1);
        // Any part other than header means the first body row. With no row, at(0) gives an
        // undefined value and then an empty object, so the next check fails instead of the test
        // crashing.
        const QJsonObject from = part == "header" ? o.value("header").toObject()
                                                  : o.value("body").toArray().at(0).toObject();
        // Needed beside the comparison: an absent member would read as null and pass wherever null
        // is expected, yet the member has to be present.
        EXPECT_TRUE(from.contains(member)) << path.toStdString();
        EXPECT_EQ(jtext(from.value(member)), expected) << path.toStdString();
      }
    }
    exec("ROLLBACK");
  }
  // The default locale belongs to the whole process, so later tests would otherwise run under the
  // Persian one.
  QLocale::setDefault(before);
}

// No transaction is opened here, unlike in the cases above: the builder reads through dm's
// connection, which would not see uncommitted rows of the fixture's.
TEST_F(TaxInvoiceJsonTest, ACancellationHasAnEmptyBodyAndNoChecks) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  // Takes the id from all goods, the same lack that stops a main sale with a message.
  exec("UPDATE tbl_Goods SET ShenaseTAX = NULL");  // not checked for a cancellation
  exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Serial, Mozo, KindSorat, Olgo, Tasvieh, Marja_TAXID, TIK) "
       "VALUES (1, :f, 901, 3, 2, 1, 1, :m, 0)",
       {{"f", f.toLongLong()}, {"m", kRef22}});
  TMakeFactorJSON b(dm->MainADOConnection);
  b.s_CodeEghtesadi_Foroshande = kSellerCode;
  ASSERT_TRUE(b.MakeJason_Factor(record(f, 3), "1"));
  // Compared as raw text, so the order of the members counts, and so does which placeholders are
  // quoted. Buyer and totals are left out altogether rather than written as null.
  EXPECT_EQ(b.sJSON_FACTOR.toStdString(),
            "{\"header\":{\"taxid\":\"taxid_\",\"indatim\":fdate_,\"indati2m\":null,\"inno\":\"inno_\","
            "\"irtaxid\":\"A11216044C6000000000D2\",\"ins\":3,\"tins\":\"14003778990\",\"inty\":2,\"inp\":1},"
            "\"body\":[],\"payments\":[],\"extension\":null}");
}

TEST_F(TaxInvoiceJsonTest, TheTokenPinIsKeptEncrypted) {
  QTemporaryDir keys;
  TSecretStore store(keys.filePath("secret.key"));
  TTaxLibrarySettings s;
  s.ApiAddress = QString::fromStdString(fake->baseUrl());
  s.CAFile = QString::fromStdString(fake->caFile());
  s.TokenModule = "/usr/lib/softhsm/libsofthsm2.so";
  s.TokenPIN = "8605";
  s.Save(&store);
  // Opens the file directly to see what is stored, since Load would hand back the PIN already
  // decrypted.
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  EXPECT_TRUE(ini.value("Moavdian/TokenPIN").toString().startsWith(TSecretStore::kPrefix));
  EXPECT_FALSE(ini.value("Moavdian/TokenPIN").toString().contains("8605"));
  const TTaxLibrarySettings back = TTaxLibrarySettings::Load(&store);
  EXPECT_EQ(back.TokenPIN, "8605");
  EXPECT_EQ(back.ApiAddress, s.ApiAddress);
  EXPECT_TRUE(back.Apply());
  // read by another user's key: no PIN rather than a wrong one
  QTemporaryDir other;
  // A store on a key file of its own cannot decrypt what the first store saved.
  TSecretStore foreign(other.filePath("secret.key"));
  EXPECT_EQ(TTaxLibrarySettings::Load(&foreign).TokenPIN, "");
  // Applies default settings last, so that the fake authority's address and the token do not stay
  // in force for later tests.
  TTaxLibrarySettings().Apply();
}

// Besides plain mappings this fixes the fallbacks: the unlisted code 9 gives mAsli and an empty
// person type gives pHaghighi, in line with the NULL person type that yields tob 1 above. Text
// that is no number throws instead of falling back.
TEST(MovadianTypeTest, CodesMapToTheirKinds) {
  EXPECT_EQ(MovadianType::GET_MozoType("3"), mEbtali);
  EXPECT_EQ(MovadianType::GET_MozoType("9"), mAsli);
  EXPECT_EQ(MovadianType::GET_OLGOType("2"), oForosh);
  EXPECT_EQ(MovadianType::OlgoText(2), QStringLiteral("فروش ارز"));
  EXPECT_EQ(MovadianType::GET_OLGOType("13"), oBime);
  EXPECT_EQ(MovadianType::GET_PersonType(""), pHaghighi);
  EXPECT_EQ(MovadianType::GET_PersonType("4"), pAtba);
  EXPECT_EQ(MovadianType::GET_PersonType_Name(pHoghoghi), QStringLiteral("حقوقی"));
  EXPECT_THROW(MovadianType::GET_MozoType("x"), EConvertError);
  // An item with a blank, a comma or a quote is wrapped in quotes and its inner quotes are
  // doubled, so f"g becomes "f""g"; a plain item stays bare.
  EXPECT_EQ(TMovadian_ListFactors::CommaText({"a", "b c", "d,e", "f\"g"}), QStringLiteral("a,\"b c\",\"d,e\",\"f\"\"g\""));
}

// Pretty has to work on the characters and not through a JSON parser, which would refuse the bare
// fdate_. It must therefore track strings itself, and an escaped quote must not end one.
TEST(TaxJsonPreview, TheTextIsIndentedByItsStructureWithStringsAndPlaceholdersKept) {
  struct Case {
    QString in, out;
  };
  const QList<Case> cases = {
      {"{\"a\":1,\"b\":[1,2],\"c\":{}}", "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {}\n}"},
      // placeholders the library fills are not JSON and stay as they are
      {"{\"indatim\":fdate_,\"body\":[]}", "{\n  \"indatim\": fdate_,\n  \"body\": []\n}"},
      // what stands inside a string is not structure
      {"{\"sstt\":\"a, b: {c} [d] \\\"e\\\"\"}", "{\n  \"sstt\": \"a, b: {c} [d] \\\"e\\\"\"\n}"},
      {"[{\"x\":null},{\"y\":\"کالا\"}]", "[\n  {\n    \"x\": null\n  },\n  {\n    \"y\": \"کالا\"\n  }\n]"},
  };
  // Each level adds two blanks and each structural comma ends a line, while an empty {} or []
  // stays closed on its line.
  for (const Case& c : cases) EXPECT_EQ(TfrmMovadianJson::Pretty(c.in), c.out) << c.in.toStdString();
}

}  // namespace
