/*
 * Lists invoices from filter values held in FData. The filter dialog exports into FData,
 * BuildFilter turns that into bound conditions in tsql, and readKeys reads just the ordered keys,
 * while the model fetches the visible rows by key in pages. The search text is a separate
 * condition in tsql, so rebuilding the filter leaves it in place, and print and Excel drop it from
 * their own copies. Row commands take their input from the current row, and ticks are kept by
 * invoice key with running sums beside them.
 */
#include "factorlist/TFactoreList.h"

#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "accountcard/TAccountCard.h"
#include "common/LedgerDb.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "factorlist/TfrmFactorr_List.h"
#include "filter/TMainFilter.h"
#include "forms/THeaderBoxPanel.h"
#include "forms/TPagedListModel.h"
#include "gui/TGUI.h"
#include "invoice/TFactors.h"
#include "lookups/TMainMethods.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"
#include "turnover/TKarkardHesab.h"
#include "date/TDateCls.h"

namespace {

const QString kFilterTitle = QStringLiteral("لیست فاکتور ها");
const QString kListTitle = QStringLiteral("لیست فاکتورها");

// The columns the list, the print and Excel read, with the three derived sums.
const QString kMainQuery = QStringLiteral(
    "SELECT Factor_Num, Factor_Date, HesabName, Sum_BefDis, CostCode, (Sum_Dis_ROW + TotalDiscont) AS Sum_TotalDiscont, "
    "(Sum_BefDis - (Sum_Dis_ROW + TotalDiscont)) AS Sum_AfterTotalDis, Sum_Tax, "
    "(Sum_BefDis - (Sum_Dis_ROW + TotalDiscont) + Sum_Tax) AS Net_Factor, Sum_Cash, Sum_POS, Sum_Check, Number, "
    "FactorComment, FactorKind, UserREG, Date_REG, Time_REG, UserEdit, Date_EDIT, Tim_EDIT, PayID, TotalDiscont, "
    "Sum_Dis_ROW, sum_AfterDis, TitleCode, Hesab_K, Hesab_M, Hesab_T1, Hesab_T2, Taraf_K, Taraf_M, Taraf_T1, "
    "Taraf_T2, UserID_EDIT, FactorID, YearCode, UserID_REG, Sanad_Num, SanadID FROM VW_FactorList WHERE (1=1)");
// The same rows by key a page at a time.
const QString kPageQuery = kMainQuery + QStringLiteral(" AND FactorID = ANY(:ids::bigint[])");
// The keys in the list's order: from the headers alone when neither the
// filter nor the order needs a sum (the same invoices, no sums computed for
// rows not on screen), from the headers with their sums when only sums are
// needed, else from the whole view.
const QString kKeysFromView = QStringLiteral("SELECT FactorID, Factor_Num FROM VW_FactorList WHERE (1=1)");
// The alias gives this source the view's name, so a condition or order written for VW_FactorList
// fits whichever of the three key statements is chosen.
const QString kKeysFromSums = QStringLiteral(
    "SELECT FactorID, Factor_Num FROM VW_FactorListSums AS VW_FactorList WHERE (1=1)");
const QString kKeysFromHeaders = QStringLiteral(
    "SELECT FactorID, Factor_Num FROM tbl_Factor_Header AS VW_FactorList WHERE (1=1)");

// Grid fields that are not header columns, with the expression that orders by them.
QString viewOrderExpr(const QString& field) {
  // These names are aliases made in kMainQuery and the key statements do not select them, so
  // ordering needs the expression itself. With Sum_BefDis 1000, Sum_Dis_ROW 50, TotalDiscont 30
  // and Sum_Tax 92 the three give 80, 920 and 1012.
  if (field == QLatin1String("Sum_TotalDiscont")) return QStringLiteral("(Sum_Dis_ROW + TotalDiscont)");
  if (field == QLatin1String("Sum_AfterTotalDis")) return QStringLiteral("(Sum_BefDis - (Sum_Dis_ROW + TotalDiscont))");
  if (field == QLatin1String("Net_Factor"))
    return QStringLiteral("(Sum_BefDis - (Sum_Dis_ROW + TotalDiscont) + Sum_Tax)");
  return field;
}
// Decides whether an order can be served by tbl_Factor_Header alone. A field left out still sorts,
// through a larger source; a field added here must be a real column of that table or the key
// statement fails. The comparison is case-sensitive.
bool isHeaderField(const QString& field) {
  static const QStringList header{"Factor_Num", "Factor_Date", "Number", "FactorComment", "Date_REG", "Time_REG"};
  return header.contains(field);
}
// Grid fields VW_FactorListSums orders by (beside the header's).
bool isSumsField(const QString& field) {
  static const QStringList sums{"Sum_BefDis", "Sum_Dis_ROW", "TotalDiscont", "sum_AfterDis", "Sum_Tax",
                                "Sum_TotalDiscont", "Sum_AfterTotalDis", "Net_Factor"};
  return isHeaderField(field) || sums.contains(field);
}

// The test for "not set" used on codes, numbers and amounts. It compares text, so blank and "0"
// count as unset but "0.00" does not.
bool isZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }

}  // namespace

