// The receipt and payment server functions as the document window calls them:
// the save with its check register rows and voucher, reload, edit, delete, the
// refusals that leave nothing written, and two connections at once.

#include "PaymentFixture.h"
#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/TADOConnection.h"
#include "db/Transaction.h"

using paytest::PaymentTest;

namespace {

// Works on the fixture's scratch tables: cash(), check() and spend() put lines there, save() turns
// them into a document and answers "PayID|voucher number", fill() loads a saved document back, and
// remove() deletes it. Tests then compare the register, the voucher and the leftover scratch lines
// with literal rows joined by '|'. The first argument of cash() and check() is the kind of
// document the line belongs to, 1 for a receipt and 2 for a payment, and it has to agree with the
// kind given to save().
class PaymentServerTest : public PaymentTest {
 protected:
  // The receipt of the main road: cash 5,000,000, card 2,000,000, received
  // checks 3,000,000 and 4,000,000, discount 100,000.
  QString saveMainRoad() {
    // The lines and the discount add up to 5,000,000 + 2,000,000 + 3,000,000 + 4,000,000 + 100,000
    // = 14,100,000, the voucher total expected on each side. Changing an amount here means
    // changing the literals in the test that calls this.
    cash(1, 1, 101, 1, 0, 0, "5000000");
    cash(1, 2, 101, 2, 1, seeded::kBankMellat, "2000000");
    check(1, "00123", "1001", "3000000");
    // The only check here with a due date of its own; 00123 takes the helper's default, which
    // turns up as 1403/03/10 in its voucher comment.
    check(1, "00124", "1002", "4000000", "1403/04/10");
    return save(0, 0, 1, Party(), "100000");
  }
};

TEST_F(PaymentServerTest, SaveReloadEditAndDeleteAReceipt) {
  const QString saved = saveMainRoad();
  // The part before the bar is the PayID and the part after it the voucher number, so "3|6" gives
  // id 3. Two payment headers are seeded, which makes 3 the first new id.
  const qint64 id = saved.section('|', 0, 0).toLongLong();
  EXPECT_EQ(saved, "3|6");
  EXPECT_EQ(rows("SELECT PayKind, Discont, Kol, Moeen, Taf1, Taf2, UserID_REG FROM tbl_Payment_Header WHERE PayID = :p",
                 {{"p", id}}),
            QStringList{"1|100000|103|1|1|1|1"});
  EXPECT_EQ(rows("SELECT CashKind, Cash_Money FROM tbl_Payment_Detail WHERE PayID = :p ORDER BY ID", {{"p", id}}),
            (QStringList{"1|5000000", "2|2000000"}));
  // two register rows: new, with new GUIDs and consecutive rows after the seeded ones
  const QStringList checks = rows("SELECT Check_Number, Check_Kind, Check_Status, Check_ROW, CheckGUID, Active "
                                  "FROM tbl_Check WHERE PayID = :p ORDER BY CheckID",
                                  {{"p", id}});
  // An assertion that stops the test, because the lines below index checks[0] and checks[1].
  ASSERT_EQ(checks.size(), 2);
  EXPECT_EQ(checks[0].section('|', 0, 3), "00123|1|1|3");
  EXPECT_EQ(checks[1].section('|', 0, 3), "00124|1|1|4");
  const QString g1 = checks[0].section('|', 4, 4), g2 = checks[1].section('|', 4, 4);
  // The GUIDs are read back and compared with each other, not with literals; g1 and g2 are then
  // used to follow the same two checks through the voucher, the reload, the edit and the delete.
  EXPECT_EQ(g1.toLongLong() + 1, g2.toLongLong());
  EXPECT_GT(g1.toLongLong(), 3) << "GUIDs come after the seeded checks'";
  // one balanced kind-3 voucher; both lines of a check carry its GUID
  EXPECT_EQ(rows("SELECT H.SanadKind, H.Editable, H.Sanad_Date, SUM(D.Bed), SUM(D.Bes) FROM tbl_Document_Header AS H "
                 "JOIN tbl_Document_Detail AS D ON D.SanadID = H.SanadID WHERE H.PayID = :p GROUP BY 1, 2, 3",
                 {{"p", id}}),
            QStringList{"3|0|1403/02/01|14100000|14100000"});
  // Each line is posted as a pair: the account that receives is debited, then the party 103-1-1-1
  // is credited with the same amount. The discount follows the same pattern, 100,000 debited to
  // 401-3 and credited to the party. The last field is the check's GUID and stays empty on the
  // cash, card and discount lines.
  EXPECT_EQ(voucherLines(id),
            (QStringList{"101-1-0-0|5000000|0|", "103-1-1-1|0|5000000|", "101-2-1-3|2000000|0|",
                         "103-1-1-1|0|2000000|", "103-2-0-0|3000000|0|" + g1, "103-1-1-1|0|3000000|" + g1,
                         "103-2-0-0|4000000|0|" + g2, "103-1-1-1|0|4000000|" + g2, "401-3-0-0|100000|0|",
                         "103-1-1-1|0|100000|"}));
  // the check history reads its lines; they name the party by its own name,
  // not by its chart path
  EXPECT_EQ(value("SELECT D.Comment FROM tbl_Document_Detail AS D WHERE D.CheckGUID = :g AND D.Bed > 0",
                  {{"g", g1.toLongLong()}}),
            "دریافت چک به شماره 00123 سررسید 1403/03/10 علی رضایی");
  // A successful save empties the scratch tables, so the lines compared after fill() can only come
  // from the saved document.
  EXPECT_EQ(scratchRows(), 0);

  // reload: the same lines
  fill(id);
  EXPECT_EQ(rows("SELECT PayKind, CashKind, CashMoney FROM " + cashSql + " ORDER BY ID"),
            (QStringList{"1|1|5000000", "1|2|2000000"}));
  EXPECT_EQ(rows("SELECT CheckGUID, Check_Number, Check_Money, Check_Status, CALCStatus FROM " + checkSql + " ORDER BY ID"),
            (QStringList{g1 + "|00123|3000000|1|در صندوق", g2 + "|00124|4000000|1|در صندوق"}));

  // an edit keeps the id, the voucher number, the GUIDs and the registering stamps
  exec("UPDATE " + cashSql + " SET CashMoney = 6000000 WHERE CashKind = 1");
  // Mode 1 with an id edits that document, where mode 0 with id 0 made a new one. The date and the
  // user differ from the first save, so the next checks can tell which stamps move (edit user 7,
  // new dates) and which stay (registering user 1).
  EXPECT_EQ(save(1, id, 1, Party(), "100000", "1403/02/03", 7), "3|6");
  EXPECT_EQ(rows("SELECT UserID_REG, UserID_Edit, PayDate FROM tbl_Payment_Header WHERE PayID = :p", {{"p", id}}),
            QStringList{"1|7|1403/02/03"});
  // The checks keep their GUIDs and their rows 3 and 4, while Sodor_Date follows the document's
  // new date.
  EXPECT_EQ(rows("SELECT CheckGUID, Check_ROW, Sodor_Date FROM tbl_Check WHERE PayID = :p ORDER BY CheckID", {{"p", id}}),
            (QStringList{g1 + "|3|1403/02/03", g2 + "|4|1403/02/03"}));
  // Raising the cash line from 5,000,000 to 6,000,000 lifts the debit side from 14,100,000 to
  // 15,100,000. A voucher that kept its old lines beside the new ones would show a larger sum.
  EXPECT_EQ(value("SELECT SUM(D.Bed) FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H "
                  "ON H.SanadID = D.SanadID WHERE H.PayID = :p",
                  {{"p", id}}),
            "15100000");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE PayID = :p", {{"p", id}}), "1");

  // delete: everything goes, the record stays
  remove(id);
  // The four counts are the document's header, cash lines, own checks and voucher, in that order;
  // the two refused deletes further down show 1/1/0/1 and 1/0/1/1.
  EXPECT_EQ(footprint(id), "0/0/0/0");
  // Searched by GUID and not through the voucher header, since a join on a header that is gone
  // would hide detail lines left behind.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail WHERE CheckGUID IN (:a, :b)",
                  {{"a", g1.toLongLong()}, {"b", g2.toLongLong()}}),
            "0");
  EXPECT_EQ(rows("SELECT PayID, PayKind, YearCode, UserID_Delete, Date_Delete, Time_Delete FROM tbl_Payment_DeleteLog"),
            QStringList{"3|1|1|1|1403/02/05|12:00"});
}

