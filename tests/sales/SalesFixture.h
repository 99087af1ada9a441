#pragma once
// Shared set-up of the sales tests: the ledger's fixture (seeded company,
// shared lookups, a logged-in administrator), this computer's work tables,
// the discount, tax and commission system accounts, and the invoice server
// functions called as the invoice window calls them.
#include <QStringList>
#include <functional>

#include "core/Exceptions.h"
#include "db/ServerCall.h"
#include "ledger/LedgerFixture.h"
#include "temptables/TMakeTempTable.h"

namespace salestest {

// One goods row of the work table.
struct Row {
  QString goods;
  QString tedad;
  QString price = QStringLiteral("0");
  QString discount = QStringLiteral("0");
  QString tax = QStringLiteral("0");
  QString otherTax = QStringLiteral("0");
  int store = 0;  // 0: the header's
  int cost = 0;
};

// One visitor of the visitor work table.
struct Visitor {
  int k, m;
  qint64 t1, t2;
  QString prc;
};

// The header of a save; the account parts as the window sends them.
struct Header {
  int year = seeded::kYear;
  int title = 1;
  qint64 number = 0;  // 0: the proposed number
  QString date = QStringLiteral("1403/02/01");
  int hk = 103, hm = 1;
  qint64 ht1 = 1, ht2 = 1;
  int tk = 401, tm = 1;
  qint64 tt1 = 0, tt2 = 0;
  int store = 1;
  int storeMaghsad = 0;
  int cost = 0;
  QString totalDiscont = QStringLiteral("0");
  QString percent = QStringLiteral("0");
  QString comment;
  QString secondNumber;
  bool calcTax = true;
};

class SalesTest : public ledgertest::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    temp = std::make_unique<TMakeTempTable>(dm.get());
    factorTable = temp->sTEMPFactorTableName;
    dealerTable = temp->sTEMPDealer;
    factorSql = TMakeTempTable::SqlName(factorTable);
    dealerSql = TMakeTempTable::SqlName(dealerTable);
    // discounts, taxes and commission get accounts of their own
    exec("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (401, 3, 'تخفیفات فروش'), (501, 3, 'تخفیفات خرید'), "
         "(201, 3, 'مالیات بر ارزش افزوده فروش'), (103, 4, 'مالیات بر ارزش افزوده خرید'), (601, 3, 'کارمزد ویزیتور')");
    setSystem("SaleDiscont", 401, 3);
    setSystem("BuyDiscont", 501, 3);
    setSystem("VAT_Sale", 201, 3);
    setSystem("VAT_Buy", 103, 4);
    setSystem("Karmozd", 601, 3);
  }
  void TearDown() override {
    temp.reset();
    LedgerTest::TearDown();
  }

  void setSystem(const QString& kind, int k, int m) {
    exec("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m, FirstTafasiliCode = 0, SecondTafsiliCode = 0 "
         "WHERE KindCode = :c",
         {{"k", k}, {"m", m}, {"c", kind}});
  }

  // Adds rows to a goods work table, on a connection.
  static void putRows(TADOConnection& conn, const QString& table, const QList<Row>& list) {
    for (const Row& r : list) {
      TADOQuery q;
      q.Open(conn,
             "INSERT INTO " + table +
                 " (StoreCode, CostCode, GoodsCode, Tedad, Price, GoodsDiscont, TAXGoods, OtherTAX) "
                 "VALUES (:s, :c, :g, :t::numeric, :p::numeric, :d::numeric, :x::numeric, :o::numeric)",
             {{"s", r.store}, {"c", r.cost}, {"g", r.goods}, {"t", r.tedad}, {"p", r.price}, {"d", r.discount},
              {"x", r.tax}, {"o", r.otherTax}});
    }
  }

  // Replaces the work tables' content, as lines an older version left there
  // (where they came from is not known).
  void put(const QList<Row>& list, const QList<Visitor>& visitors = {}) {
    exec("SELECT FUN_WorkClear(ARRAY[:f, :d])", {{"f", factorTable}, {"d", dealerTable}});
    putRows(dm->MainADOConnection, factorSql, list);
    for (const Visitor& v : visitors)
      exec("INSERT INTO " + dealerSql + " (KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, PRCT, PRC) "
               "VALUES (:k, :m, :t1, :t2, 'ویزیتور', 1, :p::numeric)",
           {{"k", v.k}, {"m", v.m}, {"t1", v.t1}, {"t2", v.t2}, {"p", v.prc}});
  }

  // The work tables' rows are a new invoice's of the title, as the window
  // writes them while the invoice is typed.
  void asNewInvoice(int title) {
    exec("SELECT FUN_WorkOriginSet(ARRAY[:f, :d], 0, NULL, NULL, :t)",
         {{"f", factorTable}, {"d", dealerTable}, {"t", QString::number(title)}});
  }

  // SP_SAL_SaveFactor as the invoice window calls it, on a connection.
  static qint64 saveOn(TADOConnection& conn, const Header& h, int newEdit, const QString& factorTable,
                       const QString& dealerTable) {
    TServerCall call(conn, QStringLiteral("SP_SAL_SaveFactor"));
    call.Arg("iNEW_EDIT", newEdit, "integer")
        .Arg("iYearCode", QString::number(h.year), "bigint")
        .Arg("Factor_Num", QString::number(h.number), "bigint")
        .Arg("Factor_Date", h.date, "text")
        .Arg("TitleCode", h.title, "integer")
        .Arg("Number", h.secondNumber, "text")
        .Arg("Hesab_K", h.hk, "bigint").Arg("Hesab_M", h.hm, "bigint")
        .Arg("Hesab_T1", h.ht1, "bigint").Arg("Hesab_T2", h.ht2, "bigint")
        .Arg("Taraf_K", h.tk, "bigint").Arg("Taraf_M", h.tm, "bigint")
        .Arg("Taraf_T1", h.tt1, "bigint").Arg("Taraf_T2", h.tt2, "bigint")
        .Arg("Store", h.store, "bigint").Arg("StoreMaghsad", h.storeMaghsad, "bigint").Arg("Cost", h.cost, "bigint")
        .Arg("IO", 2, "integer")
        .Arg("DiscontPercent", h.percent, "numeric")
        .Arg("TotalDiscont", h.totalDiscont, "numeric")
        .Arg("FactorComment", h.comment, "text")
        .Arg("UserID_REG", 1, "integer").Arg("Date_REG", h.date, "text").Arg("Time_REG", "10:00", "text")
        .Arg("UserID_Edit", 1, "integer").Arg("Date_Edit", h.date, "text").Arg("Time_Edit", "10:00", "text")
        .Arg("CalcTAX", h.calcTax)
        .Arg("TEMPFactorTable", factorTable, "text")
        .Arg("TEMPDealer", dealerTable, "text");
    call.Exec();
    return call.Out("Return_FactorNumber").AsInteger();
  }
  qint64 save(const Header& h, int newEdit = 0) { return saveOn(dm->MainADOConnection, h, newEdit, factorTable, dealerTable); }

  // dropped: the user chose to drop rows typed and not saved (without it the
  // server refuses to load over them).
  void fill(qint64 number, int title, bool dropped = false) {
    TServerCall call(dm->MainADOConnection, QStringLiteral("SP_SAL_FillFactor"));
    call.Arg("Factor_NUM", QString::number(number), "bigint").Arg("TitleCode", title, "integer")
        .Arg("iYearCode", QString::number(seeded::kYear), "bigint").Arg("TEMPFactorTable", factorTable, "text")
        .Arg("TEMPDealer", dealerTable, "text");
    if (dropped) call.Arg("bDropUnsaved", true, "boolean");
    call.Exec();
  }

  void remove(qint64 number, int title) {
    TServerCall call(dm->MainADOConnection, QStringLiteral("SP_SAL_DeleteFactor"));
    call.Arg("iYearCode", QString::number(seeded::kYear), "bigint").Arg("Factor_Num", QString::number(number), "bigint")
        .Arg("TitleCode", title, "integer").Arg("UserID_Delete", 1, "integer").Arg("Date_Delete", "1403/02/05", "text")
        .Arg("Time_Delete", "11:00", "text").Arg("TEMPFactorTable", factorTable, "text");
    call.Exec();
  }

  QString factorID(qint64 number, int title) {
    return value("SELECT FactorID FROM tbl_Factor_Header WHERE YearCode = 1 AND TitleCode = :t AND Factor_Num = :n",
                 {{"t", title}, {"n", number}});
  }
  // The voucher lines of an invoice: "Kol-Moeen-Taf1-Taf2|Bed|Bes|Comment", in order.
  QStringList voucherLines(const QString& id) {
    return rows("SELECT D.Kol || '-' || D.Moeen || '-' || D.FirstTaf || '-' || D.SecondTaf, D.Bed, D.Bes, D.Comment "
                        "FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID "
                        "WHERE H.FactorID = :f ORDER BY D.ID",
                        {{"f", id}});
  }
  // Everything a save writes, counted: headers/rows/visitors/vouchers/voucher lines.
  QString footprint() {
    return value("SELECT (SELECT count(*) FROM tbl_Factor_Header) || '/' || (SELECT count(*) FROM tbl_Factor_Detail) "
                 "|| '/' || (SELECT count(*) FROM tbl_Dealer) || '/' || (SELECT count(*) FROM tbl_Document_Header) "
                 "|| '/' || (SELECT count(*) FROM tbl_Document_Detail)");
  }
  QString stock(const QString& goods, int store) {
    return value("SELECT trim_scale(Mojody) FROM FUN_INV_MojodyGoodsInStore(1, :s, 0, 0, 0) WHERE GoodsCode = :g",
                 {{"s", store}, {"g", goods}});
  }

  // Another computer at the same time: `work` runs on a connection of its own,
  // on a thread, with its own work tables "[PC2Factor]" and "[PC2Dealer]"
  // holding only `rows`. After 300 ms `release` runs (this computer commits); then
  // the thread is joined.
  OtherComputer otherComputer(const QList<Row>& rows, const std::function<void(TADOConnection&)>& work,
                              const std::function<void()>& release) {
    return anotherComputer(
        [&](TADOConnection& conn) {
          TADOQuery q;
          q.Open(conn, "CREATE TABLE IF NOT EXISTS \"TEMPTolvaneDB\".\"PC2Factor\" (LIKE " + factorSql + " INCLUDING ALL)");
          q.Open(conn, "CREATE TABLE IF NOT EXISTS \"TEMPTolvaneDB\".\"PC2Dealer\" (LIKE " + dealerSql + " INCLUDING ALL)");
          q.Open(conn, "DELETE FROM \"TEMPTolvaneDB\".\"PC2Factor\"");
          putRows(conn, "\"TEMPTolvaneDB\".\"PC2Factor\"", rows);
          work(conn);
        },
        release);
  }

  std::unique_ptr<TMakeTempTable> temp;
  QString factorTable, dealerTable, factorSql, dealerSql;
};

}  // namespace salestest
