#pragma once
#include <QString>
#include <QVariant>

// Numbers the payroll's grids take from the keyboard and from sheets. Digits
// may be Persian or Arabic-Indic, the decimal mark "." or "٫", and "," or "٬"
// may group thousands.
namespace PayrollValues {

inline const QString kMsgNotNumber = QStringLiteral("مقدار وارد شده عدد نیست");
inline const QString kMsgDecimals = QStringLiteral("مقدار وارد شده بیش از دو رقم اعشار دارد");
inline const QString kMsgMinutes =
    QStringLiteral("مقدار ساعتی را به صورت ساعت.دقیقه وارد نمایید (دقیقه کمتر از 60)");
inline const QString kMsgNegative = QStringLiteral("مبلغ نمی تواند منفی باشد");

// The text with ASCII digits and ".", group marks and blanks removed.
QString NormalizeNumberText(const QString& text);

// A value of a monthly item. Empty text is no value (a null variant). Any
// other text must be a number with at most two decimals; for an hours-and-
// minutes item (KarkerdType 2) it is h.mm and the minutes are below 60.
// The value is the plain decimal text; false with the reason in Persian.
bool ParseMonthValue(const QString& text, int karkerdType, QVariant* value, QString* error);

// A contract amount: like a monthly value, not negative.
bool ParseAmount(const QString& text, QVariant* value, QString* error);

}  // namespace PayrollValues
