#pragma once
#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class TDBGrid;

// The year picker: every year by name, the working year highlighted.
class TfrmSelectFinancialYear : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmSelectFinancialYear(QWidget* parent = nullptr);

  TADOQuery ADOQYears;
  TDBGrid* DBGridYears;

  // Loads the years and highlights the one whose code is given.
  void LoadYears(const QString& sWorkingCode);
  // The highlighted year's code, empty when there is none.
  QString SelectedCode();
};

extern TfrmSelectFinancialYear* frmSelectFinancialYear;
