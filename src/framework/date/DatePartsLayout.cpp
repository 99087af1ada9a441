#include "date/DatePartsLayout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

namespace {

// The widest text of a part: every digit as wide as the widest one.
int digitsWidth(const QFont& font, int digits) {
  const QFontMetrics fm(font);
  int widest = 0;
  for (QChar d = QLatin1Char('0'); d <= QLatin1Char('9'); d = QChar(d.unicode() + 1))
    widest = std::max(widest, fm.horizontalAdvance(d));
  return widest * digits;
}

QFont larger(QFont f) {
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() + 1);
  else if (f.pixelSize() > 0) f.setPixelSize(f.pixelSize() + 1);
  return f;
}

// What a line edit keeps around its text: its frame, its text margins and the
// two pixels Qt leaves on each side.
int innerRoom(const QLineEdit* e) {
  const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
  const QMargins m = e->textMargins();
  return frame + m.left() + m.right() + 2 * 2;
}

}  // namespace

namespace DatePartsLayout {

int Lay(QLineEdit* year, QLabel* yearMonth, QLineEdit* month, QLabel* monthDay, QLineEdit* day, int left, int top,
        int height) {
  const QLineEdit* numbers[] = {year, month, day};
  const int digits[] = {4, 2, 2};
  // the same room beside every number: what the widest part needs when marked
  // in its larger font, and a pixel for the caret
  int room = 0;
  for (int i = 0; i < 3; ++i)
    room = std::max(room, digitsWidth(larger(numbers[i]->font()), digits[i]) - digitsWidth(numbers[i]->font(), digits[i]));
  int x = left;
  const auto place = [&](QWidget* w, int width) {
    w->setGeometry(x, top, width, height);
    x += width;
  };
  const auto number = [&](QLineEdit* e, int n) {
    e->setAlignment(Qt::AlignCenter);
    // an even blank around the text, so centring leaves no odd pixel to one side
    int blank = innerRoom(e) + room + 1;
    blank += blank % 2;
    place(e, digitsWidth(e->font(), n) + blank);
  };
  const auto separator = [&](QLabel* l) {
    l->setAlignment(Qt::AlignCenter);
    l->setContentsMargins(0, 0, 0, 0);
    place(l, QFontMetrics(l->font()).horizontalAdvance(l->text()) + 2);
  };
  number(year, 4);
  separator(yearMonth);
  number(month, 2);
  separator(monthDay);
  number(day, 2);
  return x - left;
}

int LayCentred(QLineEdit* year, QLabel* yearMonth, QLineEdit* month, QLabel* monthDay, QLineEdit* day, int minWidth,
               int top, int height) {
  const int width = Lay(year, yearMonth, month, monthDay, day, 0, top, height);
  if (width >= minWidth) return width;
  Lay(year, yearMonth, month, monthDay, day, (minWidth - width) / 2, top, height);
  return minWidth;
}

}  // namespace DatePartsLayout
