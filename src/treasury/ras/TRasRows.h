#pragma once
#include <QList>
#include <QString>
#include <QVector>

#include "core/Money.h"

// One check row of a ras list as a window holds it.
struct TRasRow {
  qint64 ID = 0;   // the stored row's id; 0 for a row added since the last save
  qint64 Key = 0;  // its engine key: the id, or a temporary negative key of its own
  QString SarResid_Date;
  int ToDay = 0;   // signed days from the list's base date to the due date
  Money cMoney;
  bool bChanged = false;  // a stored row edited since the last save

  Money Jam() const { return cMoney * qint64(ToDay); }
};

// The rows of one ras list held in a window: additions, edits and deletions
// stay here until a save applies them all at once. Keeps the three totals of
// the window's footer as rows come and go.
class TRasRows {
 public:
  // Replaces everything with stored rows (no pending change afterwards).
  void Load(const QVector<TRasRow>& stored);
  // Drops every row and every pending change.
  void Clear();

  int Count() const { return int(m_rows.size()); }
  bool IsEmpty() const { return m_rows.isEmpty(); }
  const TRasRow& At(int row) const { return m_rows.at(row); }
  const QVector<TRasRow>& Rows() const { return m_rows; }
  int RowOfKey(qint64 key) const;

  // Appends a new row with a fresh temporary key; answers its position.
  int Append(const QString& sarResid, int toDay, Money money);
  void Edit(int row, const QString& sarResid, int toDay, Money money);
  void Remove(int row);
  // Reorders the rows (the grid's sort); nothing else changes.
  void Reorder(const QVector<int>& order);

  // Stored rows deleted since the last save.
  const QList<qint64>& DeletedIDs() const { return m_deleted; }
  bool HasChanges() const;

  // Sum of ToDay x amount, of the amounts and of the days.
  Money SumTotal() const { return m_sumTotal; }
  Money SumMoney() const { return m_sumMoney; }
  qint64 SumToDay() const { return m_sumToDay; }

 private:
  void add(const TRasRow& r);
  void subtract(const TRasRow& r);
  QVector<TRasRow> m_rows;
  QList<qint64> m_deleted;
  qint64 m_nextTempKey = -1;
  Money m_sumTotal, m_sumMoney;
  qint64 m_sumToDay = 0;
};
