/*
 * Runs the trial balance from the filter to a window, an Excel sheet or a printed report. The
 * filter's dates, document numbers and cost centre are copied into string fields, from which the
 * statement builders make SQL with bound values. Drill-down goes Kol, Moeen, FirstTaf, SecondTaf:
 * each deeper step clears the codes from its own level down, stores the account picked above and
 * opens its window; the last two open the account card instead when that account has no children.
 * MainFilter_OBJ is set only while a filter method runs, so later steps must rely on the fields.
 */
#include "taraz/TTarazAzmayeshi.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "accountcard/TAccountCard.h"
#include "controls/TDBGrid.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "gui/MessageService.h"
#include "report/TfrmPrintReports.h"
#include "taraz/TfrmFltChooseKol.h"
#include "taraz/TfrmTarazAzmayeshi.h"


namespace {

// Marks a code or name field in which nothing is chosen; number() turns it into 0 for the SQL
// functions.
const QString kZero = QStringLiteral("0");

// The function-local static is built on first use, so an opener can be installed at any time
// without depending on the order in which static objects are initialised.
std::function<void(TTarazAzmayeshi&, const QString&)>& accountCardOpener() {
  static std::function<void(TTarazAzmayeshi&, const QString&)> f;
  return f;
}

// A filter value as a number; blank counts as 0.
qint64 number(const QString& text) {
  // Text that is not a whole number also counts as 0: " 120 " gives 120, while "12a" fails to
  // convert and gives 0.
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

// The parts in which the queries of the level windows differ; statement() puts them around its
// argument list.
struct LevelShape {
  const char* function;
  const char* columns;  // the window's columns
  const char* order;
};

// Indexed by TAccountLvl, so the rows must keep the order of the enum. CountChildren is asked for
// only at Moeen and FirstTaf, because those are the rows the next step tests to choose between a
// window and the account card.
const LevelShape kLevels[] = {
    {"FUN_ACC_TarazAz_Kol", "KolCode, KolName, Bed, Bes, MondehBed, MondehBes", "ORDER BY KolCode"},
    {"FUN_ACC_TarazAz_Moeen", "MoeenCode, KolCode, MoeenName, Bed, Bes, MondehBed, MondehBes, CountChildren",
     "ORDER BY MoeenCode"},
    {"FUN_ACC_TarazAz_FirstTaf",
     "FirstTafCode, MoeenCode, KolCode, FirstTafName, Bed, Bes, MondehBed, MondehBes, CountChildren",
     "ORDER BY FirstTafCode"},
    {"FUN_ACC_TarazAz_SecondTaf",
     "SecondTafCode, FirstTafCode, MoeenCode, KolCode, SecondTafName, Bed, Bes, MondehBed, MondehBes",
     "ORDER BY SecondTafCode"},
};

}  // namespace

// The constructor already calls dm(), so it throws when neither the argument nor the global DMMain
// is set. The zeroes let a statement be built before an account is picked: the parent codes then
// bind as 0.
TTarazAzmayeshi::TTarazAzmayeshi(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  sYearCode = this->dm().sFinancialYear_Code;
  sKolCode = sKolName = sMoeenCode = sMoeenName = kZero;
  sFirstTafCode = sFirstTafName = sSecondTafCode = sSecondTafName = kZero;
  sWithoutZeroOpr = kZero;
  sCostCode = kZero;
}

TTarazAzmayeshi::~TTarazAzmayeshi() = default;

// Resolved on each call, so with a null m_dm the object follows whatever DMMain points to at that
// moment.
TDMMain& TTarazAzmayeshi::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("ماژول داده ساخته نشده است"));
  return *d;
}

void TTarazAzmayeshi::SetAccountCardOpener(std::function<void(TTarazAzmayeshi&, const QString&)> f) {
  accountCardOpener() = std::move(f);
}

// ---------------------------------------------------------------- filter