TFactoreList::TFactoreList(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  // The year starts as the data module's financial year; SetValues may replace it, and the filter
  // dialog's export is kept from changing it.
  FData[dkYearCode] = this->dm().sFinancialYear_Code;
  FData.FNecessaryDataTypes = {dkTitleCode, dkTitleName, dkFactKindCode};
  FData.FRelatedDataTypes = {dkSFactDate, dkEFactDate, dkSFactNum,  dkEFactNum,    dkTitleCode,  dkTitleName,
                             dkFactKindCode, dkSMoney, dkEMoney,   dkAccKCode,    dkAccMCode,   dkAccT1Code,
                             dkAccT2Code, dkAccountName, dkUserID, dkUserName,    dkCostCode,   dkCostName,
                             dkMarketerCode, dkMarketerName, dkTruckCode, dkTruckName};
  tsql.FMainQuery_First = kMainQuery;
  FFilter_OBJ = new TMainFilter(this);
}

// The QPointer is null once the window has been deleted elsewhere, and deleting null does nothing.
TFactoreList::~TFactoreList() { delete FForm_FactoreList.data(); }

TDMMain& TFactoreList::dm() const { return m_dm ? *m_dm : *DMMain; }

// Works in a fixed order: copy the values, set up the dialog's inputs, fill the gaps in FData, and
// load the dialog last so that it receives the completed values.
void TFactoreList::SetValues(const TData& AData) {
  FFilter_OBJ->CloneData(AData, FData);
  // the year of the caller's values decides the year listed
  if (!isZero(AData[dkYearCode])) FData[dkYearCode] = AData[dkYearCode];
  OrgenizeFields_Filter();
  // what a report leaves out gets the dialog's own values, so that "فیلتر کردن"
  // accepts them as they stand: the numbers' range and the title's base kind
  if (isZero(FData[dkSFactNum]) && isZero(FData[dkEFactNum]))
    FFilter_OBJ->GetFactNumber_Primary(FData[dkSFactNum], FData[dkEFactNum]);
  if (isZero(FData[dkFactKindCode]) && !isZero(FData[dkTitleCode])) {
    TADOQuery q;
    dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT FactorKind FROM tbl_FactorKind WHERE Code = :c"),
                                 dm().MainADOConnection, {{"c", LedgerDb::Code(FData[dkTitleCode])}});
    // A title code that is not found leaves the kind as it was.
    if (!q.IsEmpty()) FData[dkFactKindCode] = q.FieldByName(QStringLiteral("FactorKind")).AsString();
  }
  FFilter_OBJ->ImportData(FData, false);
}

void TFactoreList::OrgenizeFields_Filter() {
  FFilter_OBJ->sHintTitle_Money = QStringLiteral("مبلغ قبل از تخفیف");
  // the list has no marketer or truck data: those sections are not offered
  FFilter_OBJ->OrganizeFilterInputs(kFilterTitle,
                                    {ieFactorNum, ieFactorDate, ieUser, ieCostCenter, ieFactorKind, ieAccount, ieMoney},
                                    {ieFactorKind}, {}, {}, TMainFilter::DefaultColor());
  for (TInputElemnt e : {ieFactorDate, ieFactorKind, ieAccount, ieMoney}) FFilter_OBJ->ChangeVisibility(e, true, true);
}

