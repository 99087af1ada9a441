// The legacy import's chart of accounts, account settings and its all-or-nothing run.
#include <gtest/gtest.h>

#include "LegacyFixture.h"
#include "LegacyMapping.h"
#include "core/Exceptions.h"
#include "db/Transaction.h"

using namespace legacytest;

namespace {
// Runs the import on copies of an older year's database and compares what lands in the company as
// text rows, their columns joined by "|". The chart tests vary which general accounts are special,
// because that decides both the account levels and the numbering of groups and floating accounts.
// The failure tests take the fixture's fingerprint and a dump of the older database, provoke a
// refusal or an error, and expect both unchanged. legacyRows reads on the connection it is given,
// which lets the first test query the mapping inside the worker's uncommitted transaction.
QStringList legacyRows(TADOConnection& c, const QString& sql) { return testsupport::queryRows(c, sql); }
}  // namespace

// Only debtors (103) are special: the chart of the example, and a voucher line
// on 103-2-2 translated through the mapping view.
TEST_F(LegacyTest, SubsidiaryGroupsAndFloatingAccountsOfOneSpecialAccount) {
  LegacyDatabase old;
  // Clearing these two leaves the debtors as the one special account, so their group gets code
  // 100. With the copy's own settings, as in BankGroupsAndTheAccountSettings, the banks take 100
  // and the debtors begin at 101.
  old.exec("UPDATE tbl_Accsetting SET Jary_K = 0, Bank_K = 0");
  {
    // The mapping as the chart step leaves it, read through the worker's own connection.
    auto w = worker(old.name());
    // Has to come first: the transactions below are opened on these connections.
    w->OpenConnections();
    TTransaction legacyTx(w->Connection_SQL2000());
    LegacyMapping::MakeObjects(w->Connection_SQL2000());
    TTransaction companyTx(w->CompanyConnection());
    // The chart step is called alone here, so the test empties its tables itself. Links and detail
    // levels go before the levels they refer to, since a foreign key such as
    // fk_tbl_first_tafsili_moeen refuses the opposite order.
    for (const char* t : {"tbl_HesabRelation", "tbl_Second_Tafsili", "tbl_Second_Tafsili_Group",
                          "tbl_First_Tafsili", "tbl_Moeen", "tbl_Kol"})
      TADO().ExecuteSQLCmd(QStringLiteral("DELETE FROM ") + QLatin1String(t), w->CompanyConnection());
    w->ConvertBaseData_Hesab();
    // NewTaf1 is the group and NewTaf2 the floating account. Subsidiary 1 has no children and
    // becomes account 100 in the shared group 100. Subsidiary 2 has children and becomes group
    // 101, whose details 1 and 2 get accounts 101 and 102, so 103-2-2 maps to 101 and 102.
    EXPECT_EQ(legacyRows(w->Connection_SQL2000(),
                         "SELECT KolCode, MoeenCode, TafsiliCode, NewTaf1, NewTaf2 FROM __Document"
                         " WHERE KolCode = 103 ORDER BY MoeenCode, TafsiliCode"),
              QStringList({"103|1|0|100|100", "103|2|2|101|102"}));
    // These names carry the Arabic kaf and yeh of the older data, while the company's rows below
    // expect the Persian letters. The literals look alike but differ, so they must not be unified.
    EXPECT_EQ(legacyRows(w->Connection_SQL2000(), "SELECT Code, CName, bGroupMoeen FROM __TafsiliGroup ORDER BY Code"),
              QStringList({"100|بدهكاران|0", "101|مشتريان عمده (بدهكاران)|1"}));
  }
  // The block above has ended by now, because its worker held uncommitted deletes on the same
  // chart tables and this import uses connections of its own.
  ASSERT_EQ(import(old.name()), "");
  // A special general account keeps a single subsidiary that repeats its code. The old
  // subsidiaries move down into the groups.
  EXPECT_EQ(rows("SELECT KolCode, Code, CName FROM tbl_Moeen WHERE KolCode = 103"),
            QStringList({"103|103|بدهکاران"}));
  EXPECT_EQ(rows("SELECT Code, CName, iType FROM tbl_Second_Tafsili_Group ORDER BY Code"),
            QStringList({"100|بدهکاران|1", "101|مشتریان عمده (بدهکاران)|1"}));
  EXPECT_EQ(rows("SELECT Code, GroupCode, CName, Etebar, Mobile, Telephone, TAXCodeMeli, Bank_AccountNumber, Email,"
                 " F1, F10 FROM tbl_Second_Tafsili ORDER BY Code"),
            QStringList({"100|100|علی احمدی|5000000|09120000000|021|0012345678|0|ali@x|f1|f10",
                          "101|101|حسن|100||||0|||", "102|101|رضا 'کریمی'|200|09130000000|||0|reza@x||"}));
  // The first detail code equals the group code, and iLinkShenavar 1 marks the link to floating
  // accounts. Ordinary detail accounts carry 0, as the next test shows.
  EXPECT_EQ(rows("SELECT KolCode, MoeenCode, Code, iLinkShenavar FROM tbl_First_Tafsili WHERE KolCode = 103"
                 " ORDER BY Code"),
            QStringList({"103|103|100|1", "103|103|101|1"}));
  EXPECT_EQ(rows("SELECT KolCode, MoeenCode, Taf1Code, TafGroupCode FROM tbl_HesabRelation ORDER BY Taf1Code"),
            QStringList({"103|103|100|100", "103|103|101|101"}));
  // The voucher line follows the same mapping as the view: old 103-2-2 arrives as 103|103|101|102.
  EXPECT_EQ(rows("SELECT Kol, Moeen, FirstTaf, SecondTaf, Bed FROM tbl_Document_Detail WHERE Kol = 103 ORDER BY Bed"),
            QStringList({"103|103|100|100|0", "103|103|101|102|1900"}));
  // The accounts that stayed ordinary are copied with their codes.
  EXPECT_EQ(rows("SELECT KolCode, Code FROM tbl_Moeen WHERE KolCode IN (104, 203) ORDER BY 1, 2"),
            QStringList({"104|1", "203|1"}));
}

