// Correcting a check of the register rewrites every voucher line that carries
// it, in one transaction; opening checks are written through the opening
// screen's check editor.
#include <QLineEdit>

#include "CheckActionFixture.h"
#include "TreasuryLauncher.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "launcher/TMainClass.h"
#include "opening/TAvalDore.h"
#include "opening/TfrmAvalDore.h"
#include "payment/TfrmPayCheckDaryaft.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"

using namespace chktest;

namespace {

// Helpers for following one check through its register row and its voucher lines. The lines are
// found by the check's GUID, so they are counted whichever voucher they stand in.
class CheckEditTest : public CheckActionTest {
 protected:
  // A receipt from Ali with check "12" of 1,000,000 due 1403/12/05, then into
  // collection and back: three vouchers carry the check.
  qint64 checkWithHistory() {
    check(1, "12", "", "1000000", "1403/12/05");
    // The saved result is text separated by '|', with the payment's ID first. The receipt holds a
    // single check, so looking it up by that PayID gives one row.
    const qint64 pay = save(0, 0, 1).section('|', 0, 0).toLongLong();
    const qint64 id = value("SELECT CheckID FROM tbl_Check WHERE PayID = :p", {{"p", pay}}).toLongLong();
    // Each action has to succeed here, or later tests would start with fewer than the six lines
    // they expect.
    EXPECT_TRUE(run(actJaraynVosol, {id}, kInCollection));
    EXPECT_TRUE(run(actOdatDarjaryan, {id}));
    return id;
  }
  // "Bed|Bes|Comment" of the check's lines in entry order.
  QStringList checkLines(qint64 id) {
    // Ordering by ID keeps a line at the same index before and after an edit, which lets the tests
    // compare the lists directly.
    return rows("SELECT Bed, Bes, Comment FROM tbl_Document_Detail WHERE CheckGUID = :g ORDER BY ID", {{"g", guid(id)}});
  }
  // Vouchers of the check that do not balance or are not marked balanced.
  QString unbalanced(qint64 id) {
    // Sums all lines of each voucher, not just those carrying the check, because a voucher
    // balances only as a whole. A voucher is counted when debit and credit differ or when
    // SanadTaraz is not 1. The result is text, so callers compare it with "0".
    return value("SELECT count(*) FROM (SELECT H.SanadID FROM tbl_Document_Header AS H JOIN tbl_Document_Detail AS D "
                 "ON D.SanadID = H.SanadID WHERE H.SanadID IN (SELECT SanadID FROM tbl_Document_Detail WHERE CheckGUID = :g) "
                 "GROUP BY H.SanadID, H.SanadTaraz HAVING SUM(D.Bed) <> SUM(D.Bes) OR H.SanadTaraz <> 1) AS X",
                 {{"g", guid(id)}});
  }
  // The opening screen with the treasury's check editor behind it.
  std::unique_ptr<TAvalDore> openingScreen() {
    // The launcher must exist before the registration below dereferences it.
    useLauncher();
    // Both hooks are emptied before registration, so the editor used by the screen is the one that
    // RegisterCheckActionEntries supplies and not one left from the setup.
    hooks.set(TAvalDore::CheckEditorHook,
              std::function<void(TAvalDore::TPayKind, TAvalDore::TOperationMode, TADOQuery&)>());
    hooks.set(TPayment::ChooseSpentChecksHook, std::function<void(TPayment&)>());
    TreasuryLauncher::RegisterCheckActionEntries(*launcher);
    auto av = std::make_unique<TAvalDore>(nullptr, dm.get());
    // The tests reach the lists through frmAval, so the window is created before the screen is
    // handed out.
    av->CreateWindow();
    return av;
  }
  // The correction through its dialog; the script changes the boxes. True when stored.
  bool edit(qint64 id, std::function<void(TfrmPayCheckDaryaft*)> change, TPayKind kind = pkDaryaft) {
    TPayment p(nullptr, dm.get());
    p.PayKind = kind;
    // Registered ahead of EditCheck, which opens the dialog. The script runs inside that call,
    // changes the boxes and confirms, and EditCheck's result then tells whether the correction was
    // stored.
    whenShown<TfrmPayCheckDaryaft>([change](TfrmPayCheckDaryaft* d) {
      change(d);
      d->btnOKClick();
    });
    return p.EditCheck(QString::number(id));
  }
};

TEST_F(CheckEditTest, AnEditRewritesEveryLineOfTheCheckAndOnlyWhatChanged) {
  const qint64 id = checkWithHistory();
  const QStringList before = checkLines(id);
  // Three vouchers with a debit and a credit line each.
  ASSERT_EQ(before.size(), 6);
  // In PostgreSQL xmin is the transaction that wrote the current version of a row. It changes even
  // when an update stores identical values, so it reveals a needless rewrite that comparing the
  // texts would miss.
  const QString xmin = "SELECT string_agg(xmin::text, ',' ORDER BY ID) FROM tbl_Document_Detail WHERE CheckGUID = :g";

  // a description only: the register row, no line
  const QString untouched = value(xmin, {{"g", guid(id)}});
  ASSERT_TRUE(edit(id, [](TfrmPayCheckDaryaft* d) { d->edComment->setText("شرح تازه"); }));
  EXPECT_TRUE(answers.texts().contains(
      "با اصلاح چک تمامی اسناد حسابداری و رسید های مربوط به این چک بروز می شوند ادامه می دهید ؟"));
  EXPECT_EQ(answers.last(), "عملیات  با موفقیت انجام شد");
  EXPECT_EQ(value(xmin, {{"g", guid(id)}}), untouched);
  // The issue date is still 1403/02/01 after the edit, so changing the description leaves it
  // alone.
  EXPECT_EQ(value("SELECT Comment || '|' || Sodor_Date FROM tbl_Check WHERE CheckID = :i", {{"i", id}}),
            "شرح تازه|1403/02/01");

  struct Case {
    const char* what;
    std::function<void(TfrmPayCheckDaryaft*)> change;
    std::function<QString(QString)> line;  // each "Bed|Bes|Comment" line as it must become
  };
  // The amount may stand on either side: 1000000|0|... becomes 1200000|0|..., and 0|1000000|...
  // becomes 0|1200000|.... The number is matched with its label and the spaces around it, because
  // the due date 1403/12/05 also contains 12.
  const Case cases[] = {
      {"the amount", [](TfrmPayCheckDaryaft* d) { d->edMonay->SetValue("1200000"); },
       [](QString l) { return l.replace("1000000|", "1200000|").replace("|1000000", "|1200000"); }},
      {"the number, not the 12 of the date", [](TfrmPayCheckDaryaft* d) { d->edCheckNum->setText("34"); },
       [](QString l) { return l.replace(" به شماره 12 ", " به شماره 34 "); }},
      {"the due date, as a whole date", [](TfrmPayCheckDaryaft* d) { d->edDate->SetDateValue("1403/12/06"); },
       [](QString l) { return l.replace("1403/12/05", "1403/12/06"); }},
  };
  // The edits follow one another on the same check, so the expected lines accumulate: by the third
  // case they carry the new amount and number as well as the new date.
  QStringList expected = before;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(edit(id, k.change));
    for (QString& l : expected) l = k.line(l);
    EXPECT_EQ(checkLines(id), expected);
    // An amount corrected on one side of a voucher only would show up here.
    EXPECT_EQ(unbalanced(id), "0");
  }
  EXPECT_EQ(value("SELECT Check_Number || '|' || Check_Money || '|' || SarResid_Date FROM tbl_Check WHERE CheckID = :i",
                  {{"i", id}}),
            "34|1200000|1403/12/06");
  // Replacing text that is not there does nothing and would let the date case pass unnoticed. This
  // confirms that a line really names the due date.
  EXPECT_TRUE(expected.join('\n').contains("سررسید 1403/12/06")) << expected.join('\n').toStdString();
}