// exec blocks until the window closes, so the window can be deleted right after it. The controller
// stays usable and may open the list again.
void TFactoreList::ShowFactoreList(bool AWithFilter) {
  if (!OpenList(AWithFilter)) return;
  FForm_FactoreList->exec();
  delete FForm_FactoreList.data();
}

// A cancelled filter returns before anything is replaced, so FData and a window opened earlier
// stay as they were.
bool TFactoreList::OpenList(bool AWithFilter) {
  if (AWithFilter) {
    OrgenizeFields_Filter();
    if (!FFilter_OBJ->ShowFilter()) return false;
  } else if (!FFilter_OBJ->FForm_MainFilter) {
    OrgenizeFields_Filter();
    FFilter_OBJ->ImportData(FData, false);
  }
  // The year is carried around the export, so whatever the dialog holds for it cannot move the
  // list to another year. FilterAgain does the same.
  const QString year = FData[dkYearCode];
  FFilter_OBJ->ExportData(FData);
  FData[dkYearCode] = year;
  // The new window must exist before the two calls below, as both return at once without one.
  delete FForm_FactoreList.data();
  FForm_FactoreList = new TfrmFactorr_List(this);
  OrgenizeFields_View();
  FillADOQuery();
  return true;
}

// Shows a header box for each filter value that is set and sizes the header to fit. All boxes are
// hidden first, so one from an earlier filter does not linger.
void TFactoreList::OrgenizeFields_View() {
  TfrmFactorr_List* f = FForm_FactoreList;
  if (!f) return;
  THeaderBoxPanel* h = f->pnlFlowHeader;
  h->HideAll();
  h->SetBox(QStringLiteral("pnlFactNum"), FData[dkSFactNum] + QStringLiteral("  تا فاکتور:  ") + FData[dkEFactNum]);
  h->SetBox(QStringLiteral("pnlFactDate"), FData[dkSFactDate] + QStringLiteral("  تا تاریخ:  ") + FData[dkEFactDate]);
  // Counts box widths, not boxes: number and date make 2, and the account box takes two places. A
  // filter with a cost centre and an account therefore gives 2 + 1 + 2 = 5.
  int count = 2;
  auto named = [&](const char* box, TDataKind code, TDataKind name) {
    if (isZero(FData[code])) return;
    h->SetBox(QString::fromLatin1(box), FData[name]);
    ++count;
  };
  named("pnlCost", dkCostCode, dkCostName);
  named("pnlUser", dkUserID, dkUserName);
  named("pnlTitle", dkTitleCode, dkTitleName);
  if (!isZero(FData[dkAccKCode]) || !isZero(FData[dkAccMCode])) {
    h->SetBox(QStringLiteral("pnlAccount"), FData[dkAccountName]);
    count += 2;
  }
  if (!isZero(FData[dkEMoney])) {
    h->SetBox(QStringLiteral("pnlMoney"), FData[dkSMoney] + QStringLiteral("  تا مبلغ:  ") + FData[dkEMoney]);
    ++count;
  }
  iNumShowDataPanel = count;
  // The larger of the two widths is used, and at least two rows are kept even when the boxes would
  // fit in one.
  const int rows = qMax(2, THeaderBoxPanel::RowsFor(count, qMax(h->width(), f->width())));
  h->setFixedHeight(THeaderBoxPanel::HeightForRows(rows) + 5);
}

