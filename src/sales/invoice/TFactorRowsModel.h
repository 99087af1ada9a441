#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

#include "core/Money.h"

class TADO;
class TADOConnection;

// The goods-row fields of the invoice work table that the window edits.
enum TFactorField {
  ffStoreCode = 0,
  ffCostCode,
  ffGoodsCode,
  ffGoodsName,
  ffGoodsUnit,
  ffTedadFari,
  ffTedad,
  ffPrice,
  ffPercentDiscont,
  ffGoodsDiscont,
  ffTAXGoods,
  ffOtherTAX,
  ffGoodsComment,
  ffCount
};

// One goods row of the work table (values as the table holds them; NULL stays invalid).
struct TFactorRow {
  qint64 ID = 0;
  QVariant v[ffCount];
};

// The invoice grid's model over this computer's goods work table. Every
// change is written at once with a bound INSERT, UPDATE or DELETE, so the
// table is always the truth and an unsaved invoice survives the program.
// Columns in display order (the grid runs right to left).
class TFactorRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    cID = 0,
    cRadif,
    cStoreCode,
    cCostCode,
    cGoodsCode,
    cGoodsName,
    cTedadFari,
    cTedad,
    cGoodsUnit,
    cPrice,
    cBeforDiscont,
    cPercentDiscont,
    cGoodsDiscont,
    cTAXGoods,
    cOtherTAX,
    cTotalPrice,
    cGoodsComment,
    cColumnCount
  };

  // sqlTable: the quoted, qualified work-table name (program text).
  TFactorRowsModel(TADO& ado, TADOConnection& conn, const QString& sqlTable, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Cell editing writes the row; a value the row cannot take (not a number,
  // negative, too large, too long) is refused with a message and false.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // What follows from a change of a row: given the row as the change leaves
  // it and the fields the change set (bits of Bit()), it sets the fields that
  // follow (the row discount from its percent, the taxes, the goods name).
  // Every change of a row, however it comes, passes it before the row is
  // written, so the grid and the table never hold a row whose taxes lag.
  using TRowRule = std::function<void(TFactorRow& row, unsigned changed)>;
  void SetRowRule(TRowRule rule) { m_rule = std::move(rule); }
  static constexpr unsigned Bit(TFactorField f) { return 1u << f; }
  // Runs the rule on a stored row as if `changed` had just been set.
  void Recalc(int row, unsigned changed);

  // Reads the table again (entry order).
  void Requery();
  const TFactorRow& Row(int row) const { return m_rows.at(row); }
  const QVector<TFactorRow>& Rows() const { return m_rows; }
  qint64 RowID(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].ID : 0; }
  int RowOfID(qint64 id) const;

  QVariant Field(int row, TFactorField f) const;
  QString Text(int row, TFactorField f) const;
  // The field's value as money (NULL and blank give 0).
  Money Amount(int row, TFactorField f) const;
  // Set and write fields of a row (the rule adds what follows). A value the
  // row cannot take raises EConvertError with a Persian message naming the
  // column and the row; nothing is written then.
  void SetField(int row, TFactorField f, const QVariant& value);
  void SetFields(int row, const QList<QPair<TFactorField, QVariant>>& values);
  // Writes a whole row back as it was (a cancelled row edit).
  void RestoreRow(int row, const TFactorRow& saved);
  // Appends a row with the given values; returns its row.
  int AppendRow(const QList<QPair<TFactorField, QVariant>>& values = {});
  void DeleteRow(int row);

  // price x quantity truncated to whole Rials
  Money BeforDiscont(int row) const;
  // BeforDiscont - row discount + tax + other tax
  Money TotalPrice(int row) const;
  // True when the row names no goods and holds no quantity.
  static bool IsBlank(const TFactorRow& r);

  static QString FieldName(TFactorField f);
  // The column as the messages name it ("تعداد", "درصد تخفیف"), with the row
  // when rowNo (counted from 1) is given: "شرح ردیف 2".
  static QString BoxName(TFactorField f, int rowNo = 0);
  // The most characters a text field holds.
  static int MaxLength(TFactorField f);
  // The value as the work table stores it; raises EConvertError with the
  // column's and the row's name (row counted from 1) when it cannot be.
  static QVariant Checked(TFactorField f, const QVariant& v, int rowNo);
  // The field a column shows; -1 for the calculated and hidden columns.
  static int FieldOfColumn(int column);
  static int ColumnOfField(TFactorField f);
  static bool IsNumberField(TFactorField f);
  // A column the user types into (names, units and both taxes follow from the
  // goods and the row; the calculated columns from the others).
  static bool IsTypedColumn(int column);

  // Cell editing is allowed only while the window edits a row.
  void SetCellEditing(bool on) { m_cellEditing = on; }
  bool CellEditing() const { return m_cellEditing; }

 signals:
  // After every stored change (totals follow).
  void rowsChanged();

 private:
  // Writes the fields in which `next` differs from the stored row.
  void write(int row, const TFactorRow& next);
  // Runs the rule and holds what it worked out as the table would.
  void applyRule(TFactorRow& r, unsigned changed, int rowNo) const;
  TADO& m_ado;
  TADOConnection& m_conn;
  QString m_table;
  QVector<TFactorRow> m_rows;
  bool m_cellEditing = false;
  TRowRule m_rule;
};
