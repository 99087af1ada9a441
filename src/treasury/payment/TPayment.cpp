/*
 * Drives one receipt or payment document, from opening its window to saving, deleting or printing
 * it. Lines live in three work tables: server procedures copy a saved document into them and write
 * them back, while the cash, POS, check and spent-check dialogs edit single rows through a second
 * connection. After a change, the four line queries are refreshed, then the tab counts and totals.
 * Unsaved lines survive a closed window together with their party, so opening first settles what
 * becomes of them and only then loads or presets anything. The methods share one window pointer,
 * and many return quietly when it is null.
 */
#include "payment/TPayment.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>

#include "common/TreasuryInput.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "core/ComputerName.h"
#include "core/Exceptions.h"
#include "date/DocumentDate.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "forms/CommandGate.h"
#include "forms/FormStyle.h"
#include "forms/WorkMemory.h"
#include "gui/MessageService.h"
#include "lookups/TMainMethods.h"
#include "payment/PaymentText.h"
#include "payment/TfrmPayCashDaryaft.h"
#include "payment/TfrmPayCheckDaryaft.h"
#include "payment/TfrmPayPOSDaryaft.h"
#include "payment/TfrmPayment_Detail.h"
#include "report/TfrmPrintReports.h"
#include "security/TSecurity.h"
#include "settings/TComment.h"
#include "temptables/TMakeTempTable.h"

// When this hook is not set, Vagozry still switches to the spent-check tab and refreshes it, but
// no choice is offered.
std::function<void(TPayment&)> TPayment::ChooseSpentChecksHook;
// When set, this replaces the system clock for the time stamps of saving and deleting.
std::function<QString()> TPayment::NowHHNN;
std::function<void(int, const QString&)> TPayment::ShowFactorHook;

namespace {
// Gives account codes and amounts a numeric text even when a box or column is blank: "" and "  "
// become "0", " 12 " becomes "12".
QString orZero(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("0") : s.trimmed(); }
const QString kAmount = QStringLiteral("#,0");
// Only blank text and the single digit 0 count as zero here; "00" or "0.0" does not. Document,
// invoice and account codes are tested this way to tell "none" from a real one.
bool isZero(const QString& s) { return s.trimmed().isEmpty() || s.trimmed() == QLatin1String("0"); }
// SUM over no rows yields NULL, which becomes a default Money here instead of being parsed. Other
// sums are rounded to whole units.
Money sumOf(const TADOQuery& q, const char* field) {
  const TFieldValue v = q.FieldByName(QString::fromLatin1(field));
  return v.IsNull() ? Money() : Money::parse(v.AsString()).rounded(0);
}
// Text that is not a whole number also becomes 0, because toLongLong returns 0 when it cannot
// convert.
QVariant code(const QString& s) { return orZero(s).toLongLong(); }
QString field(const TADOQuery& q, const char* name) { return q.FieldByName(QString::fromLatin1(name)).AsString(); }
}  // namespace

// Each table name is settled separately: a name passed in wins, then the shared TempTable_OBJ,
// then a name built from the computer name, so that workstations do not share work tables.
TPayment::TPayment(QObject* owner, TDMMain* dm, const QString& cashTable, const QString& checkTable,
                   const QString& vagozaryTable)
    : QObject(owner), m_dm(dm), m_cashTable(cashTable), m_checkTable(checkTable), m_vagozaryTable(vagozaryTable) {
  const QString computer = ComputerName::ForTables();
  if (m_cashTable.isEmpty())
    m_cashTable = TempTable_OBJ ? TempTable_OBJ->sTEMPPayment_CASH : "[" + computer + "Payment_CASH]";
  if (m_checkTable.isEmpty())
    m_checkTable = TempTable_OBJ ? TempTable_OBJ->sTEMPPayment_Check : "[" + computer + "Payment_Check]";
  if (m_vagozaryTable.isEmpty())
    m_vagozaryTable = TempTable_OBJ ? TempTable_OBJ->sTEMPPayment_Vagozary : "[" + computer + "Payment_Vagozry]";
}

TPayment::~TPayment() {
  // The window goes with this object; the dialog and its grids refer to queries and callbacks that
  // belong to it.
  if (frmPay) delete frmPay.data();
}

// A data module given to the constructor takes precedence over the global DMMain. With neither, an
// exception is thrown, so callers can use the reference without a test.
TDMMain& TPayment::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

TMainMethods& TPayment::methods() const {
  if (!Main_MethodsOBJ) throw Exception(QStringLiteral("The lookup service does not exist"));
  return *Main_MethodsOBJ;
}

// A table name cannot be a bound parameter, so these three give the form that is joined into SQL
// text. The server procedures receive the plain stored names as text arguments instead; the two
// forms must not be swapped.
QString TPayment::CashTableSql() const { return TMakeTempTable::SqlName(m_cashTable); }
QString TPayment::CheckTableSql() const { return TMakeTempTable::SqlName(m_checkTable); }
QString TPayment::VagozaryTableSql() const { return TMakeTempTable::SqlName(m_vagozaryTable); }

// Uses the shared date object where there is one and a local one otherwise, so a Shamsi date is
// available even before the lookup service exists.
QString TPayment::today() const {
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) return Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate();
  TDateCls d;
  return d.GetTodayShamsiDate();
}

QString TPayment::now() const { return NowHHNN ? NowHHNN() : QTime::currentTime().toString(QStringLiteral("hh:mm")); }

// An empty result means no user is known; saving and deleting then pass NULL as the user rather
// than 0.
QString TPayment::userID() const { return Security_OBJ ? Security_OBJ->sUSER_ID : QString(); }

QString TPayment::partyName() const { return frmPay ? frmPay->edHesbName->text() : QString(); }

// ---------------------------------------------------------------- opening

