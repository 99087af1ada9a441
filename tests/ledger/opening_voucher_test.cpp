// The opening of a period: balances, opening checks and the opening voucher.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "LedgerFixture.h"
#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "db/ServerCall.h"
#include "opening/TAvalDore.h"
#include "opening/TfrmAvalDore.h"
#include "opening/TfrmAvalDore_Question.h"
#include "opening/TfrmModifyMandeHesab.h"

using namespace ledgertest;

namespace {

const QString kReplaceQuestion = QStringLiteral("سند شماره 1 از قبل صادر شده آیا عملیات ابتدای دوره جایگزین سند 1 شود ؟");
const QString kPosted = QStringLiteral("سند حسابداری افتتاحیه صادر شد");
const QString kRenumber = QStringLiteral(
    "سند شماره 1 این سال سند افتتاحیه نیست. شماره همه اسناد این سال یک واحد افزایش یابد و سند افتتاحیه شماره 1 شود ؟");

class OpeningTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.set(TAvalDore::NowHHNN, [] { return QStringLiteral("10:30"); });
    aval = std::make_unique<TAvalDore>(nullptr, dm.get());
  }
  void TearDown() override {
    aval.reset();
    LedgerTest::TearDown();
  }
  // The empty year 1404 as the working year.
  void useEmptyYear() {
    dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
    dm->sFinancailYear_StartDATE = QStringLiteral("1404/01/01");
  }
  void balance(int k, int m, qint64 t1, qint64 t2, qint64 bed, qint64 bes) {
    exec("INSERT INTO tbl_AvalDore (Kol, Moeen, Taf1, Taf2, Bed, Bes) VALUES (:k, :m, :t1, :t2, :bed, :bes)",
         {{"k", k}, {"m", m}, {"t1", t1}, {"t2", t2}, {"bed", bed}, {"bes", bes}});
  }
  // Lines of voucher 1 of a year: "Kol|Moeen|T1|T2|comment|Bed|Bes", in entry order.
  QStringList voucher1(int year) {
    return rows("SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.Comment, D.Bed, D.Bes FROM tbl_Document_Detail D "
                "JOIN tbl_Document_Header H ON H.SanadID = D.SanadID WHERE H.YearCode = :y AND H.Sanad_Num = 1 "
                "ORDER BY D.ID",
                {{"y", year}});
  }
  QString voucher1Id(int year) {
    return value("SELECT SanadID FROM tbl_Document_Header WHERE YearCode = :y AND Sanad_Num = 1", {{"y", year}});
  }
  bool post(const QString& date = QStringLiteral("1404/01/01")) {
    return aval->PostOpeningVoucher(date, "901", "1", "0", "0");
  }
  std::unique_ptr<TAvalDore> aval;
};

}  // namespace

TEST_F(OpeningTest, VoucherOneBalancesOnTheOpeningAccount) {
  struct Case {
    const char* name;
    QList<QList<qint64>> balances;  // kol, moeen, t1, t2, bed, bes
    bool keepChecks;
    QStringList lines;
  };
  const QString bal = QStringLiteral("مانده اول دوره");
  const QString rec = QStringLiteral("103|2|0|0|اسناد دریافتنی اول دوره|");
  const QString pay = QStringLiteral("201|2|0|0|اسناد پرداختتنی اول دوره|");
  const QString taraz = QStringLiteral("901|1|0|0|تراز افتتاحیه|");
  const Case cases[] = {
      // the seeded opening checks: 2,500,000 received and 3,000,000 issued (deleted by the later cases)
      {"opening checks on their system accounts", {}, true, {rec + "2500000|0", pay + "0|3000000", taraz + "500000|0"}},
      {"more debit: the balancing line credits the difference",
       {{101, 1, 0, 0, 1000, 0}, {301, 1, 0, 0, 0, 600}},
       false,
       {"101|1|0|0|" + bal + "|1000|0", "301|1|0|0|" + bal + "|0|600", rec + "0|0", pay + "0|0", taraz + "0|400"}},
      {"more credit: the balancing line debits the difference",
       {{101, 1, 0, 0, 600, 0}, {201, 1, 1, 2, 0, 1000}},
       false,
       {"101|1|0|0|" + bal + "|600|0", "201|1|1|2|" + bal + "|0|1000", rec + "0|0", pay + "0|0", taraz + "400|0"}},
      {"nothing prepared: lines of 0", {}, false, {rec + "0|0", pay + "0|0", taraz + "0|0"}},
  };
  useEmptyYear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM tbl_Document_Header WHERE YearCode = 2");
    exec("DELETE FROM tbl_AvalDore");
    if (!c.keepChecks) exec("DELETE FROM tbl_Check WHERE PayID IS NULL");
    for (const auto& b : c.balances) balance(int(b[0]), int(b[1]), b[2], b[3], b[4], b[5]);
    answers.entries.clear();
    ASSERT_TRUE(post());
    EXPECT_EQ(answers.texts(), QStringList{kPosted});
    EXPECT_EQ(voucher1(2), c.lines);
    EXPECT_EQ(value("SELECT SUM(Bed) - SUM(Bes) FROM tbl_Document_Detail WHERE YearCode = 2"), "0");
  }
  EXPECT_EQ(rows("SELECT Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable, UserID_REG, Time_REG "
                 "FROM tbl_Document_Header WHERE YearCode = 2"),
            QStringList{"1|1404/01/01|سند افتتاحیه|5|1|1|1|10:30"});
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_Document_Detail WHERE YearCode = 2 AND RizGardesh <> 1"), "0");
}

