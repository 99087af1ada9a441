/*
 * Shows one Solar month as a grid with today and the holidays marked, and does day and month
 * arithmetic on "YYYY/MM/DD" texts. A Gregorian day in Year, Month and Day drives the view:
 * startOn, NextMonth, PriorMonth and GoToday change it and call recompute, which derives the Solar
 * month, fills the cells and reads the holidays. Row and Col follow the selected cell, and
 * SelectDate turns them back into a text. The arithmetic uses the leap rule here and leaves the
 * view alone, while the shown month is found by namespace solar.
 */
#include "date/TDateShamsi.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include "SolarCalendar.h"
#include "date/DateClock.h"
#include "date/TDateIniFile.h"
#include "gui/MessageService.h"

namespace {

const QString kFormatMsg = QStringLiteral("   تاریخ درست وارد نشده") + QLatin1Char('\r') +
                           QStringLiteral("Format Date = YYYY/MM/DD");

// The component's own Solar leap rule (a 29-year pattern around 1375).
bool leapYear(int I) {
  // The pattern below gives 1403 a remainder of 28 and 1404 one of 0, which would make 1404 the
  // leap year; these two lines settle both before it is reached.
  if (I == 1403) return true;
  if (I == 1404) return false;
  if (I == 1375) return true;
  if (I > 1375) {
    // 1379 gives 4 and is a leap year, 1380 gives 5 and is not.
    const int r = (I - 1375) % 29;
    return r == 0 || r == 4 || r == 8 || r == 12 || r == 16 || r == 20 || r == 24;
  }
  // Counted backwards from 1375, so the list differs: 1370 gives 5 and is a leap year, 1371 gives
  // 4 and is not.
  const int r = (1375 - I) % 29;
  return r == 0 || r == 5 || r == 9 || r == 13 || r == 17 || r == 21 || r == 25;
}

bool gregorianLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int monthLength(int year, int month) {
  if (month <= 6) return 31;
  if (month <= 11) return 30;
  return leapYear(year) ? 30 : 29;
}

int yearLength(int year) { return leapYear(year) ? 366 : 365; }

int dayOfYear(int month, int day) {
  // The first six months take 186 days and later ones 30 each: month 7 day 1 is 187, month 8 day 1
  // is 217.
  return (month <= 7 ? (month - 1) * 31 : 186 + (month - 7) * 30) + day;
}

bool allDigits(const QString& s, int from, int count) {
  // Keeps the loop from indexing past the end of a short text.
  if (s.size() < from + count) return false;
  for (int i = from; i < from + count; ++i)
    if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) return false;
  return true;
}

QString fmt(int y, int m, int d) {
  return QStringLiteral("%1/%2/%3")
      .arg(y)
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(d, 2, 10, QLatin1Char('0'));
}

// Gregorian month in which Solar month m begins.
int startMonthOf(int m) { return (m + 1) % 12 + 1; }

const QColor kDayFill(0xDA, 0xDA, 0xDA);

}  // namespace

// ---------------------------------------------------------------- date model

bool TDateShamsi::SetKabesehShamsi(int I) {
  // The answer is returned rather than stored: the field is only cleared here, and recompute
  // assigns the result to it.
  KabisehShamsi = false;
  return leapYear(I);
}

void TDateShamsi::SetKabesehMilady(int Y) { KabisehMilady = gregorianLeap(Y); }

int TDateShamsi::MonthLength(int year, int month) { return monthLength(year, month); }