TEST_F(PaymentServerTest, APaymentEndorsesItsSpentCheckAndCannotBeDeleted) {
  spend(1);  // the seeded received check 123456, in the cash box
  // The last argument is the fee of the card line. It gets a voucher pair of its own, 5,000
  // debited to 601-3 and credited to the bank account, and the party is not charged with it.
  cash(2, 2, 101, 2, 1, seeded::kBankMellat, "1000000", "5000");
  const qint64 id = save(0, 0, 2, {201, 1, 1, seeded::kPartyAlpha}).section('|', 0, 0).toLongLong();
  // Spending updates the seeded register row and adds none: status 4, the payment's id in
  // PayID_Vagozary, the receiving party's account in the ACT columns and the document's date as
  // the action date.
  EXPECT_EQ(rows("SELECT Check_Status, PayID_Vagozary = :p, ACT_K, ACT_M, ACT_T1, ACT_T2, ActionDate FROM tbl_Check "
                 "WHERE Check_ROW = 1",
                 {{"p", id}}),
            QStringList{"4|true|201|1|1|2|1403/02/01"});
  const QString guid = value("SELECT CheckGUID FROM tbl_Check WHERE Check_ROW = 1");
  // The sides are the reverse of a receipt: the bank or the checks account is credited and the
  // party 201-1-1-2 debited. Only the two lines of the spent check, worth 900,000, carry its GUID.
  EXPECT_EQ(voucherLines(id),
            (QStringList{"101-2-1-3|0|1000000|", "201-1-1-2|1000000|0|", "601-3-0-0|5000|0|", "101-2-1-3|0|5000|",
                         "201-1-1-2|900000|0|" + guid, "103-2-0-0|0|900000|" + guid}));
  // reloaded, the spent check shows with its status
  fill(id);
  EXPECT_EQ(rows("SELECT CheckGUID, Check_Status, CALCStatus FROM " + spentSql), QStringList{guid + "|4|واگذاری"});
  // With the reloaded lines gone from the scratch tables, the refusal has to rest on what the
  // register says about the check.
  exec("DELETE FROM " + spentSql);
  exec("DELETE FROM " + cashSql);
  try {
    remove(id);
    ADD_FAILURE() << "a payment with spent checks was deleted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(),
              "در این رسید چکهای واگذاری وجود دارد امکان حذف رسید نمی باشد از عودت چک های واگذاری استفاده نمایید");
  }
  // The third count is 0 although a check was spent: that check belongs to the receipt that
  // brought it in and is tied to this payment only through PayID_Vagozary.
  EXPECT_EQ(footprint(id), "1/1/0/1");
  EXPECT_EQ(value("SELECT Check_Status FROM tbl_Check WHERE Check_ROW = 1"), "4");
}

