// The filter's sections: which show, in what order, folded or open, focus,
// and the items of the check boxes, combo box and radio groups.
#include "filter/TMainFilter.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <cmath>

#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Money.h"
#include "date/TEditDate2.h"
#include "filter/TFlowLayout.h"
#include "filter/TMainFilter_p.h"
#include "filter/TRadioGroup.h"
#include "forms/FormStyle.h"

using namespace mainfilter;

// ================================================================ sections

void TMainFilter::setTitle(TFilterSection& s, const QString& text, const QColor& color) {
  s.title->setText(text);
  FormStyle::setTextColor(s.title, color);
}

// Elements not in use are ignored. bVisible with bAlways fixes a section open without a fold
// button; bVisible alone opens it with one. Elements that are single rows change only their row,
// while others set the state of a whole section.
void TMainFilter::ChangeVisibility(TInputElemnt ieElement, bool bVisible, bool bAlways) {
  if (!Status[ieElement]) return;
  TfrmMainFilter* f = FForm_MainFilter;
  const auto applySection = [&](TFilterSectionId id) {
    TFilterSection& s = f->Section(id);
    // With bAlways the panel stays shown even when its content and header are hidden.
    s.panel->setVisible(bVisible || bAlways);
    s.info->setVisible(bVisible);
    s.header->setVisible(bVisible);
    // Sections without a fold button have no open or closed look to set.
    if (!s.fold) return;
    if (bVisible && bAlways) {
      // Hiding the fold is what makes the section fixed: FoldSection returns early when it finds
      // the button hidden.
      s.fold->hide();
      FormStyle::setTextColor(s.title, Qt::black);
    } else {
      s.fold->show();
      // imageIndex records the fold state: 0 here for open, 1 when FoldSection closes a section.
      s.fold->setProperty("imageIndex", 0);
      s.fold->setIcon(f->style()->standardIcon(QStyle::SP_TitleBarShadeButton));
      FormStyle::setTextColor(s.title, TfrmMainFilter::LabelOpenedColor());
    }
  };
  switch (ieElement) {
    case ieDocumentNum: f->rowDocNum->setVisible(bVisible); return;
    case ieDocumentDate: f->rowDocDate->setVisible(bVisible); return;
    case ieFactorNum: f->rowFactNum->setVisible(bVisible); return;
    case ieFactorDate: f->rowFactDate->setVisible(bVisible); return;
    // The check boxes and the combo box share secOptions, so either element also sets the state of
    // that whole section.
    case ieCheckBox:
      f->chkOptions->setVisible(bVisible);
      applySection(secOptions);
      return;
    case ieCombo:
      f->rowCombo->setVisible(bVisible);
      applySection(secOptions);
      return;
    case ieHesabKol:
    case ieHesabMoeen:
    case ieHesabTaf1:
    case ieHesabTaf2: {
      // The row is found by its distance from ieHesabKol, so the four enum values must stay
      // consecutive and in this order: ieHesabTaf1 is two after ieHesabKol and picks rowTaf1.
      QWidget* rows[] = {f->rowKol, f->rowMoeen, f->rowTaf1, f->rowFloatAcc};
      rows[ieElement - ieHesabKol]->setVisible(bVisible);
      applySection(secHesabLevels);
      // The button depends on which rows show, so it is worked out after the row has changed.
      RefreshHesabNextButton();
      return;
    }
    case ieGoodsGroup1: f->rowGGroup1->setVisible(bVisible); return;
    case ieGoodsGroup2:
      // A group's row appears only if the goods coding is deep enough; at FGoodsLvl 2 the call
      // leaves this row as it is.
      if (FGoodsLvl >= 3) f->rowGGroup2->setVisible(bVisible);
      return;
    case ieGoodsGroup3:
      if (FGoodsLvl >= 4) f->rowGGroup3->setVisible(bVisible);
      return;
    case ieGoodsGroup_All:
      applySection(secGoodsGroup);
      // Only a section fixed open shows its group rows at once. One that can be folded keeps its
      // rows, and AddGGroup reveals them step by step.
      if (bVisible && bAlways) {
        f->rowGGroup1->setVisible(FGoodsLvl >= 2);
        if (FGoodsLvl >= 3) f->rowGGroup2->show();
        if (FGoodsLvl >= 4) f->rowGGroup3->show();
      }
      RefreshGoodsGroupNextButton();
      return;
    case ieRadioFirst:
    case ieRadioSecond: {
      const TFilterSectionId id = ieElement == ieRadioFirst ? secRadioFirst : secRadioSecond;
      QLabel* fixed = ieElement == ieRadioFirst ? f->lblRadioFirstFixed : f->lblRadioSecondFixed;
      applySection(id);
      // Exactly one of the two headings shows: the fixed label when the group is always open,
      // otherwise the title whose text follows the fold state.
      fixed->setVisible(bAlways);
      f->Section(id).title->setVisible(!bAlways);
      return;
    }
    case ieGoodsList:
      // The goods list is a tab and not a section, so bAlways has no effect on it. Showing it
      // again rebuilds the tab and empties the chosen goods.
      if (bVisible) BuildGoodsListTab();
      else RemoveGoodsListTab();
      return;
    default:
      applySection(SectionOf(ieElement));
      return;
  }
}