bool TPayment::ShowPayment_Detail_Form(const QString& sPayID, bool show) {
  // At most one window exists per object, so one left over from an earlier call is removed before
  // the new one takes its place.
  if (frmPay) delete frmPay.data();
  frmPay = new TfrmPayment_Detail(this);
  TfrmPayment_Detail* f = frmPay;
  // its date is a day of the working year: a year typed into it is one of the year's
  DocumentDate::KeepTo(f->edPayDate, DocumentDate::Bounds(dm()));
  const bool receipt = PayKind == pkDaryaft;
  const QColor titleColor = receipt ? QColor(0x00, 0x80, 0x00) : QColor(0x80, 0x00, 0x00);
  f->setWindowTitle(receipt ? QStringLiteral("رسید دریافت") : QStringLiteral("رسید پرداخت"));
  f->lbTitle->setText(f->windowTitle());
  FormStyle::setTextColor(f->lbTitle, titleColor);
  f->lbAccountCustomer->setText(receipt ? QStringLiteral("دریافت از :") : QStringLiteral("پرداخت به :"));
  // the spent-check tab belongs to payments only
  f->TabSheetMain->setTabVisible(f->TabSheetMain->indexOf(f->TabSheet_CheckVagozary), !receipt);
  f->btnVagozary->setVisible(!receipt);
  f->mnuVagozary->setVisible(!receipt);
  f->mnuVagozary->setEnabled(!receipt);
  // on the first tab, the cash lines, as the tabs are read
  f->TabSheetMain->setCurrentWidget(f->TabSheet_Cash);

  if (SegmentKind == segFactor) {
    f->lbMande->setText(QStringLiteral("فاکتور : "));
    // ChangeForminEditMode applies the same lock again later, so switching a settlement to editing
    // does not open its party for change.
    f->panelHeader->setEnabled(false);
    f->pnlDiscont_Cost->setEnabled(false);
    QFont big = f->lbTitle->font();
    big.setPointSize(18);
    f->lbTitle->setFont(big);
    f->lbTitle->setText(f->windowTitle() + QLatin1Char(' ') + methods().GET_FactorNumberandName(FactorID, 1) +
                        QLatin1Char(' ') + methods().GET_FactorNumberandName(FactorID, 0));
  }

  // Either sign is enough to make the document new: insert mode, or a number that is blank or 0.
  // Edit mode with "0" therefore starts an empty document instead of searching for number 0.
  bool isNew = PayMode == pmInsert || isZero(sPayID);
  QString payID = sPayID.trimmed();
  bool resumed = false;
  bool kept = false;   // lines left in the tables are taken up as this new document's
  QString keptHeader;  // the header they were typed with
  // a saved document opened from a list, a card, a report's row or an invoice
  // is asked about first, as a new one is
  switch (takeUpMemory(payID, !isNew, kept, keptHeader)) {
    // Returning here comes before any load or preset, so the work tables still hold the other
    // document's lines. The false result is the same one the caller gets for a window closed
    // without saving.
    case WorkMemory::TTakeUp::Kept:
      // the lines stay for their own document: this one does not open
      delete frmPay.data();
      return false;
    // takeUpMemory has already replaced payID with the number of the remembered document, so what
    // opens now may differ from what the caller asked for. PayMode must follow, because
    // FormClosing reads it to decide on clearing.
    case WorkMemory::TTakeUp::Resumed:
      isNew = false;
      resumed = true;
      PayMode = pmEdit;
      break;
    case WorkMemory::TTakeUp::Start:
      // the user completes the new document's lines instead
      isNew = true;
      PayMode = pmInsert;
      break;
    case WorkMemory::TTakeUp::Load:
      break;
  }
  if (isNew) {
    // The "0" marks the document as not yet stored. noteNewHeader, PartyBalance and FormClosing
    // all depend on it, so it has to be set before any of them runs.
    f->sPayID = QStringLiteral("0");
    f->edPayDate->SetDateValue(today());
    f->btnEdit->hide();
    f->mnuEditMode->setEnabled(false);
    // A settlement takes party and cost centre from the sDefault_ values its caller provided, and
    // the balance state and discount are hidden because the invoice fixes the amount.
    if (SegmentKind == segFactor) {
      f->edCustomer->SetKolCode(orZero(sDefault_K));
      f->edCustomer->SetMoeenCode(orZero(sDefault_M));
      f->edCustomer->SetTaf1Code(orZero(sDefault_T1));
      f->edCustomer->SetTaf2Code(orZero(sDefault_T2));
      f->edHesbName->setText(methods().GetHesab_Name(sDefault_K, sDefault_M, sDefault_T1, sDefault_T2));
      f->edCost->sCodeValue = orZero(sDefault_Cost);
      f->edCost->edValue->setText(sDefault_CosName);
      f->edStatus->hide();
      f->edDiscont_Total->hide();
      f->lbDiscont->hide();
    }
    // kept lines come back with the party they were typed for (a settlement
    // opened as a saved one has no preset party)
    if (kept && (SegmentKind != segFactor || isZero(sDefault_K))) takeUpParty(keptHeader);
    ChangeForminEditMode(true);
  } else {
    f->sPayID = payID;
    // For a resumed document only the header is read again. Its unsaved lines are still in the
    // work tables, and filling those from the server would overwrite them.
    loadPayment(f->sPayID, resumed);
    FormStyle::setBackground(f, QColor(0xD8, 0xD8, 0xD8));
    f->btnEdit->show();
    f->mnuEditMode->setEnabled(true);
    // ChangeForminEditMode does not touch this action, so deleting a spent-check line stays off
    // for a saved document even after editing is switched on.
    f->popDeleteVagozary->setEnabled(false);
    // loadPayment ends in view mode. A resumed document goes straight back to editing because it
    // holds unfinished changes; one opened normally stays in view mode.
    ChangeForminEditMode(resumed);
  }
  // The queries must open after the work tables are filled and the header is in place, since this
  // call also computes the totals from the party codes and the discount box.
  SET_ADDOesQuery(StoredKind());
  Show_Tedad_OnTabSheet();
  // lines taken up are shown where they are
  if (resumed || (isNew && kept)) showTabOfLines();
  // Accepting and rejecting both emit finished, so every normal way out passes through FormClosing
  // while the window still exists.
  connect(f, &QDialog::finished, this, [this] { FormClosing(); });
  // With show false the window is left built and filled in frmPay for the caller to use; the false
  // result then says nothing about saving.
  if (!show) return false;
  f->exec();
  // The result has to be read before the window is deleted, and the pointer is tested again
  // because the window may have gone while exec was running.
  const bool saved = frmPay && frmPay->bResult;
  if (frmPay) delete frmPay.data();
  return saved;
}

QStringList TPayment::WorkTables() const { return {m_cashTable, m_checkTable, m_vagozaryTable}; }

// Unsaved lines are remembered per scope, which is the stored kind and the invoice joined by a
// slash. A stand-alone receipt gives "1/0" and a payment settling invoice 57 gives "2/57", so
// neither is offered the other's lines as its own.
QString TPayment::WorkScope() const {
  const QString factor = isZero(FactorID) || SegmentKind != segFactor ? QStringLiteral("0") : FactorID.trimmed();
  return QString::number(StoredKind()) + QLatin1Char('/') + factor;
}

// Takes apart what WorkScope builds: "2/57" is named as a payment followed by the two texts looked
// up for invoice 57, while "1/0" is just a receipt. The scope may belong to another document than
// the open one, so PayKind and FactorID are not used.
QString TPayment::DocName(const QString& scope) const {
  const QString kind = scope.section(QLatin1Char('/'), 0, 0);
  const QString factor = scope.section(QLatin1Char('/'), 1, 1);
  QString name = kind == QLatin1String("1") ? QStringLiteral("رسید دریافت") : QStringLiteral("رسید پرداخت");
  if (!isZero(factor))
    name += QLatin1Char(' ') + methods().GET_FactorNumberandName(factor, 1) + QLatin1Char(' ') +
            methods().GET_FactorNumberandName(factor, 0);
  return name;
}

// Reads what the work tables remember and lets WorkMemory decide between resuming, starting,
// loading and refusing. payID changes only when a stored document is resumed; kept and keptHeader
// are set only when a new document inherits lines. The callbacks capture local variables, so they
// are valid only during this call.
WorkMemory::TTakeUp TPayment::takeUpMemory(QString& payID, bool beforeLoad, bool& kept, QString& keptHeader) {
  TWorkWindow w;
  w.DocName = [this](const QString& scope) { return DocName(scope); };
  w.Scope = WorkScope();
  w.YearCode = dm().sFinancialYear_Code;
  // asked as the invoice and the voucher ask: a stray line never joins another party's document unseen
  w.NewQuestion = QStringLiteral("یک %1 ذخیره نشده در حافظه است ، آن را تکمیل می کنید ؟").arg(DocName(w.Scope));
  bool cleared = false;
  // Records that the lines were emptied, because the memory record was read earlier and would
  // still describe them as present.
  w.Clear = [this, &cleared] {
    Clear_Payment();
    cleared = true;
  };
  w.Resume = [this, &payID](const TWorkMemory& m) {
    TADOQuery q;
    // The remembered document may have been deleted since its lines were left, so its header must
    // still exist before payID is switched to it.
    dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_Payment_Header WHERE PayID = :id"),
                                 dm().MainADOConnection, {{QStringLiteral("id"), m.DocID}});
    if (q.IsEmpty()) return false;
    payID = QString::number(m.DocID);
    return true;
  };
  // This snapshot is taken before any question is asked, so the old header text is still at hand
  // after StartNew has marked the tables for the new document.
  const TWorkMemory memory =
      TWorkMemory::Read(dm().MainADOConnection, QStringLiteral("pm"), WorkTables(), w.YearCode, w.Scope);
  const WorkMemory::TTakeUp r = beforeLoad ? WorkMemory::TakeUpBeforeLoad(memory, w) : WorkMemory::TakeUp(memory, w);
  if (r == WorkMemory::TTakeUp::Start) {
    // lines kept: the header they were typed with comes back with them
    kept = !cleared && memory.Origin != TWorkMemory::omEmpty;
    if (kept) keptHeader = memory.Header;
    // whatever lines stay are the new document's
    TWorkMemory::StartNew(dm().MainADOConnection, WorkTables(), w.Scope, dm().sFinancialYear_Code);
  }
  return r;
}

