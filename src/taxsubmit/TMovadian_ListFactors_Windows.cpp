// The controller's windows: the list window, the record dialogs, the invoice
// rows window with its gold and export editors, and the tax settings.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QTableView>

#include "TMovadian_ListFactors.h"
#include "TfrmEbtalMovadian.h"
#include "TfrmMoavdian_FilterFactor.h"
#include "TfrmMovadian.h"
#include "TfrmMovadianErrors.h"
#include "TfrmMovadianJson.h"
#include "TfrmMovadianPackets.h"
#include "TfrmMovadianSetting.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "TfrmMovadian_Edit.h"
#include "TfrmMovadian_Factor.h"
#include "TfrmMovadian_GOLD.h"
#include "TfrmMovadian_SADERAT.h"
#include "controls/TDBGrid.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "date/TDateCls.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"

namespace {

// An empty string becomes a null variant that still carries the string type, so the column
// receives NULL rather than an empty text. The manual cancellation uses it for a date box left
// empty.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// Combo boxes count from 0 and the stored codes from 1, so index 0 is written as 1 and index 2 as
// 3. Index -1, nothing chosen, becomes a null integer. The pos lambdas of the dialogs below turn
// the codes back into indexes.
QVariant positionCode(int position) {
  return position < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(position + 1);
}

// A NULL amount is shown as "0", so the box opens with a number in it. Other values go through
// Money to get their text.
QString amountText(const TFieldValue& v) { return v.IsNull() ? QStringLiteral("0") : Money::fromVariant(v.Value()).toString(); }

// How a dialog's write through a server function went. Done: written. Again:
// nothing written, and what was typed may be put right. Stale: nothing
// written, and the record is no longer what the dialog showed (another
// computer holds it, it was sent meanwhile, or it is gone). The user has read
// why in both.
enum class TDialogWrite { Done, Again, Stale };

// Runs write in a transaction of its own and tells the caller whether to reopen its dialog. The
// outcome starts as Again and becomes Done only after Commit has returned, so an exception on the
// way cannot be taken for a success. write must not commit by itself.
TDialogWrite writeDialog(TADOConnection& conn, DbWork work, const std::function<void()>& write) {
  TDialogWrite outcome = TDialogWrite::Again;
  // refused for another's work at the same moment: RefusalMessage says so
  RefusalMessage::Written(work, [&] {
    // The transaction object lives inside the try block, so it is destroyed before a handler below
    // runs. The message box of the handler therefore does not wait for the user while the
    // transaction object is still alive.
    try {
      TTransaction tr(conn);
      write();
      tr.Commit();
      outcome = TDialogWrite::Done;
    } catch (const EConnectionLost&) {
      // Caught ahead of the general database error, so that a lost connection is passed on and not
      // shown here as a failed write with the dialog offered again.
      throw;
    } catch (const EDatabaseError& e) {
      // A refusal is thrown on to RefusalMessage::Written, which words it according to work.
      // Showing it here as well would give the user two messages for one event.
      if (DbErrors::isRefusal(e)) throw;
      MessageService::alarm(e.message(), ErrorMsg);
      const QString& st = e.sqlState();
      // PostgreSQL's codes for a lock that is not available, an object not in the state needed and
      // no data found. Typing something else cannot cure these, so the dialog must not come back.
      // With another code, such as 22001 for a text too long, the outcome stays Again.
      if (st == QLatin1String("55P03") || st == QLatin1String("55000") || st == QLatin1String("P0002"))
        outcome = TDialogWrite::Stale;
    }
  });
  return outcome;
}

}  // namespace

// ---------------------------------------------------------------- the list window

namespace {
// Where the user's last choice of the collection dialog is kept.
QSettings filterChoices() { return QSettings(QStringLiteral("Tolvane"), QStringLiteral("Kelvaro")); }
}  // namespace

// The values already in f serve as the defaults, so a key that was never stored leaves its field
// as it was. The key names must stay the same as in KeepFilterChoice, or the stored choice is no
// longer found.
void TMovadian_ListFactors::RecallFilterChoice(TMovadianFilter& f) {
  const QSettings user = filterChoices();
  f.MozoIndex = user.value(QStringLiteral("MovadianFilter/Mozo"), f.MozoIndex).toInt();
  f.StatusIndex = user.value(QStringLiteral("MovadianFilter/Status"), f.StatusIndex).toInt();
  f.OrderIndex = user.value(QStringLiteral("MovadianFilter/Order"), f.OrderIndex).toInt();
}

void TMovadian_ListFactors::KeepFilterChoice(const TMovadianFilter& f) {
  QSettings user = filterChoices();
  user.setValue(QStringLiteral("MovadianFilter/Mozo"), f.MozoIndex);
  user.setValue(QStringLiteral("MovadianFilter/Status"), f.StatusIndex);
  user.setValue(QStringLiteral("MovadianFilter/Order"), f.OrderIndex);
  // Writes the choice out at once and also picks up what another process has stored in the
  // meantime.
  user.sync();
}

// The window lives on this method's stack, and frmMovad and the callbacks are valid just while
// exec runs. Code that can run outside that time has to test frmMovad first, as Prepare_Forms
// does.
void TMovadian_ListFactors::Show_MoavdianForm() {
  TfrmMovadian form(this);
  frmMovad = &form;
  // the subject, status and order chosen last, in this window or the last one
  // the user opened
  RecallFilterChoice(Filter);
  // Gives false when the dialog is cancelled, and f and the stored choice then stay as they were.
  // The choice is stored only after a confirmation. The dialog takes frmMovad as its parent, so
  // the callback must not outlive the window.
  AskFilter = [this](TMovadianFilter& f) {
    TfrmMoavdian_FilterFactor dlg(frmMovad);
    // the year's records too: a deleted invoice's cancellation keeps its date
    dlg.DateRange = [this](QString& first, QString& last) { GET_MIN_MAX_Dates(first, last); };
    dlg.SetFilter(f);
    dlg.exec();
    if (!dlg.bResult) return false;
    dlg.GetFilter(f);
    KeepFilterChoice(f);
    return true;
  };
  // Declared after form and so destroyed before it: the pointer and the callbacks are cleared
  // while the window still exists, and also when exec leaves by an exception. A callback that is
  // newly bound to the window belongs in this list too.
  struct Reset {
    TMovadian_ListFactors* c;
    ~Reset() {
      c->frmMovad = nullptr;
      c->AskFilter = nullptr;
      c->WorkBegin = nullptr;
      c->Progress = nullptr;
      c->WorkEnd = nullptr;
      c->ListChanged = nullptr;
      c->RowChanged = nullptr;
    }
  } reset{this};
  // Needs frmMovad to be set already; with a null pointer it returns without doing anything.
  Prepare_Forms();
  form.exec();
}

