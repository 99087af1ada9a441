// The shared lookups of TMainMethods over the seeded test company.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <ostream>

#include "SeededCompany.h"
#include "StatementLog.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "forms/TfrmSearchCost.h"
#include "forms/TfrmSearchStore.h"
#include "core/AppPaths.h"
#include "core/ComputerName.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/TDMMain.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"
#include "lookups/TfrmSettingGoods.h"
#include "PictureCheck.h"

// GoogleTest finds this printer by argument-dependent lookup, so a failed comparison of two
// amounts shows their decimal text instead of raw bytes. It stands outside the unnamed namespace
// below, where that lookup would not reach it.
void PrintTo(const Money& m, std::ostream* os) { *os << m.toString().toStdString(); }

namespace {

using testsupport::SeededDbTest;

// GoogleTest builds a new fixture object for each test, so mm is not carried from one test to the
// next. Several tests delete rows, alter a table or move the working year without putting anything
// back; they depend on the base set-up for a known start.
class LookupsTest : public SeededDbTest {
 protected:
  // The base set-up runs first so that the seeded database stands before the object under test is
  // built. TearDown goes the other way round.
  void SetUp() override {
    SeededDbTest::SetUp();
    mm = std::make_unique<TMainMethods>();
  }
  // Frees mm before the base class takes its own state down, so the lookups do not outlive what
  // they were built on.
  void TearDown() override {
    mm.reset();
    SeededDbTest::TearDown();
  }
  // Reads tables directly, without going through mm, so an expected value can be worked out
  // independently of the lookup being tested. Values in p stay apart from the SQL text.
  TADOQuery open(const QString& sql, const SqlParams& p = {}) {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, sql, dm->MainADOConnection, p);
    return q;
  }
  // Stages or breaks rows for a test on the same connection that open() reads from, so a change
  // made here is visible to the next open().
  void exec(const QString& sql, const SqlParams& p = {}) { dm->MainADOFun.ExecuteSQLCmd(sql, dm->MainADOConnection, p); }
  // Texts of the messages recorded so far; an empty list means that no message was raised. Tests
  // that also check the kind of message read answers.entries instead.
  QStringList alarms() const { return answers.texts(); }

  std::unique_ptr<TMainMethods> mm;
};

// ---------------------------------------------------------------- accounts

TEST_F(LookupsTest, AccountNamesZeroBlankPartsAndAreEmptyWhenMissing) {
  EXPECT_EQ(mm->GetHesabKol_Name("101"), "موجودی نقد و بانک");
  // Blanks around a code are ignored, so text taken straight from an edit box can be passed.
  EXPECT_EQ(mm->GetHesabKol_Name(" 101 "), "موجودی نقد و بانک");
  // A code without a row gives an empty name, not an exception. Callers therefore have to test for
  // empty text.
  EXPECT_EQ(mm->GetHesabKol_Name("102"), "");
  EXPECT_EQ(mm->GetHesabMoeen_Name("103", "2"), "اسناد دریافتنی");
  EXPECT_EQ(mm->GetHesabMoeen_Name("201", "3"), "");
  EXPECT_EQ(mm->GetHesabTafsili_Name("601", "2", "2"), "آب و برق");
  // Detail 2 exists under 601.2 but not under 601.1. A detail code means something only together
  // with the parts before it, so the whole chain must match.
  EXPECT_EQ(mm->GetHesabTafsili_Name("601", "1", "2"), "");
  // blank and all-blank parts are 0: (101, 1, 0, 0), the cash box
  EXPECT_EQ(mm->GetHesab_Name("101", "1", "  ", ""), "موجودی نقد و بانک - صندوق");
  // The names of the four levels are joined with " - " from the general account inward. A zero
  // part adds no name, which is why the cash box above shows two names.
  EXPECT_EQ(mm->GetHesab_Name("103", "1", "1", "2"), "حساب های دریافتنی - بدهکاران تجاری - اشخاص - شرکت آلفا");
  // a general account is no posting account
  EXPECT_EQ(mm->GetHesab_Name("101", "", "", ""), "");
}

