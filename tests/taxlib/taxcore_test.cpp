// The tax library's building blocks: tax ids, dates, the invoice's placeholders,
// normal form and encryption, signing, and the library's strings.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <set>
#include <stdexcept>

#include "FakeTaxAuthority.h"
#include "TForm1.h"
#include "TaxCrypto.h"
#include "TaxIds.h"
#include "TaxInvoice.h"
#include "TaxStrings.h"
#include "TaxText.h"
#include "TestPki.h"

namespace {

using namespace tax;
using taxtest::ordered_json;

class FixedClock : public TaxClock {
 public:
  int64_t utc = 1710923400123;        // 2024-03-20 08:30:00.123 UTC
  int64_t timeOfDay = 12 * 3600000;   // 12:00 local
  int64_t UtcNowMs() override { return utc; }
  int64_t LocalTimeOfDayMs() override { return timeOfDay; }
};

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { SetTaxClock(&clock); }
  void TearDown() override { SetTaxClock(nullptr); }
  FixedClock clock;
};

const taxtest::RsaKeyPair& Keys() {
  static const taxtest::RsaKeyPair keys = taxtest::MakeRsaKeyPair();
  return keys;
}

// ---------------------------------------------------------------- tax ids

using TaxIdTest = ClockTest;

TEST_F(TaxIdTest, WorkedExampleAtNoonTehran) {
  const int64_t t = invoice_time_ms("1403/01/01");
  EXPECT_EQ(t, 1710923400000);  // 2024-03-20 08:30 UTC
  EXPECT_EQ(make_taxid("A11216", 56789, t), "A1121604D5A000000DDD57");
}

TEST_F(TaxIdTest, IssueTimeFollowsTheLocalTimeOfDay) {
  struct Case {
    const char* date;
    int64_t timeOfDay;
    int64_t expected;
  } cases[] = {
      {"1403/01/01", 0, 1710880200000},                 // midnight Tehran = 20:30 UTC the day before
      {"1403/01/01", 3 * 3600000 + 1800000, 1710892800000},  // 03:30 Tehran = 00:00 UTC
      {" 1403/10/12 ", 12 * 3600000, 1735720200000},    // trimmed; 2025-01-01
      {"", 12 * 3600000, 30600000},                     // no date: 1970-01-01
  };
  for (const auto& c : cases) {
    clock.timeOfDay = c.timeOfDay;
    EXPECT_EQ(invoice_time_ms(c.date), c.expected) << c.date << " " << c.timeOfDay;
  }
  clock.timeOfDay = 0;
  // The day number of the tax id is the UTC day: midnight in Tehran is the day before.
  EXPECT_EQ(make_taxid("A11216", 56789, invoice_time_ms("1403/01/01")).substr(6, 5), "04D59");
}

TEST(TaxIdRules, VerhoeffDigitsAndCheckInput) {
  EXPECT_EQ(verhoeff_digit("236"), '3');
  EXPECT_EQ(verhoeff_digit("12345"), '1');
  EXPECT_EQ(verhoeff_digit("142857"), '0');
  // Letters of the fiscal id enter as their character codes ("A" as 65), then the
  // day in six digits and the serial in twelve.
  const std::string id = make_taxid("A11216", 56789, 1710923400000);
  EXPECT_EQ(id.back(), verhoeff_digit("6511216" "019802" "000000056789"));
  EXPECT_EQ(make_taxid("123456", 1, 0), std::string("123456") + "00000" + "0000000001" +
                                             verhoeff_digit("123456" "000000" "000000000001"));
  // Hex parts keep only their last digits.
  EXPECT_EQ(make_taxid("A11216", 0x123456789ABLL, 0).substr(11, 10), "23456789AB");
  EXPECT_THROW(make_taxid("A11216", -1, 0), std::invalid_argument);
}

// ---------------------------------------------------------------- dates and text

