// What each sales kind (12-24) sets on the shared report controller: its
// filter, window, query, columns, colours, chart and template, its query
// arguments, its column visibility and its own print steps.
#include <QLineEdit>

#include "core/Money.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "filter/TMainFilter.h"
#include "inventory/TFactoreReport.h"
#include "lookups/LookupArgs.h"
#include "report/TReport.h"
#include "view/TfrmReportView.h"

namespace {
// The same spelling serves the chart axis, the search field and the account fields, and it has to
// match the column name in the SELECT lists below.
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kHesabName = QStringLiteral("HesabName");
const QString kHintGoods = QStringLiteral("نام کالـا");
const QString kHintHesab = QStringLiteral("نام حساب");
const QString kSearchHesab = QStringLiteral(" جستجوی نام حساب:");
const QString kSearchGoodsName = QStringLiteral(" جستجوی نام کالـا: ");
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kDarkGreen(0x00, 0x64, 0x00);
// For rows with ID -1, which greyGroupRows sets off from the goods rows.
const QColor kGreyRow(0xE0, 0xE0, 0xE0);

// The sets of data kinds name values in FData; the sets of inputs further down name parts of the
// filter. A filter part needs both: the input to be seen, and the data kinds so that the value
// belongs to the report and its header memo is filled.
const TSetDataKind kDates = {dkSFactDate, dkEFactDate};
// Codes travel with their names: the query takes the code, while the printed header shows the
// name.
const TSetDataKind kGroups = {dkG1Code, dkG1Name, dkG2Code, dkG2Name, dkG3Code, dkG3Name};
const TSetDataKind kLevels = {dkHesabKCode, dkHesabKName, dkHesabMCode, dkHesabMName,
                              dkHesabT1Code, dkHesabT1Name, dkHesabT2Code, dkHesabT2Name};
// One name stands for the whole account, with four codes to find it by. These are other values
// than the Hesab codes of kLevels, and the queries take them under other argument names.
const TSetDataKind kAccount = {dkAccountName, dkAccKCode, dkAccMCode, dkAccT1Code, dkAccT2Code};
const TSetDataKind kTitle = {dkTitleCode, dkTitleName};
const TSetDataKind kStore = {dkStoreCode, dkStoreName};
const TSetInputElemnt kGroupInputs = {ieGoodsGroup_All, ieGoodsGroup1, ieGoodsGroup2, ieGoodsGroup3};
const TSetInputElemnt kLevelInputs = {ieHesabCode_All, ieHesabKol, ieHesabMoeen, ieHesabTaf1, ieHesabTaf2};

// Makes the placeholder text alone, with a PostgreSQL cast: arg("SFactDate", "varchar") gives
// ":SFactDate::varchar". It binds nothing, so the value has to be added to the parameters
// elsewhere.
QString arg(const char* name, const char* type) {
  return QStringLiteral(":%1::%2").arg(QLatin1String(name), QLatin1String(type));
}
}  // namespace

bool TFactoreReport::IsSalesKind(TReportKind k) {
  // A range test on the enum's numbers. It holds as long as the sales kinds stay together, with
  // these two first and last; a sales kind added outside that range would be refused by HasSetup
  // unless it falls under the inventory limit there.
  return int(k) >= int(rk_SAL_Forosh_Kharid_etc_Goods) && int(k) <= int(rk_SAL_SoratVasiatPeopleInFactor);
}

// ---------------------------------------------------------------- the filter of each kind

