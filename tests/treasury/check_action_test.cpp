// Check actions run as the action list runs them: each step of a check's life
// posts its kind-4 voucher and moves the check; a run is all or nothing; ticks
// belong to the list that set them; a check acted on elsewhere refuses a run.
#include <QThread>

#include "CheckActionFixture.h"
#include "core/Exceptions.h"
#include "db/TADOConnection.h"
#include "db/TDMMain.h"

using namespace chktest;

namespace {

// The empty subclass gives these tests a suite name of their own while the set-up and the helpers
// stay those of CheckActionTest.
class CheckActionRunTest : public CheckActionTest {};

// One step of a life: the action on a check, the account the dialog gives, and
// what the check and the voucher's two lines must show afterwards.
struct Step {
  // A key of the ids map, so several steps can follow one check through its life.
  const char* check;  // which check of the test
  TActionKind kind;
  Acc account;
  const char* state;  // status|active|ACT|ActionDate
  // For a received check the debit is where it goes and the credit is where it lay before.
  Acc debit, credit;
  const char* text;   // the line description: the account A by its own name, not its chart path
};

// The steps run in table order, and those of one check build on each other: R goes through the
// statuses 3, 7, 4, 8 and 2, while C and D are first put in collection. Moving a step changes the
// credit account or makes the action impossible for that check.
TEST_F(CheckActionRunTest, EveryStepOfALifePostsItsVoucherAndMovesTheCheck) {
  QMap<QString, qint64> ids;
  ids["R"] = addCheck(1, "5001", "1000000", "1403/03/10", 1, kAlpha);                 // received: the long road
  ids["C"] = addCheck(1, "5002", "2000000", "1403/03/11", 1, kAlpha);                 // received: cashed from collection
  ids["B"] = addCheck(1, "5003", "3000000", "1403/03/12", 1, kAlpha);                 // received: bounced
  ids["O"] = addCheck(1, "5004", "4000000", "1403/03/13", 1, kAlpha);                 // received: returned
  ids["D"] = addCheck(1, "5005", "4500000", "1403/03/17", 1, kAlpha);                 // received: bounced from collection
  ids["P"] = addCheck(2, "6001", "5000000", "1403/03/14", 1, kAlphaCreditor, kPayDocs, kMellat);  // issued: cleared
  ids["Q"] = addCheck(2, "6002", "6000000", "1403/03/15", 1, kAlphaCreditor, kPayDocs, kMellat);  // issued: bounced
  ids["S"] = addCheck(2, "6003", "7000000", "1403/03/16", 1, kAlphaCreditor, kPayDocs, kMellat);  // issued: returned
  const Acc zero;
  // The same action can credit different accounts, depending on where the check lies. B bounces
  // from the documents account and credits kRecDocs; D bounces after being put in collection and
  // credits kInCollection. An issued check debits kPayDocs in each case: clearing credits the
  // bank, while a bounce or a return credits the counter account.
  const Step steps[] = {
      {"R", actJaraynVosol, kInCollection, "3|1|103-3-0-0|1403/02/06", kInCollection, kRecDocs,
       "درجریان وصول چک به شماره 5001 سررسید 1403/03/10 به حساب اسناد در جریان وصول"},
      {"R", actOdatDarjaryan, zero, "7|1|0-0-0-0|1403/02/06", kRecDocs, kInCollection,
       "عودت چک در جریان وصل به شماره 5001 سررسید 1403/03/10"},
      {"R", actVagozar, kAli, "4|0|103-1-1-1|1403/02/06", kAli, kRecDocs,
       "واگذاری چک به شماره 5001 سررسید 1403/03/10 به حساب علی رضایی"},
      {"R", actOdataVagozar, zero, "8|1|0-0-0-0|1403/02/06", kRecDocs, kAli,
       "عودت چک واگذاری به شماره 5001 سررسید 1403/03/10"},
      // the return left "0" parts: cashing credits the counter account
      {"R", actVosol, kMellat, "2|0|101-2-1-3|1403/02/06", kMellat, kRecDocs,
       "وصول چک به شماره 5001 سررسید 1403/03/10 به حساب بانک ملت"},
      // cashing a check in collection credits the collection account
      {"C", actJaraynVosol, kInCollection, "3|1|103-3-0-0|1403/02/06", kInCollection, kRecDocs,
       "درجریان وصول چک به شماره 5002 سررسید 1403/03/11 به حساب اسناد در جریان وصول"},
      {"C", actVosol, kMellat, "2|0|101-2-1-3|1403/02/06", kMellat, kInCollection,
       "وصول چک به شماره 5002 سررسید 1403/03/11 به حساب بانک ملت"},
      {"B", actBargasht_Daryaft, zero, "5|0|0-0-0-0|1403/02/06", kAlpha, kRecDocs,
       "برگشت چک دریافتنی به شماره 5003 سررسید 1403/03/12"},
      // bounced while in collection: the collection account gives it back, as at cashing
      {"D", actJaraynVosol, kInCollection, "3|1|103-3-0-0|1403/02/06", kInCollection, kRecDocs,
       "درجریان وصول چک به شماره 5005 سررسید 1403/03/17 به حساب اسناد در جریان وصول"},
      {"D", actBargasht_Daryaft, zero, "5|0|0-0-0-0|1403/02/06", kAlpha, kInCollection,
       "برگشت چک دریافتنی به شماره 5005 سررسید 1403/03/17"},
      {"O", actOdat_Daryaft, zero, "6|0|0-0-0-0|1403/02/06", kAlpha, kRecDocs,
       "عودت چک دریافتنی به شماره 5004 سررسید 1403/03/13"},
      {"P", actPas, zero, "2|0|0-0-0-0|1403/02/06", kPayDocs, kMellat, "پاس چک به شماره 6001 سررسید 1403/03/14"},
      {"Q", actBargasht_Pardakht, zero, "3|0|0-0-0-0|1403/02/06", kPayDocs, kAlphaCreditor,
       "برگشت چک پرداختی به شماره 6002 سررسید 1403/03/15"},
      {"S", actOdat_Pardakht, zero, "4|0|0-0-0-0|1403/02/06", kPayDocs, kAlphaCreditor,
       "عودت چک پرداختی به شماره 6003 سررسید 1403/03/16"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.check) + " kind " + std::to_string(int(s.kind)));
    const qint64 id = ids[s.check];
    // Each step needs a new list, because the step before may have changed the status by which a
    // list chooses its checks.
    auto c = list(s.kind);
    // A failed step ends the test here, since later steps of the same check start from the state
    // it should have reached. The last answer is printed as the reason.
    ASSERT_TRUE(run(*c, {id}, s.account)) << answers.last().toStdString();
    EXPECT_EQ(answers.last(), "در سند حسابداری " + c->sSanadNumber + " با موفقیت ثبت شد");
    EXPECT_EQ(state(id), s.state);
    const QString text = QString::fromUtf8(s.text);
    const QString g = QString::number(guid(id));
    const QString m = value("SELECT Check_Money FROM tbl_Check WHERE CheckID = :i", {{"i", id}});
    // Both lines carry the same check and text, and the amount stands once as debit and once as
    // credit, so the voucher balances for each check.
    EXPECT_EQ(lines(c->sSanadNumber), (QStringList{s.debit.text() + "|" + m + "|0|" + g + "|" + text,
                                                   s.credit.text() + "|0|" + m + "|" + g + "|" + text}));
    // The voucher keeps its own date, 1403/02/05, while the check's state above shows the action
    // date 1403/02/06. The two must not be mixed up.
    EXPECT_EQ(rows("SELECT SanadKind, Sanad_Date, SanadComment, SanadTaraz, Editable FROM tbl_Document_Header "
                   "WHERE YearCode = 1 AND Sanad_Num = :n",
                   {{"n", c->sSanadNumber.toLongLong()}}),
              QStringList{"4|1403/02/05|عملیات چک|1|0"});
    EXPECT_FALSE(c->IsTiked()) << "a run forgets its ticks";
  }
}


