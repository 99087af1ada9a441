/*
 * Runs one list of accounts and balances: it takes the filter's values, builds a single SQL
 * statement from them, loads the rows into the window's ADOQList and keeps the matching ticks and
 * totals. ShowList opens the filter, whose OK runs OrgenizeAndShowReport; later filters, searches
 * and resets come back through FillADOQuery. Ticks live in FCheckedRows, and unsaved changes also
 * in m_pending until ExportCheckedRows sends them. Row visibility depends on the ticks and on
 * FDeletedIDs, so ticks must be settled before the row filter runs, and totals summed after it.
 */
#include "debtors/TListBedBes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include "accountcard/TAccountCard.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "core/TextSearch.h"
#include "date/TDateCls.h"
#include "db/TDMMain.h"
#include "debtors/TfrmListBedBes.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "lookups/TMainMethods.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"

namespace {

const QString kMsgNothingToPrint = QStringLiteral("حسابی برای چاپ وجود ندارد!");
const QString kMsgSavingTicks = QStringLiteral("در حال ذخیره سازی تیک ها...");

// The list's statement; %1 is the amount every total adds up (a column name of
// the program's own, never input).
const char* const kMainQuery =
    "SELECT KolCode, MoeenCode, FirstTafCode, SecondTafCode, HesabName, HesabCode, Mondeh, LastBed, LastBes, "
    "Type_BedBes, Telephone, Mobile, CAddress, Comment, Mondeh_ABS, SUM(%1) OVER() AS SumTotal, "
    "SUM(CASE WHEN IsTick_ListBed = 1 THEN %1 ELSE 0 END) OVER() AS SumTick_ListBed, "
    "SUM(CASE WHEN IsTick_ListBes = 1 THEN %1 ELSE 0 END) OVER() AS SumTick_ListBes, "
    "SUM(CASE WHEN IsTick_ListBedBes = 1 THEN %1 ELSE 0 END) OVER() AS SumTick_ListBedBes, "
    "TypeName_BedBes, IsTick_ListBed, IsTick_ListBes, IsTick_ListBedBes, ID FROM FUN_ACC_ListBedBes";

// Argument list of the function named at the end of kMainQuery. The values are bound as text, so
// each one is cast to its type here. The always-true WHERE lets further conditions be joined on
// without checking whether one is already there.
const char* const kArguments =
    "(:lb_year::bigint, :lb_cost::bigint, :lb_sdate::varchar, :lb_edate::varchar, :lb_k::bigint, :lb_m::bigint, "
    ":lb_t1::bigint, :lb_t2::bigint, :lb_smoney::numeric, :lb_emoney::numeric) WHERE (1=1)";

// An empty amount box counts as 0, so the statement gets a number in any case. Other text goes
// through Money and back, which gives the server one plain notation whatever was typed.
QString amountText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("0");
  return Money::parse(t).toString();  // refuses anything but a number
}

}  // namespace

// The window gets this controller as its owner in the program's sense, not as its Qt parent, so Qt
// does not delete it along with the controller.
TListBedBes::TListBedBes(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  FFilter_OBJ = new TMainFilter(this);
  FForm_ListBedBes = new TfrmListBedBes(this);
  FRowCheckStatus = rkAllRows;
}

// The window has no Qt parent and has to be deleted here. FForm_ListBedBes is a QPointer, so if
// the window is already gone this deletes null, which does nothing.
TListBedBes::~TListBedBes() { delete FForm_ListBedBes; }

// Without a data module given to the constructor, the program's global DMMain serves, so that one
// has to exist before the list first touches the database.
TDMMain& TListBedBes::dm() const { return m_dm ? *m_dm : *DMMain; }