// Year and title are applied in every case; the other conditions depend on a value being set. An
// amount needs its upper bound: with dkEMoney 5000 and dkSMoney blank the condition is Sum_BefDis
// between 0 and 5000. Old conditions are cleared first, so calling this repeatedly does not pile
// them up. A new condition on a column outside the headers must also be reflected in keysQuery.
void TFactoreList::BuildFilter(TSQL& sql, const TData& d) {
  sql.ClearFilter();
  sql.AddFilter(QStringLiteral("YearCode = :year"), {{"year", LedgerDb::Code(d[dkYearCode])}});
  sql.AddFilter(QStringLiteral("TitleCode = :title"), {{"title", LedgerDb::Code(d[dkTitleCode])}});
  // a side left empty (a report's values may leave the numbers at 0) stays open
  if (!d[dkSFactDate].trimmed().isEmpty())
    sql.AddFilter(QStringLiteral("Factor_Date >= :sdate"), {{"sdate", d[dkSFactDate].trimmed()}});
  if (!d[dkEFactDate].trimmed().isEmpty())
    sql.AddFilter(QStringLiteral("Factor_Date <= :edate"), {{"edate", d[dkEFactDate].trimmed()}});
  if (!isZero(d[dkSFactNum])) sql.AddFilter(QStringLiteral("Factor_Num >= :snum"), {{"snum", LedgerDb::Code(d[dkSFactNum])}});
  if (!isZero(d[dkEFactNum])) sql.AddFilter(QStringLiteral("Factor_Num <= :enum"), {{"enum", LedgerDb::Code(d[dkEFactNum])}});
  // an upper bound of 0 leaves the amount open
  if (!isZero(d[dkEMoney]))
    sql.AddFilter(QStringLiteral("Sum_BefDis BETWEEN :smoney::numeric AND :emoney::numeric"),
                  {{"smoney", Money::parse(isZero(d[dkSMoney]) ? QStringLiteral("0") : d[dkSMoney]).toVariant()},
                   {"emoney", Money::parse(d[dkEMoney]).toVariant()}});
  // only an account with its Kol and Moeen narrows the list
  if (!isZero(d[dkAccKCode]) && !isZero(d[dkAccMCode]))
    sql.AddFilter(QStringLiteral("Hesab_K = :hk AND Hesab_M = :hm AND Hesab_T1 = :ht1 AND Hesab_T2 = :ht2"),
                  {{"hk", LedgerDb::Code(d[dkAccKCode])},
                   {"hm", LedgerDb::Code(d[dkAccMCode])},
                   {"ht1", LedgerDb::Code(d[dkAccT1Code])},
                   {"ht2", LedgerDb::Code(d[dkAccT2Code])}});
  if (!isZero(d[dkUserID])) sql.AddFilter(QStringLiteral("UserID_REG = :user"), {{"user", LedgerDb::Code(d[dkUserID])}});
  if (!isZero(d[dkCostCode])) sql.AddFilter(QStringLiteral("CostCode = :cost"), {{"cost", LedgerDb::Code(d[dkCostCode])}});
}

// The number is cast to text so that a text search can run on it. Blank input removes the former
// condition instead of searching for nothing.
void TFactoreList::NumberSearch(TSQL& sql, const QString& text) {
  if (text.trimmed().isEmpty()) {
    sql.SetSearchBoxWhere(QString());
    return;
  }
  const auto c = TextSearch::containsExpr(QStringLiteral("Factor_Num::text"), text.trimmed(), QStringLiteral("numsearch"));
  sql.SetSearchBoxWhere(c.sql, c.params);
}

// Picks the smallest source that has the columns needed. Sorted by Factor_Date without amount or
// cost centre it is the headers; the same order with dkEMoney 5000 needs the sums, and sorting by
// HesabName needs the view. The returned reference points to a file-level constant, so it stays
// valid.
const QString& TFactoreList::keysQuery() const {
  const bool filterSums = !isZero(FData[dkEMoney]) || !isZero(FData[dkCostCode]);
  if (m_orderField.isEmpty() || isHeaderField(m_orderField)) return filterSums ? kKeysFromSums : kKeysFromHeaders;
  return isSumsField(m_orderField) ? kKeysFromSums : kKeysFromView;
}

