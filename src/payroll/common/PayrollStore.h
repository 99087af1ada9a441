#pragma once
#include <QString>
#include <QVariant>
#include <functional>

#include "db/SqlParams.h"

class TADOConnection;
class TBaseEntity;
class TfrmBaseEntity;
class QWidget;

// Writing the payroll's code tables. Tables and columns are the program's own
// constants (quoted here); every value is bound.
namespace PayrollStore {

// The data module's company connection; raises when there is none.
TADOConnection& Connection();

// Inserts a row whose ID is the table's largest ID + 1. The number is taken
// under a lock named for the table that holds to the end of the inserting
// transaction, so two computers adding at once get different numbers.
// columns: column name -> value. Answers the new ID.
qint64 InsertNextID(TADOConnection& conn, const QString& table, const SqlParams& columns);

// UPDATE table SET columns WHERE keyColumn = key.
void Update(TADOConnection& conn, const QString& table, const SqlParams& columns, const QString& keyColumn,
            const QVariant& key);

// Runs one of the payroll's delete functions (SP_PAR_Delete...). True when the
// row went; a refusal of the database (a row still refers to it, a shipped
// element) is shown to the user with the database's own words and answers
// false. Other errors go to the caller.
bool DeleteRow(TADOConnection& conn, const QString& function, const QString& argName, qint64 id);

// Runs a write whose values the server checks: a refusal of those checks
// (check_violation) is shown to the user in its own words and answers false,
// with nothing written; other errors go to the caller.
bool RunChecked(const std::function<void()>& write);

// True for a whole number that fits an integer column.
bool FitsInteger(const QString& text);

// Hides the search footer and the print commands of a list that has neither.
void HideSearchAndPrint(TfrmBaseEntity* form);

// Gives a window the size it wants, or the screen's room when that is less:
// a window larger than the screen would hide its edges and buttons.
void SizeWindow(QWidget* window, int width, int height);

}  // namespace PayrollStore
