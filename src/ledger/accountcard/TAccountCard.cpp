/*
 * Builds account cards, each a window with one account's lines and running balance, and serves the
 * commands given there. An opening method checks the right, stores the request in the controller's
 * fields and calls AccountCard_Simple, which copies them into the new window's Params, so later
 * requests leave open cards alone. The filter, total, tick and drill-down methods then work on the
 * window passed in, or else on the latest one. A window's sCondition and ConditionParams must
 * match the rows it shows, because totals are summed from those rows where possible.
 */
#include "TAccountCard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "TfrmAccountCard.h"
#include "TfrmViewCheckInHesabCard.h"
#include "common/LedgerDb.h"
#include "controls/TDBGrid.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"
#include "security/TSecurity.h"
#include "forms/WindowStacking.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

// Called by View_Resid with a payment's kind and id; while it is empty, that command does nothing.
std::function<void(int, const QString&)> TAccountCard::ShowPaymentHook;
// When false, a card is still read and totalled but not brought up. View_Sanad hands the same
// switch to the voucher window.
bool TAccountCard::bShowWindows = true;

namespace {

const QString kCardTag = QStringLiteral("4005");
// Ticks change the stored voucher lines that every user sees, so they take the
// right to edit vouchers, not only the right to view the card.
const QString kTickTag = QStringLiteral("4001");

const QString kMsgLineGone = QStringLiteral("این ردیف دیگر در اسناد وجود ندارد");

QString text(const TADOQuery& q, int row, int col) {
  const QVariant& v = q.Value(row, col);
  return v.isNull() ? QString() : v.toString();
}

// Empty text counts as zero. Together with text(), which turns NULL into empty text, this lets a
// NULL amount add nothing to a sum instead of reaching the parser.
Money money(const QString& s) { return s.isEmpty() ? Money() : Money::parse(s); }

}  // namespace

