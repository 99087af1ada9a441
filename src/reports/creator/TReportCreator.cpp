/*
 * Builds a report statement from the columns the user ticks and the conditions set in the filter,
 * runs it into the report window and serves that window's commands. FType picks between the goods
 * and the accounts statement, and FData carries the values from the filter to BuildStatement.
 * Ticked names are looked up in fixed tables that supply the SQL text, while filter values travel
 * as bound parameters. Joins for computed figures are added when a ticked column or store needs
 * them. The controller at the end passes the window's commands on, and those that change the
 * filter or the columns end in a new FillADOQuery.
 */
#include "creator/TReportCreator.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>
#include <QSet>

#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "gui/TGUI.h"
#include "lookups/LookupArgs.h"
#include "tools/TfrmFilterChoosColumn.h"
#include "view/TfrmReportView.h"
#include "webtable/TWebTable.h"

namespace {

// A base column of a statement: its result name and its expression.
struct TBaseColumn {
  // Compared with the chooser's FieldName without regard to case, and also the field name given to
  // the grid column, so it has to equal the name the expression yields.
  const char* key;
  // Goes into the SELECT list as it stands. It needs an AS where the table's column is called
  // something other than the key.
  const char* expression;
};

// The goods statement's own columns, in their order.
const TBaseColumn kGoodsBase[] = {
    {"GoodsCode", "G.Code AS GoodsCode"}, {"GoodsName", "G.CName AS GoodsName"},
    {"GoodsLatinName", "G.CLatin AS GoodsLatinName"}, {"IsService", "G.IsService"}, {"G1Code", "G.G1Code"},
    {"G1Name", "G1.CName AS G1Name"}, {"G2Code", "G.G2Code"}, {"G2Name", "G2.CName AS G2Name"},
    {"G3Code", "G.G3Code"}, {"G3Name", "G3.CName AS G3Name"}, {"Unit1Code", "G.UnitCode AS Unit1Code"},
    {"Unit1Name", "U1.CName AS Unit1Name"}, {"Unit2Code", "G.Unit2Code AS Unit2Code"},
    {"Unit2Name", "U2.CName AS Unit2Name"}, {"IsUnitFormulVar", "G.IsUnitFormulVar"}, {"UnitFormul", "G.UnitFormul"},
    {"ShenaseTAX", "G.ShenaseTAX"}, {"GoodsTax", "G.Tax AS GoodsTax"}, {"GoodsOtherTax", "G.OtherTAXMoney AS GoodsOtherTax"},
    {"PhysicalAddress", "G.PhysicalAddress"}, {"FaniNum", "G.FaniNum"}, {"Vazn", "G.Vazn"},
    {"Barcode", "G.BarCode AS Barcode"}, {"OrderPoint_Min", "G.OrderPoint_Min"}, {"OrderPoint_Max", "G.OrderPoint_Max"},
    {"Takhfif_Forosh", "G.Takhfif_Forosh"}, {"Takhfif_Kharid", "G.Takhfif_Kharid"}, {"Naghd_Darsad", "G.Naghd_Darsad"},
    {"Porsant_Darsad", "G.Porsant_Darsad"}, {"Price_1", "G.Price_1"}, {"Price_2", "G.Price_2"}, {"Price_3", "G.Price_3"},
    {"Price_4", "G.Price_4"}, {"Price_5", "G.Price_5"}, {"Darsad_1", "G.Darsad_1"}, {"Darsad_2", "G.Darsad_2"},
    {"Darsad_3", "G.Darsad_3"}, {"Darsad_4", "G.Darsad_4"}, {"Darsad_5", "G.Darsad_5"}, {"Other_1", "G.Other_1"},
    {"Other_2", "G.Other_2"}, {"Other_3", "G.Other_3"}, {"Other_4", "G.Other_4"}, {"Other_5", "G.Other_5"},
    {"Kol", "G.Kol"}, {"Moeen", "G.Moeen"}, {"Taf1", "G.Taf1"}, {"Taf2", "G.Taf2"},
    {"isACTIVE", "CASE COALESCE(G.isACTIVE, 0) WHEN 0 THEN 'فعال' ELSE 'غیر فعال' END AS isACTIVE"}};
// What the window's row actions and search read, whatever is ticked.
const QStringList kGoodsAlways = {"GoodsCode", "GoodsName"};

// Starts with select items, because the ticked columns before it each end in a comma. A group row
// of a higher level has 0 in its lower codes: goods in group 3/5/0 find G1 at (3,0,0) and G2 at
// (3,5,0). The test G.G3Code <> 0 then keeps G3 empty; without it the G3 join would also match
// (3,5,0) and show the second level's name again.
const QString kGoodsFrom = QStringLiteral(
    ":YearCode::bigint AS YearCode, 0 AS RecType, 1 AS ID "
    "FROM tbl_Goods AS G "
    "LEFT JOIN tbl_GoodsGroup AS G1 ON G1.G1Code = G.G1Code AND G1.G2Code = 0 AND G1.G3Code = 0 "
    "AND G1.IsService = G.IsService "
    "LEFT JOIN tbl_GoodsGroup AS G2 ON G2.G1Code = G.G1Code AND G2.G2Code = G.G2Code AND G2.G3Code = 0 "
    "AND G2.IsService = G.IsService AND G.G2Code <> 0 "
    "LEFT JOIN tbl_GoodsGroup AS G3 ON G3.G1Code = G.G1Code AND G3.G2Code = G.G2Code AND G3.G3Code = G.G3Code "
    "AND G3.IsService = G.IsService AND G.G3Code <> 0 "
    "LEFT JOIN tbl_Units AS U1 ON U1.Code = G.UnitCode "
    "LEFT JOIN tbl_Units AS U2 ON U2.Code = G.Unit2Code ");

// Every figure of the invoice rows comes from one grouped pass over the rows
// (joined to their invoice and its kind), each aggregate keeping only its own
// rows with a FILTER: the sums take the year and the filter's conditions,
// the per-store stock the year alone, the newest sale and purchase every year.
// One ordered pass instead of a scan and a sort per column group.
const QString kInvoiceRows = QStringLiteral(
    "FROM (SELECT D.ID, D.GoodsCode, K.FactorKind, D.IO, D.Tedad, D.TedadFari, D.GoodsDiscont, H.TotalDiscont, D.Price, "
    "trunc(COALESCE(D.Tedad, 0) * COALESCE(D.Price, 0)) AS TotRow_BeforDis, "
    "trunc(COALESCE(D.Tedad, 0) * COALESCE(D.Price, 0)) - COALESCE(D.GoodsDiscont, 0) AS TotalRow_AfterDis, "
    "H.Factor_Date, H.Factor_Num, D.CostCode, H.TitleCode, D.StoreCode, H.StoreMaghsad, H.UserID_REG, D.YearCode "
    "FROM tbl_Factor_Detail AS D JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID "
    "LEFT JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode) AS F ");
// Year 0 stands for every year. The condition names F, so it fits wherever the invoice rows are in
// reach: in the WHERE or inside an aggregate's FILTER.
const QString kYearCond = QStringLiteral("(:YearCode::bigint = 0 OR F.YearCode = :YearCode::bigint)");

// The sums of sale (kind 1) or purchase (kind 2) rows; the sum after the row
// discounts is the sum before them less the discounts, so it is not summed again.
// Stock counts goods in (IO 1) less goods out (IO 2); a transfer between stores
// moves nothing in total, and rows without a stock direction move nothing.
const char* const kSumsAggregates =
    "SUM(F.TotRow_BeforDis) FILTER (WHERE F.FactorKind = 1%1) AS BeforDis_Sale, "
    "SUM(F.GoodsDiscont) FILTER (WHERE F.FactorKind = 1%1) AS RowsDiscount_Sale, "
    "SUM(F.TotalDiscont) FILTER (WHERE F.FactorKind = 1%1) AS TotalDiscount_Sale, "
    "SUM(F.TotRow_BeforDis) FILTER (WHERE F.FactorKind = 2%1) AS BeforDis_Purchase, "
    "SUM(F.GoodsDiscont) FILTER (WHERE F.FactorKind = 2%1) AS RowsDiscount_Purchase, "
    "SUM(F.TotalDiscont) FILTER (WHERE F.FactorKind = 2%1) AS TotalDiscount_Purchase, "
    "SUM(CASE WHEN F.FactorKind = 9 THEN NULL WHEN F.IO = 1 THEN F.Tedad WHEN F.IO = 2 THEN -F.Tedad END)%2 "
    "AS Mojody, "
    "SUM(CASE WHEN F.FactorKind = 9 THEN NULL WHEN F.IO = 1 THEN F.TedadFari WHEN F.IO = 2 THEN -F.TedadFari END)%2 "
    "AS MojodyFari";

// The newest sale (purchase) row of each goods item over every year: by
// invoice date, then number, then row; the largest of the rows' (date,
// number, row, price) is that row, a missing date counting as the newest
// (max compares arrays of rows, not rows).
const char* const kLastAggregate =
    "max(ARRAY[ROW(F.Factor_Date, F.Factor_Num, F.ID, F.Price)]) FILTER (WHERE F.FactorKind = %1) AS %2Row";
// That row's fields, once per goods item: the one-element array unnested
// (LIMIT 1 tells the planner it is one row, not ten).
const char* const kLastRow =
    "LEFT JOIN LATERAL (SELECT * FROM unnest(Inv.%1Row) AS U(Factor_Date bpchar, Factor_Num bigint, ID bigint, "
    "Price numeric) LIMIT 1) AS %1 ON true ";

// The order here is the order of the SELECT list and of KnownColumns. The grid's own order comes
// from the chooser instead.
const TBaseColumn kAccountBase[] = {
    {"KolCode", "H.Kol AS KolCode"}, {"MoeenCode", "H.Moeen AS MoeenCode"}, {"Taf1Code", "H.FirstTafsili AS Taf1Code"},
    {"Taf2Code", "H.SecondTafsili AS Taf2Code"}, {"HCode", "H.HCode"}, {"HesabName", "H.HesabName"},
    {"MantagheID", "H.MantagheID"}, {"Etebar", "H.Etebar"}, {"EtebarCheck", "H.EtebarCheck"},
    {"PorsantPercent", "H.PorsantPercent"}, {"PriceNumber", "H.PriceNumber"}, {"Mobile", "H.Mobile"},
    {"Telephone", "H.Telephone"}, {"Address", "H.Address"}, {"Comment", "H.Comment"},
    {"TAXPersonType", "H.TAXPersonType"}, {"TAXCodeMeli", "H.TAXCodeMeli"}, {"TAXShenaseMeli", "H.TAXShenaseMeli"},
    {"TAXCodePosti", "H.TAXCodePosti"}, {"TAXCodeShobe", "H.TAXCodeShobe"}, {"Email", "H.Email"}};
// These are the field names OrgenizeReport gives the window for the account and for the search.
// They must be in the result even when unticked, or the window would look for fields that are not
// there. The spelling must equal the keys above, as this list is compared with case.
const QStringList kAccountAlways = {"KolCode", "MoeenCode", "Taf1Code", "Taf2Code", "HesabName"};

// The base columns ticked (and those always read), in the statement's order.
template <size_t N>
QString baseSelect(const TBaseColumn (&cols)[N], const QStringList& always, const QSet<QString>& ticked) {
  // Each expression taken is followed by a comma, so the text can't end a SELECT list; both
  // callers put further items after it. With nothing ticked, the goods table gives "G.Code AS
  // GoodsCode, G.CName AS GoodsName, ".
  QString out;
  for (const TBaseColumn& c : cols) {
    const QString key = QString::fromLatin1(c.key);
    // The ticked names arrive in lower case, hence toLower here. The expression is read as UTF-8
    // because the isACTIVE one holds Persian text, which Latin-1 would garble.
    if (ticked.contains(key.toLower()) || always.contains(key)) out += QString::fromUtf8(c.expression) + QStringLiteral(", ");
  }
  return out;
}

// The field names of the ticked rows that are not storehouse rows, folded.
QSet<QString> tickedNames(const TADOQuery& q) {
  // The names are trimmed and put in lower case to suit baseSelect. A name the builder doesn't
  // know may be in the set without effect, since baseSelect walks its own table and merely asks
  // whether a key is present.
  QSet<QString> out;
  const int fn = q.FieldIndex(QStringLiteral("FieldName")), tik = q.FieldIndex(QStringLiteral("Tik"));
  const int st = q.FieldIndex(QStringLiteral("IsStore"));
  for (int r = 0; r < q.RecordCount(); ++r) {
    // Without the name or tick field no row can be judged, so the set stays empty and the
    // statement is left with the columns that are read regardless of ticks.
    if (fn < 0 || tik < 0) break;
    const QString t = q.Value(r, tik).toString().trimmed();
    if (q.Value(r, tik).isNull() || t.isEmpty() || t == QLatin1String("0")) continue;
    // A storehouse row's FieldName is a code such as "4", not a column; GetExtraColumns_Goods
    // handles those rows.
    if (st >= 0 && q.Value(r, st).toString().trimmed() == QLatin1String("1")) continue;
    out.insert(q.Value(r, fn).toString().trimmed().toLower());
  }
  return out;
}

// An account's own block: the four parts of its code equal the row's.
QString onAccount(const QString& alias, const char* k, const char* m, const char* t1, const char* t2) {
  // Gives the tail of a LEFT JOIN whose block has one row per account; two rows for one account
  // would show that account twice. For "DL" and "KolCode" it begins "ON DL.KolCode = H.Kol". The
  // names are pasted in as SQL text, so they must be fixed names from the code.
  return QStringLiteral("ON %1.%2 = H.Kol AND %1.%3 = H.Moeen AND %1.%4 = H.FirstTafsili AND %1.%5 = H.SecondTafsili ")
      .arg(alias, QLatin1String(k), QLatin1String(m), QLatin1String(t1), QLatin1String(t2));
}

// The newest debit (credit) line of each account among the filtered lines.
QString lastLineBlock(const char* side, const QString& alias) {
  // DISTINCT ON keeps the first row of each account in the ORDER BY, so its leading four columns
  // must stay the same four and the descending ones decide which line is newest. Lines with 0 on
  // this side are dropped first, or a later credit line would count as the last debit. The block
  // reads FilteredDocs, so it works only inside the statement whose WITH defines that name.
  return QStringLiteral(
             "LEFT JOIN (SELECT DISTINCT ON (D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf) D.Kol, D.Moeen, D.FirstTaf, "
             "D.SecondTaf, D.Sanad_Date, D.%1 AS Amount FROM FilteredDocs AS D WHERE D.%1 <> 0 "
             "ORDER BY D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.Sanad_Date DESC, D.Sanad_Num DESC, D.ID DESC) AS %2 ")
             .arg(QLatin1String(side), alias) +
         onAccount(alias, "Kol", "Moeen", "FirstTaf", "SecondTaf");
}

// Reads a tick or store flag by its text, so that it works whether the field comes as a number or
// a string: null, blank and "0" are false, "1" is true.
bool truthy(const QVariant& v) {
  const QString s = v.toString().trimmed();
  return !v.isNull() && !s.isEmpty() && s != QLatin1String("0");
}

// The test is on the text alone. "0" means an empty box, so a limit of 0 adds no condition,
// whereas "0.0" counts as filled.
bool filled(const QString& v) { return !v.trimmed().isEmpty() && v.trimmed() != QLatin1String("0"); }

// An amount or quantity of the filter as a bound decimal text.
QString decimalArg(const QString& text) {
  // Keeps the number as text all the way to the ::numeric cast, so no digits are lost in a double.
  // "1,250,000" becomes "1250000" and "-3.5" stays as it is; "12." and ".5" are refused because a
  // point needs digits on both sides. The error message shows the text as the user typed it,
  // separators included.
  QString t = text;
  t.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
  static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  if (!number.match(t).hasMatch()) throw EConvertError(LookupArgs::notANumberMessage(text));
  return t;
}

// How addCondition binds a value: Code through LookupArgs::code, Text trimmed, Decimal through
// decimalArg, which can throw.
enum class ArgKind { Code, Text, Decimal };

// One filter box as a condition with its bound value; "0" and empty add none.
void addCondition(QString& conds, SqlParams& params, const QString& value, const char* cond, const char* name,
                  ArgKind kind) {
  // Condition and parameter are added together or not at all, so each placeholder written here has
  // its value. The caller must pass the name used in cond: "F.Factor_Num >= :SFactNum::bigint"
  // goes with "SFactNum". The text starts with AND and therefore needs a condition before it, such
  // as the (1=1) or the year test in BuildStatement.
  if (!filled(value)) return;
  conds += QStringLiteral(" AND (%1) ").arg(QLatin1String(cond));
  params.add(QString::fromLatin1(name), kind == ArgKind::Text      ? QVariant(value.trimmed())
                                        : kind == ArgKind::Decimal ? QVariant(decimalArg(value))
                                                                   : QVariant(LookupArgs::code(value)));
}

}  // namespace

