// Every way into a document window that fills its work tables asks first
// when the tables hold what the user typed and did not save: a new
// document's lines or an unsaved edit that an abnormal end left there. The
// voucher, the invoice and the receipt, each opened from every door it has.
#include <QApplication>
#include <functional>

#include "PaymentFixture.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "lookups/TMainMethods.h"
#include "payment/TfrmPayCheckDaryaft.h"
#include "payment/TfrmPayment_Detail.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

// Answers what is not scripted as a user pressing Enter does: the button the
// question opens on.
struct EnterAnswerer : testsupport::RecordingAnswerer {
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
    const bool scripted = !answers.isEmpty();
    const bool answer = RecordingAnswerer::alarm(text, kind, cancelFocus);
    return scripted ? answer : !cancelFocus;
  }
};

enum Window { kVoucher, kInvoice, kPayment };

const char* windowName(Window w) { return w == kVoucher ? "voucher" : w == kInvoice ? "invoice" : "receipt"; }

// The three document windows as the user opens them, hidden; what the
// program leaves when it ends abnormally is only what the work tables hold.
class WorkWindowsTest : public paytest::PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    if (HasFatalFailure()) return;
    MessageService::setAnswerer(&enter);
  }
  void TearDown() override {
    MessageService::setAnswerer(&answers);
    abnormalEnd();
    PaymentTest::TearDown();
  }

  // A new document of the window (an invoice of title 1, a receipt); false
  // when the window did not open.
  bool openNew(Window w) {
    switch (w) {
      case kVoucher:
        doc = std::make_unique<TDocument>(nullptr, dm.get(), temp->sTEMPDocumentTABLeName);
        doc->Show_Document_Detail("0", dInsertMode, false);
        return !doc->frmDoc_Detail.isNull();
      case kInvoice:
        factor = std::make_unique<TFactors>(nullptr, dm.get(), factorTable, dealerTable);
        factor->FactorTitleCode = 1;
        factor->Show_Factor_Detail("0", fInsertMode, false, false);
        return !factor->frmFactor.isNull();
      case kPayment:
        pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
        pay->PayKind = pkDaryaft;
        pay->PayMode = pmInsert;
        pay->ShowPayment_Detail_Form(QString(), false);
        return !pay->frmPay.isNull();
    }
    return false;
  }
  // Lines typed into the new document, as its grid or line dialog writes them.
  void typeLines(Window w) {
    switch (w) {
      case kVoucher:
        doc->Lines()->AppendLine({{"Kol", 101}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", "700"},
                                  {"Bes", "0"}, {"Comment", "نقد"}});
        doc->Lines()->AppendLine({{"Kol", 301}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", "0"},
                                  {"Bes", "700"}, {"Comment", "سرمایه"}});
        break;
      case kInvoice:
        factor->Rows()->AppendRow({{ffGoodsCode, "1002"}, {ffTedad, "1"}, {ffPrice, "210000"}});
        break;
      case kPayment:
        cash(pay->StoredKind(), 1, 101, 1, 0, 0, "500000");
        pay->SET_ADDOesQuery(pay->StoredKind());
        break;
    }
  }
  static int typedLines(Window w) { return w == kVoucher ? 2 : 1; }
  // Lines in the window's work tables.
  int lines(Window w) {
    QStringList tables;
    switch (w) {
      case kVoucher: tables = {TMakeTempTable::SqlName(temp->sTEMPDocumentTABLeName)}; break;
      case kInvoice: tables = {factorSql, dealerSql}; break;
      case kPayment: tables = {cashSql, checkSql, spentSql}; break;
    }
    int n = 0;
    for (const QString& t : tables) n += value("SELECT count(*) FROM " + t).toInt();
    return n;
  }
  // The program ends without closing anything: no close event, no controller
  // clean-up.
  void abnormalEnd() {
    if (doc && doc->frmDoc_Detail) delete doc->frmDoc_Detail.data();
    if (factor && factor->frmFactor) delete factor->frmFactor.data();
    if (pay && pay->frmPay) delete pay->frmPay.data();
    doc.reset();
    factor.reset();
    pay.reset();
    if (methods) {
      methods->bShowingDocumentForm = false;
      methods->bShowingFactorForm = false;
    }
  }
  static QString docName(Window w) {
    return w == kVoucher ? QStringLiteral("سند") : w == kInvoice ? QStringLiteral("فاکتور فروش")
                                                                  : QStringLiteral("رسید دریافت");
  }

  EnterAnswerer enter;
  std::unique_ptr<TDocument> doc;
  std::unique_ptr<TFactors> factor;
  std::unique_ptr<TPayment> pay;
};

// ---------------------------------------------------------------- the year

class NewLinesYearTest : public WorkWindowsTest, public ::testing::WithParamInterface<Window> {};

