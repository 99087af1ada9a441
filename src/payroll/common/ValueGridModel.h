#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QTableView;
class TADOQuery;

// A grid over the cached rows of a dataset in which some columns take typed
// values. Each typed value goes to the owner's writer at once; a value the
// writer refuses changes nothing (the writer says why).
class TValueGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;
    QString title;
    bool editable = false;
    QString format;  // display format of numbers ("#,##0"), empty: as stored
    // The format of one row's value, when rows differ (hours and minutes
    // beside days); empty answers fall back to format.
    std::function<QString(int row)> rowFormat = {};
  };
  // Parses and stores what was typed into a dataset row's field; true with the
  // stored value, false when refused.
  using Writer = std::function<bool(int row, const QString& field, const QString& typed, QVariant* stored)>;

  explicit TValueGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetColumns(const QList<Column>& columns);
  // The dataset whose rows are shown; call Reload after it was filled again.
  void SetDataSet(TADOQuery* q);
  void Reload();
  void SetWriter(Writer w) { m_writer = std::move(w); }
  TADOQuery* DataSet() const { return m_q; }
  int ColumnOfField(const QString& field) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The look of the program's grids on a view over this model: right to left,
  // whole-row colours, typing starts editing.
  static void StyleView(QTableView* view);
  // Hands a value still open in the view's editor to the model.
  static void CommitPending(QTableView* view);

 private:
  TADOQuery* m_q = nullptr;
  QList<Column> m_columns;
  Writer m_writer;
};
