#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "HookGuard.h"
#include "db/TADOConnection.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"

class QWidget;

namespace testsupport {

// The run's throwaway database server (started by the pgserver fixture).
struct TestServer {
  QString host;
  int port = 0;
  QString user;
  QString password;
  static const TestServer& get();
  // The folder of the test server's files: the build's, or another given in
  // KELVARO_TEST_PG_DIR (a long run on a server of its own, beside the suite).
  static QString dir();
  // A test's own connection, under the tests' own name, so the server's
  // statement log tells a fixture's SQL from the program's
  // (tests/support/pglogcheck). The program's connections are the ones its
  // own code opens (a data module's).
  TADOConnection::Params params(const QString& database) const;
  TADOConnection::Params fixtureParams(const QString& database) const;
};

// Runs one statement on a connection: empty when it ran, else the error's text.
QString tryExec(TADOConnection& conn, const QString& sql, const SqlParams& params = {});
// The rows of a query on a connection, each row's fields joined with "|"
// (empty when it failed, with a test failure).
QStringList queryRows(TADOConnection& conn, const QString& sql, const SqlParams& params = {});

// A fresh database cloned from a template; dropped again on destruction.
class TestDatabase {
 public:
  explicit TestDatabase(const QString& templateName = QStringLiteral("tpl_company"));
  ~TestDatabase();
  const QString& name() const { return m_name; }

 private:
  QString m_name;
};

// One scripted answer: "بلی" (true), "خیر" (false), or TReply::NotNow, the
// question put off by Esc or the box's close button (false to alarm).
struct Answer {
  TReply reply;
  Answer(bool yes) : reply(yes ? TReply::Yes : TReply::No) {}
  Answer(TReply r) : reply(r) {}
};

// Records every message and answers from a script (default: true).
class RecordingAnswerer : public IMessageAnswerer {
 public:
  struct Entry {
    QString text;
    int kind;  // TAlarmKind, or -1 for a plain message
    bool noFirst = false;  // a question that opens on "خیر"
  };
  QList<Entry> entries;
  QList<Answer> answers;  // consumed in order; empty means defaultAnswer
  bool defaultAnswer = true;

  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override;
  // A question put off is recorded and answered here; any other goes
  // through alarm, so what an answerer made of this one adds to it holds.
  TReply ask(const QString& text, TAlarmKind kind, bool cancelFocus) override;
  void plainMessage(const QString& text) override;
  QStringList texts() const;
  QString last() const { return entries.isEmpty() ? QString() : entries.last().text; }
};

// Records as RecordingAnswerer does and, while the message `text` is up (before
// it is answered), runs `whileSaid`: what a window shows then is what the user
// reads beside the message.
class WhileSaidAnswerer : public RecordingAnswerer {
 public:
  explicit WhileSaidAnswerer(const QString& text) : m_text(text) {}
  std::function<void()> whileSaid;
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override;

 private:
  QString m_text;
};

// As a real message box does: while a message is up a window of its own has
// the activation and the focus; once it is answered the activation goes back
// to `backTo` (the window under the message), when one is given. What is said
// and answered is the inner answerer's.
class FocusTakingAnswerer : public IMessageAnswerer {
 public:
  explicit FocusTakingAnswerer(IMessageAnswerer& inner, QWidget* backTo = nullptr)
      : m_inner(inner), m_backTo(backTo) {}
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override;
  void plainMessage(const QString& text) override { m_inner.plainMessage(text); }

 private:
  IMessageAnswerer& m_inner;
  QWidget* m_backTo;
};

// A program folder of its own, settings pointing at the test server, a
// recording answerer, and a data module connected to a fresh company database.
// Hooks and services a test sets go through `hooks`; they are put back at the
// start of TearDown.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Fails the test when a copy the books keep (a voucher line's date, what an
  // invoice row keeps of its invoice, an invoice header's sums of its rows)
  // differs from what it copies.
  void expectCopiesKept();

  // Runs one statement on the fixture's own connection to the company database
  // (committed at once; the program's connections see it).
  void exec(const QString& sql, const SqlParams& p = {});
  // The rows of a query, each row's fields joined with "|"; value() is the first.
  QStringList rows(const QString& sql, const SqlParams& p = {});
  QString value(const QString& sql, const SqlParams& p = {});
  // The server process of the program's main connection (to end it as a
  // program that dies would).
  qint64 programPid();
  // Points the fixture's connection at another database, for a test that moves
  // the program to a company it made.
  void useFixtureDatabase(const QString& name);
  // The fixture's own connection to the database a program connection is on
  // now (opened once per database), for tests whose program moves between
  // databases: set-up SQL never travels under the program's name.
  TADOConnection& fixtureBeside(const TADOConnection& program);

  // Another computer: `work` runs on a connection of its own to the company
  // database, on a thread; once it has finished or waits for a lock, `release`
  // runs (this computer lets go, say by committing), then the thread is joined.
  struct OtherComputer {
    bool finishedBeforeRelease = false;  // it did not wait
    QString error;                       // its refusal, "" when it went through
  };
  OtherComputer anotherComputer(const std::function<void(TADOConnection&)>& work,
                                const std::function<void()>& release);

  // Writes "SQLDATA/TolvaneSetting.ini" so the program reaches the test server.
  void writeInstanceSettings(const QString& server = QStringLiteral("127.0.0.1"));

  HookGuard hooks;
  std::unique_ptr<QTemporaryDir> programDir;
  std::unique_ptr<TestDatabase> database;
  std::unique_ptr<TDMMain> dm;
  // The test's own connection to the company database, for setting up and
  // reading back; never the program's.
  std::unique_ptr<TADOConnection> fixture;
  std::map<QString, std::unique_ptr<TADOConnection>> besides;
  RecordingAnswerer answers;
};

}  // namespace testsupport
