#pragma once
#include <QString>

class QObject;

// The person whose contracts open from the personnel list.
struct THokmPerson {
  QString GPersonelID;
  QString GPersonelName;  // first name, blank, last name
  QString GPersonelCode;  // personnel code
  QString GKargahCode;
  QString GKaraghName;
};

// Opens the contract list of one person (THokm.show_HokmTitle). The contracts
// area implements it and registers it with PayrollLauncher::SetHokmOpener; the
// personnel list passes itself as the owner of what it creates.
class IHokmOpener {
 public:
  virtual ~IHokmOpener() = default;
  virtual void show_HokmTitle(const THokmPerson& person, QObject* owner) = 0;
};
