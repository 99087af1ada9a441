// The voucher server functions, called as the client calls them.
#include <thread>
#include <vector>

#include "VoucherFixture.h"
#include "core/Exceptions.h"
#include "db/TADOConnection.h"
#include "db/Transaction.h"

namespace {

class VoucherServerTest : public VoucherTest {};

TEST_F(VoucherServerTest, SaveReloadEditAndDeleteThroughTheScratchTable) {
  EXPECT_EQ(value("SELECT FUN_GETMAX_SanadNumber(1)"), "6");
  EXPECT_EQ(value("SELECT FUN_GETMAX_SanadNumber(2)"), "1");
  // A blank line the editor left at the end is not stored.
  scratch({"101,1,0,0,250000,0,نقد", "103,1,1,1,0,250000,علی", "0,0,0,0,0,0"});
  saveRaw(0, 6);
  EXPECT_EQ(rows("SELECT Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable, UserID_REG, DateTime_REG, "
                 "Time_REG, Time_EDIT FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"),
            QStringList{"1403/02/01|شرح|1|1|1|1|1403/02/01|09:00|09:05"});
  EXPECT_EQ(savedLines(6), (QStringList{"101|1|0|0|250000|0|نقد", "103|1|1|1|0|250000|علی"}));

  // Reload: exactly this voucher's lines with the account names, old content
  // gone (the user dropped it: a load never drops it by itself).
  exec("DELETE FROM " + kTempSql);
  scratch({"601,2,1,0,5,0"});
  exec("SELECT SP_ACC_FillDocument(6, 1, :t, true)", {{"t", kTemp}});
  EXPECT_EQ(rows("SELECT kol, moeen, firsttaf, secondtaf, bed, bes, comment, hesabname <> '' FROM " + kTempSql +
                 " ORDER BY id"),
            (QStringList{"101|1|0|0|250000|0|نقد|true", "103|1|1|1|0|250000|علی|true"}));

  // Edit: the lines are replaced, the registering stamps stay, the balance is taken from the lines.
  exec("UPDATE " + kTempSql + " SET bes = 200000 WHERE kol = 103");
  saveRaw(1, 6, QStringLiteral("اصلاح شده"));
  EXPECT_EQ(rows("SELECT SanadComment, SanadTaraz, Time_REG, DateTime_Edit FROM tbl_Document_Header "
                 "WHERE YearCode = 1 AND Sanad_Num = 6"),
            QStringList{"اصلاح شده|0|09:00|1403/02/02"});
  EXPECT_EQ(savedLines(6), (QStringList{"101|1|0|0|250000|0|نقد", "103|1|1|1|0|200000|علی"}));

  // Delete: header and lines go, the scratch table is emptied.
  exec("SELECT SP_ACC_DeleteDocument(1, 6, 1, '1403/02/03', :t)", {{"t", kTemp}});
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail D WHERE NOT EXISTS "
                  "(SELECT 1 FROM tbl_Document_Header H WHERE H.SanadID = D.SanadID)"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM " + kTempSql), "0");
}

TEST_F(VoucherServerTest, RefusedSavesWriteNothing) {
  const QString before = value("SELECT count(*) || '/' || (SELECT count(*) FROM tbl_Document_Detail) FROM tbl_Document_Header");
  struct Case {
    const char* name;
    QStringList lines;
    int newEdit;
    qint64 num;
    const char* message;
  };
  const Case cases[] = {
      {"unknown account in the middle", {"101,1,0,0,10,0", "999,1,0,0,0,5", "301,1,0,0,0,5"}, 0, 6, "999-1-0-0"},
      {"second detail not linked", {"101,1,0,0,10,0", "103,1,1,5,0,10"}, 0, 6, "103-1-1-5"},
      {"duplicate number", {"101,1,0,0,10,0", "301,1,0,0,0,10"}, 0, 3, "در این سال مالی وجود دارد"},
      {"both amounts on one line", {"101,1,0,0,10,10"}, 0, 6, "نادرست"},
      {"only blank lines", {"0,0,0,0,0,0"}, 0, 6, "هیچ آرتیکلی"},
      {"edit of a missing voucher", {"101,1,0,0,10,0"}, 1, 40, "وجود ندارد"},
      {"edit of an invoice voucher", {"101,1,0,0,10,0"}, 1, 2, "سند فاکتور"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM " + kTempSql);
    scratch(c.lines);
    try {
      saveRaw(c.newEdit, c.num);
      ADD_FAILURE() << "the save was not refused";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
    }
    EXPECT_EQ(value("SELECT count(*) || '/' || (SELECT count(*) FROM tbl_Document_Detail) FROM tbl_Document_Header"),
              before);
  }
  EXPECT_EQ(savedLines(3), (QStringList{"103|1|1|1|1650000|0|فروش به علی رضایی", "401|1|0|0|0|1650000|فروش کالا"}));
}

// Every text the voucher functions store is held to its column: one letter
// more is refused in Persian, naming the box (and the row as the grid numbers
// it, blank lines too), as a check violation, with nothing written; a text of
// the column's length is stored whole. A scratch table whose description
// column has no limit stands for what any caller may hand over.
TEST_F(VoucherServerTest, EveryStoredTextFitsItsColumnOrIsRefusedByName) {
  exec("ALTER TABLE " + kTempSql + " ALTER COLUMN comment TYPE text");
  const QString written = "SELECT md5(string_agg(X.t, ',' ORDER BY X.t)) FROM ("
                          "SELECT H::text AS t FROM tbl_Document_Header H UNION ALL "
                          "SELECT D::text FROM tbl_Document_Detail D) AS X";
  // a voucher of its own to post lines onto (number 6)
  TServerCall head(dm->MainADOConnection, QStringLiteral("SP_InsertHeaderSanad"));
  head.Arg("iYearCode", 1, "bigint").Arg("Sanad_Date", "1403/03/01", "text").Arg("SanadComment", "عملیات چک", "text")
      .Arg("SanadKind", 4).Arg("UserID_Reg", 1, "integer").Arg("DateTime_REG", "1403/03/01", "text");
  head.Exec();
  const QString posted = head.Out("MAXSanad_ID").AsString();
  auto lines = [&](const QString& comment) {
    exec("DELETE FROM " + kTempSql);
    scratch({"0,0,0,0,0,0", "101,1,0,0,10,0,نقد"});
    exec("INSERT INTO " + kTempSql + " (kol, moeen, firsttaf, secondtaf, bed, bes, comment) "
         "VALUES (301, 1, 0, 0, 0, 10, :c)", {{"c", comment}});
  };
  struct Case {
    const char* what;
    int length;           // the column's
    const char* refusal;  // of one letter more
    std::function<void(const QString&)> write;
    const char* stored;   // the text as stored
  };
  const Case cases[] = {
      {"a new voucher's description", 500, "توضیحات سند بیش از 500 حرف است",
       [&](const QString& t) { lines("سرمایه"); saveRaw(0, 7, t); },
       "SELECT SanadComment FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 7"},
      {"an edited voucher's description", 500, "توضیحات سند بیش از 500 حرف است",
       [&](const QString& t) { lines("سرمایه"); saveRaw(1, 7, t); },
       "SELECT SanadComment FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 7"},
      {"a line's description", 255, "شرح ردیف 3 بیش از 255 حرف است",
       [&](const QString& t) { lines(t); saveRaw(1, 7); },
       "SELECT D.Comment FROM tbl_Document_Detail D JOIN tbl_Document_Header H ON H.SanadID = D.SanadID "
       "WHERE H.YearCode = 1 AND H.Sanad_Num = 7 AND D.Kol = 301"},
      {"a posted voucher's description", 500, "شرح سند بیش از 500 حرف است",
       [&](const QString& t) {
         TServerCall c(dm->MainADOConnection, QStringLiteral("SP_InsertHeaderSanad"));
         c.Arg("iYearCode", 1, "bigint").Arg("Sanad_Date", "1403/03/02", "text").Arg("SanadComment", t, "text")
             .Arg("SanadKind", 4).Arg("UserID_Reg", 1, "integer").Arg("DateTime_REG", "1403/03/02", "text");
         c.Exec();
       },
       "SELECT SanadComment FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Date = '1403/03/02'"},
      {"a posted line's description", 255, "شرح آرتیکل بیش از 255 حرف است",
       [&](const QString& t) {
         TServerCall c(dm->MainADOConnection, QStringLiteral("SP_InsertArticle"));
         c.Arg("iYearCode", 1, "bigint").Arg("SanadID", posted, "bigint").Arg("Kol", 101, "bigint")
             .Arg("Moeen", 1, "bigint").Arg("Taf1", 0, "bigint").Arg("Taf2", 0, "bigint").Arg("Cost", 0, "bigint")
             .Arg("Comment", t, "text").Arg("Bed", "700", "numeric").Arg("Bes", "0", "numeric").Arg("RizGardesh", 1)
             .ArgNull("CheckGUID", "bigint");
         c.Exec();
       },
       "SELECT Comment FROM tbl_Document_Detail WHERE SanadID = (SELECT max(SanadID) FROM tbl_Document_Detail "
       "WHERE Kol = 101 AND Bed = 700)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = value(written);
    try {
      c.write(QString(c.length + 1, QChar(0x06CC)));
      ADD_FAILURE() << "one letter more was stored";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.sqlState().toStdString(), "23514") << e.message().toStdString();
      EXPECT_EQ(e.message().toStdString(), c.refusal);
    }
    EXPECT_EQ(value(written), before);
    const QString whole(c.length, QChar(0x06CC));
    ASSERT_NO_THROW(c.write(whole));
    EXPECT_EQ(value(c.stored), whole);
  }
}

TEST_F(VoucherServerTest, AnEditKeepsWhatOtherSubsystemsOwn) {
  // Voucher 5 is a receipt's voucher: kind 3, not editable, PayID 2, one line linked to a check.
  const QString header = "SELECT SanadKind, Editable, COALESCE(FactorID, 0), PayID FROM tbl_Document_Header "
                         "WHERE YearCode = 1 AND Sanad_Num = 5";
  ASSERT_EQ(value(header), "3|0|0|2");
  const QString guid = value("SELECT D.CheckGUID FROM tbl_Document_Detail D JOIN tbl_Document_Header H "
                             "ON H.SanadID = D.SanadID WHERE H.Sanad_Num = 5 AND D.CheckGUID IS NOT NULL");
  exec("SELECT SP_ACC_FillDocument(5, 1, :t)", {{"t", kTemp}});
  // A new link smuggled onto another line is dropped; the amounts change.
  exec("UPDATE " + kTempSql + " SET checkguid = 999 WHERE kol = 101");
  exec("UPDATE " + kTempSql + " SET comment = 'تغییر' WHERE kol = 101");
  saveRaw(1, 5);
  EXPECT_EQ(value(header), "3|0|0|2");
  EXPECT_EQ(rows("SELECT D.Kol, COALESCE(D.CheckGUID::text, '-'), D.Comment FROM tbl_Document_Detail D "
                 "JOIN tbl_Document_Header H ON H.SanadID = D.SanadID WHERE H.Sanad_Num = 5 ORDER BY D.ID"),
            (QStringList{"103|" + guid + "|چک به شماره 123456", "101|-|تغییر", "103|-|دریافت از شرکت آلفا"}));

  // Dropping the check's line is refused and changes nothing.
  exec("DELETE FROM " + kTempSql + " WHERE checkguid IS NOT NULL");
  EXPECT_THROW(saveRaw(1, 5), EDatabaseError);
  EXPECT_EQ(savedLines(5).size(), 3);
  // A voucher of another subsystem cannot be deleted here.
  EXPECT_THROW(exec("SELECT SP_ACC_DeleteDocument(1, 5, 1, '1403/02/03', :t)", {{"t", kTemp}}), EDatabaseError);
  // A scratch-table name outside the scratch schema is refused.
  EXPECT_THROW(exec("SELECT SP_ACC_FillDocument(5, 1, :t)", {{"t", "[tbl_Users]"}}), EDatabaseError);
}

TEST_F(VoucherServerTest, PostingFromOtherSubsystems) {
  TServerCall head(dm->MainADOConnection, QStringLiteral("SP_InsertHeaderSanad"));
  head.Arg("iYearCode", 1, "bigint").Arg("Sanad_Date", "1403/03/01", "text").Arg("SanadComment", "عملیات چک", "text")
      .Arg("SanadKind", 4).Arg("UserID_Reg", 1, "integer").Arg("DateTime_REG", "1403/03/01", "text");
  head.Exec();
  EXPECT_EQ(head.Out("Sanad_Num").AsString(), "6");
  const QString id = head.Out("MAXSanad_ID").AsString();
  auto article = [&](int k, int m, qint64 t1, qint64 t2, const char* bed, const char* bes) {
    TServerCall a(dm->MainADOConnection, QStringLiteral("SP_InsertArticle"));
    a.Arg("iYearCode", 1, "bigint").Arg("SanadID", id, "bigint").Arg("Kol", k, "bigint").Arg("Moeen", m, "bigint")
        .Arg("Taf1", t1, "bigint").Arg("Taf2", t2, "bigint").Arg("Cost", 0, "bigint").Arg("Comment", "وصول", "text")
        .Arg("Bed", bed, "numeric").Arg("Bes", bes, "numeric").Arg("RizGardesh", 1).ArgNull("CheckGUID", "bigint");
    a.Exec();
  };
  article(101, 2, 1, 3, "700", "0");
  EXPECT_EQ(value("SELECT SanadKind || '|' || Editable || '|' || SanadTaraz FROM tbl_Document_Header WHERE SanadID = " + id), "4|0|0");
  article(103, 3, 0, 0, "0", "700");
  EXPECT_EQ(value("SELECT SanadTaraz FROM tbl_Document_Header WHERE SanadID = :i", {{"i", id}}), "1");
  EXPECT_THROW(article(777, 1, 0, 0, "1", "0"), EDatabaseError);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail WHERE SanadID = :i", {{"i", id}}), "2");
}

TEST_F(VoucherServerTest, TwoConnectionsTakeDifferentNumbers) {
  // Connection A takes a number and keeps its transaction open; B must wait for
  // it and then take the next number.
  TTransaction tr(dm->MainADOConnection);
  TServerCall a(dm->MainADOConnection, QStringLiteral("SP_InsertHeaderSanad"));
  a.Arg("iYearCode", 1, "bigint").Arg("Sanad_Date", "1403/03/01", "text").Arg("SanadComment", "A", "text")
      .Arg("SanadKind", 4).Arg("UserID_Reg", 1, "integer").Arg("DateTime_REG", "1403/03/01", "text");
  a.Exec();
  QString numberB;
  const OtherComputer other = anotherComputer(
      [&](TADOConnection& conn) {
        TServerCall b(conn, QStringLiteral("SP_InsertHeaderSanad"));
        b.Arg("iYearCode", 1, "bigint").Arg("Sanad_Date", "1403/03/01", "text").Arg("SanadComment", "B", "text")
            .Arg("SanadKind", 4).Arg("UserID_Reg", 1, "integer").Arg("DateTime_REG", "1403/03/01", "text");
        b.Exec();
        numberB = b.Out("Sanad_Num").AsString();
      },
      [&] { tr.Commit(); });
  EXPECT_FALSE(other.finishedBeforeRelease) << "the second connection did not wait for the first";
  EXPECT_EQ(other.error, QString());
  EXPECT_EQ(a.Out("Sanad_Num").AsString(), "6");
  EXPECT_EQ(numberB, "7");
}

TEST_F(VoucherServerTest, PrintLayoutsOrderAndSumTheLines) {
  const QStringList complete = rows(
      "SELECT Sanad_Num, Kol, Moeen, Bed, Bes, KolName <> '', SanadTaraz_Farsi, SumBedKol, SumBesKol, IsBedehkar, "
      "UserName, COALESCE(CostName, '') FROM FUN_ACC_DocumentPrint_Complete(1, 1, 1) "
      "ORDER BY Sanad_Num, IsBedehkar DESC, Kol, Moeen");
  EXPECT_EQ(complete, (QStringList{"1|101|1|500000000|0|true|تراز|600000000|20000000|1|admin|",
                                   "1|101|2|100000000|0|true|تراز|600000000|20000000|1|admin|",
                                   "1|601|2|20000000|0|true|تراز|20000000|0|1|admin|دفتر مرکزی",
                                   "1|101|1|0|20000000|true|تراز|600000000|20000000|0|admin|دفتر مرکزی",
                                   "1|301|1|0|600000000|true|تراز|0|600000000|0|admin|"}));
  EXPECT_EQ(rows("SELECT Kol, Comment FROM FUN_ACC_DocumentPrint_Tanzim(1, 1, 1) ORDER BY Sanad_Num, ID"),
            (QStringList{"101|آورده نقدی", "101|آورده بانکی", "301|سرمایه اولیه", "601|اجاره فروردین",
                         "101|پرداخت اجاره"}));
  EXPECT_EQ(rows("SELECT Sanad_Num, Kol, Moeen, Bed, Bes FROM FUN_ACC_DocumentPrint_DocSummary(1, 1, 5) "
                 "WHERE Sanad_Num = 5 ORDER BY Sanad_Num, IsBedehkar DESC, Kol"),
            (QStringList{"5|101|1|100000|0", "5|103|2|900000|0", "5|103|1|0|1000000"}));
}

// ---------------------------------------------------------------- posting by other subsystems

class PostingTest : public VoucherTest {
 protected:
  // A header as the treasury makes one; its SanadID.
  QString header(int year, const QString& date) {
    TServerCall h(dm->MainADOConnection, QStringLiteral("SP_InsertHeaderSanad"));
    h.Arg("iYearCode", year, "bigint").Arg("Sanad_Date", date, "text").Arg("SanadComment", "وصول چک", "text")
        .Arg("SanadKind", 4).Arg("UserID_Reg", 1, "integer").Arg("DateTime_REG", date, "text");
    h.Exec();
    return h.Out("MAXSanad_ID").AsString();
  }
  void article(int year, const QString& id, qint64 k, qint64 m, qint64 t1, qint64 t2, const QString& bed,
               const QString& bes) {
    TServerCall a(dm->MainADOConnection, QStringLiteral("SP_InsertArticle"));
    a.Arg("iYearCode", year, "bigint").Arg("SanadID", id, "bigint").Arg("Kol", k, "bigint").Arg("Moeen", m, "bigint")
        .Arg("Taf1", t1, "bigint").Arg("Taf2", t2, "bigint").Arg("Cost", 0, "bigint").Arg("Comment", "وصول", "text")
        .Arg("Bed", bed, "numeric").Arg("Bes", bes, "numeric").Arg("RizGardesh", 1).ArgNull("CheckGUID", "bigint");
    a.Exec();
  }
  // Every year's trial balance, "year:debit turnover/credit turnover/debit balances/credit balances".
  QStringList trialBalances() {
    return rows("SELECT Y.Code || ':' || COALESCE(sum(T.Bed), 0) || '/' || COALESCE(sum(T.Bes), 0) || '/' || "
                "COALESCE(sum(T.MondehBed), 0) || '/' || COALESCE(sum(T.MondehBes), 0) FROM tbl_FinancialYears Y "
                "LEFT JOIN LATERAL FUN_ACC_TarazAz_Kol(Y.Code, 0, 0, 0, 0, '', '') T ON true "
                "GROUP BY Y.Code ORDER BY Y.Code");
  }
  static bool balanced(const QString& row) {
    const QStringList v = row.section(':', 1).split('/');
    return v[0] == v[1] && v[2] == v[3];
  }
};

TEST_F(PostingTest, ArticleRefusalsWriteNothingAndNameTheFault) {
  const QString id = header(1, "1403/03/01");
  const QString other = header(2, "1404/02/01");
  const QString lines = "SELECT count(*) FROM tbl_Document_Detail";
  const QString before = value(lines);
  struct Case {
    const char* name;
    int year;
    QString id;
    qint64 k, m;
    const char *bed, *bes;
    const char* message;
    const char* sqlState;
  } cases[] = {
      {"no such voucher", 1, "999999", 101, 1, "10", "0", "وجود ندارد", "P0002"},
      {"year of another voucher", 2, id, 101, 1, "10", "0", "سال مالی", "23514"},
      {"a year-1 line on a year-2 voucher", 1, other, 101, 1, "10", "0", "سال مالی", "23514"},
      {"both sides", 1, id, 101, 1, "10", "10", "فقط یکی", "23514"},
      {"both zero", 1, id, 101, 1, "0", "0", "فقط یکی", "23514"},
      {"negative debit", 1, id, 101, 1, "-10", "0", "منفی", "23514"},
      {"negative credit", 1, id, 101, 1, "0", "-5", "منفی", "23514"},
      {"no such account", 1, id, 777, 1, "10", "0", "777-1-0-0", "23503"},
      {"no such subsidiary account", 1, id, 101, 9, "10", "0", "101-9-0-0", "23503"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      article(c.year, c.id, c.k, c.m, 0, 0, c.bed, c.bes);
      ADD_FAILURE() << "the line was not refused";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
      EXPECT_EQ(e.sqlState(), c.sqlState);
    }
    EXPECT_EQ(value(lines), before);
  }
  // a good line still posts, in the voucher's year, and the flag follows the lines
  article(1, id, 101, 1, 0, 0, "10", "0");
  EXPECT_EQ(value("SELECT YearCode || '|' || Bed || '|' || Bes FROM tbl_Document_Detail WHERE SanadID = :i",
                  {{"i", id}}),
            "1|10|0");
  EXPECT_EQ(value("SELECT SanadTaraz FROM tbl_Document_Header WHERE SanadID = :i", {{"i", id}}), "0");
}

TEST_F(PostingTest, ATreasuryStyleVoucherKeepsEveryYearsTrialBalanceBalanced) {
  const QStringList before = trialBalances();
  ASSERT_EQ(before.size(), 2);
  for (const QString& r : before) EXPECT_TRUE(balanced(r)) << r.toStdString();

  // a received check collected: the bank debited, the documents account credited
  const QString id = header(1, "1403/03/01");
  article(1, id, 101, 2, 1, 3, "1500000", "0");
  article(1, id, 103, 2, 0, 0, "0", "1500000");
  // a line that names the other year never reaches it
  EXPECT_THROW(article(2, id, 101, 1, 0, 0, "5", "0"), EDatabaseError);

  const QStringList after = trialBalances();
  for (const QString& r : after) EXPECT_TRUE(balanced(r)) << r.toStdString();
  EXPECT_EQ(after[1], before[1]);  // year 2 untouched
  EXPECT_NE(after[0], before[0]);
  EXPECT_EQ(value("SELECT SanadTaraz || '|' || Sanad_Num FROM tbl_Document_Header WHERE SanadID = :i", {{"i", id}}),
            "1|6");
}

TEST_F(PostingTest, VoucherDatesMustBeSolarDatesOfTheYear) {
  const char* valid[] = {"1403/01/01", "1403/06/31", "1403/12/30", "1400/12/29"};
  const char* invalid[] = {"", "abc", "1403/13/01", "1403/00/10", "1403/07/31", "1404/12/30", "1403/1/01",
                           "1403-01-01", "1403/02/32"};
  for (const char* d : valid) EXPECT_EQ(value("SELECT FUN_IsSolarDate(:d)", {{"d", d}}), "true") << d;
  for (const char* d : invalid) EXPECT_EQ(value("SELECT FUN_IsSolarDate(:d)", {{"d", d}}), "false") << d;

  const QString counts = "SELECT count(*) || '/' || (SELECT count(*) FROM tbl_Document_Detail) FROM tbl_Document_Header";
  const QString before = value(counts);
  scratch({"101,1,0,0,10,0", "301,1,0,0,0,10"});
  // the voucher editor's save: a date outside the year or no date at all
  const QString notADate = QStringLiteral("تاریخ سند معتبر نیست");
  const QString outOfYear = QStringLiteral("تاریخ سند در محدوده سال مالی نیست");
  const QList<QPair<const char*, QString>> dates = {
      {"", notADate}, {"abc", notADate}, {"1403/13/01", notADate}, {"1404/01/05", outOfYear}, {"1402/12/29", outOfYear}};
  for (const auto& [d, expected] : dates) {
    SCOPED_TRACE(d);
    try {
      TServerCall call(dm->MainADOConnection, QStringLiteral("SP_ACC_SaveDocument"));
      call.Arg("iNEW_Edit", 0).Arg("Sanad_Num", 6, "bigint").Arg("iYearCode", 1, "bigint").Arg("Sanad_Date", d, "text")
          .Arg("SanadComment", "x", "text").Arg("SanadTaraz", 1).Arg("UserID_Reg", 1, "integer")
          .Arg("DateTime_Reg", "1403/02/01", "text").Arg("UserID_Edit", 1, "integer")
          .Arg("DateTime_Edit", "1403/02/01", "text").Arg("Time_REG", "09:00", "text").Arg("Time_EDIT", "09:00", "text")
          .Arg("TEMPDocTable", kTemp, "text");
      call.Exec();
      ADD_FAILURE() << "the date was not refused";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), expected);
    }
    // the posting of other subsystems too
    EXPECT_THROW(header(1, d), EDatabaseError);
    EXPECT_EQ(value(counts), before);
  }
  // an edit moving a voucher out of its year is refused as well (the lines of
  // the refused new vouchers dropped)
  exec("SELECT SP_ACC_FillDocument(1, 1, :t, true)", {{"t", kTemp}});
  EXPECT_THROW(
      {
        TServerCall call(dm->MainADOConnection, QStringLiteral("SP_ACC_SaveDocument"));
        call.Arg("iNEW_Edit", 1).Arg("Sanad_Num", 1, "bigint").Arg("iYearCode", 1, "bigint")
            .Arg("Sanad_Date", "1404/01/05", "text").Arg("SanadComment", "x", "text").Arg("SanadTaraz", 1)
            .Arg("UserID_Reg", 1, "integer").Arg("DateTime_Reg", "1403/02/01", "text").Arg("UserID_Edit", 1, "integer")
            .Arg("DateTime_Edit", "1403/02/01", "text").Arg("Time_REG", "09:00", "text")
            .Arg("Time_EDIT", "09:00", "text").Arg("TEMPDocTable", kTemp, "text");
        call.Exec();
      },
      EDatabaseError);
  EXPECT_EQ(value("SELECT Sanad_Date FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 1"), "1403/01/05");
}