TEST_F(PaymentServerTest, AReceiptTakesOnlyLinesOfItsOwnKind) {
  // an unsaved payment left a spent check and a cash line behind
  spend(1);
  // A line of kind 2 beside the receipt's own line of kind 1. Only the 500 may reach the receipt,
  // and the spent check must keep status 1 with no paying document.
  cash(2, 1, 101, 1, 0, 0, "700");
  cash(1, 1, 101, 1, 0, 0, "500");
  const qint64 id = save(0, 0, 1).section('|', 0, 0).toLongLong();
  EXPECT_EQ(rows("SELECT Cash_Money FROM tbl_Payment_Detail WHERE PayID = :p", {{"p", id}}), QStringList{"500"});
  EXPECT_EQ(value("SELECT Check_Status || '/' || COALESCE(PayID_Vagozary::text, '-') FROM tbl_Check WHERE Check_ROW = 1"),
            "1/-");
  // The lines of the other kind are cleared as well, though they were not saved, so they cannot
  // turn up in a later document.
  EXPECT_EQ(scratchRows(), 0);
}

// Each case: what is in the scratch tables and what the save is asked; it is
// refused with the text and writes nothing (the scratch tables keep their lines).
// Texts too long for the register come from scratch tables of wider columns (a
// computer's tables made by another version of the program).
TEST_F(PaymentServerTest, RefusedSavesWriteNothing) {
  // The two members with defaults come last, so most cases can leave them out. A case that names
  // no discount is saved with 5, one that names no comment with an empty one.
  struct Case {
    const char* name;
    // Kept as a function and run inside the case's own transaction, so whatever it inserts,
    // updates or alters is undone before the next case.
    std::function<void()> lines;
    int kind;
    Party party;
    QString date;
    QString error;
    QString discount = QStringLiteral("5");
    QString comment = QString();
  };
  const Party ali;
  // PostgreSQL rolls back ALTER TABLE like any other statement, so a widened column returns to its
  // own type when the case ends.
  const QString wide = "ALTER TABLE %1 ALTER COLUMN %2 TYPE text";
  auto widen = [this, wide](const QString& table, const QStringList& columns) {
    for (const QString& c : columns) exec(wide.arg(table, c));
  };
  // A valid line, so that the only thing wrong is the date, party, discount or description the
  // case passes to the save.
  auto cash10 = [this] { cash(1, 1, 101, 1, 0, 0, "10"); };
  // The first check is valid and the second takes the date under test, which is why the expected
  // texts name row 2: the check must look past the first row and report the right one.
  auto checkDue = [this](const QString& due) {
    return [this, due] {
      check(1, "901", "", "10", "1403/03/10");
      check(1, "902", "", "10", due);
    };
  };
  // The column is widened first, then a short check is inserted and its text stretched by the
  // UPDATE. The inner function copies the column and length, because it runs long after this call
  // has returned. The letter takes two bytes in UTF-8, so the limit being tested counts letters
  // and not bytes.
  auto longCheck = [this, widen](const QString& column, int length) {
    return [this, widen, column, length] {
      widen(checkSql, {column});
      check(1, "903", "", "10");
      exec("UPDATE " + checkSql + " SET " + column + " = repeat('ک', :n)", {{"n", length}});
    };
  };
  // Cases on length sit one past the limit: 101 for 100, 256 for 255, 51 for 50 and 501 for 500.
  // Each case should break one rule only, since the whole message is compared and a second fault
  // could be reported first.
  const QList<Case> cases = {
      {"no line", [] {}, 1, ali, "1403/02/01", "هیچ دریافت و پرداختی ثبت نشده است!"},
      {"a check on a missing account", [this] { check(1, "555", "", "3000000", "1403/03/10", 999, 9); }, 1, ali,
       "1403/02/01", "حساب 999-9-0-0 (طرف حساب چک) وجود ندارد"},
      {"a party that does not exist", cash10, 1, {103, 1, 1, 99}, "1403/02/01", "حساب معتبر نیست"},
      // the document's date: a whole Solar date of the year
      {"a date outside the year", cash10, 1, ali, "1402/12/01", "تاریخ رسید در محدوده سال مالی نیست"},
      {"an empty date", cash10, 1, ali, "", "تاریخ رسید معتبر نیست"},
      {"a date of letters", cash10, 1, ali, "abc", "تاریخ رسید معتبر نیست"},
      {"a thirteenth month", cash10, 1, ali, "1403/13/01", "تاریخ رسید معتبر نیست"},
      {"a date without its zeros", cash10, 1, ali, "1403/2/1", "تاریخ رسید معتبر نیست"},
      // a check's due date: a whole Solar date of any year, named by its row
      {"an empty due date", checkDue(""), 1, ali, "1403/02/01", "تاریخ سررسید ردیف 2 معتبر نیست"},
      {"a due date of letters", checkDue("abc"), 1, ali, "1403/02/01", "تاریخ سررسید ردیف 2 معتبر نیست"},
      {"a due date in month 13", checkDue("1403/13/01"), 1, ali, "1403/02/01", "تاریخ سررسید ردیف 2 معتبر نیست"},
      {"a due date on a day 1404 lacks", checkDue("1404/12/30"), 1, ali, "1403/02/01",
       "تاریخ سررسید ردیف 2 معتبر نیست"},
      // amounts above zero that fit
      {"a check without number", [this] { check(1, "", "", "10"); }, 1, ali, "1403/02/01",
       "شماره چک ردیف 1 را وارد نمایید"},
      {"a check of 0", [this] { check(1, "77", "", "0"); }, 1, ali, "1403/02/01",
       "مبلغ چک ردیف 1 باید بیشتر از صفر باشد"},
      {"a negative check", [this] { check(1, "77", "", "-10"); }, 1, ali, "1403/02/01",
       "مبلغ چک ردیف 1 نمی تواند منفی باشد"},
      {"a cash line of 0", [this] { cash(1, 1, 101, 1, 0, 0, "0"); }, 1, ali, "1403/02/01",
       "مبلغ نقدی ردیف 1 باید بیشتر از صفر باشد"},
      {"a negative card line, the second", [this] {
         // The first card line is valid, so the message must name row 2 and not merely the first
         // card line.
         cash(1, 2, 101, 2, 1, seeded::kBankMellat, "10");
         cash(1, 2, 101, 2, 1, seeded::kBankMellat, "-10");
       }, 1, ali, "1403/02/01", "مبلغ کارت ردیف 2 نمی تواند منفی باشد"},
      {"a negative fee", [this] { cash(2, 2, 101, 2, 1, seeded::kBankMellat, "10", "-1"); }, 2, {201, 1, 1, 2},
       "1403/02/01", "کارمزد ردیف 1 نمی تواند منفی باشد"},
      {"a negative discount", cash10, 1, ali, "1403/02/01", "تخفیف نمی تواند منفی باشد", "-1"},
      {"a discount of 10^25", cash10, 1, ali, "1403/02/01", "تخفیف بیش از حد بزرگ است", "10000000000000000000000000"},
      // texts that fit their columns, never cut
      {"a check number of 101 letters", longCheck("Check_Number", 101), 1, ali, "1403/02/01",
       "شماره چک ردیف 1 بیش از 100 حرف است"},
      {"a Sayad number of 101 letters", longCheck("Sayad_Number", 101), 1, ali, "1403/02/01",
       "شماره صیادی ردیف 1 بیش از 100 حرف است"},
      {"a bank of 256 letters", longCheck("BankName", 256), 1, ali, "1403/02/01", "بانک چک ردیف 1 بیش از 255 حرف است"},
      {"a check's description of 256 letters", longCheck("Comment", 256), 1, ali, "1403/02/01",
       "شرح چک ردیف 1 بیش از 255 حرف است"},
      {"a cash line's description of 256 letters", [this, widen] {
         widen(cashSql, {"Comment"});
         cash(1, 1, 101, 1, 0, 0, "10");
         exec("UPDATE " + cashSql + " SET Comment = repeat('ک', 256)");
       }, 1, ali, "1403/02/01", "توضیحات ردیف 1 بیش از 255 حرف است"},
      {"a deposit number of 51 letters", [this, widen] {
         widen(cashSql, {"FishNum"});
         cash(1, 1, 101, 1, 0, 0, "10");
         exec("UPDATE " + cashSql + " SET FishNum = repeat('1', 51)");
       }, 1, ali, "1403/02/01", "شماره فیش ردیف 1 بیش از 50 حرف است"},
      {"a description of 501 letters", cash10, 1, ali, "1403/02/01", "شرح سند بیش از 500 حرف است", "0",
       QString(501, QChar(0x06A9))},
      {"a spent check already spent", [this] {
         // The check gets status 2 in the register before it is put among the spent lines, so the
         // refusal depends on the register's status when the payment is saved.
         exec("UPDATE tbl_Check SET Check_Status = 2 WHERE Check_ROW = 1");
         spend(1);
       }, 2, {201, 1, 1, 2}, "1403/02/01", "چک شماره 123456 قابل واگذاری نیست"},
      {"the discount role left at 0", [this] {
         // The discount stays at its default of 5, so the voucher needs a discount line and with
         // it the account of the SaleDiscont role, which the next statement sets to 0.
         cash(1, 1, 101, 1, 0, 0, "10");
         exec("UPDATE tbl_AccSetting SET KolCode = 0 WHERE KindCode = 'SaleDiscont'");
       }, 1, ali, "1403/02/01", "حساب سیستمی «تخفیفات فروش» تعیین نشده است؛ آن را در منوی تنظیمات، پنجره «تنظیم کدهای حسابداری» تعیین کنید"},
  };
  // Counts five tables into one string, so a single comparison covers headers, cash lines, checks,
  // vouchers and voucher lines.
  const QString count = "SELECT (SELECT count(*) FROM tbl_Payment_Header) || '/' || (SELECT count(*) FROM "
                        "tbl_Payment_Detail) || '/' || (SELECT count(*) FROM tbl_Check) || '/' || (SELECT count(*) "
                        "FROM tbl_Document_Header) || '/' || (SELECT count(*) FROM tbl_Document_Detail)";
  const QString before = value(count);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("BEGIN");
    c.lines();
    const int lines = scratchRows();
    // After an error PostgreSQL refuses further statements in the transaction until it is rolled
    // back. Returning to this savepoint makes the connection usable again and still keeps the
    // lines the case has set up.
    exec("SAVEPOINT refused");
    try {
      // The save runs on the fixture's own connection, the one holding the open transaction.
      // Another connection would not see the uncommitted lines or the altered columns.
      saveOn(*fixture, 0, 0, c.kind, c.party, c.discount, cashTable, checkTable, spentTable, c.date, 0, 1,
             c.comment);
      ADD_FAILURE() << "saved";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), c.error);
      // SQLSTATE class 23 is the integrity constraint class. It separates a deliberate refusal
      // from other failures such as a text too long for its column, which PostgreSQL reports in
      // class 22.
      EXPECT_EQ(e.sqlState().left(2), "23") << e.sqlState().toStdString();
    }
    exec("ROLLBACK TO SAVEPOINT refused");
    EXPECT_EQ(scratchRows(), lines) << "the scratch tables keep what the user typed";
    exec("ROLLBACK");
    // Counted after the transaction is gone, so a difference would mean that something was written
    // outside it.
    EXPECT_EQ(value(count), before);
  }
}