// Puts the panel of the i-th element at position i. Elements sharing a section move the same
// panel, so the later one in the list decides its place.
void TMainFilter::ChangeOrdering(const QList<TInputElemnt>& Values) {
  for (int i = 0; i < Values.size(); ++i)
    FForm_MainFilter->FlowLayout->moveWidget(FForm_MainFilter->Section(SectionOf(Values[i])).panel, i);
  // Tab order does not follow the layout by itself and would keep the old sequence.
  rebuildTabOrder();
}

// Walks the panels in layout order and links each control to the one before it, ending with the
// dialog's buttons.
void TMainFilter::rebuildTabOrder() {
  TfrmMainFilter* f = FForm_MainFilter;
  QWidget* prev = nullptr;
  // setTabOrder links pairs, so calls must come in sequence; the first control is only remembered,
  // having nothing before it.
  const auto chain = [&prev](QWidget* w) {
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  };
  // the controls that take the focus, not what lies inside one of them
  const auto takesTab = [f](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && w->window() == f; };
  for (QWidget* panel : f->FlowLayout->widgets())
    for (QWidget* w : panel->findChildren<QWidget*>()) {
      if (!takesTab(w)) continue;
      bool inner = false;
      // Climbs from the control towards its panel. If a parent on the way takes the focus itself,
      // the control is part of that parent and is not linked separately. The panel is not tested.
      for (QWidget* p = w->parentWidget(); p && p != panel && !inner; p = p->parentWidget()) inner = takesTab(p);
      if (!inner) chain(w);
    }
  chain(f->btnCancel);
  chain(f->btnOK);
  chain(f->btnHelp1);
}

// With tabs in use, the section inputs may lie on a page that is not current, where they do not
// count as visible and focusIfCan would refuse them.
void TMainFilter::bringFirstTab() {
  if (FForm_MainFilter->TabsInUse()) FForm_MainFilter->PageControl->setCurrentIndex(0);
}

