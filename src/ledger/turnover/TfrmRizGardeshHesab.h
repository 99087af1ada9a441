#pragma once
#include "forms/TfrmBaseViewData.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TFlowLayout;
class TRizGardeshHesab;

// The detailed turnover window: header panels (date range, account, contact
// data, cost centre), the rows with their tick column, the details panel, the
// tick panel and the totals. Its commands call the controller back.
class TfrmRizGardeshHesab : public TfrmBaseViewData {
  Q_OBJECT
 public:
  TfrmRizGardeshHesab(TRizGardeshHesab* controller, QWidget* parent = nullptr);

  bool bSelectRow = false;
  int iSelectKind = -1;

  // header
  QWidget* pnlFlow;
  TFlowLayout* FlowLayout;
  QWidget* pnlDate;
  QLabel* lblDate;
  QWidget* pnlAccount;
  QLabel* lblAccount;
  QPushButton* btnAccountDetail;
  QWidget* pnlMobile;
  QLabel* lblMobile;
  QWidget* pnlTel;
  QLabel* lblTel;
  QWidget* pnlAddress;
  QLabel* lblAddress;
  QWidget* pnlCost;
  QLabel* lblCost;
  // details panel
  QWidget* pnlDetailHolder;
  QWidget* pnlDetail;
  QLabel* lblDetail;
  QPushButton* btnDetail;
  // footer
  QWidget* pnlTik;
  QLabel* lblTikCount;
  QLabel* lblTikBed;
  QLabel* lblTikBes;
  QLabel* lblTikDiff;
  QLabel* lblSumBed;
  QLabel* lblSumBes;
  QLabel* lblSumMondeh;
  QComboBox* cmbRowKind;
  QPushButton* btnFilter;
  QPushButton* btnRemoveFilter;
  QPushButton* btnExcel;
  QPushButton* btnPrint;
  // commands
  QAction* popShowDocument;
  QAction* popShowOther;
  QAction* popSingleCheck;
  QAction* popCheckAll;
  QAction* popUnCheckAll;
  QAction* popFilter;
  QAction* popRemoveFilter;
  QAction* popExcel;
  QAction* popPrint;
  QAction* popDesign;

  // The detail text of the current row.
  void ShowRowDetail();
  // Repaints the grid (ticks, highlighting).
  void RepaintGrid();

 protected:
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;

 private:
  TRizGardeshHesab* m_c;
};
