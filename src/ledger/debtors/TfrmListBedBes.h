#pragma once
#include <QString>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseTolvane.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class QWidget;
class TDBGrid;
class TListBedBes;

// The debtors / creditors list window: non-modal and maximised. It shows the
// controller's rows and sends every command to it.
class TfrmListBedBes : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmListBedBes(TListBedBes* owner);

  bool FCanSearch = false;
  TADOQuery ADOQList;

  // header
  QLabel* lblTitle;
  QLineEdit* edSDocDate;
  QLineEdit* edEDocDate;
  QWidget* pnlCost;
  QLineEdit* edCostName;
  QPushButton* btnFilter;
  QPushButton* btnPrint;
  QPushButton* btnRemoveFilter;
  QPushButton* btnExcel;
  // list
  TDBGrid* DBGridList;
  // details of the current row
  QPushButton* lnkDetails;
  QWidget* pnlLink;
  QScrollArea* scrDetails;
  QLabel* lblTelephone;
  QLabel* lblMobile;
  QLabel* lblAddress;
  QLabel* lblComment;
  // footer
  QLineEdit* edSearch;
  QLabel* lblSumChecked;
  QLineEdit* edSumChecked;
  QLineEdit* edSumMondeh;
  QTimer* TimerSearch;

  // menu commands
  QAction* actAccountCard;
  QAction* actExcel;
  QAction* actTick;
  QAction* actFilter;
  QAction* actRemoveFilter;
  QAction* actDeleteRow;
  QAction* actDesign;
  QAction* actPreview;
  QAction* actTickAll;
  QAction* actUnTickAll;
  QAction* actSearch;
  QAction* actCancel;
  QMenu* PopupMenu;

  // Column numbers of the grid.
  enum { colEmpty = 0, colTick, colCode, colName, colAmount, colType, colLastBed, colLastBes, colMobile };

  // The grid again after the rows changed: shows them, applies the row filter
  // and goes to the first row shown.
  void ReloadRows();
  // Applies the row filter to the grid (rows the controller hides).
  void ApplyRowFilter();
  // The rows shown, in grid order, as dataset rows.
  QList<int> VisibleRecords() const;
  // Goes to the n-th row shown (clamped); false with none shown.
  bool GotoVisible(int n);
  // Position of the current row among the rows shown; -1 when none.
  int CurrentVisibleIndex() const;
  void ShowDetails(bool bShow);
  void UpdateDetails();
  // The colours of the current row (ticked or not).
  void UpdateSelectedColor();

 protected:
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build();
  void buildMenu();
  void moveInGrid(int step);
  void titleClick(int column);

  TListBedBes* m_owner;
  int m_markedColumn = -1;
  bool m_anyHidden = false;
};