// Restores the party from the JSON that noteNewHeader wrote. Empty or malformed text parses to an
// empty object and leaves the boxes as they are; a missing key counts as code 0.
void TPayment::takeUpParty(const QString& header) {
  TfrmPayment_Detail* f = frmPay;
  const QJsonObject party = QJsonDocument::fromJson(header.toUtf8()).object();
  if (!f || party.isEmpty()) return;
  f->edCustomer->SetKolCode(orZero(party.value(QStringLiteral("Kol")).toString()));
  f->edCustomer->SetMoeenCode(orZero(party.value(QStringLiteral("Moeen")).toString()));
  f->edCustomer->SetTaf1Code(orZero(party.value(QStringLiteral("Taf1")).toString()));
  f->edCustomer->SetTaf2Code(orZero(party.value(QStringLiteral("Taf2")).toString()));
  f->edHesbName->setText(methods().GetHesab_Name(f->edCustomer->KolCode(), f->edCustomer->MoeenCode(),
                                                 f->edCustomer->Taf1Code(), f->edCustomer->Taf2Code()));
  // StartNew has just re-marked the tables, so the party is noted once more for the case that this
  // window is left unsaved too.
  noteNewHeader();
}

// Stores the party beside the unsaved lines of a new document so that takeUpParty can bring it
// back. A saved document is skipped because its party is read from its own header. It has to be
// called after each change of a line or of the party, or the lines would return with an outdated
// party.
void TPayment::noteNewHeader() {
  TfrmPayment_Detail* f = frmPay;
  if (!f || !isZero(f->sPayID)) return;
  const TTolvaneCoding* c = f->edCustomer;
  const QJsonObject party{{QStringLiteral("Kol"), orZero(c->KolCode())},
                          {QStringLiteral("Moeen"), orZero(c->MoeenCode())},
                          {QStringLiteral("Taf1"), orZero(c->Taf1Code())},
                          {QStringLiteral("Taf2"), orZero(c->Taf2Code())}};
  TWorkMemory::NoteHeader(dm().MainADOConnection, WorkTables(),
                          QString::fromUtf8(QJsonDocument(party).toJson(QJsonDocument::Compact)));
}

// Picks the first tab, in the order listed, that has rows. With no cash lines but two checks, the
// check tab opens. Hidden tabs are passed over, so a receipt never lands on the spent checks; with
// no lines at all the current tab stays.
void TPayment::showTabOfLines() {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  const std::pair<TADOQuery*, QWidget*> tabs[] = {{&ADOQCash, f->TabSheet_Cash},
                                                  {&ADOQPOS, f->TabSheet_POS},
                                                  {&ADOQCheck, f->TabSheet_Check},
                                                  {&ADOQVagozary, f->TabSheet_CheckVagozary}};
  for (const auto& [q, tab] : tabs)
    if (q->Active() && !q->IsEmpty() && f->TabSheetMain->isTabVisible(f->TabSheetMain->indexOf(tab))) {
      f->TabSheetMain->setCurrentWidget(tab);
      return;
    }
}

// Reloads both header and lines from the server, so changes to the lines that were not saved are
// lost.
void TPayment::FillPeymant(const QString& sPayID) { loadPayment(sPayID, false); }

// Fills the window from the stored header and, unless bKeepLines is set, has the server fill the
// work tables from the stored lines. It always ends in view mode, so a caller that wants editing
// must switch it on afterwards.
void TPayment::loadPayment(const QString& sPayID, bool bKeepLines) {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  TADOQuery q;
  // A payment can have more than one voucher header; the one with the lowest SanadID supplies the
  // number. Without a voucher the column is NULL and the box stays blank.
  dm().MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT P.*, (SELECT DocH.Sanad_Num FROM tbl_Document_Header AS DocH WHERE DocH.PayID = P.PayID "
                     "ORDER BY DocH.SanadID LIMIT 1) AS SanadNum FROM tbl_Payment_Header AS P WHERE P.PayID = :id"),
      dm().MainADOConnection, {{QStringLiteral("id"), code(sPayID)}});
  // When no header is found the boxes keep their previous content, while the line procedure below
  // still runs for that number.
  if (!q.IsEmpty()) {
    const QString k = field(q, "Kol"), m = field(q, "Moeen"), t1 = field(q, "Taf1"), t2 = field(q, "Taf2");
    f->edCustomer->SetKolCode(orZero(k));
    f->edCustomer->SetMoeenCode(orZero(m));
    f->edCustomer->SetTaf1Code(orZero(t1));
    f->edCustomer->SetTaf2Code(orZero(t2));
    f->edHesbName->setText(methods().GetHesab_Name(k, m, t1, t2));
    f->edSanadNUM->setText(field(q, "SanadNum"));
    f->edPayDate->SetDateValue(field(q, "PayDate").trimmed());
    f->edSanadComment->setText(field(q, "SanadComment"));
    const QString cost = field(q, "CostCode");
    f->edCost->sCodeValue = orZero(cost);
    f->edCost->edValue->setText(isZero(cost) ? QString() : methods().GET_CostCenterName(cost));
    f->edDiscont_Total->SetValue(Money::parse(orZero(field(q, "Discont"))).toString());
  }
  if (!bKeepLines) {
    // This call runs on the main connection, but the grids read the same tables through the
    // temporary one, so both connections must be able to see them.
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PM_FillPayment"));
    call.Arg(QStringLiteral("PayID"), code(sPayID), QStringLiteral("bigint"))
        .Arg(QStringLiteral("TEMP_Cash"), m_cashTable, QStringLiteral("text"))
        .Arg(QStringLiteral("TEMP_Check"), m_checkTable, QStringLiteral("text"))
        .Arg(QStringLiteral("TEMP_Vagozary"), m_vagozaryTable, QStringLiteral("text"));
    call.Exec();
  }
  ChangeForminEditMode(false);
}

// ---------------------------------------------------------------- lines

void TPayment::SET_ADDOesQuery(int iPayKind) {
  TADOConnection& conn = dm().TEMPADOConnection;
  // The kind is bound into each query because the cash and check tables may still hold lines of
  // the other kind, which must not appear in this document.
  const SqlParams k{{QStringLiteral("k"), iPayKind}};
  // The account name comes from a subquery limited to one row, so a duplicate in the account view
  // cannot double a line, and a line whose account is unknown still appears, with an empty name.
  const QString named = QStringLiteral(
      "SELECT C.*, (SELECT H.HesabName FROM VW_HCodeTotal AS H WHERE H.Kol = C.Kol AND H.Moeen = C.Moeen "
      "AND H.FirstTafsili = C.Taf1 AND H.SecondTafsili = C.Taf2 LIMIT 1) AS HesabName FROM ");
  // Cash and POS lines share one table and are told apart by CashKind, 1 for cash and 2 for POS.
  // Ordering by ID keeps a new line last, which requery relies on.
  dm().MainADOFun.FillADOQuery(ADOQCash, named + CashTableSql() + QStringLiteral(" AS C WHERE CashKind = 1 AND PayKind = :k ORDER BY C.ID"), conn, k);
  dm().MainADOFun.FillADOQuery(ADOQPOS, named + CashTableSql() + QStringLiteral(" AS C WHERE CashKind = 2 AND PayKind = :k ORDER BY C.ID"), conn, k);
  // a check not yet saved has no history: its state is what its status says
  dm().MainADOFun.FillADOQuery(ADOQCheck,
                               QStringLiteral("SELECT C.*, COALESCE(NULLIF(btrim(C.CheckHistory), ''), "
                                              "FUN_PM_CheckStatusText(C.Check_Kind, C.Check_Status)) AS CheckState "
                                              "FROM ") +
                                   CheckTableSql() + QStringLiteral(" AS C WHERE PayKind = :k ORDER BY C.ID"),
                               conn, k);
  // a receipt takes no spent checks, also none an unsaved payment left behind
  dm().MainADOFun.FillADOQuery(ADOQVagozary, QStringLiteral("SELECT * FROM ") + VagozaryTableSql() +
                                                 QStringLiteral(" WHERE :k = 2 ORDER BY ID"), conn, k);
  if (TfrmPayment_Detail* f = frmPay) {
    f->DBGrid_Cash->SetDataSet(&ADOQCash);
    f->DBGrid_POS->SetDataSet(&ADOQPOS);
    f->DBGrid_Check->SetDataSet(&ADOQCheck);
    f->DBGrid_CheckVagozary->SetDataSet(&ADOQVagozary);
  }
  Calc_Sum_AND_Mande();
}