void TTarazAzmayeshi::Show_FilterTaraz(bool bJustPrint) {
  auto filter = std::make_unique<TMainFilter>(this);
  MainFilter_OBJ = filter.get();
  FJustPrint = bJustPrint;
  // MainFilter_OBJ does not own the filter. The guard nulls it however the method ends, by
  // exception too, and as locals are destroyed in reverse order this happens before the filter
  // itself is deleted.
  struct Reset {
    TMainFilter*& p;
    ~Reset() { p = nullptr; }
  } reset{MainFilter_OBJ};

  const QString title =
      bJustPrint ? QStringLiteral("چاپ تراز آزمایشی کل") : QStringLiteral("محاسبه تراز آزمایشی کل");
  filter->OrganizeFilterInputs(
      title, {ieDocumentNum, ieDocumentDate, ieCostCenter, ieOptions, ieCheckBox, ieRadioFirst, ieRadioSecond},
      {ieDocumentNum, ieDocumentDate}, {fsMake_DocumentData_Wide}, {}, QColor(0x2D, 0x59, 0x7D));
  filter->FillCheckBox({QStringLiteral("بدون حساب هایی با گردش عملیاتی صفر")});
  filter->FillRadioGroup_First({QStringLiteral("دو ستونی"), QStringLiteral("چهار ستونی")}, 1, 2,
                               QStringLiteral("تعداد ستون"), 1, 11);
  filter->FillRadioGroup_Second({QStringLiteral("تفصیلی اول"), QStringLiteral("تفصیلی دوم")}, 1, 2,
                                QStringLiteral("سطح انتهایی در چاپ"), 0, 11);
  // OK starts the balance through this callback while the filter still exists. It can run only
  // until ShowFilter returns, since the filter is destroyed right after, and StartShowTaraz reads
  // the inputs through MainFilter_OBJ.
  filter->Change_OkButton_Program([this](QObject* s) { StartShowTaraz(s); });
  filter->bCloseFilterAfterOk = false;
  filter->ChangeVisibility(ieCostCenter, true, true);
  filter->ChangeVisibility(ieRadioFirst, true, true);
  filter->ChangeVisibility(ieRadioSecond, true, false);
  filter->ChangeVisibility(ieOptions, true, false);
  filter->CustomFocus(ieDocumentDate, true);
  filter->ChangeOrdering({ieDocumentNum, ieDocumentDate, ieCostCenter, ieRadioFirst, ieRadioSecond});
  filter->ShowFilter();
}

// Copies the inputs of the open filter into the fields, so MainFilter_OBJ must be set. The year is
// read again because the data module's value may have changed since the constructor took it. A
// blank cost centre, and any check box value but "1", become "0".
void TTarazAzmayeshi::FillVariables() {
  sYearCode = dm().sFinancialYear_Code;
  MainFilter_OBJ->GetDocDate(sSDate, sEDate);
  MainFilter_OBJ->GetDocNumber(sSSanad, sESanad);
  MainFilter_OBJ->GetCost(sCostCode, sCostName);
  if (sCostCode.trimmed().isEmpty()) sCostCode = kZero;
  MainFilter_OBJ->GetCheckBox(sWithoutZeroOpr, 0);
  if (sWithoutZeroOpr != QLatin1String("1")) sWithoutZeroOpr = kZero;
  // Button 0 is the two-column form and button 1 the four-column form, so 0 gives false and 1
  // gives true. The starting value 1 makes four columns the default.
  int columns = 1;
  MainFilter_OBJ->GetRadioFirst(columns);
  bFourColumn_Report = columns != 0;
}

