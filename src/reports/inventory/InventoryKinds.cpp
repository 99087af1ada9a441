// What each inventory kind sets: its filter, window, query, columns, colours,
// chart and template, its query arguments and its own print steps.
#include <QLabel>
#include <QLineEdit>

#include "db/TADO.h"
#include "db/TDMMain.h"
#include "filter/TMainFilter.h"
#include "inventory/TFactoreReport.h"
#include "lookups/LookupArgs.h"
#include "report/TReport.h"
#include "view/TfrmReportView.h"

namespace {
// Column colours for the incoming, outgoing and remaining quantities; organizeReportKind uses them
// in the quantity-only layout of the goods turnover report.
const QColor COLOR_INPUT(0x07, 0x2E, 0x54);
const QColor COLOR_OUTPUT(0x54, 0x1D, 0x21);
const QColor COLOR_REMAIN(0x0C, 0x3D, 0x0E);
// Used as a result column name, a search field and a chart axis alike, so it has to match the
// spelling in the select lists below.
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kSearchGoods = QStringLiteral("جستجوی کالـا:");
const QString kHintGoods = QStringLiteral("نام کالـا");
const QString kWithoutZero = QStringLiteral("عدم نمایش کالـا با موجودی صفر");
const QString kLevelsTitle = QStringLiteral("موجودی کالـاها در سطح ها");

// The code and name of all three goods groups. organizeFilterKind unites this set with a kind's
// own data kinds by the | operator, so a kind filtered by group need not list the six again.
const TSetDataKind kGroups = {dkG1Code, dkG1Name, dkG2Code, dkG2Name, dkG3Code, dkG3Name};
// Gives only the placeholder text, with its cast: "G1Code" becomes ":G1Code::bigint". The value
// has to be bound separately under the same name; baseParams does that for the nine codes it
// lists.
const QString codeArg(const char* name) { return QStringLiteral(":%1::bigint").arg(QLatin1String(name)); }
}  // namespace

// ---------------------------------------------------------------- common helpers

void TFactoreReport::dataKinds(const TSetDataKind& related, const TSetDataKind& necessary) {
  // Both sets are replaced whole, so nothing is left over from a kind set up earlier. Each case of
  // organizeFilterKind calls this before the values are imported into the filter.
  FData.FRelatedDataTypes = related;
  FData.FNecessaryDataTypes = necessary;
}

// Call this before choosing a template by filter value: it overwrites FReportFileName, and the
// kinds whose template depends on the radio choice pass an empty name here and set the real one
// afterwards.
void TFactoreReport::titles(const QString& main, const QString& second, const QString& caption,
                            const QString& searchLabel, const QString& searchHint, const QString& reportName,
                            const QString& templateName) {
  TfrmReportView* w = FForm_ReportView;
  w->lblTitleMain->setText(main);
  w->lblTitleSecond->setText(second);
  w->lblTitleCaption->setText(caption);
  w->lblSearch->setText(searchLabel);
  w->SearchBox->setToolTip(searchHint);
  w->SearchBox->setPlaceholderText(searchHint);
  // The footer is shown in the advanced reading mode only.
  w->pnlFooter->setVisible(w->FReadingMode == rmAdvance);
  w->FReportName = reportName;
  FReportFileName = templateName;
  // Comes last, once the labels and the report name hold their new values.
  w->TitlesChanged();
}

// Adds a black column, centred unless left is set. The field must be one that the kind's select
// list returns, and columns appear in the order of these calls. A coloured column needs AddColumn
// directly.
void TFactoreReport::column(const QString& field, const QString& caption, int width, bool left) {
  FForm_ReportView->AddColumn(field, caption, width, left ? taLeftJustify : taCenter, true, Qt::black, nullptr);
}

// Sets the part of the statement before the arguments. The head ends with the function's name and
// a space, because the filter text from fillFilterKind begins with the opening parenthesis: "...
// FROM FUN_X " plus "(:YearCode::bigint, ...". Both queries get the same head, so a kind with a
// different second query must set it after this call.
void TFactoreReport::heads(const QString& head, const QString& orderBy, bool proc) {
  FSQL.FMainQuery_First = head;
  FSQL.FMainQuery_Second = head;
  FSQL.FOrderBy = orderBy;
  FSQL.IsStoredProc = proc;
}

// The common setting for reports whose rows are goods: a grid, the template print, and Enter
// opening the goods kardex by the code and name fields given here. Kinds that print or react to
// Enter differently make those settings themselves and call chartSetup instead.
void TFactoreReport::goodsSetup(bool ordering, bool chart) {
  TSetting* s = FForm_ReportView->Setting;
  s->SetDataVisual(dvGrid);
  s->SetPrintKind(pkFastReport);
  s->SetPressEnter(opGoodsKardex);
  s->FGoodsFieldName_Info.FCode = QStringLiteral("GoodsCode");
  s->FGoodsFieldName_Info.FName = kGoodsName;
  s->FMainFieldName = s->FFieldSearch = kGoodsName;
  s->FCanChangeOrdering = ordering;
  s->FCanChangeWidthOfColumn = true;
  s->SetReportHasChart(chart);
  s->FCanSearch = true;
  s->FSearchByFillADOQ = false;
  // Creates the chart control that showChart uses later. Without a factory nothing is created and
  // FChartControl stays as it was.
  if (chart && ChartFactory) FChartControl.reset(ChartFactory(*this));
}

// Leaves the data visual, print kind, Enter action and field names alone; the caller has to set
// them. Otherwise it does the chart part of goodsSetup, with the search as a choice.
void TFactoreReport::chartSetup(bool ordering, bool search) {
  TSetting* s = FForm_ReportView->Setting;
  s->FCanChangeOrdering = ordering;
  s->FCanChangeWidthOfColumn = true;
  s->SetReportHasChart(true);
  s->FCanSearch = search;
  s->FSearchByFillADOQ = false;
  if (ChartFactory) FChartControl.reset(ChartFactory(*this));
}

// Must follow goodsSetup or chartSetup, since these create the chart control; with no control the
// call does nothing. The proc flag tells the chart whether the kind's data comes from a stored
// procedure, so it has to agree with the one given to heads.
void TFactoreReport::showChart(const QString& xField, const QString& xTitle, const QString& yField,
                               const QString& yTitle, bool proc) {
  if (FChartControl) FChartControl->ShowChart(xField, xTitle, yField, yTitle, FData[dkYearCode], FForm_ReportView, proc);
}

// Narrows the box's state to exactly "1" or "0": an empty or unexpected text counts as unticked.
// Callers can therefore compare with "1" or convert to an integer without a further test. The
// filter must exist, as it is not tested here.
QString TFactoreReport::check(int item) const {
  QString v;
  FFilter_OBJ->GetCheckBox(v, item);
  return v == QLatin1String("1") ? v : QStringLiteral("0");
}

// The index of the chosen option in the order given to FillRadioGroup_First. It is 0 when there is
// no filter yet, so a window can be set up before one exists and gets the first layout.
int TFactoreReport::radio() const {
  int i = 0;
  if (FFilter_OBJ) FFilter_OBJ->GetRadioFirst(i);
  return i;
}

// The chosen goods of the goods list as a condition on the detail rows (bound
// as one array), or the plain "(1=1)" when none is chosen.
QString TFactoreReport::chosenGoodsFilter(QString& where) const {
  // The text put into where begins with the parenthesis that closes the function's argument list,
  // so the caller must append it straight after the last argument and add no parenthesis of its
  // own.
  const QStringList& goods = FFilter_OBJ->GetGoodsList();
  if (goods.isEmpty()) {
    where = QStringLiteral(") WHERE (1=1) ");
    // The null name tells the caller to bind nothing, as the condition then holds no placeholder.
    return QString();
  }
  where = QStringLiteral(") WHERE (GoodsCode = ANY(:GoodsList::varchar[])) AND (RecType = 0)");
  // This name must stay equal to the placeholder in the condition above; the caller binds the list
  // under whatever is returned here.
  return QStringLiteral("GoodsList");
}

