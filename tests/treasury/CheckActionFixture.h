#pragma once
// Shared set-up of the check action and check edit tests: the payment fixture
// (today 1403/02/01), checks written straight into the register, one run of an
// action as the list runs it, and readers of a check's state and of a voucher's
// lines.
#include "PaymentFixture.h"
#include "checkaction/TCheckAction.h"
#include "checkaction/TfrmCheckList_Action.h"

namespace chktest {

// An account as its four parts.
struct Acc {
  int k = 0, m = 0;
  qint64 t1 = 0, t2 = 0;
  QString text() const { return QStringLiteral("%1-%2-%3-%4").arg(k).arg(m).arg(t1).arg(t2); }
};
inline const Acc kRecDocs{103, 2};           // received documents (the counter account of received checks)
inline const Acc kPayDocs{201, 2};           // issued documents
inline const Acc kInCollection{103, 3};      // checks in collection
inline const Acc kAli{103, 1, 1, 1};         // a debtor
inline const Acc kAlpha{103, 1, 1, 2};
inline const Acc kAlphaCreditor{201, 1, 1, 2};
inline const Acc kMellat{101, 2, 1, 3};      // a bank account

class CheckActionTest : public paytest::PaymentTest {
 protected:
  // A check of the register; returns its CheckID.
  qint64 addCheck(int kind, const QString& number, const QString& money, const QString& due, int status = 1,
                  const Acc& owner = kAli, const Acc& taraf = kRecDocs, const Acc& bank = Acc(),
                  const Acc& act = Acc()) {
    return value("INSERT INTO tbl_Check (CheckGUID, YearCode, Check_ROW, Check_Number, Sayad_Number, Check_Kind, "
                 "Check_Status, Check_Money, SarResid_Date, Sodor_Date, BankName, Bank_K, Bank_M, Bank_Taf1, Bank_Taf2, "
                 "Account_K, Account_M, Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, "
                 "TarafHesab_Taf2, ACT_K, ACT_M, ACT_T1, ACT_T2) VALUES (nextval('seq_CheckGUID'), 1, "
                 "CASE WHEN :kind::integer = 1 THEN nextval('SQN_CheckRowNumber') END, :n, '9' || :n, :kind, :st, "
                 ":money::numeric, :due, '1403/01/10', 'ملت', :bk, :bm, :bt1, :bt2, :ak, :am, :at1, :at2, :tk, :tm, "
                 ":tt1, :tt2, :xk, :xm, :xt1, :xt2) RETURNING CheckID",
                 {{"kind", kind}, {"n", number}, {"st", status}, {"money", money}, {"due", due},
                  {"bk", bank.k}, {"bm", bank.m}, {"bt1", bank.t1}, {"bt2", bank.t2},
                  {"ak", owner.k}, {"am", owner.m}, {"at1", owner.t1}, {"at2", owner.t2},
                  {"tk", taraf.k}, {"tm", taraf.m}, {"tt1", taraf.t1}, {"tt2", taraf.t2},
                  {"xk", act.k}, {"xm", act.m}, {"xt1", act.t1}, {"xt2", act.t2}})
        .toLongLong();
  }
  qint64 guid(qint64 checkID) {
    return value("SELECT CheckGUID FROM tbl_Check WHERE CheckID = :id", {{"id", checkID}}).toLongLong();
  }
  // "status|active|ACT|ActionDate"
  QString state(qint64 checkID) {
    return value("SELECT Check_Status || '|' || Active || '|' || ACT_K || '-' || ACT_M || '-' || ACT_T1 || '-' || "
                 "ACT_T2 || '|' || COALESCE(ActionDate, '') FROM tbl_Check WHERE CheckID = :id",
                 {{"id", checkID}});
  }
  // The lines of a voucher of the working year by its number: "account|Bed|Bes|GUID|description".
  QStringList lines(const QString& sanadNum) {
    return rows("SELECT D.Kol || '-' || D.Moeen || '-' || D.FirstTaf || '-' || D.SecondTaf, D.Bed, D.Bes, "
                "COALESCE(D.CheckGUID::text, ''), D.Comment FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H "
                "ON H.SanadID = D.SanadID WHERE H.YearCode = 1 AND H.Sanad_Num = :n ORDER BY D.ID",
                {{"n", sanadNum.toLongLong()}});
  }
  QString voucherCount() { return value("SELECT count(*) FROM tbl_Document_Header"); }

  // The list of an action, built and filled, not shown.
  std::unique_ptr<TCheckAction> list(TActionKind kind, TDMMain* on = nullptr) {
    auto c = std::make_unique<TCheckAction>(nullptr, on ? on : dm.get());
    c->actKind = kind;
    c->ShowCheckList(false);
    return c;
  }
  // One run as the dialog would confirm it, dated 1403/02/05; true when stored.
  bool run(TCheckAction& c, const QList<qint64>& ids, const Acc& account = Acc()) {
    for (qint64 id : ids) EXPECT_TRUE(c.TickCheck(id)) << "check " << id << " is not in the list";
    c.sSanadDate = QStringLiteral("1403/02/05");
    c.sActionDate = QStringLiteral("1403/02/06");
    c.sSanadComment = QStringLiteral("عملیات چک");
    c.sCostCode = QStringLiteral("0");
    c.sACT_K = QString::number(account.k);
    c.sACT_M = QString::number(account.m);
    c.sACT_T1 = QString::number(account.t1);
    c.sACT_T2 = QString::number(account.t2);
    return c.ActingChecks();
  }
  bool run(TActionKind kind, const QList<qint64>& ids, const Acc& account = Acc()) {
    auto c = list(kind);
    return run(*c, ids, account);
  }
  // The CheckIDs a list shows, in its order.
  static QStringList listed(TCheckAction& c) {
    QStringList l;
    TADOQuery& q = c.frmList->ADOQList;
    for (int r = 0; r < q.RecordCount(); ++r) l << q.Value(r, q.FieldIndex("Check_Number")).toString().trimmed();
    return l;
  }
};

}  // namespace chktest
