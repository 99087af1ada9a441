#pragma once
#include "forms/TfrmBaseTolvane.h"

class QLabel;
class QProgressBar;

// A gauge with a title that the user cannot close: close requests and Esc do
// nothing; the owner frees it. Each step is painted at once, while the
// interface thread stays busy with the caller's work.
class TfrmProgressBar : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmProgressBar(QWidget* parent = nullptr);

  QLabel* lblTitle;
  QProgressBar* ProgBarMain;

  // Shows the window without a modal loop and paints it now.
  void ShowAndPaint();
  // Sets the gauge and paints it now.
  void SetProgress(int value);
  void StepIt() { SetProgress(Progress() + 1); }
  int Progress() const;
  void SetTitle(const QString& title);
  void Repaint();

 public slots:
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* e) override;
  void FormShow() override;
};
