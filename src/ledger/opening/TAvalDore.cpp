/*
 * Keeps the lists behind the opening window and writes what the user enters there. Balances are
 * upserted into tbl_AvalDore, checks and stock are handed to installed hooks, and the voucher is
 * posted by one server procedure. After a change to balances, checks or stock, LoadLists queries
 * all four lists again and redraws the grids. SabtSanad collects the date and balancing account in
 * a dialog, then PostOpeningVoucher asks about an existing voucher 1 and posts. Both windows are
 * tracked by QPointers that turn null when the window is destroyed, so code that can run without a
 * window tests them first.
 */
#include "opening/TAvalDore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <memory>

#include "common/LedgerDb.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"
#include "lookups/TMainMethods.h"
#include "opening/TfrmAvalDore.h"
#include "opening/TfrmAvalDore_Question.h"
#include "opening/TfrmModifyMandeHesab.h"
#include "security/TSecurity.h"

// The hooks start empty, and an empty std::function tests false. TfrmAvalDore reads them once in
// its constructor, so they have to be installed before the window is created for its notes to be
// hidden.
std::function<void(TAvalDore::TPayKind, TAvalDore::TOperationMode, TADOQuery&)> TAvalDore::CheckEditorHook;
std::function<void()> TAvalDore::OpeningStockHook;
std::function<QString()> TAvalDore::NowHHNN;

const QString TAvalDore::kMsgCheckEditorMissing =
    QStringLiteral("ثبت و اصلاح چک های اول دوره با بخش دریافت و پرداخت انجام می شود که در این نسخه در دسترس نیست");
const QString TAvalDore::kMsgStockMissing =
    QStringLiteral("ثبت موجودی اول دوره کالاها با فاکتور موجودی اول دوره انجام می شود که در این نسخه در دسترس نیست");

namespace {

const QString kMsgRenumber = QStringLiteral(
    "سند شماره 1 این سال سند افتتاحیه نیست. شماره همه اسناد این سال یک واحد افزایش یابد و سند افتتاحیه شماره 1 شود ؟");
const QString kMsgCheckUsed = QStringLiteral("این چک در اسناد حسابداری به کار رفته است و حذف نمی شود");

// The server's refusals of the posting (unknown account, voucher 1 changed).
bool isRefusal(const EDatabaseError& e) {
  // In PostgreSQL 23503 is a foreign key violation and 23514 a check violation. Errors with
  // another state are not refusals and are thrown on.
  return e.sqlState() == QLatin1String("23503") || e.sqlState() == QLatin1String("23514");
}

}  // namespace

TAvalDore::TAvalDore(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

// Frees windows that still exist. For one already closed and freed the QPointer gives null, and
// deleting null does nothing.
TAvalDore::~TAvalDore() {
  delete frmMande.data();
  delete frmAval.data();
}

TDMMain& TAvalDore::dm() const {
  // DMMain is looked up at each call, not stored at construction, so it may be created after this
  // object. With neither module present this throws, so callers never get an invalid reference.
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  return *d;
}

QString TAvalDore::today() const {
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) return Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate();
  TDateCls d;
  return d.GetTodayShamsiDate();
}

// ---------------------------------------------------------------- window

TfrmAvalDore* TAvalDore::CreateWindow() {
  // frmAval must be set before LoadLists, which returns at once without a window. A window that
  // already exists is reused and only its lists are read again.
  if (!frmAval) frmAval = new TfrmAvalDore(this);
  LoadLists();
  return frmAval;
}

void TAvalDore::ShowAvalDore() {
  // Takes ownership, so the window is freed when exec returns or throws, and frmAval then becomes
  // null. If LoadLists throws inside CreateWindow, the window stays in frmAval and the destructor
  // frees it.
  std::unique_ptr<TfrmAvalDore> form(CreateWindow());
  form->setWindowState(Qt::WindowMaximized);
  form->exec();
}