// Runs the yes/no tests of the account chart from one table. Each row keeps its call as a lambda
// that runs in the loop below, and its text names the row when an expectation fails.
TEST_F(LookupsTest, TestsOfACodeFollowTheChart) {
  struct Case {
    const char* what;
    // Each lambda has a type of its own; std::function lets them share one array. They capture by
    // reference, which is fine because they run before the test returns.
    std::function<bool()> call;
    bool expected;
  } cases[] = {
      {"usable cash box", [&] { return mm->Check_Hesab_Validate("101", "1", "0", "0"); }, true},
      {"usable party", [&] { return mm->Check_Hesab_Validate("201", "1", "1", "1"); }, true},
      {"linked first detail is not usable alone", [&] { return mm->Check_Hesab_Validate("103", "1", "1", ""); }, false},
      {"unlinked first detail is usable", [&] { return mm->Check_Hesab_Validate("601", "2", "1", ""); }, true},
      {"kol exists", [&] { return mm->CheckHesabExist(lKol, "401", "", "", ""); }, true},
      {"kol missing", [&] { return mm->CheckHesabExist(lKol, "402", "", "", ""); }, false},
      {"moeen exists", [&] { return mm->CheckHesabExist(lMoeen, "401", "2", "", ""); }, true},
      {"moeen under other kol", [&] { return mm->CheckHesabExist(lMoeen, "301", "2", "", ""); }, false},
      {"first detail exists", [&] { return mm->CheckHesabExist(lTafsili1, "103", "1", "1", ""); }, true},
      {"first detail missing", [&] { return mm->CheckHesabExist(lTafsili1, "103", "2", "1", ""); }, false},
      {"second detail linked here", [&] { return mm->CheckHesabExist(lTafsili2, "101", "2", "1", "4"); }, true},
      {"second detail of another group", [&] { return mm->CheckHesabExist(lTafsili2, "101", "2", "1", "1"); }, false},
      {"loose second detail", [&] { return mm->CheckHesabExist(lTafsili2, "601", "2", "1", "5"); }, false},
      {"moeen with children", [&] { return mm->HaveChild_Hesab(lMoeen, "103", "1", ""); }, true},
      {"moeen without children", [&] { return mm->HaveChild_Hesab(lMoeen, "103", "2", ""); }, false},
      {"first detail with linked accounts", [&] { return mm->HaveChild_Hesab(lTafsili1, "201", "1", "1"); }, true},
      {"first detail without links", [&] { return mm->HaveChild_Hesab(lTafsili1, "601", "2", "1"); }, false},
      // a full-code role on the subsidiary account blocks detail accounts under it;
      // a role taken at the subsidiary level (debtors) does not
      {"full-code role on a moeen", [&] { return mm->Check_HesabMoeen_IsSystem("101", "1", "0", "0"); }, true},
      {"moeen-level role", [&] { return mm->Check_HesabMoeen_IsSystem("103", "1", "0", "0"); }, false},
      {"moeen not system", [&] { return mm->Check_HesabMoeen_IsSystem("601", "2", "0", "0"); }, false},
      {"any system account", [&] { return mm->Check_HesabTafsili_IsSystem("601", "1", "0", "0"); }, true},
      {"not a system account", [&] { return mm->Check_HesabTafsili_IsSystem("103", "1", "1", "0"); }, false},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the results of the rows after it.
  for (auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(LookupsTest, ChildTestAtTheOuterLevelsAsksNothing) {
  // no query runs, so even parts that are no numbers pass
  EXPECT_FALSE(mm->HaveChild_Hesab(lKol, "x", "y", "z"));
  EXPECT_FALSE(mm->HaveChild_Hesab(lTafsili2, "x", "y", "z"));
}

// Account parts must be whole numbers. Each text below has to raise EConvertError, whose message
// quotes the offending part, before it can become part of a statement.
TEST_F(LookupsTest, CodePartsThatAreNoNumbersStopWithAClearMessage) {
  // what spliced text would have turned into other SQL or a broken statement
  const char* bad[] = {"1 OR 1=1", "101;DROP TABLE tbl_Kol", "2AND", "abc", "1.5"};
  for (const char* part : bad) {
    SCOPED_TRACE(part);
    try {
      mm->GetHesab_Name("103", part, "0", "0");
      // Reached only when the call above returned normally, which means the bad part was taken as
      // a code.
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(part))) << e.message().toStdString();
      // The message must also contain the Persian word for "number", so that the user learns what
      // was expected and not just which text was refused.
      EXPECT_TRUE(e.message().contains("عدد")) << e.message().toStdString();
    }
  }
  // codes used as given are refused when empty
  QString k, m, t;
  // This differs from the account name lookups, where a blank part counts as 0. Here an empty code
  // has no such meaning and raises the error.
  EXPECT_THROW(mm->Get_KolMoeenTaf1_From_Taf2Code("", "1", k, m, t), EConvertError);
  EXPECT_THROW(mm->GET_FactorID_From_PayID("1'"), EConvertError);
  // a number too large for a code is simply not found
  EXPECT_EQ(mm->GetHesabKol_Name("99999999999999"), "");
  EXPECT_TRUE(mm->GetHesabKol_Name("101").size() > 0);  // the connection is still usable
}

TEST_F(LookupsTest, SystemAccountOfEveryKind) {
  struct Case {
    THesabKind kind;
    const char* code;
  } cases[] = {{hCash, "101.1.0.0"},          {hBanks, "101.2.0.0"},       {hBedehkar, "103.1.0.0"},
               {hBestankar, "201.1.0.0"},     {hDaryaftyAsnad, "103.2.0.0"}, {hPardakhtyAsnad, "201.2.0.0"},
               {hSale, "401.1.0.0"},          {hBAKSale, "401.2.0.0"},     {hBuy, "501.1.0.0"},
               {hBAKBuy, "501.2.0.0"},        {hTarazAval, "901.1.0.0"},   {hDarjaryanVosol, "103.3.0.0"},
               {hZayeat, "601.1.0.0"}};
  // Ties the table to the enumeration: 13 rows must equal hZayeat + 1. A kind inserted before
  // hZayeat without a row here stops the test, which works as long as hZayeat stays the last
  // value.
  ASSERT_EQ(std::size(cases), size_t(hZayeat) + 1);
  for (const Case& c : cases) {
    QString k, m, t1, t2;
    mm->GetSystemHesab(c.kind, k, m, t1, t2);
    // Joining the four outputs lets one comparison cover all parts and their order, and the kind's
    // code names the failing row.
    EXPECT_EQ(QStringList({k, m, t1, t2}).join('.'), c.code) << TMainMethods::HesabKindCode(c.kind).toStdString();
  }
  // a kind without its row gives four empty texts
  exec("DELETE FROM tbl_AccSetting WHERE KindCode = 'CostZayeat'");
  // The "x" values show that the lookup clears its outputs itself. Four empty texts joined by "|"
  // leave exactly three bars.
  QString k = "x", m = "x", t1 = "x", t2 = "x";
  mm->GetSystemHesab(hZayeat, k, m, t1, t2);
  EXPECT_EQ(QStringList({k, m, t1, t2}).join('|'), "|||");
}

// Compares the balance lookup with a sum made line by line in the test, at the general, subsidiary
// and second detail levels.
TEST_F(LookupsTest, BalanceEqualsTheSumOfTheYearsLines) {
  // a line of the other year must not count
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date) VALUES (2, 1, '1404/01/05')");
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) "
       "SELECT 2, SanadID, 103, 1, 1, 2, 5000, 0 FROM tbl_Document_Header WHERE YearCode = 2");
  // Independent reckoning of a balance over the lines of year 1. A part of 0 means no filter at
  // that level, so (101, 0, 0, 0) adds up everything under 101 while (103, 1, 1, 2) takes one
  // party.
  auto sumOfLines = [&](int k, int m, int t1, int t2) {
    Money sum;
    TADOQuery q = open("SELECT Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes FROM tbl_Document_Detail WHERE YearCode = 1");
    for (q.First(); !q.Eof(); q.Next()) {
      // A line is skipped as soon as one part that was asked for differs; parts given as 0 drop
      // out of the test through the && in front.
      if ((k && q.FieldByName("Kol").AsInteger() != k) || (m && q.FieldByName("Moeen").AsInteger() != m) ||
          (t1 && q.FieldByName("FirstTaf").AsInteger() != t1) || (t2 && q.FieldByName("SecondTaf").AsInteger() != t2))
        continue;
      // Debit minus credit, so a positive balance is a debtor's and a negative one a creditor's,
      // the same sign rule that the balance word and colour follow.
      sum += Money::parse(q.FieldByName("Bed").AsString()) - Money::parse(q.FieldByName("Bes").AsString());
    }
    return sum;
  };
  const Money kol = mm->GET_HesabMande("101", "", "", "");
  EXPECT_EQ(kol, sumOfLines(101, 0, 0, 0));
  // Without this, a lookup and a sum that both came out as zero would still agree and prove
  // nothing.
  EXPECT_GT(kol, Money());
  const Money moeen = mm->GET_HesabMande("103", "1", "0", "0");
  EXPECT_EQ(moeen, sumOfLines(103, 1, 0, 0));
  const Money party = mm->GET_HesabMande("103", "1", "1", "2");
  EXPECT_EQ(party, sumOfLines(103, 1, 1, 2));
  // A fixed figure beside the computed one pins the sign too: this party's credits exceed its
  // debits by 1000000.
  EXPECT_EQ(party, Money(-1000000));
  EXPECT_EQ(mm->GET_HesabMande("301", "1", "", ""), sumOfLines(301, 1, 0, 0));
  // an account without lines, and any account in a year without vouchers
  EXPECT_EQ(mm->GET_HesabMande("601", "1", "0", "0"), Money());
  // The year is taken from the data module at the time of the call, so changing it here moves the
  // next lookup on the same mm object.
  dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
  EXPECT_EQ(mm->GET_HesabMande("101", "1", "0", "0"), Money());
}

