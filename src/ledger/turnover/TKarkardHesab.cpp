/*
 * Gathers the figures of one account as of today, shows them in a modal window and hands the
 * account on to related windows and a printed report. The account comes in through SetValues or
 * the filter dialog and lives in FData; ShowKarkard creates the window, and FillReport turns FData
 * into one database call whose result fills the boxes. The commands then reuse what FillReport
 * left behind: the dates in FData, the window's query and the finished box texts. FillReport
 * therefore has to run before them, and it does nothing while no window is open.
 */
#include "turnover/TKarkardHesab.h"

#include <QLabel>
#include <QLineEdit>

#include "accountcard/TAccountCard.h"
#include "common/LedgerDb.h"
#include "core/Money.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "filter/TMainFilter.h"
#include "forms/FormStyle.h"
#include "launcher/TMainClass.h"
#include "lookups/LookupArgs.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"
#include "turnover/TRizGardeshHesab.h"
#include "turnover/TfrmKarkardHesab.h"
#include "turnover/TurnoverUi.h"

namespace {
const QString kTag = QStringLiteral("4007");
const QString kZero = QStringLiteral("0");

QString field(const TADOQuery& q, const char* name) {
  return q.IsEmpty() ? QString() : q.FieldByName(QString::fromLatin1(name)).AsString();
}
// A blank or missing figure counts as zero, so parse is not handed empty text and the sums in
// FillReport still work when no row comes back.
Money money(const TADOQuery& q, const char* name) {
  const QString v = field(q, name).trimmed();
  return v.isEmpty() ? Money() : Money::parse(v);
}
}  // namespace