TEST_F(OpeningTest, PostingAgainAsksBeforeReplacingTheOpeningVoucher) {
  useEmptyYear();
  balance(101, 1, 0, 0, 1000, 0);
  ASSERT_TRUE(post());
  const QString first = voucher1Id(2);
  const QStringList firstLines = voucher1(2);

  // No: the old voucher stays as it was
  exec("UPDATE tbl_AvalDore SET Bed = 5000");
  answers.entries.clear();
  answers.answers = {false};
  EXPECT_FALSE(post());
  EXPECT_EQ(answers.texts(), QStringList{kReplaceQuestion});
  EXPECT_EQ(answers.entries.first().kind, QuestionMsg);
  EXPECT_EQ(voucher1Id(2), first);
  EXPECT_EQ(voucher1(2), firstLines);

  // Yes: one voucher 1, made anew from the current balances
  answers.entries.clear();
  answers.answers = {true};
  EXPECT_TRUE(post("1404/01/02"));
  EXPECT_EQ(answers.texts(), (QStringList{kReplaceQuestion, kPosted}));
  EXPECT_NE(voucher1Id(2), first);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_Document_Header WHERE YearCode = 2"), "1");
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_Document_Detail WHERE SanadID = :id", {{"id", first}}), "0");
  EXPECT_EQ(voucher1(2).first(), "101|1|0|0|مانده اول دوره|5000|0");
  EXPECT_EQ(value("SELECT Sanad_Date FROM tbl_Document_Header WHERE YearCode = 2"), "1404/01/02");
}