// The sign alone decides word and colour. The row with 0.0001 shows that a tiny debit is not
// rounded to zero, and zero itself has no word and takes the button face colour.
TEST_F(LookupsTest, BalanceWordAndColour) {
  struct Case {
    const char* amount;
    const char* word;
    QColor colour;
  } cases[] = {{"2500000", "بدهکار", QColor(0x00, 0x40, 0x80)},
               {"0.0001", "بدهکار", QColor(0x00, 0x40, 0x80)},
               {"-2500000", "بستانکار", QColor(0x80, 0x00, 0x40)},
               {"0", "", TMainMethods::clBtnFace()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(TMainMethods::Get_MandeType(Money::parse(c.amount)), QString::fromUtf8(c.word));
    EXPECT_EQ(TMainMethods::Get_MandeColor(Money::parse(c.amount)), c.colour);
  }
}

// ---------------------------------------------------------------- second detail accounts

TEST_F(LookupsTest, SecondDetailAccountsFindTheirPlaceAndContactData) {
  QString k = "x", m = "x", t = "x";
  // The codes come back through the last three arguments. The same account asked with "2" as
  // second argument finds nothing, so both values take part in the match.
  mm->Get_KolMoeenTaf1_From_Taf2Code("2", "1", k, m, t);
  EXPECT_EQ(QStringList({k, m, t}).join('.'), "103.1.1");  // the first of its places
  mm->Get_KolMoeenTaf1_From_Taf2Code("2", "2", k, m, t);
  // The outputs held 103.1.1 from the call before; they must be emptied, or a caller would go on
  // with the place of another account.
  EXPECT_EQ(QStringList({k, m, t}).join('|'), "||");

  // Returns the joined names and fills the three codes in the same call, so a caller needs no
  // second lookup to get the place.
  EXPECT_EQ(mm->GetCoding_SecondTaf("4", k, m, t), "موجودی نقد و بانک - بانک ها - حساب های جاری - بانک ملی");
  EXPECT_EQ(QStringList({k, m, t}).join('.'), "101.2.1");
  EXPECT_EQ(mm->GetCoding_SecondTaf("5", k, m, t), "");  // linked nowhere
  EXPECT_EQ(QStringList({k, m, t}).join('|'), "||");

  QString meli = "x", shenase = "x", posti = "x", shobe = "x";
  int type = -1;
  // Starting type at -1 and the texts at "x" makes an output left unwritten visible.
  mm->GET_Hesab_MaliatiInfo("2", meli, shenase, posti, shobe, type);
  // The first text is empty although the account was found: a blank field comes back as empty
  // text, and the type of 2 shows that the row was read.
  EXPECT_EQ(QStringList({meli, shenase, posti, shobe}).join('|'), "|10101234567|3134567890|0001");
  EXPECT_EQ(type, 2);
  // An unknown code clears the four texts and sets the type to 0, unlike an empty code further
  // down, which leaves the outputs as they were.
  mm->GET_Hesab_MaliatiInfo("99", meli, shenase, posti, shobe, type);
  EXPECT_EQ(QStringList({meli, shenase, posti, shobe}).join('|'), "|||");
  EXPECT_EQ(type, 0);

  QString mobile = "keep", tel = "keep", address = "keep";
  mm->GET_Hesab_TelAddress("", mobile, tel, address);  // nothing asked, nothing changed
  EXPECT_EQ(QStringList({mobile, tel, address}).join('|'), "keep|keep|keep");
  meli = "keep";
  mm->GET_Hesab_MaliatiInfo("", meli, shenase, posti, shobe, type);
  EXPECT_EQ(meli, "keep");
  mm->GET_Hesab_TelAddress("1", mobile, tel, address);
  EXPECT_EQ(QStringList({mobile, tel, address}).join('|'), "09121234567|02188776655|تهران، خیابان ولیعصر");
  // Here a code was asked and not found, so the old contact data is wiped instead of staying on as
  // if it belonged to account 77.
  mm->GET_Hesab_TelAddress("77", mobile, tel, address);
  EXPECT_EQ(QStringList({mobile, tel, address}).join('|'), "||");
}

// Typing one of certain letters into an empty box puts a courtesy title there in place of the
// letter. The table gives the key, the resulting text and the caret position.
TEST_F(LookupsTest, TitleBeforeAPartyName) {
  struct Case {
    QChar key;
    const char* text;
    int caret;
  } cases[] = {
      {QChar(0x062C), "جناب آقای ", 10}, {QChar(0x0622), "جناب آقای ", 10}, {QChar(0x0627), "جناب آقای ", 10},
      {QChar(0x0634), "شرکت محترم ", 11}, {QChar(0x0641), "فروشگاه محترم  ", 14},
      {QChar(0x0633), "سرکار خانم  ", 12}, {QChar(0x062E), "سرکار خانم  ", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.key).toStdString());
    TEditBox ed;
    // A copy is needed because the function takes the key by reference and changes it, while the
    // table row is const.
    QChar key = c.key;
    TMainMethods::Make_AghaKhanom_BeforName(key, &ed);
    // A null key tells the caller that the keystroke was used up, so the letter is not also typed
    // after the title.
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(ed.text(), QString::fromUtf8(c.text));  // trailing blanks kept in the box
    EXPECT_EQ(ed.Value(), QString::fromUtf8(c.text).trimmed());
    // The caret stands where the name is to follow. In "جناب آقای " that is 10, just behind the
    // trailing blank; the shop title has 15 characters and its caret is at 14, between the two
    // trailing blanks.
    EXPECT_EQ(ed.cursorPosition(), c.caret);
  }
  // another letter, or a box that already holds a name, is left alone
  TEditBox ed;
  QChar key(0x0628);  // ب
  TMainMethods::Make_AghaKhanom_BeforName(key, &ed);
  EXPECT_EQ(key, QChar(0x0628));
  EXPECT_EQ(ed.Value(), "");
  ed.SetValue("علی");
  key = QChar(0x0641);
  TMainMethods::Make_AghaKhanom_BeforName(key, &ed);
  // The key stays as it was, so the letter goes into the box like any other although it would
  // bring up a title in an empty one.
  EXPECT_EQ(key, QChar(0x0641));
  EXPECT_EQ(ed.Value(), "علی");
}

