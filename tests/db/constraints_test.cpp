/*
 * Runs SQL against a small set of books to test which statements the database's keys refuse and
 * which deletes they let through or carry on to other tables. SetUp lays down the same rows before
 * each test, and the tests refer to them by fixed keys: voucher 10, invoices 20 and 21, receipt
 * 30, user 2. Refused statements must throw EDatabaseError; the delete tests then count what is
 * left. Statements within a test build on one another, so changing a row or the order can change a
 * later count.
 */
#include "QtPrint.h"
#include "TestEnv.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"

using testsupport::DbTest;

// The keys that keep the books whole, and the delete flows of the program that
// must still pass through them.
class ConstraintsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Two years, a small chart with a linked detail group, a voucher, an invoice
    // with a visitor and a print format, a receipt with a check, a user with a
    // restriction.
    exec("INSERT INTO tbl_FinancialYears (Code, YearName, StartDate, EndDate) VALUES "
         "(1, 1402, '1402/01/01', '1402/12/29'), (2, 1403, '1403/01/01', '1403/12/30')");
    // Parents go in before their children here: a tbl_Moeen row under a missing general account is
    // refused, as the first test shows.
    exec("INSERT INTO tbl_Kol (Code, CName) VALUES (1, 'بدهکاران'), (2, 'فروش')");
    exec("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (1, 1, 'مشتریان'), (2, 1, 'فروش کالا')");
    exec("INSERT INTO tbl_First_Tafsili (KolCode, MoeenCode, Code, CName, iLinkShenavar) VALUES (1, 1, 1, 'اشخاص', 1)");
    // Group 1 gets an account below and group 2 stays without one, so deleting the first must fail
    // and deleting the second must work.
    exec("INSERT INTO tbl_Second_Tafsili_Group (Code, CName, iType) VALUES (1, 'مشتریان', 1), (2, 'خالی', 1)");
    exec("INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName) VALUES (1, 1, 'علی')");
    // Both groups are linked to the same first detail account, so one link must be left when group
    // 2 goes.
    exec("INSERT INTO tbl_HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode) VALUES (1, 1, 1, 1), (1, 1, 1, 2)");
    exec("INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num, Sanad_Date) VALUES (10, 2, 1, '1403/01/05')");
    // Two lines that balance, 1000 Bed against 1000 Bes; both belong to voucher 10.
    exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) VALUES "
         "(2, 10, 1, 1, 1, 1, 1000, 0), (2, 10, 2, 1, 0, 0, 0, 1000)");
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, UnitCode) VALUES ('100001', 'کالا', 100, 1)");
    exec("INSERT INTO tbl_GoodsGroup (G1Code, CName) VALUES (100, 'گروه')");
    exec("INSERT INTO tbl_FactorKind (Code, FactorKind, FactorName, IO) VALUES (16, 1, 'فروش دوم', 2)");
    // Both invoices have number 1 in year 2, which is allowed because their titles differ. Title 1
    // is not inserted here, so the test database must already hold it.
    exec("INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, TitleCode, Factor_Date) VALUES "
         "(20, 2, 1, 1, '1403/01/05'), (21, 2, 1, 16, '1403/01/06')");
    exec("INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, GoodsCode, IO, Tedad, Price) VALUES "
         "(20, 2, 1, '100001', 2, 1, 1000)");
    exec("INSERT INTO tbl_Dealer (FactorID, YearCode, KolCode, MoeenCode, Taf1Code, Taf2Code, PRC) VALUES "
         "(20, 2, 1, 1, 1, 1, 50)");
    // The default format of title 16. One test tries to add a second default beside it, the other
    // deletes it along with its title.
    exec("INSERT INTO tbl_FactorPrint (ID, CName, FileName, FactorTitleCode, IsSystem, IsDefault) VALUES "
         "(100, 'دوم', 'Factor_100.fr3', 16, 0, 1)");
    // Serial 1 is taken here for the duplicate test. The row names invoice 20 but must still be
    // there after that invoice is deleted.
    exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Serial, Mozo) VALUES (2, 20, 1, 1)");
    exec("INSERT INTO tbl_Payment_Header (PayID, YearCode, PayKind, FactorID) VALUES (30, 2, 1, 20)");
    exec("INSERT INTO tbl_Payment_Detail (PayID, YearCode, Cash_Money, CashKind) VALUES (30, 2, 1000, 1)");
    exec("INSERT INTO tbl_Check (CheckGUID, YearCode, PayID, Check_Kind, Check_Money) VALUES (1, 2, 30, 1, 500)");
    exec("INSERT INTO tbl_Users (UserID, UserName) VALUES (2, 'حسابدار')");
    exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
         "VALUES (2, 4001, 1, 1, 1, 0)");
  }

  // Serves both the setup and the statements under test. A database error leaves it as an
  // exception, which EXPECT_THROW below relies on.
  void exec(const QString& sql) { ado.ExecuteSQLCmd(sql, fixtureBeside(dm->MainADOConnection)); }
  qint64 count(const QString& table) {
    TADOQuery q;
    // The name is lowered before it is quoted, because a quoted name is taken letter for letter
    // while the statements here write theirs unquoted.
    q.Open(fixtureBeside(dm->MainADOConnection), "SELECT count(*) AS n FROM " + TADO::quoteIdentifier(table.toLower()));
    return q.FieldByName("n").AsInteger();
  }

  TADO ado;
};