// Elements with a row or box of their own switch just that part, so one account level can be
// disabled while the others stay usable. The rest switch their section's info part.
void TMainFilter::EnableInput(TInputElemnt Value, bool bEnable) {
  if (!Status[Value]) return;
  bringFirstTab();
  TfrmMainFilter* f = FForm_MainFilter;
  QWidget* part = nullptr;
  switch (Value) {
    case ieDocumentNum: part = f->rowDocNum; break;
    case ieDocumentDate: part = f->rowDocDate; break;
    case ieFactorNum: part = f->rowFactNum; break;
    case ieFactorDate: part = f->rowFactDate; break;
    case ieCheckSaresid: part = f->rowCheckSaresid; break;
    case ieCheckRow: part = f->rowCheckRow; break;
    case ieHesabKol: part = f->rowKol; break;
    case ieHesabMoeen: part = f->rowMoeen; break;
    case ieHesabTaf1: part = f->rowTaf1; break;
    case ieHesabTaf2: part = f->rowFloatAcc; break;
    case ieGoodsGroup1: part = f->rowGGroup1; break;
    case ieGoodsGroup2: part = f->rowGGroup2; break;
    case ieGoodsGroup3: part = f->rowGGroup3; break;
    case ieCheckBox: part = f->chkOptions; break;
    case ieOptions: part = f->sboxOptions; break;
    case ieRadioFirst: part = f->sboxRadioFirst; break;
    case ieRadioSecond: part = f->sboxRadioSecond; break;
    // These two have no part to switch, so the only effect of the call is bringing the first tab
    // forward.
    case ieGoodsList:
    case ieCombo:
      return;
    default: part = f->Section(SectionOf(Value)).info; break;
  }
  part->setEnabled(bEnable);
}

// Finds the widget inside a composite control that can really take the focus. Null, disabled and
// hidden targets are ignored, so callers need not check first.
void TMainFilter::focusIfCan(QWidget* w) {
  // isVisibleTo asks whether the widget would show once the dialog does, so this also works before
  // the dialog is on screen, where isVisible would be false.
  if (!w || !w->isEnabled() || !w->isVisibleTo(FForm_MainFilter)) return;
  if (auto* d = qobject_cast<TEditDate2*>(w)) {
    d->SetFocus();
    return;
  }
  // The pointer is replaced by the inner edit, and the later casts and checks then apply to that
  // edit.
  if (auto* p = qobject_cast<TTolvanePNLValue*>(w)) w = p->edValue;
  if (auto* c = qobject_cast<TTolvaneCoding*>(w)) w = c->edKolCode;
  if (auto* rg = qobject_cast<TRadioGroup*>(w)) {
    // With no choice made the first button gets the focus; a group without buttons ends here.
    const int i = rg->ItemIndex();
    w = rg->Button(i >= 0 ? i : 0);
    if (!w) return;
  }
  // Checked again because the inner widget may be disabled or hidden while its container is not.
  if (!w->isEnabled() || !w->isVisibleTo(FForm_MainFilter)) return;
  w->setFocus(Qt::OtherFocusReason);
}

// Maps an element to the input where typing starts and leaves the rest to focusIfCan. An input in
// a folded section is hidden and so gets no focus.
void TMainFilter::FocusOnItem(TInputElemnt Value) {
  if (!Status[Value]) return;
  bringFirstTab();
  TfrmMainFilter* f = FForm_MainFilter;
  QWidget* w = nullptr;
  switch (Value) {
    case ieDocumentNum: w = f->edSDocNum; break;
    case ieDocumentDate: w = f->edSDocDate; break;
    case ieFactorNum: w = f->edSFactNum; break;
    case ieFactorDate: w = f->edSFactDate; break;
    case ieNumber: w = f->edSNumber; break;
    case ieMoney: w = f->edSMoney; break;
    case ieDate: w = f->edSDate; break;
    case ieCheckSaresid: w = f->edSCheckSaresid; break;
    case ieCheckRow: w = f->edSCheckRow; break;
    case ieGoods: w = f->pnlGoods; break;
    case ieStore: w = f->pnlStore; break;
    case ieUser: w = f->pnlUser; break;
    case ieCostCenter: w = f->pnlCost; break;
    case ieFactorKind: w = f->pnlFactKind; break;
    case ieMarketer: w = f->pnlMarketer; break;
    case ieTruck: w = f->pnlTruck; break;
    case ieHesabFloatAcc: w = f->pnlHesabFloatAcc; break;
    // An element for a whole group of levels starts at its top level, since the lower ones depend
    // on it.
    case ieGoodsGroup_All:
    case ieGoodsGroup1: w = f->pnlGGroup1; break;
    case ieGoodsGroup2: w = f->pnlGGroup2; break;
    case ieGoodsGroup3: w = f->pnlGGroup3; break;
    case ieHesabCode_All:
    case ieHesabKol: w = f->pnlKol; break;
    case ieHesabMoeen: w = f->pnlMoeen; break;
    case ieHesabTaf1: w = f->pnlTaf1; break;
    case ieHesabTaf2: w = f->pnlFloatAcc; break;
    case ieAccount: w = f->codeAccount; break;
    case ieSeller: w = f->codeSeller; break;
    case ieOptions: w = f->chkOptions; break;
    case ieRadioFirst: w = f->rgFirst; break;
    case ieRadioSecond: w = f->rgSecond; break;
    case ieComment: w = f->edComment; break;
    case ieGoodsList:
    case ieCheckBox:
    case ieCombo:
      return;
  }
  focusIfCan(w);
}

