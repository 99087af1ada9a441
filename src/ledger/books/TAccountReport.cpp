/*
 * Takes the accounting books and balances from a filter to a printed report. ShowFilterReport
 * builds the filter for one kind, and KindFlt then decides which print method its buttons reach,
 * for preview or for design. That method reads the filter into shared members, lets openPrint load
 * the template and run the query, fills the template's named objects and shows the result.
 * openPrint also keeps the SQL and its parameters, and the Excel export hands on that stored
 * query, so a book has to be printed or designed before it can be exported.
 */
#include "books/TAccountReport.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <memory>

#include "books/TfrmFltRptDRozKolLevel.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/TEditDate2.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "filter/TRadioGroup.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"

namespace {

const QString kRptDKol = QStringLiteral("ReportDaftarKolPrint.fr3");
const QString kRptDRoz = QStringLiteral("ReportDaftarRoznamePrint.fr3");
const QString kRptDAccountsKol = QStringLiteral("ReportDAccountsKolPrint.fr3");
// This book has one template for each of its three kinds, while kRptDAccountsKol serves all kinds
// of its book and is adapted in code.
const QString kRptKolLvlDoc = QStringLiteral("DRoznameKolLevel_Doc.fr3");
const QString kRptKolLvlDay = QStringLiteral("DRoznameKolLevel_Day.fr3");
const QString kRptKolLvlMonth = QStringLiteral("DRoznameKolLevel_Month.fr3");
const QString kRptTarazCost = QStringLiteral("TarazCostPrint.fr3");
const QString kRptTarazHesabGroup = QStringLiteral("TarazHesabGroupPrint.fr3");
const QString kRptDocListNoCost = QStringLiteral("DocListNoCostCenter.fr3");

const QString kMsgNoKol = QStringLiteral("لطفا ابتدا حساب کل را انتخاب کنید!");

const QString kExcelCaption = QStringLiteral("انتقال به اکسل");
const QString kSheetDRoz = QStringLiteral("دفتر روزنامه");
const QString kSheetKolLvl = QStringLiteral("دفتر روزنامه - درسطح کل");
const QString kSheetAccountsKol = QStringLiteral("دفتر حساب های کل");

// A number from a box or the filter: blank is 0; anything else must be a whole number.
qint64 number(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  // Text such as "12.5", or a number beyond 64 bits, clears ok and throws, so no wrong bound
  // reaches a query; " 12 " gives 12.
  const qint64 v = t.toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' عدد صحیح معتبری نیست").arg(t));
  return v;
}

// Objects the code fills must be in the template: a missing one stops the print.
void needMemoText(TReport& r, const QString& name, const QString& text) {
  if (!r.SetMemoText(name, text))
    throw Exception(QStringLiteral("شیء %1 در قالب گزارش نیست").arg(name));
}
// Names, codes and dates go through this one. needMemoText takes texts holding a field expression
// from FieldExpr, or an empty text that clears the memo.
void needMemoLiteral(TReport& r, const QString& name, const QString& value) {
  if (!r.SetMemoLiteral(name, value))
    throw Exception(QStringLiteral("شیء %1 در قالب گزارش نیست").arg(name));
}
void needVisible(TReport& r, const QString& name, bool visible) {
  if (!r.SetVisible(name, visible))
    throw Exception(QStringLiteral("شیء %1 در قالب گزارش نیست").arg(name));
}
TReportObject* needObject(TReport& r, const QString& name) {
  TReportObject* o = r.FindObject(name);
  if (!o) throw Exception(QStringLiteral("شیء %1 در قالب گزارش نیست").arg(name));
  return o;
}
// Rows with the same value of this field must arrive together, or one group would be split into
// several. The ORDER BY clauses of the grouped reports see to that, so a change of the sort order
// has to keep it.
void setGroupCondition(TReport& r, const QString& field) {
  TReportBand* b = r.FindBand(QStringLiteral("GroupHeader1"));
  if (!b) throw Exception(QStringLiteral("شیء GroupHeader1 در قالب گزارش نیست"));
  b->Condition = TAccountReport::GroupExpr(field);
}

// Runs at the end of a scope, also when it is left by an exception.
template <class F>
struct AtExit {
  F f;
  // A destructor does not let exceptions out, so one thrown by f here would end the program.
  ~AtExit() { f(); }
};
// This guide lets an AtExit be built from a bare lambda, whose type cannot be written out.
template <class F>
AtExit(F) -> AtExit<F>;

}  // namespace

TAccountReport::TAccountReport(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

// Covers a filter opened through PrepareFilter alone, which has no guard to close it.
TAccountReport::~TAccountReport() { CloseFilter(); }

// The module is chosen at each call, so a DMMain set after construction is still found. Callers
// need no null check, because a missing module throws.
TDMMain& TAccountReport::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"));
  return *d;
}

