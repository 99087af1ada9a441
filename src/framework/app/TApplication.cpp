#include "app/TApplication.h"

#include "app/ErrorRouting.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ErrorRouting::handle(receiver, std::current_exception());
    return false;
  }
}
