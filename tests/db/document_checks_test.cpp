#include "TestEnv.h"
#include "core/Exceptions.h"

using testsupport::DbTest;

// The checks every document save shares: each refusal names its box and row in
// Persian and is a check violation, so the caller's transaction writes nothing.
class DocumentChecksTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // 1403 is a leap year with its own dates; 1404 is a common year without dates
    exec("INSERT INTO tbl_FinancialYears (Code, YearName, StartDate, EndDate) VALUES "
         "(1, 1403, '1403/01/01', '1403/12/30'), (2, 1404, NULL, NULL)");
  }

  // The refusal's text, or "" when the call passed.
  QString refusal(const QString& call, const SqlParams& p = {}) {
    try {
      value("SELECT " + call, p);
      return {};
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.sqlState(), "23514") << e.message().toStdString();
      return e.message();
    }
  }
};

TEST_F(DocumentChecksTest, DatesAreWholeSolarDatesInsideTheirYear) {
  const struct {
    int year;
    const char* date;
    const char* row;  // "" for a header box
    const char* error;
  } cases[] = {
      {1, "1403/12/30", "", ""},
      {1, "1403/01/01", "", ""},
      {1, "1403/12/31", "", "تاریخ فاکتور معتبر نیست"},
      {1, "1403/13/01", "", "تاریخ فاکتور معتبر نیست"},
      {1, "1403/2/1", "", "تاریخ فاکتور معتبر نیست"},
      {1, "abc", "", "تاریخ فاکتور معتبر نیست"},
      {1, "", "", "تاریخ فاکتور معتبر نیست"},
      {1, "1402/05/05", "", "تاریخ فاکتور در محدوده سال مالی نیست"},
      {1, "1404/01/01", "3", "تاریخ فاکتور ردیف 3 در محدوده سال مالی نیست"},
      // a year without dates spans its name; 1404 has no day 30 in Esfand
      {2, "1404/12/29", "", ""},
      {2, "1404/12/30", "", "تاریخ فاکتور معتبر نیست"},
      {2, "1405/01/01", "", "تاریخ فاکتور در محدوده سال مالی نیست"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    const QString row = QString::fromLatin1(c.row);
    EXPECT_EQ(refusal("FUN_CheckYearDate(:y::bigint, :d::text, 'تاریخ فاکتور', :r::integer)",
                      {{"y", c.year}, {"d", c.date}, {"r", row.isEmpty() ? QVariant() : QVariant(row.toInt())}}),
              QString::fromUtf8(c.error));
  }
  // a due date may lie in any year, but must exist
  EXPECT_EQ(refusal("FUN_CheckSolarDate('1410/06/31', 'تاریخ سررسید', 2)"), "");
  EXPECT_EQ(refusal("FUN_CheckSolarDate('1404/12/30', 'تاریخ سررسید', 2)"), "تاریخ سررسید ردیف 2 معتبر نیست");
}

TEST_F(DocumentChecksTest, NumbersAreNotNegativeAndFitTheirColumn) {
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"FUN_CheckAmount(0, 'مبلغ')", ""},
      {"FUN_CheckAmount(NULL, 'مبلغ')", ""},
      {"FUN_CheckAmount(-1, 'مبلغ', true, 4)", "مبلغ ردیف 4 نمی تواند منفی باشد"},
      {"FUN_CheckAmount(0, 'مبلغ', false)", "مبلغ باید بیشتر از صفر باشد"},
      {"FUN_CheckAmount(9999999999999999999999999, 'مبلغ')", ""},
      {"FUN_CheckAmount(10000000000000000000000000, 'مبلغ')", "مبلغ بیش از حد بزرگ است"},
      // a quantity of numeric(18,3): fifteen whole digits
      {"FUN_CheckNumber(999999999999999.999, 'تعداد', 18, 3, false, 1)", ""},
      {"FUN_CheckNumber(999999999999999.9996, 'تعداد', 18, 3, false, 1)", "تعداد ردیف 1 بیش از حد بزرگ است"},
      {"FUN_CheckNumber(-0.001, 'تعداد', 18, 3, false, 1)", "تعداد ردیف 1 نمی تواند منفی باشد"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(refusal(QString::fromUtf8(c.call)), QString::fromUtf8(c.error));
  }
}

TEST_F(DocumentChecksTest, TextsFitTheirColumnInLetters) {
  // Persian letters count one each, as the column counts them
  EXPECT_EQ(refusal("FUN_CheckText(repeat('ب', 500), 'شرح', 500)"), "");
  EXPECT_EQ(refusal("FUN_CheckText(repeat('ب', 501), 'شرح', 500)"), "شرح بیش از 500 حرف است");
  EXPECT_EQ(refusal("FUN_CheckText(NULL, 'شرح', 5, 2)"), "");
  EXPECT_EQ(refusal("FUN_CheckText('abcdef', 'شرح', 5, 2)"), "شرح ردیف 2 بیش از 5 حرف است");
}