// Colours are in $BBGGRR order: 0xAE7600 is blue AE, green 76, red 00. The last member names the
// tick column, which is both read from the query and passed to the save, so each list keeps ticks
// of its own. A value outside the enum gets the combined list.
TListBedBesKind TListBedBes::KindOf(TListKind kind) {
  switch (kind) {
    case lkBed:
      return {QStringLiteral("لیست بدهکاران"), 0xAE7600, 0xFFF8F0, 0x793D00, QStringLiteral("مبلغ بدهی"), false,
              QStringLiteral("ListBedehkarPint.fr3"), QStringLiteral("IsTick_ListBed")};
    case lkBes:
      return {QStringLiteral("لیست بستانکاران"), 0x000080, 0xF0F0FF, 0x0000A8, QStringLiteral("مبلغ بستانکاری"),
              false, QStringLiteral("ListBestankarPint.fr3"), QStringLiteral("IsTick_ListBes")};
    case lkBedBes:
    default:
      return {QStringLiteral("لیست بدهکاران و بستانکاران"), 0x657E01, 0xF4FFF4, 0x005500, QStringLiteral("مانده"),
              true, QStringLiteral("ListBedBes.fr3"), QStringLiteral("IsTick_ListBedBes")};
  }
}

// ---------------------------------------------------------------- showing

void TListBedBes::ShowList(TListKind AReportKind) {
  // The kind has to be set before the filter opens, because the OK handler reads FReportKind to
  // choose the amount column, the type condition and the look of the window.
  FReportKind = AReportKind;
  const TListBedBesKind k = KindOf(AReportKind);
  FTick_FieldName = k.tickField;
  TMainFilter& f = *FFilter_OBJ;
  f.OrganizeFilterInputs(k.title,
                         {ieDocumentDate, ieCostCenter, ieHesabCode_All, ieHesabKol, ieHesabMoeen, ieHesabTaf1,
                          ieHesabTaf2, ieMoney, ieRadioFirst},
                         {}, {fsMake_DocumentData_Wide}, {usChangeCloseAction_ByUser}, LedgerUi::WinColor(k.filterColor));
  f.ChangeVisibility(ieDocumentDate, true, true);
  f.ChangeVisibility(ieCostCenter, true, true);
  f.ChangeVisibility(ieMoney, true, true);
  f.ChangeVisibility(ieHesabCode_All, true, false);
  f.ChangeOrdering({ieDocumentDate, ieCostCenter, ieMoney, ieHesabCode_All, ieRadioFirst});
  // The order of the three choices matters: FillADOQuery reads the chosen index, where 0 is all
  // accounts, 1 the ticked ones and 2 those not ticked.
  f.FillRadioGroup_First({QStringLiteral("همه حساب ها"), QStringLiteral("حساب های تیک خورده"),
                          QStringLiteral("حساب های تیک نخورده")},
                         3, 1, QStringLiteral("فیلتر تیک ها"), 0, 11);
  // This handler serves the first showing. Filter() takes it out again, since by then the window
  // is open and needs only a refill.
  f.Change_OkButton_Program([this](QObject* Sender) { OrgenizeAndShowReport(Sender); });
  f.bCloseFilterAfterOk = true;
  // The result is not looked at here. After a cancel the window has simply not been shown, and
  // showList in DebtorsEntries.cpp goes by that when it deletes the controller.
  f.ShowFilter();
}

// The call comes from the window's own finished signal, and the destructor deletes that window.
// Deferring to the event loop lets the signal and the dialog's closing code end first.
void TListBedBes::DestroyAll_ListBed() { deleteLater(); }

void TListBedBes::applyKind() {
  const TListBedBesKind k = KindOf(FReportKind);
  TfrmListBedBes* w = FForm_ListBedBes;
  w->setWindowTitle(k.title);
  w->lblTitle->setText(k.title);
  w->DBGridList->setStyleSheet(QStringLiteral("QTableView { background: %1; }")
                                   .arg(LedgerUi::WinColor(k.gridColor).name()));
  QPalette p = w->lblTitle->palette();
  p.setColor(QPalette::WindowText, LedgerUi::WinColor(k.titleFontColor));
  w->lblTitle->setPalette(p);
  // The columns are copied, changed and set back as a whole. The amount column is built without a
  // title, so its heading comes from here.
  QList<TGridColumn> cols = w->DBGridList->Model()->columns();
  cols[TfrmListBedBes::colAmount].title = k.amountCaption;
  cols[TfrmListBedBes::colType].visible = k.showType;
  w->DBGridList->SetColumns(cols);
}