TEST_F(OpeningTest, AnOrdinaryVoucherOneMovesUpWithTheYearOnlyWhenTheUserAgrees) {
  // year 1403 starts with an ordinary voucher 1; its vouchers are numbered 1 to 5
  const QString numbers = "SELECT string_agg(Sanad_Num || '=' || SanadID, ',' ORDER BY SanadID) "
                          "FROM tbl_Document_Header WHERE YearCode = 1";
  const QString lines = "SELECT string_agg(SanadID || ':' || Kol || ':' || Bed || ':' || Bes || ':' || "
                        "COALESCE(Comment, ''), ',' ORDER BY ID) FROM tbl_Document_Detail WHERE YearCode = 1";
  const QString numbersBefore = value(numbers), linesBefore = value(lines);
  balance(101, 1, 0, 0, 1000, 0);

  // "no" changes nothing
  answers.answers = {false};
  EXPECT_FALSE(aval->PostOpeningVoucher("1403/01/01", "901", "1", "0", "0"));
  EXPECT_EQ(answers.texts(), QStringList{kRenumber});
  EXPECT_EQ(answers.entries.first().kind, QuestionMsg);
  EXPECT_EQ(value(numbers), numbersBefore);
  EXPECT_EQ(value(lines), linesBefore);

  // "yes": every voucher of the year one number up with its lines, the opening voucher 1
  answers.entries.clear();
  answers.answers = {true};
  ASSERT_TRUE(aval->PostOpeningVoucher("1403/01/01", "901", "1", "0", "0"));
  EXPECT_EQ(answers.texts(), (QStringList{kRenumber, kPosted}));
  const QString opening = voucher1Id(seeded::kYear);
  EXPECT_EQ(value("SELECT SanadKind FROM tbl_Document_Header WHERE SanadID = :i", {{"i", opening}}), "5");
  QStringList moved;
  for (const QString& pair : numbersBefore.split(','))
    moved << QString::number(pair.section('=', 0, 0).toInt() + 1) + "=" + pair.section('=', 1);
  EXPECT_EQ(value("SELECT string_agg(Sanad_Num || '=' || SanadID, ',' ORDER BY SanadID) FROM tbl_Document_Header "
                  "WHERE YearCode = 1 AND SanadID <> :i",
                  {{"i", opening}}),
            moved.join(','));
  EXPECT_EQ(value("SELECT string_agg(SanadID || ':' || Kol || ':' || Bed || ':' || Bes || ':' || "
                  "COALESCE(Comment, ''), ',' ORDER BY ID) FROM tbl_Document_Detail WHERE YearCode = 1 AND SanadID <> :i",
                  {{"i", opening}}),
            linesBefore);
  EXPECT_EQ(voucher1(seeded::kYear).first(), "101|1|0|0|مانده اول دوره|1000|0");
  // the year's numbers run 1..6 without a gap
  EXPECT_EQ(value("SELECT min(Sanad_Num) || '-' || max(Sanad_Num) || '/' || count(*) FROM tbl_Document_Header "
                  "WHERE YearCode = 1"),
            "1-6/6");

  // posting again asks before replacing the opening voucher and moves nothing more
  answers.entries.clear();
  answers.answers = {true};
  ASSERT_TRUE(aval->PostOpeningVoucher("1403/01/01", "901", "1", "0", "0"));
  EXPECT_EQ(answers.texts(), (QStringList{kReplaceQuestion, kPosted}));
  EXPECT_EQ(value("SELECT min(Sanad_Num) || '-' || max(Sanad_Num) || '/' || count(*) FROM tbl_Document_Header "
                  "WHERE YearCode = 1"),
            "1-6/6");

  // the server refuses it too, should the voucher have changed after the question
  useEmptyYear();
  ASSERT_TRUE(post());
  exec("UPDATE tbl_Document_Header SET SanadKind = 1 WHERE YearCode = 2");
  EXPECT_THROW(
      {
        TServerCall call(dm->MainADOConnection, "SP_ACC_SabtAvalDore");
        call.Arg("iYearCode", 2, "bigint").Arg("Sanad_Date", "1404/01/01", "text").Arg("TarazK", 901, "bigint")
            .Arg("TarazM", 1, "bigint").Arg("TarazT1", 0, "bigint").Arg("TarazT2", 0, "bigint")
            .Arg("UserID_REG", 1, "integer").Arg("DateTime_REG", "1404/01/01", "text").Arg("Time_REG", "10:00", "text")
            .Arg("Replace_SanadID", voucher1Id(2).toLongLong(), "bigint");
        call.Exec();
      },
      EDatabaseError);
}

