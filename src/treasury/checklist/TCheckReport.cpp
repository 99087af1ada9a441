/*
 * Builds, shows, prints and exports the check lists from a statement kept in tsql and a filter
 * kept in State. OpenList or OpenDocumentList sets the main query, creates the window and calls
 * FillADOQuery, which reads the CheckIDs through readKeys and the totals through refreshSums. Both
 * rebuild the conditions from State and lstTicked first, so a change to either reaches the list
 * only with the next read. Searching and sorting read the keys again but keep the flags written by
 * the toggles. Printing and Excel work on a copy of tsql whose column list is widened.
 */
#include "checklist/TCheckReport.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTableView>

#include "checkfilter/TfrmFilterCheckList.h"
#include "checklist/TfrmCheckList.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "date/TDateCls.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "forms/THeaderBoxPanel.h"
#include "forms/TPagedListModel.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"
#include "ras/TRasGiri.h"
#include "report/TReport.h"
#include "report/TfrmInputDate.h"
#include "report/TfrmPrintReports.h"
#include "date/TEditDate2.h"

namespace {

bool isZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }
// Blank text gives 0, and so does text that is not a number, because toLongLong returns 0 on
// failure.
qint64 num(const QString& v) { return isZero(v) ? 0 : v.trimmed().toLongLong(); }

const QString kColumns = QStringLiteral("*");
// Reads the full rows for a set of CheckIDs. It has no ORDER BY of its own; the list's order is
// set in the key statement that readKeys builds.
const QString kPageQuery =
    QStringLiteral("SELECT * FROM FUN_PM_CheckLists() WHERE CheckID = ANY(:ids::bigint[])");

const QString kNoPrint = QStringLiteral("چکی برای چاپ وجود ندارد!");
const QString kNoTik = QStringLiteral("چک تیک خورده ندارید!");

// The grid's fields the list can be sorted by (never text from outside).
bool sortable(const QString& field) {
  // The names must match the model's field names exactly, since an accepted one is joined into
  // ORDER BY as text and cannot be bound as a value.
  static const QStringList f{"Check_ROW", "Check_Number", "Sayad_Number", "SarResid_Date", "Check_Money",
                             "HesabName",  "CALCStatus",   "Sodor_Date",   "Sanad_Num",     "AccountNumber",
                             "IsSabt",     "Active"};
  return f.contains(field);
}

}  // namespace

TCheckReport::TReFilter TCheckReport::ReFilter = [](QWidget* parent, TCheckFilterState& state,
                                                    const TCheckFilterState& defaults) {
  // Only the four range bounds of the defaults are handed to the dialog; the dialog edits the
  // caller's state directly, so callers that must survive a cancel pass a copy.
  TfrmFilterCheckList d(parent);
  TCheckFilterDefaults y;
  y.SDate = defaults.SDate, y.EDate = defaults.EDate, y.SRow = defaults.SRow, y.ERow = defaults.ERow;
  d.SetDefaults(y);
  return d.Execute(state);
};
std::function<QString(const QString&)> TCheckReport::AskRasBaseDate = [](const QString& title) {
  TfrmInputDate d;
  d.PrepareEdit(title, QStringLiteral(" تاریخ مبنا:"), false, true, QString());
  // Either sign of acceptance is enough: the dialog counts as cancelled only when exec was not
  // accepted and bResult is false too.
  if (d.exec() != QDialog::Accepted && !d.bResult) return QString();
  return d.edDate1->GetDateValue();
};

