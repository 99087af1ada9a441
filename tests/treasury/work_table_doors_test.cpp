// Every way into a document window that fills its work tables asks first
// when the tables hold what the user typed and did not save: a new
// document's lines or an unsaved edit that an abnormal end left there. The
// voucher, the invoice and the receipt, each opened from every door it has.
#include <QApplication>
#include <functional>

#include "BoxKeys.h"
#include "PaymentFixture.h"
#include "PictureCheck.h"
#include "ReportFakes.h"
#include "TreasuryLauncher.h"
#include "accountcard/TAccountCard.h"
#include "accountcard/TfrmAccountCard.h"
#include "doclist/TDocumentList.h"
#include "doclist/TDocumentSearch.h"
#include "excel/TExcelOprations_Thread.h"
#include "factorlist/TFactoreList.h"
#include "factorlist/TfrmFactorr_List.h"
#include "filter/TMainFilter.h"
#include "forms/TPagedListModel.h"
#include "invoice/InvoiceEntries.h"
#include "kardex/TKardexGoodsPerson.h"
#include "kardex/TfrmKardexGoodsPerson.h"
#include "opening/TAvalDore.h"
#include "payment/TfrmFilterPaymentList.h"
#include "payment/TfrmPayment_List.h"
#include "report/ReportUi.h"
#include "turnover/TRizGardeshHesab.h"
#include "turnover/TfrmRizGardeshHesab.h"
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

