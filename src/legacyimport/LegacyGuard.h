#pragma once
#include <QString>
#include <QStringList>

class TADOConnection;

// What refuses the legacy import before anything is written. The import
// replaces the company's data of every year, so a voucher line of any year
// refuses it; the refusal names the years that hold them.
namespace LegacyGuard {

// The refusal for voucher lines of the company in these years (names as the
// year list shows them); empty for none.
QString VoucherYearsText(const QStringList& years);

// The refusal for the voucher lines the company holds, naming their years;
// empty when it holds none.
QString VoucherYearsRefusal(TADOConnection& company);

// Why the import cannot start on the company: its voucher lines first (by
// their years), then its invoices, receipts and payments, checks or tax
// history; empty when it holds none. Asked before the user is asked to go on,
// and again by the worker under its locks.
QString CompanyRefusal(TADOConnection& company);

}  // namespace LegacyGuard
