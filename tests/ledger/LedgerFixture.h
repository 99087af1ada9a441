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

#include "SeededCompany.h"
#include "controls/TDBGrid.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"

namespace ledgertest {

// Runs the script once a modal window of type W is on top, then closes it
// when the script left it open. Gives up after five seconds.
template <class W>
QPointer<QTimer> whenShown(std::function<void(W*)> script, bool* ran = nullptr) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, script, ran] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible()) {
      if (++*tries > 500) {
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "the window " << W::staticMetaObject.className() << " did not show";
      }
      return;
    }
    timer->stop();
    timer->deleteLater();
    if (ran) *ran = true;
    // a dialog over another one is not always made active by the offscreen
    // platform; the keys of the script must reach it
    w->activateWindow();
    if (!QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 500)) QApplication::setActiveWindow(w);
    EXPECT_EQ(QApplication::activeWindow(), w);
    script(w);
    if (w->isVisible()) w->close();
  });
  timer->start();
  return timer;
}

class LedgerTest : public testsupport::SeededDbTest {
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

  // Runs the script once a modal window of type W is on top (ledgertest::whenShown).
  template <class W>
  static QPointer<QTimer> whenShown(std::function<void(W*)> script, bool* ran = nullptr) {
    return ledgertest::whenShown<W>(std::move(script), ran);
  }
  // Stops waiting for a window that is not expected to show.
  static void cancel(QPointer<QTimer> t) { delete t.data(); }

  static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // the window on top takes the keys, also after a dialog over it closed
    if (QWidget* top = QApplication::activeModalWidget(); top && QApplication::activeWindow() != top)
      QApplication::setActiveWindow(top);
    QWidget* w = QApplication::focusWidget();
    if (!w) w = QApplication::activeModalWidget();
    QTest::keyClick(w, Qt::Key(k), m);
  }
  // Types text key by key (letters beyond ASCII too).
  static void type(QWidget* w, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
  }
  static QStringList gridColumn(TDBGrid* g, const QString& field) {
    const int c = g->Model()->columnOfField(field);
    QStringList l;
    for (int r = 0; r < g->RowCount(); ++r) l << g->model()->index(r, c).data().toString();
    return l;
  }
  static void gotoRow(TDBGrid* g, const QString& field, const QString& v) { ASSERT_TRUE(g->Locate(field, v)) << v.toStdString(); }

  std::unique_ptr<TMainMethods> methods;
  std::unique_ptr<TSecurity> security;
  std::unique_ptr<TSearchHesab> search;
};

}  // namespace ledgertest
