#pragma once
#include <QDialog>

#include "db/SqlParams.h"
#include "db/TADOQuery.h"
#include "forms/DataSetModel.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class TDBGrid;
class TEditBox;

// A list window: header, data grid, search box and status bar. Descendants fill
// ADOQList, set the header's caption and answer the search box's change.
class TfrmBaseViewData : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBaseViewData(QWidget* parent = nullptr);

  QWidget* Panel2;     // empty bars for descendants, above and below the header
  QLabel* pnlHeader;
  QWidget* Panel3;
  TDBGrid* DBGridList;
  QWidget* Panel1;     // footer holding the search box
  TEditBox* edSearch;
  QStatusBar* StatusBar1;
  QMenu* PopupMain;
  QAction* popExit;    // Esc: closes the window
  QAction* popSearch;  // F3: focus into the search box

  TADOQuery ADOQList;

  // Fills ADOQList on the company connection and shows its rows.
  void OpenList(const QString& sql, const SqlParams& params = {});
  // Shows ADOQList's rows again after a descendant filled it.
  void RefreshList(bool keepRow = false);

  // The column index remembered by title-click sorting, shared by all list windows.
  static int& MarkedColumn();
  void DBGridListTitleClick(int column);

 protected:
  virtual void FormShow() {}
  // Answers a change of the search box's value.
  virtual void edSearchChange() {}
  // Per-cell colours; the base gives the alternating row colours.
  virtual void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style);
  void showEvent(QShowEvent* e) override;
};
