// What an abnormal end (a crash, a power cut, kill -9) leaves in a document
// window's work tables, and what the next new document of each window makes
// of it: the voucher, the invoice (goods and visitors) and the receipt or
// payment (cash, check and spent-check lines). A saved document's untouched
// lines go without a question, also right after its save; an edit comes back
// as that document's edit; an edit of a document deleted meanwhile is offered
// as a new one; lines of another place (year, invoice title, receipt kind)
// stay for it; only a new document's lines are offered as new; each question
// opens on the answer that loses nothing, and the save then posts nothing twice.
#include <QApplication>
#include <functional>

#include "PaymentFixture.h"
#include "controls/TTolvaneCoding.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"
#include "lookups/TMainMethods.h"
#include "payment/TfrmPayment_Detail.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

// Answers what is not scripted as a user pressing Enter does (the button the
// question opens on); the program ends while the message endsOn is up.
struct AbnormalEnd {};
struct EndingAnswerer : testsupport::RecordingAnswerer {
  QString endsOn;
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
    const bool scripted = !answers.isEmpty();
    const bool answer = RecordingAnswerer::alarm(text, kind, cancelFocus);
    if (!endsOn.isEmpty() && text == endsOn) throw AbnormalEnd{};
    return scripted ? answer : !cancelFocus;
  }
};

enum Window { kVoucher, kInvoice, kPayment };
// What was on the screen when the program ended.
enum Before {
  kViewed,  // a saved document, only looked at
  kEdited,  // a saved document, one line changed in its edit
  kSaved,   // a new document, ended while its save's message was up
  kTyped,   // a new document with lines, unsaved
  kOlder,   // lines an older version left (no origin): a saved document's, with an empty line after them
};
// What another computer did before the program started again.
enum Meanwhile { kNothing, kChanged, kDeleted };

QString editQuestion(const QString& name, int n) {
  return name + QStringLiteral(" شماره %1 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است، آیا اصلاح آن را تکمیل می "
                               "نمایید ؟")
                    .arg(n);
}
QString changedQuestion(const QString& name, int n) {
  return name + QStringLiteral(" شماره %1 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است؛ این %2 در این فاصله در جای "
                               "دیگری نیز تغییر کرده و ذخیره این اصلاحات جای آن تغییر را می گیرد. آیا اصلاح آن را "
                               "تکمیل می نمایید ؟")
                    .arg(n)
                    .arg(name);
}
QString dropEditQuestion(const QString& name, int n) {
  return QStringLiteral("آیا اصلاحات ذخیره نشده %1 شماره %2 کنار گذاشته شود ؟").arg(name).arg(n);
}
QString goneQuestion(const QString& name, int n) {
  return name + QStringLiteral(" شماره %1 که در حال اصلاح بود در این فاصله حذف شده است؛ آیا اصلاحات ذخیره نشده آن را "
                               "به عنوان %2 جدید تکمیل می نمایید ؟")
                    .arg(n)
                    .arg(name);
}
QString otherYearQuestion(const QString& name, int n) {
  return name + QStringLiteral(" شماره %1 سال مالی 1403 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است؛ تکمیل آن تنها "
                               "در سال مالی 1403 ممکن است. آیا این اصلاحات کنار گذاشته شود ؟")
                    .arg(n);
}
QString otherPlaceQuestion(const QString& name) {
  return QStringLiteral("یک %1 ذخیره نشده در حافظه است؛ تکمیل آن تنها در پنجره %1 ممکن است. آیا آن کنار گذاشته "
                        "شود ؟")
      .arg(name);
}
const QString kNewVoucher = QStringLiteral("یک سند ذخیره نشده در حافظه موجود می باشد، آیا آن را تکمیل می نمایید ؟");
const QString kNewInvoice = QStringLiteral("یک فاکتور ذخیره نشده در  حافظه است ، آن را تکمیل می کنید ؟");
const QString kNewReceipt = QStringLiteral("یک رسید دریافت ذخیره نشده در حافظه است ، آن را تکمیل می کنید ؟");
const QString kVoucherName = QStringLiteral("سند");
const QString kSaleName = QStringLiteral("فاکتور فروش");
const QString kReceiptName = QStringLiteral("رسید دریافت");