// The filter data starts out empty except for the year, which is the data module's current one.
// Without a data module it is "0", which the statements take as every year. The parameter hides
// the method dm(), hence this->dm().
TReportCreator::TReportCreator(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  for (int i = 0; i < kDataKindCount; ++i) FData[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
  FData[dkYearCode] = this->dm() ? this->dm()->sFinancialYear_Code : QStringLiteral("0");
}

TReportCreator::~TReportCreator() {
  // the chooser first: it may be a child of the window
  delete FForm_ChooseColumn_Filter;
  // The window was given a plain pointer to the controller. The controller is held by a smart
  // pointer member, so it is destroyed after this body and outlives the window.
  delete FForm_ReportView;
  delete FFilter_OBJ;
}

TDMMain* TReportCreator::dm() const { return m_dm ? m_dm : DMMain; }

// ---------------------------------------------------------------- the run

void TReportCreator::ShowReportCreator(TReportCreatorType AType) {
  // Runs one report from setup to the closing of its window. Each step needs the ones before it:
  // the columns are added to a window that must exist, and FillADOQuery reads both the exported
  // filter values and the chooser's ticks. If a setup step fails or the user leaves the column
  // chooser without accepting, the method returns before anything is queried or shown. Filter and
  // window are kept for the next call.
  FType = AType;
  if (!FFilter_OBJ) FFilter_OBJ = new TMainFilter(this);
  if (!OrgenizeFilter()) return;
  if (!FForm_ReportView) FForm_ReportView = new TfrmReportView(nullptr, m_dm);
  // This destroys the controller of an earlier run, whose address the window may still hold, so
  // SetController has to hand over the new one before the window is used.
  FReportController = std::make_unique<TFunRptCreatorController>(FForm_ReportView, this);
  if (!OrgenizeReport()) return;
  // the filter's defaults: no filter dialog at the start
  FFilter_OBJ->ExportData(FData);
  FForm_ReportView->SetController(FReportController.get(), &FData);
  if (!ChooseColumn(true)) return;
  FillADOQuery();
  FForm_ReportView->OrgenizeFields_RptView();
  FForm_ReportView->setWindowState(Qt::WindowMaximized);
  FForm_ReportView->exec();
}

bool TReportCreator::OrgenizeFilter() {
  try {
    TMainFilter& f = *FFilter_OBJ;
    if (FType == rctFactorGoods) {
      f.OrganizeFilterInputs(QStringLiteral("گزارش ساز مدیریتی - کالـاها"),
                             {ieFactorNum, ieFactorDate, ieGoods, ieStore, ieGoodsGroup_All, ieGoodsGroup1,
                              ieGoodsGroup2, ieGoodsGroup3, ieUser, ieCostCenter, ieFactorKind, ieNumber, ieAccount,
                              ieHesabCode_All, ieHesabKol, ieHesabMoeen, ieHesabTaf1, ieHesabTaf2, ieMoney},
                             {}, {fsMake_FactorData_Wide}, {usChangeCloseAction_ByUser}, TMainFilter::DefaultColor());
      f.ChangeVisibility(ieAccount, false, true);
    } else {
      f.OrganizeFilterInputs(QStringLiteral("گزارش ساز مدیریتی - اشخاص"),
                             {ieDocumentNum, ieDocumentDate, ieCostCenter, ieAccount, ieHesabCode_All, ieHesabKol,
                              ieHesabMoeen, ieHesabTaf1, ieHesabTaf2},
                             {}, {}, {usChangeCloseAction_ByUser}, TMainFilter::DefaultColor());
      f.CustomFocus(ieAccount, true);
      f.ShowAccount(false, false);
      f.ShowCost(false, false);
      f.ShowHCode(true, false);
      f.ChangeOrdering({ieDocumentDate, ieDocumentNum, ieAccount, ieHesabCode_All, ieCostCenter});
    }
    return true;
  } catch (const EConnectionLost&) {
    // Caught ahead of the general handler so that a lost connection reaches the caller, instead of
    // being shown here as an ordinary message. The other handlers of this kind in the class do the
    // same.
    throw;
  } catch (const Exception& e) {
    TGUI().Alarm(e.message(), ErrorMsg);
    return false;
  }
}

// Lists the computed columns of the current FType. The third value names the join block an
// expression reads from; GetExtraColumns_Goods and GetExtraColumns_Account test for these very
// names, and a block they don't know would leave the expression without its join. The list belongs
// to one FType, so it must be rebuilt when the type changes, which OrgenizeReport does on each
// run.
void TReportCreator::fillExtraColumns() {
  FExtraColumns.clear();
  if (FType == rctFactorGoods) {
    // Columns made here share one block, the Inv join, so ticking several of them costs a single
    // pass over the invoice rows.
    const auto sums = [&](const char* key, const char* expression) {
      FExtraColumns << TExtraColumn{QString::fromLatin1(key), QString::fromLatin1(expression), QStringLiteral("Sums")};
    };
    sums("SUM_BeforDis_Sale", "COALESCE(Inv.BeforDis_Sale, 0) AS SUM_BeforDis_Sale");
    // The two COALESCE calls cover different gaps. With 1000 before discounts and 150 of discounts
    // the result is 850. With no discount value the inner one gives 1000 - 0 = 1000. With no sale
    // rows at all, NULL - 0 is NULL and the outer one turns it into 0.
    sums("SUM_AfterDis_Sale", "COALESCE(Inv.BeforDis_Sale - COALESCE(Inv.RowsDiscount_Sale, 0), 0) AS SUM_AfterDis_Sale");
    sums("SUM_RowsDiscount_Sale", "COALESCE(Inv.RowsDiscount_Sale, 0) AS SUM_RowsDiscount_Sale");
    sums("SUM_TotalDiscount_Sale", "COALESCE(Inv.TotalDiscount_Sale, 0) AS SUM_TotalDiscount_Sale");
    sums("SUM_BeforDis_Purchase", "COALESCE(Inv.BeforDis_Purchase, 0) AS SUM_BeforDis_Purchase");
    sums("SUM_AfterDis_Purchase",
         "COALESCE(Inv.BeforDis_Purchase - COALESCE(Inv.RowsDiscount_Purchase, 0), 0) AS SUM_AfterDis_Purchase");
    sums("SUM_RowsDiscount_Purchase", "COALESCE(Inv.RowsDiscount_Purchase, 0) AS SUM_RowsDiscount_Purchase");
    sums("SUM_TotalDiscount_Purchase", "COALESCE(Inv.TotalDiscount_Purchase, 0) AS SUM_TotalDiscount_Purchase");
    sums("Total_Mojody", "COALESCE(Inv.Mojody, 0) AS Total_Mojody");
    sums("Total_MojodyFari_Saved", "COALESCE(Inv.MojodyFari, 0) AS Total_MojodyFari_Saved");
    // Price and date read the same LastSale or LastPurchase row, so they belong to one invoice
    // line. Goods without such a line get 0 and "-"; the date is cast to varchar first so that "-"
    // can stand in for it.
    FExtraColumns << TExtraColumn{"Last_Price_Sale", "COALESCE(LastSale.Price, 0) AS Last_Price_Sale", "LastSale"}
                  << TExtraColumn{"Last_Date_Sale", "COALESCE(LastSale.Factor_Date::varchar, '-') AS Last_Date_Sale", "LastSale"}
                  << TExtraColumn{"Last_Price_Purchase", "COALESCE(LastPurchase.Price, 0) AS Last_Price_Purchase",
                                  "LastPurchase"}
                  << TExtraColumn{"Last_Date_Purchase", "COALESCE(LastPurchase.Factor_Date::varchar, '-') AS Last_Date_Purchase",
                                  "LastPurchase"};
    return;
  }
  // Each block name is also the alias its expression uses, so a block must be joined under exactly
  // this name. The outer COALESCE is needed because an account without rows in a block still
  // appears, with NULLs from the LEFT JOIN.
  FExtraColumns << TExtraColumn{"Gardesh_Bed", "COALESCE(Turnover.Gardesh_Bed, 0) AS Gardesh_Bed", "Turnover"}
                << TExtraColumn{"Gardesh_Bes", "COALESCE(Turnover.Gardesh_Bes, 0) AS Gardesh_Bes", "Turnover"}
                << TExtraColumn{"LastDate_Bed", "COALESCE(LastBed.Sanad_Date::varchar, '-') AS LastDate_Bed", "LastBed"}
                << TExtraColumn{"LastMoney_Bed", "COALESCE(LastBed.Amount, 0) AS LastMoney_Bed", "LastBed"}
                << TExtraColumn{"LastDate_Bes", "COALESCE(LastBes.Sanad_Date::varchar, '-') AS LastDate_Bes", "LastBes"}
                << TExtraColumn{"LastMoney_Bes", "COALESCE(LastBes.Amount, 0) AS LastMoney_Bes", "LastBes"}
                << TExtraColumn{"LastFactor", "COALESCE(LF.LastFactor, '') AS LastFactor", "LF"}
                << TExtraColumn{"SumCheckDaryaftMoney", "COALESCE(CD.SumCheckDaryaftMoney, 0) AS SumCheckDaryaftMoney",
                                "CD"}
                << TExtraColumn{"SumCheckPardakhtMoney",
                                "COALESCE(CP.SumCheckPardakhtMoney, 0) AS SumCheckPardakhtMoney", "CP"}
                << TExtraColumn{"SumDeler", "COALESCE(DL.SumDeler, 0) AS SumDeler", "DL"};
}

// The names ChooseColumn accepts from the chooser's table, in the builder's own spelling. It
// relies on fillExtraColumns having run for the current FType. Storehouse columns are not here, as
// their names are codes.
QStringList TReportCreator::KnownColumns() const {
  QStringList out;
  if (FType == rctFactorGoods)
    for (const TBaseColumn& c : kGoodsBase) out << QString::fromLatin1(c.key);
  else
    for (const TBaseColumn& c : kAccountBase) out << QString::fromLatin1(c.key);
  for (const TExtraColumn& c : FExtraColumns) out << c.key;
  return out;
}

bool TReportCreator::OrgenizeReport() {
  try {
    TfrmReportView* w = FForm_ReportView;
    TSetting* s = w->Setting;
    w->RemoveAllColumns();
    w->FormatRows.clear();
    // The unnamed first column is not a data column. ChooseColumn adds it again after clearing the
    // grid, and ExportToExcel counts on it by starting at index 1.
    w->AddColumn(QString(), QString(), 0, taCenter, true, Qt::black);
    fillExtraColumns();
    const bool goods = FType == rctFactorGoods;
    w->lblTitleMain->setText(QStringLiteral("گزارش ساز"));
    w->lblTitleSecond->setText(goods ? QStringLiteral("مدیریتی") : QStringLiteral("مدیریتی (اشخاص)"));
    w->lblTitleCaption->clear();
    w->lblSearch->setText(goods ? QStringLiteral(" جستجوی نام کالـا: ") : QStringLiteral(" جستجوی نام حساب: "));
    const QString hint = goods ? QStringLiteral("نام کالـا") : QStringLiteral("نام حساب");
    w->SearchBox->setToolTip(hint);
    w->SearchBox->setPlaceholderText(hint);
    w->pnlFooter->setVisible(w->FReadingMode == rmAdvance);
    w->FReportName = goods ? QStringLiteral("ReportCreator_Goods") : QStringLiteral("ReportCreator_Accounts");
    if (goods) {
      s->SetPressEnter(opGoodsKardex);
      // Both names are also in kGoodsAlways, which keeps them in the result when the user unticks
      // them. A change here needs the same change there.
      s->FGoodsFieldName_Info.FCode = QStringLiteral("GoodsCode");
      s->FGoodsFieldName_Info.FName = QStringLiteral("GoodsName");
      s->FMainFieldName = s->FFieldSearch = QStringLiteral("GoodsName");
      FData.FRelatedDataTypes = {dkCostCode,    dkCostName,    dkSFactDate,   dkEFactDate,   dkSFactNum,
                                 dkEFactNum,    dkSMoney,      dkEMoney,      dkSNumber,     dkENumber,
                                 dkFactKindCode, dkG1Code,     dkG1Name,      dkG2Code,      dkG2Name,
                                 dkG3Code,      dkG3Name,      dkGoodsCode,   dkGoodsName,   dkStoreCode,
                                 dkStoreName,   dkHesabKCode,  dkHesabKName,  dkHesabMCode,  dkHesabMName,
                                 dkHesabT1Code, dkHesabT1Name, dkHesabT2Code, dkHesabT2Name, dkAccKCode,
                                 dkAccMCode,    dkAccT1Code,   dkAccT2Code,   dkAccountName, dkTitleCode,
                                 dkTitleName,   dkUserID,      dkUserName,    dkYearCode};
      FData.FNecessaryDataTypes = {};
    } else {
      s->SetPressEnter(opKarkardHesab);
      s->FAccountFieldName_Info.FKolCode = QStringLiteral("KolCode");
      s->FAccountFieldName_Info.FMoeenCode = QStringLiteral("MoeenCode");
      s->FAccountFieldName_Info.FTaf1Code = QStringLiteral("Taf1Code");
      s->FAccountFieldName_Info.FTaf2Code = QStringLiteral("Taf2Code");
      s->FAccountFieldName_Info.FName = QStringLiteral("HesabName");
      s->FMainFieldName = s->FFieldSearch = QStringLiteral("HesabName");
      FData.FRelatedDataTypes = {dkCostCode,    dkCostName,    dkSDocDate,    dkEDocDate,    dkSDocNum,
                                 dkEDocNum,     dkHesabKCode,  dkHesabKName,  dkHesabMCode,  dkHesabMName,
                                 dkHesabT1Code, dkHesabT1Name, dkHesabT2Code, dkHesabT2Name, dkAccKCode,
                                 dkAccMCode,    dkAccT1Code,   dkAccT2Code,   dkAccountName, dkYearCode};
      FData.FNecessaryDataTypes = {dkSDocDate, dkEDocDate, dkSDocNum, dkEDocNum};
    }
    s->SetDataVisual(dvGrid);
    s->SetPrintKind(pkWeb);
    s->FCanSearch = true;
    s->FSearchByFillADOQ = false;
    s->FCanChangeOrdering = true;
    s->FCanChangeWidthOfColumn = true;
    s->SetReportHasChart(false);
    w->btnDataVisual->hide();
    return true;
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    TGUI().Alarm(e.message(), ErrorMsg);
    return false;
  }
}

// ---------------------------------------------------------------- the columns

void TReportCreator::SyncStoreHouses() {
  // Brings the storehouse rows of the column table into line with tbl_StoreHouse before the
  // chooser loads them. Both statements run in one transaction, so other sessions don't see the
  // list with old stores removed and new ones not yet added.
  TADOConnection& conn = dm()->MainADOConnection;
  TTransaction tr(conn);
  TADO ado;
  // storehouse rows are keyed by the code as text; both statements are fixed
  ado.ExecuteSQLCmd(QStringLiteral("DELETE FROM tbl_ReportCreatorFields WHERE ReportType = :type AND IsStore = 1 "
                                   "AND FieldName NOT IN (SELECT CAST(Code AS varchar(255)) FROM tbl_StoreHouse)"),
                    conn, SqlParams{{QStringLiteral("type"), StoredType()}});
  // Relies on a unique key over ReportType and FieldName. A store already listed is left alone,
  // which keeps the user's tick and the stored title; a new one comes in unticked. If stores 1 and
  // 2 are listed and store 3 has been created, just the row for 3 is added.
  ado.ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_ReportCreatorFields (FieldName, Title, Tik, ReportType, IsStore) "
                                   "SELECT CAST(SH.Code AS varchar(255)), "
                                   "'موجودی در ' || COALESCE(btrim(SH.CName), '') || ' (بدون فیلتر)', 0, :type, 1 "
                                   "FROM tbl_StoreHouse AS SH ORDER BY SH.Code "
                                   "ON CONFLICT (ReportType, FieldName) DO NOTHING"),
                    conn, SqlParams{{QStringLiteral("type"), StoredType()}});
  tr.Commit();
}

