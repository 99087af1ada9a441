/*
 * Lists the movements of one account in a modal window and works on the rows shown there. FData is
 * the shared state: the filter exports into it, BuildQuery turns it into FSQL, and ReadQuery loads
 * the result into the window's ADOQList. Export and print reuse FSQL, so they need an earlier
 * FillADOQuery and follow the filter of the last one. Ticks are kept apart from the grid, as row
 * IDs in lstCheckedRows with running sums beside them, and each refill clears them. Document
 * commands read the grid's current row through rowValue and pick a window by what that row
 * carries.
 */
#include "turnover/TRizGardeshHesab.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "common/LedgerDb.h"
#include "controls/TDBGrid.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TFlowLayout.h"
#include "filter/TMainFilter.h"
#include "lookups/LookupArgs.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"
#include "turnover/TfrmRizGardeshHesab.h"
#include "turnover/TurnoverUi.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

const QString kTag = QStringLiteral("4006");
const QString kZero = QStringLiteral("0");
// a busy account's rows are sorted in memory for the running balance
const QString kWorkMem = QStringLiteral("64MB");

// Blank and "0" both mean not chosen, with spaces ignored, so " 0 " is unset and "12" is set.
bool isSet(const QString& code) { return !code.trimmed().isEmpty() && code.trimmed() != kZero; }

// The list's debit and credit, the brought-forward row included, summed from
// its rows: a total over every row asked of the server would hold the whole
// list there before the first row is sent.
void listTotals(const TADOQuery& q, Money& bed, Money& bes) {
  bed = Money();
  bes = Money();
  const int b = q.FieldIndex(QStringLiteral("Bed")), s = q.FieldIndex(QStringLiteral("Bes"));
  // If either column is missing both totals stay zero, so a half-read pair cannot give a false
  // balance.
  if (b < 0 || s < 0) return;
  for (int r = 0; r < q.RecordCount(); ++r) {
    bed += Money::fromVariant(q.Value(r, b));
    bes += Money::fromVariant(q.Value(r, s));
  }
}

}  // namespace

