// The balance boxes of the receipt and payment window are the books' figures:
// «مانده حساب» the party's balance as the books hold it, «مانده» what they
// will hold once what the window shows is saved. A saved document is counted
// once: its own voucher is in the balance, not taken off a second time.
#include <QApplication>
#include <QTest>

#include "PaymentFixture.h"
#include "TestEnv.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "lookups/TMainMethods.h"
#include "payment/TfrmPayment_Detail.h"

namespace {

using paytest::Party;

class PaymentBalanceTest : public paytest::PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&answers));
    // Ali owes for a sale, the company owes Alpha for a purchase
    put({{"1001", "2", "1000000"}});
    salestest::Header sale;
    sale.calcTax = false;
    SalesTest::save(sale);
    put({{"1001", "2", "1000000"}});
    salestest::Header purchase;
    purchase.title = 2;
    purchase.hk = 201;
    purchase.ht2 = seeded::kPartyAlpha;
    purchase.tk = 501;
    purchase.calcTax = false;
    SalesTest::save(purchase);
    put({});
  }
  void TearDown() override {
    pay.reset();
    PaymentTest::TearDown();
  }
  TfrmPayment_Detail* open(TPayKind kind, const QString& payID = QString()) {
    pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
    pay->PayKind = kind;
    pay->PayMode = payID.isEmpty() ? pmInsert : pmEdit;
    pay->ShowPayment_Detail_Form(payID, false);
    pay->frmPay->show();
    return pay->frmPay;
  }
  void setParty(const Party& p) {
    TTolvaneCoding* c = pay->frmPay->edCustomer;
    c->SetKolCode(QString::number(p.k));
    c->SetMoeenCode(QString::number(p.m));
    c->SetTaf1Code(QString::number(p.t1));
    c->SetTaf2Code(QString::number(p.t2));
    pay->PartyCodeEdited();
  }
  Money books(const Party& p) {
    return methods->GET_HesabMande(QString::number(p.k), QString::number(p.m), QString::number(p.t1),
                                   QString::number(p.t2));
  }
  // What the two boxes and the status box show: "balance|status|remaining".
  static std::string boxes(TfrmPayment_Detail* f) {
    return (f->edMandeHesab->text() + "|" + f->edStatus->text() + "|" + f->edFinalMande->text()).toStdString();
  }
  // What they should show over the books' balance now and what the books
  // will hold: a payment works with the balance's absolute value.
  static std::string expected(TPayKind kind, const Money& now, const Money& after) {
    const Money remaining = kind == pkDaryaft ? after : after.abs();
    return (now.abs().format("#,0") + "|" + TMainMethods::Get_MandeType(now) + "|" + remaining.format("#,0"))
        .toStdString();
  }

  testsupport::WhileSaidAnswerer answers{QStringLiteral("با موفقیت ثبت شد")};
  std::unique_ptr<TPayment> pay;
};

// A receipt from a debtor and a payment to a creditor, each seen as a new
// document, saved (while the save is said), viewed and edited.
TEST_F(PaymentBalanceTest, TheBalanceBoxesShowTheBooksBeforeAndAfterTheSave) {
  struct Case {
    const char* name;
    TPayKind kind;
    Party party;
    QString amount;
    QString discount;  // of the saved document, posted to the party as its lines are
  };
  Party alpha;
  alpha.k = 201;
  alpha.t2 = seeded::kPartyAlpha;
  const Case cases[] = {{"a receipt from a debtor, with a discount", pkDaryaft, Party(), "500000", "20000"},
                        {"a payment to a creditor", pkPardakht, alpha, "300000", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int kind = c.kind == pkDaryaft ? 1 : 2;
    // each line moves the party's balance by its amount: down for a receipt, up for a payment
    const Money sign = Money(c.kind == pkDaryaft ? -1 : 1);
    const Money line = Money::parse(c.amount) + Money::parse(c.discount);
    const Money before = books(c.party);
    ASSERT_GT(before.abs(), line * Money(2)) << "the party's balance is too small for the case";

    // a new document: the balance as it is, the remaining after the save
    TfrmPayment_Detail* f = open(c.kind);
    setParty(c.party);
    cash(kind, 1, 101, 1, 0, 0, c.amount);
    f->edDiscont_Total->SetValue(c.discount);
    pay->SET_ADDOesQuery(kind);
    EXPECT_EQ(boxes(f), expected(c.kind, before, before + sign * line)) << "new";

    // saved: while it is said, the balance the books hold now
    std::string whileSaid;
    answers.whileSaid = [&] { whileSaid = boxes(f); };
    ASSERT_TRUE(pay->Save_Payment("0"));
    answers.whileSaid = nullptr;
    const QString payID = f->sPayID;
    const Money saved = books(c.party);
    EXPECT_EQ(saved, before + sign * line);
    EXPECT_EQ(whileSaid, expected(c.kind, saved, saved)) << "while the save is said";
    pay.reset();

    // viewed: counted once
    f = open(c.kind, payID);
    EXPECT_EQ(boxes(f), expected(c.kind, saved, saved)) << "viewed";

    // edited with one more line: the remaining is what the books hold after its save
    cash(kind, 1, 101, 1, 0, 0, "100000");
    pay->SET_ADDOesQuery(kind);
    const std::string edited = boxes(f);
    ASSERT_TRUE(pay->Save_Payment(payID));
    const Money after = books(c.party);
    EXPECT_EQ(after, saved + sign * Money(100000));
    EXPECT_EQ(edited, expected(c.kind, saved, after)) << "edited";
    pay.reset();
    clearScratch();
  }
}

}  // namespace
