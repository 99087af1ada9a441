#include "TaxSendOutcome.h"

namespace TaxSendOutcome {

Kind Of(bool ran, const QString& status, const QString& taxid, const QString& refid) {
  // a call that could not run never let the packet leave
  if (!ran) return NotSent;
  if (!status.trimmed().isEmpty()) return Answered;
  if (!refid.trimmed().isEmpty()) return Queued;
  // the library gives the tax id without a reference number only for a packet
  // whose request may have left
  if (!taxid.trimmed().isEmpty()) return NoAnswer;
  return NotSent;
}

QString NotSentText() {
  return QStringLiteral("این صورت حساب در سازمان امور مالیاتی ثبت نشد و می توان آن را دوباره ارسال کرد");
}

}  // namespace TaxSendOutcome