// Binds the nine codes for each non-sales kind, whether or not its argument list mentions them.
// This keeps the cases of fillFilterKind down to text and to the values that only they need.
SqlParams TFactoreReport::baseParams() const {
  SqlParams p;
  // The left name is the placeholder that codeArg writes, the right one the filter value behind
  // it. Renaming one side alone would leave a placeholder without a value.
  for (const auto& [name, kind] : std::initializer_list<std::pair<const char*, TDataKind>>{
           {"StoreCode", dkStoreCode}, {"G1Code", dkG1Code}, {"G2Code", dkG2Code}, {"G3Code", dkG3Code},
           {"CostCode", dkCostCode}, {"AccKCode", dkAccKCode}, {"AccMCode", dkAccMCode},
           {"AccT1Code", dkAccT1Code}, {"AccT2Code", dkAccT2Code}})
    p.add(QString::fromLatin1(name), code(kind));
  return p;
}

// ---------------------------------------------------------------- the filter of each kind

void TFactoreReport::organizeFilterKind() {
  // Each case declares the inputs, fills the check boxes and radio options, and states which data
  // the kind relates to and which it cannot do without. The positions of the boxes and options
  // matter: check and radio return to them by index when the window, the arguments and the print
  // are made.
  TMainFilter& f = *FFilter_OBJ;
  const QColor color = TMainFilter::DefaultColor();
  switch (FType) {
    case rk_INV_GardeshMojodyGoods:
      f.OrganizeFilterInputs(QStringLiteral("گزارش گردش موجودی کالـا"),
                             {ieFactorDate, ieStore, ieGoodsList, ieGoodsGroup_All, ieGoodsGroup1, ieGoodsGroup2,
                              ieGoodsGroup3, ieOptions, ieCheckBox, ieRadioFirst},
                             {}, {fsMake_FactorData_Wide}, {}, color);
      // This is box 0; fillFilterKind passes its state as the :Chk0 argument.
      f.FillCheckBox({QStringLiteral("عدم نمایش کالـاها بدون گردش")});
      // The order of these three options is the order of the cases in organizeReportKind: 0
      // quantities, 1 quantities with amounts, 2 net purchase and sale. Reordering the texts alone
      // would show the wrong layout.
      f.FillRadioGroup_First({QStringLiteral("تعدادی"), QStringLiteral("تعدادی و ریالی"),
                              QStringLiteral("خالص خرید و فروش")},
                             1, 3, QStringLiteral("نوع گزارش"), 0, 9);
      dataKinds(TSetDataKind{dkSFactDate, dkEFactDate, dkStoreCode, dkStoreName} | kGroups, {});
      break;
    case rk_INV_GoodsMojody_InLevels_1:
    case rk_INV_GoodsMojody_InLevels_2:
    case rk_INV_GoodsMojody_InLevels_3:
      f.OrganizeFilterInputs(kLevelsTitle, {ieStore, ieNumber}, {}, {}, {}, color);
      f.CustomFocus(ieStore, true);
      f.ChangeVisibility(ieStore, true, true);
      f.ChangeVisibility(ieNumber, true, true);
      f.ChangeOrdering({ieStore, ieNumber});
      // The necessary data grows with the level: none at level 1, the first group at level 2, the
      // first and second group at level 3. These are the group codes and names that the level's
      // argument list takes in fillFilterKind.
      if (FType == rk_INV_GoodsMojody_InLevels_1)
        dataKinds({dkSNumber, dkENumber, dkStoreCode, dkStoreName}, {});
      else if (FType == rk_INV_GoodsMojody_InLevels_2)
        dataKinds({dkSNumber, dkENumber, dkStoreCode, dkStoreName, dkG1Code, dkG1Name}, {dkG1Code, dkG1Name});
      else
        dataKinds({dkSNumber, dkENumber, dkStoreCode, dkStoreName, dkG1Code, dkG1Name, dkG2Code, dkG2Name},
                  {dkG1Code, dkG1Name, dkG2Code, dkG2Name});
      break;
    // The goods level has its own case because it also offers a date range and the group inputs,
    // and needs all three groups as necessary data.
    case rk_INV_GoodsMojody_InLevels_4:
      f.OrganizeFilterInputs(kLevelsTitle,
                             {ieFactorDate, ieStore, ieGoodsGroup_All, ieGoodsGroup1, ieGoodsGroup2, ieGoodsGroup3,
                              ieNumber},
                             {}, {}, {}, color);
      f.CustomFocus(ieStore, true);
      f.ChangeVisibility(ieStore, true, true);
      f.ChangeVisibility(ieNumber, true, true);
      f.ChangeVisibility(ieGoodsGroup_All, true, true);
      f.ChangeOrdering({ieFactorDate, ieStore, ieNumber, ieGoodsGroup_All});
      dataKinds(TSetDataKind{dkSNumber, dkENumber, dkStoreCode, dkStoreName} | kGroups,
                {dkG1Code, dkG1Name, dkG2Code, dkG2Name, dkG3Code, dkG3Name});
      break;
    // The zero-stock and negative-stock lists share their inputs and data kinds; only the title
    // differs.
    case rk_INV_GoodsWithMojodyZero:
    case rk_INV_ListMojodyManfi:
      f.OrganizeFilterInputs(FType == rk_INV_GoodsWithMojodyZero ? QStringLiteral("کالـاهای با موجودی صفر")
                                                                 : QStringLiteral("لیست موجودی منفی کالـا"),
                             {ieStore, ieGoodsGroup_All, ieGoodsGroup1, ieGoodsGroup2, ieGoodsGroup3}, {}, {}, {},
                             color);
      f.ChangeVisibility(ieStore, true, true);
      f.ChangeVisibility(ieGoodsGroup_All, true, true);
      f.ChangeOrdering({ieStore, ieGoodsGroup_All});
      dataKinds(TSetDataKind{dkStoreCode, dkStoreName} | kGroups, {});
      break;
    // There is no storehouse input here, as the result has one column for each storehouse.
    case rk_INV_MojodyGoodsInEachStore:
      f.OrganizeFilterInputs(QStringLiteral(" موجودی کالـاها در هر انبار"),
                             {ieGoodsGroup_All, ieGoodsGroup1, ieGoodsGroup2, ieGoodsGroup3}, {}, {}, {}, color);
      f.ChangeVisibility(ieGoodsGroup_All, true, true);
      f.ChangeOrdering({ieGoodsGroup_All});
      dataKinds(TSetDataKind{dkStoreCode, dkStoreName} | kGroups, {});
      break;
    case rk_INV_MojodyRialy:
      f.OrganizeFilterInputs(QStringLiteral("موجودی ریالی کالـاها"),
                             {ieStore, ieGoodsList, ieGoodsGroup_All, ieGoodsGroup1, ieGoodsGroup2, ieGoodsGroup3,
                              ieOptions, ieCheckBox, ieRadioFirst},
                             {}, {}, {}, color);
      f.FillCheckBox({kWithoutZero});
      // The option's index picks the valuation throughout: 0 the permanent weighted average, 1 the
      // periodic one, 2 the last price. Titles, columns, query and arguments all go by it, so the
      // order must not change on its own.
      f.FillRadioGroup_First({QStringLiteral("میانگین موزون سیستم دائمی"), QStringLiteral("میانگین موزون سیستم ادواری"),
                              QStringLiteral("آخرین قیمت (خرید، تولید، موجودی ابتدای دوره)")},
                             3, 1, QStringLiteral("نوع ارزش گذاری کالـا"), 2, 11);
      f.CustomFocus(ieStore, true);
      f.ChangeOrdering({ieRadioFirst, ieGoodsGroup_All, ieStore, ieOptions});
      dataKinds(TSetDataKind{dkStoreCode, dkStoreName} | kGroups, {});
      break;
    case rk_INV_MojodyUnderOrderPoint:
      f.OrganizeFilterInputs(QStringLiteral("موجودی زیر نقطه سفارش کالـا"),
                             {ieStore, ieGoodsGroup_All, ieGoodsGroup1, ieGoodsGroup2, ieGoodsGroup3, ieOptions,
                              ieCheckBox, ieSeller},
                             {}, {}, {}, color);
      f.FillCheckBox({kWithoutZero});
      for (TInputElemnt e : {ieStore, ieSeller, ieGoodsGroup_All, ieOptions}) f.ChangeVisibility(e, true, true);
      f.ChangeOrdering({ieSeller, ieGoodsGroup_All, ieStore, ieOptions});
      dataKinds(TSetDataKind{dkSellerKCode, dkSellerMCode, dkSellerT1Code, dkSellert2Code, dkSellerName, dkStoreCode,
                             dkStoreName} |
                    kGroups,
                {});
      break;
    case rk_INV_MojodyGoodsInStore:
      f.OrganizeFilterInputs(QStringLiteral("گزارش موجودی کالـا در انبار"),
                             {ieStore, ieGoodsGroup_All, ieGoodsGroup1, ieGoodsGroup2, ieGoodsGroup3, ieOptions,
                              ieNumber, ieCheckBox},
                             {}, {}, {}, color);
      // Box 0 stands for the stored secondary quantity, box 1 for the one computed by formula.
      // afterQueryKind shows the matching columns and printKind picks the printed one by the same
      // indexes.
      f.FillCheckBox({QStringLiteral("تعداد فرعی بدون فرمول"), QStringLiteral("تعداد فرعی براساس فرمول")});
      for (TInputElemnt e : {ieGoodsGroup_All, ieStore, ieNumber, ieOptions}) f.ChangeVisibility(e, true, true);
      f.FillFactoreData();
      f.ChangeOrdering({ieNumber, ieStore, ieGoodsGroup_All, ieOptions, ieCheckBox});
      dataKinds(TSetDataKind{dkSNumber, dkENumber, dkStoreCode, dkStoreName} | kGroups, {});
      break;
    case rk_INV_WarehouseCard:
      f.OrganizeFilterInputs(QStringLiteral("کارت انبار"),
                             {ieFactorNum, ieFactorDate, ieGoods, ieStore, ieCostCenter, ieNumber, ieAccount, ieMoney},
                             {ieGoods}, {fsMake_FactorData_Wide}, {}, color);
      f.CustomFocus(ieGoods, true);
      for (TInputElemnt e : {ieGoods, ieFactorKind, ieStore}) f.ChangeVisibility(e, true, true);
      f.ChangeVisibility(ieNumber, true, false);
      f.ChangeVisibility(ieMoney, true, false);
      f.ShowAccount(false, false);
      f.ChangeOrdering({ieFactorDate, ieGoods, ieFactorKind, ieStore, ieMoney, ieNumber, ieAccount, ieCostCenter});
      // Only the goods item is necessary: the card is about one item, whose code goes into the
      // argument list as a single value. Dates, store, account and cost centre are related data
      // and may stay open.
      dataKinds({dkCostCode, dkCostName, dkSFactDate, dkEFactDate, dkSMoney, dkEMoney, dkSNumber, dkENumber,
                 dkGoodsCode, dkGoodsName, dkStoreCode, dkStoreName, dkAccountName, dkAccKCode, dkAccMCode,
                 dkAccT1Code, dkAccT2Code},
                {dkGoodsCode, dkGoodsName});
      break;
    // The sales kinds have their own function. This leaves the switch but not the method, so the
    // import below is done for them too.
    default: salesFilterKind(); break;
  }
  // Runs after the switch so that the kind's inputs and data kinds are in place before the values
  // of FData are brought into the filter.
  f.ImportData(FData, false);
}

