// The legacy import starts the voucher and invoice ids again, while the
// document windows' work tables may still hold an edit left for a deleted
// document of an id the import gives again: that edit stays a deleted
// document's, never an edit of the imported document that took the id.
#include <gtest/gtest.h>

#include "LegacyFixture.h"
#include "forms/WorkMemory.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "lookups/TMainMethods.h"
#include "temptables/TMakeTempTable.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

using namespace legacytest;

namespace {

enum Window { kVoucher, kInvoice };
struct Case {
  Window window;
  bool fromList;  // the imported document opened from a list; otherwise a new document
};

class LegacyWorkTablesTest : public LegacyTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    LegacyTest::SetUp();
    if (HasFatalFailure()) return;
    old = std::make_unique<LegacyDatabase>();
    temp = std::make_unique<TMakeTempTable>(dm.get());
    methods = std::make_unique<TMainMethods>();
  }
  void TearDown() override {
    if (doc && doc->frmDoc_Detail) delete doc->frmDoc_Detail.data();
    if (factor && factor->frmFactor) delete factor->frmFactor.data();
    doc.reset();
    factor.reset();
    methods.reset();
    temp.reset();
    old.reset();
    LegacyTest::TearDown();
  }
  QString voucherTable() const { return temp->sTEMPDocumentTABLeName; }
  QStringList invoiceTables() const { return {temp->sTEMPFactorTableName, temp->sTEMPDealer}; }
  QString linesIn(Window w) {
    if (w == kVoucher) return value("SELECT count(*) FROM " + TMakeTempTable::SqlName(voucherTable()));
    return value("SELECT count(*) FROM " + TMakeTempTable::SqlName(temp->sTEMPFactorTableName));
  }
  // A new document of the window, or (number) a saved one from a list; false
  // when the window did not open.
  bool open(Window w, const QString& number = QString()) {
    if (w == kVoucher) {
      doc = std::make_unique<TDocument>(nullptr, dm.get(), voucherTable());
      doc->Show_Document_Detail(number.isEmpty() ? "0" : number, number.isEmpty() ? dInsertMode : dEditMode, false);
      return !doc->frmDoc_Detail.isNull();
    }
    factor = std::make_unique<TFactors>(nullptr, dm.get(), temp->sTEMPFactorTableName, temp->sTEMPDealer);
    factor->FactorTitleCode = 1;
    factor->Show_Factor_Detail(number.isEmpty() ? "0" : number, number.isEmpty() ? fInsertMode : fEditMode, false,
                               false);
    return !factor->frmFactor.isNull();
  }
  bool onANewDocument(Window w) const {
    return w == kVoucher ? doc->DocMode == dInsertMode : factor->FactorDataMode == fInsertMode;
  }

  std::unique_ptr<LegacyDatabase> old;
  std::unique_ptr<TMakeTempTable> temp;
  std::unique_ptr<TMainMethods> methods;
  std::unique_ptr<TDocument> doc;
  std::unique_ptr<TFactors> factor;
};

// Voucher 7 (id 1) or sale 9 (id 1000001) loaded and edited, the program ended,
// the document deleted, then the import brings a voucher and a sale of those
// ids. The next new document, or the imported one opened from a list, asks
// as for a deleted document's edit (opening on the answer that keeps the
// lines as a new document), and the imported document stays as imported.
TEST_P(LegacyWorkTablesTest, AnEditLeftForADeletedDocumentNeverBecomesAnImportedOnesEdit) {
  const Window w = GetParam().window;
  if (w == kVoucher) {
    exec("INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num, Sanad_Date, SanadKind, SanadTaraz, Editable) "
         "VALUES (1, 1, 7, '1402/01/05', 1, 1, 1)");
    exec("SELECT SP_ACC_FillDocument(7, 1, :t)", {{"t", voucherTable()}});
    exec("INSERT INTO " + TMakeTempTable::SqlName(voucherTable()) +
         " (Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) VALUES (101, 1, 0, 0, 5000, 0)");
    exec("DELETE FROM tbl_Document_Header WHERE SanadID = 1");
  } else {
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode) "
         "VALUES (1000001, 1, 9, '1402/01/05', 1)");
    exec("SELECT SP_SAL_FillFactor(9, 1, 1, :f, :d)", {{"f", temp->sTEMPFactorTableName}, {"d", temp->sTEMPDealer}});
    exec("INSERT INTO " + TMakeTempTable::SqlName(temp->sTEMPFactorTableName) +
         " (GoodsCode, Tedad, Price) VALUES ('10', 4, 700)");
    exec("DELETE FROM tbl_Factor_Header WHERE FactorID = 1000001");
  }
  ASSERT_EQ(import(old->name()), "");
  const QString imported = w == kVoucher
                               ? "SELECT Sanad_Num || '|' || (SELECT count(*) FROM tbl_Document_Detail D "
                                 "WHERE D.SanadID = 1) FROM tbl_Document_Header WHERE SanadID = 1"
                               : "SELECT Factor_Num || '|' || (SELECT count(*) FROM tbl_Factor_Detail D "
                                 "WHERE D.FactorID = 1000001) FROM tbl_Factor_Header WHERE FactorID = 1000001";
  const QString before = value(imported);
  ASSERT_FALSE(before.isEmpty()) << "the import gives the id again";

  const QString name = w == kVoucher ? QStringLiteral("سند") : QStringLiteral("فاکتور فروش");
  const QString gone = QStringLiteral("%1 شماره %2 که در حال اصلاح بود در این فاصله حذف شده است؛ آیا اصلاحات ذخیره "
                                      "نشده آن را به عنوان %1 جدید تکمیل می نمایید ؟")
                           .arg(name)
                           .arg(w == kVoucher ? 7 : 9);
  answers.entries.clear();
  ASSERT_TRUE(open(w, GetParam().fromList ? before.section('|', 0, 0) : QString()));
  ASSERT_EQ(answers.texts().join("\n").toStdString(), gone.toStdString());
  EXPECT_FALSE(answers.entries[0].noFirst);
  EXPECT_TRUE(onANewDocument(w));
  EXPECT_EQ(linesIn(w), "1");
  EXPECT_EQ(value(imported), before);
}

INSTANTIATE_TEST_SUITE_P(Windows, LegacyWorkTablesTest,
                         ::testing::Values(Case{kVoucher, false}, Case{kVoucher, true}, Case{kInvoice, false},
                                           Case{kInvoice, true}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.window == kVoucher ? "Voucher" : "Invoice") +
                                  (i.param.fromList ? "FromAList" : "New");
                         });

}  // namespace