TEST_F(LegacyTest, NoSpecialAccountsCopiesTheChartLevelByLevel) {
  // In this older database no general account is special, so the codes of all the levels are
  // expected to pass through unchanged.
  LegacyDatabase old(QStringLiteral("tpl_legacy_1401"));
  ASSERT_EQ(import(old.name()), "");
  EXPECT_EQ(rows("SELECT Code, CName FROM tbl_Kol ORDER BY Code"),
            QStringList({"101|صندوق", "103|بدهکاران", "104|بانکها"}));
  EXPECT_EQ(rows("SELECT KolCode, Code, CName FROM tbl_Moeen ORDER BY 1, 2"),
            QStringList({"101|1|صندوق", "103|1|علی", "103|2|مشتریان", "104|1|بانک ملی"}));
  EXPECT_EQ(rows("SELECT KolCode, MoeenCode, Code, CName, iLinkShenavar FROM tbl_First_Tafsili ORDER BY 1, 2, 3"),
            QStringList({"103|2|1|کریم|0", "103|2|2|یوسف|0"}));
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Second_Tafsili_Group"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Second_Tafsili"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_HesabRelation"), "0");
  // Without floating accounts the old detail code goes to FirstTaf and SecondTaf stays 0, so the
  // line on 103-2-1 reads 103|2|1|0.
  EXPECT_EQ(rows("SELECT Kol, Moeen, FirstTaf, SecondTaf, Comment FROM tbl_Document_Detail ORDER BY Bed DESC"),
            QStringList({"101|1|0|0|یک", "103|2|1|0|دو"}));
}