const TCheckKindInfo& CheckKindInfo(TCheckList kind) {
  // Built once, on the first call. Rows are found by position, so the add calls must stay in the
  // order of TCheckList: the fourth call is row 3, clSareHesab. A new kind in the middle would
  // also shift the fixed indexes used below.
  static const QList<TCheckKindInfo> rows = [] {
    const QString owner = QStringLiteral("صاحب چک"), payee = QStringLiteral("گیرنده چک");
    const QString odat = QStringLiteral(" تاریخ عودت:"), vagozar = QStringLiteral(" واگذار به:");
    QList<TCheckKindInfo> r;
    auto add = [&](const char* cond, const char* title, QString date, QString acc, const QString& col,
                   const char* tpl) {
      TCheckKindInfo i;
      i.condition = QString::fromUtf8(cond);
      i.title = QString::fromUtf8(title);
      i.actionDateCaption = date;
      i.actionAccountCaption = acc;
      i.accountColumn = col;
      i.templateName = QString::fromUtf8(tpl);
      r << i;
    };
    // Statuses 7 and 8 are also the whole condition of rows 6 and 7, so one check can appear here
    // and in one of those lists.
    add("((Check_Kind = 1) AND (Check_Status in (1,7,8)))", "لیست چک ها دریافتی نزد صندوق", {}, {}, owner,
        "CheckListInSandogh.fr3");
    add("((Check_Kind = 1))", "لیست چک های دریافتنی", {}, {}, owner, "CheckListDaryaftani.fr3");
    add("((Check_Kind = 2))", "لیست چک های پرداختنی", {}, {}, payee, "CheckListPardakhtani.fr3");
    add("((Check_Kind = 1) AND (Check_Status = 3))", "لیست چک های سرحساب گذاشته شده",
        QStringLiteral(" تاریخ سر حساب:"), QStringLiteral(" سرحساب:"), owner, "CheckListSareHesab.fr3");
    add("((Check_Kind = 1) AND (Check_Status = 5))", "لیست چک های دریافتنی برگشتنی",
        QStringLiteral(" تاریخ برگشت:"), {}, owner, "CheckListDaryaftBargashtani.fr3");
    add("((Check_Kind = 1) AND (Check_Status = 6))", "لیست چک های دریافتنی عودت شده", odat, {}, owner,
        "CheckListDaryaftOdat.fr3");
    add("((Check_Kind = 1) AND (Check_Status = 7))", "لیست چک های دریافتنی عودت از سرحساب", odat, vagozar, owner,
        "CheckListDaryaftOdat_SareHesab.fr3");
    add("((Check_Kind = 1) AND (Check_Status = 8))", "لیست چک های دریافتنی عودت از واگذاری", odat, vagozar, owner,
        "CheckListDaryaftOdat_Vagozari.fr3");
    add("((Check_Kind = 1) AND (Check_Status = 4))", "لیست چک های دریافتنی واگذار شده",
        QStringLiteral(" تاریخ واگذاری:"), vagozar, payee, "CheckListDaryaftVagozar.fr3");
    add("((Check_Kind = 1) AND (Check_Status = 2))", "لیست چک های دریافتنی وصول شده", QStringLiteral(" تاریخ وصول:"),
        QStringLiteral(" وصول به:"), owner, "CheckListDaryaftVosol.fr3");
    add("((Check_Kind = 2) AND (Check_Status = 4))", "لیست چک های پرداختنی عودت شده", odat, {}, payee,
        "CheckListPardakhtOdat.fr3");
    add("((Check_Kind = 2) AND (Check_Status = 2))", "لیست چک های پرداختنی پاس شده", QStringLiteral(" تاریخ پاس:"),
        {}, payee, "CheckListPardakhtPas.fr3");
    add("((Check_Kind = 2) AND (Check_Status = 3))", "لیست چک های پرداختنی برگشتنی", QStringLiteral(" تاریخ برگشت:"),
        {}, payee, "CheckListPardakhtBargashtani.fr3");
    r[1].statusColumn = r[2].statusColumn = true;
    r[1].activeChoice = r[2].activeChoice = true;
    // The actions leave a cashed, endorsed, bounced or returned check inactive,
    // so those lists show every check of their state; the lists of open
    // states show the active ones.
    for (int k = 4; k <= 12; ++k) r[k].defaultActive = acAll;
    // These four rows are the ones with Check_Kind = 2; without the row section, ShowCheckList
    // disables that input and sets the row range to 0.
    for (int k : {2, 10, 11, 12}) r[k].rowSection = false;
    return r;
  }();
  return rows[int(kind) >= 0 && int(kind) <= 12 ? int(kind) : 0];
}

TCheckReport::TCheckReport(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  // The filter is a child of this object and is deleted with it, unlike the list window, which the
  // destructor deletes itself.
  FFilter_OBJ = new TMainFilter(this);
}

TCheckReport::~TCheckReport() { delete frmCheckList.data(); }

// A voucher passes its own data module, so its list reads through that voucher's connection; with
// none given the global DMMain is used.
TDMMain& TCheckReport::dm() const { return m_dm ? *m_dm : *DMMain; }