using K = testsupport::BoxKey;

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
  // The window's work tables.
  QStringList tablesOf(Window w) {
    switch (w) {
      case kVoucher: return {TMakeTempTable::SqlName(temp->sTEMPDocumentTABLeName)};
      case kInvoice: return {factorSql, dealerSql};
      case kPayment: return {cashSql, checkSql, spentSql};
    }
    return {};
  }
  // Lines in the window's work tables.
  int lines(Window w) {
    int n = 0;
    for (const QString& t : tablesOf(w)) n += value("SELECT count(*) FROM " + t).toInt();
    return n;
  }
  // The window's work tables, their lines in order.
  QStringList content(Window w) {
    QStringList out;
    for (const QString& t : tablesOf(w)) out << rows("SELECT (to_jsonb(W) - 'id')::text FROM " + t + " AS W ORDER BY W.id");
    return out;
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
  {
    testsupport::PictureCheck pic(f, QSize(1600, 1000));
    pic.save(QStringLiteral("receipt_lost_check_taken_up"));
    EXPECT_TRUE(pic.Visible(f->edHesbName));
    EXPECT_TRUE(pic.Visible(f->DBGrid_Check));
  }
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

// ---------------------------------------------------------------- a document given up

// The lines of a document the user gave up go with it, whatever their kind,
// and the next way in offers nothing; a question of giving up answered «خیر»
// or put off leaves the window and its lines as they were.
enum LineKind { kCashLine, kCardLine, kCheckLine, kSpentCheckLine, kGoodsAndVisitor, kVoucherLine };
enum GiveUpWay {
  kEscKey,       // Esc on the receipt window
  kCloseButton,  // the receipt window's close button
  kNewCommand,   // the invoice's or the voucher's new-document command
};

struct GiveUpCase {
  const char* id;
  Window window;
  TPayKind kind;  // a receipt or a payment
  LineKind line;
  GiveUpWay way;
  QList<K> keys;  // at the question of giving up
  bool givenUp;
};

std::ostream& operator<<(std::ostream& o, const GiveUpCase& c) { return o << c.id; }

const QString kGiveUpQ = QStringLiteral("اطلاعات وارد شده ذخیره نشده است. از آن صرف نظر می کنید ؟");
const QString kGiveUpInvoiceQ = QStringLiteral("آیا از فاکتور خارج می شوید ؟");
const QString kGiveUpVoucherQ = QStringLiteral("از تکمیل سند انصراف می دهید ؟");

const GiveUpCase kGiveUpCases[] = {
    {"ReceiptCashByEsc", kPayment, pkDaryaft, kCashLine, kEscKey, {K::Yes}, true},
    {"ReceiptCardByTheCloseButton", kPayment, pkDaryaft, kCardLine, kCloseButton, {K::Yes}, true},
    {"ReceiptCheckByEsc", kPayment, pkDaryaft, kCheckLine, kEscKey, {K::Yes}, true},
    {"ReceiptCheckByTheCloseButton", kPayment, pkDaryaft, kCheckLine, kCloseButton, {K::Yes}, true},
    {"PaymentCheckByEsc", kPayment, pkPardakht, kCheckLine, kEscKey, {K::Yes}, true},
    {"PaymentSpentCheckByEsc", kPayment, pkPardakht, kSpentCheckLine, kEscKey, {K::Yes}, true},
    {"ReceiptCheckKeptAtNo", kPayment, pkDaryaft, kCheckLine, kEscKey, {K::No}, false},
    {"ReceiptCheckKeptAtEnter", kPayment, pkDaryaft, kCheckLine, kEscKey, {K::Enter}, false},
    {"ReceiptCheckKeptAtEsc", kPayment, pkDaryaft, kCheckLine, kEscKey, {K::Esc}, false},
    {"ReceiptCheckKeptAtTheBoxsClose", kPayment, pkDaryaft, kCheckLine, kCloseButton, {K::Close}, false},
    {"InvoiceGoodsAndVisitor", kInvoice, pkDaryaft, kGoodsAndVisitor, kNewCommand, {K::Yes}, true},
    {"InvoiceKeptAtEsc", kInvoice, pkDaryaft, kGoodsAndVisitor, kNewCommand, {K::Esc}, false},
    {"VoucherLine", kVoucher, pkDaryaft, kVoucherLine, kNewCommand, {K::Yes}, true},
    {"VoucherKeptAtEsc", kVoucher, pkDaryaft, kVoucherLine, kNewCommand, {K::Esc}, false},
};

class GiveUpTest : public WorkWindowsTest, public ::testing::WithParamInterface<GiveUpCase> {
 protected:
  // A line of the kind, as its dialog or grid writes it into the open window's tables.
  void typeLine(LineKind l, int kind) {
    switch (l) {
      case kCashLine: cash(kind, 1, 101, 1, 0, 0, "500000"); break;
      case kCardLine: cash(kind, 2, 102, 1, 0, seeded::kBankMellat, "400000"); break;
      case kCheckLine: check(kind, "00991", "", "300000"); break;
      case kSpentCheckLine: spend(value("SELECT min(Check_ROW) FROM tbl_Check WHERE Check_Kind = 1 AND Check_Status = 1").toInt()); break;
      case kGoodsAndVisitor:
        factor->Rows()->AppendRow({{ffGoodsCode, "1002"}, {ffTedad, "1"}, {ffPrice, "210000"}});
        exec("INSERT INTO " + dealerSql + " (KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, PRCT, PRC) "
             "VALUES (103, 1, 1, 2, 'ویزیتور', 5, 10500)");
        break;
      case kVoucherLine:
        doc->Lines()->AppendLine({{"Kol", 101}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", "700"},
                                  {"Bes", "0"}});
        break;
    }
  }
};

TEST_P(GiveUpTest, ADocumentGivenUpTakesAllItsLinesWithIt) {
  const GiveUpCase& c = GetParam();
  testsupport::BoxKeyAnswerer box;
  MessageService::setAnswerer(&box);
  box.keys = c.keys;
  int linesLeft = -1;
  bool stillOpen = false;
  switch (c.window) {
    case kPayment: {
      pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
      pay->PayKind = c.kind;
      pay->PayMode = pmInsert;
      bool ran = false;
      whenShown<TfrmPayment_Detail>(
          [&](TfrmPayment_Detail* f) {
            typeLine(c.line, pay->StoredKind());
            pay->SET_ADDOesQuery(pay->StoredKind());
            if (c.way == kEscKey) key(Qt::Key_Escape);
            else f->close();
            stillOpen = f->isVisible();
            linesLeft = lines(kPayment);
            // what is left open goes without a question, as the end of the program would leave it
            if (f->isVisible()) f->done(QDialog::Rejected);
          },
          &ran);
      pay->ShowPayment_Detail_Form(QString(), true);
      ASSERT_TRUE(ran);
      EXPECT_EQ(box.texts(), QStringList{kGiveUpQ});
      break;
    }
    case kInvoice:
    case kVoucher:
      ASSERT_TRUE(openNew(c.window));
      typeLine(c.line, 0);
      box.entries.clear();
      if (c.window == kInvoice) factor->frmFactor->NewCommand();
      else doc->frmDoc_Detail->NewCommand();
      EXPECT_EQ(box.texts(), QStringList{c.window == kInvoice ? kGiveUpInvoiceQ : kGiveUpVoucherQ});
      linesLeft = lines(c.window);
      break;
  }
  EXPECT_EQ(stillOpen, !c.givenUp && c.window == kPayment);
  const int typed = c.line == kGoodsAndVisitor ? 2 : 1;
  EXPECT_EQ(linesLeft, c.givenUp ? 0 : typed);
  abnormalEnd();

  // the next way in: nothing offered when given up, the lines otherwise
  box.entries.clear();
  box.keys.clear();
  if (c.window == kPayment) {
    pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
    pay->PayKind = c.kind;
    pay->PayMode = pmInsert;
    pay->ShowPayment_Detail_Form(QString(), false);
  } else {
    openNew(c.window);
  }
  EXPECT_EQ(box.texts().isEmpty(), c.givenUp) << box.texts().join("\n").toStdString();
  EXPECT_EQ(lines(c.window), c.givenUp ? 0 : typed);
}

INSTANTIATE_TEST_SUITE_P(Windows, GiveUpTest, ::testing::ValuesIn(kGiveUpCases),
                         [](const ::testing::TestParamInfo<GiveUpCase>& i) { return std::string(i.param.id); });

// ---------------------------------------------------------------- the doors

// The ways into a window that fill its work tables. kOtherDocument: the
// invoice's voucher (F2), the voucher's invoice (F2), the invoice's settlement.
enum Door { kNewDocument, kList, kSearch, kCard, kReportRow, kOtherDocument, kPrior, kNext, kTypedNumber };
// What the work tables held when the program ended: a new document's lines,
// or an unsaved edit of a saved one (voucher 1, sale 2, receipt 3).
enum Before { kTyped, kEdited };
// What the window then shows.
enum Opens {
  kNone,         // it does not open: the lines stay for their own place
  kTheNewLines,  // a new document on the lines kept
  kTheEdit,      // the edit of the saved document, taken up
  kTheAsked,     // the saved document the door asked for
};

struct DoorCase {
  std::string id;
  Window window;
  Door door;
  Before before;
  QList<K> keys;        // pressed at the program's message box; empty: Enter on every question
  QString said;         // the questions, one a line
  bool noFirst;         // the first opens on "خیر"
  Opens opens;
  const char* number;   // the document the window shows
  int lines;            // lines in the work tables then
  bool putOff = false;  // the first question put off: the tables as they were, asked again at the next way in
};

std::ostream& operator<<(std::ostream& o, const DoorCase& c) { return o << c.id; }

QString editQuestion(const QString& name, int n) {
  return name + QStringLiteral(" شماره %1 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است، آیا اصلاح آن را تکمیل می "
                               "نمایید ؟")
                    .arg(n);
}
QString lines2(const QString& a, const QString& b) { return a + "\n" + b; }
const QString kNewVoucherQ = QStringLiteral("یک سند ذخیره نشده در حافظه موجود می باشد، آیا آن را تکمیل می نمایید ؟");
const QString kNewInvoiceQ = QStringLiteral("یک فاکتور ذخیره نشده در  حافظه است ، آن را تکمیل می کنید ؟");
const QString kLeaveVoucher = QStringLiteral("از تکمیل سند انصراف می دهید ؟");
const QString kLeaveInvoice = QStringLiteral("آیا از فاکتور خارج می شوید ؟");
const QString kVoucherEdit = editQuestion(QStringLiteral("سند"), 1);
const QString kSaleEdit = editQuestion(QStringLiteral("فاکتور فروش"), 2);
const QString kReceiptEdit = editQuestion(QStringLiteral("رسید دریافت"), 3);
const QString kReceiptElsewhere = QStringLiteral(
    "یک رسید دریافت ذخیره نشده در حافظه است؛ تکمیل آن تنها در پنجره رسید دریافت ممکن است. آیا آن کنار گذاشته شود ؟");
const QString kReceiptEditElsewhere = QStringLiteral(
    "رسید دریافت شماره 3 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است؛ تکمیل آن تنها در پنجره رسید دریافت ممکن است. "
    "آیا این اصلاحات کنار گذاشته شود ؟");

// The voucher: a new one is number 6; voucher 1 (5 lines) edited; the doors
// ask for voucher 3 (sale 1's, 2 lines). The invoice: a new sale is number 4;
// sale 2 edited; the doors ask for sale 1. The receipt: receipt 3 (a cash line)
// edited; the doors ask for receipt 2 (a check); the settlement of sale 1 is
// receipt 1, of another place (an invoice's settlement).
const DoorCase kDoorCases[] = {
    {"VoucherNewTyped", kVoucher, kNewDocument, kTyped, {}, kNewVoucherQ, false, kTheNewLines, "6", 2},
    {"VoucherNewEdited", kVoucher, kNewDocument, kEdited, {}, kVoucherEdit, false, kTheEdit, "1", 5},
    {"VoucherListTyped", kVoucher, kList, kTyped, {}, kNewVoucherQ, false, kTheNewLines, "6", 2},
    {"VoucherListTypedDropped", kVoucher, kList, kTyped, {K::No}, kNewVoucherQ, false, kTheAsked, "3", 2},
    {"VoucherListEdited", kVoucher, kList, kEdited, {}, kVoucherEdit, false, kTheEdit, "1", 5},
    {"VoucherListEditDropped", kVoucher, kList, kEdited, {K::No}, kVoucherEdit, false, kTheAsked, "3", 2},
    {"VoucherSearchTyped", kVoucher, kSearch, kTyped, {}, kNewVoucherQ, false, kTheNewLines, "6", 2},
    {"VoucherSearchTypedDropped", kVoucher, kSearch, kTyped, {K::No}, kNewVoucherQ, false, kTheAsked, "3", 2},
    {"VoucherSearchEdited", kVoucher, kSearch, kEdited, {}, kVoucherEdit, false, kTheEdit, "1", 5},
    {"VoucherSearchEditDropped", kVoucher, kSearch, kEdited, {K::No}, kVoucherEdit, false, kTheAsked, "3", 2},
    {"VoucherCardTyped", kVoucher, kCard, kTyped, {}, kNewVoucherQ, false, kTheNewLines, "6", 2},
    {"VoucherCardTypedDropped", kVoucher, kCard, kTyped, {K::No}, kNewVoucherQ, false, kTheAsked, "3", 2},
    {"VoucherCardEdited", kVoucher, kCard, kEdited, {}, kVoucherEdit, false, kTheEdit, "1", 5},
    {"VoucherCardEditDropped", kVoucher, kCard, kEdited, {K::No}, kVoucherEdit, false, kTheAsked, "3", 2},
    {"VoucherReportRowTyped", kVoucher, kReportRow, kTyped, {}, kNewVoucherQ, false, kTheNewLines, "6", 2},
    {"VoucherReportRowTypedDropped", kVoucher, kReportRow, kTyped, {K::No}, kNewVoucherQ, false, kTheAsked, "3", 2},
    {"VoucherReportRowEdited", kVoucher, kReportRow, kEdited, {}, kVoucherEdit, false, kTheEdit, "1", 5},
    {"VoucherReportRowEditDropped", kVoucher, kReportRow, kEdited, {K::No}, kVoucherEdit, false, kTheAsked, "3", 2},
    {"VoucherOfTheInvoiceTyped", kVoucher, kOtherDocument, kTyped, {}, kNewVoucherQ, false, kTheNewLines, "6", 2},
    {"VoucherOfTheInvoiceTypedDropped", kVoucher, kOtherDocument, kTyped, {K::No}, kNewVoucherQ, false, kTheAsked,
     "3", 2},
    {"VoucherOfTheInvoiceEdited", kVoucher, kOtherDocument, kEdited, {}, kVoucherEdit, false, kTheEdit, "1", 5},
    {"VoucherOfTheInvoiceEditDropped", kVoucher, kOtherDocument, kEdited, {K::No}, kVoucherEdit, false, kTheAsked,
     "3", 2},
    {"VoucherPriorTyped", kVoucher, kPrior, kTyped, {}, lines2(kNewVoucherQ, kLeaveVoucher), false, kTheNewLines,
     "6", 2},
    {"VoucherPriorTypedDropped", kVoucher, kPrior, kTyped, {K::Yes, K::Yes}, lines2(kNewVoucherQ, kLeaveVoucher), false,
     kTheAsked, "5", 3},
    {"VoucherNextEdited", kVoucher, kNext, kEdited, {}, lines2(kVoucherEdit, kLeaveVoucher), false, kTheEdit, "1", 5},
    {"VoucherNextEditDropped", kVoucher, kNext, kEdited, {K::Yes, K::Yes}, lines2(kVoucherEdit, kLeaveVoucher), false,
     kTheAsked, "2", 2},
    {"VoucherTypedNumberTyped", kVoucher, kTypedNumber, kTyped, {}, lines2(kNewVoucherQ, kLeaveVoucher), false,
     kTheNewLines, "6", 2},
    {"VoucherTypedNumberTypedDropped", kVoucher, kTypedNumber, kTyped, {K::Yes, K::Yes},
     lines2(kNewVoucherQ, kLeaveVoucher), false, kTheAsked, "3", 2},

    {"InvoiceNewTyped", kInvoice, kNewDocument, kTyped, {}, kNewInvoiceQ, false, kTheNewLines, "4", 1},
    {"InvoiceNewEdited", kInvoice, kNewDocument, kEdited, {}, kSaleEdit, false, kTheEdit, "2", 1},
    {"InvoiceListTyped", kInvoice, kList, kTyped, {}, kNewInvoiceQ, false, kTheNewLines, "4", 1},
    {"InvoiceListTypedDropped", kInvoice, kList, kTyped, {K::No}, kNewInvoiceQ, false, kTheAsked, "1", 1},
    {"InvoiceListEdited", kInvoice, kList, kEdited, {}, kSaleEdit, false, kTheEdit, "2", 1},
    {"InvoiceListEditDropped", kInvoice, kList, kEdited, {K::No}, kSaleEdit, false, kTheAsked, "1", 1},
    {"InvoiceGoodsCardTyped", kInvoice, kCard, kTyped, {}, kNewInvoiceQ, false, kTheNewLines, "4", 1},
    {"InvoiceGoodsCardTypedDropped", kInvoice, kCard, kTyped, {K::No}, kNewInvoiceQ, false, kTheAsked, "1", 1},
    {"InvoiceGoodsCardEdited", kInvoice, kCard, kEdited, {}, kSaleEdit, false, kTheEdit, "2", 1},
    {"InvoiceGoodsCardEditDropped", kInvoice, kCard, kEdited, {K::No}, kSaleEdit, false, kTheAsked, "1", 1},
    {"InvoiceReportRowTyped", kInvoice, kReportRow, kTyped, {}, kNewInvoiceQ, false, kTheNewLines, "4", 1},
    {"InvoiceReportRowTypedDropped", kInvoice, kReportRow, kTyped, {K::No}, kNewInvoiceQ, false, kTheAsked, "1", 1},
    {"InvoiceReportRowEdited", kInvoice, kReportRow, kEdited, {}, kSaleEdit, false, kTheEdit, "2", 1},
    {"InvoiceReportRowEditDropped", kInvoice, kReportRow, kEdited, {K::No}, kSaleEdit, false, kTheAsked, "1", 1},
    {"InvoiceOfTheVoucherTyped", kInvoice, kOtherDocument, kTyped, {}, kNewInvoiceQ, false, kTheNewLines, "4", 1},
    {"InvoiceOfTheVoucherTypedDropped", kInvoice, kOtherDocument, kTyped, {K::No}, kNewInvoiceQ, false, kTheAsked,
     "1", 1},
    {"InvoiceOfTheVoucherEdited", kInvoice, kOtherDocument, kEdited, {}, kSaleEdit, false, kTheEdit, "2", 1},
    {"InvoiceOfTheVoucherEditDropped", kInvoice, kOtherDocument, kEdited, {K::No}, kSaleEdit, false, kTheAsked, "1",
     1},
    {"InvoicePriorTyped", kInvoice, kPrior, kTyped, {}, lines2(kNewInvoiceQ, kLeaveInvoice), false, kTheNewLines,
     "4", 1},
    {"InvoicePriorTypedDropped", kInvoice, kPrior, kTyped, {K::Yes, K::Yes}, lines2(kNewInvoiceQ, kLeaveInvoice), false,
     kTheAsked, "3", 1},
    {"InvoicePriorEdited", kInvoice, kPrior, kEdited, {}, lines2(kSaleEdit, kLeaveInvoice), false, kTheEdit, "2", 1},
    {"InvoiceNextEditDropped", kInvoice, kNext, kEdited, {K::Yes, K::Yes}, lines2(kSaleEdit, kLeaveInvoice), false,
     kTheAsked, "3", 1},
    {"InvoiceTypedNumberTyped", kInvoice, kTypedNumber, kTyped, {}, lines2(kNewInvoiceQ, kLeaveInvoice), false,
     kTheNewLines, "4", 1},
    {"InvoiceTypedNumberTypedDropped", kInvoice, kTypedNumber, kTyped, {K::Yes, K::Yes},
     lines2(kNewInvoiceQ, kLeaveInvoice), false, kTheAsked, "1", 1},

    {"ReceiptNewTyped", kPayment, kNewDocument, kTyped, {}, kNewReceipt, false, kTheNewLines, "0", 1},
    {"ReceiptNewEdited", kPayment, kNewDocument, kEdited, {}, kReceiptEdit, false, kTheEdit, "3", 1},
    {"ReceiptListTyped", kPayment, kList, kTyped, {}, kNewReceipt, false, kTheNewLines, "0", 1},
    {"ReceiptListTypedDropped", kPayment, kList, kTyped, {K::No}, kNewReceipt, false, kTheAsked, "2", 1},
    {"ReceiptListEdited", kPayment, kList, kEdited, {}, kReceiptEdit, false, kTheEdit, "3", 1},
    {"ReceiptListEditDropped", kPayment, kList, kEdited, {K::No}, kReceiptEdit, false, kTheAsked, "2", 1},
    {"ReceiptCardTyped", kPayment, kCard, kTyped, {}, kNewReceipt, false, kTheNewLines, "0", 1},
    {"ReceiptCardTypedDropped", kPayment, kCard, kTyped, {K::No}, kNewReceipt, false, kTheAsked, "2", 1},
    {"ReceiptCardEdited", kPayment, kCard, kEdited, {}, kReceiptEdit, false, kTheEdit, "3", 1},
    {"ReceiptCardEditDropped", kPayment, kCard, kEdited, {K::No}, kReceiptEdit, false, kTheAsked, "2", 1},
    {"ReceiptReportRowTyped", kPayment, kReportRow, kTyped, {}, kNewReceipt, false, kTheNewLines, "0", 1},
    {"ReceiptReportRowTypedDropped", kPayment, kReportRow, kTyped, {K::No}, kNewReceipt, false, kTheAsked, "2", 1},
    {"ReceiptReportRowEdited", kPayment, kReportRow, kEdited, {}, kReceiptEdit, false, kTheEdit, "3", 1},
    {"ReceiptReportRowEditDropped", kPayment, kReportRow, kEdited, {K::No}, kReceiptEdit, false, kTheAsked, "2", 1},
    {"ReceiptSettlementTyped", kPayment, kOtherDocument, kTyped, {}, kReceiptElsewhere, true, kNone, "", 1},
    {"ReceiptSettlementTypedDropped", kPayment, kOtherDocument, kTyped, {K::Yes}, kReceiptElsewhere, true, kTheAsked,
     "1", 0},
    {"ReceiptSettlementEdited", kPayment, kOtherDocument, kEdited, {}, kReceiptEditElsewhere, true, kNone, "", 1},
    {"ReceiptSettlementEditDropped", kPayment, kOtherDocument, kEdited, {K::Yes}, kReceiptEditElsewhere, true,
     kTheAsked, "1", 0},
};

// The doors again with the question put off by Esc or the box's close button:
// at the first question nothing opens, the lines stay as they were and the
// next way in asks again; at «قبلی», «بعدی» or a typed number's question the
// window stays on its lines, as at Enter.
std::vector<DoorCase> doorCases() {
  std::vector<DoorCase> all(std::begin(kDoorCases), std::end(kDoorCases));
  for (const DoorCase& c : kDoorCases) {
    if (!c.keys.isEmpty() || c.said.isEmpty()) continue;
    for (K k : {K::Esc, K::Close}) {
      DoorCase first = c;
      first.id += testsupport::BoxKeyName(k);
      first.keys = {k};
      first.said = c.said.section('\n', 0, 0);
      first.opens = kNone;
      first.putOff = true;
      all.push_back(first);
      if (!c.said.contains('\n')) continue;
      DoorCase leave = c;
      leave.id += std::string(testsupport::BoxKeyName(k)) + "AtLeaving";
      leave.keys = {K::Enter, k};
      all.push_back(leave);
    }
  }
  return all;
}

// What a window showed once its door opened it.
struct Seen {
  bool opened = false;
  bool isNew = false;
  bool editable = false;
  QString number;
  int lines = -1;
};

// The windows' doors and the start-up's entries they open windows through.
class DoorsFixture : public WorkWindowsTest {
 protected:
  void SetUp() override {
    WorkWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&ReportUi::setPresenter, &presenter);
    hooks.install(&ExcelExportUi::setUi, &excelUi);
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1600, 1000); });
    hooks.set(TAccountCard::bShowWindows, false);
    // the start-up's entries: the invoice and the receipt open from the ledger's windows
    hooks.set(TDocument::ShowFactorHook, TDocument::ShowFactorHook);
    hooks.set(TAvalDore::OpeningStockHook, TAvalDore::OpeningStockHook);
    hooks.set(TFactors::SettlementHook, TFactors::SettlementHook);
    hooks.set(TDocumentList::ShowPaymentHook, TDocumentList::ShowPaymentHook);
    hooks.set(TAccountCard::ShowPaymentHook, TAccountCard::ShowPaymentHook);
    hooks.set(TRizGardeshHesab::ShowPaymentHook, TRizGardeshHesab::ShowPaymentHook);
    useLauncher();
    InvoiceEntries::Register(*launcher);
    TreasuryLauncher::RegisterPaymentEntries(*launcher);
  }

  // The program ends while the window holds a new document's lines or an
  // unsaved edit of voucher 1, sale 2 or receipt 3.
  void before(Window w, Before b) {
    if (b == kTyped) {
      ASSERT_TRUE(openNew(w));
      typeLines(w);
    } else {
      switch (w) {
        case kVoucher:
          doc = std::make_unique<TDocument>(nullptr, dm.get(), temp->sTEMPDocumentTABLeName);
          doc->Show_Document_Detail("1", dEditMode, false);
          doc->frmDoc_Detail->EditToggle();
          ASSERT_EQ(doc->ViewDocMode, vEditableMode);
          doc->Lines()->SetField(0, "Comment", "اصلاح شده");
          break;
        case kInvoice:
          factor = std::make_unique<TFactors>(nullptr, dm.get(), factorTable, dealerTable);
          factor->FactorTitleCode = 1;
          factor->Show_Factor_Detail("2", fEditMode, false, false);
          factor->MakeFactor_Editable(true);
          factor->Rows()->SetField(0, ffGoodsComment, "اصلاح شده");
          break;
        case kPayment:
          // receipt 3: a cash line from Ali
          cash(1, 1, 101, 1, 0, 0, "300000");
          ASSERT_EQ(save(0, 0, 1), "3|6");
          pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
          pay->PayKind = pkDaryaft;
          pay->PayMode = pmEdit;
          pay->ShowPayment_Detail_Form("3", false);
          pay->ChangeForminEditMode(true);
          exec("UPDATE " + cashSql + " SET Comment = 'اصلاح شده'");
          break;
      }
    }
    abnormalEnd();
  }

  Seen seeVoucher(TDocument* v) {
    Seen s;
    if (!v || !v->frmDoc_Detail) return s;
    s.opened = true;
    s.isNew = v->DocMode == dInsertMode;
    s.editable = v->ViewDocMode == vEditableMode;
    s.number = v->Header.sNumber;
    s.lines = lines(kVoucher);
    return s;
  }
  Seen seeInvoice(TFactors* f) {
    Seen s;
    if (!f || !f->frmFactor) return s;
    s.opened = true;
    s.isNew = f->FactorDataMode == fInsertMode;
    s.editable = f->FactorViewMode == fEditableMode;
    s.number = f->frmFactor->edFactor_Num->text();
    s.lines = lines(kInvoice);
    return s;
  }
  Seen seeReceipt(TfrmPayment_Detail* f) {
    Seen s;
    if (!f) return s;
    s.opened = true;
    s.number = f->sPayID.trimmed().isEmpty() ? QStringLiteral("0") : f->sPayID.trimmed();
    s.isNew = s.number == "0";
    s.editable = f->mnuSave->isEnabled();
    s.lines = lines(kPayment);
    return s;
  }
  // The voucher window a door left open (modeless), read and closed.
  Seen openVoucherWindow() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TfrmDocument_Detail*>(t)) {
        const Seen s = seeVoucher(f->Doc());
        delete f;
        return s;
      }
    return Seen();
  }
  // A modal invoice or receipt window, read and closed once it shows.
  QPointer<QTimer> watchModal(Window w, Seen& s) {
    if (w == kInvoice)
      return whenShown<TfrmFactor_Detail>([this, &s](TfrmFactor_Detail* f) {
        s = seeInvoice(f->Factor());
        f->done(QDialog::Rejected);
      });
    return whenShown<TfrmPayment_Detail>([this, &s](TfrmPayment_Detail* f) {
      s = seeReceipt(f);
      f->done(QDialog::Rejected);
    });
  }
  static TData account(const QString& k, const QString& m, const QString& t1, const QString& t2) {
    TData d;
    for (int i = 0; i < kDataKindCount; ++i) d[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
    d[dkAccKCode] = k, d[dkAccMCode] = m, d[dkAccT1Code] = t1, d[dkAccT2Code] = t2, d[dkAccountName] = "حساب";
    return d;
  }
  // The detailed turnover of an account, the row with `field` = `value`
  // opened as its menu opens it.
  void turnoverRow(const QString& t2, const QString& field, const QString& value, bool onlyDocument,
                   const std::function<void()>& then = {}) {
    TRizGardeshHesab riz(nullptr, dm.get());
    riz.SetValues(account("103", "1", "1", t2));
    bool ran = false;
    whenShown<TfrmRizGardeshHesab>(
        [&](TfrmRizGardeshHesab* f) {
          ASSERT_TRUE(f->DBGridList->Locate(field, value));
          riz.Pop_OpenOtherForms(onlyDocument);
          if (then) then();
          f->close();
        },
        &ran);
    riz.ShowRizGardeshHesab(false);
    EXPECT_TRUE(ran);
  }
  // The account card of an account, its row with `field` = `value`.
  TfrmAccountCard* cardRow(TAccountCard& card, const QString& t2, const QString& field, const QString& value) {
    card.Show_AccountCard_ByParams(accSimple, "1", "103", "1", "1", t2, "0", "حساب", "1403/01/01", "1403/12/30");
    TfrmAccountCard* w = card.frmAccCard;
    EXPECT_TRUE(w && w->DBGridList->Locate(field, value));
    return w;
  }

  Seen voucherDoor(Door d) {
    switch (d) {
      case kNewDocument:
        openNew(kVoucher);
        return seeVoucher(doc.get());
      case kList: {
        TDocumentList list(nullptr, dm.get());
        list.FData[dkYearCode] = "1";
        list.FData[dkSDocNum] = "0";
        list.FData[dkEDocNum] = "0";
        list.ReadDocumentList();
        list.FForm_DocumentList->GotoRow(list.FForm_DocumentList->Model->FindLocate("3"));
        list.ShowDocument();
        return openVoucherWindow();
      }
      case kSearch: {
        TDocumentSearch search(nullptr, dm.get());
        search.FData[dkYearCode] = "1";
        search.CreateForm();
        search.ReadArticles(false);
        TfrmDocumentSearch* f = search.Form_DocumentSearch;
        for (int r = 0; r < f->Model->rowCount(); ++r)
          if (f->Model->Field(r, "Sanad_Num").toString() == "3") {
            f->GotoRow(r);
            break;
          }
        search.ShowDocument();
        return openVoucherWindow();
      }
      case kCard: {
        TAccountCard card(nullptr, dm.get());
        TfrmAccountCard* w = cardRow(card, "1", "Sanad_Num", "3");
        card.View_Sanad(w);
        return seeVoucher(card.findChild<TDocument*>());
      }
      case kReportRow: {
        Seen s;
        turnoverRow("1", "Sanad_Num", "3", true, [&] { s = openVoucherWindow(); });
        return s;
      }
      case kOtherDocument: {
        TFactors sale(nullptr, dm.get(), factorTable, dealerTable);
        sale.FactorTitleCode = 1;
        sale.Show_Factor_Detail("1", fEditMode, false, false);
        sale.Show_Document(sale.frmFactor->edSanad_Num->text());
        return seeVoucher(sale.findChild<TDocument*>());
      }
      case kPrior:
      case kNext:
      case kTypedNumber:
        if (!openNew(kVoucher)) return Seen();
        if (d == kPrior) doc->frmDoc_Detail->PriorDocument();
        if (d == kNext) doc->frmDoc_Detail->NextDocument();
        if (d == kTypedNumber) {
          doc->frmDoc_Detail->edSanadNum->setText("3");
          doc->frmDoc_Detail->NumberBoxExit();
        }
        return seeVoucher(doc.get());
    }
    return Seen();
  }

  Seen invoiceDoor(Door d) {
    Seen s;
    QPointer<QTimer> wait;
    switch (d) {
      case kNewDocument:
        openNew(kInvoice);
        return seeInvoice(factor.get());
      case kList: {
        TData v;
        v[dkYearCode] = "1";
        v[dkTitleCode] = "1";
        v[dkTitleName] = "فاکتور فروش";
        v[dkSFactDate] = "1403/01/01";
        v[dkEFactDate] = "1403/12/30";
        v[dkSFactNum] = "0";
        v[dkEFactNum] = "0";
        TFactoreList list(nullptr, dm.get());
        list.SetValues(v);
        EXPECT_TRUE(list.OpenList(false));
        list.FData = v;
        list.FillADOQuery();
        list.FForm_FactoreList->GotoRow(list.FForm_FactoreList->Model->FindLocate("1"));
        wait = watchModal(kInvoice, s);
        list.ShowFactor();
        break;
      }
      case kCard: {
        TData v;
        v[dkYearCode] = "1";
        v[dkGoodsCode] = "1001";
        v[dkGoodsName] = "شیر پاستوریزه";
        v[dkStoreCode] = "0";
        v[dkSFactDate] = "1403/01/01";
        v[dkEFactDate] = "1403/12/30";
        TKardexGoodsPerson card(nullptr, dm.get());
        card.kkKind = kkGoods;
        card.OrgenizeFields_Filter();
        card.FFilter_OBJ->SetCheckBox("0", 0);
        card.FFilter_OBJ->SetCheckBox("0", 1);
        EXPECT_TRUE(card.OpenKardex(kkGoods, &v));
        const TPagedListModel* m = card.frmKardex->Model;
        for (int r = 0; r < m->rowCount(); ++r)
          if (m->Field(r, "TitleCode").toString() == "1" && m->Field(r, "Factor_Num").toString() == "1")
            card.frmKardex->GotoRow(r);
        wait = watchModal(kInvoice, s);
        card.ShowFactor();
        break;
      }
      case kReportRow:
        // the reports' «نمایش جزئیات فاکتور»
        wait = watchModal(kInvoice, s);
        launcher->Entries.Show_FactorByNumber(1, "1");
        break;
      case kOtherDocument: {
        TDocument voucher(nullptr, dm.get());
        voucher.Show_Document_Detail("3", dEditMode, false);
        wait = watchModal(kInvoice, s);
        voucher.Show_Factor();
        break;
      }
      case kSearch:
        break;
      case kPrior:
      case kNext:
      case kTypedNumber:
        if (!openNew(kInvoice)) return Seen();
        if (d == kTypedNumber) {
          factor->frmFactor->edFactor_Num->setText("1");
          factor->frmFactor->NumberBoxExit();
        } else {
          factor->frmFactor->NavigateInFactors(d == kNext);
        }
        return seeInvoice(factor.get());
    }
    if (!s.opened) cancel(wait);
    return s;
  }

  Seen receiptDoor(Door d) {
    Seen s;
    QPointer<QTimer> wait;
    switch (d) {
      case kNewDocument:
        openNew(kPayment);
        return seeReceipt(pay->frmPay);
      case kList: {
        wait = watchModal(kPayment, s);
        whenShown<TfrmFilterPaymentList>([](TfrmFilterPaymentList*) { key(Qt::Key_F2); });
        whenShown<TfrmPayment_List>([](TfrmPayment_List* l) {
          ASSERT_TRUE(l->DBGridList->Locate("PayID", "2"));
          l->btnViewDoc->click();
          l->close();
        });
        TPayment list(nullptr, dm.get());
        list.Show_Payment_List(1);
        break;
      }
      case kCard: {
        TAccountCard card(nullptr, dm.get());
        TfrmAccountCard* w = cardRow(card, "2", "PayID", "2");
        wait = watchModal(kPayment, s);
        card.View_Resid("2", w);
        break;
      }
      case kReportRow:
        wait = watchModal(kPayment, s);
        turnoverRow("2", "PayID", "2", false);
        break;
      case kOtherDocument: {
        // sale 1 settled by receipt 1: «تسویه فاکتور» opens it
        TFactors sale(nullptr, dm.get(), factorTable, dealerTable);
        sale.FactorTitleCode = 1;
        sale.Show_Factor_Detail("1", fEditMode, false, false);
        wait = watchModal(kPayment, s);
        sale.Daryaft_Pardakht();
        break;
      }
      case kSearch:
      case kPrior:
      case kNext:
      case kTypedNumber:
        break;
    }
    if (!s.opened) cancel(wait);
    return s;
  }

  Seen through(Window w, Door d) {
    switch (w) {
      case kVoucher: return voucherDoor(d);
      case kInvoice: return invoiceDoor(d);
      case kPayment: return receiptDoor(d);
    }
    return Seen();
  }

  testsupport::RecordingPresenter presenter;
  testsupport::FakeExcelUi excelUi;
};

