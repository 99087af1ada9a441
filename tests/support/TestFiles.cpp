/*
 * Reads written documents back through their raw form. A workbook is opened as a zip archive and
 * two of its XML members are walked with a stream reader; a PDF goes through the external
 * pdftotext program. The shared strings have to be read before the sheet, because text cells refer
 * to them by position. An archive or member that cannot be opened gives an empty result and no
 * test failure, so the caller's own comparison has to notice it.
 */
#include "TestFiles.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>

namespace testsupport {

QByteArray zipMember(const QString& archive, const char* member) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
  if (!z) return QByteArray();
  QByteArray out;
  zip_stat_t st;
  if (zip_stat(z, member, 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, member, 0)) {
      out.resize(qsizetype(st.size));
      zip_fread(f, out.data(), st.size);
      zip_fclose(f);
    }
  }
  // The archive was opened read-only, so it is closed without writing anything back.
  zip_discard(z);
  return out;
}

QMap<QString, QString> sheetCells(const QString& workbook) {
  QStringList shared;
  QXmlStreamReader s(zipMember(workbook, "xl/sharedStrings.xml"));
  QString current;
  while (!s.atEnd()) {
    s.readNext();
    // One string item can be split into several text runs. Joining them until the item ends keeps
    // one list entry per item, which the cells' indexes count on: runs "Ab" and "cd" give the
    // single entry "Abcd".
    if (s.isStartElement() && s.name() == QLatin1String("si")) current.clear();
    else if (s.isStartElement() && s.name() == QLatin1String("t")) current += s.readElementText();
    else if (s.isEndElement() && s.name() == QLatin1String("si")) shared << current;
  }
  QMap<QString, QString> cells;
  QXmlStreamReader x(zipMember(workbook, "xl/worksheets/sheet1.xml"));
  QString ref, type, text;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("c")) {
      ref = x.attributes().value(QLatin1String("r")).toString();
      type = x.attributes().value(QLatin1String("t")).toString();
      text.clear();
    } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
      text += x.readElementText();
    } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
      // Type "s" means the cell's value is an index, so "3" stands for the fourth shared string;
      // an index out of range gives an empty text.
      cells.insert(ref, type == QLatin1String("s") ? shared.value(text.toInt()) : text);
    }
  }
  return cells;
}

QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {"-enc", "UTF-8", pdf, "-"});
  p.waitForFinished(60000);
  QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}\\x{200E}\\x{200F}]")));
  return text;
}

void copyFolder(const QString& from, const QString& to) {
  // QFile::copy makes no folders, so the target has to exist first. It does not overwrite either:
  // a file already there is kept.
  QDir().mkpath(to);
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (fi.isDir())
      copyFolder(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
    else
      QFile::copy(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
  }
}

}  // namespace testsupport