// The same three checks are run twice, first with one that cannot be posted and then with it
// mended, so the only difference between nothing and a full voucher is that one account.
TEST_F(CheckActionRunTest, ThreeTickedChecksMakeOneVoucherOrNothing) {
  const qint64 a = addCheck(1, "7001", "100", "1403/03/01");
  const qint64 b = addCheck(1, "7002", "200", "1403/03/02");
  // the third check's counter account is not in the chart: its credit line is refused
  const qint64 bad = addCheck(1, "7003", "300", "1403/03/03", 1, kAli, Acc{103, 9});
  // Both values are taken after the checks are added and before the first run, so they serve as
  // the base for the refused run and for the next voucher number.
  const QString before = voucherCount();
  const QString maxNum = value("SELECT MAX(Sanad_Num) FROM tbl_Document_Header WHERE YearCode = 1");
  {
    // This list lives only inside the block. The second run below starts from a new list and owes
    // nothing to the ticks kept here.
    auto c = list(actVagozar);
    // The account given is valid and so are the first two checks. The refusal comes from the third
    // one's own counter account, and it has to undo the lines of the other two as well.
    EXPECT_FALSE(run(*c, {a, b, bad}, kAli));
    EXPECT_EQ(answers.last(), "حساب 103-9-0-0 وجود ندارد");
    EXPECT_EQ(c->TickedIDs().size(), 3) << "a refused run keeps the user's choice";
  }
  EXPECT_EQ(voucherCount(), before);
  // Lines are looked up by check as well, because the number of vouchers alone would not show
  // lines left behind without a header.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail WHERE CheckGUID = ANY(:g::bigint[])",
                  {{"g", QVariantList{guid(a), guid(b), guid(bad)}}}),
            "0");
  // Status 1, active, no account and an empty action date: the state of a check on which no action
  // has run.
  for (qint64 id : {a, b, bad}) EXPECT_EQ(state(id), "1|1|0-0-0-0|");

  // mended, the same three make one voucher of six lines, in the list's order, with the next number
  exec("UPDATE tbl_Check SET TarafHesab_M = 2 WHERE CheckID = :i", {{"i", bad}});
  auto c = list(actVagozar);
  // The ticks are set with the mended check first, yet the lines below come by due date: 100, 200,
  // 300. The order of ticking has no effect on the voucher.
  ASSERT_TRUE(run(*c, {bad, a, b}, kAli));
  // Exactly one more than the highest number before the refused run, so that run used up no
  // number.
  EXPECT_EQ(c->sSanadNumber.toLongLong(), maxNum.toLongLong() + 1);
  const QStringList l = lines(c->sSanadNumber);
  // Two lines for each of the three checks.
  ASSERT_EQ(l.size(), 6);
  QStringList amounts;
  // The first four fields are kept: account, debit, credit and check. The description is covered
  // by the test of the steps.
  for (const QString& x : l) amounts << x.section('|', 0, 3);
  EXPECT_EQ(amounts, (QStringList{"103-1-1-1|100|0|" + QString::number(guid(a)), "103-2-0-0|0|100|" + QString::number(guid(a)),
                                  "103-1-1-1|200|0|" + QString::number(guid(b)), "103-2-0-0|0|200|" + QString::number(guid(b)),
                                  "103-1-1-1|300|0|" + QString::number(guid(bad)),
                                  "103-2-0-0|0|300|" + QString::number(guid(bad))}));
}

