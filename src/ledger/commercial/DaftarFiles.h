#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class TADOQuery;

// The files of a commercial book: the CSV file and the workbook filled from the
// template "Daftar.xlsx". Rows are the nine columns of a book, in order.
namespace DaftarFiles {

// The book's columns, in file order.
const QStringList& Fields();
// The CSV header line.
QString CsvHeader();

// "1404-3-7" for the Solar date "1404/03/07": numbers without leading zeros.
QString FileStem(const QString& solarDate);

// One CSV line of the current row (no line end). The format has no quoting:
// a comma inside a value becomes the Persian comma and a line break a blank,
// so every row keeps its nine fields on one line.
QString CsvLine(const TADOQuery& rows);
// The whole file: UTF-8 byte-order mark, header, one line per row, every line
// ended by CR LF.
QByteArray CsvBytes(TADOQuery& rows);
// Writes the file anew; false (and the reason) when it cannot be written.
bool WriteCsv(const QString& path, TADOQuery& rows, QString* error = nullptr);

// The worksheet XML with the template's first row kept and the book's rows
// from the second row on; empty (and the reason) when the XML is broken.
QByteArray RewriteSheet(const QByteArray& sheetXml, TADOQuery& rows, QString* error = nullptr);
// Fills the first worksheet of the workbook at path (a copy of the template):
// the template's first row stays, the rows from the second on are the book's.
bool FillWorkbook(const QString& path, TADOQuery& rows, QString* error = nullptr);

}  // namespace DaftarFiles