TEST_F(LookupsTest, DisplayHelpers) {
  // The amount is taken from each channel and the result stops at 0: with 20, red 10 gives 0
  // instead of -10, green 100 gives 80 and blue 255 gives 235.
  EXPECT_EQ(TMainMethods::MakeColorDarker(QColor(10, 100, 255), 20), QColor(0, 80, 235));
  EXPECT_EQ(TMainMethods::MakeColorDarker(QColor(40, 41, 0), 40), QColor(0, 1, 0));

  QStandardItemModel model(1, 4);
  const char* fields[] = {"Code", "HesabName", "Hidden", "Mobile"};
  // Columns are looked up by the field name stored under kFieldNameRole, not by the caption a user
  // would see, so the test has to fill that role.
  for (int c = 0; c < 4; ++c) model.setHeaderData(c, Qt::Horizontal, fields[c], kFieldNameRole);
  QTableView grid;
  grid.setModel(&model);
  grid.setColumnWidth(0, 300);
  grid.setColumnWidth(2, 500);
  // The 500 pixels of the hidden column must not be counted. With them, the free width would come
  // to 316 instead of 816.
  grid.setColumnHidden(2, true);
  grid.setColumnWidth(3, 200);
  // The field name matches without regard to case. The third argument is the least width and the
  // fourth the total width to share out.
  TMainMethods::FillDBGrid_ByMainColumn(&grid, "hesabname", 250, 1366);
  EXPECT_EQ(grid.columnWidth(1), 816);  // 1366 - (300 + 200 + 50)
  // The least width of 900 beats the 816 left over, so the columns together may become wider than
  // the total given.
  TMainMethods::FillDBGrid_ByMainColumn(&grid, "HesabName", 900, 1366);
  EXPECT_EQ(grid.columnWidth(1), 900);
  grid.setColumnWidth(1, 123);
  // An unknown field name changes nothing. The odd width of 123 set just before makes any resizing
  // show.
  TMainMethods::FillDBGrid_ByMainColumn(&grid, "NoSuchField", 250, 1366);
  EXPECT_EQ(grid.columnWidth(1), 123);
}

// ---------------------------------------------------------------- stores, cost centres, banks

TEST_F(LookupsTest, StoresCostCentresRegionsAndDefaults) {
  EXPECT_TRUE(mm->CheckAnbarExist("2"));
  EXPECT_FALSE(mm->CheckAnbarExist("3"));
  EXPECT_FALSE(mm->CheckAnbarExist(""));  // blank is store 0
  EXPECT_TRUE(mm->CheckCostExist("1"));
  EXPECT_FALSE(mm->CheckCostExist(" "));
  EXPECT_EQ(mm->GET_StoreName("2"), "انبار فروشگاه");
  EXPECT_EQ(mm->GET_CostCenterName("2"), "کارگاه");
  EXPECT_EQ(mm->GET_CostCenterName(""), "");
  EXPECT_EQ(mm->GET_MantagheName("1"), "منطقه یک");

  QString code, name;
  mm->Get_DEF_Store(code, name);
  EXPECT_EQ(code + "|" + name, "1|انبار مرکزی");
  // The last argument chooses the group wanted. Group 4 has no default, and the call below must
  // then clear both outputs instead of leaving those of group 2.
  mm->Get_DEF_TafsiliGroup(code, name, 2);
  EXPECT_EQ(code + "|" + name, "2|بانک ها");
  mm->Get_DEF_TafsiliGroup(code, name, 4);
  EXPECT_EQ(code + "|" + name, "|");
}

TEST_F(LookupsTest, PickersWriteThePickedNameAndCodeIntoTheField) {
  // answers the pop-up that opens next: pick the row at viewRow, or close it (-1)
  auto answerPopup = [](int viewRow) {
    // The pickers block in a modal loop, so the answer is queued before they are called and runs
    // once that loop is turning. viewRow is captured by value because the lambda runs after
    // answerPopup has returned.
    QTimer::singleShot(0, [viewRow] {
      // Going through the common base class lets one helper answer both the cost centre and the
      // store pop-up.
      auto* d = qobject_cast<TfrmBaseSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      if (viewRow < 0) {
        d->popCloseClick();
        return;
      }
      // View rows count from 0, so row 1 is the second row shown, the one with code 2 in both
      // pickers.
      d->DBGridSearch->GotoViewRow(viewRow);
      d->popSelectClick();
    });
  };
  TTolvanePNLValue cost;
  answerPopup(1);
  // Returns after the pop-up has closed, so the field can be checked at once: the name goes into
  // the edit box and the code into sCodeValue.
  mm->SearchCost(&cost);
  EXPECT_EQ(cost.edValue->text(), "کارگاه");
  EXPECT_EQ(cost.sCodeValue, "2");
  answerPopup(-1);  // cancelling changes nothing
  mm->SearchCost(&cost);
  EXPECT_EQ(cost.edValue->text(), "کارگاه");
  EXPECT_EQ(cost.sCodeValue, "2");

  TTolvanePNLValue store;
  answerPopup(1);
  mm->SearchStore(&store);
  EXPECT_EQ(store.edValue->text(), "انبار فروشگاه");
  EXPECT_EQ(store.sCodeValue, "2");
}