TRizGardeshHesab::TRizGardeshHesab(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  FFilter_OBJ = new TMainFilter(this);
  for (int i = 0; i < kDataKindCount; ++i) FData[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
  FData[dkYearCode] = this->dm() ? this->dm()->sFinancialYear_Code : kZero;
  // Dates and cost centre take part in this report but are left out of the necessary kinds below;
  // only the account parts and name are needed.
  FData.FRelatedDataTypes = {dkSDocDate, dkEDocDate, dkCostCode, dkCostName, dkAccKCode,
                             dkAccMCode, dkAccT1Code, dkAccT2Code, dkAccountName};
  FData.FNecessaryDataTypes = {dkAccKCode, dkAccMCode, dkAccT1Code, dkAccT2Code, dkAccountName};
}

// Normally null by now, because ShowRizGardeshHesab deletes the window itself. It still holds a
// window if reading the list threw in between.
TRizGardeshHesab::~TRizGardeshHesab() { delete Form_RizGardesh.data(); }

TDMMain* TRizGardeshHesab::dm() const { return m_dm ? m_dm : DMMain; }

std::function<void(int, const QString&)> TRizGardeshHesab::ShowPaymentHook;

// Has to run before ShowRizGardeshHesab(false): that path reads FData back from the filter, so the
// values must have been imported there and not only stored here.
void TRizGardeshHesab::SetValues(const TData& AData) {
  FFilter_OBJ->CloneData(AData, FData);
  FFilter_OBJ->ImportData(FData, false);
}

void TRizGardeshHesab::organizeFilter() {
  FFilter_OBJ->OrganizeFilterInputs(QStringLiteral("ریز گردش حساب ها"), {ieDocumentDate, ieCostCenter, ieAccount},
                                    {ieAccount}, {}, {}, TMainFilter::DefaultColor());
  FFilter_OBJ->ChangeVisibility(ieAccount, true, true);
  FFilter_OBJ->ChangeVisibility(ieCostCenter, true, false);
  FFilter_OBJ->CustomFocus(ieAccount, true);
  // values handed over before the dialog was organised
  if (isSet(FData[dkAccKCode])) FFilter_OBJ->ImportData(FData, false);
}

void TRizGardeshHesab::ShowRizGardeshHesab(bool bWithFilter) {
  if (!LedgerRights::View(kTag)) return;
  organizeFilter();
  if (bWithFilter && !FFilter_OBJ->ShowFilter()) return;

  auto* form = new TfrmRizGardeshHesab(this);
  Form_RizGardesh = form;
  // Runs with or without the dialog, so from here on FData is what the filter holds. The steps
  // below depend on this order: the query and the contact lookup use FData, and the header shows
  // the contacts just read.
  FFilter_OBJ->ExportData(FData);
  readContacts();
  FillADOQuery();
  TMainMethods::FillDBGrid_ByMainColumn(form->DBGridList, QStringLiteral("Comment_Goods"), 150);
  OrgenizeFields_View(false);
  OpenOptions(true);
  form->exec();
  delete form;
}

void TRizGardeshHesab::readContacts() {
  // Cleared first so that an account without a T2 code, or a lookup that finds nothing, does not
  // show the previous account's contact data.
  sMobile.clear(), sTel.clear(), sAddress.clear();
  if (isSet(FData[dkAccT2Code]) && Main_MethodsOBJ)
    Main_MethodsOBJ->GET_Hesab_TelAddress(FData[dkAccT2Code], sMobile, sTel, sAddress);
}

void TRizGardeshHesab::BuildQuery(TSQL& sql, const TData& data) {
  // The statement stops at the function name, because its arguments arrive as FFilter. A Mondeh of
  // exactly zero takes the first label of KindMondeh. The later columns, such as ID, PayID and
  // FactorID, serve the ticks and document commands, which look them up by name.
  sql.FMainQuery_First = QStringLiteral(
      "SELECT XNumber, XDate, Kind, Comment_Goods, Tedad, UnitPrice, Bed, Bes, Tax, RowDiscount, Mondeh, KindNum, "
      "ID, XID, SanadID, FactorID, PayID, FactorKind, XComment, UnitName, Sanad_Num, "
      "CASE WHEN (Mondeh >= 0) THEN 'بدهکار' ELSE 'بستانکار' END KindMondeh FROM FUN_ACC_RizGardeshHesab");
  // The function gives its rows in the list's order (date, number, voucher,
  // row; ID counts them so), the brought-forward row first: sorting them again
  // cost a third of the read.
  sql.FOrderBy.clear();
  // This is the function's argument list and not a WHERE clause. The arguments go by position, so
  // their order must match the function, while the values below are bound by name.
  sql.FFilter = QStringLiteral(
      "(:YearCode::bigint, :SDate::varchar, :EDate::varchar, :K::bigint, :M::bigint, :T1::bigint, :T2::bigint, "
      ":Cost::bigint) ");
  sql.FFilterParams = SqlParams{{QStringLiteral("YearCode"), LookupArgs::code(data[dkYearCode])},
                                {QStringLiteral("SDate"), data[dkSDocDate].trimmed()},
                                {QStringLiteral("EDate"), data[dkEDocDate].trimmed()},
                                {QStringLiteral("K"), LookupArgs::code(data[dkAccKCode])},
                                {QStringLiteral("M"), LookupArgs::code(data[dkAccMCode])},
                                {QStringLiteral("T1"), LookupArgs::code(data[dkAccT1Code])},
                                {QStringLiteral("T2"), LookupArgs::code(data[dkAccT2Code])},
                                {QStringLiteral("Cost"), LookupArgs::code(data[dkCostCode])}};
}

void TRizGardeshHesab::ReadQuery(TADO& ado, TADOConnection& conn, TADOQuery& into, const TSQL& sql) {
  // Pop_Print passes the same two arguments to SetReportQuery; keep them alike so the window and
  // the print read the same statement.
  const TSQLStatement st = sql.GetStatement(1, false);
  ado.FillReportQuery(into, st.sql, conn, st.params, kWorkMem);
}

// Reads the list again for the current FData and then brings everything that hangs on it up to
// date: grid, totals, position and ticks. Used for the first fill and after each filter change.
void TRizGardeshHesab::FillADOQuery() {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f) return;
  FFilter_OBJ->ShowWaiting(f, false, QString());
  BuildQuery(FSQL, FData);
  try {
    ReadQuery(dm()->MainADOFun, dm()->MainADOConnection, f->ADOQList, FSQL);
  } catch (...) {
    // The error goes on to the caller, but the waiting notice must go first because the close
    // further down is not reached.
    FFilter_OBJ->CloseWaiting();
    throw;
  }
  f->RefreshList();
  const TADOQuery& q = f->ADOQList;
  Money bed, bes;
  listTotals(q, bed, bes);
  f->lblSumBed->setText(bed.format(QStringLiteral("#,##0")));
  f->lblSumBes->setText(bes.format(QStringLiteral("#,##0")));
  // The closing balance is debit less credit. Rows with debits of 500 and 200 and a credit of 300
  // give 700, 300 and 400 in the three labels; a negative result means the credits are larger.
  f->lblSumMondeh->setText((bed - bes).format(QStringLiteral("#,##0")));
  FFilter_OBJ->CloseWaiting();
  // Rows run in date order, so the last one carries the latest running balance. An empty list is
  // left alone.
  if (f->DBGridList->RowCount() > 0) f->DBGridList->GotoViewRow(f->DBGridList->RowCount() - 1);
  // ID counts the rows of one result, so an old tick on ID 5 could point at a different row after
  // a refill. All ticks are dropped for that reason.
  SumTikOneRow(true, false);
}

