#pragma once
// Keys as a display hands them to the program: each one typed at its moment,
// taken by the program when it next gets to its events (a key typed while it
// is busy waits, as in the display's queue), and given to the window that has
// the focus at that moment. A window a modal box blocks gets nothing, as
// under a real display; the box gets the keys once it has the focus. On a
// real X server (a FramedScreen child) the server's test keyboard types them
// (xdotool), to the window its window manager gave the focus.
#include <QString>
#include <QList>
#include <QStringList>
#include <Qt>
#include <functional>
#include <memory>

class QWidget;

namespace testsupport {

class DisplayTypist {
 public:
  DisplayTypist();
  ~DisplayTypist();
  // Types `keys` (digits, letters; '\r' is Enter), the first `startMs` from
  // now and the others every `everyMs` after it. Returns at once.
  void type(const QString& keys, int everyMs, int startMs = 0);
  // One key with its modifiers (a command: Ctrl+S), `atMs` from now.
  void press(int key, Qt::KeyboardModifiers modifiers, int atMs = 0);
  // True once the program has taken every key typed.
  bool done() const;
  // Waits, running the program's events, until every key is taken.
  bool waitDone(int timeoutMs = 10000) const;

 private:
  void at(int ms, int key, Qt::KeyboardModifiers modifiers, const QString& text);
  void xdotool(int ms, const QStringList& keys, int everyMs);
  struct State;
  std::shared_ptr<State> m;
};

// The window given the display's focus, as the window manager gives it to a
// window shown, or to the one under a box that went.
bool FocusTo(QWidget* window);

// A user at the screen: types what `typing` schedules, reads each message box
// of the program that stands once the keys are typed (the keyboard still for
// longer than a box takes to be read) and answers it with a key typed at it:
// the n-th box with answers[n], Enter when the list runs out; and goes on once
// the program has been idle for `settleMs`. Gives the texts of the boxes shown
// meanwhile, in order.
QStringList TypeAtScreen(const std::function<void(DisplayTypist&)>& typing, int settleMs = 300,
                         const QList<int>& answers = {});

}  // namespace testsupport
