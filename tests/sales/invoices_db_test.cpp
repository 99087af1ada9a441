// The invoice server functions, called as the invoice window calls them.
#include "SalesFixture.h"
#include "db/Transaction.h"

using namespace salestest;

namespace {

class InvoiceServerTest : public SalesTest {
 protected:
  QStringList savedRows(const QString& id) {
    return rows("SELECT GoodsCode, trim_scale(Tedad) AS Tedad, trim_scale(Price) AS Price, StoreCode, CostCode, IO "
                "FROM tbl_Factor_Detail "
                "WHERE FactorID = :f ORDER BY ID",
                {{"f", id}});
  }
  QStringList workRows() {
    return rows("SELECT GoodsCode, GoodsName, GoodsUnit, trim_scale(Tedad) AS Tedad, trim_scale(Price) AS Price FROM " + factorSql +
                " ORDER BY ID");
  }
  QStringList workVisitors() { return rows("SELECT KolCode, MoeenCode, Taf1Code, Taf2Code, PRC FROM " + dealerSql + " ORDER BY ID"); }
  // A goods item nothing moved yet.
  void newGoods(const QString& code, const QString& name) {
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax) VALUES (:c, :n, 1, 1, 1, 0)",
         {{"c", code}, {"n", name}});
  }
};

TEST_F(InvoiceServerTest, SaveFillEditAndDeleteThroughTheWorkTables) {
  EXPECT_EQ(value("SELECT FUN_GETMAX_FactorNum(1, 1)"), "4");
  EXPECT_EQ(value("SELECT FUN_GETMAX_FactorNum(2, 1)"), "1");
  // a row the grid left empty is not stored; a row without store takes the header's
  put({{"1001", "2", "600000"}, {"", "0"}, {"1002", "3", "220000", "0", "0", "0", 2, 1}},
      {{103, 1, 1, 2, "15000"}});
  const qint64 n = save(Header{});
  EXPECT_EQ(n, 4);
  const QString id = factorID(4, 1);
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(savedRows(id), (QStringList{"1001|2|600000|1|0|2", "1002|3|220000|2|1|2"}));
  EXPECT_EQ(rows("SELECT KolCode, MoeenCode, Taf1Code, Taf2Code, PRC FROM tbl_Dealer WHERE FactorID = :f", {{"f", id}}),
            QStringList{"103|1|1|2|15000"});
  // the next invoice starts without this one's visitors
  EXPECT_TRUE(workVisitors().isEmpty());
  const QString voucher = "SELECT Sanad_Num || '|' || SanadKind || '|' || Editable || '|' || SanadTaraz "
                          "FROM tbl_Document_Header WHERE FactorID = :f";
  EXPECT_EQ(value(voucher, {{"f", id}}), "6|2|0|1");

  // Refill over other rows and visitors (dropped): exactly this sale's come back.
  put({{"S01", "9", "1"}}, {{201, 1, 1, 2, "1"}, {201, 1, 1, 1, "2"}});
  fill(4, 1, true);
  EXPECT_EQ(workRows(), (QStringList{"1001|شیر پاستوریزه|کارتن|2|600000", "1002|ماست|عدد|3|220000"}));
  EXPECT_EQ(workVisitors(), QStringList{"103|1|1|2|15000"});

  // An edit keeps the invoice's id and its voucher's number.
  exec("UPDATE " + factorSql + " SET Tedad = 5 WHERE GoodsCode = '1001'");
  Header h;
  h.number = 4;
  h.date = "1403/02/03";
  EXPECT_EQ(save(h, 1), 4);
  EXPECT_EQ(factorID(4, 1), id);
  EXPECT_EQ(value(voucher, {{"f", id}}), "6|2|0|1");
  EXPECT_EQ(value("SELECT Sanad_Date FROM tbl_Document_Header WHERE FactorID = :f", {{"f", id}}), "1403/02/03");
  EXPECT_EQ(savedRows(id).first(), "1001|5|600000|1|0|2");
  // 3,000,000 + 660,000 and the rows' tax of 10 %, worked out by the save
  EXPECT_EQ(value("SELECT SUM(Bed) FROM tbl_Document_Detail D JOIN tbl_Document_Header H ON H.SanadID = D.SanadID "
                  "WHERE H.FactorID = :f",
                  {{"f", id}}),
            "4026000");

  // Delete: header, rows, visitors and voucher go; the work tables, holding
  // the invoice's own unsaved edit, are emptied.
  exec("UPDATE " + factorSql + " SET Tedad = 1 WHERE GoodsCode = '1001'");
  exec("INSERT INTO " + dealerSql + " (KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, PRCT, PRC) "
       "VALUES (103, 1, 1, 2, 'ویزیتور', 1, 1)");
  remove(4, 1);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", id}}), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", id}}), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Dealer WHERE FactorID = :f", {{"f", id}}), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE FactorID = :f", {{"f", id}}), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail D WHERE NOT EXISTS "
                  "(SELECT 1 FROM tbl_Document_Header H WHERE H.SanadID = D.SanadID)"),
            "0");
  EXPECT_TRUE(workRows().isEmpty());
  EXPECT_TRUE(workVisitors().isEmpty());

  // A missing invoice fills nothing: the work tables are left empty (what
  // they held dropped).
  put({{"1001", "1", "1"}}, {{103, 1, 1, 2, "1"}});
  fill(4, 1, true);
  EXPECT_TRUE(workRows().isEmpty());
  EXPECT_TRUE(workVisitors().isEmpty());
}

