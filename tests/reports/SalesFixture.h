#pragma once
// Sales over two years for the sales report tests: a party holding a quote in
// its name (103-1-1-6 as customer, 201-1-1-6 as supplier), two goods of a
// group of their own (4), and in 1403: a purchase, two sales (one with row and
// invoice discounts, tax and a receipt of cash, card and a check), a sales
// return and consignments out and in; in 1404 one sale.
#include "ReportsFixture.h"

namespace reportstest {

class SalesReportsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* sql : {
             "INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName, Mobile, Address) "
             "VALUES (6, 1, 'مشتری O''Brien', '0935', 'شیراز')",
             "INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName, IsService) VALUES (4, 0, 0, 'گروه فروش', 0)",
             "INSERT INTO tbl_Goods (Code, CName, G1Code, UnitCode, Unit2Code, UnitFormul, BarCode) VALUES "
             "('S1', 'کالای فروش یک', 4, 1, 2, 12, 'BC-S1'), ('S2', 'کالای فروش دو', 4, 1, NULL, NULL, NULL)",
             "INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
             "Hesab_T1, Hesab_T2, TotalDiscont, UserID_REG) VALUES "
             "(901, 1, 901, '1403/05/01', 2, 201, 1, 1, 6, 0, 1), (902, 1, 901, '1403/05/02', 1, 103, 1, 1, 6, 2000, 1), "
             "(903, 1, 902, '1403/05/02', 1, 103, 1, 1, 6, 0, 1), (904, 1, 901, '1403/05/03', 4, 103, 1, 1, 6, 0, 1), "
             "(905, 1, 901, '1403/05/04', 8, 103, 1, 1, 6, 0, 1), (906, 1, 901, '1403/05/05', 9, 103, 1, 1, 6, 0, 1), "
             "(907, 2, 901, '1404/05/02', 1, 103, 1, 1, 6, 0, 1)",
             "INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, TedadFari, Tedad, "
             "Price, GoodsDiscont, TAXGoods) VALUES "
             "(901, 1, 1, 0, 'S1', 1, 0, 100, 1000, 0, 0), (901, 1, 1, 0, 'S2', 1, 0, 50, 2000, 0, 0), "
             "(902, 1, 1, 0, 'S1', 2, 3, 30, 1500, 1000, 4000), (902, 1, 1, 0, 'S2', 2, 0, 10, 9000, 0, 0), "
             "(903, 1, 1, 0, 'S1', 2, 0, 5, 1600, 0, 0), (904, 1, 1, 0, 'S1', 1, 0, 2, 1500, 0, 0), "
             "(905, 1, 1, 0, 'S2', 0, 0, 7, 0, 0, 0), (906, 1, 1, 0, 'S2', 0, 0, 3, 0, 0, 0), "
             "(907, 2, 1, 0, 'S1', 2, 0, 20, 1700, 0, 0), (907, 2, 1, 0, 'S2', 2, 0, 4, 3100, 0, 0)",
             // what settled invoice 902: cash, card reader and a check
             "INSERT INTO tbl_Payment_Header (PayID, YearCode, PayKind, FactorID, PayDate, Kol, Moeen, Taf1, Taf2, "
             "UserID_REG) VALUES (901, 1, 1, 902, '1403/05/02', 103, 1, 1, 6, 1)",
             "INSERT INTO tbl_Payment_Detail (PayID, YearCode, Cash_Money, CashKind) VALUES (901, 1, 20000, 1), "
             "(901, 1, 15000, 2)",
             "INSERT INTO tbl_Check (YearCode, PayID, Check_Kind, Check_Money) VALUES (1, 901, 1, 10000)",
         })
      exec(QString::fromUtf8(sql));
  }

  static void sales(TData& d) {
    d[dkTitleCode] = "1";
    d[dkTitleName] = "فاکتور فروش";
  }
  static void group4(TData& d) {
    d[dkG1Code] = "4";
    d[dkG1Name] = "گروه فروش";
  }
  static void may(TData& d) {
    d[dkSFactDate] = "1403/05/01";
    d[dkEFactDate] = "1403/05/31";
  }
  // The party as the account of the filter's account section or as levels.
  static void account(TData& d, int kol) {
    d[dkAccKCode] = QString::number(kol);
    d[dkAccMCode] = "1";
    d[dkAccT1Code] = "1";
    d[dkAccT2Code] = "6";
    d[dkAccountName] = "مشتری O'Brien";
  }
  static void levels(TData& d) {
    d[dkHesabKCode] = "103";
    d[dkHesabMCode] = "1";
    d[dkHesabT1Code] = "1";
    d[dkHesabT2Code] = "6";
  }
};

}  // namespace reportstest
