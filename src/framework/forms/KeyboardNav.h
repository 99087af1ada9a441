#pragma once
#include <QFlags>
#include <QKeySequence>
#include <QList>
#include <functional>

class QAction;
class QAbstractItemView;
class QKeyEvent;
class QLineEdit;
class QWidget;
class TDBGrid;

// The program's keyboard conventions, kept in one place:
// - Enter moves the focus to the next control in tab order, Shift+Enter to the
//   previous one, when no control and no command took the key before;
// - push buttons are never "default" (Enter never clicks a button);
// - an edit box selects its whole text when it gets the focus (not by a click);
// - commands (F2 confirm, Esc cancel, ...) are window or panel shortcuts;
// - a text box keeps its editing keys (copy, paste, cut, select all, undo,
//   Delete, Backspace...): no command of its window takes them from it, and a
//   grid's row commands act only while the focus is in the grid;
// - letters typed in a search grid go into its search box, and Up/Down in the
//   search box move the grid.
namespace KeyboardNav {

enum Option {
  EnterMovesFocus = 0x1,
  SelectAllOnFocus = 0x2,
  NoDefaultButtons = 0x4,
  AllOptions = 0x7,
};
Q_DECLARE_FLAGS(Options, Option)

// Applies the conventions to a window and everything inside it, now and later.
void install(QWidget* window, Options options = AllOptions);
Options optionsOf(const QWidget* window);

// Moves the focus from the window's focused control to the next (or previous)
// control that takes the focus by Tab. True when the focus moved.
bool moveFocus(QWidget* window, bool forward);

// A command with its keys, added to a widget. With Qt::WindowShortcut it works
// anywhere in the window; with Qt::WidgetWithChildrenShortcut only while the focus
// is inside the widget. Invisible commands are simply not put into a menu.
QAction* addCommand(QWidget* owner, const QString& name, const QString& caption,
                    const QList<QKeySequence>& keys, Qt::ShortcutContext context,
                    std::function<void()> action);

// A box the user types text into: a line edit (a date's part, a grid cell's
// editor and an editable combo's line too), a text edit or a spin box.
bool isTextBox(const QWidget* w);
// The keys a text box acts on itself: typing, copy, paste, cut, select all,
// undo and redo, Delete and Backspace (a word at a time too), the caret's moves.
bool isEditingKey(const QKeyEvent* k);
// The key reaches a text box as one of its editing keys: the box acts on it as
// every text box does (a read-only one copies, selects or does nothing), and no
// command of the window may take it. Every window's shortcuts leave such a key
// to the box by themselves; a window that reads keys in its own filter asks
// this before it acts on one.
bool textBoxKeeps(const QObject* receiver, const QKeyEvent* k);

// A command on the current row of a grid (copy, paste, add or delete a row...):
// its keys act while the focus is in the grid, a cell being edited included, and
// never from the window's other boxes; a text box, a cell's editor too, keeps
// its editing keys. The action serves the grid's menu and a tool bar as well,
// where a click acts as always.
QAction* addRowCommand(QAbstractItemView* grid, const QString& name, const QString& caption,
                       const QList<QKeySequence>& keys, std::function<void()> action);

// A character that starts a search when typed in a search grid: an Arabic-block
// letter (U+0600 to U+06FF), a Latin letter or a digit 0-9.
bool isSearchChar(QChar c);
// Typed search characters in the grid move the focus to the search box and are
// inserted there at the caret (replacing the selection).
void linkTypeAhead(QAbstractItemView* grid, QLineEdit* search);
// Down/Up in the search box move the grid to the next/previous row and focus it.
void linkSearchArrows(QLineEdit* search, TDBGrid* grid);

}  // namespace KeyboardNav

Q_DECLARE_OPERATORS_FOR_FLAGS(KeyboardNav::Options)