QString TCheckReport::MainQuery(TCheckList kind, TActivateCheck active) {
  QString a;
  if (active == acActive) a = QStringLiteral("AND (Active = 1)");
  else if (active == acNotActive) a = QStringLiteral("AND (Active = 0)");
  // The opening words up to FROM are searched for literally by refreshSums, Btn_Print and
  // Btn_Excel to swap the column list. Change them here, in OpenDocumentList and in those three
  // together, or the replacement quietly does nothing. For clSareHesab with acActive the condition
  // reads ((Check_Kind = 1) AND (Check_Status = 3)) AND (Active = 1); acAll adds nothing after the
  // kind's condition.
  return QStringLiteral("SELECT CheckID, Check_Number FROM FUN_PM_CheckLists() WHERE %1 %2")
      .arg(CheckKindInfo(kind).condition, a);
}

TCheckFilterState TCheckReport::DefaultState() const {
  TCheckFilterState s;
  TADOQuery q;
  // MIN and MAX without GROUP BY return one row even for a year with no checks, with NULL in each
  // column, so the blank values are handled below and not by IsEmpty alone.
  dm().MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT MIN(SarResid_Date) AS SD, MAX(SarResid_Date) AS ED, MIN(Check_ROW) AS SR, "
                     "MAX(Check_ROW) AS ER FROM tbl_Check WHERE YearCode = :y"),
      dm().MainADOConnection, {{"y", num(dm().sFinancialYear_Code)}});
  if (!q.IsEmpty()) {
    s.SDate = q.FieldByName(QStringLiteral("SD")).AsString().trimmed();
    s.EDate = q.FieldByName(QStringLiteral("ED")).AsString().trimmed();
    const QString sr = q.FieldByName(QStringLiteral("SR")).AsString().trimmed();
    const QString er = q.FieldByName(QStringLiteral("ER")).AsString().trimmed();
    // A missing row bound becomes "0", the same value that Btn_Filter stores for a blank one.
    s.SRow = sr.isEmpty() ? QStringLiteral("0") : sr;
    s.ERow = er.isEmpty() ? QStringLiteral("0") : er;
  }
  return s;
}

void TCheckReport::BuildFilter(TSQL& sql, const TCheckFilterState& s, const QSet<qint64>& ticks) {
  // Clearing first lets this run before each read without piling up conditions. The tick condition
  // has to come after FFilter is assigned, as the assignment would overwrite it.
  sql.ClearFilter();
  const TCheckFilterSql f = CheckFilterConditions(s);
  sql.FFilter = f.sql;
  sql.FFilterParams = f.params;
  // the ticks are this window's own, bound as an array
  QVariantList ids;
  for (qint64 id : ticks) ids << id;
  // With no ticks the array is empty: tsChecked then matches no check, and tsUnChecked matches
  // them all.
  if (s.Tik == tsChecked) sql.AddFilter(QStringLiteral("CheckID = ANY(:tiks::bigint[])"), {{"tiks", ids}});
  else if (s.Tik == tsUnChecked)
    sql.AddFilter(QStringLiteral("NOT (CheckID = ANY(:tiks::bigint[]))"), {{"tiks", ids}});
}

void TCheckReport::ShowCheckList(TCheckList AKind) {
  const TCheckKindInfo& info = CheckKindInfo(AKind);
  TMainFilter* f = FFilter_OBJ;
  f->OrganizeFilterInputs(info.title, {ieOptions, ieCheckBox, ieCheckSaresid, ieCheckRow}, {}, {}, {},
                          TMainFilter::DefaultColor());
  f->ChangeOrdering({ieCheckSaresid, ieCheckRow, ieOptions, ieCheckBox});
  f->ChangeVisibility(ieCheckSaresid, true, true);
  f->ChangeVisibility(ieOptions, true, true);
  f->FillCheckBox({QStringLiteral("چک های فعال"), QStringLiteral("چک های غیر فعال")});
  // The boxes start with active on and inactive off, which means acActive if the user leaves them
  // alone.
  f->SetCheckBox(QStringLiteral("1"), 0);
  f->SetCheckBox(QStringLiteral("0"), 1);
  f->EnableInput(ieCheckBox, info.activeChoice);
  f->EnableInput(ieCheckRow, info.rowSection);
  if (!f->ShowFilter(QString(), QColor())) return;
  TCheckFilterState s;
  f->GetCheckRow(s.SRow, s.ERow);
  f->GetCheckSaresid(s.SDate, s.EDate);
  // The disabled row input may still hold values, so the range is set to 0 rather than taken from
  // it.
  if (!info.rowSection) s.SRow = s.ERow = QStringLiteral("0");
  TActivateCheck active = info.defaultActive;
  if (info.activeChoice) {
    QString a, n;
    f->GetCheckBox(a, 0);
    f->GetCheckBox(n, 1);
    const bool act = a == QLatin1String("1"), inact = n == QLatin1String("1");
    // Both boxes on, or both off, means acAll: a user who clears both sees every check of the
    // kind, not an empty list.
    active = act && !inact ? acActive : (!act && inact ? acNotActive : acAll);
  }
  if (!OpenList(AKind, s, active)) return;
  frmCheckList->setWindowState(Qt::WindowMaximized);
  frmCheckList->exec();
}

