/*
 * Proposes a contract's end date one Solar year after a given day.
 */
#include "contracts/HokmDates.h"

#include <algorithm>

#include "SolarCalendar.h"

namespace HokmDates {

namespace {
bool parts(const QString& d, int& y, int& m, int& day) {
  // The length is tested first, so that positions 4 and 7 exist.
  if (d.size() != 10 || d[4] != u'/' || d[7] != u'/') return false;
  return solar::ParseDate(d.toStdString(), y, m, day) && solar::IsDateValid(solar::dkSolar, y, m, day);
}
}  // namespace

QString ProposedEndDate(const QString& today) {
  int y = 0, m = 0, d = 0;
  if (!parts(today, y, m, d)) return {};
  const int last = solar::DaysOfMonth(solar::dkSolar, y + 1, m);
  // 1403/06/31 stays the 31st in 1404.
  return QString::fromStdString(solar::FormatDate(y + 1, m, std::min(d, last)));
}

}  // namespace HokmDates
