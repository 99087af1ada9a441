// Checks of the register worked on without a receipt or payment: opening checks
// and the correction of any check.
#include <QLabel>
#include <QLineEdit>

#include "common/TreasuryInput.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/Exceptions.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "lookups/TMainMethods.h"
#include "payment/TPayment.h"
#include "payment/TfrmPayCheckDaryaft.h"

namespace {
// Blank or space-only text becomes "0", so an empty money box still casts to numeric in the SQL;
// other text is only trimmed.
QString orZero(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("0") : s.trimmed(); }
// Text that is not a whole number converts to 0, so an empty account level is bound as 0 and " 12
// " as 12.
QVariant code(const QString& s) { return orZero(s).toLongLong(); }
QString field(const TADOQuery& q, const char* name) { return q.FieldByName(QString::fromLatin1(name)).AsString(); }

// Puts the dataset on the check, when it still lists it.
void locate(TADOQuery& q, const QString& checkID) {
  const int c = q.FieldIndex(QStringLiteral("CheckID"));
  // A negative index (no CheckID column) keeps the loop from running. When no row matches, the
  // dataset stays on the row it was on.
  for (int r = 0; c >= 0 && r < q.RecordCount(); ++r)
    if (q.Value(r, c).toString() == checkID) {
      q.SetRecNo(r);
      return;
    }
}

const QString kActedOn =
    QStringLiteral("امکان اصلاح این چک نمی باشد چون روی این چک عملیات انجام شده ، از قسمت اصلاح چک ها اقدام نمایید");
}  // namespace

