/*
 * Reads versions from this program's own marker or from another executable's bytes, and compares
 * them number by number. Every text passes through ParseVersion, so missing or odd parts turn into
 * zeros the same way everywhere.
 */
#include "update/UpdateVersion.h"

#include <QByteArrayView>
#include <QFile>
#include <QStringList>
#include <cstring>

#ifndef KELVARO_VERSION
#define KELVARO_VERSION "0.0.0.0"
#endif

namespace {
// The program's version resource; kept in the executable even though only this
// file reads it.
__attribute__((used)) const char kVersionResource[] = "KelvaroFileVersion=" KELVARO_VERSION;

QString fourParts(const QString& s) {
  int a, b, c, d;
  ParseVersion(s, a, b, c, d);
  return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

bool isVersionChar(char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; }
}  // namespace

QString CompiledVersion() { return fourParts(QString::fromLatin1(kVersionResource + std::strlen(kVersionMarker))); }

QString GetExeFileVersion(const QString& FileName) {
  const QString none = QStringLiteral("0.0.0.0");
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly) || f.size() <= 0) return none;
  const uchar* mapped = f.map(0, f.size());
  // Holds the bytes when mapping fails; the view below only points into it, so it must live until
  // the search ends.
  QByteArray read;
  QByteArrayView bytes;
  if (mapped) {
    bytes = QByteArrayView(reinterpret_cast<const char*>(mapped), f.size());
  } else {
    read = f.readAll();
    bytes = read;
  }
  const QByteArrayView marker(kVersionMarker);
  // The first occurrence followed by a version; the bare prefix also sits in
  // this code's own constants.
  for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
    qsizetype end = at + marker.size();
    while (end < bytes.size() && isVersionChar(bytes[end])) ++end;
    const QByteArrayView version = bytes.sliced(at + marker.size(), end - at - marker.size());
    // A marker followed directly by a dot or by other text is passed over, and the search goes on
    // one byte further.
    if (!version.isEmpty() && version.front() >= '0' && version.front() <= '9')
      return fourParts(QString::fromLatin1(version));
  }
  return none;
}

void ParseVersion(const QString& S, int& A, int& B, int& C, int& D) {
  int* parts[4] = {&A, &B, &C, &D};
  const QStringList texts = S.split(QLatin1Char('.'));
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    // "1.x.3" gives 1, 0, 3, 0; a number too large for int also counts as 0.
    const int n = i < texts.size() ? texts[i].trimmed().toInt(&ok) : 0;
    *parts[i] = ok ? n : 0;
  }
}

int CompareVersions(const QString& V1, const QString& V2) {
  int a[4], b[4];
  ParseVersion(V1, a[0], a[1], a[2], a[3]);
  ParseVersion(V2, b[0], b[1], b[2], b[3]);
  for (int i = 0; i < 4; ++i) {
    if (a[i] > b[i]) return 1;
    if (a[i] < b[i]) return -1;
  }
  return 0;
}