// Fits the open window to MozoType: the subject colour, the Marja_TAXID column and the manual
// cancellation entry. The column is hidden for mAsli and shown for the other subjects, because
// marja starts as true and just that case clears it.
void TMovadian_ListFactors::Prepare_Forms() {
  if (!frmMovad) return;
  QColor colour;
  bool marja = true;
  switch (MozoType) {
    case mAsli: colour = QColor(0x5C, 0x5C, 0x5C); marja = false; break;
    case mEslahi: colour = QColor(0x40, 0x80, 0x80); break;
    case mEbtali: colour = QColor(0x80, 0x40, 0x40); break;
    case mBargasht: colour = QColor(0x80, 0x80, 0x40); break;
  }
  frmMovad->SetSubjectColor(colour);
  frmMovad->DBGridMain->setColumnHidden(TMovadianListModel::ColumnOf(QStringLiteral("Marja_TAXID")), !marja);
  // For mBargasht the entry is not touched and keeps the visibility it had. For the other subjects
  // it is shown with mEbtali and hidden otherwise.
  if (MozoType != mBargasht) frmMovad->popEbtalManualy->setVisible(MozoType == mEbtali);
}

// There are three outcomes: true with the JSON in text, false with the problems in text, one to a
// line, and false with an empty text when the record does not exist. ShowJSON relies on the empty
// text to tell the last case from the second.
bool TMovadian_ListFactors::PreviewJSON(qint64 movadianID, QString& text) {
  text.clear();
  TADOQuery rec;
  rec.Open(conn(), QStringLiteral("SELECT YearCode FROM tbl_Movadian WHERE ID = :id"), {{"id", movadianID}});
  if (rec.IsEmpty()) return false;
  // what a send would build now: the seller's code of the settings, not a stand-in
  QStringList problems;
  if (TMovadianEngine::MakeJSON(conn(), movadianID, rec.FieldByName("YearCode").AsString(), credentials().SellerCode,
                                text, problems))
    return true;
  text = problems.join(QLatin1Char('\n'));
  return false;
}

void TMovadian_ListFactors::ShowJSON(qint64 movadianID) {
  QString text;
  const bool json = PreviewJSON(movadianID, text);
  // The record is gone, or there is neither JSON nor a problem to show, so no empty dialog is
  // opened.
  if (text.isEmpty()) return;
  TfrmMovadianJson dlg(frmMovad);
  if (json) dlg.SetJson(text);
  else dlg.SetMessages(text);
  dlg.exec();
}

// Reads the record afresh, so what is shown is the stored state and not what the list last loaded.
// A state of kind F opens the error dialog; any other state gets one message put together from
// several sources.
void TMovadian_ListFactors::ShowError(qint64 movadianID) {
  TADOQuery rec;
  rec.Open(conn(), QStringLiteral("SELECT Status, Error, IsServerError FROM tbl_Movadian WHERE ID = :id"),
           {{"id", movadianID}});
  if (rec.IsEmpty()) return;
  const TMovadianState& state = States().Of(rec.FieldByName("Status").AsString());
  if (state.Kind == QLatin1Char('F')) {
    TfrmMovadianErrors dlg(frmMovad);
    dlg.SetErrors(rec.FieldByName("Error").AsString(), rec.FieldByName("IsServerError").AsInteger() != 0,
                  States().HeldBackText());
    dlg.exec();
    return;
  }
  // any other state: what is stored of it, beside what the state means and,
  // while it waits, the way out
  QStringList said;
  if (state.Kind == QLatin1Char('N')) said << States().NoAnswerText();
  // Blank entries and repeats are dropped, compared after trimming: entries "a", " a " and "" add
  // the single line "a". The no-answer text is already in said, so the same sentence stored in the
  // record is not shown twice.
  for (const QString& line : SplitCommaText(rec.FieldByName("Error").AsString()))
    if (!line.trimmed().isEmpty() && !said.contains(line.trimmed())) said << line.trimmed();
  // a record waiting with nothing stored still has its way out
  if (state.Awaits && !state.Advice.isEmpty()) said << state.Advice;
  if (said.isEmpty()) {
    MessageService::alarm(QStringLiteral("این صورت حساب بدون خطا می باشد"), InfoMsg);
    return;
  }
  MessageService::alarm(said.join(QLatin1Char('\n')), InfoMsg);
}

// Inserts a record of subject 3 that has no invoice behind it; Show_FactorDetail returns at once
// for such a record because its FactorID is NULL. The dialog is reopened until the insert is
// committed or the user cancels.
void TMovadian_ListFactors::EbtalManualy() {
  TfrmEbtalMovadian dlg(frmMovad);
  const QString preset = GET_MAX_Serial_SoratHesab();
  // The proposed serial is kept so that the save can tell a number the user typed from one that
  // was merely left standing.
  dlg.edSerial->setText(preset);
  dlg.edDate->SetValue(TDateCls().GetTodayShamsiDate());
  // The second argument is 0 because the record does not exist yet; Movadian_AdvanceEdit passes
  // the ID of its record there.
  dlg.CheckSerial = [this](const QString& typed) { return SerialProblem(typed, 0); };
  for (;;) {
    dlg.exec();
    if (!dlg.bResult) return;
    // refused for another's work at the same moment: nothing is written, the
    // dialog comes back with what was typed
    bool done = false;
    // done becomes true only after Commit. If the block ends earlier, by a refusal that is
    // reported here or by its own return, done stays false and the loop shows the same dialog
    // object with its contents.
    RefusalMessage::Written(DbWork::Save, [&] {
      TTransaction tr(conn());
      // the serial shown may have been taken since; an unchanged or emptied box
      // takes the next free one
      QString serial = dlg.edSerial->text().trimmed();
      // If 120 was proposed and left alone, the next serial is asked for again at this point.
      // Should another computer have used 120 meanwhile, the record gets the newer number and the
      // user is not sent back to the dialog.
      if (serial.isEmpty() || serial == preset) {
        serial = GET_MAX_Serial_SoratHesab();
      } else {
        // Runs inside the transaction and ahead of the repeated check, so the check reads the
        // table after this call and in the same transaction as the insert. Keep the order: lock
        // call, check, insert.
        TServerCall lock(conn(), QStringLiteral("FUN_MOVADIAN_Lock"));
        lock.Exec();
        // taken by another computer since the dialog checked it: nothing is written, the dialog comes back
        const QString problem = SerialProblem(serial, 0);
        if (!problem.isEmpty()) {
          // Rolled back before the message, so the transaction does not stay open while the user
          // reads it. The return below leaves just the lambda; the loop then opens the dialog
          // again.
          tr.Rollback();
          MessageService::alarm(problem, ErrorMsg);
          return;
        }
      }
      const QString date = dlg.edDate->GetValue().trimmed();
      // Mozo, Tasvieh and TIK are fixed as 3, 1 and 0, and the year is the current financial year.
      // The two combo positions are raised by one to become codes, so the first entry is stored as
      // 1.
      dm().MainADOFun.ExecuteSQLCmd(
          QStringLiteral("INSERT INTO tbl_Movadian (YearCode, Mozo, Marja_TAXID, Serial, EslahEbtal_Date, KindSorat, "
                         "Olgo, Tasvieh, TIK) VALUES (:y, 3, :m, :s::bigint, :d, :k::smallint, :o::smallint, 1, 0)"),
          conn(),
          {{"y", dm().sFinancialYear_Code.toInt()},
           {"m", dlg.edMarja_TAXID->text().trimmed()},
           {"s", serial.toLongLong()},
           {"d", textOrNull(date)},
           {"k", dlg.cmbKindSorat->currentIndex() + 1},
           {"o", dlg.cmbOlgo->currentIndex() + 1}});
      tr.Commit();
      done = true;
    });
    if (done) break;
  }
  // Reached after a committed insert; a cancelled dialog returns earlier and leaves the list as it
  // is.
  RefreshList();
}

