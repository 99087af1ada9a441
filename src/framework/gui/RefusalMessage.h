#pragma once
#include <functional>

#include "db/DbErrors.h"

namespace RefusalMessage {
// Runs a write of `work` that is all or nothing. When the server refuses it
// for another's work at the same moment or a full lock table, nothing was
// written: the user reads work's sentence as an error and the answer is
// false. Any other failure goes on to the caller.
bool Written(DbWork work, const std::function<void()>& write);
}  // namespace RefusalMessage
