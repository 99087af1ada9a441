/*
 * Takes one report from its filter to a modal window, and from there to paper, Excel or a deeper
 * report. ShowReport fills the filter by dialog or from given values, then opens the window, whose
 * commands come back through TFunReportController. FData holds the chosen values and FSQL the
 * statement parts; FillADOQuery builds the second from the first and loads the rows into the
 * window's ADOQList. The order matters: the window must exist before OrgenizeReport, which points
 * FADOQList at it and sets the columns, and that must be done before the first fill.
 */
#include "inventory/TFactoreReport.h"

#include <QToolButton>

#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "date/TDateCls.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "gui/TGUI.h"
#include "lookups/LookupArgs.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"
#include "view/TfrmReportView.h"

// The hooks start empty. Calling an empty std::function throws, so Print and LevelDrillDown test
// WebPrint and DrillDown before they call them.
std::function<IReportChart*(TFactoreReport&)> TFactoreReport::ChartFactory;
std::function<void(TFactoreReport&)> TFactoreReport::WebPrint;
std::function<void(TReportKind, const TData&)> TFactoreReport::DrillDown;

namespace {
const QString kYear = QStringLiteral("YearCode");
// Blank text and 0 both count as nothing chosen: " 0 " is trimmed to 0 and gives false, while 12
// gives true.
bool filled(const QString& v) { return !v.trimmed().isEmpty() && v.trimmed() != QLatin1String("0"); }
// The values with the year placeholder bound to this year only.
SqlParams withYear(const SqlParams& params, const QVariant& year) {
  // The year is dropped under both spellings, with and without the colon, and added once at the
  // end. So :YearCode 5 and G1Code 3 with year 0 become G1Code 3 and YearCode 0, and no older year
  // stays beside the new one.
  SqlParams out;
  for (const auto& [name, value] : params.values())
    if (name != kYear && name != QLatin1Char(':') + kYear) out.add(name, value);
  return out.add(kYear, year);
}
}  // namespace

