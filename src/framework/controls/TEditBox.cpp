/*
 * Reformats a line edit's text by its kind and keeps the unformatted value beside it. A typed
 * change first passes the length guard, then textChanged leads through onTextChanged to
 * applyFormat, which puts the result of the static FormatText into the box. SetValue takes the
 * same formatting step but bypasses the limit and throws on overflow, where typing reports the
 * error later. The flags m_applying and m_direct keep the box's own setText calls from being
 * checked or formatted again.
 */
#include "controls/TEditBox.h"

#include <QFocusEvent>
#include <QFont>
#include <QMetaObject>
#include <QValidator>

#include "app/ErrorRouting.h"
#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/TADOQuery.h"

namespace {

const QString kReial = QStringLiteral("ريال");

bool isNumericKind(KindVar k) {
  return k == Int || k == IntKama || k == IntKamaReial || k == FloatKama || k == Float;
}

// The digit a character stands for, or -1. Persian and Arabic-Indic digits count
// too: a Persian keyboard types them on its number row.
int digitOf(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= 0x06F0 && u <= 0x06F9) return u - 0x06F0;
  if (u >= 0x0660 && u <= 0x0669) return u - 0x0660;
  return -1;
}

// Keeps at least one digit: "007" gives "7", "000" gives "0", and an empty string gives "0".
QString stripLeadingZeros(const QString& digits) {
  int i = 0;
  while (i < digits.size() - 1 && digits.at(i) == QLatin1Char('0')) ++i;
  return digits.isEmpty() ? QStringLiteral("0") : digits.mid(i);
}

// Beyond the range of the money type, which the value is read as.
bool exceedsAmountRange(const QString& intDigits) { return !Money::tryParse(intDigits, nullptr); }

QString groupThousands(const QString& digits) {
  QString out;
  const int n = digits.size();
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: for 1234567 that
    // is before i = 1 (six left) and i = 4 (three left), giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
    out += digits.at(i);
  }
  return out;
}

bool emailHasLinkLook(const QString& text) {
  const QString t = text.trimmed();
  const int at = t.indexOf(QLatin1Char('@')) + 1;   // 1-based, 0 = none
  const int dot = t.indexOf(QLatin1Char('.')) + 1;
  // An '@' in third place and a point in fifth, in a text of seven characters, pass: dot - at is
  // 2, so one character stands between them, and more follow the point.
  return at > 1 && at < t.size() && dot > 3 && dot - at >= 2 && dot < t.size();
}

bool webHasLinkLook(const QString& text) {
  if (text.contains(QLatin1String("http://"), Qt::CaseInsensitive)) return true;
  if (!text.contains(QLatin1String("WWW."), Qt::CaseInsensitive)) return false;
  const QString t = text.trimmed();
  return t.indexOf(QLatin1Char('.')) != t.size() - 1;
}

}  // namespace

// Refuses typed or pasted text that would make the box longer than its limit,
// and says so; shortening is always allowed and text set from code is never
// checked.
class TEditBoxLengthGuard : public QValidator {
 public:
  explicit TEditBoxLengthGuard(TEditBox* box) : QValidator(box), m_box(box) {}
  State validate(QString& input, int&) const override {
    if (m_box->acceptsTyped(input)) return Acceptable;
    // a whole-number box holds digits only
    const auto counts = m_box->KindValue() == Int ? TextLengthGuard::Digits : TextLengthGuard::Letters;
    TextLengthGuard::Refuse(m_box, input, m_box->BoxName(), m_box->MaxLength(), counts);
    // Invalid makes QLineEdit drop the change and keep the text it had.
    return Invalid;
  }

 private:
  TEditBox* m_box;
};

TEditBox::TEditBox(QWidget* parent) : QLineEdit(parent) {
  QFont f(QStringLiteral("BenyaminNum"));
  f.setPointSize(10);
  setFont(f);
  setFrame(false);
  setValidator(new TEditBoxLengthGuard(this));
  connect(this, &QLineEdit::textChanged, this, &TEditBox::onTextChanged);
  applyFormat(false);
}

void TEditBox::SetZero(const QString& S, QString& N) {
  if (N.isEmpty() || S.size() + N.size() <= 15) return;
  // 13 digits leave room for two of the three zeros; 15 or more leave none.
  N = N.left(qMax(0, 15 - int(S.size())));
}

