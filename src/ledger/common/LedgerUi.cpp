#include "common/LedgerUi.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include "forms/FormStyle.h"

namespace {

// Drops typed characters other than 0-9; editing keys pass.
class DigitsFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* ke = static_cast<QKeyEvent*>(e);
      const QString t = ke->text();
      if (!t.isEmpty() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (const QChar c : t)
          if (c.unicode() >= 0x20 && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return true;
      }
    }
    return QObject::eventFilter(watched, e);
  }
};

}  // namespace

namespace LedgerUi {

QColor WinColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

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

void MakeReadOnly(QLineEdit* e, const QColor& background) {
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  QPalette p = e->palette();
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, QPalette::Base, background);
  e->setPalette(p);
  if (auto* box = qobject_cast<TEditBox*>(e)) box->SetFocuseColor(false);
}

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
  layout->addWidget(label, row, column);
  layout->addWidget(control, row, column + 1);
  return label;
}

void PlaceTopRight(QWidget* window, int gap) {
  QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect g = s->geometry();
  window->move(g.x() + g.width() - window->frameGeometry().width() - gap, g.y());
}

}  // namespace LedgerUi

QLabel* LedgerUi::TitlePanel(QWidget* parent, const QString& title, const QColor& background) {
  auto* panel = new QLabel(title, parent);
  panel->setObjectName(QStringLiteral("pnlHeader"));
  panel->setFixedHeight(41);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(panel, background);
  FormStyle::setTextColor(panel, QColor(Qt::white));
  return panel;
}
