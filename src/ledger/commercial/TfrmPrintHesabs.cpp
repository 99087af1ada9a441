/*
 * Prints the chart of accounts at one of four depths and exports the accounts with contacts to a
 * workbook. The position in ComboPrintKind is the key to everything: QueryOf, TemplateOf and
 * TitleOf turn the same number into the SQL, the layout and the heading, so the three must stay in
 * step with the list. ShowReport loads the template, sets its memos, fills the query and then
 * previews or opens the designer. The export does not depend on the chosen depth.
 */
#include "commercial/TfrmPrintHesabs.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"

TfrmPrintHesabs::TfrmPrintHesabs(QWidget* parent, TDMMain* dm) : TfrmBaseDialog(parent), m_dm(dm) {
  NotAnEntryDialog();  // a print's choices: nothing typed here is stored
  setWindowTitle(QStringLiteral("چاپ حساب ها"));
  auto* header = new QLabel(QStringLiteral("چاپ حساب ها"), pnlMain);
  header->setAlignment(Qt::AlignCenter);
  header->setMinimumHeight(36);
  header->setStyleSheet(QStringLiteral("background-color: olive; color: white; font-size: 16px;"));
  Body()->addWidget(header);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("چاپ شامل:"), pnlMain));
  ComboPrintKind = new QComboBox(pnlMain);
  ComboPrintKind->setObjectName(QStringLiteral("ComboPrintKind"));
  ComboPrintKind->addItems({QStringLiteral("حساب های کل"), QStringLiteral("حساب های کل و معین"),
                            QStringLiteral("حساب های کل و معین و تفصیلی اول"),
                            QStringLiteral("حساب های کل و معین و تفصیلی اول و تفصیلی دوم")});
  ComboPrintKind->setCurrentIndex(0);
  row->addWidget(ComboPrintKind, 1);
  Body()->addLayout(row);
  popDesign = new QAction(QStringLiteral("طراحی"), this);
  popDesign->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  // The shortcut works while this window is active, whichever control has the focus.
  popDesign->setShortcutContext(Qt::WindowShortcut);
  addAction(popDesign);
  connect(popDesign, &QAction::triggered, this, [this] { ShowReport(false); });
}

TDMMain& TfrmPrintHesabs::dm() const {
  // A data module passed in comes before the global one; without either, the print stops with a
  // connection error.
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  return *d;
}

// Each deeper level adds the codes and names of the levels above it as columns and sorts by them
// first, which keeps the accounts of one parent together for grouping.
QString TfrmPrintHesabs::QueryOf(int index) {
  switch (index) {
    case 0: return QStringLiteral("SELECT Code, CName FROM tbl_Kol ORDER BY Code ");
    case 1:
      return QStringLiteral("SELECT KolCode, KolName, Code, CName FROM FUN_ACC_PrintMoeen() ORDER BY KolCode, Code ");
    case 2:
      return QStringLiteral(
          "SELECT KolCode, KolName, MoeenCode, MoeenName, Code, CName FROM FUN_ACC_PrintFirstTafisili() "
          "ORDER BY KolCode, MoeenCode, Code ");
    // Level 3 and any number outside 0 to 2 land here; TemplateOf and TitleOf use the same
    // fallback, so the three still match.
    default:
      return QStringLiteral(
          "SELECT KolCode, KolName, MoeenCode, MoeenName, FirstTafCode, FirstTafName, Code, HesabName, Mobile, "
          "Telephone, Address, Comment FROM FUN_ACC_PrintSecondTafisili() "
          "ORDER BY KolCode, MoeenCode, FirstTafCode, Code ");
  }
}

QString TfrmPrintHesabs::TemplateOf(int index) {
  switch (index) {
    case 0: return QStringLiteral("PrintHesabs_Kol.fr3");
    case 1: return QStringLiteral("PrintHesabs_Moeen.fr3");
    case 2: return QStringLiteral("PrintHesabs_FirstTaf.fr3");
    default: return QStringLiteral("PrintHesabs_SecondTaf.fr3");
  }
}