// Rereads one list and puts the cursor back on the row keepID. Without a keepID, or when that row
// is gone, it goes to the last row, which after an insert is the new line because the lists are
// ordered by ID.
void TPayment::requery(TADOQuery& q, const QString& keepID) {
  q.Requery();
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  // The grid is found by comparing addresses, so only the four member queries may be passed;
  // anything else would be treated as the spent checks.
  TDBGrid* g = &q == &ADOQCash ? f->DBGrid_Cash
               : &q == &ADOQPOS ? f->DBGrid_POS
               : &q == &ADOQCheck ? f->DBGrid_Check
                                  : f->DBGrid_CheckVagozary;
  g->RefreshData();
  if (!keepID.isEmpty() && g->Locate(QStringLiteral("ID"), keepID)) return;
  if (g->RowCount() > 0) g->GotoViewRow(g->RowCount() - 1);
}

// Queries that were never opened are left out, since they have no statement to run again.
void TPayment::requeryAll() {
  for (TADOQuery* q : {&ADOQCash, &ADOQPOS, &ADOQCheck, &ADOQVagozary})
    if (q->Active()) requery(*q, QString());
}

// Gives the cash and POS dialogs their lookups so that they need no data access of their own. The
// callbacks refer to the dialog itself and to this object, and both must outlive the time the
// dialog is in use.
void TPayment::lineDialogHooks(TfrmPayMoneyLine& d, TTaransacation tran) {
  d.AccountRefusal = [this](const QString& k, const QString& m, const QString& t1, const QString& t2) {
    return TreasuryInput::AccountRefusal(dm(), k, m, t1, t2);
  };
  d.HesabName = [this](const QString& k, const QString& m, const QString& t1, const QString& t2) {
    return methods().GetHesab_Name(k, m, t1, t2);
  };
  // Built when the dialog asks for it, not now, so it uses the number and account name that are in
  // the boxes at that moment.
  d.DefaultComment = [this, &d, tran] {
    return Generate_Comment(tran, d.NumberBox()->text(), d.edHesbName->text());
  };
  QString bankKol;
  // Only a POS line hands the banks' general account to the account search; for cash the value
  // stays empty.
  if (tran == trPOS) {
    QString m, t1, t2;
    methods().GetSystemHesab(hBanks, bankKol, m, t1, t2);
  }
  d.SearchHesab = [this, &d, bankKol] {
    if (!TreasuryInput::SearchAccount(d.edCustomer, bankKol)) return false;
    d.ShowAccountName();
    return true;
  };
  d.PickComment = [&d] { TfrmSearchComment::PickInto(&d, d.edComment); };
}

void TPayment::checkDialogHooks(TfrmPayCheckDaryaft& d) {
  d.HesabName = [this](const QString& k, const QString& m, const QString& t1, const QString& t2) {
    return methods().GetHesab_Name(k, m, t1, t2);
  };
  d.AccountRefusal = [this](const QString& k, const QString& m, const QString& t1, const QString& t2) {
    return TreasuryInput::AccountRefusal(dm(), k, m, t1, t2);
  };
  d.SearchHesab = [](TTolvaneCoding* c) { return TreasuryInput::SearchAccount(c); };
  // A check number is looked up in two places: the unsaved lines of this document, and the
  // register of stored checks. Neither covers the other, as a line typed a moment ago is not yet
  // in the register.
  d.ExistsInDocument = [this](const QString& n) { return ISExist_CHKNUM_Temp(n); };
  d.ExistsInRegister = [this](const QString& n) { return ISExist_CHKNUM_Main(n); };
}

// The counter account depends on the document kind: notes receivable for a receipt, notes payable
// for a payment. The name is looked up after the preset because it is read from the codes just
// filled in; the hint shows only while the name box is empty.
void TPayment::presetCounterAccount(TfrmPayCheckDaryaft& d) {
  QString hint;
  TreasuryInput::PresetSystemAccount(dm(), PayKind == pkDaryaft ? hDaryaftyAsnad : hPardakhtyAsnad, d.edTarafCode,
                                     &hint);
  TTolvaneCoding* c = d.edTarafCode;
  d.edTarafName->setText(methods().GetHesab_Name(c->KolCode(), c->MoeenCode(), c->Taf1Code(), c->Taf2Code()));
  d.edTarafName->setPlaceholderText(hint);
}

// Copies the current row of q into the dialog, so the cursor must already be on the wanted check.
// Accounts with general code 0 get an empty name without a lookup.
void TPayment::fillCheckDialog(TfrmPayCheckDaryaft& d, const TADOQuery& q) {
  TMainMethods& mm = methods();
  auto setCode = [](TTolvaneCoding* c, const QString& k, const QString& m, const QString& t1, const QString& t2) {
    c->SetKolCode(orZero(k));
    c->SetMoeenCode(orZero(m));
    c->SetTaf1Code(orZero(t1));
    c->SetTaf2Code(orZero(t2));
  };
  d.edCheckNum->setText(field(q, "Check_Number").trimmed());
  d.edSayad->setText(field(q, "Sayad_Number").trimmed());
  d.edMonay->SetValue(Money::parse(orZero(field(q, "Check_Money"))).toString());
  d.edDate->SetDateValue(field(q, "SarResid_Date").trimmed());
  d.edHesab_Number->setText(field(q, "AccountNumber"));
  d.edBankName->setText(field(q, "BankName"));
  setCode(d.edBankCode, field(q, "Bank_K"), field(q, "Bank_M"), field(q, "Bank_Taf1"), field(q, "Bank_Taf2"));
  // The bank name goes into both boxes because Check later saves one or the other, depending on
  // the document kind.
  d.edBankCodeName->setText(field(q, "BankName"));
  const QString ak = field(q, "Account_K"), am = field(q, "Account_M"), at1 = field(q, "Account_Taf1"),
                at2 = field(q, "Account_Taf2");
  setCode(d.edHesabCode, ak, am, at1, at2);
  d.edHesbName->setText(isZero(ak) ? QString() : mm.GetHesab_Name(ak, am, at1, at2));
  const QString tk = field(q, "TarafHesab_K"), tm = field(q, "TarafHesab_M"), tt1 = field(q, "TarafHesab_Taf1"),
                tt2 = field(q, "TarafHesab_Taf2");
  setCode(d.edTarafCode, tk, tm, tt1, tt2);
  d.edTarafName->setText(isZero(tk) ? QString() : mm.GetHesab_Name(tk, tm, tt1, tt2));
  d.edComment->setText(field(q, "Comment"));
}

// Writes one line for both the cash and the POS dialog. POS number 4521 is stored with CashKind 2,
// TarakoneshNum 4521 and an empty FishNum; the same number on a cash line goes to FishNum with
// CashKind 1. A fee counts only while its box is enabled, otherwise 0 is stored.
void TPayment::writeCashLine(TOperationMode opMode, TTaransacation tran, TfrmPayMoneyLine& d) {
  TADOQuery& q = tran == trPOS ? ADOQPOS : ADOQCash;
  const QString number = d.NumberBox()->text().trimmed();
  SqlParams p{{QStringLiteral("pk"), StoredKind()},
              {QStringLiteral("k"), code(d.edCustomer->KolCode())},
              {QStringLiteral("m"), code(d.edCustomer->MoeenCode())},
              {QStringLiteral("t1"), code(d.edCustomer->Taf1Code())},
              {QStringLiteral("t2"), code(d.edCustomer->Taf2Code())},
              {QStringLiteral("money"), orZero(d.edMoney->Value())},
              {QStringLiteral("ck"), tran == trPOS ? 2 : 1},
              {QStringLiteral("tr"), tran == trPOS ? QVariant(number) : QVariant(QString())},
              {QStringLiteral("fish"), tran == trCASH ? QVariant(number) : QVariant(QString())},
              {QStringLiteral("fee"), d.edkarmozd->isEnabled() ? orZero(d.edkarmozd->Value()) : QStringLiteral("0")},
              {QStringLiteral("cm"), d.edComment->text()}};
  QString keep;
  if (opMode == opEdit) {
    // The ID is taken from the row under the cursor, so the query must not be refreshed between
    // filling the dialog and this point.
    keep = field(q, "ID");
    p.add(QStringLiteral("id"), keep.toLongLong());
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("UPDATE ") + CashTableSql() +
            QStringLiteral(" SET PayKind = :pk, Kol = :k, Moeen = :m, Taf1 = :t1, Taf2 = :t2, CashMoney = :money, "
                           "CashKind = :ck, TarakoneshNum = :tr, FishNum = :fish, KarMozd = :fee, Comment = :cm "
                           "WHERE ID = :id"),
        dm().TEMPADOConnection, p);
  } else {
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("INSERT INTO ") + CashTableSql() +
            QStringLiteral(" (PayKind, Kol, Moeen, Taf1, Taf2, CashMoney, CashKind, TarakoneshNum, FishNum, KarMozd, "
                           "Comment) VALUES (:pk, :k, :m, :t1, :t2, :money, :ck, :tr, :fish, :fee, :cm)"),
        dm().TEMPADOConnection, p);
  }
  // After an update this returns to the edited row; after an insert keep is empty and the cursor
  // goes to the new last row.
  requery(q, keep);
  noteNewHeader();
}

