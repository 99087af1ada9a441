#include "controls/TextLengthGuard.h"

#include <QLineEdit>
#include <QMetaObject>

#include "gui/MessageService.h"

namespace {
// Set on a box while its refusal waits to be said.
const char* const kPending = "textLengthRefusalPending";
}  // namespace

TextLengthGuard::TextLengthGuard(QLineEdit* box, int maxLength, const QString& boxName)
    : QValidator(box), m_maxLength(maxLength), m_boxName(boxName), m_lastLength(box->text().size()) {
  // a refused change never reaches textChanged, so this is the text as last taken
  connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { m_lastLength = t.size(); });
}

TextLengthGuard* TextLengthGuard::Install(QLineEdit* box, int maxLength, const QString& boxName) {
  auto* guard = new TextLengthGuard(box, maxLength, boxName);
  box->setValidator(guard);
  return guard;
}

QString TextLengthGuard::TooLong(const QString& boxName, int maxLength) {
  return QStringLiteral("%1 بیش از %2 حرف است").arg(boxName).arg(maxLength);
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

QValidator::State TextLengthGuard::validate(QString& input, int&) const {
  if (Takes(input, m_lastLength, m_maxLength)) return Acceptable;
  SayLater(static_cast<QLineEdit*>(parent()), input, TooLong(m_boxName, m_maxLength));
  return Invalid;
}