// ---------------------------------------------------------------- the window of each kind

void TFactoreReport::organizeReportKind() {
  // Each case follows one order: titles, settings, query head and columns, then the chart if it
  // has one. The titles come before any choice of template, the settings before the chart, and a
  // column must be added before its visibility can be changed by name.
  TfrmReportView* w = FForm_ReportView;
  TSetting* s = w->Setting;
  switch (FType) {
    case rk_INV_GardeshMojodyGoods: {
      titles(QStringLiteral("گردش "), QStringLiteral("موجودی کالـاها"), QString(),
             QStringLiteral(" جستجوی نام کالـا: "), kHintGoods, QStringLiteral("MojodyReial_AvgMozonDaemi"), QString());
      // Marks that this window depends on the filter: the radio choice below decides the template,
      // the query and the columns, so a changed choice needs the window organised again.
      FChangeOrgenizeReportByFilter = true;
      goodsSetup(true, false);
      column(QStringLiteral("ID"), QStringLiteral("ردیف"), 50);
      // The three layouts share the row number column above and differ in all else. The default
      // branch serves option 2 and any index not listed.
      switch (radio()) {
        case 0:
          FReportFileName = QStringLiteral("GardeshMojodyGoods_Tedad.fr3");
          // RecType is fetched without being given a column. Sorting by it first puts the detail
          // rows, which have RecType 0, ahead of rows with a higher value; the goods code orders
          // the rows within each type.
          heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, UnitName, PreviousMondeh, Varedeh, Sadereh, Mondeh, "
                               "RecType FROM FUN_INV_GardeshMojodyGoods_Tedad "),
                QStringLiteral(" ORDER BY RecType, GoodsCode"));
          column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالـا"), 100);
          column(kGoodsName, QStringLiteral("نام کالـا"), 300, true);
          column(QStringLiteral("UnitName"), QStringLiteral("واحد"), 90);
          column(QStringLiteral("PreviousMondeh"), QStringLiteral("مانده از قبل"), 100);
          // The three movement columns go through AddColumn because column() has no colour to
          // pass.
          w->AddColumn(QStringLiteral("Varedeh"), QStringLiteral("وارده"), 100, taCenter, true, COLOR_INPUT);
          w->AddColumn(QStringLiteral("Sadereh"), QStringLiteral("صادره"), 100, taCenter, true, COLOR_OUTPUT);
          w->AddColumn(QStringLiteral("Mondeh"), QStringLiteral("مانده"), 100, taCenter, true, COLOR_REMAIN);
          break;
        case 1:
          FReportFileName = QStringLiteral("GardeshMojodyGoods_TedadRial.fr3");
          // This layout pairs each quantity with its amount: carried over, incoming, outgoing and
          // remaining.
          heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, PreviousMondehTedad, PreviousMondehMoney, "
                               "SumVaredehTedad, SumVaredehMoney, SumSaderehTedad, SumSaderehMoney, MondehTedad, "
                               "MondehMoney,  RecType FROM FUN_INV_GardeshMojodyGoods_TedadRial "),
                QStringLiteral(" ORDER BY RecType,GoodsCode"));
          column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالا"), 100);
          column(kGoodsName, QStringLiteral(" نام کالا"), 250, true);
          column(QStringLiteral("PreviousMondehTedad"), QStringLiteral("تعداد از قبل"), 90);
          column(QStringLiteral("PreviousMondehMoney"), QStringLiteral("مبلغ از قبل"), 125);
          column(QStringLiteral("SumVaredehTedad"), QStringLiteral("تعداد وارده"), 90);
          column(QStringLiteral("SumVaredehMoney"), QStringLiteral("مبلغ وارده"), 125);
          column(QStringLiteral("SumSaderehTedad"), QStringLiteral("تعداد صادره"), 90);
          column(QStringLiteral("SumSaderehMoney"), QStringLiteral("مبلغ صادره"), 125);
          column(QStringLiteral("MondehTedad"), QStringLiteral("تعداد مانده"), 90);
          column(QStringLiteral("MondehMoney"), QStringLiteral("مبلغ مانده"), 120);
          break;
        default:
          FReportFileName = QStringLiteral("GardeshMojodyGoods_NetSalePurches.fr3");
          heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, MojodyAvalye, Varedeh, Sadereh, LastPurchasePrice, "
                               "AvgPricePurchase, SumPricePurchaseBSale, SumPriceSaleBPurchase, RecType FROM "
                               "FUN_INV_GardeshMojodyGoods_NetSalePurches "),
                QStringLiteral(" ORDER BY RecType,GoodsCode"));
          column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالا"), 100);
          column(kGoodsName, QStringLiteral("نام کالا"), 200, true);
          column(QStringLiteral("MojodyAvalye"), QStringLiteral("موجودی اولیه"), 90);
          column(QStringLiteral("Varedeh"), QStringLiteral("وارده"), 90);
          column(QStringLiteral("Sadereh"), QStringLiteral("صادره"), 90);
          column(QStringLiteral("LastPurchasePrice"), QStringLiteral("آخرین قیمت خرید"), 120);
          column(QStringLiteral("AvgPricePurchase"), QStringLiteral("میانگین ق.خرید در محدوده"), 180);
          column(QStringLiteral("SumPricePurchaseBSale"), QStringLiteral("جمع مبلغ خرید و ب.فروش"), 180);
          column(QStringLiteral("SumPriceSaleBPurchase"), QStringLiteral("جمع مبلغ فروش و ب.خرید"), 180);
          break;
      }
      break;
    }
    case rk_INV_GoodsMojody_InLevels_1:
    case rk_INV_GoodsMojody_InLevels_2:
    case rk_INV_GoodsMojody_InLevels_3:
    case rk_INV_GoodsMojody_InLevels_4: {
      // Turns the kind into a level from 1 to 4, for example InLevels_3 into 3. This relies on the
      // four kinds having consecutive values in the enumeration, in this order.
      const int level = int(FType) - int(rk_INV_GoodsMojody_InLevels_1) + 1;
      // This list and the two after it are indexed by level - 1, so each needs one entry per
      // level; level 4, the goods themselves, takes the last.
      static const QStringList captions = {QStringLiteral("(گروه اول)"), QStringLiteral("(گروه دوم)"),
                                           QStringLiteral("(گروه سوم)"), QStringLiteral("(کالـا)")};
      static const QStringList searchLabels = {QStringLiteral("جستجوی گروه اول کالـا:"),
                                               QStringLiteral("جستجوی گروه دوم کالـا:"),
                                               QStringLiteral("جستجوی گروه سوم کالـا:"), kSearchGoods};
      static const QStringList hints = {QStringLiteral("نام گروه اول کالـا"), QStringLiteral("نام گروه دوم کالـا"),
                                        QStringLiteral("نام گروه سوم کالـا"), kHintGoods};
      // Report name and template carry the level: level 2 gives GoodsMojody_InLevels_2 and
      // GoodsMojody_InLevels_2.fr3.
      titles(QStringLiteral("موجودی کالـاها "), QStringLiteral("در سطح ها"), captions[level - 1],
             searchLabels[level - 1], hints[level - 1], QStringLiteral("GoodsMojody_InLevels_%1").arg(level),
             QStringLiteral("GoodsMojody_InLevels_%1.fr3").arg(level));
      // At level 2 this is GG2Name. At level 4 the value is not used, because the rows are goods
      // and the goods name takes its place.
      const QString nameField = QStringLiteral("GG%1Name").arg(level);
      if (level < 4) {
        s->SetDataVisual(dvGrid);
        s->SetPrintKind(pkFastReport);
        // On a group row Enter is a custom action, unlike the goods rows of level 4, where
        // goodsSetup gives it the goods kardex.
        s->SetPressEnter(opCustom);
        s->FMainFieldName = s->FFieldSearch = nameField;
        chartSetup(true, true);
      } else {
        goodsSetup(true, true);
      }
      column(QStringLiteral("ID"), QStringLiteral("ردیف"), 60);
      switch (level) {
        case 1:
          heads(QStringLiteral("SELECT ID, GG1Code,GG1Name,MojodyTedad,GoodsTedad, SubgroupTedad,YearCode,RecType "
                               "FROM FUN_INV_GoodsMojody_InLevels_1 "));
          column(QStringLiteral("GG1Code"), QStringLiteral("کد گروه اول کالـا"), 120);
          column(QStringLiteral("GG1Name"), QStringLiteral("نام گروه اول کالـا"), 250);
          column(QStringLiteral("MojodyTedad"), QStringLiteral("موجودی (تعدادی)"), 130);
          column(QStringLiteral("GoodsTedad"), QStringLiteral("تعداد کالـاها در این گروه"), 200);
          column(QStringLiteral("SubgroupTedad"), QStringLiteral("تعداد زیر گروه ها"), 150);
          // Exactly one of the two counts is visible: the number of goods when FGoodsLevel is 2,
          // otherwise the number of subgroups. Both columns are added first, since they are hidden
          // or shown by name.
          w->VisibleColumnByName(QStringLiteral("GoodsTedad"), FGoodsLevel == 2);
          w->VisibleColumnByName(QStringLiteral("SubgroupTedad"), FGoodsLevel != 2);
          break;
        case 2:
          // The first group's code and name are fetched along with each second group but get no
          // column in the grid.
          heads(QStringLiteral("SELECT ID, GG2Code,GG2Name,MojodyTedad,GoodsTedad, SubgroupTedad,GG1Code,GG1Name,"
                               "YearCode,RecType FROM FUN_INV_GoodsMojody_InLevels_2 "));
          column(QStringLiteral("GG2Code"), QStringLiteral("کد گروه دوم کالـا"), 250);
          column(QStringLiteral("GG2Name"), QStringLiteral("نام گروه دوم کالـا"), 250);
          column(QStringLiteral("MojodyTedad"), QStringLiteral("موجودی (تعدادی)"), 130);
          column(QStringLiteral("GoodsTedad"), QStringLiteral("تعداد کالـاها در این گروه"), 200);
          column(QStringLiteral("SubgroupTedad"), QStringLiteral("تعداد زیر گروه ها"), 150);
          // The same exchange as at level 1, one step deeper: here the goods count is shown when
          // FGoodsLevel is 3.
          w->VisibleColumnByName(QStringLiteral("GoodsTedad"), FGoodsLevel == 3);
          w->VisibleColumnByName(QStringLiteral("SubgroupTedad"), FGoodsLevel != 3);
          break;
        case 3:
          // This level has no subgroup count, neither in the query nor as a column, so there is
          // nothing to switch by FGoodsLevel.
          heads(QStringLiteral("SELECT ID, GG3Code, GG3Name, MojodyTedad, GoodsTedad, GG2Code, GG2Name, GG1Code, "
                               "GG1Name, YearCode, RecType FROM FUN_INV_GoodsMojody_InLevels_3 "));
          column(QStringLiteral("GG3Code"), QStringLiteral("کد گروه سوم کالـا"), 130);
          column(QStringLiteral("GG3Name"), QStringLiteral("نام گروه سوم کالـا"), 250);
          column(QStringLiteral("MojodyTedad"), QStringLiteral("موجودی (تعدادی)"), 130);
          column(QStringLiteral("GoodsTedad"), QStringLiteral("تعداد کالـاها در این گروه"), 200);
          break;
        default:
          heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, MojodyTedad, GG3Code, GG3Name, GG2Code, GG2Name, "
                               "GG1Code, GG1Name, YearCode, RecType FROM FUN_INV_GoodsMojody_InLevels_4 "));
          column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالـا"), 130);
          column(kGoodsName, QStringLiteral("نام کالـا"), 250);
          column(QStringLiteral("MojodyTedad"), QStringLiteral("موجودی (تعدادی)"), 130);
          break;
      }
      // The chart plots the stock quantity per row, named by the group below level 4 and by the
      // goods item at level 4.
      showChart(level < 4 ? nameField : kGoodsName, level < 4 ? QStringLiteral("نام گروه کالـا") : kHintGoods,
                QStringLiteral("MojodyTedad"), QStringLiteral("موجودی (تعدادی)"), false);
      break;
    }
    case rk_INV_GoodsWithMojodyZero:
    case rk_INV_ListMojodyManfi: {
      // Both lists have the same columns and settings; this flag picks the second title, the
      // report name, the template and the function to query.
      const bool zero = FType == rk_INV_GoodsWithMojodyZero;
      titles(QStringLiteral("لیست کالـاها"), zero ? QStringLiteral("با موجودی صفر") : QStringLiteral("با موجودی منفی"),
             QString(), kSearchGoods, kHintGoods,
             zero ? QStringLiteral("GoodsWithMojodyZero") : QStringLiteral("ListMojodyManfi"),
             zero ? QStringLiteral("GoodsWithMojodyZero.fr3") : QStringLiteral("ListMojodyManfi.fr3"));
      goodsSetup(true, true);
      // The parentheses around the choice are needed: + binds tighter than ?:, so without them the
      // joined text would become the condition.
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, Mojody, UnitName, FaniNum, YearCode, RecType FROM ") +
            (zero ? QStringLiteral("FUN_INV_GoodsWithMojodyZero ") : QStringLiteral("FUN_INV_ListMojodyManfi ")));
      column(QStringLiteral("ID"), QStringLiteral("ردیف"), 60);
      column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالـا"), 130);
      column(kGoodsName, QStringLiteral("نام کالـا"), 250);
      column(QStringLiteral("Mojody"), QStringLiteral("موجودی"), 130);
      column(QStringLiteral("UnitName"), QStringLiteral("نام واحد"), 130);
      column(QStringLiteral("FaniNum"), QStringLiteral("شماره فنی"), 130);
      showChart(kGoodsName, kHintGoods, QStringLiteral("Mojody"), QStringLiteral("موجودی"), false);
      break;
    }
    case rk_INV_MojodyGoodsInEachStore: {
      titles(QStringLiteral("موجودی کالـا ها"), QStringLiteral("در هر انبار"), QString(), kSearchGoods, kHintGoods,
             QStringLiteral("MojodyGoodsInEachStore"), QStringLiteral("MojodyGoodsInEachStore.fr3"));
      // goodsSetup is not used here because this kind prints through the web print. The goods
      // fields are therefore set by hand, and chartSetup does the rest.
      s->SetDataVisual(dvGrid);
      s->SetPrintKind(pkWeb);
      s->SetPressEnter(opGoodsKardex);
      s->FGoodsFieldName_Info.FCode = QStringLiteral("GoodsCode");
      s->FGoodsFieldName_Info.FName = kGoodsName;
      s->FMainFieldName = s->FFieldSearch = kGoodsName;
      // Fixes the print kind at the web print chosen above, so the user cannot switch it.
      s->SetFCanChangePrintKind(false);
      chartSetup(true, true);
      // The star is needed because the storehouse columns depend on the rows of tbl_StoreHouse, so
      // no fixed select list can name them. The last argument marks the source as a stored
      // procedure.
      heads(QStringLiteral("SELECT * FROM SP_INV_MojodyEachInventory "), QString(), true);
      column(QStringLiteral("ID"), QStringLiteral("ردیف"), 60);
      column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالـا"), 130);
      column(kGoodsName, QStringLiteral("نام کالـا"), 250);
      // Called after the fixed columns so the storehouses follow the goods name. It also fills
      // m_stores, which storeMemos needs to lay out the printed page.
      storeColumns();
      showChart(kGoodsName, kHintGoods, QString(), QString(), true);
      break;
    }
    case rk_INV_MojodyRialy: {
      // Read once, so that the title, the columns, the query and the chart of this set-up all
      // follow the same valuation.
      const int item = radio();
      // the second title names the valuation, so a filter that changes it changes the title
      static const QStringList valuations = {QStringLiteral("میانگین موزون دائمی"),
                                             QStringLiteral("میانگین موزون ادواری"), QStringLiteral("آخرین قیمت")};
      // value() with a default keeps an index outside the list from failing: 0 gives the first
      // valuation, while something like 5 gives the last one, in line with the else branch below.
      // The template name is left empty because each branch sets its own.
      titles(QStringLiteral("موجودی ریالی"), valuations.value(item, valuations.last()), QString(), kSearchGoods,
             kHintGoods, QStringLiteral("MojodyRialy"), QString());
      FChangeOrgenizeReportByFilter = true;
      s->SetDataVisual(dvGrid);
      s->SetPrintKind(pkWeb);
      s->SetPressEnter(opGoodsKardex);
      s->FGoodsFieldName_Info.FCode = QStringLiteral("GoodsCode");
      s->FGoodsFieldName_Info.FName = kGoodsName;
      s->FMainFieldName = s->FFieldSearch = kGoodsName;
      s->SetFCanChangePrintKind(false);
      chartSetup(true, true);
      column(QStringLiteral("ID"), QStringLiteral("ردیف"), 60);
      column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالـا"), 100);
      column(kGoodsName, QStringLiteral(" نام کالـا"), 300, true);
      // The permanent average comes from a stored procedure and has no ORDER BY here; the other
      // two valuations are functions whose rows are sorted by the statement. Column names differ
      // too: MojoodiTedad and MojoodiPriceTotal here, Mojody and TotalMoney there.
      if (item == 0) {
        FReportFileName = QStringLiteral("MojodyRialy_AVGDaemi.fr3");
        heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, MojoodiTedad, AVGPrice, MojoodiPriceTotal, RecType, "
                             "YearCode FROM SP_INV_MojodyRialy_AVGDaemi "),
              QString(), true);
        column(QStringLiteral("MojoodiTedad"), QStringLiteral("موجودی"), 100);
        column(QStringLiteral("AVGPrice"), QStringLiteral("قیمت براساس میانگین موزون دائمی"), 250);
        column(QStringLiteral("MojoodiPriceTotal"), QStringLiteral("مبلغ کل"), 100);
      } else if (item == 1) {
        FReportFileName = QStringLiteral("MojodyRialy_AVGAdvari.fr3");
        heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, UnitName, Mojody, Price_AVGMozonAdvary, TotalMoney, "
                             "RecType, YearCode FROM FUN_INV_MojodyRialy_AVGAdvary "),
              QStringLiteral(" ORDER BY RecType,GoodsCode"));
        column(QStringLiteral("UnitName"), QStringLiteral("واحد"), 100);
        column(QStringLiteral("Mojody"), QStringLiteral("موجودی"), 100);
        column(QStringLiteral("Price_AVGMozonAdvary"), QStringLiteral("قیمت براساس میانگین موزون ادواری"), 250);
        column(QStringLiteral("TotalMoney"), QStringLiteral("مبلغ کل"), 100);
      } else {
        FReportFileName = QStringLiteral("MojodyRialy_AVGLastPrice.fr3");
        heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, UnitName, Mojody, LastPrice, TotalMoney, RecType, "
                             "YearCode FROM FUN_INV_MojodyRialy_LastPrice "),
              QStringLiteral(" ORDER BY RecType,GoodsCode"));
        column(QStringLiteral("UnitName"), QStringLiteral("واحد"), 100);
        column(QStringLiteral("Mojody"), QStringLiteral("موجودی"), 100);
        column(QStringLiteral("LastPrice"), QStringLiteral("آخرین قیمت (خرید، تولید، موجودی ابتدایی)"), 300);
        column(QStringLiteral("TotalMoney"), QStringLiteral("مبلغ کل"), 100);
      }
      // Only option 0 is read from a stored procedure, so the flag repeats the choice made in
      // heads above.
      showChart(kGoodsName, kHintGoods, QString(), QString(), item == 0);
      break;
    }
    case rk_INV_MojodyUnderOrderPoint:
      titles(QStringLiteral("موجودی زیر نقطه"), QStringLiteral("سفارش کالـا"), QString(), kSearchGoods, kHintGoods,
             QStringLiteral("MojodyUnderOrderPoint"), QStringLiteral("MojodyUnderOrderPoint.fr3"));
      goodsSetup(true, true);
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, Mojody, OrderPoint_Min, UnitName, FaniNum, YearCode, "
                           "RecType  FROM FUN_INV_MojodyUnderOrderPoint "));
      column(QStringLiteral("ID"), QStringLiteral("ردیف"), 60);
      column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالـا"), 130);
      column(kGoodsName, QStringLiteral("نام کالـا"), 250);
      column(QStringLiteral("Mojody"), QStringLiteral("موجودی"), 130);
      column(QStringLiteral("OrderPoint_Min"), QStringLiteral("نقطه سفارش  (حداقل)"), 160);
      column(QStringLiteral("UnitName"), QStringLiteral("نام واحد"), 130);
      column(QStringLiteral("FaniNum"), QStringLiteral("شماره فنی"), 130);
      showChart(kGoodsName, kHintGoods, QStringLiteral("Mojody"), QStringLiteral("موجودی"), false);
      break;
    case rk_INV_MojodyGoodsInStore:
      titles(QStringLiteral("موجودی کالـاها"), QStringLiteral("در انبار"), QString(),
             QStringLiteral(" جستجوی نام کالـا: "), kHintGoods, QStringLiteral("MojodyGoodsInStore"),
             QStringLiteral("MojodyGoodsInStore.fr3"));
      // The stock-in-store report is set up without a chart, so there is no showChart call in this
      // case.
      goodsSetup(true, false);
      // Many more fields are fetched than shown: the groups, unit codes, tax and order points get
      // no grid column.
      heads(QStringLiteral("SELECT ID, GoodsCode, GoodsName, Mojody, UnitName, MojodyFari_Stored, MojodyFari_ByFormul, "
                           "Khordeh, FaniNum, G1Code, G1_Name, G2Code, G2_Name, G3Code, G3_Name, IsUnitFormulVar, Tax, "
                           "UnitCode, Unit2Code, UnitNameFari, OrderPoint_Min, OrderPoint_Max, RecType, YearCode FROM "
                           "FUN_INV_MojodyGoodsInStore "),
            QStringLiteral(" ORDER BY RecType,GoodsCode"));
      column(QStringLiteral("ID"), QStringLiteral("ردیف"), 60);
      column(QStringLiteral("GoodsCode"), QStringLiteral("کد کالا"), 90);
      column(kGoodsName, QStringLiteral(" نام کالا"), 300, true);
      column(QStringLiteral("Mojody"), QStringLiteral("موجودی"), 90);
      column(QStringLiteral("UnitName"), QStringLiteral("واحد اصلی"), 85);
      // This column and the next two are added in any case. afterQueryKind then shows or hides
      // them by the two check boxes, so a changed tick needs no new set-up of the columns.
      column(QStringLiteral("MojodyFari_Stored"), QStringLiteral("فرعی (بدون فرمول)"), 140);
      column(QStringLiteral("MojodyFari_ByFormul"), QStringLiteral("فرعی (محاسبه با فرمول)"), 165);
      column(QStringLiteral("Khordeh"), QStringLiteral("خورده"), 100);
      column(QStringLiteral("FaniNum"), QStringLiteral("شماره فنی"), 110);
      break;
    case rk_INV_WarehouseCard: {
      titles(QStringLiteral("کارت انبار"), QString(), QString(), kSearchGoods, kHintGoods,
             QStringLiteral("WarehouseCard"), QStringLiteral("WarehouseCard.fr3"));
      // The label's font cannot be changed in place; it is copied, enlarged and set back.
      QFont big = w->lblTitleMain->font();
      big.setPixelSize(20);
      w->lblTitleMain->setFont(big);
      s->SetDataVisual(dvGrid);
      s->SetPrintKind(pkFastReport);
      s->SetPressEnter(opFactorDetail);
      // The six names are positional and must keep the order of the structure's members. They tell
      // the Enter action, which opens the invoice's details, where to find the invoice in the row.
      // Three of them, FactorID, TitleCode and FactorKind, are fetched without a grid column.
      s->FFactorFieldName_Info = {QStringLiteral("FactorID"), QStringLiteral("FactorNumber"),
                                  QStringLiteral("Factor_Date"), QStringLiteral("TitleCode"),
                                  QStringLiteral("FactorName"), QStringLiteral("FactorKind")};
      // The row's main field and the searched field differ here: rows are known by the invoice
      // kind's name, while the search goes by the invoice number.
      s->FMainFieldName = QStringLiteral("FactorName");
      s->FFieldSearch = QStringLiteral("FactorNumber");
      // The one case in this switch that turns the changing of the order off.
      chartSetup(false, true);
      showChart(QStringLiteral("Factor_Date"), QStringLiteral("تاریخ فاکتور"), QStringLiteral("MojoodiPriceTotal"),
                QStringLiteral("موجودی ریالی"), true);
      // The colour goes to the IO_Name cell but is decided by the value of IO, which has no column
      // of its own. So IO must stay in the select list: "1" gives the green cell, "2" the red one.
      w->AddColorForValue(QStringLiteral("IO"), QStringLiteral("1"),
                          TCellFormat{QStringLiteral("IO_Name"), QColor(0xAB, 0xFA, 0xB5), taCenter, std::nullopt});
      w->AddColorForValue(QStringLiteral("IO"), QStringLiteral("2"),
                          TCellFormat{QStringLiteral("IO_Name"), QColor(0xFF, 0xAE, 0xAE), taCenter, std::nullopt});
      // Shared by the grid's and the second query, so both return the same fields and the same
      // columns and template fit either.
      const QString cols = QStringLiteral(
          "SELECT ID, FactorNumber, Factor_Date, FactorName, IO_Name, Tedad, Price, TotalRow_AfterDis, MojoodiTedad, "
          "AVGPrice, MojoodiPriceTotal, IO, FactorID, TitleCode, FactorKind, RecType, YearCode FROM ");
      heads(cols + QStringLiteral("SP_INV_WarehouseCard "), QString(), true);
      // Has to come after heads, which has just put the same text into both queries. The arguments
      // are common to both, so this procedure must accept the same list as SP_INV_WarehouseCard.
      FSQL.FMainQuery_Second = cols + QStringLiteral("SP_INV_WarehouseCard_Print ");
      column(QStringLiteral("ID"), QStringLiteral("ردیف"), 60);
      column(QStringLiteral("FactorNumber"), QStringLiteral("شماره"), 70);
      column(QStringLiteral("Factor_Date"), QStringLiteral("تاریخ"), 85);
      column(QStringLiteral("FactorName"), QStringLiteral("نوع فاکتور"), 150);
      column(QStringLiteral("IO_Name"), QStringLiteral("نوع"), 60);
      column(QStringLiteral("Tedad"), QStringLiteral("تعداد"), 80);
      column(QStringLiteral("Price"), QStringLiteral("قیمت"), 100);
      column(QStringLiteral("TotalRow_AfterDis"), QStringLiteral("مبلغ کل (با تخفیف)"), 140);
      column(QStringLiteral("MojoodiTedad"), QStringLiteral("موجودی تعداد"), 100);
      column(QStringLiteral("AVGPrice"), QStringLiteral("مبلغ میانگین"), 100);
      column(QStringLiteral("MojoodiPriceTotal"), QStringLiteral("موجودی ریالی کالـا"), 130);
      break;
    }
    // The sales kinds are set up by their own function, from titles to chart.
    default: salesReportKind(); break;
  }
}