void TListBedBes::updateHeader() {
  TfrmListBedBes* w = FForm_ListBedBes;
  // Both an empty code and "0" mean that no cost centre was chosen; the panel is then hidden and
  // its name box emptied. Print makes the same test.
  const bool cost = FData[dkCostCode] != QLatin1String("0") && !FData[dkCostCode].isEmpty();
  w->pnlCost->setVisible(cost);
  w->edCostName->setText(cost ? FData[dkCostName] : QString());
  w->edSDocDate->setText(FData[dkSDocDate]);
  w->edEDocDate->setText(FData[dkEDocDate]);
}

// First showing of the window. The filter values go into FData, then the look and header are set,
// the statement's fixed part is written, the rows are loaded and the ticks are taken from them.
// The window appears last, so an exception on the way leaves it unshown.
void TListBedBes::OrgenizeAndShowReport(QObject* Sender) {
  Q_UNUSED(Sender);
  FFilter_OBJ->ExportData(FData);
  // The year comes from the data module and not from the filter, so it is put in after each export
  // of the filter's values; Filter() does the same.
  FData[dkYearCode] = dm().sFinancialYear_Code;
  applyKind();
  updateHeader();
  FData.FRelatedDataTypes = {dkCostCode,    dkCostName,    dkSDocDate,    dkEDocDate,    dkSMoney,
                             dkEMoney,      dkHesabKCode,  dkHesabKName,  dkHesabMCode,  dkHesabMName,
                             dkHesabT1Code, dkHesabT1Name, dkHesabT2Code, dkHesabT2Name};
  // Signed balances offset each other in the combined list: 500 and -200 add up to 300. The sizes
  // used by the other two lists would give 700. RowAmount must choose the same column, or the
  // totals on screen would differ from the statement's sums.
  const QString amount = FReportKind == lkBedBes ? QStringLiteral("Mondeh") : QStringLiteral("Mondeh_ABS");
  // One arg() call is enough, because QString::arg replaces every occurrence of %1, here in all
  // four sums.
  FSQL.FMainQuery_First = QString::fromLatin1(kMainQuery).arg(amount);
  FSQL.FMainQuery_FirstParams = SqlParams();
  FTick_FieldName = KindOf(FReportKind).tickField;
  FillADOQuery(true, false);
  // Rebuilds FCheckedRows from the rows just loaded, where the fill itself merely merged into it.
  ImportCheckedRows();
  TfrmListBedBes* w = FForm_ListBedBes;
  TMainMethods::FillDBGrid_ByMainColumn(w->DBGridList, QStringLiteral("HesabName"), 150);
  // From here on typing in the search box starts the search timer. Before this point there is no
  // statement for a search to add its condition to.
  w->FCanSearch = true;
  w->showMaximized();
  w->raise();
  w->activateWindow();
}

// ---------------------------------------------------------------- filling

