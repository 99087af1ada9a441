/*
 * Turns report text with bracketed expressions into trees and evaluates them against a context.
 * TReportText::parse splits the text into literals and expressions, using Parser for the latter;
 * evaluate then walks each tree with eval and joins the results. Fields, names, functions and
 * aggregates are asked of the IReportEvalContext, which also takes the warnings. Functions shared
 * by reports sit in one table keyed by lower-case name, with the built-in ones put in on first
 * use. Aggregates are numbered by numberAggregates and computed by the context, not here.
 */
#include "report/ReportExpression.h"

#include <QHash>
#include <QMetaType>

#include "core/Exceptions.h"
#include "gui/TGUI.h"

// ---------------------------------------------------------------- values

TReportValue TReportValue::fromText(const QString& s) {
  // Text and number are kept side by side: the text is what is shown without a format, the number
  // is what is added.
  TReportValue v;
  v.text = s;
  v.isNumber = ReportDecimal::parse(s, &v.number);
  return v;
}

TReportValue TReportValue::fromVariant(const QVariant& var) {
  if (var.isNull()) return TReportValue();
  switch (var.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return fromNumber(ReportDecimal::fromInt(var.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      // Fifteen significant digits drop the binary noise of a double: 0.1 + 0.2 becomes "0.3".
      return fromText(QString::number(var.toDouble(), 'g', 15));
    case QMetaType::Bool:
      // Both texts parse as numbers, so a sum over a boolean field counts its true rows.
      return fromText(var.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case QMetaType::QString: {
      // Exact numeric text from the database is a number; other text stays text.
      // A text with leading zeros ("0012", codes) keeps its text but still sums.
      return fromText(var.toString());
    }
    default:
      return fromText(var.toString());
  }
}

TReportValue TReportValue::fromNumber(const ReportDecimal& d) {
  TReportValue v;
  // The text keeps the scale of the number, so 1.50 + 1.50 shows as "3.00".
  v.text = d.toString();
  v.isNumber = true;
  v.number = d;
  return v;
}

QString toPersianDigits(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (c >= '0' && c <= '9') c = QChar(0x06F0 + (c.unicode() - '0'));
  return out;
}

// ---------------------------------------------------------------- functions

namespace {

// A static inside the function is built at the first call, so a registration made while other
// statics are still being set up finds a table ready. Whoever adds a key must lower its case,
// because lookups do.
QHash<QString, TReportFunction>& globals() {
  static QHash<QString, TReportFunction> g;
  return g;
}

// Entry 0 is blank only to let a digit index the table directly; words never reaches it.
const char* const kOnes[] = {"", "یک", "دو", "سه", "چهار", "پنج", "شش", "هفت", "هشت", "نه"};
const char* const kTeens[] = {"ده", "یازده", "دوازده", "سیزده", "چهارده",
                              "پانزده", "شانزده", "هفده", "هجده", "نوزده"};
// The first two entries are blank because 0 to 9 come from kOnes and 10 to 19 from kTeens.
const char* const kTens[] = {"", "", "بیست", "سی", "چهل", "پنجاه", "شصت", "هفتاد", "هشتاد", "نود"};
const char* const kHundreds[] = {"", "صد", "دویست", "سیصد", "چهارصد",
                                 "پانصد", "ششصد", "هفتصد", "هشتصد", "نهصد"};
// One name for each group of three digits. NumToPersianStr cuts its number to twelve digits and
// loops four times to match; a further group needs all three places changed.
const char* const kGroups[] = {"", "هزار", "میلیون", "میلیارد"};

QString u(const char* s) { return QString::fromUtf8(s); }

// Words of 1..999.
QString words(int g) {
  // 215 takes kHundreds[2], a joining word, then kTeens[5] for the remaining 15. Zero gives an
  // empty string, so the caller skips empty groups itself.
  QString r;
  if (g >= 100) {
    r += u(kHundreds[g / 100]);
    g %= 100;
    if (g > 0) r += u(" و ");
  }
  if (g >= 20) {
    r += u(kTens[g / 10]);
    if (g % 10 > 0) r += u(" و ") + u(kOnes[g % 10]);
  } else if (g >= 10) {
    r += u(kTeens[g - 10]);
  } else if (g >= 1) {
    r += u(kOnes[g]);
  }
  return r;
}

// Does not try to read a number, unlike fromText, so the result is joined by + and is left alone
// by a display format.
TReportValue textValue(const QString& s) {
  TReportValue v;
  v.text = s;
  return v;
}

// Each entry point of the table calls this first. A caller's function registered under a built-in
// name therefore replaces the built-in one, instead of being overwritten by it later.
void registerBuiltins() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& g = globals();
  g.insert("numtopersianstr", [](const QList<TReportValue>& a) {
    if (a.isEmpty()) return TReportValue();
    ReportDecimal d;
    // Parses the text instead of using the number, so a quoted '12' or the result of another text
    // function works too.
    if (!ReportDecimal::parse(a[0].text, &d)) return TReportValue();
    return textValue(ReportFunctions::NumToPersianStr(d));
  });
  g.insert("convertadadtohoroof", [](const QList<TReportValue>& a) {
    if (a.isEmpty()) return TReportValue();
    try {
      return textValue(TGUI::ConvertAdadToHoroof(a[0].text.trimmed()));
    } catch (const EConvertError&) {
      return TReportValue();  // not a digit string: nothing to write
    }
  });
  g.insert("seragham", [](const QList<TReportValue>& a) {
    return textValue(a.isEmpty() ? QString() : ReportFunctions::SeRagham(a[0].text));
  });
  g.insert("formatfloat", [](const QList<TReportValue>& a) {
    if (a.size() < 2) return TReportValue();
    // The pattern comes first and the value second. A value that is not a number passes through
    // unformatted.
    if (!a[1].isNumber) return textValue(a[1].text);
    return textValue(a[1].number.format(a[0].text));
  });
  g.insert("trim", [](const QList<TReportValue>& a) {
    return textValue(a.isEmpty() ? QString() : a[0].text.trimmed());
  });
  g.insert("copy", [](const QList<TReportValue>& a) {
    if (a.size() < 3) return TReportValue();
    // Positions count from 1: from 2 and count 3 on "abcdef" is mid(1, 3), "bcd". A start below 1
    // means the first character, and a count that is not a whole number reads as 0 and gives empty
    // text.
    const int from = a[1].text.toInt(), count = a[2].text.toInt();
    return textValue(a[0].text.mid(qMax(0, from - 1), qMax(0, count)));
  });
  g.insert("persiandigits", [](const QList<TReportValue>& a) {
    return textValue(a.isEmpty() ? QString() : toPersianDigits(a[0].text));
  });
}

}  // namespace

namespace ReportFunctions {

void registerGlobal(const QString& name, TReportFunction fn) {
  registerBuiltins();
  globals().insert(name.toLower(), std::move(fn));
}

void unregisterGlobal(const QString& name) {
  registerBuiltins();
  globals().remove(name.toLower());
}

// The pointer leads into the table itself, so it must not be kept across a registerGlobal or
// unregisterGlobal call.
const TReportFunction* findGlobal(const QString& name) {
  registerBuiltins();
  auto it = globals().constFind(name.toLower());
  return it == globals().constEnd() ? nullptr : &it.value();
}

QString NumToPersianStr(const ReportDecimal& value) {
  // Rounding once up front makes integerPart and fraction4 agree: 1.99996 becomes 2.0000, so the
  // carry reaches the whole part.
  const ReportDecimal v4 = value.rounded(4, true);
  if (v4.isNegative()) return QString();
  if (v4.isZero()) return u("صفر");
  // only the four lowest groups are written, so the rest of the number is dropped exactly
  long long n = static_cast<long long>(v4.integerPart() % 1000000000000LL);
  // hundredths: the four-decimal fraction x 100, halves to even
  const int f = v4.fraction4();
  long long h = f / 100;
  const int rest = f % 100;
  if (rest > 50 || (rest == 50 && h % 2 != 0)) ++h;
  QString result;
  // Groups are taken from the lowest up and each is put in front of the text so far. For 2000015
  // the first round writes 15, the second finds 0 and adds nothing, the third puts 2 with
  // kGroups[2] before it.
  for (int i = 0; i < 4 && n > 0; ++i) {
    const int g = int(n % 1000);
    if (g != 0) {
      if (!result.isEmpty()) result = u(" و ") + result;
      result = words(g) + " " + u(kGroups[i]) + result;
    }
    n /= 1000;
  }
  if (h > 0) result += u(" و ") + words(int(h)) + u(" صدم");
  return result;
}

// Counts characters, not digits, so it suits a bare run of digits. "1234567" has a lead of 1 and
// gives "1", "234", "567", joined as "1,234,567".
QString SeRagham(const QString& s) {
  const int lead = s.size() % 3;
  QStringList parts;
  if (lead > 0) parts << s.left(lead);
  for (int i = lead; i < s.size(); i += 3) parts << s.mid(i, 3);
  return parts.join(',');
}

}  // namespace ReportFunctions

// ---------------------------------------------------------------- evaluation

TReportValue TReportExprNode::eval(IReportEvalContext& ctx) const {
  // Nothing here stops the report: an unknown field, name or function and a subtraction on text
  // each send a warning to the context, and evaluation goes on with whatever value is at hand.
  switch (kind) {
    case Literal:
      return value;
    case Field: {
      TReportValue v;
      if (!ctx.fieldValue(dataSet, name, &v)) ctx.warn(QStringLiteral("فیلد ناشناخته: %1.\"%2\"").arg(dataSet, name));
      return v;
    }
    case Ident: {
      TReportValue v;
      if (!ctx.identifier(name, &v)) ctx.warn(QStringLiteral("نام ناشناخته: %1").arg(name));
      return v;
    }
    case Call: {
      // Looked up before the arguments are evaluated, so an unknown function gives one warning and
      // none from its arguments.
      const TReportFunction* fn = ctx.function(name);
      if (!fn) {
        ctx.warn(QStringLiteral("تابع ناشناخته: %1").arg(name));
        return TReportValue();
      }
      QList<TReportValue> a;
      for (const auto& arg : args) a << arg->eval(ctx);
      return (*fn)(a);
    }
    case Aggregate:
      // The node goes to the context whole and its argument is not evaluated here, because the
      // result depends on many rows and not just the current one.
      return ctx.aggregate(*this);
    case Add: {
      const TReportValue l = args[0]->eval(ctx), r = args[1]->eval(ctx);
      // Two numbers are added, anything else is joined as text. A field holding "0012" plus 1 is
      // therefore 13, while 'No. ' + 12 is "No. 12".
      if (l.isNumber && r.isNumber) return TReportValue::fromNumber(l.number + r.number);
      return textValue(l.text + r.text);
    }
    case Sub: {
      const TReportValue l = args[0]->eval(ctx), r = args[1]->eval(ctx);
      if (l.isNumber && r.isNumber) return TReportValue::fromNumber(l.number - r.number);
      ctx.warn(QStringLiteral("تفریق روی متن"));
      return TReportValue();
    }
    case Neg: {
      const TReportValue v = args[0]->eval(ctx);
      if (v.isNumber) return TReportValue::fromNumber(v.number.negated());
      // Text has no negative, so it is returned as it is and without a warning.
      return v;
    }
  }
  return TReportValue();
}

void TReportExprNode::collectAggregates(std::vector<const TReportExprNode*>& out) const {
  // A node goes in before its arguments, the same order in which numberAggregates hands out ids.
  // The pointers are borrowed and last only as long as the tree.
  if (kind == Aggregate) out.push_back(this);
  for (const auto& a : args) a->collectAggregates(out);
}

bool TReportExprNode::usesTotalPages() const {
  // Only a plain name counts; a dataset field that happens to have this name does not.
  if (kind == Ident && name.compare("TotalPages#", Qt::CaseInsensitive) == 0) return true;
  for (const auto& a : args)
    if (a->usesTotalPages()) return true;
  return false;
}

// ---------------------------------------------------------------- parser

namespace {

// A recursive descent parser with one method for each level: parseExpr handles + and -, parseUnary
// the minus sign, parsePrimary the operands. A null result means failure at every level and must
// be passed up at once; error then holds the reason.
class Parser {
 public:
  Parser(const QString& s, int pos) : m_s(s), m_pos(pos) {}
  int pos() const { return m_pos; }
  QString error;

  std::unique_ptr<TReportExprNode> parseExpr() {
    auto left = parseUnary();
    if (!left) return nullptr;
    for (;;) {
      skipWs();
      if (atEnd()) return left;
      const QChar c = m_s[m_pos];
      // Any other character ends the expression without an error and stays unread, so the caller
      // can look for its own ')', ',' or ']'.
      if (c != '+' && c != '-') return left;
      ++m_pos;
      auto right = parseUnary();
      if (!right) return nullptr;
      auto n = std::make_unique<TReportExprNode>();
      n->kind = c == '+' ? TReportExprNode::Add : TReportExprNode::Sub;
      n->args.push_back(std::move(left));
      n->args.push_back(std::move(right));
      // The tree so far becomes the left side, which groups from the left: 10 - 3 - 2 is (10 - 3)
      // - 2 = 5.
      left = std::move(n);
    }
  }

  void skipWs() {
    while (!atEnd() && m_s[m_pos].isSpace()) ++m_pos;
  }
  bool atEnd() const { return m_pos >= m_s.size(); }
  bool take(QChar c) {
    // Blanks are passed over even when the character does not match.
    skipWs();
    if (!atEnd() && m_s[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }

 private:
  std::unique_ptr<TReportExprNode> fail(const QString& e) {
    // The first message is kept, since it comes from the innermost place where reading broke off.
    if (error.isEmpty()) error = e;
    return nullptr;
  }

  std::unique_ptr<TReportExprNode> parseUnary() {
    skipWs();
    if (take('-')) {
      // The minus takes only the next operand, so -2 + 5 is (-2) + 5 = 3. There is no matching
      // plus sign: "+5" fails in parsePrimary.
      auto x = parseUnary();
      if (!x) return nullptr;
      auto n = std::make_unique<TReportExprNode>();
      n->kind = TReportExprNode::Neg;
      n->args.push_back(std::move(x));
      return n;
    }
    return parsePrimary();
  }

  // Letters of any script are accepted, so Persian names need no quotes. A name that starts with a
  // digit works only after '<' or a point, as parsePrimary would read it as a number.
  static bool identChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

  QString readIdent() {
    skipWs();
    const int start = m_pos;
    while (!atEnd() && identChar(m_s[m_pos])) ++m_pos;
    if (!atEnd() && m_s[m_pos] == '#' && m_pos > start) ++m_pos;  // Page#, TotalPages#, Line#
    return m_s.mid(start, m_pos - start);
  }

  bool readQuoted(QChar q, QString* out) {
    // at the opening quote; a doubled quote stands for one
    ++m_pos;
    QString s;
    while (!atEnd()) {
      const QChar c = m_s[m_pos++];
      if (c == q) {
        // Looks one character ahead, so 'it''s' reads as it's and only a single quote closes the
        // text.
        if (!atEnd() && m_s[m_pos] == q) {
          s += q;
          ++m_pos;
          continue;
        }
        *out = s;
        return true;
      }
      s += c;
    }
    return false;
  }

  // Name, Name."Field", or the same in angle brackets.
  std::unique_ptr<TReportExprNode> parseReference(bool angled) {
    const QString ident = readIdent();
    if (ident.isEmpty()) return fail(QStringLiteral("نام مورد انتظار است"));
    auto n = std::make_unique<TReportExprNode>();
    skipWs();
    if (!atEnd() && m_s[m_pos] == '.') {
      ++m_pos;
      skipWs();
      QString field;
      if (!atEnd() && m_s[m_pos] == '"') {
        if (!readQuoted('"', &field)) return fail(QStringLiteral("نام فیلد بسته نشده است"));
      } else {
        field = readIdent();
      }
      if (field.isEmpty()) return fail(QStringLiteral("نام فیلد مورد انتظار است"));
      n->kind = TReportExprNode::Field;
      n->dataSet = ident;
      n->name = field;
    } else if (!angled && !atEnd() && m_s[m_pos] == '(') {
      // Inside angle brackets a '(' is not a call, and the reference ends in the error for the
      // missing '>'.
      return parseCall(ident);
    } else {
      n->kind = TReportExprNode::Ident;
      n->name = ident;
    }
    if (angled && !take('>')) return fail(QStringLiteral("«>» مورد انتظار است"));
    return n;
  }

  std::unique_ptr<TReportExprNode> parseCall(const QString& name) {
    ++m_pos;  // '('
    auto n = std::make_unique<TReportExprNode>();
    const QString lower = name.toLower();
    static const QHash<QString, TReportAggregateFunc> aggs = {
        {"sum", TReportAggregateFunc::Sum}, {"count", TReportAggregateFunc::Count},
        {"min", TReportAggregateFunc::Min}, {"max", TReportAggregateFunc::Max},
        {"avg", TReportAggregateFunc::Avg}};
    // Decided while parsing, before functions are looked up, so a function registered as "sum" or
    // "count" is never called.
    const bool isAgg = aggs.contains(lower);
    n->kind = isAgg ? TReportExprNode::Aggregate : TReportExprNode::Call;
    n->name = name;
    if (isAgg) n->agg = aggs.value(lower);
    // An empty pair of brackets is a call without arguments.
    if (!take(')')) {
      for (;;) {
        auto a = parseExpr();
        if (!a) return nullptr;
        n->args.push_back(std::move(a));
        if (take(')')) break;
        if (!take(',')) return fail(QStringLiteral("«,» یا «)» مورد انتظار است"));
      }
    }
    if (isAgg) {
      // COUNT(band) counts rows; the band argument of the others names the data band and is
      // implied by where the text stands.
      if (n->agg == TReportAggregateFunc::Count) n->args.clear();
      else if (n->args.empty()) return fail(QStringLiteral("%1 به یک مقدار نیاز دارد").arg(name));
      else n->args.resize(1);
    }
    return n;
  }

  std::unique_ptr<TReportExprNode> parsePrimary() {
    skipWs();
    if (atEnd()) return fail(QStringLiteral("عبارت ناتمام است"));
    const QChar c = m_s[m_pos];
    if (c == '(') {
      ++m_pos;
      auto e = parseExpr();
      if (!e) return nullptr;
      if (!take(')')) return fail(QStringLiteral("«)» مورد انتظار است"));
      return e;
    }
    if (c == '\'' || c == '"') {
      QString s;
      if (!readQuoted(c, &s)) return fail(QStringLiteral("متن بسته نشده است"));
      auto n = std::make_unique<TReportExprNode>();
      n->kind = TReportExprNode::Literal;
      // Quoted digits stay text: '5' + 1 gives "51".
      n->value = textValue(s);
      return n;
    }
    if (c.isDigit()) {
      const int start = m_pos;
      while (!atEnd() && (m_s[m_pos].isDigit() || m_s[m_pos] == '.')) ++m_pos;
      auto n = std::make_unique<TReportExprNode>();
      n->kind = TReportExprNode::Literal;
      n->value = TReportValue::fromText(m_s.mid(start, m_pos - start));
      // The scan takes digits and points alike, so "1.2.3" is read as one piece and refused here,
      // not split into two numbers.
      if (!n->value.isNumber) return fail(QStringLiteral("عدد نادرست"));
      return n;
    }
    if (c == '<') {
      ++m_pos;
      return parseReference(true);
    }
    if (identChar(c)) return parseReference(false);
    return fail(QStringLiteral("نویسه غیرمنتظره «%1»").arg(c));
  }

  // Held by reference: the text must outlive the parser.
  const QString& m_s;
  int m_pos;
};

}  // namespace

std::shared_ptr<TReportExprNode> parseReportExpression(const QString& text, QString* error) {
  Parser p(text, 0);
  auto e = p.parseExpr();
  p.skipWs();
  // The whole text must be one expression. For "1 2" parsing stops at the 2, and what is left over
  // counts as an error, reported with a column.
  if (e && !p.atEnd()) {
    if (error) *error = QStringLiteral("عبارت پس از ستون %1 اضافه دارد").arg(p.pos() + 1);
    return nullptr;
  }
  if (!e) {
    if (error) *error = p.error;
    return nullptr;
  }
  return std::shared_ptr<TReportExprNode>(e.release());
}

TReportText TReportText::parse(const QString& text) {
  TReportText t;
  QString literal;
  int i = 0;
  while (i < text.size()) {
    if (text[i] == '[') {
      Parser p(text, i + 1);
      auto e = p.parseExpr();
      // A bracket that does not hold a complete expression is no error. Its '[' becomes ordinary
      // text and scanning resumes one character later, so "[[1]]" gives a literal "[", the
      // expression 1 and a literal "]".
      if (e && p.take(']')) {
        if (!literal.isEmpty()) t.m_parts.push_back({literal, nullptr});
        literal.clear();
        t.m_parts.push_back({QString(), std::shared_ptr<TReportExprNode>(e.release())});
        i = p.pos();
        continue;
      }
    }
    literal += text[i++];
  }
  // Even an empty text gets one part, so m_parts is not empty after parsing.
  if (!literal.isEmpty() || t.m_parts.empty()) t.m_parts.push_back({literal, nullptr});
  return t;
}

QString TReportText::literal(const QString& value) {
  QString out = value;
  // Makes a value survive parse unchanged: each '[' becomes an expression that yields that one
  // character, so "a[b" turns into "a['[']b". A ']' outside an expression is plain text already.
  out.replace('[', QStringLiteral("['[']"));
  return out;
}

bool TReportText::usesTotalPages() const {
  for (const auto& p : m_parts)
    if (p.expr && p.expr->usesTotalPages()) return true;
  return false;
}

QString TReportText::evaluate(IReportEvalContext& ctx, const QString& displayFormat, bool hideZeros) const {
  QString out;
  for (const auto& p : m_parts) {
    if (!p.expr) {
      out += p.literal;
      continue;
    }
    const TReportValue v = p.expr->eval(ctx);
    // Only the value is left out; the literal text around it stays. The test uses the exact
    // number, so 0.001 is kept even when the format would round it to zero.
    if (v.isNumber && hideZeros && v.number.isZero()) continue;
    if (v.isNumber && !displayFormat.isEmpty()) out += v.number.format(displayFormat);
    else out += v.text;
  }
  return out;
}

// The pointers belong to the trees held by m_parts and must not outlive them.
std::vector<const TReportExprNode*> TReportText::aggregates() const {
  std::vector<const TReportExprNode*> out;
  for (const auto& p : m_parts)
    if (p.expr) p.expr->collectAggregates(out);
  return out;
}

void TReportText::numberAggregates(int& counter) {
  std::function<void(TReportExprNode&)> walk = [&](TReportExprNode& n) {
    // The counter belongs to the caller and runs on from text to text, which keeps ids distinct
    // across a report. Starting at 3, a text with two aggregates gets 3 and 4 and leaves 5. The
    // trees are held by shared_ptr, so the ids show wherever the same tree is held.
    if (n.kind == TReportExprNode::Aggregate) n.aggregateId = counter++;
    for (auto& a : n.args) walk(*a);
  };
  for (auto& p : m_parts)
    if (p.expr) walk(*p.expr);
}