// Each case spoils one input and leaves the others usable, so the message shows which check
// refused the run.
TEST_F(CheckActionRunTest, RefusalsOfARunWriteNothing) {
  const qint64 a = addCheck(1, "7101", "100", "1403/03/01");
  struct Case {
    const char* what;
    TActionKind kind;
    Acc account;
    QString sanadDate;
    const char* message;
    // The last two members have defaults, so a case names an action date or a description only
    // when that is what it spoils.
    QString actionDate = QStringLiteral("1403/02/06");
    QString comment = QString();
  };
  // The date cases tell two refusals apart. "1403/13/01" has the right shape but no such month, so
  // it is not valid; "1402/12/29" is a real day just before the year starts, so it is out of
  // range. The kinds that need no account pass an empty one and are still refused for their date.
  // The long description is one letter over the limit of 500.
  const Case cases[] = {
      {"no account", actVosol, Acc(), "1403/02/05", "حساب معتبر نیست"},
      {"an account not in the chart", actVagozar, Acc{103, 1, 1, 99}, "1403/02/05", "حساب معتبر نیست"},
      {"collection on another account", actJaraynVosol, kMellat, "1403/02/05",
       "حساب اسناد در جریان وصول را انتخاب بفرمایید"},
      {"a date outside the year", actVosol, kMellat, "1404/01/05", "تاریخ سند در محدوده سال مالی نیست"},
      {"a voucher date of letters", actVosol, kMellat, "abc", "تاریخ سند معتبر نیست"},
      // the action date, named as the dialog names it
      {"an action date of letters", actVosol, kMellat, "1403/02/05", "تاریخ وصول معتبر نیست", "abc"},
      {"an action date of year 99999", actPas, Acc(), "1403/02/05", "تاریخ پاس معتبر نیست", "99999/1/1"},
      {"an empty action date", actOdat_Daryaft, Acc(), "1403/02/05", "تاریخ عودت معتبر نیست", ""},
      {"an action date in month 13", actBargasht_Daryaft, Acc(), "1403/02/05", "تاریخ برگشت معتبر نیست",
       "1403/13/01"},
      {"an action date outside the year", actVagozar, kAli, "1403/02/05", "تاریخ واگذاری در محدوده سال مالی نیست",
       "1402/12/29"},
      {"a description of 501 letters", actVosol, kMellat, "1403/02/05", "شرح سند بیش از 500 حرف است", "1403/02/06",
       QString(501, QChar(0x06A9))},
  };
  // Clearing lists issued checks only, so its case needs a check of that kind to tick.
  const qint64 issued = addCheck(2, "7102", "100", "1403/03/01", 1, kAlphaCreditor, kPayDocs, kMellat);
  const QString before = voucherCount();
  const QString lineCount = value("SELECT count(*) FROM tbl_Document_Detail");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = list(k.kind);
    // The tick has to succeed, otherwise the run would be refused for an empty choice and not for
    // the input under test.
    ASSERT_TRUE(c->TickCheck(k.kind == actPas ? issued : a));
    // The fields are set on the list itself and ActingChecks is called directly, so the refusals
    // of the dialog do not come first.
    c->sSanadDate = k.sanadDate;
    c->sActionDate = k.actionDate;
    c->sSanadComment = k.comment;
    c->sACT_K = QString::number(k.account.k);
    c->sACT_M = QString::number(k.account.m);
    c->sACT_T1 = QString::number(k.account.t1);
    c->sACT_T2 = QString::number(k.account.t2);
    EXPECT_FALSE(c->ActingChecks());
    EXPECT_EQ(answers.last(), QString::fromUtf8(k.message));
    // The counts were taken once before the loop, so each case is measured against the same base
    // and a write by an earlier case would show here too.
    EXPECT_EQ(voucherCount(), before);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail"), lineCount);
    EXPECT_EQ(state(a), "1|1|0-0-0-0|");
    EXPECT_EQ(state(issued), "1|1|0-0-0-0|");
  }
  // nothing ticked: refused before the server, never an empty voucher
  auto c = list(actPas);
  c->sSanadDate = c->sActionDate = "1403/02/05";
  EXPECT_FALSE(c->ActingChecks());
  c->CheckAction();
  // ActingChecks and CheckAction each answer once, so the last two messages belong to these two
  // calls.
  EXPECT_EQ(answers.texts().mid(answers.texts().size() - 2),
            (QStringList{"چکی انتخاب نشده است", "چکی انتخاب نشده است"}));
  EXPECT_EQ(voucherCount(), before);
}