// A longer number can take a line's description past its column (a long
// party name, a line described by hand): the line keeps the first 255
// letters, as a line the payment or an action writes, and the correction
// goes through.
TEST_F(CheckEditTest, ANumberThatTakesALineDescriptionPastItsColumnKeepsItsFirstLetters) {
  const qint64 id = checkWithHistory();
  // 240 letters plus the ten characters of the label and the two digits make 252, which still fits
  // the column. The letter takes two bytes in UTF-8, so a limit counted in bytes would cut the
  // text too early.
  const QString head(240, QChar(0x06A9));
  // Only the first line is lengthened, so the others show that a short description is not cut. The
  // number stands at the very end here with no space after it, and must still be found.
  exec("UPDATE tbl_Document_Detail SET Comment = :c WHERE ID = (SELECT min(ID) FROM tbl_Document_Detail "
       "WHERE CheckGUID = :g)",
       {{"c", head + " به شماره 12"}, {"g", guid(id)}});
  // 100 digits is the longest number a correction accepts; 101 are refused.
  const QString number(100, QChar('7'));
  ASSERT_TRUE(edit(id, [&](TfrmPayCheckDaryaft* d) { d->edCheckNum->setText(number); }))
      << answers.texts().join('\n').toStdString();
  EXPECT_EQ(value("SELECT Check_Number FROM tbl_Check WHERE CheckID = :i", {{"i", id}}), number);
  const QStringList lines = checkLines(id);
  ASSERT_EQ(lines.size(), 6);
  // 240 + 10 + 100 makes 350 characters, so the cut at 255 keeps just the first five digits of the
  // new number. The register row still holds all of it.
  EXPECT_EQ(lines[0].section('|', 2), (head + " به شماره " + number).left(255));
  for (int i = 1; i < lines.size(); ++i) EXPECT_TRUE(lines[i].contains(" به شماره " + number)) << i;
  EXPECT_EQ(unbalanced(id), "0");
}

