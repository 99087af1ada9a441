#include "LegacyImportLauncher.h"

#include "TfrmConvertorSQL2000.h"
#include "launcher/TMainClass.h"

namespace LegacyImportLauncher {

void RegisterLegacyImport(TMainClass& main) {
  main.Entries.ConvertFromSQL2000.Install([] {
    // Without owner, in the program-wide form variable; freed when it closes.
    TfrmConvertorSQL2000 form;
    frmConvertorSQL2000 = &form;
    form.exec();
  });
}

}  // namespace LegacyImportLauncher