// Builds the form used inside a memo's text: KolName becomes [RPT_DSList."KolName"]. The dataset
// name must equal the one openPrint registers.
QString TAccountReport::FieldExpr(const QString& field) {
  return QStringLiteral("[RPT_DSList.\"%1\"]").arg(field);
}

// A group condition takes the same field in angle brackets instead: Sanad_Date becomes
// <RPT_DSList."Sanad_Date">.
QString TAccountReport::GroupExpr(const QString& field) {
  return QStringLiteral("<RPT_DSList.\"%1\">").arg(field);
}

// The open filter comes first, so that the report window belongs to the dialog the user is working
// in. Without one the active window is taken, which may be null.
QWidget* TAccountReport::parentWidget() const {
  if (frmDRozKolLevel) return frmDRozKolLevel;
  if (MainFilter_OBJ) return MainFilter_OBJ->FForm_MainFilter;
  return QApplication::activeWindow();
}

// ================================================================ filter

void TAccountReport::CloseFilter() {
  // Deleting null does nothing and both pointers are reset, so this may run repeatedly: before a
  // new filter, when the filter ends and in the destructor.
  delete frmDRozKolLevel;
  frmDRozKolLevel = nullptr;
  delete MainFilter_OBJ;  // with its dialog
  MainFilter_OBJ = nullptr;
}

void TAccountReport::ShowFilterReport(TAccountKindFillter tKind) {
  PrepareFilter(tKind);
  // Deletes the filter as soon as the method is left, so both calls below have to block until the
  // user has closed it.
  AtExit done{[this] { CloseFilter(); }};
  if (tKind == kfDRozKolLvl) {
    frmDRozKolLevel->exec();
    return;
  }
  MainFilter_OBJ->ShowFilter(QString(), QColor(Qt::black));
}

void TAccountReport::PrepareFilter(TAccountKindFillter tKind) {
  CloseFilter();
  KindFlt = tKind;
  // An empty query makes ExportTableToExcel return early, so a query left by an earlier kind
  // cannot go out under the captions of the new one.
  sSQLReport.clear();
  SQLParams = SqlParams();
  if (tKind == kfDRozKolLvl) {
    PrepareKolLevelDialog(QApplication::activeWindow());
    return;
  }
  MainFilter_OBJ = new TMainFilter(this);
  TMainFilter& f = *MainFilter_OBJ;
  // The filter stays open after a print, so the user can change the input and print again, or
  // export the query that the print stored.
  f.bCloseFilterAfterOk = false;
  f.Change_OkButton_Program([this](QObject* s) { PrintReport(s); });
  f.Set_HelpPopup_Program(QStringLiteral("طراحی گزارش"), QStringLiteral("popDesign"),
                          QKeySequence(Qt::CTRL | Qt::Key_D), [this](QObject* s) { DesignReport(s); }, true, false);
  const QColor color = TMainFilter::DefaultColor();  // $7D592D
  switch (tKind) {
    case kfDKol:
      f.OrganizeFilterInputs(QStringLiteral("دفتر کل"),
                             {ieDocumentNum, ieDocumentDate, ieCostCenter, ieOptions, ieHesabKol, ieCheckBox},
                             {ieHesabKol}, {}, {usChangeCloseAction_ByUser}, color);
      // This is box 0, which ViewRptDKol reads to show or hide the account name.
      f.FillCheckBox({QStringLiteral("نمایش نام حساب")});
      f.ChangeVisibility(ieHesabKol, true, true);
      f.ChangeVisibility(ieCostCenter, true, true);
      f.ChangeVisibility(ieOptions, true, true);
      f.CustomFocus(ieHesabKol, true);
      f.ChangeOrdering({ieDocumentDate, ieDocumentNum, ieHesabKol, ieCostCenter, ieOptions});
      break;
    case kfDRoz:
      f.OrganizeFilterInputs(QStringLiteral("چاپ دفتر روزنامه"),
                             {ieDocumentNum, ieDocumentDate, ieRadioFirst, ieRadioSecond},
                             {ieDocumentNum, ieDocumentDate}, {}, {}, color);
      // ViewRptDRoozname tests the items by position, counted from 0: 1 here prints the general
      // account's name, and 1 in the second group sorts by voucher number. Reordering the captions
      // would change what they select.
      f.FillRadioGroup_First({QStringLiteral("نمایش نام حساب"), QStringLiteral("فقط نمایش نام حساب کل")}, 1, 2,
                             QStringLiteral("وضعیت نام حساب"), 0, 11);
      f.FillRadioGroup_Second({QStringLiteral("تاریخ"), QStringLiteral("شماره سند")}, 1, 2,
                              QStringLiteral("مرتب سازی"), 0, 11);
      f.ChangeVisibility(ieRadioFirst, true, true);
      f.ChangeVisibility(ieRadioSecond, true, true);
      setupExcelEntries();
      break;
    case kfDAccountsKol:
      f.OrganizeFilterInputs(QStringLiteral("چاپ دفتر حساب های کل"),
                             {ieDocumentNum, ieDocumentDate, ieHesabKol, ieRadioFirst, ieRadioSecond},
                             {ieDocumentNum, ieDocumentDate, ieHesabKol}, {}, {}, color);
      // Positions 0, 1 and 2 select the voucher, daily and monthly query in ViewRptDAccountsKol
      // and the matching headings in ExcelCaptions, so the three places must change together.
      f.FillRadioGroup_First({QStringLiteral("سند"), QStringLiteral("روزانه"), QStringLiteral("ماهانه")}, 1, 3,
                             QStringLiteral("نوع گزارش"), 0, 11);
      f.FillRadioGroup_Second({QStringLiteral("26 سطر"), QStringLiteral("27 سطر")}, 1, 2,
                              QStringLiteral("تعداد سطرها"), 0, 11);
      f.ChangeVisibility(ieHesabKol, true, true);
      f.ChangeVisibility(ieRadioFirst, true, true);
      f.ChangeVisibility(ieRadioSecond, true, true);
      setupExcelEntries();
      break;
    case kfTarazCostCenter:
      f.OrganizeFilterInputs(QStringLiteral("تراز مراکز هزینه"), {ieDocumentNum, ieDocumentDate},
                             {ieDocumentNum, ieDocumentDate}, {}, {}, color);
      break;
    case kfTarazHesabGroup:
      f.OrganizeFilterInputs(QStringLiteral("تراز گروه حساب"), {ieDocumentNum, ieDocumentDate, ieCostCenter},
                             {ieDocumentNum, ieDocumentDate}, {}, {}, color);
      f.ChangeVisibility(ieCostCenter, true, true);
      break;
    case kfDocListNoCost:
      f.OrganizeFilterInputs(QStringLiteral("لیست اسناد بدون مرکز هزینه"), {ieDocumentNum, ieDocumentDate},
                             {ieDocumentNum, ieDocumentDate}, {}, {}, color);
      break;
    // Not reached, because this kind returned above with its own dialog; the case only completes
    // the switch.
    case kfDRozKolLvl:
      break;
  }
}