// A new document's lines belong to the financial year they were typed in:
// another year's new document keeps them for it (unless the user drops them)
// and does not open; back in their year they are offered again.
TEST_P(NewLinesYearTest, ANewDocumentsLinesAreOfferedOnlyInTheYearTheyWereTypedIn) {
  const Window w = GetParam();
  dm->sFinancialYear_Code = QString::number(seeded::kYear);
  ASSERT_TRUE(openNew(w));
  typeLines(w);
  abnormalEnd();

  dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
  enter.entries.clear();
  EXPECT_FALSE(openNew(w));
  ASSERT_EQ(enter.texts().join("\n").toStdString(),
            QStringLiteral("یک %1 ذخیره نشده سال مالی 1403 در حافظه است؛ تکمیل آن تنها در سال مالی 1403 ممکن است. "
                           "آیا آن کنار گذاشته شود ؟")
                .arg(docName(w))
                .toStdString());
  EXPECT_TRUE(enter.entries[0].noFirst);
  EXPECT_EQ(lines(w), typedLines(w));
  abnormalEnd();

  dm->sFinancialYear_Code = QString::number(seeded::kYear);
  enter.entries.clear();
  EXPECT_TRUE(openNew(w));
  EXPECT_EQ(lines(w), typedLines(w)) << enter.texts().join("\n").toStdString();
  for (const QString& said : enter.texts()) EXPECT_FALSE(said.contains("1403")) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, NewLinesYearTest, ::testing::Values(kVoucher, kInvoice, kPayment),
                         [](const ::testing::TestParamInfo<Window>& i) { return std::string(windowName(i.param)); });

// ---------------------------------------------------------------- the receipt's lines

class ReceiptTakeUpTest : public WorkWindowsTest {
 protected:
  // A check typed on the new receipt through its own dialog.
  void typeCheck(const QString& number, const QString& money) {
    bool shown = false;
    whenShown<TfrmPayCheckDaryaft>(
        [&](TfrmPayCheckDaryaft* d) {
          d->edCheckNum->setText(number);
          d->edMonay->SetValue(money);
          d->edDate->SetDateValue("1403/03/10");
          d->btnOK->click();
        },
        &shown);
    pay->Check(opInsert);
    ASSERT_TRUE(shown);
  }
  void setParty(qint64 t2) {
    TTolvaneCoding* c = pay->frmPay->edCustomer;
    c->SetKolCode("103");
    c->SetMoeenCode("1");
    c->SetTaf1Code("1");
    c->SetTaf2Code(QString::number(t2));
    pay->PartyCodeEdited();
  }
  QString tabOnTop() const {
    TfrmPayment_Detail* f = pay->frmPay;
    return f->TabSheetMain->tabText(f->TabSheetMain->currentIndex());
  }
};

const QString kNewReceipt = QStringLiteral("یک رسید دریافت ذخیره نشده در حافظه است ، آن را تکمیل می کنید ؟");

// A check typed on a receipt for Ali and not saved when the program ended: the
// next new receipt asks for it as the invoice and the voucher ask (opening on
// the answer that keeps it) and shows it on its tab with the party it was
// typed for, so it is saved for Ali; answered "No", the next receipt, typed
// for another party, carries nothing of it.
TEST_F(ReceiptTakeUpTest, ALostReceiptsLinesAreAskedForAndComeBackOnTheirTabWithTheirParty) {
  ASSERT_TRUE(openNew(kPayment));
  setParty(seeded::kPartyAli);
  typeCheck("00777", "500000");
  ASSERT_EQ(lines(kPayment), 1);
  abnormalEnd();

  enter.entries.clear();
  ASSERT_TRUE(openNew(kPayment));
  ASSERT_EQ(enter.texts().join("\n").toStdString(), kNewReceipt.toStdString());
  EXPECT_FALSE(enter.entries[0].noFirst);
  TfrmPayment_Detail* f = pay->frmPay;
  EXPECT_EQ(tabOnTop(), "چک ها (1)");
  EXPECT_EQ(f->edCustomer->GetCodeing(), "103-1-1-1");
  EXPECT_EQ(f->edHesbName->text(), methods->GetHesab_Name("103", "1", "1", "1"));
  EXPECT_EQ(f->edSUM_Check->text(), "500,000");
  ASSERT_TRUE(pay->Save_Payment(f->sPayID)) << enter.texts().join("\n").toStdString();
  EXPECT_EQ(rows("SELECT H.Kol || '-' || H.Moeen || '-' || H.Taf1 || '-' || H.Taf2 || '|' || C.Check_Money "
                 "FROM tbl_Payment_Header AS H JOIN tbl_Check AS C ON C.PayID = H.PayID WHERE C.Check_Number = '00777'"),
            QStringList{"103-1-1-1|500000"});
  abnormalEnd();

  // typed again, ended again, and this time dropped
  ASSERT_TRUE(openNew(kPayment));
  setParty(seeded::kPartyAli);
  typeCheck("00778", "500000");
  abnormalEnd();
  enter.entries.clear();
  enter.answers = {false};
  ASSERT_TRUE(openNew(kPayment));
  EXPECT_EQ(enter.texts().join("\n").toStdString(), kNewReceipt.toStdString());
  EXPECT_EQ(lines(kPayment), 0);
  EXPECT_EQ(tabOnTop(), "نقدی");
  setParty(seeded::kPartyAlpha);
  cash(1, 1, 101, 1, 0, 0, "40000");
  pay->SET_ADDOesQuery(pay->StoredKind());
  ASSERT_TRUE(pay->Save_Payment(pay->frmPay->sPayID));
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Check WHERE Check_Number = '00778'"), "0");
}

}  // namespace
