/*
 * Reads the cell texts of an .xlsx file into memory, changes single cells and writes the changed
 * worksheets back. The constructor follows the package from the workbook through its relationships
 * to each worksheet, loads the shared strings first and lets ReadSheet fill a map of cells. Each
 * sheet also keeps its parsed XML; SetCellText updates that tree and the map together, and the
 * file stays as it was until Save. Columns and rows are counted from 0 in the code and from 1 in
 * the file. Failures are thrown as exceptions.
 */
#include "XlsxWorkbook.h"

#include <algorithm>
#include <stdexcept>

#include <zip.h>

namespace tax {

namespace {

// Discarding closes the archive without writing, so leaving early by an exception does not alter
// the workbook. After a successful zip_close the pointer must be set to null, as the archive is
// then already freed.
struct ZipHolder {
  zip_t* z = nullptr;
  ~ZipHolder() {
    if (z) zip_discard(z);
  }
};

// A missing optional part gives the same "" as an empty one.
std::string ReadEntry(zip_t* z, const std::string& name, bool required) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(z, name.c_str(), 0, &st) != 0) {
    if (required) throw std::runtime_error("the workbook has no part " + name);
    return {};
  }
  zip_file_t* f = zip_fopen(z, name.c_str(), 0);
  if (!f) throw std::runtime_error("cannot read the workbook part " + name);
  std::string data(static_cast<size_t>(st.size), '\0');
  // An empty part needs no read. The file is closed before the result is checked, so the throw
  // below leaves no open handle, and a short read counts as a failure.
  const zip_int64_t n = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
  zip_fclose(f);
  if (n < 0 || static_cast<size_t>(n) != data.size()) throw std::runtime_error("cannot read the workbook part " + name);
  return data;
}

// Resolves a relationship target against the folder of the part that names it.
std::string ResolveTarget(const std::string& base, const std::string& target) {
  // An absolute target starts at the package root, and entry names in the zip have no leading
  // slash. With base "xl", both "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" give
  // "xl/worksheets/sheet1.xml".
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::vector<std::string> parts;
  auto push = [&parts](const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == std::string::npos) slash = path.size();
      const std::string piece = path.substr(start, slash - start);
      if (piece == "..") {
        // A ".." at the package root has nothing left to remove and is dropped.
        if (!parts.empty()) parts.pop_back();
      } else if (!piece.empty() && piece != ".") {
        parts.push_back(piece);
      }
      start = slash + 1;
    }
  };
  push(base);
  push(target);
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// The value of the attribute whose name ends in ":id" (the relationship id).
const std::string* RelId(const xml::Node& n) {
  // The prefix is free to vary between files, so only the ending is compared; a plain "id" without
  // a prefix does not match.
  for (const auto& [k, v] : n.attrs)
    if (k.size() > 3 && k.compare(k.size() - 3, 3, ":id") == 0) return &v;
  return nullptr;
}

xml::Node Element(const std::string& name) {
  xml::Node n;
  n.kind = xml::Node::Element;
  n.name = name;
  return n;
}

xml::Node TextNode(const std::string& text) {
  xml::Node n;
  n.kind = xml::Node::Text;
  n.text = text;
  return n;
}

// The qualified name for a local name in the prefix of a sibling element.
std::string SameDialect(const xml::Node& like, const std::string& local) {
  // Some files write their elements with a namespace prefix. Next to "x:row" a new "c" has to
  // become "x:c", or it would fall outside the spreadsheet namespace.
  const auto colon = like.name.find(':');
  return colon == std::string::npos ? local : like.name.substr(0, colon + 1) + local;
}

}  // namespace