// Two lists on two connections stand for two computers. The first half shows that ticks stay with
// their list, the second that the status is checked again when the run starts and not only when
// the check is ticked.
TEST_F(CheckActionRunTest, TicksBelongToTheListAndAChangedCheckRefusesTheRun) {
  const qint64 a = addCheck(1, "7201", "100", "1403/03/01");
  const qint64 b = addCheck(1, "7202", "200", "1403/03/02");
  const qint64 x = addCheck(1, "7203", "300", "1403/03/03");
  // computer B: its own connection and data module
  TDMMain other;
  // The second module opens the same test database. It is declared before the lists that use it,
  // so it outlives them.
  ASSERT_TRUE(other.MainADOConnection.open(testsupport::TestServer::get().params(database->name())));
  // Both modules have to work in the same financial year for their runs to meet on the same
  // checks.
  other.sFinancialYear_Code = dm->sFinancialYear_Code;

  auto listA = list(actVagozar);
  ASSERT_TRUE(listA->TickCheck(a));
  ASSERT_TRUE(listA->TickCheck(b));
  auto listB = list(actVagozar, &other);
  ASSERT_TRUE(listB->TickCheck(x));
  EXPECT_FALSE(listA->IsTicked(x));
  EXPECT_EQ(listA->iSumTedadTiked, 2);
  // No checks are named here, so the run acts on the two ticked above: two checks, four lines.
  ASSERT_TRUE(run(*listA, {}, kAli));
  EXPECT_EQ(lines(listA->sSanadNumber).size(), 4);
  EXPECT_EQ(state(a).left(2), "4|");
  EXPECT_EQ(state(b).left(2), "4|");
  EXPECT_EQ(state(x), "1|1|0-0-0-0|") << "B's tick is not A's";
  EXPECT_TRUE(listB->IsTicked(x)) << "A's run does not clear B's choice";

  // A lists and ticks; B cashes one of A's checks meanwhile; A's run refuses and writes nothing
  const qint64 y = addCheck(1, "7204", "400", "1403/03/04");
  auto cashA = list(actVosol);
  // A's first run left x at status 1, so it can be ticked for cashing although B's first list
  // still has it ticked.
  ASSERT_TRUE(cashA->TickCheck(x));
  ASSERT_TRUE(cashA->TickCheck(y));
  auto cashB = list(actVosol, &other);
  // This happens after A has ticked y, so A's list is out of date when its own run starts.
  ASSERT_TRUE(run(*cashB, {y}, kMellat));
  // Counted after B's run, so B's voucher is part of the base and only a voucher of A would change
  // it.
  const QString before = voucherCount();
  EXPECT_FALSE(run(*cashA, {}, kMellat));
  EXPECT_EQ(answers.last(), "وضعیت چک شماره 7204 تغییر کرده است و این عملیات روی آن ممکن نیست");
  EXPECT_EQ(voucherCount(), before);
  // x could still be cashed, but it shares the run with y and stays as it was.
  EXPECT_EQ(state(x), "1|1|0-0-0-0|");
  // These are the two lines of B's voucher; a run by A would have added two more.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail WHERE CheckGUID = :g", {{"g", guid(y)}}), "2");
  other.MainADOConnection.close();
}

