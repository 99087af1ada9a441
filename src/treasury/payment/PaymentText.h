#pragma once
#include <QString>

#include "payment/PaymentTypes.h"

// Texts and numbers of the receipt and payment windows that need no database.
namespace PaymentText {

// The next check number after a number of digits: one added to the digit text,
// its length kept (leading zeros too; "0099" -> "0100", "999" -> "1000").
// Anything but digits comes back unchanged.
QString NextCheckNumber(const QString& number);

// True for the empty text or a text of the digits 0-9 only (a Sayad number).
bool IsSayadNumber(const QString& text);

// The default description of a cash or card-reader line: P the party's name,
// N the deposit or transaction number, A the line account's name.
QString Generate_Comment(TPayKind kind, TTaransacation tran, const QString& party, const QString& number,
                         const QString& account);

// Tab captions: the caption alone, or with the number of rows.
QString TabCaption(TTaransacation tran, int rows);

}  // namespace PaymentText
