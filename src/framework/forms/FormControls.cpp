/*
 * Creates the boxes, captions and buttons of entry panels with their common settings. Edit, Combo
 * and CommandButton give each control an object name and the caller's parent, while Row places a
 * finished control beside its caption in a grid layout.
 */
#include "forms/FormControls.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drops typed characters other than 0-9; editing keys pass.
class DigitsFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* ke = static_cast<QKeyEvent*>(e);
      const QString t = ke->text();
      // Keys without text, such as the arrows, pass, and so do Ctrl and Alt combinations, which
      // keeps shortcuts working. Control characters below 0x20, such as Backspace, pass as well;
      // returning true swallows the key before the box sees it.
      if (!t.isEmpty() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (const QChar c : t)
          if (c.unicode() >= 0x20 && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return true;
      }
    }
    return QObject::eventFilter(watched, e);
  }
};

}  // namespace

namespace FormControls {

TEditBox* Edit(QWidget* parent, const char* name, KindVar kind, int maxLength) {
  auto* e = new TEditBox(parent);
  e->setObjectName(QLatin1String(name));
  e->SetVar(kind);
  if (maxLength > 0) {
    if (kind == Int || kind == Float) e->SetTag(maxLength);
    e->SetMaxLength(maxLength);
  }
  return e;
}

// The box is the filter's parent, so the filter is deleted with it.
void DigitsOnly(QLineEdit* e) { e->installEventFilter(new DigitsFilter(e)); }

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->addItems(items);
  c->setCurrentIndex(0);
  return c;
}

QLabel* Row(QGridLayout* layout, int row, const QString& caption, QWidget* control, int column) {
  auto* label = new QLabel(caption, control->parentWidget());
  label->setBuddy(control);  // the caption names the box in what it says
  layout->addWidget(label, row, column);
  layout->addWidget(control, row, column + 1);
  return label;
}

QPushButton* CommandButton(QWidget* parent, QBoxLayout* layout, const QString& caption, const char* name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a dialog are auto-default, and Enter could otherwise press this one.
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(b);
  return b;
}

int GoodsCodeColumnWidth(const QWidget* grid, int cellMargin) {
  // With digits 8 pixels wide and a margin of 4 this gives 104 + 8 + 8 = 120.
  return grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 2 * cellMargin + 8;
}

}  // namespace FormControls
