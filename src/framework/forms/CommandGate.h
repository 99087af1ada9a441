#pragma once
#include <QObject>
#include <functional>

class QWidget;

// What a box has to say before a command of its window acts on what it holds.
// A box that may have something to say (a date box with a part left empty by
// a refused digit, say) puts a gate on itself; a window's command that takes
// the boxes' values (a save, a confirm) asks the gates inside the window first,
// by whatever way it was started (its key, its button, the mouse): the gate of
// the box the user is in first, then the others. A box with something to say
// says it and puts the user on what to mend; the command then waits.
class CommandGate : public QObject {
  Q_OBJECT
 public:
  // `speaks` says what the box has to say; true when it said something.
  CommandGate(QWidget* box, std::function<bool()> speaks);

  // Whether a command of `window` waits: one of its shown, enabled boxes spoke.
  static bool Holds(const QWidget* window);

 private:
  QWidget* m_box;
  std::function<bool()> m_speaks;
};
