// The web views as root: Chromium ends the whole process when it starts as
// root without its sandbox switch. A child run of this program, with neither
// switch in its environment, opens the chart frame's browser and the html
// table's window and loads a page in each; the child must end well.
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>
#include <unistd.h>

#include <gtest/gtest.h>

#include "chart/TframeChart.h"
#include "gui/MessageService.h"
#include "webtable/TfrmWebTable.h"

namespace {

constexpr const char* kChildFlag = "KELVARO_WEBVIEW_CHILD";

bool loads(QWebEngineView* view, const QString& file) {
  QSignalSpy done(view, &QWebEngineView::loadFinished);
  view->setUrl(QUrl::fromLocalFile(file));
  if (!done.wait(60000)) return false;
  return done.first().first().toBool();
}

}  // namespace

TEST(WebViewsAsRoot, ChartAndTableOpenWithoutTheSandboxSwitch) {
  if (qEnvironmentVariableIsSet(kChildFlag)) GTEST_SKIP() << "the child's own run";
  if (geteuid() != 0) GTEST_SKIP() << "only root needs the switch";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
  env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
  env.insert(QString::fromLatin1(kChildFlag), QStringLiteral("1"));
  if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WebViewsAsRootChild.*")});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForFinished(240000));
  const QString out = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

TEST(WebViewsAsRootChild, OpensBothViews) {
  if (!qEnvironmentVariableIsSet(kChildFlag)) GTEST_SKIP() << "runs as the child of WebViewsAsRoot";
  ASSERT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("page.html"));
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html dir=\"rtl\"><body><p>نمودار</p></body></html>");
  f.close();

  TframeChart frame;
  frame.resize(800, 600);
  frame.show();
  frame.EnsureBrowser();
  ASSERT_NE(frame.EdgeBrowser, nullptr);
  EXPECT_TRUE(loads(frame.EdgeBrowser, page));

  TfrmWebTable table(nullptr);
  ASSERT_NE(table.EdgeBrowser, nullptr);
  table.show();
  EXPECT_TRUE(loads(table.EdgeBrowser, page));
  // the program set the switch itself
  EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
}