class WorkTableDoorsTest : public DoorsFixture, public ::testing::WithParamInterface<DoorCase> {};

// Whichever way the window is opened, lines the user typed and did not save
// are asked about first, in the words a new document asks in and opening on
// the answer that loses nothing; the document the door asked for is loaded
// only once the user drops them.
TEST_P(WorkTableDoorsTest, AWayInAsksBeforeItFillsTheWorkTables) {
  const DoorCase& c = GetParam();
  before(c.window, c.before);
  if (HasFatalFailure()) return;
  const QStringList held = content(c.window);
  // the program's own message box, answered with the case's keys
  testsupport::BoxKeyAnswerer box;
  MessageService::setAnswerer(&box);
  box.keys = c.keys;
  const Seen s = through(c.window, c.door);
  ASSERT_EQ(box.texts().join("\n").toStdString(), c.said.toStdString());
  if (!c.said.isEmpty()) EXPECT_EQ(box.entries[0].noFirst, c.noFirst);
  ASSERT_EQ(s.opened, c.opens != kNone);
  if (s.opened) {
    EXPECT_EQ(s.number.toStdString(), c.number);
    EXPECT_EQ(s.isNew, c.opens == kTheNewLines);
    EXPECT_EQ(s.editable, c.opens != kTheAsked);
    EXPECT_EQ(s.lines, c.lines);
  } else if (!c.putOff) {
    EXPECT_EQ(lines(c.window), c.lines);
  } else {
    EXPECT_EQ(content(c.window), held);
    // still offered: a new document asks for them again, and Enter takes them up
    box.entries.clear();
    EXPECT_TRUE(openNew(c.window));
    const QString again = c.window == kVoucher  ? (c.before == kTyped ? kNewVoucherQ : kVoucherEdit)
                          : c.window == kInvoice ? (c.before == kTyped ? kNewInvoiceQ : kSaleEdit)
                                                 : (c.before == kTyped ? kNewReceipt : kReceiptEdit);
    EXPECT_EQ(box.texts().join("\n").toStdString(), again.toStdString());
    EXPECT_EQ(content(c.window), held);
  }
}