// ---------------------------------------------------------------- the invoice rows window

void TMovadian_ListFactors::Show_FactorDetail(qint64 movadianID) {
  // Opens the rows of one record's invoice. The record gives the invoice, the pattern, the subject
  // and the serial; the rows and the buyer's data come from FUN_SAL_MovadianFactor. frmFC points
  // to the window while it is open, and the gold and export editors work through that pointer.
  TADOQuery rec;
  rec.Open(conn(), QStringLiteral("SELECT FactorID, Olgo, Mozo, Serial FROM tbl_Movadian WHERE ID = :id"),
           {{"id", movadianID}});
  // a manual cancellation has no invoice of its own
  if (rec.IsEmpty() || rec.FieldByName("FactorID").IsNull()) return;
  TfrmMovadian_Factor form(this, frmMovad);
  frmFC = &form;
  // Clears frmFC before form is destroyed, also after an exception, so that Edit_Gold and
  // Edit_Saderat find a null pointer and return.
  struct Reset {
    TMovadian_ListFactors* c;
    ~Reset() { c->frmFC = nullptr; }
  } reset{this};
  form.FactorID = rec.FieldByName("FactorID").AsInteger();
  form.MovadianID = movadianID;
  // WITH ORDINALITY numbers the rows in the order the function returns them, and that number gives
  // both RowNum and the sort. Each part of CALC_TotalRow counts as 0 when NULL, since a single
  // NULL would make the whole sum NULL: 1000 + 90 + 0 + 500 + 45 gives 1635.
  form.ADOQFactor.Open(conn(),
                       QStringLiteral("SELECT F.ordinality AS RowNum, F.*, "
                                      "(COALESCE(F.TotalRow_AfterDis, 0) + COALESCE(F.TaxGoods, 0) + "
                                      "COALESCE(F.OtherTAX, 0)) + (COALESCE(F.GOLD_Sum, 0) + "
                                      "COALESCE(F.GOLD_TAXOjrat, 0)) AS CALC_TotalRow "
                                      "FROM FUN_SAL_MovadianFactor(:f) WITH ORDINALITY AS F ORDER BY F.ordinality"),
                       {{"f", form.FactorID}});
  form.DBGridFactor->RefreshData();
  const TADOQuery& q = form.ADOQFactor;
  // A record without a pattern is shown with pattern 1.
  const Tolgo olgo = MovadianType::GET_OLGOType(rec.FieldByName("Olgo").IsNull() ? QStringLiteral("1")
                                                                                 : rec.FieldByName("Olgo").AsString());
  const TMozo mozo = MovadianType::GET_MozoType(rec.FieldByName("Mozo").AsString());
  // The buyer's data stands in the invoice rows themselves, so the header panels are filled from
  // the row the query is on after opening.
  form.sCodeMeli = q.FieldByName("TAXCodeMeli").AsString().trimmed();
  form.sShenaseMeli = q.FieldByName("TAXShenaseMeli").AsString().trimmed();
  form.sCodePosti = q.FieldByName("TAXCodePosti").AsString().trimmed();
  form.myPersonType = MovadianType::GET_PersonType(q.FieldByName("TAXPersonType").AsString().trimmed());
  form.pnlName->setText(QStringLiteral(" ") + q.FieldByName("HesabName").AsString());
  form.pnlPersonType->setText(MovadianType::GET_PersonType_Name(form.myPersonType));
  form.pnlCodeMeli->setText(QStringLiteral(" کد ملی : ") + form.sCodeMeli);
  form.pnlCodeEco->setText(QStringLiteral(" کد اقتصادی : ") + form.sShenaseMeli);
  form.pnlCodePosti->setText(QStringLiteral(" کد پستی : ") + form.sCodePosti);
  form.setWindowTitle(QStringLiteral("فاکتور شماره  : ") + q.FieldByName("Factor_Num").AsString() +
                      QStringLiteral("   ") + QStringLiteral("سریال فاکتور : ") + rec.FieldByName("Serial").AsString());
  form.ShowPattern(olgo, mozo);
  form.ShowTotals();
  form.ColorBuyerPanels();
  form.exec();
}

// bWrite sets the direction of sVAT: it is read as input when writing and filled as output when
// reading. Text that is not a number is stored as 0. The update names no row and so sets VATGold
// throughout the table, while the read takes the row with the lowest ID and gives "0" if there is
// no row or no value.
void TMovadian_ListFactors::VAT_Gold_Read_Write(bool bWrite, QString& sVAT) {
  if (bWrite) {
    Money vat;
    if (!Money::tryParse(sVAT.trimmed(), &vat)) vat = Money();
    dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE tbl_MovadianSetting SET VATGold = :v::numeric"), conn(),
                                  {{"v", vat.toVariant()}});
    return;
  }
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT VATGold FROM tbl_MovadianSetting ORDER BY ID LIMIT 1"));
  sVAT = q.IsEmpty() || q.FieldByName("VATGold").IsNull() ? QStringLiteral("0")
                                                           : Money::fromVariant(q.FieldByName("VATGold").Value()).toString();
}