void TAvalDore::LoadLists() {
  if (!frmAval) return;
  TfrmAvalDore& f = *frmAval;
  TADO& ado = dm().MainADOFun;
  TADOConnection& conn = dm().MainADOConnection;
  // The name comes from a subquery, so a balance whose account is not in VW_HCode keeps its row
  // with a null name. The subquery must match at most one row, or the whole query fails.
  ado.FillADOQuery(f.ADOQMande,
                   QStringLiteral("SELECT A.*, (SELECT H.HesabName FROM VW_HCode AS H WHERE H.Kol = A.Kol AND "
                                  "H.Moeen = A.Moeen AND H.FirstTafsili = A.Taf1 AND H.SecondTafsili = A.Taf2) "
                                  "AS HesabName FROM tbl_AvalDore AS A ORDER BY A.ID"),
                   conn);
  // The left join keeps checks whose account is not found. Only checks without a PayID are listed,
  // the same condition DeleteCheck puts on its delete.
  const QString checks = QStringLiteral(
      "SELECT C.*, H.HesabName FROM tbl_Check AS C LEFT OUTER JOIN VW_HCode AS H ON (C.Account_K = H.Kol AND "
      "C.Account_M = H.Moeen AND C.Account_Taf1 = H.FirstTafsili AND C.Account_Taf2 = H.SecondTafsili) "
      "WHERE C.PayID IS NULL AND C.Check_Kind = :kind ORDER BY C.CheckID");
  // Check_Kind is 1 for received and 2 for issued checks, one above the TPayKind values 0 and 1,
  // so the enum cannot be passed here as it is.
  ado.FillADOQuery(f.ADOQDaryaft, checks, conn, {{"kind", 1}});
  ado.FillADOQuery(f.ADOQPardakht, checks, conn, {{"kind", 2}});
  // The stock list reads the invoice list of the sales subsystem when the
  // company database has it.
  if (LedgerDb::Exists(QStringLiteral("SELECT 1 WHERE to_regclass('vw_factorlist') IS NOT NULL")))
    ado.FillADOQuery(f.ADOQGoods,
                     QStringLiteral("SELECT Factor_Num, Factor_Date, HesabName, sum_BefDis, (SELECT F.StoreCode FROM "
                                    "tbl_Factor_Detail AS F WHERE F.FactorID = VW_FactorList.FactorID LIMIT 1) AS "
                                    "Anbar FROM VW_FactorList WHERE TitleCode = 5 AND YearCode = :y"),
                     conn, {{"y", dm().sFinancialYear_Code.toLongLong()}});
  else
    ado.FillADOQuery(f.ADOQGoods,
                     QStringLiteral("SELECT NULL::bigint AS Factor_Num, NULL::varchar AS Factor_Date, NULL::varchar AS "
                                    "HesabName, NULL::numeric AS sum_BefDis, NULL::integer AS Anbar WHERE false"),
                     conn);
  // All four queries are filled by now, so grids and watermarks change together. Without the
  // invoice view the stock query gives the same five column names and no rows, and that grid comes
  // up empty.
  f.RefreshGrids();
}

// ---------------------------------------------------------------- balances

void TAvalDore::Insert_Mande() {
  std::unique_ptr<TfrmModifyMandeHesab> d(new TfrmModifyMandeHesab(this, frmAval));
  // Makes the dialog reachable for POST_Mande, which takes its input from frmMande. The pointer
  // clears itself when the dialog is freed at the end of this method.
  frmMande = d.get();
  d->exec();
}

void TAvalDore::Edit_Mande(const QString& K, const QString& M, const QString& T1, const QString& T2,
                           const QString& CName) {
  std::unique_ptr<TfrmModifyMandeHesab> d(new TfrmModifyMandeHesab(this, frmAval));
  frmMande = d.get();
  // Only the account and its name are filled in; the stored amount is not passed. Saving uses the
  // same upsert as a new balance, so the code shown at that moment decides which row is written.
  d->edCustomer->SetKolCode(K);
  d->edCustomer->SetMoeenCode(M);
  d->edCustomer->SetTaf1Code(T1);
  d->edCustomer->SetTaf2Code(T2);
  d->edHesbName->setText(CName);
  d->exec();
}

// Inserts or updates by the four account codes. The ON CONFLICT clause needs a unique index over
// exactly Kol, Moeen, Taf1 and Taf2.
void TAvalDore::POST_Mande() {
  if (!frmMande) return;
  TfrmModifyMandeHesab& d = *frmMande;
  const qint64 K = LedgerDb::Code(d.edCustomer->KolCode()), M = LedgerDb::Code(d.edCustomer->MoeenCode()),
               T1 = LedgerDb::Code(d.edCustomer->Taf1Code()), T2 = LedgerDb::Code(d.edCustomer->Taf2Code());
  const QString value = d.edMoney->Value().trimmed();
  // An empty amount counts as 0 and a sign is dropped, because the side comes from the combo box
  // alone. For example, -1500 with index 1 is stored as Bed 0 and Bes 1500, so one of the two
  // columns is always 0.
  const Money amount = Money::parse(value.isEmpty() ? QStringLiteral("0") : value).abs();
  const bool bes = d.cmboKind->currentIndex() == 1;
  const QString text = amount.toFixed(0);
  // one balance per account code: the dialog writes the balance of the code it shows
  const QString id = LedgerDb::Scalar(
      QStringLiteral("INSERT INTO tbl_AvalDore (Kol, Moeen, Taf1, Taf2, Bed, Bes) "
                     "VALUES (:k, :m, :t1, :t2, :bed::numeric, :bes::numeric) "
                     "ON CONFLICT (Kol, Moeen, Taf1, Taf2) DO UPDATE SET Bed = EXCLUDED.Bed, Bes = EXCLUDED.Bes "
                     "RETURNING ID"),
      {{"k", K}, {"m", M}, {"t1", T1}, {"t2", T2}, {"bed", bes ? QStringLiteral("0") : text},
       {"bes", bes ? text : QStringLiteral("0")}},
      QStringLiteral("ID"));
  // RETURNING ID gives the row's ID after an insert and after an update, so the grid can go to the
  // saved account once the reload has replaced its rows.
  if (frmAval) {
    LoadLists();
    frmAval->DBGridMande->Locate(QStringLiteral("ID"), id);
  }
  // The dialog is not closed here; clearing the entry lets another account follow.
  d.ClearEntry();
}