// Lets the user tick columns and rebuilds the grid from the ticks. With first set, the storehouse
// rows are synchronised and the list is loaded; later calls show the list already loaded. False
// means that the user did not accept or that something failed, and the callers then run no query.
bool TReportCreator::ChooseColumn(bool first) {
  try {
    if (!FForm_ChooseColumn_Filter) FForm_ChooseColumn_Filter = new TfrmFilterChoosColumn(FForm_ReportView);
    TfrmFilterChoosColumn* chooser = FForm_ChooseColumn_Filter;
    if (first) {
      if (FType == rctFactorGoods) SyncStoreHouses();
      chooser->OpenColumns(dm()->MainADOConnection, StoredType());
    }
    chooser->exec();
    // Left before the grid is touched, so refusing the dialog keeps the present columns.
    if (!chooser->bResult) return false;
    FStoreHouseName.clear();
    TfrmReportView* w = FForm_ReportView;
    w->RemoveAllColumns();
    w->AddColumn(QString(), QString(), 0, taCenter, true, Qt::black);
    const QStringList known = KnownColumns();
    for (const TChosenColumn& c : chooser->TickedColumns()) {
      if (c.IsStore) {
        bool ok = false;
        const qint64 code = c.FieldName.trimmed().toLongLong(&ok);
        if (!ok) continue;  // not a storehouse code: nothing of the builder's
        // The code is written back from the number, so " 007" becomes "7". GetExtraColumns_Goods
        // names its result column by the same conversion, and the grid finds its values through
        // that name.
        FStoreHouseName << QString::number(code);
        w->AddColumn(QString::number(code), c.Title, 150, taCenter, true, Qt::black);
        continue;
      }
      // only the builder's own columns; the table's name decides nothing else
      auto it = std::find_if(known.begin(), known.end(),
                             [&](const QString& k) { return k.compare(c.FieldName.trimmed(), Qt::CaseInsensitive) == 0; });
      // A row whose name the builder doesn't know gets no grid column. For a match the spelling
      // from known is used, not the table's, because it is the name the SELECT list gives the
      // field.
      if (it == known.end()) continue;
      w->AddColumn(*it, c.Title, 150, taCenter, true, Qt::black);
    }
    return true;
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    // the columns are made ready as the report opens: without them it is not made
    TGUI().Alarm(DbErrors::said(e, DbWork::Report), ErrorMsg);
    return false;
  }
}

