#include "TaxErrorSource.h"

#include <QStringList>

#include "TMovadianEngine.h"
#include "TaxSendOutcome.h"

namespace TaxErrorSource {

Kind Of(const QString& error, bool isServerError, const QString& heldBack) {
  const QString first = TMovadianEngine::SplitCommaText(error).value(0);
  // what a send that never reached the authority says (and said before this
  // version), what a record held back says, and what the advanced edit
  // writes when a hand changes the state (SP_MOVADIAN_AdvanceEdit)
  static const QStringList notes = {
      TaxSendOutcome::NotSentText(),
      QStringLiteral("این صورت حساب به سازمان امور مالیاتی نرسیده است؛ می توانید آن را دوباره انتخاب و ارسال کنید"),
  };
  if (notes.contains(first) || (!heldBack.isEmpty() && first == heldBack) || first.startsWith(QStringLiteral("وضعیت این صورت حساب به دست «"))) return Notes;
  return isServerError ? Authority : Checks;
}

QString Title(Kind kind) {
  switch (kind) {
    case Authority: return QStringLiteral("خطاهای سمت سرور مالیاتی");
    case Checks: return QStringLiteral("خطاهای سمت نرم افزار");
    case Notes: return QStringLiteral("پیام های نرم افزار درباره ارسال صورت حساب");
  }
  return {};
}

QColor Background(Kind kind) {
  switch (kind) {
    case Authority: return QColor(0xFF, 0xFF, 0xC4);
    case Checks: return QColor(0xBB, 0xE9, 0xFF);
    case Notes: return QColor(0xE6, 0xE6, 0xFA);
  }
  return {};
}

}  // namespace TaxErrorSource