TEST_F(LookupsTest, DefaultBankByItsSortPosition) {
  QString k, m, t1, t2;
  EXPECT_TRUE(mm->GetDefaultBank(k, m, t1, t2, 0));
  EXPECT_EQ(QStringList({k, m, t1, t2}).join('.'), "101.2.1.3");
  EXPECT_TRUE(mm->GetDefaultBank(k, m, t1, t2, 1));
  EXPECT_EQ(QStringList({k, m, t1, t2}).join('.'), "101.2.1.4");
  // Past the end of the list the answer is False and the four parts are cleared, so the bank found
  // a moment ago cannot be used by mistake.
  EXPECT_FALSE(mm->GetDefaultBank(k, m, t1, t2, 3));
  EXPECT_EQ(QStringList({k, m, t1, t2}).join('|'), "|||");
  // without a bank system account there is nothing to find
  exec("DELETE FROM tbl_AccSetting WHERE KindCode = 'Bank'");
  EXPECT_FALSE(mm->GetDefaultBank(k, m, t1, t2, 0));
  EXPECT_EQ(QStringList({k, m, t1, t2}).join('|'), "|||");
}

// ---------------------------------------------------------------- goods

TEST_F(LookupsTest, GoodsFactsAndStock) {
  QString name, unit, price;
  EXPECT_TRUE(mm->GET_GoodsInfo("1001", name, unit, price));
  EXPECT_EQ(name + "|" + unit + "|" + price, "شیر پاستوریزه|کارتن|600000");
  exec("UPDATE tbl_Goods SET isACTIVE = 1 WHERE Code = '1002'");  // deactivated items are still read
  EXPECT_TRUE(mm->GET_GoodsInfo("1002", name, unit, price));
  // A quote inside a goods code is ordinary data: the item is simply not found, and the three
  // outputs are emptied.
  EXPECT_FALSE(mm->GET_GoodsInfo("x'1", name, unit, price));
  EXPECT_EQ(name + unit + price, "");

  // purchase of 10 and sale of 3 in store 1; one more sold from store 2
  EXPECT_EQ(mm->GET_GoodsMojody("1", "1001"), Money(7));
  EXPECT_EQ(mm->GET_GoodsMojody("2", "1001"), Money(-1));
  // A blank store means the stores together, 7 + (-1) = 6. This differs from CheckAnbarExist,
  // where blank is read as store 0.
  EXPECT_EQ(mm->GET_GoodsMojody("", "1001"), Money(6));
  EXPECT_EQ(mm->GET_GoodsMojody("1", "no'such"), Money());
  // Movements of the seeded year do not carry over, so the same item in the same store has a stock
  // of zero in this year.
  dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
  EXPECT_EQ(mm->GET_GoodsMojody("1", "1001"), Money());
}

TEST_F(LookupsTest, PurchaseAndSalePrices) {
  // Compared as amounts and not as texts, so trailing decimals in the returned text do not matter.
  // An item without a purchase gives empty text instead of "0".
  EXPECT_EQ(Money::parse(mm->GET_LastBUYPrice("1001")), Money(400000));
  EXPECT_EQ(mm->GET_LastBUYPrice("S01"), "");

  // A party is its four account parts in the order general, subsidiary, first detail, second
  // detail. The table rows point at these arrays.
  const QString ali[] = {"103", "1", "1", "1"};
  const QString alpha[] = {"103", "1", "1", "2"};
  struct Case {
    const char* goods;
    const QString* party;
    qint64 price;
  } cases[] = {
      {"1001", ali, 550000},    // the party's own sale wins over a newer sale to somebody else
      {"1001", alpha, 600000},  // the newest of the party's own
      {"1002", ali, 210000},    // never sold to the party: the newest sale to anybody
      {"S01", ali, 0},          // never sold
      {" 0 ", ali, 0},
      {"", ali, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goods);
    EXPECT_EQ(mm->GET_LastSalePrice(c.goods, c.party[0], c.party[1], c.party[2], c.party[3]), Money(c.price));
  }
  // of two sales on one date the later row wins
  exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Hesab_K, Hesab_M, "
       "Hesab_T1, Hesab_T2) VALUES (900, 1, 9, '1403/01/10', 1, 103, 1, 1, 1)");
  // Same item and party as the first row of the table, which gave 550000. The new price of
  // 555555.50 differs from the seeded ones, so the check below shows which sale was picked.
  exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, GoodsCode, IO, Tedad, Price) "
       "VALUES (900, 1, 1, '1001', 2, 1, 555555.50)");
  EXPECT_EQ(mm->GET_LastSalePrice("1001", "103", "1", "1", "1"), Money::parse("555555.5"));
  // a goods code of zero asks nothing, so a broken party code does not matter
  EXPECT_EQ(mm->GET_LastSalePrice("0", "x", "x", "x", "x"), Money());
}

// ---------------------------------------------------------------- invoices, levels, checks, settings

TEST_F(LookupsTest, InvoiceOfAPaymentAndInvoiceFacts) {
  EXPECT_EQ(mm->GET_FactorID_From_PayID("1"), "102");
  // "0" and empty text are different answers: payment 2 gives "0", while the unknown payment 99
  // gives nothing. Callers have to handle both.
  EXPECT_EQ(mm->GET_FactorID_From_PayID("2"), "0");
  EXPECT_EQ(mm->GET_FactorID_From_PayID("99"), "");
  // The second argument selects the fact returned for the invoice: 0 its number, 1 its title and 2
  // a further code. A selector outside these, such as 3, gives empty text.
  EXPECT_EQ(mm->GET_FactorNumberandName("103", 0), "2");
  EXPECT_EQ(mm->GET_FactorNumberandName("103", 1), "فاکتور فروش");
  EXPECT_EQ(mm->GET_FactorNumberandName("103", 2), "1");
  EXPECT_EQ(mm->GET_FactorNumberandName("103", 3), "");
  // An empty invoice id answers "0", whereas an id without a row answers with empty text, as the
  // next line shows.
  EXPECT_EQ(mm->GET_FactorNumberandName("", 1), "0");
  EXPECT_EQ(mm->GET_FactorNumberandName("999", 0), "");
}