INSTANTIATE_TEST_SUITE_P(Doors, WorkTableDoorsTest, ::testing::ValuesIn(doorCases()),
                         [](const ::testing::TestParamInfo<DoorCase>& i) { return i.param.id; });

// An edit that took every row of a sale out is an unsaved edit too: «قبلی»
// asks before it loads the sale before, and Enter keeps the edit.
TEST_F(DoorsFixture, AnEditThatTookEveryRowOutIsAskedAboutAtPrior) {
  factor = std::make_unique<TFactors>(nullptr, dm.get(), factorTable, dealerTable);
  factor->FactorTitleCode = 1;
  factor->Show_Factor_Detail("2", fEditMode, false, false);
  factor->MakeFactor_Editable(true);
  factor->Rows()->DeleteRow(0);
  ASSERT_EQ(lines(kInvoice), 0);
  enter.entries.clear();
  factor->frmFactor->NavigateInFactors(false);
  EXPECT_EQ(enter.texts().join("\n").toStdString(), kLeaveInvoice.toStdString());
  EXPECT_EQ(factor->frmFactor->edFactor_Num->text(), "2");
  EXPECT_EQ(factor->FactorViewMode, fEditableMode);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", seeded::kFactorSale2}}), "1");
}

// ---------------------------------------------------------------- the loads

