// Launcher entries of the users and passwords.
#include "launcher/TMainClass.h"
#include "security/TSecurity.h"
#include "security/TUsers.h"
#include "security/TfrmUsers.h"

void TMainClass::Show_Users() { ShowEntityList<TUsers, TfrmUsers>(QStringLiteral("تعریف کاربران سیستم")); }

void TMainClass::ChangePASS() {
  if (Security_OBJ) TUsers::changePassword(Security_OBJ->sUSER_ID);
}