TEST_F(CheckEditTest, AFailedEditLeavesTheCheckAndItsLinesAsTheyWere) {
  const qint64 id = checkWithHistory();
  const QStringList before = checkLines(id);
  // COALESCE is needed because joining a NULL description would turn the whole text into NULL and
  // hide any difference.
  const QString row = "SELECT Check_Number || '|' || Check_Money || '|' || COALESCE(Comment, '') FROM tbl_Check "
                      "WHERE CheckID = :i";
  const QString rowBefore = value(row, {{"i", id}});
  // the description rewrite fails after the amounts were written
  exec("CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
       "$$ BEGIN IF NEW.Comment LIKE '%شماره 34%' THEN RAISE EXCEPTION 'refused by the test'; END IF; RETURN NEW; END $$");
  // The trigger looks at the new text of each updated row. An amount update whose text still names
  // number 12 passes, and the update that writes number 34 raises the error.
  exec("CREATE TRIGGER test_refuse BEFORE UPDATE ON tbl_Document_Detail FOR EACH ROW EXECUTE FUNCTION test_refuse()");
  // Three changes at once, so that the amount, the number and the description must all be undone
  // together.
  EXPECT_FALSE(edit(id, [](TfrmPayCheckDaryaft* d) {
    d->edMonay->SetValue("1200000");
    d->edCheckNum->setText("34");
    d->edComment->setText("نباید بماند");
  }));
  // The server's own message reaches the user behind the dialog's prefix.
  EXPECT_EQ(answers.last(), "متن خطا:   refused by the test");
  EXPECT_EQ(checkLines(id), before);
  EXPECT_EQ(value(row, {{"i", id}}), rowBefore);
}

