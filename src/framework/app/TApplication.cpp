#include "app/TApplication.h"

#include "app/ErrorRouting.h"
#include "gui/WebViews.h"

namespace {
// before the application object: the browser reads its switches from then on
int& preparedArgc(int& argc) {
  WebViews::PrepareSandbox();
  return argc;
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(preparedArgc(argc), argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ErrorRouting::handle(receiver, std::current_exception());
    return false;
  }
}