// A description as long as the header's column is stored whole, never cut.
TEST_F(PaymentServerTest, TheDescriptionIsStoredWhole) {
  cash(1, 1, 101, 1, 0, 0, "10");
  // Exactly 500 letters, the longest accepted; the refused case above has 501. In UTF-8 this is
  // 1,000 bytes, so a limit counted in bytes would fail here. The text must arrive whole in both
  // the payment's header and the voucher's.
  const QString text(500, QChar(0x06A9));
  const qint64 id = saveOn(dm->MainADOConnection, 0, 0, 1, Party(), "0", cashTable, checkTable, spentTable,
                           "1403/02/01", 0, 1, text)
                        .section('|', 0, 0)
                        .toLongLong();
  EXPECT_EQ(value("SELECT SanadComment FROM tbl_Payment_Header WHERE PayID = :p", {{"p", id}}), text);
  EXPECT_EQ(value("SELECT SanadComment FROM tbl_Document_Header WHERE PayID = :p", {{"p", id}}), text);
}

TEST_F(PaymentServerTest, AFailedSaveKeepsTheScratchLines) {
  // The account 999-9 does not exist, while the cash line is valid. No transaction or savepoint is
  // opened around this save, so keeping both lines and the two seeded headers depends on the
  // failed call alone.
  check(1, "555", "", "3000000", "1403/03/10", 999, 9);
  cash(1, 1, 101, 1, 0, 0, "10");
  EXPECT_THROW(save(0, 0, 1), EDatabaseError);
  EXPECT_EQ(scratchRows(), 2);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Payment_Header"), "2");
}