// Insert and edit share one dialog and one set of parameters and part only at the SQL statement.
// PayKind must be set before the call: it picks the dialog's kind, where the bank is read from and
// the Check_Kind that is stored. Cancelling the dialog writes nothing, yet q is still read again.
void TPayment::Insert_Edit_AvalDore_Check(TOperationMode opMode, TADOQuery& q) {
  // An edit needs a current row to take its CheckID from; an insert may go on with q closed or
  // empty.
  if (opMode == opEdit && (!q.Active() || q.IsEmpty())) return;
  const bool issued = PayKind == pkPardakht;
  QString checkID, version;
  // the check as the register holds it now, with the version the edit is stored over
  TADOQuery now;
  if (opMode == opEdit) {
    checkID = field(q, "CheckID");
    // The row is read from the table because q may have been loaded long ago. PayID IS NULL limits
    // this to opening checks, so a check that belongs to a document counts as not found here.
    dm().MainADOFun.FillADOQuery(now,
                                 QStringLiteral("SELECT C.*, FUN_PM_CheckVersion(C) AS RowVersion FROM tbl_Check AS C "
                                                "WHERE C.CheckID = :id AND C.PayID IS NULL"),
                                 dm().MainADOConnection, {{QStringLiteral("id"), code(checkID)}});
    if (now.IsEmpty()) {
      MessageService::alarm(QStringLiteral("چک انتخاب شده در سیستم وجود ندارد (ممکن است حذف شده باشد)"), ErrorMsg);
      q.Requery();
      return;
    }
    // an action's voucher lines would no longer match the check: that is the correction's work
    if (field(now, "Check_Status").toInt() > 1) {
      // Statuses 0 and 1 pass and 2 or more is refused; an empty status converts to 0 and passes.
      // The UPDATE below repeats this test, since the status can change while the dialog is open.
      MessageService::alarm(kActedOn, ErrorMsg);
      q.Requery();
      locate(q, checkID);
      return;
    }
    // The version comes from the same SELECT as the values put in the dialog, so it stands for
    // exactly what the user sees. Read later, it could already include another user's change,
    // which the UPDATE would then overwrite.
    version = field(now, "RowVersion");
  }
  TfrmPayCheckDaryaft d(PayKind);
  checkDialogHooks(d);
  if (opMode == opInsert) {
    d.edDate->SetDateValue(today());
    presetCounterAccount(d);
  } else {
    // The boxes are filled from the fresh row, not from q, so that they agree with the version
    // kept above.
    fillCheckDialog(d, now);
  }
  // opening checks are checked as new ones in both modes
  d.Status = 0;
  d.edCheckNum->setFocus();
  d.exec();
  if (d.bResult) {
    // An issued check takes its bank name and four bank codes from the coded account; a received
    // one takes the typed bank name and has 0 in all four codes. The issue date (sodor) is today's
    // in both modes, so an edit moves it as well.
    SqlParams p{{QStringLiteral("y"), code(dm().sFinancialYear_Code)},
                {QStringLiteral("kind"), StoredKind()},
                {QStringLiteral("num"), d.edCheckNum->text().trimmed()},
                {QStringLiteral("sayad"), d.edSayad->text().trimmed()},
                {QStringLiteral("money"), orZero(d.edMonay->Value())},
                {QStringLiteral("due"), d.edDate->GetDateValue()},
                {QStringLiteral("sodor"), today()},
                {QStringLiteral("accno"), d.edHesab_Number->text()},
                {QStringLiteral("bank"), issued ? d.edBankCodeName->text() : d.edBankName->text()},
                {QStringLiteral("bk"), code(issued ? d.edBankCode->KolCode() : QString())},
                {QStringLiteral("bm"), code(issued ? d.edBankCode->MoeenCode() : QString())},
                {QStringLiteral("bt1"), code(issued ? d.edBankCode->Taf1Code() : QString())},
                {QStringLiteral("bt2"), code(issued ? d.edBankCode->Taf2Code() : QString())},
                {QStringLiteral("ak"), code(d.edHesabCode->KolCode())},
                {QStringLiteral("am"), code(d.edHesabCode->MoeenCode())},
                {QStringLiteral("at1"), code(d.edHesabCode->Taf1Code())},
                {QStringLiteral("at2"), code(d.edHesabCode->Taf2Code())},
                {QStringLiteral("tk"), code(d.edTarafCode->KolCode())},
                {QStringLiteral("tm"), code(d.edTarafCode->MoeenCode())},
                {QStringLiteral("tt1"), code(d.edTarafCode->Taf1Code())},
                {QStringLiteral("tt2"), code(d.edTarafCode->Taf2Code())},
                {QStringLiteral("cm"), d.edComment->text()}};
    // The new row gets PayID NULL and status 1, which is what the edit path above looks for, so it
    // can be edited here until its status passes 1.
    if (opMode == opInsert) {
      // a received check takes the next row number, once; an issued one none
      dm().MainADOFun.ExecuteSQLCmd(
          QStringLiteral(
              "INSERT INTO tbl_Check (CheckGUID, YearCode, PayID, Check_ROW, Check_Number, Sayad_Number, Check_Kind, "
              "Check_Status, Check_Money, SarResid_Date, Sodor_Date, AccountNumber, BankName, Bank_K, Bank_M, "
              "Bank_Taf1, Bank_Taf2, Account_K, Account_M, Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M, "
              "TarafHesab_Taf1, TarafHesab_Taf2, ACT_K, ACT_M, ACT_T1, ACT_T2, Comment) VALUES (nextval('seq_CheckGUID'), "
              ":y, NULL, CASE WHEN :kind::integer = 1 THEN nextval('SQN_CheckRowNumber') END, :num, NULLIF(:sayad, ''), "
              ":kind, 1, :money::numeric, :due, :sodor, :accno, :bank, :bk, :bm, :bt1, :bt2, :ak, :am, :at1, :at2, :tk, "
              ":tm, :tt1, :tt2, 0, 0, 0, 0, :cm)"),
          dm().MainADOConnection, p);
    } else {
      // The INSERT has no use for these two values, so they join the shared parameters only for an
      // edit.
      p.add(QStringLiteral("id"), checkID.toLongLong());
      p.add(QStringLiteral("ver"), version);
      // stored only over the check as it was read: an action or a correction made meanwhile stays
      TADOQuery done;
      // Test and write are one statement, so no change can slip in between them. RETURNING gives
      // back a row only if the WHERE matched, which is how the code learns whether anything was
      // stored. A status of 0 or NULL becomes 1 on the way.
      dm().MainADOFun.FillADOQuery(
          done,
          QStringLiteral(
              "UPDATE tbl_Check AS C SET YearCode = :y, Check_Number = :num, Sayad_Number = NULLIF(:sayad, ''), "
              "Check_Kind = :kind, Check_Status = CASE WHEN COALESCE(Check_Status, 0) = 0 THEN 1 ELSE Check_Status END, "
              "Check_Money = :money::numeric, SarResid_Date = :due, Sodor_Date = :sodor, AccountNumber = :accno, "
              "BankName = :bank, Bank_K = :bk, Bank_M = :bm, Bank_Taf1 = :bt1, Bank_Taf2 = :bt2, Account_K = :ak, "
              "Account_M = :am, Account_Taf1 = :at1, Account_Taf2 = :at2, TarafHesab_K = :tk, TarafHesab_M = :tm, "
              "TarafHesab_Taf1 = :tt1, TarafHesab_Taf2 = :tt2, Comment = :cm "
              "WHERE C.CheckID = :id AND C.PayID IS NULL AND COALESCE(C.Check_Status, 0) <= 1 "
              "AND FUN_PM_CheckVersion(C) = :ver RETURNING C.CheckID"),
          dm().MainADOConnection, p);
      // If, say, another computer raised the status from 1 to 2 while the dialog was open, the
      // WHERE matches nothing, done is empty and the stored check stays as it is.
      if (done.IsEmpty())
        MessageService::alarm(QStringLiteral("این چک در این فاصله در رایانه دیگری تغییر کرده است و تغییرات شما ذخیره نشد؛ "
                                             "چک همان گونه که اکنون هست نشان داده می شود"),
                              ErrorMsg);
    }
  }
  // This runs after a cancel or a refused update too, so the list shows what the register holds
  // now.
  if (q.Active()) q.Requery();
  // After an insert checkID is still empty, so the dataset stays where the requery left it.
  if (!checkID.isEmpty()) locate(q, checkID);
}

