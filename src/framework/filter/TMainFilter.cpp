/*
 * Runs the filter dialog of a report: it sets the dialog up for the inputs the report asks for,
 * shows it, checks the entries and reports whether OK was accepted. OrganizeFilterInputs comes
 * first, because it fills Status, the flags that set-up, sizing and checking all read to know
 * which elements are in use. ShowFilter then picks the first focus and the header colour and runs
 * the dialog modally, and formShow sizes and centres it. OK leads through btnOKClick to
 * CheckEmptyInput, and the result becomes true only when that check passes. The waiting and
 * progress windows are separate helpers, held by pointers that are null while no such window is
 * open.
 */
#include "filter/TMainFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <cmath>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Money.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/TDMMain.h"
#include "dialogs/TfrmProgressBar.h"
#include "dialogs/TfrmWaiting.h"
#include "filter/FilterLayout.h"
#include "filter/TFlowLayout.h"
#include "filter/TMainFilter_p.h"
#include "filter/TRadioGroup.h"
#include "forms/FormStyle.h"
#include "lookups/TMainMethods.h"

using namespace mainfilter;

// ================================================================ life cycle

TMainFilter::TMainFilter(QObject* AOwner) : QObject(AOwner) {
  MyParent = AOwner;
  // The dialog gets no parent, so the destructor has to delete it. It must exist before the next
  // lines, since pnlHeader is just a pointer into it and wireDialog connects its controls.
  FForm_MainFilter = new TfrmMainFilter(nullptr);
  pnlHeader = FForm_MainFilter->pnlHeader;
  FFilterColor = DefaultColor();
  sGoodsQueryMain = QStringLiteral("SELECT Code, CName FROM VW_Goods WHERE (1=1) ");
  sGoodsQueryFilter = sGoodsQueryMain;
  wireDialog();
  // default settings
  bForm_Expanded_For_Scroll = false;
  bCustomFocus = false;
  bIsOkProgramChanged = false;
  bCloseFilterAfterOk = true;
  FEnableInputs = 0;
  FGoodsUnitName.clear();
  FGoodsUnitNameFari.clear();
  sHesabMondeh.clear();
  sFactorKind.clear();
  ShowAccount(true, false);
}

TMainFilter::~TMainFilter() {
  // The settings window is created as a child of the filter dialog, and the waiting and progress
  // windows can be too. They are deleted before the dialog, because deleting the dialog first
  // would delete its children and leave these pointers dangling for a second delete.
  delete FForm_Waiting;
  delete FForm_ProgBar;
  delete FForm_Setting;
  delete FForm_MainFilter;
}

// Called once, from the constructor. The handlers read codes and visibility from the dialog at the
// moment of the click, not now, so a search on a lower level uses the parent code chosen at that
// time.
void TMainFilter::wireDialog() {
  TfrmMainFilter* f = FForm_MainFilter;
  f->OnOK = [this] { btnOKClick(); };
  f->OnShow = [this] { formShow(); };
  for (TFilterSection& s : f->Sections) {
    if (!s.fold) continue;
    const TFilterSectionId id = s.id;
    connect(s.fold, &QPushButton::clicked, this, [this, id] {
      // A hidden info area passes true and a visible one false, so repeated clicks open and close
      // the section in turn. The id is captured by value because s is a reference that ends with
      // the loop step.
      FoldSection(id, FForm_MainFilter->Section(id).info->isHidden(), true);
    });
  }
  connect(f->pnlGoods, &TTolvanePNLValue::OnClickSearchBtn, this, &TMainFilter::SearchGoods);
  connect(f->pnlStore, &TTolvanePNLValue::OnClickSearchBtn, this, &TMainFilter::SearchStore);
  connect(f->pnlCost, &TTolvanePNLValue::OnClickSearchBtn, this, &TMainFilter::SearchCost);
  connect(f->pnlUser, &TTolvanePNLValue::OnClickSearchBtn, this, &TMainFilter::SearchUser);
  connect(f->pnlFactKind, &TTolvanePNLValue::OnClickSearchBtn, this, &TMainFilter::SearchFactKind);
  connect(f->codeAccount, &TTolvaneCoding::OnClickSearchBtn, this, &TMainFilter::SearchAccount);
  connect(f->codeSeller, &TTolvaneCoding::OnClickSearchBtn, this, &TMainFilter::SearchSeller);
  connect(f->pnlHesabFloatAcc, &TTolvanePNLValue::OnClickSearchBtn, this, &TMainFilter::SearchHesabFloatAcc);
  connect(f->pnlKol, &TTolvanePNLValue::OnClickSearchBtn, this, [this] { SearchKol(FForm_MainFilter->pnlKol); });
  connect(f->pnlMoeen, &TTolvanePNLValue::OnClickSearchBtn, this,
          [this] { SearchMoeen(FForm_MainFilter->pnlMoeen); });
  connect(f->pnlTaf1, &TTolvanePNLValue::OnClickSearchBtn, this, [this] { SearchTaf1(FForm_MainFilter->pnlTaf1); });
  connect(f->pnlFloatAcc, &TTolvanePNLValue::OnClickSearchBtn, this,
          [this] { SearchFloatAcc(FForm_MainFilter->pnlFloatAcc); });
  connect(f->pnlGGroup1, &TTolvanePNLValue::OnClickSearchBtn, this, &TMainFilter::SearchGGroup1);
  connect(f->pnlGGroup2, &TTolvanePNLValue::OnClickSearchBtn, this,
          [this] { SearchGGroup2(FForm_MainFilter->pnlGGroup1->sCodeValue); });
  // The third level is searched within the codes of both levels above it, the second level only
  // within the first.
  connect(f->pnlGGroup3, &TTolvanePNLValue::OnClickSearchBtn, this, [this] {
    SearchGGroup3(FForm_MainFilter->pnlGGroup1->sCodeValue, FForm_MainFilter->pnlGGroup2->sCodeValue);
  });
  connect(f->Section(secHesabLevels).next, &QPushButton::clicked, this, [this] {
    AddHCode(FForm_MainFilter->pnlKol->sCodeValue, FForm_MainFilter->pnlMoeen->sCodeValue,
             FForm_MainFilter->pnlTaf1->sCodeValue);
  });
  connect(f->Section(secGoodsGroup).next, &QPushButton::clicked, this, [this] {
    AddGGroup(FForm_MainFilter->pnlGGroup1->sCodeValue, FForm_MainFilter->pnlGGroup2->sCodeValue);
  });
  connect(f->popOpenAll, &QAction::triggered, this, [this] { Pop_FoldAll(true); });
  connect(f->popCloseAll, &QAction::triggered, this, [this] { Pop_FoldAll(false); });
  connect(f->sbtnSetting, &QPushButton::clicked, this, &TMainFilter::ShowSetting);

  // goods-list tab
  connect(f->btnAddGoods, &QPushButton::clicked, this, &TMainFilter::AddSingleGoods);
  connect(f->popAddGoods, &QAction::triggered, this, &TMainFilter::AddSingleGoods);
  connect(f->btnAddAllGoods, &QPushButton::clicked, this, &TMainFilter::AddAllGoods);
  connect(f->popAddAllRows, &QAction::triggered, this, &TMainFilter::AddAllGoods);
  connect(f->popAddAllGoods, &QAction::triggered, this, &TMainFilter::AddAllGoods);
  connect(f->btnEraseGoods, &QPushButton::clicked, this, &TMainFilter::EraseGoods);
  connect(f->popEraseGoods, &QAction::triggered, this, &TMainFilter::EraseGoods);
  connect(f->btnSortGoods, &QPushButton::clicked, this, &TMainFilter::SortGoodsList);
  connect(f->popSortList, &QAction::triggered, this, &TMainFilter::SortGoodsList);
  connect(f->popGoodsSearch, &QAction::triggered, this, [this] { FForm_MainFilter->edGoodsSearch->setFocus(); });
  connect(f->edGoodsSearch, &QLineEdit::textChanged, this, &TMainFilter::SearchGoodsInGrid);
  connect(f->pnlGoodsG1Filter, &TTolvanePNLValue::OnClickSearchBtn, this, &TMainFilter::FilterGoodsByG1);
  // Lets the user pick goods from the search box by keyboard: Enter acts as a click on the add
  // button, and Up or Down moves the focus to the grid and steps one row there. Other keys return
  // false so that typing still reaches the box.
  f->edGoodsSearch->installEventFilter(new KeyFilter(f->edGoodsSearch, [this](QKeyEvent* k) {
    TfrmMainFilter* d = FForm_MainFilter;
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        d->btnAddGoods->click();
        return true;
      case Qt::Key_Down:
        d->DBGridGoods->setFocus(Qt::OtherFocusReason);
        d->DBGridGoods->Next();
        return true;
      case Qt::Key_Up:
        d->DBGridGoods->setFocus(Qt::OtherFocusReason);
        d->DBGridGoods->Prior();
        return true;
      default:
        return false;
    }
  }));
  f->DBGridGoods->Model()->setCellStyler([this](int, int datasetRow, int, TCellStyle& st) {
    if (IsGoodsRowTicked(datasetRow)) st.background = QColor(0xFB, 0xE2, 0x59);
  });
  // The delegate is given a view row and must turn it into a dataset row first, whereas the cell
  // styler above already receives the dataset row. Both ask IsGoodsRowTicked, so the tick and the
  // row colour agree.
  f->DBGridGoods->setItemDelegate(new TickDelegate(f->DBGridGoods, [this](int viewRow) {
    return IsGoodsRowTicked(FForm_MainFilter->DBGridGoods->Model()->datasetRow(viewRow));
  }));
}