// Tells whether the text is a date this component handles, from 1340 to 1432, and changes no
// field. The first check that fails picks the message, and the arithmetic methods call this before
// they cut the text up.
bool TDateShamsi::setDate(const QString& Date, bool MessageDlg) {
  auto refuse = [&](const QString& message) {
    if (MessageDlg && !message.isEmpty()) MessageService::plain(message);
    return false;
  };
  // Tested first because the checks below index fixed positions up to 9.
  if (Date.size() != 10) return refuse(kFormatMsg);
  if (!allDigits(Date, 0, 4) || Date[0] == QLatin1Char('0'))
    return refuse(QStringLiteral("!سال اشتباه وارد شده"));
  const int y = Date.left(4).toInt();
  if (y < 1340) return refuse(QStringLiteral("!سال کوچکتر از 1340 وارد شده"));
  // A year above the range is refused silently, even with MessageDlg set.
  if (y > 1432) return false;
  const int m = Date.mid(5, 2).toInt();
  // toInt would take "+5" as 5, so the characters are checked as well as the range.
  if (!allDigits(Date, 5, 2) || m < 1 || m > 12)
    return refuse(QStringLiteral("ماه اشتباه وارد شده"));
  const int d = Date.mid(8, 2).toInt();
  // The month is known to be 1 to 12 by now, so its length can be looked up.
  if (!allDigits(Date, 8, 2) || d < 1 || d > monthLength(y, m))
    return refuse(QStringLiteral("!روز اشتباه وارد شده"));
  if (Date[4] != QLatin1Char('/') || Date[7] != QLatin1Char('/'))
    return refuse(QStringLiteral("!علامت تاریخ اشتباه وارد شده"));
  return true;
}

QString TDateShamsi::MoveDate_Day(const QString& Date, int Number) {
  if (!setDate(Date, true)) return {};
  if (Number == 0) return Date;
  int y = Date.left(4).toInt();
  // 1403/12/30 moved by 1 goes from day 366 of its year to 367; taking off the 366 days of 1403
  // leaves day 1 of 1404. Moving back, day 0 gains the length of the year before.
  const int m = Date.mid(5, 2).toInt(), d = Date.mid(8, 2).toInt();
  // the same as stepping one day at a time, done a year at a time
  long long doy = dayOfYear(m, d) + static_cast<long long>(Number);
  while (doy > yearLength(y)) doy -= yearLength(y++);
  while (doy < 1) doy += yearLength(--y);
  int month = 1;
  while (doy > monthLength(y, month)) doy -= monthLength(y, month++);
  // The result is not held to the years setDate accepts; a later call that is given it refuses it.
  return fmt(y, month, static_cast<int>(doy));
}

// Moves by the lengths of the months passed, not by swapping the month number. A day the next
// month lacks therefore runs over: 1403/06/31 moved by 1 gains 31 days and becomes 1403/08/01. y
// and m count the months on their own and may part from those in `date`.
QString TDateShamsi::MoveDate_Month(const QString& Date, int Number) {
  if (!setDate(Date, true)) return {};
  if (Number == 0) return Date;
  QString date = Date;
  int y = Date.left(4).toInt(), m = Date.mid(5, 2).toInt();
  for (int i = 0; i < std::abs(Number); ++i) {
    if (Number > 0) {
      date = MoveDate_Day(date, monthLength(y, m));
      if (++m > 12) {
        m = 1;
        ++y;
      }
    } else {
      // Going back takes the length of the month before: 1403/07/15 less the 31 days of month 6 is
      // 1403/06/15.
      const int py = m == 1 ? y - 1 : y, pm = m == 1 ? 12 : m - 1;
      date = MoveDate_Day(date, -monthLength(py, pm));
      y = py;
      m = pm;
    }
    if (date.isEmpty()) break;  // stepped beyond the years this component knows
  }
  return date;
}

QString TDateShamsi::Def_Day(const QString& From_Date, const QString& To_Date) {
  if (!setDate(From_Date, true) || !setDate(To_Date, true)) return {};
  if (From_Date == To_Date) return QStringLiteral("0");
  // Text order is date order here, since setDate has checked the width and the separators of both.
  const QString& later = From_Date > To_Date ? From_Date : To_Date;
  const QString& earlier = From_Date > To_Date ? To_Date : From_Date;
  const int y1 = earlier.left(4).toInt(), y2 = later.left(4).toInt();
  long long days = dayOfYear(later.mid(5, 2).toInt(), later.mid(8, 2).toInt()) -
                   dayOfYear(earlier.mid(5, 2).toInt(), earlier.mid(8, 2).toInt());
  // Across a year's end the difference so far may be negative. From 1402/12/29 to 1403/01/01 it is
  // 1 - 365 = -364, and the 365 days of 1402 bring it to 1.
  for (int y = y1; y < y2; ++y) days += yearLength(y);
  return QString::number(days);
}