void TListBedBes::FillADOQuery(bool AShowWait, bool AWithExport_CheckedRows) {
  // Every load of the list passes through here. The statement's variable part is rebuilt from
  // FData, the kind and the tick option, while the search condition is set separately by
  // SearchInGrid and RemoveFilter.
  TfrmListBedBes* w = FForm_ListBedBes;
  if (AShowWait) showWaiting(QString());
  try {
    // Must come before the query: the save walks the rows still loaded, and the tick condition
    // below is evaluated on the server, which has to know the latest ticks. No waiting window is
    // asked for, since this method handles its own.
    if (AWithExport_CheckedRows) ExportCheckedRows(false);

    // Copied before the filter part is replaced, so that the statement belonging to the rows on
    // screen can be put back. Print and Excel work from FSQL and would otherwise use a statement
    // that failed.
    const TSQL previous = FSQL;
    FSQL.FFilter = QString::fromLatin1(kArguments);
    FSQL.FFilterParams = SqlParams{{"lb_year", QString::number(LedgerDb::Code(FData[dkYearCode]))},
                                   {"lb_cost", QString::number(LedgerDb::Code(FData[dkCostCode]))},
                                   {"lb_sdate", FData[dkSDocDate]},
                                   {"lb_edate", FData[dkEDocDate]},
                                   {"lb_k", QString::number(LedgerDb::Code(FData[dkHesabKCode]))},
                                   {"lb_m", QString::number(LedgerDb::Code(FData[dkHesabMCode]))},
                                   {"lb_t1", QString::number(LedgerDb::Code(FData[dkHesabT1Code]))},
                                   {"lb_t2", QString::number(LedgerDb::Code(FData[dkHesabT2Code]))},
                                   {"lb_smoney", amountText(FData[dkSMoney])},
                                   {"lb_emoney", amountText(FData[dkEMoney])}};
    // In Type_BedBes 2 marks a debtor and 1 a creditor. The combined list takes both and adds no
    // condition.
    if (FReportKind == lkBed) FSQL.AddFilter(QStringLiteral("Type_BedBes = 2"));
    else if (FReportKind == lkBes) FSQL.AddFilter(QStringLiteral("Type_BedBes = 1"));
    int option = 0;
    FFilter_OBJ->GetRadioFirst(option);
    const QString tick = FTick_FieldName;  // one of the three tick columns, never input
    // Each choice is set twice: as a condition for the server and as FRowCheckStatus for
    // RowVisible. The second is needed because ticks change on screen after the query has run.
    switch (option) {
      case 1:
        FRowCheckStatus = rkChecked;
        FSQL.AddFilter(tick + QStringLiteral(" = 1"));
        break;
      case 2:
        FRowCheckStatus = rkNotChecked;
        // A comparison with 0 does not match NULL in SQL, so rows without a stored tick need the
        // second test to count as not ticked.
        FSQL.AddFilter(tick + QStringLiteral(" = 0 OR ") + tick + QStringLiteral(" IS NULL"));
        break;
      default:
        FRowCheckStatus = rkAllRows;
        break;
    }
    // Code order, the same in the list, the print and the workbook.
    FSQL.FOrderBy = QStringLiteral("ORDER BY ID");

    // A failed query leaves the list and its statement as they were.
    TADOQuery fresh;
    try {
      FSQL.FillADOQuery(dm().MainADOFun, fresh, dm().MainADOConnection, 1, false);
    } catch (...) {
      FSQL = previous;
      throw;
    }
    // The order matters. ReloadRows runs the row filter, which asks IsTicked, so stored ticks are
    // merged first; recalcSums adds up the visible rows, so it comes last.
    w->ADOQList = fresh;
    mergeStoredTicks();
    w->ReloadRows();
    recalcSums();
  } catch (...) {
    // The waiting window is closed on the failing path too, before the exception goes on to the
    // caller.
    if (AShowWait) closeWaiting();
    throw;
  }
  if (AShowWait) closeWaiting();
}

// Decides from the ticks in memory, not from the query's tick column, which goes stale with the
// first tick changed on screen. Rows hidden with DeleteRow stay out under every tick option.
bool TListBedBes::RowVisible(int datasetRow) const {
  if (datasetRow < 0) return false;
  const TADOQuery& q = FForm_ListBedBes->ADOQList;
  if (FDeletedIDs.contains(q.Value(datasetRow, q.FieldIndex(QStringLiteral("ID"))).toLongLong())) return false;
  switch (FRowCheckStatus) {
    case rkChecked:
      return IsTicked(datasetRow);
    case rkNotChecked:
      return !IsTicked(datasetRow);
    default:
      return true;
  }
}

// Being in the hash is what counts: ticking inserts the account code and unticking removes it. The
// key is the account code and not the row number, so a tick survives a reload that puts the
// account on another row.
bool TListBedBes::IsTicked(int datasetRow) const {
  return datasetRow >= 0 && FCheckedRows.contains(text(datasetRow, QStringLiteral("HesabCode")));
}

// Gives an empty string for a closed query, a row out of range or an unknown field, so callers
// need no checks of their own. Turned into a number, such a string becomes 0.
QString TListBedBes::text(int datasetRow, const QString& field) const {
  const TADOQuery& q = FForm_ListBedBes->ADOQList;
  if (!q.Active() || datasetRow < 0 || datasetRow >= q.RecordCount()) return QString();
  const int fi = q.FieldIndex(field);
  return fi < 0 ? QString() : q.Value(datasetRow, fi).toString();
}

Money TListBedBes::RowAmount(int datasetRow) const {
  return Money::fromVariant(
      text(datasetRow, FReportKind == lkBedBes ? QStringLiteral("Mondeh") : QStringLiteral("Mondeh_ABS")));
}

