// Reading and writing back .xlsx workbooks without a spreadsheet library, and the
// small XML reader/writer under it.
#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <zip.h>

#include <map>

#include "MiniXml.h"
#include "TestPki.h"
#include "XlsxWorkbook.h"

namespace {

using tax::XlsxWorkbook;

// Builds small workbooks with libxlsxwriter, runs them through XlsxWorkbook, and checks the
// results both through that class and through the raw zip entries read with libzip. MakeWorkbook
// supplies the input, and ZipEntries maps each entry name to its unpacked bytes, so a save can be
// compared part by part. Sheet XML taken from that map goes to the tax::xml parser to check order
// and attributes that cell reads don't show. ZipEntries returns an empty map when the archive
// can't be opened.
std::map<std::string, std::string> ZipEntries(const std::string& path) {
  std::map<std::string, std::string> out;
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    std::string data(static_cast<size_t>(st.size), '\0');
    if (!data.empty()) zip_fread(f, data.data(), data.size());
    zip_fclose(f);
    out[st.name] = data;
  }
  // The archive was only read, so it is closed without writing anything.
  zip_discard(z);
  return out;
}

// Two sheets: the first starts at row 3 (no row 1 at all), the second has a styled
// A1 and a shared string used twice.
std::string MakeWorkbook(const std::string& dir) {
  const std::string path = dir + "/book.xlsx";
  lxw_workbook* wb = workbook_new(path.c_str());
  lxw_worksheet* a = workbook_add_worksheet(wb, "فاکتور ۱");
  // The writer takes row before column, both from zero, while XlsxWorkbook::Cell takes sheet,
  // column, row: this B3 is read back as Cell(0, 1, 2).
  worksheet_write_string(a, 2, 1, "کالا & <خدمت>", nullptr);
  worksheet_write_number(a, 2, 3, 56789, nullptr);
  worksheet_write_number(a, 4, 2, 1.5, nullptr);
  lxw_worksheet* b = workbook_add_worksheet(wb, "Second");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  worksheet_write_string(b, 0, 0, "title", bold);
  worksheet_write_string(b, 0, 1, "same", nullptr);
  worksheet_write_string(b, 1, 27, "same", nullptr);  // column AB
  worksheet_write_boolean(b, 3, 0, 1, nullptr);
  // Closing writes the file and frees the workbook, so the sheet and format pointers must not be
  // used after it.
  workbook_close(wb);
  return path;
}

TEST(TaxWorkbookFile, ReadsCellsOfEveryKind) {
  taxtest::TempDir dir;
  XlsxWorkbook book(MakeWorkbook(dir.path()));
  ASSERT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(book.SheetName(0), "فاکتور ۱");
  EXPECT_EQ(book.Cell(0, 1, 2), "کالا & <خدمت>");
  EXPECT_EQ(book.Cell(0, 3, 2), "56789");
  EXPECT_EQ(book.Cell(0, 2, 4), "1.5");
  EXPECT_EQ(book.Cell(0, 0, 0), "");
  // The extent comes from different cells: row index 4 from C5, column index 3 from D3.
  EXPECT_EQ(book.LastRow(0), 4);
  EXPECT_EQ(book.LastCol(0), 3);
  EXPECT_EQ(book.Cell(1, 1, 0), "same");
  EXPECT_EQ(book.Cell(1, 27, 1), "same");
  EXPECT_EQ(book.Cell(1, 0, 3), "1");
  EXPECT_EQ(book.LastCol(1), 27);
}