// What the work tables hold when a load is called on them.
enum Held {
  kHeldNothing,
  kHeldNewLines,   // a new document's lines
  kHeldEdit,       // an unsaved edit of a saved document
  kHeldViewed,     // a saved document's lines as loaded
  kHeldOlderLines, // lines an older version left, of no saved document
};

struct LoadCase {
  const char* id;
  Window window;
  Held held;
  bool drop;     // the caller says the user dropped what they hold
  bool refused;  // the load refuses and changes nothing
};

std::ostream& operator<<(std::ostream& o, const LoadCase& c) { return o << c.id; }

const LoadCase kLoadCases[] = {
    {"VoucherOverNothing", kVoucher, kHeldNothing, false, false},
    {"VoucherOverNewLines", kVoucher, kHeldNewLines, false, true},
    {"VoucherOverNewLinesDropped", kVoucher, kHeldNewLines, true, false},
    {"VoucherOverAnEdit", kVoucher, kHeldEdit, false, true},
    {"VoucherOverAnEditDropped", kVoucher, kHeldEdit, true, false},
    {"VoucherOverAViewedOne", kVoucher, kHeldViewed, false, false},
    {"VoucherOverOlderLines", kVoucher, kHeldOlderLines, false, true},
    {"InvoiceOverNothing", kInvoice, kHeldNothing, false, false},
    {"InvoiceOverNewLines", kInvoice, kHeldNewLines, false, true},
    {"InvoiceOverNewLinesDropped", kInvoice, kHeldNewLines, true, false},
    {"InvoiceOverAnEdit", kInvoice, kHeldEdit, false, true},
    {"InvoiceOverAnEditDropped", kInvoice, kHeldEdit, true, false},
    {"InvoiceOverAViewedOne", kInvoice, kHeldViewed, false, false},
    {"InvoiceOverOlderLines", kInvoice, kHeldOlderLines, false, true},
    {"ReceiptOverNothing", kPayment, kHeldNothing, false, false},
    {"ReceiptOverNewLines", kPayment, kHeldNewLines, false, true},
    {"ReceiptOverNewLinesDropped", kPayment, kHeldNewLines, true, false},
    {"ReceiptOverAnEdit", kPayment, kHeldEdit, false, true},
    {"ReceiptOverAnEditDropped", kPayment, kHeldEdit, true, false},
    {"ReceiptOverAViewedOne", kPayment, kHeldViewed, false, false},
    {"ReceiptOverOlderLines", kPayment, kHeldOlderLines, false, true},
};