// Checks with an action: the server re-checks what the window checks on its copy.
TEST_F(PaymentServerTest, ChecksWithAnActionStayAsTheyAre) {
  // Saved once, before the calls move to the fixture's connection and outside the transactions of
  // the cases, so each rollback returns to this same document with both checks at status 1.
  const qint64 id = [&] {
    check(1, "00123", "1001", "3000000");
    check(1, "00124", "1002", "4000000");
    return save(0, 0, 1).section('|', 0, 0).toLongLong();
  }();
  callsOn = fixture.get();  // each case runs in a transaction that is rolled back
  struct Case {
    const char* name;
    int status;                      // the first check's status, set by "another computer"
    std::function<void()> change;    // the edit made on the reloaded copy
    Party party;
    QString error;                   // empty: accepted
  };
  const Party ali, alpha{103, 1, 1, seeded::kPartyAlpha};
  // Status 2 locks the check itself: its amount cannot change and it cannot be dropped, but the
  // party and the other check still can. Status 5 also locks the party. The last two cases are
  // accepted and guard against refusing too much.
  const QList<Case> cases = {
      {"a cashed check's amount changed", 2,
       [this] { exec("UPDATE " + checkSql + " SET Check_Money = 3500000 WHERE Check_Number = '00123'"); }, ali,
       "امکان اصلاح این چک نمی باشد چون روی این چک عملیات انجام شده ، از قسمت اصلاح چک ها اقدام نمایید"},
      {"a cashed check dropped", 2, [this] { exec("DELETE FROM " + checkSql + " WHERE Check_Number = '00123'"); }, ali,
       "روی این چک عملیات انجام شده امکان حذف نمی باشد"},
      {"a bounced check, the party changed", 5, [] {}, alpha,
       "در این رسید چکی با وضعیت برگشت یا عودت وجود دارد و نمی توان حساب را تغییر داد"},
      {"a cashed check, the other one changed", 2,
       [this] { exec("UPDATE " + checkSql + " SET Check_Money = 4500000 WHERE Check_Number = '00124'"); }, ali, ""},
      {"a cashed check, the party changed", 2, [] {}, alpha, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("BEGIN");
    // Loaded before the status is changed, so the scratch copy still says 1 while the register
    // says 2 or 5. The save has to read the register and not trust the copy.
    fill(id);
    exec("UPDATE tbl_Check SET Check_Status = :s WHERE Check_Number = '00123'", {{"s", c.status}});
    c.change();
    const QStringList register_ = rows("SELECT CheckGUID, Check_Money, Check_Status, Account_Taf2 FROM tbl_Check "
                                       "WHERE PayID = :p ORDER BY CheckID",
                                       {{"p", id}});
    exec("SAVEPOINT refused");
    try {
      save(1, id, 1, c.party);
      // Reached only when the save went through, so it fails for a case that expected a refusal.
      // The next check makes sure the stale copy has not put the first check's status back to 1.
      EXPECT_EQ(c.error, QString());
      EXPECT_EQ(value("SELECT Check_Money || '/' || Check_Status FROM tbl_Check WHERE Check_Number = '00123'"),
                "3000000/" + QString::number(c.status));
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), c.error);
      exec("ROLLBACK TO SAVEPOINT refused");
      // Compared with the rows read after the status was set, so the other computer's change
      // counts as part of what must survive the refusal.
      EXPECT_EQ(rows("SELECT CheckGUID, Check_Money, Check_Status, Account_Taf2 FROM tbl_Check WHERE PayID = :p "
                     "ORDER BY CheckID",
                     {{"p", id}}),
                register_);
    }
    exec("ROLLBACK");
  }
}

