/*
 * Answers whether rows of the chart are still referred to, each time with one SELECT 1 run through
 * LedgerDb::Exists. Nothing is locked or changed here, so a caller that deletes on the strength of
 * an answer should ask within the same transaction.
 */
#include "chart/ChartUsage.h"

#include "common/LedgerDb.h"

namespace {

// " AND <column> = :<param>" for each level that is given (not -1).
QString levels(SqlParams& p, std::initializer_list<std::pair<const char*, qint64>> parts) {
  QString sql;
  int i = 0;
  for (const auto& [column, value] : parts) {
    // Zero is a real value to match; only negative ones drop the level. Codes 11, -1, -1 under
    // HasSystemRole give " AND KolCode = :p0", and a second code of 3 adds " AND MoeenCode = :p1".
    if (value < 0) continue;
    const QString name = QStringLiteral("p%1").arg(i++);
    // The column name goes into the text unbound, so it must be a literal from this code.
    sql += QStringLiteral(" AND %1 = :%2").arg(QLatin1String(column), name);
    p.add(name, value);
  }
  return sql;
}

}  // namespace

namespace ChartUsage {

bool KolHasMoeen(qint64 k) {
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Moeen WHERE KolCode = :k"), {{"k", k}});
}

bool MoeenHasFirstTafsili(qint64 k, qint64 m) {
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_First_Tafsili WHERE KolCode = :k AND MoeenCode = :m"),
                          {{"k", k}, {"m", m}});
}

bool HasSystemRole(qint64 k, qint64 m, qint64 t1) {
  SqlParams p;
  // "WHERE true" lets each level begin with AND, even when none is given.
  const QString sql = QStringLiteral("SELECT 1 FROM tbl_AccSetting WHERE true") +
                      levels(p, {{"KolCode", k}, {"MoeenCode", m}, {"FirstTafasiliCode", t1}});
  return LedgerDb::Exists(sql, p);
}

bool SecondTafsiliHasSystemRole(qint64 t2) {
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_AccSetting WHERE SecondTafsiliCode = :t2"), {{"t2", t2}});
}

bool HasVoucherLines(qint64 k, qint64 m, qint64 t1) {
  SqlParams p;
  const QString sql = QStringLiteral("SELECT 1 FROM tbl_Document_Detail WHERE true") +
                      levels(p, {{"Kol", k}, {"Moeen", m}, {"FirstTaf", t1}});
  return LedgerDb::Exists(sql, p);
}

// NULL and 0 both count as no detail part. A line with FirstTaf 7 is not found here, though
// HasVoucherLines(k, m) finds it.
bool MoeenHasOwnVoucherLines(qint64 k, qint64 m) {
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Document_Detail WHERE Kol = :k AND Moeen = :m "
                                         "AND COALESCE(FirstTaf, 0) = 0 AND COALESCE(SecondTaf, 0) = 0"),
                          {{"k", k}, {"m", m}});
}

bool SecondTafsiliHasVoucherLines(qint64 t2) {
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Document_Detail WHERE SecondTaf = :t2"), {{"t2", t2}});
}

bool FirstTafsiliHasLinks(qint64 k, qint64 m, qint64 t1) {
  return LedgerDb::Exists(
      QStringLiteral("SELECT 1 FROM tbl_HesabRelation WHERE KolCode = :k AND MoeenCode = :m AND Taf1Code = :t"),
      {{"k", k}, {"m", m}, {"t", t1}});
}

bool GroupHasAccounts(qint64 group) {
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Second_Tafsili WHERE GroupCode = :g"), {{"g", group}});
}

bool GroupHasLinks(qint64 group) {
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_HesabRelation WHERE TafGroupCode = :g"), {{"g", group}});
}

// One row in any of the three tables is enough, so UNION ALL spares the database from removing
// duplicates.
bool CostCenterInUse(qint64 code) {
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Document_Detail WHERE CostCode = :c "
                                         "UNION ALL SELECT 1 FROM tbl_Factor_Detail WHERE CostCode = :c "
                                         "UNION ALL SELECT 1 FROM tbl_Payment_Header WHERE CostCode = :c"),
                          {{"c", code}});
}

}  // namespace ChartUsage