// Adds a cash line or edits the current one. The dialog only collects values; nothing is written
// until it closes with bResult set, so cancelling leaves the work table as it was.
void TPayment::Cash(TOperationMode opMode) {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  if (opMode == opEdit && ADOQCash.IsEmpty()) return;
  f->TabSheetMain->setCurrentWidget(f->TabSheet_Cash);
  TfrmPayCashDaryaft d(PayKind, f);
  lineDialogHooks(d, trCASH);
  if (opMode == opInsert) {
    QString hint;
    TreasuryInput::PresetSystemAccount(dm(), hCash, d.edCustomer, &hint);
    d.ShowAccountName();
    d.edHesbName->setPlaceholderText(hint);
  } else {
    d.SetAccount(field(ADOQCash, "Kol"), field(ADOQCash, "Moeen"), field(ADOQCash, "Taf1"), field(ADOQCash, "Taf2"),
                 field(ADOQCash, "HesabName"));
    d.edMoney->SetValue(field(ADOQCash, "CashMoney"));
    d.edFish->setText(field(ADOQCash, "FishNum"));
    d.edkarmozd->SetValue(field(ADOQCash, "KarMozd"));
    d.edComment->setText(field(ADOQCash, "Comment"));
  }
  d.edMoney->setFocus();
  d.exec();
  if (d.bResult) writeCashLine(opMode, trCASH, d);
  backToLines(f->DBGrid_Cash);
}

// Follows the same path as Cash, but a new line starts with the first default bank, at position 0,
// if there is one. Otherwise the account stays empty for the user to choose.
void TPayment::POS(TOperationMode opMode) {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  if (opMode == opEdit && ADOQPOS.IsEmpty()) return;
  f->TabSheetMain->setCurrentWidget(f->TabSheet_POS);
  TfrmPayPOSDaryaft d(PayKind, f);
  lineDialogHooks(d, trPOS);
  // The codes are output arguments filled by the bank lookup, and the name is fetched only after
  // it succeeds; on false the caller must ignore all five values.
  d.DefaultBank = [this](int pos, QString& k, QString& m, QString& t1, QString& t2, QString& name) {
    if (!methods().GetDefaultBank(k, m, t1, t2, pos)) return false;
    name = methods().GetHesab_Name(k, m, t1, t2);
    return true;
  };
  if (opMode == opInsert) {
    QString k, m, t1, t2, name;
    if (d.DefaultBank(0, k, m, t1, t2, name)) d.SetAccount(k, m, t1, t2, name);
    d.iSort = 0;
  } else {
    d.SetAccount(field(ADOQPOS, "Kol"), field(ADOQPOS, "Moeen"), field(ADOQPOS, "Taf1"), field(ADOQPOS, "Taf2"),
                 field(ADOQPOS, "HesabName"));
    d.edMoney->SetValue(field(ADOQPOS, "CashMoney"));
    d.edTarakonesh->setText(field(ADOQPOS, "TarakoneshNum"));
    d.edkarmozd->SetValue(field(ADOQPOS, "KarMozd"));
    d.edComment->setText(field(ADOQPOS, "Comment"));
  }
  d.edMoney->setFocus();
  d.exec();
  if (d.bResult) writeCashLine(opMode, trPOS, d);
  backToLines(f->DBGrid_POS);
}

void TPayment::Check(TOperationMode opMode) {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  if (opMode == opEdit && ADOQCheck.IsEmpty()) return;
  // A new check is stored with status 1, so anything higher means it has already been processed
  // and may not be changed here. A missing status reads as 0 and stays editable.
  if (opMode == opEdit && field(ADOQCheck, "Check_Status").toInt() > 1) {
    MessageService::alarm(QStringLiteral("امکان اصلاح این چک نمی باشد چون روی این چک عملیات انجام شده ، از قسمت اصلاح چک ها اقدام نمایید"),
                          ErrorMsg);
    return;
  }
  f->TabSheetMain->setCurrentWidget(f->TabSheet_Check);
  TfrmPayCheckDaryaft d(PayKind, f);
  d.HideOwner();
  d.edHesbName->setText(partyName());
  {
    QString meli, shenase, posti, shobe;
    int type = 0;
    // The type decides which identity number is shown: 1 takes the first value, 2 the second, and
    // any other type leaves the box empty.
    methods().GET_Hesab_MaliatiInfo(f->edCustomer->Taf2Code(), meli, shenase, posti, shobe, type);
    d.edCodeMeli->setText(type == 1 ? meli : type == 2 ? shenase : QString());
  }
  checkDialogHooks(d);
  QString checkID;
  if (opMode == opInsert) {
    d.edDate->SetDateValue(today());
    presetCounterAccount(d);
    // the clipboard: the next check after the last new one of this document;
    // without one the Sayad number is left for the user (no made-up "1")
    d.edSayad->setText(PaymentText::NextSayadNumber(IsClpChek_Sayad));
    d.edBankName->setText(sClpChek_Bank);
    d.edMonay->SetValue(sClpChek_Money);
    d.edHesab_Number->setText(sClpChek_AccNumber);
    sClpChek_NUM = PaymentText::NextCheckNumber(sClpChek_NUM);
    d.edCheckNum->setText(sClpChek_NUM);
  } else {
    checkID = field(ADOQCheck, "ID");
    fillCheckDialog(d, ADOQCheck);
    // a document's check names the document's party
    d.edHesbName->setText(partyName());
  }
  d.Status = opMode == opInsert ? 0 : 1;
  d.edCheckNum->setFocus();
  d.exec();
  if (d.bResult) {
    // An issued check is drawn on an account of the books, so its bank codes and coded bank name
    // are stored. A received check keeps the bank name as typed, and its four bank codes become 0
    // because code() turns an empty string into 0.
    const bool issued = PayKind == pkPardakht;
    SqlParams p{{QStringLiteral("pk"), StoredKind()},
                {QStringLiteral("num"), d.edCheckNum->text().trimmed()},
                {QStringLiteral("sayad"), d.edSayad->text().trimmed()},
                {QStringLiteral("money"), orZero(d.edMonay->Value())},
                {QStringLiteral("due"), d.edDate->GetDateValue()},
                {QStringLiteral("sodor"), f->edPayDate->GetDateValue()},
                {QStringLiteral("accno"), d.edHesab_Number->text()},
                {QStringLiteral("bank"), issued ? d.edBankCodeName->text() : d.edBankName->text()},
                {QStringLiteral("bk"), code(issued ? d.edBankCode->KolCode() : QString())},
                {QStringLiteral("bm"), code(issued ? d.edBankCode->MoeenCode() : QString())},
                {QStringLiteral("bt1"), code(issued ? d.edBankCode->Taf1Code() : QString())},
                {QStringLiteral("bt2"), code(issued ? d.edBankCode->Taf2Code() : QString())},
                {QStringLiteral("ak"), code(f->edCustomer->KolCode())},
                {QStringLiteral("am"), code(f->edCustomer->MoeenCode())},
                {QStringLiteral("at1"), code(f->edCustomer->Taf1Code())},
                {QStringLiteral("at2"), code(f->edCustomer->Taf2Code())},
                {QStringLiteral("tk"), code(d.edTarafCode->KolCode())},
                {QStringLiteral("tm"), code(d.edTarafCode->MoeenCode())},
                {QStringLiteral("tt1"), code(d.edTarafCode->Taf1Code())},
                {QStringLiteral("tt2"), code(d.edTarafCode->Taf2Code())},
                {QStringLiteral("cm"), d.edComment->text()}};
    if (opMode == opInsert) {
      // The stored kind fills both PayKind and Check_Kind through the same parameter, and the
      // status starts at 1, the value the edit and delete tests treat as untouched.
      dm().MainADOFun.ExecuteSQLCmd(
          QStringLiteral("INSERT INTO ") + CheckTableSql() +
              QStringLiteral(" (PayKind, Check_Kind, Check_Number, Sayad_Number, Check_Status, Check_Money, "
                             "SarResid_Date, Sodor_Date, AccountNumber, BankName, Bank_K, Bank_M, Bank_Taf1, Bank_Taf2, "
                             "Account_K, Account_M, Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M, "
                             "TarafHesab_Taf1, TarafHesab_Taf2, Comment) VALUES (:pk, :pk, :num, :sayad, 1, :money, "
                             ":due, :sodor, :accno, :bank, :bk, :bm, :bt1, :bt2, :ak, :am, :at1, :at2, :tk, :tm, :tt1, "
                             ":tt2, :cm)"),
          dm().TEMPADOConnection, p);
      // the clipboard remembers this check for the next one
      sClpChek_NUM = d.edCheckNum->text().trimmed();
      // An empty or non-numeric Sayad number is remembered as 0, which leaves the next check's box
      // without a suggestion.
      IsClpChek_Sayad = d.edSayad->text().trimmed().toLongLong();
      sClpChek_Money = d.edMonay->Value();
      sClpChek_AccNumber = d.edHesab_Number->text();
      sClpChek_Bank = d.edBankName->text();
      sClpChek_CodeMeli = d.edCodeMeli->text();
    } else {
      p.add(QStringLiteral("id"), checkID.toLongLong());
      // The status is raised from NULL or 0 to 1 and otherwise kept, so editing a check cannot
      // reset it.
      dm().MainADOFun.ExecuteSQLCmd(
          QStringLiteral("UPDATE ") + CheckTableSql() +
              QStringLiteral(" SET PayKind = :pk, Check_Kind = :pk, Check_Number = :num, Sayad_Number = :sayad, "
                             "Check_Status = CASE WHEN COALESCE(Check_Status, 0) = 0 THEN 1 ELSE Check_Status END, "
                             "Check_Money = :money, SarResid_Date = :due, Sodor_Date = :sodor, AccountNumber = :accno, "
                             "BankName = :bank, Bank_K = :bk, Bank_M = :bm, Bank_Taf1 = :bt1, Bank_Taf2 = :bt2, "
                             "Account_K = :ak, Account_M = :am, Account_Taf1 = :at1, Account_Taf2 = :at2, "
                             "TarafHesab_K = :tk, TarafHesab_M = :tm, TarafHesab_Taf1 = :tt1, TarafHesab_Taf2 = :tt2, "
                             "Comment = :cm WHERE ID = :id"),
          dm().TEMPADOConnection, p);
    }
    requery(ADOQCheck, checkID);
    noteNewHeader();
  }
  backToLines(f->DBGrid_Check);
}