// Returns false when the question is declined, the check is missing, the dialog is cancelled or
// the database reports an error. A lost connection leaves as an exception instead, so callers must
// be ready for that.
bool TPayment::EditCheck(const QString& CheckID) {
  if (!MessageService::alarm(
          QStringLiteral("با اصلاح چک تمامی اسناد حسابداری و رسید های مربوط به این چک بروز می شوند ادامه می دهید ؟"),
          QuestionMsg))
    return false;
  TADOQuery q;
  // There is no condition on PayID or status here, unlike for opening checks: checks of documents
  // and checks already acted on are corrected this way too.
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT * FROM tbl_Check WHERE CheckID = :id"),
                               dm().MainADOConnection, {{QStringLiteral("id"), code(CheckID)}});
  if (q.IsEmpty()) {
    MessageService::alarm(QStringLiteral("چک انتخاب شده در سیستم وجود ندارد (ممکن است حذف شده باشد)"), ErrorMsg);
    return false;
  }
  const bool issued = PayKind == pkPardakht;
  TfrmPayCheckDaryaft d(PayKind);
  // a correction never changes the check's accounts
  for (QWidget* w : std::initializer_list<QWidget*>{d.lbHesabCode, d.edHesabCode, d.edTarafCode, d.Label12})
    w->setEnabled(false);
  checkDialogHooks(d);
  fillCheckDialog(d, q);
  d.Status = 1;
  d.edCheckNum->setFocus();
  d.exec();
  if (!d.bResult) return false;
  try {
    // The transaction starts only after the dialog has closed, so none stays open while the user
    // types. If Exec throws, Commit is skipped.
    TTransaction tr(dm().MainADOConnection);
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PM_EditCheck"));
    // Of the accounts only the bank's codes are passed; the counter account and the party, whose
    // boxes are disabled above, are not among the arguments.
    call.Arg(QStringLiteral("CheckID"), code(CheckID), QStringLiteral("bigint"))
        .Arg(QStringLiteral("Check_Number"), d.edCheckNum->text().trimmed(), QStringLiteral("text"))
        .Arg(QStringLiteral("Sayad_Number"), d.edSayad->text().trimmed(), QStringLiteral("text"))
        .Arg(QStringLiteral("Check_Money"), orZero(d.edMonay->Value()), QStringLiteral("numeric"))
        .Arg(QStringLiteral("SarResid_Date"), d.edDate->GetDateValue(), QStringLiteral("text"))
        .Arg(QStringLiteral("Sodor_Date"), today(), QStringLiteral("text"))
        .Arg(QStringLiteral("AccountNumber"), d.edHesab_Number->text(), QStringLiteral("text"))
        .Arg(QStringLiteral("BankName"), issued ? d.edBankCodeName->text() : d.edBankName->text(), QStringLiteral("text"))
        .Arg(QStringLiteral("Bank_K"), code(d.edBankCode->KolCode()), QStringLiteral("bigint"))
        .Arg(QStringLiteral("Bank_M"), code(d.edBankCode->MoeenCode()), QStringLiteral("bigint"))
        .Arg(QStringLiteral("Bank_Taf1"), code(d.edBankCode->Taf1Code()), QStringLiteral("bigint"))
        .Arg(QStringLiteral("Bank_Taf2"), code(d.edBankCode->Taf2Code()), QStringLiteral("bigint"))
        .Arg(QStringLiteral("Comment"), d.edComment->text(), QStringLiteral("text"));
    call.Exec();
    tr.Commit();
  } catch (const EConnectionLost&) {
    // Handlers are tried in order, so this one stands first to keep a lost connection from being
    // reported as an ordinary failed operation.
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(QStringLiteral("خطایی در عملیات  رخ داد"), ErrorMsg);
    // the check's dialog is closed: nothing typed is kept
    MessageService::plain(QStringLiteral("متن خطا:   ") + DbErrors::said(e, DbWork::Record));
    return false;
  }
  // Reached only once Commit has returned without an exception.
  MessageService::alarm(QStringLiteral("عملیات  با موفقیت انجام شد"), InfoMsg);
  return true;
}