TEST_F(LookupsTest, GoodsLevelsAreAskedOnlyBeforeTheFirstGroup) {
  int asked = 0;
  int choice = 2;
  // Stands in for the dialog, so no window opens. It captures by reference, which lets the test
  // change the choice between calls and count how often the question was put.
  mm->chooseGoodsLevel = [&] {
    ++asked;
    return choice;
  };
  // The choice is an index that starts at two levels, so levels = choice + 2: index 0 stores 2,
  // index 1 stores 3 and index 2 stores 4.
  EXPECT_EQ(mm->GET_GoodsNumberLevel(), 3);
  EXPECT_TRUE(mm->check_Goods_Level());  // groups exist: settled, nothing asked
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(alarms().isEmpty());

  // The level count is open to change only while there is no goods group, so emptying the table
  // makes the next check ask.
  exec("DELETE FROM tbl_GoodsGroup");
  EXPECT_TRUE(mm->check_Goods_Level());  // "four levels" chosen
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(mm->GET_GoodsNumberLevel(), 4);
  // ASSERT, because the lines after it index into the list; an empty list would otherwise be read
  // out of bounds.
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].text, "تغییرات با موفقیت ثبت شد");
  EXPECT_EQ(answers.entries[0].kind, int(InfoMsg));

  choice = -1;  // closed without confirming
  answers.entries.clear();
  EXPECT_FALSE(mm->check_Goods_Level());
  // Cancelling keeps the 4 stored before, and no message is shown.
  EXPECT_EQ(mm->GET_GoodsNumberLevel(), 4);
  EXPECT_TRUE(alarms().isEmpty());

  // a missing row is written, not silently skipped
  exec("DELETE FROM tbl_Setting WHERE Title = 'iGoodsLevel'");
  choice = 0;
  EXPECT_TRUE(mm->check_Goods_Level());
  EXPECT_EQ(mm->GET_GoodsNumberLevel(), 2);
  // One row, not two: the missing setting was inserted once and nothing was duplicated.
  EXPECT_EQ(open("SELECT count(*) AS n FROM tbl_Setting WHERE Title = 'iGoodsLevel'").FieldByName("n").AsInteger(), 1);

  // a failed write is reported and answers False
  exec("ALTER TABLE tbl_Setting ADD CONSTRAINT ck_test CHECK (Value <> '3') NOT VALID");
  choice = 1;
  answers.entries.clear();
  EXPECT_FALSE(mm->check_Goods_Level());
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].text, "عملیات با خطا روبرو شد");
  EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
  // The refused write left the earlier value of 2 in place, and the lookup still works after the
  // error.
  EXPECT_EQ(mm->GET_GoodsNumberLevel(), 2);
}

TEST_F(LookupsTest, GoodsLevelDialogOffersThreeLevelsWithThreePreset) {
  TfrmSettingGoods frm;
  // Index 1 stands for three levels, the same numbering that ChooseLevel returns and
  // check_Goods_Level turns into the stored count.
  EXPECT_EQ(frm.ItemIndex(), 1);
  EXPECT_EQ(frm.rdoLevel[0]->text(), "دو سطح");
  EXPECT_EQ(frm.rdoLevel[2]->text(), "چهار سطح");
  EXPECT_EQ(frm.btnOK->text(), "ثبت تغییرات");
  // isHidden() reads the widget's own flag, so it can be tested before the form is shown.
  // isVisible() would be false at this point for any child.
  EXPECT_TRUE(frm.btnCancel->isHidden());
  EXPECT_EQ(frm.lblHeader->text(), "تعیین تعداد سطح های گروه بندی بعد از تعریف کالـاها قابل تغییر نمی باشد");
  {
    auto pic = testsupport::PictureCheck::AsOpened(&frm);
    pic->save(QStringLiteral("goods_levels"));
    EXPECT_EQ(frm.windowTitle(), "سطوح گروه بندی کالـا");
    EXPECT_TRUE(pic->NothingClipped());
    // Taken off the screen before ChooseLevel opens its own dialog below, which is found as the
    // active modal widget.
    frm.hide();
  }

  // the real dialog, answered through its buttons: choose four levels and confirm
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<TfrmSettingGoods*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    // titled by what it asks, not by the program's name
    EXPECT_EQ(d->windowTitle(), "سطوح گروه بندی کالـا");
    d->rdoLevel[2]->setChecked(true);
    d->btnOK->click();
  });
  EXPECT_EQ(TfrmSettingGoods::ChooseLevel(), 2);
  // closed with Esc: no answer
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<TfrmSettingGoods*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->N2->trigger();
  });
  EXPECT_EQ(TfrmSettingGoods::ChooseLevel(), -1);
}

TEST_F(LookupsTest, CheckIdentitiesAndStatusNames) {
  const qint64 first = mm->GET_CheckGUID().toLongLong();
  const qint64 second = mm->GET_CheckGUID().toLongLong();
  // Each call hands out the next number, so two checks entered one after the other do not share an
  // identity.
  EXPECT_EQ(second, first + 1);
  // Compared with the highest stored value, so a new identity cannot already belong to a check in
  // the table.
  EXPECT_GT(first, open("SELECT max(CheckGUID) AS m FROM tbl_Check").FieldByName("m").AsInteger());

  // The kind is judged before the status: kinds 0 and 3 give the "invalid type" name whatever the
  // status. Within a valid kind, a status outside its list gives "unknown", as 9 does for kind 1
  // and 5 for kind 2.
  struct Case {
    int kind, status;
    const char* name;
  } cases[] = {{1, 1, "نامشخص"},          {1, 2, "وصول"},           {1, 3, "در جریان وصول"}, {1, 4, "واگذاری"},
               {1, 5, "برگشت دریافتنی"}, {1, 6, "عودت دریافتی"},   {1, 7, "عودت در جریان وصول"},
               {1, 8, "عودت واگذاری"},    {1, 9, "نامشخص"},         {2, 2, "پاس"},           {2, 3, "برگشت پرداختنی"},
               {2, 4, "عودت پرداختی"},    {2, 5, "نامشخص"},         {3, 2, "نوع نامعتبر"},   {0, 1, "نوع نامعتبر"}};
  for (const Case& c : cases)
    EXPECT_EQ(TMainMethods::Get_CHECK_StatusName(c.kind, c.status), QString::fromUtf8(c.name)) << c.kind << "/" << c.status;
}

TEST_F(LookupsTest, SettingsAreReadAndWrittenByTitle) {
  EXPECT_EQ(mm->GET_Setting("frmSearchHesabShowMande"), "0");
  EXPECT_EQ(mm->GET_Setting("NoSuchTitle"), "");
  // Quotes in both title and value must come back unchanged. The second write under the same title
  // has to replace the first, which the count of one row confirms.
  mm->SET_Setting("frmTest'Key", "a'b");
  EXPECT_EQ(mm->GET_Setting("frmTest'Key"), "a'b");
  mm->SET_Setting("frmTest'Key", "second");
  EXPECT_EQ(mm->GET_Setting("frmTest'Key"), "second");
  EXPECT_EQ(open("SELECT count(*) AS n FROM tbl_Setting WHERE Title = 'frmTest''Key'").FieldByName("n").AsInteger(), 1);
}

// ---------------------------------------------------------------- working context