// Reads a field of the grid's current row as text. No window, no current row, an unknown field and
// a database null all give an empty string, which isSet then treats as not chosen.
QString TRizGardeshHesab::rowValue(const QString& field) const {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f) return QString();
  const int r = f->DBGridList->CurrentRecord();
  if (r < 0) return QString();
  const int c = f->ADOQList.FieldIndex(field);
  if (c < 0) return QString();
  const QVariant v = f->ADOQList.Value(r, c);
  return v.isNull() ? QString() : v.toString();
}

bool TRizGardeshHesab::IsRowTicked(int datasetRow) const {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f || datasetRow < 0 || datasetRow >= f->ADOQList.RecordCount()) return false;
  // Translates the dataset row into its ID, since ticks are stored by ID and not by position in
  // the grid.
  const int c = f->ADOQList.FieldIndex(QStringLiteral("ID"));
  return c >= 0 && lstCheckedRows.contains(f->ADOQList.Value(datasetRow, c).toLongLong());
}

// ---------------------------------------------------------------- ticks

void TRizGardeshHesab::showTikSums() {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f) return;
  f->lblTikBed->setText(cSumBed.format(QStringLiteral("#,##0")));
  f->lblTikBes->setText(cSumBes.format(QStringLiteral("#,##0")));
  f->lblTikDiff->setText((cSumBed - cSumBes).format(QStringLiteral("#,##0")));
  f->lblTikCount->setText(QStringLiteral(" ") + QString::number(lstCheckedRows.size()) + QStringLiteral(" ) "));
}

