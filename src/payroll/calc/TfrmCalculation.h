#pragma once
#include "forms/TfrmBaseViewData.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolBar;
class TEditBox;
class TFormatDelegate;

// The monthly calculation of one workshop: a year and month, the list of its
// persons with net pay, and a progress bar along the bottom. The controller
// (TCalculatePayRoll) fills the list and answers the buttons.
class TfrmCalculation : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmCalculation(QWidget* parent = nullptr);

  QLabel* pnlKargah;            // "محاسبه حقوق کارگاه " + the workshop
  TEditBox* edYear;             // "سال :"
  QComboBox* cmboMonth;         // "ماه :"
  QPushButton* btnShowList;     // "نمایش لیست پرسنل"
  QPushButton* btnCalc;         // "محاسبه حقوق"
  QPushButton* btnSanad;        // "صدور سند حسابداری" (no action)
  QToolBar* ToolBar;
  QAction* btnPreview;          // "پیش نمایش لیست کارکرد" (no action)
  QAction* btnImport;           // "انتقال کارکرد از اکسل" (no action)
  QAction* popDataEntry;        // "ورود کارکرد" (Enter, no action)
  QProgressBar* ProgressBar1;

  // The year box's text and the month's position + 1.
  QString Year() const;
  QString Month() const;

  // Lays the list's columns out after it was read.
  void FormatColumns();

 private:
  TFormatDelegate* m_moneyFormat;
};
