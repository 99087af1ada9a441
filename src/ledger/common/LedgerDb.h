#pragma once
#include <QString>

#include "db/SqlParams.h"
#include "entity/TBaseEntity.h"

class TADOConnection;
class TADOQuery;
class TMainMethods;

// Short helpers over the company connection for the ledger's forms. Every value
// is bound; the SQL texts are the program's own.
namespace LedgerDb {

TADOConnection& Connection();
void Fill(TADOQuery& q, const QString& sql, const SqlParams& params = {});
void Exec(const QString& sql, const SqlParams& params = {});
// True when the query (a SELECT) finds a row.
bool Exists(const QString& sql, const SqlParams& params = {});
// The first row's field as text; empty when there is no row.
QString Scalar(const QString& sql, const SqlParams& params, const QString& field);

// A code part given as text, as a number; blank counts as 0. Anything that is not
// a whole number raises EConvertError with a Persian message.
qint64 Code(const QString& text);
// The program's shared lookups (Main_MethodsOBJ); raises when start-up made none.
TMainMethods& Methods();
// True when a code the user typed fits an integer code column (general and
// subsidiary accounts, groups, cost centres).
bool FitsInteger(const QString& code);
inline const QString kMsgCodeTooLarge = QStringLiteral("کد وارد شده بیش از حد مجاز است");

}  // namespace LedgerDb

// The rights questions of the chart forms, asked of the rights service with its
// own refusal message.
namespace LedgerRights {

// Role tags of the chart: general, subsidiary and first detail accounts (also the
// system accounts), and floating detail accounts with their groups.
inline const QString kChartTag = QStringLiteral("6001");
inline const QString kFloatingTag = QStringLiteral("6008");

bool View(const QString& tag);
bool Modify(const QString& tag, TEntityOperation op);
// View, then Modify: an account added or changed outside the chart's lists
// asks what opening the list and changing it there would.
bool Change(const QString& tag, TEntityOperation op);

}  // namespace LedgerRights
