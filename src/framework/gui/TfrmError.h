#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error window of the interface service's exception event: the class name
// and message in a read-only memo; "exit the program" ends the run, Esc closes.
class TfrmError : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmError(QWidget* parent = nullptr);
  void setErrorText(const QString& text);

  QLabel* lblTitle;
  QPlainTextEdit* memError;
  QPushButton* btnExit;
  bool exitRequested = false;
};
