#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// The standard dialogs the tool windows open (file, font, colour), behind one
// interface so that tests answer them without a screen.
class IToolDialogs {
 public:
  virtual ~IToolDialogs() = default;
  // The chosen file, or empty when cancelled. filter in Qt's form: "Text Files (*.txt)".
  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                               const QString& filter) = 0;
  // The chosen file name (as typed, no extension added), or empty when cancelled.
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& preset,
                               const QString& filter) = 0;
  // True with the chosen font.
  virtual bool chooseFont(QWidget* parent, const QFont& initial, QFont* chosen) = 0;
  // True with the chosen colour.
  virtual bool chooseColor(QWidget* parent, const QColor& initial, QColor* chosen) = 0;
};

namespace ToolDialogs {
// The installed dialogs, or the real Qt dialogs when none is installed.
IToolDialogs& current();
// Installs dialogs (not owned); nullptr restores the real ones.
void set(IToolDialogs* dialogs);
}  // namespace ToolDialogs
