#pragma once
#include "entity/TfrmBaseEntity.h"

class QLabel;
class QSpinBox;
class TEditBox;
class TEditDate2;

// The year list: name, title, start and end date; the entry panel with the
// year, title, both dates and the year's colour (read only).
class TfrmFinancialYears : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmFinancialYears(TBaseEntity* owner, QWidget* parent = nullptr);

  QLabel* lblYear;
  QSpinBox* edYear;
  QLabel* lblTitleName;
  TEditBox* edTitleName;
  QLabel* lblDateS;
  TEditDate2* edDateS;
  QLabel* lblDateE;
  TEditDate2* edDateE;
  QLabel* lblColor;
  TEditBox* edColor;

  // Shows a colour text in the colour box; a blank text leaves it white.
  void ShowColor(const QString& colorText);
  // The year typed or left, once it is a whole year of a date box: it goes into
  // both dates (the end's last day follows the year's leap rule), and into the
  // title while it is the offered one.
  void edYearExit();
  // After a refusal: the box its message names takes the focus.
  void FocusRefusedBox(const QString& message);
};
