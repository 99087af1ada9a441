#pragma once
#include <QString>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseTolvane.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;
class TAvalDore;
class TDBGrid;

// The opening window: balances, opening received and issued checks and opening
// stock, each on its tab, and the posting of the opening voucher.
class TfrmAvalDore : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmAvalDore(TAvalDore* owner);

  QPushButton* btnMande;
  QPushButton* btnDaryaftCheck;
  QPushButton* btnPartdakhtCheck;
  QPushButton* btnGoods;
  QTabWidget* PageControl;
  QWidget* tbMande;
  QWidget* tbDaryaftani;
  QWidget* tbPardakhtani;
  QWidget* GodosMande;
  TDBGrid* DBGridMande;
  TDBGrid* DBGridDaryaft;
  TDBGrid* DBGridPardakht;
  TDBGrid* DBGridGoods;
  QPushButton* btnSabtSand;
  // Shown on the checks and stock tabs while their editors are not installed.
  QLabel* lblChecksNote;
  QLabel* lblChecksNote2;
  QLabel* lblGoodsNote;

  TADOQuery ADOQMande;
  TADOQuery ADOQDaryaft;
  TADOQuery ADOQPardakht;
  TADOQuery ADOQGoods;

  QAction* popEditMande;
  QAction* popDeleteMande;
  QAction* popEditDaryaft;
  QAction* popDeleteDaryaft;
  QAction* popEditPardakht;
  QAction* popDeletePardakht;
  QAction* popExit;

  // The grids show their queries again (after a query was read again).
  void RefreshGrids();
  // Each empty list shows its watermark.
  void UpdateWaterMarks();

  void btnMandeClick();
  void btnDaryaftCheckClick();
  void btnPartdakhtCheckClick();
  void btnGoodsClick();
  void btnSabtSandClick();

 private:
  TAvalDore* m_owner;
  QLabel* m_mark[4];
};
