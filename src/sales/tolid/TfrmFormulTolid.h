#pragma once
#include <QDialog>

#include "db/TADOQuery.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TDBGrid;
class TEditBox;
class TTolid;

// The formula window: the products above, the selected product's materials
// below with the cost-price line. The commands go to the owning TTolid.
class TfrmFormulTolid : public QDialog {
  Q_OBJECT
 public:
  TfrmFormulTolid(TTolid* owner, QWidget* parent = nullptr);

  QWidget* pnlTolid;
  QWidget* pnlSearchTolid;
  TEditBox* edSearchTolid;
  QPushButton* btnKasri;
  QPushButton* btnExcel;
  TDBGrid* DBGridTolid;

  QWidget* pnlMasraf;
  TEditBox* edSearchMasraf;
  QPushButton* btnAddMasraf;
  QPushButton* btnEditMasraf;
  QPushButton* btnDeleteMasraf;
  TDBGrid* DBGridMasraf;
  QLabel* lblSum;

  QMenu* PopMasraf;
  QAction* popAdd;
  QAction* popEdit;
  QAction* popDelete;
  QAction* popLastPrice;
  QAction* popAvgPrice;
  QAction* popCopy;
  QAction* popPaste;
  QAction* popDeleteAll;
  QAction* popExit;

  TADOQuery ADOQTolid;
  TADOQuery ADOQMasraf;
  TADOQuery ADOQCopy;  // the copied formula
  bool bHasCopy = false;

  // One-product mode: no product search, the product grid cannot move.
  void SetOneProduct();

 private:
  TTolid* m_tolid;
};
