// A spent check follows its last endorsement: a check received from Ali, spent
// in payment P1 and returned from that endorsement leaves P1, which keeps the
// endorsement it posted; spent again in P2 or endorsed again from the action
// list, it belongs to that document only, and re-saving P1 touches it no more.
// Everything through the server functions, as the windows call them.
#include "CheckActionFixture.h"
#include "core/Exceptions.h"
#include "db/DbErrors.h"

using namespace chktest;

namespace {

const Acc kSupplierAlpha = kAlphaCreditor;      // P1's payee, 201-1-1-2
const Acc kSupplierAli{201, 1, 1, 1};           // P2's payee
const Acc kEndorsee = kAlpha;                   // endorsed to from the action list, 103-1-1-2
const QString kMoney = QStringLiteral("1000000");

class SpentCheckFollowTest : public CheckActionTest {
 protected:
  void SetUp() override {
    CheckActionTest::SetUp();
    if (HasFatalFailure()) return;
    for (const Acc& a : {kAli, kSupplierAlpha, kSupplierAli, kEndorsee, kRecDocs}) before[a.text()] = balance(a);
    // the receipt that brings the check in
    check(1, "C-77", "", kMoney, "1403/03/10");
    save(0, 0, 1);
    id = value("SELECT CheckID FROM tbl_Check WHERE Check_Number = 'C-77'").toLongLong();
  }

  // The account's balance in the year, debit positive.
  qint64 balance(const Acc& a) {
    return value("SELECT FUN_GETHesabMande(1, :k, :m, :t1, :t2)", {{"k", a.k}, {"m", a.m}, {"t1", a.t1}, {"t2", a.t2}})
        .toLongLong();
  }
  qint64 moved(const Acc& a) { return balance(a) - before.value(a.text()); }
  static paytest::Party party(const Acc& a) { return paytest::Party{a.k, a.m, a.t1, a.t2}; }

  // A payment to payee of cash (0: none) and the check spent; its PayID.
  qint64 pay(const Acc& payee, const QString& cashMoney) {
    if (cashMoney != "0") cash(2, 1, 101, 1, 0, 0, cashMoney);
    exec("INSERT INTO " + spentSql + " (CheckGUID, Check_Num, Check_Money) SELECT CheckGUID, Check_Number, Check_Money "
         "FROM tbl_Check WHERE CheckID = :i", {{"i", id}});
    return save(0, 0, 2, party(payee)).section('|', 0, 0).toLongLong();
  }
  // A payment saved again as its window would: loaded, then saved with its party.
  void resave(qint64 payID, const Acc& payee) {
    fill(payID);
    save(1, payID, 2, party(payee));
  }
  // The checks a payment's window lists as spent, and its check sum in the payment list.
  QString spentListed(qint64 payID) {
    fill(payID);
    const QString l = value("SELECT COALESCE(string_agg(Check_Num, ','), '-') FROM " + spentSql);
    exec("DELETE FROM " + cashSql);
    exec("DELETE FROM " + checkSql);
    exec("DELETE FROM " + spentSql);
    return l;
  }
  QString listSum(qint64 payID) {
    return value("SELECT SumCheck FROM VW_PaymentList WHERE PayID = :p", {{"p", payID}});
  }
  // "status|active|ACT|link" of the check.
  QString checkNow() {
    return value("SELECT Check_Status || '|' || Active || '|' || ACT_K || '-' || ACT_M || '-' || ACT_T1 || '-' || "
                 "ACT_T2 || '|' || COALESCE(PayID_Vagozary::text, '-') FROM tbl_Check WHERE CheckID = :i",
                 {{"i", id}});
  }
  // The check's lines in a payment's voucher: "account|Bed|Bes".
  QStringList linesIn(qint64 payID) {
    return rows("SELECT D.Kol || '-' || D.Moeen || '-' || D.FirstTaf || '-' || D.SecondTaf, D.Bed, D.Bes "
                "FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID "
                "WHERE H.PayID = :p AND D.CheckGUID = :g ORDER BY D.ID",
                {{"p", payID}, {"g", guid(id)}});
  }
  // Both sides of the year's trial balance and the vouchers that do not balance.
  QString trialBalance() {
    return value("SELECT SUM(Bed) || '=' || SUM(Bes) || '/' || (SELECT count(*) FROM (SELECT SanadID FROM "
                 "tbl_Document_Detail GROUP BY SanadID HAVING SUM(Bed) <> SUM(Bes)) AS X) FROM tbl_Document_Detail "
                 "WHERE YearCode = 1");
  }
  bool balanced() {
    const QString t = trialBalance();
    return t.section('/', 0, 0).section('=', 0, 0) == t.section('/', 0, 0).section('=', 1, 1) &&
           t.section('/', 1, 1) == "0";
  }
  void returnFromEndorsement() { ASSERT_TRUE(run(actOdataVagozar, {id})) << answers.last().toStdString(); }
  QString refusedDelete(qint64 payID) {
    try {
      remove(payID);
    } catch (const EDatabaseError& e) {
      return e.message();
    }
    return QString();
  }

