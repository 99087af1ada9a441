#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// One worksheet of a workbook, as texts: an Excel 97-2003 workbook (.xls)
// through freexl, an Office Open workbook (.xlsx) through the tax library's
// workbook reader. The kind is told by the file's first bytes. Numbers read as
// their shortest decimal text (15 significant digits), the way the cell shows them.
class TExcelSheet {
 public:
  // Reads the worksheet named sheetName; false with the reason in Persian
  // when the file is missing, has no such worksheet or cannot be read.
  bool Read(const QString& path, const QString& sheetName, QString* error);

  int RowCount() const { return int(m_rows.size()); }
  // Columns up to the last one holding a value in any row.
  int ColumnCount() const { return m_columns; }
  // 0-based; empty outside the sheet's values.
  QString Cell(int row, int column) const;
  // True when every cell of the row is empty.
  bool IsBlankRow(int row) const;

  static inline const QString kMsgNoFile = QStringLiteral("فایل اکسل انتخاب شده وجود ندارد");
  static inline const QString kMsgUnreadable = QStringLiteral("فایل اکسل قابل خواندن نیست");
  // %1: the worksheet's name
  static inline const QString kMsgNoSheet = QStringLiteral("فایل اکسل کاربرگی با نام %1 ندارد");

  // A number's text as a cell shows it: integers without decimals, others
  // with up to 15 significant digits.
  static QString NumberText(double value);

 private:
  bool readXls(const QString& path, const QString& sheetName, QString* error);
  bool readXlsx(const QString& path, const QString& sheetName, QString* error);
  void set(int row, int column, const QString& text);

  QVector<QStringList> m_rows;
  int m_columns = 0;
};