QString TfrmPrintHesabs::TitleOf(int index) {
  switch (index) {
    case 0: return QStringLiteral(" حساب های کل ");
    case 1: return QStringLiteral(" حساب های کل و معین ");
    case 2: return QStringLiteral(" حساب های کل و معین و تفصیلی اول ");
    default: return QStringLiteral(" حساب های کل و معین و تفصیلی اول و تفصیلی دوم ");
  }
}

// The base handler is not called, so the choices stay open for another print after the preview.
void TfrmPrintHesabs::btnOKClick() { ShowReport(true); }

bool TfrmPrintHesabs::ShowReport(bool bPreview) {
  // A combo box without a selection reports -1, which becomes level 0.
  const int index = qBound(0, ComboPrintKind->currentIndex(), 3);
  // The print form of the previous call goes first; on the first call the pointer is null and
  // delete does nothing. A pointer taken earlier from LastPrint is invalid from here on.
  delete m_print;
  m_print = new TfrmPrintReports(this);
  m_print->sSQLReport = QueryOf(index);
  m_print->sReportFileName = TemplateOf(index);
  // The memos and the data set belong to the loaded report, so loading comes first. On failure the
  // method ends before any query is run, and m_print stays set.
  if (!m_print->LoadReport(m_print->sReportFileName)) return false;
  TReport& r = m_print->frxReportMain;
  r.SetMemoLiteral(QStringLiteral("memoReportName"), TitleOf(index));
  TDateCls date;
  r.SetMemoLiteral(QStringLiteral("memoDate"),
                   Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ ? Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate()
                                                               : date.GetTodayShamsiDate());
  r.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  dm().MainADOFun.FillADOQuery(m_print->ADOQList, m_print->sSQLReport, dm().MainADOConnection);
  // The query is filled before the report gets it under this name, so the preview and the designer
  // both work with real rows.
  r.SetDataSet(QStringLiteral("RPT_DSList"), m_print->ADOQList);
  if (bPreview) {
    r.ShowReport(this);
    return true;
  }
  // For the designer the result is the designer's own; the preview branch reports true once it has
  // been shown.
  return r.DesignReport(this);
}

// Six captions in the order of the six columns of ExportQuery; a column added to one needs its
// partner in the other.
QStringList TfrmPrintHesabs::ExportCaptions() {
  return {QStringLiteral("کد حساب"), QStringLiteral("نام حساب"), QStringLiteral("موبایل"),
          QStringLiteral("تلفن"),    QStringLiteral("آدرس"),    QStringLiteral("سایر")};
}

// The contacts of an account party live on its second detail account. An account
// comes before the accounts under it (its lower parts are NULL).
QString TfrmPrintHesabs::ExportQuery() {
  // Missing parts of the code become 0: general account 11 with subsidiary 3 and nothing below
  // reads 11-3-0-0. The LEFT JOIN keeps accounts without a second detail account, with empty
  // contacts. Sorting uses the separate parts, not the joined text, which would put 11-10 before
  // 11-2. NULLS FIRST is needed because PostgreSQL puts NULL last in an ascending sort.
  return QStringLiteral(
      "SELECT CONCAT(COALESCE(V.KolCode, 0), '-', COALESCE(V.MoeenCode, 0), '-', COALESCE(V.FirstTafCode, 0), '-', "
      "COALESCE(V.SecondTafCode, 0)) AS Code, V.HesabName, T.Mobile, T.Telephone, T.Address, T.Comment "
      "FROM VW_AllHesabs AS V LEFT JOIN tbl_Second_Tafsili AS T ON T.Code = V.SecondTafCode "
      "ORDER BY V.KolCode NULLS FIRST, V.MoeenCode NULLS FIRST, V.FirstTafCode NULLS FIRST, "
      "V.SecondTafCode NULLS FIRST");
}

bool TfrmPrintHesabs::ExportExcel() {
  TExcelOprations_Thread excel(this);
  return excel.Start(ExportQuery(), QStringLiteral("سرفصل حساب ها"), ExportCaptions(), dm().MainADOConnection);
}