// Gives each kind its empty value first and then overwrites the year, so no kind is left without
// an entry. The filter is a child of this object and is freed with it.
TKarkardHesab::TKarkardHesab(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  FToDayDate = TurnoverUi::Today();
  for (int i = 0; i < kDataKindCount; ++i) FData[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
  FData[dkYearCode] = this->dm() ? this->dm()->sFinancialYear_Code : kZero;
  FData.FRelatedDataTypes = {dkAccKCode, dkAccMCode, dkAccT1Code, dkAccT2Code, dkAccountName};
  FData.FNecessaryDataTypes = FData.FRelatedDataTypes;
  FFilter_OBJ = new TMainFilter(this);
}

// After a normal run the window is already deleted and the QPointer is null, so this does nothing.
// It frees the window when FillReport threw before ShowKarkard reached its own delete.
TKarkardHesab::~TKarkardHesab() { delete Form_Karkard.data(); }

TDMMain* TKarkardHesab::dm() const { return m_dm ? m_dm : DMMain; }

// Changes only the five account fields, so the year set in the constructor stays. The import keeps
// the filter in step with FData.
void TKarkardHesab::SetValues(const QString& AKCode, const QString& AMCode, const QString& AT1Code,
                              const QString& AT2Code, const QString& AHesabName) {
  FData[dkAccKCode] = AKCode;
  FData[dkAccMCode] = AMCode;
  FData[dkAccT1Code] = AT1Code;
  FData[dkAccT2Code] = AT2Code;
  FData[dkAccountName] = AHesabName;
  FFilter_OBJ->ImportData(FData, false);
}

void TKarkardHesab::SetValues(const TData& AData) {
  FFilter_OBJ->CloneData(AData, FData);
  FFilter_OBJ->ImportData(FData, false);
}

void TKarkardHesab::organizeFilter() {
  FFilter_OBJ->OrganizeFilterInputs(QStringLiteral("گزارش کارکرد حساب"), {ieAccount}, {ieAccount}, {}, {},
                                    TMainFilter::DefaultColor());
  FFilter_OBJ->ChangeVisibility(ieAccount, true, true);
  FFilter_OBJ->CustomFocus(ieAccount, true);
  FFilter_OBJ->ImportData(FData, false);
}

void TKarkardHesab::ShowKarkard(bool bWithFilter) {
  if (!LedgerRights::View(kTag)) return;
  organizeFilter();
  if (bWithFilter) {
    // A cancelled filter ends here, before a window exists. Without the filter step FData is used
    // as SetValues left it.
    if (!FFilter_OBJ->ShowFilter()) return;
    FFilter_OBJ->ExportData(FData);
  }
  auto* form = new TfrmKarkardHesab(this);
  // FillReport finds the window through this pointer, so it is set before the call. FADOQList
  // points into the window and is cleared before the window is deleted, or it would dangle.
  Form_Karkard = form;
  FADOQList = &form->ADOQList;
  FillReport();
  form->exec();
  FADOQList = nullptr;
  delete form;
}

void TKarkardHesab::FillReport() {
  TfrmKarkardHesab* f = Form_Karkard;
  if (!f) return;
  FFilter_OBJ->ShowWaiting(f, false, QString());
  // the drill-downs cover today only
  for (TDataKind k : {dkSDate, dkEDate, dkSFactDate, dkEFactDate, dkSDocDate, dkEDocDate}) FData[k] = FToDayDate;
  f->edHesabName->setText(FData[dkAccountName]);
  // The order is T1, T2, M, K: with K 1, M 2, T1 3 and T2 4 the box reads "3 - 4 - 2 - 1".
  // Pop_Print copies this text.
  f->edHesabCode->setText(FData[dkAccT1Code] + QStringLiteral(" - ") + FData[dkAccT2Code] + QStringLiteral(" - ") +
                          FData[dkAccMCode] + QStringLiteral(" - ") + FData[dkAccKCode]);
  try {
    dm()->MainADOFun.FillADOQuery(
        f->ADOQList,
        QStringLiteral("SELECT ChkDaryaftani_Co, ChkDaryaftani_Pr, ChkVosolNashode_Co, ChkVosolNashode_Pr, "
                       "ChkVagozarShode_Co, ChkVagozarShode_Pr, ChkBargashtani_Co, ChkBargashtani_Pr, Telephone, "
                       "Mobile, Address, Mondeh, Credit, Profit FROM FUN_ACC_KarkerdHesab(:Y::bigint, :K::bigint, "
                       ":M::bigint, :T1::bigint, :T2::bigint) "),
        dm()->MainADOConnection,
        SqlParams{{QStringLiteral("Y"), LookupArgs::code(FData[dkYearCode])},
                  {QStringLiteral("K"), LookupArgs::code(FData[dkAccKCode])},
                  {QStringLiteral("M"), LookupArgs::code(FData[dkAccMCode])},
                  {QStringLiteral("T1"), LookupArgs::code(FData[dkAccT1Code])},
                  {QStringLiteral("T2"), LookupArgs::code(FData[dkAccT2Code])}});
  } catch (...) {
    // The waiting notice is closed before the error travels on, since the normal close at the end
    // is skipped.
    FFilter_OBJ->CloseWaiting();
    throw;
  }
  const TADOQuery& q = f->ADOQList;
  const auto money_ = [&](const char* n) { return TurnoverUi::FormatMoney(field(q, n)); };
  f->edChkDaryaftani_Co->setText(field(q, "ChkDaryaftani_Co"));
  f->edChkDaryaftani_Pr->setText(money_("ChkDaryaftani_Pr"));
  f->edChkVosolNashode_Co->setText(field(q, "ChkVosolNashode_Co"));
  f->edChkVosolNashode_Pr->setText(money_("ChkVosolNashode_Pr"));
  f->edChkVagozarShode_Co->setText(field(q, "ChkVagozarShode_Co"));
  f->edChkVagozarShode_Pr->setText(money_("ChkVagozarShode_Pr"));
  f->edChkBargashtani_Co->setText(field(q, "ChkBargashtani_Co"));
  f->edChkBargashtani_Pr->setText(money_("ChkBargashtani_Pr"));
  f->edTelephone->setText(field(q, "Telephone"));
  f->edMobile->setText(field(q, "Mobile"));
  f->edAddress->setText(field(q, "Address"));
  const Money mondeh = money(q, "Mondeh");
  // the side box tells debit or credit
  f->edMondeh->setText(mondeh.format(QStringLiteral("#,##0")));
  f->edProfit->setText(money(q, "Profit").format(QStringLiteral("#,##0")));
  const QString credit = field(q, "Credit").trimmed();
  if (!credit.isEmpty() && !money(q, "Credit").isZero()) {
    const Money c = money(q, "Credit");
    f->edCredit->setText(c.format(QStringLiteral("#,##0")));
    // The remainder is the ceiling less the balance less the ChkVosolNashode_Pr amount. With 1000,
    // 300 and 200 the box shows 500 in green; with a balance of 900 it shows -100 in red. A
    // negative balance raises the remainder.
    const Money rest = c - mondeh - money(q, "ChkVosolNashode_Pr");
    f->edMondeCredit->setText(rest.format(QStringLiteral("#,##0")));
    TfrmKarkardHesab::Paint(f->edMondeCredit, rest.isNegative() ? QColor(0xFF, 0, 0) : QColor(0, 0x80, 0),
                            QColor(Qt::white));
  } else {
    // The dash marks an account without a ceiling (Credit blank or zero). Pop_Print compares
    // against this exact text, so change both together.
    f->edMondeCredit->setText(QStringLiteral("-"));
    TfrmKarkardHesab::Paint(f->edMondeCredit, QColor(Qt::white), QColor(Qt::black));
    f->edCredit->setText(QStringLiteral("تعیین نشده"));
  }
  f->edMandeType->setText(TMainMethods::Get_MandeType(mondeh));
  TfrmKarkardHesab::Paint(f->edMandeType, TMainMethods::Get_MandeColor(mondeh), QColor(Qt::black));
  f->pnlHeader->setText(QStringLiteral("کارکرد حساب ( تا تاریخ ") + FToDayDate + QStringLiteral(" )"));
  FFilter_OBJ->CloseWaiting();
}

void TKarkardHesab::Pop_ShowFilter() {
  if (FFilter_OBJ->ShowFilter(QStringLiteral("فیلتر کارکرد حساب"))) {
    FFilter_OBJ->ExportData(FData);
    FillReport();
  } else {
    // On cancel FData is unchanged, and importing it again puts the filter back to the values the
    // report was read with.
    FFilter_OBJ->ImportData(FData, false);
  }
}

// FillReport has set the document dates to today, so the list opens on that single day. The call
// blocks until its window closes, which lets the controller live on the stack.
void TKarkardHesab::Button_ShowRizGardesh() {
  TRizGardeshHesab riz(nullptr, m_dm);
  riz.SetValues(FData);
  riz.ShowRizGardeshHesab(false);
}

void TKarkardHesab::Button_ShowAccountCard() {
  // the card controller keeps its modeless windows and goes with them
  auto* card = new TAccountCard(nullptr, m_dm);
  card->Show_AccountCard_ByParams(accSimple, FData[dkYearCode], FData[dkAccKCode], FData[dkAccMCode],
                                  FData[dkAccT1Code], FData[dkAccT2Code], kZero, FData[dkAccountName],
                                  FData[dkSDate], FData[dkEDate]);
}

std::function<void(const QString&, const QString&, const QString&, const QString&, const QString&)>
    TKarkardHesab::ShowCheckListHook;

void TKarkardHesab::Button_ShowCheckList() {
  // An empty std::function tests false, so the button does nothing until a hook is installed.
  if (!ShowCheckListHook) return;
  ShowCheckListHook(FData[dkAccKCode], FData[dkAccMCode], FData[dkAccT1Code], FData[dkAccT2Code],
                    FData[dkAccountName]);
}

bool TKarkardHesab::KardexPersonOffered() {
  // Static, so it can be asked without a report. A null MainClassOBJ counts as not offered.
  return MainClassOBJ && MainClassOBJ->Entries.ShowKardexPerson_ByData.Installed();
}

void TKarkardHesab::Button_ShowKardexPersion() {
  if (!KardexPersonOffered()) return;
  // the card reads invoice dates; this report's own dates are not invoice dates
  TData data = FData;
  // Cleared in the copy only, so FData keeps today's dates for the other commands.
  data[dkSFactDate].clear();
  data[dkEFactDate].clear();
  MainClassOBJ->Entries.ShowKardexPerson_ByData(data);
}

void TKarkardHesab::Pop_Print(bool bPreview) {
  TfrmKarkardHesab* f = Form_Karkard;
  if (!f) return;
  TfrmPrintReports print(f);
  // Takes the SQL and bound values of the window's own query, so the print covers the account on
  // screen.
  print.sSQLReport = f->ADOQList.SQL();
  print.SQLParams = f->ADOQList.Params();
  print.sReportFileName = QStringLiteral("KarkardHesab.fr3");
  if (!TurnoverUi::PreparePrint(print, bPreview)) return;
  TReport& r = print.frxReportMain;
  r.SetMemoLiteral(QStringLiteral("memoDate"), FToDayDate);
  const QString rest = f->edMondeCredit->text();
  if (rest != QStringLiteral("-") && !rest.isEmpty()) r.SetMemoLiteral(QStringLiteral("memoMondeCredit"), rest);
  r.SetMemoLiteral(QStringLiteral("memoHesabName"), FData[dkAccountName]);
  r.SetMemoLiteral(QStringLiteral("memoHesabCode"), f->edHesabCode->text());
  r.SetMemoLiteral(QStringLiteral("memoMandeType"), f->edMandeType->text());
  r.SetMemoLiteral(QStringLiteral("memoCredit"), f->edCredit->text());
  TurnoverUi::FinishPrint(print, bPreview);
}
