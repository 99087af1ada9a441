#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QVector>
#include <optional>

class TADOQuery;

// Horizontal alignment of a report column or of a colouring rule (the window
// reads right to left, so a left-justified text stands at the reading start).
enum TAlignment { taLeftJustify = 0, taRightJustify, taCenter };

// How a colouring rule draws its cells. An empty TargetColumn colours every
// cell of the row; an invalid BackgroundColor keeps the row's own.
struct TCellFormat {
  QString TargetColumn;
  QColor BackgroundColor;
  TAlignment Alignment = taCenter;
  std::optional<QFont> Font;
};

struct TFormattingRule {
  QString ValueToMatch;
  TCellFormat Format;
};

// The colouring rules of a window: source field name -> its rules in order.
using TFormatRows = QList<QPair<QString, QList<TFormattingRule>>>;

// One grid column bound to a dataset field.
struct TReportColumn {
  QString field;
  QString caption;
  int width = 0;
  TAlignment alignment = taCenter;
  bool visible = true;
  QColor fontColor = Qt::black;
};

// How one cell is drawn.
struct TCellLook {
  QColor background;
  QColor foreground = Qt::black;
  std::optional<QFont> font;
  Qt::Alignment alignment = Qt::AlignCenter;
};

// The report grid over the window's dataset: its columns, the rows that pass
// the local search, sorted with the total rows (RecType) kept after the detail
// rows, and the cell looks (alternating rows, grey total rows, colouring rules).
class TReportGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static inline const QColor kOddRow = QColor(Qt::white);
  static inline const QColor kEvenRow = QColor(0xE1, 0xEC, 0xF4);
  static inline const QColor kTotalRow = QColor(0xC0, 0xC0, 0xC0);
  static inline const QColor kSelected = QColor(0x2C, 0x9D, 0xF8);

  TReportGridModel(TADOQuery* q, const TFormatRows* rules, QObject* parent = nullptr);

  // ---- columns
  void clearColumns();
  void addColumn(const TReportColumn& c);
  const QList<TReportColumn>& columns() const { return m_columns; }
  QList<TReportColumn>& columnsRef() { return m_columns; }
  int columnOfField(const QString& field) const;

  // Call after the dataset was filled again: rows, search and sort are applied anew.
  void reload();

  // ---- local search: rows whose field's text holds the text (case and
  // Arabic/Persian letter forms ignored); an empty text shows every row.
  void setLocalFilter(const QString& field, const QString& text);
  QString localFilterText() const { return m_filterText; }
  bool localFilterActive() const { return !m_filterText.isEmpty(); }

  // ---- sort: "RecType ASC, <field> <ASC|DESC>" or empty (the query's order).
  QString sortText() const;
  void setSort(const QString& field, bool descending);

  // The dataset row shown at a grid row (-1 when none) and back.
  int datasetRow(int viewRow) const;
  int viewRow(int datasetRow) const;
  // The row's ID (0 marks a total row); -1 when the dataset has no ID.
  qint64 rowID(int viewRow) const;
  QString fieldText(int viewRow, const QString& field) const;

  // How a cell is drawn, selected or not.
  TCellLook cellLook(int viewRow, int column, bool selected) const;

  // "#,##0.###" for an amount text; other texts as they are.
  static QString formatAmount(const QString& text);
  // A field whose values are amounts (not codes, names, dates, ids or numbers of documents).
  static bool isAmountField(const QString& field);
  static Qt::Alignment qtAlignment(TAlignment a);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

  int markedColumn = -1;  // the title sorted by, drawn bold on silver

 private:
  QString rawText(int datasetRow, int fieldIndex) const;
  void rebuild();

  TADOQuery* m_q;
  const TFormatRows* m_rules;
  QList<TReportColumn> m_columns;
  QVector<int> m_rows;  // view row -> dataset row
  QVector<int> m_numbers;  // view row -> its number in the row column (0: not numbered)
  QString m_filterField, m_filterText;
  QString m_sortField;
  bool m_sortDesc = false;
};

// Paints the report grid's cells with their looks, the selected cell included.
class TReportGridDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kTextMargin = 3;  // between a cell's text and its sides
  explicit TReportGridDelegate(TReportGridModel* model, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), m_model(model) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TReportGridModel* m_model;
};
