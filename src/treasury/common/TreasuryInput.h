#pragma once
#include <QString>

#include "lookups/TMainMethods.h"

class TDMMain;
class TTolvaneCoding;

// What the treasury's windows check before they send, for quick feedback: the
// server checks the same again (database/common/040_document_checks.sql) and
// the words are the server's, so a refusal reads the same whichever side makes
// it. Each check answers its Persian message, empty when the input is fine.
namespace TreasuryInput {

// A whole Solar date "YYYY/MM/DD" of any year (a check's due date): "<box> معتبر نیست",
// and on its next line why the date cannot exist.
QString SolarDate(const QString& box, const QString& date);
// A document date: a whole Solar date inside the working year of dm (the
// documents' one rule and words, DocumentDate::Refusal).
QString YearDate(const TDMMain& dm, const QString& box, const QString& date);

// Why a four-part code cannot take a voucher line: nothing typed, not in the
// chart, or an account with accounts under it. Empty when lines can be posted
// to it. The message begins with "حساب معتبر نیست" and says why on its next line.
QString AccountRefusal(TDMMain& dm, const QString& k, const QString& m, const QString& t1, const QString& t2);

// Writes the system account of kind into box as a dialog should preset it: the
// account itself when lines can be posted to it, the one such account under it
// when there is exactly one, else only the parts the system account has (the
// user completes the code; hint then says under which account). True when what
// it wrote is accepted as it stands.
bool PresetSystemAccount(TDMMain& dm, THesabKind kind, TTolvaneCoding* box, QString* hint = nullptr);

// The account lookup for box, limited to the accounts under kolFilter (empty:
// all); writes the chosen code. True when an account was chosen.
bool SearchAccount(TTolvaneCoding* box, const QString& kolFilter = QString());

// A code for a right-to-left message, kept left to right ("103-3").
QString CodeText(const QString& k, const QString& m = QString(), const QString& t1 = QString(),
                 const QString& t2 = QString());

}  // namespace TreasuryInput