TEST_F(InvoiceServerTest, RefusedSavesWriteNothing) {
  exec("UPDATE tbl_FactorKind SET SabtSanadDealer = 1 WHERE Code = 1");
  const QString before = footprint();
  struct Case {
    const char* name;
    QList<Row> rows;
    QList<Visitor> visitors;
    std::function<void(Header&)> header;
    int newEdit;
    const char* message;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      // the failure comes after header and rows were written: everything goes back
      {"a voucher line on a system account left at 0", {{"1001", "1", "1000", "0", "100"}}, {}, [](Header&) {}, 0,
       "«مالیات و عوارض ارزش افزوده فروش»", [this] { setSystem("VAT_Sale", 0, 0); }},
      {"a voucher line on an account that does not exist", {{"1001", "1", "1000"}}, {},
       [](Header& h) { h.ht2 = 5; }, 0, "103-1-1-5", [] {}},
      {"a visitor account that does not exist", {{"1001", "1", "1000"}}, {{103, 1, 1, 9, "10"}}, [](Header&) {}, 0,
       "103-1-1-9", [] {}},
      {"an unknown goods code", {{"1001", "1", "1"}, {"X-404", "1", "1"}}, {}, [](Header&) {}, 0, "X-404", [] {}},
      {"no rows", {{"", "0"}}, {}, [](Header&) {}, 0, "فاکتور خالی می باشد", [] {}},
      {"a quantity without goods", {{"1001", "1", "1"}, {"", "2", "5"}}, {}, [](Header&) {}, 0, "ردیف 2", [] {}},
      {"a stock-moving row without store", {{"1001", "1", "1"}}, {}, [](Header& h) { h.store = 0; }, 0,
       "انبار ردیف 1", [] {}},
      {"a store that does not exist", {{"1001", "1", "1"}}, {}, [](Header& h) { h.store = 9; }, 0, "انبار 9", [] {}},
      {"a transfer without destination", {{"1001", "1", "1"}}, {}, [](Header& h) { h.title = 10; }, 0,
       "انبار مقصد", [] {}},
      {"an unknown title", {{"1001", "1", "1"}}, {}, [](Header& h) { h.title = 999; }, 0, "999", [] {}},
      {"an edit of an invoice another computer deleted", {{"1001", "1", "1"}}, {}, [](Header& h) { h.number = 40; }, 1,
       "وجود ندارد", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    put(c.rows, c.visitors);
    Header h;
    c.header(h);
    try {
      save(h, c.newEdit);
      ADD_FAILURE() << "the save was not refused";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
      EXPECT_FALSE(e.sqlState().isEmpty());
    }
    EXPECT_EQ(footprint(), before);
    setSystem("VAT_Sale", 201, 3);
  }
  // the work tables keep what was typed
  EXPECT_EQ(value("SELECT count(*) FROM " + factorSql), "1");
  // a work table outside the scratch schema is refused
  EXPECT_THROW(saveOn(dm->MainADOConnection, Header{}, 0, "[tbl_Users]", dealerTable), EDatabaseError);
  EXPECT_EQ(footprint(), before);
}

TEST_F(InvoiceServerTest, StockFollowsTheInvoicesOfEachKind) {
  newGoods("G9", "کالای آزمایشی");
  auto one = [&](int title, const QString& qty, int store, int storeMaghsad, int hk, int hm, qint64 ht1, qint64 ht2,
                 int tk, int tm) {
    put({{"G9", qty, "1000", "0", "0", "0", store}});
    Header h;
    h.title = title;
    h.store = 0;
    h.storeMaghsad = storeMaghsad;
    h.hk = hk, h.hm = hm, h.ht1 = ht1, h.ht2 = ht2, h.tk = tk, h.tm = tm;
    save(h);
  };
  one(2, "10", 1, 0, 201, 1, 1, 2, 501, 1);  // purchase 10 into store 1
  one(1, "3", 1, 0, 103, 1, 1, 1, 401, 1);   // sale 3
  one(10, "4", 1, 2, 0, 0, 0, 0, 0, 0);      // transfer 4 to store 2
  one(4, "1", 1, 0, 103, 1, 1, 1, 401, 2);   // sales return 1
  EXPECT_EQ(stock("G9", 1), "4");
  EXPECT_EQ(stock("G9", 2), "4");
  EXPECT_EQ(stock("G9", 0), "8");
  // a pre-invoice and a consignment move nothing
  one(11, "5", 1, 0, 103, 1, 1, 1, 401, 1);
  one(8, "2", 1, 0, 103, 1, 1, 1, 0, 0);
  EXPECT_EQ(stock("G9", 1), "4");
  EXPECT_EQ(stock("G9", 2), "4");
  EXPECT_EQ(stock("G9", 0), "8");
  // the shared lookup reads the same stock
  EXPECT_EQ(methods->GET_GoodsMojody("2", "G9").toString(), "4");
  EXPECT_EQ(methods->GET_GoodsMojody("", "G9").toString(), "8");
}

TEST_F(InvoiceServerTest, VouchersFollowThePostingRule) {
  // yoghurt posts to its own account, milk to the counter-account
  exec("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (401, 4, 'فروش لبنیات')");
  exec("UPDATE tbl_Goods SET Kol = 401, Moeen = 4 WHERE Code = '1002'");
  exec("UPDATE tbl_FactorKind SET SabtSanadDealer = 1 WHERE Code = 1");
  // 3 x 1000.5 = 3001 (truncated); 2 x 220000 = 440000; row discounts 1, 4000;
  // total discount 5000; taxes 270 + 30 and 43600
  put({{"1001", "3", "1000.5", "1", "270", "30"}, {"1002", "2", "220000", "4000", "43600"}},
      {{103, 1, 1, 2, "2500"}});
  Header h;
  h.totalDiscont = "5000";
  save(h);
  const QString id = factorID(4, 1);
  // net = 443001 - 4001 - 5000 + 43900 = 477900
  EXPECT_EQ(voucherLines(id), (QStringList{"103-1-1-1|477900|0|فاکتور فروش شماره 4",
                                           "401-1-0-0|0|3001|فاکتور فروش شماره 4",
                                           "401-4-0-0|0|440000|فاکتور فروش شماره 4",
                                           "401-3-0-0|9001|0|تخفیف فاکتور فروش شماره 4",
                                           "201-3-0-0|0|43900|مالیات و عوارض فاکتور فروش شماره 4",
                                           "601-3-0-0|2500|0|کارمزد ویزیتور فاکتور فروش شماره 4",
                                           "103-1-1-2|0|2500|کارمزد ویزیتور فاکتور فروش شماره 4"}));
  EXPECT_EQ(value("SELECT SUM(D.Bed) - SUM(D.Bes) FROM tbl_Document_Detail D JOIN tbl_Document_Header H "
                  "ON H.SanadID = D.SanadID WHERE H.FactorID = :f",
                  {{"f", id}}),
            "0");

  // the sides by base kind: a purchase and the two returns, each with a discount
  // and the goods' tax of 10 % on what is left (990)
  struct Case {
    int title;
    int hk, hm;
    qint64 ht1, ht2;
    int tk, tm;
    QStringList lines;
  } cases[] = {
      {2, 201, 1, 1, 2, 501, 1,
       {"201-1-1-2|0|1089|فاکتور خرید شماره 2", "501-1-0-0|1000|0|فاکتور خرید شماره 2",
        "501-3-0-0|0|10|تخفیف فاکتور خرید شماره 2", "103-4-0-0|99|0|مالیات و عوارض فاکتور خرید شماره 2"}},
      {3, 201, 1, 1, 2, 501, 2,
       {"201-1-1-2|1089|0|فاکتور برگشت از خرید شماره 1", "501-2-0-0|0|1000|فاکتور برگشت از خرید شماره 1",
        "501-3-0-0|10|0|تخفیف فاکتور برگشت از خرید شماره 1",
        "103-4-0-0|0|99|مالیات و عوارض فاکتور برگشت از خرید شماره 1"}},
      {4, 103, 1, 1, 1, 401, 2,
       {"103-1-1-1|0|1089|فاکتور برگشت از فروش شماره 1", "401-2-0-0|1000|0|فاکتور برگشت از فروش شماره 1",
        "401-3-0-0|0|10|تخفیف فاکتور برگشت از فروش شماره 1",
        "201-3-0-0|99|0|مالیات و عوارض فاکتور برگشت از فروش شماره 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    put({{"1001", "1", "1000", "10", "99"}});
    Header p;
    p.title = c.title;
    p.hk = c.hk, p.hm = c.hm, p.ht1 = c.ht1, p.ht2 = c.ht2, p.tk = c.tk, p.tm = c.tm;
    const qint64 n = save(p);
    EXPECT_EQ(voucherLines(factorID(n, c.title)), c.lines);
  }

  // a title that posts no voucher makes none
  put({{"1001", "1", "1000"}});
  Header s;
  s.title = 14;
  const qint64 n = save(s);
  EXPECT_TRUE(voucherLines(factorID(n, 14)).isEmpty());
}

TEST_F(InvoiceServerTest, NumbersAreTakenPerTitleAndYear) {
  put({{"1001", "1", "1"}});
  Header h;
  h.number = 9;  // free: kept
  EXPECT_EQ(save(h), 9);
  h.number = 2;  // taken, and so is 3: the first free number above it
  put({{"1001", "1", "1"}});
  EXPECT_EQ(save(h), 4);
  h.number = 0;  // none wanted: the largest + 1
  put({{"1001", "1", "1"}});
  EXPECT_EQ(save(h), 10);
  EXPECT_EQ(value("SELECT FUN_GETMAX_FactorNum(1, 1)"), "11");
  EXPECT_EQ(value("SELECT FUN_GETMAX_FactorNum(1, 2)"), "2");
}

TEST_F(InvoiceServerTest, TwoConnectionsGetDifferentNumbers) {
  // A saves invoice 4 of title 1 and keeps its transaction open; B, sending the
  // same number, waits for it and then takes 5.
  put({{"1001", "1", "1"}});
  TTransaction tr(dm->MainADOConnection);
  Header h;
  h.number = 4;
  const qint64 a = save(h);
  qint64 b = 0;
  // B's own work tables: another computer
  const OtherComputer other = otherComputer(
      {{"1002", "1", "5", "0", "0", "0", 1}},
      [&](TADOConnection& conn) { b = saveOn(conn, h, 0, "[PC2Factor]", "[PC2Dealer]"); }, [&] { tr.Commit(); });
  EXPECT_FALSE(other.finishedBeforeRelease) << "the second computer did not wait for the first";
  const QString errorB = other.error;
  EXPECT_EQ(errorB, QString());
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  // and their vouchers took different numbers too
  EXPECT_EQ(rows("SELECT H.Sanad_Num FROM tbl_Document_Header H JOIN tbl_Factor_Header F ON F.FactorID = H.FactorID "
                 "WHERE F.TitleCode = 1 AND F.Factor_Num IN (4, 5) ORDER BY 1"),
            (QStringList{"6", "7"}));
}

TEST_F(InvoiceServerTest, StockPolicyThreeRefusesASaleBeyondStock) {
  exec("UPDATE tbl_FactorKind SET AlarmMojody = 3 WHERE Code = 1");
  ASSERT_EQ(stock("1001", 1), "7");
  const QString before = footprint();
  // beyond stock, also when the goods is split over two rows: nothing written
  for (const QList<Row>& rowsOfSale : {QList<Row>{{"1001", "8", "1"}}, QList<Row>{{"1001", "4", "1"}, {"1001", "4", "1"}}}) {
    put(rowsOfSale);
    try {
      save(Header{});
      ADD_FAILURE() << "a sale beyond stock was saved";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد"))) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QStringLiteral("1001 - شیر پاستوریزه"))) << e.message().toStdString();
      EXPECT_EQ(e.sqlState(), "23514");
    }
    EXPECT_EQ(footprint(), before);
  }
  // services carry no stock; the whole stock may go
  put({{"1001", "7", "1"}, {"S01", "50", "1"}});
  EXPECT_EQ(save(Header{}), 4);
  EXPECT_EQ(stock("1001", 1), "0");
  // re-saving the saved sale unchanged counts its own rows back
  fill(4, 1);
  Header h;
  h.number = 4;
  EXPECT_EQ(save(h, 1), 4);
  // one more is refused on edit too
  exec("UPDATE " + factorSql + " SET Tedad = 8 WHERE GoodsCode = '1001'");
  EXPECT_THROW(save(h, 1), EDatabaseError);
  EXPECT_EQ(value("SELECT trim_scale(Tedad) FROM tbl_Factor_Detail D JOIN tbl_Factor_Header H ON H.FactorID = D.FactorID "
                  "WHERE H.TitleCode = 1 AND H.Factor_Num = 4 AND D.GoodsCode = '1001'"),
            "7");
  // another store's stock does not count
  put({{"1001", "1", "1", "0", "0", "0", 2}});
  EXPECT_THROW(save(Header{}), EDatabaseError);
}

TEST_F(InvoiceServerTest, StockPolicyThreeHoldsBetweenTwoComputers) {
  exec("UPDATE tbl_FactorKind SET AlarmMojody = 3 WHERE Code = 1");
  // A sells 5 of the 7 and keeps its transaction open; B's sale of 5 waits and is refused.
  put({{"1001", "5", "1"}});
  TTransaction tr(dm->MainADOConnection);
  save(Header{});
  const OtherComputer other = otherComputer(
      {{"1001", "5", "1"}}, [&](TADOConnection& conn) { saveOn(conn, Header{}, 0, "[PC2Factor]", "[PC2Dealer]"); },
      [&] { tr.Commit(); });
  EXPECT_FALSE(other.finishedBeforeRelease) << "the second computer did not wait for the goods";
  const QString errorB = other.error;
  EXPECT_TRUE(errorB.contains(QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد"))) << errorB.toStdString();
  EXPECT_EQ(stock("1001", 1), "2");
}

TEST_F(InvoiceServerTest, ProductionMakesItsConsumptionInvoice) {
  // a cheese of 2 milk and 1 yoghurt per 2 cheeses
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, UnitCode) VALUES ('P1', 'پنیر', 1, 1)");
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price) VALUES "
       "('P1', '1001', 2, 1, 400000), ('P1', '1002', 1, 2, 150000)");
  put({{"P1", "4", "0"}});
  Header h;
  h.title = 12;
  h.storeMaghsad = 2;
  EXPECT_EQ(save(h), 1);
  const QString id = factorID(1, 12);
  const QString masraf = value("SELECT MasrafFactorID FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", id}});
  ASSERT_FALSE(masraf.isEmpty());
  EXPECT_EQ(rows("SELECT TitleCode, Factor_Num FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", masraf}}),
            QStringList{"13|1"});
  EXPECT_EQ(savedRows(masraf), (QStringList{"1001|8|400000|2|0|2", "1002|2|150000|2|0|2"}));
  EXPECT_EQ(stock("P1", 1), "4");
  EXPECT_EQ(stock("1001", 2), "-9");
  // an edit makes it again under its number
  fill(1, 12);
  exec("UPDATE " + factorSql + " SET Tedad = 2");
  h.number = 1;
  save(h, 1);
  const QString masraf2 = value("SELECT MasrafFactorID FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", id}});
  EXPECT_EQ(value("SELECT Factor_Num FROM tbl_Factor_Header WHERE FactorID = :f", {{"f", masraf2}}), "1");
  EXPECT_EQ(savedRows(masraf2), (QStringList{"1001|4|400000|2|0|2", "1002|1|150000|2|0|2"}));
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode = 13"), "1");
  // the delete takes it along
  remove(1, 12);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Header WHERE TitleCode IN (12, 13)"), "0");
}

}  // namespace