// The server decides whether the record may be edited and gives the reason as text ready to be
// shown. RowsRefused takes an empty text as permission.
QString TMovadian_ListFactors::EditRefusal(qint64 movadianID) {
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT FUN_MOVADIAN_EditRefusal(:id) AS R"), {{"id", movadianID}});
  return q.FieldByName("R").AsString();
}

// Uses frmFC without testing it, so the caller must have made sure that the rows window is open.
// When it returns true the user has already seen the reason, and the caller can simply return.
bool TMovadian_ListFactors::RowsRefused() {
  const QString refusal = EditRefusal(frmFC->MovadianID);
  if (refusal.isEmpty()) return false;
  MessageService::alarm(refusal, WarrningMsg);
  return true;
}

void TMovadian_ListFactors::Edit_Gold() {
  // The order matters: the null test comes first because both later conditions use frmFC, and the
  // server is asked last, so an empty grid costs no query.
  if (!frmFC || frmFC->DBGridFactor->IsEmpty() || RowsRefused()) return;
  TADOQuery& q = frmFC->ADOQFactor;
  TfrmMovadian_GOLD dlg(frmFC);
  dlg.edOjrat->setText(amountText(q.FieldByName("GOLD_Ojrat")));
  dlg.edSod->setText(amountText(q.FieldByName("GOLD_Sod")));
  dlg.edAmalkary->setText(amountText(q.FieldByName("GOLD_Amalkary")));
  dlg.edSum->setText(amountText(q.FieldByName("GOLD_Sum")));
  dlg.edTaxOjrat->setText(amountText(q.FieldByName("GOLD_TAXOjrat")));
  QString vat;
  VAT_Gold_Read_Write(false, vat);
  dlg.edVAT->setText(vat);
  // Taken before the dialog runs, so the save goes to the row whose amounts filled the boxes,
  // wherever the query stands afterwards.
  const qint64 rowID = q.FieldByName("ID").AsInteger();
  dlg.exec();
  if (!dlg.bResult) return;
  // the dialog is closed: a refusal says nothing was recorded
  const TDialogWrite written = writeDialog(conn(), DbWork::Record, [&] {
    // this row only: each row of a gold invoice carries its own wage
    Money vatValue;
    if (!Money::tryParse(dlg.edVAT->text().trimmed(), &vatValue)) vatValue = Money();
    // The record and the row are both named in the call. The amounts are handed over as decimal
    // text with numeric as their type, so they do not pass through floating point on the way.
    TServerCall call(conn(), QStringLiteral("SP_MOVADIAN_EditGold"));
    call.Arg("iID", frmFC->MovadianID, "bigint")
        .Arg("iRowID", rowID, "bigint")
        .Arg("Ojrat", TfrmMovadian_GOLD::Amount(dlg.edOjrat).toString(), "numeric")
        .Arg("Sod", TfrmMovadian_GOLD::Amount(dlg.edSod).toString(), "numeric")
        .Arg("Amalkary", TfrmMovadian_GOLD::Amount(dlg.edAmalkary).toString(), "numeric")
        .Arg("GoldSum", TfrmMovadian_GOLD::Amount(dlg.edSum).toString(), "numeric")
        .Arg("TaxOjrat", TfrmMovadian_GOLD::Amount(dlg.edTaxOjrat).toString(), "numeric")
        .Arg("VAT", vatValue.toString(), "numeric");
    call.Exec();
  });
  // The rows are read again only after a committed save. Again and Stale are treated alike here:
  // this dialog is not reopened, and the grid keeps showing what it had.
  if (written == TDialogWrite::Done) frmFC->Requery();
}

// Works like Edit_Gold, with the same guards and the same single try, for the export fields of the
// current row. The amount boxes are read with TfrmMovadian_GOLD::Amount too, so a change to that
// function affects both editors.
void TMovadian_ListFactors::Edit_Saderat() {
  if (!frmFC || frmFC->DBGridFactor->IsEmpty() || RowsRefused()) return;
  TADOQuery& q = frmFC->ADOQFactor;
  TfrmMovadian_SADERAT dlg(frmFC);
  dlg.edVazn->setText(amountText(q.FieldByName("SADERAT_Vazn")));
  dlg.edArz->setText(amountText(q.FieldByName("SADERAT_Arz")));
  dlg.SelectCurrency(q.FieldByName("SADERAT_ArzKind").AsString());
  dlg.edArzRate->setText(amountText(q.FieldByName("SADERAT_ArzRate")));
  // The rial value belongs to the invoice row and is not an input: the save below sends this
  // variable, not the contents of edArzeshRiali.
  const Money riali = Money::fromVariant(q.FieldByName("TotalRow_AfterDis").Value());
  dlg.edArzeshRiali->setText(riali.toString());
  dlg.edArzeshArzi->setText(amountText(q.FieldByName("SADERAT_ArzeshArzi")));
  const qint64 rowID = q.FieldByName("ID").AsInteger();
  dlg.exec();
  if (!dlg.bResult) return;
  // the dialog is closed: a refusal says nothing was recorded
  const TDialogWrite written = writeDialog(conn(), DbWork::Record, [&] {
    TServerCall call(conn(), QStringLiteral("SP_MOVADIAN_EditSaderat"));
    call.Arg("iID", frmFC->MovadianID, "bigint")
        .Arg("iRowID", rowID, "bigint")
        .Arg("Vazn", TfrmMovadian_GOLD::Amount(dlg.edVazn).toString(), "numeric")
        .Arg("Arz", TfrmMovadian_GOLD::Amount(dlg.edArz).toString(), "numeric")
        .Arg("ArzKind", dlg.cmbArzKind->currentText(), "text")
        .Arg("ArzRate", TfrmMovadian_GOLD::Amount(dlg.edArzRate).toString(), "numeric")
        .Arg("ArzeshRiali", riali.toString(), "numeric")
        .Arg("ArzeshArzi", TfrmMovadian_GOLD::Amount(dlg.edArzeshArzi).toString(), "numeric");
    call.Exec();
  });
  if (written == TDialogWrite::Done) frmFC->Requery();
}

