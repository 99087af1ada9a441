#pragma once
#include <QDialog>

#include "db/SqlParams.h"
#include "db/TADOQuery.h"
#include "forms/DataSetModel.h"

class QAction;
class QLabel;
class QPushButton;
class TDBGrid;
class TEditBox;

// A borderless search pop-up: a grid, a search box and a choose button. Enter
// (anywhere in it) or a double click chooses the current row, Esc cancels; typed
// letters in the grid go into the search box. bResult tells the caller which.
class TfrmBaseSearch : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBaseSearch(QWidget* parent = nullptr);

  bool bResult = false;

  QLabel* pnlHeader;
  TDBGrid* DBGridSearch;
  QWidget* pnlFooter;
  QLabel* lblSearch;
  TEditBox* edSearch;
  QPushButton* btnOK;
  QAction* popSelect;  // Enter: choose
  QAction* N1;         // F3: focus into the search box
  QAction* popClose;   // Esc: cancel

  TADOQuery ADOQList;

  void OpenList(const QString& sql, const SqlParams& params = {});

  static int& MarkedColumn();
  void DBGridSearchTitleClick(int column);

 public slots:
  // Chooses the current row and closes; descendants call the base first, then
  // read their result fields from the current row.
  virtual void popSelectClick();
  virtual void popCloseClick();

 protected:
  // Puts the focus into the search box and clears bResult; descendants call the base first.
  virtual void FormShow();
  virtual void edSearchChange() {}
  virtual void DBGridSearchDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style);
  void showEvent(QShowEvent* e) override;
};