// Only a payment can hand on checks received earlier; for a receipt the call does nothing. The
// list is reread whatever the hook did, since there is no result to say whether something was
// chosen.
void TPayment::Vagozry() {
  TfrmPayment_Detail* f = frmPay;
  if (!f || PayKind != pkPardakht) return;
  f->TabSheetMain->setCurrentWidget(f->TabSheet_CheckVagozary);
  if (ChooseSpentChecksHook) ChooseSpentChecksHook(*this);
  requery(ADOQVagozary, QString());
  noteNewHeader();
  backToLines(f->DBGrid_CheckVagozary);
}

// The common end of the line dialogs, also after cancelling. Counts come from the open queries, so
// they must have been refreshed before. A grid on a hidden tab does not take the focus.
void TPayment::backToLines(QWidget* grid) {
  Show_Tedad_OnTabSheet();
  Calc_Sum_AND_Mande();
  if (grid && grid->isVisible()) grid->setFocus(Qt::OtherFocusReason);
}

// Deletes the current row of the chosen list from its work table only; a saved document changes in
// the database when it is saved again. A check with a status above 1 is refused even after the
// user has confirmed.
void TPayment::DeleteTransaction(TTaransacation trankind) {
  TADOQuery& q = trankind == trCASH ? ADOQCash : trankind == trPOS ? ADOQPOS : trankind == trCheck ? ADOQCheck : ADOQVagozary;
  if (q.IsEmpty()) return;
  if (!MessageService::askDestructive(QStringLiteral("از حذف ردیف جاری اطمینان دارید ؟"))) return;
  if (trankind == trCheck && field(q, "Check_Status").toInt() > 1) {
    MessageService::alarm(QStringLiteral("روی این چک عملیات انجام شده امکان حذف نمی باشد"), ErrorMsg);
    return;
  }
  const QString table = trankind == trCheck ? CheckTableSql() : trankind == trVagozary ? VagozaryTableSql() : CashTableSql();
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID = :id"),
                                dm().TEMPADOConnection, {{QStringLiteral("id"), field(q, "ID").toLongLong()}});
  // The totals come from their own SQL and can run before the lists are reread, but the tab counts
  // use RecordCount and must wait for requeryAll.
  Calc_Sum_AND_Mande();
  requeryAll();
  Show_Tedad_OnTabSheet();
}

// ---------------------------------------------------------------- totals

void TPayment::Calc_Sum_AND_Mande() {
  TfrmPayment_Detail* f = frmPay;
  TADOQuery s;
  // One statement totals all four groups straight from the work tables, so the result does not
  // depend on the state of the grids. The filters match those of the line lists, except that spent
  // checks count only with status 4, a missing status being taken as 4.
  dm().MainADOFun.FillADOQuery(
      s,
      QStringLiteral("SELECT (SELECT SUM(CashMoney) FROM ") + CashTableSql() +
          QStringLiteral(" WHERE CashKind = 1 AND PayKind = :k) AS SCash, (SELECT SUM(CashMoney) FROM ") + CashTableSql() +
          QStringLiteral(" WHERE CashKind = 2 AND PayKind = :k) AS SPOS, (SELECT SUM(Check_Money) FROM ") + CheckTableSql() +
          QStringLiteral(" WHERE PayKind = :k) AS SCheck, (SELECT SUM(Check_Money) FROM ") + VagozaryTableSql() +
          QStringLiteral(" WHERE COALESCE(Check_Status, 4) = 4 AND :k = 2) AS SSpent"),
      dm().TEMPADOConnection, {{QStringLiteral("k"), StoredKind()}});
  const Money cash = sumOf(s, "SCash"), pos = sumOf(s, "SPOS"), checks = sumOf(s, "SCheck"), spent = sumOf(s, "SSpent");
  if (!f) return;
  f->edSUM_Cash->setText(cash.format(kAmount));
  f->edSUM_POS->setText(pos.format(kAmount));
  // Own checks and spent checks share one total here, although they are listed on separate tabs.
  f->edSUM_Check->setText((checks + spent).format(kAmount));
  const Money discount = Money::parse(orZero(f->edDiscont_Total->Value()));
  // For a settlement this value, set beforehand, is the amount to settle and no party balance is
  // read. A stand-alone document replaces both values from the server.
  Money books = currMoneyShouldPayRec;
  // a saved document is in the party's balance already: its lines are taken
  // off the balance without it, so the remaining is what the books will hold
  if (SegmentKind == segAlone) PartyBalance(books, currMoneyShouldPayRec);
  ShowBalance(books);
  // The sign is dropped only after the balance has been shown, since ShowBalance needs it. For a
  // payment the lines are then taken off a positive amount.
  if (PayKind == pkPardakht) currMoneyShouldPayRec = currMoneyShouldPayRec.abs();
  const Money total = cash + pos + checks + spent;
  f->edSUM_Daryaft->setText(total.format(kAmount));
  // For example, a payment with a due of -1,000,000 counts as 1,000,000; cash of 300,000, a check
  // of 500,000 and a discount of 50,000 leave 150,000. A result below zero means that more was
  // entered than is due.
  f->edFinalMande->setText((currMoneyShouldPayRec - total - discount).format(kAmount));
}

