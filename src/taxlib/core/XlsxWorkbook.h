#pragma once
// Reads the cells of an .xlsx workbook and writes texts back into cells of it,
// leaving every other part of the package as it was (libzip + MiniXml).
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MiniXml.h"

namespace tax {

class XlsxWorkbook {
 public:
  // Reads the workbook; throws std::runtime_error when it is not a readable .xlsx.
  explicit XlsxWorkbook(std::string path);

  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  const std::string& SheetName(int sheet) const { return sheets_.at(sheet).name; }
  // Text of a cell by 0-based column and row; "" for an empty or missing cell.
  std::string Cell(int sheet, int col, int row) const;
  // True when the cell holds a number (its text is the number as stored).
  bool IsNumber(int sheet, int col, int row) const { return sheets_.at(sheet).numbers.count({row, col}) > 0; }
  // Highest 0-based column and row that hold a value; -1 when the sheet is empty.
  int LastCol(int sheet) const { return sheets_.at(sheet).lastCol; }
  int LastRow(int sheet) const { return sheets_.at(sheet).lastRow; }

  // Sets a cell to a text (kept until Save).
  void SetCellText(int sheet, int col, int row, const std::string& text);
  // Writes the changed sheets back into the file it was read from; the file is
  // replaced as a whole only when the new package is complete.
  void Save();

  // "A1" style name of a 0-based cell.
  static std::string CellName(int col, int row);
  // 0-based column and row of a cell name; false when it is not one.
  static bool ParseCellName(const std::string& name, int& col, int& row);

 private:
  struct Sheet {
    std::string name;
    std::string entry;  // path inside the package
    std::map<std::pair<int, int>, std::string> cells;  // (row, col) -> text
    std::set<std::pair<int, int>> numbers;              // (row, col) of the number cells
    int lastCol = -1, lastRow = -1;
    xml::Document doc;
    bool changed = false;
  };

  void ReadSheet(Sheet& sheet, const std::string& xmlText, const std::vector<std::string>& shared);

  std::string path_;
  std::vector<Sheet> sheets_;
};

}  // namespace tax
