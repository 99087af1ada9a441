/*
 * Works out the next check and Sayad numbers, checks typed Sayad numbers and words the Persian
 * descriptions and tab captions. The functions keep no state, so each result depends only on the
 * arguments.
 */
#include "payment/PaymentText.h"

namespace PaymentText {

namespace {
// Accepts only ASCII digits, so Persian digits fail. An empty text passes, and callers that mind
// must test for it.
bool allDigits(const QString& s) {
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}
QString notSixteen() { return QStringLiteral("شماره صیادی باید 16 رقم باشد"); }
}  // namespace

QString NextCheckNumber(const QString& number) {
  if (number.isEmpty() || !allDigits(number)) return number;
  QString s = number;
  int i = s.size() - 1;
  // Adds one from the right, carrying over nines: "1299" becomes "1290", "1200", then "1300",
  // where the loop stops. Working on the text avoids integer overflow.
  for (; i >= 0; --i) {
    if (s[i] == QLatin1Char('9')) {
      s[i] = QLatin1Char('0');
      continue;
    }
    s[i] = QChar(s[i].unicode() + 1);
    break;
  }
  // i is below 0 only if every digit was 9.
  if (i < 0) s.prepend(QLatin1Char('1'));
  return s;
}

QString SayadRefusal(const QString& t) {
  if (t.isEmpty()) return QString();
  // Wrong characters and excess length are caught here, so the size test below is left with
  // numbers that are too short.
  const QString part = SayadPartRefusal(t);
  if (!part.isEmpty()) return part;
  if (t.size() != kSayadDigits) return notSixteen();
  return QString();
}

QString SayadPartRefusal(const QString& t) {
  if (!allDigits(t)) return QStringLiteral("شماره صیادی باید فقط شامل عدد باشد");
  if (t.size() > kSayadDigits) return notSixteen();
  return QString();
}

QString NextSayadNumber(qint64 last) {
  if (last <= 0) return QString();
  // Padding never shortens: 41 gives fourteen zeros and 42, but sixteen nines plus one has 17
  // digits and yields an empty text.
  const QString next = QString::number(last + 1).rightJustified(kSayadDigits, QLatin1Char('0'));
  return next.size() == kSayadDigits ? next : QString();
}

QString Generate_Comment(TPayKind kind, TTaransacation tran, const QString& party, const QString& number,
                         const QString& account) {
  // Any transaction other than trPOS is worded as cash, for both kinds.
  if (kind == pkDaryaft) {
    if (tran == trPOS)
      return QStringLiteral("دریافت  توسط کارتخوان از ") + party + QStringLiteral(" ش.تراکنش ") + number +
             QStringLiteral(" واریز به ") + account;
    return QStringLiteral("دریافت نقدی از ") + party + QStringLiteral(" ش.فیش ") + number +
           QStringLiteral(" واریز به ") + account;
  }
  if (tran == trPOS)
    return QStringLiteral("پرداخت توسط کارتخوان  به ") + party + QStringLiteral(" ش.تراکنش ") + number +
           QStringLiteral(" ازحساب ") + account;
  return QStringLiteral("پرداخت نقدی به ") + party + QStringLiteral(" ش.فیش ") + number + QStringLiteral(" ازحساب ") +
         account;
}

QString TabCaption(TTaransacation tran, int rows) {
  QString base;
  switch (tran) {
    case trCASH: base = QStringLiteral("نقدی"); break;
    case trPOS: base = QStringLiteral("کارت خوان"); break;
    case trCheck: base = QStringLiteral("چک ها"); break;
    case trVagozary:
      // Returns early because this caption ends in a blank that the counted form must not have.
      if (rows == 0) return QStringLiteral("چک های خرج شده ");
      base = QStringLiteral("چک های خرج شده");
      break;
  }
  if (rows == 0) return base;
  return base + QStringLiteral(" (") + QString::number(rows) + QStringLiteral(")");
}

}  // namespace PaymentText
