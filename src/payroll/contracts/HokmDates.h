#pragma once
#include <QString>

// Contract dates: Solar "YYYY/MM/DD".
namespace HokmDates {

// The end a new contract proposes when opened on `today`: the same month and
// day a year later, or that month's last day when the next year has no such
// day (1403/12/30 gives 1404/12/29). Empty for a text that is no date.
QString ProposedEndDate(const QString& today);

}  // namespace HokmDates
