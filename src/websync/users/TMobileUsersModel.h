#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

// One of the service's users as the list reply gives it.
struct TMobileUserRow {
  qint64 ClientID = 0;
  QString FullName;
  QString Phone;
};

// The service's users, read from the JSON array of the list reply. Members are
// found by name without regard to case ("clientId", "ClientID"...); what else
// the service sends is left alone. Columns: fullName, phone.
class TMobileUsersModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { colFullName = 0, colPhone = 1 };

  explicit TMobileUsersModel(QObject* parent = nullptr);

  // Replaces the rows; the model is open afterwards.
  void SetRows(const QVector<TMobileUserRow>& rows);
  // No rows, not open (nothing was fetched, or the last fetch is gone).
  void Close();
  bool Active() const { return m_active; }
  const TMobileUserRow& Row(int row) const { return m_rows.at(row); }
  const QVector<TMobileUserRow>& Rows() const { return m_rows; }

  // The rows of a list reply; false when the text is not a JSON array.
  static bool ParseRows(const QByteArray& json, QVector<TMobileUserRow>& rows);
  static TMobileUserRow ReadRow(const QJsonObject& o);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  QVector<TMobileUserRow> m_rows;
  bool m_active = false;
};

// The search over the fetched users: the text taken literally, case ignored,
// Arabic kaf and yeh read as the Persian letters, in the name or the phone.
// Rows alternate their background colours as the program's lists do.
class TMobileUsersFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit TMobileUsersFilter(QObject* parent = nullptr);

  // An empty (or blank) text shows every row.
  void SetSearchText(const QString& text);
  const QString& SearchText() const { return m_text; }
  void SetRowColors(const QColor& odd, const QColor& even);

  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString m_text;    // folded
  QColor m_odd, m_even;
};
