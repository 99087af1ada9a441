/*
 * Lays out a flat search button beside a read-only box and turns a click or a key press into the
 * same signal. The box's events pass through eventFilter first, which decides whether a key asks
 * for the search or goes on to the box.
 */
#include "controls/TTolvanePNLValue.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "controls/TEditBox.h"

TTolvanePNLValue::TTolvanePNLValue(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setLayoutDirection(Qt::LeftToRight);  // the button on the left
  btnSearch = new QPushButton(QStringLiteral("..."), this);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnSearch->setFlat(true);
  btnSearch->setFixedSize(30, 30);
  btnSearch->setFocusPolicy(Qt::NoFocus);
  edValue = new TEditBox(this);
  edValue->setObjectName(QStringLiteral("edValue"));
  edValue->setReadOnly(true);
  edValue->setAlignment(Qt::AlignCenter);
  edValue->SetFocuseColor(false);  // stays white
  QFont f(QStringLiteral("BenyaminNum"));
  f.setPointSize(11);
  edValue->setFont(f);
  QPalette p = edValue->palette();
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, QPalette::Base, Qt::white);
  edValue->setPalette(p);
  // Set on the box itself, since it would otherwise inherit the frame's left-to-right direction,
  // which is there to place the button.
  edValue->setLayoutDirection(Qt::RightToLeft);
  edValue->installEventFilter(this);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(btnSearch);
  layout->addWidget(edValue, 1);
  setFocusProxy(edValue);
  connect(btnSearch, &QPushButton::clicked, this, &TTolvanePNLValue::OnClickSearchBtn);
}

bool TTolvanePNLValue::eventFilter(QObject* watched, QEvent* e) {
  if (watched == edValue && e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    const bool key = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Down;
    // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out; with Shift,
    // Ctrl or Alt held the key goes on to the box.
    if (key && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      const QString t = edValue->text().trimmed();
      // Spaces alone or "0" count as empty. Returning true consumes the key, so the box does not
      // handle it too.
      if (t.isEmpty() || t == QLatin1String("0")) {
        emit OnClickSearchBtn();
        return true;
      }
    }
  }
  return QFrame::eventFilter(watched, e);
}
