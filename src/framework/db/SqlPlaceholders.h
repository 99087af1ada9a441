#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// A statement text whose ":name" placeholders became "$1", "$2"... in order of
// appearance; each occurrence is a parameter of its own (the same value bound
// to each), so the server infers each one's type from where it stands.
struct TParsedSql {
  QByteArray text;    // UTF-8, as sent to the server
  QStringList names;  // names[i] is the placeholder of $(i+1), without the colon
};

namespace SqlPlaceholders {
// Maps the placeholders; "::type" casts, string literals ('...', E'...'),
// quoted names, comments and dollar-quoted bodies are left as they are.
TParsedSql parse(const QString& sql);
// The same, remembered per statement text (the program runs few distinct texts).
std::shared_ptr<const TParsedSql> cached(const QString& sql);
}  // namespace SqlPlaceholders