// An empty or unreadable part becomes 0, since toLongLong returns 0 when it fails.
TListBedBesCodes TListBedBes::codesOf(int datasetRow) const {
  TListBedBesCodes c;
  c.k = text(datasetRow, QStringLiteral("KolCode")).toLongLong();
  c.m = text(datasetRow, QStringLiteral("MoeenCode")).toLongLong();
  c.t1 = text(datasetRow, QStringLiteral("FirstTafCode")).toLongLong();
  c.t2 = text(datasetRow, QStringLiteral("SecondTafCode")).toLongLong();
  return c;
}

// Counts just the rows the grid shows. With visible amounts 500 and 200, the second ticked, the
// totals are 700 and 200. Ticking and hiding single rows adjust these totals without coming back
// here.
void TListBedBes::recalcSums() {
  m_sumMondeh = Money();
  m_sumChecked = Money();
  for (int r : FForm_ListBedBes->VisibleRecords()) {
    const Money a = RowAmount(r);
    m_sumMondeh += a;
    if (IsTicked(r)) m_sumChecked += a;
  }
  writeSums();
}

void TListBedBes::writeSums() {
  TfrmListBedBes* w = FForm_ListBedBes;
  // The combined list's balances are whole Rials; the others as the amount column.
  const QString pattern = FReportKind == lkBedBes ? QStringLiteral("#,##0") : QStringLiteral("#,##0.###");
  w->edSumMondeh->setText(m_sumMondeh.format(pattern));
  w->edSumChecked->setText(m_sumChecked.format(pattern));
  Visible_EditSumChecked();
}

void TListBedBes::Visible_EditSumChecked() {
  TfrmListBedBes* w = FForm_ListBedBes;
  // Goes by the formatted total, not by the number of ticks: in the combined list, ticked balances
  // of 300 and -300 give "0" and the box is hidden.
  const bool show = w->edSumChecked->text() != QLatin1String("0");
  w->edSumChecked->setVisible(show);
  w->lblSumChecked->setVisible(show);
}

// ---------------------------------------------------------------- ticks

void TListBedBes::mergeStoredTicks() {
  const TADOQuery& q = FForm_ListBedBes->ADOQList;
  const int code = q.FieldIndex(QStringLiteral("HesabCode"));
  const int tick = q.FieldIndex(FTick_FieldName);
  // Without both columns the ticks in memory stay as they are.
  if (code < 0 || tick < 0) return;
  for (int r = 0; r < q.RecordCount(); ++r) {
    const QString c = q.Value(r, code).toString();
    if (m_pending.contains(c)) continue;  // changed here and not saved yet
    // Listed accounts take the stored state, and accounts outside the present list keep what they
    // had. That is the difference from ImportCheckedRows, which starts from an empty hash.
    if (q.Value(r, tick).toInt() == 1) FCheckedRows.insert(c, true);
    else FCheckedRows.remove(c);
  }
}

// Starts afresh from the query's tick column and then lays the unsaved changes over it. The row
// filter and the totals follow, as both depend on the finished hash.
void TListBedBes::ImportCheckedRows() {
  const TADOQuery& q = FForm_ListBedBes->ADOQList;
  if (!q.Active()) return;
  FCheckedRows.clear();
  const int code = q.FieldIndex(QStringLiteral("HesabCode"));
  const int tick = q.FieldIndex(FTick_FieldName);
  for (int r = 0; r < q.RecordCount(); ++r)
    if (tick >= 0 && q.Value(r, tick).toInt() == 1) FCheckedRows.insert(q.Value(r, code).toString(), true);
  // changes not saved yet stay as the user left them
  for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
    // The second half of a pending entry is the new state, true for ticked.
    if (it.value().second) FCheckedRows.insert(it.key(), true);
    else FCheckedRows.remove(it.key());
  }
  FForm_ListBedBes->ApplyRowFilter();
  FForm_ListBedBes->GotoVisible(0);
  recalcSums();
  FForm_ListBedBes->DBGridList->viewport()->update();
}