struct Case {
  const char* id;
  Window window;
  Before before;
  int doc;          // the saved document viewed or edited (voucher number, sale or purchase number, PayID)
  int place;        // its place: an invoice title, a receipt's kind (1 receipt, 2 payment); 0 for vouchers
  Meanwhile meanwhile;
  int year;         // the working year when the program starts again
  int openPlace;    // the new document then opened: its title or kind
  QList<testsupport::Answer> answers;  // empty: every question keeps its default
  QString said;     // the question asked, empty for none
  bool noFirst;     // it opens on "خیر"
  bool opens;       // the window opens
  bool resumed;     // on the edit of the saved document
  int lines;        // lines left in the work tables
  int posted;       // documents the window's save then adds
};

std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.id; }

const Case kCases[] = {
    // the voucher
    {"VoucherViewed", kVoucher, kViewed, 1, 0, kNothing, 1, 0, {}, "", false, true, false, 0, 0},
    {"VoucherEdited", kVoucher, kEdited, 1, 0, kNothing, 1, 0, {}, editQuestion(kVoucherName, 1), false, true, true, 5, 0},
    {"VoucherEditAnsweredNo", kVoucher, kEdited, 1, 0, kNothing, 1, 0, {false}, editQuestion(kVoucherName, 1), false,
     true, false, 0, 0},
    {"VoucherJustSaved", kVoucher, kSaved, 0, 0, kNothing, 1, 0, {}, "", false, true, false, 0, 0},
    {"VoucherDeletedElsewhere", kVoucher, kEdited, 1, 0, kDeleted, 1, 0, {}, goneQuestion(kVoucherName, 1), false, true,
     false, 5, 1},
    // completing an edit of a voucher changed elsewhere replaces that change, dropping it loses the edit: Enter
    // on both questions does neither, and the window does not open
    {"VoucherChangedElsewhere", kVoucher, kEdited, 1, 0, kChanged, 1, 0, {},
     changedQuestion(kVoucherName, 1) + "\n" + dropEditQuestion(kVoucherName, 1), true, false, false, 5, 0},
    {"VoucherChangedElsewhereTakenUp", kVoucher, kEdited, 1, 0, kChanged, 1, 0, {true},
     changedQuestion(kVoucherName, 1), true, true, true, 5, 0},
    {"VoucherChangedElsewhereDropped", kVoucher, kEdited, 1, 0, kChanged, 1, 0, {false, true},
     changedQuestion(kVoucherName, 1) + "\n" + dropEditQuestion(kVoucherName, 1), true, true, false, 0, 0},
    {"VoucherViewedChangedElsewhere", kVoucher, kViewed, 1, 0, kChanged, 1, 0, {}, "", false, true, false, 0, 0},
    {"VoucherViewedDeletedElsewhere", kVoucher, kViewed, 2, 0, kDeleted, 1, 0, {}, "", false, true, false, 0, 0},
    {"VoucherOtherYearKept", kVoucher, kEdited, 1, 0, kNothing, 2, 0, {}, otherYearQuestion(kVoucherName, 1), true,
     false, false, 5, 0},
    {"VoucherOtherYearDropped", kVoucher, kEdited, 1, 0, kNothing, 2, 0, {true}, otherYearQuestion(kVoucherName, 1),
     true, true, false, 0, 0},
    {"VoucherViewedOtherYear", kVoucher, kViewed, 1, 0, kNothing, 2, 0, {}, "", false, true, false, 0, 0},
    {"VoucherNew", kVoucher, kTyped, 0, 0, kNothing, 1, 0, {}, kNewVoucher, false, true, false, 2, 1},
    {"VoucherOlderVersionsSaved", kVoucher, kOlder, 3, 0, kNothing, 1, 0, {}, "", false, true, false, 0, 0},
    // the invoice: sale 1 and 2 (title 1), purchase 1 (title 2)
    {"InvoiceViewed", kInvoice, kViewed, 1, 1, kNothing, 1, 1, {}, "", false, true, false, 0, 0},
    {"InvoiceEdited", kInvoice, kEdited, 2, 1, kNothing, 1, 1, {}, editQuestion(kSaleName, 2), false, true, true, 1, 0},
    {"InvoiceJustSaved", kInvoice, kSaved, 0, 1, kNothing, 1, 1, {}, "", false, true, false, 0, 0},
    {"InvoiceDeletedElsewhere", kInvoice, kEdited, 2, 1, kDeleted, 1, 1, {}, goneQuestion(kSaleName, 2), false, true,
     false, 1, 1},
    {"InvoiceOtherYear", kInvoice, kEdited, 2, 1, kNothing, 2, 1, {}, otherYearQuestion(kSaleName, 2), true, false,
     false, 1, 0},
    {"InvoiceViewedOtherTitle", kInvoice, kViewed, 1, 2, kNothing, 1, 1, {}, "", false, true, false, 0, 0},
    {"InvoiceNewOtherTitle", kInvoice, kTyped, 0, 2, kNothing, 1, 1, {}, otherPlaceQuestion("فاکتور خرید"), true,
     false, false, 1, 0},
    {"InvoiceNew", kInvoice, kTyped, 0, 1, kNothing, 1, 1, {}, kNewInvoice, false, true, false, 1, 1},
    {"InvoiceOlderVersionsSaved", kInvoice, kOlder, 1, 1, kNothing, 1, 1, {}, "", false, true, false, 0, 0},
    // the receipt: receipt 2 (a check)
    {"ReceiptViewed", kPayment, kViewed, 2, 1, kNothing, 1, 1, {}, "", false, true, false, 0, 0},
    {"ReceiptEdited", kPayment, kEdited, 2, 1, kNothing, 1, 1, {}, editQuestion(kReceiptName, 2), false, true, true, 1,
     0},
    {"ReceiptJustSaved", kPayment, kSaved, 0, 1, kNothing, 1, 1, {}, "", false, true, false, 0, 0},
    {"ReceiptDeletedElsewhere", kPayment, kEdited, 2, 1, kDeleted, 1, 1, {}, goneQuestion(kReceiptName, 2), false,
     true, false, 1, 1},
    {"ReceiptOtherYear", kPayment, kEdited, 2, 1, kNothing, 2, 1, {}, otherYearQuestion(kReceiptName, 2), true, false,
     false, 1, 0},
    {"ReceiptViewedInAPayment", kPayment, kViewed, 2, 1, kNothing, 1, 2, {}, "", false, true, false, 0, 0},
    {"ReceiptNewInAPayment", kPayment, kTyped, 0, 1, kNothing, 1, 2, {}, otherPlaceQuestion(kReceiptName), true, false,
     false, 1, 0},
    {"ReceiptNew", kPayment, kTyped, 0, 1, kNothing, 1, 1, {}, kNewReceipt, false, true, false, 1, 1},
    {"ReceiptOlderVersionsSaved", kPayment, kOlder, 2, 1, kNothing, 1, 1, {}, "", false, true, false, 0, 0},
};

