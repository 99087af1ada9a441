#include "security/RetypeBox.h"

#include <QLineEdit>

void RetypeBox(QLineEdit* box) {
  // the focus comes back when a message gives the window its activation
  // again, which selects nothing: so the selection is made after the message
  box->setFocus();
  box->selectAll();
}