TEST_F(OpeningTest, AFailureInTheMiddleLeavesTheOldVoucher) {
  useEmptyYear();
  balance(101, 1, 0, 0, 1000, 0);
  balance(301, 1, 0, 0, 0, 600);
  ASSERT_TRUE(post());
  const QString id = voucher1Id(2);
  const QStringList lines = voucher1(2);
  // the balancing line, written last, fails
  exec("CREATE FUNCTION test_fail_taraz() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
       "IF NEW.Comment = 'تراز افتتاحیه' THEN RAISE EXCEPTION 'disk full'; END IF; RETURN NEW; END $$");
  exec("CREATE TRIGGER test_fail_taraz BEFORE INSERT ON tbl_Document_Detail FOR EACH ROW "
       "EXECUTE FUNCTION test_fail_taraz()");
  exec("UPDATE tbl_AvalDore SET Bed = 9000 WHERE Kol = 101");
  answers.answers = {true};
  EXPECT_THROW(post(), EDatabaseError);
  EXPECT_EQ(voucher1Id(2), id);
  EXPECT_EQ(voucher1(2), lines);
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_Document_Header WHERE YearCode = 2"), "1");

  // an unknown balancing account is refused before anything is written
  exec("DROP TRIGGER test_fail_taraz ON tbl_Document_Detail");
  answers.entries.clear();
  answers.answers = {true};
  EXPECT_FALSE(aval->PostOpeningVoucher("1404/01/01", "999", "1", "0", "0"));
  EXPECT_EQ(answers.entries.last().kind, ErrorMsg);
  EXPECT_EQ(voucher1(2), lines);

  // the seeded opening checks without their system account: the role is named
  // by its title with the window that sets it
  exec("UPDATE tbl_AccSetting SET KolCode = 0 WHERE KindCode = 'RecDoc'");
  answers.entries.clear();
  answers.answers = {true};
  EXPECT_FALSE(post());
  EXPECT_TRUE(answers.last().contains(QStringLiteral(
      "حساب سیستمی «اسناد دریافتنی» تعیین نشده است؛ آن را در منوی تنظیمات، پنجره «تنظیم کدهای حسابداری» تعیین کنید")))
      << answers.last().toStdString();
  EXPECT_EQ(voucher1(2), lines);
}

TEST_F(OpeningTest, TheBalanceDialogKeepsOneBalancePerAccount) {
  TfrmAvalDore* f = aval->CreateWindow();
  EXPECT_TRUE(f->DBGridMande->IsEmpty());
  TfrmModifyMandeHesab d(aval.get());
  aval->frmMande = &d;
  auto enter = [&](const QString& k, const QString& m, const QString& amount, int kind) {
    d.edCustomer->SetKolCode(k);
    d.edCustomer->SetMoeenCode(m);
    d.edCustomer->SetTaf1Code("0");
    d.edCustomer->SetTaf2Code("0");
    d.edMoney->SetValue(amount);
    d.cmboKind->setCurrentIndex(kind);
    d.btnOKClick();
  };
  enter("101", "1", "1500000", 0);
  enter("301", "1", "700", 1);
  EXPECT_EQ(rows("SELECT Kol, Moeen, Taf1, Taf2, Bed, Bes FROM tbl_AvalDore ORDER BY ID"),
            (QStringList{"101|1|0|0|1500000|0", "301|1|0|0|0|700"}));
  // the same account again: its amount and side are replaced
  enter("101", "1", "250", 1);
  EXPECT_EQ(rows("SELECT Kol, Moeen, Bed, Bes FROM tbl_AvalDore ORDER BY ID"),
            (QStringList{"101|1|0|250", "301|1|0|700"}));
  // the dialog is empty again for the next account
  EXPECT_EQ(d.edCustomer->KolCode(), "0");
  EXPECT_EQ(d.cmboKind->currentIndex(), 0);
  // the list shows the accounts by name, and the stored balance comes back into the dialog
  EXPECT_EQ(gridColumn(f->DBGridMande, "HesabName"),
            (QStringList{"موجودی نقد و بانک - صندوق", "سرمایه - سرمایه اولیه"}));
  d.edCustomer->SetKolCode("101");
  d.edCustomer->SetMoeenCode("1");
  d.ReadStoredMande();
  EXPECT_EQ(d.edMoney->Value(), "250");
  EXPECT_EQ(d.cmboKind->currentIndex(), 1);
  EXPECT_EQ(d.edHesbName->text(), "موجودی نقد و بانک - صندوق");

  // a code that names no account is refused and nothing is written
  answers.entries.clear();
  enter("999", "1", "10", 0);
  EXPECT_EQ(answers.texts(), QStringList{"کد حساب اشتباه می باشد"});
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_AvalDore"), "2");

  // deleting asks first
  gotoRow(f->DBGridMande, "Kol", "301");
  answers.entries.clear();
  answers.answers = {false};
  aval->DeleteMande();
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_AvalDore"), "2");
  aval->DeleteMande();
  EXPECT_EQ(answers.texts(), (QStringList{"از حذف حساب اطمینان دارید ؟", "از حذف حساب اطمینان دارید ؟"}));
  EXPECT_EQ(rows("SELECT Kol FROM tbl_AvalDore"), QStringList{"101"});
  aval->frmMande = nullptr;
}

