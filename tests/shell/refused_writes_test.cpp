// Writes of the shell that the server refuses for another's work at the same
// moment or a full lock table: each says what was not done and what to do,
// leaves nothing half-written and what was typed where it was.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ServerRefusal.h"
#include "ShellTest.h"
#include "ShellTestSupport.h"
#include "controls/TEditBox.h"
#include "databases/TMultiCompany.h"
#include "databases/TfrmCompany.h"
#include "security/TUsers.h"
#include "security/TfrmChangePassword.h"
#include "years/TFinancialYears.h"
#include "years/TfrmMakeYear.h"

namespace {

// Runs writes of the shell's windows and user functions while the server is made to refuse them,
// and checks that nothing is left behind. Two refusal helpers, one for the main database and one
// for the company list, are first told which tables and operations to block. expectRefusals then
// goes through a table of cases: each does one write and returns a text of how it ended, next to
// the expected text and a query for the rows it might have changed. The users and the stored right
// are added first, since the later cases work on them.
class RefusedShellWritesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so this one has to stop by
    // itself before it uses security.
    if (HasFatalFailure()) return;
    shelltest::InstallScripts();
    security->sUSER_ID = "1";
    security->sUSER_NAME = "admin";
  }
  QStringList rowsOf(TADOConnection& conn, const QString& sql) {
    return testsupport::queryRows(fixtureBeside(conn), sql);
  }
};

}  // namespace

TEST_F(RefusedShellWritesTest, EachSaysItsWorkAndWritesNothing) {
  shelltest::PrefixedNames names;  // a company made here is this test's own
  testsupport::ServerRefusal company(fixtureBeside(dm->MainADOConnection));
  testsupport::ServerRefusal list(fixtureBeside(dm->Companies_ADOConnection));
  company.onWrites("tbl_FinancialYears", "INSERT");
  company.onWrites("tbl_Company", "INSERT OR UPDATE");
  company.onWrites("tbl_Users", "UPDATE");
  // the update after the insert: the insert written alone would show
  company.onWrites("tbl_UserRoles", "UPDATE OR DELETE");
  list.onWrites("tbl_Companies", "INSERT");
  addUser(2, "Sara", "abcde1");
  addUser(3, "Reza", "abcde1");
  // User 2 starts with a stored deny, which gives the grant below a row to change; user 3 gets
  // none.
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (2, 4001, 0, 0, 0, 0)");
  TADOConnection& main = dm->MainADOConnection;

  testsupport::expectRefusals(
      [&](const QString& state) {
        // Both helpers take the same state, so a case need not say which of the two databases its
        // table is in.
        company.refuse(state);
        list.refuse(state);
      },
      answers,
      {
          {"the first financial year", testsupport::refusedRecord,
           [&] {
             TFinancialYears years;
             // Starts as true, so "not made" can only come from Make_FirstYear returning false; if
             // the call never ran, the case would fail.
             bool made = true;
             drive<TfrmMakeYear>([](TfrmMakeYear* d) { d->btnOK->click(); }, [&] { made = years.Make_FirstYear(); });
             return made ? QStringLiteral("made") : QStringLiteral("not made");
           },
           "not made", [&] { return rowsOf(main, "SELECT YearName FROM tbl_FinancialYears"); }},
          {"the company's own properties", testsupport::refusedSave,
           [&] {
             TfrmCompany f(nullptr, dm.get());
             f.LoadCompany();
             f.edCompany->setText("بازرگانی نمونه");
             f.edTel->setText("021-1234");
             f.btnOK->click();
             // The result flag and both boxes go into one text, so a single comparison shows that
             // the window did not finish and still holds what was typed.
             return (f.bResult ? QStringLiteral("closed|") : QStringLiteral("open|")) + f.edCompany->text() + "|" +
                    f.edTel->text();
           },
           "open|بازرگانی نمونه|021-1234",
           [&] { return rowsOf(main, "SELECT CompanyName, Tel FROM tbl_Company"); }},
          {"a new company in the list", testsupport::refusedRecord,
           [&] {
             TMultiCompany multi(nullptr, dm.get());
             // An empty return is how CreateCompany reports that no company was made.
             return multi.CreateCompany("شرکت دوم", "شعبه").isEmpty() ? QStringLiteral("not made")
                                                                      : QStringLiteral("made");
           },
           "not made",
           [&] { return rowsOf(dm->Companies_ADOConnection, "SELECT ID, CompanyName FROM tbl_Companies ORDER BY ID"); }},
          {"a user's new password", testsupport::refusedRecord,
           [&] {
             drive<TfrmChangePassword>(
                 [](TfrmChangePassword* d) {
                   QTest::keyClicks(d->edPass, "newpass");
                   // The same text goes into both boxes, so a difference between them cannot be
                   // what stops the save.
                   QTest::keyClicks(d->edPassTekrar, "newpass");
                   d->edPassTekrar->setFocus();
                   key(Qt::Key_F2);
                 },
                 [] { TUsers::changePassword("2"); });
             // There is no outcome to return here, so this case rests on the message and on the
             // stored password.
             return QString();
           },
           QString(), [&] { return rowsOf(main, "SELECT Password FROM tbl_Users WHERE UserID = 2"); }},
          {"a right given back", testsupport::refusedRecord,
           [&] {
             TUsers::UserGrant_Main(gGrant, "2", "4001");
             return QString();
           },
           QString(), [&] { return QStringList{rightsRow(2, 4001)}; }},
          {"a right of a role's detail", testsupport::refusedRecord,
           [&] {
             // User 3 has no row for 4001, so the blocked UPDATE comes after an INSERT; if that
             // INSERT stayed, rightsRow would return a row where there was none.
             TUsers::UserGrant_Detail(gdEdit, "3", "4001", true);
             return QString();
           },
           QString(), [&] { return QStringList{rightsRow(3, 4001)}; }},
      });
}