void TAccountReport::setupExcelEntries() {
  TMainFilter& f = *MainFilter_OBJ;
  // Both Excel entries start disabled, as there is no stored query yet. enableFilterExcel repeats
  // these calls with the flag set to true.
  f.Change_HelpButton_Program(kExcelCaption, [this](QObject* s) { ExportTableToExcel(s); }, false, true);
  f.Set_HelpPopup_Program(kExcelCaption, QStringLiteral("popExcel"), QKeySequence(Qt::CTRL | Qt::Key_E),
                          [this](QObject* s) { ExportTableToExcel(s); }, false, true);
}

void TAccountReport::enableFilterExcel() {
  // This runs from scope guards, also while an exception is on its way out; without a filter form
  // there is nothing to enable.
  if (!MainFilter_OBJ || !MainFilter_OBJ->FForm_MainFilter) return;
  TMainFilter& f = *MainFilter_OBJ;
  f.Change_HelpButton_Program(kExcelCaption, [this](QObject* s) { ExportTableToExcel(s); }, true, true);
  f.Change_HelpPopup_Program(QStringLiteral("popExcel"), [this](QObject* s) { ExportTableToExcel(s); }, true,
                             true);
}

void TAccountReport::PrepareKolLevelDialog(QWidget* parent) {
  QString firstDoc, lastDoc, firstDate, lastDate;
  // Without the lookup object the four texts stay empty, and the dialog gets empty bounds.
  if (Main_MethodsOBJ) {
    Main_MethodsOBJ->GET_MIN_MAX_Documnet_Number(firstDoc, lastDoc);
    Main_MethodsOBJ->GET_MIN_MAX_Documnet_Date(firstDate, lastDate);
  }
  frmDRozKolLevel = new TfrmFltRptDRozKolLevel(this, parent);
  frmDRozKolLevel->SetYearBounds(firstDoc, lastDoc, firstDate, lastDate);
  // The export stays off until ViewRptDRooznameKolLevel has accepted the input and tried to print.
  frmDRozKolLevel->SetExcelEnabled(false);
}

// The sender is not used; the kind set by PrepareFilter alone picks the report.
void TAccountReport::PrintReport(QObject*) {
  switch (KindFlt) {
    case kfDKol: ViewRptDKol(true); break;
    case kfDRoz: ViewRptDRoozname(true); break;
    case kfDRozKolLvl: ViewRptDRooznameKolLevel(true); break;
    case kfDAccountsKol: ViewRptDAccountsKol(true); break;
    case kfTarazCostCenter: ViewRptTarazCost(true); break;
    case kfTarazHesabGroup: ViewRptTarazHesabGroup(true); break;
    case kfDocListNoCost: ViewDocListNoCostCenter(true); break;
  }
}