// ---------------------------------------------------------------- record dialogs

void TMovadian_ListFactors::Movadian_Edit(qint64 movadianID) {
  // The refusal comes with the record in one query, so both describe the same moment. The record
  // can still change while the dialog is open, which is why the save goes through writeDialog and
  // may end as Stale.
  TADOQuery r;
  r.Open(conn(), QStringLiteral("SELECT *, FUN_MOVADIAN_EditRefusal(ID) AS Refusal FROM tbl_Movadian WHERE ID = :id"),
         {{"id", movadianID}});
  if (r.IsEmpty()) return;
  // accepted, or its answer awaited: the server refuses the same
  if (!r.FieldByName("Refusal").AsString().isEmpty()) {
    MessageService::alarm(r.FieldByName("Refusal").AsString(), WarrningMsg);
    return;
  }
  // Turns a stored code into a combo index: code 1 gives 0, code 2 gives 1, and NULL gives -1,
  // nothing chosen. positionCode does the reverse when saving.
  auto pos = [&r](const char* f) {
    const TFieldValue v = r.FieldByName(QString::fromLatin1(f));
    return v.IsNull() ? -1 : int(v.AsInteger()) - 1;
  };
  auto text = [&r](const char* f) { return r.FieldByName(QString::fromLatin1(f)).AsString().trimmed(); };
  TfrmMovadian_Edit dlg(frmMovad);
  // qBound keeps the index within the entries of the box: with a last index of 1, a stored code of
  // 2 selects index 1, and NULL stays at -1. The upper limits have to follow when entries are
  // added to these boxes.
  dlg.cmbKindSorat->setCurrentIndex(qBound(-1, pos("KindSorat"), 1));
  dlg.SetOlgo(qBound(-1, pos("Olgo"), int(TfrmMovadian_Edit::OlgoItems().size()) - 1));
  dlg.cmbTasvieh->setCurrentIndex(qBound(-1, pos("Tasvieh"), 2));
  dlg.edPeyman_Num->setText(text("Peyman_Num"));
  dlg.edSaderat_Parvaneh->setText(text("Saderat_Parvaneh"));
  dlg.edSaderat_Gomrok->setText(text("Saderat_Gomrok"));
  dlg.edSaderat_KotajNum->setText(text("Saderat_KotajNum"));
  dlg.edSaderat_KotajDate->setText(text("Saderat_KotajDate"));
  dlg.cmbFlightKind->setCurrentIndex(qBound(-1, pos("Belit_FlightKind"), 1));
  dlg.edBime_Num->setText(text("Bime_Num"));
  dlg.edBime_Elhagh->setText(text("Bime_Elhagh"));
  // The dialog object outlives the rounds, so what was typed is still there when it is shown
  // again. Done and Stale both end the loop.
  for (;;) {
    dlg.exec();
    if (!dlg.bResult) return;
    // a text too long comes back to be put right; a record sent meanwhile does not
    const TDialogWrite written = writeDialog(conn(), DbWork::Save, [&] {
      // The whole set of fields is sent on each save, changed or not: a combo with nothing chosen
      // goes as null, and an emptied text box as an empty text.
      TServerCall call(conn(), QStringLiteral("SP_MOVADIAN_EditRecord"));
      call.Arg("iID", movadianID, "bigint")
          .Arg("KindSorat", positionCode(dlg.cmbKindSorat->currentIndex()), "integer")
          .Arg("Olgo", positionCode(dlg.cmbOlgo->currentIndex()), "integer")
          .Arg("Tasvieh", positionCode(dlg.cmbTasvieh->currentIndex()), "integer")
          .Arg("Belit_FlightKind", positionCode(dlg.cmbFlightKind->currentIndex()), "integer")
          .Arg("Peyman_Num", dlg.edPeyman_Num->text().trimmed(), "text")
          .Arg("Saderat_Parvaneh", dlg.edSaderat_Parvaneh->text().trimmed(), "text")
          .Arg("Saderat_Gomrok", dlg.edSaderat_Gomrok->text().trimmed(), "text")
          .Arg("Saderat_KotajNum", dlg.edSaderat_KotajNum->text().trimmed(), "text")
          .Arg("Saderat_KotajDate", dlg.edSaderat_KotajDate->text().trimmed(), "text")
          .Arg("Bime_Num", dlg.edBime_Num->text().trimmed(), "text")
          .Arg("Bime_Elhagh", dlg.edBime_Elhagh->text().trimmed(), "text");
      call.Exec();
    });
    if (written != TDialogWrite::Again) return;
  }
}