void TAvalDore::DeleteMande() {
  // A negative record number means no current row, so there is no ID to read and no question is
  // asked.
  if (!frmAval || frmAval->DBGridMande->CurrentRecord() < 0) return;
  if (!MessageService::askDestructive(QStringLiteral("از حذف حساب اطمینان دارید ؟"))) return;
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_AvalDore WHERE ID = :id"),
                 {{"id", frmAval->ADOQMande.FieldByName(QStringLiteral("ID")).AsInteger()}});
  LoadLists();
}

// ---------------------------------------------------------------- checks and stock

void TAvalDore::CheckDaryat_Pardakht(TPayKind chkKind, TOperationMode op, TADOQuery& ADOQ) {
  // A missing editor is an expected state, answered with a message.
  if (!CheckEditorHook) {
    MessageService::alarm(kMsgCheckEditorMissing, InfoMsg);
    return;
  }
  CheckEditorHook(chkKind, op, ADOQ);
  // The hook returns nothing, so the lists are read again whether or not the editor saved.
  LoadLists();
}

void TAvalDore::DeleteCheck(TPayKind chkKind) {
  if (!frmAval) return;
  // Grid and query must belong to the same kind: the row test uses the grid, while the fields are
  // read from the query.
  TDBGrid* grid = chkKind == pkDaryaft ? frmAval->DBGridDaryaft : frmAval->DBGridPardakht;
  TADOQuery& q = chkKind == pkDaryaft ? frmAval->ADOQDaryaft : frmAval->ADOQPardakht;
  if (grid->CurrentRecord() < 0) return;
  // Both values are taken before LoadLists replaces the rows they come from.
  const qint64 checkID = q.FieldByName(QStringLiteral("CheckID")).AsInteger();
  const QVariant guid = q.FieldByName(QStringLiteral("CheckGUID")).Value();
  // a check that voucher lines name keeps its row, or those lines would point nowhere
  if (!guid.isNull() &&
      LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Document_Detail WHERE CheckGUID = :g"),
                       {{"g", guid.toLongLong()}})) {
    // A check in use is refused before the question, so the user does not confirm a delete that
    // will not happen.
    MessageService::alarm(kMsgCheckUsed, ErrorMsg);
    return;
  }
  if (!MessageService::askDestructive(QStringLiteral("از حذف چک اطمینان دارید ؟"))) return;
  // PayID is tested again in the statement, because the list may be older than the table. A check
  // that has got a PayID since then matches no row and stays.
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_Check WHERE CheckID = :id AND PayID IS NULL"), {{"id", checkID}});
  LoadLists();
  grid->Locate(QStringLiteral("CheckID"), QString::number(checkID + 1));
}

void TAvalDore::InsertGoods() {
  if (!OpeningStockHook) {
    MessageService::alarm(kMsgStockMissing, InfoMsg);
    return;
  }
  OpeningStockHook();
  LoadLists();
}

// ---------------------------------------------------------------- the opening voucher

