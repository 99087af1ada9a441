#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TADOQuery;

// How one cell is drawn; a styler may change any of it.
struct TCellStyle {
  QColor background;   // invalid: the view's own
  QColor foreground;
  bool bold = false;
};

// A grid column bound to a field of the dataset.
struct TGridColumn {
  QString field;
  QString title;
  int width = -1;  // pixels; -1 leaves the view's default
  bool visible = true;
  Qt::Alignment alignment = Qt::AlignCenter;
};

// Read-only table model over a TADOQuery's cached rows. Sorting reorders a row
// map only; the dataset's own row numbers stay as they were read. Decimal
// fields (amounts, quantities) show as every grid shows numbers, with the
// decimals their type keeps (NumberText::cell); the edit role gives every value
// as it was read.
class DataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataSetModel(QObject* parent = nullptr);

  void setDataSet(TADOQuery* q);
  TADOQuery* dataSet() const { return m_q; }

  // Columns shown; with none set, every field of the dataset in its order.
  void setColumns(const QList<TGridColumn>& cols);
  const QList<TGridColumn>& columns() const { return m_columns; }
  void addColumn(const TGridColumn& c);
  // Column index of a field (case-insensitive), -1 when not shown.
  int columnOfField(const QString& field) const;
  QString fieldName(int column) const;

  // Call after the dataset was opened, requeried or changed: rebuilds the rows and
  // applies the current sort again.
  void reload();

  // "Field ASC", "Field DESC" or empty (the dataset's order).
  QString sortText() const;
  void setSortText(const QString& text);
  // The dataset row shown at a view row and back (-1 when out of range).
  int datasetRow(int viewRow) const;
  int viewRow(int datasetRow) const;

  // Alternating background by view row number counted from 1 (odd, even).
  void setRowColors(const QColor& odd, const QColor& even);
  // Marks one column title (bold, own background); -1 for none.
  void setMarkedColumn(int column, const QColor& titleColor);
  int markedColumn() const { return m_marked; }
  // Font of the column titles (the marked one is shown bold in it).
  void setTitleFont(const QFont& f) { m_titleFont = f; }
  // Per-cell drawing hook (view row, dataset row, column, style to adjust).
  using CellStyler = std::function<void(int viewRow, int datasetRow, int column, TCellStyle& style)>;
  void setCellStyler(CellStyler s) { m_styler = std::move(s); }
  // Fields drawn as a ticked (value not 0) or an empty box instead of their text.
  void setCheckFields(const QStringList& fields) { m_checkFields = fields; }
  // A picture in a cell beside its text: (dataset row, column) -> icon, null for none.
  using IconHook = std::function<QIcon(int datasetRow, int column)>;
  void setIconHook(IconHook h) { m_icon = std::move(h); }

  // A list read a page at a time: whether more rows may follow, and a reader
  // that adds the next page (or, asked for all, every row left) to the dataset
  // and returns false when none came. The view asks for the next page as it
  // scrolls to the last row read.
  void setPageReader(std::function<bool()> more, std::function<bool(bool all)> readNext) {
    m_more = std::move(more);
    m_readNext = std::move(readNext);
  }
  bool canFetchMore(const QModelIndex& parent = {}) const override;
  void fetchMore(const QModelIndex& parent = {}) override;
  // Reads every page still to come (sorting, printing, looking a row up).
  void fetchAll();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Orders rows for a sort of one dataset column; exposed for the tests.
  static QVector<int> sortedRows(const TADOQuery& q, int fieldIndex, bool descending);
  // The text by which a text column sorts: Persian alphabet order, case ignored.
  static QString sortKey(const QString& text);
  // Compares two decimal texts ("-12.50" and "3") by value.
  static int compareDecimal(const QString& a, const QString& b);

 private:
  void resolveFields();
  void applySort();
  TCellStyle styleOf(int viewRow, int column) const;

  TADOQuery* m_q = nullptr;
  QList<TGridColumn> m_columns;
  bool m_autoColumns = true;
  QVector<int> m_fieldIndex;   // per column
  QVector<int> m_order;        // view row -> dataset row (empty: identity)
  QVector<int> m_inverse;
  int m_rows = 0;
  QString m_sortField;
  bool m_sortDesc = false;
  QColor m_odd, m_even;
  int m_marked = -1;
  QColor m_markedTitle;
  QFont m_titleFont;
  CellStyler m_styler;
  QStringList m_checkFields;
  IconHook m_icon;
  std::function<bool()> m_more;
  std::function<bool(bool all)> m_readNext;
  bool isCheckColumn(int column) const;
};
