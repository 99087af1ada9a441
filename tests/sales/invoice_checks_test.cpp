// What the invoice save refuses of what it is given, the tax it works out
// itself and the words it uses for a missing system account, called as the
// invoice window calls it.
#include <functional>

#include "SalesFixture.h"

using namespace salestest;

namespace {

class InvoiceChecksTest : public SalesTest {
 protected:
  // The save's refusal, or "" when it saved.
  QString refusal(const Header& h) {
    try {
      save(h);
      return {};
    } catch (const EDatabaseError& e) {
      return e.message();
    }
  }
  // Everything a save can change: the invoices, their vouchers and the stock.
  QString books() { return footprint() + "|" + stock("1001", 1) + "|" + stock("1001", 2); }
  // A goods item with its tax percent, levy percent and fixed other tax per unit.
  void taxedGoods(const QString& code, const QString& tax, const QString& avarez, const QString& otherMoney) {
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Avarez, OtherTAXMoney) "
         "VALUES (:c, :c, 1, 1, 1, :t::numeric, :a::numeric, :o::numeric)",
         {{"c", code}, {"t", tax}, {"a", avarez}, {"o", otherMoney}});
  }
  // The stored rows of an invoice: "goods|tax|other tax".
  QStringList storedTaxes(qint64 number, int title) {
    return rows("SELECT D.GoodsCode, D.TAXGoods, D.OtherTAX FROM tbl_Factor_Detail AS D "
                "JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID "
                "WHERE H.YearCode = 1 AND H.TitleCode = :t AND H.Factor_Num = :n ORDER BY D.ID",
                {{"t", title}, {"n", number}});
  }
};