// The invoice list's view: the sums the invoice window shows, its voucher and,
// once a receipt settles it, the cash, card-reader and check amounts.
TEST_F(InvoiceServerTest, TheInvoiceListSumsRowsVoucherAndSettlement) {
  // 3 x 333.33 is truncated to 999 as the window truncates each row; 10 % of
  // it is 99.9, 100; yoghurt also carries a levy of 1 %
  exec("UPDATE tbl_Goods SET Avarez = 1 WHERE Code = '1002'");
  put({{"1001", "3", "333.33", "0", "100"}, {"1002", "2", "5000", "500", "950", "95"}});
  Header h;
  h.totalDiscont = QStringLiteral("200");
  const qint64 n = save(h);
  const QString id = factorID(n, 1);
  const QString sums =
      "SELECT Sum_BefDis, Sum_Dis_ROW, TotalDiscont, sum_AfterDis, Sum_Tax, Sum_OtherTax, Sum_Cash, Sum_POS, "
      "Sum_Check, COALESCE(PayID::text, '-'), HesabName <> '', UserREG FROM VW_FactorList WHERE FactorID = :f";
  EXPECT_EQ(value(sums, {{"f", id}}), "10999|500|200|10299|1145|95|0|0|0|-|true|admin");
  EXPECT_EQ(value("SELECT V.Sanad_Num = H.Sanad_Num FROM VW_FactorList AS V JOIN tbl_Document_Header AS H "
                  "ON H.SanadID = V.SanadID WHERE V.FactorID = :f",
                  {{"f", id}}),
            "true");

  const QString pay = value("INSERT INTO tbl_Payment_Header (YearCode, PayKind, FactorID, PayDate) "
                            "VALUES (1, 1, :f, '1403/02/01') RETURNING PayID",
                            {{"f", id}});
  exec("INSERT INTO tbl_Payment_Detail (PayID, YearCode, Cash_Money, CashKind) VALUES (:p, 1, 3000, 1), "
       "(:p, 1, 2000, 2), (:p, 1, 500, 1)",
       {{"p", pay}});
  // a check received on the receipt and one spent through it both settle
  exec("INSERT INTO tbl_Check (PayID, Check_Kind, Check_Money) VALUES (:p, 1, 4000)", {{"p", pay}});
  exec("INSERT INTO tbl_Check (PayID_Vagozary, Check_Kind, Check_Money) VALUES (:p, 1, 1000)", {{"p", pay}});
  EXPECT_EQ(value(sums, {{"f", id}}), "10999|500|200|10299|1145|95|3500|2000|5000|" + pay + "|true|admin");
  // one row per invoice whatever the settlement holds
  EXPECT_EQ(value("SELECT count(*) FROM VW_FactorList WHERE FactorID = :f", {{"f", id}}), "1");
}