// Column letters count in base 26 without a zero, hence the c - 1 in both places. For column 27, c
// is 28: 27 % 26 gives 'B', then c becomes 1 and gives 'A', so the name starts with "AB".
std::string XlsxWorkbook::CellName(int col, int row) {
  std::string letters;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

// Writes col and row only on success, so a caller can preset them with fallback values. "AB12"
// gives 1 * 26 + 2 = 28, thus column 27, and row 11.
bool XlsxWorkbook::ParseCellName(const std::string& name, int& col, int& row) {
  size_t i = 0;
  long c = 0;
  while (i < name.size() && ((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z'))) {
    // The low five bits are 1 to 26 for both upper and lower case letters.
    c = c * 26 + ((name[i] & 0x1F));
    // The sheet limits are tested at every step, which also keeps the numbers from overflowing on
    // long input.
    if (c > 16384) return false;
    ++i;
  }
  if (i == 0 || i == name.size()) return false;
  long r = 0;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    r = r * 10 + (name[i] - '0');
    if (r > 1048576) return false;
  }
  if (r == 0) return false;
  col = static_cast<int>(c - 1);
  row = static_cast<int>(r - 1);
  return true;
}

XlsxWorkbook::XlsxWorkbook(std::string path) : path_(std::move(path)) {
  int err = 0;
  ZipHolder zip;
  zip.z = zip_open(path_.c_str(), ZIP_RDONLY, &err);
  if (!zip.z) throw std::runtime_error("cannot open the workbook " + path_);

  const xml::Document workbook = xml::Parse(ReadEntry(zip.z, "xl/workbook.xml", true));
  const xml::Document rels = xml::Parse(ReadEntry(zip.z, "xl/_rels/workbook.xml.rels", true));
  // Maps relationship ids to part names, since the workbook names its sheets' parts only by id.
  std::map<std::string, std::string> targets;
  for (const auto& r : rels.root.children)
    if (r.kind == xml::Node::Element && r.localName() == "Relationship") {
      const std::string* id = r.attr("Id");
      const std::string* target = r.attr("Target");
      if (id && target) targets[*id] = ResolveTarget("xl", *target);
    }

  std::vector<std::string> shared;
  // This part is optional: a workbook without shared strings simply has none.
  const std::string sharedText = ReadEntry(zip.z, "xl/sharedStrings.xml", false);
  if (!sharedText.empty()) {
    const xml::Document sst = xml::Parse(sharedText);
    for (const auto& si : sst.root.children) {
      if (si.kind != xml::Node::Element || si.localName() != "si") continue;
      // Plain text (t) or rich runs (r/t); phonetic runs (rPh) are not cell text.
      std::string text;
      for (const auto& part : si.children) {
        if (part.kind != xml::Node::Element) continue;
        if (part.localName() == "t") text += part.innerText();
        else if (part.localName() == "r")
          if (const xml::Node* t = part.child("t")) text += t->innerText();
      }
      // One entry is added for each si, even an empty one, because cells refer to these texts by
      // position.
      shared.push_back(std::move(text));
    }
  }

  const xml::Node* sheetsNode = workbook.root.child("sheets");
  if (!sheetsNode) throw std::runtime_error("the workbook lists no worksheets");
  // Sheets are stored in the order the workbook lists them, and that position is the sheet index
  // Cell and SetCellText take.
  for (const auto& s : sheetsNode->children) {
    if (s.kind != xml::Node::Element || s.localName() != "sheet") continue;
    const std::string* id = RelId(s);
    if (!id || !targets.count(*id)) throw std::runtime_error("a worksheet of the workbook has no part");
    Sheet sheet;
    if (const std::string* name = s.attr("name")) sheet.name = *name;
    sheet.entry = targets[*id];
    ReadSheet(sheet, ReadEntry(zip.z, sheet.entry, true), shared);
    sheets_.push_back(std::move(sheet));
  }
}

void XlsxWorkbook::ReadSheet(Sheet& sheet, const std::string& xmlText, const std::vector<std::string>& shared) {
  // The tree is kept after reading so that Save can write back the content this class does not
  // interpret.
  sheet.doc = xml::Parse(xmlText);
  const xml::Node* data = sheet.doc.root.child("sheetData");
  if (!data) return;
  int nextRow = 0;
  for (const auto& row : data->children) {
    if (row.kind != xml::Node::Element || row.localName() != "row") continue;
    int r = nextRow;
    // The row number is optional in the file; a row without one follows the previous row. After a
    // row with r="5" (index 4) the next unnumbered row gets index 5.
    if (const std::string* rAttr = row.attr("r")) r = std::stoi(*rAttr) - 1;
    nextRow = r + 1;
    int nextCol = 0;
    for (const auto& c : row.children) {
      if (c.kind != xml::Node::Element || c.localName() != "c") continue;
      int col = nextCol, rr = r;
      // A cell's own reference overrides both the running column and the row it stands in; without
      // one, the preset position holds.
      if (const std::string* ref = c.attr("r")) {
        if (!ParseCellName(*ref, col, rr)) throw std::runtime_error("bad cell reference " + *ref);
      }
      nextCol = col + 1;
      const std::string* type = c.attr("t");
      std::string text;
      if (type && *type == "inlineStr") {
        if (const xml::Node* is = c.child("is")) {
          for (const auto& part : is->children) {
            if (part.kind != xml::Node::Element) continue;
            if (part.localName() == "t") text += part.innerText();
            else if (part.localName() == "r")
              if (const xml::Node* t = part.child("t")) text += t->innerText();
          }
        }
      } else if (const xml::Node* v = c.child("v")) {
        // For a number this is the text stored in the file, without the cell's number format. For
        // type "s" it is an index into the shared strings.
        text = v->innerText();
        if (type && *type == "s") {
          const size_t index = static_cast<size_t>(std::stoul(text));
          if (index >= shared.size()) throw std::runtime_error("bad shared string index in cell " + CellName(col, rr));
          text = shared[index];
        }
      }
      // Cells without text, such as those that carry only a style, do not count towards lastRow
      // and lastCol.
      if (text.empty()) continue;
      sheet.cells[{rr, col}] = text;
      // A cell without a type is numeric by default in this format.
      if (!type || *type == "n") sheet.numbers.insert({rr, col});
      if (rr > sheet.lastRow) sheet.lastRow = rr;
      if (col > sheet.lastCol) sheet.lastCol = col;
    }
  }
}

// The map key is row first, although the parameters are column first. A cell that is not in the
// map gives "", and a sheet index out of range throws.
std::string XlsxWorkbook::Cell(int sheet, int col, int row) const {
  const auto& cells = sheets_.at(sheet).cells;
  auto it = cells.find({row, col});
  return it == cells.end() ? std::string() : it->second;
}

// Stores the value as text whatever it looks like. The tree is edited first, then the map and the
// used range are brought into line with it.
void XlsxWorkbook::SetCellText(int sheetIndex, int col, int row, const std::string& text) {
  Sheet& sheet = sheets_.at(sheetIndex);
  xml::Node* data = sheet.doc.root.child("sheetData");
  if (!data) {
    // A sheet part always has sheetData; one without it gets it before anything
    // that must follow it.
    xml::Node fresh = Element(SameDialect(sheet.doc.root, "sheetData"));
    auto& kids = sheet.doc.root.children;
    auto pos = kids.begin();
    for (; pos != kids.end(); ++pos)
      if (pos->kind == xml::Node::Element) {
        // These elements may stand before sheetData; the first element of another kind marks the
        // place to insert.
        const auto ln = pos->localName();
        if (ln != "sheetPr" && ln != "dimension" && ln != "sheetViews" && ln != "sheetFormatPr" && ln != "cols")
          break;
      }
    data = &*kids.insert(pos, fresh);
  }
  const std::string rowNumber = std::to_string(row + 1);
  const std::string ref = CellName(col, row);

  // Find or insert the row, keeping rows in order.
  xml::Node* rowNode = nullptr;
  auto& rows = data->children;
  // Stays at the end unless a later row is met, so a row beyond the existing ones is appended.
  auto insertAt = rows.end();
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (it->kind != xml::Node::Element || it->localName() != "row") continue;
    const std::string* r = it->attr("r");
    const int n = r ? std::stoi(*r) - 1 : -1;
    if (n == row) {
      rowNode = &*it;
      break;
    }
    if (n > row) {
      insertAt = it;
      break;
    }
  }
  if (!rowNode) {
    xml::Node fresh = Element(SameDialect(*data, "row"));
    fresh.setAttr("r", rowNumber);
    // The pointer is taken from the result of the insertion, since inserting may move the rows
    // already there.
    rowNode = &*rows.insert(insertAt, fresh);
  }
  if (const std::string* spans = rowNode->attr("spans")) {
    // Spans is only a hint; widen it so it covers the new cell.
    const auto colon = spans->find(':');
    if (colon != std::string::npos) {
      int lo = std::stoi(spans->substr(0, colon)), hi = std::stoi(spans->substr(colon + 1));
      // Spans count columns from 1: "1:3" with a new cell in column 4 becomes "1:5".
      lo = std::min(lo, col + 1);
      hi = std::max(hi, col + 1);
      rowNode->setAttr("spans", std::to_string(lo) + ":" + std::to_string(hi));
    }
  }

  // Find or insert the cell, keeping cells in column order.
  xml::Node* cellNode = nullptr;
  auto& cells = rowNode->children;
  auto cellAt = cells.end();
  int nextCol = 0;
  for (auto it = cells.begin(); it != cells.end(); ++it) {
    if (it->kind != xml::Node::Element || it->localName() != "c") continue;
    int c = nextCol, r = row;
    // A cell without a reference keeps the running column, as in ReadSheet.
    if (const std::string* cref = it->attr("r")) ParseCellName(*cref, c, r);
    nextCol = c + 1;
    if (c == col) {
      cellNode = &*it;
      break;
    }
    if (c > col) {
      cellAt = it;
      break;
    }
  }
  const std::string cellName = SameDialect(*rowNode, "c");
  if (!cellNode) {
    cellNode = &*cells.insert(cellAt, Element(cellName));
  }
  // Keep the cell's style; replace its value with an inline string.
  xml::Node fresh = Element(cellNode->name);
  // The new element is built from scratch, so a former value or formula of the cell disappears. An
  // inline string leaves the shared strings alone, where other cells may use the same entry.
  fresh.setAttr("r", ref);
  if (const std::string* style = cellNode->attr("s")) fresh.setAttr("s", *style);
  fresh.setAttr("t", "inlineStr");
  xml::Node is = Element(SameDialect(*cellNode, "is"));
  xml::Node t = Element(SameDialect(*cellNode, "t"));
  // Without this attribute a reader may drop blanks at the ends of the text.
  t.setAttr("xml:space", "preserve");
  t.children.push_back(TextNode(text));
  is.children.push_back(std::move(t));
  fresh.children.push_back(std::move(is));
  *cellNode = std::move(fresh);

  // Keep the used range covering the cell.
  if (xml::Node* dim = sheet.doc.root.child("dimension")) {
    if (const std::string* r = dim->attr("ref")) {
      const auto colon = r->find(':');
      int c1, r1, c2, r2;
      const std::string a = r->substr(0, colon);
      // A range of one cell has no colon, and that cell then serves as both corners. For example,
      // "A1:C3" grows to "A1:E10" when column 4, row 9 is written.
      const std::string b = colon == std::string::npos ? a : r->substr(colon + 1);
      if (ParseCellName(a, c1, r1) && ParseCellName(b, c2, r2)) {
        c1 = std::min(c1, col);
        r1 = std::min(r1, row);
        c2 = std::max(c2, col);
        r2 = std::max(r2, row);
        dim->setAttr("ref", CellName(c1, r1) + ":" + CellName(c2, r2));
      }
    }
  }

  // The cell now holds text even if it held a number before.
  sheet.numbers.erase({row, col});
  // An empty text leaves the map as ReadSheet would, without an entry, while the styled cell stays
  // in the tree. The last row and column are not reduced.
  if (text.empty())
    sheet.cells.erase({row, col});
  else
    sheet.cells[{row, col}] = text;
  if (!text.empty()) {
    sheet.lastRow = std::max(sheet.lastRow, row);
    sheet.lastCol = std::max(sheet.lastCol, col);
  }
  sheet.changed = true;
}

// Replaces only the parts of changed sheets; the other entries of the archive are carried over.
void XlsxWorkbook::Save() {
  int err = 0;
  ZipHolder zip;
  zip.z = zip_open(path_.c_str(), 0, &err);
  if (!zip.z) throw std::runtime_error("cannot open the workbook " + path_ + " for writing");
  std::vector<std::string> buffers;  // must outlive zip_close
  // libzip reads the buffers only in zip_close and keeps plain pointers to them. Reserving
  // prevents a reallocation, which would move short strings and leave those pointers dangling.
  buffers.reserve(sheets_.size());
  for (auto& sheet : sheets_) {
    if (!sheet.changed) continue;
    buffers.push_back(xml::Write(sheet.doc));
    const std::string& data = buffers.back();
    const zip_int64_t index = zip_name_locate(zip.z, sheet.entry.c_str(), 0);
    zip_source_t* src = zip_source_buffer(zip.z, data.data(), data.size(), 0);
    if (index < 0 || !src || zip_file_replace(zip.z, static_cast<zip_uint64_t>(index), src, 0) != 0) {
      // The archive takes over the source only when the replacement succeeds; until then it has to
      // be freed here.
      if (src) zip_source_free(src);
      throw std::runtime_error("cannot write the worksheet " + sheet.name + " into the workbook");
    }
  }
  // libzip writes a temporary file and renames it over the workbook.
  if (zip_close(zip.z) != 0) {
    // The message belongs to the archive, so it is copied before the holder discards it.
    const std::string why = zip_strerror(zip.z);
    throw std::runtime_error("cannot save the workbook " + path_ + ": " + why);
  }
  zip.z = nullptr;
  // Cleared only after the file is written, so a later Save still includes the changes of a failed
  // one.
  for (auto& sheet : sheets_) sheet.changed = false;
}

}  // namespace tax