TEST_F(LookupsTest, YearAndCompanyFillTheDataModule) {
  EXPECT_EQ(mm->GET_MAXFinancialYear(), "2");

  // Fills the name, title, dates and colour of the year in the data module but leaves the year
  // code alone. A caller that forgets to set the code keeps querying the old year.
  mm->SET_FinancialYear_Variable("2");
  EXPECT_EQ(dm->sFinancialYear_Name, "1404");
  EXPECT_EQ(dm->sFinancailYear_Title, "سال مالی 1404");
  EXPECT_EQ(dm->sFinancailYear_StartDATE, "1404/01/01");
  EXPECT_EQ(dm->sFinancailYear_EndDATE, "1404/12/29");
  EXPECT_EQ(dm->sFinancialYear_Color, "$00FFE0C0");
  EXPECT_EQ(dm->sFinancialYear_Code, "1");  // the caller sets the code itself
  // A colour made of blanks counts as missing, so the default grey $00D2D2D2 is used.
  exec("UPDATE tbl_FinancialYears SET FColor = '   ' WHERE Code = 1");
  mm->SET_FinancialYear_Variable("1");
  EXPECT_EQ(dm->sFinancialYear_Name, "1403");
  EXPECT_EQ(dm->sFinancialYear_Color, "$00D2D2D2");

  // Emptied first, so that the name checked below can only have come from the call.
  dm->sCompamy_Name_ReportTitle.clear();
  mm->GET_MyCompanyProperties();
  EXPECT_EQ(dm->sCompamy_Name_ReportTitle, "شرکت نمونه کلوارو");
  EXPECT_EQ(dm->sCompamy_PersonTyp, "حقوقی");
  EXPECT_EQ(dm->sCompamy_ShenaseMeli, "10100000001");
  EXPECT_EQ(dm->sCompamy_Address, "تهران، خیابان آزادی، پلاک 10");
  EXPECT_EQ(dm->sCompamy_Tel, "02166000000");

  // a named company keeps its name; an unnamed one takes the list's name
  mm->UpdateCompanyPropName("O'Neil & Co");
  mm->GET_MyCompanyProperties();
  EXPECT_EQ(dm->sCompamy_Name_ReportTitle, "شرکت نمونه کلوارو");
  // NULL is the unnamed state in which UpdateCompanyPropName may write. The quote in the name also
  // has to survive the update.
  exec("UPDATE tbl_Company SET CompanyName = NULL");
  mm->UpdateCompanyPropName("O'Neil & Co");
  mm->GET_MyCompanyProperties();
  EXPECT_EQ(dm->sCompamy_Name_ReportTitle, "O'Neil & Co");

  EXPECT_EQ(mm->GetCurrentDBName(), database->name());
}

TEST_F(LookupsTest, ComputerNameIsTheScratchTablesOwn) {
  // Blank, dot, quote, bracket and semicolon are dropped while letters and hyphens stay, so the
  // result can be used inside a table name.
  EXPECT_EQ(TMainMethods::CleanComputerName("acc pc.local\"];--"), "accpclocal--");
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  ini.setValue("Connection/COMPUTERNAME", "Front Desk #2");
  // Writes the value to the file at once, because the lookup below does not read through this
  // QSettings object.
  ini.sync();
  EXPECT_EQ(TMainMethods::GET_ComputerName(), "FrontDesk2");
  // Both routes must give the same name, or one part of the program would look for scratch tables
  // that another part created under a different name.
  EXPECT_EQ(TMainMethods::GET_ComputerName(), ComputerName::ForTables());
}

// Each lookup of a first and last value runs twice, once in the seeded year and once in an empty
// one. What an empty year gives differs: voucher numbers and numbers by title fall back to 1|1,
// while dates, check rows and plain invoice numbers come back empty.
TEST_F(LookupsTest, FirstAndLastOfTheWorkingYear) {
  struct Case {
    const char* what;
    std::function<void(QString&, QString&)> call;
    const char* year1;
    const char* emptyYear;
  } cases[] = {
      {"voucher numbers", [&](QString& a, QString& b) { mm->GET_MIN_MAX_Documnet_Number(a, b); }, "1|5", "1|1"},
      {"voucher dates", [&](QString& a, QString& b) { mm->GET_MIN_MAX_Documnet_Date(a, b); }, "1403/01/05|1403/01/25", "|"},
      {"invoice dates", [&](QString& a, QString& b) { mm->GET_MIN_MAX_Factore_Date(a, b); }, "1403/01/08|1403/01/20", "|"},
      {"invoice numbers", [&](QString& a, QString& b) { mm->GET_MIN_MAX_Factore_Number(a, b); }, "1|3", "|"},
      {"sale numbers", [&](QString& a, QString& b) { mm->GET_MIN_MAX_Factore_Number_TitleCode(a, b, "1"); }, "1|3", "1|1"},
      {"titled none", [&](QString& a, QString& b) { mm->GET_MIN_MAX_Factore_Number_TitleCode(a, b, "4"); }, "1|1", "1|1"},
      {"check rows", [&](QString& a, QString& b) { EXPECT_TRUE(mm->GET_MIN_MAX_Check_Row(a, b)); }, "1|2", "|"},
      {"check due dates", [&](QString& a, QString& b) { EXPECT_TRUE(mm->GET_MIN_MAX_Check_Saresid(a, b)); },
       "1403/02/15|1403/03/01", "|"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString a = "x", b = "x";
    // Set again for each row, because the row before left the empty year selected.
    dm->sFinancialYear_Code = QString::number(seeded::kYear);
    c.call(a, b);
    EXPECT_EQ(a + "|" + b, c.year1);
    dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
    // a and b still hold the results of the seeded year here, so the empty answer also proves that
    // the lookup overwrites them.
    c.call(a, b);
    EXPECT_EQ(a + "|" + b, c.emptyYear);
  }
  EXPECT_TRUE(alarms().isEmpty());
}

TEST_F(LookupsTest, CheckBoundsReportTheirErrorsAndKeepTheirOutputs) {
  // An empty year code cannot be converted to a number. The two check lookups catch that error,
  // show it and answer False; the voucher lookup at the end lets it out as EConvertError.
  dm->sFinancialYear_Code.clear();  // no working year: the lookup cannot run
  QString a = "keep", b = "keep";
  EXPECT_FALSE(mm->GET_MIN_MAX_Check_Row(a, b));
  EXPECT_FALSE(mm->GET_MIN_MAX_Check_Saresid(a, b));
  EXPECT_EQ(a + b, "keepkeep");
  ASSERT_EQ(answers.entries.size(), 2);
  // Only the fixed beginning is compared; the text after the line break is left open.
  EXPECT_TRUE(answers.entries[0].text.startsWith("خطا در یافتن ردیف چک ها: \n"));
  EXPECT_TRUE(answers.entries[1].text.startsWith("وجود خطا در واکشی تاریخ سررسید چک ها: \n"));
  EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
  // the other lookups let the error through
  EXPECT_THROW(mm->GET_MIN_MAX_Documnet_Number(a, b), EConvertError);
}

TEST_F(LookupsTest, QueryRowsAsJson) {
  TADOQuery q = open("SELECT Code, CName FROM tbl_StoreHouse ORDER BY Code");
  // Each row becomes an object whose keys are the field names in lower case (CName becomes
  // "cname"), with the values as text.
  const QJsonArray rows = TMainMethods::ADOQueryToJSONArray(q);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].toObject().value("code").toString(), "2");
  EXPECT_EQ(rows[1].toObject().value("cname").toString(), "انبار فروشگاه");
  // The conversion walks the query to its end, so a caller that wants to read the rows again has
  // to call First().
  EXPECT_TRUE(q.Eof());
}

