/*
 * Answers the tool windows' file, font and colour requests with Qt's dialogs unless set() has
 * installed a replacement. current() chooses anew at every call, so an installed object serves
 * from the next request on and must outlive its use, because only its pointer is kept.
 */
#include "tools/ToolDialogs.h"
#include "gui/FileDialogs.h"

#include <QColorDialog>
#include <QFontDialog>

namespace {

class QtToolDialogs : public IToolDialogs {
 public:
  QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                       const QString& filter) override {
    return FileDialogs::openFile(parent, caption, dir, filter);
  }
  QString saveFileName(QWidget* parent, const QString& caption, const QString& preset,
                       const QString& filter) override {
    // the extension is added by the caller, so no suffix is forced here
    return FileDialogs::saveFile(parent, caption, preset, filter);
  }
  bool chooseFont(QWidget* parent, const QFont& initial, QFont* chosen) override {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent);
    if (ok && chosen) *chosen = f;
    return ok;
  }
  bool chooseColor(QWidget* parent, const QColor& initial, QColor* chosen) override {
    const QColor c = QColorDialog::getColor(initial, parent);
    // Qt reports a cancelled colour dialog by an invalid colour; chosen then keeps its old value,
    // and the return value still answers when chosen is null.
    if (c.isValid() && chosen) *chosen = c;
    return c.isValid();
  }
};

IToolDialogs* g_installed = nullptr;

}  // namespace

namespace ToolDialogs {

IToolDialogs& current() {
  static QtToolDialogs real;
  return g_installed ? *g_installed : real;
}

void set(IToolDialogs* dialogs) { g_installed = dialogs; }

}  // namespace ToolDialogs
