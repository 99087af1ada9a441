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
inline const QString kMsgNegativeValue = QStringLiteral("مقدار نمی تواند منفی باشد");
inline const QString kMsgTooLarge = QStringLiteral("مقدار وارد شده بیش از حد بزرگ است");
inline const QString kMsgBadNationalCode = QStringLiteral("کد ملی معتبر نیست");
inline const QString kMsgBadSheba = QStringLiteral("شماره شبا باید IR و 24 رقم باشد");
inline const QString kMsgShebaCheck = QStringLiteral("شماره شبا معتبر نیست؛ رقم های آن را دوباره بررسی کنید");

// The text with ASCII digits and ".", group marks and blanks removed.
QString NormalizeNumberText(const QString& text);

// A value of a monthly item. Empty text is no value (a null variant). Any
// other text must be a number, not negative, with at most two decimals, that
// fits its column (numeric(25,2)); for an hours-and-minutes item
// (KarkerdType 2) it is h.mm and the minutes are below 60. The value is the
// plain decimal text, an hours-and-minutes value with both its minute digits
// ("10.30", as typed, not "10.3"); false with the reason in Persian.
bool ParseMonthValue(const QString& text, int karkerdType, QVariant* value, QString* error);

// How a monthly value is shown: h.mm always with both minute digits.
QString MonthValueFormat(int karkerdType);

// A contract amount: like a monthly value, not negative.
bool ParseAmount(const QString& text, QVariant* value, QString* error);

// An Iranian national code: ten digits whose last is the check digit of the
// first nine; ten equal digits are no one's code.
bool IsNationalCode(const QString& code);

// An account number as the workshop keeps it: the text with its blanks
// removed and "ir" in capitals. Either digits alone (an account number) or
// "IR" with 24 digits whose IBAN check (ISO 13616, modulo 97) holds. False
// with the reason in Persian.
bool ParseAccountOrSheba(const QString& text, QString* normalized, QString* error);

}  // namespace PayrollValues
