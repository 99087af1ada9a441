// The filter's lookups: the search pop-ups of its inputs and the cascading
// account-level and goods-group sections.
#include "filter/TMainFilter.h"

#include <QLineEdit>
#include <QPushButton>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "date/TEditDate2.h"
#include "filter/Pickers.h"
#include "filter/TMainFilter_p.h"
#include "filter/TfrmSearchAccounts.h"
#include "filter/TfrmSearchFactKinds.h"
#include "filter/TfrmSearchFloatAcc.h"
#include "filter/TfrmSearchGroupGoods.h"
#include "filter/TfrmSearchUser.h"
#include "forms/TfrmSearchCost.h"
#include "forms/TfrmSearchStore.h"
#include "gui/TGUI.h"

using namespace mainfilter;

// ================================================================ lookups of the dialog

void TMainFilter::SearchGoods() {
  IGoodsPicker* picker = Pickers::goodsPicker();
  // Without a picker the lookup does nothing and the present goods stay.
  if (!picker) return;
  TGoodsPick pick;
  if (!picker->PickGoods(FForm_MainFilter->pnlGoods->edValue, pick)) return;
  SetGoods(pick.Code, pick.Name, pick.UnitName, pick.UnitNameFari);
}

// This and the next lookups share one pattern: a form on the stack is shown over the input's edit,
// and its result fields are read only when bResult is set. Cancelling therefore keeps the old
// value.
void TMainFilter::SearchStore() {
  TfrmSearchStore s(FForm_MainFilter);
  TGUI::ShowSearchForm(&s, FForm_MainFilter->pnlStore->edValue);
  if (s.bResult) SetStore(s.sStoreCode, s.sStoreName);
}

void TMainFilter::SearchCost() {
  TfrmSearchCost s(FForm_MainFilter);
  TGUI::ShowSearchForm(&s, FForm_MainFilter->pnlCost->edValue);
  if (s.bResult) SetCost(s.sCostCode, s.sCostName);
}

void TMainFilter::SearchUser() {
  TfrmSearchUser s(FForm_MainFilter);
  TGUI::ShowSearchForm(&s, FForm_MainFilter->pnlUser->edValue);
  if (s.bResult) SetUser(s.sUserID, s.sUserName);
}

// Besides the kind and its name, the title code is handed on, so SetFactKind receives all three
// from the same picked row.
void TMainFilter::SearchFactKind() {
  TfrmSearchFactKinds s(FForm_MainFilter);
  TGUI::ShowSearchForm(&s, FForm_MainFilter->pnlFactKind->edValue);
  if (s.bResult) SetFactKind(s.sFactKind, s.sTitleCode, s.sFactName);
}

// Picks a whole account at once, with all its levels. It is the counterpart of
// SearchHesabFloatAcc: whichever of the two is used last disables the input of the other.
void TMainFilter::SearchAccount() {
  IAccountPicker* picker = Pickers::accountPicker();
  if (!picker) return;
  TAccountPick pick;
  if (!picker->PickAccount(FForm_MainFilter->codeAccount->edKolCode, QString(), QString(), QString(), pick)) return;
  SetAccount(pick.KolCode, pick.MoeenCode, pick.Taf1Code, pick.Taf2Code, pick.HesabName);
  // one account at a time: the separate floating account gives way
  FForm_MainFilter->Section(secFloatAcc).info->setEnabled(false);
  // Code "0" with an empty name is the cleared state, which unset() treats like an empty code.
  SetHesabFloatAcc(kZero, QString());
}

// Works like SearchAccount but leaves the floating account alone, as the seller does not compete
// with it.
void TMainFilter::SearchSeller() {
  IAccountPicker* picker = Pickers::accountPicker();
  if (!picker) return;
  TAccountPick pick;
  if (!picker->PickAccount(FForm_MainFilter->codeSeller->edKolCode, QString(), QString(), QString(), pick)) return;
  SetSeller(pick.KolCode, pick.MoeenCode, pick.Taf1Code, pick.Taf2Code, pick.HesabName);
}

