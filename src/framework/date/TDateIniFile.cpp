/*
 * Reads and edits a small INI file as a list of text lines. A call loads the file with readLines,
 * finds the section with findSection and the key with findKey; the writers change only the lines
 * concerned and hand the whole list to writeLines. Nothing read is kept between calls, so a change
 * made through another object is seen by the next call. The one shared state is the path override,
 * which defaultPath prefers while it is not empty.
 */
#include "date/TDateIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "core/AppPaths.h"

namespace {

QString& overridePath() {
  static QString p;
  return p;
}

struct Lines {
  QStringList lines;
  QString eol = QStringLiteral("\n");
  bool finalEol = true;
};

Lines readLines(const QString& path) {
  Lines l;
  QFile f(path);
  // A file that cannot be opened reads as one without lines, so the readers fall back to their
  // defaults and WriteString starts from nothing.
  if (!f.open(QIODevice::ReadOnly)) return l;
  QString text = QString::fromUtf8(f.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // One CRLF anywhere makes the whole file be written back with CRLF.
  if (text.contains(QLatin1String("\r\n"))) l.eol = QStringLiteral("\r\n");
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (text.isEmpty()) return l;
  l.finalEol = text.endsWith(QLatin1Char('\n'));
  // Cut before the split, or the list would end in an extra empty line; finalEol remembers to put
  // it back.
  if (l.finalEol) text.chop(1);
  l.lines = text.split(QLatin1Char('\n'));
  return l;
}

bool writeLines(const QString& path, const Lines& l) {
  // QSaveFile replaces the target only at commit, so a failed write leaves the old file whole and
  // commit returns false.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QString text = l.lines.join(l.eol);
  if (!l.lines.isEmpty() && l.finalEol) text += l.eol;
  f.write(text.toUtf8());
  return f.commit();
}

// "[name]" -> name; empty when the line is no section header.
bool sectionName(const QString& line, QString& name) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('[')) ) return false;
  const int close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return false;
  name = t.mid(1, close - 1).trimmed();
  return true;
}

bool keyOf(const QString& line, QString& key, QString& value) {
  const QString t = line.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return false;
  // The first "=" divides the line, so "a=b=c" is key a with value b=c.
  const int eq = t.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  key = t.left(eq).trimmed();
  value = t.mid(eq + 1).trimmed();
  return true;
}

bool same(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the section's body; begin = -1 when missing.
void findSection(const QStringList& lines, const QString& section, int& header, int& end) {
  header = -1;
  end = lines.size();
  for (int i = 0; i < lines.size(); ++i) {
    QString name;
    if (!sectionName(lines[i], name)) continue;
    // The next header of whatever name ends the section; without one it runs to the last line. Of
    // two sections with the same name the first counts.
    if (header >= 0) {
      end = i;
      return;
    }
    if (same(name, section)) header = i;
  }
}

int findKey(const QStringList& lines, int header, int end, const QString& key) {
  for (int i = header + 1; i < end; ++i) {
    QString k, v;
    if (keyOf(lines[i], k, v) && same(k, key)) return i;
  }
  return -1;
}

}  // namespace

QString TDateIniFile::defaultPath() {
  if (!overridePath().isEmpty()) return overridePath();
  return AppPaths::writableDir() + QStringLiteral("/Date.INI");
}

void TDateIniFile::setPath(const QString& path) { overridePath() = path; }

TDateIniFile::TDateIniFile(QString path) : m_path(std::move(path)) {}

QString TDateIniFile::ReadString(const QString& section, const QString& key,
                                 const QString& def) const {
  const Lines l = readLines(m_path);
  int header, end;
  findSection(l.lines, section, header, end);
  if (header < 0) return def;
  const int i = findKey(l.lines, header, end, key);
  if (i < 0) return def;
  QString k, v;
  keyOf(l.lines[i], k, v);
  return v;
}

QMap<QString, QString> TDateIniFile::ReadSection(const QString& section) const {
  QMap<QString, QString> values;
  const Lines l = readLines(m_path);
  int header, end;
  findSection(l.lines, section, header, end);
  if (header < 0) return values;
  for (int i = header + 1; i < end; ++i) {
    QString k, v;
    // A key written twice keeps its first value, the one ReadString finds too.
    if (keyOf(l.lines[i], k, v) && !values.contains(k)) values.insert(k, v);
  }
  return values;
}

bool TDateIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Lines l = readLines(m_path);
  const QString entry = key.trimmed() + QLatin1Char('=') + value;
  int header, end;
  findSection(l.lines, section, header, end);
  if (header < 0) {
    l.lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << entry;
    return writeLines(m_path, l);
  }
  const int i = findKey(l.lines, header, end, key);
  if (i >= 0) {
    // The whole line is replaced, so the key takes the caller's spelling.
    l.lines[i] = entry;
  } else {
    // after the section's last non-blank line, so a blank separator stays in place
    int at = end;
    while (at > header + 1 && l.lines[at - 1].trimmed().isEmpty()) --at;
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, `at` goes from 3 to
    // 2 and the blank moves below the new entry.
    l.lines.insert(at, entry);
  }
  return writeLines(m_path, l);
}

bool TDateIniFile::DeleteKey(const QString& section, const QString& key) {
  Lines l = readLines(m_path);
  int header, end;
  findSection(l.lines, section, header, end);
  // A key that is not there counts as deleted, and the file is not rewritten.
  if (header < 0) return true;
  const int i = findKey(l.lines, header, end, key);
  if (i < 0) return true;
  l.lines.removeAt(i);
  return writeLines(m_path, l);
}
