#pragma once
#include <QColor>
#include <QDate>
#include <QFrame>
#include <QString>
#include <bitset>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

// A Solar month calendar panel with a date model and day arithmetic of its own:
// its own leap rule, its own validation of "YYYY/MM/DD" (with plain message boxes)
// and its own way of finding the Solar month of a Gregorian date. The arithmetic
// (MoveDate_Day and friends) does not touch the shown month.
class TDateShamsi : public QFrame {
  Q_OBJECT
 public:
  explicit TDateShamsi(QWidget* parent = nullptr);
  // Owned by a non-widget (a controller that only wants the arithmetic): freed with it.
  explicit TDateShamsi(QObject* owner);

  // ---- date model ----
  int Row = 0, Col = 0;
  int RowNow = -3, ColNow = -3;
  QString Data;
  QString ReadSHamsi;   // today's Solar date at creation
  QString ReadMilady;   // today's Gregorian date "YYYY/MM/DD" at creation
  QString ReadSHamsi1;  // Solar and Gregorian text of the date last set through DateMilady
  QString ReadMilady1;
  bool SetNextProirMonthShamsiYes = false;
  std::bitset<32> Tatili;  // holiday day numbers of the shown month
  bool NormalYear = false;
  int Year = 0, Month = 0, Day = 0;  // the Gregorian date whose Solar month is shown
  int YearNowM = 0, MonthNowM = 0, DayNowM = 0;
  int YearShamsi = 0, MonthShamsi = 0;
  int FirstDayOfMonth = 0;  // 1 Sunday .. 7 Saturday
  int DayNow = 0;           // day of the shown date within its Solar month, from 0
  bool KabisehShamsi = false;
  bool KabisehMilady = false;
  int EndYearKabesehShamsi = 0;
  int EndYearKabesehMilady = 0;

  bool setDate(const QString& Date, bool MessageDlg);
  QString MoveDate_Day(const QString& Date, int Number);
  QString MoveDate_Month(const QString& Date, int Number);
  QString Def_Day(const QString& From_Date, const QString& To_Date);
  QString Def_Month(const QString& From_Date, const QString& To_Date, QString& Month, QString& Day);
  void DefDate_YearAndMounth(const QString& From_Date, const QString& To_Date, int& Year,
                             int& Mounth);
  bool SetKabesehShamsi(int I);
  void SetKabesehMilady(int Y);
  int CalculateKabesehShamsiNo(int Year);
  int CalculateKabesehMiladyNo(int Year);
  void SetYearShamsi(int Y);
  void SetMonthShamsi();
  void SetNextProirMonthShamsi();

  // Length of a Solar month by the component's own leap rule.
  int MonthLength(int year, int month);

  // ---- view ----
  QString SelectDate() const;
  void SetTatili(const QString& YearMonth);
  void SetNotTatili(const QString& YearMonth, const QString& Day, bool Del);
  void TatiliClear();
  void NextMonth();
  void PriorMonth();
  void GoToday();

  QString DateShamsiNow() const { return ReadSHamsi; }
  QString DateMiladyNow() const { return ReadMilady; }
  QString DateMilady() const { return ReadMilady1; }
  void setDateMilady(const QString& value);

  void setColorTopPanel(const QColor& c);
  void setColorLabelDay(const QColor& c);
  void setColorBottonPanel(const QColor& c);
  void setColorGrid(const QColor& c);
  void setColorFontTopPanel(const QColor& c);
  void setColorFontGrid(const QColor& c);
  void setColorFontLabelFa(const QColor& c);
  void setColorFontLabelEn(const QColor& c);
  void setColorFontWeek(const QColor& c);
  void setColorWeek(const QColor& c);
  void setColorTatily(const QColor& c);
  QColor ColorTatily() const { return ColorTatily1; }
  QColor ColorFontLabelFa() const { return ColorLFa; }

  // The "YYYY/MM" caption of the shown month (also the holiday section name).
  QString Caption() const;
  // Grid cell of a day of the shown month; false when the month has no such day.
  bool CellOfDay(int day, int& row, int& col) const;
  // Selects the cell of a day of the shown month.
  void SelectDay(int day);
  // Colour a day of the shown month is drawn in (today, Fridays and holidays stand out).
  QColor DayColor(int day) const;
  bool IsDayEmphasised(int day) const;

  QTableWidget* GridDate = nullptr;
  QPushButton* PriorBtn = nullptr;
  QPushButton* NextBtn = nullptr;
  QLabel* LabelToday = nullptr;
  QLabel* LabelTodayMilady = nullptr;
  QLabel* LabelDay = nullptr;
  QLabel* pan = nullptr;
  QFrame* Footer = nullptr;
  QMenu* PopupMenu1 = nullptr;

 signals:
  // A double click on a cell that holds a day.
  void OnGridClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void startOn(const QDate& day);
  void recompute();
  void SetDayShamsi();
  void paintDays();
  void updateTodayLabels(const QDate& day);
  QString dayText(int row, int col) const;

  QColor ColorP, ColorG, ColorFp, ColorFG, ColorPB, ColorLEn, ColorLFa, ColorTatily1, ColorWeek1,
      FontWeek, ColorD;
  bool m_todayFound = false;
};