// Splits the span into the whole months between the two dates and a rest of days. The result is
// empty for a refused date, and Month and Day are then left untouched; otherwise it is the count
// of months before a long rest is carried into Month.
QString TDateShamsi::Def_Month(const QString& From_Date, const QString& To_Date, QString& Month,
                               QString& Day) {
  if (!setDate(From_Date, true) || !setDate(To_Date, true)) return {};
  const QString& later = From_Date > To_Date ? From_Date : To_Date;
  const QString& earlier = From_Date > To_Date ? To_Date : From_Date;
  const int y1 = earlier.left(4).toInt(), m1 = earlier.mid(5, 2).toInt(),
            d1 = earlier.mid(8, 2).toInt();
  const int y2 = later.left(4).toInt(), m2 = later.mid(5, 2).toInt(), d2 = later.mid(8, 2).toInt();
  int months = 0, rest = 0;
  if (y1 == y2 && m1 == m2) {
    rest = d2 - d1;
  } else {
    // Counts the months strictly between the two: from 1402/11 to 1403/02 that is 0 + 1 + 1 = 2,
    // months 12 and 1.
    if (y2 > y1) months = 12 * (y2 - y1 - 1) + (12 - m1) + (m2 - 1);
    else months = m2 - m1 - 1;
    // What is left of the first month plus the days of the last: 1403/02/10 to 1403/04/15 gives 31
    // - 10 + 15 = 36, beside one whole month.
    rest = monthLength(y1, m1) - d1 + d2;
  }
  // A rest of 30 days or more is carried as one more month, so those 36 days make Month 2 and Day
  // 6.
  if (rest < 30) {
    Month = QString::number(months);
    Day = QString::number(rest);
  } else {
    Month = QString::number(months + 1);
    Day = QString::number(rest % 30);
  }
  return QString::number(months);
}

void TDateShamsi::DefDate_YearAndMounth(const QString& From_Date, const QString& To_Date,
                                        int& Year_, int& Mounth) {
  QString months, days;
  // Only emptiness is read from the result, as the sign of a refused date; the months come from
  // the carried count.
  if (Def_Month(From_Date, To_Date, months, days).isEmpty()) {
    Year_ = 0;
    Mounth = 0;
    return;
  }
  Year_ = months.toInt() / 12;
  Mounth = months.toInt() % 12;
}

// Counts the Gregorian leap years from 1996 to Year_ and leaves the one met last in
// EndYearKabesehMilady, or 0 when there is none. For 2025 that is 7 and 2024, for 1997 it is 0 and
// 0. Below 1996 it counts downwards, so the one met last is the earliest.
int TDateShamsi::CalculateKabesehMiladyNo(int Year_) {
  EndYearKabesehMilady = 0;
  int count = 0;
  if (Year_ >= 1997) {
    for (int j = 1997; j <= Year_; ++j)
      if (gregorianLeap(j)) {
        EndYearKabesehMilady = j;
        ++count;
      }
  } else if (Year_ == 1996) {
    EndYearKabesehMilady = 1996;
    count = 1;
  } else {
    for (int j = 1995; j >= Year_; --j)
      if (gregorianLeap(j)) {
        EndYearKabesehMilady = j;
        ++count;
      }
  }
  return count;
}