// Changes the tick in both places, the hash the screen reads and the list of unsaved changes. The
// code parts are stored now, because a later search may drop the row they come from. Toggling
// again replaces the entry, so the last state counts. Totals and repainting are left to the
// caller.
void TListBedBes::setTick(int datasetRow, bool ticked) {
  const QString code = text(datasetRow, QStringLiteral("HesabCode"));
  if (ticked) FCheckedRows.insert(code, true);
  else FCheckedRows.remove(code);
  m_pending.insert(code, {codesOf(datasetRow), ticked});
}

void TListBedBes::SetCheckOnRows() {
  TfrmListBedBes* w = FForm_ListBedBes;
  const int r = w->DBGridList->CurrentRecord();
  // A hidden row can still be the grid's current one; it must not be toggled unseen.
  if (r < 0 || !w->ADOQList.Active() || w->DBGridList->isRowHidden(w->DBGridList->CurrentViewRow())) return;
  const Money amount = RowAmount(r);
  // Toggles the row and shifts the ticked total by its amount: unticking 200 out of 700 leaves
  // 500. The row filter is not run, so under a tick option the row stays in view until the filter
  // is next applied.
  if (IsTicked(r)) {
    setTick(r, false);
    m_sumChecked -= amount;
  } else {
    setTick(r, true);
    m_sumChecked += amount;
  }
  writeSums();
  // The current record has not changed, so the grid sends no signal that would refresh the
  // selection colour.
  w->UpdateSelectedColor();
  w->DBGridList->viewport()->update();
}

void TListBedBes::ExportCheckedRows(bool AShowWaiting) {
  TfrmListBedBes* w = FForm_ListBedBes;
  const TADOQuery& q = w->ADOQList;
  // With no open query and no unsaved change there is nothing to send; closing a window that has
  // no list yet ends here.
  if (!q.Active() && m_pending.isEmpty()) return;
  if (AShowWaiting) showWaiting(kMsgSavingTicks);
  try {
    FDeletedIDs.clear();
    // Every listed account gets its row, and so does every account ticked or
    // unticked here that a search has since taken out of the list.
    QVariantList ks, ms, t1s, t2s, ticks;
    // Each account goes out once. Listed rows are added first, so a pending entry for the same
    // account is skipped.
    QSet<QString> done;
    // The five lists grow together, so position i holds the codes and the tick of one account in
    // all of them. The server gets them as parallel arrays.
    const auto add = [&](const QString& code, const TListBedBesCodes& c, bool ticked) {
      if (done.contains(code)) return;
      done.insert(code);
      ks << c.k, ms << c.m, t1s << c.t1, t2s << c.t2, ticks << (ticked ? 1 : 0);
    };
    // Walks the whole result, hidden rows included, and sends a 0 for each unticked account so
    // that ticks taken away are stored as well.
    for (int r = 0; q.Active() && r < q.RecordCount(); ++r) {
      const QString code = text(r, QStringLiteral("HesabCode"));
      add(code, codesOf(r), FCheckedRows.contains(code));
    }
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
      add(it.key(), it.value().first, FCheckedRows.contains(it.key()));
    if (!ks.isEmpty())
      dm().MainADOFun.ExecuteSQLCmd(
          QStringLiteral("SELECT SP_ACC_SaveListTicks(:field, :k::integer[], :m::integer[], :t1::bigint[], "
                         ":t2::bigint[], :tick::smallint[])"),
          dm().MainADOConnection,
          SqlParams{{"field", FTick_FieldName}, {"k", ks}, {"m", ms}, {"t1", t1s}, {"t2", t2s}, {"tick", ticks}});
    // Reached once the save has gone through. If it throws, the changes stay pending for the next
    // attempt.
    m_pending.clear();
    // hidden rows come back
    if (q.Active()) {
      w->ApplyRowFilter();
      recalcSums();
    }
  } catch (...) {
    if (AShowWaiting) closeWaiting();
    throw;
  }
  if (AShowWaiting) closeWaiting();
}

// ---------------------------------------------------------------- hiding, search, filter