class WorkTableLoadsTest : public DoorsFixture, public ::testing::WithParamInterface<LoadCase> {
 protected:
  // The load as the window calls it: voucher 3, sale 1, receipt 2.
  void load(Window w, bool drop) {
    std::unique_ptr<TServerCall> call;
    switch (w) {
      case kVoucher:
        call = std::make_unique<TServerCall>(dm->MainADOConnection, QStringLiteral("SP_ACC_FillDocument"));
        call->Arg("SN", 3, "bigint").Arg("iYearCode", 1, "bigint").Arg("TEMPDocTable", temp->sTEMPDocumentTABLeName);
        break;
      case kInvoice:
        call = std::make_unique<TServerCall>(dm->MainADOConnection, QStringLiteral("SP_SAL_FillFactor"));
        call->Arg("Factor_NUM", 1, "bigint").Arg("TitleCode", 1, "integer").Arg("iYearCode", 1, "bigint")
            .Arg("TEMPFactorTable", factorTable, "text").Arg("TEMPDealer", dealerTable, "text");
        break;
      case kPayment:
        call = std::make_unique<TServerCall>(dm->MainADOConnection, QStringLiteral("SP_PM_FillPayment"));
        call->Arg("PayID", 2, "bigint").Arg("TEMP_Cash", cashTable, "text").Arg("TEMP_Check", checkTable, "text")
            .Arg("TEMP_Vagozary", spentTable, "text");
        break;
    }
    if (drop) call->Arg("bDropUnsaved", true, "boolean");
    call->Exec();
  }
  // Lines an older version left: one no saved document holds, no origin.
  void olderLines(Window w) {
    switch (w) {
      case kVoucher:
        exec("SELECT FUN_WorkClear(ARRAY[:t])", {{"t", temp->sTEMPDocumentTABLeName}});
        exec("INSERT INTO " + TMakeTempTable::SqlName(temp->sTEMPDocumentTABLeName) +
             " (Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) VALUES (601, 1, 0, 0, 123000, 0)");
        break;
      case kInvoice:
        put({{"1002", "7", "99000"}});
        break;
      case kPayment:
        clearScratch();
        cash(1, 1, 101, 1, 0, 0, "77000");
        break;
    }
  }
};

