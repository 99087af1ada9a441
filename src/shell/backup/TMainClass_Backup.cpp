// The launcher's entry of the backup.
#include "backup/TUserBackup.h"
#include "launcher/TMainClass.h"

void TMainClass::TakeUserBackup() {
  TUserBackup backup;
  backup.ShowUserBackup();
}