int TDateShamsi::CalculateKabesehShamsiNo(int Year_) {
  EndYearKabesehShamsi = 0;
  int count = 0;
  if (Year_ > 1374) {
    for (int j = 1375; j <= Year_; ++j)
      if (leapYear(j)) {
        // Kept as the Gregorian year in which Solar year j ends: 1403 gives 2025. SetYearShamsi
        // can then compare it with Year.
        EndYearKabesehShamsi = j + 622;
        ++count;
      }
  } else {
    for (int j = 1374; j >= Year_; --j)
      if (leapYear(j)) {
        EndYearKabesehShamsi = j + 622;
        ++count;
      }
    // From 1371 to 1374 the loop meets no leap year, so the one before them is taken: 1370 + 622 =
    // 1992.
    if (Year_ > 1370 && EndYearKabesehShamsi == 0) EndYearKabesehShamsi = 1992;
  }
  return count;
}

void TDateShamsi::SetYearShamsi(int Y) {
  // Called for the end years they leave in the fields; the counts they return are not used.
  CalculateKabesehShamsiNo(Y - 622);
  CalculateKabesehMiladyNo(Year);
  const int M = EndYearKabesehMilady, S = EndYearKabesehShamsi;
  const bool fromMarch21 = Month > 3 || (Month == 3 && Day >= 21);
  // For 25 March 2025, M is 2024 and S is 2025, the shown year itself, so the day decides and
  // NormalYear becomes true.
  if (M < S) {
    if (S < Year) NormalYear = true;
    else if (S == Year) NormalYear = fromMarch21;
  } else if (M > S) {
    NormalYear = M < Year ? false : Month <= 2;
  } else {
    NormalYear = M == Year ? !(Month < 3 || (Month == 3 && Day <= 19)) : true;
  }
  // Which Solar year and month hold the shown day comes from the calendar core: the
  // table of month starts that NormalYear selects is off by a day in some past years
  // (1340-1342, and Dey-Bahman of the years where both leap years coincide).
  int sy = 0, sm = 0, sd = 0;
  if (solar::GregorianToSolar(Year, Month, Day, sy, sm, sd)) YearShamsi = sy;
}

void TDateShamsi::SetMonthShamsi() {
  int sy = 0, sm = 0, sd = 0;
  if (!solar::GregorianToSolar(Year, Month, Day, sy, sm, sd)) return;
  MonthShamsi = sm;
  // Going back sd - 1 days reaches the first of the Solar month.
  const QDate first = QDate(Year, Month, Day).addDays(1 - sd);
  // Qt counts Monday 1 to Sunday 7; this makes Sunday 1 and Saturday 7, which SetDayShamsi turns
  // into a column.
  FirstDayOfMonth = first.dayOfWeek() % 7 + 1;
  // Counted from 0, so readers add 1 to get the day.
  DayNow = sd - 1;
}

void TDateShamsi::SetNextProirMonthShamsi() {
  // A Solar month starts around the 19th to 23rd of a Gregorian one, so day 25 lies in the month
  // just begun and day 15 in the one before. From there a step of one Gregorian month is a step of
  // one Solar month, and both days exist in every month.
  Day = Month == startMonthOf(MonthShamsi) ? 25 : 15;
  SetNextProirMonthShamsiYes = true;
}

// ---------------------------------------------------------------- view

TDateShamsi::TDateShamsi(QWidget* parent) : QFrame(parent) { build(); }

TDateShamsi::TDateShamsi(QObject* owner) : QFrame(qobject_cast<QWidget*>(owner)) {
  // An owner that is no widget cannot be the frame's parent, so its destroyed signal is what
  // deletes the calendar.
  if (owner && !qobject_cast<QWidget*>(owner))
    connect(owner, &QObject::destroyed, this, [this] { delete this; });
  build();
}

