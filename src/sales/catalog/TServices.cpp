/*
 * Lists and edits the services of one first-level group, which are rows of tbl_Goods with
 * IsService = 1. Opening and searching both run through openList, which binds sG1Code to the list
 * query, so the group code has to be set before the list is filled. The current row of ADOQList
 * feeds the entry boxes and the printed list, while the saving and most of the checking come from
 * TCatalogItem, which is given the group key and the extra insert columns here.
 */
#include "catalog/TServices.h"

#include "catalog/CatalogDb.h"
#include "catalog/CatalogPrint.h"
#include "common/LedgerDb.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "db/TADOQuery.h"

using CatalogDb::Field;

namespace {
// Each price is selected twice: the raw number, and a Price_nV text with thousands separators that
// the grid shows. With the FM pattern 1250000 comes out as 1,250,000 without padding, and a zero
// price still prints 0.
const char* kServicesList =
    "SELECT G.ID, G.Code, G.ShenaseTAX, G.CName, G.CLatin, G.Tax, G.Avarez, G.OtherTAXMoney, G.G1Code, G.UnitCode, "
    "G.IsService, G.Price_1, G.Price_2, G.Price_3, G.Price_4, G.Price_5, G.Darsad_1, G.Darsad_2, G.Darsad_3, "
    "G.Darsad_4, G.Darsad_5, G.Porsant_Darsad, G.Kol, G.Moeen, G.Taf1, G.Taf2, "
    "(SELECT CName FROM tbl_Units AS U WHERE G.UnitCode = U.Code) AS UnitName, "
    "to_char(G.Price_1, 'FM999,999,999,999,999,999,999,990') AS Price_1V, "
    "to_char(G.Price_2, 'FM999,999,999,999,999,999,999,990') AS Price_2V, "
    "to_char(G.Price_3, 'FM999,999,999,999,999,999,999,990') AS Price_3V, "
    "to_char(G.Price_4, 'FM999,999,999,999,999,999,999,990') AS Price_4V, "
    "to_char(G.Price_5, 'FM999,999,999,999,999,999,999,990') AS Price_5V "
    "FROM tbl_Goods AS G WHERE (G.IsService = 1) AND (G.G1Code = :g1)";

// Text that is not wholly an integer counts as 0: " 101 " gives 101, while "12a" and an empty
// string give 0.
qint64 number(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}
}  // namespace

TfrmServices::TfrmServices(TBaseEntity* owner) : TfrmCatalogItem(owner) {
  setObjectName(QStringLiteral("frmServices"));
  addBox(QStringLiteral(" کد:"), edCode);
  addBox(QStringLiteral(" عنوان:"), edName);
  addBox(QStringLiteral(" عنوان لاتین:"), edLatin);
  addBox(QStringLiteral(" شناسه مالیاتی خدمات:"), edShenaseTAX);
  addBox(QStringLiteral(" واحد خدمات:"), pnlUnit1);
  addBox(QStringLiteral("نرخ مالیات ارزش افزوده: %"), edTax);
  addBox(QStringLiteral("نرخ سایر مالیات و عوارض: %"), edAvarez);
  addBox(QStringLiteral("مبلغ ثابت سایر مالیات:"), edOtherTAXMoney);
  addButtons();
  QList<TGridColumn> cols{{QStringLiteral("Code"), QStringLiteral("کد"), 110},
                          {QStringLiteral("CName"), QStringLiteral("عنوان خدمت"), 280},
                          {QStringLiteral("UnitName"), QStringLiteral("واحد"), 70},
                          {QStringLiteral("ShenaseTAX"), QStringLiteral("شناسه مالیاتی"), 120},
                          {QStringLiteral("Tax"), QStringLiteral("مالیات"), 60}};
  // Binds the grid to the formatted texts Price_1V to Price_5V instead of the raw Price_1 to
  // Price_5.
  for (int i = 1; i <= 5; ++i) cols.append({QStringLiteral("Price_%1V").arg(i), QStringLiteral("قیمت %1").arg(i), 110});
  cols.append({{QStringLiteral("Tax"), QStringLiteral("مالیات (درصد)"), 110},
               {QStringLiteral("Porsant_Darsad"), QStringLiteral("پورسانت (درصد)"), 100}});
  DBGridList->SetColumns(cols);
  resize(1400, 760);
}

