/*
 * Builds a Solar date box in the look shared by the ras windows; the parent passed in owns it.
 */
#include "ras/RasUi.h"

#include "date/TEditDate2.h"
#include "forms/FormStyle.h"

namespace RasUi {

TEditDate2* DateBox(QWidget* parent, const char* name) {
  auto* d = new TEditDate2(parent);
  d->setObjectName(QString::fromLatin1(name));
  d->setFixedSize(110, 30);
  d->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  d->SetCheckDateInExit(true);
  return d;
}

}  // namespace RasUi
