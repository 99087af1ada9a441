#pragma once
#include "forms/TfrmBaseViewData.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;
class TEditBox;
class TFormatDelegate;

// An item of a month as the grid shows it: its column is named by the ID.
struct TMonthItem {
  qint64 ID = 0;
  QString ElementName;
  int KarkerdType = 0;  // as the item has it: 1 days, 2 hours and minutes, 0 none
  // The kind of its values: benefits and deductions have amounts (3).
  int ValueKind() const { return KarkerdType ? KarkerdType : 3; }
};

// The monthly work data of one workshop: a year and month, and a row per
// person with a column per item. The controller (TMonthData) fills the grid
// and answers the commands.
class TfrmMonthlyData : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmMonthlyData(QWidget* parent = nullptr);

  QLabel* pnlKargah;           // "کارکرد ماهانه کارگاه " + the workshop
  TEditBox* edYear;            // "سال :"
  QComboBox* cmboMonth;        // "ماه :"
  QPushButton* btnInsertList;  // "ثبت پرسنل در این ماه"
  QPushButton* btnDataEntry;   // "ورود کارکرد پرسنل (Enter)"
  QToolBar* ToolBar;
  QAction* btnCopy;            // "کپی کردن لیست در حافظه"
  QAction* btnPaste;           // "چسباندن لیست از حافظه"
  QAction* btnImport;          // "انتقال کارکرد از اکسل"
  QAction* btnExport;          // "انتقال کارکرد به اکسل"
  QAction* btnDelete;          // "حذف کارکرد ها"
  QAction* btnPreview;         // "پیش نمایش لیست کارکرد" (no action)
  QAction* popDataEntry;       // "ورود کارکرد" (Enter)

  // The year box's text and the month's position + 1, as the controller takes them.
  QString Year() const;
  QString Month() const;

  // Lays the columns out by position after the grid's rows were read: 0 hidden,
  // 1 the personnel code, 2 the name, the items after them, each titled by its
  // item (columns are named by the item's ID).
  void FormatColumns(const QList<TMonthItem>& items);
  // The caption of a column of the grid: the fixed ones, else its item's name.
  static QString Caption(int position, const QString& field, const QList<TMonthItem>& items);

  static const QStringList& MonthNames();

 private:
  TFormatDelegate* m_valueFormat;
  TFormatDelegate* m_hoursFormat;  // h.mm with both minute digits
};
