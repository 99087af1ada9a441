#pragma once
#include <QString>
#include <QVariant>

// Turning the texts callers pass to the lookups into bound values. Account,
// store and cost-centre codes travel as texts; they reach the server as numbers,
// never as SQL text, so a code that is not a number stops with a clear message
// instead of a broken statement.
namespace LookupArgs {

// A code part as a number. With zeroBlank an empty or all-blank text counts as 0;
// otherwise it is refused like any other text that is not a whole number.
// Raises EConvertError with a Persian message.
qint64 code(const QString& text, bool zeroBlank = true);
QVariant codeValue(const QString& text, bool zeroBlank = true);

// The working financial year code of the data module as a number; raises when
// no year is chosen.
qint64 workingYear();

// The message of a code that is not a number.
QString notANumberMessage(const QString& text);

}  // namespace LookupArgs
