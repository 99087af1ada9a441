/*
 * Connects three launcher entries to functions that build their form on the stack, so it is
 * destroyed when the call returns. RegisterCommercialEntries must run before those entries can
 * reach these functions.
 */
#include "LedgerLauncher.h"
#include "commercial/TfrmDafatrTejary.h"
#include "commercial/TfrmPrintHesabs.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

namespace {

void showDafater() {
  TfrmDafatrTejary form;
  form.exec();
}

void showPrintHesabs() {
  TfrmPrintHesabs dialog;
  dialog.exec();
}

// The export runs without showing the dialog.
void exportExcelHesabs() {
  TfrmPrintHesabs dialog;
  dialog.ExportExcel();
}

}  // namespace

void RegisterCommercialEntries(TMainClass& main) {
  main.Entries.ShowDafater.Install(&showDafater);
  main.Entries.Show_PrintHesabs.Install(&showPrintHesabs);
  main.Entries.Show_ExportExcelHesabs.Install(&exportExcelHesabs);
}

}  // namespace LedgerLauncher
