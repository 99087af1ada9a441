#pragma once
#include "forms/TfrmBaseViewData.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;
class TEditBox;
class TFormatDelegate;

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
  QAction* btnCopy;            // "کپی کردن لیست در حاظفه"
  QAction* btnPaste;           // "چسباندن لیست از حافظه"
  QAction* btnImport;          // "انتقال کارکرد از اکسل"
  QAction* btnExport;          // "انتقال کارکرد به اکسل"
  QAction* btnDelete;          // "حذف کارکرد ها"
  QAction* btnPreview;         // "پیش نماش لیست کارکرد" (no action)
  QAction* popDataEntry;       // "ورود کارکرد" (Enter)

  // The year box's text and the month's position + 1, as the controller takes them.
  QString Year() const;
  QString Month() const;

  // Lays the columns out by position after the grid's rows were read: 0 hidden,
  // 1 the personnel code, 2 the name, the items after them.
  void FormatColumns();

  static const QStringList& MonthNames();

 private:
  TFormatDelegate* m_valueFormat;
};
