/*
 * An unset check accepts everything; otherwise the text it returns is both verdict and message.
 */
#include "TaxSerialBox.h"

#include <QLineEdit>

#include "gui/MessageService.h"

bool SerialAccepted(QLineEdit* box, const TSerialCheck& check) {
  if (!check) return true;
  const QString problem = check(box->text());
  if (problem.isEmpty()) return true;
  MessageService::alarm(problem, ErrorMsg);
  box->setFocus();
  return false;
}