// Kind 7: one column per storehouse, keyed by its code, captioned with its
// trimmed name, in the order of the codes (the cursor's order).
void TFactoreReport::storeColumns() {
  TADOQuery q;
  dm()->MainADOFun.FillADOQuery(q, QStringLiteral("SELECT Code, CName FROM tbl_StoreHouse ORDER BY Code"),
                                dm()->MainADOConnection);
  // The window can be set up again; without this the storehouses would be listed twice and the
  // printed page would get double columns.
  m_stores.clear();
  for (q.First(); !q.Eof(); q.Next()) {
    // Code 12 gives the field Store_12. The name has to equal the column that
    // SP_INV_MojodyEachInventory returns for that storehouse.
    const QString field = QStringLiteral("Store_") + q.FieldByName(QStringLiteral("Code")).AsString();
    const QString name = q.FieldByName(QStringLiteral("CName")).AsString().trimmed();
    // Kept for the print: storeMemos uses the first part as the data field and the second as the
    // caption.
    m_stores.append({field, name});
    column(field, name, 130);
  }
}

// ---------------------------------------------------------------- the arguments of each kind

void TFactoreReport::fillFilterKind() {
  // Writes the text that follows the query head: the argument list in parentheses and, for most
  // kinds, a WHERE part. The arguments are positional on the database side, so their order must
  // match the function or procedure the head names. The values are bound by name, so the order in
  // which they are added to p does not matter.
  FSQL.ClearFilter();
  SqlParams p = baseParams();
  // Opens the argument list. Every case must close it exactly once, either in its own text or
  // through the text from chosenGoodsFilter.
  const QString Y = QStringLiteral("(:YearCode::bigint, ");
  const QString G = codeArg("G1Code") + QStringLiteral(", ") + codeArg("G2Code") + QStringLiteral(", ") +
                    codeArg("G3Code");
  const QString S = codeArg("StoreCode");
  // Does two things at once: it adds both bounds to p and returns the matching text. Call it only
  // where the text is used, or values without a placeholder are bound.
  const auto numbers = [&] {
    p.add(QStringLiteral("SNumber"), LookupArgs::code(FData[dkSNumber]));
    p.add(QStringLiteral("ENumber"), LookupArgs::code(FData[dkENumber]));
    return QStringLiteral(":SNumber::numeric, :ENumber::numeric");
  };
  // The text counterpart of codeArg, but it also binds the value: name("G1Name", dkG1Name) adds
  // G1Name to p and returns ":G1Name::varchar".
  const auto name = [&](const char* n, TDataKind k) {
    p.add(QString::fromLatin1(n), FData[k]);
    return QStringLiteral(":%1::varchar").arg(QLatin1String(n));
  };
  switch (FType) {
    case rk_INV_GardeshMojodyGoods: {
      QString where;
      const QString list = chosenGoodsFilter(where);
      // The list is bound only when goods were chosen; otherwise the condition is a plain (1=1)
      // and the statement has no such placeholder.
      if (!list.isEmpty()) p.add(list, FFilter_OBJ->GetGoodsList());
      p.add(QStringLiteral("Chk0"), check(0).toInt());
      // No parenthesis is added after the last argument, because where begins with it.
      FSQL.FFilter = Y + name("SFactDate", dkSFactDate) + QStringLiteral(", ") + name("EFactDate", dkEFactDate) +
                     QStringLiteral(", ") + S + QStringLiteral(", ") + G + QStringLiteral(", :Chk0::integer") + where;
      break;
    }
    case rk_INV_GoodsMojody_InLevels_1:
      // The full text is "(:YearCode::bigint, :StoreCode::bigint, :SNumber::numeric,
      // :ENumber::numeric) WHERE (1=1)". The condition that holds for every row lets further ones
      // be joined with a plain AND.
      FSQL.FFilter = Y + S + QStringLiteral(", ") + numbers() + QStringLiteral(") WHERE (1=1)");
      break;
    case rk_INV_GoodsMojody_InLevels_2:
      // From level 2 on, the code and the name of each group above come before the storehouse and
      // the number range: one pair at level 2, two at level 3, three at level 4.
      FSQL.FFilter = Y + codeArg("G1Code") + QStringLiteral(", ") + name("G1Name", dkG1Name) + QStringLiteral(", ") +
                     S + QStringLiteral(", ") + numbers() + QStringLiteral(") WHERE (1=1)");
      break;
    case rk_INV_GoodsMojody_InLevels_3:
      FSQL.FFilter = Y + codeArg("G1Code") + QStringLiteral(", ") + name("G1Name", dkG1Name) + QStringLiteral(", ") +
                     codeArg("G2Code") + QStringLiteral(", ") + name("G2Name", dkG2Name) + QStringLiteral(", ") + S +
                     QStringLiteral(", ") + numbers() + QStringLiteral(") WHERE (1=1)");
      break;
    case rk_INV_GoodsMojody_InLevels_4:
      FSQL.FFilter = Y + codeArg("G1Code") + QStringLiteral(", ") + name("G1Name", dkG1Name) + QStringLiteral(", ") +
                     codeArg("G2Code") + QStringLiteral(", ") + name("G2Name", dkG2Name) + QStringLiteral(", ") +
                     codeArg("G3Code") + QStringLiteral(", ") + name("G3Name", dkG3Name) + QStringLiteral(", ") + S +
                     QStringLiteral(", ") + numbers() + QStringLiteral(") WHERE (1=1)");
      break;
    case rk_INV_GoodsWithMojodyZero:
    case rk_INV_ListMojodyManfi:
      FSQL.FFilter = Y + S + QStringLiteral(", ") + G + QStringLiteral(") WHERE (1=1)");
      break;
    case rk_INV_MojodyGoodsInEachStore:
      // The list is closed without a WHERE, since this source is a stored procedure; the groups
      // are its only filter besides the year.
      FSQL.FFilter = Y + G + QStringLiteral(")");
      break;
    case rk_INV_MojodyRialy: {
      p.add(QStringLiteral("Chk0"), check(0).toInt());
      if (radio() == 0) {
        // Bound even when no goods are chosen, because for this valuation the placeholder is a
        // fixed argument of the procedure. The other two valuations filter by a WHERE condition
        // instead and bind the list only when it is needed.
        p.add(QStringLiteral("GoodsList"), FFilter_OBJ->GetGoodsList());
        FSQL.FFilter = Y + S + QStringLiteral(", ") + G + QStringLiteral(", :GoodsList::varchar[], :Chk0::integer)");
      } else {
        QString where;
        const QString list = chosenGoodsFilter(where);
        if (!list.isEmpty()) p.add(list, FFilter_OBJ->GetGoodsList());
        FSQL.FFilter = Y + S + QStringLiteral(", ") + G + QStringLiteral(", :Chk0::integer") + where;
      }
      break;
    }
    case rk_INV_MojodyUnderOrderPoint:
      p.add(QStringLiteral("Chk0"), check(0).toInt());
      FSQL.FFilter = Y + S + QStringLiteral(", ") + G + QStringLiteral(", :Chk0::integer) WHERE (1=1)");
      break;
    case rk_INV_MojodyGoodsInStore: {
      // An empty bound becomes "0" in FData itself, not in a copy, so later readers of the filter
      // values see the 0 as well. The comparison below depends on it: "0" on both sides means no
      // range, and then rows of any stock, negative ones included, stay in.
      for (TDataKind k : {dkSNumber, dkENumber})
        if (FData[k].trimmed().isEmpty()) FData[k] = QStringLiteral("0");
      FSQL.FFilter = Y + S + QStringLiteral(", ") + G + QStringLiteral(") WHERE (1=1) ");
      // with only the upper bound, the range starts at 0
      if (FData[dkSNumber] != QLatin1String("0") || FData[dkENumber] != QLatin1String("0"))
        FSQL.FFilter += QStringLiteral(" AND (Mojody BETWEEN ") + numbers() + QStringLiteral(" ) ");
      // numbers() writes its two placeholders as arguments, with a comma, while BETWEEN needs AND:
      // "BETWEEN :SNumber::numeric, :ENumber::numeric" becomes "BETWEEN :SNumber::numeric AND
      // :ENumber::numeric". Without a range the text does not occur and nothing changes.
      FSQL.FFilter.replace(QStringLiteral(":SNumber::numeric, :ENumber::numeric"),
                           QStringLiteral(":SNumber::numeric AND :ENumber::numeric"));
      break;
    }
    case rk_INV_WarehouseCard:
      // The order is dates, goods item, groups, storehouse, the four account codes and the cost
      // centre. There is no WHERE, and both the grid's and the print procedure receive this same
      // list.
      FSQL.FFilter = Y + name("SFactDate", dkSFactDate) + QStringLiteral(", ") + name("EFactDate", dkEFactDate) +
                     QStringLiteral(", ") + name("GoodsCode", dkGoodsCode) + QStringLiteral(", ") + G +
                     QStringLiteral(", ") + S + QStringLiteral(", ") + codeArg("AccKCode") + QStringLiteral(", ") +
                     codeArg("AccMCode") + QStringLiteral(", ") + codeArg("AccT1Code") + QStringLiteral(", ") +
                     codeArg("AccT2Code") + QStringLiteral(", ") + codeArg("CostCode") + QStringLiteral(")");
      break;
    // Returns instead of leaving the switch, so the parameters collected here are dropped and do
    // not replace those of the sales kinds.
    default: salesFillFilterKind(); return;
  }
  // Text and values are stored as a pair: a placeholder written in a case above must have its
  // value in p by now.
  FSQL.FFilterParams = p;
}

