#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QShortcut;
class TMainClass;
class TfrmMain;

// One row of the main menu, in menu order (depth first, top to bottom).
struct TMenuEntryDef {
  int level;             // 1 top-level entry, 2 its entry, 3 an entry of a sub-menu, and so on
  const char* caption;
  int tag;               // role tag (0: everybody)
  const char* shortcut;  // portable key text ("Ctrl+1"), or null
  const char* opens;     // the launcher call as text, or null (sub-menu, no handler)
  std::function<void(TMainClass&)> launch;  // null: nothing to call (yet)
  bool subMenu;
  bool disabled;  // disabled in the design, whatever the rights
};

// One ribbon button and the menu entry whose rights and call it shares.
struct TRibbonDef {
  const char* caption;
  const char* menuPath;  // "top › entry" of the menu entry, or null (always shown)
  const char* opens;     // the launcher call as text
  std::function<void(TMainClass&)> launch;
};

// The main menu and the ribbon, built from one table. Every entry carries its
// role tag in "Tag" (the rights filter reads it) and calls one launcher method.
//
// Shortcuts: a key belongs to the first entry in menu order that names it, and
// acts only while the main window is active, the menu is attached (a user has
// logged in), and that entry and every menu above it are shown and enabled. A
// later entry with the same key neither shows nor takes it, so a denied first
// entry leaves the key doing nothing.
//
// The ribbon's buttons follow the rights of their menu entries: a button is
// shown exactly while its entry and the menus above it are shown.
class TMainMenu : public QObject {
  Q_OBJECT
 public:
  // Builds into window's menu bar and ribbon; calls go to MainClassOBJ at the
  // time of the click (launcher given: to that one).
  explicit TMainMenu(TfrmMain* window, TMainClass* launcher = nullptr);
  ~TMainMenu() override;

  static const QList<TMenuEntryDef>& Table();
  static const QList<TRibbonDef>& Ribbon();
  // The entries whose launcher method does not exist yet: "path -> call".
  static QStringList PendingEntries();

  // An entry by its path of captions joined with " › " ("حسابداری › کارت حساب").
  QAction* Entry(const QString& path) const;
  // The clean caption of an entry (the menu shows a key after a tab).
  static QString Caption(const QAction* entry);
  QAction* RibbonButton(const QString& caption) const;
  // The entry a key belongs to, or null.
  QAction* ShortcutOwner(const QString& portableKey) const;
  // Shown and enabled, and so is every menu above it.
  static bool EffectivelyEnabled(const QAction* entry);
  static bool EffectivelyVisible(const QAction* entry);

  // The ribbon again from the menu's rights (runs on its own on every change).
  void SyncRibbon();

  static QString PathSeparator();

 private:
  void fireShortcut(QAction* entry);
  TfrmMain* m_window;
  TMainClass* m_launcher;
  QHash<QString, QAction*> m_entries;
  QHash<QString, QAction*> m_shortcutOwner;
  QList<QPair<QAction*, QAction*>> m_ribbon;  // button, menu entry (or null)
  QList<QShortcut*> m_shortcuts;
};