void TMainFilter::error(const QString& text) { GUI.Alarm(text, ErrorMsg); }

// ================================================================ set-up

TFilterSectionId TMainFilter::SectionOf(TInputElemnt e) {
  // Maps many elements to one section: a date and number pair shares a section, and so do the
  // levels of a code. A new element needs a case here, because the set-up, the sizing and the
  // checks find its section through this switch.
  switch (e) {
    case ieDocumentNum:
    case ieDocumentDate:
      return secDocument;
    case ieFactorNum:
    case ieFactorDate:
      return secFactor;
    case ieGoods:
    case ieGoodsList:
      return secGoods;
    case ieStore:
      return secStore;
    case ieGoodsGroup_All:
    case ieGoodsGroup1:
    case ieGoodsGroup2:
    case ieGoodsGroup3:
      return secGoodsGroup;
    case ieUser:
      return secUser;
    case ieCostCenter:
      return secCost;
    case ieOptions:
    case ieCheckBox:
    case ieCombo:
      return secOptions;
    case ieFactorKind:
      return secFactKind;
    case ieNumber:
      return secNumber;
    case ieMarketer:
      return secMarketer;
    case ieAccount:
      return secAccount;
    case ieHesabCode_All:
    case ieHesabKol:
    case ieHesabMoeen:
    case ieHesabTaf1:
    case ieHesabTaf2:
      return secHesabLevels;
    case ieTruck:
      return secTruck;
    case ieMoney:
      return secMoney;
    case ieRadioFirst:
      return secRadioFirst;
    case ieDate:
      return secDate;
    case ieSeller:
      return secSeller;
    case ieRadioSecond:
      return secRadioSecond;
    case ieHesabFloatAcc:
      return secFloatAcc;
    case ieComment:
      return secComment;
    case ieCheckSaresid:
    case ieCheckRow:
      return secCheck;
  }
  // Reached only by a value outside the enumeration, since each of its 35 members has a case
  // above.
  return secReceipt;
}

// The goods list is left out although SectionOf maps it to the goods section, because it has a tab
// of its own. A report that uses ieGoodsList without ieGoods therefore does not show the goods
// section.
bool TMainFilter::SectionInUse(TFilterSectionId id) const {
  for (int i = 0; i < kInputElemntCount; ++i) {
    const auto e = TInputElemnt(i);
    if (Status[i] && e != ieGoodsList && SectionOf(e) == id) return true;
  }
  return false;
}

// Prepares the dialog for one report. The option sets and Status are stored first because the
// later steps read them, and the tab order is rebuilt last, when it is settled which rows and
// sections are shown.
void TMainFilter::OrganizeFilterInputs(const QString& ATitle, TSetInputElemnt SetInputs,
                                       TSetInputElemnt SetErrorIfEmpty, TSetFilterSetting SetFilterSetting,
                                       TSetUserSetting SetUserSetting, const QColor& AColor) {
  FFilterSetting_Set = SetFilterSetting;
  FUserSetting_Set = SetUserSetting;
  FCantEmptyInput_Set = SetErrorIfEmpty;
  // Overwrites the whole array, so nothing remains of an earlier set-up. The two entries for a
  // whole group of levels, ieHesabCode_All and ieGoodsGroup_All, are worked out again later by the
  // set-up of their sections.
  for (int i = 0; i < kInputElemntCount; ++i) Status[i] = SetInputs.contains(TInputElemnt(i));
  SetTitleCaption(ATitle);
  // a report that passes no colour keeps the default one
  if (AColor.isValid() && AColor.rgb() != QColor(Qt::black).rgb()) SetFilterColor(AColor);
  else SetFilterColor(FFilterColor);
  setupSections();
  if (Status[ieGoodsList]) BuildGoodsListTab();
  else FForm_MainFilter->SetTabsInUse(false);
  ApplySetting();
  rebuildTabOrder();
}

