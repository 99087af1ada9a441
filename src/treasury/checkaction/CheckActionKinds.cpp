/*
 * Holds one table row per check action, with its captions, its list condition and the state it
 * leaves behind. TCheckAction looks a row up by kind and builds its window, query and dialog from
 * it.
 */
#include "checkaction/CheckActionKinds.h"

namespace {
// NULLIF and COALESCE turn a status of 0 or NULL into 1, so both count as status 1. The OR group
// must stay in brackets, because callers append further AND conditions.
const QString kInSafe = QStringLiteral(
    "Check_Kind=1 AND (COALESCE(NULLIF(Check_Status,0),1)=1 OR Check_Status=3 OR Check_Status=7 OR Check_Status=8)");
// The same states without 3, so a check already in collection is not offered again.
const QString kInSafeNoCollection =
    QStringLiteral("Check_Kind=1 AND (COALESCE(NULLIF(Check_Status,0),1)=1 OR Check_Status=7 OR Check_Status=8)");
const QString kIssuedOpen = QStringLiteral("Check_Kind=2 AND COALESCE(NULLIF(Check_Status,0),1)=1");
const QColor kIssuedTitle(0x80, 0x40, 0x20);
const QString kBackDate = QStringLiteral("تاریخ برگشت : ");
const QString kReturnDate = QStringLiteral("تاریخ عودت : ");

// Rows are found by position and must follow the order of TActionKind. The strings above must stay
// above, since they are initialised in order of definition. A run of actOdatDarjaryan takes checks
// of status 3 to 7, and 7 lies within both conditions for kind 1, so those lists show the check
// again.
const TActionKindInfo kInfo[] = {
    {QStringLiteral("وصول چکهای دریافتنی"), QStringLiteral("وصول چک"), kInSafe, {}, true,
     QStringLiteral("وصول به حساب : "), QStringLiteral("تاریخ وصول :"), 2, false},
    {QStringLiteral("در جریان وصول گذاشتن چکها"), QStringLiteral("درجریان وصول"), kInSafeNoCollection, {}, true,
     QStringLiteral("درجریان وصول : "), QStringLiteral("تاریخ درجریان وصول : "), 3, true},
    {QStringLiteral("واگذاری چکهای دریافتنی"), QStringLiteral("واگذاری چک"), kInSafeNoCollection, {}, true,
     QStringLiteral("واگذار به حساب : "), QStringLiteral("تاریخ واگذاری : "), 4, false},
    {QStringLiteral("برگشت چکهای دریافتنی"), QStringLiteral("برگشت چک"), kInSafe, {}, false, {}, kBackDate, 5, false},
    {QStringLiteral("عودت چکهای دریافتنی"), QStringLiteral("عودت چک"), kInSafeNoCollection, {}, false, {}, kReturnDate, 6,
     false},
    {QStringLiteral("عودت چکهای درجریان وصول"), QStringLiteral("عودت درجریان وصول"),
     QStringLiteral("Check_Kind=1 AND Check_Status=3"), {}, false, {}, kReturnDate, 7, true},
    {QStringLiteral("عودت  چکهای واگذار شده"), QStringLiteral("عودت واگذار شده"),
     QStringLiteral("Check_Kind=1 AND Check_Status=4"), {}, false, {}, kReturnDate, 8, true},
    {QStringLiteral("پاس چکهای پرداختنی"), QStringLiteral("پاس چک"), kIssuedOpen, kIssuedTitle, false, {},
     QStringLiteral("تاریخ پاس : "), 2, false},
    {QStringLiteral("برگشت چکهای پرداختنی"), QStringLiteral("برگشت چک"), kIssuedOpen, kIssuedTitle, false, {}, kBackDate,
     3, false},
    {QStringLiteral("عودت چکهای پرداختنی"), QStringLiteral("عودت چک"), kIssuedOpen, kIssuedTitle, false, {}, kReturnDate,
     4, false},
    {QStringLiteral("واگذاری چکهای دریافتنی"), QStringLiteral("واگذاری چک"), kInSafeNoCollection, {}, false, {}, {}, 0,
     false},
    {QStringLiteral("اصلاح چک های دریافتنی"), QString(), QStringLiteral("Check_Kind=1"), QColor(0x00, 0x80, 0x00), false,
     {}, {}, 0, false},
    {QStringLiteral("اصلاح چک های پرداختنی"), QString(), QStringLiteral("Check_Kind=2"), QColor(0x80, 0x00, 0x00), false,
     {}, {}, 0, false},
};
}  // namespace

// There is no range check; a number from outside must pass ActionKindFromInt first.
const TActionKindInfo& ActionKindInfo(TActionKind k) { return kInfo[int(k)]; }

bool ActionKindFromInt(int ordinal, TActionKind& k) {
  // The upper bound is the last enumerator: 12 passes and 13 does not. A kind added after it needs
  // this bound moved as well. On refusal k keeps its value.
  if (ordinal < 0 || ordinal > int(actEdit_Pardakhtany)) return false;
  k = TActionKind(ordinal);
  return true;
}