TAccountCard::TAccountCard(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {
  // The two filters have separate jobs: FMainFilter_OBJ asks which account to open,
  // FDataFilter_OBJ narrows a card that is already open. One FDataFilter_OBJ serves all cards of
  // this controller.
  FMainFilter_OBJ = new TMainFilter(this);
  FDataFilter_OBJ = new TMainFilter(this);
  FDataFilter_OBJ->OrganizeFilterInputs(QStringLiteral("کارت حساب"),
                                        {ieOptions, ieMoney, ieCheckBox, ieComment}, {}, {}, {},
                                        QColor(0x66, 0x9A, 0xC8));
  // ApplyDataFilter reads these boxes by position: 0 ticked rows, 1 unticked rows, 2 without the
  // brought-forward row, 3 rows with Bed, 4 rows with Bes. Inserting or moving a caption means
  // changing the indexes there too.
  FDataFilter_OBJ->FillCheckBox({QStringLiteral("نمایش فقط حساب های تیک خورده"),
                                 QStringLiteral("نمایش فقط حساب های تیک نخورده (بدون تیک)"),
                                 QStringLiteral("حذف مانده حساب از قبل"), QStringLiteral("فقط ردیف ها بدهکار"),
                                 QStringLiteral("فقط ردیف ها بستانکار")});
  FDataFilter_OBJ->ChangeVisibility(ieOptions, true, true);
  FDataFilter_OBJ->ChangeVisibility(ieMoney, true, true);
  FDataFilter_OBJ->ChangeVisibility(ieComment, true, true);
  FDataFilter_OBJ->ChangeOrdering({ieOptions, ieMoney, ieComment});
}

TAccountCard::~TAccountCard() {
  // Deleting a window runs its destroyed handler, which calls releaseWhenUnused. The flag makes
  // that call return at once, so no deleteLater is queued for an object already being destroyed.
  m_closing = true;
  for (const QPointer<TfrmAccountCard>& w : m_windows) delete w.data();
}

// Lets a controller without an owner free itself once its last card is gone. An owned one is left
// to its parent, and one whose main filter is still on screen stays, because the filter's OK
// button calls back into it.
void TAccountCard::releaseWhenUnused() {
  if (m_closing || parent() || !Windows().isEmpty()) return;
  if (FMainFilter_OBJ && FMainFilter_OBJ->IsFormFilterVisible()) return;
  m_closing = true;
  // Deferred because this is reached from a window's destroyed signal, with methods of this object
  // possibly still running, as when AccountCard_Simple deletes a card that failed to open and then
  // rethrows.
  deleteLater();
}

// A data module given to the constructor wins over the program-wide DMMain. With neither, this
// raises instead of returning a reference to nothing.
TDMMain& TAccountCard::dm() const {
  if (m_dm) return *m_dm;
  if (!DMMain) throw Exception(QStringLiteral("DMMain"), QStringLiteral("EAccessViolation"));
  return *DMMain;
}

// Commands called without a window act on the card opened last. The result can still be null, so
// callers test it before using it.
TfrmAccountCard* TAccountCard::target(TfrmAccountCard* w) const { return w ? w : frmAccCard.data(); }

// Leaves out entries whose window is already deleted, so an empty result means that no card is
// open even if m_windows still holds null pointers.
QList<TfrmAccountCard*> TAccountCard::Windows() const {
  QList<TfrmAccountCard*> out;
  for (const QPointer<TfrmAccountCard>& w : m_windows)
    if (w) out << w.data();
  return out;
}

// Serves as the window order for both Radif and Mande, so the row numbers and the running balance
// follow the same sequence. Any sort other than srtSanad gives date order.
QString TAccountCard::OrderClause(TReportSORTKind sort) {
  // in the byte order the card function sorts its lines in, so they are not sorted again
  return sort == srtSanad ? QStringLiteral(" ORDER BY Sanad_Num,ID")
                          : QStringLiteral(" ORDER BY Sanad_Date COLLATE \"C\",SanadID,ID");
}

namespace {
// The server works out Radif and Mande over one window: rows with Bed 500, then Bes 200, then Bed
// 50 get Radif 1, 2, 3 and Mande 500, 300, 350. The columns text must end with a space, because
// FROM is joined straight to it.
QString cardSelectOf(TReportSORTKind sort, const QString& columns) {
  // The line id ends either order, so no two rows are peers and a frame of
  // rows gives the same running balance without the server looking for peers.
  const QString window = TAccountCard::OrderClause(sort) + QStringLiteral(" ROWS UNBOUNDED PRECEDING");
  return QStringLiteral("SELECT Sanad_Date, Sanad_Num, Comment, Bed, Bes, ROW_Number() OVER (") + window +
         QStringLiteral(") AS Radif,") + QStringLiteral("SUM(Bed-Bes) OVER (") + window + QStringLiteral(") AS Mande, ") +
         columns + QStringLiteral("FROM FUN_ACC_AccoutnCard(:cYear, :cK, :cM, :cT1, :cT2, :cCost, :cSDate, :cEDate) ");
}
}  // namespace

QString TAccountCard::CardSelect(TReportSORTKind sort) {
  return cardSelectOf(sort, QStringLiteral("FactorNumber, PayID, CostName, Kol, Moeen, FirstTaf, SecondTaf, "
                                           "HesabName, SanadComment, CostCode, TIK, FactorID, YearCode, ID, SanadID "));
}

QString TAccountCard::GridSelect(TReportSORTKind sort) {
  // What the grid shows and the keys of its rows; the rest of a row is read
  // when a command asks for it (RowAccount). The server then skips the name
  // look-up and sends a third less per row.
  return cardSelectOf(sort, QStringLiteral("FactorNumber, PayID, CostName, TIK, FactorID, YearCode, ID, SanadID "));
}

// Gives the Kol, Moeen, FirstTaf and SecondTaf codes of the current row, in that order. There are
// four entries even when no row is current or its line is gone, so a caller may index 0 to 3
// without testing the size.
QStringList TAccountCard::RowAccount(TfrmAccountCard* w) {
  const QString id = w->CurrentField(QStringLiteral("ID"));
  if (id.isEmpty()) return {QString(), QString(), QString(), QString()};
  // the brought-forward row stands for the card's own account, as the card read it
  if (id == QLatin1String("0")) {
    const TAccountCardParams& p = w->Params;
    QStringList parts;
    for (const QString* part : {&p.sK, &p.sM, &p.sT1, &p.sT2}) parts << QString::number(LedgerDb::Code(*part));
    return parts;
  }
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(
      q, QStringLiteral("SELECT Kol, Moeen, FirstTaf, SecondTaf FROM tbl_Document_Detail WHERE ID = :id"),
      dm().MainADOConnection, {{QStringLiteral("id"), id.toLongLong()}});
  if (q.IsEmpty()) return {QString(), QString(), QString(), QString()};
  return {q.FieldByName(QStringLiteral("Kol")).AsString(), q.FieldByName(QStringLiteral("Moeen")).AsString(),
          q.FieldByName(QStringLiteral("FirstTaf")).AsString(), q.FieldByName(QStringLiteral("SecondTaf")).AsString()};
}

void TAccountCard::AddBalanceViews(TADOQuery& q) {
  // Worked out as a row is shown instead of sent with every row: a busy
  // account's card is hundreds of thousands of rows.
  const auto mande = [](const TADOQuery& d, int row) { return d.Value(row, d.FieldIndex(QStringLiteral("Mande"))); };
  // A balance of -250 shows as 250, and StatusView, which tests the signed value, tells the side.
  // A NULL balance stays NULL rather than turning into 0. The helper is captured by value because
  // these functions run after this method has returned.
  q.AddCalcField(QStringLiteral("MandeView"), [mande](const TADOQuery& d, int row) {
    const QVariant m = mande(d, row);
    return m.isNull() ? m : money(m.toString()).abs().toVariant();
  });
  q.AddCalcField(QStringLiteral("StatusView"), [mande](const TADOQuery& d, int row) {
    return QVariant(money(mande(d, row).toString()) > Money() ? QStringLiteral("بدهکار") : QStringLiteral("بستانکار"));
  });
}

// The names must match the placeholders in cardSelectOf and in the two SUM queries, since all of
// them call the card function with this set. A new argument of that function has to be added in
// each of those places.
SqlParams TAccountCard::CardParams(const TAccountCardParams& p) {
  SqlParams s;
  s.add(QStringLiteral("cYear"), LedgerDb::Code(p.sYear));
  s.add(QStringLiteral("cK"), LedgerDb::Code(p.sK));
  s.add(QStringLiteral("cM"), LedgerDb::Code(p.sM));
  s.add(QStringLiteral("cT1"), LedgerDb::Code(p.sT1));
  s.add(QStringLiteral("cT2"), LedgerDb::Code(p.sT2));
  s.add(QStringLiteral("cCost"), LedgerDb::Code(p.sCost));
  s.add(QStringLiteral("cSDate"), p.sStartDate.trimmed());
  s.add(QStringLiteral("cEDate"), p.sEndDate.trimmed());
  return s;
}

void TAccountCard::ReadCard(TADO& ado, TADOConnection& conn, TADOQuery& into, const QString& sql,
                            const SqlParams& params) {
  // a busy account's rows are sorted in memory for the running balance
  ado.FillReportQuery(into, sql, conn, params, QStringLiteral("64MB"));
}

// Covers every field that AccountCard_Simple reads. One left out would give the new card the value
// of an earlier request.
void TAccountCard::storeParams(const TAccountCardParams& p) {
  sYear = p.sYear;
  sK = p.sK;
  sM = p.sM;
  sT1 = p.sT1;
  sT2 = p.sT2;
  sCost = p.sCost;
  sStartDate = p.sStartDate;
  sEndDate = p.sEndDate;
  sHesabName = p.sHesabName;
  sMobile = p.sMobile;
  sTel = p.sTel;
  sAddress = p.sAddress;
  SortReport = p.SortReport;
}

// ---------------------------------------------------------------- opening

void TAccountCard::Show_AccountCard_ByParams(TAccountCardKind kind, const QString& year, const QString& K,
                                             const QString& M, const QString& T1, const QString& T2,
                                             const QString& cost, const QString& accountName,
                                             const QString& fromDate, const QString& toDate) {
  // A missing Security_OBJ counts as a refusal, and the controller's fields stay untouched until
  // the right is granted.
  if (!Security_OBJ || !Security_OBJ->Check_Grant(kCardTag, true)) return;
  // The sort order is not among the arguments, so the card takes whatever SortReport the
  // controller already holds.
  AccountCardKind = kind;
  sYear = year;
  sK = K;
  sM = M;
  sT1 = T1;
  sT2 = T2;
  sCost = cost;
  sHesabName = accountName;
  sStartDate = fromDate;
  sEndDate = toDate;
  // Cleared first because the look-up is skipped without Main_MethodsOBJ, and the card would then
  // show the contact data of the account opened before.
  sMobile.clear();
  sTel.clear();
  sAddress.clear();
  if (Main_MethodsOBJ) Main_MethodsOBJ->GET_Hesab_TelAddress(sT2, sMobile, sTel, sAddress);
  if (AccountCardKind == accSimple) AccountCard_Simple();
}

void TAccountCard::Show_AccountCard() {
  if (!Security_OBJ || !Security_OBJ->Check_Grant(kCardTag, true)) return;
  TMainFilter* f = FMainFilter_OBJ;
  // The filter is laid out while FDisplay_CountAll is 0 and reused as it stands afterwards. This
  // method only shows it; the card itself is opened by Show_MainForm_AccountCard, which the OK
  // button calls.
  if (f->FDisplay_CountAll == 0) {
    f->OrganizeFilterInputs(QStringLiteral("فیلتر کارت حساب"),
                            {ieDocumentDate, ieCostCenter, ieOptions, ieAccount, ieCheckBox, ieCombo, ieHesabFloatAcc},
                            {ieAccount}, {}, {usChangeCloseAction_ByUser}, QColor(0x2D, 0x59, 0x7D));
    f->FillCheckBox({QStringLiteral("نمایش کارت حساب همه سال های مالی"),
                     QStringLiteral("تلفیق چک های یک روز در یک ردیف")});
    // Show_MainForm_AccountCard takes index 1 as srtSanad and any other index as srtDate, so the
    // order of these captions matters.
    f->FillComboBox({QStringLiteral("تاریخ"), QStringLiteral("شماره سند")}, QStringLiteral("مرتب سازی"));
    f->Change_OkButton_Program([this](QObject*) { Show_MainForm_AccountCard(); });
    f->CustomFocus(ieAccount, true);
    f->ChangeVisibility(ieHesabFloatAcc, true, false);
    f->ChangeVisibility(ieAccount, true, true);
    f->ChangeVisibility(ieCostCenter, true, false);
    f->ChangeOrdering({ieDocumentDate, ieAccount, ieHesabFloatAcc, ieCostCenter, ieOptions});
  }
  f->ShowFilter();
}

void TAccountCard::Show_MainForm_AccountCard() {
  TMainFilter* f = FMainFilter_OBJ;
  QString allYears;
  f->GetCheckBox(allYears, 0);
  TAccountCardParams p;
  // Year "0" stands for all financial years; without the tick the card keeps to the working year.
  p.sYear = allYears == QLatin1String("1") ? QStringLiteral("0") : dm().sFinancialYear_Code;
  f->GetAccount(p.sK, p.sM, p.sT1, p.sT2, p.sHesabName);
  QString costName;
  f->GetCost(p.sCost, costName);
  f->GetDocDate(p.sStartDate, p.sEndDate);
  if (Main_MethodsOBJ) Main_MethodsOBJ->GET_Hesab_TelAddress(p.sT2, p.sMobile, p.sTel, p.sAddress);
  int sortIndex = 0;
  f->GetCombo(sortIndex);
  p.SortReport = sortIndex == 1 ? srtSanad : srtDate;
  storeParams(p);
  if (AccountCardKind == accSimple) AccountCard_Simple();
}

// The order of steps matters: Params and sSQL must be complete before OpenCard reads the rows, and
// the totals follow because they are summed from those rows. The window comes up last, with its
// labels already filled.
void TAccountCard::AccountCard_Simple() {
  auto* w = new TfrmAccountCard(this);
  m_windows << w;
  // The entry has to leave m_windows before releaseWhenUnused asks whether that was the last card.
  // By the time this signal arrives the QPointer is normally null already, so null entries are
  // removed as well as a matching pointer.
  connect(w, &QObject::destroyed, this, [this](QObject* gone) {
    m_windows.removeIf([gone](const QPointer<TfrmAccountCard>& x) { return x.isNull() || x.data() == gone; });
    releaseWhenUnused();
  });
  frmAccCard = w;
  // Found by field name, so the column unhidden at the end is the right one even if the grid's
  // columns are rearranged.
  iCost_Index = w->DBGridList->Model()->columnOfField(QStringLiteral("CostName"));
  iCheckBOX = 1;
  TAccountCardParams& p = w->Params;
  // A blank year or cost becomes "0", so the query gets a code for both; for the year that means
  // all years.
  p.sYear = sYear.trimmed().isEmpty() ? QStringLiteral("0") : sYear;
  p.sK = sK;
  p.sM = sM;
  p.sT1 = sT1;
  p.sT2 = sT2;
  p.sCost = sCost.trimmed().isEmpty() ? QStringLiteral("0") : sCost;
  p.sStartDate = sStartDate;
  p.sEndDate = sEndDate;
  p.sHesabName = sHesabName;
  // a code given without its name (typed in the filter, say) still heads the card with it
  if (p.sHesabName.trimmed().isEmpty() && Main_MethodsOBJ)
    p.sHesabName = Main_MethodsOBJ->GetHesab_Name(p.sK, p.sM, p.sT1, p.sT2);
  p.sMobile = sMobile;
  p.sTel = sTel;
  p.sAddress = sAddress;
  p.SortReport = SortReport;
  sSQL_AccountCard_SORT = OrderClause(p.SortReport);
  sSQL_AccountCard = CardSelect(p.SortReport);
  w->sSQL = sSQL_AccountCard;
  try {
    w->OpenCard();
  } catch (...) {
    // a card that cannot be read is not left behind half-built
    m_windows.removeAll(w);
    delete w;
    throw;
  }
  CALC_SUM_and_Mande(QString(), {}, w);
  Calc_SUM_TIK(w);
  w->lblHesabName->setText(p.sHesabName);
  w->lblSDate->setText(p.sStartDate);
  w->lblEDate->setText(p.sEndDate);
  w->lblMobile->setText(p.sMobile);
  w->lblAddress->setText(p.sAddress);
  w->DBGridList->setColumnHidden(iCost_Index, false);
  if (bShowWindows) WindowStacking::ShowOnTop(w, false);
}

// ---------------------------------------------------------------- totals

void TAccountCard::CALC_SUM_and_Mande(const QString& sSQL_Filter, const SqlParams& filterParams,
                                      TfrmAccountCard* w) {
  w = target(w);
  if (!w) return;
  // Only the condition's text is compared below, not its values, so with the same text
  // filterParams must be those the shown rows were read with. A different condition is summed on
  // the server.
  Money bed, bes;
  const TADOQuery& q = w->ADOQList;
  // The rows shown are exactly the rows the totals cover (the same function,
  // arguments and condition), so they are summed here instead of reading the
  // function a second time.
  if (sSQL_Filter == w->sCondition && q.Active()) {
    const int cb = q.FieldIndex(QStringLiteral("Bed")), cs = q.FieldIndex(QStringLiteral("Bes"));
    for (int r = 0; r < q.RecordCount(); ++r) {
      bed += money(text(q, r, cb));
      bes += money(text(q, r, cs));
    }
  } else {
    TADOQuery s;
    SqlParams params = CardParams(w->Params);
    // The filter's values join the card's own in one set. sSQL_Filter is put directly behind the
    // function call, so it has to bring its own leading space and WHERE, as ApplyDataFilter builds
    // it.
    params.append(filterParams);
    ReadCard(dm().MainADOFun, dm().MainADOConnection, s,
             QStringLiteral("SELECT SUM(Bed) AS SBed, SUM(Bes) AS SBes FROM FUN_ACC_AccoutnCard(:cYear, :cK, :cM, :cT1, "
                            ":cT2, :cCost, :cSDate, :cEDate)") + sSQL_Filter,
             params);
    bed = money(s.FieldByName(QStringLiteral("SBed")).AsString());
    bes = money(s.FieldByName(QStringLiteral("SBes")).AsString());
  }
  // Bed 700 and Bes 1000 give -300: edMande shows 300, while the type text and its colour are
  // taken from the signed value and tell the side.
  const Money diff = bed - bes;
  w->edSumBed->setText(TGUI::ConvertTextToComma(bed.toString()));
  w->edSumBes->setText(TGUI::ConvertTextToComma(bes.toString()));
  w->edMande->setText(TGUI::ConvertTextToComma(diff.abs().toString()));
  w->edMandeType->setText(TMainMethods::Get_MandeType(diff));
  QPalette pal = w->edMandeType->palette();
  pal.setColor(QPalette::Base, TMainMethods::Get_MandeColor(diff));
  pal.setColor(QPalette::Window, TMainMethods::Get_MandeColor(diff));
  pal.setColor(QPalette::Text, diff.isZero() ? QColor(Qt::black) : QColor(Qt::white));
  w->edMandeType->setPalette(pal);
}

// Totals the ticked rows of the whole card, whatever filter is on. Under a condition the grid may
// lack some ticked rows, so the sums are then read from the server without that condition.
void TAccountCard::Calc_SUM_TIK(TfrmAccountCard* w) {
  w = target(w);
  if (!w) return;
  Money bed, bes;
  const TADOQuery& q = w->ADOQList;
  if (w->sCondition.isEmpty() && q.Active()) {
    // without a condition the rows shown are all the card's rows
    const int cb = q.FieldIndex(QStringLiteral("Bed")), cs = q.FieldIndex(QStringLiteral("Bes")),
              ct = q.FieldIndex(QStringLiteral("TIK"));
    for (int r = 0; r < q.RecordCount(); ++r) {
      // A NULL tick reads as empty text and is passed over, just as TIK=1 leaves it out in the
      // query below.
      if (text(q, r, ct) != QLatin1String("1")) continue;
      bed += money(text(q, r, cb));
      bes += money(text(q, r, cs));
    }
  } else {
    TADOQuery s;
    ReadCard(dm().MainADOFun, dm().MainADOConnection, s,
             QStringLiteral("SELECT SUM(Bed) AS SBed, SUM(Bes) AS SBes FROM FUN_ACC_AccoutnCard(:cYear, :cK, :cM, :cT1, "
                            ":cT2, :cCost, :cSDate, :cEDate) WHERE TIK=1"),
             CardParams(w->Params));
    bed = money(s.FieldByName(QStringLiteral("SBed")).AsString());
    bes = money(s.FieldByName(QStringLiteral("SBes")).AsString());
  }
  const Money diff = bed - bes;
  w->edTikBed->setText(TGUI::ConvertTextToComma(bed.toString()));
  w->edTikBes->setText(TGUI::ConvertTextToComma(bes.toString()));
  w->edTikMande->setText(TGUI::ConvertTextToComma(diff.abs().toString()));
  w->edTikType->setText(TMainMethods::Get_MandeType(diff));
  // With no ticked amount on either side, the panel is hidden instead of showing zeros.
  w->pnlTik->setVisible(bed > Money() || bes > Money());
}

// ---------------------------------------------------------------- filter

void TAccountCard::Filter(TfrmAccountCard* w) {
  w = target(w);
  if (!w) return;
  // When the dialog answers false, the rows, the condition and the totals stay as they were.
  if (!FDataFilter_OBJ->ShowFilter(QString(), QColor(0x66, 0x9A, 0xC8))) return;
  ApplyDataFilter(w);
}

// Turns the filter's inputs into one condition with its parameters, reads the card again with them
// and totals the result. It shows no dialog itself, so it can run on inputs that are already set.
void TAccountCard::ApplyDataFilter(TfrmAccountCard* w) {
  w = target(w);
  if (!w) return;
  TMainFilter* f = FDataFilter_OBJ;
  // The start that is always true lets each later part be added with AND, whichever inputs are
  // used. Box 0 alone gives WHERE (1=1) AND (TIK=1); no input at all gives a condition that keeps
  // every row.
  QString cond = QStringLiteral(" WHERE (1=1)");
  SqlParams params;
  QString box;
  f->GetCheckBox(box, 0);
  if (box == QLatin1String("1")) cond += QStringLiteral(" AND (TIK=1)");
  f->GetCheckBox(box, 1);
  if (box == QLatin1String("1")) cond += QStringLiteral(" AND (TIK=0)");
  f->GetCheckBox(box, 2);
  if (box == QLatin1String("1")) cond += QStringLiteral(" AND (SanadID>0)");
  f->GetCheckBox(box, 3);
  if (box == QLatin1String("1")) cond += QStringLiteral(" AND ( Bed>0 )");
  f->GetCheckBox(box, 4);
  if (box == QLatin1String("1")) cond += QStringLiteral(" AND ( Bes>0 )");
  QString sMoney, eMoney;
  f->GetMoney(sMoney, eMoney);
  const Money from = money(sMoney.trimmed()), to = money(eMoney.trimmed());
  // Empty limits were turned into zero above, so two zeros mean that no amount was asked for and
  // the range is left out.
  if (from > Money() || to > Money()) {
    // The sum measures a row whichever column holds its amount: Bed 0 and Bes 250 counts as 250
    // and passes limits of 100 and 500.
    cond += QStringLiteral(" AND ( (Bes+Bed >= :fSMoney::numeric) AND (Bes+Bed <= :fEMoney::numeric) )");
    params.add(QStringLiteral("fSMoney"), from.toVariant());
    params.add(QStringLiteral("fEMoney"), to.toVariant());
  }
  QString comment;
  f->GetComment(comment);
  if (!comment.isEmpty()) {
    const TextSearch::Condition c = TextSearch::containsExpr(QStringLiteral("Comment"), comment,
                                                             QStringLiteral("fComment"));
    cond += QStringLiteral(" AND ") + c.sql;
    params.append(c.params);
  }
  // The new pair has to be on the window before OpenCard runs. If the read raises, the old pair
  // goes back, so later totals and re-reads do not work with a condition that never took effect.
  const QString oldCond = w->sCondition;
  const SqlParams oldParams = w->ConditionParams;
  w->sCondition = cond;
  w->ConditionParams = params;
  try {
    w->OpenCard();
  } catch (...) {
    w->sCondition = oldCond;
    w->ConditionParams = oldParams;
    throw;
  }
  // Passing the condition just stored lets the totals come from the rows in memory. The tick
  // totals ignore the filter, so they are not worked out again here.
  CALC_SUM_and_Mande(cond, params, w);
}

void TAccountCard::RemoveFilter(TfrmAccountCard* w) {
  w = target(w);
  if (!w) return;
  FDataFilter_OBJ->ClearFilter(nullptr);
  // Emptied before the read. With no condition, both total methods sum the rows in memory, which
  // are then the whole card.
  w->sCondition.clear();
  w->ConditionParams = SqlParams();
  w->OpenCard();
  CALC_SUM_and_Mande(QString(), {}, w);
  Calc_SUM_TIK(w);
}

// ---------------------------------------------------------------- print and export

void TAccountCard::Print(bool bPreview, TfrmAccountCard* w) {
  w = target(w);
  if (!w) return;
  TfrmPrintReports print(this);
  // The report gets the card's query text and parameters, not the rows in the grid, so it reads
  // the data itself.
  print.sSQLReport = w->CardQueryText().trimmed();
  print.SQLParams = w->CardQueryParams();
  print.sReportFileName = QStringLiteral("AccountCard.fr3");
  // Direct printing leaves all steps to PrintPreview_Design. The preview takes them one by one, so
  // that the memos of the loaded layout can be filled before it is shown.
  if (!bPreview) {
    print.PrintPreview_Design(false);
    return;
  }
  // The preview also names the card's account and range (the rows may
  // start with the brought-forward row, which names no account).
  if (!print.LoadReport(print.sReportFileName)) return;
  // a busy account's card is read as its pages fill
  print.OpenReportRows(true);
  TReport& r = print.frxReportMain;
  r.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  r.SetMemoLiteral(QStringLiteral("memoReportName"), QStringLiteral("کارت حساب: ") + w->Params.sHesabName);
  r.SetMemoLiteral(QStringLiteral("memoSDate"), w->Params.sStartDate);
  r.SetMemoLiteral(QStringLiteral("memoEDate"), w->Params.sEndDate);
  r.ShowReport(w);
}

bool TAccountCard::ExportToExcel(TfrmAccountCard* w) {
  w = target(w);
  if (!w) return false;
  TExcelOprations_Thread excel(this);
  // The headings and the field names are two lists of eight matched by position, so a column is
  // added or moved in both. The sheet gets the signed Mande, because MandeView and StatusView are
  // worked out in the program and are not columns of the query.
  return excel.Start(w->GridQueryText(), w->CardQueryParams(), QStringLiteral("کارت حساب"),
                     {QStringLiteral("تاریخ سند"), QStringLiteral("شماره سند"), QStringLiteral("شرح"),
                      QStringLiteral("بدهکار"), QStringLiteral("بستانکار"), QStringLiteral("مانده"),
                      QStringLiteral("فاکتور"), QStringLiteral("رسید")},
                     dm().MainADOConnection,
                     {QStringLiteral("Sanad_Date"), QStringLiteral("Sanad_Num"), QStringLiteral("Comment"),
                      QStringLiteral("Bed"), QStringLiteral("Bes"), QStringLiteral("Mande"),
                      QStringLiteral("FactorNumber"), QStringLiteral("PayID")});
}

// ---------------------------------------------------------------- ticks

bool TAccountCard::TIK(bool bNEXT, TfrmAccountCard* w) {
  w = target(w);
  if (!w) return false;
  const int row = w->CurrentRecord();
  const QString id = w->CurrentField(QStringLiteral("ID"));
  // the brought-forward row is no voucher line
  if (row < 0 || id.isEmpty() || id == QLatin1String("0")) return false;
  // Asked only after the row test, so a call on the brought-forward row ends without any question
  // of rights.
  if (!Security_OBJ || !Security_OBJ->Check_Grant_Modify(kTickTag, gdEdit, true)) return false;
  // The update flips the stored tick, not the one on screen: if another user has ticked the line
  // meanwhile, this unticks it. RETURNING hands back the new value for the grid, and an empty
  // result means the line no longer exists.
  TADOQuery u;
  // a line without a stored tick counts as unticked
  dm().MainADOFun.FillADOQuery(
      u,
      QStringLiteral("UPDATE tbl_Document_Detail SET TIK = CASE WHEN COALESCE(TIK, 0) = 0 THEN 1 ELSE 0 END "
                     "WHERE ID = :id RETURNING TIK"),
      dm().MainADOConnection, {{QStringLiteral("id"), id.toLongLong()}});
  if (u.IsEmpty()) {
    MessageService::alarm(kMsgLineGone, ErrorMsg);
    // The rows in memory are out of date once a line has vanished, so the card is read again under
    // its present filter and both sets of totals follow.
    w->OpenCard();
    CALC_SUM_and_Mande(w->sCondition, w->ConditionParams, w);
    Calc_SUM_TIK(w);
    return false;
  }
  // The tick is the only thing that changed, so the row is updated in place
  // instead of reading the whole card again.
  w->ADOQList.SetValue(row, w->ADOQList.FieldIndex(QStringLiteral("TIK")),
                       QString::number(u.FieldByName(QStringLiteral("TIK")).AsInteger()));
  w->RowChanged(row);
  if (bNEXT) w->DBGridList->Next();
  // Bed and Bes did not change, so the card's main totals stand and only the tick totals are
  // redone. This comes after the update because under a filter they are read from the server.
  Calc_SUM_TIK(w);
  return true;
}

// ---------------------------------------------------------------- drill-downs

void TAccountCard::requeryKeep(TfrmAccountCard* w, const QString& field, const QString& value) {
  if (!w) return;
  // The window's condition is left in place, so the filter survives the re-read. Field and value
  // name the row to return to, and both sets of totals are redone because amounts and ticks may
  // have changed.
  w->OpenCard(field, value);
  CALC_SUM_and_Mande(w->sCondition, w->ConditionParams, w);
  Calc_SUM_TIK(w);
}

void TAccountCard::View_Sanad(TfrmAccountCard* w) {
  w = target(w);
  if (!w) return;
  const QString num = w->CurrentField(QStringLiteral("Sanad_Num"));
  // A row without a voucher number, such as the brought-forward row, has nothing to open.
  if (num.isEmpty() || num == QLatin1String("0")) return;
  const QStringList account = RowAccount(w);
  auto* doc = new TDocument(this, m_dm);
  doc->sSelArticle_K = account[0];
  doc->sSelArticle_M = account[1];
  doc->sSelArticle_T1 = account[2];
  doc->sSelArticle_T2 = account[3];
  doc->sSelArticle_BED = w->CurrentField(QStringLiteral("Bed"));
  doc->sSelArticle_BES = w->CurrentField(QStringLiteral("Bes"));
  // Until the voucher window exists, no handler will free doc, so a raise or a refused opening has
  // to delete it here.
  try {
    doc->Show_Document_Detail(num, dEditMode, bShowWindows);
  } catch (...) {
    delete doc;
    throw;
  }
  if (!doc->frmDoc_Detail) {  // another voucher window is open
    delete doc;
    return;
  }
  // The voucher window is modeless: the card is read again when it closes,
  // back on the row of that voucher.
  QPointer<TfrmAccountCard> card(w);
  // The card is held by a QPointer because the user may close it while the voucher window is open.
  // doc is freed with deleteLater since this runs in the middle of its window's destruction.
  connect(doc->frmDoc_Detail.data(), &QObject::destroyed, this, [this, doc, card, num] {
    doc->deleteLater();
    if (card) requeryKeep(card, QStringLiteral("Sanad_Num"), num);
  });
}

void TAccountCard::View_Factor(const QString& FactorID, TfrmAccountCard* w) {
  w = target(w);
  if (!w || FactorID.isEmpty() || !TDocument::ShowFactorHook || !Main_MethodsOBJ) return;
  // Despite its name, title holds the text of a number, which goes to the hook as an integer.
  // Empty or "0" means there is nothing to open.
  const QString title = Main_MethodsOBJ->GET_FactorNumberandName(FactorID, 2);
  const QString number = Main_MethodsOBJ->GET_FactorNumberandName(FactorID, 0);
  if (title.isEmpty() || title == QLatin1String("0")) return;
  TDocument::ShowFactorHook(title.toInt(), number);
  // Read again once the hook returns, so that changes made there show up, and placed back on a row
  // of the same FactorID.
  requeryKeep(w, QStringLiteral("FactorID"), FactorID);
}

void TAccountCard::View_Resid(const QString& PayID, TfrmAccountCard* w) {
  w = target(w);
  if (!w || PayID.isEmpty() || !ShowPaymentHook) return;
  const QString kind = LedgerDb::Scalar(
      QStringLiteral("SELECT PayKind FROM tbl_Payment_Header WHERE YearCode = :y AND PayID = :id"),
      {{QStringLiteral("y"), LedgerDb::Code(dm().sFinancialYear_Code)}, {QStringLiteral("id"), LedgerDb::Code(PayID)}},
      QStringLiteral("PayKind"));
  // Only kinds 1 and 2 reach the hook. Any other value, or none, ends the command without a
  // message and without reading the card again.
  if (kind != QLatin1String("1") && kind != QLatin1String("2")) return;
  ShowPaymentHook(kind.toInt(), PayID);
  requeryKeep(w, QStringLiteral("PayID"), PayID);
}

void TAccountCard::View_Checks(const QString& K, const QString& M, const QString& T1, const QString& T2,
                               TfrmAccountCard* w) {
  w = target(w);
  // Unlike the other commands, this one goes on without a card: the window only supplies the name
  // for the heading, and the controller's last stored name stands in. The checks are chosen by the
  // four codes passed in.
  const QString name = w ? w->Params.sHesabName : sHesabName;
  TfrmViewCheckInHesabCard f(m_dm);
  f.pnlHeader->setText(QStringLiteral("نمایش چک های ") + name);
  f.OpenChecks(K, M, T1, T2);
  f.exec();
}
