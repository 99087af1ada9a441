// A saved invoice the window showed when the program ended abnormally is not
// brought back as a new invoice: as the bookkeeper does it, with the window's
// own commands. The other origins of the rows left behind, for every document
// window: tests/treasury/work_tables_recovery_test.cpp.
#include "InvoiceFixture.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"

namespace salestest {
namespace {

class InvoiceRecoveryTest : public InvoiceTest {
 protected:
  // The program ends without closing anything: only the work tables survive.
  void abnormalEnd() {
    if (factor && factor->frmFactor) delete factor->frmFactor.data();
    factor.reset();
    methods->bShowingFactorForm = false;
  }
};

TEST_F(InvoiceRecoveryTest, ASavedSaleShownByPriorIsNotOfferedAsANewSaleAfterAnAbnormalEnd) {
  // sale 4 typed and saved ("تایید" in the success dialog): a blank invoice follows
  open(1);
  model()->AppendRow({{ffGoodsCode, "1002"}, {ffTedad, "2"}, {ffPrice, "210000"}});
  form()->edHesabCoding->SetKolCode("103");
  form()->edHesabCoding->SetMoeenCode("1");
  form()->edHesabCoding->SetTaf1Code("1");
  form()->edHesabCoding->SetTaf2Code("1");
  form()->edTotalDiscont->setText("10000");
  whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); });
  ASSERT_TRUE(factor->Save_Factor(form()->HeaderValues())) << answers.texts().join("\n").toStdString();
  ASSERT_FALSE(factorID(4, 1).isEmpty());
  ASSERT_EQ(form()->edFactor_Num->text(), "5");
  // «قبلی» shows sale 4: its rows are loaded into the work table
  form()->actPrior->trigger();
  ASSERT_EQ(form()->edFactor_Num->text(), "4");
  ASSERT_EQ(factor->FactorDataMode, fEditMode);
  ASSERT_EQ(model()->rowCount(), 1);
  const QString books = footprint();
  abnormalEnd();

  // started again: a new sale invoice asks nothing and holds nothing of sale 4
  answers.entries.clear();
  open(1);
  EXPECT_EQ(answers.texts().join("\n").toStdString(), "");
  EXPECT_EQ(factor->FactorDataMode, fInsertMode);
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_EQ(value("SELECT count(*) FROM " + factorSql), "0");
  // so Ctrl+S has nothing of it to post a second time
  form()->SaveCommand();
  EXPECT_EQ(footprint(), books);
}

}  // namespace
}  // namespace salestest