void TTarazAzmayeshi::StartShowTaraz(QObject* Sender) {
  Q_UNUSED(Sender);
  FillVariables();
  if (FJustPrint) {
    int last = 0;
    MainFilter_OBJ->GetRadioSecond(last);
    // The second radio group sets the deepest level of the print: 1 is SecondTaf, anything else
    // FirstTaf. The account code 0 tells the chooser that no single account was the starting
    // point, so it begins with all of them selected.
    if (last == 1) {
      sFillterHeader = QStringLiteral("چاپ تراز آزمایشی (تفصیلی دوم) - جامع");
      ShowFltChooseKol(alSecondTaf, 0);
    } else {
      sFillterHeader = QStringLiteral("چاپ تراز آزمایشی (تفصیلی اول) - جامع");
      ShowFltChooseKol(alFirstTaf, 0);
    }
    return;
  }
  Show_TarazAzmayeshi_Kol();
}

void TTarazAzmayeshi::Show_FilterExcel() {
  auto filter = std::make_unique<TMainFilter>(this);
  MainFilter_OBJ = filter.get();
  struct Reset {
    TMainFilter*& p;
    ~Reset() { p = nullptr; }
  } reset{MainFilter_OBJ};
  filter->OrganizeFilterInputs(QStringLiteral("انتقال تراز آزمایشی به اکسل"),
                               {ieDocumentNum, ieDocumentDate, ieRadioFirst}, {}, {}, {}, QColor(0x2D, 0x59, 0x7D));
  filter->FillRadioGroup_First({QStringLiteral("کل"), QStringLiteral("معین"), QStringLiteral("تفصیلی اول"),
                                QStringLiteral("تفصیلی شناور")},
                               2, 2, QStringLiteral("سطح آخر تراز"), 0, 11);
  filter->ChangeVisibility(ieRadioFirst, true, true);
  filter->ChangeOrdering({ieDocumentNum, ieDocumentDate, ieComment});
  // Unlike Show_FilterTaraz, the work here starts after the filter has returned, and a refusal
  // leaves the fields untouched. Cost centre, year and the zero-turnover flag are not read from
  // this filter; the statement binds what the fields already hold.
  if (!filter->ShowFilter()) return;

  filter->GetDocNumber(sSSanad, sESanad);
  filter->GetDocDate(sSDate, sEDate);
  int level = 0;
  filter->GetRadioFirst(level);
  // The buttons stand in the order of the enum, so the index is the level. qBound moves a value
  // outside 0 to 3 to the nearer end: -1 would become 0, which is alKol.
  const TAccountLvl lvl = TAccountLvl(qBound(0, level, 3));
  const TTarazStatement st = ExcelStatement(lvl);
  switch (lvl) {
    case alKol: sSQLQuery_Kol = st.sql, sSQLParams_Kol = st.params; break;
    case alMoeen: sSQLQuery_Moeen = st.sql, sSQLParams_Moeen = st.params; break;
    case alFirstTaf: sSQLQuery_FirstTaf = st.sql, sSQLParams_FirstTaf = st.params; break;
    case alSecondTaf: sSQLQuery_SecondTaf = st.sql, sSQLParams_SecondTaf = st.params; break;
  }
  ExportTableToExcel(lvl, st.sql, st.params);
}

// ---------------------------------------------------------------- statements

TTarazStatement TTarazAzmayeshi::statement(TAccountLvl level, const QString& columns, const QString& order,
                                           bool withParents) const {
  TTarazStatement st;
  QStringList args{QStringLiteral(":year"), QStringLiteral(":cost"), QStringLiteral(":flag")};
  st.params.add(":year", number(sYearCode)).add(":cost", number(sCostCode)).add(":flag", number(sWithoutZeroOpr));
  const QString parents[] = {sKolCode, sMoeenCode, sFirstTafCode};
  const char* names[] = {":kol", ":moeen", ":taf1"};
  // Adds one argument for each level above the requested one. For alFirstTaf the loop runs twice,
  // and the call reads FUN_ACC_TarazAz_FirstTaf(:year, :cost, :flag, :kol, :moeen, :ssanad,
  // :esanad, :sdate, :edate ); for alKol it does not run. The arguments are positional, so their
  // order must stay that of the SQL function.
  for (int i = 0; i < int(level); ++i) {
    args << QString::fromLatin1(names[i]);
    // A level window binds the codes picked on the way down; the export passes false and binds 0
    // for each parent.
    st.params.add(QString::fromLatin1(names[i]), withParents ? number(parents[i]) : qint64(0));
  }
  args << QStringLiteral(":ssanad") << QStringLiteral(":esanad") << QStringLiteral(":sdate")
       << QStringLiteral(":edate");
  st.params.add(":ssanad", number(sSSanad)).add(":esanad", number(sESanad));
  st.params.add(":sdate", sSDate.trimmed()).add(":edate", sEDate.trimmed());
  // Only fixed text from the level tables goes into the SQL string; what the user entered is bound
  // by name.
  st.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
           QString::fromLatin1(kLevels[level].function) + QStringLiteral("(") + args.join(QStringLiteral(", ")) +
           QStringLiteral(" ) ") + order;
  return st;
}