// dm may be null: dm() then falls back to the shared DMMain, and with neither the year is 0.
TFactoreReport::TFactoreReport(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  // Empty values first, then the working year over its own; the other way round the loop would
  // wipe the year.
  for (int i = 0; i < kDataKindCount; ++i) FData[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
  FData[dkYearCode] = this->dm() ? this->dm()->sFinancialYear_Code : QStringLiteral("0");
  // Without the lookup object the goods level keeps its default of 3.
  if (Main_MethodsOBJ) FGoodsLevel = Main_MethodsOBJ->GET_GoodsNumberLevel();
}

TFactoreReport::~TFactoreReport() = default;

// Looked up at each call, so a DMMain set after construction is found too.
TDMMain* TFactoreReport::dm() const { return m_dm ? m_dm : DMMain; }

qint64 TFactoreReport::code(TDataKind k) const { return LookupArgs::code(FData[k]); }

// ---------------------------------------------------------------- the run

void TFactoreReport::ShowReport(TReportKind AType, const TData* AData) {
  FType = AType;
  // A kind without a set-up stops here, before anything is allocated, so there is nothing to clean
  // up.
  if (!HasSetup(AType)) {
    qWarning("report kind %d: no set-up", int(AType));
    return;
  }
  FFilter_OBJ = new TMainFilter(this);
  // Run on each way out once the filter exists: a cancelled dialog, values that cannot be taken
  // over, an exception and the normal end. FADOQList points into the window and is nulled with it.
  // Deleting a null pointer does nothing, so this also serves before the window is made.
  const auto cleanup = [this] {
    delete FForm_ReportView;
    FForm_ReportView = nullptr;
    FADOQList = nullptr;
    FChartControl.reset();
    delete FFilter_OBJ;
    FFilter_OBJ = nullptr;
  };
  try {
    OrgenizeFilter();
    if (!AData) {
      if (!FFilter_OBJ->ShowFilter()) {
        cleanup();
        return;
      }
    } else {
      try {
        // The filter set-up has given FData this kind's own sets. They are put back after the
        // clone, since Print picks the header memos by FRelatedDataTypes and must not follow the
        // sets of the calling report.
        const TSetDataKind related = FData.FRelatedDataTypes, necessary = FData.FNecessaryDataTypes;
        FFilter_OBJ->CloneData(*AData, FData);
        FData.FRelatedDataTypes = related;
        FData.FNecessaryDataTypes = necessary;
        // The filter has to hold the values too, because ExportData reads them back from it before
        // the first fill.
        FFilter_OBJ->ImportData(*AData, false);
      } catch (const EConnectionLost&) {
        // A lost connection is not turned into an alarm: it goes to the outer catch, which cleans
        // up and throws it on to the caller.
        throw;
      } catch (const Exception& e) {
        TGUI().Alarm(e.message(), ErrorMsg);
        cleanup();
        return;
      }
    }
    // No parent is given, so cleanup is what frees the window.
    FForm_ReportView = new TfrmReportView(nullptr, m_dm);
    FReportController = std::make_unique<TFunReportController>(FForm_ReportView, this);
    FForm_ReportView->SetController(FReportController.get(), &FData);
    // A failed set-up has already shown its message; the window is then freed without being
    // opened.
    if (OrgenizeReport()) {
      // The filter's values go to FData first, as the fill builds its arguments from there.
      FFilter_OBJ->ExportData(FData);
      FillADOQuery(*FADOQList, true);
      FForm_ReportView->OrgenizeFields_RptView();
      FForm_ReportView->setWindowState(Qt::WindowMaximized);
      // Blocks until the window closes. Its commands run inside this call, so the filter and the
      // window must outlive it.
      FForm_ReportView->exec();
    }
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
}

// Reports failure by its result, after showing the message; a lost connection is passed on
// instead.
bool TFactoreReport::OrgenizeFilter() {
  try {
    organizeFilterKind();
    return true;
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    TGUI().Alarm(e.message(), ErrorMsg);
    return false;
  }
}

// Puts the shared settings back to their defaults, then lets the kind change what it needs.
// FillADOQuery can call it again on an open window, so the columns, colour rules and chart of the
// previous round are dropped first, or they would pile up.
bool TFactoreReport::OrgenizeReport() {
  try {
    TfrmReportView* w = FForm_ReportView;
    FADOQList = &w->ADOQList;
    w->btnDataVisual->hide();
    w->Setting->FMainFieldName.clear();
    w->Setting->SetDataVisual(dvGrid);
    w->Setting->SetPrintKind(pkFastReport);
    w->Setting->FCanChangeWidthOfColumn = true;
    w->Setting->FCanSearch = true;
    w->Setting->FCanChangeOrdering = true;
    w->Setting->SetReportHasChart(false);
    w->RemoveAllColumns();
    w->FormatRows.clear();
    // The blank column takes index 0, which ExcelColumns counts on when it starts at 1.
    w->AddColumn(QString(), QString(), 0, taCenter, true, Qt::black);
    FChartControl.reset();
    organizeReportKind();
    return true;
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    TGUI().Alarm(QStringLiteral("خطایی رخ داده است: ") + QStringLiteral("\r\n") + e.message(), ErrorMsg);
    return false;
  }
}

// Runs the query for the present values and loads ADOQuery. ReadFilter rebuilds the statement's
// arguments from them; the search passes false, since just its own condition has changed.
void TFactoreReport::FillADOQuery(TADOQuery& ADOQuery, bool ReadFilter) {
  TfrmReportView* w = FForm_ReportView;
  FFilter_OBJ->ShowWaiting(nullptr, false, QString());
  try {
    ++FCountOfFillADOQuery;
    // ShowReport has set up the window right before the first fill, so the set-up is repeated from
    // the second fill on, when the count goes from 1 to 2, for reports whose layout follows the
    // filter.
    if (FChangeOrgenizeReportByFilter && FCountOfFillADOQuery > 1) OrgenizeReport();
    if (ReadFilter) fillFilterKind();
    // Comes after the filter is read, as ChartStatement copies FSQL.
    if (w->Setting->FReportHasChart && FChartControl) {
      FChartControl->ClearChartAndFillCombo(false);
      FChartControl->SetSQLQuery(ChartStatement());
    }
    // the working year travels bound, as every other value
    FSQL.FFilterParams = withYear(FSQL.FFilterParams, LookupArgs::code(FData[dkYearCode]));
    if (FType == rk_INV_MojodyRialy && radio() == 0) keepYearAverages();
    // This kind gets its rows from a procedure through a cursor, with the arguments taken straight
    // from FData instead of FSQL.
    if (FType == rk_INV_MojodyGoodsInEachStore) {
      TServerCall call(dm()->MainADOConnection, QStringLiteral("SP_INV_MojodyEachInventory"));
      call.Arg(QStringLiteral("iYearCode"), code(dkYearCode), QStringLiteral("bigint"))
          .Arg(QStringLiteral("iG1Code"), code(dkG1Code), QStringLiteral("bigint"))
          .Arg(QStringLiteral("iG2Code"), code(dkG2Code), QStringLiteral("bigint"))
          .Arg(QStringLiteral("iG3Code"), code(dkG3Code), QStringLiteral("bigint"));
      call.OpenCursor(ADOQuery);
    } else {
      FSQL.FillADOQuery(dm()->MainADOFun, ADOQuery, dm()->MainADOConnection, 1, false);
    }
    // Column visibility can depend on the filter, so it is settled after each load and before the
    // window is told of the new rows.
    afterQueryKind();
    w->DataChanged();
    ADOQuery.Last();
  } catch (...) {
    // Closed here as well, because the rethrow leaves before the normal close below.
    FFilter_OBJ->CloseWaiting();
    DbErrors::rethrowFor(DbWork::Report);
  }
  FFilter_OBJ->CloseWaiting();
}

// The perpetual average's states are kept per year once the year's first
// stock value at that average has made them whole; the report reads them from
// then on. A year that could not be made whole is walked, as before.
void TFactoreReport::keepYearAverages() {
  try {
    dm()->MainADOFun.ExecuteSQLCmd(QStringLiteral("SELECT FUN_INV_AvgKeepYear(:YearCode::integer)"),
                                   dm()->MainADOConnection, {{QStringLiteral("YearCode"), code(dkYearCode)}});
  } catch (const EConnectionLost&) {
    // The report's own query needs the connection next, so its loss is passed on; other errors
    // leave the report to run without the kept states.
    throw;
  } catch (const Exception&) {
  }
}

TSQLStatement TFactoreReport::GridStatement() const { return FSQL.GetStatement(1, false); }

TSQLStatement TFactoreReport::ChartStatement() const {
  // every year: the chart compares them
  TSQL chart = FSQL;
  // Works on a copy, so the grid keeps its bound year while the chart gets 0.
  chart.FFilterParams = withYear(chart.FFilterParams, 0);
  TSQLStatement st = chart.GetStatement(1, true);
  st.cursor = FType == rk_INV_MojodyGoodsInEachStore;
  return st;
}

TSQLStatement TFactoreReport::PrintStatement() const {
  // A procedure's statement has no WHERE to extend, so it goes out unchanged.
  if (FSQL.IsStoredProc) return FSQL.GetStatement(2, false);
  // A copy again: the grid's search must still stand after printing.
  TSQL print = FSQL;
  print.SetSearchBoxWhere(QString());
  // Can be appended because the filter text ends in a WHERE clause, such as the WHERE (1=1) of the
  // sales kinds. Of rows with IDs 2, 1, -1 and 0 the first two are printed.
  print.FFilter += QStringLiteral(" AND (ID>0) ");
  return print.GetStatement(2, false);
}

// ---------------------------------------------------------------- commands

void TFactoreReport::RemoveFilter() {
  // Data and filter are both cleared before the refill, which builds its arguments from FData.
  FFilter_OBJ->ClearData(FData, false, false);
  FFilter_OBJ->ClearFilter(&FData);
  FillADOQuery(*FADOQList, true);
  FForm_ReportView->OrgenizeFields_RptView();
}

void TFactoreReport::SearchInFactor(const QString& ASearchText, const QString& AFieldSearch) {
  if (!FForm_ReportView->Setting->FCanSearch) return;
  // the field is the report's own column name (folded as the server folds
  // unquoted names); the text is bound
  const TextSearch::Condition c = TextSearch::containsExpr(
      TADO::quoteIdentifierPart(AFieldSearch.toLower()) + QStringLiteral("::text"), ASearchText,
      QStringLiteral("SearchBox"));
  // The condition stays in FSQL until it is replaced, so the Excel export, which works from the
  // same FSQL, is narrowed too.
  FSQL.SetSearchBoxWhere(c.sql, c.params);
  FillADOQuery(*FADOQList, false);
}

bool TFactoreReport::ShowFilter() {
  if (!FFilter_OBJ->ShowFilter(QStringLiteral("فیلتر گزارش"))) {
    // Cancelled: the inputs go back to the values in FData, so a half-made change is not picked up
    // by a later export.
    FFilter_OBJ->ImportData(FData, false);
    return false;
  }
  FFilter_OBJ->ExportData(FData);
  FillADOQuery(*FADOQList, true);
  FForm_ReportView->OrgenizeFields_RptView();
  return true;
}

void TFactoreReport::ExportToExcel() {
  QString sheet;
  QStringList captions, fields;
  ExcelColumns(sheet, captions, fields);
  TExcelOprations_Thread excel;
  if (FType == rk_INV_MojodyGoodsInEachStore) {
    // the store columns came through a cursor: the loaded rows go out
    QVector<QVector<QVariant>> rows;
    TADOQuery& q = *FADOQList;
    for (int r = 0; r < q.RecordCount(); ++r) {
      QVector<QVariant> row;
      for (const QString& f : fields) row << q.Value(r, q.FieldIndex(f));
      rows << row;
    }
    excel.Start(rows, sheet, captions);
    return;
  }
  // The grid's statement goes out with its search and year, to be run again instead of copying the
  // loaded rows.
  const TSQLStatement st = GridStatement();
  excel.Start(st.sql, st.params, sheet, captions, dm()->MainADOConnection, fields);
}

void TFactoreReport::ExcelColumns(QString& sheet, QStringList& captions, QStringList& fields) const {
  sheet = FFilter_OBJ ? FFilter_OBJ->GetTitleCaption() : QString();
  captions.clear();
  fields.clear();
  // Captions and fields pair up by position, so a column added to one list must take the same
  // place in the other. Radio values other than 0 and 1 take the last layout.
  if (FType == rk_INV_GardeshMojodyGoods) {
    sheet = QStringLiteral("گردش موجودی کالا");
    switch (radio()) {
      case 0:
        captions = {QStringLiteral("کد کالا"), QStringLiteral("نام کالا"), QStringLiteral("مانده از قبل"),
                    QStringLiteral("وارده"), QStringLiteral("صادره"), QStringLiteral("مانده")};
        fields = {"GoodsCode", "GoodsName", "PreviousMondeh", "Varedeh", "Sadereh", "Mondeh"};
        break;
      case 1:
        captions = {QStringLiteral("کد کالا"), QStringLiteral("نام کالا"), QStringLiteral("تعداد از قبل"),
                    QStringLiteral("مبلغ از قبل"), QStringLiteral("تعداد وارده"), QStringLiteral("مبلغ وارده"),
                    QStringLiteral("تعداد صادره"), QStringLiteral("مبلغ صادره"), QStringLiteral("تعداد مانده"),
                    QStringLiteral("مبلغ مانده")};
        fields = {"GoodsCode", "GoodsName", "PreviousMondehTedad", "PreviousMondehMoney", "SumVaredehTedad",
                  "SumVaredehMoney", "SumSaderehTedad", "SumSaderehMoney", "MondehTedad", "MondehMoney"};
        break;
      default:
        captions = {QStringLiteral("کد کالا"), QStringLiteral("نام کالا"), QStringLiteral("موجودی اولیه"),
                    QStringLiteral("وارده"), QStringLiteral("صادره"), QStringLiteral("آخرین قیمت خرید"),
                    QStringLiteral("میانگین ق.خرید در محدوده"), QStringLiteral("جمع مبلغ خرید و ب.فروش"),
                    QStringLiteral("جمع مبلغ فروش و ب.خرید")};
        fields = {"GoodsCode", "GoodsName", "MojodyAvalye", "Varedeh", "Sadereh", "LastPurchasePrice",
                  "AvgPricePurchase", "SumPricePurchaseBSale", "SumPriceSaleBPurchase"};
        break;
    }
    return;
  }
  if (FType == rk_INV_MojodyGoodsInStore) {
    captions = {QStringLiteral("کد کالا"), QStringLiteral(" نام کالا"), QStringLiteral("موجودی"),
                QStringLiteral("واحد اصلی"), QStringLiteral("موجودی فرعی بدون فرمول"),
                QStringLiteral("موجودی فرعی با فرمول"), QStringLiteral("خورده"), QStringLiteral("شماره فنی")};
    fields = {"GoodsCode", "GoodsName", "Mojody", "UnitName", "MojodyFari_Stored", "MojodyFari_ByFormul", "Khordeh",
              "FaniNum"};
    return;
  }
  // every grid column after the blank first one, hidden ones too
  const auto& cols = FForm_ReportView->GridModel->columns();
  for (int i = 1; i < cols.size(); ++i) {
    captions << cols[i].caption;
    fields << cols[i].field;
  }
}

void TFactoreReport::Print(bool bPreview) {
  TfrmReportView* w = FForm_ReportView;
  // The designer works on the FastReport template, so opening it also switches the print kind away
  // from web.
  if (!bPreview) w->Setting->SetPrintKind(pkFastReport);
  if (w->Setting->FPrintKind == pkWeb) {
    if (WebPrint) WebPrint(*this);
    return;
  }
  TfrmPrintReports print(w);
  // Without a template nothing is queried or shown.
  if (!print.LoadReport(FReportFileName)) return;
  if (FType == rk_INV_MojodyGoodsInEachStore) {
    // the rows of the cursor, total row left out
    TADOQuery& q = *FADOQList;
    QVector<QVector<QVariant>> rows;
    const int id = q.FieldIndex(QStringLiteral("ID"));
    for (int r = 0; r < q.RecordCount(); ++r)
      if (q.Value(r, id).toLongLong() > 0) rows << q.Row(r);
    print.frxReportMain.SetDataSet(QStringLiteral("RPT_DSList"), q.FieldNames(), rows);
  } else {
    // Queried afresh for the paper, so a search in the window does not shorten the print.
    const TSQLStatement st = PrintStatement();
    print.sSQLReport = st.sql;
    print.SQLParams = st.params;
    print.OpenReportRows(false);
    print.frxReportMain.SetDataSet(QStringLiteral("RPT_DSList"), print.ADOQList);
  }
  TReport& r = print.frxReportMain;
  if (r.FindMemo(QStringLiteral("memoDate"))) {
    TDateCls date;
    r.SetMemoLiteral(QStringLiteral("memoDate"), date.GetTodayShamsiDate());
  }
  r.SetMemoLiteral(QStringLiteral("memoTitle"), dm()->sCompamy_Name_ReportTitle);
  for (int i = 0; i < kDataKindCount; ++i)
    if (FData.FRelatedDataTypes.contains(TDataKind(i))) MemoHeaderInReport(r, TDataKind(i));
  // Comes last, so the kind can overwrite or hide what the common part has set.
  printKind(r);
  if (bPreview) r.ShowReport(w);
  else r.DesignReport(w);
}

void TFactoreReport::MemoHeaderInReport(TReport& frReport, TDataKind InputType) {
  // Writes a dash when nothing was chosen: store code 0 gives " -", store code 7 with the name
  // Main gives " Main".
  const auto set = [&](const char* memo, bool test, const QString& text) {
    frReport.SetMemoLiteral(QString::fromLatin1(memo), test ? text : QStringLiteral(" -"));
  };
  const TData& d = FData;
  try {
    switch (InputType) {
      case dkCostCode: set("memoCostCenter", filled(d[dkCostCode]), QLatin1Char(' ') + d[dkCostName]); break;
      case dkG1Code: set("memoG1Group", filled(d[dkG1Code]), QLatin1Char(' ') + d[dkG1Name]); break;
      case dkG2Code: set("memoG2Group", filled(d[dkG2Code]), QLatin1Char(' ') + d[dkG2Name]); break;
      case dkG3Code: set("memoG3Group", filled(d[dkG3Code]), QLatin1Char(' ') + d[dkG3Name]); break;
      case dkGoodsCode:
        set("memoGoodsName", filled(d[dkGoodsCode]) && !d[dkGoodsName].isEmpty(), QLatin1Char(' ') + d[dkGoodsName]);
        break;
      // One case writes both ends of the range; the end kind itself falls to the default.
      case dkSFactDate:
        frReport.SetMemoLiteral(QStringLiteral("memoSDate"), d[dkSFactDate]);
        frReport.SetMemoLiteral(QStringLiteral("memoEDate"), d[dkEFactDate]);
        break;
      case dkSFactNum:
        frReport.SetMemoLiteral(QStringLiteral("memoSFactNum"), d[dkSFactNum]);
        frReport.SetMemoLiteral(QStringLiteral("memoEFactNum"), d[dkEFactNum]);
        break;
      // The upper bound alone is tested: 0 to 500 is printed as a range, while an upper bound of 0
      // gives the dash.
      case dkSMoney:
        set("memoMoney", filled(d[dkEMoney]), QStringLiteral(" از ") + d[dkSMoney] + QStringLiteral(" تا ") + d[dkEMoney]);
        break;
      case dkSNumber:
        set("memoNumber", filled(d[dkENumber]),
            QStringLiteral(" از ") + d[dkSNumber] + QStringLiteral(" تا ") + d[dkENumber]);
        break;
      case dkStoreCode: set("memoStore", filled(d[dkStoreCode]), QLatin1Char(' ') + d[dkStoreName]); break;
      case dkHesabKCode:
        set("memoHKol", filled(d[dkHesabKCode]) && !d[dkHesabKName].isEmpty(),
            QLatin1Char(' ') + d[dkHesabKCode] + QStringLiteral(" - ") + d[dkHesabKName] + QLatin1Char(' '));
        break;
      case dkHesabMCode:
        set("memoHMoeen", filled(d[dkHesabMCode]) && !d[dkHesabMName].isEmpty(),
            QLatin1Char(' ') + d[dkHesabMCode] + QStringLiteral(" - ") + d[dkHesabMName] + QLatin1Char(' '));
        break;
      case dkHesabT1Code:
        set("memoHTaf1", filled(d[dkHesabT1Code]) && !d[dkHesabT1Name].isEmpty(),
            QLatin1Char(' ') + d[dkHesabT1Code] + QStringLiteral(" - ") + d[dkHesabT1Name] + QLatin1Char(' '));
        break;
      case dkHesabT2Code:
        set("memoHTaf2", filled(d[dkHesabT2Code]) && !d[dkHesabT2Name].isEmpty(),
            QLatin1Char(' ') + d[dkHesabT2Code] + QStringLiteral(" - ") + d[dkHesabT2Name] + QLatin1Char(' '));
        break;
      // Keyed by the name but tested on dkAccKCode as well, so a name without that code prints the
      // dash.
      case dkAccountName:
        set("memoHesabName", filled(d[dkAccKCode]) && !d[dkAccountName].isEmpty(),
            QLatin1Char(' ') + d[dkAccountName] + QLatin1Char(' '));
        break;
      case dkTitleCode: set("memoTitleName", filled(d[dkTitleCode]), QLatin1Char(' ') + d[dkTitleName]); break;
      case dkUserID: set("memoUserName", filled(d[dkUserID]), QLatin1Char(' ') + d[dkUserName]); break;
      default: break;
    }
  } catch (const EConnectionLost&) {
    // Other errors cost just this memo and the print goes on; a lost connection ends it.
    throw;
  } catch (const Exception&) {
  }
}

// FGoodsLevel decides which group levels are skipped. With 2, kind 1 opens kind 4 at once; with 3
// the path is 1, 2, 4; with another value such as 4 it is 1, 2, 3, 4.
TReportKind TFactoreReport::NextLevel() const {
  switch (FType) {
    case rk_INV_GoodsMojody_InLevels_1: return FGoodsLevel == 2 ? rk_INV_GoodsMojody_InLevels_4 : rk_INV_GoodsMojody_InLevels_2;
    case rk_INV_GoodsMojody_InLevels_2: return FGoodsLevel == 3 ? rk_INV_GoodsMojody_InLevels_4 : rk_INV_GoodsMojody_InLevels_3;
    default: return rk_INV_GoodsMojody_InLevels_4;
  }
}

void TFactoreReport::LevelDrillDown(TADOQuery& q) {
  // A row with ID 0 names no group to open, so it is ignored like an empty list.
  if (q.IsEmpty() || q.Eof() || q.FieldByName(QStringLiteral("ID")).AsInteger() == 0) return;
  const auto take = [&](TDataKind code, TDataKind name, const char* c, const char* n) {
    FData[code] = q.FieldByName(QString::fromLatin1(c)).AsString();
    FData[name] = q.FieldByName(QString::fromLatin1(n)).AsString();
  };
  // The row's groups are written over those in FData, which is then handed on as the next report's
  // filter. Deeper kinds add their own groups, so the query must bring the GG columns of its
  // level.
  take(dkG1Code, dkG1Name, "GG1Code", "GG1Name");
  if (FType == rk_INV_GoodsMojody_InLevels_2 || FType == rk_INV_GoodsMojody_InLevels_3)
    take(dkG2Code, dkG2Name, "GG2Code", "GG2Name");
  if (FType == rk_INV_GoodsMojody_InLevels_3) take(dkG3Code, dkG3Name, "GG3Code", "GG3Name");
  const TReportKind next = NextLevel();
  if (DrillDown) {
    DrillDown(next, FData);
    return;
  }
  // The next report runs modally on top of this one and is gone when its window closes.
  TFactoreReport report(nullptr, m_dm);
  report.ShowReport(next, &FData);
}

// ---------------------------------------------------------------- TFunReportController

void TFunReportController::ChangeDataVisual() {
  TSetting* s = FViewForm->Setting;
  s->SetDataVisual(s->FDataVisual == dvGrid ? dvChart : dvGrid);
}
void TFunReportController::ExportToExcel() { FOwner->ExportToExcel(); }
// Reads the filter values again but keeps FData as it is.
void TFunReportController::Refresh() { FOwner->FillADOQuery(*FOwner->FADOQList, true); }
void TFunReportController::FillComboBoxChart() {
  // The chart is missing when the report has none.
  if (FOwner->FChartControl) FOwner->FChartControl->ClearChartAndFillCombo(true);
}
void TFunReportController::Print(bool bPreview) { FOwner->Print(bPreview); }
void TFunReportController::RemoveFilter() { FOwner->RemoveFilter(); }
void TFunReportController::SearchInFactor(const QString& ASearchText, const QString& AFieldSearch) {
  FOwner->SearchInFactor(ASearchText, AFieldSearch);
}
void TFunReportController::ShowFilter() { FOwner->ShowFilter(); }
void TFunReportController::CustomPressEnter_Event(TADOQuery& AADOQuery, QAction*) { FOwner->LevelDrillDown(AADOQuery); }
