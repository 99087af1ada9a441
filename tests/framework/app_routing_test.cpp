// Runs under the program's own application object, so this test program has
// its own main().
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <stdexcept>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "app/ErrorRouting.h"
#include "app/TApplication.h"
#include "core/Exceptions.h"

namespace {

struct Seen {
  QObject* sender;
  QString className;
  QString message;
};

class RoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks.install(&ErrorRouting::setHandler,
                  [this](QObject* s, const Exception& e) { seen.append({s, e.className(), e.message()}); });
  }
  testsupport::HookGuard hooks;
  // Runs the event loop until every queued call has run.
  static void spin() {
    // The quit timer gives the loop 20 ms, so a test must queue its work for an earlier moment;
    // the latest one used with spin() is at 8 ms.
    QTimer::singleShot(20, qApp, &QCoreApplication::quit);
    qApp->exec();
  }
  QList<Seen> seen;
};

}  // namespace

TEST_F(RoutingTest, WhatEscapesASlotReachesTheOneHandlerAndTheLoopGoesOn) {
  QPushButton button;
  int clicksAfter = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    if (clicksAfter++ == 0) throw EConvertError("'12a' is not a valid integer value");
  });
  QTimer::singleShot(0, &button, [&] { button.click(); });
  QTimer::singleShot(5, &button, [&] { button.click(); });  // the loop still runs
  QTimer::singleShot(6, &button, [] { throw EAbort(); });     // silent
  QTimer::singleShot(7, &button, [] { throw std::runtime_error("plain failure"); });
  QTimer::singleShot(8, &button, [] { throw 42; });
  spin();
  EXPECT_EQ(clicksAfter, 2);
  // Four exceptions leave the slots but three are recorded, since EAbort never reaches the
  // handler; index 1 is therefore the runtime_error, and index 2 the thrown int, which carries no
  // text.
  ASSERT_EQ(seen.size(), 3);
  EXPECT_EQ(seen[0].className, "EConvertError");
  EXPECT_EQ(seen[0].message, "'12a' is not a valid integer value");
  EXPECT_EQ(seen[1].className, "Exception");
  EXPECT_EQ(seen[1].message, "plain failure");
  EXPECT_EQ(seen[2].message, "Unknown exception");
}

TEST_F(RoutingTest, ExceptionsInsideAModalLoopAreRoutedToo) {
  QDialog dlg;
  QTimer::singleShot(0, &dlg, [] { throw EDatabaseError(QStringLiteral("سند  قفل است"), "P0001"); });
  QTimer::singleShot(10, &dlg, &QDialog::accept);
  // exec() runs its own nested loop and the throw at 0 ms happens inside it; the Accepted result
  // shows that this loop lived on to the accept() at 10 ms.
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen[0].className, "EOleException");
  EXPECT_EQ(seen[0].message, QStringLiteral("سند  قفل است"));
}

TEST_F(RoutingTest, TheDefaultHandlerShowsClassAndMessageAndAFailingHandlerIsContained) {
  testsupport::RecordingAnswerer rec;
  testsupport::HookGuard scoped;
  scoped.install(&MessageService::setAnswerer, &rec);
  // An empty handler brings back the default one, which reports through MessageService and so
  // lands in rec.
  ErrorRouting::setHandler({});
  QTimer::singleShot(0, qApp, [] { throw EConnectionLost("server closed the connection"); });
  spin();
  ASSERT_EQ(rec.entries.size(), 1);
  EXPECT_EQ(rec.entries[0].kind, -1);
  EXPECT_EQ(rec.entries[0].text, "EOleException : Connection failure: server closed the connection");

  ErrorRouting::setHandler([](QObject*, const Exception&) { throw std::runtime_error("handler broke"); });
  QTimer::singleShot(0, qApp, [] { throw Exception("x"); });
  spin();  // no crash, nothing shown
  // Still 1 from the first half: neither x nor the handler's own failure reached the answerer.
  EXPECT_EQ(rec.entries.size(), 1);
  scoped.Restore();

  // guarded() runs code outside the event loop with the same routing
  ErrorRouting::setHandler([this](QObject* s, const Exception& e) { seen.append({s, e.className(), e.message()}); });
  EXPECT_TRUE(ErrorRouting::guarded(nullptr, [] {}));
  EXPECT_FALSE(ErrorRouting::guarded(qApp, [] { throw EOverflow(); }));
  // The empty callable returned true and added nothing, so the one entry comes from EOverflow,
  // with the sender that was passed to guarded().
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen[0].sender, qApp);
  EXPECT_EQ(seen[0].className, "EOverflow");
}

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is built, so this has to come first;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  QTemporaryDir settingsDir;
  // setPath works per format, hence two calls; user settings then live in a directory that is
  // removed when main returns.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