TTarazStatement TTarazAzmayeshi::LevelStatement(TAccountLvl level) const {
  return statement(level, QString::fromLatin1(kLevels[level].columns), QString::fromLatin1(kLevels[level].order),
                   true);
}

TTarazStatement TTarazAzmayeshi::ExcelStatement(TAccountLvl level) const {
  // Indexed by level, like kLevels. ExcelCaptions lists its headings in this same order without
  // naming the columns, so both must change together: alMoeen has three code and name columns and
  // four amounts, seven in each.
  static const char* const columns[] = {
      "KolCode, KolName, Bed, Bes, MondehBed, MondehBes",
      "MoeenCode, KolCode, MoeenName, Bed, Bes, MondehBed, MondehBes",
      "FirstTafCode, MoeenCode, KolCode, FirstTafName, Bed, Bes, MondehBed, MondehBes",
      "SecondTafCode, FirstTafCode, MoeenCode, KolCode, SecondTafName, Bed, Bes, MondehBed, MondehBes"};
  // An export spans many parents, so it sorts by the parent codes first, where a level window
  // sorts by its own code alone.
  static const char* const orders[] = {"ORDER BY KolCode", "ORDER BY KolCode, MoeenCode",
                                       "ORDER BY KolCode, MoeenCode, FirstTafCode",
                                       "ORDER BY KolCode, MoeenCode, FirstTafCode, SecondTafCode"};
  return statement(level, QString::fromLatin1(columns[level]), QString::fromLatin1(orders[level]), false);
}

TTarazStatement TTarazAzmayeshi::PrintStatement(TAccountLvl level, const QList<int>& lstKolCode,
                                                bool bWithoutZeroOpr) const {
  // Kol uses the same function as its window. The deeper levels use separate functions that take
  // no parent codes and also return the parents' names. The four calls share the same seven
  // arguments, which is why the list is written once below.
  static const char* const heads[] = {
      "SELECT KolCode, KolName, Bed, Bes, MondehBed, MondehBes FROM FUN_ACC_TarazAz_Kol(",
      "SELECT KolCode, MoeenCode, KolName, MoeenName, Bed,Bes, MondehBed, MondehBes FROM "
      "FUN_ACC_TarazAz_Moeen_RptPrint( ",
      "SELECT KolCode, MoeenCode, FirstTafCode, KolName, MoeenName, FirstTafName, CostCode, Bed, Bes, MondehBed, "
      "MondehBes FROM FUN_ACC_TarazAz_FirstTaf_RptPrint( ",
      "SELECT KolCode, MoeenCode, FirstTafCode, SecondTafCode, KolName, MoeenName, FirstTafName, SecondTafName, "
      "CostCode, Bed, Bes, MondehBed, MondehBes FROM FUN_ACC_TarazAz_SecondTaf_RptPrint( "};
  static const char* const orders[] = {"ORDER BY KolCode", "ORDER BY KolCode, MoeenCode",
                                       "ORDER BY KolCode, MoeenCode, FirstTafCode",
                                       "ORDER BY KolCode, MoeenCode, FirstTafCode, SecondTafCode "};
  TTarazStatement st;
  st.sql = QString::fromLatin1(heads[level]) +
           QStringLiteral(":year, :cost, :flag, :ssanad, :esanad, :sdate, :edate ) ") +
           QStringLiteral("WHERE KolCode = ANY(:kols::int[]) ") + QString::fromLatin1(orders[level]);
  // The accounts go in as a single array parameter, so the SQL text stays the same however many
  // are chosen. An empty array would match no row; ViewRpt turns an empty choice away before it
  // gets here.
  QVariantList kols;
  for (int k : lstKolCode) kols << k;
  st.params.add(":year", number(sYearCode))
      .add(":cost", number(sCostCode))
      .add(":flag", qint64(bWithoutZeroOpr ? 1 : 0))
      .add(":ssanad", number(sSSanad))
      .add(":esanad", number(sESanad))
      .add(":sdate", sSDate.trimmed())
      .add(":edate", sEDate.trimmed())
      .add(":kols", kols);
  return st;
}

