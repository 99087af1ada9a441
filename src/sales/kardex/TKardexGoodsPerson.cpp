/*
 * Runs the stock card of a goods item or of a party, from filter to grid, print and Excel.
 * ShowKardex opens the card through OpenKardex, which fills FData from the filter or the caller,
 * makes the window and calls setUpKind and RefreshKardex. A refresh turns FData into a server
 * function call held in m_args, m_argParams and tsql. The goods card is then read straight from
 * server functions, while the party card is first copied to a temporary table. Searching changes
 * only the condition in tsql and reads again; printing and Excel run tsql itself.
 */
#include "kardex/TKardexGoodsPerson.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>

#include "common/LedgerDb.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "date/TDateCls.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "forms/THeaderBoxPanel.h"
#include "gui/TGUI.h"
#include "forms/TPagedListModel.h"
#include "invoice/TFactors.h"
#include "kardex/KardexTicks.h"
#include "kardex/TfrmKardexGoodsPerson.h"
#include "lookups/TMainMethods.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"

namespace {

// Codes are texts here, and blank means the same as "0". Only these two count as unset: "00" is
// taken as a real code.
bool isZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }
// Gives an unset code one spelling, "0", and trims the others. The text is not turned into a
// number, so a code such as "007" keeps its zeros.
QString code(const QString& v) { return isZero(v) ? QStringLiteral("0") : v.trimmed(); }

// The cards' main statements: the columns printing and Excel read, the first
// ones in the captions' order.
const QString kGoodsMain = QStringLiteral(
    "SELECT Factor_Date, Factor_Num, FactorName, HesabName, PurchTedad, SaleTedad, Price, Mondeh, StoreCode, IO, "
    "FactorComment, GoodsComment, Hesab_K, ID, FactoRID, FactorKind, Hesab_M, Hesab_T1, Hesab_T2, TitleCode, "
    "SUM(PurchTedad) OVER() AS SumIn, SUM(SaleTedad)  OVER() AS SumOut, Khordeh, UnitName, UnitNameFari FROM ");
// The party card names the goods where the goods card names the account, and has no unit columns.
// The window sums repeat the card's totals on each row, so they reach the report without a second
// query.
const QString kPersonMain = QStringLiteral(
    "SELECT Factor_Date,Factor_Num,GoodsName,FactorName, PurchTedad,SaleTedad,Price,Mondeh,StoreCode,ID,FactorID,IO,"
    "FactorKind,FactorComment,GoodsComment, TitleCode, SUM(PurchTedad) OVER() AS SumIn, SUM(SaleTedad)  OVER() AS "
    "SumOut FROM ");
// The grid's page: quantities without trailing zeros.
const QString kGoodsPage = QStringLiteral(
    "SELECT RowNum, ID, FactorID, Factor_Date, Factor_Num, FactorName, HesabName, trim_scale(PurchTedad) AS PurchTedad, "
    "trim_scale(SaleTedad) AS SaleTedad, Price, trim_scale(Mondeh) AS Mondeh, trim_scale(Khordeh) AS Khordeh, "
    "UnitName, UnitNameFari, StoreCode, IO, FactorComment, GoodsComment, Hesab_K, Hesab_M, Hesab_T1, Hesab_T2, "
    "TitleCode, FactorKind FROM ");
// ShowFactor and Pop_Tik read ID, TitleCode and Factor_Num from the page rows by name, so these
// columns must stay even when the grid does not show them.
const QString kPersonPage = QStringLiteral(
    "SELECT RowNum, ID, FactorID, Factor_Date, Factor_Num, FactorName, GoodsName, trim_scale(PurchTedad) AS PurchTedad, "
    "trim_scale(SaleTedad) AS SaleTedad, Price, trim_scale(Mondeh) AS Mondeh, StoreCode, IO, FactorComment, "
    "GoodsComment, TitleCode, FactorKind FROM ");

}  // namespace

TKardexGoodsPerson::TKardexGoodsPerson(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  // The parameter hides the method of the same name, hence this->. The financial year is set here
  // as the default, and OpenKardex replaces it only when the caller brings a year of its own.
  FData[dkYearCode] = this->dm().sFinancialYear_Code;
  FFilter_OBJ = new TMainFilter(this);
}

