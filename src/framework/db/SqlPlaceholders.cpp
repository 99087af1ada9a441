/*
 * Rewrites the :name placeholders of a statement to $1, $2... and remembers the results. parse()
 * goes through the text once; each branch recognises one construct at its start, copies or
 * rewrites it whole and moves i past it, so a colon inside a literal or comment is copied, not
 * bound. cached() puts a mutex-guarded table in front of it and hands out shared read-only
 * results.
 */
#include "db/SqlPlaceholders.h"

#include <QHash>
#include <QMutex>

namespace SqlPlaceholders {

namespace {
bool identStart(QChar c) {
  const ushort u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}
bool identChar(QChar c) { return identStart(c) || (c.unicode() >= '0' && c.unicode() <= '9'); }
// Characters that may stand in an identifier before a "$" (then it is no dollar quote).
bool identBeforeDollar(QChar c) { return identChar(c) || c == QLatin1Char('$') || c.unicode() > 127; }

// The end (one past) of a dollar quote's opening tag at i ("$$" or "$tag$"), or -1.
qsizetype dollarTagEnd(const QString& s, qsizetype i) {
  const qsizetype n = s.size();
  qsizetype j = i + 1;
  if (j < n && s[j] == QLatin1Char('$')) return j + 1;
  // A digit cannot start a tag, so "$1" is no dollar quote and passes through as text.
  if (j >= n || !(identStart(s[j]) || s[j].unicode() > 127)) return -1;
  while (j < n && (identChar(s[j]) || s[j].unicode() > 127)) ++j;
  return j < n && s[j] == QLatin1Char('$') ? j + 1 : -1;
}
}  // namespace

TParsedSql parse(const QString& sql) {
  TParsedSql out;
  QString text;
  text.reserve(sql.size() + 8);
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    // '...' and E'...' (backslash escapes in the latter)
    if (c == QLatin1Char('\'')) {
      // The E counts as a prefix when no identifier character stands before it: in LIKE'\' it ends
      // the keyword, and the backslash is plain text.
      const bool escapes = i > 0 && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                           (i < 2 || !identChar(sql[i - 2]));
      qsizetype j = i + 1;
      while (j < n) {
        if (escapes && sql[j] == QLatin1Char('\\')) {
          j += 2;
          continue;
        }
        if (sql[j] == QLatin1Char('\'')) {
          if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // Steps past the closing quote. Without one, j is already n, or n + 1 after a trailing
      // backslash, and is held to n.
      j = qMin(n, j + 1);
      text += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('"')) {
      // A doubled quote needs no case of its own: "a"":b" is copied as two adjacent quoted pieces,
      // with the same text.
      qsizetype j = sql.indexOf(QLatin1Char('"'), i + 1);
      j = j < 0 ? n : j + 1;
      text += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
      j = j < 0 ? n : j;
      text += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      int depth = 1;
      qsizetype j = i + 2;
      while (j < n && depth > 0) {
        if (sql[j] == QLatin1Char('/') && j + 1 < n && sql[j + 1] == QLatin1Char('*')) {
          ++depth;
          j += 2;
        } else if (sql[j] == QLatin1Char('*') && j + 1 < n && sql[j + 1] == QLatin1Char('/')) {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
      text += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('$') && (i == 0 || !identBeforeDollar(sql[i - 1]))) {
      const qsizetype tagEnd = dollarTagEnd(sql, i);
      if (tagEnd > 0) {
        const QStringView tag = QStringView(sql).mid(i, tagEnd - i);
        qsizetype close = sql.indexOf(tag, tagEnd);
        const qsizetype j = close < 0 ? n : close + tag.size();
        text += QStringView(sql).mid(i, j - i);
        i = j;
        continue;
      }
    }
    if (c == QLatin1Char(':')) {
      // Has to be tested before the placeholder and take both colons, or x::int would bind a value
      // named int.
      if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {  // a cast
        text += QStringLiteral("::");
        i += 2;
        continue;
      }
      if (i + 1 < n && identStart(sql[i + 1])) {
        qsizetype j = i + 2;
        while (j < n && identChar(sql[j])) ++j;
        // "a = :x OR b = :x" gives "a = $1 OR b = $2" with names x, x.
        out.names << sql.mid(i + 1, j - i - 1);
        text += QLatin1Char('$') + QString::number(out.names.size());
        i = j;
        continue;
      }
    }
    text += c;
    ++i;
  }
  out.text = text.toUtf8();
  return out;
}

std::shared_ptr<const TParsedSql> cached(const QString& sql) {
  static QMutex mutex;
  static QHash<QString, std::shared_ptr<const TParsedSql>> cache;
  {
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(sql);
    if (it != cache.constEnd()) return it.value();
  }
  // Parsed outside the lock, so a long text does not hold up other threads. Two may parse the same
  // text; the results are equal and the later one stays in the table.
  auto parsed = std::make_shared<const TParsedSql>(parse(sql));
  QMutexLocker lock(&mutex);
  // texts built with varying identifiers could grow it without end
  if (cache.size() > 4000) cache.clear();
  cache.insert(sql, parsed);
  return parsed;
}

}  // namespace SqlPlaceholders