TEST_F(LegacyTest, BankGroupsAndTheAccountSettings) {
  LegacyDatabase old;
  ASSERT_EQ(import(old.name()), "");
  // Banks first, then debtors (no children, then children), then creditors.
  EXPECT_EQ(rows("SELECT Code, CName, iType FROM tbl_Second_Tafsili_Group ORDER BY Code"),
            QStringList({"100|بانکها|2", "101|بدهکاران|1", "102|مشتریان عمده (بدهکاران)|1", "103|بستانکاران|1"}));
  // Groups and accounts are numbered separately, both from 100. Code 103 is therefore the
  // creditors' group above, but here the second account of group 102.
  EXPECT_EQ(rows("SELECT Code, GroupCode FROM tbl_Second_Tafsili ORDER BY Code"),
            QStringList({"100|100", "101|101", "102|102", "103|102", "104|103"}));
  struct Case {
    const char* kind;
    const char* expected;
  } cases[] = {
      {"Cash", "101|1|0|0"},       {"Bank", "104|0|0|0"},        {"RecDoc", "102|1|0|0"},
      {"PayDoc", "204|1|0|0"},     {"JaryanVosol", "105|0|0|0"}, {"Sale", "401|1|0|0"},
      {"BackSale", "401|2|0|0"},   {"SaleDiscont", "401|3|0|0"}, {"Buy", "501|1|0|0"},
      {"BackBuy", "501|2|0|0"},    {"BuyDiscont", "501|3|0|0"},  {"Karmozd", "601|1|0|0"},
      {"VAT_Sale", "205|1|0|0"},   {"VAT_Buy", "106|1|0|0"},
  };
  // SQL's || gives NULL as soon as one part is NULL, so a setting with an empty column fails the
  // comparison instead of passing unnoticed.
  for (const Case& c : cases)
    EXPECT_EQ(value("SELECT KolCode || '|' || MoeenCode || '|' || FirstTafasiliCode || '|' || SecondTafsiliCode"
                    " FROM tbl_AccSetting WHERE KindCode = :k",
                    {{"k", QString::fromLatin1(c.kind)}}),
              c.expected)
        << c.kind;
}

// A failure anywhere leaves the company and the older database as they were.
TEST_F(LegacyTest, AnyFailureLeavesBothDatabasesAsTheyWere) {
  struct Case {
    const char* name;
    const char* oldChange;  // made in the copy of the older database
    int failAfterStep;      // 0: none
    const char* message;    // part of the error text
    const char* failSql = "";  // run on the import's connection at failAfterStep; "": an exception thrown
  } cases[] = {
      {"a detail account the company refuses in the chart step",
       "INSERT INTO tbl_Tafsili (KolCode, MoeenCode, Code, CName) VALUES (501, 7, 1, 'بی معین')", 0,
       "fk_tbl_first_tafsili_moeen"},
      {"an error after the vouchers restarted both sequences", "", 4, "injected"},
      {"a check status the program has no place for", "UPDATE tbl_check SET Vos_Pas = 9 WHERE Chk_Num = '1002'", 0,
       "وضعیت چک شماره 1002 (9)"},
      {"a voucher that two invoices name", "UPDATE tbl_Factor SET Sanad_Num = 2 WHERE TitleCode = 2", 0,
       "سند شماره 2"},
      {"the server's lock table full after the invoices", "", 3,
       "حافظه قفل های سرور پایگاه داده برای این کار کافی نبود و سرور آن را متوقف کرد؛ چیزی منتقل نشد و اطلاعات"
       " شرکت همان است که بود. کمی بعد انتقال را دوباره اجرا کنید.",
       "DO $$ BEGIN RAISE EXCEPTION 'out of shared memory' USING ERRCODE = 'out_of_memory',"
       " HINT = 'You might need to increase max_locks_per_transaction.'; END $$"},
      {"another computer's work crossing the vouchers", "", 4,
       "این کار هم زمان با کار کاربر دیگری روی همین اطلاعات انجام شد و سرور آن را متوقف کرد؛ چیزی منتقل نشد و"
       " اطلاعات شرکت همان است که بود. انتقال را دوباره اجرا کنید.",
       "DO $$ BEGIN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = 'deadlock_detected'; END $$"},
  };
  // The company holds what the import would replace: formats, settings, levels, sequences.
  exec("UPDATE tbl_Setting SET Value = '2' WHERE Title = 'iGoodsLevel'");
  // No general account of the sample chart has code 999, and a successful import sets Cash to
  // 101-1. A settings write that survived the rollback would change the fingerprint.
  exec("UPDATE tbl_AccSetting SET KolCode = 999 WHERE KindCode = 'Cash'");
  exec("INSERT INTO tbl_CostCenter (Code, CName) VALUES (1, 'اداری')");
  // PostgreSQL does not undo setval or nextval on rollback, so the import has to restart its
  // sequences in a way that a rollback does undo. The values 500 and 40 make a lost restart
  // visible.
  exec("SELECT setval('seq_FactorID', 500), setval('seq_DocumentID', 40)");
  const QStringList before = fingerprint();
  // With no print formats to begin with, their survival would prove nothing.
  ASSERT_NE(value("SELECT count(*) FROM tbl_FactorPrint"), "0");
  // Each case gets a fresh older database, but the company is shared. One fingerprint serves all
  // the cases because every failure must bring the company back to it.
  for (const Case& c : cases) {
    LegacyDatabase old;
    if (*c.oldChange) old.exec(QString::fromUtf8(c.oldChange));
    const QString oldBefore = old.dump();
    // The hook runs inside the import after each step. With failSql the server itself raises the
    // error on the import's connection, which tests the translated message. If that statement did
    // not fail, "injected" would be thrown instead and the message check would catch it.
    const QString error = import(old.name(), [&](TEnteghalData& w) {
      if (c.failAfterStep)
        w.AfterStep = [&](int step) {
          if (step != c.failAfterStep) return;
          if (*c.failSql) TADO().ExecuteSQLCmd(QString::fromUtf8(c.failSql), w.CompanyConnection());
          throw Exception(QStringLiteral("injected"));
        };
    });
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.name << ": " << error.toStdString();
    EXPECT_EQ(fingerprint(), before) << c.name;
    EXPECT_EQ(old.dump().toStdString(), oldBefore.toStdString()) << c.name;
  }
}

