/*
 * Lets a test save vouchers and read them back without opening a window. scratch() fills the work
 * table, doc or saveRaw() works from that table, and scratchRows() and savedLines() return the
 * same seven columns in the same order, so the lines before and after a save can be compared.
 * SetUp makes the table before it builds doc on it.
 */
#pragma once
// Shared set-up of the voucher tests: the seeded company, the shared lookups, a
// logged-in administrator and a scratch table of this test's own computer.
#include <QStringList>
#include <memory>

#include "LedgerFixture.h"
#include "SeededCompany.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"

class VoucherTest : public testsupport::SeededDbTest {
 protected:
  // Two spellings of one table: the bracketed name goes to TDocument and the save function, the
  // quoted one into the SQL written here. The TESTPC prefix must match the computer name given to
  // makeScratchTables.
  static inline const QString kTemp = QStringLiteral("[TESTPCDocDetail]");
  static inline const QString kTempSql = QStringLiteral("\"TEMPTolvaneDB\".\"TESTPCDocDetail\"");

  void SetUp() override {
    SeededDbTest::SetUp();
    if (HasFatalFailure()) return;
    methods = std::make_unique<TMainMethods>();
    security = std::make_unique<TSecurity>(dm.get());
    security->sUSER_ID = QStringLiteral("1");
    security->sUSER_NAME = QStringLiteral("admin");
    ledgertest::makeScratchTables(*dm, QStringLiteral("TESTPC"));
    doc = std::make_unique<TDocument>(nullptr, dm.get(), kTemp);
    // A fixed clock makes the times TDocument takes from it predictable.
    hooks.set(TDocument::NowHHNN, [] { return QStringLiteral("10:30"); });
  }
  void TearDown() override {
    doc.reset();
    security.reset();
    methods.reset();
    SeededDbTest::TearDown();
  }

  // Lines into the scratch table: "kol,moeen,t1,t2,bed,bes[,comment]".
  void scratch(const QStringList& lines) {
    // "101,1,0,0,100,0" gives a line of 100 in bed with a null comment. The first six fields are
    // required, and a comment cannot contain a comma, as only the seventh field is read.
    for (const QString& l : lines) {
      const QStringList f = l.split(',');
      exec("INSERT INTO " + kTempSql + " (kol, moeen, firsttaf, secondtaf, bed, bes, comment) VALUES "
           "(:k, :m, :t1, :t2, :bed::numeric, :bes::numeric, :c)",
           {{"k", f[0].toInt()}, {"m", f[1].toInt()}, {"t1", f[2].toLongLong()}, {"t2", f[3].toLongLong()},
            {"bed", f[4]}, {"bes", f[5]}, {"c", f.size() > 6 ? f[6] : QString()}});
    }
  }
  QStringList scratchRows() {
    return rows("SELECT kol, moeen, firsttaf, secondtaf, bed, bes, COALESCE(comment, '') FROM " + kTempSql +
                " ORDER BY id");
  }
  // The lines of a saved voucher of the working year.
  QStringList savedLines(int num) {
    return rows("SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.Bed, D.Bes, COALESCE(D.Comment, '') "
                "FROM tbl_Document_Detail D JOIN tbl_Document_Header H ON H.SanadID = D.SanadID "
                "WHERE H.YearCode = 1 AND H.Sanad_Num = :n ORDER BY D.ID",
                {{"n", num}});
  }
  // Calls the save function as the client does.
  void saveRaw(int newEdit, qint64 num, const QString& comment = QStringLiteral("شرح")) {
    // The registration and edit values differ (09:00 and 09:05, first and second of the month), so
    // a test can tell which pair was stored.
    TServerCall call(dm->MainADOConnection, QStringLiteral("SP_ACC_SaveDocument"));
    call.Arg("iNEW_Edit", newEdit).Arg("Sanad_Num", num, "bigint").Arg("iYearCode", 1, "bigint")
        .Arg("Sanad_Date", "1403/02/01", "text").Arg("SanadComment", comment, "text").Arg("SanadTaraz", 1)
        .Arg("UserID_Reg", 1, "integer").Arg("DateTime_Reg", "1403/02/01", "text").Arg("UserID_Edit", 1, "integer")
        .Arg("DateTime_Edit", "1403/02/02", "text").Arg("Time_REG", "09:00", "text").Arg("Time_EDIT", "09:05", "text")
        .Arg("TEMPDocTable", kTemp, "text");
    call.Exec();
  }

  std::unique_ptr<TMainMethods> methods;
  std::unique_ptr<TSecurity> security;
  std::unique_ptr<TDocument> doc;
};
