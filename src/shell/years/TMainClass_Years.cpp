// Launcher entries of the financial years.
#include <QWidget>

#include "launcher/TMainClass.h"
#include "main/TfrmMain.h"
#include "years/TFinancialYears.h"
#include "years/TfrmFinancialYears.h"

bool TMainClass::CheckExistYear_MakeYear(QWidget* splash) {
  TFinancialYears years;
  if (years.CheckExist_Year()) return true;
  if (splash) splash->close();
  return years.Make_FirstYear();
}

void TMainClass::Show_FinancialYears() {
  ShowEntityList<TFinancialYears, TfrmFinancialYears>(QStringLiteral("سال های مالی"));
}

bool TMainClass::Show_SelectFinancialYears() { return TFinancialYears::SelectWorkingYear(); }

void TMainClass::Change_Year() {
  if (!Show_SelectFinancialYears()) return;
  // windows opened from now on work in the new year; nothing else is reloaded
  TFinancialYears::ShowWorkingYear(frmMain);
}