// Splits the filter into two separate sets. Conditions on the goods are returned with their values
// in p and belong in the outer WHERE; conditions on invoice rows go to invoiceConds and
// invoiceParams and belong in the Inv pass. The invoice filter therefore narrows the figures and
// not the list: goods with no matching invoice row still appear, with sums of 0.
QString TReportCreator::goodsFilter(SqlParams& p, SqlParams& invoiceParams, QString& invoiceConds) const {
  const TData& d = FData;
  QString goods;
  invoiceConds.clear();
  const auto inv = [&](TDataKind k, const char* cond, const char* name, bool text) {
    addCondition(invoiceConds, invoiceParams, d[k], cond, name, text ? ArgKind::Text : ArgKind::Code);
  };
  const auto dec = [&](TDataKind k, const char* cond, const char* name) {
    addCondition(invoiceConds, invoiceParams, d[k], cond, name, ArgKind::Decimal);
  };
  inv(dkSFactDate, "F.Factor_Date >= :SFactDate", "SFactDate", true);
  inv(dkEFactDate, "F.Factor_Date <= :EFactDate", "EFactDate", true);
  inv(dkSFactNum, "F.Factor_Num >= :SFactNum::bigint", "SFactNum", false);
  inv(dkEFactNum, "F.Factor_Num <= :EFactNum::bigint", "EFactNum", false);
  inv(dkCostCode, "F.CostCode = :CostCode::bigint", "CostCode", false);
  dec(dkSNumber, "F.Tedad >= :SNumber::numeric", "SNumber");
  dec(dkENumber, "F.Tedad <= :ENumber::numeric", "ENumber");
  inv(dkTitleCode, "F.TitleCode = :TitleCode::bigint", "TitleCode", false);
  inv(dkStoreCode, "F.StoreCode = :StoreCode::bigint", "StoreCode", false);
  // The amount limits compare single invoice rows after the row discount, not whole invoices. A
  // row of 3 pieces at 1000 with a discount of 500 counts as 2500, so it passes a lower limit of
  // 2000 and fails one of 3000.
  dec(dkSMoney, "F.TotalRow_AfterDis >= :SMoney::numeric", "SMoney");
  dec(dkEMoney, "F.TotalRow_AfterDis <= :EMoney::numeric", "EMoney");
  inv(dkUserID, "F.UserID_REG = :UserID::bigint", "UserID", false);
  const auto g = [&](TDataKind k, const char* cond, const char* name, bool text) {
    addCondition(goods, p, d[k], cond, name, text ? ArgKind::Text : ArgKind::Code);
  };
  g(dkAccKCode, "G.Kol = :AccKCode::bigint", "AccKCode", false);
  g(dkAccMCode, "G.Moeen = :AccMCode::bigint", "AccMCode", false);
  g(dkAccT1Code, "G.Taf1 = :AccT1Code::bigint", "AccT1Code", false);
  g(dkAccT2Code, "G.Taf2 = :AccT2Code::bigint", "AccT2Code", false);
  // The goods code is compared as text, unlike the other codes here, so it has no cast and is not
  // sent through LookupArgs::code.
  g(dkGoodsCode, "G.Code = :GoodsCode", "GoodsCode", true);
  g(dkG1Code, "G.G1Code = :G1Code::bigint", "G1Code", false);
  g(dkG2Code, "G.G2Code = :G2Code::bigint", "G2Code", false);
  g(dkG3Code, "G.G3Code = :G3Code::bigint", "G3Code", false);
  return goods;
}

