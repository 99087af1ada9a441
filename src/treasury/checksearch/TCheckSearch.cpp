/*
 * Searches checks with a fixed SELECT plus optional conditions, and shows the voucher history of
 * one found check. OpenSearch creates the window and sets sMainSQL and MainParams; SearchAuto and
 * SearchComplete extend copies of both and pass them to run(), which fills the grid. OpenDetails
 * starts from the grid's current row and fills a second window, from which Print takes its values.
 * For a single account, OrgenizeFormForOneAccount has to be called before the search is opened,
 * because the codes are read at that moment.
 */
#include "checksearch/TCheckSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "checksearch/TfrmCheckCycle.h"
#include "checksearch/TfrmCheckSearch.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "date/TEditDate2.h"
#include "payment/TSayadEdit.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "launcher/TMainClass.h"
#include "report/TReport.h"
#include "report/TfrmPrintReports.h"
#include "turnover/TKarkardHesab.h"

namespace {

// Blank text and "0" both mean that no value was given, for search boxes and account codes alike.
// " 0 " counts as zero after trimming, but "00" does not.
bool isZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }
// Text that is not a number also gives 0, since toLongLong() returns 0 when it fails.
qint64 num(const QString& v) { return isZero(v) ? 0 : v.trimmed().toLongLong(); }

// The trailing space matters, as the WHERE clause is appended directly.
const QString kColumns = QStringLiteral(
    "SELECT CheckID, CheckGUID, YearCode, Check_ROW, Check_Number, Sayad_Number, Check_Kind, Check_Status, "
    "Check_Money, CheckHistory, SarResid_Date, Sodor_Date, HesabName FROM FUN_PM_CheckLists() ");
// CheckID settles the order of checks with the same due date, so repeated searches list them
// alike.
const QString kOrder = QStringLiteral(" ORDER BY SarResid_Date, CheckID");

// "column is empty or contains the value": a check without the searched number
// always matches.
void addContains(QString& sql, SqlParams& p, const QString& expr, const QString& column, const QString& value,
                 const QString& name) {
  // An empty box adds neither text nor parameter, so it does not narrow the result.
  if (isZero(value)) return;
  // expr may be a cast such as Check_ROW::text, while the NULL test uses the bare column. Callers
  // give each condition its own name, so the values of one statement do not collide.
  const auto c = TextSearch::containsExpr(expr, value.trimmed(), name);
  sql += QStringLiteral(" AND (") + column + QStringLiteral(" IS NULL OR ") + c.sql + QStringLiteral(")");
  p.append(c.params);
}

QString received() { return QStringLiteral("دریافتی"); }
QString issued() { return QStringLiteral("پرداختی"); }

}  // namespace