QStringList TTarazAzmayeshi::ExcelCaptions(TAccountLvl level) {
  const QStringList amounts{QStringLiteral("بدهکار"), QStringLiteral("بستانکار"), QStringLiteral("مانده بدهکار"),
                            QStringLiteral("مانده بستانکار")};
  switch (level) {
    case alKol: return QStringList{QStringLiteral("کد کل"), QStringLiteral("نام حساب کل")} + amounts;
    case alMoeen:
      return QStringList{QStringLiteral("کد معین"), QStringLiteral("کد کل"), QStringLiteral("نام حساب معین")} +
             amounts;
    case alFirstTaf:
      return QStringList{QStringLiteral("کد تفصیلی اول"), QStringLiteral("کد معین"), QStringLiteral("کد کل"),
                         QStringLiteral("نام حساب تفصیلی اول")} +
             amounts;
    case alSecondTaf:
      return QStringList{QStringLiteral("کد تفصیلی دوم"), QStringLiteral("کد تفصیلی اول"), QStringLiteral("کد معین"),
                         QStringLiteral("کد کل"), QStringLiteral("نام حساب تفصیلی دوم")} +
             amounts;
  }
  // Reached only by a value outside the enum, as each level returns inside the switch.
  return {};
}

QString TTarazAzmayeshi::ExcelSheetName(TAccountLvl level) {
  switch (level) {
    case alKol: return QStringLiteral("تراز آزمایشی کل");
    case alMoeen: return QStringLiteral("تراز آزمایشی معین");
    case alFirstTaf: return QStringLiteral("تراز آزمایشی تفصیلی اول");
    case alSecondTaf: return QStringLiteral("تراز آزمایشی تفصیلی دوم");
  }
  return {};
}

// For alMoeen this gives "TarazAz_MoeenPrint.fr3" with four columns and
// "TarazAz_MoeenPrint_2Column.fr3" with two.
QString TTarazAzmayeshi::PrintTemplate(TAccountLvl level, bool bFourColumn) {
  static const char* const names[] = {"TarazAz_KolPrint", "TarazAz_MoeenPrint", "TarazAz_FirstTafPrint",
                                      "TarazAz_SecondTafPrint"};
  return QString::fromLatin1(names[level]) + (bFourColumn ? QStringLiteral(".fr3") : QStringLiteral("_2Column.fr3"));
}

// ---------------------------------------------------------------- level windows

void TTarazAzmayeshi::ClearHesabCoding_Var(TAccountLvl level) {
  // Both arrays follow the enum, so clearing from alFirstTaf resets FirstTaf and SecondTaf and
  // keeps Kol and Moeen. Without this, a code left from an earlier, deeper drill-down would reach
  // the account card as part of the newly picked account.
  QString* codes[] = {&sKolCode, &sMoeenCode, &sFirstTafCode, &sSecondTafCode};
  QString* names[] = {&sKolName, &sMoeenName, &sFirstTafName, &sSecondTafName};
  for (int i = int(level); i < 4; ++i) *codes[i] = *names[i] = kZero;
}