TEST_F(ConstraintsTest, RefusesWhatWouldBreakTheBooks) {
  // Some statements clash with a row from SetUp, such as voucher 1 of year 2; others with rows the
  // database already holds, such as user 'admin'. Two bring both duplicates in a single insert. A
  // new entry should be wrong in one way only, or another key may refuse it and hide that the
  // tested one is gone.
  const struct {
    const char* what;
    const char* sql;
  } refused[] = {
      {"second voucher 1 in a year", "INSERT INTO tbl_Document_Header (YearCode, Sanad_Num) VALUES (2, 1)"},
      {"voucher of a year that does not exist", "INSERT INTO tbl_Document_Header (YearCode, Sanad_Num) VALUES (9, 1)"},
      {"voucher line without its voucher",
       "INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen) VALUES (2, 999, 1, 1)"},
      {"second invoice 1 of a title in a year",
       "INSERT INTO tbl_Factor_Header (YearCode, Factor_Num, TitleCode) VALUES (2, 1, 1)"},
      {"invoice of a title that does not exist",
       "INSERT INTO tbl_Factor_Header (YearCode, Factor_Num, TitleCode) VALUES (2, 1, 999)"},
      {"deleting a year that holds vouchers and invoices", "DELETE FROM tbl_FinancialYears WHERE Code = 2"},
      {"deleting a title that has invoices", "DELETE FROM tbl_FactorKind WHERE Code = 1"},
      {"deleting a general account with subsidiary accounts", "DELETE FROM tbl_Kol WHERE Code = 1"},
      {"deleting a linked first detail account",
       "DELETE FROM tbl_First_Tafsili WHERE KolCode = 1 AND MoeenCode = 1 AND Code = 1"},
      {"deleting a group that has floating accounts", "DELETE FROM tbl_Second_Tafsili_Group WHERE Code = 1"},
      {"subsidiary account under a missing general account",
       "INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (9, 1, 'x')"},
      {"duplicate subsidiary code in a general account", "INSERT INTO tbl_Moeen (KolCode, Code) VALUES (1, 1)"},
      {"duplicate second detail code in another group",
       "INSERT INTO tbl_Second_Tafsili (Code, GroupCode) VALUES (1, 2)"},
      {"duplicate goods code", "INSERT INTO tbl_Goods (Code) VALUES ('100001')"},
      {"duplicate system-account key", "INSERT INTO tbl_AccSetting (KindCode) VALUES ('Cash')"},
      {"second rights row of a user and role",
       "INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (2, 4001, 0, 0, 0, 0)"},
      {"second user of one name", "INSERT INTO tbl_Users (UserID, UserName) VALUES (3, 'admin')"},
      {"second default print format of a title",
       "INSERT INTO tbl_FactorPrint (ID, CName, FileName, FactorTitleCode, IsDefault) "
       "VALUES (101, 'x', 'x.fr3', 16, 1)"},
      {"second unit with the same tax code", "INSERT INTO tbl_Units (Code, CName, CodeTax) VALUES (2, 'x', 1627)"},
      {"check identity used twice", "INSERT INTO tbl_Check (CheckGUID, Check_Kind) VALUES (1, 2)"},
      {"second opening balance of one account",
       "INSERT INTO tbl_AvalDore (Kol, Moeen, Taf1, Taf2, Bed) VALUES (1, 1, 1, 1, 5), (1, 1, 1, 1, 6)"},
      {"duplicate submission serial", "INSERT INTO tbl_Movadian (Serial) VALUES (1)"},
      {"duplicate material of a product",
       "INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods) VALUES ('a', 'b'), ('a', 'b')"},
  };
  for (const auto& r : refused) {
    // Names the case in a failure, since the loop gives the same source position for each
    // statement.
    SCOPED_TRACE(r.what);
    // The loop goes on after a miss, so one run reports each statement that got through. A refused
    // insert must leave nothing behind: the unit with code 2 is refused here and inserted below
    // with another tax code.
    EXPECT_THROW(exec(QString::fromUtf8(r.sql)), EDatabaseError);
  }
  // Units without a tax code may share 0; a voucher number repeats in another year.
  EXPECT_NO_THROW(exec("INSERT INTO tbl_Units (Code, CName, CodeTax) VALUES (2, 'a', 0), (3, 'b', 0)"));
  // Voucher 1 is already there in year 2, so the number is unique within its year and not overall.
  EXPECT_NO_THROW(exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num) VALUES (1, 1)"));
  // Invoice 20 has the same title and number in year 2; the year alone makes this one different.
  EXPECT_NO_THROW(exec("INSERT INTO tbl_Factor_Header (YearCode, Factor_Num, TitleCode) VALUES (1, 1, 1)"));
}