TEST_F(CheckActionRunTest, ASpentCheckReturnedFromEndorsementCreditsThePayee) {
  // seeded received check row 1 (900,000) spent in a payment to Alpha
  const qint64 id = value("SELECT CheckID FROM tbl_Check WHERE Check_ROW = 1 AND Check_Kind = 1").toLongLong();
  // The cash and the spent check are entered before save, which stores the payment and endorses
  // the check.
  cash(2, 1, 101, 1, 0, 0, "100000");
  spend(1);
  // The answer holds several fields parted by bars, and the payment's ID is the first.
  const qint64 pay = save(0, 0, 2, paytest::Party{201, 1, 1, 2}).section('|', 0, 0).toLongLong();
  // This view sums only the checks of the payment: 900000 without the 100000 in cash. The same
  // query is asked again after the return.
  const QString sumSql = "SELECT SumCheck FROM VW_PaymentList WHERE PayID = :p";
  EXPECT_EQ(value(sumSql, {{"p", pay}}), "900000");
  EXPECT_EQ(state(id), "4|0|201-1-1-2|1403/02/01") << "endorsed as the action list endorses: closed";

  auto c = list(actOdataVagozar);
  // No account is passed. The one to credit is the payee held in the check's own state, 201-1-1-2,
  // so the voucher needs it before the return sets it to 0-0-0-0.
  ASSERT_TRUE(run(*c, {id}));
  const QString g = QString::number(guid(id));
  EXPECT_EQ(lines(c->sSanadNumber),
            (QStringList{"103-2-0-0|900000|0|" + g + "|عودت چک واگذاری به شماره 123456 سررسید 1403/02/15",
                         "201-1-1-2|0|900000|" + g + "|عودت چک واگذاری به شماره 123456 سررسید 1403/02/15"}));
  EXPECT_EQ(state(id), "8|1|0-0-0-0|1403/02/06");
  EXPECT_EQ(value(sumSql, {{"p", pay}}), "0");
  EXPECT_EQ(value("SELECT COALESCE(PayID_Vagozary::text, '-') FROM tbl_Check WHERE CheckID = :i", {{"i", id}}), "-")
      << "the payment no longer holds it";
  // Once the check has let go of the payment and the payee, this row is what still ties the three
  // together.
  EXPECT_EQ(rows("SELECT PayID, CheckGUID, Kol || '-' || Moeen || '-' || Taf1 || '-' || Taf2 FROM "
                 "tbl_Payment_SpentReturned"),
            QStringList{QString::number(pay) + "|" + g + "|201-1-1-2"});
}

// A voucher without a description is named after its action and its checks.
TEST_F(CheckActionRunTest, AVoucherWithoutDescriptionNamesItsActionAndChecks) {
  // The check with the lower number is ticked first but falls due a day later. The description
  // must read 8102, 8101, in the order of the due dates.
  const qint64 a = addCheck(1, "8101", "100", "1403/03/02");
  const qint64 b = addCheck(1, "8102", "200", "1403/03/01");
  auto c = list(actVosol);
  ASSERT_TRUE(c->TickCheck(a));
  ASSERT_TRUE(c->TickCheck(b));
  c->sSanadDate = c->sActionDate = QStringLiteral("1403/02/05");
  // Blanks count as no description, so the name is made up here as well.
  c->sSanadComment = QStringLiteral("  ");
  c->sACT_K = "101";
  c->sACT_M = "2";
  c->sACT_T1 = "1";
  c->sACT_T2 = "3";
  ASSERT_TRUE(c->ActingChecks()) << answers.last().toStdString();
  EXPECT_EQ(value("SELECT SanadComment FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = :n",
                  {{"n", c->sSanadNumber.toLongLong()}}),
            "وصول چک به شماره 8102، 8101");
}

}  // namespace
