/*
 * Connects the tax submission to the launcher and the invoice document through installed
 * callbacks. Each callback builds its own TMovadian_ListFactors for one call, so no controller is
 * shared between calls.
 */
#include "TaxSubmitEntries.h"

#include <QDebug>

#include "TMovadian_ListFactors.h"
#include "TTaxLibrarySettings.h"
#include "invoice/TFactors.h"
#include "launcher/TMainClass.h"

namespace TaxSubmitLauncher {

void ShowMovadianCSR() {
  TMovadian_ListFactors c;
  c.Show_CSRMovadian();
}

void RegisterTaxSubmit(TDMMain* dm) {
  if (!TTaxLibrarySettings::Load().Apply()) qWarning("tax library: a setting was refused");
  // Without a launcher object its two entries are skipped, but the invoice hook below is still
  // installed.
  if (MainClassOBJ) {
    MainClassOBJ->Entries.ShowMoavdian.Install([dm] {
      TMovadian_ListFactors c(nullptr, dm);
      c.Show_MoavdianForm();
    });
    MainClassOBJ->Entries.ShowMovadianCSR.Install([] { ShowMovadianCSR(); });
  }
  // The lambda keeps the pointer dm, so a non-null one must outlive the hook. Only opCheckStatus
  // is given subject, and opSodor leaves both outputs as they were.
  TFactors::MovadianHook = [dm](TMovadOperation op, const QString& sFactorID, QString& text, int& subject) {
    TMovadian_ListFactors c(nullptr, dm);
    switch (op) {
      // the invoice window shows these once its save or delete is committed
      case opEslah: text = c.SAVE_Eslahi(sFactorID, false); break;
      case opEbtal: text = c.SAVE_Ebtali(sFactorID, false); break;
      case opCheckStatus: text = c.checkStatus_INFactor(sFactorID, subject); break;
      case opSodor: break;
    }
  };
}

}  // namespace TaxSubmitLauncher