// The common body of the level windows. The statement is built from the fields, so a caller must
// set the parent codes first. The data is loaded before the totals are computed, and exec()
// returns only when the window closes, so a drill-down started inside it runs nested in this call.
void TTarazAzmayeshi::runLevel(TfrmTarazAzmayeshi_Level& frm, TAccountLvl level) {
  const TTarazStatement st = LevelStatement(level);
  switch (level) {
    case alKol: sSQLQuery_Kol = st.sql, sSQLParams_Kol = st.params; break;
    case alMoeen: sSQLQuery_Moeen = st.sql, sSQLParams_Moeen = st.params; break;
    case alFirstTaf: sSQLQuery_FirstTaf = st.sql, sSQLParams_FirstTaf = st.params; break;
    case alSecondTaf: sSQLQuery_SecondTaf = st.sql, sSQLParams_SecondTaf = st.params; break;
  }
  frm.sSQLQuery = st.sql;
  frm.sSQLParams = st.params;
  dm().MainADOFun.FillADOQuery(frm.ADOQTaraz, st.sql, dm().MainADOConnection, st.params);
  frm.DBGridTaraz->RefreshData();

  frm.edSSanad->setText(sSSanad);
  frm.edESanad->setText(sESanad);
  frm.edSDate->setText(sSDate);
  frm.edEDate->setText(sEDate);
  const QString sep = QStringLiteral(" - ");
  // The heading names the account one level above the window, its own code first and its parents
  // after it. Moeen 12 under Kol 3 shows as "12 - 3" in the FirstTaf window. Kol has no parent to
  // show.
  switch (level) {
    case alKol: break;
    case alMoeen:
      frm.edHesabCode->setText(sKolCode);
      frm.edHesabName->setText(sKolName);
      break;
    case alFirstTaf:
      frm.edHesabCode->setText(sMoeenCode + sep + sKolCode);
      frm.edHesabName->setText(sMoeenName);
      break;
    case alSecondTaf:
      frm.edHesabCode->setText(sFirstTafCode + sep + sMoeenCode + sep + sKolCode);
      frm.edHesabName->setText(sFirstTafName);
      break;
  }
  frm.SetFourColumn(bFourColumn_Report);
  frm.ComputeTotals(bFourColumn_Report);
  frm.ShowCostCenter(sCostCode, sCostName);
  frm.exec();
}

void TTarazAzmayeshi::Show_TarazAzmayeshi_Kol() {
  std::unique_ptr<TfrmTarazAzmayeshi_Kol> frm(new TfrmTarazAzmayeshi_Kol(this));
  // The field is a QPointer, so it turns null by itself when the unique_ptr deletes the window at
  // the end of this method.
  frmTarazAz_Kol = frm.get();
  ClearHesabCoding_Var(alKol);
  runLevel(*frm, alKol);
}

void TTarazAzmayeshi::Show_TarazAzmayeshi_Moeen(const QString& sKolC, const QString& sKolN) {
  std::unique_ptr<TfrmTarazAzmayeshi_Moeen> frm(new TfrmTarazAzmayeshi_Moeen(this));
  frmTarazAz_Moeen = frm.get();
  ClearHesabCoding_Var(alMoeen);
  // Must be stored before runLevel, because the statement binds :kol from sKolCode.
  sKolCode = sKolC;
  sKolName = sKolN;
  runLevel(*frm, alMoeen);
}

