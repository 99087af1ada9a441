/*
 * Loads one worksheet into rows of texts, whichever of the two workbook formats it comes from.
 * Read empties the sheet, looks at the first bytes and passes the path to readXls or readXlsx;
 * both find the worksheet by its exact name and store cells through set. Cell and IsBlankRow then
 * answer from memory, with the file closed. The contents are complete only after Read has returned
 * true.
 */
#include "monthdata/TExcelSheet.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <exception>

#include <freexl.h>

#include "XlsxWorkbook.h"

namespace {

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

QString TExcelSheet::NumberText(double value) {
  // Whole numbers below 1e15 are written in full, so 12.0 gives "12". The limit also keeps the
  // cast within qint64; 1e15 itself takes the other path and gives "1e+15".
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(qint64(value));
  return QString::number(value, 'g', 15);
}

void TExcelSheet::set(int row, int column, const QString& text) {
  // Empty texts are not stored, so trailing blank cells enlarge neither the rows nor m_columns. On
  // an empty sheet a text at row 2, column 3 makes three rows, the last with four entries, and
  // m_columns 4.
  if (text.isEmpty()) return;
  if (m_rows.size() <= row) m_rows.resize(row + 1);
  QStringList& r = m_rows[row];
  while (r.size() <= column) r.append(QString());
  r[column] = text;
  m_columns = qMax(m_columns, column + 1);
}

QString TExcelSheet::Cell(int row, int column) const {
  if (row < 0 || row >= m_rows.size()) return {};
  // Rows differ in length; value() gives an empty string for a column the row does not have.
  return m_rows[row].value(column);
}

bool TExcelSheet::IsBlankRow(int row) const {
  if (row < 0 || row >= m_rows.size()) return true;
  for (const QString& c : m_rows[row])
    if (!c.trimmed().isEmpty()) return false;
  return true;
}

bool TExcelSheet::Read(const QString& path, const QString& sheetName, QString* error) {
  m_rows.clear();
  m_columns = 0;
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || !info.isFile()) return fail(error, kMsgNoFile);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return fail(error, kMsgUnreadable);
  const QByteArray head = f.read(8);
  f.close();
  // The content decides, not the extension: an .xlsx file renamed to .xls still goes to readXlsx.
  if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return readXls(path, sheetName, error);
  if (head.startsWith("PK\x03\x04")) return readXlsx(path, sheetName, error);
  return fail(error, kMsgUnreadable);
}

bool TExcelSheet::readXls(const QString& path, const QString& sheetName, QString* error) {
  const void* handle = nullptr;
  if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    return fail(error, kMsgUnreadable);
  }
  // Closes the handle on every return below, including the early failures.
  struct Closer {
    const void* h;
    ~Closer() { freexl_close(h); }
  } closer{handle};
  unsigned int sheets = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) return fail(error, kMsgUnreadable);
  int found = -1;
  for (unsigned int i = 0; i < sheets && found < 0; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name &&
        QString::fromUtf8(name) == sheetName)
      found = int(i);
  }
  if (found < 0) return fail(error, kMsgNoSheet.arg(sheetName));
  unsigned int rows = 0;
  unsigned short columns = 0;
  // The worksheet has to be selected first, since the dimensions and the cell values are those of
  // the active one.
  if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(found)) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    return fail(error, kMsgUnreadable);
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) return fail(error, kMsgUnreadable);
      QString text;
      // Dates and times arrive from freexl as text. Other cell types leave text empty, and set
      // skips them.
      switch (cell.type) {
        case FREEXL_CELL_INT:
          text = QString::number(cell.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          text = NumberText(cell.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
          break;
        default:
          break;
      }
      set(int(r), int(c), text);
    }
  }
  return true;
}

bool TExcelSheet::readXlsx(const QString& path, const QString& sheetName, QString* error) {
  try {
    const tax::XlsxWorkbook book(QFile::encodeName(path).toStdString());
    const std::string wanted = sheetName.toStdString();
    int found = -1;
    // The first worksheet with the name wins; the comparison is case-sensitive.
    for (int i = 0; i < book.SheetCount() && found < 0; ++i)
      if (book.SheetName(i) == wanted) found = i;
    if (found < 0) return fail(error, kMsgNoSheet.arg(sheetName));
    for (int r = 0; r <= book.LastRow(found); ++r)
      for (int c = 0; c <= book.LastCol(found); ++c) {
        const QString text = QString::fromStdString(book.Cell(found, c, r));
        // a number is stored with up to 17 digits ("8.3000000000000007")
        bool ok = false;
        // ok stays false for a cell that is not a number, so a text such as "007" keeps its zeros,
        // while "8.3000000000000007" becomes "8.3".
        const double v = book.IsNumber(found, c, r) ? text.toDouble(&ok) : 0;
        set(r, c, ok ? NumberText(v) : text);
      }
  } catch (const std::exception&) {
    return fail(error, kMsgUnreadable);
  }
  return true;
}