namespace {
// The arguments every card's statement starts with: year, dates, goods item,
// store, cost centre and "do not carry".
// The footer's sums of a card's rows, under the same filter as its keys.
TSQLStatement sumsStatement(const TSQL& keys, const QString& source) {
  // Starting from a copy of the key statement keeps its search condition and parameters, so the
  // sums cover exactly the rows whose keys are listed. Only the SELECT part is replaced.
  TSQL sums = keys;
  // COALESCE makes a search without hits give 0 instead of NULL.
  sums.FMainQuery_First = QStringLiteral("SELECT COALESCE(SUM(PurchTedad), 0) AS SumIn, COALESCE(SUM(SaleTedad), 0) "
                                         "AS SumOut FROM ") +
                          source + QStringLiteral(" WHERE (1=1) ");
  // The order must go: a plain aggregate returns one row, and the server rejects ordering it by
  // the ungrouped RowNum.
  sums.FOrderBy.clear();
  return sums.GetStatement(1, true);
}

// Shared by both cards and the goods totals, so that they bind the same values under the same
// names. The goods code stays text, unlike the store and cost centre codes. The last flag becomes
// "1" only for exactly "1"; an option never read, and therefore empty, counts as "0".
void addCardArguments(const TData& d, const QString& dontCalcMondeh, SqlParams& p) {
  p.add(QStringLiteral("kyear"), LedgerDb::Code(d[dkYearCode]));
  p.add(QStringLiteral("ksdate"), d[dkSFactDate].trimmed());
  p.add(QStringLiteral("kedate"), d[dkEFactDate].trimmed());
  p.add(QStringLiteral("kgoods"), code(d[dkGoodsCode]));
  p.add(QStringLiteral("kstore"), LedgerDb::Code(d[dkStoreCode]));
  p.add(QStringLiteral("kcost"), LedgerDb::Code(d[dkCostCode]));
  p.add(QStringLiteral("kdont"), dontCalcMondeh == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
}
}  // namespace

// The window goes first because its model reads the card's table, which dropCard then removes. The
// data module must still exist at this point.
TKardexGoodsPerson::~TKardexGoodsPerson() {
  delete frmKardex.data();
  dropCard();
}

// Without a data module of its own the card works on the global one, so the rest of the class goes
// through this method and not through m_dm.
TDMMain& TKardexGoodsPerson::dm() const { return m_dm ? *m_dm : *DMMain; }

// Each kind keeps its own file, so the ticks of one card do not show up on the other.
QString TKardexGoodsPerson::TickFileName(TKindKardex kind) {
  return kind == kkGoods ? QStringLiteral("lstKardexGoods_Chk.dat") : QStringLiteral("lstKardexPerson_Chk.dat");
}

// Adds the values to p and returns the call that refers to them by name; the two are only usable
// together. Because binding is by name, the order of the adds is free, but the order inside the
// returned text must follow the server function's parameters. The party card ignores the three
// unit arguments.
QString TKardexGoodsPerson::KardexArguments(TKindKardex kind, const TData& d, const QString& dontCalcMondeh,
                                            const QString& calcByUnitFari, const QString& unitName,
                                            const QString& unitNameFari, SqlParams& p) {
  addCardArguments(d, dontCalcMondeh, p);
  if (kind == kkGoods) {
    p.add(QStringLiteral("kfari"), calcByUnitFari == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    p.add(QStringLiteral("kunit"), unitName);
    p.add(QStringLiteral("kunitfari"), unitNameFari);
    return QStringLiteral(
        "FUN_SAL_KardexGoods(:kyear::bigint, :ksdate::varchar, :kedate::varchar, :kgoods::varchar, :kstore::bigint, "
        ":kcost::bigint, :kfari::varchar, :kunit::varchar, :kunitfari::varchar, :kdont::varchar)");
  }
  p.add(QStringLiteral("kk"), LedgerDb::Code(d[dkAccKCode]));
  p.add(QStringLiteral("km"), LedgerDb::Code(d[dkAccMCode]));
  p.add(QStringLiteral("kt1"), LedgerDb::Code(d[dkAccT1Code]));
  p.add(QStringLiteral("kt2"), LedgerDb::Code(d[dkAccT2Code]));
  p.add(QStringLiteral("kg1"), LedgerDb::Code(d[dkG1Code]));
  p.add(QStringLiteral("kg2"), LedgerDb::Code(d[dkG2Code]));
  p.add(QStringLiteral("kg3"), LedgerDb::Code(d[dkG3Code]));
  p.add(QStringLiteral("ktitle"), LedgerDb::Code(d[dkTitleCode]));
  return QStringLiteral(
      "FUN_SAL_KardexPerson(:kyear::bigint, :kk::bigint, :km::bigint, :kt1::bigint, :kt2::bigint, :kgoods::varchar, "
      ":kg1::bigint, :kg2::bigint, :kg3::bigint, :kstore::bigint, :kcost::bigint, :ktitle::bigint, :ksdate::varchar, "
      ":kedate::varchar, :kdont::varchar)");
}

void TKardexGoodsPerson::OrgenizeFields_Filter() {
  TMainFilter* f = FFilter_OBJ;
  // Remembered so that a caller can set up the filter and tick options before opening. OpenKardex
  // then leaves it alone as long as the kind is the same.
  m_filterReady = true;
  if (kkKind == kkGoods) {
    f->OrganizeFilterInputs(QStringLiteral("کاردکس کالا / ورود و خروج کالا"),
                            {ieFactorDate, ieGoods, ieStore, ieOptions, ieCheckBox}, {ieGoods}, {}, {},
                            TMainFilter::DefaultColor());
    // RefreshKardex reads these boxes by position: 0 is "do not carry", 1 is "by sub-unit".
    // Changing the order here without changing it there would swap the two options.
    f->FillCheckBox({QStringLiteral("عدم محاسبه مانده از قبل"), QStringLiteral("کاردکس بر اساس واحد فرعی")});
    f->ChangeVisibility(ieGoods, true, true);
    for (TInputElemnt e : {ieStore, ieOptions}) f->ChangeVisibility(e, true, false);
    f->ChangeOrdering({ieFactorDate, ieGoods, ieStore, ieOptions, ieCheckBox});
    f->CustomFocus(ieGoods, true);
  } else {
    // the cost centre narrows the card; marketer and truck have no data here
    f->OrganizeFilterInputs(QStringLiteral("کاردکس اشخاص/ ورود و خروج کالا"),
                            {ieFactorDate, ieGoods, ieStore, ieGoodsGroup1, ieCostCenter, ieOptions, ieFactorKind,
                             ieAccount, ieCheckBox},
                            {ieAccount}, {}, {}, TMainFilter::DefaultColor());
    // The party card has only box 0, which is why RefreshKardex asks for box 1 on the goods card
    // alone.
    f->FillCheckBox({QStringLiteral("عدم محاسبه مانده از قبل")});
    f->ChangeVisibility(ieAccount, true, true);
    for (TInputElemnt e : {ieGoods, ieFactorKind, ieGoodsGroup_All, ieStore}) f->ChangeVisibility(e, true, false);
    f->ChangeOrdering({ieFactorDate, ieAccount, ieGoods, ieFactorKind, ieStore, ieGoodsGroup_All, ieGoodsGroup1,
                       ieGoodsGroup2, ieGoodsGroup3, ieCostCenter, ieOptions, ieCheckBox});
    f->CustomFocus(ieAccount, true);
  }
}

// Sets what depends on the kind alone: search field, report file, titles, columns and the data
// kinds in use. It needs the window to exist and has to run before the first RefreshKardex, which
// relies on these settings.
void TKardexGoodsPerson::setUpKind() {
  TfrmKardexGoodsPerson* w = frmKardex;
  const bool goods = kkKind == kkGoods;
  sFieldSearch = goods ? QStringLiteral("HesabName") : QStringLiteral("GoodsName");
  sReportFileName = goods ? QStringLiteral("KardexGoods.fr3") : QStringLiteral("KardexPerson.fr3");
  const QString title = goods ? QStringLiteral("کاردکس کالا") : QStringLiteral("کاردکس شخص");
  w->setWindowTitle(title);
  w->pnlHeader->setText(title);
  w->lblSearch->setText(goods ? QStringLiteral(" جستجوی حساب:") : QStringLiteral(" جستجوی کالا:"));
  w->SetFieldVisible(QStringLiteral("HesabName"), goods);
  w->SetFieldVisible(QStringLiteral("GoodsName"), !goods);
  // The balance starts out visible because RefreshKardex compares against the present state when
  // it moves the column's width.
  w->SetFieldVisible(QStringLiteral("Mondeh"), true);
  // The unit columns start hidden. OrgenizeFields_RptView shows them once a sub-unit card is asked
  // for and the item has such a unit.
  for (const char* f : {"UnitName", "Khordeh", "UnitNameFari"}) w->SetFieldVisible(QString::fromLatin1(f), false);
  w->pnlNetStock->setVisible(goods);
  if (goods) {
    FData.FNecessaryDataTypes = {dkGoodsCode, dkGoodsName};
    // This list also decides which header boxes may appear: OrgenizeFields_RptView skips a code
    // whose kind is not in it, even when FData still holds a value.
    FData.FRelatedDataTypes = {dkSFactDate, dkEFactDate, dkGoodsCode, dkGoodsName, dkStoreCode, dkStoreName};
  } else {
    FData.FNecessaryDataTypes = {dkAccountName, dkAccKCode, dkAccMCode, dkAccT1Code, dkAccT2Code};
    FData.FRelatedDataTypes = {dkSFactDate, dkEFactDate, dkCostCode,    dkCostName,  dkG1Code,   dkG1Name,
                               dkG2Code,    dkG2Name,    dkG3Code,      dkG3Name,    dkGoodsCode, dkGoodsName,
                               dkStoreCode, dkStoreName, dkAccountName, dkAccKCode,  dkAccMCode, dkAccT1Code,
                               dkAccT2Code, dkTitleCode, dkTitleName};
  }
  // Read raises an exception when it fails, so the flag below is set only after a list has really
  // been loaded. While it is false, ShowKardex does not write, and a failed first read cannot
  // replace the file with an empty list.
  lstCheckedRows = KardexTicks::Read(KardexTicks::filePath(TickFileName(kkKind)));
  m_ticksRead = true;
}

void TKardexGoodsPerson::ShowKardex(TKindKardex tKind, const TData* AData) {
  // The write sits in a destructor so that it happens on each way out, including an exception from
  // opening or running the card.
  struct TickWriter {
    TKardexGoodsPerson* c;
    ~TickWriter() {
      if (!c->m_ticksRead) return;
      // An exception leaving a destructor would end the program, so a failed write is only logged.
      try {
        c->WriteTicks();
      } catch (const Exception& e) {
        qWarning("stock card ticks not written: %s", qPrintable(e.message()));
      }
    }
  } writer{this};
  // A false result means the user cancelled the filter, so there is no new window to run.
  if (!OpenKardex(tKind, AData)) return;
  frmKardex->exec();
  delete frmKardex.data();
}

// Prepares the card and its window without running it. Without AData the user fills in the filter,
// and cancelling gives false before any window is made; with AData no dialog appears and the
// caller's values are used.
bool TKardexGoodsPerson::OpenKardex(TKindKardex tKind, const TData* AData) {
  // a filter a caller already prepared for this card keeps its options
  if (!m_filterReady || kkKind != tKind) {
    kkKind = tKind;
    OrgenizeFields_Filter();
  }
  if (!AData) {
    if (!FFilter_OBJ->ShowFilter()) return false;
  } else {
    FFilter_OBJ->CloneData(*AData, FData);
    // The caller's year wins over the one in FData, unless it is blank or 0.
    if (!isZero((*AData)[dkYearCode])) FData[dkYearCode] = (*AData)[dkYearCode];
    // a caller without invoice dates (the account activity) gets the year's
    QString sDate, eDate;
    FFilter_OBJ->GetFactDate_Primary(sDate, eDate);
    if (FData[dkSFactDate].trimmed().isEmpty()) FData[dkSFactDate] = sDate;
    if (FData[dkEFactDate].trimmed().isEmpty()) FData[dkEFactDate] = eDate;
    // The filter has to receive the completed values, because ExportData below fills FData from
    // the filter again.
    FFilter_OBJ->ImportData(FData, false);
  }
  delete frmKardex.data();
  frmKardex = new TfrmKardexGoodsPerson(this);
  // The year is kept aside and put back, so the card stays in the year chosen above whatever the
  // export writes there.
  const QString year = FData[dkYearCode];
  FFilter_OBJ->ExportData(FData);
  FData[dkYearCode] = year;
  // without the caller's unit names the card takes the chosen item's
  QString gCode, gName, unit, unitFari;
  FFilter_OBJ->GetGoods(gCode, gName, unit, unitFari);
  if (sUniName.isEmpty()) sUniName = unit;
  if (sUniNameFari.isEmpty()) sUniNameFari = unitFari;
  // The order matters: the kind's columns and data kinds first, then the refresh that uses them.
  // The grid is fitted last, because only the refresh settles whether the balance column is shown.
  setUpKind();
  RefreshKardex();
  TfrmKardexGoodsPerson* w = frmKardex;
  TMainMethods::FillDBGrid_ByMainColumn(w->GridList, kkKind == kkGoods ? QStringLiteral("HesabName")
                                                                       : QStringLiteral("GoodsName"),
                                        200, qMax(w->width(), 1500));
  return true;
}

// Replaces the whole file of the current kind. The list also holds ids that this card does not
// show, since it was loaded complete, so ticks made on other items survive.
void TKardexGoodsPerson::WriteTicks() {
  KardexTicks::Write(KardexTicks::filePath(TickFileName(kkKind)), lstCheckedRows);
}

// Fills the header boxes and sizes the header. It also settles sCalcBy_UnitFari, turning it off
// for an item without a sub-unit, so it has to run before the call's arguments are built.
void TKardexGoodsPerson::OrgenizeFields_RptView() {
  TfrmKardexGoodsPerson* w = frmKardex;
  THeaderBoxPanel* h = w->pnlFlowHeader;
  h->HideAll();
  h->SetBox(QStringLiteral("pnlDate"), FData[dkSFactDate] + QStringLiteral("   تا تاریخ:  ") + FData[dkEFactDate]);
  // Counts the boxes shown, starting with the date box above. It decides the header's height at
  // the end.
  int count = 1;
  if (kkKind == kkPerson && (!isZero(FData[dkAccKCode]) || !isZero(FData[dkAccT2Code]))) {
    h->SetBox(QStringLiteral("pnlAccount"), FData[dkAccountName]);
    Money mande;
    if (Main_MethodsOBJ)
      mande = Main_MethodsOBJ->GET_HesabMande(code(FData[dkAccKCode]), code(FData[dkAccMCode]),
                                              code(FData[dkAccT1Code]), code(FData[dkAccT2Code]));
    h->SetBox(QStringLiteral("pnlMondeh"), mande.format(QStringLiteral("#,0")), TMainMethods::Get_MandeColor(mande));
    // Two boxes were added, the account and its balance.
    count += 2;
  }
  if (kkKind == kkGoods) {
    const bool fari = sCalcBy_UnitFari == QLatin1String("1") && !sUniNameFari.trimmed().isEmpty();
    if (sCalcBy_UnitFari == QLatin1String("1") && !fari) {
      dm().MainGUIFun.Alarm(QStringLiteral("این کالا واحد فرعی ندارد!"), ErrorMsg);
      // The option is cleared both in the filter and in the member. Otherwise the next refresh
      // would read the tick again and repeat the message.
      FFilter_OBJ->SetCheckBox(QStringLiteral("0"), 1);
      sCalcBy_UnitFari = QStringLiteral("0");
    }
    h->SetBox(QStringLiteral("pnlUnitKind"), fari ? QStringLiteral("کاردکس براساس واحد فرعی")
                                                  : QStringLiteral("کاردکس براساس واحد اصلی"));
    for (const char* f : {"Khordeh", "UnitNameFari"}) w->SetFieldVisible(QString::fromLatin1(f), fari);
    w->SetFieldVisible(QStringLiteral("UnitName"), fari);
    ++count;
  }
  // Shows a name only when its code is set and the kind of card uses it. For instance, a cost
  // centre code left in FData gives no box on the goods card.
  auto named = [&](const char* box, TDataKind c, TDataKind n) {
    if (isZero(FData[c]) || !FData.FRelatedDataTypes.contains(c)) return;
    h->SetBox(QString::fromLatin1(box), FData[n]);
    ++count;
  };
  named("pnlG1", dkG1Code, dkG1Name);
  named("pnlCost", dkCostCode, dkCostName);
  named("pnlStore", dkStoreCode, dkStoreName);
  named("pnlGoods", dkGoodsCode, dkGoodsName);
  named("pnlTitle", dkTitleCode, dkTitleName);
  // A goods card with an item and a store counts date, unit, goods and store, which makes 4.
  // Counts of 1 or 2 are raised to 3.
  iNumShowDataPanel = count <= 2 ? 3 : count;
  // The larger width is taken: a panel of 100 in a window of 1200 is reckoned as 900.
  const int rows = THeaderBoxPanel::RowsFor(iNumShowDataPanel, qMax(h->width(), w->width() - 300));
  h->setFixedHeight(THeaderBoxPanel::HeightForRows(rows));
}

// Rebuilds the card from FData and the filter's tick boxes, and does nothing without a window. The
// search condition in tsql is not touched, so a search in force still applies after a refresh.
void TKardexGoodsPerson::RefreshKardex() {
  TfrmKardexGoodsPerson* w = frmKardex;
  if (!w) return;
  FFilter_OBJ->ShowWaiting(w->isVisible() ? w : nullptr, false, QString());
  // Closes the waiting window on each way out: the early return of the goods card, the normal end,
  // or an exception from a query.
  struct Closer {
    TMainFilter* filter;
    ~Closer() { filter->CloseWaiting(); }
  } closer{FFilter_OBJ};
  FFilter_OBJ->GetCheckBox(sDontCalcMondeh, 0);
  if (kkKind == kkGoods) FFilter_OBJ->GetCheckBox(sCalcBy_UnitFari, 1);
  OrgenizeFields_RptView();
  if (kkKind == kkPerson) {
    // the balance of mixed goods means nothing: without an item its width goes to the goods
    const bool oneItem = !isZero(FData[dkGoodsCode]);
    const bool wasShown = w->IsFieldVisible(QStringLiteral("Mondeh"));
    w->SetFieldVisible(QStringLiteral("Mondeh"), oneItem);
    const int goodsCol = w->Model->ColumnOfField(QStringLiteral("GoodsName"));
    // The width comes from the column's definition because Qt reports 0 for a hidden column.
    const int mondehWidth = w->Model->Columns()[w->Model->ColumnOfField(QStringLiteral("Mondeh"))].width;
    // Width moves only when the visibility changes, so repeated refreshes do not widen the column
    // further. With a balance of 90, a goods column of 250 becomes 340 and later returns to 250;
    // it is not shrunk below 200.
    if (wasShown && !oneItem) w->GridList->setColumnWidth(goodsCol, w->GridList->columnWidth(goodsCol) + mondehWidth);
    else if (!wasShown && oneItem)
      w->GridList->setColumnWidth(goodsCol, qMax(200, w->GridList->columnWidth(goodsCol) - mondehWidth));
  }
  // KardexArguments only adds, so the list must start empty or the names of the last refresh would
  // still be in it.
  m_argParams = SqlParams();
  m_args = KardexArguments(kkKind, FData, sDontCalcMondeh, sCalcBy_UnitFari, sUniName, sUniNameFari, m_argParams);
  // The condition that is true for each row gives the search condition a WHERE to follow. This
  // statement serves printing and Excel, while the grid builds its own from a copy.
  tsql.FMainQuery_First = (kkKind == kkGoods ? kGoodsMain : kPersonMain) + m_args + QStringLiteral(" WHERE (1=1) ");
  tsql.FMainQuery_FirstParams = m_argParams;
  tsql.FOrderBy = QStringLiteral("ORDER BY RowNum");
  if (kkKind == kkGoods) {
    // A table left from an earlier party card is not needed here, since the goods card does not
    // read from one.
    dropCard();
    readGoodsCard();
    return;
  }
  fillCard();
  readCard();
}

void TKardexGoodsPerson::readGoodsCard() {
  // Straight from the card's functions, which the server plans into each
  // statement. Without a search the totals give the keys (the row numbers run
  // 0, the brought-forward row, or 1 up, without gaps) and the last balance,
  // and a page is read from its first row to the card's end, backwards from
  // that balance: the last screen orders only its own rows.
  TfrmKardexGoodsPerson* w = frmKardex;
  TADO& ado = dm().MainADOFun;
  TADOConnection& conn = dm().MainADOConnection;
  TADOQuery q;
  if (tsql.FSearchBoxWhere.isEmpty()) {
    SqlParams tp;
    const QString totals = QStringLiteral("SELECT RowCount, SumIn, SumOut FROM ") +
                           GoodsTotalsCall(FData, sDontCalcMondeh, tp);
    ado.FillADOQuery(q, totals, conn, tp);
    // The brought-forward row has number 0 and is absent when nothing is carried.
    const qint64 first = sDontCalcMondeh == QLatin1String("1") ? 1 : 0;
    // A card of 25 rows runs from 0 to 24 with the carried row, from 1 to 25 without it. When
    // there are no rows, last falls below first and the series is empty.
    const qint64 last = first + q.FieldByName(QStringLiteral("RowCount")).AsString().toLongLong() - 1;
    // the card's own arguments, then the page's row numbers and the totals
    QString rows = m_args;
    // Turns the card's call into one of FUN_SAL_KardexGoodsRows by inserting into the name, then
    // removes the closing bracket to add more arguments. This holds only while m_args begins with
    // that function name and ends with the bracket.
    rows.insert(int(qstrlen("FUN_SAL_KardexGoods")), QStringLiteral("Rows"));
    rows.chop(1);
    rows += QStringLiteral(", :ids::bigint[], :klast::bigint, :kin::numeric, :kout::numeric)");
    SqlParams pp = m_argParams;
    // Added to a copy, so m_argParams keeps just the card's own arguments for tsql. The :ids
    // parameter is not bound here; it is left to the model, which reads the pages.
    pp.add(QStringLiteral("klast"), last);
    pp.add(QStringLiteral("kin"), q.FieldByName(QStringLiteral("SumIn")).AsString());
    pp.add(QStringLiteral("kout"), q.FieldByName(QStringLiteral("SumOut")).AsString());
    w->Model->SetPageParams(pp);
    // The keys are just generated numbers, so listing them does not run the card's function.
    w->Model->Open(conn,
                   QStringLiteral("SELECT g AS RowNum FROM generate_series(:kfirst::bigint, :klast::bigint) AS g "
                                  "ORDER BY g"),
                   SqlParams{{QStringLiteral("kfirst"), first}, {QStringLiteral("klast"), last}}, kGoodsPage + rows);
  } else {
    // Matching rows leave gaps in the numbers, so the keys have to come from the card itself. The
    // page statement needs no search condition, because the row numbers already carry the
    // selection.
    const QString page = kGoodsPage + m_args + QStringLiteral(" WHERE RowNum = ANY(:ids::bigint[])");
    TSQL keys = tsql;
    keys.FMainQuery_First = QStringLiteral("SELECT RowNum, ID FROM ") + m_args + QStringLiteral(" WHERE (1=1) ");
    const TSQLStatement k = keys.GetStatement(1, false);
    w->Model->SetPageParams(m_argParams);
    w->Model->Open(conn, k.sql, k.params, page);
    // The totals function knows nothing of the search, so the sums are taken over the matching
    // rows. Both branches leave SumIn and SumOut in q for showSums.
    const TSQLStatement st = sumsStatement(keys, m_args);
    ado.FillADOQuery(q, st.sql, conn, st.params);
  }
  showSums(q);
}

// Works like KardexArguments, filling p and returning the matching call, but takes no unit
// arguments.
QString TKardexGoodsPerson::GoodsTotalsCall(const TData& d, const QString& dontCalcMondeh, SqlParams& p) {
  addCardArguments(d, dontCalcMondeh, p);
  return QStringLiteral(
      "FUN_SAL_KardexGoodsTotals(:kyear::bigint, :ksdate::varchar, :kedate::varchar, :kgoods::varchar, "
      ":kstore::bigint, :kcost::bigint, :kdont::varchar)");
}

// Expects a query with SumIn and SumOut, and a model that is already open, since it moves to the
// last row and shows the row count.
void TKardexGoodsPerson::showSums(const TADOQuery& q) {
  TfrmKardexGoodsPerson* w = frmKardex;
  const Money in = Money::parse(q.FieldByName(QStringLiteral("SumIn")).AsString());
  const Money out = Money::parse(q.FieldByName(QStringLiteral("SumOut")).AsString());
  w->edSumIn->setText(in.format(QStringLiteral("#,##0.###")));
  w->edSumOut->setText(out.format(QStringLiteral("#,##0.###")));
  // The net stock is cut to a whole number, while the sums keep up to three decimals: 12.5 in and
  // 4.75 out leave 7.75, shown as 7.
  w->edNetStock->setText((in - out).truncated().format(QStringLiteral("#,0")));
  w->GotoRow(w->Model->rowCount() - 1);
  w->StatusBar1->showMessage(QString::number(w->Model->rowCount()));
}

void TKardexGoodsPerson::fillCard() {
  // The party card's rows are made once per refresh into a table of this
  // session; the keys, every page, the sums and the search read that table, so
  // the running balance is not worked out again for each of them.
  TADO& ado = dm().MainADOFun;
  TADOConnection& conn = dm().MainADOConnection;
  static int s_cards = 0;
  // The name is made once and kept across refreshes. The counter keeps it different for each card
  // object of the program, so two open cards on the same connection do not overwrite each other's
  // rows.
  if (m_scratch.isEmpty()) m_scratch = QStringLiteral("kardex_card_") + QString::number(++s_cards);
  const QString table = QStringLiteral("pg_temp.") + TADO::quoteIdentifier(m_scratch);
  // The pg_temp prefix limits the drop to this session's temporary tables; a permanent table of
  // the same name is left alone.
  ado.ExecuteSQLCmd(QStringLiteral("DROP TABLE IF EXISTS ") + table, conn);
  // the shape only: a call of the same function that returns no row
  const QString shape =
      kkKind == kkGoods
          ? QStringLiteral("FUN_SAL_KardexGoods(0, '', '', '', 0, 0, '0', '', '', '1')")
          : QStringLiteral("FUN_SAL_KardexPerson(0, 0, 0, 0, 0, '', 0, 0, 0, 0, 0, 0, '', '', '1')");
  ado.ExecuteSQLCmd(QStringLiteral("CREATE TEMP TABLE ") + TADO::quoteIdentifier(m_scratch) +
                        QStringLiteral(" AS SELECT * FROM ") + shape + QStringLiteral(" WITH NO DATA"),
                    conn);
  // The real arguments are bound here only. The columns fit by position because the empty table
  // was shaped by the same function.
  ado.ExecuteSQLCmd(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" SELECT * FROM ") + m_args, conn,
                    m_argParams);
}

// Can be called at any time, as without a table it does nothing. The name is cleared even when the
// drop fails, so the next fillCard starts with a new one.
void TKardexGoodsPerson::dropCard() {
  if (m_scratch.isEmpty()) return;
  try {
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("DROP TABLE IF EXISTS pg_temp.") + TADO::quoteIdentifier(m_scratch), dm().MainADOConnection);
  } catch (const Exception&) {
    // a lost connection took the session's table with it
  }
  m_scratch.clear();
}