TEST_F(PaymentServerTest, ADocumentWithAnActedCheckCannotBeDeleted) {
  check(1, "00123", "1001", "3000000");
  const qint64 id = save(0, 0, 1).section('|', 0, 0).toLongLong();
  exec("UPDATE tbl_Check SET Check_Status = 2 WHERE PayID = :p", {{"p", id}});
  try {
    remove(id);
    ADD_FAILURE() << "deleted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(), "عملیات روی چک های این رسید انجام شده ، امکان حذف کل رسید نمی باشد!");
  }
  EXPECT_EQ(footprint(id), "1/0/1/1");
}

TEST_F(PaymentServerTest, EditingAfterAnotherConnectionCashedACheckIsRefused) {
  check(1, "00123", "1001", "3000000");
  const qint64 id = save(0, 0, 1).section('|', 0, 0).toLongLong();
  // The order is the point of the test: load, change the amount in the copy, then let a second
  // connection cash the check, and only then save. The copy never learns of the new status.
  fill(id);
  exec("UPDATE " + checkSql + " SET Check_Money = 3100000");
  // another computer cashes the check meanwhile
  TADOConnection other;
  ASSERT_TRUE(other.open(testsupport::TestServer::get().params(database->name())));
  dm->MainADOFun.ExecuteSQLCmd("UPDATE tbl_Check SET Check_Status = 2 WHERE PayID = :p", other, {{"p", id}});
  other.close();
  // Taken before the attempt and joined into one string, so the refused edit can be shown to leave
  // the voucher's lines, amounts and GUIDs as they were.
  const QString voucher = voucherLines(id).join(';');
  try {
    save(1, id, 1);
    ADD_FAILURE() << "saved over a cashed check";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.message(),
              "امکان اصلاح این چک نمی باشد چون روی این چک عملیات انجام شده ، از قسمت اصلاح چک ها اقدام نمایید");
  }
  // Neither side overwrites the other: the amount is still 3,000,000 and not the edited 3,100,000,
  // and the status is the 2 set by the other connection.
  EXPECT_EQ(value("SELECT Check_Money || '/' || Check_Status FROM tbl_Check WHERE PayID = :p", {{"p", id}}), "3000000/2");
  EXPECT_EQ(voucherLines(id).join(';'), voucher);
  EXPECT_EQ(value("SELECT count(*) FROM " + checkSql), "1") << "the window keeps its lines";
}