// Adds to the items already there; a second call extends the list and does not replace it.
void TMainFilter::FillCheckBox(const QStringList& slTextList) {
  QListWidget* l = FForm_MainFilter->chkOptions;
  for (const QString& t : slTextList) {
    auto* it = new QListWidgetItem(t, l);
    // Without the selectable flag an item can be ticked but not highlighted.
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    it->setSizeHint(QSize(0, TfrmMainFilter::kCheckItemHeight));
  }
  // Uses the count of all items, not just those passed in, so the box also fits after several
  // calls.
  FForm_MainFilter->sboxOptions->setFixedHeight(l->count() * TfrmMainFilter::kCheckItemHeight + 25);
}

void TMainFilter::FillComboBox(const QStringList& slTextList, const QString& sTitleCombo) {
  TfrmMainFilter* f = FForm_MainFilter;
  // An empty title keeps the present label text.
  if (!sTitleCombo.isEmpty()) f->lblCombo->setText(sTitleCombo + QStringLiteral(":"));
  const int w = f->lblCombo->sizeHint().width();
  // Pads the label on its right up to a width of 104: a label of 80 gets 24, one of 120 gets none.
  // The width is read after the text is set, as it depends on it.
  f->lblCombo->setContentsMargins(0, 0, w > 104 ? 0 : 104 - w, 0);
  f->cmbOptions->addItems(slTextList);
  if (f->cmbOptions->count() > 0) f->cmbOptions->setCurrentIndex(0);
}

namespace {
// Common part of the two radio groups. It fills the buttons and also the section's texts, which
// FoldSection later uses as titles.
void fillRadio(TMainFilter& mf, TfrmMainFilter* f, TFilterSectionId id, TRadioGroup* rg, QLabel* fixed,
               QScrollArea* box, const QStringList& items, int rows, int cols, const QString& title, int def,
               int fontSize) {
  QFont font = rg->font();
  // Qt accepts only pixel sizes above zero, so a size of 0 or less becomes 1.
  font.setPixelSize(qMax(1, fontSize));
  rg->setFont(font);
  rg->AddItems(items);
  TFilterSection& s = f->Section(id);
  s.caption = title;
  s.openText = QStringLiteral("مخفی کردن ") + title;
  s.closedText = QStringLiteral("نمایش ") + title;
  fixed->setText(title);
  s.title->setText(s.closedText);
  // With the goods list in use the sections are fixed open, so the plain label replaces the
  // folding title, matching what ChangeVisibility does with bAlways.
  const bool goodsList = mf.Status[ieGoodsList];
  fixed->setVisible(goodsList);
  s.title->setVisible(!goodsList);
  // Set before the height below is measured, because the number of columns decides how many rows
  // the buttons need.
  rg->SetColumns(cols);
  // every choice shows without scrolling, whatever height the font gives a row
  box->setFixedHeight(qMax(rows * TfrmMainFilter::kCheckItemHeight + 31, rg->sizeHint().height()));
  // The default can only be chosen once the items exist.
  rg->SetItemIndex(def);
}
}  // namespace