// Reads the grid and the sums from the table made by fillCard, which must have run before. A
// search calls this alone: the rows are the same and only the condition differs.
void TKardexGoodsPerson::readCard() {
  TfrmKardexGoodsPerson* w = frmKardex;
  const QString table = QStringLiteral("pg_temp.") + TADO::quoteIdentifier(m_scratch);
  // keys, page and sums over the card's rows and the same search condition
  TSQL keys = tsql;
  keys.FMainQuery_First = QStringLiteral("SELECT RowNum, ID FROM ") + table + QStringLiteral(" WHERE (1=1) ");
  // The arguments went into the table when it was filled. The statements here no longer mention
  // them, so only the search's own parameters remain.
  keys.FMainQuery_FirstParams = SqlParams();
  const TSQLStatement k = keys.GetStatement(1, false);
  const QString page = (kkKind == kkGoods ? kGoodsPage : kPersonPage) + table +
                       QStringLiteral(" WHERE RowNum = ANY(:ids::bigint[])");
  w->Model->SetPageParams(SqlParams());
  w->Model->Open(dm().MainADOConnection, k.sql, k.params, page);

  const TSQLStatement s = sumsStatement(keys, table);
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, s.sql, dm().MainADOConnection, s.params);
  showSums(q);
}

// Gives an empty string when there is no window, no current row or a NULL value, which isZero then
// treats as unset.
QString TKardexGoodsPerson::CurrentField(const QString& field) const {
  TfrmKardexGoodsPerson* w = frmKardex;
  if (!w) return QString();
  const int row = w->CurrentRow();
  if (row < 0) return QString();
  const QVariant v = w->Model->Field(row, field);
  return v.isNull() ? QString() : v.toString();
}