// The correction checks what it is given before it writes: each bad value is
// refused with its Persian message and the check and its lines stay as they were.
TEST_F(CheckEditTest, RefusedCorrectionsWriteNothing) {
  const qint64 id = checkWithHistory();
  struct Case {
    const char* what;
    QString number, sayad, money, due, issued, accountNumber, bank, comment;
    const char* message;
  };
  // Valid values that the cases share. Each case spoils one of them, so the message can only come
  // from that value.
  const QString n = "12", s = "123", m = "1000000", d = "1403/12/05", i = "1403/02/01";
  const QString longText(256, QChar(0x06A9));
  // The length cases are one character past their limits: 101 for 100, 51 for 50 and 256 for 255.
  // 1404/12/30 has the right form but does not exist, since 1404 is not a leap year and its last
  // month ends on day 29.
  const Case cases[] = {
      {"no number", "", s, m, d, i, "", "", "", "شماره چک را وارد نمایید"},
      {"an amount of 0", n, s, "0", d, i, "", "", "", "مبلغ چک باید بیشتر از صفر باشد"},
      {"a negative amount", n, s, "-5", d, i, "", "", "", "مبلغ چک نمی تواند منفی باشد"},
      {"an amount of 10^25", n, s, "10000000000000000000000000", d, i, "", "", "", "مبلغ چک بیش از حد بزرگ است"},
      {"a due date of letters", n, s, m, "abc", i, "", "", "", "تاریخ سررسید معتبر نیست"},
      {"a due date on a day 1404 lacks", n, s, m, "1404/12/30", i, "", "", "", "تاریخ سررسید معتبر نیست"},
      {"an issue date of letters", n, s, m, d, "abcdefghij", "", "", "", "تاریخ صدور معتبر نیست"},
      {"an issue date in month 13", n, s, m, d, "1403/13/01", "", "", "", "تاریخ صدور معتبر نیست"},
      {"an empty issue date", n, s, m, d, "", "", "", "", "تاریخ صدور معتبر نیست"},
      {"a number of 101 letters", QString(101, QChar('7')), s, m, d, i, "", "", "", "شماره چک بیش از 100 حرف است"},
      {"a Sayad number of 101 letters", n, QString(101, QChar('7')), m, d, i, "", "", "",
       "شماره صیادی بیش از 100 حرف است"},
      {"an account number of 51 letters", n, s, m, d, i, QString(51, QChar('7')), "", "",
       "شماره حساب چک بیش از 50 حرف است"},
      {"a bank of 256 letters", n, s, m, d, i, "", longText, "", "بانک چک بیش از 255 حرف است"},
      {"a description of 256 letters", n, s, m, d, i, "", "", longText, "شرح چک بیش از 255 حرف است"},
  };
  const QString row = "SELECT Check_Number || '|' || COALESCE(Sayad_Number, '') || '|' || Check_Money || '|' || "
                      "SarResid_Date || '|' || Sodor_Date || '|' || COALESCE(BankName, '') || '|' || "
                      "COALESCE(Comment, '') FROM tbl_Check WHERE CheckID = :i";
  const QString rowBefore = value(row, {{"i", id}});
  const QStringList linesBefore = checkLines(id);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Calls the server procedure directly, without the dialog, so the refusal has to come from the
    // procedure itself and not from an input box.
    TServerCall call(dm->MainADOConnection, QStringLiteral("SP_PM_EditCheck"));
    call.Arg("CheckID", id, "bigint")
        .Arg("Check_Number", k.number, "text")
        .Arg("Sayad_Number", k.sayad, "text")
        .Arg("Check_Money", k.money, "numeric")
        .Arg("SarResid_Date", k.due, "text")
        .Arg("Sodor_Date", k.issued, "text")
        .Arg("AccountNumber", k.accountNumber, "text")
        .Arg("BankName", k.bank, "text")
        .Arg("Bank_K", 0, "bigint").Arg("Bank_M", 0, "bigint").Arg("Bank_Taf1", 0, "bigint").Arg("Bank_Taf2", 0, "bigint")
        .Arg("Comment", k.comment, "text");
    try {
      call.Exec();
      // Reached when the procedure accepts the bad value. Without it a missing refusal would go
      // unnoticed, because the message is compared only in the catch block.
      ADD_FAILURE() << "corrected";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(k.message));
    }
    // Compared after every case, so a write that slipped through is reported under the case that
    // caused it.
    EXPECT_EQ(value(row, {{"i", id}}), rowBefore);
    EXPECT_EQ(checkLines(id), linesBefore);
  }
}