// Mirrors PrintReport with bPreview false. A new kind needs a case in both, or one of the two
// commands would do nothing for it.
void TAccountReport::DesignReport(QObject*) {
  switch (KindFlt) {
    case kfDKol: ViewRptDKol(false); break;
    case kfDRoz: ViewRptDRoozname(false); break;
    case kfDRozKolLvl: ViewRptDRooznameKolLevel(false); break;
    case kfDAccountsKol: ViewRptDAccountsKol(false); break;
    case kfTarazCostCenter: ViewRptTarazCost(false); break;
    case kfTarazHesabGroup: ViewRptTarazHesabGroup(false); break;
    case kfDocListNoCost: ViewDocListNoCostCenter(false); break;
  }
}

void TAccountReport::FillVariables() {
  sYearCode = dm().sFinancialYear_Code;
  // Without the common filter only the year is refreshed, and the other members keep their last
  // values. The Kol level book therefore fills them from its own dialog.
  if (!MainFilter_OBJ) return;
  TMainFilter& f = *MainFilter_OBJ;
  f.GetDocDate(sSDate, sEDate);
  f.GetDocNumber(sSSanad, sESanad);
  f.GetKol(sKolCode, sKolName);
  f.GetCost(sCostCode, sCostName);
  // An empty code becomes 0, the value the print methods test for "none chosen": they refuse it
  // for a required general account and hide the memos for a cost centre. It also gives the query a
  // number to bind.
  if (sKolCode.isEmpty()) sKolCode = QStringLiteral("0");
  if (sCostCode.isEmpty()) sCostCode = QStringLiteral("0");
}

// ================================================================ printing

TfrmPrintReports* TAccountReport::openPrint(const QString& sql, const SqlParams& params, const QString& templateName,
                                            bool loadTemplateFirst, bool forward) {
  // The unique_ptr frees the form if the template or the query throws.
  auto form = std::make_unique<TfrmPrintReports>(this);
  form->sReportFileName = templateName;
  sReportFileName = templateName;
  const auto load = [&] {
    QString err;
    if (!form->frxReportMain.LoadFromFile(form->ReportFilePath(templateName), &err)) throw Exception(err);
  };
  // Loading first stops on a bad template before the query runs and before the stored SQL is
  // replaced. Loading last stores the SQL first, so it is kept for the export even when the
  // template cannot be read.
  if (loadTemplateFirst) load();
  sSQLReport = sql;
  SQLParams = params;
  // The form needs its own copy before OpenReportRows, which is given neither the SQL nor the
  // parameters.
  form->sSQLReport = sql;
  form->SQLParams = params;
  if (forward)
    form->OpenReportRows(true, &dm());
  else
    dm().MainADOFun.FillADOQuery(form->ADOQList, sql, dm().MainADOConnection, params);
  if (!loadTemplateFirst) load();
  TReport& r = form->frxReportMain;
  // Binds the rows under the name that FieldExpr and GroupExpr write into their expressions; the
  // three must agree.
  r.SetDataSet(QStringLiteral("RPT_DSList"), form->ADOQList);
  // The result is not checked, unlike in needMemoLiteral, so a template without memoTitle still
  // prints.
  r.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  // Ownership passes to the caller, which has to put the raw pointer into a unique_ptr at once.
  return form.release();
}

// All seven print methods call this, so every template must have these four memos; a missing one
// throws.
void TAccountReport::setRange(TReport& r) {
  needMemoLiteral(r, QStringLiteral("memoSSanad"), sSSanad);
  needMemoLiteral(r, QStringLiteral("memoESanad"), sESanad);
  needMemoLiteral(r, QStringLiteral("memoSDate"), sSDate);
  needMemoLiteral(r, QStringLiteral("memoEDate"), sEDate);
}

// The callers free the form right after this returns, so neither call may leave a window behind
// that still uses it.
void TAccountReport::showOrDesign(TfrmPrintReports* form, bool bPreview) {
  if (bPreview) form->frxReportMain.ShowReport(parentWidget());
  else form->frxReportMain.DesignReport(parentWidget());
}

void TAccountReport::ViewRptDKol(bool bPreview) {
  FillVariables();
  // the filter paints the general account as required but does not check it;
  // without one the book would print every account under no name
  if (sKolCode == QLatin1String("0")) {
    TGUI().Alarm(kMsgNoKol, ErrorMsg);
    return;
  }
  // The keys must match the placeholders in the SQL. A blank voucher number is bound as 0, and
  // other text that is not a whole number throws before a form is created.
  const SqlParams p{{"y", sYearCode},   {"k", number(sKolCode)}, {"c", number(sCostCode)}, {"s", number(sSSanad)},
                    {"e", number(sESanad)}, {"sd", sSDate},          {"ed", sEDate}};
  // the line id keeps the lines of one voucher in the order their running balance was taken
  std::unique_ptr<TfrmPrintReports> form(openPrint(
      QStringLiteral("SELECT Sanad_Num, Sanad_Date, HesabName, Comment, Bed, Bes, Mondeh FROM FUN_ACC_DKol("
                     ":y::bigint, :k::bigint, :c::bigint, :s::bigint, :e::bigint, :sd::text, :ed::text) "
                     "ORDER BY Sanad_Date, Sanad_Num, ID;"),
      p, kRptDKol, true));
  TReport& r = form->frxReportMain;
  setRange(r);
  needMemoLiteral(r, QStringLiteral("memoAccName"), sKolName + QStringLiteral(" "));
  needMemoLiteral(r, QStringLiteral("memoCode"), sKolCode);
  // Without a cost centre both its label and its memo are hidden, and the memo is left unfilled.
  const bool cost = sCostCode != QLatin1String("0");
  needVisible(r, QStringLiteral("memoCostCenter"), cost);
  needVisible(r, QStringLiteral("lblCostCenter"), cost);
  if (cost) needMemoLiteral(r, QStringLiteral("memoCostCenter"), sCostName + QStringLiteral(" "));
  QString showName;
  // Only the text "1" shows the name; the memo must exist in the template even when it is hidden.
  MainFilter_OBJ->GetCheckBox(showName, 0);
  needVisible(r, QStringLiteral("memoHesabName"), showName == QLatin1String("1"));
  showOrDesign(form.get(), bPreview);
}

