#pragma once
#include <QString>
#include <QStringList>

// The update archive (ZIP, read with libzip).
//
// Only plain files and folders below the target folder are accepted: an entry
// with an absolute name (also "\..." or a drive letter), a ".." part, or a link
// or other special file refuses the whole archive before anything is written.

// The entries' names after the check above; raises an Exception naming the
// first refused entry, or when the file is no readable ZIP archive.
QStringList CheckedArchiveEntries(const QString& ZipFile);

// Creates DestFolder with its parents and extracts every entry of the archive
// into it, creating sub-folders. Everything is first unpacked into a staging
// folder inside DestFolder and only then moved into place, so a refused or
// unreadable archive leaves DestFolder as it was. Unix permission bits stored
// in the archive are kept (never set-id bits). Raises on any failure.
void UnzipToFolder(const QString& ZipFile, const QString& DestFolder);