void TMainFilter::SearchHesabFloatAcc() {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchFloatAcc s(f);
  TGUI::ShowSearchForm(&s, f->pnlHesabFloatAcc->edValue);
  if (!s.bResult) return;
  SetHesabFloatAcc(s.sFloatTafsiliCode, s.sFloatTafsiliName);
  // the account section then holds that floating account, closed and disabled
  TFilterSection& acc = f->Section(secAccount);
  // The fold button has to be visible before ShowAccount runs, because FoldSection returns at once
  // for a section whose fold is hidden. Without these calls a section that was fixed open would
  // stay open.
  acc.panel->show();
  acc.header->show();
  acc.fold->show();
  ShowAccount(false, false);
  acc.info->setEnabled(false);
  // The three upper levels become "0" and the floating account goes into the fourth, so the
  // account section carries the same pick.
  SetAccount(kZero, kZero, kZero, s.sFloatTafsiliCode, s.sFloatTafsiliName);
}

// Sender is the input to fill, which need not be the dialog's own pnlKol.
void TMainFilter::SearchKol(TTolvanePNLValue* Sender) {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchAccounts s(f);
  s.FillGrid();
  TGUI::ShowSearchForm(&s, Sender->edValue);
  if (!s.bResult) return;
  setPicked(Sender, s.sKolCode, s.sKolName);
  // Deeper codes belong to the old Kol and would no longer match, so all three are cleared. A pick
  // for another input leaves the dialog's levels alone.
  if (Sender == f->pnlKol) {
    SetMoeen(kZero, QString());
    SetTaf1(kZero, QString());
    SetFloatAcc(kZero, QString());
  }
}

void TMainFilter::SearchMoeen(TTolvanePNLValue* Sender) {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchAccounts s(f);
  // The list is limited by the dialog's Kol even when Sender is some other input.
  s.FillGrid(f->pnlKol->sCodeValue);
  TGUI::ShowSearchForm(&s, Sender->edValue);
  if (!s.bResult) return;
  setPicked(Sender, s.sMoeenCode, s.sMoeenName);
  // The Kol above stays valid; only the two levels below are cleared.
  if (Sender == f->pnlMoeen) {
    SetTaf1(kZero, QString());
    SetFloatAcc(kZero, QString());
  }
}

void TMainFilter::SearchTaf1(TTolvanePNLValue* Sender) {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchAccounts s(f);
  s.FillGrid(f->pnlKol->sCodeValue, f->pnlMoeen->sCodeValue);
  TGUI::ShowSearchForm(&s, Sender->edValue);
  if (!s.bResult) return;
  setPicked(Sender, s.sFirstTafCode, s.sFirstTafName);
  // Only the floating account lies below this level, so it alone is reset.
  if (Sender == f->pnlTaf1) SetFloatAcc(kZero, QString());
}

// The last level, with nothing below it to clear. The form gets all three upper codes, and an
// empty one is passed as "0".
void TMainFilter::SearchFloatAcc(TTolvanePNLValue* Sender) {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchFloatAcc s(f);
  s.sK = zeroIfEmpty(f->pnlKol->sCodeValue);
  s.sM = zeroIfEmpty(f->pnlMoeen->sCodeValue);
  s.sT1 = zeroIfEmpty(f->pnlTaf1->sCodeValue);
  TGUI::ShowSearchForm(&s, Sender->edValue);
  if (s.bResult) setPicked(Sender, s.sFloatTafsiliCode, s.sFloatTafsiliName);
}

void TMainFilter::SearchGGroup1() {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchGroupGoods s(f);
  s.IntitlizeSearch(sgkGroup1, QString());
  TGUI::ShowSearchForm(&s, f->pnlGGroup1->edValue);
  if (!s.bResult) return;
  SetGoodsGroup1(s.sGroup1Code, s.sGroupName);
  // A new first group makes the lower groups stale, so both go back to "0" before the user moves
  // on.
  SetGoodsGroup2(kZero, QString());
  SetGoodsGroup3(kZero, QString());
  QPushButton* next = f->Section(secGoodsGroup).next;
  // The focus goes to the button that opens the next level, but only where
  // RefreshGoodsGroupNextButton has left one to press.
  if (!next->isHidden()) next->setFocus();
}