// ---------------------------------------------------------------- numbers taken meanwhile

// Saves the scratch table's lines as a new voucher of year 1 with that number;
// the number stored.
qint64 saveNew(TADOConnection& conn, const QString& tempTable, qint64 num, bool proposed) {
  TServerCall call(conn, QStringLiteral("SP_ACC_SaveDocument"));
  call.Arg("iNEW_Edit", 0).Arg("Sanad_Num", num, "bigint").Arg("iYearCode", 1, "bigint")
      .Arg("Sanad_Date", "1403/04/01", "text").Arg("SanadComment", "x", "text").Arg("SanadTaraz", 1)
      .Arg("UserID_Reg", 1, "integer").Arg("DateTime_Reg", "1403/04/01", "text").Arg("UserID_Edit", 1, "integer")
      .Arg("DateTime_Edit", "1403/04/01", "text").Arg("Time_REG", "09:00", "text").Arg("Time_EDIT", "09:00", "text")
      .Arg("TEMPDocTable", tempTable, "text").Arg("bNumberProposed", proposed ? 1 : 0);
  call.Exec();
  return call.Out("Saved_Sanad_Num").AsInteger();
}

TEST_F(VoucherServerTest, AProposedNumberTakenMeanwhileBecomesTheNextFreeOne) {
  scratch({"101,1,0,0,10,0", "301,1,0,0,0,10"});
  // number 3 was proposed, but another computer saved 3 first
  EXPECT_EQ(saveNew(dm->MainADOConnection, kTemp, 3, true), 6);
  EXPECT_EQ(savedLines(6), (QStringList{"101|1|0|0|10|0|", "301|1|0|0|0|10|"}));
  EXPECT_EQ(savedLines(3).size(), 2);  // the other voucher is untouched
  // a free proposed number is kept
  EXPECT_EQ(saveNew(dm->MainADOConnection, kTemp, 9, true), 9);
  // a number the user typed is refused when taken
  const QString count = value("SELECT count(*) FROM tbl_Document_Header");
  EXPECT_THROW(saveNew(dm->MainADOConnection, kTemp, 9, false), EDatabaseError);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header"), count);
}

