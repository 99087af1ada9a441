#pragma once
#include <QString>

// What became of an invoice handed to the tax library's send, read from the
// call's result alone: whether the authority may hold its packet decides
// whether the record may be sent again or must be asked about.
namespace TaxSendOutcome {

enum Kind {
  Answered,  // the authority gave the packet's state
  Queued,    // queued with a reference number, its state not known yet
  NoAnswer,  // it went out and no answer came: the authority may hold it, so
             // it is asked about by its uid and never sent as a new packet
  NotSent,   // nothing of it was queued (no connection, a step before the
             // enqueue failed, the authority refused the request): it may go again
};

// ran: the library call ran to its end; status, taxid and refid as it gave them.
Kind Of(bool ran, const QString& status, const QString& taxid, const QString& refid);

// What a record that was not sent says of itself.
QString NotSentText();

}  // namespace TaxSendOutcome