// A load never empties lines the user typed and did not save by itself: called
// on them without the caller saying the user dropped them, it refuses in
// Persian and changes nothing; a saved document's untouched lines go.
TEST_P(WorkTableLoadsTest, ALoadRefusesToEmptyUnsavedLinesByItself) {
  const LoadCase& c = GetParam();
  switch (c.held) {
    case kHeldNothing: break;
    case kHeldNewLines: before(c.window, kTyped); break;
    case kHeldEdit: before(c.window, kEdited); break;
    case kHeldViewed:
      // the document itself, only looked at
      load(c.window, false);
      break;
    case kHeldOlderLines: olderLines(c.window); break;
  }
  if (HasFatalFailure()) return;
  const QStringList held = content(c.window);
  if (c.held != kHeldNothing) ASSERT_FALSE(held.isEmpty());
  try {
    load(c.window, c.drop);
    EXPECT_FALSE(c.refused) << "loaded over what was typed";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(c.refused) << e.message().toStdString();
    EXPECT_EQ(e.sqlState(), "55006");
    EXPECT_EQ(e.message().toStdString(),
              "یک سند ذخیره نشده در حافظه است؛ باز کردن سند دیگری آن را پاک می کند. ابتدا آن را ذخیره کنید یا کنار "
              "بگذارید");
  }
  if (c.refused) {
    EXPECT_EQ(content(c.window), held);
  } else {
    // exactly the document asked for
    const int expected = c.window == kVoucher ? 2 : 1;
    EXPECT_EQ(lines(c.window), expected);
    if (c.held != kHeldNothing && c.held != kHeldViewed) EXPECT_NE(content(c.window), held);
  }
}

INSTANTIATE_TEST_SUITE_P(Loads, WorkTableLoadsTest, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& i) { return std::string(i.param.id); });

}  // namespace
