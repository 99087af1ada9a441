#pragma once
#include <QList>
#include <QString>

// The stock cards' tick files: the ticked row ids as 32-bit signed
// little-endian integers one after another, no header, count or separator.
// They live in "DataStore" of the writable data folder and hold no company or
// year, so every company and year of this installation shares them.
namespace KardexTicks {

// "<writable data folder>/DataStore"
QString folder();
// The full path of a tick file of the folder.
QString filePath(const QString& fileName);

// Makes the folder and an empty file when missing, then reads every whole
// entry; a damaged tail (a length not a multiple of four) is left unread, so
// the card always opens. Raises EInOutError when the folder or file cannot be
// made or read.
QList<qint32> Read(const QString& path);
// Writes the list in its order through a temporary file renamed into place;
// the folder is made when missing. Raises EInOutError when it cannot.
void Write(const QString& path, const QList<qint32>& ids);

}  // namespace KardexTicks