bool TCheckReport::OpenList(TCheckList AKind, const TCheckFilterState& AState, TActivateCheck AActive) {
  Kind = AKind;
  State = AState;
  Active = AActive;
  // Of the given state, the tick, Sayad and return choices are reset here, so a caller cannot open
  // the list with them already set.
  State.Tik = tsUnknown;
  State.Sayad = ssAll;
  State.Odat = octAll;
  bDocumentMode = false;
  lstTicked.clear();
  tsql = TSQL();
  tsql.FMainQuery_First = MainQuery(Kind, Active);
  tsql.FOrderBy = QStringLiteral("ORDER BY SarResid_Date, CheckID");
  // An earlier window goes first. frmCheckList is a QPointer, so it is null if that window is
  // already gone, and deleting null does nothing.
  delete frmCheckList.data();
  frmCheckList = new TfrmCheckList(this);
  // Needs the window made just above: FillADOQuery returns at once without one.
  FillADOQuery();
  shapeWindow();
  return true;
}

void TCheckReport::shapeWindow() {
  TfrmCheckList* f = frmCheckList;
  if (!f) return;
  const TCheckKindInfo& info = CheckKindInfo(Kind);
  f->pnlDetails->hide();
  f->setWindowTitle(info.title);
  // Cuts the first 11 characters, the words common to the kinds' titles, so the heading shows just
  // what sets the kind apart. A new title must keep a lead of that length.
  f->lblTitle->setText(info.title.mid(11));
  f->lblActionDate->setText(info.actionDateCaption);
  f->lblActionDate->setVisible(!info.actionDateCaption.isEmpty());
  f->edActionDate->setVisible(!info.actionDateCaption.isEmpty());
  f->lblActHesab->setText(info.actionAccountCaption);
  f->lblActHesab->setVisible(!info.actionAccountCaption.isEmpty());
  f->edActHesab->setVisible(!info.actionAccountCaption.isEmpty());
  f->SetAccountColumnTitle(info.accountColumn);
  f->SetStatusColumnVisible(info.statusColumn);
  f->popActive->setEnabled(Kind != clInSanogh);
  f->ShowRanges(State.SDate, State.EDate, State.SRow, State.ERow);
}

void TCheckReport::readKeys(qint64 keepKey) {
  TfrmCheckList* f = frmCheckList;
  BuildFilter(tsql, State, lstTicked);
  // The clicked sort goes into a copy, so tsql keeps its due-date order, which printing and Excel
  // then use whatever column was clicked.
  TSQL keys = tsql;
  // CheckID breaks ties, so equal values keep one fixed order between reads. A descending sort on
  // Check_Money gives ORDER BY Check_Money DESC, CheckID.
  if (!m_orderField.isEmpty())
    keys.FOrderBy = QStringLiteral("ORDER BY ") + m_orderField + (m_orderDesc ? QStringLiteral(" DESC") : QString()) +
                    QStringLiteral(", CheckID");
  const TSQLStatement st = keys.GetStatement(1, false);
  f->Model->Open(dm().MainADOConnection, st.sql, st.params, kPageQuery);
  // Goes back to the check with keepKey if it is still listed. A key of -1, or one now filtered
  // out, leads to the first row.
  const int at = keepKey >= 0 ? f->Model->FindKey(keepKey) : -1;
  f->GotoRow(at >= 0 ? at : 0);
}

QList<qint64> TCheckReport::tickList() const { return QList<qint64>(lstTicked.begin(), lstTicked.end()); }