TEST_F(VoucherServerTest, EightComputersSavingProposedNumbersAllSucceedWithoutGaps) {
  constexpr int kComputers = 8, kSaves = 200;
  const QString table = QStringLiteral("\"TEMPTolvaneDB\".\"PC%1DocDetail\"");
  for (int c = 0; c < kComputers; ++c) {
    exec("CREATE TABLE " + table.arg(c) +
         " (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, kol integer, moeen integer, firsttaf bigint,"
         " secondtaf bigint, costcode integer, hesabname varchar(255), comment varchar(255), bed numeric(25,0),"
         " bes numeric(25,0), tik smallint, checkguid bigint)");
    exec("INSERT INTO " + table.arg(c) + " (kol, moeen, firsttaf, secondtaf, bed, bes) VALUES "
         "(101, 1, 0, 0, :n, 0), (301, 1, 0, 0, 0, :n)",
         {{"n", c + 1}});
  }
  const qint64 first = value("SELECT FUN_GETMAX_SanadNumber(1)").toLongLong();
  std::vector<QStringList> errors(kComputers);
  std::vector<int> renumbered(kComputers, 0);
  std::vector<std::thread> computers;
  for (int c = 0; c < kComputers; ++c) {
    computers.emplace_back([&, c] {
      TADOConnection conn;
      if (!conn.open(testsupport::TestServer::get().params(database->name()))) {
        errors[c] << "no connection";
        return;
      }
      const QString temp = QStringLiteral("[PC%1DocDetail]").arg(c);
      for (int i = 0; i < kSaves; ++i) {
        try {
          // the number the window proposes, read before the save as the window does
          TServerCall max(conn, QStringLiteral("FUN_GETMAX_SanadNumber"));
          max.Arg("iYearCode", 1, "bigint");
          max.Exec();
          const qint64 proposed = max.Scalar().toLongLong();
          if (saveNew(conn, temp, proposed, true) != proposed) ++renumbered[c];
        } catch (const Exception& e) {
          errors[c] << e.message();
        }
      }
      conn.close();
    });
  }
  for (auto& t : computers) t.join();
  for (int c = 0; c < kComputers; ++c) EXPECT_TRUE(errors[c].isEmpty()) << errors[c].join('\n').toStdString();
  EXPECT_EQ(value("SELECT count(*) || '|' || count(DISTINCT Sanad_Num) || '|' || min(Sanad_Num) || '|' || "
                  "max(Sanad_Num) FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num >= :f",
                  {{"f", first}}),
            QStringLiteral("%1|%1|%2|%3").arg(kComputers * kSaves).arg(first).arg(first + kComputers * kSaves - 1));
  // every voucher kept its own computer's lines
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header H WHERE YearCode = 1 AND Sanad_Num >= :f AND "
                  "(SELECT count(*) FROM tbl_Document_Detail D WHERE D.SanadID = H.SanadID) <> 2",
                  {{"f", first}}),
            "0");
  int total = 0;
  for (int n : renumbered) total += n;
  RecordProperty("renumbered", total);
}

}  // namespace
