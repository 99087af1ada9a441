#pragma once
#include <QString>

class TADOQuery;

namespace ChartPrint {
// Hands a list's query (its text trimmed, with its bound values) and a template
// of the report folder to the print form: preview, or the designer.
void PrintList(const TADOQuery& list, const QString& templateName, bool bPreview);
}  // namespace ChartPrint
