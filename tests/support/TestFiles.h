#pragma once
#include <QByteArray>
#include <QString>

// Reading back what the program wrote: workbook members and PDF text.
namespace testsupport {

// One member of a zip archive (an xlsx sheet, say); empty when missing.
QByteArray zipMember(const QString& archive, const char* member);

// Copies a folder with everything below it (a copy of the database scripts a
// test may add to, say).
void copyFolder(const QString& from, const QString& to);

// The text of a PDF as pdftotext gives it, in compatibility forms and without
// direction marks, so Persian text compares as typed.
QString pdfText(const QString& pdf);

}  // namespace testsupport
