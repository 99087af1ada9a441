/*
 * Holds a list's rows in memory with their pending changes and running totals. Load starts from
 * stored rows, the edits mark what a save must write, and add and subtract keep the totals in
 * step, so each change of a row has to pass through both.
 */
#include "ras/TRasRows.h"

void TRasRows::Load(const QVector<TRasRow>& stored) {
  Clear();
  for (TRasRow r : stored) {
    r.Key = r.ID;
    r.bChanged = false;
    m_rows.append(r);
    add(r);
  }
}

void TRasRows::Clear() {
  m_rows.clear();
  m_deleted.clear();
  m_sumTotal = m_sumMoney = Money();
  m_sumToDay = 0;
  // temporary keys are never reused within one window, so an engine item
  // cannot be confused with a row that came and went
}

int TRasRows::RowOfKey(qint64 key) const {
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].Key == key) return i;
  return -1;
}

int TRasRows::Append(const QString& sarResid, int toDay, Money money) {
  TRasRow r;
  // Counts down from -1, so new rows cannot share a key with stored rows, whose key is their
  // positive id.
  r.Key = m_nextTempKey--;
  r.SarResid_Date = sarResid;
  r.ToDay = toDay;
  r.cMoney = money;
  m_rows.append(r);
  add(r);
  return int(m_rows.size()) - 1;
}

void TRasRows::Edit(int row, const QString& sarResid, int toDay, Money money) {
  TRasRow& r = m_rows[row];
  // The old values must leave the totals before they are overwritten.
  subtract(r);
  r.SarResid_Date = sarResid;
  r.ToDay = toDay;
  r.cMoney = money;
  if (r.ID != 0) r.bChanged = true;
  add(r);
}

void TRasRows::Remove(int row) {
  const TRasRow r = m_rows.at(row);
  subtract(r);
  // A row that was never stored has nothing to delete in the database, so it just disappears.
  if (r.ID != 0) m_deleted.append(r.ID);
  m_rows.removeAt(row);
}

void TRasRows::Reorder(const QVector<int>& order) {
  QVector<TRasRow> sorted;
  sorted.reserve(order.size());
  // The order must name each position exactly once; a position left out would lose its row while
  // the totals still counted it.
  for (int i : order) sorted.append(m_rows.at(i));
  m_rows = sorted;
}

bool TRasRows::HasChanges() const {
  if (!m_deleted.isEmpty()) return true;
  for (const TRasRow& r : m_rows)
    if (r.ID == 0 || r.bChanged) return true;
  return false;
}

void TRasRows::add(const TRasRow& r) {
  m_sumTotal += r.Jam();
  m_sumMoney += r.cMoney;
  m_sumToDay += r.ToDay;
}

void TRasRows::subtract(const TRasRow& r) {
  m_sumTotal -= r.Jam();
  m_sumMoney -= r.cMoney;
  m_sumToDay -= r.ToDay;
}
