// A voucher line carries its voucher's date (the account card, the turnover and
// the group card read lines in that date from an index). Every write keeps it:
// checked here on the paths that write lines or a header's date directly; the
// suites' fixture checks it after every other test too.
#include "VoucherFixture.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"

namespace {

class LineDateTest : public VoucherTest {
 protected:
  // "date|date" of each line of the voucher, line and header, in line order.
  QStringList lineDates(const QString& sanadId) {
    return rows("SELECT D.Sanad_Date || '|' || H.Sanad_Date FROM tbl_Document_Detail AS D "
                "JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID WHERE D.SanadID = :i ORDER BY D.ID",
                {{"i", sanadId}});
  }
  QString sanadId(int num) {
    return value("SELECT SanadID FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = :n", {{"n", num}});
  }
  void save(int newEdit, int num, const QString& date) {
    TServerCall call(dm->MainADOConnection, QStringLiteral("SP_ACC_SaveDocument"));
    call.Arg("iNEW_Edit", newEdit).Arg("Sanad_Num", num, "bigint").Arg("iYearCode", 1, "bigint")
        .Arg("Sanad_Date", date, "text").Arg("SanadComment", "شرح", "text").Arg("SanadTaraz", 1)
        .Arg("UserID_Reg", 1, "integer").Arg("DateTime_Reg", date, "text").Arg("UserID_Edit", 1, "integer")
        .Arg("DateTime_Edit", date, "text").Arg("Time_REG", "09:00", "text").Arg("Time_EDIT", "09:05", "text")
        .Arg("TEMPDocTable", kTemp, "text");
    call.Exec();
  }
};

TEST_F(LineDateTest, SaveAndEditOfAVoucherGiveItsLinesItsDate) {
  scratch({"101,1,0,0,250000,0,نقد", "103,1,1,1,0,250000,علی"});
  save(0, 6, "1403/02/01");
  const QString id = sanadId(6);
  EXPECT_EQ(lineDates(id), (QStringList{"1403/02/01|1403/02/01", "1403/02/01|1403/02/01"}));

  // an edit that moves the voucher to another day moves every line with it
  exec("DELETE FROM " + kTempSql);
  scratch({"101,1,0,0,400,0", "103,1,1,1,0,300", "103,1,1,1,0,100"});
  save(1, 6, "1403/05/17");
  EXPECT_EQ(lineDates(sanadId(6)),
            (QStringList{"1403/05/17|1403/05/17", "1403/05/17|1403/05/17", "1403/05/17|1403/05/17"}));
}

TEST_F(LineDateTest, PostingsAndDirectWritesKeepTheHeadersDate) {
  TServerCall head(dm->MainADOConnection, QStringLiteral("SP_InsertHeaderSanad"));
  head.Arg("iYearCode", 1, "bigint").Arg("Sanad_Date", "1403/03/01", "text").Arg("SanadComment", "سند فاکتور", "text")
      .Arg("SanadKind", 2).Arg("UserID_Reg", 1, "integer").Arg("DateTime_REG", "1403/03/01", "text");
  head.Exec();
  const QString posted = head.Out("MAXSanad_ID").AsString();
  for (const char* side : {"700|0", "0|700"}) {
    const QStringList a = QString::fromLatin1(side).split('|');
    TServerCall art(dm->MainADOConnection, QStringLiteral("SP_InsertArticle"));
    art.Arg("iYearCode", 1, "bigint").Arg("SanadID", posted, "bigint").Arg("Kol", a[0] == "0" ? 103 : 101, "bigint")
        .Arg("Moeen", 1, "bigint").Arg("Taf1", a[0] == "0" ? 1 : 0, "bigint").Arg("Taf2", a[0] == "0" ? 1 : 0, "bigint")
        .Arg("Cost", 0, "bigint").Arg("Comment", "فروش", "text").Arg("Bed", a[0], "numeric")
        .Arg("Bes", a[1], "numeric").Arg("RizGardesh", 1).ArgNull("CheckGUID", "bigint");
    art.Exec();
  }
  EXPECT_EQ(lineDates(posted), (QStringList{"1403/03/01|1403/03/01", "1403/03/01|1403/03/01"}));

  const QString other = sanadId(1);
  ASSERT_FALSE(other.isEmpty());
  const QString otherDate = value("SELECT Sanad_Date FROM tbl_Document_Header WHERE SanadID = :i", {{"i", other}});
  const QString line = value("SELECT min(ID) FROM tbl_Document_Detail WHERE SanadID = :i", {{"i", posted}});
  const QString ofLine = "SELECT Sanad_Date FROM tbl_Document_Detail WHERE ID = " + line;
  const QString newest = QStringLiteral("SELECT Sanad_Date FROM tbl_Document_Detail ORDER BY ID DESC LIMIT 1");
  struct Case {
    const char* what;
    QString sql;
    SqlParams params;
    QString check;     // reads the written line's date
    QString lineDate;  // what it must be
  };
  const std::vector<Case> cases = {
      {"a header's date changed by itself (a posting that re-dates its voucher)",
       "UPDATE tbl_Document_Header SET Sanad_Date = '1403/04/09' WHERE SanadID = :i", {{"i", posted}}, ofLine,
       "1403/04/09"},
      {"a line written with a date of its own", "UPDATE tbl_Document_Detail SET Sanad_Date = '1399/01/01' WHERE ID = :l",
       {{"l", line}}, ofLine, "1403/04/09"},
      {"a line moved to another voucher", "UPDATE tbl_Document_Detail SET SanadID = :o WHERE ID = :l",
       {{"o", other}, {"l", line}}, ofLine, otherDate},
      {"a line inserted with another date",
       "INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Bed, Bes, Sanad_Date) "
       "VALUES (1, :i, 101, 1, 5, 0, '1401/01/01')",
       {{"i", posted}}, newest, "1403/04/09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(c.sql, c.params);
    EXPECT_EQ(value(c.check), c.lineDate);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H "
                    "ON H.SanadID = D.SanadID WHERE D.Sanad_Date IS DISTINCT FROM H.Sanad_Date"),
              "0");
  }
}

