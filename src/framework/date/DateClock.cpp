/*
 * Both readings of the time go through one replaceable function; while it is empty, the system
 * clock answers.
 */
#include "date/DateClock.h"

namespace {
std::function<QDateTime()>& clockFn() {
  static std::function<QDateTime()> c;
  return c;
}
}  // namespace

namespace DateClock {

QDateTime now() { return clockFn() ? clockFn()() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

void setNow(std::function<QDateTime()> c) { clockFn() = std::move(c); }

void setToday(const QDate& day) {
  if (!day.isValid()) {
    clockFn() = nullptr;
    return;
  }
  const QDateTime at(day, QTime(12, 0));
  // Time stands still from here: repeated calls of now() give this same noon.
  clockFn() = [at] { return at; };
}

}  // namespace DateClock
