/*
 * Raises a message on the framed display, photographs the screen and judges from the pixels and
 * the widgets' places whether the whole text can be read. ShowsWholeMessage arranges a callback
 * for the box before raising the message; the callback waits for the frame, saves the picture,
 * lets check measure it and answers the box with Escape. check gathers its faults into one failure
 * instead of stopping at the first.
 */
#include "MessageBoxShot.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "FramedScreen.h"
#include "HookGuard.h"
#include "PictureCheck.h"
#include "WidgetDriver.h"
#include "gui/TfrmAlarm.h"
#include "sound/ToneService.h"

namespace testsupport {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

struct Silence : IToneService {
  void play(int, int) override {}
};

// The margin the text keeps from the title bar and from the buttons.
constexpr int kMargin = 8;
// The margin the last word of a full line keeps from the box's left edge.
constexpr int kSideMargin = 16;

QString rect(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// What the picture shows of the box.
AssertionResult check(TfrmAlarm* box, const QImage& screen) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = FramedScreen::Frame(box), client = box->geometry();
  QLabel* label = box->LbMessage;
  // In screen coordinates, like the picture, so the label's place and the ink can be compared
  // directly.
  const QRect text(label->mapToGlobal(QPoint(0, 0)), label->size());
  // A box without a visible OK button is taken to show Yes; either one gives the top of the button
  // row.
  QPushButton* button = box->btnOk->isVisible() ? box->btnOk : box->btnYes;
  const int buttonsTop = button->mapToGlobal(QPoint(0, 0)).y();
  const QLabel* icon = nullptr;
  for (const QLabel* i : {box->imgInfo, box->imgQuestion, box->imgError, box->imgWarning})
    if (i->isVisible()) icon = i;
  // Without an icon this is one past the client area's last column: left 100 and width 400 give
  // 500, and the side searched then ends at 499.
  const int iconLeft = icon ? icon->mapToGlobal(QPoint(0, 0)).x() : client.right() + 1;
  // the ink of the text's side of the box: from its left edge to the icon,
  // from the title bar down to the buttons
  const QRect side(QPoint(client.left(), client.top()), QPoint(iconLeft - 1, buttonsTop - 1));
  const QRect ink = PictureCheck::InkBounds(screen, side);
  // the lines the whole text takes at the label's width
  const QFontMetrics fm(label->font());
  // The rectangle is so tall that only the label's width decides where lines break.
  const int needed = fm.boundingRect(QRect(0, 0, label->width(), 100000),
                                     int(Qt::TextWordWrap | Qt::AlignRight | Qt::AlignAbsolute), label->text())
                         .height();
  // A height of 60 at a spacing of 20 makes 3 lines. The ink must then be taller than 2 * 20 + 20
  // / 3 = 46 pixels, which leaves slack for a last line of low letters but not for a lost line.
  const int lines = qRound(double(needed) / fm.lineSpacing());

  QStringList faults;
  if (!work.contains(frame)) faults << QStringLiteral("the frame %1 runs past the screen %2").arg(rect(frame), rect(work));
  if (client.top() <= frame.top()) faults << QStringLiteral("no title bar above the box");
  if (ink.isEmpty()) {
    faults << QStringLiteral("no text in the picture");
  } else {
    if (ink.top() - client.top() < kMargin)
      faults << QStringLiteral("the text begins %1 px under the title bar").arg(ink.top() - client.top());
    // bottom() is the last row inside the ink, hence the 1: buttons at 200 and ink down to 191
    // leave 8 pixels, just enough.
    if (buttonsTop - ink.bottom() - 1 < kMargin)
      faults << QStringLiteral("the text ends %1 px above the buttons").arg(buttonsTop - ink.bottom() - 1);
    // Ink in the label's first column or at the box's edge counts as cut. Only text that is not
    // cut is held to the side margin, so one fault is not told twice.
    if (ink.left() <= text.left() || ink.left() <= client.left() + 4)
      faults << QStringLiteral("the text is cut at the left (ink from %1, its place from %2)").arg(ink.left()).arg(text.left());
    else if (ink.left() - client.left() < kSideMargin)
      faults << QStringLiteral("the last word is %1 px from the box's left edge").arg(ink.left() - client.left());
    if (ink.right() > text.right()) faults << QStringLiteral("the text runs under the icon");
    // every line drawn: the ink is as tall as all the text's lines
    if (ink.height() <= (lines - 1) * fm.lineSpacing() + fm.lineSpacing() / 3)
      faults << QStringLiteral("%1 px of text for %2 lines of %3 px: a line is missing")
                    .arg(ink.height())
                    .arg(lines)
                    .arg(fm.lineSpacing());
  }
  // Judged by the label's place, since ink is searched for only above the buttons and could not
  // show this.
  if (text.bottom() >= buttonsTop) faults << QStringLiteral("the text's place runs under the buttons");
  if (faults.isEmpty()) return AssertionSuccess();
  return AssertionFailure() << faults.join(QStringLiteral("; ")).toStdString() << " (box " << rect(client).toStdString()
                            << ", text " << rect(text).toStdString() << ", ink " << rect(ink).toStdString() << ")";
}

}  // namespace

AssertionResult ShowsWholeMessage(const QString& text, TAlarmKind kind, const QString& picture) {
  // Declared before hooks and so destroyed after it: the tone service is put back while this
  // object still exists.
  Silence silence;
  HookGuard hooks;
  hooks.install(&ToneService::setService, static_cast<IToneService*>(&silence));
  // the program's own message window answers
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(nullptr));
  AssertionResult result = AssertionFailure() << "the message box did not show";
  bool shown = false;
  // Must be arranged before the alarm call, because shown is read as soon as that call returns.
  WidgetDriver::whenShown<TfrmAlarm>(
      [&](TfrmAlarm* box) {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // Waits for the frame to lie within the usable screen too, so a box first placed partly
        // outside gets time to be moved.
        result = FramedScreen::WaitFramed(box, [&] { return work.contains(FramedScreen::Frame(box)); });
        // Taken and saved even when the wait failed, so a failure leaves a picture to look at;
        // measuring is kept for a box that was framed.
        const QImage screen = FramedScreen::GrabScreen();
        FramedScreen::Save(screen, picture);
        if (result) result = check(box, screen);
        // Sent whether the checks passed or not, so that the box is answered either way.
        WidgetDriver::key(Qt::Key_Escape);
      },
      &shown);
  MessageService::alarm(text, kind);
  if (!shown) return AssertionFailure() << "the message box did not show";
  return result;
}

}  // namespace testsupport