void TMainFilter::setupSections() {
  TfrmMainFilter* f = FForm_MainFilter;
  // 1-3: the three ranges read their first and last values of the year
  {
    const bool date = Status[ieDocumentDate], num = Status[ieDocumentNum];
    if (date || num) FillDocumentData();
    f->rowDocDate->setEnabled(date);
    f->rowDocNum->setEnabled(num);
    f->Section(secDocument).panel->setVisible(date || num);
    // The fill above loads dates and numbers together, even when the report uses just one of them.
    // Dates that are not in use are blanked again, and the range check in CheckEmptyInput lets
    // empty dates pass.
    if (!date) {
      f->edSDocDate->SetDateValue(QString());
      f->edEDocDate->SetDateValue(QString());
    }
  }
  {
    const bool date = Status[ieFactorDate], num = Status[ieFactorNum];
    if (date || num) FillFactoreData();
    f->rowFactDate->setEnabled(date);
    f->rowFactNum->setEnabled(num);
    f->Section(secFactor).panel->setVisible(date || num);
    if (!date) {
      f->edSFactDate->SetDateValue(QString());
      f->edEFactDate->SetDateValue(QString());
    }
  }
  {
    const bool date = Status[ieCheckSaresid], num = Status[ieCheckRow];
    if (date || num) FillCheckDate();
    f->rowCheckSaresid->setEnabled(date);
    f->rowCheckRow->setEnabled(num);
    f->Section(secCheck).panel->setVisible(date || num);
    if (!date) {
      f->edSCheckSaresid->SetDateValue(QString());
      f->edECheckSaresid->SetDateValue(QString());
    }
  }
  // 4: the cascading sections
  setupGoodsGroups();
  // Like the goods groups before it, this corrects the Status entry of its whole group, so both
  // must run before anything that depends on those entries, such as OrganizeScale.
  setupAccountLevels();
  // 5: the others show exactly when in use
  for (TFilterSectionId id : {secAccount, secSeller, secGoods, secCost, secDate, secFloatAcc, secMarketer, secMoney,
                              secTruck, secUser, secStore, secComment, secFactKind, secOptions, secRadioFirst,
                              secRadioSecond, secNumber})
    f->Section(id).panel->setVisible(SectionInUse(id));
  // The check list and the combo share the options section, so they are shown one by one inside
  // it.
  f->chkOptions->setVisible(Status[ieCheckBox]);
  f->rowCombo->setVisible(Status[ieCombo]);
  f->Section(secReceipt).panel->hide();
  // Both ends of the general date range start at today, so an untouched range covers a single day.
  const QString t = today();
  f->edSDate->SetDateValue(t);
  f->edEDate->SetDateValue(t);
  if (!sHintTitle_Money.isEmpty()) {
    TFilterSection& m = f->Section(secMoney);
    m.caption = m.caption + QStringLiteral(" (") + sHintTitle_Money + QStringLiteral(")");
    m.title->setText(m.caption);
  }
  paintRequired();
}

// Sections that are not required are painted too, with the normal button colour, so calling this
// again with another required set removes the old marks.
void TMainFilter::paintRequired() {
  TfrmMainFilter* f = FForm_MainFilter;
  const QColor face = f->palette().color(QPalette::Button);
  const auto paint = [&](QWidget* w, bool required) {
    TfrmMainFilter::PaintPanel(w, required ? TfrmMainFilter::RequiredColor() : face);
  };
  const TSetInputElemnt& r = FCantEmptyInput_Set;
  // a pair is painted when either of its elements must be filled
  paint(f->Section(secDocument).info, r.contains(ieDocumentNum) || r.contains(ieDocumentDate));
  paint(f->Section(secFactor).info, r.contains(ieFactorNum) || r.contains(ieFactorDate));
  paint(f->Section(secCheck).info, r.contains(ieCheckRow) || r.contains(ieCheckSaresid));
  const std::pair<TFilterSectionId, TInputElemnt> singles[] = {
      {secAccount, ieAccount}, {secSeller, ieSeller},       {secGoods, ieGoods},         {secCost, ieCostCenter},
      {secDate, ieDate},       {secFloatAcc, ieHesabFloatAcc}, {secMarketer, ieMarketer}, {secMoney, ieMoney},
      {secTruck, ieTruck},     {secUser, ieUser},           {secStore, ieStore},         {secComment, ieComment},
      {secFactKind, ieFactorKind}, {secNumber, ieNumber},  {secHesabLevels, ieHesabCode_All},
      {secGoodsGroup, ieGoodsGroup_All}};
  // These sections each depend on a single element, so one lookup decides the colour; the pairs
  // above need two.
  for (auto [id, e] : singles) paint(f->Section(id).info, r.contains(e));
  paint(f->chkOptions, r.contains(ieCheckBox));
  paint(f->rowCombo, r.contains(ieCombo));
  paint(f->Section(secRadioFirst).panel, r.contains(ieRadioFirst));
  paint(f->Section(secRadioSecond).panel, r.contains(ieRadioSecond));
}

// Starts from a hidden, folded section and shows no level below the first. The rows of the lower
// levels stay hidden here even when the report uses them, and the state of the next button is
// refreshed at the end to match.
void TMainFilter::setupAccountLevels() {
  TfrmMainFilter* f = FForm_MainFilter;
  TFilterSection& s = f->Section(secHesabLevels);
  s.panel->hide();
  for (QWidget* row : {f->rowKol, f->rowMoeen, f->rowTaf1, f->rowFloatAcc}) row->hide();
  FoldSection(secHesabLevels, false, false);
  const bool shown = Status[ieHesabKol] || Status[ieHesabMoeen] || Status[ieHesabTaf1] || Status[ieHesabTaf2] ||
                     Status[ieHesabCode_All];
  // Asking for one level is enough to switch on the entry for the whole group. With only
  // ieHesabMoeen requested, the group entry becomes true, the panel is shown and rowKol stays
  // hidden. OrganizeScale later counts the section heading through this entry.
  Status[ieHesabCode_All] = shown;
  if (shown) {
    s.panel->show();
    f->rowKol->setVisible(Status[ieHesabKol]);
  }
  RefreshHesabNextButton();
}

void TMainFilter::setupGoodsGroups() {
  TfrmMainFilter* f = FForm_MainFilter;
  TFilterSection& s = f->Section(secGoodsGroup);
  s.panel->hide();
  for (QWidget* row : {f->rowGGroup1, f->rowGGroup2, f->rowGGroup3}) row->hide();
  FoldSection(secGoodsGroup, false, false);
  // Unlike the account levels, the group entry does not count by itself: when none of the three
  // levels is requested, ieGoodsGroup_All is set to false even if the report passed it.
  const bool shown = Status[ieGoodsGroup1] || Status[ieGoodsGroup2] || Status[ieGoodsGroup3];
  Status[ieGoodsGroup_All] = shown;
  if (shown) {
    // Read only when the section is shown, which spares other reports the lookup.
    FGoodsLvl = lookups()->GET_GoodsNumberLevel();
    s.panel->show();
    f->rowGGroup1->setVisible(Status[ieGoodsGroup1]);
  }
  RefreshGoodsGroupNextButton();
}

// The limits are read into the fields first and copied from there into the boxes, so the loaded
// values are still known after the user changes a box. The numbers pass through zeroIfEmpty on the
// way; the dates are handed over as they are.
void TMainFilter::FillDocumentData() {
  TfrmMainFilter* f = FForm_MainFilter;
  lookups()->GET_MIN_MAX_Documnet_Date(FStartDocDate, FEndDocDate);
  lookups()->GET_MIN_MAX_Documnet_Number(FStartDocNum, FEndDocNum);
  f->edSDocDate->SetDateValue(FStartDocDate);
  f->edEDocDate->SetDateValue(FEndDocDate);
  f->edSDocNum->SetValue(zeroIfEmpty(FStartDocNum));
  f->edEDocNum->SetValue(zeroIfEmpty(FEndDocNum));
}

