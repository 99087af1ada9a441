/*
 * Writes the rows of a query either as CSV or into the first worksheet of an existing xlsx file.
 * Fields() fixes the columns and their order for both. For a workbook, FillWorkbook finds the
 * sheet inside the zip package, RewriteSheet streams its XML with the new rows put in, and the
 * result replaces the old entry. Both ways move the query's cursor and leave it on the first row
 * when they succeed. Failures return false or an empty array, with the reason in the optional
 * error string.
 */
#include "commercial/DaftarFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <zip.h>

#include "db/TADOQuery.h"

namespace DaftarFiles {

namespace {

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Values that Excel takes as numbers when they are put into a cell.
bool numericField(const QString& field) {
  static const QStringList numeric = {QStringLiteral("Sanad_Num"), QStringLiteral("Kol"), QStringLiteral("Moeen"),
                                      QStringLiteral("Bed"), QStringLiteral("Bes")};
  return numeric.contains(field, Qt::CaseInsensitive);
}

// Index 0 gives A and index 8 gives I; the sum holds for single letters only, up to index 25.
QString columnLetter(int column) { return QString(QChar(u'A' + column)); }

void copyToken(QXmlStreamReader& r, QXmlStreamWriter& w) {
  switch (r.tokenType()) {
    case QXmlStreamReader::StartDocument: {
      const QString version = r.documentVersion().isEmpty() ? QStringLiteral("1.0") : r.documentVersion().toString();
      // The overload with one argument leaves the standalone attribute out, so the declaration
      // gets it only if the source says yes.
      if (r.isStandaloneDocument())
        w.writeStartDocument(version, true);
      else
        w.writeStartDocument(version);
      break;
    }
    case QXmlStreamReader::EndDocument:
      w.writeEndDocument();
      break;
    case QXmlStreamReader::StartElement:
      // Names keep the prefix they have in the source, and the declarations are repeated below so
      // that those prefixes stay bound.
      w.writeStartElement(r.qualifiedName().toString());
      for (const QXmlStreamNamespaceDeclaration& ns : r.namespaceDeclarations()) {
        if (ns.prefix().isEmpty())
          w.writeDefaultNamespace(ns.namespaceUri().toString());
        else
          w.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
      }
      for (const QXmlStreamAttribute& a : r.attributes()) w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
      break;
    case QXmlStreamReader::EndElement:
      w.writeEndElement();
      break;
    case QXmlStreamReader::Characters:
      if (r.isCDATA())
        w.writeCDATA(r.text().toString());
      else
        w.writeCharacters(r.text().toString());
      break;
    case QXmlStreamReader::Comment:
      w.writeComment(r.text().toString());
      break;
    case QXmlStreamReader::ProcessingInstruction:
      w.writeProcessingInstruction(r.processingInstructionTarget().toString(), r.processingInstructionData().toString());
      break;
    default:
      break;
  }
}

// Copies the element the reader stands on, with everything inside it.
void copyElement(QXmlStreamReader& r, QXmlStreamWriter& w) {
  // The reader must stand on a start element. For a row with one cell depth runs 1, 2, 1, 0, and
  // the reader is left on the row's end tag. A parse error ends the loop and stays in the reader
  // for RewriteSheet to find.
  int depth = 0;
  do {
    copyToken(r, w);
    if (r.isStartElement()) ++depth;
    if (r.isEndElement()) --depth;
    if (depth == 0) return;
  } while (!r.atEnd() && r.readNext() != QXmlStreamReader::Invalid);
}

void writeRows(QXmlStreamWriter& w, const QString& prefix, TADOQuery& rows) {
  // New elements take the prefix of sheetData, so they fall in the same namespace: prefix x gives
  // x:row, an empty one gives row.
  const auto name = [&prefix](const char* n) {
    return prefix.isEmpty() ? QString::fromLatin1(n) : prefix + QLatin1Char(':') + QString::fromLatin1(n);
  };
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  // Row 1 belongs to the template's heading.
  int sheetRow = 2;
  for (rows.First(); !rows.Eof(); rows.Next(), ++sheetRow) {
    w.writeStartElement(name("row"));
    w.writeAttribute(QStringLiteral("r"), QString::number(sheetRow));
    for (int c = 0; c < Fields().size(); ++c) {
      const QString& field = Fields().at(c);
      const QString text = rows.FieldByName(field).AsString();
      // An empty value gets no cell. The later ones still land in their columns, because each cell
      // carries its own reference, such as D5.
      if (text.isEmpty()) continue;
      w.writeStartElement(name("c"));
      w.writeAttribute(QStringLiteral("r"), columnLetter(c) + QString::number(sheetRow));
      // Both the field and the text must qualify: -1200.5 in Bed becomes a number, while 1,200 in
      // Bed or 1200 in Comment is written as text.
      if (numericField(field) && number.match(text).hasMatch()) {
        w.writeTextElement(name("v"), text);
      } else {
        // Inline text keeps the string inside the cell, so the package's shared string table need
        // not be changed.
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        w.writeStartElement(name("is"));
        w.writeStartElement(name("t"));
        // Without this attribute spaces at the ends of the text may be lost when the sheet is
        // read.
        if (text.trimmed() != text) w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(text);
        w.writeEndElement();
        w.writeEndElement();
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
}

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

bool readEntry(zip_t* z, const QString& name, QByteArray& out) {
  zip_stat_t st;
  zip_stat_init(&st);
  const QByteArray n = name.toUtf8();
  // The uncompressed size has to be known, because it sets the buffer size and is compared with
  // the bytes read. A short read counts as failure, and out may then hold partial data.
  if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
  zip_file_t* f = zip_fopen(z, n.constData(), 0);
  if (!f) return false;
  out.resize(qsizetype(st.size));
  const zip_int64_t got = zip_fread(f, out.data(), st.size);
  zip_fclose(f);
  return got == zip_int64_t(st.size);
}

// The path inside the package of the workbook's first worksheet.
QString firstSheetPath(zip_t* z) {
  QByteArray workbook, rels;
  if (!readEntry(z, QStringLiteral("xl/workbook.xml"), workbook)) return QString();
  QString rid;
  QXmlStreamReader r(workbook);
  // The first sheet element with a relationship id wins. The id is only a key: the file's path
  // stands in the relationships part, under the same Id.
  while (!r.atEnd() && rid.isEmpty()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("sheet"))
      rid = r.attributes().value(kRelNs, QStringLiteral("id")).toString();
  }
  if (rid.isEmpty() || !readEntry(z, QStringLiteral("xl/_rels/workbook.xml.rels"), rels)) return QString();
  QXmlStreamReader rr(rels);
  while (!rr.atEnd()) {
    if (rr.readNext() != QXmlStreamReader::StartElement || rr.name() != QLatin1String("Relationship")) continue;
    if (rr.attributes().value(QStringLiteral("Id")) != rid) continue;
    const QString target = rr.attributes().value(QStringLiteral("Target")).toString();
    // A target with a leading slash counts from the package root, and zip entry names carry no
    // such slash. Others are relative to xl/, so worksheets/sheet1.xml becomes
    // xl/worksheets/sheet1.xml.
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
  }
  return QString();
}

}  // namespace

const QStringList& Fields() {
  static const QStringList f = {QStringLiteral("Sanad_Num"), QStringLiteral("Sanad_Date"), QStringLiteral("Kol"),
                                QStringLiteral("KolName"),   QStringLiteral("Moeen"),      QStringLiteral("MoeenName"),
                                QStringLiteral("Comment"),   QStringLiteral("Bed"),        QStringLiteral("Bes")};
  return f;
}

QString CsvHeader() {
  return QStringLiteral(
      "ردیف,تاریخ,کد حساب کل,عنوان حساب کل,کد حساب معین,عنوان حساب معین,شرح,مبلغ بدهکار (ریال),مبلغ بستانکار (ریال)");
}

QString FileStem(const QString& solarDate) {
  const QStringList p = solarDate.trimmed().split(QLatin1Char('/'));
  // 1402/03/05 becomes 1402-3-5, since the conversion to numbers drops leading zeros and slashes
  // cannot stand in a file name. Text without exactly three parts is returned unchanged.
  if (p.size() != 3) return solarDate;
  return QString::number(p[0].toInt()) + QLatin1Char('-') + QString::number(p[1].toInt()) + QLatin1Char('-') +
         QString::number(p[2].toInt());
}

QString CsvLine(const TADOQuery& rows) {
  QStringList values;
  for (const QString& field : Fields()) {
    QString v = rows.FieldByName(field).AsString();
    // Separators inside a value are replaced, not quoted: the comma becomes an Arabic comma, so it
    // cannot start a new column.
    v.replace(QLatin1Char(','), QChar(0x060C));
    // The pair goes first, so that one Windows line break becomes one space and not two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    values << v;
  }
  return values.join(QLatin1Char(','));
}

QByteArray CsvBytes(TADOQuery& rows) {
  // The UTF-8 byte order mark lets Excel recognise the encoding of the Persian text.
  QByteArray out("\xEF\xBB\xBF");
  out += CsvHeader().toUtf8() + "\r\n";
  for (rows.First(); !rows.Eof(); rows.Next()) out += CsvLine(rows).toUtf8() + "\r\n";
  rows.First();
  return out;
}

bool WriteCsv(const QString& path, TADOQuery& rows, QString* error) {
  // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure leaves
  // an existing file as it was. An earlier write error also makes commit() fail.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return fail(error, f.errorString());
  f.write(CsvBytes(rows));
  if (!f.commit()) return fail(error, f.errorString());
  return true;
}

QByteArray RewriteSheet(const QByteArray& sheetXml, TADOQuery& rows, QString* error) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  QXmlStreamReader r(sheetXml);
  // One heading row plus the records: 10 records give the range A1:I11, none gives A1:I1.
  const int last = rows.RecordCount() + 1;
  while (!r.atEnd()) {
    r.readNext();
    if (r.hasError()) break;
    // Only the start tag is rewritten here; the end tag arrives in a later round and is copied by
    // copyToken.
    if (r.isStartElement() && r.name() == QLatin1String("dimension")) {
      w.writeStartElement(r.qualifiedName().toString());
      for (const QXmlStreamAttribute& a : r.attributes())
        w.writeAttribute(a.qualifiedName().toString(), a.name() == QLatin1String("ref")
                                                           ? QStringLiteral("A1:I") + QString::number(last)
                                                           : a.value().toString());
      continue;
    }
    if (r.isStartElement() && r.name() == QLatin1String("sheetData") && r.namespaceUri() == kMainNs) {
      // The prefix is taken now, because the inner loop moves the reader off this element.
      const QString prefix = r.prefix().toString();
      copyToken(r, w);
      // the template's first row stays; the book's rows follow it
      while (!r.atEnd()) {
        r.readNext();
        // Each child element is consumed whole below, so an end tag seen here can only be that of
        // sheetData.
        if (r.isEndElement()) break;  // </sheetData>
        if (!r.isStartElement()) continue;
        bool ok = false;
        const int number = r.attributes().value(QStringLiteral("r")).toInt(&ok);
        // Rows from 2 on, and rows without a readable number, are dropped to make room for the
        // query's rows.
        if (ok && number <= 1)
          copyElement(r, w);
        else
          r.skipCurrentElement();
      }
      writeRows(w, prefix, rows);
      // The inner loop has already consumed the end tag of sheetData, so it is written by hand.
      w.writeEndElement();
      continue;
    }
    copyToken(r, w);
  }
  // Output written up to a parse error is discarded; the empty array tells FillWorkbook to stop.
  if (r.hasError()) {
    if (error) *error = r.errorString();
    return QByteArray();
  }
  rows.First();
  return out;
}

bool FillWorkbook(const QString& path, TADOQuery& rows, QString* error) {
  int code = 0;
  // With flags 0 a missing file is an error, so the template must already be at path.
  zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &code);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return fail(error, text);
  }
  const QString sheet = firstSheetPath(z);
  QByteArray xml;
  if (sheet.isEmpty() || !readEntry(z, sheet, xml)) {
    // zip_discard closes the archive without writing, so the file on disk stays unchanged on this
    // and the other failure paths.
    zip_discard(z);
    return fail(error, QStringLiteral("The workbook has no worksheet"));
  }
  QString why;
  const QByteArray filled = RewriteSheet(xml, rows, &why);
  if (filled.isEmpty()) {
    zip_discard(z);
    return fail(error, why);
  }
  // The final 0 tells libzip not to free the bytes; they still belong to filled.
  zip_source_t* src = zip_source_buffer(z, filled.constData(), zip_uint64_t(filled.size()), 0);
  const QByteArray name = sheet.toUtf8();
  if (!src || zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    // After a successful add the archive owns the source, so it is freed here only when the add
    // failed.
    if (src) zip_source_free(src);
    const QString text = QString::fromUtf8(zip_strerror(z));
    zip_discard(z);
    return fail(error, text);
  }
  // the buffer stays alive until the archive is written
  if (zip_close(z) != 0) {
    // A failed zip_close leaves the archive open. Its error text is read first, because
    // zip_discard frees z.
    const QString text = QString::fromUtf8(zip_strerror(z));
    zip_discard(z);
    return fail(error, text);
  }
  return true;
}

}  // namespace DaftarFiles
