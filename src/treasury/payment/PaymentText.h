#pragma once
#include <QString>

#include "payment/PaymentTypes.h"

// Texts and numbers of the receipt and payment windows that need no database.
namespace PaymentText {

// The next check number after a number of digits: one added to the digit text,
// its length kept (leading zeros too; "0099" -> "0100", "999" -> "1000").
// Anything but digits comes back unchanged.
QString NextCheckNumber(const QString& number);

// A check's Sayad number has this many digits.
constexpr int kSayadDigits = 16;

// Why a text is not a Sayad number, in Persian; empty for a Sayad number
// (kSayadDigits digits 0-9, no blanks) or for nothing (the number is not required).
QString SayadRefusal(const QString& text);
// Why a text is not part of a Sayad number (a search takes any part): empty for
// up to kSayadDigits digits 0-9; else the reason SayadRefusal gives.
QString SayadPartRefusal(const QString& text);

// The Sayad number after the last one the check clipboard remembers, with its
// leading zeros; empty for none (0) or when it would outgrow a Sayad number.
QString NextSayadNumber(qint64 last);

// The default description of a cash or card-reader line: P the party's name,
// N the deposit or transaction number, A the line account's name.
QString Generate_Comment(TPayKind kind, TTaransacation tran, const QString& party, const QString& number,
                         const QString& account);

// Tab captions: the caption alone, or with the number of rows.
QString TabCaption(TTaransacation tran, int rows);

}  // namespace PaymentText
