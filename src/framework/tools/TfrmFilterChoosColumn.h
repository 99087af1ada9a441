#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class TADOConnection;
class TColumnChooserModel;

// One ticked row of the chooser's dataset.
struct TChosenColumn {
  QString FieldName;
  QString Title;
  bool IsStore = false;
};

// The report builder's column chooser: the rows of tbl_ReportCreatorFields with a
// tick each, and the list of chosen titles. Every tick is written to the table at
// once (keyed by ReportType and FieldName); the dataset's cached Tik follows.
//
// The caller either fills ADOQList itself (SELECT * of tbl_ReportCreatorFields on
// the company connection) and adds the ticked titles to ListBoxSelectedCol, or
// calls OpenColumns; then exec(); on bResult reads TickedColumns() (or ADOQList).
class TfrmFilterChoosColumn : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmFilterChoosColumn(QWidget* parent = nullptr);
  ~TfrmFilterChoosColumn() override;

  TADOQuery ADOQList;

  QWidget* pnlHeader;
  QLabel* lblSelected;
  QLabel* lblAvailable;
  QListWidget* ListBoxSelectedCol;
  QTableView* DBGridColumns;
  QLineEdit* edSearch;
  QPushButton* btnAddAll;
  QPushButton* btnRemove;
  QPushButton* btnSort;
  QPushButton* btnConfirm;
  QPushButton* btnBack;
  // grid menu
  QAction* actAddToList;    // Space
  QAction* actAddAllGrid;   // Ctrl+A
  QAction* actSearch;       // F3
  // chosen list menu
  QAction* actAddAllList;   // F1
  QAction* actRemove;       // Delete
  QAction* actSort;         // F5
  QAction* actSelectAll;    // Ctrl+A

  // Loads the rows of one report type (1 goods, 2 persons) into ADOQList and the
  // titles of its ticked rows into the chosen list.
  void OpenColumns(TADOConnection& conn, int reportType);
  // Shows ADOQList's rows again after the caller filled it (also done on showing).
  void DataSetChanged();
  // Empties the chosen list and adds the title of every ticked row.
  void FillChosenFromTicks();
  // The ticked rows in the dataset's order.
  QList<TChosenColumn> TickedColumns() const;
  QStringList ChosenTitles() const;

  // Dataset row of the grid's current row (-1 when none) and back.
  int CurrentRecord() const;
  void GotoRecord(int datasetRow);
  // Dataset rows the grid shows (those matching the search), in order.
  QList<int> VisibleRecords() const;

  // The search: a non-empty text shows the rows whose title contains it.
  void SetFilterText(const QString& text);
  QString FilterText() const;

  // Commands.
  void ChangeCheckColumn();   // toggles the current row
  void AddToListAndNext();    // the menu's toggle: list to its end, grid to the next row
  void AddAll();
  void RemoveSelected();
  void SortChosen();
  void SelectAllChosen();

  // Background of a grid row (record numbers count from 1).
  static QColor RowColor(bool selected, bool ticked, int recNo);

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int field(const char* name) const;
  bool isTicked(int row) const;
  QString titleOf(int row) const;
  QString fieldNameOf(int row) const;
  // Writes Tik for the rows in one statement (all or nothing), then the cache.
  // False when the server refused it for another's work (said to the user).
  bool postTik(const QList<int>& rows, bool tik);
  int rowOfItem(const QListWidgetItem* item) const;
  QListWidgetItem* newItem(int row) const;
  void refreshGrid();
  void fitColumns();

  TColumnChooserModel* m_model;
};