void TAccountReport::ViewRptDRoozname(bool bPreview) {
  // The guard enables the export on every way out, also after a failed print; ExportTableToExcel
  // itself checks whether a query was stored.
  AtExit excel{[this] { enableFilterExcel(); }};
  FillVariables();
  int nameKind = 0, order = 0;
  MainFilter_OBJ->GetRadioFirst(nameKind);
  MainFilter_OBJ->GetRadioSecond(order);
  const SqlParams p{{"y", sYearCode}, {"s", number(sSSanad)}, {"e", number(sESanad)}, {"sd", sSDate}, {"ed", sEDate}};
  QString sql = QStringLiteral(
      "SELECT Sanad_Num, Sanad_Date, Kol, Moeen, FirstTaf, SecondTaf, HesabName, Bed, Bes, Comment, KolName "
      "FROM FUN_ACC_DRoozname(:y::bigint, :s::bigint, :e::bigint, :sd::text, :ed::text)");
  // Within a voucher the debits come first, largest on top: Bed values 0, 200 and 500 print as
  // 500, 200, 0. ID settles ties, so that repeated prints keep the same order.
  sql += order == 1 ? QStringLiteral(" ORDER BY Sanad_Num, Bed DESC, ID")
                    : QStringLiteral(" ORDER BY Sanad_Date, Sanad_Num, Bed DESC, ID");
  std::unique_ptr<TfrmPrintReports> form(openPrint(sql, p, kRptDRoz, true));
  TReport& r = form->frxReportMain;
  setRange(r);
  // The query returns both names in either case, so the choice only changes which field the memo
  // points to.
  needMemoText(r, QStringLiteral("memoHesabName"),
               QStringLiteral(" ") + FieldExpr(nameKind == 1 ? QStringLiteral("KolName") : QStringLiteral("HesabName")));
  showOrDesign(form.get(), bPreview);
}

void TAccountReport::ViewRptDAccountsKol(bool bPreview) {
  AtExit excel{[this] { enableFilterExcel(); }};
  FillVariables();
  if (sKolCode == QLatin1String("0")) {
    TGUI().Alarm(kMsgNoKol, ErrorMsg);
    return;
  }
  int kind = 0, rows = 0;
  MainFilter_OBJ->GetRadioFirst(kind);
  MainFilter_OBJ->GetRadioSecond(rows);
  QString sql;
  // Only the year and the account are common to the three kinds; each case adds just the
  // parameters its own SQL names.
  SqlParams p{{"y", sYearCode}, {"k", number(sKolCode)}};
  switch (kind) {
    case 1:
      sql = QStringLiteral("SELECT Sanad_Date, KolCode, Bed, Bes, Mondeh FROM FUN_ACC_DAccountsKol_Daily("
                           ":y::bigint, :k::bigint, :sd::text, :ed::text) ORDER BY Sanad_Date ASC, Bed DESC, Bes DESC, ID");
      p.add("sd", sSDate);
      p.add("ed", sEDate);
      break;
    case 2:
      sql = QStringLiteral("SELECT SanadMonth, KolCode, Bed, Bes, Mondeh FROM FUN_ACC_DAccountsKol_Monthly("
                           ":y::bigint, :k::bigint) ORDER BY SanadMonth ASC, Bed DESC, Bes DESC, ID");
      break;
    default:
      sql = QStringLiteral("SELECT Sanad_Num, Sanad_Date, KolCode, Bed, Bes, Mondeh FROM FUN_ACC_DAccountsKol_Doc("
                           ":y::bigint, :k::bigint, :s::bigint, :e::bigint, :sd::text, :ed::text) "
                           "ORDER BY Sanad_Date, Sanad_Num ASC, Bed DESC, Bes DESC, ID");
      p.add("s", number(sSSanad));
      p.add("e", number(sESanad));
      p.add("sd", sSDate);
      p.add("ed", sEDate);
  }
  std::unique_ptr<TfrmPrintReports> form(openPrint(sql, p, kRptDAccountsKol, true));
  TReport& r = form->frxReportMain;
  setRange(r);
  needMemoLiteral(r, QStringLiteral("memoAccName"), sKolName + QStringLiteral(" "));
  needMemoLiteral(r, QStringLiteral("memoCode"), sKolCode);
  const QString dateField = kind == 2 ? QStringLiteral("SanadMonth") : QStringLiteral("Sanad_Date");
  const QString title = kind == 2 ? QStringLiteral("ماه") : QStringLiteral("تاریخ");
  // Only the voucher query returns Sanad_Num, so the memo is cleared for the other kinds rather
  // than left pointing to a field the rows lack.
  needMemoText(r, QStringLiteral("memoSanad_Num"), kind == 0 ? FieldExpr(QStringLiteral("Sanad_Num")) : QString());
  needMemoText(r, QStringLiteral("memoSanad_Date"), FieldExpr(dateField));
  // The group follows the leading unit of the report: one voucher, one day or one month.
  setGroupCondition(r, kind == 0 ? QStringLiteral("Sanad_Num") : dateField);
  needMemoLiteral(r, QStringLiteral("MemoDataTitle1"), title);
  needMemoLiteral(r, QStringLiteral("MemoDataTitle2"), title);
  // The row count chosen in the filter reaches the template as text: position 1 gives 27, anything
  // else 26.
  needMemoLiteral(r, QStringLiteral("memoCLine"), rows == 1 ? QStringLiteral("27") : QStringLiteral("26"));
  showOrDesign(form.get(), bPreview);
}