// Turns the ticks into select items, joins and parameters for the goods statement. Sums, newest
// rows and store stocks become aggregates of one subquery, Inv, which is left out when none of
// them is ticked. AParams is added to, not cleared, and :YearCode is used here but bound by
// BuildStatement.
void TReportCreator::GetExtraColumns_Goods(const TADOQuery& AChooser, QString& AJoins, QString& ASelect,
                                           SqlParams& AParams) {
  AJoins.clear();
  ASelect.clear();
  QSet<QString> ticked;
  QList<qint64> stores;
  const int fn = AChooser.FieldIndex(QStringLiteral("FieldName")), tik = AChooser.FieldIndex(QStringLiteral("Tik"));
  const int st = AChooser.FieldIndex(QStringLiteral("IsStore"));
  for (int r = 0; r < AChooser.RecordCount(); ++r) {
    if (fn < 0 || tik < 0 || !truthy(AChooser.Value(r, tik))) continue;
    const QString name = AChooser.Value(r, fn).toString().trimmed();
    if (st >= 0 && truthy(AChooser.Value(r, st))) {
      bool ok = false;
      const qint64 code = name.toLongLong(&ok);
      // Codes such as "4" and "04" are the same number; taking both would give two result columns
      // with one name.
      if (ok && !stores.contains(code)) stores << code;
    } else {
      ticked.insert(name.toLower());
    }
  }
  QStringList items;
  QSet<QString> blocks;
  for (const TExtraColumn& c : FExtraColumns) {
    // Walking the fixed list rather than the ticks gives a steady column order and leaves unknown
    // names without effect.
    if (!ticked.contains(c.key.toLower())) continue;
    items << c.expression;
    blocks.insert(c.block);
  }
  QString invoiceConds;
  SqlParams goodsParams, invoiceParams;
  goodsFilter(goodsParams, invoiceParams, invoiceConds);  // the conditions on invoice rows go into the pass
  const bool wantSums = blocks.contains(QStringLiteral("Sums"));
  const bool wantLast = blocks.contains(QStringLiteral("LastSale")) || blocks.contains(QStringLiteral("LastPurchase"));
  if (wantSums || wantLast || !stores.isEmpty()) {
    // what every aggregate shares goes into the WHERE: the year unless the
    // newest rows (every year) are read, the filter when only the sums are
    QString where, sumsOwn, yearOwn;
    // A row removed by the WHERE is lost to every aggregate, so the WHERE may hold just what all
    // of them share. With sums alone, year and filter both go there and sumsOwn stays empty. With
    // sums and a store, the WHERE has the year and sumsOwn the filter, as store stock ignores the
    // filter. With a newest row, the WHERE is empty and sumsOwn and yearOwn carry the conditions
    // themselves.
    if (wantLast) {
      sumsOwn = QStringLiteral(" AND ") + kYearCond + invoiceConds;
      yearOwn = QStringLiteral(" FILTER (WHERE ") + kYearCond + QStringLiteral(")");
    } else if (!stores.isEmpty()) {
      where = QStringLiteral("WHERE ") + kYearCond + QStringLiteral(" ");
      sumsOwn = invoiceConds;
    } else {
      where = QStringLiteral("WHERE ") + kYearCond + invoiceConds + QStringLiteral(" ");
    }
    QStringList aggregates;
    if (wantSums) {
      // the sums add their conditions to their own FILTER; the stock sums,
      // which have none, take them as one (the conditions come as " AND …")
      const QString stockFilter =
          sumsOwn.isEmpty() ? QString() : QStringLiteral(" FILTER (WHERE TRUE") + sumsOwn + QStringLiteral(")");
      // With an empty sumsOwn the sale sums read "FILTER (WHERE F.FactorKind = 1)" and the stock
      // sums have no FILTER at all. Otherwise the conditions follow the kind test directly, which
      // is why they must begin with AND.
      aggregates << QString::fromLatin1(kSumsAggregates).arg(sumsOwn, stockFilter);
      // Added inside this branch because the invoice conditions enter the text when sums are
      // wanted. Newest rows and store stocks alone use none of their placeholders.
      AParams.append(invoiceParams);
    }
    if (blocks.contains(QStringLiteral("LastSale")))
      aggregates << QString::fromLatin1(kLastAggregate).arg(QStringLiteral("1"), QStringLiteral("LastSale"));
    if (blocks.contains(QStringLiteral("LastPurchase")))
      aggregates << QString::fromLatin1(kLastAggregate).arg(QStringLiteral("2"), QStringLiteral("LastPurchase"));
    // each chosen store's stock of the year, unfiltered: its rows in and out,
    // and what a transfer brings into it
    for (int i = 0; i < stores.size(); ++i) {
      // One name serves as the parameter and as the aggregate's alias, numbered by position:
      // Store0, Store1. Take a transfer row (kind 9, IO 2) of 5 pieces from store 1 to store 2.
      // For store 1 the second WHEN applies and gives -5; for store 2 the first one gives 0 + 5 =
      // 5. If source and target are the same store, the first WHEN gives -5 + 5 = 0.
      const QString arg = QStringLiteral("Store%1").arg(i);
      aggregates << QStringLiteral("SUM(CASE WHEN F.FactorKind = 9 AND F.StoreMaghsad = :%1::bigint "
                                   "THEN CASE WHEN F.StoreCode = :%1::bigint THEN CASE F.IO WHEN 1 THEN F.Tedad WHEN 2 "
                                   "THEN -F.Tedad ELSE 0 END ELSE 0 END + F.Tedad "
                                   "WHEN F.StoreCode = :%1::bigint THEN CASE F.IO WHEN 1 THEN F.Tedad WHEN 2 "
                                   "THEN -F.Tedad END END)%2 AS %1")
                        .arg(arg, yearOwn);
      AParams.add(arg, stores[i]);
      // The outer name is the store's code, the field name ChooseColumn gave the grid. It goes
      // through quoteIdentifierPart because a bare number can't be a column name in SQL.
      items << QStringLiteral("COALESCE(Inv.%1, 0) AS %2").arg(arg, TADO::quoteIdentifierPart(QString::number(stores[i])));
    }
    // Grouping by GoodsCode leaves at most one Inv row per goods item, so the join can't repeat a
    // goods row. Aggregates is never empty here, since the enclosing test requires sums, a newest
    // row or a store.
    AJoins += QStringLiteral("LEFT JOIN (SELECT F.GoodsCode, ") + aggregates.join(QStringLiteral(", ")) +
              QStringLiteral(" ") + kInvoiceRows + where +
              QStringLiteral("GROUP BY F.GoodsCode) AS Inv ON Inv.GoodsCode = G.Code ");
    // These joins unnest Inv.LastSaleRow or Inv.LastPurchaseRow, so they must come after the Inv
    // join, in the text as well.
    for (const char* last : {"LastSale", "LastPurchase"})
      if (blocks.contains(QLatin1String(last))) AJoins += QString::fromLatin1(kLastRow).arg(QLatin1String(last));
  }
  for (const QString& i : items) ASelect += i + QStringLiteral(", ");
}