// Rebuilds the statement from FData, the search and the order, then reopens the model. A keepKey
// of 0 or more puts the cursor back on that invoice if it is still listed; -1 asks for the last
// row.
void TFactoreList::readKeys(qint64 keepKey) {
  TfrmFactorr_List* f = FForm_FactoreList;
  BuildFilter(tsql, FData);
  // A copy, because the main text and order set below are for keys alone, while tsql must keep
  // kMainQuery for print and Excel.
  TSQL keys = tsql;
  keys.FMainQuery_First = keysQuery();
  const QString order = m_orderField.isEmpty() ? QStringLiteral("Factor_Num") : viewOrderExpr(m_orderField);
  // FactorID breaks ties, so rows with equal values keep a fixed order between reads. DESC applies
  // to the chosen field only: Sum_Tax descending gives "ORDER BY Sum_Tax DESC, FactorID".
  keys.FOrderBy = QStringLiteral("ORDER BY ") + order + (m_orderDesc ? QStringLiteral(" DESC") : QString()) +
                  QStringLiteral(", FactorID");
  const TSQLStatement st = keys.GetStatement(1, false);
  f->Model->Open(dm().MainADOConnection, st.sql, st.params, kPageQuery);
  const int at = keepKey >= 0 ? f->Model->FindKey(keepKey) : -1;
  // On an empty list this passes -1, which means no row.
  f->GotoRow(at >= 0 ? at : f->Model->rowCount() - 1);
  f->StatusBar1->showMessage(QString::number(f->Model->rowCount()));
}

// Used when the filter or search has changed, so the cursor goes to the last row; Refresh and
// TitleClick call readKeys with the current key instead.
void TFactoreList::FillADOQuery() {
  TfrmFactorr_List* f = FForm_FactoreList;
  if (!f) return;
  // While OpenList is still preparing the window it is not visible, so the waiting display gets no
  // parent. The Closer below takes the display down on leaving the function, also when the read
  // throws.
  FFilter_OBJ->ShowWaiting(f->isVisible() ? f : nullptr, false, QString());
  struct Closer {
    TMainFilter* filter;
    ~Closer() { filter->CloseWaiting(); }
  } closer{FFilter_OBJ};
  readKeys(-1);
  updateTikPanel();
}

// No window, no current row and a database NULL all come back as an empty string. The row commands
// rely on this: an empty FactorID tells them there is nothing to act on.
QString TFactoreList::CurrentField(const QString& field) const {
  TfrmFactorr_List* f = FForm_FactoreList;
  if (!f) return QString();
  const int row = f->CurrentRow();
  if (row < 0) return QString();
  const QVariant v = f->Model->Field(row, field);
  return v.isNull() ? QString() : v.toString();
}

void TFactoreList::ShowFactor() {
  if (CurrentField(QStringLiteral("FactorID")).isEmpty()) return;
  TFactors factor(nullptr, m_dm);
  // The title is taken from the filter, not the row; BuildFilter limits the list to that one
  // title, so both agree.
  factor.FactorTitleCode = int(LedgerDb::Code(FData[dkTitleCode]));
  factor.Show_Factor_Detail(CurrentField(QStringLiteral("Factor_Num")), fEditMode, true);
}

void TFactoreList::ShowAccountCard() {
  if (CurrentField(QStringLiteral("FactorID")).isEmpty()) return;
  // the card controller keeps its modeless windows and goes with them
  auto* card = new TAccountCard(nullptr, m_dm);
  // The account is the row's Hesab parts, while the year and the date range are those of the list.
  card->Show_AccountCard_ByParams(accSimple, FData[dkYearCode], CurrentField(QStringLiteral("Hesab_K")),
                                  CurrentField(QStringLiteral("Hesab_M")), CurrentField(QStringLiteral("Hesab_T1")),
                                  CurrentField(QStringLiteral("Hesab_T2")), QStringLiteral("0"),
                                  CurrentField(QStringLiteral("HesabName")), FData[dkSFactDate], FData[dkEFactDate]);
}

void TFactoreList::ShowKarkard() {
  if (CurrentField(QStringLiteral("FactorID")).isEmpty()) return;
  TKarkardHesab karkard(nullptr, m_dm);
  karkard.SetValues(CurrentField(QStringLiteral("Hesab_K")), CurrentField(QStringLiteral("Hesab_M")),
                    CurrentField(QStringLiteral("Hesab_T1")), CurrentField(QStringLiteral("Hesab_T2")),
                    CurrentField(QStringLiteral("HesabName")));
  karkard.ShowKarkard(false);
}

