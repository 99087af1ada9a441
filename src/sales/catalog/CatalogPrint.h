#pragma once
#include <QList>
#include <QPair>
#include <QString>

class TADOQuery;

namespace CatalogPrint {
// Prints a list's query (its text trimmed, with its bound values) with a
// template of the report folder: preview, or the designer. The company name
// goes into "memoTitle", today's Solar date into "memoDate" and each pair's
// text into the memo it names.
void PrintList(const TADOQuery& list, const QString& templateName, bool bPreview,
               const QList<QPair<QString, QString>>& memos = {});
}  // namespace CatalogPrint