// Column visibility that follows the filter after each query.
void TFactoreReport::afterQueryKind() {
  // Sales kinds have their own step here; of the inventory kinds only the stock-in-store report
  // has anything to adjust.
  if (IsSalesKind(FType)) salesAfterQuery();
  if (FType != rk_INV_MojodyGoodsInStore) return;
  // The boxes work independently: box 0 governs the stored secondary quantity, box 1 the computed
  // one together with its Khordeh column. With both ticked all three are visible, with neither
  // none is.
  FForm_ReportView->VisibleColumnByName(QStringLiteral("MojodyFari_Stored"), check(0) == QLatin1String("1"));
  FForm_ReportView->VisibleColumnByName(QStringLiteral("MojodyFari_ByFormul"), check(1) == QLatin1String("1"));
  FForm_ReportView->VisibleColumnByName(QStringLiteral("Khordeh"), check(1) == QLatin1String("1"));
}

// ---------------------------------------------------------------- own print steps

void TFactoreReport::printKind(TReport& r) {
  // The printed page has a single place for the secondary quantity, where the grid can show two.
  // Box 0 therefore wins when both are ticked, and the computed quantity is printed when only box
  // 1 or neither is ticked.
  if (FType == rk_INV_MojodyGoodsInStore) {
    if (check(0) == QLatin1String("1")) {
      r.SetMemoLiteral(QStringLiteral("lblMojodiFari"), QStringLiteral("فرعی (بدون فرمول)"));
      // SetMemoText is given a bracketed field reference, filled from the row when printed;
      // SetMemoLiteral is for captions that stand as written.
      r.SetMemoText(QStringLiteral("memoMojodiFari"), QStringLiteral("[RPT_DSList.\"MojodyFari_Stored\"]"));
      // Khordeh is paired with the computed quantity, so a dash stands in its place beside the
      // stored one.
      r.SetMemoLiteral(QStringLiteral("memoKordeh"), QStringLiteral("-"));
    } else {
      r.SetMemoLiteral(QStringLiteral("lblMojodiFari"), QStringLiteral("فرعی (محاسبه با فرمول)"));
      r.SetMemoText(QStringLiteral("memoMojodiFari"), QStringLiteral("[RPT_DSList.\"MojodyFari_ByFormul\"]"));
      r.SetMemoText(QStringLiteral("memoKordeh"), QStringLiteral("[RPT_DSList.\"Khordeh\"]"));
    }
  } else if (FType == rk_INV_MojodyGoodsInEachStore) {
    storeMemos(r);
  } else {
    // Every kind not handled above arrives here, not only the sales kinds.
    salesPrintKind(r);
  }
}

