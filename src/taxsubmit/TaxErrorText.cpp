/*
 * Turns the tax library's raw text, or an exception of the program's own request, into sentences
 * for the user. A raw text is cut into pieces; each piece is tried as JSON and searched for
 * messages, or taken whole when it is plain Persian. A piece that yields no message is matched to
 * a fixed sentence by its kind or its wording. Messages and reasons gather in two lists, which
 * join turns into the final text. Nothing is kept between calls.
 */
#include "TaxErrorText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "EconomicInformation.h"
#include "core/Exceptions.h"

namespace {

const QString kNoAnswer = QStringLiteral(
    "پاسخی از سرور سازمان امور مالیاتی دریافت نشد؛ اتصال اینترنت و نشانی سامانه مودیان را بررسی کنید");
const QString kNoConnection = QStringLiteral(
    "ارتباط با سرور سازمان امور مالیاتی برقرار نشد؛ اتصال اینترنت و نشانی سامانه مودیان را بررسی کنید");
const QString kToken = QStringLiteral("امضا با توکن سخت افزاری انجام نشد؛ توکن و رمز آن را بررسی کنید");
const QString kKey = QStringLiteral("کلید خصوصی قابل استفاده نیست؛ کلید را در تنظیمات اتصال دوباره وارد کنید");
const QString kAddress = QStringLiteral("نشانی سامانه مودیان در تنظیمات وارد نشده است");
const QString kUnreadable = QStringLiteral("پاسخ سرور سازمان امور مالیاتی قابل خواندن نبود");
const QString kAnswered = QStringLiteral("پاسخ سازمان امور مالیاتی : ");
const QString kServerKey =
    QStringLiteral("کلید عمومی سرور سازمان امور مالیاتی قابل استفاده نبود؛ کمی بعد دوباره تلاش کنید");

// The library's own Persian texts (the server's key could not be read or used,
// followed by the cryptography library's English): not the authority's words.
bool isLibrarysOwn(const QString& piece) {
  // These texts hold Persian letters, so hasPersian alone would let them through as the
  // authority's messages; callers test this first.
  return piece.startsWith(QStringLiteral("خطا در کلید عمومی")) || piece.startsWith(QStringLiteral("خطا در رمزنگاری RSA"));
}

// One character of the Arabic block U+0600 to U+06FF is enough, so a mostly English text with a
// single Persian word counts as Persian.
bool hasPersian(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
  return false;
}

// Codes may come as strings or as numbers. With 'g' and 17 digits a number such as 4012 is written
// "4012", without a decimal point or exponent. A bool, null, array or object gives an empty text,
// which callers treat as absent.
QString scalarText(const QJsonValue& v) {
  if (v.isString()) return v.toString().trimmed();
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
  return {};
}

// Walks the JSON to any depth and appends to out. An object adds at most one line of its own, from
// the first non-empty key in the order of kTextKeys, with its code in brackets after the text. Its
// nested values are walked even when it had a text:
// {"message":"X","code":12,"errors":[{"detail":"Y"}]} gives X with code 12, then Y.
void collect(const QJsonValue& v, QStringList& out) {
  if (v.isArray()) {
    for (const QJsonValue& e : v.toArray()) collect(e, out);
    return;
  }
  if (!v.isObject()) return;
  const QJsonObject o = v.toObject();
  static const char* const kTextKeys[] = {"message", "msg", "errorDetail", "detail"};
  for (const char* k : kTextKeys) {
    const QString text = scalarText(o.value(QLatin1String(k)));
    if (text.isEmpty()) continue;
    QString code = scalarText(o.value(QLatin1String("code")));
    if (code.isEmpty()) code = scalarText(o.value(QLatin1String("errorCode")));
    const QString line = code.isEmpty() ? text : text + QStringLiteral(" (کد ") + code + QLatin1Char(')');
    // A line is compared with its code included, so the same text under two codes stays as two
    // lines.
    if (!out.contains(line)) out << line;
    break;
  }
  for (auto it = o.begin(); it != o.end(); ++it)
    if (it.value().isArray() || it.value().isObject()) collect(it.value(), out);
}

// The sentence for an HTTP status the library reports without a body; 0 for
// a server that answered with a page of its own and no status in it.
QString statusSentence(int status) {
  if (status == 401 || status == 403)
    return QStringLiteral("سازمان امور مالیاتی درخواست را نپذیرفت (کد %1)؛ شناسه یکتا و کلید خصوصی را بررسی کنید")
        .arg(status);
  if (status == 0) return QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد؛ کمی بعد دوباره تلاش کنید");
  if (status >= 500) return QStringLiteral("سرور سازمان امور مالیاتی پاسخ نداد (کد %1)؛ کمی بعد دوباره تلاش کنید").arg(status);
  return QStringLiteral("سازمان امور مالیاتی درخواست را نپذیرفت (کد %1)").arg(status);
}

// An error page of the server or of a gateway before it (html, not the API's
// JSON): the library keeps the body as it came, without the status, so the
// status is read from the page's title or heading ("502 Bad Gateway") when
// it has one.
bool isPage(const QString& piece) { return piece.startsWith(QLatin1Char('<')); }
QString pageSentence(const QString& page) {
  // The closing tag must match the opening one, and the number must be a whole word from 400 to
  // 599: "<title>502 Bad Gateway</title>" gives 502, while a heading with 5020 gives no match and
  // so status 0.
  static const QRegularExpression heading(
      QStringLiteral("<(title|h1)[^>]*>[^<]*?\\b([45]\\d\\d)\\b[^<]*</\\1>"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = heading.match(page);
  return statusSentence(m.hasMatch() ? m.captured(2).toInt() : 0);
}

// What a technical text of the library most likely means for the user.
QString reasonOf(const QString& piece) {
  // Anchored at the start, so only a piece that opens with the status counts: "HTTP 503" gives
  // 503, while "HTTP client" falls through to the word tests below.
  static const QRegularExpression httpStatus(QStringLiteral("^HTTP\\s+(\\d{3})\\b"));
  const QRegularExpressionMatch m = httpStatus.match(piece);
  if (m.hasMatch()) return statusSentence(m.captured(1).toInt());
  const QString p = piece.toLower();
  // the reader's complaints name members such as "token": they come first
  if (p.contains(QLatin1String("reply")) || p.contains(QLatin1String("json"))) return kUnreadable;
  if (p.contains(QLatin1String("base_url"))) return kAddress;
  if (p.contains(QLatin1String("pkcs#11")) || p.contains(QLatin1String("token")) || p.contains(QLatin1String("slot")))
    return kToken;
  // Matched as a whole word because the three letters also occur inside ordinary words such as
  // "universal".
  static const QRegularExpression rsa(QStringLiteral("\\brsa\\b"));
  if (p.contains(QLatin1String("private key")) || p.contains(QLatin1String("rs256")) || rsa.match(p).hasMatch())
    return kKey;
  if (p.contains(QLatin1String("http client")) || p.contains(QLatin1String("connect")) ||
      p.contains(QLatin1String("resolve")) || p.contains(QLatin1String("timed out")) ||
      p.contains(QLatin1String("timeout")) || p.contains(QLatin1String("ssl")) ||
      p.contains(QLatin1String("certificate")))
    return kNoConnection;
  // A text that none of the tests know is reported as an unreadable answer; the technical wording
  // itself is not passed on.
  return kUnreadable;
}

// Text before the first marker is kept as a piece too, so a text without markers comes back whole.
// Blank pieces are dropped: "ERROR&a ERROR&b" gives "a" and "b", and an empty text gives an empty
// list.
QStringList pieces(const QString& raw) {
  QStringList out;
  for (const QString& p : raw.split(QStringLiteral("ERROR&"))) {
    const QString t = p.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

// A null document stands both for plain text and for JSON that does not parse. Describe relies on
// this: a non-null document without messages is called unreadable, while broken JSON is judged by
// its wording like plain text.
QJsonDocument jsonOf(const QString& piece) {
  if (!piece.startsWith(QLatin1Char('{')) && !piece.startsWith(QLatin1Char('['))) return {};
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(piece.toUtf8(), &err);
  return err.error == QJsonParseError::NoError ? doc : QJsonDocument();
}

// All messages share one line behind the prefix, and each distinct reason gets a line of its own,
// so three pieces that timed out give one sentence. With both lists empty the result is kNoAnswer,
// so the text is never empty.
QString join(const QStringList& messages, const QStringList& reasons) {
  QStringList lines;
  if (!messages.isEmpty()) lines << kAnswered + messages.join(QStringLiteral(" ؛ "));
  for (const QString& r : reasons)
    if (!lines.contains(r)) lines << r;
  return lines.isEmpty() ? kNoAnswer : lines.join(QLatin1Char('\n'));
}

}  // namespace

namespace TaxErrorText {

// Uses the same tests as Describe but gives no reason for a piece without a message, so an empty
// list means that no words of the authority were found.
QStringList AuthorityMessages(const QString& raw) {
  QStringList out;
  for (const QString& p : pieces(raw)) {
    const QJsonDocument doc = jsonOf(p);
    if (doc.isObject()) collect(doc.object(), out);
    else if (doc.isArray()) collect(doc.array(), out);
    else if (!isPage(p) && !isLibrarysOwn(p) && hasPersian(p) && !out.contains(p)) out << p;
  }
  return out;
}

QString Describe(const QString& raw) {
  QStringList messages, reasons;
  for (const QString& p : pieces(raw)) {
    const QJsonDocument doc = jsonOf(p);
    QStringList found;
    if (doc.isObject()) collect(doc.object(), found);
    else if (doc.isArray()) collect(doc.array(), found);
    else if (!isPage(p) && !isLibrarysOwn(p) && hasPersian(p)) found << p;
    // Decided piece by piece: a reason can stand beside another piece's messages. The order of the
    // tests matters, since reasonOf would judge a page or one of the library's own texts only by
    // the words in it.
    if (found.isEmpty()) {
      reasons << (!doc.isNull()        ? kUnreadable
                  : isPage(p)          ? pageSentence(p)
                  : isLibrarysOwn(p)   ? kServerKey
                                       : reasonOf(p));
      continue;
    }
    for (const QString& f : found)
      if (!messages.contains(f)) messages << f;
  }
  return join(messages, reasons);
}

QString UnusableKey() { return kKey; }

QString Describe(const Exception& e) {
  if (e.className() == QLatin1String("ESocketError")) return kNoConnection;
  if (e.className() == QLatin1String("EJsonError")) return kUnreadable;
  // The status sentence is added even when the body holds messages. A body that is not JSON parses
  // to a null document, which is neither object nor array, and leaves the status sentence alone.
  if (const auto* http = dynamic_cast<const EHttpProtocolError*>(&e)) {
    QStringList found;
    const QJsonDocument doc = QJsonDocument::fromJson(http->Body);
    if (doc.isObject()) collect(doc.object(), found);
    else if (doc.isArray()) collect(doc.array(), found);
    return join(found, {statusSentence(http->Status)});
  }
  // our own messages are Persian already; a stray technical one is not shown as it is
  return hasPersian(e.message()) ? e.message() : kUnreadable;
}

}  // namespace TaxErrorText
