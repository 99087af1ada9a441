/*
 * Turns code texts into 64-bit numbers, raising EConvertError with a Persian message instead of
 * letting a bad text reach a statement.
 */
#include "lookups/LookupArgs.h"

#include "core/Exceptions.h"
#include "db/TDMMain.h"

namespace LookupArgs {

QString notANumberMessage(const QString& text) {
  return QStringLiteral("کد «%1» عدد معتبری نیست").arg(text);
}

qint64 code(const QString& text, bool zeroBlank) {
  const QString t = text.trimmed();
  if (t.isEmpty() && zeroBlank) return 0;
  bool ok = false;
  // " 12 " gives 12; "12a", "1.5" and a number beyond 64 bits fail, and the message quotes the
  // text untrimmed.
  const qint64 n = t.toLongLong(&ok);
  if (!ok) throw EConvertError(notANumberMessage(text));
  return n;
}

QVariant codeValue(const QString& text, bool zeroBlank) { return QVariant::fromValue(code(text, zeroBlank)); }

qint64 workingYear() {
  const QString y = DMMain ? DMMain->sFinancialYear_Code.trimmed() : QString();
  bool ok = false;
  const qint64 n = y.toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("سال مالی جاری انتخاب نشده است"));
  return n;
}

}  // namespace LookupArgs
