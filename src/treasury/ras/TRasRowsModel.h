#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include "ras/TRasRows.h"

// The grid over a window's held ras rows: "ردیف" (the row's place), "سر رسید",
// "به روز", "مبلغ" and, when asked, "جمع" (days x amount); amounts "#,##0".
// Rows alternate between two colours; a click on a title sorts by it.
class TRasRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { cRowNum = 0, cSarResid, cToDay, cMoney, cJam };

  TRasRowsModel(TRasRows& rows, bool withJam, QObject* parent = nullptr);

  TRasRows& Rows() const { return m_rows; }
  // Call after the rows changed underneath.
  void Reload();

  // The title-click rule: by that column ascending, or descending when already
  // ascending by it; the title turns bold and the column shaded.
  void SortByTitle(int column);
  int SortedColumn() const { return m_sortColumn; }
  bool SortedDescending() const { return m_sortDesc; }
  // Forgets the sort (the rows stay where they are).
  void ClearSort();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

  // The text a cell shows.
  QString CellText(int row, int column) const;

 private:
  TRasRows& m_rows;
  bool m_withJam;
  int m_sortColumn = -1;
  bool m_sortDesc = false;
};
