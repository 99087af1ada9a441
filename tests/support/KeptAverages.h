#pragma once
// The kept perpetual averages against the year's walk, as tests compare them.
#include <QList>
#include <QString>

namespace testsupport {

// A query of the goods items of a year whose kept end state differs from the
// year's walk in any of the stores (0: every store together), one row
// "<store>: kept|walked <goods>|<count>|<average>|<value>" per difference;
// no rows when the kept states are right.
QString KeptAgainstWalkSql(const QList<int>& stores, int year = 1);

}  // namespace testsupport