TCheckSearch::TCheckSearch(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {}

// A QPointer is null once its window is gone, and deleting null does nothing, so this also works
// after a modal run that has cleaned up. The history window goes first because the search window
// is its parent.
TCheckSearch::~TCheckSearch() {
  delete frmCheckCycle.data();
  delete frmCheckSearch.data();
}

// Falls back to the global DMMain when the constructor got none, so that global has to exist by
// the time a query runs.
TDMMain& TCheckSearch::dm() const { return m_dm ? *m_dm : *DMMain; }

// Stores the account for a later one-account search. A missing level becomes "0" and is then
// compared as the number 0: an empty sT2 ends up as Account_Taf2 = 0 and not as an open condition.
void TCheckSearch::OrgenizeFormForOneAccount(const QString& sK, const QString& sM, const QString& sT1,
                                             const QString& sT2, const QString& AHName) {
  sKCode = isZero(sK) ? QStringLiteral("0") : sK.trimmed();
  sMCode = isZero(sM) ? QStringLiteral("0") : sM.trimmed();
  sT1Code = isZero(sT1) ? QStringLiteral("0") : sT1.trimmed();
  sT2Code = isZero(sT2) ? QStringLiteral("0") : sT2.trimmed();
  sHName = AHName;
}

// exec() blocks until the user closes the window, which is then deleted, so the next call starts
// from a new one.
void TCheckSearch::ShowCheckSearch(bool ASingleAccount) {
  OpenSearch(ASingleAccount);
  if (bSingleAccount) frmCheckSearch->setWindowState(Qt::WindowMaximized);
  frmCheckSearch->exec();
  delete frmCheckSearch.data();
}

void TCheckSearch::OpenSearch(bool ASingleAccount) {
  bSingleAccount = ASingleAccount;
  delete frmCheckSearch.data();
  frmCheckSearch = new TfrmCheckSearch(this);
  TfrmCheckSearch* f = frmCheckSearch;
  f->edSarResid->ClearAll();
  f->edSodor->ClearAll();
  // Clears the account values of an earlier one-account search, whose placeholders do not occur in
  // the general statement.
  MainParams = SqlParams();
  if (!bSingleAccount) {
    ShowAdvanced(false);
    // The always true condition lets every later one start with AND. No query runs in this mode
    // yet, so the list stays empty until the user searches.
    sMainSQL = kColumns + QStringLiteral("WHERE (1=1) ");
    return;
  }
  f->edAccount->SetKolCode(sKCode);
  f->edAccount->SetMoeenCode(sMCode);
  f->edAccount->SetTaf1Code(sT1Code);
  f->edAccount->SetTaf2Code(sT2Code);
  f->edAccountName->setText(sHName);
  sMainSQL = kColumns + QStringLiteral(
                            "WHERE ( (Account_K = :ak) AND (Account_M = :am) AND (Account_Taf1 = :at1) AND "
                            "(Account_Taf2 = :at2)) ");
  // These four are exact matches and part of the base, so every search in this window stays within
  // the account. The account editor above is filled for display only.
  MainParams = {{"ak", num(sKCode)}, {"am", num(sMCode)}, {"at1", num(sT1Code)}, {"at2", num(sT2Code)}};
  for (QWidget* w : {static_cast<QWidget*>(f->pnlMoney), static_cast<QWidget*>(f->pnlSarResid),
                     static_cast<QWidget*>(f->pnlSodor), static_cast<QWidget*>(f->btnSearch),
                     static_cast<QWidget*>(f->lblAdvanced)})
    w->hide();
  ShowAdvanced(true);
  f->edAccount->setEnabled(false);
  f->btnClearAccount->setEnabled(false);
  f->popF3->setEnabled(false);
  f->popEsc->setEnabled(false);
  f->setSizeGripEnabled(true);
  SearchComplete();
}

void TCheckSearch::ShowAdvanced(bool bShow) {
  TfrmCheckSearch* f = frmCheckSearch;
  if (!f) return;
  f->pnlAdvanced->setVisible(bShow);
  // The caption names the mode a click would lead to, so it offers the simple search while the
  // advanced panel is open.
  f->lblAdvanced->setText(bShow ? QStringLiteral("جستجوی ساده") : QStringLiteral("جستجوی پیشرفته"));
}

// Appends the order, fills the window's dataset and then refreshes the grid from it. The history
// box is emptied when nothing was found, or it would keep the text of the previous result. Callers
// check frmCheckSearch first, as it is used here without a test.
void TCheckSearch::run(const QString& sql, const SqlParams& params) {
  TfrmCheckSearch* f = frmCheckSearch;
  dm().MainADOFun.FillADOQuery(f->ADOQList, sql + kOrder, dm().MainADOConnection, params);
  f->RefreshList();
  f->edCheckHistory->setText(f->DBGridList->IsEmpty() ? QString()
                                                     : f->ADOQList.FieldByName(QStringLiteral("CheckHistory")).AsString());
}

void TCheckSearch::SearchAuto() {
  TfrmCheckSearch* f = frmCheckSearch;
  // With the advanced panel open, typing does not start a search, because this one would ignore
  // amount, dates and account. The one-account window has that panel open all the time and is
  // therefore exempt.
  if (!f || (!bSingleAccount && f->AdvancedShown())) return;
  // The base text and values are copied, so conditions do not pile up from one search to the next.
  QString sql = sMainSQL;
  SqlParams p = MainParams;
  addContains(sql, p, QStringLiteral("Check_ROW::text"), QStringLiteral("Check_ROW"), f->edRow->Value(), QStringLiteral("qrow"));
  addContains(sql, p, QStringLiteral("Sayad_Number"), QStringLiteral("Sayad_Number"), f->edSayad->text(), QStringLiteral("qsayad"));
  addContains(sql, p, QStringLiteral("Check_Number"), QStringLiteral("Check_Number"), f->edNumber->Value(), QStringLiteral("qnum"));
  run(sql, p);
}

// Applies the three quick filters plus amount, dates and account. Conditions are joined with AND,
// and a check whose column is NULL passes that column's condition.
void TCheckSearch::SearchComplete() {
  TfrmCheckSearch* f = frmCheckSearch;
  if (!f) return;
  QString sql = sMainSQL;
  SqlParams p = MainParams;
  addContains(sql, p, QStringLiteral("Check_ROW::text"), QStringLiteral("Check_ROW"), f->edRow->Value(), QStringLiteral("qrow"));
  addContains(sql, p, QStringLiteral("Sayad_Number"), QStringLiteral("Sayad_Number"), f->edSayad->text(), QStringLiteral("qsayad"));
  addContains(sql, p, QStringLiteral("Check_Number"), QStringLiteral("Check_Number"), f->edNumber->Value(), QStringLiteral("qnum"));
  const QString money = f->edMoney->Value().trimmed();
  if (!isZero(money)) {
    // The amount has to be equal, not contained as with the number boxes.
    sql += QStringLiteral(" AND (Check_Money IS NULL OR Check_Money = :qmoney::numeric)");
    p.add(QStringLiteral("qmoney"), Money::parse(money).toVariant());
  }
  const QString due = f->edSarResid->GetDateValue().trimmed();
  // An empty date adds no condition; a given one has to match the stored text exactly.
  if (!due.isEmpty()) {
    sql += QStringLiteral(" AND (SarResid_Date IS NULL OR SarResid_Date = :qdue)");
    p.add(QStringLiteral("qdue"), due);
  }
  const QString sodor = f->edSodor->GetDateValue().trimmed();
  if (!sodor.isEmpty()) {
    sql += QStringLiteral(" AND (Sodor_Date IS NULL OR Sodor_Date = :qsodor)");
    p.add(QStringLiteral("qsodor"), sodor);
  }
  // Skipped for a single account, where the base statement already fixes all four levels.
  if (!bSingleAccount) {
    const QString parts[4] = {f->edAccount->KolCode(), f->edAccount->MoeenCode(), f->edAccount->Taf1Code(),
                              f->edAccount->Taf2Code()};
    const char* cols[4] = {"Account_K", "Account_M", "Account_Taf1", "Account_Taf2"};
    for (int i = 0; i < 4; ++i) {
      // Each level stands alone, so gaps are allowed: with only the first and third filled, the
      // statement gets qacc0 and qacc2.
      if (isZero(parts[i])) continue;
      const QString col = QString::fromLatin1(cols[i]), name = QStringLiteral("qacc%1").arg(i);
      sql += QStringLiteral(" AND (") + col + QStringLiteral(" IS NULL OR ") + col + QStringLiteral(" = :") + name +
             QStringLiteral(")");
      p.add(name, num(parts[i]));
    }
  }
  run(sql, p);
}

// Reads the current check again by CheckGUID and prepares the history window. It returns false
// when the list is empty or the check is no longer found, and in both cases an already open
// history window is left as it was.
bool TCheckSearch::OpenDetails() {
  TfrmCheckSearch* s = frmCheckSearch;
  if (!s || s->DBGridList->IsEmpty()) return false;
  const qint64 guid = s->ADOQList.FieldByName(QStringLiteral("CheckGUID")).AsString().toLongLong();
  // The LEFT JOIN keeps a check whose account has no row in VW_HCodeTotal; phone, mobile and
  // address then come out empty.
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(
      q,
      QStringLiteral(
          "SELECT concat_ws('-', C.Account_K, C.Account_M, C.Account_Taf1, C.Account_Taf2) AS Coding, C.CheckID, "
          "C.CheckGUID, C.YearCode, C.Check_ROW, C.Check_Number, C.AccountNumber, C.Sayad_Number, C.Check_Kind, "
          "C.Check_Status, C.Check_Money, C.SarResid_Date, C.Sodor_Date, C.HesabName, C.BankName, T.Mobile, "
          "T.Telephone, T.Address FROM FUN_PM_CheckLists() AS C LEFT JOIN VW_HCodeTotal AS T ON T.Kol = C.Account_K "
          "AND T.Moeen = C.Account_M AND T.FirstTafsili = C.Account_Taf1 AND T.SecondTafsili = C.Account_Taf2 "
          "WHERE C.CheckGUID = :guid"),
      dm().MainADOConnection, {{"guid", guid}});
  if (q.IsEmpty()) return false;
  delete frmCheckCycle.data();
  frmCheckCycle = new TfrmCheckCycle(s);
  TfrmCheckCycle* f = frmCheckCycle;
  auto v = [&q](const char* field) { return q.FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
  f->lblTitle->setText(QStringLiteral(" گردش چک بنام: ") + v("HesabName"));
  f->edNumber->setText(v("Check_Number"));
  f->edSarResid->setText(v("SarResid_Date"));
  f->edCoding->setText(v("Coding"));
  f->edSayad->setText(v("Sayad_Number"));
  f->edRow->setText(v("Check_ROW"));
  f->edMoney->setText(Money::fromVariant(v("Check_Money")).format(QStringLiteral("#,0")));
  f->edAccountNumber->setText(v("AccountNumber"));
  f->edBank->setText(v("BankName"));
  f->edSodor->setText(v("Sodor_Date"));
  f->edTelephone->setText(v("Telephone"));
  f->edMobile->setText(v("Mobile"));
  f->edAddress->setText(v("Address"));
  // Kind 1 is a received check and any other value counts as issued. The flag is kept in a member
  // because Print needs it later.
  bDaryaftCheck = v("Check_Kind") == QLatin1String("1");
  f->edKind->setText(bDaryaftCheck ? received() : issued());
  FormStyle::setTextColor(f->edKind, bDaryaftCheck ? QColor(0x00, 0x64, 0x00) : QColor(0x8B, 0x00, 0x00));
  // The title label carries a prefix, so the bare name is kept as a property for Print to read.
  f->setProperty("HesabName", v("HesabName"));
  dm().MainADOFun.FillADOQuery(f->ADOQList,
                               QStringLiteral("SELECT \"ROW\", Sanad_Date, Sanad_Num, Comment, Action, Hesab FROM "
                                              "FUN_PM_CheckHistory(:guid) ORDER BY Sanad_Date, Sanad_Num, Action, Hesab"),
                               dm().MainADOConnection, {{"guid", guid}});
  f->RefreshList();
  // The window creates both actions with empty handlers, and these connections give them their
  // work. The window is new on each call, so they are not connected twice.
  connect(f->popPrint, &QAction::triggered, this, [this] { Print(true); });
  connect(f->popDesign, &QAction::triggered, this, [this] { Print(false); });
  return true;
}

void TCheckSearch::ShowDetails() {
  if (!OpenDetails()) return;
  frmCheckCycle->DBGridList->setFocus();
  frmCheckCycle->exec();
  delete frmCheckCycle.data();
}

// Fills the report from the history window's own boxes and dataset, so it prints what is on
// screen. Returns false if that window is not open or the template does not load.
bool TCheckSearch::Print(bool bPreview) {
  TfrmCheckCycle* f = frmCheckCycle;
  if (!f) return false;
  TfrmPrintReports form(this);
  if (!form.LoadReport(QStringLiteral("CheckCycle.fr3"))) return false;
  TReport& rep = form.frxReportMain;
  rep.SetDataSet(QStringLiteral("RPT_DSList"), f->ADOQList);
  rep.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  rep.SetMemoLiteral(QStringLiteral("memoName"), f->property("HesabName").toString());
  rep.SetMemoLiteral(QStringLiteral("memoCheckNum"), f->edNumber->text());
  rep.SetMemoLiteral(QStringLiteral("memoSarResid"), f->edSarResid->text());
  rep.SetMemoLiteral(QStringLiteral("memoKind"), bDaryaftCheck ? received() : issued());
  if (bPreview) {
    rep.ShowReport(f);
    return true;
  }
  return rep.DesignReport(f);
}

namespace CheckSearchEntries {

// Sets two entry points: the menu's, only when main is given, and the account activity hook in any
// case. Both use a local TCheckSearch, which lives long enough because ShowCheckSearch returns
// only after the window is closed.
void Install(TMainClass* main) {
  if (main)
    main->Entries.Show_CheckSearch.Install([] {
      TCheckSearch c;
      c.ShowCheckSearch(false);
    });
  TKarkardHesab::ShowCheckListHook = [](const QString& k, const QString& m, const QString& t1, const QString& t2,
                                        const QString& name) {
    TCheckSearch c;
    c.OrgenizeFormForOneAccount(k, m, t1, t2, name);
    c.ShowCheckSearch(true);
  };
}

}  // namespace CheckSearchEntries