void TTarazAzmayeshi::Show_TarazAzmayeshi_FirstTaf(const QString& sMoeenC, const QString& sMoeenN,
                                                   const TADOQuery& ADOQuery_Moeen) {
  // The codes are set before the child test, because the account card takes them from the fields
  // just as the window does. The Kol code is still there from the step before.
  ClearHesabCoding_Var(alFirstTaf);
  sMoeenCode = sMoeenC;
  sMoeenName = sMoeenN;
  // Reads the current record of the query, so the caller must have it on the row whose code it
  // passes. With no children there is nothing to list a level deeper, so the account card opens
  // instead.
  if (ADOQuery_Moeen.FieldByName(QStringLiteral("CountChildren")).AsInteger() == 0) {
    Show_AccountCard(sMoeenName);
    return;
  }
  std::unique_ptr<TfrmTarazAzmayeshi_FirstTaf> frm(new TfrmTarazAzmayeshi_FirstTaf(this));
  frmTarazAz_FirstTaf = frm.get();
  runLevel(*frm, alFirstTaf);
}

void TTarazAzmayeshi::Show_TarazAzmayeshi_SecondTaf(const QString& sFirstTafC, const QString& sFirstTafN,
                                                    const TADOQuery& ADOQuery_FirstTaf) {
  ClearHesabCoding_Var(alSecondTaf);
  sFirstTafCode = sFirstTafC;
  sFirstTafName = sFirstTafN;
  // The same choice one level deeper; when the card opens from here, sSecondTafCode is still "0".
  if (ADOQuery_FirstTaf.FieldByName(QStringLiteral("CountChildren")).AsInteger() == 0) {
    Show_AccountCard(sFirstTafName);
    return;
  }
  std::unique_ptr<TfrmTarazAzmayeshi_SecondTaf> frm(new TfrmTarazAzmayeshi_SecondTaf(this));
  frmTarazAz_SecondTaf = frm.get();
  runLevel(*frm, alSecondTaf);
}

void TTarazAzmayeshi::Show_AccountCard(const QString& sHesabName) {
  if (accountCardOpener()) {
    accountCardOpener()(*this, sHesabName);
    return;
  }
  // The card windows are modeless; their controller goes with this one.
  auto* card = new TAccountCard(this, m_dm);
  // The four codes together name the account, with "0" for levels not reached: a Moeen account
  // without children arrives with its Kol and Moeen codes and "0" for the other two.
  card->Show_AccountCard_ByParams(accSimple, sYearCode, sKolCode, sMoeenCode, sFirstTafCode, sSecondTafCode,
                                  sCostCode, sHesabName, sSDate, sEDate);
}

// ---------------------------------------------------------------- Excel

void TTarazAzmayeshi::ExportTableToExcel(TAccountLvl tAccLvl, const QString& sSQLReport, const SqlParams& params) {
  TExcelOprations_Thread excel(this);
  excel.Start(sSQLReport, params, ExcelSheetName(tAccLvl), ExcelCaptions(tAccLvl), dm().MainADOConnection);
}

// ---------------------------------------------------------------- printing

void TTarazAzmayeshi::ShowFltChooseKol(TAccountLvl tKind, int iKolCode) {
  // The chooser is parented to the modal window in front, normally the filter it was started from,
  // so it stays above it. Without a modal window the parent is null.
  QWidget* parent = QApplication::activeModalWidget();
  std::unique_ptr<TfrmFltChooseKol> frm(new TfrmFltChooseKol(this, parent));
  frm->pnlHeader->setText(sFillterHeader);
  // Both values must be set before exec(), since the chooser's FormShow reads them to make its
  // first selection.
  frm->alAccountKind = tKind;
  frm->iKolCode_EnterFrom = iKolCode;
  frm->exec();
}

void TTarazAzmayeshi::ViewRpt_TarazKol(bool bPreView, const QList<int>& l, bool z) { ViewRpt(alKol, bPreView, l, z); }
void TTarazAzmayeshi::ViewRpt_TarazMoeen(bool bPreView, const QList<int>& l, bool z) {
  ViewRpt(alMoeen, bPreView, l, z);
}
void TTarazAzmayeshi::ViewRpt_TarazFirstTaf(bool bPreView, const QList<int>& l, bool z) {
  ViewRpt(alFirstTaf, bPreView, l, z);
}
void TTarazAzmayeshi::ViewRpt_TarazSecondTaf(bool bPreView, const QList<int>& l, bool z) {
  ViewRpt(alSecondTaf, bPreView, l, z);
}