void TCheckReport::refreshSums() {
  TfrmCheckList* f = frmCheckList;
  BuildFilter(tsql, State, lstTicked);
  TSQL sums = tsql;
  QVariantList ids;
  for (qint64 id : lstTicked) ids << id;
  // The sums run over the same conditions as the list, so a ticked check that the filter hides is
  // not counted. With listed checks of 100, 200 and 300 and the second one ticked, SumTotal is
  // 600, SumChecked 200, CountTik 1 and RowCount 3.
  sums.FMainQuery_First = tsql.FMainQuery_First;
  sums.FMainQuery_First.replace(
      QStringLiteral("SELECT CheckID, Check_Number FROM"),
      QStringLiteral("SELECT COALESCE(SUM(Check_Money), 0) AS SumTotal, "
                     "COALESCE(SUM(Check_Money) FILTER (WHERE CheckID = ANY(:sumtiks::bigint[])), 0) AS SumChecked, "
                     "COUNT(*) FILTER (WHERE CheckID = ANY(:sumtiks::bigint[])) AS CountTik, COUNT(*) AS RowCount FROM"));
  sums.FMainQuery_FirstParams = tsql.FMainQuery_FirstParams;
  // The ticks get a second name here because the filter may already bind them as tiks in the same
  // statement.
  sums.FMainQuery_FirstParams.add(QStringLiteral("sumtiks"), ids);
  const TSQLStatement st = sums.GetStatement(1, true);
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, st.sql, dm().MainADOConnection, st.params);
  const Money total = Money::fromVariant(q.FieldByName(QStringLiteral("SumTotal")).AsString());
  const Money checked = Money::fromVariant(q.FieldByName(QStringLiteral("SumChecked")).AsString());
  sSumTotal = total.format(QStringLiteral("#,0"));
  sSumChecked = checked.format(QStringLiteral("#,0"));
  sCountTik = q.FieldByName(QStringLiteral("CountTik")).AsString();
  iRowCount = q.FieldByName(QStringLiteral("RowCount")).AsString().toInt();
  // The members are set before this test, as Btn_Print relies on iRowCount and sCountTik and not
  // on the window's boxes.
  if (!f) return;
  f->edSumTotal->setText(sSumTotal);
  f->edSumChecked->setText(sSumChecked);
  f->edCountTik->setText(sCountTik);
  f->pnlTik->setVisible(sSumChecked != QLatin1String("0"));
}

void TCheckReport::FillADOQuery() {
  if (!frmCheckList) return;
  // The rows are about to be read afresh with the stored flags, so the values remembered from the
  // toggles are no longer needed.
  m_active.clear();
  m_sabt.clear();
  readKeys(-1);
  refreshSums();
}

QString TCheckReport::CurrentField(const QString& field) const {
  TfrmCheckList* f = frmCheckList;
  if (!f) return QString();
  const int row = f->CurrentRow();
  if (row < 0) return QString();
  // The two flags go through RowActive and RowSabt, because the model's row still holds the value
  // from before a toggle.
  if (field.compare(QLatin1String("Active"), Qt::CaseInsensitive) == 0)
    return RowActive(row) ? QStringLiteral("1") : QStringLiteral("0");
  if (field.compare(QLatin1String("IsSabt"), Qt::CaseInsensitive) == 0)
    return RowSabt(row) ? QStringLiteral("1") : QStringLiteral("0");
  const QVariant v = f->Model->Field(row, field);
  return v.isNull() ? QString() : v.toString();
}

bool TCheckReport::RowActive(int row) const {
  const qint64 id = frmCheckList->Model->Key(row);
  // Uses the window without testing for it, so callers must make sure that one exists, as
  // CurrentField and ToggleActive do.
  if (m_active.contains(id)) return m_active.value(id) == 1;
  return frmCheckList->Model->Field(row, QStringLiteral("Active")).toInt() == 1;
}

bool TCheckReport::RowSabt(int row) const {
  const qint64 id = frmCheckList->Model->Key(row);
  if (m_sabt.contains(id)) return m_sabt.value(id) == 1;
  return frmCheckList->Model->Field(row, QStringLiteral("IsSabt")).toInt() == 1;
}

QStringList TCheckReport::ColumnValues(const QString& field) const {
  QStringList out;
  if (!frmCheckList) return out;
  const TPagedListModel* m = frmCheckList->Model;
  for (int r = 0; r < m->rowCount(); ++r) out << m->Field(r, field).toString().trimmed();
  return out;
}

void TCheckReport::TikRow(bool bNext) {
  TfrmCheckList* f = frmCheckList;
  if (!f) return;
  const int row = f->CurrentRow();
  if (row >= 0) {
    const qint64 id = f->Model->Key(row);
    if (lstTicked.contains(id)) lstTicked.remove(id);
    else lstTicked.insert(id);
    // The ticks live outside the model, so the view has to be told to repaint the row.
    emit f->Model->dataChanged(f->Model->index(row, 0), f->Model->index(row, f->Model->columnCount() - 1));
    // On the last row the cursor stays where it is instead of running past the end.
    if (bNext) f->GotoRow(qMin(row + 1, f->Model->rowCount() - 1));
  }
  refreshSums();
}