// Updates only the sums and labels when a single row is toggled. The caller must change
// lstCheckedRows first, because the count and the panel's visibility are taken from that list.
void TRizGardeshHesab::SumTikOneRow(bool bClear, bool bAdd) {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (bClear) {
    lstCheckedRows.clear();
    cSumBed = Money();
    cSumBes = Money();
    if (f) {
      f->lblTikBed->setText(kZero);
      f->lblTikBes->setText(kZero);
      f->lblTikDiff->setText(kZero);
      f->lblTikCount->setText(QStringLiteral(" 0 ) "));
      f->pnlTik->hide();
      f->RepaintGrid();
    }
    return;
  }
  // A null or empty amount is read as 0, so such a row can be ticked without changing the sums.
  const Money bed = Money::parse(rowValue(QStringLiteral("Bed")).isEmpty() ? kZero : rowValue(QStringLiteral("Bed")));
  const Money bes = Money::parse(rowValue(QStringLiteral("Bes")).isEmpty() ? kZero : rowValue(QStringLiteral("Bes")));
  if (bAdd) {
    cSumBed += bed;
    cSumBes += bes;
  } else {
    // Takes off what was added when the row was ticked: with rows of 100 and 50 ticked, unticking
    // the second brings the debit sum from 150 back to 100. The amounts come from the current row,
    // so it must still be the toggled one.
    cSumBed -= bed;
    cSumBes -= bes;
  }
  showTikSums();
  if (f) f->pnlTik->setVisible(!lstCheckedRows.isEmpty());
}

void TRizGardeshHesab::Pop_SingleCheckOnRows(bool bGoNext) {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f || f->DBGridList->CurrentRecord() < 0) return;
  const qint64 id = rowValue(QStringLiteral("ID")).toLongLong();
  if (!lstCheckedRows.contains(id)) {
    lstCheckedRows.append(id);
    SumTikOneRow(false, true);
  } else {
    lstCheckedRows.removeAll(id);
    SumTikOneRow(false, false);
  }
  f->RepaintGrid();
  // Moves on only after the sums are done, since SumTikOneRow reads whichever row is current.
  if (bGoNext) f->DBGridList->Next();
}

void TRizGardeshHesab::Pop_CheckAll(bool bCheck) {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f) return;
  if (!bCheck) {
    SumTikOneRow(true, false);
    return;
  }
  const TADOQuery& q = f->ADOQList;
  lstCheckedRows.clear();
  const int c = q.FieldIndex(QStringLiteral("ID"));
  for (int r = 0; r < q.RecordCount() && c >= 0; ++r) lstCheckedRows.append(q.Value(r, c).toLongLong());
  // Replaces the sums with totals over the whole list, so rows that were already ticked are not
  // counted twice. The brought-forward row is included, and the tick sums equal the list totals.
  listTotals(q, cSumBed, cSumBes);
  showTikSums();
  f->pnlTik->show();
  f->RepaintGrid();
}

// ---------------------------------------------------------------- documents

void TRizGardeshHesab::Pop_OpenOtherForms(bool bOnlyDocument) {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  // The checks below run in order: invoice, then receipt or payment, then voucher. A row with both
  // FactorID and PayID set opens its invoice if that hook is installed; bOnlyDocument goes
  // straight to the voucher.
  if (!f || f->DBGridList->RowCount() == 0) return;
  // an invoice row opens its invoice when the sales subsystem is there
  if (!bOnlyDocument && TDocument::ShowFactorHook && isSet(rowValue(QStringLiteral("FactorID"))) &&
      isSet(rowValue(QStringLiteral("FactorKind")))) {
    ShowFactore();
    return;
  }
  // a receipt/payment row opens its document when the treasury is there
  if (!bOnlyDocument && ShowPaymentHook && rowValue(QStringLiteral("KindNum")) == QLatin1String("3") &&
      isSet(rowValue(QStringLiteral("PayID")))) {
    ShowPayment();
    return;
  }
  ShowDocumant();
}

void TRizGardeshHesab::ShowPayment() {
  const QString payID = rowValue(QStringLiteral("PayID"));
  if (!ShowPaymentHook || !isSet(payID)) return;
  TDMMain* d = dm();
  if (!d) return;
  TADOQuery q;
  // The row has the PayID but not the stored kind, so the kind is fetched from the header table.
  // Without a header record nothing is opened.
  d->MainADOFun.FillADOQuery(q, QStringLiteral("SELECT PayKind FROM tbl_Payment_Header WHERE PayID = :id"),
                             d->MainADOConnection, {{QStringLiteral("id"), payID.toLongLong()}});
  if (q.IsEmpty()) return;
  // Only 2 is passed on as 2. Anything else becomes 1, so the hook receives no other kind.
  ShowPaymentHook(q.FieldByName(QStringLiteral("PayKind")).AsInteger() == 2 ? 2 : 1, payID);
}

