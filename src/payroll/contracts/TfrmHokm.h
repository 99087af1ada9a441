#pragma once
#include "forms/TfrmBaseViewData.h"

class QLabel;
class QPushButton;

// The contracts of one person: who, where, and the list with its commands.
// The controller (THokm) fills the list and answers the buttons.
class TfrmHokm : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmHokm(QWidget* parent = nullptr);

  QLabel* lblPersonelName;  // after "نام پرسنل :"
  QLabel* lblPersonelCode;  // after "کد پرسنلی :"
  QLabel* lblKargah;        // after "کارگاه :"
  QPushButton* btnNew;      // "ثبت حکم جدید"
  QPushButton* btnEdit;     // "اصلـاح"
  QPushButton* btnDelete;   // "حذف"
  QPushButton* btnPrint;    // "چاپ قرارداد"
  QAction* popDesign;       // "طراحی حکم" (Ctrl+D), not in a menu

  // The ID of the current row, empty when the list has none.
  QString CurrentID() const;
};
