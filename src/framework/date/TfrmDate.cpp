/*
 * Shows a calendar in a pop-up and hands the chosen day back to the owning box. The calendar's
 * click signal and a key caught on its grid both end in pick, which only raises a flag and closes;
 * closeEvent is where the date is written, and only if the flag is up. Showing the window clears
 * the flag, so a reused pop-up starts without a pick.
 */
#include "date/TfrmDate.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTableWidget>

#include "date/TDateShamsi.h"
#include "date/TEditDate.h"

TfrmDate::TfrmDate(TEditDate* owner) : QWidget(owner, Qt::Popup), m_owner(owner) {
  setFixedSize(334, 198);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setGeometry(0, 0, 334, 198);
  DateShamsi1 = new TDateShamsi(static_cast<QWidget*>(GroupBox1));
  DateShamsi1->setGeometry(4, 8, 324, 185);
  DateShamsi1->setColorTopPanel(QColor(0x99, 0xB4, 0xD1));
  DateShamsi1->setColorLabelDay(Qt::blue);
  DateShamsi1->setColorBottonPanel(QColor(0xDA, 0xDA, 0xDA));
  DateShamsi1->setColorGrid(Qt::white);
  DateShamsi1->setColorFontTopPanel(Qt::white);
  DateShamsi1->setColorFontGrid(Qt::black);
  DateShamsi1->setColorFontLabelFa(QColor(0x00, 0x80, 0x00));
  DateShamsi1->setColorFontLabelEn(QColor(0x00, 0x00, 0xA0));
  DateShamsi1->setColorFontWeek(Qt::black);
  DateShamsi1->setColorWeek(QColor(0xE8, 0xE8, 0xE8));
  DateShamsi1->setColorTatily(QColor(0xFF, 0x00, 0x80));
  QPalette p = DateShamsi1->palette();
  p.setColor(QPalette::Window, Qt::gray);
  DateShamsi1->setPalette(p);
  connect(DateShamsi1, &TDateShamsi::OnGridClick, this, &TfrmDate::pick);
  // Keys go to the grid, which holds the focus, so they have to be caught there before it handles
  // them.
  DateShamsi1->GridDate->installEventFilter(this);
  setFocusProxy(DateShamsi1->GridDate);
}

void TfrmDate::popUpUnder(QWidget* box) {
  const QPoint at = box->mapToGlobal(QPoint(0, 0));
  const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  const int desktopWidth = screen ? screen->virtualGeometry().width() : 1 << 20;
  // With a desktop 1920 wide, a box 120 wide at x 1800 would push the right edge to 2134, so the
  // pop-up starts at 1800 - 334 + 120 = 1586 and ends level with the box at 1920.
  const int left = at.x() + width() < desktopWidth ? at.x() : at.x() - width() + box->width();
  move(left, at.y() + box->height());
  show();
  DateShamsi1->GridDate->setFocus();
}

void TfrmDate::showEvent(QShowEvent* e) {
  bSelected = false;
  m_wasActive = false;
  QWidget::showEvent(e);
}

void TfrmDate::pick() {
  bSelected = true;
  close();
}

void TfrmDate::closeEvent(QCloseEvent* e) {
  if (bSelected && m_owner) m_owner->SetValue(DateShamsi1->SelectDate());
  bSelected = false;
  QWidget::closeEvent(e);
}

void TfrmDate::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange) {
    // Losing the activation counts only after it was once gained; otherwise a change arriving
    // while the pop-up is still opening would close it at once.
    if (isActiveWindow()) m_wasActive = true;
    else if (m_wasActive && isVisible()) close();
  }
  QWidget::changeEvent(e);
}

bool TfrmDate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
      case Qt::Key_Escape:
        close();
        return true;
      // moving in the grid is not a pick
      case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
      case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
      // A modifier sends a key press of its own, which would otherwise fall to the default and
      // pick.
      case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
        return QWidget::eventFilter(watched, event);
      default:
        pick();
        return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
