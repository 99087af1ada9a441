#include "KeptAverages.h"

#include <QStringList>

namespace testsupport {

QString KeptAgainstWalkSql(const QList<int>& stores, int year) {
  QStringList values;
  for (const int s : stores) values << QStringLiteral("(%1)").arg(s);
  const QString y = QString::number(year);
  const QString state = "GoodsCode || '|' || MojoodiTedad || '|' || AVGPrice || '|' || MojoodiPriceTotal";
  return "SELECT S.s || ': ' || X.State FROM (VALUES " + values.join(", ") + ") AS S(s) CROSS JOIN LATERAL ("
         "  (SELECT 'kept ' || " + state + " AS State FROM FUN_INV_AvgEnd(" + y + ", S.s, NULL, NULL) "
         "   EXCEPT SELECT 'kept ' || " + state + " FROM FUN_INV_AvgMovesPart(" + y + ", S.s, NULL, NULL, '', NULL)) "
         "  UNION ALL "
         "  (SELECT 'walked ' || " + state + " FROM FUN_INV_AvgMovesPart(" + y + ", S.s, NULL, NULL, '', NULL) "
         "   EXCEPT SELECT 'walked ' || " + state + " FROM FUN_INV_AvgEnd(" + y + ", S.s, NULL, NULL))) AS X "
         "ORDER BY 1";
}

}  // namespace testsupport