// Collects the row's amount, keys and default account into a TFactorSettlement and hands it to the
// hook. The kind is checked first, so an unknown kind gives its message whether or not a hook is
// installed.
void TFactoreList::Settlement() {
  if (CurrentField(QStringLiteral("FactorID")).isEmpty()) return;
  TFactorSettlement s;
  switch (CurrentField(QStringLiteral("FactorKind")).toInt()) {
    case 1:
    case 3: s.bPayment = false; break;
    case 2:
    case 4: s.bPayment = true; break;
    default:
      dm().MainGUIFun.Alarm(QStringLiteral("در یافتن نوع فاکتور خطایی رخ داده است!"), ErrorMsg);
      return;
  }
  // The hook is optional; without one the command ends quietly.
  if (!TFactors::SettlementHook) return;
  // The settlement works on the net amount without decimals, so 1012.3 becomes 1012.
  s.currMoneyShouldPayRec = Money::parse(CurrentField(QStringLiteral("Net_Factor"))).rounded(0);
  s.FactorID = CurrentField(QStringLiteral("FactorID"));
  s.sPAYID = CurrentField(QStringLiteral("PayID"));
  s.sDefault_K = CurrentField(QStringLiteral("Hesab_K"));
  s.sDefault_M = CurrentField(QStringLiteral("Hesab_M"));
  s.sDefault_T1 = CurrentField(QStringLiteral("Hesab_T1"));
  s.sDefault_T2 = CurrentField(QStringLiteral("Hesab_T2"));
  s.sDefault_Cost = CurrentField(QStringLiteral("CostCode"));
  // A blank cost centre is normalised to "0" and its name is not looked up.
  if (isZero(s.sDefault_Cost)) s.sDefault_Cost = QStringLiteral("0");
  else if (Main_MethodsOBJ) s.sDefault_CosName = Main_MethodsOBJ->GET_CostCenterName(s.sDefault_Cost);
  TFactors::SettlementHook(s);
}

// Adds or takes away one row's amounts instead of summing all ticked rows again, which would need
// rows the model may not have loaded.
void TFactoreList::Pop_SingleCheckOnRows(bool moveNext) {
  TfrmFactorr_List* f = FForm_FactoreList;
  if (!f) return;
  const int row = f->CurrentRow();
  if (row < 0) return;
  const qint64 id = f->Model->Key(row);
  auto money = [&](const char* field) {
    const QVariant v = f->Model->Field(row, QString::fromLatin1(field));
    // NULL counts as zero, and adding and subtracting use the same rounding to four places, so
    // unticking an unchanged row cancels its tick exactly.
    return v.isNull() ? Money() : Money::parse(v.toString()).rounded(4);
  };
  const Money dis = money("Sum_TotalDiscont"), tax = money("Sum_Tax"), after = money("Sum_AfterTotalDis");
  if (IsTicked(id)) {
    lstCheckedRows.removeAll(qint32(id));
    cSumAllDis_Tik -= dis, cSumTaxs_Tik -= tax, cSumAfterDis_Tik -= after;
  } else {
    lstCheckedRows.append(qint32(id));
    cSumAllDis_Tik += dis, cSumTaxs_Tik += tax, cSumAfterDis_Tik += after;
  }
  // The whole row is announced as changed, so that the views repaint all its cells and not just
  // the tick.
  emit f->Model->dataChanged(f->Model->index(row, 0), f->Model->index(row, f->Model->columnCount() - 1));
  updateTikPanel();
  // On the last row the cursor stays put: with 5 rows, row 4 gives min(5, 4) = 4.
  if (moveNext) f->GotoRow(qMin(row + 1, f->Model->rowCount() - 1));
}

// The list and the three sums must be reset together, as nothing recomputes the sums from the
// ticks.
void TFactoreList::ClearAllTicks() {
  lstCheckedRows.clear();
  cSumAllDis_Tik = cSumTaxs_Tik = cSumAfterDis_Tik = Money();
  if (TfrmFactorr_List* f = FForm_FactoreList) {
    // An empty model has no last row to name in the signal.
    if (f->Model->rowCount() > 0)
      emit f->Model->dataChanged(f->Model->index(0, 0),
                                 f->Model->index(f->Model->rowCount() - 1, f->Model->columnCount() - 1));
  }
  updateTikPanel();
}