  QMap<QString, qint64> before;
  qint64 id = 0;
  const QStringList endorsement{kSupplierAlpha.text() + "|1000000|0", kRecDocs.text() + "|0|1000000"};
};

TEST_F(SpentCheckFollowTest, SpentAgainInAnotherPayment) {
  const qint64 p1 = pay(kSupplierAlpha, "0");
  EXPECT_EQ(checkNow(), "4|0|201-1-1-2|" + QString::number(p1)) << "a payment endorses as the action list does";
  returnFromEndorsement();
  EXPECT_EQ(checkNow(), "8|1|0-0-0-0|-") << "the return ends the link to P1";
  EXPECT_EQ(spentListed(p1), "-");
  EXPECT_EQ(listSum(p1), "0");

  const qint64 p2 = pay(kSupplierAli, "0");
  resave(p1, kSupplierAlpha);  // P1 holds nothing but what it posted

  EXPECT_EQ(checkNow(), "4|0|201-1-1-1|" + QString::number(p2));
  EXPECT_EQ(spentListed(p1), "-");
  EXPECT_EQ(listSum(p1), "0");
  EXPECT_EQ(spentListed(p2), "C-77");
  EXPECT_EQ(listSum(p2), kMoney);
  EXPECT_EQ(linesIn(p1), endorsement) << "P1's voucher keeps the endorsement it posted";
  EXPECT_EQ(linesIn(p2), (QStringList{kSupplierAli.text() + "|1000000|0", kRecDocs.text() + "|0|1000000"}));
  // Ali gave the check, Alpha got it and gave it back, Ali (as supplier) holds it now
  EXPECT_EQ(moved(kAli), -1000000);
  EXPECT_EQ(moved(kSupplierAlpha), 0);
  EXPECT_EQ(moved(kSupplierAli), 1000000);
  EXPECT_EQ(moved(kRecDocs), 0);
  EXPECT_TRUE(balanced()) << trialBalance().toStdString();
  // P1's voucher answers the return's: P1 stays
  EXPECT_EQ(refusedDelete(p1),
            "چک هایی که در این رسید واگذار شده اند عودت شده اند و سند واگذاری آن ها باید بماند، امکان حذف رسید نمی باشد");
  EXPECT_EQ(linesIn(p1), endorsement);
}

TEST_F(SpentCheckFollowTest, EndorsedAgainFromTheActionList) {
  const qint64 p1 = pay(kSupplierAlpha, "250000");
  returnFromEndorsement();
  ASSERT_TRUE(run(actVagozar, {id}, kEndorsee));
  EXPECT_EQ(checkNow(), "4|0|103-1-1-2|-") << "endorsed by the voucher, no payment's";
  // P1 saved again, even for another party: the check's endorsee and P1's endorsement stay
  resave(p1, kSupplierAli);
  EXPECT_EQ(checkNow(), "4|0|103-1-1-2|-");
  EXPECT_EQ(spentListed(p1), "-");
  EXPECT_EQ(listSum(p1), "0");
  EXPECT_EQ(linesIn(p1), endorsement) << "the endorsement stays Alpha's, whom the return credited";
  EXPECT_EQ(moved(kSupplierAlpha), 0);
  EXPECT_EQ(moved(kSupplierAli), 250000) << "P1's cash follows its new party";
  EXPECT_EQ(moved(kEndorsee), 1000000);
  EXPECT_EQ(moved(kRecDocs), 0);
  EXPECT_TRUE(balanced()) << trialBalance().toStdString();

  // back from this endorsement: the endorsee is credited, P1 is untouched
  returnFromEndorsement();
  EXPECT_EQ(checkNow(), "8|1|0-0-0-0|-");
  EXPECT_EQ(moved(kEndorsee), 0);
  EXPECT_EQ(moved(kRecDocs), 1000000) << "the check is in hand again";
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Payment_SpentReturned WHERE PayID = :p", {{"p", p1}}), "1");
  EXPECT_TRUE(balanced()) << trialBalance().toStdString();
}

TEST_F(SpentCheckFollowTest, AWindowStillShowingACheckThatCameBackIsRefused) {
  const qint64 p1 = pay(kSupplierAlpha, "250000");
  fill(p1);  // the window shows the spent check
  returnFromEndorsement();  // another computer returns it meanwhile
  const QString voucher = linesIn(p1).join(';');
  try {
    save(1, p1, 2, party(kSupplierAlpha));
    ADD_FAILURE() << "saved over a check that came back";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(),
              "چک شماره C-77 در این فاصله از واگذاری عودت شده است و دیگر در این رسید نیست؛ رسید را دوباره باز نمایید");
  }
  EXPECT_EQ(checkNow(), "8|1|0-0-0-0|-") << "not endorsed again behind the user's back";
  EXPECT_EQ(linesIn(p1).join(';'), voucher);
  EXPECT_EQ(scratchRows(), 2) << "the window keeps its lines";
}

}  // namespace