void TDateShamsi::build() {
  ColorP = QColor(0x99, 0xB4, 0xD1);  // active caption
  ColorG = Qt::white;
  ColorFp = Qt::white;
  ColorFG = Qt::black;
  ColorPB = kDayFill;
  ColorLEn = QColor(0x00, 0x00, 0xA0);
  ColorLFa = QColor(Qt::darkGreen);
  ColorTatily1 = QColor(0xFF, 0x00, 0x80);
  ColorWeek1 = QColor(0xE8, 0xE8, 0xE8);
  FontWeek = Qt::black;
  ColorD = Qt::blue;

  resize(325, 186);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::gray);
  setPalette(p);

  pan = new QLabel(this);
  pan->setGeometry(0, 0, 323, 30);
  pan->setAlignment(Qt::AlignCenter);
  pan->setAutoFillBackground(true);
  pan->setLayoutDirection(Qt::RightToLeft);
  QFont titr(QStringLiteral("Titr"), 12);
  titr.setBold(true);
  pan->setFont(titr);
  PriorBtn = new QPushButton(QStringLiteral("←"), pan);
  PriorBtn->setGeometry(6, 6, 22, 18);
  PriorBtn->setFocusPolicy(Qt::NoFocus);
  NextBtn = new QPushButton(QStringLiteral("→"), pan);
  NextBtn->setGeometry(297, 6, 22, 18);
  NextBtn->setFocusPolicy(Qt::NoFocus);
  connect(PriorBtn, &QPushButton::clicked, this, &TDateShamsi::PriorMonth);
  connect(NextBtn, &QPushButton::clicked, this, &TDateShamsi::NextMonth);

  // Row 0 holds the weekday titles and rows 1 to 6 the days.
  GridDate = new QTableWidget(7, 7, this);
  GridDate->setGeometry(0, 30, 323, 154);
  GridDate->horizontalHeader()->hide();
  GridDate->verticalHeader()->hide();
  // The default minimum could hold the rows above the 18 pixels set below.
  GridDate->horizontalHeader()->setMinimumSectionSize(1);
  GridDate->verticalHeader()->setMinimumSectionSize(1);
  for (int c = 0; c < 7; ++c) GridDate->setColumnWidth(c, 46);
  for (int r = 0; r < 7; ++r) GridDate->setRowHeight(r, 18);
  GridDate->setShowGrid(false);
  GridDate->setFrameShape(QFrame::NoFrame);
  GridDate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridDate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridDate->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridDate->setSelectionMode(QAbstractItemView::SingleSelection);
  // Column 0 is Saturday and stands at the right; column 6 is Friday.
  GridDate->setLayoutDirection(Qt::RightToLeft);
  GridDate->setFont(QFont(QStringLiteral("Tahoma"), 9));
  static const char* const titles[7] = {"شنبـه", "1شنبه", "2شنبه", "3شنبه",
                                        "4شنبه", "5شنبه", "جمــعه"};
  for (int c = 0; c < 7; ++c) {
    auto* item = new QTableWidgetItem(QString::fromUtf8(titles[c]));
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(ColorWeek1);
    GridDate->setItem(0, c, item);
  }
  // Each day cell gets its item once, because dayText, SetDayShamsi and paintDays use the items
  // without a null test.
  for (int r = 1; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignCenter);
      GridDate->setItem(r, c, item);
    }
  connect(GridDate, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
    // The title row can become current too, but must not replace the selected day.
    if (r >= 1) {
      Row = r;
      Col = c;
    }
  });
  connect(GridDate, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
    if (r >= 1 && !dayText(r, c).isEmpty()) {
      Row = r;
      Col = c;
      emit OnGridClick();
    }
  });

  Footer = new QFrame(this);
  // Seven rows of 18 from 30 end at 156, so the footer lies over the grid's empty foot and covers
  // no day.
  Footer->setGeometry(0, 159, 323, 25);
  Footer->setAutoFillBackground(true);
  Footer->setFont(QFont(QStringLiteral("Tahoma"), 10));
  LabelToday = new QLabel(Footer);
  LabelToday->setGeometry(176, 4, 140, 17);
  LabelToday->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so eventFilter catches the mouse release.
  LabelToday->installEventFilter(this);
  LabelTodayMilady = new QLabel(Footer);
  LabelTodayMilady->setGeometry(5, 4, 140, 17);
  LabelTodayMilady->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelDay = new QLabel(Footer);
  LabelDay->setGeometry(130, 4, 60, 17);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->addAction(QStringLiteral("روز عـادی"), this, [this] {
    // Both actions work on the selected cell and do nothing on a blank one; true removes the
    // holiday key, false writes it.
    const QString day = dayText(Row, Col);
    if (!day.isEmpty()) SetNotTatili(Caption(), day, true);
  });
  PopupMenu1->addAction(QStringLiteral("روز تعطیل"), this, [this] {
    const QString day = dayText(Row, Col);
    if (!day.isEmpty()) SetNotTatili(Caption(), day, false);
  });

  // The setters write into the widgets' palettes and some repaint the cells, so they have to wait
  // until all the widgets exist.
  setColorTopPanel(ColorP);
  setColorFontTopPanel(ColorFp);
  setColorBottonPanel(ColorPB);
  setColorGrid(ColorG);
  setColorFontGrid(ColorFG);
  setColorFontLabelFa(ColorLFa);
  setColorFontLabelEn(ColorLEn);
  setColorLabelDay(ColorD);

  startOn(DateClock::today());
  ReadMilady = QStringLiteral("%1/%2/%3")
                   .arg(YearNowM, 4, 10, QLatin1Char('0'))
                   .arg(MonthNowM, 2, 10, QLatin1Char('0'))
                   .arg(DayNowM, 2, 10, QLatin1Char('0'));
  ReadSHamsi = fmt(YearShamsi, MonthShamsi, DayNow + 1);
  Data = dayText(Row, Col);
}