void TFactoreList::updateTikPanel() {
  TfrmFactorr_List* f = FForm_FactoreList;
  if (!f) return;
  f->lblSumAllDis_Tik->setText(cSumAllDis_Tik.format(QStringLiteral("#,0")));
  f->lblSumTaxs_Tik->setText(cSumTaxs_Tik.format(QStringLiteral("#,0")));
  f->lblSumAfterDis_Tik->setText(cSumAfterDis_Tik.format(QStringLiteral("#,0")));
  f->lblCountTik->setText(QStringLiteral(" تیک خورده ها ( ") + QString::number(lstCheckedRows.size()) +
                          QStringLiteral(" ) "));
  f->pnlTik->setVisible(!lstCheckedRows.isEmpty());
}

// On cancel the dialog is loaded from FData again, so edits abandoned there do not show up the
// next time it opens.
void TFactoreList::FilterAgain() {
  if (!FFilter_OBJ->ShowFilter(QStringLiteral("فیلتر لیست فاکتورها"))) {
    FFilter_OBJ->ImportData(FData, false);
    return;
  }
  // Clearing the box would otherwise count as typing and start the search timer, causing a second
  // read. As the handler is muted, the old search condition has to be removed by hand below.
  bCanSearch = false;
  FForm_FactoreList->edSearch->clear();
  bCanSearch = true;
  NumberSearch(tsql, QString());
  const QString year = FData[dkYearCode];
  FFilter_OBJ->ExportData(FData);
  FData[dkYearCode] = year;
  OrgenizeFields_View();
  FillADOQuery();
}

// Resets the filter dialog and FData before the header and list are rebuilt from them. The search
// condition is not touched here.
void TFactoreList::RemoveFilter() {
  FFilter_OBJ->ClearFilter(&FData);
  FFilter_OBJ->ClearData(FData, false, false);
  OrgenizeFields_View();
  FillADOQuery();
  if (TfrmFactorr_List* f = FForm_FactoreList) {
    f->DBGridList->viewport()->update();
    f->DBGridList->setFocus();
  }
}

// Reads the list again for the same filter, search and order. The current invoice is remembered by
// key, since its row number may change when invoices are added or removed.
void TFactoreList::Refresh() {
  TfrmFactorr_List* f = FForm_FactoreList;
  if (!f) return;
  const int row = f->CurrentRow();
  readKeys(row >= 0 ? f->Model->Key(row) : -1);
  updateTikPanel();
}

// Prints from a fresh statement with all the filter's rows, in invoice number order whatever the
// grid is sorted by. Returns false when the report layout cannot be loaded; without bPreview the
// designer opens and its result is returned.
bool TFactoreList::PrintList(bool bPreview) {
  BuildFilter(tsql, FData);
  TSQL print = tsql;
  print.SetSearchBoxWhere(QString());  // the print lists the filter's invoices
  print.FOrderBy = QStringLiteral("ORDER BY Factor_Num, FactorID");
  TfrmPrintReports form(this);
  print.SetReportQuery(form, 1, false);
  dm().MainADOFun.FillADOQuery(form.ADOQList, form.sSQLReport, dm().MainADOConnection, form.SQLParams);
  if (!form.LoadReport(QStringLiteral("FactoreList.fr3"))) return false;
  TReport& rep = form.frxReportMain;
  rep.SetDataSet(QStringLiteral("RPT_DSList"), form.ADOQList);
  rep.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  // The date object may not exist yet, in which case the report's own date is used.
  const QString today = Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ ? Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate()
                                                                      : TReport::Today();
  rep.SetMemoLiteral(QStringLiteral("memoDate"), today);
  rep.SetMemoLiteral(QStringLiteral("memoSDate"), FData[dkSFactDate]);
  rep.SetMemoLiteral(QStringLiteral("memoEDate"), FData[dkEFactDate]);
  rep.SetMemoLiteral(QStringLiteral("memoSNum"), FData[dkSFactNum]);
  rep.SetMemoLiteral(QStringLiteral("memoENum"), FData[dkEFactNum]);
  rep.SetMemoLiteral(QStringLiteral("memoTitleName"), FData[dkTitleName]);
  QWidget* parent = FForm_FactoreList;
  if (bPreview) {
    rep.ShowReport(parent);
    return true;
  }
  return rep.DesignReport(parent);
}