void TMainFilter::SearchGGroup2(const QString& sG1Code) {
  TfrmMainFilter* f = FForm_MainFilter;
  // A second group can only be searched within a first one. Without it the user gets a message and
  // is sent back to the first group's input, and no form opens.
  if (unset(sG1Code)) {
    error(QStringLiteral("سطح پایین تری برای این گروه اول تعریف نشده!"));
    focusIfCan(f->pnlGGroup1);
    return;
  }
  TfrmSearchGroupGoods s(f);
  // The parent code is set before IntitlizeSearch, which itself receives only the level and the
  // parent's displayed text.
  s.sGroup1Code = sG1Code;
  s.IntitlizeSearch(sgkGroup2, f->pnlGGroup1->edValue->text());
  TGUI::ShowSearchForm(&s, f->pnlGGroup2->edValue);
  if (!s.bResult) return;
  SetGoodsGroup2(s.sGroup2Code, s.sGroupName);
  SetGoodsGroup3(kZero, QString());
  QPushButton* next = f->Section(secGoodsGroup).next;
  if (!next->isHidden()) next->setFocus();
}

void TMainFilter::SearchGGroup3(const QString& sG1Code, const QString& sG2Code) {
  TfrmMainFilter* f = FForm_MainFilter;
  // The parents are checked from the top down, so when both are missing the message and the focus
  // concern the first group.
  if (unset(sG1Code)) {
    error(QStringLiteral("سطح پایین تری برای این گروه اول تعریف نشده!"));
    focusIfCan(f->pnlGGroup1);
    return;
  }
  if (unset(sG2Code)) {
    error(QStringLiteral("سطح پایین تری برای این گروه دوم تعریف نشده!"));
    focusIfCan(f->pnlGGroup2);
    return;
  }
  TfrmSearchGroupGoods s(f);
  s.sGroup1Code = sG1Code;
  s.sGroup2Code = sG2Code;
  s.IntitlizeSearch(sgkGroup3, f->pnlGGroup2->edValue->text());
  TGUI::ShowSearchForm(&s, f->pnlGGroup3->edValue);
  // Lowest group level, so no reset follows as it does in the two searches above.
  if (s.bResult) SetGoodsGroup3(s.sGroup3Code, s.sGroupName);
}

// ================================================================ cascading sections

void TMainFilter::AddHCode(const QString& sK, const QString& sM, const QString& sT1) {
  TfrmMainFilter* f = FForm_MainFilter;
  // AddHCode reveals the next account row for the codes picked so far. With Kol set, the other two
  // "0" and the Moeen row hidden, the first two cases fail and the third shows rowMoeen. If that
  // row already shows, the user is asked to fill it instead.
  const bool k = !unset(sK), m = !unset(sM), t1 = !unset(sT1);
  // Opened without centring, since done() centres once the rows have changed.
  if (f->Section(secHesabLevels).info->isHidden()) ShowHCode(true, false);
  const auto done = [this] {
    PutFormCenter(true);
    RefreshHesabNextButton();
  };
  // With three levels picked, only the floating account is left to show.
  if (k && m && t1) {
    f->rowFloatAcc->show();
    focusIfCan(f->pnlFloatAcc);
    return done();
  }
  // The order of the cases matters: this one needs t1 unset, which the case above has already
  // settled.
  if (k && m && f->rowTaf1->isHidden()) {
    f->rowFloatAcc->hide();
    f->rowTaf1->show();
    focusIfCan(f->pnlTaf1);
    return done();
  }
  if (k && f->rowMoeen->isHidden()) {
    f->rowFloatAcc->hide();
    f->rowTaf1->hide();
    f->rowMoeen->show();
    focusIfCan(f->pnlMoeen);
    return done();
  }
  // Reaching this point means the Moeen and first detail rows both show, so what is missing is a
  // choice and not a row.
  if (k && m) {  // first detail "0" with its row shown
    f->rowFloatAcc->hide();
    error(QStringLiteral("لطفا ابتدا حساب تفصیلی اول را انتخاب کنید!"));
    focusIfCan(f->pnlTaf1);
    return;
  }
  if (k) {  // Moeen "0" with its row shown
    f->rowFloatAcc->hide();
    f->rowTaf1->hide();
    error(QStringLiteral("لطفا ابتدا حساب معین را انتخاب کنید!"));
    focusIfCan(f->pnlMoeen);
    return;
  }
  // Without a Kol no lower level has a meaning, so their rows are hidden whatever the other two
  // codes hold.
  f->rowFloatAcc->hide();
  f->rowTaf1->hide();
  f->rowMoeen->hide();
  error(QStringLiteral("لطفا ابتدا حساب کل را انتخاب کنید!"));
  focusIfCan(f->pnlKol);
}

