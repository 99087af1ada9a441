#include "forms/TfrmBaseDialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "forms/CommandGate.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/UnsavedChanges.h"
#include "forms/WindowLook.h"

namespace {
// The chosen button of the choice of radio buttons a box is, or the box itself:
// the arrows and Space start from what the choice shows as chosen.
QWidget* chosenOfItsChoice(QWidget* box) {
  auto* radio = qobject_cast<QRadioButton*>(box);
  if (!radio || radio->isChecked()) return box;
  QAbstractButton* chosen = nullptr;
  if (radio->group()) {
    if (radio->group()->exclusive()) chosen = radio->group()->checkedButton();
  } else if (radio->autoExclusive() && radio->parentWidget()) {
    for (auto* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      if (other->autoExclusive() && !other->group() && other->isChecked()) chosen = other;
  }
  if (!chosen || !chosen->isEnabled() || !chosen->isVisibleTo(radio->window())) return box;
  return chosen;
}
// Keeps a dialog where it stood when it closed: shown again (one that comes
// back after a refusal), the window system's frame would otherwise move it a
// little each time, away from under the mouse.
class KeepsItsPlace : public QObject {
 public:
  explicit KeepsItsPlace(QWidget* dialog) : QObject(dialog), m_dialog(dialog) { dialog->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == m_dialog && e->type() == QEvent::Hide && !e->spontaneous()) m_placed = m_dialog->geometry();
    // only where it stood: its size is what its contents ask now
    if (watched == m_dialog && e->type() == QEvent::Show && !e->spontaneous() && m_placed.isValid())
      m_dialog->setGeometry(QRect(m_placed.topLeft(), m_dialog->size()));
    return false;
  }

 private:
  QWidget* m_dialog;
  QRect m_placed;
};
}  // namespace

TfrmBaseDialog::TfrmBaseDialog(QWidget* parent) : QDialog(parent) {
  new KeepsItsPlace(this);
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("Segoe UI"), 12));

  auto* outer = new QVBoxLayout(this);
  pnlMain = new QWidget(this);
  m_body = new QVBoxLayout(pnlMain);
  m_body->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pnlMain, 1);

  const QFont buttonFont = FormStyle::pixelFont(QStringLiteral("Melody"), 16, true);
  btnOK = new QPushButton(QStringLiteral("تایید (F2)"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(QStringLiteral("بازگشت"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* b : {btnOK, btnCancel}) {
    b->setFont(buttonFont);
    b->setFixedSize(114, 48);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);  // right-to-left: the buttons sit at the bottom left
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  outer->addLayout(buttons);

  // the boxes say what they have to say before OK takes what they hold
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (!CommandGate::Holds(this)) btnOKClick();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

  N1 = KeyboardNav::addCommand(this, QStringLiteral("N1"), QStringLiteral("تایید"), {Qt::Key_F2},
                               Qt::WindowShortcut, [this] { btnOK->click(); });
  N2 = KeyboardNav::addCommand(this, QStringLiteral("N2"), QStringLiteral("بازگشت"), {Qt::Key_Escape},
                               Qt::WindowShortcut, [this] { btnCancel->click(); });
  dd = KeyboardNav::addCommand(this, QStringLiteral("dd"), QStringLiteral("aa"),
                               {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, Qt::WindowShortcut, [] {});
  KeyboardNav::install(this);
  // the whole window: a descendant may put its boxes beside the body too
  m_unsaved = std::make_unique<UnsavedChanges>(this);
}

TfrmBaseDialog::~TfrmBaseDialog() = default;

void TfrmBaseDialog::NotAnEntryDialog() { m_unsaved.reset(); }

void TfrmBaseDialog::reject() {
  if (m_unsaved && isVisible() && m_unsaved->IsDirty()) {
    if (!UnsavedChanges::AskDrop()) return;
    m_inputDropped = true;
  }
  QDialog::reject();
}

void TfrmBaseDialog::btnOKClick() {
  bResult = true;
  accept();
}

void TfrmBaseDialog::btnCancelClick() {
  bResult = false;
  reject();
}

void TfrmBaseDialog::FormShow() {
  bResult = false;
  m_inputDropped = false;
}

void TfrmBaseDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  WindowLook::ensureTitle(this);
  if (!e->spontaneous()) {
    // The buttons are made before the dialog's own boxes, so left alone the
    // window would open on the confirm button (or on the button that closed it
    // last time) and what is typed at once would go nowhere: the first box of
    // the body takes the keys instead, unless the dialog chose where they go.
    for (QPushButton* b : {btnOK, btnCancel})
      if (focusWidget() == b) b->clearFocus();
    FormShow();
    if (m_unsaved) m_unsaved->MarkClean();
    if (!focusWidget()) {
      for (QWidget* w = pnlMain->nextInFocusChain(); w != pnlMain; w = w->nextInFocusChain()) {
        if (!pnlMain->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
          w->setFocus(Qt::TabFocusReason);
          break;
        }
      }
    }
    // a choice of radio buttons opens on its chosen one, however it got the focus
    if (QWidget* f = focusWidget(); f && pnlMain->isAncestorOf(f))
      if (QWidget* chosen = chosenOfItsChoice(f); chosen != f) chosen->setFocus(Qt::TabFocusReason);
  }
}