int TEditBox::KindMaxLength(KindVar kind, int tag) {
  switch (kind) {
    case IntKama:
    case IntKamaReial:
    case FloatKama:
      return 17;
    case Int:
    case Float:
      // Tag counts only for these two kinds; zero or a negative one gives 10.
      return tag > 0 ? tag : 10;
    default:
      return -1;
  }
}

TEditBoxFormat TEditBox::FormatText(const QString& text, KindVar kind, int tag) {
  TEditBoxFormat r;
  const bool numeric = isNumericKind(kind);
  if (numeric && text.size() == 1 && digitOf(text.at(0)) < 0) {
    // a lone non-digit is removed; the emptied box then reads as empty
    r = FormatText(QString(), kind, tag);
    r.text.clear();
    r.replaced = true;
    return r;
  }
  r.text = text;
  r.maxLength = KindMaxLength(kind, tag);
  r.valueSet = true;

  if (!numeric) {
    // Text kinds are shown exactly as typed; only the value loses its outer blanks.
    r.value = text.trimmed();
    if (kind == Str) r.look = TEditBoxFormat::NormalLook;
    else if (kind == Email) r.look = emailHasLinkLook(text) ? TEditBoxFormat::LinkLook : TEditBoxFormat::PlainBlackLook;
    else if (kind == Web) r.look = webHasLinkLook(text) ? TEditBoxFormat::LinkLook : TEditBoxFormat::PlainBlackLook;
    return r;
  }

  r.look = TEditBoxFormat::NormalLook;
  // D gathers the whole digits, F the fraction's, and Z the zeros a blank stands for: "12 "
  // becomes 12000. Commas and the currency word are skipped, so text formatted earlier can be read
  // again.
  QString D, Z, F;
  bool separator = false;
  const bool isFloat = kind == FloatKama || kind == Float;
  for (const QChar c : text) {
    if (isFloat && !separator && (c == QLatin1Char('.') || c == QLatin1Char('/'))) {
      separator = true;
      continue;
    }
    const int d = digitOf(c);
    if (!separator) {
      if (c == QLatin1Char(' ')) Z = QStringLiteral("000");
      else if (d >= 0) D += QChar(u'0' + d);
    } else if (d >= 0) {
      F += QChar(u'0' + d);
    }
  }
  SetZero(D, Z);

  if (!D.isEmpty()) {
    const QString intDigits = stripLeadingZeros(D + Z);
    if (exceedsAmountRange(intDigits)) {
      r.overflow = true;
      // The caller keeps its previous value, and the text stays as typed.
      r.valueSet = false;
      return r;
    }
    QString shown;
    switch (kind) {
      case Int:
        shown = intDigits;
        // The caret stays after the typed digits and before appended zeros: "12 " shows 12000 with
        // the caret at 2. The minimum covers stripped zeros, where "007" shows one character.
        r.caret = qMin(int(D.size()), int(shown.size()));
        break;
      case IntKama:
        shown = groupThousands(intDigits);
        r.caret = shown.size();
        break;
      case IntKamaReial:
        shown = groupThousands(intDigits) + kReial;
        // Before the currency word, so the next digit typed joins the number.
        r.caret = shown.size() - kReial.size();
        break;
      default:  // FloatKama, Float
        shown = kind == FloatKama ? groupThousands(intDigits) : intDigits;
        if (separator) {
          shown += QLatin1Char('/');
          if (F.isEmpty()) {
            // the next digit typed replaces the shown zero
            shown += QLatin1Char('0');
            r.selStart = shown.size() - 1;
            r.selLength = 1;
          } else {
            shown += F;
          }
        }
        r.caret = shown.size();
        break;
    }
    r.text = shown;
    r.replaced = shown != text;
  }

  QString value = D + Z;
  // The box shows '/', the value holds '.': "5/25" gives 5.25, while "5/" and "5/0" both give 5.
  if (isFloat && !F.isEmpty() && F != QLatin1String("0")) value += QLatin1Char('.') + F;
  r.value = value.trimmed().isEmpty() ? QStringLiteral("0") : value;
  return r;
}

void TEditBox::SetTag(int tag) {
  m_tag = tag;
  const int n = KindMaxLength(FVar, m_tag);
  if (n >= 0) m_maxLength = n;
}

bool TEditBox::acceptsTyped(const QString& newText) const {
  // QLineEdit consults its validator for setText() too, so the box's own changes must pass here.
  if (m_applying || m_direct) return true;
  return TextLengthGuard::Takes(newText, m_lastText.size(), m_maxLength);
}

