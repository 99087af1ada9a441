#pragma once
#include <QColor>
#include <QString>

// Who wrote the error list of a record the authority did not take, and so
// what F1 calls it. IsServerError alone cannot tell: the program keeps its own
// notes on a send with it set (the send that never reached the authority) and
// unset (held back, a state set by hand), as it keeps the authority's errors
// and its own checks. Those notes open with sentences of their own.
namespace TaxErrorSource {

enum Kind {
  Authority,  // the tax authority's own errors for the packet
  Checks,     // the program's checks before a send: nothing was sent
  Notes,      // the program's notes on the send: not sent, held back, refused by hand
};

// error: the stored list; isServerError: the stored flag; heldBack: what a
// record held back says (the server's FUN_MOVADIAN_HeldBackText).
Kind Of(const QString& error, bool isServerError, const QString& heldBack);
// The list's title and background.
QString Title(Kind kind);
QColor Background(Kind kind);

}  // namespace TaxErrorSource