// Changes by hand what sending normally sets (status, serial, reference, tax id) or removes the
// record. Questions to the user come between the dialog and the write. Answering no leaves the
// method with nothing written and the list not reloaded.
void TMovadian_ListFactors::Movadian_AdvanceEdit(qint64 movadianID) {
  TADOQuery r;
  r.Open(conn(),
         QStringLiteral("SELECT Status, Serial, Marja_TAXID, EslahEbtal_Date, Mozo, TAXID, FUN_MOVADIAN_Busy(ID) AS Busy, "
                        "FUN_MOVADIAN_Askable(UID, REFID) AS Sent "
                        "FROM tbl_Movadian WHERE ID = :id"),
         {{"id", movadianID}});
  if (r.IsEmpty()) return;
  // another computer's send or inquiry holds it: its answer is on its way
  if (r.FieldByName("Busy").AsBoolean()) {
    MessageService::alarm(States().BusyText(), WarrningMsg);
    return;
  }
  // The status as the dialog opened on it. It is compared with the new choice below and sent as
  // sSeen, which tells the server what state the user was looking at when deciding.
  const QString was = TMovadianStates::Key(r.FieldByName("Status").AsString());
  // its packet may be at the authority: letting it go is asked first
  const bool mayBeThere = !States().Of(was).Sendable && r.FieldByName("Sent").AsBoolean();
  TfrmMovadian_AdvancEdit dlg(frmMovad);
  dlg.SetStates(States().ByHand());
  dlg.SetStatus(was);
  dlg.edSerial->setText(r.FieldByName("Serial").AsString());
  dlg.ShowMarja(MozoType != mAsli);
  // A record without a subject counts as a main one. The tax id is sent for main records alone;
  // for the others the call gets a null.
  const bool main = r.FieldByName("Mozo").IsNull() || r.FieldByName("Mozo").AsInteger() == 1;
  const QString taxid = r.FieldByName("TAXID").AsString().trimmed();
  dlg.ShowTaxID(main, taxid);
  dlg.edMarja_TAXID->setText(r.FieldByName("Marja_TAXID").AsString().trimmed());
  dlg.edEslahEbtal_Date->SetValue(r.FieldByName("EslahEbtal_Date").AsString().trimmed());
  dlg.NextSerial = [this] { return GET_MAX_Serial_SoratHesab(); };
  // Passes the record's own ID with the typed serial, where the manual cancellation has none and
  // passes 0.
  dlg.CheckSerial = [this, movadianID](const QString& typed) { return SerialProblem(typed, movadianID); };
  const QString removal = QStringLiteral("از حذف ردیف از سامانه اطمینان دارید ؟");
  const QString mayHold = QStringLiteral(
      "ممکن است بسته این صورت حساب به سازمان امور مالیاتی رسیده باشد و سازمان آن را پذیرفته باشد یا بپذیرد.\n"
      "پاسخ سازمان معمولاً ظرف چند ساعت می رسد؛ اگر هنوز یک روز از ارسال نگذشته است، صبر کنید و وضعیت آن را "
      "استعلام کنید (F3). اگر آن را در کارپوشه خود در سایت سازمان می بینید این کار را نکنید.\n"
      "با این کار صورت حساب می تواند دوباره فرستاده شود؛ بسته پیشین همچنان از سازمان پرسیده می شود و اگر سازمان هر دو "
      "را بپذیرد، صورت حساب ابطالی یکی از آنها خودکار صادر می شود.");
  for (;;) {
    // The dialog comes back only after a write that ended as Again. Each round reads the boxes and
    // asks its questions anew, because the user may have chosen another status or removal in
    // between.
    dlg.exec();
    if (!dlg.bResult) return;
    const bool remove = dlg.chkDelete->isChecked();
    // none chosen: an empty status, not NULL; a record in a state the list
    // does not offer keeps it
    QString status = dlg.cmbStatus->currentIndex() < 0 ? QStringLiteral("") : dlg.cmbStatus->currentText();
    // Tells two reasons for an empty choice apart. If the old status is among the offered ones,
    // the user has cleared it and the empty text is saved. If it is not offered, the box could not
    // show it, so the old status is kept.
    if (dlg.cmbStatus->currentIndex() < 0 && dlg.cmbStatus->findText(was) < 0 && !was.isEmpty()) status = was;
    // the hand's «ارسال موفق» is a claim the authority's answer overrules:
    // asked first, and no writes nothing
    const bool claims = !remove && States().Of(status).Kind == QLatin1Char('S') &&
                        (status != was || (main && dlg.edTAXID->text().trimmed() != taxid));
    // claims holds for a status of kind S that is new, or whose main record got a different tax
    // id. Saving such a record again with the same status and tax id does not raise the question,
    // and neither does a removal.
    if (claims && !MessageService::askDestructive(AcceptedByHandQuestion())) return;
    // a destructive question: Enter answers no, and no writes nothing
    if (mayBeThere && (remove || States().Of(status).Sendable)) {
      const QString question = remove ? removal
                                      : QStringLiteral("وضعیت این صورت حساب «%1» شود ؟").arg(States().Caption(status));
      if (!MessageService::askDestructive(mayHold + QLatin1Char('\n') + question)) return;
    } else if (remove && !MessageService::askDestructive(removal)) {
      return;
    }
    // an emptied serial box keeps the record's serial
    const QString serial = dlg.edSerial->text().trimmed();
    QString notice;
    // put right and confirmed again: the dialog comes back with what was typed
    const TDialogWrite written = writeDialog(conn(), DbWork::Save, [&] {
      TServerCall call(conn(), QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
      call.Arg("iID", movadianID, "bigint")
          .Arg("sSeen", was, "text")
          .Arg("bRemove", remove, "boolean")
          .Arg("sStatus", status, "text")
          .Arg("iSerial", serial.isEmpty() || remove ? QVariant() : QVariant(serial.toLongLong()), "bigint")
          .Arg("sMarja", dlg.edMarja_TAXID->text(), "text")
          .Arg("sDate", remove ? QString() : dlg.edEslahEbtal_Date->GetValue().trimmed(), "text")
          // a main record's tax id as the box shows it: its own, or typed
          .Arg("sTaxID", main && !remove ? QVariant(dlg.edTAXID->text().trimmed()) : QVariant(), "text");
      call.Exec();
      // The procedure's result is text for the user, read while the call object still exists. It
      // is shown after writeDialog has returned Done, so the user is not told of a change that
      // failed to commit.
      notice = call.Scalar().toString();
    });
    if (written == TDialogWrite::Done && !notice.isEmpty()) MessageService::alarm(notice, InfoMsg);
    // Stale ends the loop as well, and the reload below then replaces the outdated row in the
    // list.
    if (written != TDialogWrite::Again) break;
  }
  RefreshList();
}

// ---------------------------------------------------------------- settings

void TMovadian_ListFactors::MovadianSetting() {
  // Reads the settings row with the lowest ID. The query brings back just whether a key is stored,
  // not the key itself. With no row yet, the combo boxes start with nothing chosen.
  TADOQuery r;
  r.Open(conn(),
         QStringLiteral("SELECT ID, Yekta, VerKind, OlgoDefault, TasviehDefault, CSR, "
                        "(COALESCE(btrim(PrivateKey), '') <> '') AS HasKey FROM tbl_MovadianSetting ORDER BY ID LIMIT 1"));
  TfrmMovadianSetting dlg(frmMovad);
  // Unlike the lambda in Movadian_Edit, a code outside the list selects nothing instead of the
  // nearest entry: with three entries, code 3 gives index 2, while code 4 gives -1. No row or a
  // NULL gives -1 too.
  auto pos = [&r](const char* f, int count) {
    if (r.IsEmpty() || r.FieldByName(QString::fromLatin1(f)).IsNull()) return -1;
    const int p = int(r.FieldByName(QString::fromLatin1(f)).AsInteger()) - 1;
    return p >= 0 && p < count ? p : -1;
  };
  dlg.edYekta->setText(r.FieldByName("Yekta").AsString().trimmed());
  dlg.cmbVerKind->setCurrentIndex(pos("VerKind", 2));
  dlg.cmbOlgoDefault->setCurrentIndex(pos("OlgoDefault", int(TfrmMovadian_Edit::OlgoItems().size())));
  dlg.cmbTasviehDefault->setCurrentIndex(pos("TasviehDefault", 3));
  dlg.memCSR->setPlainText(r.FieldByName("CSR").AsString());
  // the stored key stays in the database: the box starts empty, and the check
  // reads the key only when the box was left so
  dlg.SetKeyStored(!r.IsEmpty() && r.FieldByName("HasKey").AsBoolean());
  // The key is fetched at the moment the dialog calls this, not when it opens. The other two
  // values are needed to make the call and are dropped.
  dlg.StoredKey = [this] {
    QString yekta, key, eco;
    GET_MovadianSETTING(yekta, key, eco);
    return key;
  };
  for (;;) {
    dlg.exec();
    if (!dlg.bResult) return;
    const QString typed = dlg.memPrivateKey->toPlainText();
    // a refusal says nothing was recorded; a text too long comes back to be put right
    const TDialogWrite written = writeDialog(conn(), DbWork::Record, [&] {
      TServerCall call(conn(), QStringLiteral("SP_MOVADIAN_SaveSetting"));
      // A key box that is empty or holds nothing but blanks is sent as a null NewKey, which sets
      // "no key typed" apart from a key. A typed key goes exactly as entered, line breaks
      // included, since trimming is used for the test alone.
      call.Arg("Yekta", dlg.edYekta->text().trimmed(), "text")
          .Arg("VerKind", positionCode(dlg.cmbVerKind->currentIndex()), "integer")
          .Arg("OlgoDefault", positionCode(dlg.cmbOlgoDefault->currentIndex()), "integer")
          .Arg("TasviehDefault", positionCode(dlg.cmbTasviehDefault->currentIndex()), "integer")
          .Arg("NewKey", typed.trimmed().isEmpty() ? QVariant() : QVariant(typed), "text")
          .Arg("CSR", dlg.memCSR->toPlainText(), "text")
          .Arg("CodeECO", dlg.sCodeECO, "text");
      call.Exec();
    });
    // The dialog is shown again with its contents after Again; a saved or stale outcome closes it.
    if (written != TDialogWrite::Again) return;
  }
}

// ---------------------------------------------------------------- packets no record waits on

QList<TUnansweredPacket> TMovadian_ListFactors::UnansweredPackets() {
  // Builds the packet list from one query, turning codes, stamps and flags into display text. The
  // left join keeps a packet whose answer has no matching state. Said is then the answer as
  // stored, and NULL when there was no answer at all.
  QList<TUnansweredPacket> out;
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT U.*, COALESCE(S.Caption, U.Answer) AS Said FROM FUN_MOVADIAN_UnansweredPackets() AS U "
                                "LEFT JOIN FUN_MOVADIAN_States() AS S ON S.Status = FUN_MOVADIAN_StateKey(U.Answer) "
                                "AND U.Answer IS NOT NULL ORDER BY U.ID"));
  // Gives the solar date and the time as hours and minutes, or an empty text for a NULL or
  // unreadable stamp, so no invalid date is shown.
  const auto solar = [](const QVariant& stamp) {
    const QDateTime t = stamp.toDateTime();
    return t.isValid() ? TDateCls::ShamsiOf(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm"))
                       : QString();
  };
  for (q.First(); !q.Eof(); q.Next()) {
    TUnansweredPacket p;
    p.ID = q.FieldByName("ID").AsInteger();
    p.FactorNum = q.FieldByName("Factor_Num").AsString();
    p.Subject = MovadianType::MozoText(int(q.FieldByName("Mozo").AsInteger()));
    if (q.FieldByName("InvoiceGone").AsBoolean()) p.Subject += QStringLiteral(" (فاکتور حذف شده)");
    p.Serial = q.FieldByName("Serial").AsString();
    p.TaxID = q.FieldByName("TAXID").AsString();
    // The outer trim removes the joining blank when one part is missing: an empty date with the
    // time 10:30 gives "10:30", and two empty parts give an empty text.
    p.Sent = (q.FieldByName("Ersal_Date").AsString().trimmed() + QLatin1Char(' ') +
              q.FieldByName("Ersal_Time").AsString().trimmed())
                 .trimmed();
    p.Asked = solar(q.FieldByName("AskedAt").Value());
    p.Said = q.FieldByName("Said").IsNull() ? QStringLiteral("بی پاسخ") : q.FieldByName("Said").AsString();
    // State is built in steps whose order counts. This first text is replaced completely if a
    // record waits on the packet, and the additions for NotReceived or a repeated inquiry are
    // appended afterwards, so they survive the replacement.
    p.State = q.FieldByName("Retired").AsBoolean()
                  ? QStringLiteral("کنار گذاشته در ") + solar(q.FieldByName("RetiredAt").Value())
                  : QStringLiteral("در انتظار تصمیم سازمان");
    // a record still waits on it: which, and in what state
    if (!q.FieldByName("WaitedBy").IsNull())
      p.State = QStringLiteral("صورت حساب سریال %1 منتظر آن است (%2)")
                    .arg(q.FieldByName("WaitedBySerial").AsString(), States().Caption(q.FieldByName("WaitedByStatus").AsString()));
    // still needed, and why; retired as never received it is counted refused
    // and asked no more by itself, retired aside it is asked again
    p.Need = q.FieldByName("NeededLabel").AsString();
    // Filled before the State additions because the last of them reads it: a retired packet with a
    // reason here is marked as asked again, unless NotReceived has already taken the earlier
    // branch.
    p.Why = q.FieldByName("Needed").AsString();
    if (q.FieldByName("NotReceived").AsBoolean())
      p.State += QStringLiteral("، به گفته شما به سازمان نرسیده");
    else if (q.FieldByName("Retired").AsBoolean() && !p.Why.isEmpty())
      p.State += QStringLiteral("، دوباره پرسیده می شود");
    p.RetireRefusal = q.FieldByName("RetireRefusal").AsString();
    out << p;
  }
  return out;
}

