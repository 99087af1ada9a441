#pragma once
// Shared fixture of the shell's tests: a company database, a company-list
// database, and the rights service over them.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "TestEnv.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "security/TSecurity.h"

// The real message box takes the window's activation: this answerer shows a
// window of its own and activates it for each message, so the box the focus is
// put back into gets it only when the dialog is active again, a focus-in that
// selects nothing of itself.
struct ActivatingAnswerer : testsupport::RecordingAnswerer {
  QWidget message;
  ActivatingAnswerer() { message.resize(200, 80); }
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
    message.show();
    message.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&message));
    return RecordingAnswerer::alarm(text, kind, cancelFocus);
  }
  // The message closed, the dialog active again.
  void backTo(QWidget* dialog) {
    message.close();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
  }
};

class ShellTest : public testsupport::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    companies = std::make_unique<testsupport::TestDatabase>(QStringLiteral("tpl_companies"));
    ASSERT_TRUE(dm->MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(dm->Companies_ADOConnection, companies->name()));
    security = std::make_unique<TSecurity>(dm.get());
    ASSERT_EQ(Security_OBJ, security.get());
  }
  void TearDown() override {
    security.reset();
    dm->Companies_ADOConnection.close();
    companies.reset();
    DbTest::TearDown();
  }

  void exec(const QString& sql, const SqlParams& p = {}) {
    dm->MainADOFun.ExecuteSQLCmd(sql, fixtureBeside(dm->MainADOConnection), p);
  }
  QString value(const QString& sql, const SqlParams& p = {}) {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, sql, fixtureBeside(dm->MainADOConnection), p);
    return q.IsEmpty() ? QStringLiteral("<none>") : q.Value(0, 0).isNull() ? QStringLiteral("<null>") : q.Value(0, 0).toString();
  }
  void addUser(int id, const QString& name, const QString& password) {
    exec("INSERT INTO tbl_Users (UserID, UserName, Password, ISADMIN) VALUES (:id, :n, :p, 0)",
         {{"id", id}, {"n", name}, {"p", security->GeneratePASS(password)}});
  }
  // The rights row of a user on a role as "view,new,edit,delete", or "<none>".
  QString rightsRow(int user, int role) {
    return value("SELECT concat_ws(',', COALESCE(View_Grant::text, 'null'), COALESCE(New_Grant::text, 'null'), "
                 "COALESCE(Edit_Grant::text, 'null'), COALESCE(Delete_Grant::text, 'null')) "
                 "FROM tbl_UserRoles WHERE UserID = :u AND RoleID = :r",
                 {{"u", user}, {"r", role}});
  }

  // Runs script on the modal dialog of type D that run() opens, from inside its
  // loop; the dialog is closed afterwards if the script left it open.
  template <class D>
  bool drive(const std::function<void(D*)>& script, const std::function<void()>& run) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
      if (!d) {
        ADD_FAILURE() << "no dialog of the expected kind";
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
        return;
      }
      d->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      ran = true;
      script(d);
      if (d->isVisible()) d->close();
    });
    run();
    return ran;
  }
  static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
  }

  std::unique_ptr<testsupport::TestDatabase> companies;
  std::unique_ptr<TSecurity> security;
};