// ANumRows does not shape the group; it only enters the minimum height of the box, while ANumCol
// sets the columns.
void TMainFilter::FillRadioGroup_First(const QStringList& AListTextList, int ANumRows, int ANumCol,
                                       const QString& ATitle, int ADefaultItem, int AFontSize) {
  TfrmMainFilter* f = FForm_MainFilter;
  fillRadio(*this, f, secRadioFirst, f->rgFirst, f->lblRadioFirstFixed, f->sboxRadioFirst, AListTextList, ANumRows,
            ANumCol, ATitle, ADefaultItem, AFontSize);
}

void TMainFilter::FillRadioGroup_Second(const QStringList& AListTextList, int ANumRows, int ANumCol,
                                        const QString& ATitle, int ADefaultItem, int AFontSize) {
  TfrmMainFilter* f = FForm_MainFilter;
  fillRadio(*this, f, secRadioSecond, f->rgSecond, f->lblRadioSecondFixed, f->sboxRadioSecond, AListTextList,
            ANumRows, ANumCol, ATitle, ADefaultItem, AFontSize);
}

// ================================================================ folding

bool TMainFilter::IsSectionOpen(TFilterSectionId id) const { return !FForm_MainFilter->Section(id).info->isHidden(); }

// All the Show functions below end here. It swaps title, icon and content together, so the three
// agree on whether the section is open.
void TMainFilter::FoldSection(TFilterSectionId id, bool bShow, bool FormCenter) {
  TfrmMainFilter* f = FForm_MainFilter;
  TFilterSection& s = f->Section(id);
  // A section without a fold button, or fixed open with the button hidden, is left alone, and the
  // form is not centred either.
  if (!s.fold || s.fold->isHidden()) return;
  bool changed = false;
  if (bShow) {
    setTitle(s, s.openText, TfrmMainFilter::LabelOpenedColor());
    // The content must be shown before the refresh calls further down, which keep the next button
    // hidden while the content is.
    s.info->show();
    s.fold->setProperty("imageIndex", 0);
    s.fold->setIcon(f->style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    // A reopened list starts at its top and not where it was last scrolled.
    if (id == secOptions) f->sboxOptions->verticalScrollBar()->setValue(0);
    if (id == secRadioFirst) f->sboxRadioFirst->verticalScrollBar()->setValue(0);
    if (id == secRadioSecond) f->sboxRadioSecond->verticalScrollBar()->setValue(0);
    // Folding hid the next button, so opening has to work out again whether it belongs there.
    if (id == secGoodsGroup) RefreshGoodsGroupNextButton();
    if (id == secHesabLevels) RefreshHesabNextButton();
    changed = true;
  } else if (!s.info->isHidden()) {
    // Reached only if the content still shows; folding a closed section changes nothing, its title
    // included.
    setTitle(s, s.closedText, TfrmMainFilter::LabelClosedColor());
    s.info->hide();
    s.fold->setProperty("imageIndex", 1);
    s.fold->setIcon(f->style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    if (s.next) s.next->hide();
    changed = true;
  }
  if (FormCenter) PutFormCenter(true);
  // The hint is appended only after setTitle has rewritten the text. Folding a section that is
  // already closed leaves changed false, otherwise the title would gain the hint a second time.
  if (id == secMoney && changed && !sHintTitle_Money.isEmpty())
    s.title->setText(s.title->text() + QStringLiteral("(") + sHintTitle_Money + QStringLiteral(")"));
}

// These wrappers differ only in their section. Passing false for FormCenter suits a caller that
// changes several things and centres the form once at the end, as AddHCode does.
void TMainFilter::ShowAccount(bool bShow, bool FormCenter) { FoldSection(secAccount, bShow, FormCenter); }
void TMainFilter::ShowCheckInfo(bool bShow, bool FormCenter) { FoldSection(secCheck, bShow, FormCenter); }
void TMainFilter::ShowComment(bool bShow, bool FormCenter) { FoldSection(secComment, bShow, FormCenter); }
void TMainFilter::ShowCost(bool bShow, bool FormCenter) { FoldSection(secCost, bShow, FormCenter); }
void TMainFilter::ShowDate(bool bShow, bool FormCenter) { FoldSection(secDate, bShow, FormCenter); }
void TMainFilter::ShowGoods(bool bShow, bool FormCenter) { FoldSection(secGoods, bShow, FormCenter); }
void TMainFilter::ShowUser(bool bShow, bool FormCenter) { FoldSection(secUser, bShow, FormCenter); }
void TMainFilter::ShowGGroup(bool bShow, bool FormCenter) { FoldSection(secGoodsGroup, bShow, FormCenter); }
void TMainFilter::ShowHCode(bool bShow, bool FormCenter) { FoldSection(secHesabLevels, bShow, FormCenter); }
void TMainFilter::ShowHesabFloatAcc(bool bShow, bool FormCenter) { FoldSection(secFloatAcc, bShow, FormCenter); }
void TMainFilter::ShowFactKind(bool bShow, bool FormCenter) { FoldSection(secFactKind, bShow, FormCenter); }
void TMainFilter::ShowMarketer(bool bShow, bool FormCenter) { FoldSection(secMarketer, bShow, FormCenter); }
void TMainFilter::ShowMoney(bool bShow, bool FormCenter) { FoldSection(secMoney, bShow, FormCenter); }
void TMainFilter::ShowNumber(bool bShow, bool FormCenter) { FoldSection(secNumber, bShow, FormCenter); }
void TMainFilter::ShowOpetion(bool bShow, bool FormCenter) { FoldSection(secOptions, bShow, FormCenter); }
void TMainFilter::ShowRadioFirst(bool bShow, bool FormCenter) { FoldSection(secRadioFirst, bShow, FormCenter); }
void TMainFilter::ShowRadioSecond(bool bShow, bool FormCenter) { FoldSection(secRadioSecond, bShow, FormCenter); }
void TMainFilter::ShowSeller(bool bShow, bool FormCenter) { FoldSection(secSeller, bShow, FormCenter); }
void TMainFilter::ShowStore(bool bShow, bool FormCenter) { FoldSection(secStore, bShow, FormCenter); }
void TMainFilter::ShowTruck(bool bShow, bool FormCenter) { FoldSection(secTruck, bShow, FormCenter); }

void TMainFilter::Pop_FoldAll(bool bShow) {
  // in element order; the date and check sections are left as they are
  const std::pair<TInputElemnt, TFilterSectionId> list[] = {
      {ieGoods, secGoods},         {ieStore, secStore},          {ieGoodsGroup_All, secGoodsGroup},
      {ieUser, secUser},           {ieCostCenter, secCost},      {ieOptions, secOptions},
      {ieFactorKind, secFactKind}, {ieNumber, secNumber},        {ieMarketer, secMarketer},
      {ieAccount, secAccount},     {ieHesabCode_All, secHesabLevels}, {ieTruck, secTruck},
      {ieMoney, secMoney},         {ieRadioFirst, secRadioFirst}, {ieSeller, secSeller},
      {ieRadioSecond, secRadioSecond}, {ieHesabFloatAcc, secFloatAcc}, {ieComment, secComment}};
  // The options section serves several elements, so it is asked for as a section; testing
  // ieOptions alone could miss one used only for its check boxes or combo box. The others go by
  // their own element.
  for (auto [e, id] : list)
    if (id == secOptions ? SectionInUse(secOptions) : Status[e]) FoldSection(id, bShow, false);
  // Centred once after the loop, so the form does not move for each section in turn.
  PutFormCenter(true);
}
