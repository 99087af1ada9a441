#pragma once
#include <QTableView>

#include "forms/DataSetModel.h"

class TADOQuery;

// The data grid of the program's lists: whole-row selection over a TADOQuery,
// the dataset's current row following the grid's, title clicks reported for sorting.
class TDBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TDBGrid(QWidget* parent = nullptr);

  DataSetModel* Model() const { return m_model; }
  void SetDataSet(TADOQuery* q);
  TADOQuery* DataSet() const { return m_model->dataSet(); }

  void SetColumns(const QList<TGridColumn>& cols);
  void AddColumn(const QString& field, const QString& title, int width = -1, bool visible = true);

  // Call after the dataset was filled again. Goes to the first row, or with
  // keepRow to the row at the same place (clamped).
  void RefreshData(bool keepRow = false);
  // A list read a page at a time: reads the pages still to come, keeping the current row.
  void FetchAll();

  bool IsEmpty() const { return m_model->rowCount() == 0; }
  int RowCount() const { return m_model->rowCount(); }
  // Dataset row of the current grid row, -1 when none.
  int CurrentRecord() const;
  int CurrentViewRow() const;
  void GotoViewRow(int viewRow);
  void Next();
  void Prior();
  // Goes to the first row whose field's text equals the value.
  bool Locate(const QString& field, const QString& value);

  void SetRowColors(const QColor& odd, const QColor& even) { m_model->setRowColors(odd, even); }
  void SetSelectedColors(const QColor& background, const QColor& text);

  // The title-click rule: unmark the previously marked column, mark this one and
  // sort by its field ascending, or descending when it is already sorted
  // ascending by it. Does nothing without an open dataset (or, with requireRows,
  // without rows). markedColumn is the caller's remembered column.
  bool SortByTitle(int column, int& markedColumn, bool requireRows = false);

 signals:
  void TitleClick(int column);
  void CurrentRecordChanged(int datasetRow);

 private:
  void applyColumnLayout();
  void syncCurrent();

  DataSetModel* m_model;
};
