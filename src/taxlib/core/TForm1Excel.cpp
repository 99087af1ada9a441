// The invoice workbook submission: one invoice per worksheet, sent like the
// program's invoices, with each sheet's result written into its cell A1.
#include <map>
#include <stdexcept>

#include "TForm1.h"
#include "TaxText.h"
#include "XlsxWorkbook.h"

namespace tax {

const std::vector<std::string> Memo_header = {
    "inty", "irtaxid", "inp",  "tins",  "ins",    "tob",  "bid",  "tinb",  "sbc",   "bpc",
    "bbc",  "ft",      "bpn",  "scln",  "scc",    "crn",  "billid", "tprdis", "tdis", "tadis",
    "tvam", "todam",   "tbill", "setm", "cap",    "insp", "tvop", "tax17"};

const std::vector<std::string> Memo_body = {
    "sstid", "sstt", "am",  "mu",  "fee",     "cfee", "cut",  "exr",   "prdis", "dis", "adis", "vra", "vam", "odt",
    "odr",   "odam", "olt", "olr", "olam",    "consfee", "spro", "bros", "tcpbs", "cop", "vop", "bsrn", "tsstam"};

namespace {

using json = TForm1::json;

// Member order of the header after "taxid", "indatim" and "indati2m"; "inno" holds
// the serial placeholder.
const std::vector<std::string> kHeaderOrder = {
    "inty", "inno", "irtaxid", "inp",  "ins",   "tins",   "tob",    "bid",  "tinb",  "sbc",
    "bpc",  "bbc",  "ft",      "bpn",  "scln",  "scc",    "crn",    "billid", "tprdis", "tdis",
    "tadis", "tvam", "todam",  "tbill", "setm", "cap",    "insp",   "tvop", "tax17"};
const std::vector<std::string> kQuotedHeader = {"irtaxid", "tins", "bid",  "tinb", "sbc", "bpc",
                                                "bbc",     "bpn",  "scln", "scc",  "crn", "billid"};
const std::vector<std::string> kQuotedBody = {"sstid", "sstt", "mu", "cut", "odt", "olt", "bsrn"};

bool Contains(const std::vector<std::string>& list, const std::string& key) {
  for (const auto& k : list)
    if (k == key) return true;
  return false;
}

// The JSON text of a cell: null when empty, an escaped string for the text members,
// and the number itself for the others (anything else is refused, since it would
// change the invoice's structure).
std::string CellJson(const std::string& cell, bool quoted, const std::string& key, const std::string& where) {
  if (quoted) return cell.empty() ? "null" : json(cell).dump();
  const std::string bare = Trim(cell);
  if (bare.empty()) return "null";
  bool number = false;
  try {
    const json parsed = json::parse(bare);
    number = parsed.is_number();
  } catch (const std::exception&) {
  }
  if (!number) throw std::runtime_error("مقدار «" + key + "» در " + where + " عدد نیست: " + cell);
  return bare;
}

// Keeps a cell text within the sheet's limit without cutting a character.
std::string FitCell(std::string text) {
  constexpr size_t kMax = 32000;
  if (text.size() <= kMax) return text;
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

}  // namespace

std::string TForm1::send_excel() {
  Button_excelClick();
  return {};
}

void TForm1::Button_sendClick() {
  BeginOperation();
  SendExchange(false);
}

void TForm1::Button_excelClick() {
  const std::string path = OpenDialog_xlsx ? OpenDialog_xlsx() : std::string();
  if (path.empty()) return;
  XlsxWorkbook book(path);

  int sstidCol = 0;  // kept from the previous sheet when a sheet has no such title
  for (int s = 0; s < book.SheetCount(); ++s) {
    // Each sheet is its own invoice: nothing of the previous one carries over.
    s_error.clear();
    s_inno.clear();
    s_factor_date.clear();
    s_excel_result.clear();
    send_result = TsendResult{};
    try {
      const std::string sheetName = book.SheetName(s);
      std::map<std::string, int> titleCol;
      for (int c = 0; c <= book.LastCol(s); ++c) {
        const std::string title = Trim(book.Cell(s, c, 0));
        if (!title.empty()) titleCol.emplace(title, c);
      }
      auto cellUnder = [&](const std::string& key, int row) {
        auto it = titleCol.find(Trim(key));
        return it == titleCol.end() ? std::string() : book.Cell(s, it->second, row);
      };
      if (std::string v = cellUnder("inno", 2); !v.empty()) s_inno = v;
      if (std::string v = cellUnder("date", 2); !v.empty()) s_factor_date = v;

      std::string header = "{\"taxid\":\"taxid_\",\"indatim\":fdate_,\"indati2m\":now_";
      for (const auto& key : kHeaderOrder) {
        header += ",\"" + key + "\":";
        header += key == "inno" ? "\"inno_\""
                                : CellJson(cellUnder(key, 2), Contains(kQuotedHeader, key), key,
                                           "سطر 3 برگه «" + sheetName + "»");
      }
      header += "}";

      if (auto it = titleCol.find("sstid"); it != titleCol.end()) sstidCol = it->second;
      std::string body;
      for (int r = 2; r <= book.LastRow(s); ++r) {
        if (book.Cell(s, sstidCol, r).empty()) continue;
        std::string item = "{";
        for (size_t k = 0; k < Memo_body.size(); ++k) {
          const std::string& key = Memo_body[k];
          if (k) item += ",";
          item += "\"" + key + "\":" +
                  CellJson(cellUnder(key, r), Contains(kQuotedBody, key), key,
                           "سطر " + std::to_string(r + 1) + " برگه «" + sheetName + "»");
        }
        item += "}";
        if (!body.empty()) body += ",";
        body += item;
      }

      Memo_data = "{\"header\":" + header + ",\"body\":[" + body +
                  "],\"payments\":[{\"iinn\":null,\"acn\":null,\"trmn\":null,\"trn\":null,\"pcn\":null,"
                  "\"pid\":null,\"pdt\":null}],\"extension\":null}";
      Button_sendClick();
      s_excel_result = "TAXID=" + send_result.s_TAXID + " | Status=" + send_result.s_Status +
                       " | REFID=" + send_result.s_REFID + " | UID=" + send_result.s_UID +
                       " | Errors=" + send_result.StringList_Errors + " | ERROR=" + s_error;
    } catch (const std::exception& e) {
      // The submission stops here; the sheets already sent keep their results.
      s_excel_result = s_error + "ERROR&" + e.what();
      book.SetCellText(s, 0, 0, FitCell(s_excel_result));
      book.Save();
      throw;
    }
    book.SetCellText(s, 0, 0, FitCell(s_excel_result));
  }
  book.Save();
}

}  // namespace tax
