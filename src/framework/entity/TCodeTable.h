#pragma once
#include <QString>

#include "db/SqlParams.h"

class TADOConnection;

// The shared rules of code tables: a new row is offered the largest code + 1
// (within its parent where codes are numbered per parent), the code "0" is
// refused, a duplicate code is refused when adding, and a saved row keeps its
// code. Table, column and parent names are program constants; every value is bound.
namespace TCodeTable {

// Parent keys: column name -> value, e.g. {{"KolCode", 12}}.
using ParentKeys = SqlParams;

// "largest code + 1" (1 for an empty table or parent), as text.
QString NextCode(const QString& table, const ParentKeys& parent = {},
                 const QString& codeField = QStringLiteral("Code"), TADOConnection* conn = nullptr);
// True when a row with that code exists (within the parent). A code that is not
// a whole number exists nowhere.
bool CodeExists(const QString& table, const QString& code, const ParentKeys& parent = {},
                const QString& codeField = QStringLiteral("Code"), TADOConnection* conn = nullptr);
// True for a code the user may save: digits only and not zero.
bool IsUsableCode(const QString& code);
// "SELECT <columns> FROM <table> [WHERE <name> ILIKE :pattern]" with its bound
// pattern when the search text is not empty; the whole table otherwise.
struct Query {
  QString sql;
  SqlParams params;
};
Query NameSearch(const QString& table, const QString& nameField, const QString& text,
                 const QString& columns = QStringLiteral("*"), const QString& orderBy = QString());

}  // namespace TCodeTable
