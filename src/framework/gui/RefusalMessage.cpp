/*
 * Turns a refused database write into an error message and false, while other database errors are
 * rethrown to the caller.
 */
#include "gui/RefusalMessage.h"

#include "core/Exceptions.h"
#include "gui/MessageService.h"

namespace RefusalMessage {

bool Written(DbWork work, const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const EDatabaseError& e) {
    if (!DbErrors::isRefusal(e)) throw;
    MessageService::alarm(DbErrors::said(e, work), ErrorMsg);
    return false;
  }
}

}  // namespace RefusalMessage