TEST_F(PaymentServerTest, TwoConnectionsSavingAtOnceGetTheirOwnNumbers) {
  // the second computer's scratch tables
  QStringList theirs;
  // LIKE copies the structure with its defaults and indexes but no rows, so the second computer
  // starts empty. The brackets come off to build a quoted PostgreSQL name and go back on for the
  // list, as the save takes the bracketed form.
  for (const QString& t : {cashTable, checkTable, spentTable}) {
    const QString bare = TMakeTempTable::RemoveBraket(t);
    exec("CREATE TABLE \"TEMPTolvaneDB\".\"B" + bare + "\" (LIKE \"TEMPTolvaneDB\".\"" + bare + "\" INCLUDING ALL)");
    theirs << "[B" + bare + "]";
  }
  check(1, "A1", "", "1000");
  // Written by hand because check() fills the first computer's table.
  exec("INSERT INTO \"TEMPTolvaneDB\".\"B" + TMakeTempTable::RemoveBraket(checkTable) +
       "\" (PayKind, Check_Kind, Check_Number, Check_Status, Check_Money, SarResid_Date, TarafHesab_K, TarafHesab_M, "
       "TarafHesab_Taf1, TarafHesab_Taf2) VALUES (1, 1, 'B1', 1, 2000, '1403/03/10', 103, 2, 0, 0)");
  // A saves and keeps its transaction open; B must wait for the voucher number
  TTransaction tr(dm->MainADOConnection);
  const QString a = save(0, 0, 1);
  QString b;
  // The first function is the second computer's save, the second one lets it go on by committing.
  // If the save ends before that commit, it took its number without waiting.
  const OtherComputer other = anotherComputer(
      [&](TADOConnection& conn) { b = saveOn(conn, 0, 0, 1, Party(), "0", theirs[0], theirs[1], theirs[2]); },
      [&] { tr.Commit(); });
  EXPECT_FALSE(other.finishedBeforeRelease) << "the second save did not wait for the voucher number";
  // Stops here if the other connection failed, since b would then hold no result to compare.
  ASSERT_EQ(other.error, QString());
  EXPECT_EQ(a, "3|6");
  EXPECT_EQ(b, "4|7");
  // Check rows follow on across the two documents, 3 then 4, and the GUIDs must differ too, so
  // waiting for the voucher number also keeps these apart.
  EXPECT_EQ(rows("SELECT Check_Number, Check_ROW FROM tbl_Check WHERE PayID IN (3, 4) ORDER BY Check_ROW"),
            (QStringList{"A1|3", "B1|4"}));
  EXPECT_EQ(value("SELECT count(DISTINCT CheckGUID) FROM tbl_Check WHERE PayID IN (3, 4)"), "2");
}

}  // namespace
