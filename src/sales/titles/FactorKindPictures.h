#pragma once
#include <QIcon>

// The small picture of a title in the title picker, by its stored base code:
// 2 a paid bill, 3 a return, 4 a purchase return, 5 a dossier, 6 and 7 a
// binder, 8 and 88 a bill, 9 a warehouse, 10 a parchment, any other a cart.
namespace FactorKindPictures {
QIcon ForKind(int storedCode);
}
