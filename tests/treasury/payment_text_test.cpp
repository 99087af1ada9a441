// Texts and numbers of the receipt and payment windows that need no database.
#include <gtest/gtest.h>

#include "payment/PaymentText.h"

namespace {

// The number is text, so its width counts: 0099 becomes 0100 with its zero kept, while 999 has no
// room left and grows to 1000. Input holding anything but digits, or nothing at all, comes back
// unchanged.
TEST(PaymentTextTest, TheNextCheckNumberAddsOneToTheDigits) {
  struct Case {
    const char* number;
    const char* next;
  };
  // The 21-digit row is also past the range of a 64-bit integer, so a conversion to qint64 would
  // fail here.
  const Case cases[] = {
      {"00123", "00124"},  {"0099", "0100"}, {"999", "1000"}, {"0", "1"},
      // longer than any floating point keeps exactly
      {"123456789012345678901", "123456789012345678902"},
      {"", ""},            {"12a", "12a"},   {"-5", "-5"},    {"1.5", "1.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(PaymentText::NextCheckNumber(QString::fromUtf8(c.number)), QString::fromUtf8(c.next)) << c.number;
}

// A Sayad number is 16 digits or nothing; the clipboard's next number keeps the
// leading zeros and never outgrows 16 digits.
TEST(PaymentTextTest, SayadNumbersAreSixteenDigitsOrNothing) {
  const QString notDigits = "شماره صیادی باید فقط شامل عدد باشد";
  const QString sixteen = "شماره صیادی باید 16 رقم باشد";
  // Digits are checked before length: 12-34 breaks both rules and gets the digits message. Blanks
  // are not trimmed and Persian digits are refused, so a caller has to normalise its text first.
  const struct {
    const char* text;
    QString refusal;
  } cases[] = {
      {"", ""},
      {"1234567890123456", ""},
      {"0000000000000001", ""},
      {" 1234567890123456", notDigits},
      {"123456789012345", sixteen},
      {"12345678901234567", sixteen},
      {"12345678901234561234567890123456", sixteen},
      {"12-34", notDigits},
      {"۱۲۳", notDigits},
      {"1234 567890123456", notDigits},
  };
  for (const auto& c : cases) EXPECT_EQ(PaymentText::SayadRefusal(QString::fromUtf8(c.text)), c.refusal) << c.text;
  // The last number comes as an integer, which has lost its leading zeros: 12345678901234 has 14
  // digits, so its successor is padded with two zeros. Zero gives an empty text, as does sixteen
  // nines, whose successor would need 17 digits.
  const struct {
    qint64 last;
    const char* next;
  } next[] = {
      {0, ""},
      {1234567890123456, "1234567890123457"},
      {12345678901234, "0012345678901235"},
      {1, "0000000000000002"},
      {9999999999999999, ""},
  };
  for (const auto& c : next) EXPECT_EQ(PaymentText::NextSayadNumber(c.last), QString::fromUtf8(c.next)) << c.last;
}

// The texts are compared exactly, double spaces included, so tidying the spacing in PaymentText
// breaks these rows.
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
  // A count of 0 drops the brackets but leaves this caption's trailing space.
  EXPECT_EQ(PaymentText::TabCaption(trVagozary, 0), "چک های خرج شده ");
  EXPECT_EQ(PaymentText::TabCaption(trVagozary, 1), "چک های خرج شده (1)");
}

}  // namespace
