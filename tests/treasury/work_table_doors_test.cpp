// Every way into a document window that fills its work tables asks first
// when the tables hold what the user typed and did not save: a new
// document's lines or an unsaved edit that an abnormal end left there. The
// voucher, the invoice and the receipt, each opened from every door it has.
#include <QApplication>
#include <functional>

#include "PaymentFixture.h"
#include "controls/TTolvaneCoding.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "lookups/TMainMethods.h"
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

}  // namespace
