#pragma once
// Shared set-up of the ledger's tests: the seeded company, the shared lookups,
// a logged-in administrator, the account lookup, and helpers that drive modal
// windows from inside their own event loops.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "HookGuard.h"
#include "SeededCompany.h"
#include "WidgetDriver.h"
#include "controls/TDBGrid.h"
#include "core/ComputerName.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"
#include "temptables/TMakeTempTable.h"

namespace ledgertest {

// The scratch tables as the program makes them at start-up: this computer's,
// or those of the computer named.
inline void makeScratchTables(TDMMain& dm, const QString& computer = QString()) {
  testsupport::HookGuard name;
  if (!computer.isEmpty()) name.install(&ComputerName::SetSource, [computer] { return computer; });
  TMakeTempTable made(&dm);
}

class LedgerTest : public testsupport::SeededDbTest, public testsupport::WidgetDriver {
 protected:
  void SetUp() override {
    SeededDbTest::SetUp();
    if (HasFatalFailure()) return;
    methods = std::make_unique<TMainMethods>();
    security = std::make_unique<TSecurity>(dm.get());
    security->sUSER_ID = QStringLiteral("1");
    security->sUSER_NAME = QStringLiteral("admin");
    search = std::make_unique<TSearchHesab>();
    dm->sReportFielPath = QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/");
  }
  void TearDown() override {
    launcher.reset();
    search.reset();
    security.reset();
    methods.reset();
    SeededDbTest::TearDown();
  }

  // A user whose rights on the chart's roles are restricted.
  void restrictUser(const QString& values) {
    exec("INSERT INTO tbl_Users (UserID, UserName, IsAdmin) VALUES (7, 'clerk', 0)");
    exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) VALUES " + values);
    security->sUSER_ID = QStringLiteral("7");
  }

  // The program's launcher with the chart's entries: lists open one another through it.
  void useLauncher() {
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
    ASSERT_EQ(MainClassOBJ, launcher.get());
    LedgerLauncher::RegisterLedgerChart();
  }

  std::unique_ptr<TMainMethods> methods;
  std::unique_ptr<TSecurity> security;
  std::unique_ptr<TSearchHesab> search;
  std::unique_ptr<TMainClass> launcher;
};

}  // namespace ledgertest