void TEditBox::applyLook(TEditBoxFormat::Look look) {
  if (look == TEditBoxFormat::NoLookChange) return;
  QFont f = font();
  const bool link = look == TEditBoxFormat::LinkLook;
  if (f.underline() != link) {
    f.setUnderline(link);
    setFont(f);
  }
  setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
  // NormalLook leaves the text colour alone, so one set from outside stays.
  if (look != TEditBoxFormat::NormalLook) {
    QPalette p = palette();
    p.setColor(QPalette::Text, link ? QColor(Qt::blue) : QColor(Qt::black));
    setPalette(p);
  }
}

void TEditBox::applyFormat(bool throwOnOverflow) {
  const TEditBoxFormat r = FormatText(text(), FVar, m_tag);
  // For numeric kinds this replaces a limit given by SetMaxLength at each formatting; text kinds
  // return -1 and keep it.
  if (r.maxLength >= 0) m_maxLength = r.maxLength;
  if (r.overflow) {
    const EConvertError e(QStringLiteral("'%1' is not a valid floating point value").arg(text()));
    if (throwOnOverflow) throw e;
    // inside the line edit's own change signal: report it once that has returned
    QMetaObject::invokeMethod(
        this, [this, e] { ErrorRouting::handle(this, std::make_exception_ptr(e)); }, Qt::QueuedConnection);
    m_lastText = text();
    return;
  }
  applyLook(r.look);
  if (r.replaced) {
    // setText() emits textChanged before it returns, and without the counter onTextChanged would
    // format again and emit a second OnRealChange.
    ++m_applying;
    setText(r.text);
    --m_applying;
  }
  if (r.valueSet) FValue = r.value;
  // Comes after setText(), which moves the caret to the end. A selection takes precedence over the
  // caret.
  if (r.selStart >= 0) setSelection(r.selStart, r.selLength);
  else if (r.caret >= 0) setCursorPosition(r.caret);
  m_lastText = text();
}

void TEditBox::onTextChanged() {
  if (m_applying || m_direct) return;
  applyFormat(false);
  // Emitted after formatting, so listeners read the new Value.
  emit OnRealChange();
}

void TEditBox::SetValue(const QString& value) {
  const bool changed = text() != value;
  // Holds back onTextChanged, so the text is formatted once, below, where an overflow reaches the
  // caller as an exception; OnRealChange is then not emitted.
  m_direct = true;
  setText(value);
  m_direct = false;
  applyFormat(true);
  if (changed) emit OnRealChange();
}

void TEditBox::SetVar(KindVar kind) {
  const QString before = text();
  FVar = kind;
  applyFormat(true);
  if (text() != before) emit OnRealChange();
}

void TEditBox::Fill() {
  if (!DataSource || DataField.isEmpty()) return;
  SetValue(DataSource->FieldByName(DataField).AsString());
}

void TEditBox::Save() {
  if (!DataSource || DataField.isEmpty() || !DataSource->Active() || DataSource->Eof()) return;
  const int col = DataSource->FieldIndex(DataField);
  // Writes the unformatted value, 1234 for a shown 1,234; an unknown field is passed over
  // silently.
  if (col >= 0) DataSource->SetValue(DataSource->RecNo(), col, FValue);
}

void TEditBox::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // switching windows or opening a context menu is not entering the box
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  // m_coloured keeps a second entry without a real exit from saving the tinted palette as the
  // normal one.
  if (FFocuseColor && !m_coloured) {
    m_normalPalette = palette();
    QPalette p = m_normalPalette;
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xDD));
    setPalette(p);
    m_coloured = true;
  }
  emit OnRealEnter();
}

void TEditBox::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  // A text without a colon, or starting with one, gets the scheme in front. This setText() runs
  // through onTextChanged, so Value follows before OnRealExit.
  if (FVar == Web) {
    const QString t = text();
    if (!t.trimmed().isEmpty() && (!t.contains(QLatin1Char(':')) || t.startsWith(QLatin1Char(':'))))
      setText(QStringLiteral("http://") + t);
  }
  // Follows the scheme step, which can turn the text blue.
  if (m_coloured) {
    QPalette p = m_normalPalette;
    p.setColor(QPalette::Text, palette().color(QPalette::Text));  // keep the link look's colour
    setPalette(p);
    m_coloured = false;
  }
  emit OnRealExit();
}