void TListBedBes::DeleteRow() {
  TfrmListBedBes* w = FForm_ListBedBes;
  const int r = w->DBGridList->CurrentRecord();
  // The position among the visible rows is noted before the row disappears, since it cannot be
  // worked out afterwards.
  const int pos = w->CurrentVisibleIndex();
  if (r < 0 || pos < 0) return;
  // Hides the row in this window by its ID; the account itself is not deleted. The next
  // ExportCheckedRows clears these IDs and the rows return.
  FDeletedIDs.insert(text(r, QStringLiteral("ID")).toLongLong(), true);
  const Money amount = RowAmount(r);
  m_sumMondeh -= amount;
  // A hidden row gives up its tick as well, and that untick is saved like any other.
  if (IsTicked(r)) {
    setTick(r, false);
    m_sumChecked -= amount;
  }
  writeSums();
  w->ApplyRowFilter();
  const int shown = w->VisibleRecords().size();
  // The row that moved up into the place becomes current. After hiding the last of five rows, pos
  // is 4 and shown is 4, so row 3 is chosen. With none left the argument is -1 and GotoVisible
  // clears the selection.
  w->GotoVisible(pos < shown ? pos : shown - 1);
}

// Searches on the server within the present filter. The text is passed on as parameters with the
// condition. Ticks are not saved first: m_pending carries them over the reload, and hidden rows
// stay hidden.
void TListBedBes::SearchInGrid(const QString& AText) {
  if (AText.isEmpty()) {
    FSQL.SetSearchBoxWhere(QString());
  } else {
    const TextSearch::Condition c = TextSearch::contains(QStringLiteral("HesabName"), AText, QStringLiteral("lb_search"));
    FSQL.SetSearchBoxWhere(c.sql, c.params);
  }
  FillADOQuery(false, false);
}

void TListBedBes::Filter() {
  TMainFilter& f = *FFilter_OBJ;
  // With no program behind OK, ShowFilter's result tells whether the user accepted, and the refill
  // is done here.
  f.Change_OkButton_Program(nullptr);
  if (f.ShowFilter()) {
    f.ExportData(FData);
    FData[dkYearCode] = dm().sFinancialYear_Code;
    // Ticks are saved first, from the rows still loaded, although FData already holds the new
    // values.
    FillADOQuery(true, true);
    updateHeader();
  } else {
    // After a cancel the inputs get back the values the list was filled with, so the next opening
    // starts from what is on screen.
    f.ImportData(FData, false);
  }
}

void TListBedBes::RemoveFilter() {
  TfrmListBedBes* w = FForm_ListBedBes;
  FDeletedIDs.clear();
  // Clearing the box fires textChanged, which would start the timer and load the list a second
  // time. The flag blocks that, and stopping the timer drops a search already waiting.
  w->FCanSearch = false;
  w->edSearch->clear();
  w->TimerSearch->stop();
  w->FCanSearch = true;
  FSQL.SetSearchBoxWhere(QString());
  // Index 0 is the choice for all accounts, so the refill below adds no tick condition.
  FFilter_OBJ->SetRadioFirst(0);
  FFilter_OBJ->ClearFilter(nullptr);
  FFilter_OBJ->ClearData(FData, true, false);
  FillADOQuery(true, true);
  updateHeader();
  Visible_EditSumChecked();
}

// ---------------------------------------------------------------- card, print, Excel

void TListBedBes::ShowAccountCard() {
  TfrmListBedBes* w = FForm_ListBedBes;
  const int r = w->DBGridList->CurrentRecord();
  if (r < 0 || !w->ADOQList.Active() || w->DBGridList->isRowHidden(w->DBGridList->CurrentViewRow())) return;
  // The card's controller belongs to the list and goes with it.
  auto* card = new TAccountCard(this, &dm());
  // The card gets the list's own year, period and cost centre, so it covers the same range as the
  // balance that was clicked. An empty cost centre is passed as "0".
  card->Show_AccountCard_ByParams(accSimple, FData[dkYearCode], text(r, QStringLiteral("KolCode")),
                                  text(r, QStringLiteral("MoeenCode")), text(r, QStringLiteral("FirstTafCode")),
                                  text(r, QStringLiteral("SecondTafCode")),
                                  FData[dkCostCode].isEmpty() ? QStringLiteral("0") : FData[dkCostCode],
                                  text(r, QStringLiteral("HesabName")), FData[dkSDocDate], FData[dkEDocDate]);
}

