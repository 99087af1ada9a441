#pragma once
// Shared set-up of the ras tests: the seeded company on 1403/02/01, the print
// presenter and the workbook dialog replaced, and helpers that open a list the
// way the list window's header dialog would.
#include <QDir>
#include <QTemporaryDir>

#include "ReportFakes.h"
#include "db/QtPrint.h"
#include "date/DateClock.h"
#include "ledger/LedgerFixture.h"
#include "ras/TRasGiri.h"
#include "ras/TRasGiriCheck.h"
#include "ras/TfrmDetailRasList.h"
#include "report/ReportUi.h"

namespace rastest {

class RasTest : public ledgertest::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    DateClock::setToday(QDate(2024, 4, 20));  // 1403/02/01
    ReportUi::setPresenter(&presenter);
    ExcelExportUi::setUi(&excelUi);
    ReportUi::setDesignAccessCheck([] { return true; });
    excelUi.fileName = files.filePath("ras.xlsx");
  }
  void TearDown() override {
    ReportUi::setDesignAccessCheck({});
    ExcelExportUi::setUi(nullptr);
    ReportUi::setPresenter(nullptr);
    DateClock::setToday(QDate());
    LedgerTest::TearDown();
  }

  // A new list with its header dialog answered.
  static void openNew(TRasGiriCheck& c, const QString& base, const QString& comment = QStringLiteral("لیست آزمایشی")) {
    c.BeginDetailList(true, 0);
    c.AcceptHeader(base, comment, QString(), QString());
  }
  // A stored list with its header dialog answered (base and comment as given,
  // or as stored when empty).
  void openExisting(TRasGiriCheck& c, qint64 id, const QString& base = QString(), const QString& comment = QString()) {
    const QStringList h = rows("SELECT BaseDate, COALESCE(Comment, '') FROM tbl_CheckRasHeader WHERE CheckRasID = :id",
                               {{"id", id}});
    ASSERT_EQ(h.size(), 1);
    const QString storedBase = h[0].section('|', 0, 0), storedComment = h[0].section('|', 1);
    c.BeginDetailList(false, id);
    c.AcceptHeader(base.isEmpty() ? storedBase : base, comment.isEmpty() ? storedComment : comment, storedBase,
                   storedComment);
  }
  // The stored rows of a list: "SarResid_Date|ToDay|Money" in entry order.
  QStringList storedRows(qint64 id) {
    return rows("SELECT SarResid_Date, ToDay, Money FROM tbl_CheckRasDetail WHERE CheckRasID = :id ORDER BY ID",
                {{"id", id}});
  }
  // Advisory locks held in this test's database (the server is shared).
  QString advisoryLocks() {
    return value("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                 "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())");
  }
  static QStringList gridRows(const TfrmDetailRasList& f) {
    QStringList out;
    for (const TRasRow& r : f.Rows.Rows()) out << r.SarResid_Date + "|" + QString::number(r.ToDay) + "|" + r.cMoney.toString();
    return out;
  }

  QTemporaryDir files;
  testsupport::RecordingPresenter presenter;
  testsupport::FakeExcelUi excelUi;
};

}  // namespace rastest
