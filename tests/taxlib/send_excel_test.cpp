// Submitting invoices typed into a workbook: one invoice per worksheet, results
// written back into each sheet's cell A1.
#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <zip.h>

#include <variant>

#include "FakeTaxAuthority.h"
#include "TaxCalls.h"
#include "TestPki.h"
#include "XlsxWorkbook.h"

namespace {

using namespace taxtest;
using Fake = FakeTaxAuthority;
using Value = std::variant<std::string, double>;

const char* kFiscalId = "A11216";

// One worksheet: titles in row 1, a note row, then the rows given.
struct SheetSpec {
  std::string name;
  std::vector<std::string> titles;
  std::vector<std::vector<Value>> rows;  // from the third row on; an empty string leaves the cell empty
};

void WriteBook(const std::string& path, const std::vector<SheetSpec>& sheets) {
  lxw_workbook* wb = workbook_new(path.c_str());
  for (const auto& s : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.c_str());
    for (size_t c = 0; c < s.titles.size(); ++c) {
      worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), s.titles[c].c_str(), nullptr);
      worksheet_write_string(ws, 1, static_cast<lxw_col_t>(c), "شرح ستون", nullptr);
    }
    for (size_t r = 0; r < s.rows.size(); ++r)
      for (size_t c = 0; c < s.rows[r].size(); ++c) {
        const auto row = static_cast<lxw_row_t>(r + 2);
        const auto col = static_cast<lxw_col_t>(c);
        if (const auto* text = std::get_if<std::string>(&s.rows[r][c])) {
          if (!text->empty()) worksheet_write_string(ws, row, col, text->c_str(), nullptr);
        } else {
          worksheet_write_number(ws, row, col, std::get<double>(s.rows[r][c]), nullptr);
        }
      }
  }
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

const std::vector<std::string> kTitles = {"نتیجه", "inno",  "date",  "inty", "inp",   "ins",  "tins",
                                          "tob",   "bid",   "tprdis", "tdis", "tadis", "tvam", "todam",
                                          "tbill", "setm",  "sstid", "sstt", "am",    "mu",   "fee",
                                          "prdis", "dis",   "adis",  "vra",  "vam",   "tsstam"};

std::vector<Value> HeaderRow(double inno, const std::string& date, const std::string& goods) {
  return {"", inno, date, 1.0, 1.0, 1.0, "14003778990", 2.0, "", 3000000.0, 0.0, 3000000.0, 300000.0, 0.0,
          3300000.0, 1.0, "2710000138624", goods, 2.0, "164", 1000000.0, 2000000.0, 0.0, 2000000.0, 10.0,
          200000.0, 2200000.0};
}

std::vector<Value> GoodsRow(const std::string& goods, const Value& amount) {
  std::vector<Value> row(16, std::string());
  for (Value v : std::vector<Value>{"2710000138631", goods, amount, "164", 1000000.0, 1000000.0, 0.0, 1000000.0,
                                    10.0, 100000.0, 1100000.0})
    row.push_back(v);
  return row;
}

// A part of the saved workbook as unzip shows it; read with libzip where unzip is
// not installed.
std::string Unzip(const std::string& book, const std::string& part) {
  TempDir out;
  if (RunProgram({"unzip", "-p", book, part}, out.path() + "/part.xml") == 0) return ReadFile(out.path() + "/part.xml");
  int err = 0;
  zip_t* z = zip_open(book.c_str(), ZIP_RDONLY, &err);
  if (!z) return {};
  std::string data;
  zip_stat_t st;
  if (zip_stat(z, part.c_str(), 0, &st) == 0) {
    data.resize(static_cast<size_t>(st.size));
    zip_file_t* f = zip_fopen(z, part.c_str(), 0);
    if (f && !data.empty()) zip_fread(f, data.data(), data.size());
    if (f) zip_fclose(f);
  }
  zip_discard(z);
  return data;
}

class TaxSendExcelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tls = new TempDir;
    fake = new Fake(tls->path());
    keys = new RsaKeyPair(MakeRsaKeyPair());
    fake->RegisterTaxpayer(kFiscalId, keys->publicPem);
    fake->Start();
  }
  static void TearDownTestSuite() {
    delete fake;
    delete keys;
    delete tls;
  }
  void SetUp() override {
    fake->ClearLog();
    book = work.path() + "/invoices.xlsx";
    ASSERT_EQ(SetOption("base_url", fake->baseUrl()), -1);
    ASSERT_EQ(SetOption("ca_file", fake->caFile()), -1);
    ASSERT_EQ(SetOption("enqueue_wait_ms", "0"), -1);
    ASSERT_EQ(SetOption("workbook_file", book), -1);
  }
  void TearDown() override { SetOption("workbook_file", ""); }
  std::string Submit() {
    Owned answer;
    answer.p = send_excel(ToU16(keys->privatePem).c_str(), ToU16(kFiscalId).c_str());
    return answer.str();
  }

  TempDir work;
  std::string book;
  static inline TempDir* tls = nullptr;
  static inline Fake* fake = nullptr;
  static inline RsaKeyPair* keys = nullptr;
};

TEST_F(TaxSendExcelTest, EachSheetIsAnInvoiceWithItsResultInA1) {
  // The second sheet keeps its serial and date in the last columns.
  std::vector<std::string> moved = kTitles;
  moved.erase(moved.begin() + 1, moved.begin() + 3);
  moved.push_back("inno");
  moved.push_back("date");
  std::vector<Value> secondRow = HeaderRow(1002, "1403/03/15", "خدمت نصب");
  secondRow.erase(secondRow.begin() + 1, secondRow.begin() + 3);
  secondRow.push_back(1002.0);
  secondRow.push_back("1403/03/15");
  const std::string tricky = "پیچ \"M8\", \"tins\":\"1\" now_";
  WriteBook(book, {{"اول", kTitles, {HeaderRow(1001, "1403/02/10", tricky), GoodsRow("مهره", 1.0)}},
                   {"دوم", moved, {secondRow}}});

  EXPECT_EQ(Submit(), "");
  EXPECT_EQ(fake->AllProblems(), "");
  const auto sent = fake->Log(Fake::kEnqueue);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].signatureVerified && sent[0].dataSignatureVerified);
  EXPECT_TRUE(sent[1].signatureVerified && sent[1].dataSignatureVerified);

  const ordered_json& first = sent[0].invoice;
  EXPECT_EQ(first["header"]["inno"], "00000003E9");
  EXPECT_EQ(sent[0].taxid.substr(11, 10), "00000003E9");
  // 1403/02/10 is 2024-04-29: day 19842 in UTC (or the day before, early in the morning).
  const long long day1 = first["header"]["indatim"].get<long long>() / 86400000;
  EXPECT_TRUE(day1 == 19842 || day1 == 19841) << day1;
  EXPECT_EQ(first["header"]["tins"], "14003778990");
  EXPECT_TRUE(first["header"]["irtaxid"].is_null());  // no such column
  EXPECT_TRUE(first["header"]["bid"].is_null());      // empty cell
  EXPECT_EQ(first["header"]["tprdis"], 3000000);
  ASSERT_EQ(first["body"].size(), 2u);
  EXPECT_EQ(first["body"][0]["sstt"], tricky);
  EXPECT_EQ(first["body"][1]["sstt"], "مهره");
  EXPECT_EQ(first["body"][1]["am"], 1);
  EXPECT_TRUE(first["body"][0]["cfee"].is_null());
  EXPECT_EQ(first["payments"].size(), 1u);
  EXPECT_TRUE(first["payments"][0]["iinn"].is_null());
  EXPECT_TRUE(first["extension"].is_null());

  const ordered_json& second = sent[1].invoice;
  EXPECT_EQ(second["header"]["inno"], "00000003EA");
  const long long day2 = second["header"]["indatim"].get<long long>() / 86400000;
  EXPECT_TRUE(day2 == 19878 || day2 == 19877) << day2;  // 1403/03/15 is 2024-06-04
  ASSERT_EQ(second["body"].size(), 1u);
  EXPECT_EQ(second["body"][0]["sstt"], "خدمت نصب");

  // The results are in A1 of each sheet of the saved workbook.
  const std::string sheet1 = Unzip(book, "xl/worksheets/sheet1.xml");
  const std::string sheet2 = Unzip(book, "xl/worksheets/sheet2.xml");
  EXPECT_NE(sheet1.find("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">TAXID=" + sent[0].taxid),
            std::string::npos)
      << sheet1.substr(0, 600);
  EXPECT_NE(sheet2.find("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">TAXID=" + sent[1].taxid),
            std::string::npos);
  tax::XlsxWorkbook saved(book);
  EXPECT_EQ(saved.Cell(0, 0, 0), "TAXID=" + sent[0].taxid + " | Status=SUCCESS | REFID=" + sent[0].referenceNumber +
                                     " | UID=" + sent[0].uid + " | Errors= | ERROR=");
  EXPECT_EQ(saved.Cell(0, 1, 0), "inno");
  EXPECT_EQ(saved.Cell(1, 0, 2), "");
}

TEST_F(TaxSendExcelTest, AWorkbookErrorKeepsEarlierResults) {
  std::vector<std::string> noSerial = kTitles;
  noSerial[1] = "serial";
  WriteBook(book, {{"اول", kTitles, {HeaderRow(2001, "1403/02/10", "کالا")}},
                   {"دوم", noSerial, {HeaderRow(2002, "1403/02/11", "کالا")}},
                   {"سوم", kTitles, {HeaderRow(2003, "1403/02/12", "کالا")}}});
  const std::string answer = Submit();
  EXPECT_EQ(answer.rfind("ERROR&", 0), 0u) << answer;
  const auto sent = fake->Log(Fake::kEnqueue);
  ASSERT_EQ(sent.size(), 1u);
  tax::XlsxWorkbook saved(book);
  EXPECT_EQ(saved.Cell(0, 0, 0).rfind("TAXID=" + sent[0].taxid + " | Status=SUCCESS", 0), 0u);
  EXPECT_EQ(saved.Cell(1, 0, 0).rfind("ERROR&", 0), 0u);
  EXPECT_EQ(saved.Cell(2, 0, 0), "نتیجه");
}

TEST_F(TaxSendExcelTest, CellsThatWouldBreakTheInvoiceAreRefused) {
  WriteBook(book, {{"اول", kTitles, {HeaderRow(3001, "1403/02/10", "کالا"), GoodsRow("مهره", std::string("دو"))}}});
  const std::string answer = Submit();
  EXPECT_EQ(answer.rfind("ERROR&", 0), 0u);
  EXPECT_NE(answer.find("am"), std::string::npos) << answer;
  EXPECT_TRUE(fake->Log(Fake::kEnqueue).empty());
  EXPECT_EQ(tax::XlsxWorkbook(book).Cell(0, 0, 0), answer);
}

TEST_F(TaxSendExcelTest, HttpErrorsLandInTheSheetAndTheNextSheetGoesOn) {
  WriteBook(book, {{"اول", kTitles, {HeaderRow(4001, "1403/02/10", "کالا")}},
                   {"دوم", kTitles, {HeaderRow(4002, "1403/02/10", "کالا")}}});
  fake->HandleThenFail(Fake::kEnqueue, 500, R"({"message":"queue full"})");
  EXPECT_EQ(Submit(), "");
  tax::XlsxWorkbook saved(book);
  const std::string a1 = saved.Cell(0, 0, 0);
  // a server's error after the packet went: it may be queued, so what
  // identifies it is written beside the error, to ask about it by
  const auto enq = fake->Log(Fake::kEnqueue).at(0);
  EXPECT_EQ(a1.rfind("TAXID=" + enq.taxid + " | Status= | REFID= | UID=" + enq.uid + " |", 0), 0u) << a1;
  EXPECT_NE(a1.find("queue full"), std::string::npos);
  // The second sheet starts clean: no error of the first one.
  const std::string b1 = saved.Cell(1, 0, 0);
  EXPECT_NE(b1.find("Status=SUCCESS"), std::string::npos);
  EXPECT_EQ(b1.find("queue full"), std::string::npos);
}

TEST_F(TaxSendExcelTest, NoWorkbookChosenDoesNothing) {
  ASSERT_EQ(SetOption("workbook_file", ""), -1);
  EXPECT_EQ(Submit(), "");
  EXPECT_TRUE(fake->Log().empty());
  ASSERT_EQ(SetOption("workbook_file", work.path() + "/missing.xlsx"), -1);
  EXPECT_EQ(Submit().rfind("ERROR&", 0), 0u);
  EXPECT_TRUE(fake->Log().empty());
}

}  // namespace
