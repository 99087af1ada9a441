#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "StatementLog.h"
#include "TestEnv.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"

using testsupport::DbTest;
using testsupport::StatementLog;
using testsupport::TestServer;

// The check run over the server's statement log after the suite: whatever way
// the program sends a statement, a value written into its text fails the check,
// and values that travel bound pass it. The statements here go out under a name
// of their own, so the suite's own check never sees them; they are handed to the
// check under the program's name.
class StatementLogCheckTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    tag = QStringLiteral("KelvaroProbe%1").arg(QCoreApplication::applicationPid());
    TADOConnection::Params p = TestServer::get().params(database->name());
    p.applicationName = tag;
    TDbError error;
    ASSERT_TRUE(probe.open(p, &error)) << error.message.toStdString();
  }

  // What the probe sent while `send` ran, as the program's lines of a log.
  QByteArray sent(const std::function<void()>& send) {
    QFile log(StatementLog::path());
    const qint64 start = log.size();
    send();
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(start);
    QByteArray out;
    bool ours = false;
    for (const QByteArray& line : log.readAll().split('\n')) {
      if (!line.startsWith('\t') && line.contains("] <")) ours = line.contains("<" + tag.toUtf8() + ">");
      if (ours) out += QByteArray(line).replace("<" + tag.toUtf8() + ">", "<Kelvaro>") + '\n';
    }
    return out;
  }

  // The check's exit code over the given log lines.
  int check(const QByteArray& lines, QString* output) {
    QTemporaryDir dir;
    QFile log(dir.path() + "/server.log");
    EXPECT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(lines);
    log.close();
    QProcess p;
    p.start(QStringLiteral(KELVARO_SOURCE_DIR "/tests/support/pglogcheck"),
            {dir.path(), QStringLiteral(KELVARO_SOURCE_DIR)});
    EXPECT_TRUE(p.waitForFinished(60000));
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
  }

  QString tag;
  TADOConnection probe;
  TADO ado;
};

// A value as a box hands it over, spliced into the text at run time as a
// faulty program would splice it.
static QString typed(const char* value) { return QString::fromUtf8(value); }

TEST_F(StatementLogCheckTest, FailsOnAValueWrittenIntoAnyFormOfStatement) {
  // a bound statement, as every check log must hold one
  const QByteArray bound = sent([&] {
    ado.ExecuteSQLCmd("SELECT CName FROM tbl_Kol WHERE Code = :c AND CName <> :n", probe,
                      {{"c", 9876543}, {"n", QStringLiteral("نام-بسته")}});
  });
  ASSERT_TRUE(bound.contains("parameters: $1 = ")) << bound.constData();
  QString output;
  EXPECT_EQ(check(bound, &output), 0) << output.toStdString();

  const struct {
    const char* name;
    std::function<void()> send;
    const char* value;  // what the check must name
  } cases[] = {
      {"a text in a plain statement",
       [&] { ado.ExecuteSQLCmd(QStringLiteral("SELECT CName FROM tbl_Kol WHERE CName = '%1'").arg(typed("علی-آزمون")), probe); }, "علی-آزمون"},
      {"a number in a plain statement",
       [&] { ado.ExecuteSQLCmd(QStringLiteral("SELECT CName FROM tbl_Kol WHERE Code = %1").arg(typed("9876543")), probe); }, "9876543"},
      {"a text read through a query",
       [&] {
         TADOQuery q;
         q.Open(probe, QStringLiteral("SELECT CName FROM tbl_Kol WHERE CName = '%1'").arg(typed("x-7-y")));
       },
       "x-7-y"},
      {"a text beside bound values",
       [&] {
         ado.ExecuteSQLCmd(QStringLiteral("SELECT CName FROM tbl_Kol WHERE Code = :c\n  AND CName = '%1'").arg(typed("کنار-بسته")), probe,
                           {{"c", 1}});
       },
       "کنار-بسته"},
      {"values in an SQL-level EXECUTE",
       [&] {
         ado.ExecuteSQLCmd("PREPARE probe_stmt(integer) AS SELECT $1 + 1", probe);
         ado.ExecuteSQLCmd("EXECUTE probe_stmt(41)", probe);
       },
       "EXECUTE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray lines = sent(c.send);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(check(bound + lines, &output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QString::fromUtf8(c.value))) << output.toStdString();
  }
}
