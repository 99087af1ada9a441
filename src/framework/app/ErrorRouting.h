#pragma once
#include <QString>
#include <exception>
#include <functional>

#include "core/Exceptions.h"

class QObject;

// One application-wide handler receives every exception that escapes an event
// handler or slot. EAbort never reaches it.
namespace ErrorRouting {

using Handler = std::function<void(QObject* sender, const Exception& e)>;

// Replaces the handler; an empty one restores the default, which shows
// "<class> : <message>" in the plain message box.
void setHandler(Handler h);
// The exception as one of ours: std exceptions keep their text, anything else
// becomes "Unknown exception".
Exception toException(std::exception_ptr e);
// Hands the exception to the handler (nothing for EAbort). An exception thrown
// by the handler itself is logged and dropped.
void handle(QObject* sender, std::exception_ptr e);
// Runs fn; whatever it throws goes to the handler. Returns false when it threw.
bool guarded(QObject* sender, const std::function<void()>& fn);

}  // namespace ErrorRouting