// What refuses an import before anything is written, checked again by the worker.
TEST_F(LegacyTest, TheWorkerRefusesACompanyWithDocuments) {
  struct Case {
    const char* name;
    const char* sql;
    const char* message;
  } cases[] = {
      {"one voucher line of another year",
       "INSERT INTO tbl_FinancialYears (Code, YearName) VALUES (2, 1401);"
       "INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num) VALUES (1, 2, 1);"
       "INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Bed) VALUES (2, 1, 101, 0)",
       "در سال مالی 1401 این شرکت سند ثبت شده است؛ امکان انتقال اطلاعات نمی باشد"},
      {"one invoice", "INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, TitleCode) VALUES (1, 1, 1, 1)",
       "فاکتور، دریافت و پرداخت، چک یا سابقه مودیان"},
      {"one check", "INSERT INTO tbl_Check (YearCode, Check_Kind) VALUES (1, 1)",
       "فاکتور، دریافت و پرداخت، چک یا سابقه مودیان"},
      {"one submission record", "INSERT INTO tbl_Movadian (YearCode, Serial) VALUES (1, 7)",
       "فاکتور، دریافت و پرداخت، چک یا سابقه مودیان"},
  };
  LegacyDatabase old;
  const QString oldBefore = old.dump();
  for (const Case& c : cases) {
    // The text is cut at each semicolon and run piece by piece, so a case must not have a
    // semicolon inside a literal or at its end.
    for (const QString& s : QString::fromUtf8(c.sql).split(';')) exec(s);
    // Taken after the case's own rows went in, since these must survive the refusal too.
    const QStringList before = fingerprint();
    const QString error = import(old.name());
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.name << ": " << error.toStdString();
    EXPECT_EQ(fingerprint(), before) << c.name;
    // Details are deleted before headers. Year 1401 stays behind without documents, and the later
    // cases still expect their own message, not the one about that year.
    for (const char* t : {"tbl_Document_Detail", "tbl_Document_Header", "tbl_Factor_Header", "tbl_Check",
                          "tbl_Movadian"})
      exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  }
  EXPECT_EQ(old.dump().toStdString(), oldBefore.toStdString());
}
