#pragma once
#include <QString>

// What holds an account, a group or a cost centre in place: the tests the chart
// runs before it deletes a row or changes how accounts hang together. One query
// each, all values bound.
namespace ChartUsage {

// The refusal texts of the chart, shared by its lists.
inline const QString kMsgSystemAccount = QStringLiteral("این حساب سیستمی است امکان حذف تیست");
inline const QString kMsgVoucherLines = QStringLiteral("با این حساب سند حسابداری ثبت شده");

bool KolHasMoeen(qint64 k);
bool MoeenHasFirstTafsili(qint64 k, qint64 m);
// A system-account role names the account or an account below it. Pass -1 for
// the levels below the account.
bool HasSystemRole(qint64 k, qint64 m = -1, qint64 t1 = -1);
bool SecondTafsiliHasSystemRole(qint64 t2);
// Voucher lines posted on the account or below it (-1: any value of that level).
bool HasVoucherLines(qint64 k, qint64 m = -1, qint64 t1 = -1);
// Voucher lines posted on the subsidiary account itself, without detail parts.
bool MoeenHasOwnVoucherLines(qint64 k, qint64 m);
bool SecondTafsiliHasVoucherLines(qint64 t2);
// Links of a first detail account to detail groups.
bool FirstTafsiliHasLinks(qint64 k, qint64 m, qint64 t1);
bool GroupHasAccounts(qint64 group);
bool GroupHasLinks(qint64 group);
// Voucher lines, invoice rows or receipts and payments that carry the cost centre.
bool CostCenterInUse(qint64 code);

}  // namespace ChartUsage