// Works like FillDocumentData, for the invoice range.
void TMainFilter::FillFactoreData() {
  TfrmMainFilter* f = FForm_MainFilter;
  lookups()->GET_MIN_MAX_Factore_Date(FStartFactDate, FEndFactDate);
  lookups()->GET_MIN_MAX_Factore_Number(FStartFactNum, FEndFactNum);
  f->edSFactDate->SetDateValue(FStartFactDate);
  f->edEFactDate->SetDateValue(FEndFactDate);
  f->edSFactNum->SetValue(zeroIfEmpty(FStartFactNum));
  f->edEFactNum->SetValue(zeroIfEmpty(FEndFactNum));
}

// Works like FillDocumentData, for the cheque range: the date boxes take the Saresid limits and
// the number boxes the Row limits.
void TMainFilter::FillCheckDate() {
  TfrmMainFilter* f = FForm_MainFilter;
  lookups()->GET_MIN_MAX_Check_Saresid(FStartCheckSaresid, FEndCheckSaresid);
  lookups()->GET_MIN_MAX_Check_Row(FStartCheckRow, FEndCheckRow);
  f->edSCheckSaresid->SetDateValue(FStartCheckSaresid);
  f->edECheckSaresid->SetDateValue(FEndCheckSaresid);
  f->edSCheckRow->SetValue(zeroIfEmpty(FStartCheckRow));
  f->edECheckRow->SetValue(zeroIfEmpty(FEndCheckRow));
}

void TMainFilter::ApplySetting() {
  TfrmMainFilter* f = FForm_MainFilter;
  if (!FUserSetting_Set.isEmpty()) {
    // An existing settings window is reused, so a second set-up does not create another child of
    // the dialog.
    if (!FForm_Setting) FForm_Setting = new TfrmMainFilter_Setting(f);
    f->sbtnSetting->show();
    FForm_Setting->pnlCloseAction->setVisible(FUserSetting_Set.contains(usChangeCloseAction_ByUser));
  } else {
    // The pointer must become null here, because ShowSetting and a later set-up test it to see
    // whether the window exists.
    delete FForm_Setting;
    FForm_Setting = nullptr;
    f->sbtnSetting->hide();
  }
  // the wide voucher and invoice sections: two columns wide, date and number rows side by side
  const auto wide = [f](TFilterSectionId id) {
    TFilterSection& s = f->Section(id);
    const QMargins m = f->FlowLayout->itemMargins();
    // Makes a wide section take exactly the place of two normal ones, whose neighbouring margins
    // it has to bridge. With sections 200 wide and margins of 5 on each side, two normal ones take
    // 2 * 210 = 420; the wide one is 410 and its own margins bring it to 420.
    s.panel->setFixedWidth(m.left() + m.right() + 2 * TfrmMainFilter::kSectionWidth);
    // The cast is unchecked, so the info area of a wide section must use a box layout.
    auto* v = static_cast<QBoxLayout*>(s.info->layout());
    v->setDirection(QBoxLayout::RightToLeft);
    f->FlowLayout->setContentsMargins(f->FlowLayout->contentsMargins().left(), 0,
                                      f->FlowLayout->contentsMargins().right(),
                                      f->FlowLayout->contentsMargins().bottom());
  };
  if (FFilterSetting_Set.contains(fsMake_DocumentData_Wide)) wide(secDocument);
  if (FFilterSetting_Set.contains(fsMake_FactorData_Wide)) wide(secFactor);
}

void TMainFilter::ShowSetting() {
  if (!FForm_Setting) return;
  const bool offered = FUserSetting_Set.contains(usChangeCloseAction_ByUser);
  if (offered) FForm_Setting->SetCloseFilterAfterOk(bCloseFilterAfterOk);
  FForm_Setting->exec();
  // The choice is taken over only if the window was confirmed and the option was offered;
  // otherwise the current behaviour stays.
  if (FForm_Setting->bResult && offered) bCloseFilterAfterOk = FForm_Setting->CloseFilterAfterOk();
}

void TMainFilter::SetTitleCaption(const QString& ATitle) {
  FFilterTitle = ATitle;
  pnlHeader->setText(ATitle);
  FForm_MainFilter->setWindowTitle(ATitle);
}

// The colour is stored as well as painted, because ShowFilter falls back on it when it is called
// without a colour.
void TMainFilter::SetFilterColor(const QColor& AColor) {
  FFilterColor = AColor;
  FormStyle::setBackground(pnlHeader, AColor);
}

// Only records the wish; formShow carries it out when the dialog appears. While it is enabled,
// ShowFilter does not look for the first required section itself.
void TMainFilter::CustomFocus(TInputElemnt AValue, bool AEnable) {
  ieCustomFocus = AValue;
  bCustomFocus = AEnable;
}

// Installing a handler also stops OK from closing the dialog, so the handler runs with the dialog
// still open and has to close it if that is wanted. An empty handler restores the default, where
// OK closes and nothing else runs.
void TMainFilter::Change_OkButton_Program(TNotifyEvent Event) {
  if (Event && FForm_MainFilter) {
    bCloseFilterAfterOk = false;
    bIsOkProgramChanged = true;
    neOkProgram = std::move(Event);
  } else {
    bCloseFilterAfterOk = true;
    bIsOkProgramChanged = false;
    neOkProgram = nullptr;
  }
}

void TMainFilter::Change_HelpButton_Program(const QString& sCaption, TNotifyEvent Event, bool bEnable,
                                            bool bVisible) {
  QPushButton* b = FForm_MainFilter->btnHelp1;
  b->setText(sCaption);
  // Drops the earlier click connections to this object. Without it an old handler would still run
  // alongside the new one.
  b->disconnect(this);
  if (Event) connect(b, &QPushButton::clicked, this, [b, Event] { Event(b); });
  b->setVisible(bVisible);
  b->setEnabled(bEnable);
}

void TMainFilter::Set_HelpPopup_Program(const QString& sCaption, const QString& sName, const QKeySequence& scShortCut,
                                        TNotifyEvent Event, bool bEnable, bool bVisible) {
  auto* a = new QAction(sCaption, FForm_MainFilter);
  // The object name is the key by which Change_HelpPopup_Program finds the command later, so it
  // should be unique among the menu commands.
  a->setObjectName(sName);
  a->setShortcut(scShortCut);
  a->setShortcutContext(Qt::WindowShortcut);
  a->setEnabled(bEnable);
  // a hidden command keeps its key; it is only left out of the menu
  a->setProperty("menuVisible", bVisible);
  if (Event) connect(a, &QAction::triggered, this, [a, Event] { Event(a); });
  // Adding the action to the dialog is what makes its shortcut work there; the next call enters it
  // in the list of menu commands.
  FForm_MainFilter->addAction(a);
  FForm_MainFilter->AddMenuCommand(a);
}

// Changes the first command with the given name and leaves its caption and shortcut alone. A name
// that is not found changes nothing.
void TMainFilter::Change_HelpPopup_Program(const QString& sName, TNotifyEvent Event, bool bEnable, bool bVisible) {
  for (QAction* a : FForm_MainFilter->MenuCommands()) {
    if (a->objectName() != sName) continue;
    a->setProperty("menuVisible", bVisible);
    a->setEnabled(bEnable);
    a->disconnect(this);
    if (Event) connect(a, &QAction::triggered, this, [a, Event] { Event(a); });
    return;
  }
}


