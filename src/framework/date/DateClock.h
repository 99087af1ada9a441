#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>

// The one source of "now" for the date services and controls, so tests can fix
// the day the program thinks it is.
namespace DateClock {
QDateTime now();
QDate today();
// Replaces the clock; an empty function restores the computer's local clock.
void setNow(std::function<QDateTime()> clock);
// Fixes today's date (at noon local time); an invalid date restores the real clock.
void setToday(const QDate& day);
}  // namespace DateClock
