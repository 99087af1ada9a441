#pragma once
#include <QDialog>

// The plain base window: right-to-left, Enter moves to the next control and
// Shift+Enter to the previous one.
class TfrmBaseTolvane : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBaseTolvane(QWidget* parent = nullptr);

 protected:
  // Runs each time the window is shown; descendants call the base first.
  virtual void FormShow() {}
  void showEvent(QShowEvent* e) override;
};
