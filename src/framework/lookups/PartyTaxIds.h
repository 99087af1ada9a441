#pragma once
#include <QString>

// The tax identity of a party (TAXPersonType, TAXCodeMeli, TAXShenaseMeli,
// TAXCodePosti, TAXCodeShobe of its detail account) as the tax authority
// reads it: digits only, of the length the person type gives. Every window
// that writes these codes checks them here before it writes.
namespace PartyTaxIds {

// Person types as stored: 1 natural person, 2 legal person, 3 civil
// partnership, 4 foreign national.
QString PersonTypeName(int personType);

// The typed text with Persian and Arabic digits as Latin ones and the blanks
// around it gone; ok is false when anything but digits remains.
QString Digits(const QString& typed, bool* ok);

// The first refusal of a party's codes, in Persian, naming the box; empty
// when they may be stored. Empty codes are allowed (not every party is
// reported to the tax authority).
QString Check(int personType, const QString& codeMeli, const QString& shenaseMeli, const QString& codePosti,
              const QString& codeShobe);

}  // namespace PartyTaxIds
