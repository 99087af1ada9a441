#pragma once
#include <QApplication>

// The program's application object: whatever escapes an event handler or a
// slot ends in the application-wide handler (ErrorRouting) instead of ending
// the program.
class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
