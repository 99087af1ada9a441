// Texts and numbers of the receipt and payment windows that need no database.
#include <gtest/gtest.h>

#include "payment/PaymentText.h"

namespace {

TEST(PaymentTextTest, TheNextCheckNumberAddsOneToTheDigits) {
  struct Case {
    const char* number;
    const char* next;
  };
  const Case cases[] = {
      {"00123", "00124"},  {"0099", "0100"}, {"999", "1000"}, {"0", "1"},
      // longer than any floating point keeps exactly
      {"123456789012345678901", "123456789012345678902"},
      {"", ""},            {"12a", "12a"},   {"-5", "-5"},    {"1.5", "1.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(PaymentText::NextCheckNumber(QString::fromUtf8(c.number)), QString::fromUtf8(c.next)) << c.number;
}

TEST(PaymentTextTest, SayadNumbersAreDigitsOrNothing) {
  EXPECT_TRUE(PaymentText::IsSayadNumber(""));
  EXPECT_TRUE(PaymentText::IsSayadNumber("1234567890123456"));
  EXPECT_FALSE(PaymentText::IsSayadNumber("12-34"));
  EXPECT_FALSE(PaymentText::IsSayadNumber("۱۲۳"));
}

TEST(PaymentTextTest, DefaultLineDescriptionsAndTabCaptions) {
  EXPECT_EQ(PaymentText::Generate_Comment(pkDaryaft, trCASH, "علی", "12", "صندوق"),
            "دریافت نقدی از علی ش.فیش 12 واریز به صندوق");
  EXPECT_EQ(PaymentText::Generate_Comment(pkDaryaft, trPOS, "علی", "7", "ملت"),
            "دریافت  توسط کارتخوان از علی ش.تراکنش 7 واریز به ملت");
  EXPECT_EQ(PaymentText::Generate_Comment(pkPardakht, trCASH, "آلفا", "3", "صندوق"),
            "پرداخت نقدی به آلفا ش.فیش 3 ازحساب صندوق");
  EXPECT_EQ(PaymentText::Generate_Comment(pkPardakht, trPOS, "آلفا", "9", "ملی"),
            "پرداخت توسط کارتخوان  به آلفا ش.تراکنش 9 ازحساب ملی");
  EXPECT_EQ(PaymentText::TabCaption(trCASH, 0), "نقدی");
  EXPECT_EQ(PaymentText::TabCaption(trCheck, 2), "چک ها (2)");
  EXPECT_EQ(PaymentText::TabCaption(trVagozary, 0), "چک های خرج شده ");
  EXPECT_EQ(PaymentText::TabCaption(trVagozary, 1), "چک های خرج شده (1)");
}

}  // namespace