void TKardexGoodsPerson::ShowFactor() {
  // The brought-forward row has ID 0 and belongs to no invoice. The same test stops the call when
  // no row is current.
  if (isZero(CurrentField(QStringLiteral("ID")))) return;
  TFactors factor(nullptr, m_dm);
  // The title code is not an argument of the call below, so it has to be set first.
  factor.FactorTitleCode = CurrentField(QStringLiteral("TitleCode")).toInt();
  factor.Show_Factor_Detail(CurrentField(QStringLiteral("Factor_Num")), fEditMode, true);
}

// Switches the tick of the current row in the list in memory; ShowKardex writes the file when the
// card closes.
void TKardexGoodsPerson::Pop_Tik(bool moveNext) {
  TfrmKardexGoodsPerson* w = frmKardex;
  if (!w) return;
  const int row = w->CurrentRow();
  if (row < 0) return;
  // Ids are cut to 32 bits because the tick file stores them that way.
  const qint32 id = qint32(w->Model->Field(row, QStringLiteral("ID")).toLongLong());
  // Removing all occurrences also clears an id that the file held twice.
  if (lstCheckedRows.contains(id)) lstCheckedRows.removeAll(id);
  else lstCheckedRows.append(id);
  // No model data changed, but the tick lives outside the model, so the views have to be told to
  // redraw the row.
  emit w->Model->dataChanged(w->Model->index(row, 0), w->Model->index(row, w->Model->columnCount() - 1));
  // On the last row the cursor stays where it is.
  if (moveNext) w->GotoRow(qMin(row + 1, w->Model->rowCount() - 1));
}

