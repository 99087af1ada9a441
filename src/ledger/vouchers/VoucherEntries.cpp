#include <QPointer>

#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"
#include "vouchers/TfrmFltDocumentPrint.h"

namespace LedgerLauncher {

namespace {

// The voucher window is modeless: its controller lives as long as the window
// and goes with it.
void showNewVoucher() {
  auto* doc = new TDocument(nullptr);
  doc->Show_Document_Detail(QStringLiteral("0"), dInsertMode);
  if (doc->frmDoc_Detail)
    QObject::connect(doc->frmDoc_Detail, &QObject::destroyed, doc, &QObject::deleteLater);
  else
    delete doc;
}

void showPrintDocument() {
  TfrmFltDocumentPrint dialog;
  dialog.FillDocNumber(0);
  dialog.exec();
}

}  // namespace

void RegisterVoucherEntries(TMainClass& main) {
  main.Entries.Show_Document_Detail.Install(&showNewVoucher);
  main.Entries.Show_PrintDocument.Install(&showPrintDocument);
}

}  // namespace LedgerLauncher