// Splits the filter as goodsFilter does. The document conditions go to docConds for the
// FilteredDocs part, and the account conditions are returned for the outer WHERE. A date range
// thus changes an account's turnover and last lines, but does not take accounts off the list.
QString TReportCreator::accountFilter(SqlParams& p, SqlParams& docParams, QString& docConds) const {
  const TData& d = FData;
  docConds.clear();
  const auto doc = [&](TDataKind k, const char* cond, const char* name, bool text) {
    addCondition(docConds, docParams, d[k], cond, name, text ? ArgKind::Text : ArgKind::Code);
  };
  doc(dkSDocDate, "D.Sanad_Date >= :SDocDate", "SDocDate", true);
  doc(dkEDocDate, "D.Sanad_Date <= :EDocDate", "EDocDate", true);
  doc(dkSDocNum, "D.Sanad_Num >= :SDocNum::bigint", "SDocNum", false);
  doc(dkEDocNum, "D.Sanad_Num <= :EDocNum::bigint", "EDocNum", false);
  doc(dkCostCode, "D.CostCode = :CostCode::bigint", "CostCode", false);
  QString where;
  const auto lvl = [&](TDataKind k, const char* cond, const char* name) {
    addCondition(where, p, d[k], cond, name, ArgKind::Code);
  };
  lvl(dkHesabKCode, "H.Kol = :HKol::bigint", "HKol");
  lvl(dkHesabMCode, "H.Moeen = :HMoeen::bigint", "HMoeen");
  lvl(dkHesabT1Code, "H.FirstTafsili = :HTaf1::bigint", "HTaf1");
  lvl(dkHesabT2Code, "H.SecondTafsili = :HTaf2::bigint", "HTaf2");
  // The first part decides whether this section counts. In the level conditions above a part of 0
  // adds nothing, while here all four are compared, so an account with a second detail code of 0
  // matches that account and not those below it.
  if (filled(d[dkAccKCode])) {
    // the account of the account section, all four parts
    where += QStringLiteral(" AND (H.Kol = :AccK::bigint AND H.Moeen = :AccM::bigint AND H.FirstTafsili = "
                            ":AccT1::bigint AND H.SecondTafsili = :AccT2::bigint) ");
    p.add(QStringLiteral("AccK"), LookupArgs::code(d[dkAccKCode]))
        .add(QStringLiteral("AccM"), LookupArgs::code(d[dkAccMCode]))
        .add(QStringLiteral("AccT1"), LookupArgs::code(d[dkAccT1Code]))
        .add(QStringLiteral("AccT2"), LookupArgs::code(d[dkAccT2Code]));
  }
  return where;
}