// Makes `day` both the day shown and the one that counts as today, so GoToday comes back to it.
// Clearing the flag lets the next month step choose its day afresh.
void TDateShamsi::startOn(const QDate& day) {
  Year = YearNowM = day.year();
  Month = MonthNowM = day.month();
  Day = DayNowM = day.day();
  SetNextProirMonthShamsiYes = false;
  recompute();
  updateTodayLabels(day);
}

// The order matters: the Solar year decides the leap flag, which gives month 12 its length, and
// the first weekday must be known before the cells are filled. The holidays come last because
// their section is named by the new caption and SetTatili paints the filled cells.
void TDateShamsi::recompute() {
  SetKabesehMilady(Year);
  SetYearShamsi(Year);
  KabisehShamsi = SetKabesehShamsi(YearShamsi);
  SetMonthShamsi();
  SetDayShamsi();
  pan->setText(Caption());
  SetTatili(Caption());
}

// The same text serves as title, as name of the holiday section and as the start of SelectDate's
// result.
QString TDateShamsi::Caption() const {
  return QStringLiteral("%1/%2").arg(YearShamsi).arg(MonthShamsi, 2, 10, QLatin1Char('0'));
}

void TDateShamsi::SetDayShamsi() {
  for (int r = 1; r < 7; ++r)
    for (int c = 0; c < 7; ++c) GridDate->item(r, c)->setText(QString());
  const int length = MonthShamsi == 12 ? (KabisehShamsi ? 30 : 29) : monthLength(YearShamsi, MonthShamsi);
  // Saturday, 7, goes to column 0; Sunday, 1, to column 1 and so on.
  int r = 1, c = FirstDayOfMonth == 7 ? 0 : FirstDayOfMonth;
  const bool showingToday = Year == YearNowM && Month == MonthNowM && Day == DayNowM;
  // At worst 31 days start in column 6 and end in row 6, so r stays inside the grid.
  for (int d = 1; d <= length; ++d) {
    GridDate->item(r, c)->setText(QString::number(d));
    if (d == DayNow + 1) {
      Row = r;
      Col = c;
      // After the first fill the cell of today moves only when today itself is shown, so paging
      // through other months leaves it alone.
      if (!m_todayFound || showingToday) {
        RowNow = r;
        ColNow = c;
        m_todayFound = true;
      }
    }
    if (++c == 7) {
      c = 0;
      ++r;
    }
  }
  GridDate->setCurrentCell(Row, Col);
}

QString TDateShamsi::dayText(int row, int col) const {
  // The title row and places outside the grid read as blank, so callers need only test for an
  // empty text.
  if (row < 1 || row > 6 || col < 0 || col > 6) return {};
  return GridDate->item(row, col)->text();
}

