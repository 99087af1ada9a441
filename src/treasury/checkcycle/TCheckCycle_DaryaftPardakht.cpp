/*
 * Produces the check flow report from the database function FUN_PM_CycleCheck_DaryaftPardakht. The
 * constructor reads the bank account codes that FillRows later passes to that function.
 * ShowCheckCycle fixes the kind and template and opens the filter dialog, whose OK leads to
 * Report: it fills ADOQList, loads the template, binds the rows and the header texts, and then
 * previews or opens the designer. Design takes the same path after clearing bPreview. Install
 * hooks the plain and the monthly form to their program entries.
 */
#include "checkcycle/TCheckCycle_DaryaftPardakht.h"

#include "date/TDateCls.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "launcher/TMainClass.h"
#include "lookups/TMainMethods.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"

namespace {
bool isZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }
// Blank text counts as 0, and so does text that is not a number, since toLongLong then returns 0:
// " 12 " gives 12, "" gives 0.
qint64 num(const QString& v) { return isZero(v) ? 0 : v.trimmed().toLongLong(); }
}  // namespace

TCheckCycle_DaryaftPardakht::TCheckCycle_DaryaftPardakht(QObject* AOwner, TDMMain* dm)
    : QObject(AOwner), m_dm(dm) {
  // Inside the constructor dm names the parameter, which may be null, hence this->dm(). If the
  // setting has no row, the four bank codes keep their "0" defaults.
  TADOQuery q;
  this->dm().MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT KolCode, MoeenCode, FirstTafasiliCode, SecondTafsiliCode FROM tbl_AccSetting "
                     "WHERE KindCode = :kind"),
      this->dm().MainADOConnection, {{"kind", TMainMethods::HesabKindCode(hBanks)}});
  if (!q.IsEmpty()) {
    sBankK = q.FieldByName(QStringLiteral("KolCode")).AsString();
    sBankM = q.FieldByName(QStringLiteral("MoeenCode")).AsString();
    sBankT1 = q.FieldByName(QStringLiteral("FirstTafasiliCode")).AsString();
    sBankT2 = q.FieldByName(QStringLiteral("SecondTafsiliCode")).AsString();
  }
}

TCheckCycle_DaryaftPardakht::~TCheckCycle_DaryaftPardakht() = default;

// Without a module of its own the object uses the global DMMain, which must therefore exist before
// the constructor runs its query.
TDMMain& TCheckCycle_DaryaftPardakht::dm() const { return m_dm ? *m_dm : *DMMain; }

QString TCheckCycle_DaryaftPardakht::Title(TCheckList kind) {
  return kind == clCycleDaryaftPardakht_Month ? QStringLiteral("گردش ماهانه چک های دریافتنی و پرداختنی")
                                              : QStringLiteral("گردش چک های دریافتنی و پرداختنی");
}

QString TCheckCycle_DaryaftPardakht::TemplateName(TCheckList kind) {
  // the monthly form has a template of its own; the history keeps "CheckCycle.fr3"
  return kind == clCycleDaryaftPardakht_Month ? QStringLiteral("CheckListCycleDaryaftPardakht_Month.fr3")
                                              : QStringLiteral("CheckListCycleDaryaftPardakht.fr3");
}

void TCheckCycle_DaryaftPardakht::ShowCheckCycle(TCheckList AKind) {
  Kind = AKind;
  sTemplate = TemplateName(AKind);
  // A second call replaces the dialog of the first. The callbacks below go through the FFilter_OBJ
  // member, so it has to be assigned before the dialog is shown.
  delete FFilter_OBJ;
  FFilter_OBJ = new TMainFilter(this);
  TMainFilter* f = FFilter_OBJ;
  f->OrganizeFilterInputs(Title(AKind), {ieDocumentDate}, {}, {}, {}, QColor());
  f->ChangeVisibility(ieDocumentDate, true, true);
  f->Change_OkButton_Program([this](QObject*) {
    QString s, e;
    FFilter_OBJ->GetDocDate(s, e);
    Report(s, e);
  });
  f->bCloseFilterAfterOk = false;
  f->Set_HelpPopup_Program(QStringLiteral("طراحی گزارش"), QStringLiteral("popDesign"),
                           QKeySequence(Qt::CTRL | Qt::Key_D), [this](QObject*) { Design(); }, true, false);
  f->ShowFilter(QString(), QColor());
}