void TServices::openList() { OpenItems(QString::fromLatin1(kServicesList), {{"g1", number(sG1Code)}}); }

void TServices::FillADOQuery() {
  TCatalogItem::FillADOQuery();
  DefaultUnitCode = CatalogDb::DefaultUnitCode();
  openList();
}

void TServices::Search() {
  TCatalogItem::Search();
  openList();
}

// The second and third group codes are fixed at 0 because a service hangs directly under its
// first-level group.
SqlParams TServices::GroupKey() const { return {{"g1", number(sG1Code)}, {"g2", 0}, {"g3", 0}}; }

// Numbers within the services of this group only. The start value is the group code followed by
// 0001, so group 101 gives 1010001; passing the text through number() first drops blanks and
// leading zeros.
QString TServices::NextCode() const {
  return NextItemCode(QStringLiteral("(IsService = 1) AND (G1Code = :g1)"), {{"g1", number(sG1Code)}},
                      QString::number(number(sG1Code)) + QStringLiteral("0001"));
}

void TServices::FillDataEntry() {
  TCatalogItem::FillDataEntry();
  TfrmCatalogItem* w = f();
  const TADOQuery& q = w->ADOQList;
  w->edCode->SetValue(Field(q, "Code"));
  w->edName->SetValue(Field(q, "CName"));
  w->edLatin->SetValue(Field(q, "CLatin"));
  w->pnlUnit1->edValue->SetValue(Field(q, "UnitName"));
  // A row without a unit gets the code "0", so the panel never holds an empty code.
  w->pnlUnit1->sCodeValue = Field(q, "UnitCode").isEmpty() ? QStringLiteral("0") : Field(q, "UnitCode");
  w->edTax->SetValue(Field(q, "Tax"));
  w->edShenaseTAX->SetValue(Field(q, "ShenaseTAX"));
  w->edOtherTAXMoney->SetValue(Field(q, "OtherTAXMoney"));
  w->edAvarez->SetValue(Field(q, "Avarez"));
}

void TServices::SetFocuseForm() {
  TCatalogItem::SetFocuseForm();
  PrepareDialogs();
  // Code, zero tax and unit are preset for a new service only; in an edit these boxes keep what
  // the row supplied.
  if (DataEntryMode == tInsert) {
    f()->edCode->SetValue(NextCode());
    f()->edTax->SetValue(QStringLiteral("0"));
    PresetUnit();
  }
  f()->edName->setFocus();
}

void TServices::ValidateFormValue(bool& bResalut) {
  TCatalogItem::ValidateFormValue(bResalut);
  // The tax and code checks run only after code, name and unit have passed, because && stops at
  // the first failure.
  bResalut = CheckCodeNameUnit(QStringLiteral("لطفا خدمات را وارد کنید."), QStringLiteral("لطفا نام خدمات را وارد کنید."),
                               QStringLiteral("لطفا یک واحد را برای خدمات مشخص کنید.")) &&
             CheckTaxAndCode();
}

void TServices::AddColumns(SqlParams& p, bool insert) {
  // IsService and the group are written only on insert, so editing a service neither moves it to
  // another group nor turns it into goods.
  if (!insert) return;
  p.add(QStringLiteral("IsService"), 1);
  p.add(QStringLiteral("G1Code"), number(sG1Code));
}

void TServices::PrintPreview(bool bPreview) {
  TCatalogItem::PrintPreview(bPreview);
  // The row with G2Code = 0 and G3Code = 0 is the first-level group itself, not one of its
  // sub-groups; its title goes into the report's memoG1Name.
  const QString g1 = LedgerDb::Scalar(
      QStringLiteral("SELECT CName AS G1Name FROM tbl_GoodsGroup WHERE G1Code = :g1 AND G2Code = 0 AND G3Code = 0 LIMIT 1"),
      {{"g1", number(sG1Code)}}, QStringLiteral("G1Name"));
  CatalogPrint::PrintList(f()->ADOQList, QStringLiteral("Services.fr3"), bPreview, {{QStringLiteral("memoG1Name"), g1}});
}
