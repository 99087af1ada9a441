#pragma once
#include "lists/IHokmOpener.h"

// Opens a person's contracts from the personnel list: a THokm owned by the
// list's entity over this computer's contract-items scratch table, freed when
// the contract list closes.
class THokmOpener : public IHokmOpener {
 public:
  void show_HokmTitle(const THokmPerson& person, QObject* owner) override;
};