void TKardexGoodsPerson::FilterAgain() {
  if (!FFilter_OBJ->ShowFilter(QStringLiteral("فیلتر گزارش"), QColor(0x00, 0x80, 0x80))) {
    // After a cancel the filter gets back the values of the card still on screen, so abandoned
    // entries do not leak into a later refresh.
    FFilter_OBJ->ImportData(FData, false);
    return;
  }
  // As on opening, the year is held across the export.
  const QString year = FData[dkYearCode];
  FFilter_OBJ->ExportData(FData);
  FData[dkYearCode] = year;
  RefreshKardex();
}

void TKardexGoodsPerson::RemoveFilter() {
  // Clearing the box would otherwise start a search and read the card once more before the refresh
  // below. As SearchTextChanged returns early meanwhile, the condition is cleared by hand.
  bCanSearch = false;
  if (frmKardex) frmKardex->edSearch->clear();
  tsql.SetSearchBoxWhere(QString());
  bCanSearch = true;
  FFilter_OBJ->ClearFilter(&FData);
  FFilter_OBJ->ClearData(FData, false, false);
  RefreshKardex();
}

// Sets the search condition and reads the card again without a full refresh. A text of blanks only
// counts as no search, and for the goods card that also brings back the faster path through the
// totals.
void TKardexGoodsPerson::SearchTextChanged() {
  if (!bCanSearch || !frmKardex) return;
  const QString text = frmKardex->edSearch->text().trimmed();
  if (text.isEmpty()) {
    tsql.SetSearchBoxWhere(QString());
  } else {
    // the brought-forward row always stays
    const auto c = TextSearch::containsExpr(sFieldSearch, text, QStringLiteral("ksearch"));
    // The condition refers to its value by the name ksearch, which no card argument uses, so the
    // parameters have to be passed along with it.
    tsql.SetSearchBoxWhere(QStringLiteral("(ID = 0) OR (") + c.sql + QStringLiteral(")"), c.params);
  }
  if (kkKind == kkGoods) readGoodsCard();
  else readCard();
}