// Derives the button from which rows show and which levels are in use. An empty caption means
// there is nothing more to open, and hides the button.
void TMainFilter::RefreshHesabNextButton() {
  TfrmMainFilter* f = FForm_MainFilter;
  TFilterSection& s = f->Section(secHesabLevels);
  const bool floatShown = !f->rowFloatAcc->isHidden(), taf1Shown = !f->rowTaf1->isHidden(),
             moeenShown = !f->rowMoeen->isHidden(), kolShown = !f->rowKol->isHidden();
  // Each row that shows must have its next level in use, and the floating row must still be
  // hidden. With Kol and Moeen shown and ieHesabMoeen and ieHesabTaf1 in use, this holds and the
  // caption offers the first detail account.
  const bool noDeeper = !floatShown && (!taf1Shown || Status[ieHesabTaf2]) && (!moeenShown || Status[ieHesabTaf1]) &&
                        (!kolShown || Status[ieHesabMoeen]);
  QString caption;
  if (noDeeper) {
    // Tested from the deepest row up, so the caption names the level below the lowest row shown
    // and not one already open.
    if (Status[ieHesabTaf2] && taf1Shown) caption = QStringLiteral("انتخاب حساب تفصیلی شناور");
    else if (Status[ieHesabTaf1] && moeenShown) caption = QStringLiteral("انتخاب حساب تفصیلی اول");
    else if (Status[ieHesabMoeen] && kolShown) caption = QStringLiteral("انتخاب حساب معین");
  }
  s.next->setText(caption);
  // A folded section keeps its button hidden even when a deeper level exists.
  s.next->setVisible(!caption.isEmpty() && !s.info->isHidden());
}

// The goods-group twin of AddHCode: shows the row below the last group picked, or asks for the
// group that is missing.
void TMainFilter::AddGGroup(const QString& sGG1, const QString& sGG2) {
  TfrmMainFilter* f = FForm_MainFilter;
  const bool g1 = !unset(sGG1), g2 = !unset(sGG2);
  if (f->Section(secGoodsGroup).info->isHidden()) ShowGGroup(true, false);
  const auto done = [this] {
    PutFormCenter(true);
    RefreshGoodsGroupNextButton();
  };
  if (g1 && g2) {
    f->rowGGroup3->show();
    focusIfCan(f->pnlGGroup3);
    return done();
  }
  if (g1 && f->rowGGroup2->isHidden()) {
    f->rowGGroup2->show();
    f->rowGGroup3->hide();
    focusIfCan(f->pnlGGroup2);
    return done();
  }
  // The second group's row already shows here and its code is unset, so the user has to pick from
  // it before going deeper.
  if (g1) {
    f->rowGGroup3->hide();
    error(QStringLiteral("لطفا ابتدا گروه دوم کالا را انتخاب کنید!"));
    focusIfCan(f->pnlGGroup2);
    return;
  }
  f->rowGGroup2->hide();
  f->rowGGroup3->hide();
  error(QStringLiteral("لطفا ابتدا گروه اول کالا را انتخاب کنید!"));
  focusIfCan(f->pnlGGroup1);
}

void TMainFilter::RefreshGoodsGroupNextButton() {
  TfrmMainFilter* f = FForm_MainFilter;
  TFilterSection& s = f->Section(secGoodsGroup);
  const bool g1Shown = !f->rowGGroup1->isHidden(), g2Shown = !f->rowGGroup2->isHidden(),
             g3Shown = !f->rowGGroup3->isHidden();
  QString caption;
  // Level 2 has only the first group, and level 3 ends once the second row shows, so neither
  // offers a button then. At level 4 the button stays until the third row shows.
  if (!(FGoodsLvl == 2 || (FGoodsLvl == 3 && g2Shown)) && !g3Shown) {
    if (Status[ieGoodsGroup2] && g1Shown) caption = QStringLiteral("انتخاب گروه دوم");
    // Deliberately not an else: with the first and second rows shown and both levels in use, this
    // replaces the caption set just above, so the third group is offered.
    if (Status[ieGoodsGroup3] && g2Shown) caption = QStringLiteral("انتخاب گروه سوم");
  }
  s.next->setText(caption);
  s.next->setVisible(!caption.isEmpty() && !s.info->isHidden());
}