TEST(TaxDates, SolarToGregorianText) {
  struct Case {
    const char* solar;
    int mode;
    const char* gregorian;
  } cases[] = {
      {"1403/01/01", 0, "2024/03/20"}, {"1404/01/01", 0, "2025/03/21"}, {"1402/12/29", 0, "2024/03/19"},
      {"1403/10/11", 0, "2024/12/31"}, {"1403/10/12", 0, "2025/01/01"}, {"", 0, "1970/01/01"},
      {"1403/1/1", 0, "1970/01/01"},  // eight characters or fewer
      {"1403/01/01", 1, "2024 Mar 20"}, {"1403/12/30", 0, "2025/03/20"},
      // The four-year rule of thumb is a day off from here on; the calendar core is not.
      {"1408/01/01", 0, "2029/03/20"}, {"1408/12/30", 0, "2030/03/20"},
  };
  for (const auto& c : cases) EXPECT_EQ(SolarDateToGregorianText(c.solar, c.mode), c.gregorian) << c.solar;
  for (const char* bad : {"14a3/01/01", "1403/13/01", "1407/12/30", "۱۴۰۳/۰۱/۰۱"})
    EXPECT_THROW(SolarDateToGregorianText(bad, 0), std::invalid_argument) << bad;
}

TEST(TaxText, ReplyFormatter) {
  EXPECT_EQ(My_SetFormat("json", R"({"b":1,"a":[true]})"), "{\n    \"b\": 1,\n    \"a\": [\n        true\n    ]\n}");
  EXPECT_EQ(My_SetFormat("XML", "<a x=\"1\"><b>t &amp; u</b><c/></a>"), "<a x=\"1\">\n  <b>t &amp; u</b>\n  <c/>\n</a>");
  EXPECT_EQ(My_SetFormat("text", "{not json"), "{not json");
  EXPECT_EQ(My_SetFormat("JSON", "<html>").rfind("error:", 0), 0u);
  EXPECT_EQ(My_SetFormat("xml", "<a>").rfind("error:", 0), 0u);
}

TEST(TaxText, ReplaceAndTrim) {
  EXPECT_EQ(ReplaceAllNoCase("xD_1d_2D_", "D_", ""), "x12");
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_TRUE(ContainsNoCase("abd_1", "D_"));
}

// ---------------------------------------------------------------- the invoice text

TEST(TaxInvoiceText, PlaceholdersOnlyAtTheirOwnValuePositions) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"taxid_", "TID"}, {"inno_", "00000000FF"}, {"fdate_", "111"}, {"now_", "222"}};
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"taxid":"taxid_","indatim":fdate_,"indati2m":now_,"inno":"inno_"})",
       R"({"taxid":"TID","indatim":111,"indati2m":222,"inno":"00000000FF"})"},
      {R"({"sstt":"کالا now_ و inno_","x":"fdate_ "})", R"({"sstt":"کالا now_ و inno_","x":"fdate_ "})"},
      {R"({"inno_" : "inno_"})", R"({"inno_" : "00000000FF"})"},
      {R"({"a":"TAXID_","b":[ NOW_ , "Fdate_"]})", R"({"a":"TID","b":[ 222 , "111"]})"},
      {R"({"a":"x\"taxid_","b":"\\"})", R"({"a":"x\"taxid_","b":"\\"})"},
      {R"({"a":now_1,"b":1now_})", R"({"a":now_1,"b":1now_})"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillPlaceholders(c.in, values), c.out) << c.in;
}

TEST(TaxInvoiceText, KeyOrderOfTheNormalForm) {
  const std::pair<const char*, const char*> ordered[] = {
      {"body[1].am", "body[10].am"}, {"body[10].am", "body[2].am"},   {"body[9].x", "extension"},
      {"extension", "header.a"},     {"header.z", "payments[0].a"},   {"header.indati2m", "header.indatim"},
      {"header.ins", "header.insp"}, {"header.Inno", "header.inp"},   {"body[0].sstid", "body[0].sstt"},
  };
  for (const auto& [a, b] : ordered) {
    EXPECT_TRUE(NormalKeyLess(a, b)) << a << " < " << b;
    EXPECT_FALSE(NormalKeyLess(b, a)) << b << " !< " << a;
  }
}

