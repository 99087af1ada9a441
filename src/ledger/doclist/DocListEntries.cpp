#include "LedgerLauncher.h"
#include "doclist/TDocumentList.h"
#include "accountcard/TAccountCard.h"
#include "doclist/TDocumentSearch.h"
#include "launcher/TMainClass.h"

namespace LedgerLauncher {

namespace {

// Each window is modal: its controller lives for one showing.
void showDocumentList() {
  TDocumentList list(nullptr);
  list.ShowDocumentList(true);
}

void showDocumentSearch() {
  TDocumentSearch search(nullptr);
  search.Show_DocumentSearch();
}

}  // namespace

void RegisterDocListEntries(TMainClass& main) {
  main.Entries.Show_Document_List.Install(&showDocumentList);
  main.Entries.Show_DocumentSearch.Install(&showDocumentSearch);
}

}  // namespace LedgerLauncher
