/*
 * Builds the text of one SQL query that compares kept averages with a fresh walk, store by store;
 * the caller runs it. Two branches set FUN_INV_AvgEnd against FUN_INV_AvgMovesPart, and two set
 * the rows of tbl_INV_AvgKept against that same walk. EXCEPT works one way, so each comparison is
 * made in both directions, and an item whose values differ shows up once from each side.
 */
#include "KeptAverages.h"

#include <QStringList>

namespace testsupport {

QString KeptAgainstWalkSql(const QList<int>& stores, int year) {
  QStringList values;
  // Stores 0 and 3 become "(0), (3)". The list must not be empty, as VALUES needs a row.
  for (const int s : stores) values << QStringLiteral("(%1)").arg(s);
  const QString y = QString::number(year);
  const QString state = "GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal";
  // a kept year's own states, raw: the quantity always, the values unless stale
  const QString isKept = "EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = " + y + ")";
  const QString stale = "EXISTS (SELECT 1 FROM tbl_INV_AvgStale AS T WHERE T.YearCode = " + y +
                        " AND T.GoodsCode = K.GoodsCode)";
  // Works only where the source is named K, as the stale test refers to it. A stale item gives
  // "12|5", another "12|5|3.46|17.30"; trim_scale makes 5.00 and 5 the same text.
  const auto raw = [&](const QString& average) {
    return "K.GoodsCode || '|' || trim_scale(K.MojoodiTedad) || CASE WHEN " + stale + " THEN '' ELSE '|' || " +
           average + " || '|' || K.MojoodiPriceTotal END";
  };
  // The kept average is rounded here, 3.456 to 3.46, to match the walk's.
  const QString kept = raw("round(K.AvgRaw, 2)"), walked = raw("K.AVGPrice");
  return "SELECT S.s || ': ' || X.State FROM (VALUES " + values.join(", ") + ") AS S(s) CROSS JOIN LATERAL ("
         "  (SELECT 'kept ' || " + state + " AS State FROM FUN_INV_AvgEnd(" + y + ", S.s, NULL, NULL) "
         "   EXCEPT SELECT 'kept ' || " + state + " FROM FUN_INV_AvgMovesPart(" + y + ", S.s, NULL, NULL, '', NULL)) "
         "  UNION ALL "
         "  (SELECT 'walked ' || " + state + " FROM FUN_INV_AvgMovesPart(" + y + ", S.s, NULL, NULL, '', NULL) "
         "   EXCEPT SELECT 'walked ' || " + state + " FROM FUN_INV_AvgEnd(" + y + ", S.s, NULL, NULL)) "
         "  UNION ALL "
         "  (SELECT 'kept state ' || " + kept + " FROM tbl_INV_AvgKept AS K WHERE K.YearCode = " + y +
         "      AND K.StoreCode = S.s AND " + isKept + " AND (K.MojoodiTedad <> 0 OR NOT " + stale + ") "
         "   EXCEPT SELECT 'kept state ' || " + walked + " FROM FUN_INV_AvgMovesPart(" + y +
         "     , S.s, NULL, NULL, '', NULL) AS K) "
         "  UNION ALL "
         "  (SELECT 'walked state ' || " + walked + " FROM FUN_INV_AvgMovesPart(" + y + ", S.s, NULL, NULL, '', NULL) AS K "
         "    WHERE " + isKept + " AND (K.MojoodiTedad <> 0 OR NOT " + stale + ") "
         "   EXCEPT SELECT 'walked state ' || " + kept + " FROM tbl_INV_AvgKept AS K WHERE K.YearCode = " + y +
         "      AND K.StoreCode = S.s)) AS X "
         "ORDER BY 1";
}

}  // namespace testsupport