void TTarazAzmayeshi::ViewRpt(TAccountLvl level, bool bPreView, const QList<int>& lstKolCode, bool bWithoutZeroOpr) {
  // An empty choice ends with a message, before the template is loaded or the database is asked.
  if (lstKolCode.isEmpty()) {
    MessageService::answerer().alarm(
        QStringLiteral("لطفا ابتدا، حساب هایی که میخواهید در گزارش باشند را انتخاب کنید."), ErrorMsg, false);
    return;
  }
  std::unique_ptr<TfrmPrintReports> form(new TfrmPrintReports(this));
  sReportFileName = PrintTemplate(level, bFourColumn_Report);
  QString err;
  // Loading comes before the query, so a template that cannot be read stops the print without
  // running the SQL.
  if (!form->frxReportMain.LoadFromFile(dm().sReportFielPath + sReportFileName, &err)) throw Exception(err);

  const TTarazStatement st = PrintStatement(level, lstKolCode, bWithoutZeroOpr);
  form->sSQLReport = st.sql;
  form->SQLParams = st.params;
  dm().MainADOFun.FillADOQuery(form->ADOQList, st.sql, dm().MainADOConnection, st.params);
  form->frxReportMain.SetDataSet(QStringLiteral("RPT_DSList"), form->ADOQList);
  form->frxReportMain.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);

  // This helper and the next turn an object missing from the template into an exception that names
  // the object and the file, so no null object is used further down. memoTitle is set without this
  // test, so a template may do without it.
  auto memo = [&](const char* name, const QString& text) {
    if (!form->frxReportMain.SetMemoLiteral(QString::fromLatin1(name), text))
      throw Exception(QStringLiteral("شیء %1 در قالب گزارش %2 یافت نشد").arg(QString::fromLatin1(name),
                                                                             sReportFileName));
  };
  auto object = [&](const char* name) {
    TReportObject* o = form->frxReportMain.FindObject(QString::fromLatin1(name));
    if (!o)
      throw Exception(QStringLiteral("شیء %1 در قالب گزارش %2 یافت نشد").arg(QString::fromLatin1(name),
                                                                             sReportFileName));
    return o;
  };
  memo("memoSSanad", sSSanad);
  memo("memoESanad", sESanad);
  memo("memoSDate", sSDate);
  memo("memoEDate", sEDate);
  // A cost centre counts as chosen only when its code is neither "0" nor blank; otherwise its memo
  // and label are hidden.
  const bool withCost = sCostCode != kZero && !sCostCode.trimmed().isEmpty();
  memo("memoCostCenter", withCost ? sCostName + QStringLiteral(" ") : QString());
  object("memoCostCenter")->Visible = withCost;
  object("lblCostCenter")->Visible = withCost;
  TReportBand* band = form->frxReportMain.FindBand(QStringLiteral("rptTitle_Main"));
  if (!band)
    throw Exception(QStringLiteral("شیء rptTitle_Main در قالب گزارش %1 یافت نشد").arg(sReportFileName));
  // Without the cost-centre line the band and its frame both shrink by 32, from 145 to 113 and
  // from 132 to 100, so the band stays 13 higher than the frame in either case.
  band->Height = withCost ? 145 : 113;
  object("shpTitle_Main")->Height = withCost ? 132 : 100;

  // False opens the report in the designer instead of showing it; the chooser's Ctrl+D command
  // passes it.
  if (bPreView)
    form->frxReportMain.ShowReport(form->DialogParent());
  else
    form->frxReportMain.DesignReport(form->DialogParent());
}
