#include "invoice/InvoiceEntries.h"

#include <QString>
#include <memory>

#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "launcher/TMainClass.h"
#include "opening/TAvalDore.h"
#include "vouchers/TDocument.h"

namespace InvoiceEntries {

void Show_Factor(int titleCode) {
  // the window is modeless; its controller goes with it
  auto* f = new TFactors(nullptr);
  f->FactorTitleCode = titleCode;
  try {
    f->Show_Factor_Detail(QStringLiteral("0"), fInsertMode, false);
  } catch (...) {
    delete f;
    throw;
  }
  if (f->frmFactor)
    QObject::connect(f->frmFactor, &QObject::destroyed, f, &QObject::deleteLater);
  else
    delete f;
}

void ShowSavedFactor(int titleCode, const QString& factorNumber, TDMMain* dm) {
  TFactors f(nullptr, dm);
  f.FactorTitleCode = titleCode;
  f.Show_Factor_Detail(factorNumber, fEditMode, true);
}

void Register(TMainClass& main) {
  main.Entries.Show_Factor.Install(&Show_Factor);
  // the reports' open-invoice action
  main.Entries.Show_FactorByNumber.Install([](int title, const QString& number) { ShowSavedFactor(title, number); });
  TDocument::ShowFactorHook = [](int title, const QString& number) { ShowSavedFactor(title, number); };
  // the opening stock of the year is an invoice of title 5, opened modally
  TAvalDore::OpeningStockHook = [] {
    TFactors f(nullptr);
    f.FactorTitleCode = 5;
    f.Show_Factor_Detail(QStringLiteral("0"), fInsertMode, true);
  };
}

}  // namespace InvoiceEntries