bool TDateShamsi::CellOfDay(int day, int& row, int& col) const {
  for (int r = 1; r < 7; ++r)
    for (int c = 0; c < 7; ++c)
      if (dayText(r, c) == QString::number(day)) {
        row = r;
        col = c;
        return true;
      }
  return false;
}

void TDateShamsi::SelectDay(int day) {
  int r, c;
  if (CellOfDay(day, r, c)) {
    GridDate->setCurrentCell(r, c);
    Row = r;
    Col = c;
  }
}

QString TDateShamsi::SelectDate() const {
  const QString day = dayText(Row, Col);
  if (day.isEmpty()) return {};
  return Caption() + QLatin1Char('/') + QStringLiteral("%1").arg(day.toInt(), 2, 10, QLatin1Char('0'));
}

bool TDateShamsi::IsDayEmphasised(int day) const {
  int r, c;
  if (!CellOfDay(day, r, c)) return false;
  // RowNow and ColNow name a cell without a month, so the shown year and month must match as well.
  const bool today = Year == YearNowM && Month == MonthNowM && r == RowNow && c == ColNow;
  return today || c == 6 || Tatili.test(day);
}

QColor TDateShamsi::DayColor(int day) const {
  int r, c;
  if (!CellOfDay(day, r, c)) return {};
  // Tested first, so today keeps its own colour on a Friday or a holiday.
  if (Year == YearNowM && Month == MonthNowM && r == RowNow && c == ColNow) return ColorLFa;
  if (c == 6 || Tatili.test(day)) return ColorTatily1;
  return Qt::black;
}

void TDateShamsi::paintDays() {
  for (int r = 1; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      QTableWidgetItem* item = GridDate->item(r, c);
      // A blank cell reads as 0 and gets the plain font and colour.
      const int day = item->text().toInt();
      // Starting from the grid's font each time keeps repeated painting from enlarging the text
      // further.
      QFont f = GridDate->font();
      QColor colour = Qt::black;
      if (day > 0) {
        colour = DayColor(day);
        if (IsDayEmphasised(day)) {
          f.setBold(true);
          f.setPointSize(f.pointSize() + 1);
        }
      }
      item->setFont(f);
      item->setForeground(colour);
      item->setBackground(ColorG);
    }
}

void TDateShamsi::TatiliClear() {
  Tatili.reset();
  paintDays();
}

void TDateShamsi::SetTatili(const QString& YearMonth) {
  Tatili.reset();
  // one read of the file; a day is a holiday when its key holds its own number
  const QMap<QString, QString> keys = TDateIniFile().ReadSection(YearMonth);
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    bool ok = false;
    const int d = it.key().toInt(&ok);
    // "5=5" marks day 5; "5=0" does not, nor does "05=05", since 5 is written back as "5".
    if (ok && d >= 1 && d <= 31 && it.key() == QString::number(d) && it.value() == it.key())
      Tatili.set(d);
  }
  paintDays();
}

void TDateShamsi::SetNotTatili(const QString& YearMonth, const QString& Day_, bool Del) {
  // Brings " 05 " to "5", the only spelling SetTatili accepts.
  const QString key = QString::number(Day_.trimmed().toInt());
  TDateIniFile ini;
  if (Del) ini.DeleteKey(YearMonth, key);
  else ini.WriteString(YearMonth, key, key);
  // The marks are read back from the file, so the grid shows what was stored even if the write
  // failed.
  SetTatili(Caption());
}

void TDateShamsi::NextMonth() {
  // Has to precede the step, as it looks at the month still shown. From 2025/03/10, in Solar month
  // 12 that began in February, Day becomes 15 and 15 April falls in month 1.
  if (!SetNextProirMonthShamsiYes) SetNextProirMonthShamsi();
  if (++Month > 12) {
    Month = 1;
    ++Year;
  }
  recompute();
}