TMovadianResult TMovadian_ListFactors::AskPacket(qint64 packetID) {
  auto e = engine();
  // Copies the engine's Asks into LastAsks however the method ends, also when the inquiry throws.
  // The guard is declared after e and so runs while the engine still exists.
  const auto asked = qScopeGuard([&] { LastAsks = e->Asks; });
  return e->AskPacket(packetID, credentials());
}

QString TMovadian_ListFactors::PacketAnswerText(const TMovadianResult& r) {
  QStringList lines;
  // An accepted packet takes precedence if both counts are set. With neither set, the answer is
  // reported as undecided or not found.
  if (r.PacketsAccepted) lines << QStringLiteral("سازمان امور مالیاتی این بسته را پذیرفته است");
  else if (r.PacketsRefused) lines << QStringLiteral("سازمان امور مالیاتی این بسته را نپذیرفته است");
  else lines << QStringLiteral("سازمان امور مالیاتی هنوز درباره این بسته تصمیم نگرفته است یا آن را پیدا نمی کند");
  // Whatever the inquiry has queued as a consequence is listed below the verdict, one entry to a
  // line.
  lines << r.Queued;
  return lines.join(QLatin1Char('\n'));
}

QString TMovadian_ListFactors::AcceptedByHandQuestion() {
  return QStringLiteral(
      "وضعیت این صورت حساب به دست «ارسال موفق» شود ؟\n"
      "این گفته شماست که سازمان امور مالیاتی آن را پذیرفته است، و پاسخ خود سازمان درباره بسته آن بر این گفته مقدم "
      "است: اگر سازمان آن را نپذیرفته باشد یا نپذیرد، وضعیت آن دوباره «خطا در ارسال» می شود و صورت حساب باید دوباره "
      "فرستاده شود. تنها وقتی «بلی» را بزنید که آن را در کارپوشه خود در سایت سازمان امور مالیاتی پذیرفته می بینید.");
}