// The order of the deletes matters: invoice 21 has to go before its title, and the counts rely on
// what was deleted earlier.
TEST_F(ConstraintsTest, DeletesThatTheProgramMakesGoThrough) {
  // A voucher, an invoice and a receipt take their lines with them.
  exec("DELETE FROM tbl_Document_Header WHERE SanadID = 10");
  EXPECT_EQ(count("tbl_Document_Detail"), 0);
  exec("DELETE FROM tbl_Factor_Header WHERE FactorID = 20");
  // Invoice 21 is still there but has no lines, so the table must be empty.
  EXPECT_EQ(count("tbl_Factor_Detail"), 0);
  EXPECT_EQ(count("tbl_Dealer"), 0);
  // A cancellation record outlives the deleted invoice.
  EXPECT_EQ(count("tbl_Movadian"), 1);
  exec("DELETE FROM tbl_Payment_Header WHERE PayID = 30");
  EXPECT_EQ(count("tbl_Payment_Detail"), 0);
  // A user is deleted with its restriction rows.
  exec("DELETE FROM tbl_Users WHERE UserID = 2");
  EXPECT_EQ(count("tbl_UserRoles"), 0);
  // A detail group that only has links may go; its links go with it.
  exec("DELETE FROM tbl_Second_Tafsili_Group WHERE Code = 2");
  // Of the two links from SetUp, the one to group 2 is gone and the one to group 1 stays. A result
  // of 0 would mean the delete reached too far.
  EXPECT_EQ(count("tbl_HesabRelation"), 1);
  // A user title without invoices is deleted with its print formats.
  exec("DELETE FROM tbl_Factor_Header WHERE FactorID = 21");
  // Works only now that invoice 21 is gone; a title that still has invoices is refused.
  exec("DELETE FROM tbl_FactorKind WHERE Code = 16");
  TADOQuery q;
  // count() takes no condition, and formats of other titles may be in the table, so the query is
  // written out here.
  q.Open(fixtureBeside(dm->MainADOConnection), "SELECT count(*) AS n FROM tbl_FactorPrint WHERE FactorTitleCode = 16");
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
  // A payroll element is deleted with its relations, also where it is used.
  exec("DELETE FROM tbl_WElement WHERE ID = 1");
  // Counts the whole table, so it expects no relation row to be left once element 1 is gone.
  q.Open(fixtureBeside(dm->MainADOConnection), "SELECT count(*) AS n FROM tbl_WElemntRelation");
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
  // A saved ras list takes its checks with it.
  exec("INSERT INTO tbl_CheckRasHeader (CheckRasID, BaseDate) VALUES (1, '1403/01/01')");
  // The due date 1403/01/11 lies 10 days after the base date 1403/01/01, which is the 10 given for
  // ToDay.
  exec("INSERT INTO tbl_CheckRasDetail (CheckRasID, SarResid_Date, ToDay, Money) VALUES (1, '1403/01/11', 10, 5)");
  exec("DELETE FROM tbl_CheckRasHeader WHERE CheckRasID = 1");
  EXPECT_EQ(count("tbl_CheckRasDetail"), 0);
}

// With the key in place, emptying the titles would take their print formats along, as the test
// above shows for title 16. Dropping it first lets the formats stay.
TEST_F(ConstraintsTest, LegacyImportCanEmptyTheCompanyTablesInItsOrder) {
  // The import drops the print formats' key to the titles by name, then
  // empties these tables in this order (all years).
  exec("ALTER TABLE tbl_FactorPrint DROP CONSTRAINT FK_tbl_FactorPrint_tbl_FactorKind_TitleCode");
  // Rows that refer to others go first: invoice lines before invoices and those before titles,
  // links before groups, and accounts from the most detailed level up to tbl_Kol. Swapping such a
  // pair can make a key refuse the delete.
  const char* order[] = {"tbl_Movadian",        "tbl_Factor_Detail",  "tbl_Factor_Header",
                         "tbl_FactorKind",      "tbl_Document_Detail", "tbl_Document_Header",
                         "tbl_Check",           "tbl_HesabRelation",  "tbl_Telephone",
                         "tbl_Second_Tafsili",  "tbl_Second_Tafsili_Group", "tbl_First_Tafsili",
                         "tbl_Moeen",           "tbl_Kol",            "tbl_FormolTolid",
                         "tbl_Goods",           "tbl_GoodsGroup"};
  for (const char* t : order) {
    SCOPED_TRACE(t);
    // A refusal is reported with the table's name and the loop goes on, so tables that depend on
    // it may then fail as well.
    EXPECT_NO_THROW(exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)));
    EXPECT_EQ(count(QString::fromLatin1(t)), 0);
  }
  // Units and storehouses are emptied before they are imported.
  EXPECT_NO_THROW(exec("DELETE FROM tbl_Units"));
  // The invoice line naming StoreCode 1 and the goods naming UnitCode 1 went in the loop, so
  // storehouses and units come after it.
  EXPECT_NO_THROW(exec("DELETE FROM tbl_StoreHouse"));
}
