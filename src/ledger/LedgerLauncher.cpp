/*
 * Opens the ledger's account and settings lists and ties these functions to the launcher's entries
 * at start-up. The list functions are thin calls of showList, which gives a fresh entity its title
 * and scope and lets it run its form. RegisterLedgerChart installs their addresses in
 * MainClassOBJ->Entries and then has the other ledger areas add theirs, so nothing is installed
 * when it runs before the launcher exists.
 */
#include "LedgerLauncher.h"

#include "chart/TFirstTafsili.h"
#include "core/Exceptions.h"
#include "chart/TKol.h"
#include "chart/TMoeen.h"
#include "chart/TSecondTafsili.h"
#include "chart/TTafsiliGroup.h"
#include "launcher/TMainClass.h"
#include "lookup/TSearchHesab.h"
#include "settings/TAccSetting.h"
#include "settings/TComment.h"
#include "settings/TCostCenter.h"

namespace LedgerLauncher {

namespace {
// The entity lives on the stack: it and its list go also when the list raises.
template <class Entity, class Form>
void showList(const QString& title, const std::function<void(Entity&)>& scope = {}) {
  Entity entity;
  entity.sTitle = title;
  // Runs before ListForm so that the list opens with its scope already set. An empty std::function
  // tests false, which is how lists without a parent account skip this step.
  if (scope) scope(entity);
  entity.template ListForm<Form>();
}
}  // namespace

TMainClass& Launcher() {
  if (!MainClassOBJ) throw Exception(QStringLiteral("The launcher does not exist"));
  return *MainClassOBJ;
}

void Show_HesabKolForm() { showList<TKol, TfrmKol>(QStringLiteral("حساب های کل")); }

void Show_HesabMoeenForm(const QString& sKolCode, const QString& sKolName) {
  // Capturing by reference holds because showList calls the lambda before it returns.
  showList<TMoeen, TfrmMoeen>(QStringLiteral("حساب های معین - ") + sKolName,
                              [&](TMoeen& e) { e.sKolCode = sKolCode; });
}

void Show_HesabFirstTafsili(const QString& sKolCode, const QString& sMoeenCode, const QString& sMoeenName) {
  showList<TFirstTafsili, TfrmFirstTafsili>(QStringLiteral("حساب های تفصیلی اول - ") + sMoeenName,
                                            [&](TFirstTafsili& e) {
                                              // The list is scoped by the pair of codes, so both
                                              // are set together.
                                              e.sKol = sKolCode;
                                              e.sMoeen = sMoeenCode;
                                            });
}

void Show_TafsiliGroup() { showList<TTafsiliGroup, TfrmTafsiliGroup>(QStringLiteral("تعریف گروه تفصیلی شناور")); }

void Show_HesabSecondTafsili(const QString& sGroupCode, const QString& sGroupName, int iGroupType) {
  showList<TSecondTafsili, TfrmSecondTafsili>(QStringLiteral("تفصیلی های شناور  - ") + sGroupName,
                                              [&](TSecondTafsili& e) {
                                                e.sGroupCode = sGroupCode;
                                                e.iGroupType = iGroupType;
                                              });
}

void Show_AccSettingForm() { showList<TAccSetting, TfrmAccSetting>(QStringLiteral("تنظیم کدهای حسابداری")); }

// no title: the header stays empty and the window caption names the list
void Show_CostCenter() { showList<TCostCenter, TfrmCostCenter>(QString()); }

void Show_Comment() { showList<TComment, TfrmComment>(QStringLiteral("تعریف شرح های آماده")); }

void Show_SearchHesab() {
  // Without the lookup this does nothing, unlike Launcher(), which raises when its object is
  // missing.
  if (SearchHesab_OBJ) SearchHesab_OBJ->ShowShearch(kTotal);
}

void RegisterLedgerChart() {
  // Comes before the launcher test, so the account lookup is made even when there is no launcher
  // to install entries in.
  if (!SearchHesab_OBJ) new TSearchHesab(nullptr);  // lives until the process ends
  if (!MainClassOBJ) return;
  TMainClass::TEntries& e = MainClassOBJ->Entries;
  e.Show_HesabKolForm.Install(&Show_HesabKolForm);
  e.Show_HesabMoeenForm.Install(&Show_HesabMoeenForm);
  e.Show_HesabFirstTafsili.Install(&Show_HesabFirstTafsili);
  e.Show_TafsiliGroup.Install(&Show_TafsiliGroup);
  e.Show_HesabSecondTafsili.Install(&Show_HesabSecondTafsili);
  e.Show_AccSettingForm.Install(&Show_AccSettingForm);
  e.Show_CostCenter.Install(&Show_CostCenter);
  e.Show_Comment.Install(&Show_Comment);
  e.Show_SearchHesab.Install(&Show_SearchHesab);
  // The areas take the launcher by reference, so these calls have to stay below the null test.
  RegisterVoucherEntries(*MainClassOBJ);
  RegisterAccountCardEntries(*MainClassOBJ);
  RegisterDocListEntries(*MainClassOBJ);
  RegisterTrialBalanceEntries(*MainClassOBJ);
  RegisterTurnoverEntries(*MainClassOBJ);
  RegisterBookEntries(*MainClassOBJ);
  RegisterDebtorsEntries(*MainClassOBJ);
  RegisterOpeningEntries(*MainClassOBJ);
  RegisterCommercialEntries(*MainClassOBJ);
}

}  // namespace LedgerLauncher