// Runs the statement in tsql and not the grid's pages, so all rows of the card are printed,
// limited by the search in force. It relies on an earlier RefreshKardex, and gives false when the
// report cannot be loaded.
bool TKardexGoodsPerson::PrintKardex(bool bPreview) {
  TfrmPrintReports form(this);
  tsql.SetReportQuery(form, 1, false);
  dm().MainADOFun.FillADOQuery(form.ADOQList, form.sSQLReport, dm().MainADOConnection, form.SQLParams);
  if (!form.LoadReport(sReportFileName)) return false;
  TReport& rep = form.frxReportMain;
  rep.SetDataSet(QStringLiteral("RPT_DSList"), form.ADOQList);
  rep.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  const QString today = Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ ? Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate()
                                                                      : TReport::Today();
  // An unset code prints a dash even if a name is still stored beside it.
  auto orDash = [](const QString& code, const QString& name) {
    return isZero(code) ? QStringLiteral(" -") : QStringLiteral(" ") + name;
  };
  rep.SetMemoLiteral(QStringLiteral("memoDate"), today);
  rep.SetMemoLiteral(QStringLiteral("memoSDate"), FData[dkSFactDate]);
  rep.SetMemoLiteral(QStringLiteral("memoEDate"), FData[dkEFactDate]);
  rep.SetMemoLiteral(QStringLiteral("memoStore"), orDash(FData[dkStoreCode], FData[dkStoreName]));
  rep.SetMemoLiteral(QStringLiteral("memoGoodsName"), orDash(FData[dkGoodsCode], FData[dkGoodsName]));
  if (kkKind == kkGoods) {
    rep.SetMemoLiteral(QStringLiteral("memoUnitName"),
                       sUniName.trimmed().isEmpty() ? QStringLiteral(" -") : QStringLiteral(" ") + sUniName);
  } else {
    rep.SetMemoLiteral(QStringLiteral("memoCost"), orDash(FData[dkCostCode], FData[dkCostName]));
    rep.SetMemoLiteral(QStringLiteral("memoFactKind"), orDash(FData[dkTitleCode], FData[dkTitleName]));
    // The balance is taken from the header box, so the paper shows the same figure as the screen
    // and the account is not queried again.
    if (frmKardex && frmKardex->pnlFlowHeader->IsBoxShown(QStringLiteral("pnlAccount"))) {
      rep.SetMemoLiteral(QStringLiteral("memoMondeh"),
                         frmKardex->pnlFlowHeader->BoxValue(QStringLiteral("pnlMondeh")) + QStringLiteral(" "));
      rep.SetMemoLiteral(QStringLiteral("memoHesab"), QStringLiteral(" ") + FData[dkAccountName]);
    } else {
      rep.SetMemoLiteral(QStringLiteral("memoMondeh"), QStringLiteral(" -"));
    }
  }
  QWidget* parent = frmKardex;
  // A preview counts as success once it has been shown; only the designer returns a result of its
  // own.
  if (bPreview) {
    rep.ShowReport(parent);
    return true;
  }
  return rep.DesignReport(parent);
}