// Kind 7 on paper: one column per store the query returned. The first store's
// caption and cell in the template are the pattern; the columns share the room
// left of the goods name (narrower columns and a smaller font past six stores,
// the name giving up some room past ten).
void TFactoreReport::storeMemos(TReport& r) {
  TReportMemo* lbl = r.FindMemo(QStringLiteral("lblStore1"));
  TReportMemo* cell = r.FindMemo(QStringLiteral("memoStore1"));
  TReportMemo* lblName = r.FindMemo(QStringLiteral("lblGoodsName"));
  TReportMemo* cellName = r.FindMemo(QStringLiteral("memoGoodsName"));
  // A template without one of these four memos, or without a band for them, is left just as it is:
  // nothing has been changed up to this point.
  if (!lbl || !cell || !lblName || !cellName) return;
  TReportTemplate& tpl = r.Template();
  TReportBand* head = tpl.bandOf(lbl);
  TReportBand* body = tpl.bandOf(cell);
  if (!head || !body) return;
  // Copies, not pointers: the erase below destroys the very memos that lbl and cell point to, and
  // neither pointer may be used after it.
  const TReportMemo lblPattern = *lbl;
  const TReportMemo cellPattern = *cell;
  // Matches by prefix and regardless of case, so besides the first store any further store memos
  // of the template go too and cannot overlap the new columns. The goods name memos do not match
  // and survive, which is why lblName and cellName stay valid.
  const auto isStoreMemo = [](const std::unique_ptr<TReportObject>& o) {
    return o->Name.startsWith(QStringLiteral("lblStore"), Qt::CaseInsensitive) ||
           o->Name.startsWith(QStringLiteral("memoStore"), Qt::CaseInsensitive);
  };
  for (TReportBand* b : {head, body}) std::erase_if(b->Objects, isStoreMemo);

  const int n = int(m_stores.size());
  const double right = lblName->Left + lblName->Width;  // the name column's right edge stays
  // Past ten stores the name column gives up 20 units per extra store but does not go below 180: a
  // width of 300 becomes 260 with 12 stores and 180 with 20.
  const double nameWidth = n > 10 ? qMax(180.0, lblName->Width - (n - 10) * 20.0) : lblName->Width;
  // The space from the page's left edge, position 0, to the name column. With the name at 600 and
  // 300 wide, the right edge is 900; 12 stores leave the name 260 and the stores 640.
  const double room = right - nameWidth;
  // Columns are never wider than the pattern. In the example above 640 / 12 gives about 53. The
  // test for n avoids a division by zero when there are no stores.
  const double width = n > 0 ? qMin(lblPattern.Width, room / n) : lblPattern.Width;
  // The font follows the resulting width, not the number of stores: 80 and more keeps the
  // pattern's size, 55 up to 80 gives 8, less gives 7. A column of 53 is thus printed in size 7.
  const double fontSize = width >= 80 ? lblPattern.Font.size : width >= 55 ? 8 : 7;
  // Heading and value get the same position and width, so the name column stays aligned in both
  // bands.
  for (TReportMemo* m : {lblName, cellName}) {
    m->Left = right - nameWidth;
    m->Width = nameWidth;
  }
  for (int i = 0; i < n; ++i) {
    const QString no = QString::number(i + 1);
    // Columns are laid out from right to left, the first store next to the goods name. As the
    // width is at most room / n, the last one does not pass the left edge.
    const double left = right - nameWidth - (i + 1) * width;
    auto caption = std::make_unique<TReportMemo>(lblPattern);
    // Names are numbered from 1 and must be unique, because the texts are set by name further
    // down.
    caption->Name = QStringLiteral("lblStore") + no;
    caption->Left = left;
    caption->Width = width;
    caption->Font.size = fontSize;
    caption->Text = m_stores[i].second;
    // Made visible whatever the pattern's own state is.
    caption->Visible = true;
    // The band takes over ownership; caption is empty from here on, so the later steps reach the
    // memo by its name.
    head->Objects.push_back(std::move(caption));
    auto value = std::make_unique<TReportMemo>(cellPattern);
    value->Name = QStringLiteral("memoStore") + no;
    value->Left = left;
    value->Width = width;
    value->Font.size = fontSize;
    value->Visible = true;
    body->Objects.push_back(std::move(value));
    // Has to come after both memos are in their bands, since they are looked up by name. The
    // caption is set as a literal, so a storehouse name is printed as it stands.
    r.SetMemoLiteral(QStringLiteral("lblStore") + no, m_stores[i].second);
    // Ties the cell to the store's column of the result, for example [RPT_DSList."Store_12"]. The
    // field name comes from storeColumns, so grid and paper read the same columns.
    r.SetMemoText(QStringLiteral("memoStore") + no, QStringLiteral("[RPT_DSList.\"%1\"]").arg(m_stores[i].first));
  }
}