void TDateShamsi::PriorMonth() {
  if (!SetNextProirMonthShamsiYes) SetNextProirMonthShamsi();
  if (--Month < 1) {
    Month = 12;
    --Year;
  }
  recompute();
}

void TDateShamsi::GoToday() {
  Year = YearNowM;
  Month = MonthNowM;
  Day = DayNowM;
  SetNextProirMonthShamsiYes = false;
  recompute();
}

void TDateShamsi::updateTodayLabels(const QDate& day) {
  const QLocale locale;
  LabelToday->setText(QStringLiteral("امروز:") + locale.dayName(day.dayOfWeek(), QLocale::ShortFormat));
  LabelTodayMilady->setText(QStringLiteral("Today : ") + day.toString(QStringLiteral("yyyy/MM/dd")));
  LabelDay->setText(QStringLiteral("  ") + locale.monthName(day.month()));
}

void TDateShamsi::setDateMilady(const QString& value) {
  // An empty value clears only the stored texts; the month shown stays.
  if (value.isEmpty()) {
    ReadSHamsi1.clear();
    ReadMilady1.clear();
    return;
  }
  QDate day;
  if (value.size() == 10 && allDigits(value, 0, 4) && allDigits(value, 5, 2) && allDigits(value, 8, 2))
    day = QDate(value.left(4).toInt(), value.mid(5, 2).toInt(), value.mid(8, 2).toInt());
  // A default QDate is invalid, so a wrong shape and an impossible day end here alike, with the
  // view unchanged.
  if (!day.isValid()) {
    MessageService::plain(kFormatMsg);
    return;
  }
  startOn(day);
  // Built from fields that startOn has just recomputed, so it cannot come earlier.
  ReadSHamsi1 = fmt(YearShamsi, MonthShamsi, DayNow + 1);
  ReadMilady1 = value;
}

bool TDateShamsi::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelToday && event->type() == QEvent::MouseButtonRelease) {
    GoToday();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- colours

namespace {
// Changes one role in a copy of the widget's palette, so colours set for other roles stay.
void setRole(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(role, c);
  w->setPalette(p);
}
}  // namespace

void TDateShamsi::setColorTopPanel(const QColor& c) {
  ColorP = c;
  setRole(pan, QPalette::Window, c);
}
void TDateShamsi::setColorLabelDay(const QColor& c) {
  ColorD = c;
  setRole(LabelDay, QPalette::WindowText, c);
}
void TDateShamsi::setColorBottonPanel(const QColor& c) {
  ColorPB = c;
  setRole(Footer, QPalette::Window, c);
}
void TDateShamsi::setColorGrid(const QColor& c) {
  ColorG = c;
  setRole(GridDate, QPalette::Base, c);
  // The day cells carry their own background, which the palette does not change, so they are
  // painted again.
  paintDays();
}
void TDateShamsi::setColorFontTopPanel(const QColor& c) {
  ColorFp = c;
  setRole(pan, QPalette::WindowText, c);
}
void TDateShamsi::setColorFontGrid(const QColor& c) {
  ColorFG = c;
  setRole(GridDate, QPalette::Text, c);
}
void TDateShamsi::setColorFontLabelFa(const QColor& c) {
  ColorLFa = c;
  setRole(LabelToday, QPalette::WindowText, c);
  // DayColor uses this colour for today's cell as well as the label.
  paintDays();
}
void TDateShamsi::setColorFontLabelEn(const QColor& c) {
  ColorLEn = c;
  setRole(LabelTodayMilady, QPalette::WindowText, c);
}
void TDateShamsi::setColorFontWeek(const QColor& c) {
  FontWeek = c;
  // The titles are set directly, because paintDays starts below row 0.
  for (int col = 0; col < 7; ++col) GridDate->item(0, col)->setForeground(c);
}
void TDateShamsi::setColorWeek(const QColor& c) {
  ColorWeek1 = c;
  for (int col = 0; col < 7; ++col) GridDate->item(0, col)->setBackground(c);
}
void TDateShamsi::setColorTatily(const QColor& c) {
  ColorTatily1 = c;
  paintDays();
}