bool TListBedBes::Print(bool bPreView) {
  TfrmListBedBes* w = FForm_ListBedBes;
  // Tests the loaded rows, not the visible ones.
  if (!w->ADOQList.Active() || w->ADOQList.IsEmpty()) {
    dm().MainGUIFun.Alarm(kMsgNothingToPrint, ErrorMsg);
    return false;
  }
  // One print form is kept at a time, so a pointer obtained earlier from LastPrint() is invalid
  // from here on.
  delete m_print;
  m_print = new TfrmPrintReports(this);
  const TListBedBesKind k = KindOf(FReportKind);
  m_print->sReportFileName = k.templateName;
  // The report loads its own rows from a statement derived from FSQL, so it follows the list's
  // filter, search and order and not the state of the grid.
  FSQL.SetReportQuery(*m_print, 1, false);
  dm().MainADOFun.FillADOQuery(m_print->ADOQList, m_print->sSQLReport, dm().MainADOConnection, m_print->SQLParams);
  if (!m_print->LoadReport(k.templateName)) return false;
  TReport& rep = m_print->frxReportMain;
  rep.SetDataSet(QStringLiteral("RPT_DSList"), m_print->ADOQList);
  rep.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  rep.SetMemoLiteral(QStringLiteral("memoSDate"), FData[dkSDocDate]);
  rep.SetMemoLiteral(QStringLiteral("memoEDate"), FData[dkEDocDate]);
  // Falls back on the report's own date when the shared date object has not been created.
  const QString today = Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ ? Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate()
                                                                      : TReport::Today();
  rep.SetMemoLiteral(QStringLiteral("memoToDay"), today);
  const bool cost = FData[dkCostCode] != QLatin1String("0") && !FData[dkCostCode].isEmpty();
  rep.SetMemoLiteral(QStringLiteral("memoCostCenter"), cost ? FData[dkCostName] + QLatin1Char(' ') : QString());
  rep.SetVisible(QStringLiteral("memoCostCenter"), cost);
  rep.SetVisible(QStringLiteral("lblCostCenter"), cost);
  if (bPreView) {
    rep.ShowReport(w);
    return true;
  }
  return rep.DesignReport(w);
}

bool TListBedBes::ExportTableToExcel() {
  // As with the print form, the exporter of the previous run goes first, and pointers from
  // LastExcel() go with it.
  delete m_excel;
  m_excel = new TExcelOprations_Thread(this);
  // Captions and fields pair up by position, fourteen of each: the seventh caption heads Mondeh,
  // the signed balance, in all three lists. A column added to one has to be added at the same
  // place in the other.
  const QStringList captions = {
      QStringLiteral("کد کل"),     QStringLiteral("کد معیین"),      QStringLiteral("کد تفصیلی اول"),
      QStringLiteral("کد تفصیلی دوم"), QStringLiteral("نام حساب"),   QStringLiteral("کد حساب"),
      QStringLiteral("مانده"),     QStringLiteral("آخرین بدهکاری"), QStringLiteral("آخرین بستانکاری"),
      QStringLiteral("وضعیت"),     QStringLiteral("تلفن"),          QStringLiteral("موبایل"),
      QStringLiteral("آدرس"),      QStringLiteral("سایر")};
  // the query's first fourteen columns, with the status word under "وضعیت" rather than its code
  const QStringList fields = {
      QStringLiteral("KolCode"),  QStringLiteral("MoeenCode"), QStringLiteral("FirstTafCode"),    QStringLiteral("SecondTafCode"),
      QStringLiteral("HesabName"), QStringLiteral("HesabCode"), QStringLiteral("Mondeh"),         QStringLiteral("LastBed"),
      QStringLiteral("LastBes"),  QStringLiteral("TypeName_BedBes"), QStringLiteral("Telephone"), QStringLiteral("Mobile"),
      QStringLiteral("CAddress"), QStringLiteral("Comment")};
  return FSQL.ExportToExcel(*m_excel, QStringLiteral("لیست بدهکاران"), captions, dm().MainADOConnection, fields, 1,
                            false);
}

// ---------------------------------------------------------------- waiting window

void TListBedBes::showWaiting(const QString& caption) { FFilter_OBJ->ShowWaiting(FForm_ListBedBes, false, caption); }

// Every showWaiting in this class is matched by this call on the normal and on the failing path.
void TListBedBes::closeWaiting() { FFilter_OBJ->CloseWaiting(); }
