#pragma once
#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;
class TEditBox;
class TFactoreList;
class THeaderBoxPanel;
class TPagedListModel;

// The invoice list window: the filter's values as header boxes, the invoices
// in a grid read a screenful at a time, the tick panel with its three sums, a
// search box by invoice number, and the commands. Every command calls back
// the controller.
class TfrmFactorr_List : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFactorr_List(TFactoreList* controller, QWidget* parent = nullptr);

  QLabel* pnlHeader;
  THeaderBoxPanel* pnlFlowHeader;
  QPushButton* btnFilter;
  QPushButton* btnRemoveFilter;
  QPushButton* btnPrint;
  QPushButton* btnExcel;
  QPushButton* btnTasvieh;  // settlement (the money button)
  QTableView* DBGridList;
  TPagedListModel* Model;
  QWidget* pnlTik;  // the tick panel: three sums and the count
  QLabel* lblSumAllDis_Tik;
  QLabel* lblSumTaxs_Tik;
  QLabel* lblSumAfterDis_Tik;
  QLabel* lblCountTik;
  QPushButton* btnShowFactor;
  QPushButton* btnKarkard;
  TEditBox* edSearch;
  QStatusBar* StatusBar1;
  QMenu* PopupMain;
  QAction* popShowFactor;
  QAction* popAccountCard;
  QAction* popKarkard;
  QAction* popTik;
  QAction* popClearTiks;
  QAction* popFilter;
  QAction* popRemoveFilter;
  QAction* popRefresh;
  QAction* popPrint;
  QAction* popDesign;
  QAction* popExcel;
  QAction* popSearch;
  QAction* popExit;
  QTimer* tmrSearch;

  // The grid's current row, -1 when none.
  int CurrentRow() const;
  void GotoRow(int row);

 private:
  TFactoreList* m_controller;
};