bool TFactoreList::ExportToExcel() {
  // Created at the first export and reused afterwards; as a child of this object it is deleted
  // with it.
  if (!FExcel) FExcel = new TExcelOprations_Thread(this);
  const QStringList captions{
      QStringLiteral("شماره فاکتور"),     QStringLiteral("تاریخ فاکتور"),       QStringLiteral("نام حساب"),
      QStringLiteral("مجموع قبل از تخفیف"), QStringLiteral("مجموع تخفیف(ردیفی+کلی)"), QStringLiteral("مجموع بعد از تخفیف"),
      QStringLiteral("مالیات"),           QStringLiteral("مجموع نقدی"),         QStringLiteral("مجموع کارتخوان"),
      QStringLiteral("مجموع چک"),         QStringLiteral("شماره"),              QStringLiteral("شرح فاکتور"),
      QStringLiteral("کاربر صادر کننده"),  QStringLiteral("تاریخ ثبت"),          QStringLiteral("زمان ثبت"),
      QStringLiteral("کاربر اصلاح کننده"), QStringLiteral("تاریخ اصلاح"),        QStringLiteral("زمان اصلاح")};
  // Matched to the captions by position, the seventh of each being the tax, so a column must be
  // added or moved in both lists.
  const QStringList fields{
      QStringLiteral("Factor_Num"), QStringLiteral("Factor_Date"),    QStringLiteral("HesabName"),
      QStringLiteral("Sum_BefDis"), QStringLiteral("Sum_TotalDiscont"), QStringLiteral("Sum_AfterTotalDis"),
      QStringLiteral("Sum_Tax"),    QStringLiteral("Sum_Cash"),       QStringLiteral("Sum_POS"),
      QStringLiteral("Sum_Check"),  QStringLiteral("Number"),         QStringLiteral("FactorComment"),
      QStringLiteral("UserREG"),    QStringLiteral("Date_REG"),       QStringLiteral("Time_REG"),
      QStringLiteral("UserEdit"),   QStringLiteral("Date_EDIT"),      QStringLiteral("Tim_EDIT")};
  BuildFilter(tsql, FData);
  TSQL excel = tsql;
  excel.SetSearchBoxWhere(QString());
  excel.FOrderBy = QStringLiteral("ORDER BY Factor_Num, FactorID");
  // The sheet follows the filter, not the search box, just like the print.
  return excel.ExportToExcel(*FExcel, QStringLiteral("لیست ") + FData[dkTitleName], captions, dm().MainADOConnection,
                             fields);
}

void TFactoreList::SearchTextChanged() {
  if (!bCanSearch || !FForm_FactoreList) return;
  // Starting a running timer begins its wait anew, so quick typing leads to one read after the
  // pause rather than one per key.
  FForm_FactoreList->tmrSearch->start();
}

void TFactoreList::SearchTimerFired() {
  if (!FForm_FactoreList) return;
  // The condition must be in tsql before the fill, which copies tsql for its key statement.
  NumberSearch(tsql, FForm_FactoreList->edSearch->text());
  FillADOQuery();
}

// Column 0 and positions outside the model's columns are ignored, as is a click before the model
// is open.
void TFactoreList::TitleClick(int column) {
  TfrmFactorr_List* f = FForm_FactoreList;
  if (!f || !f->Model->Active() || column <= 0 || column >= f->Model->Columns().size()) return;
  // the grid's own field names, never text from outside
  const QString field = f->Model->Columns()[column].field;
  // Must run before the field is replaced, as it compares with the previous one. Sum_Tax clicked
  // twice goes ascending then descending; Factor_Date clicked next starts ascending again.
  m_orderDesc = (m_orderField == field) ? !m_orderDesc : false;
  m_orderField = field;
  f->Model->SetMarkedColumn(column, QColor(0xC0, 0xC0, 0xC0));
  // The key is taken before the model is reopened, so the cursor follows the invoice to its new
  // place in the order.
  const int row = f->CurrentRow();
  readKeys(row >= 0 ? f->Model->Key(row) : -1);
}