TEST_F(OpeningTest, OpeningChecksAreListedAndDeletedUnlessPosted) {
  TfrmAvalDore* f = aval->CreateWindow();
  EXPECT_EQ(gridColumn(f->DBGridDaryaft, "Check_Number"), QStringList{"654321"});
  EXPECT_EQ(gridColumn(f->DBGridDaryaft, "HesabName"), QStringList{"حساب های دریافتنی - بدهکاران تجاری - اشخاص - علی رضایی"});
  EXPECT_EQ(gridColumn(f->DBGridPardakht, "Check_Number"), QStringList{"777001"});
  EXPECT_TRUE(f->DBGridGoods->IsEmpty());

  // without the treasury the check buttons say where checks are entered
  f->btnDaryaftCheckClick();
  EXPECT_EQ(f->PageControl->currentWidget(), f->tbDaryaftani);
  EXPECT_EQ(answers.texts(), QStringList{TAvalDore::kMsgCheckEditorMissing});
  f->btnGoodsClick();
  EXPECT_EQ(answers.last(), TAvalDore::kMsgStockMissing);

  // a check that a voucher line names stays
  exec("UPDATE tbl_Document_Detail SET CheckGUID = (SELECT CheckGUID FROM tbl_Check WHERE Check_Number = '777001') "
       "WHERE ID = (SELECT MIN(ID) FROM tbl_Document_Detail)");
  answers.entries.clear();
  aval->DeleteCheck(TAvalDore::pkPardakht);
  EXPECT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries.first().kind, ErrorMsg);
  EXPECT_EQ(gridColumn(f->DBGridPardakht, "Check_Number"), QStringList{"777001"});

  answers.entries.clear();
  aval->DeleteCheck(TAvalDore::pkDaryaft);
  EXPECT_EQ(answers.texts(), QStringList{"از حذف چک اطمینان دارید ؟"});
  EXPECT_TRUE(f->DBGridDaryaft->IsEmpty());
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_Check WHERE Check_Number = '654321'"), "0");
  EXPECT_EQ(value("SELECT COUNT(*) FROM tbl_Check"), "2");
}

TEST_F(OpeningTest, ThePostingDialogOffersTheOpeningAccountAndTheYearsFirstDay) {
  useEmptyYear();
  TfrmAvalDore* f = aval->CreateWindow();
  // cancelled: nothing posted, the button is offered again
  bool shown = false;
  whenShown<TfrmAvalDore_Question>(
      [&](TfrmAvalDore_Question* q) {
        EXPECT_EQ(q->edHesabTarazCode->GetCodeing(), "901-1-0-0");
        EXPECT_EQ(q->edHesbName->text(), "تراز افتتاحیه - تراز افتتاحیه");
        EXPECT_EQ(q->edSanad_Date->GetDateValue(), "1404/01/01");
        EXPECT_EQ(q->edSanad_Num->text(), "1");
        q->btnCancel->click();
      },
      &shown);
  f->btnSabtSandClick();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(f->btnSabtSand->isEnabled());
  EXPECT_EQ(voucher1Id(2), "");

  // confirmed with another date: posted, the button stays off
  whenShown<TfrmAvalDore_Question>([&](TfrmAvalDore_Question* q) {
    q->edSanad_Date->SetDateValue("1404/01/05");
    q->btnOK->click();
  });
  f->btnSabtSandClick();
  EXPECT_FALSE(f->btnSabtSand->isEnabled());
  EXPECT_EQ(value("SELECT Sanad_Date FROM tbl_Document_Header WHERE YearCode = 2 AND SanadKind = 5"), "1404/01/05");
  EXPECT_EQ(answers.last(), kPosted);
}

TEST_F(OpeningTest, TheLauncherOpensTheWindowWithItsLists) {
  TMainClass main(nullptr, dm.get());
  LedgerLauncher::RegisterOpeningEntries(main);
  balance(101, 1, 0, 0, 1000, 0);
  bool shown = false;
  whenShown<TfrmAvalDore>(
      [](TfrmAvalDore* f) {
        EXPECT_EQ(f->DBGridMande->RowCount(), 1);
        EXPECT_EQ(f->DBGridDaryaft->RowCount(), 1);
        EXPECT_TRUE(f->btnSabtSand->isEnabled());
        key(Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
      },
      &shown);
  main.Show_AvalDore();
  EXPECT_TRUE(shown);
}
