#pragma once
// Shared set-up of the payroll's tests: a fresh company, the launcher with the
// payroll's entries, and the helpers that drive modal windows.
#include <QString>
#include <memory>
#include <ostream>

#include "PayrollLauncher.h"
#include "TestEnv.h"
#include "WidgetDriver.h"
#include "launcher/TMainClass.h"
#include "security/TSecurity.h"

// Persian texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace payrolltest {

class PayrollTest : public testsupport::DbTest, public testsupport::WidgetDriver {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    // the administrator: the payroll's entries ask for their rights
    security = std::make_unique<TSecurity>(dm.get());
    security->sUSER_ID = QStringLiteral("1");
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
    PayrollLauncher::RegisterPayrollEntries(*launcher);
  }
  void TearDown() override {
    PayrollLauncher::SetHokmOpener(nullptr);
    launcher.reset();
    security.reset();
    DbTest::TearDown();
  }

  // A national code with its check digit, from the number n of its first nine
  // digits (persons of Iranian nationality are written only with a valid one).
  static QString nationalCode(int n) {
    const QString nine = QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += nine[i].digitValue() * (10 - i);
    const int r = sum % 11;
    return nine + QString::number(r < 2 ? r : 11 - r);
  }

  // Two workshops: 1 "مرکزی" and 2 "شعبه".
  void twoWorkshops() {
    exec("INSERT INTO tbl_WKargah (Code, KargahName, RadifPeyman) VALUES (1, 'مرکزی', '11'), (2, 'شعبه', '22')");
  }

  std::unique_ptr<TSecurity> security;
  std::unique_ptr<TMainClass> launcher;
};

}  // namespace payrolltest
