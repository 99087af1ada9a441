#pragma once
// Shared set-up of the check list, search, history, flow and reminder tests:
// the seeded company on 1403/02/01 with its register replaced by one check in
// every status, written straight into tbl_Check:
//
//   id  kind status active  amount     due         row number  owner / payee
//   11  1    1      1        100,000   1403/02/05  1   1201    Ali    "اجاره - فروردین"
//   12  1    1      0        200,000   1403/02/10  2   5000    Ali    (made inactive by hand)
//   13  1    3      1        300,000   1403/02/15  3   3120    Ali    in collection
//   14  1    7      1        400,000   1403/02/20  4   (none)  Ali    back from collection
//   15  1    8      1        500,000   1403/03/01  5   8000    Alpha  back from endorsement, taraf 103.3
//   16  1    2      0        600,000   1403/03/05  6   6000    Ali    cashed
//   17  1    4      0        700,000   1403/03/10  7   7000    Ali    endorsed
//   18  1    5      0        800,000   1403/03/15  8   8100    Ali    bounced
//   19  1    6      0        900,000   1403/03/20  9   9100    Ali    returned
//   21  2    1      1      1,000,000   1403/02/12  101 9001    Alpha  (bank 101.2.1.3)
//   22  2    2      0      1,100,000   1403/02/25  102 9002    Alpha  cleared
//   23  2    3      0      1,200,000   1403/03/02  103 9003    Alpha  bounced
//   24  2    4      0      1,300,000   1403/03/12  104 9004    Alpha  returned
//
// Received checks' counter account is 103.2 (15: 103.3); the banks' system
// account is 101.2, holding 100,000,000 in the year's opening voucher.
#include <QDir>
#include <QTemporaryDir>

#include "ReportFakes.h"
#include "date/DateClock.h"
#include "excel/TExcelOprations_Thread.h"
#include "ledger/LedgerFixture.h"
#include "report/ReportUi.h"

namespace checktest {

struct Chk {
  qint64 id;
  int kind, status, active;
  const char* money;
  const char* due;
  int row;
  const char* number;  // nullptr: none
  qint64 owner;        // second detail of the owner (103.1.1.x / 201.1.1.x)
  const char* comment;
};

inline const QList<Chk>& fixtureChecks() {
  static const QList<Chk> c = {
      {11, 1, 1, 1, "100000", "1403/02/05", 1, "1201", 1, "اجاره - فروردین"},
      {12, 1, 1, 0, "200000", "1403/02/10", 2, "5000", 1, "بدون خط"},
      {13, 1, 3, 1, "300000", "1403/02/15", 3, "3120", 1, ""},
      {14, 1, 7, 1, "400000", "1403/02/20", 4, nullptr, 1, ""},
      {15, 1, 8, 1, "500000", "1403/03/01", 5, "8000", 2, ""},
      {16, 1, 2, 0, "600000", "1403/03/05", 6, "6000", 1, ""},
      {17, 1, 4, 0, "700000", "1403/03/10", 7, "7000", 1, ""},
      {18, 1, 5, 0, "800000", "1403/03/15", 8, "8100", 1, ""},
      {19, 1, 6, 0, "900000", "1403/03/20", 9, "9100", 1, ""},
      {21, 2, 1, 1, "1000000", "1403/02/12", 101, "9001", 2, ""},
      {22, 2, 2, 0, "1100000", "1403/02/25", 102, "9002", 2, ""},
      {23, 2, 3, 0, "1200000", "1403/03/02", 103, "9003", 2, ""},
      {24, 2, 4, 0, "1300000", "1403/03/12", 104, "9004", 2, ""},
  };
  return c;
}

class CheckTest : public ledgertest::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    DateClock::setToday(QDate(2024, 4, 20));  // 1403/02/01
    ReportUi::setPresenter(&presenter);
    ExcelExportUi::setUi(&excelUi);
    ReportUi::setDesignAccessCheck([] { return true; });
    excelUi.fileName = files.filePath("checks.xlsx");
    exec("UPDATE tbl_Document_Detail SET CheckGUID = NULL");
    exec("DELETE FROM tbl_Check");
    for (const Chk& c : fixtureChecks()) addCheck(c);
    // rows written later by the program take ids after the fixture's
    exec("SELECT setval(pg_get_serial_sequence('tbl_check', 'checkid'), 1000)");
  }
  void TearDown() override {
    ReportUi::setDesignAccessCheck({});
    ExcelExportUi::setUi(nullptr);
    ReportUi::setPresenter(nullptr);
    DateClock::setToday(QDate());
    LedgerTest::TearDown();
  }

  void addCheck(const Chk& c) {
    const bool received = c.kind == 1;
    exec("INSERT INTO tbl_Check (CheckID, CheckGUID, YearCode, Check_ROW, Check_Number, Sayad_Number, Check_Kind, "
         "Check_Status, Check_Money, SarResid_Date, Sodor_Date, AccountNumber, BankName, Bank_K, Bank_M, Bank_Taf1, "
         "Bank_Taf2, Account_K, Account_M, Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, "
         "TarafHesab_Taf2, Comment, Active, TIK, IsSabt) VALUES (:id, :guid, 1, :row, :num, :sayad, :kind, :status, "
         ":money::numeric, :due, '1403/01/20', '1111', :bank, :bk, :bm, :bt1, :bt2, :ak, 1, 1, :owner, :tk, :tm, 0, 0, "
         ":comment, :active, 0, 0)",
         {{"id", c.id},
          {"guid", 5000 + c.id},
          {"row", c.row},
          {"num", c.number ? QVariant(QString::fromUtf8(c.number)) : QVariant(QMetaType(QMetaType::QString))},
          {"sayad", QStringLiteral("55500000000000%1").arg(c.id)},
          {"kind", c.kind},
          {"status", c.status},
          {"money", QString::fromLatin1(c.money)},
          {"due", QString::fromLatin1(c.due)},
          {"bank", received ? QStringLiteral("ملت شعبه آزادی") : QStringLiteral("بانک ملت")},
          {"bk", received ? 0 : 101},
          {"bm", received ? 0 : 2},
          {"bt1", received ? 0 : 1},
          {"bt2", received ? 0 : 3},
          {"ak", received ? 103 : 201},
          {"owner", c.owner},
          {"tk", received ? 103 : 201},
          {"tm", received ? (c.id == 15 ? 3 : 2) : 2},
          {"comment", QString::fromUtf8(c.comment)},
          {"active", c.active}});
  }

  // The ids of the fixture's checks that satisfy a test.
  static QStringList ids(const std::function<bool(const Chk&)>& pick) {
    QStringList out;
    for (const Chk& c : fixtureChecks())
      if (pick(c)) out << QString::number(c.id);
    return out;
  }

  testsupport::RecordingPresenter presenter;
  testsupport::FakeExcelUi excelUi;
  QTemporaryDir files;
};

}  // namespace checktest