// Returns two balances for the party in the window: books, with every document in it, and due,
// without this one. A new document passes 0, so there is nothing to leave out. It reads the window
// without a test, so frmPay must exist.
void TPayment::PartyBalance(Money& books, Money& due) {
  TfrmPayment_Detail* f = frmPay;
  TTolvaneCoding* c = f->edCustomer;
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT Mande, Due FROM FUN_PM_PartyBalance(:y::bigint, :k::bigint, :m::bigint, :t1::bigint, "
                     ":t2::bigint, :p::bigint)"),
      dm().MainADOConnection,
      {{QStringLiteral("y"), dm().sFinancialYear_Code},
       {QStringLiteral("k"), code(c->KolCode())},
       {QStringLiteral("m"), code(c->MoeenCode())},
       {QStringLiteral("t1"), code(c->Taf1Code())},
       {QStringLiteral("t2"), code(c->Taf2Code())},
       {QStringLiteral("p"), code(f->sPayID)}});
  books = Money::parse(orZero(q.FieldByName(QStringLiteral("Mande")).AsString()));
  due = Money::parse(orZero(q.FieldByName(QStringLiteral("Due")).AsString()));
}

// The state text and the colour carry the sign, which is why the amount beside them is shown
// without it. The window must exist here too.
void TPayment::ShowBalance(const Money& books) {
  TfrmPayment_Detail* f = frmPay;
  f->edStatus->setText(TMainMethods::Get_MandeType(books));
  FormStyle::setTextColor(f->edStatus, TMainMethods::Get_MandeColor(books));
  f->edMandeHesab->setText(books.abs().format(kAmount));
}

// Counts rows of the open queries, so it belongs after a refresh; the watermarks are updated at
// the same time because they go with the line lists.
void TPayment::Show_Tedad_OnTabSheet() {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  QTabWidget* t = f->TabSheetMain;
  t->setTabText(t->indexOf(f->TabSheet_Cash), PaymentText::TabCaption(trCASH, ADOQCash.RecordCount()));
  t->setTabText(t->indexOf(f->TabSheet_POS), PaymentText::TabCaption(trPOS, ADOQPOS.RecordCount()));
  t->setTabText(t->indexOf(f->TabSheet_Check), PaymentText::TabCaption(trCheck, ADOQCheck.RecordCount()));
  t->setTabText(t->indexOf(f->TabSheet_CheckVagozary),
                PaymentText::TabCaption(trVagozary, ADOQVagozary.RecordCount()));
  f->UpdateWaterMarks();
}

// Switches the window between viewing and editing without touching any data. In a settlement the
// party and cost panels stay locked in both modes, and the spent-check commands need both editing
// and a payment.
void TPayment::ChangeForminEditMode(bool Value) {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  const bool settle = SegmentKind == segFactor;
  f->panelHeader->setEnabled(Value && !settle);
  f->pnlDiscont_Cost->setEnabled(Value && !settle);
  f->edDiscont_Total->setEnabled(Value);
  f->edCost->setEnabled(Value);
  for (QPushButton* b : {f->btnSaveDoc, f->btnDelete, f->btnCash, f->btnPOS, f->btnCheck}) b->setVisible(Value);
  for (QAction* a : {f->mnuSave, f->popEditCash, f->popDeleteCash, f->popEditPOS, f->popDeletePOS, f->popEditCheck,
                     f->popDeleteCheck})
    a->setEnabled(Value);
  const bool payment = PayKind == pkPardakht;
  f->btnVagozary->setVisible(Value && payment);
  f->mnuVagozary->setVisible(Value && payment);
  f->mnuVagozary->setEnabled(Value && payment);
  f->lbOperation->setText(Value ? QString() : QStringLiteral("مشاهده رسید"));
  // The tip names the mode that is not active now.
  f->btnEdit->setToolTip(Value ? QStringLiteral("وضعیت مشاهده") : QStringLiteral("وضعیت اصلاح"));
}

QString TPayment::Generate_Comment(TTaransacation trankind, const QString& sNumber,
                                   const QString& sTarafHesabName) const {
  return PaymentText::Generate_Comment(PayKind, trankind, partyName(), sNumber, sTarafHesabName);
}

// ---------------------------------------------------------------- save and delete

bool TPayment::Save_Payment(const QString& sPayID) {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return false;
  // the date box is asked first, by its key or its button
  if (CommandGate::Holds(f)) return false;
  TTolvaneCoding* c = f->edCustomer;
  // All checks run before the transaction starts, and each failure returns with the window open
  // and the lines intact so that the user can correct them.
  if (!methods().Check_Hesab_Validate(c->KolCode(), c->MoeenCode(), c->Taf1Code(), c->Taf2Code())) {
    MessageService::alarm(QStringLiteral("حساب معتبر نیست"), ErrorMsg);
    c->edKolCode->setFocus();
    return false;
  }
  const QString badDate = TreasuryInput::YearDate(dm(), QStringLiteral("تاریخ رسید"), f->edPayDate->GetDateValue());
  if (!badDate.isEmpty()) {
    MessageService::alarm(badDate, ErrorMsg);
    f->edPayDate->SetFocus();
    return false;
  }
  // All four lists must be empty to refuse; a payment made only of spent checks is accepted.
  if (ADOQCash.IsEmpty() && ADOQPOS.IsEmpty() && ADOQCheck.IsEmpty() && ADOQVagozary.IsEmpty()) {
    MessageService::alarm(QStringLiteral("هیچ دریافت و پرداختی ثبت نشده است!"), ErrorMsg);
    return false;
  }
  // The number passed in decides between insert and update, not PayMode.
  const bool edit = !isZero(sPayID);
  const QVariant user = userID().isEmpty() ? QVariant() : QVariant(userID().toInt());
  // Day and time are read once, so the registration and edit stamps of one save are identical.
  const QString day = today(), time = now();
  try {
    // The procedure writes header and lines inside this transaction; an exception before Commit
    // leaves them uncommitted.
    TTransaction tr(dm().MainADOConnection);
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PM_SavePayment"));
    call.Arg(QStringLiteral("iNEW_Edit"), edit ? 1 : 0, QStringLiteral("integer"))
        .Arg(QStringLiteral("iYearCode"), dm().sFinancialYear_Code, QStringLiteral("bigint"))
        .Arg(QStringLiteral("PayID"), orZero(sPayID), QStringLiteral("bigint"))
        .Arg(QStringLiteral("PayKind"), StoredKind(), QStringLiteral("integer"))
        .Arg(QStringLiteral("PayDate"), f->edPayDate->GetDateValue(), QStringLiteral("text"))
        .Arg(QStringLiteral("FactorID"), orZero(FactorID), QStringLiteral("bigint"))
        .Arg(QStringLiteral("Discont"), orZero(f->edDiscont_Total->Value()), QStringLiteral("numeric"))
        .Arg(QStringLiteral("SanadComment"), f->edSanadComment->text(), QStringLiteral("text"))
        .Arg(QStringLiteral("CostCode"), orZero(f->edCost->sCodeValue), QStringLiteral("bigint"))
        .Arg(QStringLiteral("kol"), orZero(c->KolCode()), QStringLiteral("bigint"))
        .Arg(QStringLiteral("moeen"), orZero(c->MoeenCode()), QStringLiteral("bigint"))
        .Arg(QStringLiteral("Taf1"), orZero(c->Taf1Code()), QStringLiteral("bigint"))
        .Arg(QStringLiteral("Taf2"), orZero(c->Taf2Code()), QStringLiteral("bigint"))
        .Arg(QStringLiteral("UserID_Reg"), user, QStringLiteral("integer"))
        .Arg(QStringLiteral("DateTime_Reg"), day, QStringLiteral("text"))
        .Arg(QStringLiteral("Time_REG"), time, QStringLiteral("text"))
        .Arg(QStringLiteral("UserID_Edit"), user, QStringLiteral("integer"))
        .Arg(QStringLiteral("DateTime_Edit"), day, QStringLiteral("text"))
        .Arg(QStringLiteral("Time_EDIT"), time, QStringLiteral("text"))
        .Arg(QStringLiteral("TEMP_CheckTable"), m_checkTable, QStringLiteral("text"))
        .Arg(QStringLiteral("TEMP_CASHTable"), m_cashTable, QStringLiteral("text"))
        .Arg(QStringLiteral("TEMP_VagozaryTable"), m_vagozaryTable, QStringLiteral("text"));
    call.Exec();
    tr.Commit();
    // The output values are taken over only after Commit, so a failed save leaves a new document
    // at number 0 and it can be saved again as new.
    f->sPayID = call.Out(QStringLiteral("Return_PayID")).AsString();
    f->edSanadNUM->setText(call.Out(QStringLiteral("Return_SanadNum")).AsString());
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(QStringLiteral("خطایی در عملیات  رخ داد"), ErrorMsg);
    MessageService::plain(QStringLiteral("متن خطا:   ") + DbErrors::said(e, DbWork::Save));
    return false;
  }
  // Must be set before accept, because ShowPayment_Detail_Form reads it as its result once the
  // window has closed.
  f->bResult = true;
  // said over the balance the books hold now; the sums and the remaining stay
  // those of the document as saved (its lines have left the work tables)
  if (SegmentKind == segAlone) {
    Money books, due;
    PartyBalance(books, due);
    ShowBalance(books);
  }
  MessageService::alarm(QStringLiteral("با موفقیت ثبت شد"), InfoMsg);
  f->accept();
  return true;
}