bool TAvalDore::SabtSanad() {
  QString K, M, T1, T2;
  // Fills the four codes with the system's balancing account, which the dialog offers as a
  // default. If K comes back empty, the name is not looked up.
  LedgerDb::Methods().GetSystemHesab(hTarazAval, K, M, T1, T2);
  QString date;
  {
    // The dialog lives only inside these braces and is gone before the posting asks its questions,
    // so date and codes are copied out first.
    TfrmAvalDore_Question d(frmAval);
    d.edHesabTarazCode->SetKolCode(K);
    d.edHesabTarazCode->SetMoeenCode(M);
    d.edHesabTarazCode->SetTaf1Code(T1);
    d.edHesabTarazCode->SetTaf2Code(T2);
    if (!K.isEmpty()) d.edHesbName->setText(LedgerDb::Methods().GetHesab_Name(K, M, T1, T2));
    // the first day of the working year, which the user may change
    d.edSanad_Date->SetDateValue(dm().sFinancailYear_StartDATE);
    d.exec();
    if (!d.bResult) {
      // The click handler has disabled the button and turns it back on only after an exception, so
      // a cancel has to do it here.
      if (frmAval) frmAval->btnSabtSand->setEnabled(true);
      return false;
    }
    date = d.edSanad_Date->GetDateValue();
    K = d.edHesabTarazCode->KolCode();
    M = d.edHesabTarazCode->MoeenCode();
    T1 = d.edHesabTarazCode->Taf1Code();
    T2 = d.edHesabTarazCode->Taf2Code();
  }
  return PostOpeningVoucher(date, K, M, T1, T2);
}

bool TAvalDore::PostOpeningVoucher(const QString& sSanadDate, const QString& K, const QString& M, const QString& T1,
                                   const QString& T2) {
  const qint64 year = dm().sFinancialYear_Code.toLongLong();
  TADOQuery old;
  dm().MainADOFun.FillADOQuery(
      old, QStringLiteral("SELECT SanadID, SanadKind FROM tbl_Document_Header WHERE Sanad_Num = 1 AND YearCode = :y"),
      dm().MainADOConnection, {{"y", year}});
  // These values stay 0 and false when number 1 is free. If voucher 1 has SanadID 812 and kind 5,
  // the call gets Replace_SanadID 812 and Renumber 0; with another kind it gets 812 and Renumber
  // 1. The ID names the voucher the user was asked about.
  qint64 replaceID = 0;
  bool renumber = false;
  if (!old.IsEmpty()) {
    // an earlier opening voucher is replaced; any other voucher 1 is the user's
    // work and keeps its lines, moved up one number with every voucher after it
    renumber = old.FieldByName(QStringLiteral("SanadKind")).AsInteger() != 5;
    if (!MessageService::askDestructive(
            renumber ? kMsgRenumber
                     : QStringLiteral("سند شماره 1 از قبل صادر شده آیا عملیات ابتدای دوره جایگزین سند 1 شود ؟")))
      return false;
    replaceID = old.FieldByName(QStringLiteral("SanadID")).AsInteger();
  }
  // Without a security object the user stays empty and is sent as SQL null. Converting the empty
  // text would give 0, which reads as a user number.
  const QString user = Security_OBJ ? Security_OBJ->sUSER_ID : QString();
  TServerCall call(dm().MainADOConnection, QStringLiteral("SP_ACC_SabtAvalDore"));
  call.Arg("iYearCode", year, "bigint")
      .Arg("Sanad_Date", sSanadDate, "text")
      .Arg("TarazK", LedgerDb::Code(K), "bigint")
      .Arg("TarazM", LedgerDb::Code(M), "bigint")
      .Arg("TarazT1", LedgerDb::Code(T1), "bigint")
      .Arg("TarazT2", LedgerDb::Code(T2), "bigint");
  if (user.isEmpty())
    call.ArgNull("UserID_REG", "integer");
  else
    call.Arg("UserID_REG", user.toInt(), "integer");
  // The hh:mm format has no AM/PM mark and so is 24-hour: five past nine in the evening is sent as
  // 21:05.
  call.Arg("DateTime_REG", today(), "text")
      .Arg("Time_REG", NowHHNN ? NowHHNN() : QTime::currentTime().toString(QStringLiteral("hh:mm")), "text")
      .Arg("Replace_SanadID", replaceID, "bigint")
      .Arg("Renumber", renumber ? 1 : 0);
  // A refusal by the server is shown and returns false. Other errors leave this method, and the
  // click handler enables the button again before passing them on.
  try {
    // the posting dialog is closed: nothing was recorded, and the button is
    // offered again for another try
    if (!RefusalMessage::Written(DbWork::Record, [&call] { call.Exec(); })) {
      if (frmAval) frmAval->btnSabtSand->setEnabled(true);
      return false;
    }
  } catch (const EConnectionLost&) {
    // Handlers are tried in order, so this one stands before EDatabaseError to pass a lost
    // connection on without looking at its state.
    throw;
  } catch (const EDatabaseError& e) {
    if (!isRefusal(e)) throw;
    // The user sees the server's own text, since it tells which rule refused the posting.
    MessageService::alarm(e.message(), ErrorMsg);
    return false;
  }
  MessageService::alarm(QStringLiteral("سند حسابداری افتتاحیه صادر شد"), InfoMsg);
  return true;
}