// Turns the ticks into select items and joins for the account statement. Turnover, LastBed and
// LastBes read FilteredDocs and so follow the year and the document filter. The DL, LF, CD and CP
// blocks read their own tables without either, so their figures stay the same when the dates
// change. No parameters are added here; what FilteredDocs needs is bound in BuildStatement.
void TReportCreator::GetExtraColumns_Account(const TADOQuery& AChooser, QString& AJoins, QString& ASelect) {
  AJoins.clear();
  ASelect.clear();
  QSet<QString> ticked;
  const int fn = AChooser.FieldIndex(QStringLiteral("FieldName")), tik = AChooser.FieldIndex(QStringLiteral("Tik"));
  for (int r = 0; r < AChooser.RecordCount(); ++r)
    if (fn >= 0 && tik >= 0 && truthy(AChooser.Value(r, tik)))
      ticked.insert(AChooser.Value(r, fn).toString().trimmed().toLower());
  QSet<QString> blocks;
  for (const TExtraColumn& c : FExtraColumns) {
    if (!ticked.contains(c.key.toLower())) continue;
    // Several columns can share a block: ticking both Gardesh_Bed and Gardesh_Bes gives two select
    // items, while the set holds Turnover once and it is joined once.
    ASelect += c.expression + QStringLiteral(", ");
    blocks.insert(c.block);
  }
  // each block once, in a fixed order
  if (blocks.contains(QStringLiteral("Turnover")))
    AJoins += QStringLiteral("LEFT JOIN (SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, SUM(D.Bed) AS Gardesh_Bed, "
                             "SUM(D.Bes) AS Gardesh_Bes FROM FilteredDocs AS D "
                             "GROUP BY D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf) AS Turnover ") +
              onAccount(QStringLiteral("Turnover"), "Kol", "Moeen", "FirstTaf", "SecondTaf");
  if (blocks.contains(QStringLiteral("DL")))
    AJoins += QStringLiteral("LEFT JOIN (SELECT Del.KolCode, Del.MoeenCode, Del.Taf1Code, Del.Taf2Code, "
                             "SUM(Del.PRC) AS SumDeler FROM tbl_Dealer AS Del "
                             "GROUP BY Del.KolCode, Del.MoeenCode, Del.Taf1Code, Del.Taf2Code) AS DL ") +
              onAccount(QStringLiteral("DL"), "KolCode", "MoeenCode", "Taf1Code", "Taf2Code");
  if (blocks.contains(QStringLiteral("LastBed"))) AJoins += lastLineBlock("Bed", QStringLiteral("LastBed"));
  if (blocks.contains(QStringLiteral("LastBes"))) AJoins += lastLineBlock("Bes", QStringLiteral("LastBes"));
  if (blocks.contains(QStringLiteral("LF")))
    AJoins += QStringLiteral("LEFT JOIN (SELECT DISTINCT ON (FH.Hesab_K, FH.Hesab_M, FH.Hesab_T1, FH.Hesab_T2) "
                             "FH.Hesab_K, FH.Hesab_M, FH.Hesab_T1, FH.Hesab_T2, "
                             "concat(FH.Factor_Date::varchar, ' - (', FH.Factor_Num, ') ', FK.FactorName) AS LastFactor "
                             "FROM tbl_Factor_Header AS FH LEFT JOIN tbl_FactorKind AS FK ON FK.Code = FH.TitleCode "
                             "ORDER BY FH.Hesab_K, FH.Hesab_M, FH.Hesab_T1, FH.Hesab_T2, FH.Factor_Date DESC, "
                             "FH.FactorID DESC) AS LF ") +
              onAccount(QStringLiteral("LF"), "Hesab_K", "Hesab_M", "Hesab_T1", "Hesab_T2");
  // checks in hand or on their way to the bank (a status not yet set counts as in hand)
  if (blocks.contains(QStringLiteral("CD")))
    AJoins += QStringLiteral("LEFT JOIN (SELECT C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2, "
                             "SUM(C.Check_Money) AS SumCheckDaryaftMoney FROM tbl_Check AS C WHERE C.Check_Kind = 1 "
                             "AND COALESCE(NULLIF(C.Check_Status, 0), 1) IN (1, 3, 7, 8) "
                             "GROUP BY C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2) AS CD ") +
              onAccount(QStringLiteral("CD"), "Account_K", "Account_M", "Account_Taf1", "Account_Taf2");
  // NULLIF turns status 0 into NULL and COALESCE turns NULL into 1, so 0, NULL and 1 all count
  // here. The block for kind 1 accepts further statuses, so the two conditions can't be merged.
  if (blocks.contains(QStringLiteral("CP")))
    AJoins += QStringLiteral("LEFT JOIN (SELECT C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2, "
                             "SUM(C.Check_Money) AS SumCheckPardakhtMoney FROM tbl_Check AS C WHERE C.Check_Kind = 2 "
                             "AND COALESCE(NULLIF(C.Check_Status, 0), 1) = 1 "
                             "GROUP BY C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2) AS CP ") +
              onAccount(QStringLiteral("CP"), "Account_K", "Account_M", "Account_Taf1", "Account_Taf2");
}

