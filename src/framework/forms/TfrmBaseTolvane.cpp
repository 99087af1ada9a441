/*
 * Gives a dialog its right-to-left layout, font and keyboard handling, then on each
 * non-spontaneous show sets the title before running FormShow.
 */
#include "forms/TfrmBaseTolvane.h"

#include <QShowEvent>

#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/WindowLook.h"

TfrmBaseTolvane::TfrmBaseTolvane(QWidget* parent) : QDialog(parent) {
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  KeyboardNav::install(this);
}

void TfrmBaseTolvane::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  WindowLook::ensureTitle(this);
  if (!e->spontaneous()) FormShow();
}
