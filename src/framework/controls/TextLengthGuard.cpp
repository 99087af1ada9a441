#include "controls/TextLengthGuard.h"

#include <QLabel>
#include <QIntValidator>
#include <QLineEdit>
#include <QMetaObject>

#include "gui/MessageService.h"

namespace {
// Set on a box while its refusal waits to be said.
const char* const kPending = "textLengthRefusalPending";
}  // namespace

TextLengthGuard::TextLengthGuard(QLineEdit* box, int maxLength, const QString& boxName, Counts counts,
                                 QValidator* format)
    : QValidator(box),
      m_maxLength(maxLength),
      m_boxName(boxName),
      m_counts(counts),
      m_format(format),
      m_lastLength(box->text().size()) {
  if (m_format) m_format->setParent(this);
  // a refused change never reaches textChanged, so this is the text as last taken
  connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { m_lastLength = t.size(); });
}

TextLengthGuard* TextLengthGuard::Install(QLineEdit* box, int maxLength, const QString& boxName, Counts counts,
                                          QValidator* format) {
  auto* guard = new TextLengthGuard(box, maxLength, boxName, counts, format);
  box->setValidator(guard);
  return guard;
}

QString TextLengthGuard::TooLong(const QString& boxName, int maxLength, Counts counts) {
  const QString unit = counts == Digits ? QStringLiteral("رقم") : QStringLiteral("حرف");
  if (boxName.isEmpty()) return QStringLiteral("این خانه بیش از %1 %2 نمی پذیرد").arg(maxLength).arg(unit);
  return QStringLiteral("%1 بیش از %2 %3 است").arg(boxName).arg(maxLength).arg(unit);
}

QString TextLengthGuard::NameOf(const QWidget* box, const QString& given) {
  if (!given.isEmpty() || !box) return given;
  const QList<QLabel*> labels = box->window()->findChildren<QLabel*>();
  // the box, or the control it is part of (an editable list's line)
  for (const QWidget* w = box; w && !w->isWindow(); w = w->parentWidget())
    for (const QLabel* l : labels)
      if (l->buddy() == w) {
        // what stands before the colon: a unit after it ("%") is not the name
        const QString caption = l->text();
        const qsizetype colon = caption.lastIndexOf(QLatin1Char(':'));
        return (colon > 0 ? caption.left(colon) : caption).trimmed();
      }
  return QString();
}

bool TextLengthGuard::Takes(const QString& after, qsizetype beforeLength, int maxLength) {
  return maxLength <= 0 || after.size() <= maxLength || after.size() <= beforeLength;
}

void TextLengthGuard::SayLater(QLineEdit* box, const QString& refused, const QString& text) {
  if (!box || box->property(kPending).toBool()) return;
  box->setProperty(kPending, true);
  // not from inside the box's own change: it is undone first, then the message
  // shows. The box asks its validator about the program's own setText too and
  // keeps that text whatever the answer: a text it still holds was the program's.
  QMetaObject::invokeMethod(
      box,
      [box, refused, text] {
        box->setProperty(kPending, false);
        if (box->text() != refused) MessageService::alarm(text, ErrorMsg);
      },
      Qt::QueuedConnection);
}

TextLengthGuard* TextLengthGuard::InstallNumber(QLineEdit* box, const QString& boxName) {
  return Install(box, 10, boxName, Digits, new QIntValidator(0, 2000000000));
}

void TextLengthGuard::Refuse(QLineEdit* box, const QString& refused, const QString& boxName, int maxLength,
                            Counts counts) {
  SayLater(box, refused, TooLong(NameOf(box, boxName), maxLength, counts));
}

QValidator::State TextLengthGuard::validate(QString& input, int& pos) const {
  if (Takes(input, m_lastLength, m_maxLength)) return m_format ? m_format->validate(input, pos) : Acceptable;
  Refuse(static_cast<QLineEdit*>(parent()), input, m_boxName, m_maxLength, m_counts);
  return Invalid;
}

void TextLengthGuard::fixup(QString& input) const {
  if (m_format) m_format->fixup(input);
}
