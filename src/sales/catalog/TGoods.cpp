/*
 * Shows, checks and stores the goods of one group path, with the three path codes as the filter of
 * the list, the key of the group and the stem of new item codes. The form builds the boxes and the
 * grid, and the entity moves values between them and the current row of ADOQList. When the entry
 * panel opens, the side dialogs are prepared and a new item gets its presets. Validation runs
 * before a save, and AddColumns then hands the goods' own values to the shared save in the base
 * class. The path codes must be set before the list is opened, since every query here reads them.
 */
#include "catalog/TGoods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyle>

#include "catalog/CatalogDb.h"
#include "catalog/CatalogPrint.h"
#include "catalog/TfrmOtherGoodsProp.h"
#include "catalog/TfrmPrices.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "db/TADOQuery.h"
#include "goods/TfrmGoodsEditor.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"

using CatalogDb::Field;

namespace {
// The order in which these two texts enter the combo gives the index its meaning: 0 is fixed and 1
// is variable, which is also what IsUnitFormulVar stores.
const QString kFixed = QStringLiteral("ثابت");
const QString kVariable = QStringLiteral("متغیر");

// The list's rows with their unit names and the two mark columns.
const char* kGoodsList =
    "SELECT G.*, U1.CName AS UnitName, U2.CName AS Unit2Name, '' AS AccountMark, '' AS ActiveMark, "
    // prices as shown: with thousands separators
    "to_char(G.Price_1, 'FM999,999,999,999,999,999,999,990') AS Price_1V, "
    "to_char(G.Price_2, 'FM999,999,999,999,999,999,999,990') AS Price_2V, "
    "to_char(G.Price_3, 'FM999,999,999,999,999,999,999,990') AS Price_3V, "
    "to_char(G.Price_4, 'FM999,999,999,999,999,999,999,990') AS Price_4V, "
    "to_char(G.Price_5, 'FM999,999,999,999,999,999,999,990') AS Price_5V "
    "FROM tbl_Goods AS G LEFT JOIN tbl_Units AS U1 ON U1.Code = G.UnitCode "
    "LEFT JOIN tbl_Units AS U2 ON U2.Code = G.Unit2Code "
    "WHERE (G.IsService = 0) AND (G.G1Code = :g1) AND (G.G2Code = :g2) AND (G.G3Code = :g3)";

// Text that is empty or not a whole number counts as 0, the value that marks an unused level in a
// group path: " 12 " gives 12, "" and "1a" both give 0.
qint64 number(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

// Turns blank text into a null variant, so that an unfilled numeric box is not sent as an empty
// string. Other text is sent trimmed.
QVariant nullable(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? QVariant() : QVariant(t);
}
}  // namespace

// ================================================================ form

TfrmGoods::TfrmGoods(TBaseEntity* owner) : TfrmCatalogItem(owner) {
  setObjectName(QStringLiteral("frmGoods"));
  pnlUnit2 = new TTolvanePNLValue(pnlData);
  pnlUnit2->setObjectName(QStringLiteral("pnlUnit2"));
  edUnitFormul = LedgerUi::Edit(pnlData, "edUnitFormul", Float, 10);
  cmboUnitFormulVar = LedgerUi::Combo(pnlData, "cmboUnitFormulVar", {kFixed, kVariable});
  edFaniNum = LedgerUi::Edit(pnlData, "edFaniNum", Str, 255);
  edOrderPoint_Min = LedgerUi::Edit(pnlData, "edOrderPoint_Min", Int, 9);
  edOrderPoint_Max = LedgerUi::Edit(pnlData, "edOrderPoint_Max", Int, 9);
  edPhysicalAddress = LedgerUi::Edit(pnlData, "edPhysicalAddress", Str, 255);
  edBarCode = LedgerUi::Edit(pnlData, "edBarCode", Str, 255);
  edVazn = LedgerUi::Edit(pnlData, "edVazn", Float, 18);
  // The box is labelled as inactive, so a tick means the item is switched off and isACTIVE = 1 has
  // that same reversed sense throughout.
  chkIsActive = new QCheckBox(QStringLiteral("غیرفعال"), pnlData);
  chkIsActive->setObjectName(QStringLiteral("chkIsActive"));

  // Boxes take their cells in call order, so moving a call moves every box after it. The 18 calls
  // fill six lines of three, and the buttons are added last to stand below them.
  addBox(QStringLiteral("کد کالـا:"), edCode);
  addBox(QStringLiteral("عنوان کالـا:"), edName);
  addBox(QStringLiteral("عنوان لاتین کالـا:"), edLatin);
  addBox(QStringLiteral("واحد اصلی کالا:"), pnlUnit1);
  addBox(QStringLiteral("واحد فرعی کالا:"), pnlUnit2);
  addBox(QStringLiteral("فرمول تبدیل:"), edUnitFormul);
  addBox(QStringLiteral("وضعیت تبدیل:"), cmboUnitFormulVar);
  addBox(QStringLiteral("نرخ مالیات ارزش افزوده: %"), edTax);
  addBox(QStringLiteral("نرخ سایر مالیات و عوارض: %"), edAvarez);
  addBox(QStringLiteral("مبلغ ثابت سایر مالیات:"), edOtherTAXMoney);
  addBox(QStringLiteral("شناسه مالیاتی کالـا:"), edShenaseTAX);
  addBox(QStringLiteral("بارکد کالـا:"), edBarCode);
  addBox(QStringLiteral("وزن کالـا :"), edVazn);
  addBox(QStringLiteral("آدرس فیزیکی:"), edPhysicalAddress);
  addBox(QStringLiteral("کد فنی:"), edFaniNum);
  addBox(QStringLiteral("حداقل سفارش:"), edOrderPoint_Min);
  addBox(QStringLiteral("حداکثر سفارش:"), edOrderPoint_Max);
  addBox(QString(), chkIsActive);
  addButtons();

  QList<TGridColumn> cols{{QStringLiteral("Code"), QStringLiteral("کد کالا"), 110},
                          {QStringLiteral("ShenaseTAX"), QStringLiteral("شناسه مالیاتی"), 120},
                          {QStringLiteral("CName"), QStringLiteral("عنوان کالا"), 260},
                          {QStringLiteral("UnitName"), QStringLiteral("واحد"), 70},
                          {QStringLiteral("Tax"), QStringLiteral("مالیات"), 60}};
  // Builds Price_1V to Price_5V, the formatted text columns of the list query, not the raw Price_1
  // to Price_5 values.
  for (int i = 1; i <= 5; ++i) cols.append({QStringLiteral("Price_%1V").arg(i), QStringLiteral("قیمت %1").arg(i), 110});
  cols.append({{QStringLiteral("FaniNum"), QStringLiteral("شماره فنی"), 90},
               {QStringLiteral("CLatin"), QStringLiteral("عنوان لاتین"), 140},
               {QStringLiteral("BarCode"), QStringLiteral("بارکد"), 110},
               {QStringLiteral("PhysicalAddress"), QStringLiteral("آدرس فیزیکی"), 110},
               {QStringLiteral("AccountMark"), QStringLiteral("کد"), 40},
               {QStringLiteral("ActiveMark"), QStringLiteral("فعال"), 40}});
  DBGridList->SetColumns(cols);
  const QIcon account = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
  const QIcon inactive = style()->standardIcon(QStyle::SP_DialogCancelButton);
  // Both mark columns are selected as empty text and exist only to carry an icon. The hook
  // therefore decides from other fields of the same row: Kol of 1 or more shows the account icon,
  // isACTIVE of 1 the inactive icon.
  DBGridList->Model()->setIconHook([this, account, inactive](int row, int column) -> QIcon {
    // Names are compared without regard to case because PostgreSQL folds unquoted aliases to lower
    // case.
    const QString field = DBGridList->Model()->fieldName(column);
    if (field.compare(QLatin1String("AccountMark"), Qt::CaseInsensitive) == 0)
      return ADOQList.Value(row, ADOQList.FieldIndex(QStringLiteral("Kol"))).toLongLong() >= 1 ? account : QIcon();
    if (field.compare(QLatin1String("ActiveMark"), Qt::CaseInsensitive) == 0)
      return ADOQList.Value(row, ADOQList.FieldIndex(QStringLiteral("isACTIVE"))).toInt() == 1 ? inactive : QIcon();
    return QIcon();
  });
  // The cast needs the owner to be a TGoods, so this form can't be created for another kind of
  // entity.
  connect(edAvarez, &QLineEdit::editingFinished, this, [owner] { static_cast<TGoods*>(owner)->ApplyOtherTaxRule(); });
  connect(pnlUnit2, &TTolvanePNLValue::OnClickSearchBtn, this, [this] {
    TfrmSearchUnits picker(this);
    // The unit type has to be set before the picker is shown, so that it is known when the search
    // runs.
    picker.UnitType = tUnit2;
    TGUI::ShowSearchForm(&picker, pnlUnit2->edValue);
    // A cancelled picker or one with no rows leaves the unit chosen earlier in place, both its
    // name and its code.
    if (!picker.bResult || !picker.ADOQList.Active() || picker.ADOQList.IsEmpty()) return;
    pnlUnit2->edValue->SetValue(picker.ADOQList.FieldByName(QStringLiteral("CName")).AsString());
    // The panel shows the name but the save reads sCodeValue, so the two must change together.
    pnlUnit2->sCodeValue = picker.ADOQList.FieldByName(QStringLiteral("Code")).AsString();
  });
  resize(1400, 800);
}

void TfrmGoods::DBGridListDrawColumnCell(int, int datasetRow, int, TCellStyle& style) {
  // a deactivated item is written in grey
  const int field = ADOQList.FieldIndex(QStringLiteral("isACTIVE"));
  // A missing field gives a negative index, and a negative dataset row has no record behind it.
  // Both are ruled out before the value is read.
  if (field >= 0 && datasetRow >= 0 && ADOQList.Value(datasetRow, field).toInt() == 1) style.foreground = QColor(Qt::gray);
}

// ================================================================ entity

void TGoods::openList() {
  OpenItems(QString::fromLatin1(kGoodsList),
            {{"g1", number(sG1Code)}, {"g2", number(sG2Code)}, {"g3", number(sG3Code)}});
}

// The default unit is read here and kept for PresetUnit, which uses it when a new item is started.
// Search repeats only the list query.
void TGoods::FillADOQuery() {
  TCatalogItem::FillADOQuery();
  DefaultUnitCode = CatalogDb::DefaultUnitCode();
  openList();
}

void TGoods::Search() {
  TCatalogItem::Search();
  openList();
}

SqlParams TGoods::GroupKey() const {
  // the goods hang under the deepest group of their path
  return {{"g1", number(sG1Code)}, {"g2", number(sG2Code)}, {"g3", number(sG3Code)}};
}

// Levels that are 0 are left out of the stem, and the full path still goes into the condition. For
// path 100 / 10 / 0 the stem is "10010", so the first item is offered "100100001"; with a third
// level of 12 it would be "10010120001".
QString TGoods::NextCode() const {
  const qint64 g1 = number(sG1Code), g2 = number(sG2Code), g3 = number(sG3Code);
  QString first = QString::number(g1);
  if (g2 != 0) first += QString::number(g2);
  if (g3 != 0) first += QString::number(g3);
  return NextItemCode(QStringLiteral("(G1Code = :g1) AND (G2Code = :g2) AND (G3Code = :g3)"),
                      {{"g1", g1}, {"g2", g2}, {"g3", g3}}, first + QStringLiteral("0001"));
}

void TGoods::ApplyOtherTaxRule() {
  // The rule is also reached from a signal of the form, so it does nothing while no form is
  // attached.
  if (!frmEntity) return;
  const QString avarez = g()->edAvarez->Value().trimmed();
  // Text that can't be read as a number converts to 0 and leaves the fixed amount alone. A percent
  // of 3 sets the amount to 0, and a percent of 0 keeps an amount of 5000.
  if (!avarez.isEmpty() && avarez.toDouble() != 0) g()->edOtherTAXMoney->SetValue(QStringLiteral("0"));
}

void TGoods::FillDataEntry() {
  TCatalogItem::FillDataEntry();
  TfrmGoods* w = g();
  const TADOQuery& q = w->ADOQList;
  w->edCode->SetValue(Field(q, "Code"));
  w->edName->SetValue(Field(q, "CName"));
  w->edLatin->SetValue(Field(q, "CLatin"));
  w->pnlUnit1->edValue->SetValue(Field(q, "UnitName"));
  // A row without a unit gets code "0", giving "no unit" one form in the panel. AddColumns relies
  // on this when it turns a second unit of 0 back into null.
  w->pnlUnit1->sCodeValue = Field(q, "UnitCode").isEmpty() ? QStringLiteral("0") : Field(q, "UnitCode");
  w->pnlUnit2->edValue->SetValue(Field(q, "Unit2Name"));
  w->pnlUnit2->sCodeValue = Field(q, "Unit2Code").isEmpty() ? QStringLiteral("0") : Field(q, "Unit2Code");
  w->edUnitFormul->SetValue(Field(q, "UnitFormul"));
  // Any value other than 0 selects the variable entry.
  w->cmboUnitFormulVar->setCurrentIndex(q.FieldByName(QStringLiteral("IsUnitFormulVar")).AsInteger() == 0 ? 0 : 1);
  w->edFaniNum->SetValue(Field(q, "FaniNum"));
  w->edTax->SetValue(Field(q, "Tax"));
  w->edAvarez->SetValue(Field(q, "Avarez"));
  w->edOrderPoint_Min->SetValue(Field(q, "OrderPoint_Min"));
  w->edOrderPoint_Max->SetValue(Field(q, "OrderPoint_Max"));
  w->edPhysicalAddress->SetValue(Field(q, "PhysicalAddress"));
  w->edBarCode->SetValue(Field(q, "BarCode"));
  w->edShenaseTAX->SetValue(Field(q, "ShenaseTAX"));
  w->edOtherTAXMoney->SetValue(Field(q, "OtherTAXMoney"));
  w->edVazn->SetValue(Field(q, "Vazn"));
  w->chkIsActive->setChecked(q.FieldByName(QStringLiteral("isACTIVE")).AsInteger() == 1);
}

void TGoods::SetFocuseForm() {
  TCatalogItem::SetFocuseForm();
  TfrmGoods* w = g();
  // The dialogs are prepared in both modes, before the insert presets, because AddColumns later
  // takes the extra properties from them.
  PrepareDialogs();
  // Presets belong to a new item only. In edit mode they would overwrite the values taken from the
  // row.
  if (DataEntryMode == tInsert) {
    w->edCode->SetValue(NextCode());
    w->pnlUnit2->edValue->SetValue(QString());
    w->pnlUnit2->sCodeValue = QStringLiteral("0");
    w->cmboUnitFormulVar->setCurrentIndex(1);
    w->edTax->SetValue(QStringLiteral("0"));
    w->chkIsActive->setChecked(false);
    PresetUnit();
  }
  w->edName->setFocus();
}

void TGoods::ValidateFormValue(bool& bResalut) {
  TCatalogItem::ValidateFormValue(bResalut);
  TfrmGoods* w = g();
  // The result starts as refused and turns true on the last line alone, so every early return
  // below blocks the save.
  bResalut = false;
  if (!CheckCodeNameUnit(QStringLiteral("لطفا کد را وارد کنید."), QStringLiteral("لطفا نام کالا را وارد کنید."),
                         QStringLiteral("لطفا یک واحد را برای کالا مشخص کنید.")))
    return;
  const qint64 minPoint = CatalogDb::IntegerOf(w->edOrderPoint_Min->Value());
  const qint64 maxPoint = CatalogDb::IntegerOf(w->edOrderPoint_Max->Value());
  // A negative result from IntegerOf is refused for either box, and the focus goes to the minimum
  // first when both are wrong.
  if (minPoint < 0 || maxPoint < 0) {
    MessageService::alarm(QStringLiteral("نقطه سفارش باید عدد صحیح باشد."), ErrorMsg);
    (minPoint < 0 ? w->edOrderPoint_Min : w->edOrderPoint_Max)->setFocus();
    return;
  }
  // A maximum of 0 means no upper point and skips the comparison: 10 and 0 pass, 10 and 10 pass,
  // 10 and 5 are refused.
  if (maxPoint != 0 && maxPoint < minPoint) {
    MessageService::alarm(QStringLiteral("نقطه سفارش حداکثر باید بیشتر از نقطه سفارش حداقل) باشد."), ErrorMsg);
    w->edOrderPoint_Max->setFocus();
    return;
  }
  if (!CheckTaxAndCode()) return;
  // Applied again because editingFinished fires only on Enter or loss of focus. It also settles a
  // loaded row that holds both a percent and an amount.
  ApplyOtherTaxRule();
  bResalut = true;
}

// The insert flag is unused since both kinds of save write the same columns. An edit thus also
// writes the path codes of the open list back to the row.
void TGoods::AddColumns(SqlParams& p, bool) {
  TfrmGoods* w = g();
  p.add(QStringLiteral("G1Code"), number(sG1Code));
  p.add(QStringLiteral("G2Code"), number(sG2Code));
  p.add(QStringLiteral("G3Code"), number(sG3Code));
  const qint64 unit2 = number(w->pnlUnit2->sCodeValue);
  p.add(QStringLiteral("Unit2Code"), unit2 == 0 ? QVariant() : QVariant(unit2));
  p.add(QStringLiteral("UnitFormul"), nullable(w->edUnitFormul->Value()));
  p.add(QStringLiteral("IsUnitFormulVar"), w->cmboUnitFormulVar->currentIndex() == 0 ? 0 : 1);
  p.add(QStringLiteral("FaniNum"), w->edFaniNum->Value());
  p.add(QStringLiteral("OrderPoint_Min"), CatalogDb::IntegerOf(w->edOrderPoint_Min->Value()));
  p.add(QStringLiteral("OrderPoint_Max"), CatalogDb::IntegerOf(w->edOrderPoint_Max->Value()));
  const QStringList props = FormOtherGoodsProp ? FormOtherGoodsProp->Values() : QStringList();
  // The last five of the dialog's values, positions 5 to 9, go to Other_1 to Other_5. With no
  // dialog or a shorter list, value() yields an empty string instead of reading past the end.
  for (int i = 0; i < 5; ++i) p.add(QStringLiteral("Other_%1").arg(i + 1), props.value(5 + i));
  p.add(QStringLiteral("PhysicalAddress"), w->edPhysicalAddress->Value());
  // Must stay 0, because the list query filters on it and would otherwise no longer show the item.
  p.add(QStringLiteral("IsService"), 0);
  p.add(QStringLiteral("BarCode"), w->edBarCode->Value());
  p.add(QStringLiteral("Vazn"), nullable(w->edVazn->Value()));
  p.add(QStringLiteral("isACTIVE"), w->chkIsActive->isChecked() ? 1 : 0);
}

void TGoods::PrintPreview(bool bPreview) {
  TCatalogItem::PrintPreview(bPreview);
  TADOQuery q;
  // Each name is a subquery of its own, so one row comes back even when a level has no group; that
  // name is then null.
  LedgerDb::Fill(q,
                 QStringLiteral("SELECT (SELECT CName FROM tbl_GoodsGroup WHERE G1Code = :g1 AND G2Code = 0 AND G3Code = 0) AS G1Name, "
                                "(SELECT CName FROM tbl_GoodsGroup WHERE G1Code = :g1 AND G2Code = :g2 AND G3Code = 0) AS G2Name, "
                                "(SELECT CName FROM tbl_GoodsGroup WHERE G1Code = :g1 AND G2Code = :g2 AND G3Code = :g3) AS G3Name"),
                 {{"g1", number(sG1Code)}, {"g2", number(sG2Code)}, {"g3", number(sG3Code)}});
  QList<QPair<QString, QString>> memos{{QStringLiteral("memoG1Name"), Field(q, "G1Name")}};
  // The memos grow with the depth of the tree and must match the chosen layout: depth 2 prints the
  // main group, 3 adds the second and 4 adds the third.
  if (iGoodsLevel >= 3) memos.append({QStringLiteral("memoG2Name"), Field(q, "G2Name")});
  if (iGoodsLevel >= 4) memos.append({QStringLiteral("memoG3Name"), Field(q, "G3Name")});
  const QString name = iGoodsLevel <= 2 ? QStringLiteral("Goods_Lvl2.fr3")
                       : iGoodsLevel == 3 ? QStringLiteral("Goods_Lvl3.fr3")
                                          : QStringLiteral("Goods_Lvl4.fr3");
  CatalogPrint::PrintList(f()->ADOQList, name, bPreview, memos);
}