// Assembles the statement afresh from the chooser's ticks and FData, without running it. The parts
// fit together by convention: select texts end in a comma, joins follow the FROM, and (1=1) gives
// the filter's leading AND something to follow. The parameters are grouped with the text that uses
// them.
TSQLStatement TReportCreator::BuildStatement() {
  if (FExtraColumns.isEmpty()) fillExtraColumns();
  // The ticks are read from the chooser's own list, so ChooseColumn has to have made it first.
  if (!FForm_ChooseColumn_Filter) throw Exception(QStringLiteral("column chooser not open"), QStringLiteral("EAbort"));
  const TADOQuery& chooser = FForm_ChooseColumn_Filter->ADOQList;
  FSQL = TSQL();
  const qint64 year = LookupArgs::code(FData[dkYearCode]);
  QString joins, select;
  if (FType == rctFactorGoods) {
    SqlParams extra;
    GetExtraColumns_Goods(chooser, joins, select, extra);
    // the goods conditions only: the invoice ones travel with the sums' block
    SqlParams goodsOnly, invoiceParams;
    QString invoiceConds;
    const QString goods = goodsFilter(goodsOnly, invoiceParams, invoiceConds);
    FSQL.FMainQuery_First = QStringLiteral("SELECT ") + baseSelect(kGoodsBase, kGoodsAlways, tickedNames(chooser)) +
                            select + kGoodsFrom + joins + QStringLiteral("WHERE (1=1)");
    FSQL.FMainQuery_FirstParams = extra;
    // Bound even when no invoice figures are ticked, because kGoodsFrom selects :YearCode as a
    // column. One value serves all the places that use the name.
    FSQL.FMainQuery_FirstParams.add(QStringLiteral("YearCode"), year);
    FSQL.FFilter = goods;
    FSQL.FFilterParams = goodsOnly;
    FSQL.FOrderBy = QStringLiteral("ORDER BY G.Code");
  } else {
    GetExtraColumns_Account(chooser, joins, select);
    SqlParams docs, accounts;
    QString docConds;
    const QString where = accountFilter(accounts, docs, docConds);
    FSQL.FMainQuery_First =
        QStringLiteral("WITH FilteredDocs AS (SELECT D.ID, D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.Bed, D.Bes, "
                       "D.Sanad_Date, D.Sanad_Num FROM VW_Document AS D "
                       "WHERE (:YearCode::bigint = 0 OR D.YearCode = :YearCode::bigint) ") +
        docConds + QStringLiteral(") SELECT ") + baseSelect(kAccountBase, kAccountAlways, tickedNames(chooser)) + select +
        QStringLiteral(":YearCode::bigint AS YearCode, 0 AS RecType, 1 AS ID FROM VW_HCodeTotal AS H ") + joins +
        QStringLiteral("WHERE (1=1)");
    // FilteredDocs is written whether or not a ticked column reads it, and the document conditions
    // with it, so their values are bound without looking at the ticks.
    FSQL.FMainQuery_FirstParams = docs;
    FSQL.FMainQuery_FirstParams.add(QStringLiteral("YearCode"), year);
    FSQL.FFilter = where;
    FSQL.FFilterParams = accounts;
    FSQL.FOrderBy = QStringLiteral("ORDER BY H.Kol, H.Moeen, H.FirstTafsili, H.SecondTafsili");
  }
  return FSQL.GetStatement(1, false);
}

// Builds and runs the statement and tells the window that its data changed. The waiting sign and
// the query style set at the start must be undone however the run ends: a lost connection undoes
// them before it is passed on, while success and other errors reach the two closing lines. After
// such an error the method returns normally, so callers don't learn of it.
void TReportCreator::FillADOQuery() {
  TfrmReportView* w = FForm_ReportView;
  FFilter_OBJ->ShowWaiting(nullptr, false, QString());
  w->ChangeStyle_StartQuery();
  try {
    // Inside the try because building can fail as well, for example when the chooser has not been
    // made; the user then gets a message and the window leaves its waiting state.
    const TSQLStatement st = BuildStatement();
    dm()->MainADOFun.FillADOQuery(w->ADOQList, st.sql, dm()->MainADOConnection, st.params);
    w->DataChanged();
    w->ADOQList.Last();
  } catch (const EConnectionLost&) {
    FFilter_OBJ->CloseWaiting();
    w->ChangeStyle_FinishQuery();
    throw;
  } catch (const Exception& e) {
    TGUI().Alarm(DbErrors::said(e, DbWork::Report), ErrorMsg);
  }
  FFilter_OBJ->CloseWaiting();
  w->ChangeStyle_FinishQuery();
}

// ---------------------------------------------------------------- commands

void TReportCreator::ExportToExcel() {
  TfrmReportView* w = FForm_ReportView;
  const auto& cols = w->GridModel->columns();
  // One column is the unnamed first one alone, which leaves nothing to export.
  if (cols.size() <= 1) {
    TGUI().Alarm(QStringLiteral("ستونی برای ذخیره وجود ندارد!"), ErrorMsg);
    return;
  }
  // the chosen columns in the grid's order, over the rows the grid shows
  QStringList captions;
  QList<int> fields;
  TADOQuery& q = w->ADOQList;
  for (int i = 1; i < cols.size(); ++i) {
    captions << cols[i].caption;
    // A hidden column keeps its place with -1, and so does a field the result lacks. Its caption
    // is still written and its cells are empty, which keeps captions and cells lined up.
    fields << (cols[i].visible ? q.FieldIndex(cols[i].field) : -1);
  }
  QVector<QVector<QVariant>> rows;
  for (int r = 0; r < w->GridModel->rowCount(); ++r) {
    // The grid can show fewer rows than were loaded, because SearchInFactor filters it locally.
    // datasetRow turns the shown row's number into the number q.Value expects.
    const int dr = w->GridModel->datasetRow(r);
    QVector<QVariant> row;
    for (int f : fields) row << (f >= 0 ? q.Value(dr, f) : QVariant());
    rows << row;
  }
  TExcelOprations_Thread excel;
  excel.Start(rows, FFilter_OBJ ? FFilter_OBJ->GetTitleCaption() : QString(), captions);
}

void TReportCreator::Print() {
  TWebTable table;
  table.FReportDir = dm()->sReportFielPath;
  table.ShowTable(FADOQueryFields, FForm_ReportView->DBGridList);
}

void TReportCreator::RemoveFilter() {
  // FData has to be cleared before the query runs, as BuildStatement takes its conditions from
  // there and not from the filter dialog.
  FFilter_OBJ->ClearFilter(&FData);
  FFilter_OBJ->ClearData(FData, false, false);
  FillADOQuery();
  FForm_ReportView->OrgenizeFields_RptView();
}

void TReportCreator::SearchInFactor(const QString& ASearchText, const QString& AFieldSearch) {
  // the window searches its loaded rows itself; a server search asked anyway
  // narrows the same rows
  FForm_ReportView->GridModel->setLocalFilter(AFieldSearch, ASearchText);
}

// True when the user accepted the dialog. The values are then exported into FData before the
// query, which would otherwise run with the old conditions. On refusal the filter is given FData,
// the values last used, and neither the query nor the grid's fields are touched.
bool TReportCreator::ShowFilter() {
  if (!FFilter_OBJ->ShowFilter(QStringLiteral("فیلتر گزارش"))) {
    FFilter_OBJ->ImportData(FData, false);
    return false;
  }
  FFilter_OBJ->ExportData(FData);
  FillADOQuery();
  FForm_ReportView->OrgenizeFields_RptView();
  return true;
}

// ---------------------------------------------------------------- TFunRptCreatorController

void TFunRptCreatorController::ChangeDataVisual() {
  TSetting* s = FViewForm->Setting;
  s->SetDataVisual(s->FDataVisual == dvGrid ? dvChart : dvGrid);
}
void TFunRptCreatorController::ExportToExcel() { FOwner->ExportToExcel(); }
void TFunRptCreatorController::Refresh() { FOwner->FillADOQuery(); }
void TFunRptCreatorController::ChooseColumn() {
  // The SELECT list follows the ticks, so new columns have no data until the statement is built
  // and run again. When the choice is refused, the loaded rows stay.
  if (FOwner->ChooseColumn(false)) FOwner->FillADOQuery();
}
void TFunRptCreatorController::Print(bool) { FOwner->Print(); }
void TFunRptCreatorController::RemoveFilter() { FOwner->RemoveFilter(); }
void TFunRptCreatorController::SearchInFactor(const QString& ASearchText, const QString& AFieldSearch) {
  FOwner->SearchInFactor(ASearchText, AFieldSearch);
}
// The result can be dropped, because an accepted filter has already been queried by the time the
// call returns.
void TFunRptCreatorController::ShowFilter() { FOwner->ShowFilter(); }
