#pragma once
#include "forms/TfrmBaseSearch.h"

class TDMMain;

// The pop-up over every check of the register, active or not, searched by
// check number. Choosing a row fills the result fields from it.
class TfrmSearchChecks : public TfrmBaseSearch {
  Q_OBJECT
 public:
  TfrmSearchChecks(TDMMain& dm, QWidget* parent = nullptr);

  QString sCheckID;
  QString sCheckGUID;
  QString sCheck_Number;
  QString sCheck_Money;
  QString sSarResid_Date;

  // Reads the checks whose number contains the text (all for an empty text).
  void FillChecks(const QString& sSearch);

  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;

 private:
  TDMMain& m_dm;
};
