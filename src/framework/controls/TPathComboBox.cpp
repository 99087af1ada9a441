/*
 * Passes paths through Bidi::pathText wherever they are displayed, by a delegate in the drop-down
 * list and by its own painting in the closed box, while the stored item texts stay unchanged.
 */
#include "controls/TPathComboBox.h"

#include <QStyledItemDelegate>
#include <QStylePainter>

#include "gui/Bidi.h"

namespace {
class PathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale&) const override {
    return Bidi::pathText(value.toString());
  }
};
}  // namespace

TPathComboBox::TPathComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new PathDelegate(this));
}

void TPathComboBox::paintEvent(QPaintEvent* e) {
  // one that takes a typed path shows it in its own box
  if (isEditable()) return QComboBox::paintEvent(e);
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  // With nothing selected the placeholder is drawn as it is, since it is no path.
  if (currentIndex() < 0 && !placeholderText().isEmpty()) opt.currentText = placeholderText();
  else opt.currentText = Bidi::pathText(opt.currentText);
  p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}