void TAccountReport::ViewRptDRooznameKolLevel(bool bPreview) {
  TfrmFltRptDRozKolLevel* d = frmDRozKolLevel;
  // This book reads its own dialog instead of the common filter, so it cannot run without it.
  if (!d) return;
  if (d->edSSanad->text().trimmed().isEmpty() || d->edESanad->text().trimmed().isEmpty() ||
      !d->edSDate->IsCorrectValue(true) || !d->edEDate->IsCorrectValue(true)) {
    TGUI().Alarm(QStringLiteral("لطفا مقادیر را به درستی وارد کنید!"), ErrorMsg);
    return;
  }
  // The guard stands after the checks, so rejected input leaves the Excel button as it was. From
  // here on it is enabled even if the print throws.
  AtExit excel{[d] { d->SetExcelEnabled(true); }};
  sYearCode = dm().sFinancialYear_Code;
  sSSanad = d->edSSanad->Value();
  sESanad = d->edESanad->Value();
  sSDate = d->edSDate->GetDateValue();
  sEDate = d->edEDate->GetDateValue();
  const int kind = d->radgReportKind->ItemIndex();
  // ItemIndex is below 0 while nothing is selected; that counts as the first choice.
  const int monthly = d->radgSetMonthly->ItemIndex() < 0 ? 0 : d->radgSetMonthly->ItemIndex();
  QString sql, tpl;
  SqlParams p{{"y", sYearCode}, {"sd", sSDate}, {"ed", sEDate}};
  switch (kind) {
    case 1:
      tpl = kRptKolLvlDay;
      // With DISTINCT, PostgreSQL accepts only selected columns in ORDER BY, so ID cannot break
      // ties here as it does in the other two kinds.
      sql = QStringLiteral("SELECT DISTINCT Sanad_Date, KolCode, KolName, Bed, Bes, isComment "
                           "FROM FUN_ACC_DRooznameKolLvl_Daily(:y::bigint, :sd::text, :ed::text) "
                           "ORDER BY Sanad_Date ASC, Bed DESC, Bes DESC");
      break;
    case 2:
      tpl = kRptKolLvlMonth;
      sql = QStringLiteral("SELECT SanadMonth, KolCode, KolName, Bed, Bes, Sanad_Num, isComment "
                           "FROM FUN_ACC_DRooznameKolLvl_Monthly(:y::bigint, :sd::text, :ed::text, :m::integer) "
                           "ORDER BY SanadMonth ASC, Bed DESC, Bes DESC, ID");
      // Only the monthly function takes this choice, so it is bound for this kind alone.
      p.add("m", monthly);
      break;
    default:
      tpl = kRptKolLvlDoc;
      sql = QStringLiteral("SELECT Sanad_Num, Sanad_Date, KolCode, KolName, Bed, Bes, isComment "
                           "FROM FUN_ACC_DRooznameKolLvl_Doc(:y::bigint, :s::bigint, :e::bigint, :sd::text, :ed::text) "
                           "ORDER BY Sanad_Num ASC, Bed DESC, Bes DESC, ID");
      p.add("s", number(sSSanad));
      p.add("e", number(sESanad));
  }
  // the query runs before the template is read; a preview reads the year's
  // rows as its pages fill
  std::unique_ptr<TfrmPrintReports> form(openPrint(sql, p, tpl, false, bPreview));
  TReport& r = form->frxReportMain;
  setRange(r);
  const QString dateField = kind == 2 ? QStringLiteral("SanadMonth") : QStringLiteral("Sanad_Date");
  const QString title = kind == 2 ? QStringLiteral("ماه") : QStringLiteral("تاریخ");
  // The daily kind leaves memoSanad_Num alone, so its template may do without that object.
  if (kind == 0) needMemoText(r, QStringLiteral("memoSanad_Num"), FieldExpr(QStringLiteral("Sanad_Num")));
  if (kind == 2) needMemoText(r, QStringLiteral("memoSanad_Num"), QString());
  needMemoText(r, QStringLiteral("memoSanad_Date"), FieldExpr(dateField));
  setGroupCondition(r, kind == 0 ? QStringLiteral("Sanad_Num") : dateField);
  needMemoLiteral(r, QStringLiteral("MemoDataTitle1"), title);
  needMemoLiteral(r, QStringLiteral("MemoDataTitle2"), title);
  if (kind == 2) {
    static const QString kinds[] = {QStringLiteral(" بدون در نظر گرفتن افتتاحیه و اختتامیه"),
                                    QStringLiteral(" فقط سند افتتاحیه"), QStringLiteral(" فقط سند اختتامیه"),
                                    QStringLiteral(" حالت کلی")};
    needVisible(r, QStringLiteral("memoMonthKind"), true);
    // The texts stand in the order of the dialog's monthly choices, 0 to 3. qBound keeps the index
    // inside the array: a 5 would read entry 3.
    needMemoLiteral(r, QStringLiteral("memoMonthKind"), kinds[qBound(0, monthly, 3)]);
    // Choices 1 and 2 cover only the opening or the closing voucher, so a voucher number has a
    // meaning there and replaces the text cleared above. ExcelCaptions adds its number column for
    // the same two choices.
    if (monthly == 1 || monthly == 2)
      needMemoText(r, QStringLiteral("memoSanad_Num"), FieldExpr(QStringLiteral("Sanad_Num")));
  } else {
    needVisible(r, QStringLiteral("memoMonthKind"), false);
  }
  needMemoLiteral(r, QStringLiteral("memoCLine"),
                  d->radgRowNum->ItemIndex() == 1 ? QStringLiteral("27") : QStringLiteral("26"));
  showOrDesign(form.get(), bPreview);
}

