/*
 * Holds two process-wide picker pointers, null until set and not owned, so callers must check them
 * before use.
 */
#include "filter/Pickers.h"

namespace {
IAccountPicker* g_account = nullptr;
IGoodsPicker* g_goods = nullptr;
}  // namespace

namespace Pickers {
IAccountPicker* accountPicker() { return g_account; }
IGoodsPicker* goodsPicker() { return g_goods; }
void setAccountPicker(IAccountPicker* picker) { g_account = picker; }
void setGoodsPicker(IGoodsPicker* picker) { g_goods = picker; }
}  // namespace Pickers
