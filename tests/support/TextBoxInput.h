#pragma once
// Text put into a one-line box as a user puts it (typed key by key, pasted
// through the clipboard), and a box held to the length of the column its text
// is stored in, filled that way.
#include <QString>
#include <functional>

class QLineEdit;

namespace testsupport {

class RecordingAnswerer;

// A way of putting text into a box.
using BoxInput = std::function<void(QLineEdit*)>;
// The text typed key by key where the caret stands.
BoxInput typedInto(const QString& text);
// The text put on the clipboard and pasted with Ctrl+V where the caret stands.
BoxInput pastedInto(const QString& text);

struct TextLengthCase {
  QLineEdit* box = nullptr;
  int length = 0;   // what the column holds
  QString refusal;  // what the save says of a longer text
  // what the box holds first and the letter pastes are made of (digits for a
  // box of digits)
  QString start = QStringLiteral("اب");
  QChar fill = QChar(0x06CC);
};

// From the box holding `start`: a paste that would take it one letter past
// its length is refused whole (the box keeps what it held) and `refusal` is
// said once; a paste that takes it to its length is taken whole and nothing is
// said; a letter typed then is refused and said again. Adds a failure for each
// step that does not hold.
void ExpectHoldsToItsLength(const TextLengthCase& c, RecordingAnswerer& answers);

}  // namespace testsupport