// Two computers write one voucher at once: this one holds its transaction
// open with its statements done while the other writes, then commits. The
// other waits, and every line ends with its voucher's date; two lines posted
// at once leave the voucher's balanced flag as its lines are.
TEST_F(LineDateTest, TwoComputersWritingOneVoucherAtOnceKeepItsLinesDate) {
  const QString redate = "UPDATE tbl_Document_Header SET Sanad_Date = '1403/04/09' WHERE SanadID = :i";
  const QString debit = "SELECT SP_InsertArticle(1, :i::bigint, 101, 1, 0, 0, 0, 'وصول', 700, 0, 1, NULL)";
  const QString credit = "SELECT SP_InsertArticle(1, :i::bigint, 103, 1, 1, 1, 0, 'وصول', 0, 700, 1, NULL)";
  const QString plain = "INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Bed, Bes, Sanad_Date) "
                        "VALUES (1, :i::bigint, 101, 1, 5, 0, '1401/01/01')";
  struct Case {
    const char* what;
    QString here, there;
    const char* taraz;  // the voucher's balanced flag afterwards (posting keeps it; nullptr: not posted)
  };
  const Case cases[] = {
      {"a line posted while the voucher is re-dated", redate, debit, "0"},
      {"a line written by a plain statement while the voucher is re-dated", redate, plain, nullptr},
      {"the voucher re-dated while a line is posted", debit, redate, "0"},
      {"both sides posted at once", debit, credit, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TServerCall head(dm->MainADOConnection, QStringLiteral("SP_InsertHeaderSanad"));
    head.Arg("iYearCode", 1, "bigint").Arg("Sanad_Date", "1403/03/01", "text").Arg("SanadComment", "سند", "text")
        .Arg("SanadKind", 4).Arg("UserID_Reg", 1, "integer").Arg("DateTime_REG", "1403/03/01", "text");
    head.Exec();
    const SqlParams p = {{"i", head.Out("MAXSanad_ID").AsString()}};
    TTransaction tr(*fixture);
    exec(c.here, p);
    const OtherComputer other =
        anotherComputer([&](TADOConnection& conn) { TADO().ExecuteSQLCmd(c.there, conn, p); }, [&] { tr.Commit(); });
    EXPECT_FALSE(other.finishedBeforeRelease) << "the other computer did not wait";
    EXPECT_EQ(other.error, QString());
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Detail AS D JOIN tbl_Document_Header AS H "
                    "ON H.SanadID = D.SanadID WHERE D.SanadID = :i AND D.Sanad_Date IS DISTINCT FROM H.Sanad_Date",
                    p),
              "0");
    if (c.taraz) { EXPECT_EQ(value("SELECT SanadTaraz FROM tbl_Document_Header WHERE SanadID = :i", p), c.taraz); }
  }
}

}  // namespace