TEST(TaxInvoiceText, NormalFormJoinsValuesInKeyOrder) {
  ordered_json invoice;
  invoice["header"] = {{"b", "x"}, {"a", 1}, {"c", ""}, {"d", nullptr}, {"e", "q\"uote"}};
  invoice["body"] = ordered_json::array();
  for (int i = 0; i < 11; ++i) invoice["body"].push_back({{"am", i}});
  invoice["payments"] = ordered_json::array({{{"p", ""}}});
  invoice["extension"] = nullptr;
  const std::string expected = std::string("0#1#10#2#3#4#5#6#7#8#9#") + "##" /* extension */ + "1#x#" +
                               "##" + "##" /* empty and null */ + "q\\uote#" + "#" /* last, empty */;
  EXPECT_EQ(NormalizeInvoice(invoice.dump()), expected);
  EXPECT_EQ(NormalizeInvoice(invoice.dump()), taxtest::FakeNormalize(invoice));
  EXPECT_EQ(NormalizeInvoice(R"({"header":{"a":"v"}})"), "##v");
  EXPECT_THROW(NormalizeInvoice("[1]"), std::exception);
  EXPECT_THROW(NormalizeInvoice(R"({"body":[1]})"), std::exception);
}

// ---------------------------------------------------------------- preparing an invoice

class PrepareInvoiceTest : public ClockTest {
 protected:
  TForm1 form{TaxOptions{}};
  void Prepare(const std::string& json, const std::string& inno, const std::string& date = "1403/01/01") {
    form.Memo_data = json;
    form.s_inno = inno;
    form.s_factor_date = date;
    form.shenase_yekta = "A11216";
    form.Memo_PrivateKey = Keys().privatePem;
    form.prepare_invoice();
  }
};

const char* kInvoice =
    R"({"header":{"taxid":"taxid_","indatim":fdate_,"indati2m":now_,"inno":"inno_","inty":1},)"
    R"("body":[{"sstid":"2710000138624","sstt":"کالای now_ و inno_ و taxid_","am":2}],"payments":[],"extension":null})";

TEST_F(PrepareInvoiceTest, SerialsAndTheirTaxIds) {
  struct Case {
    const char* inno;
    const char* member;
  } cases[] = {{"56789", "000000DDD5"}, {" 56789 ", "000000DDD5"}, {"D_56789", "56789"}, {"d_56789", "56789"}};
  for (const auto& c : cases) {
    Prepare(kInvoice, c.inno);
    const ordered_json j = ordered_json::parse(form.s_factor_json);
    EXPECT_EQ(j["header"]["inno"], c.member) << c.inno;
    EXPECT_EQ(form.s_taxid, "A1121604D5A000000DDD57") << c.inno;
    EXPECT_EQ(j["header"]["taxid"], form.s_taxid);
    EXPECT_EQ(j["header"]["indatim"], 1710923400000LL);
    EXPECT_EQ(j["header"]["indati2m"], clock.utc);
    EXPECT_EQ(j["body"][0]["sstt"], "کالای now_ و inno_ و taxid_");
    EXPECT_EQ(form.s_uid.size(), 36u);
    EXPECT_EQ(form.s_normalized, NormalizeInvoice(form.s_factor_json));
    EXPECT_TRUE(taxtest::VerifyRs256(Keys().publicPem, form.s_normalized, form.s_data_signature));
  }
}

TEST_F(PrepareInvoiceTest, SignsTheNormalFormExactly) {
  // Blanks at the ends of the normal form belong to the values and are signed.
  Prepare(R"({"header":{"taxid":"taxid_","indatim":fdate_,"inno":"inno_"},"body":[{"a":" x "}]})", "5");
  EXPECT_EQ(form.s_normalized.rfind(" x ###", 0), 0u) << form.s_normalized;
  EXPECT_TRUE(taxtest::VerifyRs256(Keys().publicPem, form.s_normalized, form.s_data_signature));
}

