#pragma once
#include <QMainWindow>

// The main window; the shell fills its menu, ribbon and footer.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
};
