/*
 * Makes the program's browser views and reports browser failures through MessageService. Make
 * first prepares the sandbox switch, then checks that the helper program exists, and constructs a
 * view only after that. The order matters: constructing a view without the helper would end the
 * process.
 */
#include "gui/WebViews.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "gui/MessageService.h"

namespace WebViews {

const char* const kMsgNoBrowser =
    "نمایشگر صفحات وب روی این رایانه راه اندازی نشد (برنامه QtWebEngineProcess پیدا نشد)؛ "
    "بسته qt6-webengine را نصب کنید";
const char* const kMsgPageEnded = "نمایشگر صفحات وب به طور ناگهانی بسته شد؛ دوباره تلاش کنید";

namespace {

// Where Qt looks for the browser's helper program; without it Qt ends the process.
bool helperFound() {
  // A path given in the environment decides alone: when it is not executable the answer is false
  // and the directories below are not tried.
  const QString given = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
  if (!given.isEmpty()) return QFileInfo(given).isExecutable();
  const QString name = QStringLiteral("/QtWebEngineProcess");
  for (const QString& dir : {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath), QCoreApplication::applicationDirPath()})
    if (QFileInfo(dir + name).isExecutable()) return true;
  return false;
}

}  // namespace

QWebEngineView* Make(QWidget* parent) {
  PrepareSandbox();
  // Looked up once per run, so a helper installed later is noticed after a restart; the alarm
  // below is raised on each call.
  static const bool found = helperFound();
  if (!found) {
    MessageService::alarm(QString::fromUtf8(kMsgNoBrowser), ErrorMsg);
    return nullptr;
  }
  auto* view = new QWebEngineView(parent);
  view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, view,
                   [](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                     if (status == QWebEnginePage::NormalTerminationStatus) return;
                     // told after the signal returns, not inside the browser's own call
                     QTimer::singleShot(0, [] { MessageService::alarm(QString::fromUtf8(kMsgPageEnded), ErrorMsg); });
                   });
  return view;
}

}  // namespace WebViews
