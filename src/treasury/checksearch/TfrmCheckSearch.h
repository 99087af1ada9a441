#pragma once
#include "forms/TfrmBaseViewData.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TCheckSearch;
class TEditBox;
class TEditDate2;
class TSayadEdit;
class TTolvaneCoding;

// The check search window: the three basic boxes, the advanced panel (amount,
// dates, owner account), the found checks and the current check's state.
class TfrmCheckSearch : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmCheckSearch(TCheckSearch* controller, QWidget* parent = nullptr);

  QWidget* pnlBasic;
  TEditBox* edRow;
  TSayadEdit* edSayad;
  TEditBox* edNumber;
  QLabel* lblAdvanced;
  QWidget* pnlAdvanced;
  TEditBox* edMoney;
  QWidget* pnlMoney;
  TEditDate2* edSarResid;
  QWidget* pnlSarResid;
  TEditDate2* edSodor;
  QWidget* pnlSodor;
  TTolvaneCoding* edAccount;
  QLineEdit* edAccountName;
  QPushButton* btnClearAccount;
  QPushButton* btnClearSarResid;
  QPushButton* btnClearSodor;
  QPushButton* btnSearch;
  QPushButton* btnCycle;
  QLineEdit* edCheckHistory;
  QAction* popF3;
  QAction* popEsc;

  bool AdvancedShown() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;

 private:
  TCheckSearch* m_c;
};