// ---------------------------------------------------------------- bound values on the wire

using testsupport::StatementLog;

// Calls the lookups with recognisable values, then reads the server's statement log: the values
// may appear in the parameter details but not in the statement text.
TEST_F(LookupsTest, UserValuesReachTheServerOnlyAsBoundParameters) {
  StatementLog log(database->name());
  ASSERT_TRUE(log.ready()) << log.error().toStdString();
  ASSERT_TRUE(dm->ConnectCompany(database->name()));  // a session that logs its statements
  // The number of the server process behind this connection, used below to pick this session's
  // lines out of the log.
  const qint64 pid = open("SELECT pg_backend_pid() AS p").FieldByName("p").AsInteger();

  // values no statement text of the program contains
  const QString kol = "48213", moeen = "48214", t1 = "48215", t2 = "48216", store = "48217", payID = "48218";
  // Texts with quotes, a semicolon, a comment mark and a backslash, which would need escaping if
  // they were put into SQL text.
  const QString goods = "Zq9'x;--", title = "Kx'Title77", value = "Vx'val\\88", name = "Nm'Company99";
  QString a, b, c, d;
  int n = 0;
  // The results of these calls do not matter and most codes have no row; what counts is the
  // statement each call sends.
  mm->GetHesabKol_Name(kol);
  mm->GetHesabMoeen_Name(kol, moeen);
  mm->GetHesabTafsili_Name(kol, moeen, t1);
  mm->GetHesab_Name(kol, moeen, t1, t2);
  mm->Check_Hesab_Validate(kol, moeen, t1, t2);
  for (TLevelCoding l : {lKol, lMoeen, lTafsili1, lTafsili2}) mm->CheckHesabExist(l, kol, moeen, t1, t2);
  mm->HaveChild_Hesab(lMoeen, kol, moeen, t1);
  mm->HaveChild_Hesab(lTafsili1, kol, moeen, t1);
  mm->Check_HesabMoeen_IsSystem(kol, moeen, t1, t2);
  mm->Check_HesabTafsili_IsSystem(kol, moeen, t1, t2);
  mm->GET_HesabMande(kol, moeen, t1, t2);
  mm->Get_KolMoeenTaf1_From_Taf2Code(t2, moeen, a, b, c);
  mm->GetCoding_SecondTaf(t2, a, b, c);
  mm->GET_Hesab_MaliatiInfo(t2, a, b, c, d, n);
  mm->GET_Hesab_TelAddress(t2, a, b, c);
  mm->CheckAnbarExist(store);
  mm->CheckCostExist(store);
  mm->GET_StoreName(store);
  mm->GET_CostCenterName(store);
  mm->GET_MantagheName(store);
  mm->Get_DEF_TafsiliGroup(a, b, 48219);
  mm->GET_GoodsInfo(goods, a, b, c);
  mm->GET_GoodsMojody(store, goods);
  mm->GET_LastBUYPrice(goods);
  mm->GET_LastSalePrice(goods, kol, moeen, t1, t2);
  mm->GET_FactorID_From_PayID(payID);
  mm->GET_FactorNumberandName(payID, 1);
  mm->SET_Setting(title, value);
  mm->GET_Setting(title);
  mm->SET_FinancialYear_Variable(payID);
  mm->UpdateCompanyPropName(name);
  mm->GET_MIN_MAX_Factore_Number_TitleCode(a, b, store);

  const QStringList statements = log.statements(pid);
  int bound = 0;
  QStringList carried;
  for (const QString& s : statements) {
    // Parameter details are the one place where the values are expected, so they are set aside
    // before the checks for leaked values.
    if (s.startsWith("DETAIL: parameters: ")) {
      carried << s;  // the values of the statement before
      continue;
    }
    // An SQL-level EXECUTE carries its arguments in the statement text, so it would not count as
    // binding even though the statement had been prepared.
    EXPECT_FALSE(s.contains(QRegularExpression("^LOG: +statement: +EXECUTE ", QRegularExpression::CaseInsensitiveOption)))
        << s.toStdString();
    // Counts statements logged as executed with a $1 placeholder. The dot has to match line
    // breaks, because the SQL may run over several lines.
    if (s.contains(QRegularExpression("^LOG: +execute [^:]*: .*\\$1", QRegularExpression::DotMatchesEverythingOption))) ++bound;
    // The short pieces catch escaped values too: a spliced title would appear as Kx''Title77,
    // which does not contain the original Kx'Title77 but does contain Kx.
    for (const QString& v : {kol, moeen, t1, t2, store, payID, QString("48219"), goods, title, value, name, QString("Zq9"),
                             QString("Kx"), QString("Nm'Company")})
      EXPECT_FALSE(s.contains(v)) << "value " << v.toStdString() << " in: " << s.toStdString();
  }
  // the log really holds the lookups, and the values did travel, as parameters
  EXPECT_GE(bound, 30) << statements.join('\n').toStdString();
  const QString allCarried = carried.join('\n');
  // The log prints parameters as quoted literals with inner quotes doubled, so Zq9'x;-- has to be
  // searched for as Zq9''x;--.
  for (const QString& v : {kol, store, QString("Zq9''x;--"), QString("Kx''Title77")})
    EXPECT_TRUE(allCarried.contains(v)) << v.toStdString();
}

}  // namespace
