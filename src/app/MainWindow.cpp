/*
 * Sets up the bare main window: title, starting size and a ready label.
 */
#include "MainWindow.h"

#include <QLabel>
#include <QStatusBar>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("نرم افزار حسابداری تولوان"));
  resize(1024, 700);
  statusBar()->addWidget(new QLabel(QStringLiteral("آماده")));
}
