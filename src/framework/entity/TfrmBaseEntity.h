#pragma once
#include <QDialog>

#include "db/TADOQuery.h"
#include "forms/DataSetModel.h"
#include "forms/UnsavedChanges.h"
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
  // What was typed into the entry panel since it was opened, filled or saved.
  // Esc and closing the window ask before they drop it.
  UnsavedChanges& Unsaved() { return m_unsaved; }
  // Shows ADOQList's rows again; keepRow stays at the same place in the list.
  void RefreshGrid(bool keepRow = true);

  // Opens the list's rows into ADOQList. An ordered list (its SQL ends in an
  // ORDER BY that names every row apart, as the entities' keys do) is read a
  // page at a time: the first page at once, the next ones as the grid scrolls
  // to them. Database errors go to the caller.
  void OpenRows(TADOConnection& conn, const QString& sql, const SqlParams& params = {});
  // Reads the pages still to come (printing, looking a row up, sorting).
  void FetchAllRows();
  // Whether more pages may follow the rows read.
  bool MoreRows() const;
  static constexpr int kPageRows = 500;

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
  void closeEvent(QCloseEvent* e) override;

 private:
  void showEntryPanel();
  void showList();
  void requeryAfterChange();
  // reads the next rows (a page, or every row left when rows < 0)
  bool readNextPage(int rows = kPageRows);
  // reads pages until the list holds at least this many rows again
  void readUpTo(int rows);

  QString m_pagedSql;      // the list's SQL with its page bounds; empty: read whole
  SqlParams m_listParams;  // the list's own values
  int m_endCount = -1;     // rows held when the last page came short

  TBaseEntity* m_entity;
  UnsavedChanges m_unsaved{nullptr};
};
