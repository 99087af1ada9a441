/*
 * Keeps a frameless please-wait window on screen while the interface thread is busy. ShowAndPaint
 * puts sMSG into the label, shows the window and goes through Repaint, so it is drawn before the
 * caller's work blocks the event loop. Hiding or closing clears the label, so each showing takes
 * its text from sMSG again. Mouse events on the panel are filtered so the captionless window can
 * be dragged.
 */
#include "dialogs/TfrmWaiting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include "forms/FormStyle.h"

TfrmWaiting* frmWaiting = nullptr;

TfrmWaiting* WaitingWindow() {
  if (!frmWaiting) frmWaiting = new TfrmWaiting(nullptr);
  return frmWaiting;
}

TfrmWaiting::TfrmWaiting(QWidget* parent) : TfrmBaseTolvane(parent) {
  setObjectName(QStringLiteral("frmWaiting"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Must come before the children: their places are computed from it, 177 for Image1's left edge
  // and 155 for lbMessage's top.
  setFixedSize(419, 205);

  pnlMain = new QLabel(QStringLiteral("لطفـا شکیبا بـاشید..."), this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setGeometry(rect());
  pnlMain->setAlignment(Qt::AlignCenter);
  pnlMain->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 47, true));
  FormStyle::setBackground(pnlMain, QColor(0x00, 0x80, 0xC0));
  FormStyle::setTextColor(pnlMain, Qt::white);
  pnlMain->installEventFilter(this);

  Image1 = new QLabel(pnlMain);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry((width() - 65) / 2, 4, 65, 68);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));

  lbMessage = new QLabel(pnlMain);
  lbMessage->setObjectName(QStringLiteral("lbMessage"));
  lbMessage->setGeometry(0, height() - 50, width(), 50);
  lbMessage->setAlignment(Qt::AlignCenter);
  lbMessage->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  lbMessage->setAttribute(Qt::WA_TranslucentBackground);
  FormStyle::setTextColor(lbMessage, Qt::white);
}

void TfrmWaiting::FormShow() {
  TfrmBaseTolvane::FormShow();
  lbMessage->setText(sMSG);
  // centred on the screen
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmWaiting::ShowAndPaint() {
  // Set here as well because show() does nothing on a window already visible.
  lbMessage->setText(sMSG);
  show();
  raise();
  Repaint();
}

void TfrmWaiting::Repaint() {
  // Let the window be mapped and painted, but take no input: the caller's
  // work goes on as soon as this returns.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // repaint() draws at once, where update() would wait for the blocked loop. Timers and queued
  // calls run just above and may have hidden the window.
  if (isVisible()) repaint();
}

void TfrmWaiting::closeEvent(QCloseEvent* e) {
  lbMessage->clear();
  e->accept();
}

void TfrmWaiting::hideEvent(QHideEvent* e) {
  // hidden without a close request (hide(), accept()): the old text goes too
  lbMessage->clear();
  TfrmBaseTolvane::hideEvent(e);
}

bool TfrmWaiting::eventFilter(QObject* o, QEvent* e) {
  if (o == pnlMain) {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) {
        // moves as if its caption were dragged
        if (windowHandle() && windowHandle()->startSystemMove()) return true;
        // Fallback where the platform can't move the window itself. A press at (510, 320) on a
        // frame at (500, 300) keeps (10, 20), which each move subtracts.
        m_dragging = true;
        m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
      }
    } else if (e->type() == QEvent::MouseMove && m_dragging) {
      move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - m_dragOffset);
      return true;
    } else if (e->type() == QEvent::MouseButtonRelease) {
      m_dragging = false;
    }
  }
  return TfrmBaseTolvane::eventFilter(o, e);
}
