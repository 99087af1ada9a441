#pragma once
#include <QString>
#include <QStringList>

class Exception;

// What the user reads when an exchange with the tax authority failed: one
// Persian sentence per cause, with the authority's own words where it sent
// some, never a raw reply or a program's technical text.
namespace TaxErrorText {

// The authority's own messages in a text of the tax library or a reply body:
// the library's pieces start with "ERROR&"; a piece that is JSON gives every
// "message", "msg", "errorDetail" and "detail" text in it (with its "code"
// before it when there is one); a plain piece in Persian is taken as it is.
QStringList AuthorityMessages(const QString& raw);

// The Persian sentences for a failed exchange: the authority's messages after
// "پاسخ سازمان امور مالیاتی : ", or, when it said nothing readable, what most
// likely went wrong (no connection, the token, the key, an HTTP status).
QString Describe(const QString& raw);

// What is said when the tax library gave no text at all: it used nothing of
// what it was given (a key it cannot read) and asked no server.
QString UnusableKey();

// The same for a failure of the program's own request (the taxpayer lookup):
// no connection, an HTTP error with its body, an unreadable reply; our own
// Persian messages pass unchanged.
QString Describe(const Exception& e);

}  // namespace TaxErrorText
