#pragma once
// Shared set-up of the receipt and payment tests: the sales fixture (scratch
// tables, discount and fee accounts), today 1403/02/01, a pinned clock, and
// helpers that fill this computer's three payment scratch tables and call the
// server functions as the document window does.
#include <QDate>

#include "date/DateClock.h"
#include "db/ServerCall.h"
#include "payment/TPayment.h"
#include "sales/SalesFixture.h"

namespace paytest {

// A document's party account (default: Ali, a debtor).
struct Party {
  int k = 103, m = 1;
  qint64 t1 = 1, t2 = seeded::kPartyAli;
};

class PaymentTest : public salestest::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    DateClock::setToday(QDate(2024, 4, 20));  // 1403/02/01
    hooks.set(TPayment::NowHHNN, [] { return QStringLiteral("10:30"); });
    cashTable = temp->sTEMPPayment_CASH;
    checkTable = temp->sTEMPPayment_Check;
    spentTable = temp->sTEMPPayment_Vagozary;
    cashSql = TMakeTempTable::SqlName(cashTable);
    checkSql = TMakeTempTable::SqlName(checkTable);
    spentSql = TMakeTempTable::SqlName(spentTable);
  }
  void TearDown() override {
    DateClock::setToday(QDate());
    SalesTest::TearDown();
  }

  // A cash (cashKind 1) or card-reader (2) line of a receipt (kind 1) or payment (2).
  void cash(int kind, int cashKind, int k, int m, qint64 t1, qint64 t2, const QString& money,
            const QString& fee = QStringLiteral("0")) {
    exec("INSERT INTO " + cashSql +
             " (PayKind, Kol, Moeen, Taf1, Taf2, CashMoney, CashKind, KarMozd) "
             "VALUES (:pk, :k, :m, :t1, :t2, :money::numeric, :ck, :fee::numeric)",
         {{"pk", kind}, {"k", k}, {"m", m}, {"t1", t1}, {"t2", t2}, {"money", money}, {"ck", cashKind}, {"fee", fee}});
  }
  // A new check line (received in a receipt, issued in a payment) on its counter account.
  void check(int kind, const QString& number, const QString& sayad, const QString& money,
             const QString& due = QStringLiteral("1403/03/10"), int tk = 103, int tm = 2) {
    exec("INSERT INTO " + checkSql +
             " (PayKind, Check_Kind, Check_Number, Sayad_Number, Check_Status, Check_Money, SarResid_Date, "
             "TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, TarafHesab_Taf2) VALUES (:pk, :pk, :n, :s, 1, "
             ":money::numeric, :due, :tk, :tm, 0, 0)",
         {{"pk", kind}, {"n", number}, {"s", sayad}, {"money", money}, {"due", due}, {"tk", tk}, {"tm", tm}});
  }
  // The three scratch tables emptied as the window empties them (what they
  // held forgotten with their lines).
  void clearScratch() {
    exec("SELECT FUN_WorkClear(ARRAY[:c, :k, :v])", {{"c", cashTable}, {"k", checkTable}, {"v", spentTable}});
  }
  // The scratch tables' lines are a new document's of kind (1 receipt, 2
  // payment), as the window writes them while it is typed.
  void asNewDocument(int kind) {
    exec("SELECT FUN_WorkOriginSet(ARRAY[:c, :k, :v], 0, NULL, NULL, FUN_PM_WorkScope(:pk, NULL))",
         {{"c", cashTable}, {"k", checkTable}, {"v", spentTable}, {"pk", kind}});
  }
  // A received check of the register (by its row) chosen for a payment.
  void spend(int checkRow) {
    exec("INSERT INTO " + spentSql + " (CheckGUID, Check_Num, Check_Money) "
         "SELECT CheckGUID, Check_Number, Check_Money FROM tbl_Check WHERE Check_ROW = :r AND Check_Kind = 1",
         {{"r", checkRow}});
  }
  // The connection the server functions are called on: the program's, or the
  // fixture's where a test brackets its cases in a transaction it rolls back.
  TADOConnection* callsOn = nullptr;
  TADOConnection& calls() { return callsOn ? *callsOn : dm->MainADOConnection; }

  int scratchRows() {
    return value("SELECT (SELECT count(*) FROM " + cashSql + ") + (SELECT count(*) FROM " + checkSql +
                 ") + (SELECT count(*) FROM " + spentSql + ")")
        .toInt();
  }

  using Party = paytest::Party;
  // SP_PM_SavePayment as the document window calls it; answers "PayID|Sanad_Num".
  static QString saveOn(TADOConnection& conn, int newEdit, qint64 payID, int kind, const Party& p,
                        const QString& discount, const QString& cashT, const QString& checkT, const QString& spentT,
                        const QString& date = QStringLiteral("1403/02/01"), qint64 factorID = 0, int user = 1,
                        const QString& sanadComment = QString()) {
    TServerCall call(conn, QStringLiteral("SP_PM_SavePayment"));
    call.Arg("iNEW_Edit", newEdit, "integer")
        .Arg("iYearCode", QString::number(seeded::kYear), "bigint")
        .Arg("PayID", QString::number(payID), "bigint")
        .Arg("PayKind", kind, "integer")
        .Arg("PayDate", date, "text")
        .Arg("FactorID", QString::number(factorID), "bigint")
        .Arg("Discont", discount, "numeric")
        .Arg("SanadComment", sanadComment, "text")
        .Arg("CostCode", QStringLiteral("0"), "bigint")
        .Arg("kol", p.k, "bigint").Arg("moeen", p.m, "bigint").Arg("Taf1", p.t1, "bigint").Arg("Taf2", p.t2, "bigint")
        .Arg("UserID_Reg", user, "integer").Arg("DateTime_Reg", date, "text").Arg("Time_REG", "10:00", "text")
        .Arg("UserID_Edit", user, "integer").Arg("DateTime_Edit", date, "text").Arg("Time_EDIT", "10:00", "text")
        .Arg("TEMP_CheckTable", checkT, "text")
        .Arg("TEMP_CASHTable", cashT, "text")
        .Arg("TEMP_VagozaryTable", spentT, "text");
    call.Exec();
    return call.Out("Return_PayID").AsString() + "|" + call.Out("Return_SanadNum").AsString();
  }
  QString save(int newEdit, qint64 payID, int kind, const Party& p = Party(), const QString& discount = "0",
               const QString& date = QStringLiteral("1403/02/01"), int user = 1) {
    return saveOn(calls(), newEdit, payID, kind, p, discount, cashTable, checkTable, spentTable, date, 0,
                  user);
  }
  void fill(qint64 payID) {
    TServerCall call(calls(), QStringLiteral("SP_PM_FillPayment"));
    call.Arg("PayID", QString::number(payID), "bigint").Arg("TEMP_Cash", cashTable, "text")
        .Arg("TEMP_Check", checkTable, "text").Arg("TEMP_Vagozary", spentTable, "text");
    call.Exec();
  }
  void remove(qint64 payID) {
    TServerCall call(calls(), QStringLiteral("SP_PM_DeletePayment"));
    call.Arg("iYearCode", QString::number(seeded::kYear), "bigint").Arg("PayID", QString::number(payID), "bigint")
        .Arg("UserID_Delete", 1, "integer").Arg("Date_Delete", "1403/02/05", "text").Arg("Time_Delete", "12:00", "text")
        .Arg("TEMP_Cash", cashTable, "text").Arg("TEMP_Check", checkTable, "text")
        .Arg("TEMP_Vagozary", spentTable, "text");
    call.Exec();
  }
  // The voucher lines of a document: "Kol-Moeen-T1-T2|Bed|Bes|CheckGUID" in entry order.
  QStringList voucherLines(qint64 payID) {
    return rows("SELECT D.Kol || '-' || D.Moeen || '-' || D.FirstTaf || '-' || D.SecondTaf, D.Bed, D.Bes, "
                "COALESCE(D.CheckGUID::text, '') FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H "
                "ON H.SanadID = D.SanadID WHERE H.PayID = :p ORDER BY D.ID",
                {{"p", payID}});
  }
  // What a document left in the database: header, lines, checks, voucher headers and lines.
  QString footprint(qint64 payID) {
    return value("SELECT (SELECT count(*) FROM tbl_Payment_Header WHERE PayID = :p) || '/' || "
                 "(SELECT count(*) FROM tbl_Payment_Detail WHERE PayID = :p) || '/' || "
                 "(SELECT count(*) FROM tbl_Check WHERE PayID = :p) || '/' || "
                 "(SELECT count(*) FROM tbl_Document_Header WHERE PayID = :p)",
                 {{"p", payID}});
  }

  QString cashTable, checkTable, spentTable, cashSql, checkSql, spentSql;
};

}  // namespace paytest