void TAccountReport::ViewRptTarazCost(bool bPreview) {
  FillVariables();
  const SqlParams p{{"y", sYearCode}, {"s", number(sSSanad)}, {"e", number(sESanad)}, {"sd", sSDate}, {"ed", sEDate}};
  // The condition drops the row without a cost centre, and also one whose code is NULL, because
  // NULL <> 0 is not true in SQL.
  std::unique_ptr<TfrmPrintReports> form(openPrint(
      QStringLiteral("SELECT CostCode, CostName, SumBed, SumBes FROM FUN_ACC_TarazCostCenter("
                     ":y::bigint, :s::bigint, :e::bigint, :sd::text, :ed::text) WHERE CostCode <> 0"),
      p, kRptTarazCost, true));
  setRange(form->frxReportMain);
  showOrDesign(form.get(), bPreview);
}

void TAccountReport::ViewRptTarazHesabGroup(bool bPreview) {
  FillVariables();
  const SqlParams p{{"y", sYearCode},       {"c", number(sCostCode)}, {"s", number(sSSanad)},
                    {"e", number(sESanad)}, {"sd", sSDate},           {"ed", sEDate}};
  std::unique_ptr<TfrmPrintReports> form(openPrint(
      QStringLiteral("SELECT GroupCode, GroupName, Bed, Bes, MondehBed, MondehBes FROM FUN_ACC_TarazHesabGroup("
                     ":y::bigint, :c::bigint, :s::bigint, :e::bigint, :sd::text, :ed::text)"),
      p, kRptTarazHesabGroup, true));
  TReport& r = form->frxReportMain;
  setRange(r);
  const bool cost = sCostCode != QLatin1String("0");
  needVisible(r, QStringLiteral("memoCostCenter"), cost);
  needVisible(r, QStringLiteral("lblCostCenter"), cost);
  if (cost) needMemoLiteral(r, QStringLiteral("memoCostCenter"), QStringLiteral(" ") + sCostName + QStringLiteral(" "));
  TReportBand* band = r.FindBand(QStringLiteral("rptTitle_Main"));
  if (!band) throw Exception(QStringLiteral("شیء rptTitle_Main در قالب گزارش نیست"));
  // The band and its frame grow together by 40 to make room for the cost centre line: 145 and 130
  // become 185 and 170, so the band stays 15 higher than the frame.
  band->Height = cost ? 185 : 145;
  needObject(r, QStringLiteral("shpTitle_Main"))->Height = cost ? 170 : 130;
  showOrDesign(form.get(), bPreview);
}

