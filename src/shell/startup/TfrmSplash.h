#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// The splash window: a borderless picture with the update's progress bar
// (hidden unless the update step shows it).
class TfrmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSplash(QWidget* parent = nullptr);

  QLabel* Image;
  QProgressBar* ProgressBarUpdate;

  // Shows the window and paints it now, before the start-up goes on.
  void ShowAndPaint();
};

// The splash window while start-up runs.
extern TfrmSplash* frmSplash;
