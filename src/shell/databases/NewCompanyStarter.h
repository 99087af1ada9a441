#pragma once
#include <QString>
#include <QStringList>

class TADOConnection;

// What a company database made by the program starts with beyond its schema:
// a standard chart of a shop with the detail groups of parties and banks, two
// parties for walk-in trade, and every system account set, so that the first
// purchase and sale can be saved at once. The scripts are
// "company/starter/*.sql" below the scripts root, run once, in name order, in
// one transaction, only when the program makes a company database (never on
// upgrade, so an existing company is untouched).
namespace NewCompanyStarter {

QStringList StarterFiles(const QString& root);

// Fills the freshly made database dbName of the maintenance connection's
// server. On failure the database is dropped (nothing half made) and the
// error raised.
void Fill(TADOConnection& maintenance, const QString& dbName, const QString& root);

}  // namespace NewCompanyStarter