// Reads the view directly instead of a report function. Both ranges include their ends, so
// vouchers 10 to 20 include 10 and 20. Dates are compared as text, which follows the calendar only
// while they are written year first with a fixed width.
void TAccountReport::ViewDocListNoCostCenter(bool bPreview) {
  FillVariables();
  const SqlParams p{{"y", sYearCode}, {"s", number(sSSanad)}, {"e", number(sESanad)}, {"sd", sSDate}, {"ed", sEDate}};
  // lines whose cost centre is NULL count as lines without one
  std::unique_ptr<TfrmPrintReports> form(openPrint(
      QStringLiteral("SELECT Sanad_Num, Hesabname, Comment FROM VW_Document WHERE COALESCE(CostCode, 0) = 0 "
                     "AND (Sanad_Num BETWEEN :s::bigint AND :e::bigint) AND "
                     "(Sanad_Date >= :sd::text AND Sanad_Date <= :ed::text) AND "
                     "(YearCode = :y::bigint) ORDER BY Sanad_Num, ID"),
      p, kRptDocListNoCost, true));
  setRange(form->frxReportMain);
  showOrDesign(form.get(), bPreview);
}

// ================================================================ Excel

QString TAccountReport::ExcelSheetName() const {
  // Only these three kinds have an Excel form. The others get an empty name here and no captions,
  // and the export stops on the missing captions.
  switch (KindFlt) {
    case kfDRoz: return kSheetDRoz;
    case kfDRozKolLvl: return kSheetKolLvl;
    case kfDAccountsKol: return kSheetAccountsKol;
    default: return QString();
  }
}

// The captions follow the leading columns of the matching SELECT, so a change in one needs the
// same change in the other. Trailing columns such as KolName in kfDRoz, Mondeh or isComment have
// no caption.
QStringList TAccountReport::ExcelCaptions() const {
  const QString num = QStringLiteral("شماره سند"), date = QStringLiteral("تاریخ سند"), kol = QStringLiteral("کد کل"),
                kolName = QStringLiteral("نام حساب کل"), bed = QStringLiteral("بدهکار"),
                bes = QStringLiteral("بستانکار"), month = QStringLiteral("ماه");
  switch (KindFlt) {
    case kfDRoz:
      return {num,
              date,
              kol,
              QStringLiteral("کد معیین"),
              QStringLiteral("کد تفصیلی اول"),
              QStringLiteral("کد تفصیلی دوم"),
              QStringLiteral("نام حساب"),
              bed,
              bes,
              QStringLiteral("توضیحات")};
    case kfDRozKolLvl: {
      if (!frmDRozKolLevel) return {};
      switch (frmDRozKolLevel->radgReportKind->ItemIndex()) {
        case 1: return {date, kol, kolName, bed, bes};
        case 2: {
          QStringList c{month, kol, kolName, bed, bes};
          const int m = frmDRozKolLevel->radgSetMonthly->ItemIndex();
          // Sanad_Num is the sixth column of the monthly query, directly after the five captions
          // above, so its heading can simply be appended.
          if (m == 1 || m == 2) c << num;
          return c;
        }
        default: return {num, date, kol, kolName, bed, bes};
      }
    }
    case kfDAccountsKol: {
      // Stays 0, the voucher layout, when there is no filter to ask.
      int kind = 0;
      if (MainFilter_OBJ) MainFilter_OBJ->GetRadioFirst(kind);
      switch (kind) {
        case 1: return {date, kol, bed, bes};
        case 2: return {month, kol, bed, bes};
        default: return {num, date, kol, bed, bes};
      }
    }
    default: return {};
  }
}

void TAccountReport::ExportTableToExcel(QObject*) {
  // Of the three exported books only this one needs a general account, so the filter is checked
  // again before the export.
  if (KindFlt == kfDAccountsKol && MainFilter_OBJ) {
    bool complete = MainFilter_OBJ->CheckEmptyInput();
    if (complete) {
      QString kol, name;
      MainFilter_OBJ->GetKol(kol, name);
      // GetKol is read directly here, without FillVariables turning an empty code into 0, so both
      // forms of "none" are tested.
      if (kol.isEmpty() || kol == QLatin1String("0")) {
        TGUI().Alarm(kMsgNoKol, ErrorMsg);
        complete = false;
      }
    }
    if (!complete) {
      TGUI().Alarm(QStringLiteral("لطفا مقادیر را کامل کنید!"), ErrorMsg);
      return;
    }
  }
  const QStringList captions = ExcelCaptions();
  // Nothing is exported before a report has stored its query, or for a kind without captions.
  if (sSQLReport.isEmpty() || captions.isEmpty()) return;
  // At most one export object is kept; the one from the last export goes before a new one is made.
  delete ExcelOBJ;
  ExcelOBJ = new TExcelOprations_Thread(this);
  // Passes the SQL and the parameters as openPrint stored them for the last report.
  ExcelOBJ->Start(sSQLReport, SQLParams, ExcelSheetName(), captions, dm().MainADOConnection);
}
