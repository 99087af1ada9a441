#pragma once
// The kept perpetual averages against the year's walk, as tests compare them.
#include <QList>
#include <QString>

namespace testsupport {

// A query of the goods items of a year whose kept end state differs from the
// year's walk in any of the stores (0: every store together), one row
// "<store>: kept|walked <goods>|<count>|<average>|<value>" per difference;
// no rows when the kept states are right. In a kept year its states are held
// to the walk's as they are kept ("kept state"/"walked state"): the quantity
// of every one, the values of those not marked stale (a stale item's store
// whose quantity came to zero may keep a state the walk no longer gives).
QString KeptAgainstWalkSql(const QList<int>& stores, int year = 1);

}  // namespace testsupport