void TRizGardeshHesab::ShowFactore() {
  const QString title = rowValue(QStringLiteral("FactorKind"));
  const QString number = rowValue(QStringLiteral("XNumber"));
  // Checked again here because the method is public and can be called without going through
  // Pop_OpenOtherForms.
  if (!TDocument::ShowFactorHook || !isSet(title) || !isSet(number)) return;
  TDocument::ShowFactorHook(title.toInt(), number);
}

void TRizGardeshHesab::ShowDocumant() {
  const QString num = rowValue(QStringLiteral("Sanad_Num"));
  if (!isSet(num)) return;  // the brought-forward row has no voucher
  // the voucher window is modeless and outlives this report: it owns its controller
  auto* doc = new TDocument(nullptr, m_dm);
  doc->Show_Document_Detail(num, dEditMode);
  // With a window open, the controller is released when that window is destroyed; deleteLater puts
  // this off until control is back in the event loop. If no window came up there is no such signal
  // to wait for, so it is deleted at once.
  if (doc->frmDoc_Detail)
    QObject::connect(doc->frmDoc_Detail, &QObject::destroyed, doc, &QObject::deleteLater);
  else
    delete doc;
}

// ---------------------------------------------------------------- header and panels

void TRizGardeshHesab::OrgenizeFields_View(bool bShowDetail) {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f) return;
  // Starts at 1 for the date panel, and the blocks below add their share. An account without
  // details plus a cost centre gives 1 + 1 + 1 = 3. CalculateHeaderHeight turns the count into a
  // height at the end.
  iNumShowDataPanel = 1;
  f->lblDate->setText(QStringLiteral("از ") + FData[dkSDocDate] + QStringLiteral(" تا ") + FData[dkEDocDate]);
  if (isSet(FData[dkAccKCode])) {
    f->pnlAccount->show();
    f->lblAccount->setText(FData[dkAccountName]);
    f->lblMobile->setText(sMobile);
    f->lblTel->setText(sTel);
    f->lblAddress->setText(sAddress);
    f->pnlMobile->setVisible(bShowDetail);
    f->pnlTel->setVisible(bShowDetail);
    f->pnlAddress->setVisible(bShowDetail);
    iNumShowDataPanel += bShowDetail ? 5 : 1;
  } else {
    // Brings a blank code to the one form "0", so later readers of FData meet a single value for
    // not chosen.
    FData[dkAccKCode] = kZero;
    f->pnlAccount->hide();
    f->pnlMobile->hide();
    f->pnlTel->hide();
    f->pnlAddress->hide();
  }
  if (isSet(FData[dkCostCode])) {
    f->pnlCost->show();
    f->lblCost->setText(FData[dkCostName]);
    iNumShowDataPanel += 1;
  } else {
    FData[dkCostCode] = kZero;
    f->pnlCost->hide();
  }
  f->pnlFlow->setFixedHeight(CalculateHeaderHeight(iNumShowDataPanel));
}

int TRizGardeshHesab::CalculateHeaderHeight(int iNumPanel) {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f || iNumPanel <= 0) return 0;
  const QMargins pad = f->FlowLayout->contentsMargins();
  const QMargins m = f->FlowLayout->itemMargins();
  QWidget* first = f->pnlDate;
  // While the flow panel has no width yet, the window's width stands in for it.
  const int width = f->pnlFlow->width() > 0 ? f->pnlFlow->width() : f->width();
  // Every panel is taken to be as large as the date panel. The inner qMax prevents a division by
  // zero, and the outer one keeps at least one panel per line in a very narrow window.
  const int perLine = qMax(1, (width - pad.left() - pad.right()) / qMax(1, first->width() + m.left() + m.right()));
  // Rounds up to whole lines: with 4 panels per line, 6 panels give (6 + 3) / 4 = 2 lines and 4
  // panels give 1.
  const int lines = (iNumPanel + perLine - 1) / perLine;
  return lines * (first->height() + m.top() + m.bottom()) + pad.top() + pad.bottom();
}

