#pragma once
#include "forms/TfrmBaseViewData.h"

class TDMMain;

// The checks of one account (drawer or payee), opened from the account card:
// received and issued, active ones first.
class TfrmViewCheckInHesabCard : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmViewCheckInHesabCard(TDMMain* dm = nullptr, QWidget* parent = nullptr);

  // Fills the list with the account's checks.
  void OpenChecks(const QString& K, const QString& M, const QString& T1, const QString& T2);

 protected:
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TDMMain* m_dm;
};
