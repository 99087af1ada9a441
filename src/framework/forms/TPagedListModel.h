#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "db/SqlParams.h"
#include "forms/DataSetModel.h"

class TADOConnection;

// A read-only list over a long query that shows its first screen without
// fetching every row: the key query gives the row keys in the list's order
// (and a second column the list is searched by), and the rows themselves are
// read a page at a time, by key, when the view first shows them.
//
// keySql: "SELECT key, locateValue FROM ... ORDER BY ..."
// pageSql: the row columns plus the key column, restricted by
//          "key = ANY(:ids::bigint[])" (the placeholder must be named ids).
class TPagedListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TPagedListModel(QObject* parent = nullptr);

  void SetColumns(const QList<TGridColumn>& cols) {
    beginResetModel();
    m_columns = cols;
    endResetModel();
  }
  const QList<TGridColumn>& Columns() const { return m_columns; }
  int ColumnOfField(const QString& field) const;
  // Fields shown with thousands separators ("#,0"); other decimal fields show
  // as every grid shows numbers (NumberText::cell).
  void SetMoneyFields(const QStringList& fields) { m_money = fields; }
  // The field a row is known by in the page query.
  void SetKeyField(const QString& field) { m_keyField = field; }
  void SetPageSize(int n) { m_pageSize = qMax(1, n); }
  // Values the page query binds besides :ids.
  void SetPageParams(const SqlParams& p) { m_pageParams = p; }

  // Reads the keys; rows are read later. Database errors go to the caller.
  void Open(TADOConnection& conn, const QString& keySql, const SqlParams& keyParams, const QString& pageSql);
  // Reads the keys again with the same statements; read rows are read again too.
  void Requery();
  void Close();
  bool Active() const { return m_conn != nullptr; }

  bool IsEmpty() const { return m_keys.isEmpty(); }
  int RecordCount() const { return int(m_keys.size()); }
  qint64 Key(int row) const { return m_keys.value(row); }
  // The key query's second column of a row, as text.
  QString LocateValue(int row) const { return m_locate.value(row); }
  // The first row whose locate value equals the text, -1 when none.
  int FindLocate(const QString& value) const;
  int FindKey(qint64 key) const { return m_keys.indexOf(key); }
  // A field of a row (the page is read when needed); invalid when unknown.
  QVariant Field(int row, const QString& field) const;
  // Reads every row not read yet (tests and small lists).
  void FetchAll() const;
  // Pages read so far since the keys were read.
  int PagesRead() const { return m_pagesRead; }

  // Per-cell colours: (row, column, style).
  using CellStyler = std::function<void(int row, int column, TCellStyle& style)>;
  void SetCellStyler(CellStyler s) { m_styler = std::move(s); }
  // A picture instead of the text of one field: (row) -> icon.
  void SetIconField(const QString& field, std::function<QIcon(int row)> icon) {
    m_iconField = field;
    m_icon = std::move(icon);
  }
  // Marks a column title bold on its own colour (-1: none).
  void SetMarkedColumn(int column, const QColor& color);
  int MarkedColumn() const { return m_marked; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

  // A decimal text with thousands separators ("#,0"); other texts unchanged.
  static QString FormatMoney(const QString& text);

 private:
  QVariant cellData(const QModelIndex& index, int role) const;
  void ensureRow(int row) const;
  void readPage(int firstRow) const;

  TADOConnection* m_conn = nullptr;
  QString m_keySql, m_pageSql;
  SqlParams m_keyParams;
  SqlParams m_pageParams;
  QString m_keyField = QStringLiteral("SanadID");
  int m_pageSize = 200;
  QList<TGridColumn> m_columns;
  QStringList m_money;
  QVector<qint64> m_keys;
  QVector<QString> m_locate;
  // Rows read: key -> values by lower-case field name.
  mutable QHash<qint64, QHash<QString, QVariant>> m_rows;
  mutable QSet<QString> m_decimals;  // lower-case names of the page query's decimal fields
  mutable int m_pagesRead = 0;
  CellStyler m_styler;
  QString m_iconField;
  std::function<QIcon(int)> m_icon;
  int m_marked = -1;
  QColor m_markedColor;
};