void TCheckCycle_DaryaftPardakht::FillRows(TCheckList AKind, const QString& ASDate, const QString& AEDate) {
  const SqlParams p{{"k", num(sBankK)}, {"m", num(sBankM)},       {"t1", num(sBankT1)},
                    {"t2", num(sBankT2)}, {"sd", ASDate.trimmed()}, {"ed", AEDate.trimmed()},
                    {"y", num(dm().sFinancialYear_Code)}};
  const QString fn = QStringLiteral(
      "FUN_PM_CycleCheck_DaryaftPardakht(:k::bigint, :m::bigint, :t1::bigint, :t2::bigint, :sd::text, :ed::text, "
      ":y::bigint)");
  // The month is the first 7 characters of the due date: 1403/05/17 falls under 1403/05. Sums do
  // not suit a running balance, so Mondeh is taken from the month's last row. The descending sort
  // inside array_agg is the exact reverse of the detailed list's order, and [1] picks its first
  // element: balances listed as 100, 70, 90 give 90. A change to one order needs the same change
  // in the other.
  if (AKind == clCycleDaryaftPardakht_Month) {
    // one row per Solar month: what comes in, what goes out, the balance at its end
    dm().MainADOFun.FillADOQuery(
        ADOQList,
        QStringLiteral("SELECT left(SarResid, 7) AS Mah, SUM(Daryaft) AS Daryaft, SUM(Pardakht) AS Pardakht, "
                       "COUNT(*) AS Tedad, (array_agg(Mondeh ORDER BY SarResid DESC, ChkKind DESC, ChkID DESC))[1] "
                       "AS Mondeh FROM ") +
            fn + QStringLiteral(" GROUP BY left(SarResid, 7) ORDER BY left(SarResid, 7)"),
        dm().MainADOConnection, p);
    return;
  }
  // Mondeh arrives already computed by the function. ChkKind and ChkID settle the order of checks
  // due on the same day, so the list comes out the same on each run.
  dm().MainADOFun.FillADOQuery(
      ADOQList,
      QStringLiteral("SELECT ChkID, ChkGUID, YearCode, ChkROW, SarResid, ChkKind, ChkNumber, ChkMoney, BankName, "
                     "Daryaft, Pardakht, Mondeh FROM ") +
          fn + QStringLiteral(" ORDER BY SarResid, ChkKind, ChkID"),
      dm().MainADOConnection, p);
}

// Can be called without the filter dialog, in which case the template follows from Kind. Answers
// false when the template cannot be loaded, true after a preview, and otherwise whatever the
// designer returns.
bool TCheckCycle_DaryaftPardakht::Report(const QString& ASDate, const QString& AEDate) {
  sSDate = ASDate;
  sEDate = AEDate;
  if (sTemplate.isEmpty()) sTemplate = TemplateName(Kind);
  FillRows(Kind, ASDate, AEDate);
  // The new print form replaces the one from the previous run. rep refers into it, and both it and
  // ADOQList are members, so they outlive this call.
  frmPrint = std::make_unique<TfrmPrintReports>(this);
  if (!frmPrint->LoadReport(sTemplate)) return false;
  TReport& rep = frmPrint->frxReportMain;
  rep.SetDataSet(QStringLiteral("RPT_DSList"), ADOQList);
  rep.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  rep.SetMemoLiteral(QStringLiteral("memoSDate"), ASDate);
  rep.SetMemoLiteral(QStringLiteral("memoEDate"), AEDate);
  // Falls back to the report's own date when the shared methods object or its date helper does not
  // exist.
  const QString today = Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ ? Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate()
                                                                      : TReport::Today();
  rep.SetMemoLiteral(QStringLiteral("memoToDay"), today);
  QWidget* parent = FFilter_OBJ ? static_cast<QWidget*>(FFilter_OBJ->FForm_MainFilter) : nullptr;
  if (bPreview) {
    rep.ShowReport(parent);
    return true;
  }
  return rep.DesignReport(parent);
}

// With no filter dialog, both dates reach Report empty.
void TCheckCycle_DaryaftPardakht::Design() {
  // stays cleared: every later OK of this dialog opens the designer too
  bPreview = false;
  QString s, e;
  if (FFilter_OBJ) FFilter_OBJ->GetDocDate(s, e);
  Report(s, e);
}

namespace CheckCycleEntries {

void Install(TMainClass* main) {
  if (!main) return;
  // The object lives on the stack, and the dialog's callbacks hold its this pointer. The entry
  // therefore relies on ShowCheckCycle not returning while the dialog is in use.
  main->Entries.Show_CheckList_CycleDaryaftPardakht.Install([] {
    TCheckCycle_DaryaftPardakht c;
    c.ShowCheckCycle(clCycleDaryaftPardakht);
  });
  main->Entries.Show_CheckList_CycleDaryaftPardakht_Month.Install([] {
    TCheckCycle_DaryaftPardakht c;
    c.ShowCheckCycle(clCycleDaryaftPardakht_Month);
  });
}

}  // namespace CheckCycleEntries
