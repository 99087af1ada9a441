/*
 * Opens the contract list for one person and returns when that list closes, because the THokm
 * lives on the stack here.
 */
#include "contracts/THokmOpener.h"

#include "contracts/THokm.h"
#include "core/Exceptions.h"
#include "temptables/TMakeTempTable.h"

void THokmOpener::show_HokmTitle(const THokmPerson& person, QObject* owner) {
  // Checked first because the table's name is read through this pointer.
  if (!TempTable_OBJ) throw Exception(QStringLiteral("The scratch tables of this computer do not exist"));
  THokm hokm(TempTable_OBJ->sTEMPWContractItem, owner);
  hokm.GPersonelID = person.GPersonelID;
  hokm.GPersonelName = person.GPersonelName;
  hokm.GPersonelCode = person.GPersonelCode;
  hokm.GKargahCode = person.GKargahCode;
  hokm.GKaraghName = person.GKaraghName;
  hokm.show_HokmTitle();
}
