#include "opening/TAmountDelegate.h"

#include "core/NumberText.h"

QString TAmountDelegate::displayText(const QVariant& value, const QLocale&) const {
  // whole amounts, as the opening voucher keeps them
  return NumberText::amount(value.toString(), 0);
}