TEST(TaxWorkbookFile, WritesA1BackAndKeepsEverythingElse) {
  taxtest::TempDir dir;
  const std::string path = MakeWorkbook(dir.path());
  // Taken before the save, which replaces the file at the same path.
  const auto before = ZipEntries(path);
  {
    XlsxWorkbook book(path);
    // Sheet 0 has no row 1, so the row itself must be created; the next call instead replaces a
    // styled cell that exists.
    book.SetCellText(0, 0, 0, "TAXID=A11 | Status=SUCCESS & <ok>");
    book.SetCellText(1, 0, 0, "دوم");
    // Row 2 holds only AB2, so C2 has to be inserted ahead of it.
    book.SetCellText(1, 2, 1, "between");
    book.Save();
  }
  const auto after = ZipEntries(path);
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, data] : before) {
    // The shared strings part is among those compared, so new text can't be added there; it has to
    // live in the sheet's own XML.
    if (name != "xl/worksheets/sheet1.xml" && name != "xl/worksheets/sheet2.xml") {
      EXPECT_EQ(after.at(name), data) << name;
    }
  }

  XlsxWorkbook again(path);
  EXPECT_EQ(again.Cell(0, 0, 0), "TAXID=A11 | Status=SUCCESS & <ok>");
  EXPECT_EQ(again.Cell(0, 1, 2), "کالا & <خدمت>");
  EXPECT_EQ(again.Cell(0, 3, 2), "56789");
  EXPECT_EQ(again.Cell(1, 0, 0), "دوم");
  EXPECT_EQ(again.Cell(1, 1, 0), "same");
  EXPECT_EQ(again.Cell(1, 2, 1), "between");
  EXPECT_EQ(again.Cell(1, 27, 1), "same");

  // Rows and cells stay in order, the style of the replaced cell is kept, and the
  // used range covers A1.
  const tax::xml::Document first = tax::xml::Parse(after.at("xl/worksheets/sheet1.xml"));
  const tax::xml::Node* data = first.root.child("sheetData");
  ASSERT_NE(data, nullptr);
  std::vector<std::string> rows;
  for (const auto& r : data->children)
    if (r.kind == tax::xml::Node::Element) rows.push_back(*r.attr("r"));
  EXPECT_EQ(rows, (std::vector<std::string>{"1", "3", "5"}));
  // D comes from D3 and 5 from C5; the new A1 pulls the start up to the first row.
  EXPECT_EQ(*first.root.child("dimension")->attr("ref"), "A1:D5");
  const tax::xml::Document second = tax::xml::Parse(after.at("xl/worksheets/sheet2.xml"));
  const tax::xml::Node* row1 = second.root.child("sheetData")->child("row");
  const tax::xml::Node& a1 = row1->children.front();
  EXPECT_EQ(*a1.attr("r"), "A1");
  EXPECT_NE(a1.attr("s"), nullptr);
  EXPECT_EQ(*a1.attr("t"), "inlineStr");
  std::vector<std::string> row2;
  // Takes the second child of sheetData as row 2, which holds only while no text node stands
  // between the rows.
  for (const auto& c : second.root.child("sheetData")->children[1].children) row2.push_back(*c.attr("r"));
  EXPECT_EQ(row2, (std::vector<std::string>{"C2", "AB2"}));
}

TEST(TaxWorkbookFile, RefusesWhatIsNotAWorkbook) {
  taxtest::TempDir dir;
  taxtest::WriteFile(dir.path() + "/x.xlsx", "not a zip");
  EXPECT_THROW(XlsxWorkbook(dir.path() + "/x.xlsx"), std::runtime_error);
  EXPECT_THROW(XlsxWorkbook(dir.path() + "/missing.xlsx"), std::runtime_error);
}

// Column letters count from A = 1 with no zero digit: index 701 is 702 = 26*26 + 26, hence ZZ, and
// 702 rolls over to AAA.
TEST(TaxWorkbookFile, CellNames) {
  struct Case {
    int col, row;
    const char* name;
  } cases[] = {{0, 0, "A1"}, {25, 9, "Z10"}, {26, 0, "AA1"}, {27, 1, "AB2"}, {701, 0, "ZZ1"}, {702, 0, "AAA1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(XlsxWorkbook::CellName(c.col, c.row), c.name);
    int col = -1, row = -1;
    ASSERT_TRUE(XlsxWorkbook::ParseCellName(c.name, col, row)) << c.name;
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
  }
  int col, row;
  // Rows in names start at 1, so A0 is refused, as is anything left after the digits.
  for (const char* bad : {"", "A", "1", "A0", "A1B"}) EXPECT_FALSE(XlsxWorkbook::ParseCellName(bad, col, row)) << bad;
}

TEST(TaxMiniXml, RoundTripAndEntities) {
  // The decimal 1587 and hexadecimal 633 references name the same letter, so both notations are
  // covered.
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<x:a xmlns:x=\"urn:x\" q='&quot;1&quot;'><!-- note --><b>&lt;&#1587;&#x633;&gt;</b><![CDATA[<raw>]]><c/></x:a>";
  const tax::xml::Document doc = tax::xml::Parse(text);
  EXPECT_EQ(doc.root.localName(), "a");
  EXPECT_EQ(*doc.root.attr("q"), "\"1\"");
  EXPECT_EQ(doc.root.child("b")->innerText(), "<سس>");
  EXPECT_EQ(doc.root.innerText(), "<سس><raw>");
  const std::string written = tax::xml::Write(doc);
  // Writing normalizes: CRLF after the declaration, double-quoted attributes, CDATA turned into
  // escaped text. The input therefore doesn't come back byte for byte; only text already written
  // once does, as the next check shows.
  EXPECT_EQ(written,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<x:a xmlns:x=\"urn:x\" q=\"&quot;1&quot;\"><!-- note --><b>&lt;سس&gt;</b>&lt;raw&gt;<c/></x:a>");
  EXPECT_EQ(tax::xml::Write(tax::xml::Parse(written)), written);
  // In order: unclosed element, mismatched end tag, undefined entity, empty input, two roots,
  // unquoted attribute value.
  for (const char* bad : {"<a>", "<a></b>", "<a>&unknown;</a>", "", "<a/><b/>", "<a x=1/>"})
    EXPECT_THROW(tax::xml::Parse(bad), std::runtime_error) << bad;
}

}  // namespace