void TFactoreReport::salesFilterKind() {
  // Each case builds the inputs, labels the check boxes and radio buttons, sets which parts are
  // open and in what order, and last names the data kinds. Where the third argument lists
  // ieFactorKind, the necessary data kinds hold the title; where it lists ieAccount, they hold the
  // account. Keep the two in step when changing one.
  TMainFilter& f = *FFilter_OBJ;
  const QColor color = TMainFilter::DefaultColor();
  // open and fold differ in the last flag alone; both make the part visible.
  const auto open = [&](std::initializer_list<TInputElemnt> es) {
    for (TInputElemnt e : es) f.ChangeVisibility(e, true, true);
  };
  const auto fold = [&](std::initializer_list<TInputElemnt> es) {
    for (TInputElemnt e : es) f.ChangeVisibility(e, true, false);
  };
  switch (FType) {
    case rk_SAL_Forosh_Kharid_etc_Goods:
      f.OrganizeFilterInputs(QStringLiteral("فروش، خرید و... کالـاها"),
                             TSetInputElemnt{ieFactorNum, ieFactorDate, ieStore, ieOptions, ieFactorKind, ieCheckBox,
                                             ieRadioFirst} |
                                 kGroupInputs | kLevelInputs,
                             {ieFactorKind}, {fsMake_FactorData_Wide}, {}, color);
      // The positions matter, not the captions. Box 0 hides the amount columns in salesAfterQuery
      // and on paper in salesPrintKind; box 1 is sent to the server as Chk1.
      f.FillCheckBox({QStringLiteral("عدم نمایش ستون قیمت"), QStringLiteral("نمایش بارکد بجای کد کالا")});
      // The buttons follow the list of sort orders in salesFillFilterKind: 0 goods code, 1 goods
      // name, 2 quantity, 3 amount. A button added or moved here needs the same change there.
      f.FillRadioGroup_First({QStringLiteral("کد کالا"), QStringLiteral("نام کالا"), QStringLiteral("فروش تعداد"),
                              QStringLiteral("فروش ریالی")},
                             2, 2, QStringLiteral("مرتب سازی"), 0, 11);
      open({ieFactorDate, ieFactorKind});
      fold({ieHesabCode_All, ieGoodsGroup_All, ieStore});
      f.CustomFocus(ieFactorKind, true);
      f.ChangeOrdering({ieFactorDate, ieFactorKind, ieStore, ieGoodsGroup_All, ieHesabCode_All, ieOptions,
                        ieRadioFirst});
      dataKinds(TSetDataKind{dkSFactDate, dkEFactDate, dkSFactNum, dkEFactNum, dkTitleCode, dkTitleName} | kGroups |
                    kStore | kLevels,
                {dkSFactDate, dkEFactDate, dkSFactNum, dkEFactNum, dkTitleCode, dkTitleName});
      break;
    case rk_SAL_Forosh_Rozaneh:
      f.OrganizeFilterInputs(QStringLiteral("گزارش فروش روزانه"),
                             TSetInputElemnt{ieFactorDate, ieOptions, ieCheckBox} | kGroupInputs, {},
                             {fsMake_FactorData_Wide}, {}, color);
      // Box 0 shows the two formula columns and box 1 the column without formula; salesAfterQuery
      // reads them by these positions.
      f.FillCheckBox({QStringLiteral("تعداد فرعی (براساس فرمول)"), QStringLiteral("تعداد فرعی (بدون فرمول)")});
      open({ieGoodsGroup_All, ieFactorDate});
      fold({ieOptions});
      dataKinds(kDates | kGroups, {});
      break;
    case rk_SAL_Goods_GroupForPeople:
      // The goods list has no data kind below: salesFillFilterKind asks the filter for it
      // directly.
      f.OrganizeFilterInputs(QStringLiteral(" کالا / گروه برای اشخاص"),
                             TSetInputElemnt{ieFactorDate, ieGoodsList, ieFactorKind} | kGroupInputs | kLevelInputs,
                             {ieFactorKind}, {}, {}, color);
      open({ieHesabCode_All, ieGoodsGroup_All, ieFactorKind});
      f.ChangeOrdering({ieFactorDate, ieFactorKind, ieGoodsGroup_All, ieHesabCode_All});
      dataKinds(kDates | kTitle | kGroups | kLevels, kDates | kTitle);
      break;
    case rk_SAL_ListAmaniGoods:
      f.OrganizeFilterInputs(QStringLiteral("کالـاهای امانی"),
                             TSetInputElemnt{ieFactorDate, ieStore, ieAccount} | kGroupInputs, {}, {}, {}, color);
      f.CustomFocus(ieStore, true);
      open({ieStore});
      fold({ieGoodsGroup_All});
      f.ChangeOrdering({ieFactorDate, ieAccount, ieStore, ieGoodsGroup_All});
      dataKinds(kDates | kGroups | kStore | kAccount, {});
      break;
    case rk_SAL_ListGoodsDocumensOfPeople:
      // This kind works with ieDate and the pair dkSDate and dkEDate, not with the invoice dates
      // of the other kinds, so its query binds SDate and EDate.
      f.OrganizeFilterInputs(QStringLiteral("لیست کالـاها و اسناد اشخاص"), {ieAccount, ieRadioFirst, ieDate}, {}, {}, {},
                             color);
      // Button 0 sorts by date and button 1 by account; salesFillFilterKind tests for 1.
      f.FillRadioGroup_First({QStringLiteral("تاریخ"), QStringLiteral("حساب")}, 1, 2, QStringLiteral("مرتب سازی"), 0,
                             11);
      f.CustomFocus(ieAccount, true);
      open({ieDate});
      f.ChangeOrdering({ieDate, ieAccount, ieRadioFirst});
      dataKinds(kAccount | TSetDataKind{dkSDate, dkEDate}, {});
      break;
    case rk_SAL_NetSaleFactorPeople:
      f.OrganizeFilterInputs(QStringLiteral("خالص فاکتور فروش اشخاص"), TSetInputElemnt{ieFactorDate} | kLevelInputs,
                             {}, {}, {}, color);
      open({ieHesabCode_All});
      dataKinds(kDates | kLevels, {});
      break;
    case rk_SAL_NetSalesPurchase:
      f.OrganizeFilterInputs(QStringLiteral("گزارش خالص فروش/ خرید"),
                             TSetInputElemnt{ieFactorDate, ieCostCenter, ieOptions, ieAccount, ieCheckBox} |
                                 kGroupInputs,
                             {}, {}, {}, color);
      // Both boxes go to the server, as Chk0 and Chk1 in this order, so the leaving out of goods
      // happens in the query and not in the grid.
      f.FillCheckBox({QStringLiteral("عدم نمایش کالاها با موجودی صفر"),
                      QStringLiteral("عدم نمایش کالاها با فروش و خرید صفر")});
      open({ieAccount});
      fold({ieFactorDate, ieGoodsGroup_All, ieCostCenter});
      f.CustomFocus(ieAccount, true);
      dataKinds(TSetDataKind{dkCostCode, dkCostName} | kDates | kGroups | kAccount, {});
      break;
    case rk_SAL_PersonNoFactor:
      f.OrganizeFilterInputs(QStringLiteral("لیست اشخاص فاکتور نشده"), {ieFactorDate, ieFactorKind}, {ieFactorKind},
                             {}, {}, color);
      open({ieFactorKind});
      dataKinds(kTitle | kDates, kTitle);
      break;
    case rk_SAL_PriceOf_Goods_InFactor:
      f.OrganizeFilterInputs(QStringLiteral("  قیمت کالاها در فاکتورها"),
                             TSetInputElemnt{ieFactorDate, ieGoods, ieFactorKind, ieAccount} | kGroupInputs,
                             {ieFactorKind}, {}, {}, color);
      open({ieAccount, ieGoodsGroup_All, ieFactorKind});
      f.CustomFocus(ieFactorKind, true);
      f.ChangeOrdering({ieFactorDate, ieAccount, ieFactorKind, ieGoodsGroup_All, ieGoods});
      dataKinds(kDates | kGroups | TSetDataKind{dkGoodsCode, dkGoodsName} | kAccount | kTitle, kTitle);
      break;
    case rk_SAL_PurchasedGoods_ByPerson:
      // The account is the one input named as required, since the rows are the goods of a single
      // person.
      f.OrganizeFilterInputs(QStringLiteral("کالـاهای خریداری شده از یک شخص"), {ieFactorDate, ieAccount}, {ieAccount},
                             {}, {}, color);
      open({ieAccount});
      f.CustomFocus(ieAccount, true);
      dataKinds(kAccount | kDates, kAccount);
      break;
    case rk_SAL_ReportPersonGoods:
      // Needs a person and an invoice kind together, while dates and goods groups may stay open.
      f.OrganizeFilterInputs(QStringLiteral("گزارش اشخاص و کالـا"),
                             TSetInputElemnt{ieFactorDate, ieFactorKind, ieAccount} | kGroupInputs,
                             {ieFactorKind, ieAccount}, {}, {}, color);
      open({ieAccount, ieFactorDate, ieFactorKind});
      fold({ieGoodsGroup_All});
      f.CustomFocus(ieAccount, true);
      f.ChangeOrdering({ieFactorDate, ieAccount, ieFactorKind, ieGoodsGroup_All});
      dataKinds(kAccount | kTitle | kDates | kGroups, kAccount | kTitle);
      break;
    case rk_SAL_RizForosh_Rozaneh:
      // The related kinds are in place while the inputs are built, and dataKinds is given the same
      // set afterwards. Change both together.
      FData.FRelatedDataTypes = kDates | kTitle | TSetDataKind{dkUserID, dkUserName};
      f.OrganizeFilterInputs(QStringLiteral("گزارش ریز فروش روزانه"), {ieFactorDate, ieUser, ieFactorKind},
                             {ieFactorKind}, {}, {}, color);
      f.CustomFocus(ieFactorKind, true);
      open({ieUser, ieFactorKind});
      dataKinds(kDates | kTitle | TSetDataKind{dkUserID, dkUserName}, kTitle);
      break;
    case rk_SAL_SoratVasiatPeopleInFactor:
      f.OrganizeFilterInputs(QStringLiteral("صورت وضعیت اشخاص در فاکتور"),
                             TSetInputElemnt{ieFactorDate, ieFactorKind} | kLevelInputs, {ieFactorKind}, {}, {},
                             color);
      open({ieFactorKind, ieHesabCode_All});
      dataKinds(kDates | kLevels | kTitle, kTitle);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- the window of each kind

void TFactoreReport::accountSetup(const QString& mainField) {
  // For reports whose rows carry an account. The field names let the Enter command find the
  // account of the current row, so each SELECT used with this set-up has to bring KolCode,
  // MoeenCode, Taf1Code, Taf2Code and HesabName, even where no column shows them.
  TSetting* s = FForm_ReportView->Setting;
  s->SetDataVisual(dvGrid);
  s->SetPrintKind(pkFastReport);
  s->SetPressEnter(opKarkardHesab);
  s->FAccountFieldName_Info = {QStringLiteral("KolCode"), QStringLiteral("MoeenCode"), QStringLiteral("Taf1Code"),
                               QStringLiteral("Taf2Code"), kHesabName};
  // Without an argument the account name is the main field. The documents report passes
  // Comment_Goods, yet its search still runs on the account name, as the next line does not depend
  // on mainField.
  s->FMainFieldName = mainField.isEmpty() ? kHesabName : mainField;
  s->FFieldSearch = kHesabName;
}

// Called after OrgenizeReport has reset the window, so a case states what differs from the
// defaults. Its parts are the titles and template, the common set-up for goods or account rows,
// the chart, the SELECT list and the columns. Columns appear in the order they are added, behind
// the blank first one, and each field must be in the SELECT list.
void TFactoreReport::salesReportKind() {
  TfrmReportView* w = FForm_ReportView;
  TSetting* s = w->Setting;
  const auto col = [&](const char* field, const QString& caption, int width, bool left = false) {
    column(QString::fromLatin1(field), caption, width, left);
  };
  // Goes to the window directly, because column() takes no colour; the cells are centred.
  const auto colored = [&](const char* field, const QString& caption, int width, const QColor& c) {
    w->AddColumn(QString::fromLatin1(field), caption, width, taCenter, true, c);
  };
  // The server marks the lines between goods rows with ID -1. The colour rule compares the ID with
  // that text, and PrintStatement leaves the same lines off the paper with its ID>0.
  const auto greyGroupRows = [&] {
    w->AddColorForValue(QStringLiteral("ID"), QStringLiteral("-1"),
                        TCellFormat{QString(), kGreyRow, taCenter, std::nullopt});
  };
  switch (FType) {
    case rk_SAL_Forosh_Kharid_etc_Goods:
      titles(QStringLiteral("فروش، خرید و..."), QStringLiteral("کالـاها"), QString(), QStringLiteral("جستجوی کالـا:"),
             kHintGoods, QStringLiteral("Forosh_Kharid_etc_Goods"), QStringLiteral("Forosh_Kharid_etc_Goods.fr3"));
      // The first flag lets the user reorder by column, the second announces a chart.
      goodsSetup(true, true);
      showChart(kGoodsName, QStringLiteral("کالـاهـا"), QStringLiteral("SumTedad"), QStringLiteral("جمع تعداد"), false);
      // The text ends at the function's name because salesFillFilterKind supplies the rest: its
      // filter opens with the argument list, giving "FROM FUN_SAL_Forosh_Kharid_etc_Goods
      // (:YearCode::bigint, ...) WHERE (1=1)". RecType has no column but is needed by the ORDER
      // BY. YearCode has none either; the chart runs over all years, so its rows must tell which
      // year they belong to.
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, SumTedad, UnitName, SumTedadFari, UnitNameFari, "
                           "SumTaxGoods, SumTotalDiscount, SumTotal_AfterDisTax, RecType, YearCode FROM "
                           "FUN_SAL_Forosh_Kharid_etc_Goods "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("GoodsCode", QStringLiteral("کد کالـا"), 100);
      col("GoodsName", QStringLiteral("نام کالـا"), 250, true);
      col("SumTedad", QStringLiteral("جمع تعداد"), 90);
      col("UnitName", QStringLiteral("واحد اصلی"), 80);
      col("SumTedadFari", QStringLiteral("جمع فرعی"), 90);
      col("UnitNameFari", QStringLiteral("واحد فرعی"), 80);
      // These amounts and the net total after them are found again by field name, in
      // salesAfterQuery to hide the columns and in salesPrintKind to hide their memos. A renamed
      // field has to be renamed there too.
      colored("SumTaxGoods", QStringLiteral("مجموع مالیات کالـا"), 120, kNavy);
      colored("SumTotalDiscount", QStringLiteral("مجموع تخفیفات"), 120, kMaroon);
      col("SumTotal_AfterDisTax", QStringLiteral("مجموع مبالغ خالص"), 140);
      break;
    case rk_SAL_Forosh_Rozaneh:
      titles(QStringLiteral("فروش روزانه"), QString(), QString(), kSearchGoodsName, kHintGoods,
             QStringLiteral("Forosh_Rozaneh"), QStringLiteral("Forosh_Rozaneh.fr3"));
      goodsSetup(true, true);
      showChart(kGoodsName, QStringLiteral("نام کالـا"), QStringLiteral("Tedad"), QStringLiteral("تعداد اصلی"), false);
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, Tedad, TedadFari_WithoutFormul, TedadFari_Main, "
                           "TedadFari_Khordeh, SumPrice, RecType, YearCode FROM FUN_SAL_Forosh_Rozaneh "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("GoodsCode", QStringLiteral("کد کالـا"), 80);
      col("GoodsName", QStringLiteral("نام کالـا"), 150);
      col("Tedad", QStringLiteral("تعداد اصلی"), 80);
      // This column and the two after it are added here whatever the filter says; salesAfterQuery
      // then shows or hides them after each load.
      col("TedadFari_WithoutFormul", QStringLiteral("تعداد فرعی (بدون فرمول)"), 170);
      col("TedadFari_Main", QStringLiteral("تعداد فرعی (فرمول)"), 140);
      col("TedadFari_Khordeh", QStringLiteral("خورده"), 60);
      col("SumPrice", QStringLiteral("جمع مبلغ"), 130);
      break;
    case rk_SAL_Goods_GroupForPeople:
      titles(QStringLiteral("کالـا/گروه کالـا"), QStringLiteral("برای اشخصاص"), QString(), kSearchHesab, kHintHesab,
             QStringLiteral("Goods_GroupForPeople"), QStringLiteral("Goods_GroupForPeople.fr3"));
      // The account set-up leaves ordering, search and chart alone, so chartSetup has to follow
      // with those switches.
      accountSetup();
      chartSetup(true, true);
      showChart(kHesabName, QStringLiteral("نام حساب"), QStringLiteral("SumTedad"), QStringLiteral("مجموع تعداد"),
                false);
      heads(QStringLiteral("SELECT ID, HesabCode, HesabName, SumTedad, SumMoneyAfterDis, KolCode, MoeenCode, "
                           "Taf1Code, Taf2Code, RecType, YearCode FROM FUN_SAL_Goods_GroupForPeople "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("HesabCode", QStringLiteral("کد حساب"), 80);
      col("HesabName", QStringLiteral("نام حساب"), 300, true);
      col("SumTedad", QStringLiteral("مجموع تعداد"), 150);
      col("SumMoneyAfterDis", QStringLiteral("مجموع مبالغ (با احتساب تخفیف)"), 210);
      break;
    case rk_SAL_ListAmaniGoods:
      titles(QStringLiteral("لیست کالـاهای"), QStringLiteral("امانی"), QString(), QStringLiteral("جستجوی کالـا:"),
             kHintGoods, QStringLiteral("ListAmaniGoods"), QStringLiteral("ListAmaniGoods.fr3"));
      // No chart for this kind, hence no showChart call.
      goodsSetup(true, false);
      greyGroupRows();
      // The order keeps each group's rows together by GroupingID. It is written again in
      // salesFillFilterKind, which clears the order before each fill, so a change belongs in both
      // places.
      heads(QStringLiteral("SELECT ID, HCode, HesabName, GoodsCode, GoodsName, TedadDaryaft, TedadPardakht, "
                           "ResultTedad, TedadDescription, G1Code, G2Code, G3Code, RecType, GroupingID, YearCode "
                           "FROM FUN_INV_ListAmaniGoods "),
            QStringLiteral("ORDER BY RecType ASC, GroupingID, GoodsCode, ID DESC"));
      col("ID", QStringLiteral("ردیف"), 60);
      col("HCode", QStringLiteral("کد حساب"), 80);
      col("HesabName", QStringLiteral("نام حساب"), 150);
      col("GoodsCode", QStringLiteral("کد کالـا"), 80);
      col("GoodsName", QStringLiteral("نام کالـا"), 250);
      col("TedadDaryaft", QStringLiteral("تعداد دریافتی"), 110);
      col("TedadPardakht", QStringLiteral("تعداد پرداختی"), 110);
      col("ResultTedad", QStringLiteral("مانده تعداد"), 110);
      col("TedadDescription", QStringLiteral("نوع"), 80);
      break;
    case rk_SAL_ListGoodsDocumensOfPeople:
      titles(QStringLiteral("لیست کالـاها"), QStringLiteral("و اسناد اشخاص"), QString(), QStringLiteral("جستجوی حساب:"),
             kHintHesab, QStringLiteral("ListGoodsDocumensOfPeople"), QStringLiteral("ListGoodsDocumensOfPeople.fr3"));
      accountSetup(QStringLiteral("Comment_Goods"));
      // With the print kind open to change, Print can find pkWeb here and hand the rows to the
      // WebPrint hook.
      s->SetFCanChangePrintKind(true);
      chartSetup(true, true);
      // the rows hold no goods name or summed quantity: the goods text and the quantity are charted
      showChart(QStringLiteral("XComment"), QStringLiteral("کالـاهـا"), QStringLiteral("Tedad"),
                QStringLiteral("جمع تعداد"), false);
      // The codes, Kind, XID and the document IDs come with each row without a grid column. The
      // four account codes are the ones accountSetup has named for the Enter command.
      heads(QStringLiteral("SELECT ID, XDate, XNumber, XComment, HesabName, Tedad, UnitPrice,Bed, Bes, Comment_Goods, "
                           "KolCode, MoeenCode, Taf1Code, Taf2Code, Kind, XID, RecType, YearCode, SanadID, FactorID, "
                           "PayID, Sanad_Num FROM FUN_SAL_ListGoodsDocumensOfPeople "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("XDate", QStringLiteral("تاریخ"), 90);
      col("XNumber", QStringLiteral("شماره"), 100);
      col("Comment_Goods", QStringLiteral("شرح"), 150);
      col("HesabName", QStringLiteral("نام شخص"), 200, true);
      col("Tedad", QStringLiteral("تعداد"), 60);
      col("UnitPrice", QStringLiteral("قیمت"), 120);
      col("Bed", QStringLiteral("بدهکار"), 120);
      col("Bes", QStringLiteral("بستانکار"), 140);
      col("XComment", QStringLiteral("شرح کالـا"), 150, true);
      break;
    case rk_SAL_NetSaleFactorPeople:
      titles(QStringLiteral("خالص فاکتور"), QStringLiteral("فروش اشخاص"), QString(), kSearchHesab, kHintHesab,
             QStringLiteral("NetSaleFactorPeople"), QStringLiteral("NetSaleFactorPeople.fr3"));
      accountSetup();
      chartSetup(true, true);
      showChart(kHesabName, QStringLiteral("نام حساب"), QStringLiteral("CountSale"), QStringLiteral("تعداد فروش"),
                false);
      // The net figures arrive ready from the server; the grid does no arithmetic of its own on
      // the columns.
      heads(QStringLiteral("SELECT ID, HesabCode, HesabName, SumUnNetSale, SumAllDiscount, SumBackSale, NetSale, "
                           "CountSale, CountBackSale, CountNet, KolCode, MoeenCode, Taf1Code, Taf2Code, RecType, "
                           "YearCode FROM FUN_SAL_NetSaleFactorPeople "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("HesabCode", QStringLiteral("کد حساب"), 100);
      col("HesabName", QStringLiteral("نام حساب"), 300, true);
      col("SumUnNetSale", QStringLiteral("فروش ناخالص"), 115);
      col("SumAllDiscount", QStringLiteral("تخفیف ها"), 110);
      col("SumBackSale", QStringLiteral("برگشت از فروش"), 130);
      col("NetSale", QStringLiteral("خالص فروش"), 110);
      col("CountSale", QStringLiteral("تعداد فروش"), 110);
      col("CountBackSale", QStringLiteral("تعداد ب.فروش"), 120);
      col("CountNet", QStringLiteral("تعداد خالص فروش"), 130);
      break;
    case rk_SAL_NetSalesPurchase:
      titles(QStringLiteral("گزارش خالص"), QStringLiteral("فروش/ خرید"), QString(), kSearchGoodsName, kHintGoods,
             QStringLiteral("NetSalesPurchase"), QStringLiteral("NetSalesPurchase.fr3"));
      goodsSetup(true, true);
      showChart(kGoodsName, QStringLiteral("کالـاهـا"), QStringLiteral("SaleNumber"), QStringLiteral("تعداد فروش"),
                false);
      // GroupName, TotalSum_Sale and TotalSum_Purch are part of the rows but get no grid column.
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, GroupName, SaleNumber, SumMoney_Sale, ReturnNumber_Sale, "
                           "NetNum_Sale, NetMoney_Sale, PurchesNumber, SumMoney_Purch, ReturnNumber_Purch, "
                           "NetNum_Purch, NetMoney_Purch, TotalSum_Sale, TotalSum_Purch, RecType, YearCode FROM "
                           "FUN_SAL_NetSalesPurchases "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("GoodsCode", QStringLiteral("کد کالا"), 90);
      col("GoodsName", QStringLiteral(" نام کالا"), 180, true);
      col("SaleNumber", QStringLiteral("تعداد فروش"), 100);
      col("SumMoney_Sale", QStringLiteral("مبلغ فروش"), 120);
      col("ReturnNumber_Sale", QStringLiteral("تعداد برگشت فروش"), 145);
      col("NetNum_Sale", QStringLiteral("تعداد خالص فروش"), 140);
      col("NetMoney_Sale", QStringLiteral("خالص مبلغ فروش"), 140);
      col("PurchesNumber", QStringLiteral("تعداد خرید"), 120);
      col("SumMoney_Purch", QStringLiteral("مبلغ خرید"), 120);
      col("ReturnNumber_Purch", QStringLiteral("تعداد برگشت خرید"), 145);
      col("NetNum_Purch", QStringLiteral("تعداد خالص خرید"), 140);
      col("NetMoney_Purch", QStringLiteral("خالص مبلغ خرید"), 130);
      break;
    case rk_SAL_PersonNoFactor:
      titles(QStringLiteral("اشخاص"), QStringLiteral("فاکتور نشده"), QString(), kSearchHesab, kHintHesab,
             QStringLiteral("PersonNoFactor"), QStringLiteral("PersonNoFactor.fr3"));
      accountSetup();
      // Sets the switches itself instead of calling chartSetup. There is no chart, which fits the
      // SELECT below: it brings no YearCode to tell years apart by.
      s->FCanChangeOrdering = true;
      s->SetReportHasChart(false);
      s->FCanSearch = true;
      s->FSearchByFillADOQ = true;
      heads(QStringLiteral("SELECT ID, HesabCode, HesabName, Mobile, Telephone,  TAXCodeMeli, Address, KolCode, "
                           "MoeenCode, Taf1Code, Taf2Code, RecType FROM FUN_SAL_PersonNoFactor "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("HesabCode", QStringLiteral("کد حساب"), 100);
      col("HesabName", QStringLiteral("نام حساب"), 270, true);
      col("Mobile", QStringLiteral("موبایل"), 90);
      col("Telephone", QStringLiteral("تلفن"), 90);
      col("TAXCodeMeli", QStringLiteral("کد ملی"), 100);
      col("Address", QStringLiteral("آدرس"), 400, true);
      break;
    case rk_SAL_PriceOf_Goods_InFactor:
      titles(QStringLiteral("قیـمت کالـا"), QStringLiteral("در فاکتـور"), QString(), QStringLiteral(" جستجوی نام کالـا:"),
             kHintGoods, QStringLiteral("PriceOf_Goods_InFactor"), QStringLiteral("PriceOf_Goods_InFactor.fr3"));
      // Ordering by column is off. The fixed order puts each grey line behind the goods of its
      // group, and sorting by another column would tear them apart.
      goodsSetup(false, true);
      showChart(kGoodsName, QStringLiteral("نام کالـا"), QStringLiteral("TotalTedad"), QStringLiteral("تعداد"), false);
      greyGroupRows();
      // With ID descending inside a GroupingID, rows 3, 2, 1 and -1 come in that order, so the
      // group's grey line closes it. salesFillFilterKind sets the same order again.
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, TotalTedad, Price, TotalDiscount, TotalTax, "
                           "TotalRow_AfterDisTax, RecType, GroupingID, YearCode FROM FUN_SAL_PriceOf_Goods_InFactor "),
            QStringLiteral("ORDER BY RecType ASC, GroupingID, ID DESC"));
      col("ID", QStringLiteral("ردیف"), 60);
      col("GoodsCode", QStringLiteral("کد کالـا"), 100);
      col("GoodsName", QStringLiteral(" نام کالـا"), 250, true);
      col("TotalTedad", QStringLiteral("تعداد"), 90);
      colored("Price", QStringLiteral("قیمت"), 120, kDarkGreen);
      colored("TotalDiscount", QStringLiteral("مجموع تخفیفات"), 130, kMaroon);
      colored("TotalTax", QStringLiteral("مجموع مالیات ها"), 130, kNavy);
      col("TotalRow_AfterDisTax", QStringLiteral("جمع مبالغ خالص"), 140);
      break;
    case rk_SAL_PurchasedGoods_ByPerson:
      titles(QStringLiteral("کالـاهای خریداری"), QStringLiteral("شده از یک شخص"), QString(), kSearchGoodsName,
             kHintGoods, QStringLiteral("PurchasedGoods_ByPerson"), QStringLiteral("PurchasedGoods_ByPerson.fr3"));
      goodsSetup(true, true);
      // The chart shows the net purchase; net sale and the remainder are left to the grid.
      showChart(kGoodsName, QStringLiteral("نام کالـا"), QStringLiteral("NetBuy"), QStringLiteral("خالص خرید"), false);
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, NetBuy, NetSale, Mondeh, RecType, YearCode FROM "
                           "FUN_SAL_PurchasedGoods_ByPerson "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("GoodsCode", QStringLiteral("کد کالـا"), 100);
      col("GoodsName", QStringLiteral(" نام کالـا"), 300, true);
      col("NetBuy", QStringLiteral("خالص خرید"), 130);
      col("NetSale", QStringLiteral("خالص فروش"), 130);
      col("Mondeh", QStringLiteral("مانده"), 130);
      break;
    case rk_SAL_ReportPersonGoods:
      titles(QStringLiteral("گزارش"), QStringLiteral("اشخاص و کالـا"), QString(), kSearchGoodsName, kHintGoods,
             QStringLiteral("ReportPersonGoods"), QStringLiteral("ReportPersonGoods.fr3"));
      goodsSetup(true, true);
      showChart(kGoodsName, QStringLiteral("نام کالـا"), QStringLiteral("SumTedad"), QStringLiteral("جمع تعداد"), false);
      // The quantities by formula, the remainder and the quantity without formula all have fixed
      // columns here; unlike the daily sales report, no check box hides them.
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, SumTedad, SumTedadFari_Formul, Khordeh, "
                           "SumTedadFari_WithoutFormul, SumMoney, RecType, YearCode FROM FUN_SAL_ReportPersonGoods "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("GoodsCode", QStringLiteral("کد کالـا"), 100);
      col("GoodsName", QStringLiteral(" نام کالـا"), 200, true);
      col("SumTedad", QStringLiteral("جمع تعداد"), 120);
      col("SumTedadFari_Formul", QStringLiteral("فرعی (با فرمول)"), 150);
      col("Khordeh", QStringLiteral("خورده"), 80);
      col("SumTedadFari_WithoutFormul", QStringLiteral("فرعی (بدون فرمول)"), 170);
      col("SumMoney", QStringLiteral("جمع مبلغ"), 150);
      break;
    case rk_SAL_RizForosh_Rozaneh:
      titles(QStringLiteral("ریز فروش روزانه"), QString(), QString(), QString(), QString(),
             QStringLiteral("RizForosh_Rozaneh"), QStringLiteral("RizForosh_Rozaneh.fr3"));
      // The rows are days and not goods or accounts, so there is nothing to search by name: the
      // search texts above are empty, the search field is cleared and chartSetup gets false for
      // the search.
      w->pnlFooter->setVisible(false);
      s->SetDataVisual(dvGrid);
      s->SetPrintKind(pkFastReport);
      // Enter leads to the invoices behind a row. They are found by date and invoice kind, so
      // those places of the field list are filled and the ones this report has no field for stay
      // empty.
      s->SetPressEnter(opFactorList);
      s->FFactorFieldName_Info = {QString(), QString(), QStringLiteral("Factor_Date"), QStringLiteral("TitleCode"),
                                  QStringLiteral("FactorName"), QString()};
      s->FMainFieldName = QStringLiteral("FTedad");
      s->FFieldSearch.clear();
      s->SetFCanChangePrintKind(true);
      chartSetup(true, false);
      showChart(QStringLiteral("Factor_Date"), QStringLiteral("تاریخ"), QStringLiteral("FTedad"),
                QStringLiteral("تعداد فاکتور"), false);
      // TitleCode and FactorName have no column. They are selected because the Enter command's
      // field list names them.
      heads(QStringLiteral("SELECT ID, Factor_Date, FTedad, UnNetPrice, SumDisCount, SumMoneyCash, SumMoneyPOS, "
                           "NumCheck, SumMoneyChk, RecType, YearCode, TitleCode, FactorName FROM "
                           "FUN_SAL_RizForosh_Rozaneh "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("Factor_Date", QStringLiteral("تاریخ"), 90);
      col("FTedad", QStringLiteral("تعداد فاکتور"), 90);
      col("UnNetPrice", QStringLiteral("ناخالص فاکتور"), 120);
      col("SumDisCount", QStringLiteral("تخفیف"), 90);
      col("SumMoneyCash", QStringLiteral("مبلغ نقد"), 120);
      col("SumMoneyPOS", QStringLiteral("مبلغ پوز"), 120);
      col("NumCheck", QStringLiteral("تعداد چک"), 90);
      col("SumMoneyChk", QStringLiteral("مبلغ چک"), 120);
      break;
    case rk_SAL_SoratVasiatPeopleInFactor:
      titles(QStringLiteral("صورت وضعیت"), QStringLiteral("اشخاص در فاکتور"), QString(), kSearchHesab, kHintHesab,
             QStringLiteral("SoratVasiatPeopleInFactor"), QStringLiteral("SoratVasiatPeopleInFactor.fr3"));
      // The account set-up fixes the print kind to FastReport first; the next line then allows the
      // user to change it.
      accountSetup();
      s->SetFCanChangePrintKind(true);
      chartSetup(true, true);
      // Charts the number of invoices per account, not the amounts.
      showChart(kHesabName, QStringLiteral("نام حساب"), QStringLiteral("CountFactor"), QStringLiteral("فاکتور"), false);
      heads(QStringLiteral("SELECT ID, HesabCode, HesabName, Mobile, CountFactor, UnNetPrice, Discount_TotalAndRow, "
                           "NetPrice, TAXCodeMeli, Address, KolCode, MoeenCode, Taf1Code, Taf2Code, RecType, YearCode "
                           "FROM FUN_SAL_SoratVasiatPeopleInFactor "));
      col("ID", QStringLiteral("ردیف"), 60);
      col("HesabCode", QStringLiteral("کد حساب"), 100);
      col("HesabName", QStringLiteral("نام حساب"), 270, true);
      col("Mobile", QStringLiteral("موبایل"), 90);
      col("CountFactor", QStringLiteral(" فاکتور"), 60);
      col("UnNetPrice", QStringLiteral("ناخالص فاکتور"), 130);
      col("Discount_TotalAndRow", QStringLiteral("جمع تخفیف ها"), 130);
      col("NetPrice", QStringLiteral("خالص فاکتور"), 130);
      col("TAXCodeMeli", QStringLiteral("کد ملی"), 100);
      col("Address", QStringLiteral("آدرس"), 300, true);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- the arguments of each kind

void TFactoreReport::salesFillFilterKind() {
  // Builds the argument list and the parameters that go with it. baseParams brings the common
  // values; what a kind needs beyond them is added here. A name written with plain arg() and not
  // added in this method must come from baseParams, or its placeholder stays unbound. The server
  // function takes its arguments by position, so the order inside each join has to follow the
  // function's own.
  SqlParams p = baseParams();
  // Binds the value and returns its placeholder in one step, so the two cannot drift apart. The
  // text goes as it stands in FData.
  const auto text = [&](const char* n, TDataKind k) {
    p.add(QString::fromLatin1(n), FData[k]);
    return arg(n, "varchar");
  };
  // The same for codes, which are bound as numbers through code().
  const auto num = [&](const char* n, TDataKind k) {
    p.add(QString::fromLatin1(n), code(k));
    return arg(n, "bigint");
  };
  const auto join = [](std::initializer_list<QString> parts) { return QStringList(parts).join(QStringLiteral(", ")); };
  // The year opens each argument list. Its value is settled later: FillADOQuery binds the working
  // year for the grid and ChartStatement binds 0.
  const QString Y = QStringLiteral("(:YearCode::bigint, ");
  // Evaluated at once, so the two invoice dates are bound for each kind, even the documents
  // report, which names other dates.
  const QString dates = [&] { return join({text("SFactDate", dkSFactDate), text("EFactDate", dkEFactDate)}); }();
  const QString groups = join({arg("G1Code", "bigint"), arg("G2Code", "bigint"), arg("G3Code", "bigint")});
  const QString acc = join({arg("AccKCode", "bigint"), arg("AccMCode", "bigint"), arg("AccT1Code", "bigint"),
                            arg("AccT2Code", "bigint")});
  // Kept as a lambda, so the four Hesab codes are bound just for the kinds that call it.
  const auto levels = [&] {
    return join({num("HesabKCode", dkHesabKCode), num("HesabMCode", dkHesabMCode), num("HesabT1Code", dkHesabT1Code),
                 num("HesabT2Code", dkHesabT2Code)});
  };
  // Closes the argument list. The condition that is true for each row lets further ones be added
  // with a plain AND, as PrintStatement does.
  const QString where = QStringLiteral(") WHERE (1=1) ");
  // Cleared first, so the order of an earlier fill, or the one given to heads, does not linger. A
  // case that leaves it empty gets the common order after the switch.
  FSQL.FOrderBy.clear();
  switch (FType) {
    case rk_SAL_Forosh_Kharid_etc_Goods: {
      // check gives text; an unticked box that is not a number becomes 0, a ticked one 1.
      p.add(QStringLiteral("Chk1"), check(1).toInt());
      FSQL.FFilter = Y + join({dates, num("SFactNum", dkSFactNum), num("EFactNum", dkEFactNum), levels(), groups,
                               arg("StoreCode", "bigint"), num("TitleCode", dkTitleCode), arg("Chk1", "integer")}) +
                     where;
      // the sort key after the record type; the row number only breaks ties
      static const QStringList orders = {QStringLiteral("ORDER BY RecType, Code, ID"),
                                         QStringLiteral("ORDER BY RecType, GoodsName, ID"),
                                         QStringLiteral("ORDER BY RecType, SumTedad DESC, ID"),
                                         QStringLiteral("ORDER BY RecType, SumTotal_AfterDisTax DESC, ID")};
      // The radio button's number picks the order, so button 2 sorts by quantity, largest first. A
      // number outside the list, such as -1, falls back to the goods code.
      FSQL.FOrderBy = orders.value(radio(), orders.first());
      break;
    }
    case rk_SAL_Forosh_Rozaneh:
      // Gives "(:YearCode::bigint, :SFactDate::varchar, :EFactDate::varchar, :G1Code::bigint,
      // :G2Code::bigint, :G3Code::bigint) WHERE (1=1) ".
      FSQL.FFilter = Y + join({dates, groups}) + where;
      break;
    case rk_SAL_Goods_GroupForPeople:
      // Taken from the filter itself, as FData holds no list of goods; it travels as one array
      // argument.
      p.add(QStringLiteral("GoodsList"), FFilter_OBJ->GetGoodsList());
      FSQL.FFilter = Y + join({dates, levels(), num("TitleCode", dkTitleCode), groups,
                               arg("GoodsList", "varchar[]")}) +
                     where;
      break;
    case rk_SAL_ListAmaniGoods:
      FSQL.FFilter = Y + join({dates, arg("StoreCode", "bigint"), acc, groups}) + where;
      // Restates the order given to heads, which has been cleared above.
      FSQL.FOrderBy = QStringLiteral("ORDER BY RecType ASC, GroupingID, GoodsCode, ID DESC");
      break;
    case rk_SAL_ListGoodsDocumensOfPeople:
      // The document dates take the place of the invoice dates, and the cost centre code comes
      // from the common parameters.
      FSQL.FFilter = Y + join({text("SDate", dkSDate), text("EDate", dkEDate), acc, arg("CostCode", "bigint")}) + where;
      // Button 1 groups the rows by account name; any other value sorts them by date. RecType
      // stays in front in both, so the record types are not mixed.
      FSQL.FOrderBy = radio() == 1 ? QStringLiteral("ORDER BY RecType, HesabName, ID")
                                   : QStringLiteral("ORDER BY RecType, XDate, ID");
      break;
    case rk_SAL_NetSaleFactorPeople:
      FSQL.FFilter = Y + join({dates, levels()}) + where;
      break;
    case rk_SAL_NetSalesPurchase:
      // The boxes are numbered as in the filter: 0 for goods without stock, 1 for goods without
      // sale and purchase.
      p.add(QStringLiteral("Chk0"), check(0).toInt());
      p.add(QStringLiteral("Chk1"), check(1).toInt());
      FSQL.FFilter = Y + join({arg("CostCode", "bigint"), acc, groups, dates, arg("Chk0", "integer"),
                               arg("Chk1", "integer")}) +
                     where;
      break;
    case rk_SAL_PersonNoFactor:
      FSQL.FFilter = Y + join({dates, num("TitleCode", dkTitleCode)}) + where;
      break;
    case rk_SAL_PriceOf_Goods_InFactor: {
      // no goods chosen: every goods item
      const QString goods = FData[dkGoodsCode].trimmed();
      // Sent as text and not through code(), so a goods code such as 007 keeps its zeros. Both 0
      // and blank text end as an empty string.
      p.add(QStringLiteral("GoodsCode"), goods == QLatin1String("0") ? QString() : goods);
      FSQL.FFilter = Y + join({dates, acc, groups, arg("GoodsCode", "varchar"), num("TitleCode", dkTitleCode)}) +
                     where;
      // Must stay the same as in the window's set-up, where column ordering is switched off for
      // the sake of this order.
      FSQL.FOrderBy = QStringLiteral("ORDER BY RecType ASC, GroupingID, ID DESC");
      break;
    }
    case rk_SAL_PurchasedGoods_ByPerson:
      FSQL.FFilter = Y + join({dates, acc}) + where;
      break;
    case rk_SAL_ReportPersonGoods:
      // Here the account comes first and the dates last, unlike most kinds; the function's
      // parameters are matched by place.
      FSQL.FFilter = Y + join({acc, num("TitleCode", dkTitleCode), groups, dates}) + where;
      break;
    case rk_SAL_RizForosh_Rozaneh:
      // The user code is bound here, next to the invoice kind, as no other sales kind asks for it.
      FSQL.FFilter = Y + join({num("TitleCode", dkTitleCode), dates, num("UserID", dkUserID)}) + where;
      break;
    case rk_SAL_SoratVasiatPeopleInFactor:
      FSQL.FFilter = Y + join({dates, num("TitleCode", dkTitleCode), levels()}) + where;
      break;
    default: break;
  }
  // the function's own order, totals last
  if (FSQL.FOrderBy.isEmpty()) FSQL.FOrderBy = QStringLiteral("ORDER BY RecType, ID");
  // Replaces the whole set, so nothing bound for an earlier filter remains. FillADOQuery puts in
  // the working year after this.
  FSQL.FFilterParams = p;
}

// Column visibility that follows the filter after each query.
void TFactoreReport::salesAfterQuery() {
  // Sets visibility both ways, true as well as false, so a column hidden by one filter comes back
  // with the next. It has to run after the columns exist and again after each load, because the
  // window's set-up may have been repeated in between.
  TfrmReportView* w = FForm_ReportView;
  if (FType == rk_SAL_Forosh_Rozaneh) {
    // With box 1 alone ticked, formula is false and stored is true: the two formula columns go and
    // the one without formula is shown. With neither ticked all three are hidden.
    const bool formula = check(0) == QLatin1String("1"), stored = check(1) == QLatin1String("1");
    w->VisibleColumnByName(QStringLiteral("TedadFari_Main"), formula);
    w->VisibleColumnByName(QStringLiteral("TedadFari_Khordeh"), formula);
    w->VisibleColumnByName(QStringLiteral("TedadFari_WithoutFormul"), stored);
  } else if (FType == rk_SAL_Forosh_Kharid_etc_Goods) {
    // "no price column": the three amount columns go
    const bool amounts = check(0) != QLatin1String("1");
    // The names must match the fields added in salesReportKind. The tax, discount and net amount
    // go together, since leaving one would still show the prices.
    for (const char* f : {"SumTaxGoods", "SumTotalDiscount", "SumTotal_AfterDisTax"})
      w->VisibleColumnByName(QString::fromLatin1(f), amounts);
  }
}

// ---------------------------------------------------------------- own print steps

void TFactoreReport::salesPrintKind(TReport& r) {
  // The paper's side of the "no price column" box. The grid's visibility does not reach the
  // template, so the memos are hidden by name.
  if (FType == rk_SAL_Forosh_Kharid_etc_Goods && check(0) == QLatin1String("1")) {
    // For each of the three amounts the label, the row's memo and the sum go; a sum left over
    // would print a total without its column.
    for (const char* n : {"lblSumTaxGoods", "memoSumTaxGoods", "lblSumTotalDiscount", "memoSumTotalDiscount",
                          "lblSumTotal_AfterDisTax", "memoSumTotal_AfterDisTax", "sumSumTaxGoods",
                          "sumSumTotalDiscount", "sumSumTotal_AfterDisTax"})
      r.SetVisible(QString::fromLatin1(n), false);
    return;
  }
  if (FType != rk_SAL_Forosh_Rozaneh) return;
  // The daily sales print also shows the takings of the period, which are not in the report's
  // rows. They come from a second function, asked at print time with the same year, dates and
  // goods groups as the grid.
  TADOQuery q;
  SqlParams p;
  // Built from FData and not from the grid's parameters, so this query binds just the six values
  // it names.
  p.add(QStringLiteral("YearCode"), code(dkYearCode))
      .add(QStringLiteral("SFactDate"), FData[dkSFactDate])
      .add(QStringLiteral("EFactDate"), FData[dkEFactDate])
      .add(QStringLiteral("G1Code"), code(dkG1Code))
      .add(QStringLiteral("G2Code"), code(dkG2Code))
      .add(QStringLiteral("G3Code"), code(dkG3Code));
  q.Open(dm()->MainADOConnection,
         QStringLiteral("SELECT Sum_Cash, Sum_Dis, Sum_POS, Sum_Tax, RecType FROM FUN_SAL_Forosh_Rozaneh_SumMoney("
                        ":YearCode::bigint, :SFactDate::varchar, :EFactDate::varchar, :G1Code::bigint, "
                        ":G2Code::bigint, :G3Code::bigint)"),
         p);
  // Turns one amount into printable text. 1234567 becomes 1,234,567; no row or an empty field
  // becomes 0, and text that is not a number is printed unchanged.
  const auto money = [&](const char* field) {
    Money m;
    const QString t = q.IsEmpty() ? QStringLiteral("0") : q.FieldByName(QString::fromLatin1(field)).AsString();
    return Money::tryParse(t.isEmpty() ? QStringLiteral("0") : t, &m) ? m.format(QStringLiteral("#,##0")) : t;
  };
  // Written as literals from the row just read, so the template needs no data set of its own for
  // these sums.
  r.SetMemoLiteral(QStringLiteral("memoSumTax"), money("Sum_Tax"));
  r.SetMemoLiteral(QStringLiteral("memoSumCash"), money("Sum_Cash"));
  r.SetMemoLiteral(QStringLiteral("memoSumPos"), money("Sum_POS"));
  r.SetMemoLiteral(QStringLiteral("memoSumDis"), money("Sum_Dis"));
}
