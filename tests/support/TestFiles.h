#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

// Reading back what the program wrote: workbook members and PDF text.
namespace testsupport {

// One member of a zip archive (an xlsx sheet, say); empty when missing.
QByteArray zipMember(const QString& archive, const char* member);

// Copies a folder with everything below it (a copy of the database scripts a
// test may add to, say).
void copyFolder(const QString& from, const QString& to);

// The cells of a workbook's first sheet by reference ("A1", "J2"): shared
// strings and inline strings as their text, numbers as written.
QMap<QString, QString> sheetCells(const QString& workbook);

// The text of a PDF as pdftotext gives it, in compatibility forms and without
// direction marks, so Persian text compares as typed.
QString pdfText(const QString& pdf);

}  // namespace testsupport
