#pragma once
#include <QString>

class TDMMain;
class TEditDate2;

// What a document's date must be: a whole Solar date "YYYY/MM/DD" inside its
// financial year. Every document save refuses anything else on the server;
// the windows check the same rule first, so the user hears it before sending
// and keeps what was typed.
namespace DocumentDate {

enum class Fault { None, NotADate, OutsideYear };

// The first and last day of a financial year: its own dates, else the whole
// Solar year of its name (as the server reads a year without dates).
struct YearBounds {
  QString first, last;
};
YearBounds Bounds(const QString& yearName, const QString& startDate, const QString& endDate);
// The working year of the data module.
YearBounds Bounds(const TDMMain& dm);

Fault Check(const QString& date, const YearBounds& year);
// The server's words for the fault, naming the box: "تاریخ فاکتور معتبر نیست",
// "تاریخ فاکتور در محدوده سال مالی نیست"; empty for no fault.
QString Message(Fault fault, const QString& box);
// A save's refusal of a date, naming the box: the server's words, and for a date
// that does not exist the date box's words for why on a line of their own (a
// 31st of the second half, Esfand 30 of a common year, a part missing); empty
// for a date the save takes.
QString Refusal(const QString& date, const YearBounds& year, const QString& box);
// The Solar years a date of the financial year may be in (a year may run over
// two): the years the document's date box keeps to.
void KeepTo(TEditDate2* box, const YearBounds& year);
// The day inside the year nearest to `day` (today, for a new document).
QString Nearest(const QString& day, const YearBounds& year);

}  // namespace DocumentDate