bool TPayment::Delete_Payment_Manulay(const QString& sPAYID) {
  TfrmPayment_Detail* f = frmPay;
  if (!MessageService::askDestructive(QStringLiteral("از حذف این سند دریافت و پرداخت اطمینان دارید ؟")))
    return false;
  // The test looks at the check lines in the work tables, not at sPAYID, so the document to delete
  // has to be the one loaded there.
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT 1 FROM ") + CheckTableSql() +
                                   QStringLiteral(" WHERE PayKind = :k AND Check_Status > 1 LIMIT 1"),
                               dm().TEMPADOConnection, {{QStringLiteral("k"), StoredKind()}});
  if (!q.IsEmpty()) {
    MessageService::alarm(QStringLiteral("عملیات روی چک های این رسید انجام شده ، امکان حذف کل رسید نمی باشد!"), ErrorMsg);
    return false;
  }
  // A payment holding spent checks cannot be deleted as a whole; the message sends the user to
  // returning those checks first.
  if (PayKind == pkPardakht && ADOQVagozary.Active() && !ADOQVagozary.IsEmpty()) {
    MessageService::alarm(QStringLiteral("در این رسید چکهای واگذاری وجود دارد امکان حذف رسید نمی باشد از عودت چک های واگذاری استفاده نمایید"),
                          ErrorMsg);
    return false;
  }
  const QVariant user = userID().isEmpty() ? QVariant() : QVariant(userID().toInt());
  try {
    TTransaction tr(dm().MainADOConnection);
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PM_DeletePayment"));
    call.Arg(QStringLiteral("iYearCode"), dm().sFinancialYear_Code, QStringLiteral("bigint"))
        .Arg(QStringLiteral("PayID"), orZero(sPAYID), QStringLiteral("bigint"))
        .Arg(QStringLiteral("UserID_Delete"), user, QStringLiteral("integer"))
        .Arg(QStringLiteral("Date_Delete"), today(), QStringLiteral("text"))
        .Arg(QStringLiteral("Time_Delete"), now(), QStringLiteral("text"))
        .Arg(QStringLiteral("TEMP_Cash"), m_cashTable, QStringLiteral("text"))
        .Arg(QStringLiteral("TEMP_Check"), m_checkTable, QStringLiteral("text"))
        .Arg(QStringLiteral("TEMP_Vagozary"), m_vagozaryTable, QStringLiteral("text"));
    call.Exec();
    tr.Commit();
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(DbErrors::said(e, DbWork::Delete), ErrorMsg);
    return false;
  }
  MessageService::alarm(QStringLiteral("با موفقیت حذف شد"), InfoMsg);
  // The deletion also works without a window. With one, bResult is set to false, so
  // ShowPayment_Detail_Form reports a deleted document as not saved.
  if (f) {
    f->bResult = false;
    f->accept();
  }
  return true;
}

void TPayment::Clear_Payment() { TWorkMemory::Clear(dm().MainADOConnection, WorkTables()); }

void TPayment::FormClosing() {
  // an existing document leaves nothing behind, nor does a new one the user
  // gave up; a new one only left stays for the next window
  TfrmPayment_Detail* f = frmPay;
  // Runs from the finished signal, while the window can still be read. A new document has number
  // 0, so its lines stay unless InputDropped says the user gave them up; a stored one opened for
  // edit is cleared.
  if (f && ((!isZero(f->sPayID) && PayMode == pmEdit) || f->InputDropped())) Clear_Payment();
}

// The number travels as a query parameter and the report reads the stored document on the server,
// so unsaved lines do not appear in print.
void TPayment::PrintPreview_Resid(const QString& sPAYID, bool bPreview) {
  TfrmPrintReports print(this);
  print.sSQLReport = QStringLiteral("SELECT * FROM FUN_PM_PrintResid(:id)");
  print.SQLParams = {{QStringLiteral("id"), code(sPAYID)}};
  print.sReportFileName = QStringLiteral("ResidPrint.fr3");
  print.PrintPreview_Design(bPreview);
}

// ---------------------------------------------------------------- look-ups

bool TPayment::ISExist_CHKNUM_Main(const QString& sCHKNUM) {
  // Searches the stored checks of all documents and both kinds for an exact match, so spaces or
  // leading zeros make a different number.
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_Check WHERE Check_Number = :n LIMIT 1"),
                               dm().MainADOConnection, {{QStringLiteral("n"), sCHKNUM}});
  return !q.IsEmpty();
}

bool TPayment::ISExist_CHKNUM_Temp(const QString& sCHKNUM) {
  // Limited to this document's kind, because lines of the other kind may be left in the same
  // table.
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT 1 FROM ") + CheckTableSql() +
                                   QStringLiteral(" WHERE PayKind = :k AND Check_Number = :n LIMIT 1"),
                               dm().TEMPADOConnection, {{QStringLiteral("k"), StoredKind()}, {QStringLiteral("n"), sCHKNUM}});
  return !q.IsEmpty();
}

bool TPayment::IsExist_CheckWithOdatInResid(const QString& sPAYID) {
  // The status numbers mean different things for each kind, so they are tested in pairs: 5 or 6
  // for a received check, 3 or 4 for an issued one. SearchParty uses the answer to lock the party.
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT 1 FROM tbl_Check WHERE PayID = :id AND ((Check_Kind = 1 AND Check_Status IN (5, 6)) "
                     "OR (Check_Kind = 2 AND Check_Status IN (3, 4))) LIMIT 1"),
      dm().MainADOConnection, {{QStringLiteral("id"), code(sPAYID)}});
  return !q.IsEmpty();
}

// ---------------------------------------------------------------- window actions

void TPayment::SearchParty() {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  // Only a stored document is tested, since a new one has no checks in the register yet.
  if (!isZero(f->sPayID) && IsExist_CheckWithOdatInResid(f->sPayID)) {
    MessageService::alarm(QStringLiteral("در این رسید چکی با وضعیت برگشت یا عودت وجود دارد و نمی توان حساب را تغییر داد"),
                          ErrorMsg);
    return;
  }
  // A cancelled search ends here, with party, totals and remembered header unchanged.
  if (!TreasuryInput::SearchAccount(f->edCustomer)) return;
  PartyCodeEdited();
}

// Must follow any change of the party codes, by search or by typing: the name, the balance and the
// remaining amount all depend on them, and a new document has to remember the new party with its
// lines.
void TPayment::PartyCodeEdited() {
  TfrmPayment_Detail* f = frmPay;
  if (!f) return;
  TTolvaneCoding* c = f->edCustomer;
  f->edHesbName->setText(methods().GetHesab_Name(c->KolCode(), c->MoeenCode(), c->Taf1Code(), c->Taf2Code()));
  Calc_Sum_AND_Mande();
  noteNewHeader();
}

void TPayment::SearchCostCentre() {
  // The search receives the cost box itself, so no result has to be copied here; without a window
  // nothing happens.
  if (frmPay) methods().SearchCost(frmPay->edCost);
}
