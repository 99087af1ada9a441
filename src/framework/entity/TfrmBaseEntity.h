#pragma once
#include <QDialog>

#include "db/TADOQuery.h"
#include "forms/DataSetModel.h"
#include "gui/TGUI.h"

class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class TBaseEntity;
class TDBGrid;
class TEditBox;

// The list window of an entity: a tool bar, a header, the grid, a data-entry
// panel and a search footer. It does nothing table-specific: it calls the
// entity's operations. Two states: the list (panel hidden) and the entry panel
// (grid disabled, tool bar and footer hidden) in the entity's DataEntryMode.
class TfrmBaseEntity : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBaseEntity(TBaseEntity* owner, QWidget* parent = nullptr);
  ~TfrmBaseEntity() override;

  TBaseEntity* Entity() const { return m_entity; }

  QToolBar* ToolBar1;
  QAction* btnAdd;
  QAction* btnEdit;
  QAction* btnDelete;
  QAction* btnRefresh;
  QAction* btnFind;
  QAction* btnPrint;
  QLabel* pnlHeader;
  TDBGrid* DBGridList;
  // The entry panel: descendants add their entry controls to DataLayout (they
  // stay direct children of pnlData, which the panel clearing relies on).
  QWidget* pnlData;
  QGridLayout* DataLayout;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QWidget* pnlFooter;
  QLabel* lblSearch;
  TEditBox* edSearch;
  TADOQuery ADOQList;
  TGUI MyGUI;  // the window's own message service

  // Grid commands (active while the grid has the focus).
  QMenu* PopGrid;
  QAction* popAdd;
  QAction* popEdit;
  QAction* popDel;
  QAction* popSearch;
  QAction* popPrintpreview;
  QAction* Delete1;
  QAction* popRefresh;
  QAction* popDesignReport;
  QAction* popCloseForm;
  // Entry-panel commands (active while the focus is inside the panel).
  QAction* popDataEntrySAVE;
  QAction* popDataEntryESC;

  void SetHeader(const QString& text);
  // True while the entry panel is open.
  bool InEntryState() const;
  // Shows ADOQList's rows again; keepRow stays at the same place in the list.
  void RefreshGrid(bool keepRow = true);

  // The column index remembered by title-click sorting, shared by all entity windows.
  static int& MarkedColumn();

 public slots:
  // Handlers; a descendant may replace one and call the base from it.
  virtual void popAddClick();
  virtual void popEditClick();
  virtual void popDelClick();
  virtual void btnOKClick();
  virtual void btnCancelClick();
  virtual void popRefreshClick();
  virtual void popSearchClick();
  virtual void popPrintpreviewClick();
  virtual void popDesignReportClick();
  virtual void popCloseFormClick();
  void DBGridListTitleClick(int column);

 protected:
  virtual void FormShow();
  virtual void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style);
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void showEntryPanel();
  void showList();
  void requeryAfterChange();

  TBaseEntity* m_entity;
};
