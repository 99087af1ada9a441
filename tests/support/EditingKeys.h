#pragma once
// The editing keys of a text box pressed as a user presses them (the box
// focused in its active window, the clipboard holding text), each checked
// against what a text box does with it, and against a fingerprint of the
// window that none of the window's commands may change meanwhile.
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;

namespace testsupport {

struct EditingKey {
  const char* name;
  int key;
  int modifiers;  // Qt::KeyboardModifiers
};
// Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z, Delete, Backspace, Ctrl+Del,
// Shift+Insert: the keys every text box keeps.
const QList<EditingKey>& EditingKeys();

struct TextBoxCase {
  QLineEdit* box = nullptr;
  QString name;                             // for the failure messages
  QString sample = QStringLiteral("یک دو");  // text the box takes as typed
  QString clip = QStringLiteral("سه");      // clipboard text the box takes
  // the keys whose effect on the box is checked (all when empty); the others
  // are only pressed, and the window must not act on them either
  QStringList checked;
};

// Presses every editing key in the box; adds a failure for each key whose
// effect is not a text box's, or after which `windowState` changed.
void ExpectTextBoxKeepsEditingKeys(const TextBoxCase& c, const std::function<QString()>& windowState);

}  // namespace testsupport