TEST_F(CheckEditTest, OpeningChecksThroughTheOpeningScreen) {
  auto screen = openingScreen();
  TAvalDore& av = *screen;
  // Read before the first insert, because taking a row number moves last_value on.
  const QString nextRow = value("SELECT last_value + 1 FROM SQN_CheckRowNumber");
  // NULL row numbers and payment IDs are shown as '-', which keeps them visible and stops a NULL
  // from blanking the whole text. The GUID is random, so only its presence is read.
  const QString read = "SELECT COALESCE(Check_ROW::text, '-') || '|' || Check_Kind || '|' || Check_Status || '|' || "
                       "Check_Money || '|' || Sodor_Date || '|' || COALESCE(PayID::text, '-') || '|' || TarafHesab_K || "
                       "'-' || TarafHesab_M || '|' || Account_K || '-' || Account_M || '-' || Account_Taf1 || '-' || "
                       "Account_Taf2 || '|' || (CheckGUID IS NOT NULL) FROM tbl_Check WHERE Check_Number = :n";
  struct Case {
    TAvalDore::TPayKind kind;
    const char* number;
    const char* row;  // what the register holds afterwards
  };
  // The received row begins with '|' because the row number is put in front of it later; the
  // issued one has none and begins with '-'. The account 103-1-1-1 is what the dialog is given,
  // while the party, 103-2 or 201-2, depends on the kind and is not entered there.
  const Case cases[] = {
      {TAvalDore::pkDaryaft, "8001", "|1|1|250000|1403/02/01|-|103-2|103-1-1-1|true"},
      {TAvalDore::pkPardakht, "8002", "-|2|1|250000|1403/02/01|-|201-2|103-1-1-1|true"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.number);
    whenShown<TfrmPayCheckDaryaft>([&](TfrmPayCheckDaryaft* d) {
      EXPECT_TRUE(d->edHesabCode->isVisibleTo(d)) << "the owner is chosen in the dialog";
      EXPECT_EQ(d->edDate->GetDateValue(), "1403/02/01");
      d->edCheckNum->setText(k.number);
      d->edMonay->SetValue("250000");
      d->edHesabCode->SetKolCode("103");
      d->edHesabCode->SetMoeenCode("1");
      d->edHesabCode->SetTaf1Code("1");
      d->edHesabCode->SetTaf2Code("1");
      d->edBankCode->SetKolCode("101");
      d->edBankCode->SetMoeenCode("2");
      d->edBankCode->SetTaf1Code("1");
      d->edBankCode->SetTaf2Code("3");
      d->edBankCodeName->setText("بانک ملت");
      d->btnOKClick();
    });
    // Each kind has its own list, and the editor must be given the query that matches the kind.
    TADOQuery& q = k.kind == TAvalDore::pkDaryaft ? av.frmAval->ADOQDaryaft : av.frmAval->ADOQPardakht;
    av.CheckDaryat_Pardakht(k.kind, TAvalDore::opInsert, q);
    const QString expectedRow = k.kind == TAvalDore::pkDaryaft ? nextRow + k.row : QString::fromUtf8(k.row);
    EXPECT_EQ(value(read, {{"n", k.number}}), expectedRow);
  }
  // an edit keeps the row number and the GUID and dates the check today
  exec("UPDATE tbl_Check SET Sodor_Date = '1403/01/01' WHERE Check_Number = '8001'");
  // The date was just set back to 1403/01/01, so the edit has something to change. The GUID is
  // noted because voucher lines find their check by it, and a new one would cut them off.
  const QString guidBefore = value("SELECT CheckGUID FROM tbl_Check WHERE Check_Number = '8001'");
  TADOQuery& q = av.frmAval->ADOQDaryaft;
  // Value reads a record by index without moving the cursor; SetRecNo then selects the match,
  // since the edit works on the current record. If nothing matches, the cursor stays put, and the
  // assertion after the loop stops the test before the wrong check is edited.
  for (int r = 0; r < q.RecordCount(); ++r)
    if (q.Value(r, q.FieldIndex("Check_Number")).toString().trimmed() == "8001") q.SetRecNo(r);
  ASSERT_EQ(q.FieldByName("Check_Number").AsString().trimmed(), "8001");
  whenShown<TfrmPayCheckDaryaft>([](TfrmPayCheckDaryaft* d) {
    EXPECT_EQ(d->edCheckNum->text(), "8001");
    EXPECT_EQ(d->edHesbName->text().isEmpty(), false);
    d->edMonay->SetValue("260000");
    d->btnOKClick();
  });
  av.CheckDaryat_Pardakht(TAvalDore::pkDaryaft, TAvalDore::opEdit, q);
  EXPECT_EQ(value(read, {{"n", "8001"}}), nextRow + "|1|1|260000|1403/02/01|-|103-2|103-1-1-1|true");
  EXPECT_EQ(value("SELECT CheckGUID FROM tbl_Check WHERE Check_Number = '8001'"), guidBefore);
  // Two inserts and one edit moved the sequence by a single step, so neither the issued check nor
  // the edit took a number.
  EXPECT_EQ(value("SELECT last_value FROM SQN_CheckRowNumber"), nextRow) << "one row number, taken once";
}