// ================================================================ layout

void TMainFilter::SetZoomSource(std::function<double()> f) { zoomSource() = std::move(f); }
// The given function takes the place of the search for a main window in MainWindowRect; passing an
// empty function brings the search back.
void TMainFilter::SetMainWindowSource(std::function<QRect()> f) { mainWindowSource() = std::move(f); }

double TMainFilter::CalculateZoom() {
  if (zoomSource()) return zoomSource()();
  const QScreen* s = QGuiApplication::primaryScreen();
  // 96 dots per inch counts as zoom 1, so a screen reporting 120 gives 1.25. Without a screen the
  // zoom is 1.
  return s ? s->logicalDotsPerInchX() / 96.0 : 1.0;
}

// Gives the area the dialog is sized and centred against: the frame of the first visible main
// window found, else the usable area of the primary screen, else a fixed 1024 by 768.
QRect TMainFilter::MainWindowRect() {
  if (mainWindowSource()) return mainWindowSource()();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w->frameGeometry();
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Measures how high the sections become at the dialog's present width. Since the width decides
// where lines wrap, it must be set before this is called.
int TMainFilter::flowContentHeight() const {
  TfrmMainFilter* f = FForm_MainFilter;
  // sizes cached by layouts of hidden windows do not follow shown and hidden rows
  for (QWidget* panel : f->FlowLayout->widgets()) {
    for (QWidget* w : panel->findChildren<QWidget*>()) w->updateGeometry();
    for (QLayout* l : panel->findChildren<QLayout*>()) l->invalidate();
    panel->updateGeometry();
  }
  f->FlowLayout->invalidate();
  const QMargins hm = f->pnlFlowHolder->layout()->contentsMargins();
  // Wrapping happens inside the margins of the holder, so they come off the width here and are
  // added to the height below. The width is kept at 1 or more.
  const int w = qMax(1, f->width() - hm.left() - hm.right());
  return f->FlowLayout->totalHeightForWidth(w) + hm.top() + hm.bottom();
}

// Gathers the measures of the elements in use, lets FilterLayout compute the widths from them and
// applies the result. It changes the width of the window; its height is set later by
// CheckHeight_ForScroll.
void TMainFilter::OrganizeScale() {
  TfrmMainFilter* f = FForm_MainFilter;
  // the option area first
  if (SectionInUse(secOptions)) {
    int h = 0;
    if (Status[ieCheckBox]) {
      const int items = f->chkOptions->count();
      f->chkOptions->setFixedHeight(items * TfrmMainFilter::kCheckItemHeight + 10);
      const QMargins m = f->chkOptions->contentsMargins();
      h = items * TfrmMainFilter::kCheckItemHeight + m.top() + m.bottom();
    }
    if (Status[ieCombo]) h += f->rowCombo->maximumHeight();
    f->lineOptions->setVisible(Status[ieCheckBox] && Status[ieCombo]);
    // Must happen before the loop below, which reads this height back through maximumHeight() as
    // the share of ieOptions.
    f->sboxOptions->setFixedHeight(h);
  }

  FilterLayout::TScaleInput in;
  in.zoom = CalculateZoom();
  in.mainWindowHeight = MainWindowRect().height();
  in.sectionHeaderHeight = TfrmMainFilter::kSectionHeaderHeight;
  in.sectionHeaderBottomMargin = 0;
  const int row = TfrmMainFilter::kRowHeight + 2 * TfrmMainFilter::kRowMargin;
  // The height comes from the number of rows the section is designed for, not from what is visible
  // now, so folding a section does not change the figure.
  const auto infoHeight = [&](TFilterSectionId id) {
    const QMargins m = f->Section(id).info->layout()->contentsMargins();
    return m.top() + m.bottom() + f->Section(id).designRows * row;
  };
  // The two elements of a pair share one section, so its height is counted for the first one met
  // and 0 for the second. With document number and date both in use, the list receives the section
  // height and 0, not the height twice.
  bool docDone = false, factDone = false, checkDone = false;
  for (int i = 0; i < kInputElemntCount; ++i) {
    if (!Status[i]) continue;
    const auto e = TInputElemnt(i);
    int part = 0;
    switch (e) {
      case ieDocumentNum:
      case ieDocumentDate:
        part = docDone ? 0 : infoHeight(secDocument);
        docDone = true;
        break;
      case ieFactorNum:
      case ieFactorDate:
        part = factDone ? 0 : infoHeight(secFactor);
        factDone = true;
        break;
      case ieCheckSaresid:
      case ieCheckRow:
        part = checkDone ? 0 : infoHeight(secCheck);
        checkDone = true;
        break;
      case ieOptions: part = f->sboxOptions->maximumHeight(); break;
      case ieRadioFirst: part = f->sboxRadioFirst->maximumHeight(); break;
      case ieRadioSecond: part = f->sboxRadioSecond->maximumHeight(); break;
      // A cascading section is counted in parts: its heading through the group entry, and one row
      // for each level in use.
      case ieGoodsGroup_All:
      case ieHesabCode_All: part = TfrmMainFilter::kSectionHeaderHeight; break;
      case ieGoodsGroup1:
      case ieGoodsGroup2:
      case ieGoodsGroup3:
      case ieHesabKol:
      case ieHesabMoeen:
      case ieHesabTaf1:
      case ieHesabTaf2: part = row; break;
      // These add no height of their own: the goods list sits on a separate tab, and the check
      // list and combo are already part of the options area measured above.
      case ieGoodsList:
      case ieCheckBox:
      case ieCombo: part = 0; break;
      default: part = infoHeight(SectionOf(e)); break;
    }
    // Elements not in use were skipped above, so the list holds one entry per element in use, in
    // ordinal order, and a shared section still appears as an entry of 0.
    in.elementPartHeights << part;
  }
  in.buttonStripHeight = TfrmMainFilter::kButtonStripHeight;
  in.headerHeight = TfrmMainFilter::kHeaderHeight;
  // The maximum width is read because it is the one setFixedWidth sets, as done for the wide
  // sections, and it is available even for a panel that has not been laid out yet.
  for (QWidget* panel : f->FlowLayout->widgets()) in.sectionPanelWidths << panel->maximumWidth();
  const QMargins im = f->FlowLayout->itemMargins();
  in.sectionMarginLeft = im.left();
  in.sectionMarginRight = im.right();
  const QMargins pad = f->FlowLayout->contentsMargins();
  in.flowPaddingLeft = pad.left();
  in.flowPaddingRight = pad.right();
  const QMargins hm = f->pnlFlowHolder->layout()->contentsMargins();
  in.flowMarginLeft = hm.left();
  in.flowMarginRight = hm.right();
  in.documentWide = FFilterSetting_Set.contains(fsMake_DocumentData_Wide);
  in.factorWide = FFilterSetting_Set.contains(fsMake_FactorData_Wide);
  in.goodsList = Status[ieGoodsList];
  in.expandedForScroll = bForm_Expanded_For_Scroll;

  const FilterLayout::TScaleResult r = FilterLayout::OrganizeScale(in);
  FColNum = r.colNum;
  MainWidthOfElemets = r.mainWidthOfElements;
  // The width is set twice on purpose: OrgenizeButton reads the window width, so the buttons are
  // placed for the width before the allowance, and only then does the window get its final width.
  f->setFixedWidth(r.widthBeforeAllowance);
  OrgenizeButton();
  f->setFixedWidth(r.formWidth);
}

void TMainFilter::OrgenizeButton() {
  TfrmMainFilter* f = FForm_MainFilter;
  // isHidden() tells whether the button itself was hidden, even while the window is not on screen;
  // isVisible() would be false then for a button that is going to show.
  const bool third = !f->btnHelp1->isHidden();
  const FilterLayout::TButtonPlaces p = FilterLayout::OrgenizeButton(
      f->width(), f->btnOK->width(), f->btnCancel->width(), f->btnHelp1->width(), third);
  // Centres the row of buttons in the strip by the height of OK: a button 30 high in a strip of 50
  // sits at 10. The other two use the same y.
  const int y = (TfrmMainFilter::kButtonStripHeight - f->btnOK->height()) / 2;
  // left to right: back, OK, third
  f->btnCancel->move(p.back, y);
  f->btnOK->move(p.ok, y);
  f->btnHelp1->move(p.third, y);
}

namespace {
// The window's height when it sizes itself to its content.
void fitHeight(TfrmMainFilter* f, int contentHeight) {
  f->pnlContent->setFixedHeight(contentHeight);
  // The content must be given without header and button strip, because both are added here.
  f->setFixedHeight(TfrmMainFilter::kHeaderHeight + contentHeight + TfrmMainFilter::kButtonStripHeight);
}
}  // namespace

// Decides between showing everything and scrolling, then sets the heights from the inside out:
// scroll area, tab control if there is one, content, window. It needs the width that OrganizeScale
// has set.
void TMainFilter::CheckHeight_ForScroll() {
  TfrmMainFilter* f = FForm_MainFilter;
  const int mainH = MainWindowRect().height();
  const int flowH = flowContentHeight();
  const FilterLayout::TScrollFit fit =
      FilterLayout::CheckHeight_ForScroll(mainH, flowH, TfrmMainFilter::kHeaderHeight,
                                          TfrmMainFilter::kButtonStripHeight, bForm_Expanded_For_Scroll,
                                          CalculateZoom());
  if (fit.widthDelta) f->setFixedWidth(f->width() + fit.widthDelta);
  // Remembered between calls and handed back to the calculation next time, so that it knows
  // whether the width has already been enlarged for the scroll bar.
  bForm_Expanded_For_Scroll = fit.expandedAfter;
  f->sboxInputs->setVerticalScrollBarPolicy(fit.scrollMode ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Without scrolling the height is measured again rather than taken from flowH, because the width
  // may just have changed and sections can wrap differently.
  const int scrollH = fit.scrollMode ? qMax(1, fit.scrollHeight) : flowContentHeight();
  f->sboxInputs->setFixedHeight(scrollH);
  int content = scrollH;
  if (f->TabsInUse()) {
    // the page control: the flow plus its own frame
    const int frame = f->PageControl->tabBar()->sizeHint().height() + 6;
    f->PageControl->setFixedHeight(scrollH + frame);
    content = scrollH + frame;
  }
  fitHeight(f, content);
}

void TMainFilter::PutFormCenter(bool bResize) {
  TfrmMainFilter* f = FForm_MainFilter;
  // Resizing comes before the position is computed, since centring uses the final height and
  // width.
  if (bResize) CheckHeight_ForScroll();
  const QRect main = MainWindowRect();
  const int top = FilterLayout::CenteredTop(main.height(), f->height());
  // The position is relative to the main window and then shifted by its origin: a main window at x
  // 100 and 1000 wide puts a dialog 400 wide at 100 + 300 = 400.
  const int left = main.x() + (main.width() - f->width()) / 2;
  f->move(left, main.y() + top);
}

void TMainFilter::formShow() {
  TfrmMainFilter* f = FForm_MainFilter;
  // Places the window at its current size first. The second call below then fits the height and
  // centres again, which has to follow OrganizeScale because the height depends on the width set
  // there.
  PutFormCenter(false);
  OrganizeScale();
  // the window sizes itself to its content, scrolling when the content is too high
  PutFormCenter(true);
  // A requested element gets the focus first. Otherwise OK gets it, so that Enter accepts the
  // filter at once, except when the tabs are in use; then the focus is left alone.
  if (bCustomFocus) FocusOnItem(ieCustomFocus);
  else if (!f->TabsInUse()) f->btnOK->setFocus(Qt::OtherFocusReason);
}

// ================================================================ showing and OK

QColor TMainFilter::MakeColorLighter(const QColor& AColor, int APercent) {
  // Scales a channel by the percentage and caps it at 255: with 30 percent, 100 becomes 130 and
  // 200 becomes 255 instead of 260. A channel of 0 stays 0, so black is not lightened.
  const auto ch = [APercent](int v) {
    const double x = std::nearbyint(v * (1.0 + APercent / 100.0));  // halves to even, as Round does
    return int(qMin(255.0, x));
  };
  return QColor(ch(AColor.red()), ch(AColor.green()), ch(AColor.blue()));
}

// The search starts at the control itself, so a widget counts as a child of itself; a null control
// gives false.
bool TMainFilter::IsControlChildOf(const QWidget* AControl, const QWidget* AParent) {
  for (const QWidget* w = AControl; w; w = w->parentWidget())
    if (w == AParent) return true;
  return false;
}

// Shows the dialog and returns when it is closed, with true if OK was accepted. Title and colour
// apply to this showing only; when they are left out, the ones stored by OrganizeFilterInputs are
// used.
bool TMainFilter::ShowFilter(const QString& AHeaderTitle, const QColor& AHeaderColor) {
  TfrmMainFilter* f = FForm_MainFilter;
  if (!FFilterSetting_Set.contains(fsDoNotFocusOn_CantEmptyInputSet) && !bCustomFocus) {
    // the first required section that the report shows
    for (TInputElemnt e : FCantEmptyInput_Set)
      if (Status[e]) {
        // This also switches the custom focus on, so later showings keep this element and do not
        // search again.
        CustomFocus(e, true);
        break;
      }
  }
  // An invalid colour and plain black both count as not given, the same rule as in
  // OrganizeFilterInputs.
  const bool colourGiven = AHeaderColor.isValid() && AHeaderColor.rgb() != QColor(Qt::black).rgb();
  QColor header = colourGiven ? AHeaderColor : FFilterColor;
  // From the second showing on, the stored colour is used 30 percent lighter, unless the caller
  // passes one. The counter goes up only after this test, so the first showing has the full
  // colour.
  if (!colourGiven && FDisplay_CountAll >= 1) header = MakeColorLighter(FFilterColor, 30);
  FormStyle::setBackground(pnlHeader, header);
  pnlHeader->setText(AHeaderTitle.isEmpty() ? FFilterTitle : AHeaderTitle);
  RefreshGoodsGroupNextButton();
  RefreshHesabNextButton();
  ++FDisplay_CountAll;
  f->exec();
  // Counted by the flag that btnOKClick sets after a passed check, not by the return value of
  // exec().
  if (f->bResult) ++FDisplay_CountOK;
  else ++FDisplay_CountCancel;
  return f->bResult;
}

bool TMainFilter::IsFormFilterVisible() const { return FForm_MainFilter && FForm_MainFilter->isVisible(); }

void TMainFilter::btnOKClick() {
  TfrmMainFilter* f = FForm_MainFilter;
  // A failed check leaves the dialog open with its message shown and the result untouched.
  if (!CheckEmptyInput()) return;
  f->bResult = true;
  // accept() only ends the modal loop; exec() returns after this handler is done. A custom program
  // on the next line therefore runs before ShowFilter returns to the report, with the dialog
  // already hidden if closing is on.
  if (bCloseFilterAfterOk) f->accept();
  if (bIsOkProgramChanged && neOkProgram) neOkProgram(f->btnOK);
}

// Checks in two passes: first that the required sections are filled, then that the ranges in use
// are in order. The first failure shows one message, puts the focus on the field to correct and
// ends the check.
bool TMainFilter::CheckEmptyInput() {
  TfrmMainFilter* f = FForm_MainFilter;
  const auto fail = [&](const QString& msg, QWidget* focus) {
    // The first tab must come to the front before the focus is set, because a control on a hidden
    // page cannot take it. The result is false throughout, so callers can return the call
    // directly.
    bringFirstTab();
    error(msg);
    focusIfCan(focus);
    return false;
  };
  // an empty box shows the date box's own message first
  const auto datesOk = [](TEditDate2* a, TEditDate2* b) { return a->IsCorrectValue(true) && b->IsCorrectValue(true); };
  // Shared by the checks below as scratch variables; the getters fill them again before they are
  // tested.
  QString a, b, c, d, n;
  // 1. required sections, in element order (only those the report shows)
  for (TInputElemnt e : FCantEmptyInput_Set) {
    if (!Status[e]) continue;
    switch (e) {
      case ieDocumentNum:
        // For number ranges only the upper end decides: a range from 0 to 500 passes, while an
        // upper end equal to kZero is refused even if the lower end is filled.
        GetDocNumber(a, b);
        if (b == kZero) return fail(QStringLiteral("شماره سند را به درستی وارد کنید!"), f->edSDocNum);
        break;
      case ieDocumentDate:
        if (!datesOk(f->edSDocDate, f->edEDocDate))
          return fail(QStringLiteral("لطفا ساختار تاریخ سند را بدرستی وارد کنید!"), f->edSDocDate);
        break;
      case ieFactorNum:
        GetFactNumber(a, b);
        if (b == kZero) return fail(QStringLiteral("شماره فاکتور را به درستی وارد کنید!"), f->edSFactNum);
        break;
      case ieFactorDate:
        if (!datesOk(f->edSFactDate, f->edEFactDate))
          return fail(QStringLiteral("لطفا ساختار تاریخ فاکتور را بدرستی وارد کنید!"), f->edSFactDate);
        break;
      case ieGoods:
        GetGoods(a, n);
        if (a == kZero) return fail(QStringLiteral("کالـا را انتخاب کنید!"), f->pnlGoods);
        break;
      case ieStore:
        GetStore(a, n);
        if (a == kZero) return fail(QStringLiteral("انبارخود را مشخص کنید!"), f->pnlStore);
        break;
      case ieUser:
        GetUser(a, n);
        if (a == kZero) return fail(QStringLiteral("کاربر خود را مشخص کنید!"), f->pnlUser);
        break;
      case ieCostCenter:
        GetCost(a, n);
        if (a == kZero) return fail(QStringLiteral("مرکز هزینه را مشخص کنید!"), f->pnlCost);
        break;
      case ieFactorKind:
        // Both codes are needed here, so one of them being kZero is enough to refuse the entry.
        GetFactKind(a, b, n);
        if (a == kZero || b == kZero) return fail(QStringLiteral("نوع فاکتور را انتخاب کنید!"), f->pnlFactKind);
        break;
      case ieMarketer:
        GetMarketer(a, n);
        if (a == kZero) return fail(QStringLiteral("یک بازاریاب انتخاب کنید!"), f->pnlMarketer);
        break;
      case ieAccount:
        // An account may be given at any depth: the check fails only when all four codes are
        // kZero. The seller check below follows the same rule.
        GetAccount(a, b, c, d, n);
        if (a == kZero && b == kZero && c == kZero && d == kZero)
          return fail(QStringLiteral("یک حساب مشخص کنید!"), f->codeAccount);
        break;
      case ieTruck:
        GetTruck(a, n);
        if (a == kZero) return fail(QStringLiteral("یک حساب کامیون تعیین کنید!"), f->pnlTruck);
        break;
      case ieDate:
        if (!datesOk(f->edSDate, f->edEDate))
          return fail(QStringLiteral("لطفا ساختار تاریخ را بدرستی وارد کنید!"), f->edSDate);
        break;
      case ieSeller:
        GetSeller(a, b, c, d, n);
        if (a == kZero && b == kZero && c == kZero && d == kZero)
          return fail(QStringLiteral("یک حساب فروشنده مشخص کنید!"), f->codeSeller);
        break;
      case ieHesabFloatAcc:
        GetHesabFloatAcc(a, n);
        if (a == kZero) return fail(QStringLiteral("حساب شناور خود را مشخص کنید!"), f->pnlHesabFloatAcc);
        break;
      case ieComment:
        GetComment(a);
        if (a.isEmpty()) return fail(QStringLiteral("توضیحات تعیین کنید!"), f->edComment);
        break;
      case ieCheckSaresid:
        if (!datesOk(f->edSCheckSaresid, f->edECheckSaresid))
          return fail(QStringLiteral("لطفا ساختار تاریخ سررسید چک را بدرستی وارد کنید!"), f->edSCheckSaresid);
        break;
      case ieCheckRow:
        GetCheckRow(a, b);
        if (b == kZero) return fail(QStringLiteral("ردیف چک را به درستی وارد کنید!"), f->edSCheckRow);
        break;
      default:
        break;
    }
  }

  // 2. ranges of the sections in use
  const auto dateRange = [&](TEditDate2* s, TEditDate2* e, const QString& badStart, const QString& badEnd,
                             const QString& order, bool focusStartOnOrder) {
    // An empty end means an open range and passes. The format is checked only for filled boxes,
    // and the order only when both are filled; equal dates are accepted.
    const bool sEmpty = s->IsDateEmpty(), eEmpty = e->IsDateEmpty();
    if (!sEmpty && !s->IsCorrectValue(false)) return fail(badStart, s);
    if (!eEmpty && !e->IsCorrectValue(false)) return fail(badEnd, e);
    if (!sEmpty && !eEmpty && dateNumber(e->GetDateValue()) < dateNumber(s->GetDateValue()))
      return fail(order, focusStartOnOrder ? s : e);
    return true;
  };
  if (SectionInUse(secFactor) &&
      !dateRange(f->edSFactDate, f->edEFactDate, QStringLiteral("فرمت تاریخ شروع فاکتور صحیح نمی باشد!"),
                 QStringLiteral("فرمت تاریخ پایان فاکتور صحیح نمی باشد!"),
                 QStringLiteral("تاریخ فاکتور پایانی نمیتواند کوچکتر از تاریخ فاکتور ابتدایی باشد!"), false))
    return false;
  if (SectionInUse(secDocument) &&
      !dateRange(f->edSDocDate, f->edEDocDate, QStringLiteral("فرمت تاریخ شروع سند صحیح نمی باشد!"),
                 QStringLiteral("فرمت تاریخ پایان سند صحیح نمی باشد!"),
                 QStringLiteral("تاریخ سند پایانی نمیتواند کوچکتر از تاریخ سند ابتدایی باشد!"), false))
    return false;
  if (SectionInUse(secCheck) &&
      !dateRange(f->edSCheckSaresid, f->edECheckSaresid,
                 QStringLiteral("فرمت تاریخ شروع سررسید چک صحیح نمی باشد!"),
                 QStringLiteral("فرمت تاریخ پایان سررسید چک صحیح نمی باشد!"),
                 QStringLiteral("تاریخ سررسید چک پایانی نمیتواند کوچکتر از تاریخ سررسید چک ابتدایی باشد!"), false))
    return false;
  if (SectionInUse(secDate) &&
      !dateRange(f->edSDate, f->edEDate, QStringLiteral("فرمت تاریخ شروع صحیح نمی باشد!"),
                 QStringLiteral("فرمت تاریخ پایان صحیح نمی باشد!"),
                 QStringLiteral("تاریخ پایانی نمیتواند کوچکتر از تاریخ ابتدایی باشد!"), true))
    return false;
  // Compares as numbers, because as text "9" would come after "10". Text that is not a whole
  // number counts as 0.
  const auto number = [](const QString& v) { return v.trimmed().toLongLong(); };
  // The number ranges follow the date ranges, so when both are wrong the user sees the date
  // message first. Equal numbers pass.
  if (SectionInUse(secFactor)) {
    // Runs even when the check then passes, so the first tab is in front after it.
    bringFirstTab();
    GetFactNumber(a, b);
    if (number(b) < number(a))
      return fail(QStringLiteral("شماره فاکتور پایانی نمیتواند کوچکتر از شماره فاکتور ابتدایی باشد!"), f->edEFactNum);
  }
  if (SectionInUse(secNumber)) {
    bringFirstTab();
    GetNumber(a, b);
    if (number(b) < number(a)) return fail(QStringLiteral("تعداد نخست از تعداد پایانی نباید بزرگتر باشد!"), f->edENumber);
  }
  if (SectionInUse(secDocument)) {
    bringFirstTab();
    GetDocNumber(a, b);
    if (number(b) < number(a))
      return fail(QStringLiteral("شماره سند پایانی نمیتواند کوچکتر از شماره سند ابتدایی باشد!"), f->edEDocNum);
  }
  if (SectionInUse(secMoney)) {
    bringFirstTab();
    GetMoney(a, b);
    // Amounts are compared without grouping commas and rounded to whole units: "1,250" is read as
    // 1250, and 100.4 against 100.2 counts as equal. Text that cannot be parsed becomes a default
    // Money value.
    const auto whole = [](const QString& v) {
      Money m;
      QString t = v;
      t.remove(QLatin1Char(','));
      return Money::tryParse(t.trimmed(), &m) ? m.rounded(0) : Money();
    };
    if (whole(a) > whole(b)) return fail(QStringLiteral("مبلغ انتهایی نباید از مبلغ ابتدایی کوچکتر باشد!!"), f->edEMoney);
  }
  return true;
}


// ================================================================ waiting and progress

void TMainFilter::ShowWaiting(QWidget* AOwner, bool AShowModal, const QString& ACaption) {
  // Only one waiting window exists at a time, so an earlier one is replaced; deleting a null
  // pointer does nothing.
  delete FForm_Waiting;
  FForm_Waiting = new TfrmWaiting(AOwner ? AOwner : FForm_MainFilter);
  FForm_Waiting->sMSG = ACaption;
  // The modal form returns only when the window is closed. A caller that wants to work while the
  // message is shown passes false, and the window is painted at once because a busy caller would
  // not let it paint later.
  if (AShowModal) FForm_Waiting->exec();
  else FForm_Waiting->ShowAndPaint();
}

void TMainFilter::CloseWaiting() {
  // The pause comes before the test, so it holds up the calling thread for 100 ms even when no
  // waiting window is open.
  QThread::msleep(100);
  if (!FForm_Waiting) return;
  FForm_Waiting->hide();
  delete FForm_Waiting;
  FForm_Waiting = nullptr;
}

// Each call starts with a new window and replaces one still open, so progress does not carry over
// from an earlier task.
void TMainFilter::ShowProgress(int iMin, int iMax, const QString& sTitle) {
  delete FForm_ProgBar;
  FForm_ProgBar = new TfrmProgressBar(FForm_MainFilter);
  FForm_ProgBar->ProgBarMain->setRange(iMin, iMax);
  FForm_ProgBar->SetTitle(sTitle);
  FForm_ProgBar->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  FForm_ProgBar->ShowAndPaint();
}

// The argument is a distance to add, not a new position. Without a progress window the call does
// nothing, so work code may report steps unconditionally.
void TMainFilter::UpdateProgress(int iNumStep) {
  if (!FForm_ProgBar) return;
  FForm_ProgBar->SetProgress(FForm_ProgBar->Progress() + iNumStep);
}

void TMainFilter::AutoGrowProgress(int iMiliSecond, int iGrowPercent) {
  if (!FForm_ProgBar || iGrowPercent <= 0) return;
  // A larger percentage means fewer steps: a maximum of 100 with 200 percent gives 50 steps. With
  // 1005 ms the pause is then 1000 / 50 = 20 ms per step. The calling thread is held for the whole
  // time.
  const int count = int(std::floor(double(FForm_ProgBar->ProgBarMain->maximum()) / iGrowPercent * 100));
  if (count <= 0) return;
  const int pause = int(std::ceil((iMiliSecond - 5) / double(count)));
  // a full gauge takes no further steps
  for (int i = 0; i < count && FForm_ProgBar->Progress() < FForm_ProgBar->ProgBarMain->maximum(); ++i) {
    FForm_ProgBar->StepIt();
    // A time of 5 ms or less gives no positive pause, and the steps then run without waiting.
    if (pause > 0) QThread::msleep(pause);
  }
}

void TMainFilter::CloseProgress() {
  if (!FForm_ProgBar) return;
  // Fills the gauge before the window goes, whatever position it had reached.
  FForm_ProgBar->SetProgress(FForm_ProgBar->ProgBarMain->maximum());
  FForm_ProgBar->hide();
  delete FForm_ProgBar;
  // UpdateProgress, AutoGrowProgress and a second CloseProgress test this pointer, so it must not
  // keep the deleted window.
  FForm_ProgBar = nullptr;
}