TEST_F(PrepareInvoiceTest, UnreadableInputEndsTheOperation) {
  EXPECT_THROW(Prepare(kInvoice, "12a"), std::invalid_argument);
  EXPECT_THROW(Prepare(kInvoice, ""), std::invalid_argument);
  EXPECT_THROW(Prepare(kInvoice, "1", "1403/13/01"), std::invalid_argument);
  EXPECT_THROW(Prepare("{\"header\":", "1"), std::exception);
  form.Memo_PrivateKey = std::string(101, 'x');
  form.Memo_data = kInvoice;
  form.s_inno = "1";
  EXPECT_THROW(form.prepare_invoice(), std::runtime_error);  // not a PEM key
}

TEST_F(PrepareInvoiceTest, EncryptionMasksAndSealsTheCompactInvoice) {
  Prepare(kInvoice, "56789");
  form.encrypt_invoice();
  ASSERT_EQ(form.s_sym_key.size(), 32u);
  ASSERT_EQ(form.s_iv.size(), 16u);
  for (char ch : form.s_sym_key + form.s_iv) EXPECT_NE(kRandomAlphabet.find(ch), std::string::npos);

  // Decrypt the way the service does: AES-256-GCM with the 16-byte IV, then unmask.
  const std::string sealed = taxtest::Base64Decode(form.s_data);
  ASSERT_GT(sealed.size(), 16u);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string plain(sealed.size(), '\0');
  int len = 0, total = 0;
  std::string tag = sealed.substr(sealed.size() - 16);
  ASSERT_EQ(EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 16, nullptr), 1);
  ASSERT_EQ(EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(form.s_sym_key.data()),
                               reinterpret_cast<const unsigned char*>(form.s_iv.data())),
            1);
  ASSERT_EQ(EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                              reinterpret_cast<const unsigned char*>(sealed.data()), static_cast<int>(sealed.size() - 16)),
            1);
  total = len;
  ASSERT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()), 1);
  ASSERT_EQ(EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len), 1);
  EVP_CIPHER_CTX_free(ctx);
  plain.resize(static_cast<size_t>(total + len));
  EXPECT_EQ(plain, form.s_xor_text);
  EXPECT_EQ(xor_bytes(plain, form.s_sym_key), ordered_json::parse(form.s_factor_json).dump());
}

// ---------------------------------------------------------------- cryptography