QString TMovadian_ListFactors::RetireQuestion() {
  return QStringLiteral(
      "این بسته دیگر در ارسال ها و استعلام های گروهی خود به خود از سازمان امور مالیاتی پرسیده نمی شود، چون پاسخ آن "
      "پیش از هر کاری که به آن بستگی دارد پرسیده می شود: پیش از آنکه فاکتور آن دوباره فرستاده شود، و هر گاه سازمان "
      "بسته دیگری با همان شماره مالیاتی را تکراری بداند. اگر فاکتور آن حذف شود یا بسته دیگری از آن با شماره مالیاتی "
      "دیگری برود، پاسخ آن لازم می شود و دوباره در ارسال ها و استعلام های گروهی پرسیده می شود تا سازمان فاکتور را دو "
      "بار، یا فاکتور حذف شده را، نگه ندارد. سابقه آن نگه داشته می شود و هر پاسخی که از سازمان درباره آن برسد به حساب "
      "می آید؛ هر زمان بخواهید می توانید آن را از همین فهرست استعلام کنید (F3).\n"
      "بسته ای را کنار بگذارید که در کارپوشه خود در سایت سازمان امور مالیاتی نمی بینید.\n"
      "بسته کنار گذاشته شود ؟");
}

// why is the server's reason the packet is still needed and fills the %1 of the first sentence.
// RetirePacket picks this text when there is such a reason, and RetireQuestion when there is none.
QString TMovadian_ListFactors::RetireNotReceivedQuestion(const QString& why) {
  return QStringLiteral(
             "پاسخ این بسته هنوز لازم است: %1.\n"
             "سازمان امور مالیاتی یک روز پس از ارسال هم آن را پیدا نکرده است. با کنار گذاشتن آن شما می گویید که این بسته "
             "به سازمان نرسیده است و در کارپوشه شما در سایت سازمان نیست: از این پس دفاتر آن را نپذیرفته به حساب می آورند "
             "و دیگر در ارسال ها و استعلام های گروهی پرسیده نمی شود. این گفته شماست و هر پاسخی که از سازمان درباره آن "
             "برسد بر آن مقدم است: پیش از آنکه فاکتور آن دوباره فرستاده شود، هر گاه سازمان بسته دیگری با همان شماره "
             "مالیاتی را تکراری بداند، و هر بار که آن را از همین فهرست استعلام کنید (F3).\n"
             "اگر آن را در کارپوشه سایت سازمان می بینید کنار نگذارید.\n"
             "بسته کنار گذاشته شود ؟")
      .arg(why);
}

// Returns false when the user answers no or the write ended as Again, and true otherwise. That
// includes a refusal shown at the start and a Stale write, where the packet may no longer be as
// the list shows it.
bool TMovadian_ListFactors::RetirePacket(qint64 packetID) {
  // what cannot be retired is said at once, before any question
  TADOQuery q;
  q.Open(conn(),
         QStringLiteral("SELECT FUN_MOVADIAN_RetireRefusal(:p) AS Refusal, FUN_MOVADIAN_StillNeeded(:p) AS Needed"),
         {{"p", packetID}});
  const QString refusal = q.FieldByName("Refusal").AsString();
  if (!refusal.isEmpty()) {
    MessageService::alarm(refusal, WarrningMsg);
    return true;
  }
  const QString needed = q.FieldByName("Needed").AsString();
  // One value decides both the question asked and the bNotReceived sent, so the server records the
  // statement the user has actually confirmed. Do not work it out again after the question.
  const bool notReceived = !needed.isEmpty();
  if (!MessageService::askDestructive(notReceived ? RetireNotReceivedQuestion(needed) : RetireQuestion())) return false;
  return writeDialog(conn(), DbWork::Record, [&] {
           TServerCall call(conn(), QStringLiteral("SP_MOVADIAN_RetirePacket"));
           call.Arg("iPacketID", packetID, "bigint").Arg("bNotReceived", notReceived, "boolean");
           call.Exec();
         }) != TDialogWrite::Again;
}

// Connects the packets window to this controller through three callbacks, set before Reload fills
// the list. They capture this and are held by a dialog on the stack, so they end with the method.
void TMovadian_ListFactors::ShowUnansweredPackets() {
  TfrmMovadianPackets dlg(frmMovad);
  dlg.Read = [this] { return UnansweredPackets(); };
  dlg.Ask = [this](qint64 id) {
    try {
      MessageService::alarm(PacketAnswerText(AskPacket(id)), InfoMsg);
    } catch (const EDatabaseError& e) {
      // A refusal is shown here in the words for an inquiry, and the window stays open. Other
      // database errors go on to the caller. This is the reverse of writeDialog, which passes
      // refusals on and shows the rest.
      if (!DbErrors::isRefusal(e)) throw;
      MessageService::alarm(DbErrors::said(e, DbWork::TaxInquiry), ErrorMsg);
    }
    // Also reached after a refusal has been shown; the one way to leave without this result is an
    // exception.
    return true;
  };
  dlg.Retire = [this](qint64 id) { return RetirePacket(id); };
  dlg.Reload();
  dlg.exec();
}
