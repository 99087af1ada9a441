/*
 * Gives the ledger windows a shared look: colour conversion, read-only fields, window placement
 * and title bars.
 */
#include "common/LedgerUi.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include "forms/FormStyle.h"
#include "main/WindowPlacement.h"

namespace LedgerUi {

// Windows colour numbers hold red in the lowest byte and blue in the highest. 12615680 is hex
// C08000, which gives red 0, green 128, blue 192.
QColor WinColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void MakeReadOnly(QLineEdit* e, const QColor& background) {
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  QPalette p = e->palette();
  // The colour is set for all three states, so the field looks the same when its window is
  // inactive or disabled.
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, QPalette::Base, background);
  e->setPalette(p);
  // The cast gives null for a plain QLineEdit, which has no focus colour to switch off.
  if (auto* box = qobject_cast<TEditBox*>(e)) box->SetFocuseColor(false);
}

void PlaceTopRight(QWidget* window, int gap) { WindowPlacement::TopRight(window, gap); }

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