void TRizGardeshHesab::OpenOptions(bool bClose) {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (!f) return;
  f->pnlDetail->setVisible(!bClose);
  // Row details are loaded only when the panel opens, so a closed panel costs nothing here.
  if (!bClose) f->ShowRowDetail();
}

// ---------------------------------------------------------------- filter

void TRizGardeshHesab::Pop_ShowFilter() {
  if (FFilter_OBJ->ShowFilter(QStringLiteral("فیلتر ریز گردش حساب"))) {
    FFilter_OBJ->ExportData(FData);
    // The account may have changed, so its contacts are read before the header that displays them
    // is rebuilt.
    readContacts();
    OrgenizeFields_View(true);
    FillADOQuery();
  } else {
    FFilter_OBJ->ImportData(FData, false);
  }
}

void TRizGardeshHesab::Pop_RemoveFilter() {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  if (f) {
    // Resets the window's row-kind selection as well, so that the refilled list does not start
    // with a leftover choice.
    f->iSelectKind = -1;
    f->bSelectRow = false;
    f->cmbRowKind->setCurrentIndex(0);
  }
  FFilter_OBJ->ClearData(FData, false, false);
  FFilter_OBJ->ClearFilter(&FData);
  OrgenizeFields_View(false);
  FillADOQuery();
  if (f) {
    f->RepaintGrid();
    f->DBGridList->setFocus();
  }
}

// ---------------------------------------------------------------- export and print

QStringList TRizGardeshHesab::ExcelCaptions() {
  return {QStringLiteral("شماره"), QStringLiteral("تاریخ"), QStringLiteral("نوع ردیف"),
          QStringLiteral("شرح / کالا"), QStringLiteral("تعداد"), QStringLiteral("قیمت واحد"),
          QStringLiteral("بدهکار"), QStringLiteral("بستانکار"), QStringLiteral("مالیات"),
          QStringLiteral("تخفیف ردیفی"), QStringLiteral("مانده")};
}

bool TRizGardeshHesab::Pop_ExportTableToExcel() {
  auto* excel = new TExcelOprations_Thread(this);
  // Runs FSQL as FillADOQuery last built it, so the sheet follows the filter of the list on
  // screen. The captions match the columns by position.
  const bool ok = FSQL.ExportToExcel(*excel, QStringLiteral("ریز گردش حساب ") + FData[dkAccountName],
                                     ExcelCaptions(), dm()->MainADOConnection);
  delete excel;
  return ok;
}

void TRizGardeshHesab::Pop_Print(bool bPreview) {
  TfrmRizGardeshHesab* f = Form_RizGardesh;
  // Can also run without a window: the print object then belongs to this controller, and the
  // contact memos below use the stored strings instead of the labels.
  TfrmPrintReports print(f ? static_cast<QObject*>(f) : this);
  FSQL.SetReportQuery(print, 1, false);
  print.sReportFileName = QStringLiteral("RizGardeshHesab.fr3");
  if (!TurnoverUi::PreparePrint(print, bPreview)) return;
  TReport& r = print.frxReportMain;
  r.SetMemoLiteral(QStringLiteral("memoDate"), TurnoverUi::Today());
  r.SetMemoLiteral(QStringLiteral("memoSDate"), FData[dkSDocDate]);
  r.SetMemoLiteral(QStringLiteral("memoEDate"), FData[dkEDocDate]);
  r.SetMemoLiteral(QStringLiteral("memoHesabName"), FData[dkAccountName]);
  r.SetMemoLiteral(QStringLiteral("memoTelephone"), f ? f->lblTel->text() : sTel);
  r.SetMemoLiteral(QStringLiteral("memoMobile"), f ? f->lblMobile->text() : sMobile);
  r.SetMemoLiteral(QStringLiteral("memoAddress"), f ? f->lblAddress->text() : sAddress);
  TurnoverUi::FinishPrint(print, bPreview);
}