class WorkTablesRecoveryTest : public paytest::PaymentTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    if (HasFatalFailure()) return;
    MessageService::setAnswerer(&ending);
  }
  void TearDown() override {
    MessageService::setAnswerer(&answers);
    dropWindows();
    PaymentTest::TearDown();
  }

  // ---- the three windows, as the user opens and changes them (hidden)
  // A new document of a place; false when the window did not open.
  bool openNew(int place) {
    switch (GetParam().window) {
      case kVoucher:
        doc = std::make_unique<TDocument>(nullptr, dm.get(), temp->sTEMPDocumentTABLeName);
        doc->Show_Document_Detail("0", dInsertMode, false);
        return !doc->frmDoc_Detail.isNull();
      case kInvoice:
        factor = std::make_unique<TFactors>(nullptr, dm.get(), factorTable, dealerTable);
        factor->FactorTitleCode = place;
        factor->Show_Factor_Detail("0", fInsertMode, false, false);
        return !factor->frmFactor.isNull();
      case kPayment:
        pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
        pay->PayKind = place == 1 ? pkDaryaft : pkPardakht;
        pay->PayMode = pmInsert;
        pay->ShowPayment_Detail_Form(QString(), false);
        return !pay->frmPay.isNull();
    }
    return false;
  }
  void openSaved(int doc_, int place) {
    switch (GetParam().window) {
      case kVoucher:
        doc = std::make_unique<TDocument>(nullptr, dm.get(), temp->sTEMPDocumentTABLeName);
        doc->Show_Document_Detail(QString::number(doc_), dEditMode, false);
        break;
      case kInvoice:
        factor = std::make_unique<TFactors>(nullptr, dm.get(), factorTable, dealerTable);
        factor->FactorTitleCode = place;
        factor->Show_Factor_Detail(QString::number(doc_), fEditMode, false, false);
        break;
      case kPayment:
        pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
        pay->PayKind = place == 1 ? pkDaryaft : pkPardakht;
        pay->PayMode = pmEdit;
        pay->ShowPayment_Detail_Form(QString::number(doc_), false);
        break;
    }
  }
  // The edit command, then one line changed as its grid or dialog writes it.
  void editOneLine() {
    switch (GetParam().window) {
      case kVoucher:
        doc->frmDoc_Detail->EditToggle();
        ASSERT_EQ(doc->ViewDocMode, vEditableMode);
        doc->Lines()->SetField(0, "Comment", "اصلاح شده");
        break;
      case kInvoice:
        factor->MakeFactor_Editable(true);
        factor->Rows()->SetField(0, ffGoodsComment, "اصلاح شده");
        break;
      case kPayment:
        pay->ChangeForminEditMode(true);
        exec("UPDATE " + checkSql + " SET Comment = 'اصلاح شده'");
        break;
    }
  }
  // Lines typed into the new document.
  void typeLines() {
    switch (GetParam().window) {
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
  // The party a new invoice or receipt is typed with.
  void setParty() {
    TTolvaneCoding* c = GetParam().window == kInvoice ? factor->frmFactor->edHesabCoding : pay->frmPay->edCustomer;
    c->SetKolCode("103");
    c->SetMoeenCode("1");
    c->SetTaf1Code("1");
    c->SetTaf2Code("1");
    if (GetParam().window == kPayment) pay->PartyCodeEdited();
  }
  // The window's save of what it shows; true when the server stored it.
  bool save() {
    switch (GetParam().window) {
      case kVoucher:
        return doc->Save_Document(doc->Header.sNumber, "1403/02/01", "شرح");
      case kInvoice:
        if (factor->FactorDataMode == fInsertMode) {
          setParty();
          whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); });
        }
        return factor->Save_Factor(factor->frmFactor->HeaderValues());
      case kPayment:
        if (isNewPayment()) setParty();
        return pay->Save_Payment(pay->frmPay->sPayID);
    }
    return false;
  }
  bool isNewPayment() const { return pay->frmPay->sPayID.trimmed() == "0" || pay->frmPay->sPayID.trimmed().isEmpty(); }
  // The new document saved, the program ending while the save's message (or
  // the invoice's success dialog) is up: the server's save has committed.
  void saveAndEnd() {
    switch (GetParam().window) {
      case kVoucher:
        ending.endsOn = QStringLiteral("سند حسابداری با موفقیت ذخیره شد");
        EXPECT_THROW(save(), AbnormalEnd);
        break;
      case kInvoice: {
        setParty();
        QString notice;
        ASSERT_GT(TFactors::SaveOn(dm->MainADOConnection, factor->CallValues(), false,
                                   factor->frmFactor->HeaderValues(), notice),
                  0);
        break;
      }
      case kPayment:
        setParty();
        ending.endsOn = QStringLiteral("با موفقیت ثبت شد");
        EXPECT_THROW(save(), AbnormalEnd);
        break;
    }
    ending.endsOn.clear();
  }
  // The lines an older version left: a saved document's, read as its window
  // would load them, with an empty line after them; no origin is written.
  void olderVersionsLines(int doc_, int place) {
    switch (GetParam().window) {
      case kVoucher:
        exec("INSERT INTO " + TMakeTempTable::SqlName(temp->sTEMPDocumentTABLeName) +
                 " (kol, moeen, firsttaf, secondtaf, costcode, comment, bed, bes) "
                 "SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.CostCode, D.Comment, D.Bed, D.Bes "
                 "FROM tbl_Document_Detail D JOIN tbl_Document_Header H ON H.SanadID = D.SanadID "
                 "WHERE H.YearCode = 1 AND H.Sanad_Num = :n ORDER BY D.ID",
             {{"n", doc_}});
        exec("INSERT INTO " + TMakeTempTable::SqlName(temp->sTEMPDocumentTABLeName) + " DEFAULT VALUES");
        break;
      case kInvoice:
        exec("INSERT INTO " + factorSql +
                 " (StoreCode, CostCode, GoodsCode, TedadFari, Tedad, Price, GoodsDiscont, TAXGoods, OtherTAX) "
                 "SELECT D.StoreCode, D.CostCode, D.GoodsCode, D.TedadFari, D.Tedad, D.Price, D.GoodsDiscont, "
                 "D.TAXGoods, D.OtherTAX FROM tbl_Factor_Detail D JOIN tbl_Factor_Header H ON H.FactorID = D.FactorID "
                 "WHERE H.YearCode = 1 AND H.TitleCode = :t AND H.Factor_Num = :n ORDER BY D.ID",
             {{"t", place}, {"n", doc_}});
        exec("INSERT INTO " + factorSql + " DEFAULT VALUES");
        break;
      case kPayment:
        exec("INSERT INTO " + checkSql +
                 " (CheckGUID, PayKind, Check_Number, Check_Kind, Check_Status, Check_Money, SarResid_Date) "
                 "SELECT C.CheckGUID, :k, C.Check_Number, C.Check_Kind, C.Check_Status, C.Check_Money, "
                 "C.SarResid_Date FROM tbl_Check C WHERE C.PayID = :p ORDER BY C.CheckID",
             {{"k", place}, {"p", doc_}});
        break;
    }
  }
  // What another computer does meanwhile to the document.
  void meanwhile(Meanwhile m, int doc_, int place) {
    if (m == kNothing) return;
    switch (GetParam().window) {
      case kVoucher:
        exec(m == kChanged ? "UPDATE tbl_Document_Header SET SanadComment = 'دیگری' WHERE YearCode = 1 AND Sanad_Num = :n"
                           : "DELETE FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = :n",
             {{"n", doc_}});
        break;
      case kInvoice:
        exec(m == kChanged ? "UPDATE tbl_Factor_Header SET FactorComment = 'دیگری' "
                             "WHERE YearCode = 1 AND TitleCode = :t AND Factor_Num = :n"
                           : "DELETE FROM tbl_Factor_Header WHERE YearCode = 1 AND TitleCode = :t AND Factor_Num = :n",
             {{"t", place}, {"n", doc_}});
        break;
      case kPayment: {
        ASSERT_EQ(m, kDeleted);
        TServerCall call(dm->MainADOConnection, QStringLiteral("SP_PM_DeletePayment"));
        call.Arg("iYearCode", 1, "bigint").Arg("PayID", doc_, "bigint").Arg("UserID_Delete", 1, "integer")
            .Arg("Date_Delete", "1403/02/01", "text").Arg("Time_Delete", "10:00", "text");
        call.Exec();
        break;
      }
    }
  }

  // The documents the books hold, of the window's kind.
  int documents() {
    switch (GetParam().window) {
      case kVoucher: return value("SELECT count(*) FROM tbl_Document_Header").toInt();
      case kInvoice: return value("SELECT count(*) FROM tbl_Factor_Header").toInt();
      case kPayment: return value("SELECT count(*) FROM tbl_Payment_Header").toInt();
    }
    return 0;
  }
  // Lines in the window's work tables.
  int lines() {
    QStringList tables;
    switch (GetParam().window) {
      case kVoucher: tables = {TMakeTempTable::SqlName(temp->sTEMPDocumentTABLeName)}; break;
      case kInvoice: tables = {factorSql, dealerSql}; break;
      case kPayment: tables = {cashSql, checkSql, spentSql}; break;
    }
    int n = 0;
    for (const QString& t : tables) n += value("SELECT count(*) FROM " + t).toInt();
    return n;
  }
  bool onEdit() const {
    switch (GetParam().window) {
      case kVoucher: return doc->DocMode == dEditMode && doc->ViewDocMode == vEditableMode;
      case kInvoice: return factor->FactorDataMode == fEditMode && factor->FactorViewMode == fEditableMode;
      case kPayment: return !isNewPayment() && pay->frmPay->mnuSave->isEnabled();
    }
    return false;
  }

  // The program ends without closing anything: no close event, no controller
  // clean-up; only what the work tables hold survives.
  void dropWindows() {
    if (doc && doc->frmDoc_Detail) delete doc->frmDoc_Detail.data();
    if (factor && factor->frmFactor) delete factor->frmFactor.data();
    if (pay && pay->frmPay) delete pay->frmPay.data();
    doc.reset();
    factor.reset();
    pay.reset();
    methods->bShowingDocumentForm = false;
    methods->bShowingFactorForm = false;
  }

  EndingAnswerer ending;
  std::unique_ptr<TDocument> doc;
  std::unique_ptr<TFactors> factor;
  std::unique_ptr<TPayment> pay;
};

