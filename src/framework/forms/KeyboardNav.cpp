#include "forms/KeyboardNav.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "controls/TDBGrid.h"

namespace {

const char* const kOptionsProperty = "kelvaro_keyboardNav";
const char* const kHadFocusProperty = "kelvaro_hadFocus";

// One application-wide filter: focus-in events are not passed up to the window,
// so the window's options are looked up from the widget that gets the event.
class NavFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
        return o->isWidgetType() && onKeyPress(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e));
      case QEvent::ShortcutOverride:
        // Accepted, the key goes to the text box as a key press and no shortcut
        // of any window takes it. Not filtered: a box's own filter comes next.
        if (KeyboardNav::textBoxKeeps(o, static_cast<QKeyEvent*>(e))) e->accept();
        return false;
      case QEvent::FocusIn:
        if (auto* le = qobject_cast<QLineEdit*>(o)) onFocusIn(le, static_cast<QFocusEvent*>(e));
        return false;
      case QEvent::Polish:
        if (auto* b = qobject_cast<QPushButton*>(o)) {
          if (KeyboardNav::optionsOf(b->window()) & KeyboardNav::NoDefaultButtons) {
            b->setAutoDefault(false);
            b->setDefault(false);
          }
        }
        return false;
      default:
        return false;
    }
  }

 private:
  // Enter reaches the window only when the focused control (and every parent)
  // left it alone; commands bound to Enter have taken it before that.
  static bool onKeyPress(QWidget* w, QKeyEvent* ke) {
    if (!w->isWindow()) return false;
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
    const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
    if (!(KeyboardNav::optionsOf(w) & KeyboardNav::EnterMovesFocus)) return false;
    KeyboardNav::moveFocus(w, mods == Qt::NoModifier);
    return true;
  }

  // A click places the caret; coming back to the window or from a context menu
  // keeps the selection, except for the control a newly shown window starts in.
  static void onFocusIn(QLineEdit* le, QFocusEvent* fe) {
    if (!(KeyboardNav::optionsOf(le->window()) & KeyboardNav::SelectAllOnFocus)) return;
    const Qt::FocusReason r = fe->reason();
    const bool first = !le->property(kHadFocusProperty).toBool();
    le->setProperty(kHadFocusProperty, true);
    if (r == Qt::MouseFocusReason || r == Qt::PopupFocusReason) return;
    if (r == Qt::ActiveWindowFocusReason && !first) return;
    le->selectAll();
  }
};

void ensureFilter() {
  static NavFilter* filter = nullptr;
  if (filter || !qApp) return;
  filter = new NavFilter(qApp);
  qApp->installEventFilter(filter);
}

class FunctionFilter : public QObject {
 public:
  FunctionFilter(QObject* parent, std::function<bool(QEvent*)> f) : QObject(parent), m_f(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override { return m_f(e); }

 private:
  std::function<bool(QEvent*)> m_f;
};

}  // namespace

namespace KeyboardNav {

void install(QWidget* window, Options options) {
  ensureFilter();
  window->setProperty(kOptionsProperty, int(options));
  if (options & NoDefaultButtons) {
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
      b->setAutoDefault(false);
      b->setDefault(false);
    }
  }
}

Options optionsOf(const QWidget* window) {
  if (!window) return {};
  const QVariant v = window->property(kOptionsProperty);
  return v.isValid() ? Options(v.toInt()) : Options();
}

bool moveFocus(QWidget* window, bool forward) {
  QWidget* start = window->focusWidget();
  if (!start) start = window;
  QWidget* w = start;
  for (int guard = 0; guard < 100000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == start) return false;
    if (w->window() != window || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
    if (!w->isEnabled() || !w->isVisibleTo(window)) continue;
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

QAction* addCommand(QWidget* owner, const QString& name, const QString& caption,
                    const QList<QKeySequence>& keys, Qt::ShortcutContext context,
                    std::function<void()> action) {
  ensureFilter();  // the text boxes' guard against the window's keys
  auto* a = new QAction(caption, owner);
  a->setObjectName(name);
  a->setShortcuts(keys);
  a->setShortcutContext(context);
  QObject::connect(a, &QAction::triggered, owner, [action = std::move(action)] {
    if (action) action();
  });
  owner->addAction(a);
  return a;
}

bool isTextBox(const QWidget* w) {
  if (!w) return false;
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

bool isEditingKey(const QKeyEvent* k) {
  // as this platform binds them (Ctrl+Insert and Shift+Insert too, say)
  static const QKeySequence::StandardKey standard[] = {
      QKeySequence::Copy,   QKeySequence::Paste,     QKeySequence::Cut,
      QKeySequence::Undo,   QKeySequence::Redo,      QKeySequence::SelectAll,
      QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteStartOfWord,
      QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine};
  for (QKeySequence::StandardKey s : standard)
    if (k->matches(s)) return true;
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  // typing (a blank too)
  if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && k->key() < Qt::Key_Escape) return true;
  // Delete and Backspace, the caret's moves and the selection's, a word at a time with Ctrl
  if (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) return false;
  switch (k->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    default:
      return false;
  }
}

bool textBoxKeeps(const QObject* receiver, const QKeyEvent* k) {
  return receiver && receiver->isWidgetType() && isTextBox(static_cast<const QWidget*>(receiver)) &&
         isEditingKey(k);
}

QAction* addRowCommand(QAbstractItemView* grid, const QString& name, const QString& caption,
                       const QList<QKeySequence>& keys, std::function<void()> action) {
  return addCommand(grid, name, caption, keys, Qt::WidgetWithChildrenShortcut, std::move(action));
}

bool isSearchChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0600 && u <= 0x06FF) || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
         (u >= u'0' && u <= u'9');
}

void linkTypeAhead(QAbstractItemView* grid, QLineEdit* search) {
  grid->installEventFilter(new FunctionFilter(grid, [search](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = ke->text();
    if (t.size() != 1 || !isSearchChar(t.at(0))) return false;
    search->setFocus(Qt::OtherFocusReason);
    search->insert(t);
    return true;
  }));
}

void linkSearchArrows(QLineEdit* search, TDBGrid* grid) {
  search->installEventFilter(new FunctionFilter(search, [grid](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Down && key != Qt::Key_Up) return false;
    grid->setFocus(Qt::OtherFocusReason);
    if (key == Qt::Key_Down) grid->Next();
    else grid->Prior();
    return true;
  }));
}

}  // namespace KeyboardNav