TEST_F(InvoiceChecksTest, BadInputIsRefusedByNameAndNothingIsWritten) {
  const QString before = books();
  const QList<Row> sale{{"1001", "2", "100000"}};
  const QString big = "10000000000000000000000000";  // 10^25
  struct Case {
    const char* name;
    QList<Row> rows;
    std::function<void(Header&)> header;
    const char* message;
    std::function<void()> arrange = [] {};
  };
  const Case cases[] = {
      // dates: a whole Solar date inside the working year
      {"empty date", sale, [](Header& h) { h.date = ""; }, "تاریخ فاکتور معتبر نیست"},
      {"not a date", sale, [](Header& h) { h.date = "abc"; }, "تاریخ فاکتور معتبر نیست"},
      {"month 13", sale, [](Header& h) { h.date = "1403/13/01"; }, "تاریخ فاکتور معتبر نیست"},
      {"Esfand 31", sale, [](Header& h) { h.date = "1403/12/31"; }, "تاریخ فاکتور معتبر نیست"},
      {"Esfand 30 of a common year", sale,
       [](Header& h) {
         h.year = 2;
         h.date = "1404/12/30";
       },
       "تاریخ فاکتور معتبر نیست"},
      {"month and day without their zeros", sale, [](Header& h) { h.date = "1403/2/1"; }, "تاریخ فاکتور معتبر نیست"},
      {"a date of the year before", sale, [](Header& h) { h.date = "1402/05/05"; },
       "تاریخ فاکتور در محدوده سال مالی نیست"},
      {"a date of the next year", sale, [](Header& h) { h.date = "1404/01/10"; },
       "تاریخ فاکتور در محدوده سال مالی نیست"},
      // signs, by the grid's column titles and the row as the grid counts it
      {"negative quantity", {{"1001", "-5", "100000"}}, [](Header&) {}, "تعداد ردیف 1 نمی تواند منفی باشد"},
      {"negative quantity at a negative price", {{"1001", "-5", "-100000"}}, [](Header&) {},
       "تعداد ردیف 1 نمی تواند منفی باشد"},
      {"zero quantity on the second row", {{"1001", "1", "100000"}, {"1002", "0", "5000"}}, [](Header&) {},
       "تعداد ردیف 2 باید بیشتر از صفر باشد"},
      {"negative price", {{"1001", "5", "-100000"}}, [](Header&) {}, "قیمت ردیف 1 نمی تواند منفی باشد"},
      {"negative row discount", {{"1001", "1", "100000", "-1"}}, [](Header&) {}, "تخفیف ردیف 1 نمی تواند منفی باشد"},
      {"row discount above its row", {{"1002", "1", "5000"}, {"1001", "2", "100000", "200001"}}, [](Header&) {},
       "تخفیف ردیف 2 بیشتر از مبلغ قبل از تخفیف آن (200000) است"},
      {"row percent above 100", sale, [](Header&) {}, "درصد تخفیف ردیف 1 نمی تواند بیشتر از 100 باشد",
       [this] { exec("UPDATE " + factorSql + " SET PercentDiscont = 150"); }},
      {"negative row percent", sale, [](Header&) {}, "درصد تخفیف ردیف 1 نمی تواند منفی باشد",
       [this] { exec("UPDATE " + factorSql + " SET PercentDiscont = -1"); }},
      {"negative sub-unit quantity on the second row", {{"1001", "1", "100000"}, {"1002", "1", "5000"}},
       [](Header&) {}, "تعداد فرعی ردیف 2 نمی تواند منفی باشد",
       [this] { exec("UPDATE " + factorSql + " SET TedadFari = -1 WHERE GoodsCode = '1002'"); }},
      {"negative invoice discount", sale, [](Header& h) { h.totalDiscont = "-1000000"; },
       "تخفیف کلی نمی تواند منفی باشد"},
      {"invoice discount above the sale", sale, [](Header& h) { h.totalDiscont = "1000000000"; },
       "تخفیف کلی (1000000000) نمی تواند بیشتر از جمع کل پس از تخفیف ردیفی (200000) باشد"},
      {"invoice discount above what the row discounts leave", {{"1001", "2", "100000", "50000"}},
       [](Header& h) { h.totalDiscont = "150001"; },
       "تخفیف کلی (150001) نمی تواند بیشتر از جمع کل پس از تخفیف ردیفی (150000) باشد"},
      {"negative invoice percent", sale, [](Header& h) { h.percent = "-1"; }, "درصد تخفیف کلی نمی تواند منفی باشد"},
      {"invoice percent above 100", sale, [](Header& h) { h.percent = "101"; },
       "درصد تخفیف کلی نمی تواند بیشتر از 100 باشد"},
      // sizes: 10^25 Rials and more do not fit an amount
      {"invoice discount of 10^25", sale, [big](Header& h) { h.totalDiscont = big; }, "تخفیف کلی بیش از حد بزرگ است"},
      {"a row of 10^25", {{"1001", "100000", "100000000000000000000"}}, [](Header&) {},
       "مبلغ قبل از تخفیف ردیف 1 بیش از حد بزرگ است"},
      {"two rows of 9 x 10^24", {{"1001", "100000", "90000000000000000000"}, {"1002", "100000", "90000000000000000000"}},
       [](Header&) {}, "جمع کل بیش از حد بزرگ است"},
      // texts longer than their column
      {"description of 501 letters", sale, [](Header& h) { h.comment = QString(501, QChar(0x0628)); },
       "توضیحات بیش از 500 حرف است"},
      {"second number of 101 letters", sale, [](Header& h) { h.secondNumber = QString(101, QLatin1Char('7')); },
       "شماره بیش از 100 حرف است"},
      // a work table wider than the invoice's columns (another program's) is
      // read as sent and refused by name, never cut or overflowed
      {"row comment of 256 letters", sale, [](Header&) {}, "شرح ردیف 1 بیش از 255 حرف است",
       [this] {
         exec("ALTER TABLE " + factorSql + " ALTER COLUMN GoodsComment TYPE text, ALTER COLUMN Price TYPE numeric");
         exec("UPDATE " + factorSql + " SET GoodsComment = repeat('ش', 256)");
       }},
      {"price of 10^23", {{"1001", "1", "100000000000000000000000"}}, [](Header&) {}, "قیمت ردیف 1 بیش از حد بزرگ است"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(c.rows);
    c.arrange();
    Header h;
    c.header(h);
    try {
      save(h);
      ADD_FAILURE() << "saved";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
      EXPECT_EQ(e.sqlState(), "23514");
    }
    EXPECT_EQ(books(), before);
    // what was typed stays for the user to put right
    EXPECT_EQ(value("SELECT count(*) FROM " + factorSql), QString::number(c.rows.size()));
  }
  // the same sale with its date put right saves, in a common year up to its last day
  put(sale);
  Header h;
  h.year = 2;
  h.date = "1404/12/29";
  EXPECT_EQ(refusal(h), "");
}

TEST_F(InvoiceChecksTest, EveryRowsTaxIsWorkedOutByTheTitlesRule) {
  taxedGoods("T9", "9", "0", "0");      // value-added tax only
  taxedGoods("TL", "9", "3", "500");    // a levy, which wins over the fixed amount
  taxedGoods("TF", "0", "0", "500");    // a fixed other tax per unit
  // what the window sent is ignored: a wrong tax, a negative one, none
  const QList<Row> sent{{"T9", "1", "250", "0", "-100"},
                        {"T9", "1", "350", "0", "0", "7"},
                        {"TL", "2", "1000", "100", "999999"},
                        {"TF", "4", "1000.5", "0", "0", "-1"}};
  // 9 % of 250 = 22.5 and of 350 = 31.5: halves away from zero, as the
  // window's rows store them; TL: (2000 - 100) x 9 % and x 3 %; TF: 4 x 500
  const QStringList taxed{"T9|23|0", "T9|32|0", "TL|171|57", "TF|0|2000"};
  const QStringList none{"T9|0|0", "T9|0|0", "TL|0|0", "TF|0|0"};
  struct Case {
    const char* name;
    int title;
    bool calcTax;
    QStringList stored;
  } cases[] = {
      {"a sale with the tax switch on", 1, true, taxed},
      {"a sale with the tax switch off", 1, false, none},
      {"a purchase", 2, true, taxed},
      {"a title that calculates no tax", 15, true, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(sent);
    Header h;
    h.title = c.title;
    h.calcTax = c.calcTax;
    if (c.title == 2) h.hk = 201, h.hm = 1, h.ht1 = 1, h.ht2 = 2, h.tk = 501, h.tm = 1;
    const qint64 n = save(h);
    EXPECT_EQ(storedTaxes(n, c.title), c.stored);
    EXPECT_EQ(value("SELECT CalcTAX FROM tbl_Factor_Header WHERE YearCode = 1 AND TitleCode = :t AND Factor_Num = :n",
                    {{"t", c.title}, {"n", n}}),
              c.stored == taxed ? "1" : "0");
  }

  // An edit whose quantity changed but whose tax did not: the stored tax, the
  // voucher's tax line and the rows the tax submission reads all follow.
  put({{"1001", "3", "1000000"}});
  const qint64 n = save(Header{});
  fill(n, 1);
  ASSERT_EQ(value("SELECT TAXGoods FROM " + factorSql), "300000");
  exec("UPDATE " + factorSql + " SET Tedad = 4");
  Header h;
  h.number = n;
  save(h, 1);
  const QString id = factorID(n, 1);
  EXPECT_EQ(storedTaxes(n, 1), QStringList{"1001|400000|0"});
  EXPECT_TRUE(voucherLines(id).contains("201-3-0-0|0|400000|مالیات و عوارض فاکتور فروش شماره " + QString::number(n)))
      << voucherLines(id).join("\n").toStdString();
  EXPECT_EQ(value("SELECT SUM(TaxGoods + OtherTAX) FROM FUN_SAL_MovadianFactor(:f)", {{"f", id}}), "400000");
}

TEST_F(InvoiceChecksTest, AMissingSystemAccountIsNamedWithTheWindowThatSetsIt) {
  const QString window = "؛ آن را در منوی تنظیمات، پنجره «تنظیم کدهای حسابداری» ";
  struct Case {
    const char* name;
    std::function<void(Header&)> arrange;
    QString message;
  } cases[] = {
      {"the sale's tax role left unset", [this](Header&) { setSystem("VAT_Sale", 0, 0); },
       "حساب سیستمی «مالیات و عوارض ارزش افزوده فروش» تعیین نشده است" + window + "تعیین کنید"},
      {"the discount role on an account the chart lacks", [this](Header&) { setSystem("SaleDiscont", 401, 9); },
       "حساب سیستمی «تخفیفات فروش» (401-9-0-0) در سرفصل حساب ها وجود ندارد" + window + "اصلاح کنید"},
      // the window sends the sale role's account as the counter-account: 0-0-0-0 when unset
      {"the sale role left unset",
       [this](Header& h) {
         setSystem("Sale", 0, 0);
         h.tk = 0, h.tm = 0;
       },
       "حساب سیستمی «فروش» تعیین نشده است" + window + "تعیین کنید"},
      {"an empty counter-account box",
       [this](Header& h) {
         exec("UPDATE tbl_FactorKind SET ShowTaraf = 1 WHERE Code = 1");
         h.tk = 0, h.tm = 0;
       },
       "طرف حساب تعیین نشده است"},
      {"an empty customer box", [](Header& h) { h.hk = 0, h.hm = 0, h.ht1 = 0, h.ht2 = 0; },
       "حساب مشتری تعیین نشده است"},
      {"a customer the chart lacks", [](Header& h) { h.ht2 = 9; }, "حساب 103-1-1-9 (حساب مشتری) وجود ندارد"},
  };
  const QString before = books();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // a row with a discount and a tax, so every line of the voucher is needed
    put({{"1001", "1", "100000", "1000", "9900"}});
    Header h;
    c.arrange(h);
    EXPECT_EQ(refusal(h), c.message);
    EXPECT_EQ(books(), before);
    setSystem("VAT_Sale", 201, 3);
    setSystem("SaleDiscont", 401, 3);
    setSystem("Sale", 401, 1);
    exec("UPDATE tbl_FactorKind SET ShowTaraf = 0 WHERE Code = 1");
  }
  // the receipts and payments take their system accounts through the same words
  setSystem("Karmozd", 0, 0);
  try {
    value("SELECT K FROM FUN_SAL_SystemHesab('Karmozd')");
    ADD_FAILURE() << "an unset role was given";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), "حساب سیستمی «کارمزد بانکی» تعیین نشده است" + window + "تعیین کنید");
  }
}

}  // namespace