void TCheckReport::ToggleActive() {
  TfrmCheckList* f = frmCheckList;
  // The list of checks on hand does not allow this toggle; shapeWindow disables the popup for the
  // same kind.
  if (!f || (Kind == clInSanogh && !bDocumentMode)) return;
  const int row = f->CurrentRow();
  if (row < 0) return;
  const qint64 id = f->Model->Key(row);
  const int v = RowActive(row) ? 0 : 1;
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE tbl_Check SET Active = :v WHERE CheckID = :id"),
                                dm().MainADOConnection, {{"v", v}, {"id", id}});
  // The new flag is remembered only after the update has run, and the row is not read again. A
  // check made inactive therefore stays visible in a list of active checks until the keys are next
  // read.
  m_active[id] = v;
  emit f->Model->dataChanged(f->Model->index(row, 0), f->Model->index(row, f->Model->columnCount() - 1));
}

void TCheckReport::ToggleSayad() {
  TfrmCheckList* f = frmCheckList;
  if (!f) return;
  const int row = f->CurrentRow();
  if (row < 0) return;
  const qint64 id = f->Model->Key(row);
  const int v = RowSabt(row) ? 0 : 1;
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE tbl_Check SET IsSabt = :v WHERE CheckID = :id"),
                                dm().MainADOConnection, {{"v", v}, {"id", id}});
  m_sabt[id] = v;
  emit f->Model->dataChanged(f->Model->index(row, 0), f->Model->index(row, f->Model->columnCount() - 1));
}

void TCheckReport::Btn_Filter() {
  if (!ReFilter || !frmCheckList) return;
  // The dialog works on a copy, so cancelling leaves State and the list as they were.
  TCheckFilterState s = State;
  if (!ReFilter(frmCheckList, s, DefaultState())) return;
  if (isZero(s.SRow)) s.SRow = QStringLiteral("0");
  if (isZero(s.ERow)) s.ERow = QStringLiteral("0");
  if (s.Money.trimmed().isEmpty()) s.Money = QStringLiteral("0");
  State = s;
  frmCheckList->ShowRanges(State.SDate, State.EDate, State.SRow, State.ERow);
  FillADOQuery();
  // the box is emptied without a search: its condition stays until it changes again
  bCanSearch = false;
  frmCheckList->edSearch->clear();
  bCanSearch = true;
}

void TCheckReport::RemoveFilter() {
  const TCheckFilterState d = DefaultState();
  TCheckFilterState s;
  s.SDate = d.SDate;
  s.EDate = d.EDate;
  s.SRow = d.SRow;
  s.ERow = d.ERow;
  // The tick choice outlives the reset, while fields not copied here, such as the Sayad and return
  // choices, go back to their defaults.
  s.Tik = State.Tik;
  State = s;
  bCanSearch = false;
  if (frmCheckList) frmCheckList->edSearch->clear();
  bCanSearch = true;
  // With bCanSearch off, clearing the box does not reach the search code, so the condition is
  // removed here by hand; the list is then read once, by FillADOQuery below, instead of twice.
  tsql.SetSearchBoxWhere(QString());
  if (frmCheckList) frmCheckList->ShowRanges(State.SDate, State.EDate, State.SRow, State.ERow);
  FillADOQuery();
}

bool TCheckReport::Btn_Print(bool bPreview, bool bTik) {
  // This is the count from the last refreshSums, so an empty list is refused before the print form
  // is built.
  if (iRowCount == 0) {
    dm().MainGUIFun.Alarm(kNoPrint, ErrorMsg);
    return false;
  }
  TfrmPrintReports form(this);
  if (!form.LoadReport(CheckKindInfo(Kind).templateName)) return false;
  if (bTik) {
    if (sCountTik == QLatin1String("0") || lstTicked.isEmpty()) {
      dm().MainGUIFun.Alarm(kNoTik, ErrorMsg);
      return false;
    }
    // The choice is stored in State, so the window itself also narrows to the ticked checks and
    // stays so after printing.
    State.Tik = tsChecked;
    FillADOQuery();
  }
  BuildFilter(tsql, State, lstTicked);
  TSQL print = tsql;
  print.FMainQuery_First.replace(QStringLiteral("SELECT CheckID, Check_Number FROM"), QStringLiteral("SELECT * FROM"));
  if (bDocumentMode) print.FOrderBy = QStringLiteral("ORDER BY SarResid_Date, CheckID");
  // Has to come before the next call, which runs the statement and parameters held by the form.
  print.SetReportQuery(form, 1, false);
  dm().MainADOFun.FillADOQuery(form.ADOQList, form.sSQLReport, dm().MainADOConnection, form.SQLParams);
  TReport& rep = form.frxReportMain;
  rep.SetDataSet(QStringLiteral("RPT_DSList"), form.ADOQList);
  rep.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  rep.SetMemoLiteral(QStringLiteral("memoSDate"), State.SDate);
  rep.SetMemoLiteral(QStringLiteral("memoEDate"), State.EDate);
  // Today's date comes from the shared date object when there is one, otherwise from the report
  // class.
  const QString today = Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ ? Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate()
                                                                      : TReport::Today();
  rep.SetMemoLiteral(QStringLiteral("memoToDay"), today);
  rep.SetMemoLiteral(QStringLiteral("memoSRow"), State.SRow);
  rep.SetMemoLiteral(QStringLiteral("memoERow"), State.ERow);
  if (bPreview) {
    rep.ShowReport(frmCheckList);
    return true;
  }
  return rep.DesignReport(frmCheckList);
}

