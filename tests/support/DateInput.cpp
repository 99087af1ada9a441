/*
 * Feeds a date box's parts by paste, by drop or by plain assignment, and draws a window together
 * with a message for a saved picture. The paste and drop helpers let queued events run before they
 * return, so a test can check the outcome at once.
 */
#include "DateInput.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include "PictureCheck.h"
#include "date/TEditDate2.h"
#include "gui/TfrmAlarm.h"

namespace testsupport {

void settleEvents() {
  // Several passes, since handling one event can post another.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void putDateParts(TEditDate2* box, const QString& date) {
  const QStringList p = date.split(QLatin1Char('/'));
  // value() gives an empty text for a missing piece, so "1403/07/" leaves the day empty.
  box->edYear->setText(p.value(0));
  box->edMonth->setText(p.value(1));
  box->edDay->setText(p.value(2));
}

void pasteInto(QLineEdit* part, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  if (!part->hasFocus()) {
    QTest::mouseClick(part, Qt::LeftButton);
    settleEvents();
  }
  part->selectAll();
  QTest::keyClick(part, Qt::Key_V, Qt::ControlModifier);
  settleEvents();
}

void dropOnto(QLineEdit* part, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPointF at = part->rect().center();
  // Enter and move come before the drop, the order in which a real drag reaches a widget.
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(part, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(part, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(part, &drop);
  settleEvents();
}

QString saveWithMessage(QWidget* window, const QString& text, TAlarmKind kind, const QString& name) {
  QImage screen(1600, 1000, QImage::Format_RGB32);
  screen.fill(QColor(0x3A, 0x6E, 0xA5));
  QPainter p(&screen);
  const QPixmap shot = window->grab();
  TfrmAlarm box;
  box.SetMessage(text, kind, false);
  box.show();
  settleEvents();
  const QPixmap message = box.grab();
  box.hide();
  // the message below the window, so the box with what was typed stays in sight
  const int gap = 20;
  // Centres both pictures as one block: heights 600 and 140 give (1000 - 600 - 20 - 140) / 2 =
  // 120, with the message at 740.
  const int top = (screen.height() - shot.height() - gap - message.height()) / 2;
  p.drawPixmap((screen.width() - shot.width()) / 2, top, shot);
  p.drawPixmap((screen.width() - message.width()) / 2, top + shot.height() + gap, message);
  // Painting ends before the image is saved.
  p.end();
  const QString path = PictureCheck::PictureDir() + QStringLiteral("/%1_1600x1000.png").arg(name);
  screen.save(path);
  return path;
}

}  // namespace testsupport