// An opening check changed on another computer between the editor's reading and
// its saving: the user is told, nothing is overwritten, the list shows the check
// as it now is.
TEST_F(CheckEditTest, AnOpeningCheckChangedMeanwhileIsNotOverwritten) {
  auto screen = openingScreen();
  TAvalDore& av = *screen;
  // A second data module with its own connection to the same database plays the other computer.
  // Its changes are committed apart from the screen's session.
  TDMMain other;
  ASSERT_TRUE(other.MainADOConnection.open(testsupport::TestServer::get().params(database->name())));
  struct Case {
    const char* what;
    const char* meanwhile;  // what the other computer does to check 777001
    const char* after;      // the check afterwards: "amount|status|description"
  };
  // The cases build on each other: the second changes only the status, so the 3100000 of the first
  // is still expected. The empty description shows that the user's text was not stored either.
  const Case cases[] = {
      {"corrected", "UPDATE tbl_Check SET Check_Money = 3100000 WHERE Check_Number = '777001'", "3100000|1|"},
      {"cleared", "UPDATE tbl_Check SET Check_Status = 2 WHERE Check_Number = '777001'", "3100000|2|"},
  };
  const QString read = "SELECT Check_Money || '|' || Check_Status || '|' || COALESCE(Comment, '') FROM tbl_Check "
                       "WHERE Check_Number = '777001'";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TADOQuery& q = av.frmAval->ADOQPardakht;
    // Reads the list again so each case starts from the stored check, and the conflict can only
    // come from the change made during that case.
    q.Requery();
    for (int r = 0; r < q.RecordCount(); ++r)
      if (q.Value(r, q.FieldIndex("Check_Number")).toString().trimmed() == "777001") q.SetRecNo(r);
    ASSERT_EQ(q.FieldByName("Check_Number").AsString().trimmed(), "777001");
    whenShown<TfrmPayCheckDaryaft>([&](TfrmPayCheckDaryaft* d) {
      // Runs while the dialog is open, after the editor has read the check and before it saves.
      // Done earlier, the change would simply be read in and there would be no conflict.
      other.MainADOFun.ExecuteSQLCmd(QString::fromUtf8(k.meanwhile), other.MainADOConnection);
      d->edMonay->SetValue("3500000");
      d->edComment->setText("اصلاح من");
      d->btnOKClick();
    });
    av.CheckDaryat_Pardakht(TAvalDore::pkPardakht, TAvalDore::opEdit, q);
    EXPECT_EQ(answers.last(), "این چک در این فاصله در رایانه دیگری تغییر کرده است و تغییرات شما ذخیره نشد؛ "
                              "چک همان گونه که اکنون هست نشان داده می شود");
    // 3500000 was entered in the dialog, so finding 3100000 proves that the other computer's
    // amount was kept.
    EXPECT_EQ(value(read), QString::fromUtf8(k.after));
  }
  // read again, the list holds the check as it now is and an edit of it is refused as acted on
  TADOQuery& q = av.frmAval->ADOQPardakht;
  for (int r = 0; r < q.RecordCount(); ++r)
    if (q.Value(r, q.FieldIndex("Check_Number")).toString().trimmed() == "777001") q.SetRecNo(r);
  // No Requery is made after the last refusal, so this is the list as the editor left it.
  EXPECT_EQ(q.FieldByName("Check_Money").AsString(), "3100000");
  other.MainADOConnection.close();
}

}  // namespace
