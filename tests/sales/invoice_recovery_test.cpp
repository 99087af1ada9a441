// A saved invoice the window showed when the program ended abnormally is not
// brought back as a new invoice: as the bookkeeper does it, with the window's
// own commands. The other origins of the rows left behind, for every document
// window: tests/treasury/work_tables_recovery_test.cpp.
#include "InvoiceFixture.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "date/TEditDate2.h"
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

// A sale's rows lost with the program come back whole: with the customer they
// were typed for (also one chosen after the rows), the date, the description,
// the second number, the store, the cost centre and the discount; the sale is
// then saved to that customer. At a new sale and at a saved sale asked for
// from a list alike; dropped, nothing of it is left.
struct LostSaleCase {
  const char* name;
  const char* number;  // the sale the window is opened at
  TFactorDataMode mode;
  bool takeUp;  // «بلی»
};

std::ostream& operator<<(std::ostream& o, const LostSaleCase& c) { return o << c.name; }

class LostSaleTest : public InvoiceRecoveryTest, public ::testing::WithParamInterface<LostSaleCase> {};

TEST_P(LostSaleTest, ALostSalesRowsComeBackWithTheirCustomerAndTheRestOfTheirHeader) {
  const LostSaleCase& c = GetParam();
  exec("UPDATE tbl_FactorKind SET SabtNumber = 1, SabtHazine = 1, SabtAnbar = 1 WHERE Code = 1");
  const QString ali = QString::number(seeded::kPartyAli), alpha = QString::number(seeded::kPartyAlpha);
  const QString shop = QString::number(seeded::kStoreShop), workshop = QString::number(seeded::kCostCentreWorkshop);
  open(1);
  TfrmFactor_Detail* f = form();
  f->edHesabCoding->SetKolCode("103");
  f->edHesabCoding->SetMoeenCode("1");
  f->edHesabCoding->SetTaf1Code("1");
  f->edHesabCoding->SetTaf2Code(ali);
  f->RefreshHesab();
  f->edFactor_Date->SetDateValue("1403/02/05");
  f->edFactorComment->setText("فروش نسیه");
  f->edNumber->setText("77");
  f->edStoreCode->sCodeValue = shop;
  f->edCostCode->sCodeValue = workshop;
  f->edPercent->setText("10");
  model()->AppendRow({{ffGoodsCode, "1002"}, {ffTedad, "2"}, {ffPrice, "210000"}});
  // another customer chosen after the row, the box left
  f->edHesabCoding->SetTaf2Code(alpha);
  emit f->edHesabCoding->edTaf2->editingFinished();
  abnormalEnd();

  answers.entries.clear();
  answers.answers = {c.takeUp};
  open(1, c.number, c.mode);
  f = form();
  ASSERT_EQ(answers.texts(), QStringList{"یک فاکتور ذخیره نشده در  حافظه است ، آن را تکمیل می کنید ؟"});
  if (!c.takeUp) {
    EXPECT_EQ(factor->FactorDataMode, c.mode);
    abnormalEnd();
    open(1);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(form()->edHesabCoding->GetCodeing(), "0-0-0-0");
    EXPECT_EQ(form()->edFactorComment->text(), "");
    return;
  }
  ASSERT_EQ(factor->FactorDataMode, fInsertMode);
  EXPECT_EQ(model()->rowCount(), 1);
  EXPECT_EQ(f->edFactor_Num->text(), "4");
  EXPECT_EQ(f->edHesabCoding->GetCodeing(), "103-1-1-" + alpha);
  EXPECT_EQ(f->edHesabName->text(), methods->GetHesab_Name("103", "1", "1", alpha));
  EXPECT_EQ(f->edFactor_Date->GetDateValue(), "1403/02/05");
  EXPECT_EQ(f->edFactorComment->text(), "فروش نسیه");
  EXPECT_EQ(f->edNumber->text(), "77");
  EXPECT_EQ(f->edStoreCode->sCodeValue, shop);
  EXPECT_EQ(f->edStoreCode->edValue->text(), methods->GET_StoreName(shop));
  EXPECT_EQ(f->edCostCode->sCodeValue, workshop);
  EXPECT_EQ(f->edCostCode->edValue->text(), methods->GET_CostCenterName(workshop));
  EXPECT_EQ(f->edPercent->text(), "10");
  EXPECT_EQ(f->edTotalDiscont->text(), "42,000");

  // saved to the customer it was typed for, from the window as the user has it (its store box shown)
  f->show();
  whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); });
  ASSERT_TRUE(factor->Save_Factor(f->HeaderValues())) << answers.texts().join("\n").toStdString();
  EXPECT_EQ(rows("SELECT H.Hesab_K || '-' || H.Hesab_M || '-' || H.Hesab_T1 || '-' || H.Hesab_T2 || '|' || "
                 "H.Factor_Date || '|' || H.FactorComment || '|' || H.Number || '|' || H.TotalDiscont::bigint || '|' || "
                 "D.StoreCode || '|' || D.CostCode FROM tbl_Factor_Header AS H JOIN tbl_Factor_Detail AS D "
                 "ON D.FactorID = H.FactorID WHERE H.TitleCode = 1 AND H.Factor_Num = 4")
                .join("\n")
                .toStdString(),
            ("103-1-1-" + alpha + "|1403/02/05|فروش نسیه|77|42000|" + shop + "|" + workshop).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Doors, LostSaleTest,
                         ::testing::Values(LostSaleCase{"NewSale", "0", fInsertMode, true},
                                           LostSaleCase{"SavedSaleAskedFor", "1", fEditMode, true},
                                           LostSaleCase{"Dropped", "0", fInsertMode, false}),
                         [](const ::testing::TestParamInfo<LostSaleCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace salestest