bool TCheckReport::Btn_Excel() {
  // Made on the first export and reused after that; as a child of this object it is deleted with
  // it.
  if (!FExcel) FExcel = new TExcelOprations_Thread(this);
  const QStringList captions{
      QStringLiteral("ردیف"),     QStringLiteral("شماره چک"),     QStringLiteral("شماره صیادی"),
      QStringLiteral("تاریخ صدور"), QStringLiteral("تاریخ سر رسید"), QStringLiteral("مبلغ"),
      QStringLiteral("نام حساب"),  QStringLiteral("شماره سند"),     QStringLiteral("فعال/غیرفعال"),
      QStringLiteral("شرح چک"),   QStringLiteral("نام بانک"),      QStringLiteral("شماره حساب"),
      QStringLiteral("تاریخچه")};
  // Captions and fields are paired by position, 13 of each, so a column must be added or moved in
  // both lists at the same place.
  const QStringList fields{
      QStringLiteral("Check_ROW"),  QStringLiteral("Check_Number"), QStringLiteral("Sayad_Number"),
      QStringLiteral("Sodor_Date"), QStringLiteral("SarResid_Date"), QStringLiteral("Check_Money"),
      QStringLiteral("HesabName"),  QStringLiteral("Sanad_Num"),     QStringLiteral("Actrive_Fars"),
      QStringLiteral("Comment"),    QStringLiteral("BankName"),      QStringLiteral("AccountNumber"),
      QStringLiteral("CheckHistory")};
  BuildFilter(tsql, State, lstTicked);
  TSQL excel = tsql;
  excel.FMainQuery_First.replace(QStringLiteral("SELECT CheckID, Check_Number FROM"), QStringLiteral("SELECT * FROM"));
  if (bDocumentMode) excel.FOrderBy = QStringLiteral("ORDER BY SarResid_Date, CheckID");
  return excel.ExportToExcel(*FExcel, CheckKindInfo(Kind).title, captions, dm().MainADOConnection, fields);
}

QString TCheckReport::Rasgiri(bool bAllChecks) {
  TfrmCheckList* f = frmCheckList;
  if (!f) return QString();
  const QString base = AskRasBaseDate ? AskRasBaseDate(bAllChecks ? QStringLiteral("راس گیری از همه ی چک ها")
                                                                  : QStringLiteral("راس گیری از چک های انتخابی"))
                                      : QString();
  // An empty date means the question was cancelled, and then nothing is computed or shown.
  if (base.isEmpty()) return QString();
  TRasGiri ras;
  // Rows are normally read a screenful at a time, so the rest are fetched before the loop walks
  // over the list.
  f->Model->FetchAll();
  for (int r = 0; r < f->Model->rowCount(); ++r) {
    if (!bAllChecks && !lstTicked.contains(f->Model->Key(r))) continue;
    // The row number passed on starts at 1, and the number is the place in the list, so ticking
    // only rows 2 and 5 passes 2 and 5.
    ras.AddCheck(r + 1, Money::fromVariant(f->Model->Field(r, QStringLiteral("Check_Money"))),
                 f->Model->Field(r, QStringLiteral("SarResid_Date")).toString().trimmed(), QString());
  }
  const QString text = QStringLiteral("راس: ") + ras.Ras_Text(base, 0);
  dm().MainGUIFun.Alarm(text, InfoMsg);
  return text;
}