TEST(TaxCrypto, XorMask) {
  struct Case {
    std::string a, b, expected;
  } cases[] = {
      {"xyab", "ab", std::string("\x19\x1b\x00\x00", 2)},  // trailing zeros dropped
      {"abab", "ab", ""},
      {"ab", "xyab", std::string("\x19\x1b", 2)},          // the longer one leads
      {"ab", "ba", std::string("\x03\x03", 2)},
      {"abc", "", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(xor_bytes(c.a, c.b), c.expected) << c.a << "^" << c.b;
  // An invoice shorter than the key comes out as long as the key.
  const std::string key = random_text(32);
  EXPECT_EQ(xor_bytes("{}", key).size(), 32u);
}

TEST(TaxCrypto, RandomTexts) {
  EXPECT_EQ(kRandomAlphabet, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");
  std::set<char> seen;
  const std::string a = random_text(4000);
  ASSERT_EQ(a.size(), 4000u);
  for (char c : a) {
    ASSERT_NE(kRandomAlphabet.find(c), std::string::npos);
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 62u);
  EXPECT_NE(random_text(32), random_text(32));
}

TEST(TaxCrypto, RsaOaepOpensWithTheOpensslTool) {
  taxtest::TempDir dir;
  const std::string hex = LowerAscii(bytes_to_hex(random_text(32)));
  ASSERT_EQ(hex.size(), 64u);
  std::string errors;
  // The server sends the key's Base64 body alone, on one line.
  std::string body;
  for (const auto& line : {Keys().publicPem}) {
    for (size_t i = 0, s = 0; i <= line.size(); ++i)
      if (i == line.size() || line[i] == '\n') {
        const std::string l = line.substr(s, i - s);
        if (!l.empty() && l.rfind("-----", 0) != 0) body += l;
        s = i + 1;
      }
  }
  const std::string sealed = rsa_encrypt(hex, PublicKeyPem(body), errors);
  ASSERT_TRUE(errors.empty()) << errors;
  taxtest::WriteFile(dir.path() + "/key.pem", Keys().privatePem);
  taxtest::WriteFile(dir.path() + "/sealed.bin", taxtest::Base64Decode(sealed));
  ASSERT_EQ(taxtest::RunProgram({"openssl", "pkeyutl", "-decrypt", "-inkey", dir.path() + "/key.pem", "-in",
                                 dir.path() + "/sealed.bin", "-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt",
                                 "rsa_oaep_md:sha256", "-pkeyopt", "rsa_mgf1_md:sha256"},
                                dir.path() + "/out.txt"),
            0);
  EXPECT_EQ(taxtest::ReadFile(dir.path() + "/out.txt"), hex);
}

TEST(TaxCrypto, RsaFailuresAreReportedNotThrown) {
  std::string errors;
  EXPECT_EQ(rsa_encrypt("x", "-----BEGIN PUBLIC KEY-----\r\nAAAA\r\n-----END PUBLIC KEY-----", errors), "");
  EXPECT_EQ(errors.rfind("ERROR&خطا در کلید عمومی", 0), 0u) << errors;
  errors.clear();
  EXPECT_EQ(rsa_encrypt(std::string(400, 'x'), Keys().publicPem, errors), "");  // too long for the key
  EXPECT_EQ(errors.rfind("ERROR&خطا در رمزنگاری RSA ", 0), 0u) << errors;
}

TEST(TaxCrypto, Rs256Signature) {
  const std::string text = "A11216#########GET_TOKEN#1#false###1##";
  const std::string sig = sign_pem_key(text, Keys().privatePem);
  EXPECT_EQ(sig.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(sig.size(), 344u);  // 256 bytes in Base64
  EXPECT_TRUE(taxtest::VerifyRs256(Keys().publicPem, text, sig));
  EXPECT_FALSE(taxtest::VerifyRs256(Keys().publicPem, text + "x", sig));
  EXPECT_THROW(sign_pem_key(text, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----"), std::runtime_error);
}

TEST(TaxCrypto, EncodersAndGuids) {
  EXPECT_EQ(bytes_to_hex(std::string("\x00\xAB\x7f", 3)), "00AB7F");
  EXPECT_EQ(Base64Encode("hello"), "aGVsbG8=");
  EXPECT_EQ(decode_error_body("ok \xD8\xB3"), "ok س");
  EXPECT_EQ(decode_error_body("bad \xFF"), "bad \xEF\xBF\xBD");
  const std::string g = NewGuidText();
  ASSERT_EQ(g.size(), 36u);
  for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(g[i], '-');
  EXPECT_EQ(g.find_first_of("abcdef{}"), std::string::npos);
  EXPECT_NE(g, NewGuidText());
}

// ---------------------------------------------------------------- library strings

TEST(TaxStrings, LengthPrefixedUtf16) {
  const std::string text = "سلام 😀";
  char16_t* s = AllocTaxString(text);
  const std::u16string expected = u"سلام 😀";
  EXPECT_EQ(TaxStringByteLength(s), expected.size() * 2);
  EXPECT_EQ(std::u16string(s), expected);
  EXPECT_EQ(Utf16ToUtf8(s), text);
  FreeTaxString(s);
  char16_t* empty = AllocTaxString("");
  EXPECT_EQ(TaxStringByteLength(empty), 0u);
  EXPECT_EQ(empty[0], u'\0');
  FreeTaxString(empty);
  FreeTaxString(nullptr);
  EXPECT_EQ(Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(Utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b");
}

}  // namespace
