#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// Whether a window holds what the user typed and has not saved, and the one
// question asked before Esc or closing drops it.
//
// The entry controls inside an area (edit boxes, combo boxes, ticks, date boxes'
// parts, text areas, spin boxes, the cells of small grids) are read into a picture when the window has
// filled them (MarkClean); they hold unsaved data while they read otherwise.
// What the program puts in while filling does not count; what the user typed
// and then took out again does not either.
class UnsavedChanges {
 public:
  explicit UnsavedChanges(QWidget* area);

  // Takes the picture: call after the window filled, cleared or saved its controls.
  void MarkClean();
  bool IsDirty() const;
  // True when nothing typed would be lost, or the user agreed to drop it. The
  // question's default answer keeps the data.
  bool ConfirmDrop() const;

  // The question itself, for windows whose unsaved data is not in controls
  // (rows of a grid): true when the user agreed to drop what was typed.
  static bool AskDrop(const QString& question = DefaultQuestion());
  static QString DefaultQuestion();

 private:
  QStringList picture() const;

  QPointer<QWidget> m_area;
  QStringList m_clean;
};