bool TKardexGoodsPerson::ExportToExcel() {
  // Made on the first export, kept for later ones and deleted with this object as its parent.
  if (!FExcel) FExcel = new TExcelOprations_Thread(this);
  // The nine captions stand for the first nine columns of the main statements in the same order.
  // Moving a column there without its caption here would put headings over the wrong data.
  const QStringList captions =
      kkKind == kkGoods
          ? QStringList{QStringLiteral("تاریخ"), QStringLiteral("شماره فاکتور"), QStringLiteral("شرح"),
                        QStringLiteral("حساب"),  QStringLiteral("وارده"),        QStringLiteral("صادره"),
                        QStringLiteral("فی"),    QStringLiteral("مانده"),        QStringLiteral("کد انبار")}
          : QStringList{QStringLiteral("تاریخ"), QStringLiteral("شماره فاکتور"), QStringLiteral("کالا"),
                        QStringLiteral("نوع فاکتور"), QStringLiteral("وارده"),   QStringLiteral("صادره"),
                        QStringLiteral("فی"),    QStringLiteral("مانده"),        QStringLiteral("کد انبار")};
  const QString title = kkKind == kkGoods ? QStringLiteral("کاردکس کالا") : QStringLiteral("کاردکس شخص");
  return tsql.ExportToExcel(*FExcel, title, captions, dm().MainADOConnection);
}