TEST_P(WorkTablesRecoveryTest, TheNextNewDocumentTakesUpWhatTheEndLeft) {
  const Case& c = GetParam();
  const int start = documents();
  switch (c.before) {
    case kViewed:
      openSaved(c.doc, c.place);
      break;
    case kEdited:
      openSaved(c.doc, c.place);
      editOneLine();
      break;
    case kSaved:
      ASSERT_TRUE(openNew(c.place));
      typeLines();
      saveAndEnd();
      break;
    case kTyped:
      ASSERT_TRUE(openNew(c.place));
      typeLines();
      break;
    case kOlder:
      olderVersionsLines(c.doc, c.place);
      break;
  }
  if (HasFatalFailure()) return;
  ASSERT_EQ(documents(), start + (c.before == kSaved ? 1 : 0)) << ending.texts().join("\n").toStdString();
  dropWindows();
  meanwhile(c.meanwhile, c.doc, c.place);
  dm->sFinancialYear_Code = QString::number(c.year);

  ending.entries.clear();
  ending.answers = c.answers;
  const int before = documents();
  const bool opened = openNew(c.openPlace);
  ASSERT_EQ(ending.texts().join("\n").toStdString(), c.said.toStdString());
  if (!c.said.isEmpty()) EXPECT_EQ(ending.entries[0].noFirst, c.noFirst);
  EXPECT_EQ(opened, c.opens);
  EXPECT_EQ(lines(), c.lines);
  EXPECT_EQ(documents(), before);
  if (!opened) {
    EXPECT_FALSE(methods->bShowingDocumentForm || methods->bShowingFactorForm);
    return;
  }
  EXPECT_EQ(onEdit(), c.resumed);

  // the window's save posts nothing twice: the edit in place, a new document once
  ending.entries.clear();
  const bool saved = save();
  EXPECT_EQ(saved, c.lines > 0) << ending.texts().join("\n").toStdString();
  EXPECT_EQ(documents(), before + c.posted);
}

INSTANTIATE_TEST_SUITE_P(Windows, WorkTablesRecoveryTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.id); });

}  // namespace