void TCheckReport::SearchCheck(const QString& text) {
  if (!bCanSearch || !frmCheckList) return;
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    tsql.SetSearchBoxWhere(QString());
  } else {
    const auto n = TextSearch::startsWith(QStringLiteral("Check_Number"), t, QStringLiteral("snum"));
    const auto s = TextSearch::startsWith(QStringLiteral("Sayad_Number"), t, QStringLiteral("ssayad"));
    // the name through the chart's few matching accounts, not by naming every listed check
    const auto h = TextSearch::contains(QStringLiteral("HesabName"), t, QStringLiteral("sname"));
    // The three conditions share one statement, which is why each was given its own parameter
    // name. Typing 12 finds check or Sayad numbers that start with 12 and accounts whose name
    // contains 12.
    SqlParams p = n.params;
    for (const auto& x : {s.params, h.params}) p.append(x);
    tsql.SetSearchBoxWhere(n.sql + QStringLiteral(" OR ") + s.sql +
                               QStringLiteral(" OR (Account_K, Account_M, Account_Taf1, Account_Taf2) IN "
                                              "(SELECT N.Kol, N.Moeen, N.FirstTafsili, N.SecondTafsili FROM "
                                              "VW_HCodeTotal AS N WHERE ") +
                               h.sql + QStringLiteral(")"),
                           p);
  }
  // Reads the keys directly instead of through FillADOQuery, so the remembered flags stay; they
  // still match what was last written.
  readKeys(-1);
  refreshSums();
}

void TCheckReport::TitleClick(int column) {
  TfrmCheckList* f = frmCheckList;
  // Column 0 cannot be sorted by.
  if (!f || column <= 0 || column >= f->Model->Columns().size()) return;
  const QString field = f->Model->Columns()[column].field;
  if (!sortable(field)) return;
  // Must run before m_orderField is replaced, as it compares the old field with the new one. A
  // first click on a column sorts ascending, a second one descending, and a click on another
  // column starts ascending again.
  m_orderDesc = (m_orderField == field) ? !m_orderDesc : false;
  m_orderField = field;
  f->Model->SetMarkedColumn(column, QColor(0xC0, 0xC0, 0xC0));
  const int row = f->CurrentRow();
  // The sums are not read again, since a new order changes none of them; the current check stays
  // selected.
  readKeys(row >= 0 ? f->Model->Key(row) : -1);
}

void TCheckReport::ShowChecksInDocument(const QString& ASanadID, int iSanadHeight) {
  if (!OpenDocumentList(ASanadID)) return;
  TfrmCheckList* f = frmCheckList;
  // Takes half the voucher's height but at least 200: a height of 900 gives 450 with the top at
  // 440, and 300 gives 200 with the top at 190.
  const int h = qMax(200, iSanadHeight / 2);
  const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                     : QRect(0, 0, 1600, 1000);
  f->setGeometry(0, h - 10, screen.width(), h);
  f->exec();
}

bool TCheckReport::OpenDocumentList(const QString& ASanadID) {
  bDocumentMode = true;
  sSanadID = ASanadID;
  // The query below takes checks of both kinds; this kind supplies the print template and the
  // Excel title, and keeps ToggleActive available.
  Kind = clDaryaft;
  State = TCheckFilterState();
  lstTicked.clear();
  tsql = TSQL();
  // The always-true condition gives the voucher condition added below a WHERE to follow with its
  // AND.
  tsql.FMainQuery_First = QStringLiteral("SELECT CheckID, Check_Number FROM FUN_PM_CheckLists() WHERE (1=1)");
  tsql.FOrderBy = QStringLiteral("ORDER BY SarResid_Date, CheckID");
  delete frmCheckList.data();
  frmCheckList = new TfrmCheckList(this);
  BuildFilter(tsql, State, lstTicked);
  // the voucher's own checks: its lines carry their GUIDs
  tsql.FMainQuery_First += QStringLiteral(
      " AND CheckGUID IN (SELECT D.CheckGUID FROM tbl_Document_Detail AS D WHERE D.SanadID = :sanad)");
  // Bound beside the main query and not in the filter, so BuildFilter, which runs again on each
  // read, does not drop it. A blank voucher number is bound as 0.
  tsql.FMainQuery_FirstParams = {{"sanad", num(ASanadID)}};
  FillADOQuery();
  // shapeWindow is not called on this path, so the window's look is set by these calls.
  frmCheckList->SetDocumentMode();
  frmCheckList->SetStatusColumnVisible(true);
  frmCheckList->SetAccountColumnTitle(QStringLiteral("صاحب چک"));
  return true;
}
