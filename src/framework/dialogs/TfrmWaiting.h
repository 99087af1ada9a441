#pragma once
#include <QString>

#include "forms/TfrmBaseTolvane.h"

class QLabel;

// The please-wait window. A caller sets sMSG, calls ShowAndPaint() and does its
// work on the interface thread; the window is painted at once, before the work
// starts, and again whenever Repaint() is called during it.
class TfrmWaiting : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmWaiting(QWidget* parent = nullptr);

  QString sMSG;  // the line under the fixed text, read each time the window shows

  QLabel* pnlMain;
  QLabel* lbMessage;
  QLabel* Image1;

  // Shows the window without a modal loop and paints it now (sMSG included).
  void ShowAndPaint();
  // Paints the window now, from inside a long piece of work.
  void Repaint();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QPoint m_dragOffset;
  bool m_dragging = false;
};

// The program-wide instance, created at start-up (WaitingWindow() makes it on
// first use when start-up has not).
extern TfrmWaiting* frmWaiting;
TfrmWaiting* WaitingWindow();
