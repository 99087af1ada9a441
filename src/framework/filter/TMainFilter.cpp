#include "filter/TMainFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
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
#include "core/TextSearch.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/TDMMain.h"
#include "dialogs/TfrmProgressBar.h"
#include "dialogs/TfrmWaiting.h"
#include "filter/FilterLayout.h"
#include "filter/Pickers.h"
#include "filter/TFlowLayout.h"
#include "filter/TRadioGroup.h"
#include "filter/TfrmSearchAccounts.h"
#include "filter/TfrmSearchFactKinds.h"
#include "filter/TfrmSearchFloatAcc.h"
#include "filter/TfrmSearchGroupGoods.h"
#include "filter/TfrmSearchUser.h"
#include "forms/FormStyle.h"
#include "forms/TfrmSearchCost.h"
#include "forms/TfrmSearchStore.h"
#include "lookups/TMainMethods.h"

namespace {

const QString kZero = QStringLiteral("0");

QString zeroIfEmpty(const QString& s) { return s.isEmpty() ? kZero : s; }
bool unset(const QString& code) { return code.isEmpty() || code == kZero; }

// Calls a function on key presses of one widget.
class KeyFilter : public QObject {
 public:
  KeyFilter(QObject* parent, std::function<bool(QKeyEvent*)> f) : QObject(parent), m_f(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::KeyPress && m_f(static_cast<QKeyEvent*>(e));
  }

 private:
  std::function<bool(QKeyEvent*)> m_f;
};

// Selected cells of the goods grid in the colours of chosen and other rows.
class TickDelegate : public QStyledItemDelegate {
 public:
  TickDelegate(QObject* parent, std::function<bool(int)> ticked)
      : QStyledItemDelegate(parent), m_ticked(std::move(ticked)) {}
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    if (o->state & QStyle::State_Selected) {
      const QColor c = m_ticked(i.row()) ? QColor(0x37, 0x9B, 0xFF) : QColor(0x6F, 0xB7, 0xFF);
      for (auto g : {QPalette::Active, QPalette::Inactive}) o->palette.setColor(g, QPalette::Highlight, c);
    }
  }

 private:
  std::function<bool(int)> m_ticked;
};

std::function<double()>& zoomSource() {
  static std::function<double()> f;
  return f;
}
std::function<QRect()>& mainWindowSource() {
  static std::function<QRect()> f;
  return f;
}

// The lookups behind the primary values: the program's instance, or one made
// for the call where start-up made none.
class Lookups {
 public:
  Lookups() : m_own(Main_MethodsOBJ ? nullptr : new TMainMethods) {}
  TMainMethods* operator->() { return m_own ? m_own.get() : Main_MethodsOBJ; }

 private:
  std::unique_ptr<TMainMethods> m_own;
};
Lookups lookups() { return Lookups(); }

QString today() {
  TDateCls d;
  return d.GetTodayShamsiDate();
}

// "YYYY/MM/DD" as the number YYYYMMDD.
qint64 dateNumber(const QString& d) { return QString(d).remove(QLatin1Char('/')).toLongLong(); }

}  // namespace

// ================================================================ life cycle

TMainFilter::TMainFilter(QObject* AOwner) : QObject(AOwner) {
  MyParent = AOwner;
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
  delete FForm_Waiting;
  delete FForm_ProgBar;
  delete FForm_Setting;
  delete FForm_MainFilter;
}

void TMainFilter::wireDialog() {
  TfrmMainFilter* f = FForm_MainFilter;
  f->OnOK = [this] { btnOKClick(); };
  f->OnShow = [this] { formShow(); };
  for (TFilterSection& s : f->Sections) {
    if (!s.fold) continue;
    const TFilterSectionId id = s.id;
    connect(s.fold, &QPushButton::clicked, this, [this, id] {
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
  f->DBGridGoods->setItemDelegate(new TickDelegate(f->DBGridGoods, [this](int viewRow) {
    return IsGoodsRowTicked(FForm_MainFilter->DBGridGoods->Model()->datasetRow(viewRow));
  }));
}

void TMainFilter::error(const QString& text) { GUI.Alarm(text, ErrorMsg); }

// ================================================================ set-up

TFilterSectionId TMainFilter::SectionOf(TInputElemnt e) {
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
  return secReceipt;
}

bool TMainFilter::SectionInUse(TFilterSectionId id) const {
  for (int i = 0; i < kInputElemntCount; ++i) {
    const auto e = TInputElemnt(i);
    if (Status[i] && e != ieGoodsList && SectionOf(e) == id) return true;
  }
  return false;
}

void TMainFilter::OrganizeFilterInputs(const QString& ATitle, TSetInputElemnt SetInputs,
                                       TSetInputElemnt SetErrorIfEmpty, TSetFilterSetting SetFilterSetting,
                                       TSetUserSetting SetUserSetting, const QColor& AColor) {
  FFilterSetting_Set = SetFilterSetting;
  FUserSetting_Set = SetUserSetting;
  FCantEmptyInput_Set = SetErrorIfEmpty;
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
  setupAccountLevels();
  // 5: the others show exactly when in use
  for (TFilterSectionId id : {secAccount, secSeller, secGoods, secCost, secDate, secFloatAcc, secMarketer, secMoney,
                              secTruck, secUser, secStore, secComment, secFactKind, secOptions, secRadioFirst,
                              secRadioSecond, secNumber})
    f->Section(id).panel->setVisible(SectionInUse(id));
  f->chkOptions->setVisible(Status[ieCheckBox]);
  f->rowCombo->setVisible(Status[ieCombo]);
  f->Section(secReceipt).panel->hide();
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
  for (auto [id, e] : singles) paint(f->Section(id).info, r.contains(e));
  paint(f->chkOptions, r.contains(ieCheckBox));
  paint(f->rowCombo, r.contains(ieCombo));
  paint(f->Section(secRadioFirst).panel, r.contains(ieRadioFirst));
  paint(f->Section(secRadioSecond).panel, r.contains(ieRadioSecond));
}

void TMainFilter::setupAccountLevels() {
  TfrmMainFilter* f = FForm_MainFilter;
  TFilterSection& s = f->Section(secHesabLevels);
  s.panel->hide();
  for (QWidget* row : {f->rowKol, f->rowMoeen, f->rowTaf1, f->rowFloatAcc}) row->hide();
  FoldSection(secHesabLevels, false, false);
  const bool shown = Status[ieHesabKol] || Status[ieHesabMoeen] || Status[ieHesabTaf1] || Status[ieHesabTaf2] ||
                     Status[ieHesabCode_All];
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
  const bool shown = Status[ieGoodsGroup1] || Status[ieGoodsGroup2] || Status[ieGoodsGroup3];
  Status[ieGoodsGroup_All] = shown;
  if (shown) {
    FGoodsLvl = lookups()->GET_GoodsNumberLevel();
    s.panel->show();
    f->rowGGroup1->setVisible(Status[ieGoodsGroup1]);
  }
  RefreshGoodsGroupNextButton();
}

void TMainFilter::FillDocumentData() {
  TfrmMainFilter* f = FForm_MainFilter;
  lookups()->GET_MIN_MAX_Documnet_Date(FStartDocDate, FEndDocDate);
  lookups()->GET_MIN_MAX_Documnet_Number(FStartDocNum, FEndDocNum);
  f->edSDocDate->SetDateValue(FStartDocDate);
  f->edEDocDate->SetDateValue(FEndDocDate);
  f->edSDocNum->SetValue(zeroIfEmpty(FStartDocNum));
  f->edEDocNum->SetValue(zeroIfEmpty(FEndDocNum));
}

void TMainFilter::FillFactoreData() {
  TfrmMainFilter* f = FForm_MainFilter;
  lookups()->GET_MIN_MAX_Factore_Date(FStartFactDate, FEndFactDate);
  lookups()->GET_MIN_MAX_Factore_Number(FStartFactNum, FEndFactNum);
  f->edSFactDate->SetDateValue(FStartFactDate);
  f->edEFactDate->SetDateValue(FEndFactDate);
  f->edSFactNum->SetValue(zeroIfEmpty(FStartFactNum));
  f->edEFactNum->SetValue(zeroIfEmpty(FEndFactNum));
}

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
    if (!FForm_Setting) FForm_Setting = new TfrmMainFilter_Setting(f);
    f->sbtnSetting->show();
    FForm_Setting->pnlCloseAction->setVisible(FUserSetting_Set.contains(usChangeCloseAction_ByUser));
  } else {
    delete FForm_Setting;
    FForm_Setting = nullptr;
    f->sbtnSetting->hide();
  }
  // the wide voucher and invoice sections: two columns wide, date and number rows side by side
  const auto wide = [f](TFilterSectionId id) {
    TFilterSection& s = f->Section(id);
    const QMargins m = f->FlowLayout->itemMargins();
    s.panel->setFixedWidth(m.left() + m.right() + 2 * TfrmMainFilter::kSectionWidth);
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
  if (FForm_Setting->bResult && offered) bCloseFilterAfterOk = FForm_Setting->CloseFilterAfterOk();
}

void TMainFilter::SetTitleCaption(const QString& ATitle) {
  FFilterTitle = ATitle;
  pnlHeader->setText(ATitle);
  FForm_MainFilter->setWindowTitle(ATitle);
}

void TMainFilter::SetFilterColor(const QColor& AColor) {
  FFilterColor = AColor;
  FormStyle::setBackground(pnlHeader, AColor);
}

void TMainFilter::CustomFocus(TInputElemnt AValue, bool AEnable) {
  ieCustomFocus = AValue;
  bCustomFocus = AEnable;
}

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
  b->disconnect(this);
  if (Event) connect(b, &QPushButton::clicked, this, [b, Event] { Event(b); });
  b->setVisible(bVisible);
  b->setEnabled(bEnable);
}

void TMainFilter::Set_HelpPopup_Program(const QString& sCaption, const QString& sName, const QKeySequence& scShortCut,
                                        TNotifyEvent Event, bool bEnable, bool bVisible) {
  auto* a = new QAction(sCaption, FForm_MainFilter);
  a->setObjectName(sName);
  a->setShortcut(scShortCut);
  a->setShortcutContext(Qt::WindowShortcut);
  a->setEnabled(bEnable);
  // a hidden command keeps its key; it is only left out of the menu
  a->setProperty("menuVisible", bVisible);
  if (Event) connect(a, &QAction::triggered, this, [a, Event] { Event(a); });
  FForm_MainFilter->addAction(a);
  FForm_MainFilter->AddMenuCommand(a);
}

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

// ================================================================ sections

void TMainFilter::setTitle(TFilterSection& s, const QString& text, const QColor& color) {
  s.title->setText(text);
  FormStyle::setTextColor(s.title, color);
}

void TMainFilter::ChangeVisibility(TInputElemnt ieElement, bool bVisible, bool bAlways) {
  if (!Status[ieElement]) return;
  TfrmMainFilter* f = FForm_MainFilter;
  const auto applySection = [&](TFilterSectionId id) {
    TFilterSection& s = f->Section(id);
    s.panel->setVisible(bVisible || bAlways);
    s.info->setVisible(bVisible);
    s.header->setVisible(bVisible);
    if (!s.fold) return;
    if (bVisible && bAlways) {
      s.fold->hide();
      FormStyle::setTextColor(s.title, Qt::black);
    } else {
      s.fold->show();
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
      QWidget* rows[] = {f->rowKol, f->rowMoeen, f->rowTaf1, f->rowFloatAcc};
      rows[ieElement - ieHesabKol]->setVisible(bVisible);
      applySection(secHesabLevels);
      RefreshHesabNextButton();
      return;
    }
    case ieGoodsGroup1: f->rowGGroup1->setVisible(bVisible); return;
    case ieGoodsGroup2:
      if (FGoodsLvl >= 3) f->rowGGroup2->setVisible(bVisible);
      return;
    case ieGoodsGroup3:
      if (FGoodsLvl >= 4) f->rowGGroup3->setVisible(bVisible);
      return;
    case ieGoodsGroup_All:
      applySection(secGoodsGroup);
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
      fixed->setVisible(bAlways);
      f->Section(id).title->setVisible(!bAlways);
      return;
    }
    case ieGoodsList:
      if (bVisible) BuildGoodsListTab();
      else RemoveGoodsListTab();
      return;
    default:
      applySection(SectionOf(ieElement));
      return;
  }
}

void TMainFilter::ChangeOrdering(const QList<TInputElemnt>& Values) {
  for (int i = 0; i < Values.size(); ++i)
    FForm_MainFilter->FlowLayout->moveWidget(FForm_MainFilter->Section(SectionOf(Values[i])).panel, i);
  rebuildTabOrder();
}

void TMainFilter::rebuildTabOrder() {
  TfrmMainFilter* f = FForm_MainFilter;
  QWidget* prev = nullptr;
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
      for (QWidget* p = w->parentWidget(); p && p != panel && !inner; p = p->parentWidget()) inner = takesTab(p);
      if (!inner) chain(w);
    }
  chain(f->btnCancel);
  chain(f->btnOK);
  chain(f->btnHelp1);
}

void TMainFilter::bringFirstTab() {
  if (FForm_MainFilter->TabsInUse()) FForm_MainFilter->PageControl->setCurrentIndex(0);
}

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
    case ieGoodsList:
    case ieCombo:
      return;
    default: part = f->Section(SectionOf(Value)).info; break;
  }
  part->setEnabled(bEnable);
}

void TMainFilter::focusIfCan(QWidget* w) {
  if (!w || !w->isEnabled() || !w->isVisibleTo(FForm_MainFilter)) return;
  if (auto* d = qobject_cast<TEditDate2*>(w)) {
    d->SetFocus();
    return;
  }
  if (auto* p = qobject_cast<TTolvanePNLValue*>(w)) w = p->edValue;
  if (auto* c = qobject_cast<TTolvaneCoding*>(w)) w = c->edKolCode;
  if (auto* rg = qobject_cast<TRadioGroup*>(w)) {
    const int i = rg->ItemIndex();
    w = rg->Button(i >= 0 ? i : 0);
    if (!w) return;
  }
  if (!w->isEnabled() || !w->isVisibleTo(FForm_MainFilter)) return;
  w->setFocus(Qt::OtherFocusReason);
}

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

void TMainFilter::FillCheckBox(const QStringList& slTextList) {
  QListWidget* l = FForm_MainFilter->chkOptions;
  for (const QString& t : slTextList) {
    auto* it = new QListWidgetItem(t, l);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    it->setSizeHint(QSize(0, TfrmMainFilter::kCheckItemHeight));
  }
  FForm_MainFilter->sboxOptions->setFixedHeight(l->count() * TfrmMainFilter::kCheckItemHeight + 25);
}

void TMainFilter::FillComboBox(const QStringList& slTextList, const QString& sTitleCombo) {
  TfrmMainFilter* f = FForm_MainFilter;
  if (!sTitleCombo.isEmpty()) f->lblCombo->setText(sTitleCombo + QStringLiteral(":"));
  const int w = f->lblCombo->sizeHint().width();
  f->lblCombo->setContentsMargins(0, 0, w > 104 ? 0 : 104 - w, 0);
  f->cmbOptions->addItems(slTextList);
  if (f->cmbOptions->count() > 0) f->cmbOptions->setCurrentIndex(0);
}

namespace {
void fillRadio(TMainFilter& mf, TfrmMainFilter* f, TFilterSectionId id, TRadioGroup* rg, QLabel* fixed,
               QScrollArea* box, const QStringList& items, int rows, int cols, const QString& title, int def,
               int fontSize) {
  QFont font = rg->font();
  font.setPixelSize(qMax(1, fontSize));
  rg->setFont(font);
  rg->AddItems(items);
  TFilterSection& s = f->Section(id);
  s.caption = title;
  s.openText = QStringLiteral("مخفی کردن ") + title;
  s.closedText = QStringLiteral("نمایش ") + title;
  fixed->setText(title);
  s.title->setText(s.closedText);
  const bool goodsList = mf.Status[ieGoodsList];
  fixed->setVisible(goodsList);
  s.title->setVisible(!goodsList);
  rg->SetColumns(cols);
  box->setFixedHeight(rows * TfrmMainFilter::kCheckItemHeight + 31);
  rg->SetItemIndex(def);
}
}  // namespace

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

void TMainFilter::FoldSection(TFilterSectionId id, bool bShow, bool FormCenter) {
  TfrmMainFilter* f = FForm_MainFilter;
  TFilterSection& s = f->Section(id);
  if (!s.fold || s.fold->isHidden()) return;
  bool changed = false;
  if (bShow) {
    setTitle(s, s.openText, TfrmMainFilter::LabelOpenedColor());
    s.info->show();
    s.fold->setProperty("imageIndex", 0);
    s.fold->setIcon(f->style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    if (id == secOptions) f->sboxOptions->verticalScrollBar()->setValue(0);
    if (id == secRadioFirst) f->sboxRadioFirst->verticalScrollBar()->setValue(0);
    if (id == secRadioSecond) f->sboxRadioSecond->verticalScrollBar()->setValue(0);
    if (id == secGoodsGroup) RefreshGoodsGroupNextButton();
    if (id == secHesabLevels) RefreshHesabNextButton();
    changed = true;
  } else if (!s.info->isHidden()) {
    setTitle(s, s.closedText, TfrmMainFilter::LabelClosedColor());
    s.info->hide();
    s.fold->setProperty("imageIndex", 1);
    s.fold->setIcon(f->style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    if (s.next) s.next->hide();
    changed = true;
  }
  if (FormCenter) PutFormCenter(true);
  if (id == secMoney && changed && !sHintTitle_Money.isEmpty())
    s.title->setText(s.title->text() + QStringLiteral("(") + sHintTitle_Money + QStringLiteral(")"));
}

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
  for (auto [e, id] : list)
    if (id == secOptions ? SectionInUse(secOptions) : Status[e]) FoldSection(id, bShow, false);
  PutFormCenter(true);
}

// ================================================================ layout

void TMainFilter::SetZoomSource(std::function<double()> f) { zoomSource() = std::move(f); }
void TMainFilter::SetMainWindowSource(std::function<QRect()> f) { mainWindowSource() = std::move(f); }

double TMainFilter::CalculateZoom() {
  if (zoomSource()) return zoomSource()();
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->logicalDotsPerInchX() / 96.0 : 1.0;
}

QRect TMainFilter::MainWindowRect() {
  if (mainWindowSource()) return mainWindowSource()();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w->frameGeometry();
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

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
  const int w = qMax(1, f->width() - hm.left() - hm.right());
  return f->FlowLayout->totalHeightForWidth(w) + hm.top() + hm.bottom();
}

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
    f->sboxOptions->setFixedHeight(h);
  }

  FilterLayout::TScaleInput in;
  in.zoom = CalculateZoom();
  in.mainWindowHeight = MainWindowRect().height();
  in.sectionHeaderHeight = TfrmMainFilter::kSectionHeaderHeight;
  in.sectionHeaderBottomMargin = 0;
  const int row = TfrmMainFilter::kRowHeight + 2 * TfrmMainFilter::kRowMargin;
  const auto infoHeight = [&](TFilterSectionId id) {
    const QMargins m = f->Section(id).info->layout()->contentsMargins();
    return m.top() + m.bottom() + f->Section(id).designRows * row;
  };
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
      case ieGoodsGroup_All:
      case ieHesabCode_All: part = TfrmMainFilter::kSectionHeaderHeight; break;
      case ieGoodsGroup1:
      case ieGoodsGroup2:
      case ieGoodsGroup3:
      case ieHesabKol:
      case ieHesabMoeen:
      case ieHesabTaf1:
      case ieHesabTaf2: part = row; break;
      case ieGoodsList:
      case ieCheckBox:
      case ieCombo: part = 0; break;
      default: part = infoHeight(SectionOf(e)); break;
    }
    in.elementPartHeights << part;
  }
  in.buttonStripHeight = TfrmMainFilter::kButtonStripHeight;
  in.headerHeight = TfrmMainFilter::kHeaderHeight;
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
  f->setFixedWidth(r.widthBeforeAllowance);
  OrgenizeButton();
  f->setFixedWidth(r.formWidth);
}

void TMainFilter::OrgenizeButton() {
  TfrmMainFilter* f = FForm_MainFilter;
  const bool third = !f->btnHelp1->isHidden();
  const FilterLayout::TButtonPlaces p = FilterLayout::OrgenizeButton(
      f->width(), f->btnOK->width(), f->btnCancel->width(), f->btnHelp1->width(), third);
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
  f->setFixedHeight(TfrmMainFilter::kHeaderHeight + contentHeight + TfrmMainFilter::kButtonStripHeight);
}
}  // namespace

void TMainFilter::CheckHeight_ForScroll() {
  TfrmMainFilter* f = FForm_MainFilter;
  const int mainH = MainWindowRect().height();
  const int flowH = flowContentHeight();
  const FilterLayout::TScrollFit fit =
      FilterLayout::CheckHeight_ForScroll(mainH, flowH, TfrmMainFilter::kHeaderHeight,
                                          TfrmMainFilter::kButtonStripHeight, bForm_Expanded_For_Scroll,
                                          CalculateZoom());
  if (fit.widthDelta) f->setFixedWidth(f->width() + fit.widthDelta);
  bForm_Expanded_For_Scroll = fit.expandedAfter;
  f->sboxInputs->setVerticalScrollBarPolicy(fit.scrollMode ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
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
  if (bResize) CheckHeight_ForScroll();
  const QRect main = MainWindowRect();
  const int top = FilterLayout::CenteredTop(main.height(), f->height());
  const int left = main.x() + (main.width() - f->width()) / 2;
  f->move(left, main.y() + top);
}

void TMainFilter::formShow() {
  TfrmMainFilter* f = FForm_MainFilter;
  PutFormCenter(false);
  OrganizeScale();
  // the window sizes itself to its content, scrolling when the content is too high
  PutFormCenter(true);
  if (bCustomFocus) FocusOnItem(ieCustomFocus);
  else if (!f->TabsInUse()) f->btnOK->setFocus(Qt::OtherFocusReason);
}

// ================================================================ showing and OK

QColor TMainFilter::MakeColorLighter(const QColor& AColor, int APercent) {
  const auto ch = [APercent](int v) {
    const double x = std::nearbyint(v * (1.0 + APercent / 100.0));  // halves to even, as Round does
    return int(qMin(255.0, x));
  };
  return QColor(ch(AColor.red()), ch(AColor.green()), ch(AColor.blue()));
}

bool TMainFilter::IsControlChildOf(const QWidget* AControl, const QWidget* AParent) {
  for (const QWidget* w = AControl; w; w = w->parentWidget())
    if (w == AParent) return true;
  return false;
}

bool TMainFilter::ShowFilter(const QString& AHeaderTitle, const QColor& AHeaderColor) {
  TfrmMainFilter* f = FForm_MainFilter;
  if (!FFilterSetting_Set.contains(fsDoNotFocusOn_CantEmptyInputSet) && !bCustomFocus) {
    // the first required section that the report shows
    for (TInputElemnt e : FCantEmptyInput_Set)
      if (Status[e]) {
        CustomFocus(e, true);
        break;
      }
  }
  const bool colourGiven = AHeaderColor.isValid() && AHeaderColor.rgb() != QColor(Qt::black).rgb();
  QColor header = colourGiven ? AHeaderColor : FFilterColor;
  if (!colourGiven && FDisplay_CountAll >= 1) header = MakeColorLighter(FFilterColor, 30);
  FormStyle::setBackground(pnlHeader, header);
  pnlHeader->setText(AHeaderTitle.isEmpty() ? FFilterTitle : AHeaderTitle);
  RefreshGoodsGroupNextButton();
  RefreshHesabNextButton();
  ++FDisplay_CountAll;
  f->exec();
  if (f->bResult) ++FDisplay_CountOK;
  else ++FDisplay_CountCancel;
  return f->bResult;
}

bool TMainFilter::IsFormFilterVisible() const { return FForm_MainFilter && FForm_MainFilter->isVisible(); }

void TMainFilter::btnOKClick() {
  TfrmMainFilter* f = FForm_MainFilter;
  if (!CheckEmptyInput()) return;
  f->bResult = true;
  if (bCloseFilterAfterOk) f->accept();
  if (bIsOkProgramChanged && neOkProgram) neOkProgram(f->btnOK);
}

bool TMainFilter::CheckEmptyInput() {
  TfrmMainFilter* f = FForm_MainFilter;
  const auto fail = [&](const QString& msg, QWidget* focus) {
    bringFirstTab();
    error(msg);
    focusIfCan(focus);
    return false;
  };
  // an empty box shows the date box's own message first
  const auto datesOk = [](TEditDate2* a, TEditDate2* b) { return a->IsCorrectValue(true) && b->IsCorrectValue(true); };
  QString a, b, c, d, n;
  // 1. required sections, in element order (only those the report shows)
  for (TInputElemnt e : FCantEmptyInput_Set) {
    if (!Status[e]) continue;
    switch (e) {
      case ieDocumentNum:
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
        GetFactKind(a, b, n);
        if (a == kZero || b == kZero) return fail(QStringLiteral("نوع فاکتور را انتخاب کنید!"), f->pnlFactKind);
        break;
      case ieMarketer:
        GetMarketer(a, n);
        if (a == kZero) return fail(QStringLiteral("یک بازاریاب انتخاب کنید!"), f->pnlMarketer);
        break;
      case ieAccount:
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
  const auto number = [](const QString& v) { return v.trimmed().toLongLong(); };
  if (SectionInUse(secFactor)) {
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

// ================================================================ values

void TMainFilter::ExportData(TData& AData) {
  QString a, b, c, d, e;
  GetComment(a);
  AData[dkComment] = a;
  GetCost(a, b);
  AData[dkCostCode] = a, AData[dkCostName] = b;
  GetCheckSaresid(a, b);
  AData[dkSCheckSaresid] = a, AData[dkECheckSaresid] = b;
  GetCheckRow(a, b);
  AData[dkSCheckRow] = a, AData[dkECheckRow] = b;
  GetDate(a, b);
  AData[dkSDate] = a, AData[dkEDate] = b;
  GetDocDate(a, b);
  AData[dkSDocDate] = a, AData[dkEDocDate] = b;
  GetDocNumber(a, b);
  AData[dkSDocNum] = a, AData[dkEDocNum] = b;
  GetFactDate(a, b);
  AData[dkSFactDate] = a, AData[dkEFactDate] = b;
  GetFactKind(a, b, c);
  AData[dkFactKindCode] = a, AData[dkTitleCode] = b, AData[dkTitleName] = c;
  GetFactNumber(a, b);
  AData[dkSFactNum] = a, AData[dkEFactNum] = b;
  GetFloatAcc(a, b);
  AData[dkHesabT2Code] = a, AData[dkHesabT2Name] = b;
  GetGoods(a, b);
  AData[dkGoodsCode] = a, AData[dkGoodsName] = b;
  GetGoodsGroup1(a, b);
  AData[dkG1Code] = a, AData[dkG1Name] = b;
  GetGoodsGroup2(a, b);
  AData[dkG2Code] = a, AData[dkG2Name] = b;
  GetGoodsGroup3(a, b);
  AData[dkG3Code] = a, AData[dkG3Name] = b;
  GetAccount(a, b, c, d, e);
  AData[dkAccKCode] = a, AData[dkAccMCode] = b, AData[dkAccT1Code] = c, AData[dkAccT2Code] = d,
  AData[dkAccountName] = e;
  GetSeller(a, b, c, d, e);
  AData[dkSellerKCode] = a, AData[dkSellerMCode] = b, AData[dkSellerT1Code] = c, AData[dkSellert2Code] = d,
  AData[dkSellerName] = e;
  GetKol(a, b);
  AData[dkHesabKCode] = a, AData[dkHesabKName] = b;
  GetMarketer(a, b);
  AData[dkMarketerCode] = a, AData[dkMarketerName] = b;
  GetMoeen(a, b);
  AData[dkHesabMCode] = a, AData[dkHesabMName] = b;
  GetMoney(a, b);
  AData[dkSMoney] = a, AData[dkEMoney] = b;
  GetNumber(a, b);
  AData[dkSNumber] = a, AData[dkENumber] = b;
  GetStore(a, b);
  AData[dkStoreCode] = a, AData[dkStoreName] = b;
  GetTaf1(a, b);
  AData[dkHesabT1Code] = a, AData[dkHesabT1Name] = b;
  GetTruck(a, b);
  AData[dkTruckCode] = a, AData[dkTruckName] = b;
  GetUser(a, b);
  AData[dkUserID] = a, AData[dkUserName] = b;
}

void TMainFilter::ImportData(const TData& AData, bool AJustNecessary) {
  if (AJustNecessary) {
    for (TDataKind k : AData.FNecessaryDataTypes) importKind(AData, k);
    return;
  }
  const TData& D = AData;
  SetComment(D[dkComment]);
  SetCost(D[dkCostCode], D[dkCostName]);
  SetCheckSaresid(D[dkSCheckSaresid], D[dkECheckSaresid]);
  SetCheckRow(D[dkSCheckRow], D[dkECheckRow]);
  SetDate(D[dkSDate], D[dkEDate]);
  SetDocDate(D[dkSDocDate], D[dkEDocDate]);
  SetDocNumber(D[dkSDocNum], D[dkEDocNum]);
  SetFactDate(D[dkSFactDate], D[dkEFactDate]);
  SetFactKind(D[dkFactKindCode], D[dkTitleCode], D[dkTitleName]);
  SetFactNumber(D[dkSFactNum], D[dkEFactNum]);
  SetFloatAcc(D[dkHesabT2Code], D[dkHesabT2Name]);
  SetGoods(D[dkGoodsCode], D[dkGoodsName], QString(), QString());
  SetGoodsGroup1(D[dkG1Code], D[dkG1Name]);
  SetGoodsGroup2(D[dkG2Code], D[dkG2Name]);
  SetGoodsGroup3(D[dkG3Code], D[dkG3Name]);
  SetAccount(D[dkAccKCode], D[dkAccMCode], D[dkAccT1Code], D[dkAccT2Code], D[dkAccountName]);
  SetSeller(D[dkSellerKCode], D[dkSellerMCode], D[dkSellerT1Code], D[dkSellert2Code], D[dkSellerName]);
  SetKol(D[dkHesabKCode], D[dkHesabKName]);
  SetMarketer(D[dkMarketerCode], D[dkMarketerName]);
  SetMoeen(D[dkHesabMCode], D[dkHesabMName]);
  SetMoney(D[dkSMoney], D[dkEMoney]);
  SetNumber(D[dkSNumber], D[dkENumber]);
  SetStore(D[dkStoreCode], D[dkStoreName]);
  SetTaf1(D[dkHesabT1Code], D[dkHesabT1Name]);
  SetTruck(D[dkTruckCode], D[dkTruckName]);
  SetUser(D[dkUserID], D[dkUserName]);
}

// Sets the section of one kind with every value of the section.
void TMainFilter::importKind(const TData& D, TDataKind k) {
  switch (k) {
    case dkComment: SetComment(D[dkComment]); break;
    case dkCostCode:
    case dkCostName: SetCost(D[dkCostCode], D[dkCostName]); break;
    case dkSDocDate:
    case dkEDocDate: SetDocDate(D[dkSDocDate], D[dkEDocDate]); break;
    case dkSDocNum:
    case dkEDocNum: SetDocNumber(D[dkSDocNum], D[dkEDocNum]); break;
    case dkSFactDate:
    case dkEFactDate: SetFactDate(D[dkSFactDate], D[dkEFactDate]); break;
    case dkSFactNum:
    case dkEFactNum: SetFactNumber(D[dkSFactNum], D[dkEFactNum]); break;
    case dkSMoney:
    case dkEMoney: SetMoney(D[dkSMoney], D[dkEMoney]); break;
    case dkSNumber:
    case dkENumber: SetNumber(D[dkSNumber], D[dkENumber]); break;
    case dkFactKindCode:
    case dkTitleCode:
    case dkTitleName: SetFactKind(D[dkFactKindCode], D[dkTitleCode], D[dkTitleName]); break;
    case dkSCheckRow:
    case dkECheckRow: SetCheckRow(D[dkSCheckRow], D[dkECheckRow]); break;
    case dkSCheckSaresid:
    case dkECheckSaresid: SetCheckSaresid(D[dkSCheckSaresid], D[dkECheckSaresid]); break;
    case dkSellerKCode:
    case dkSellerMCode:
    case dkSellerT1Code:
    case dkSellert2Code:
    case dkSellerName:
      SetSeller(D[dkSellerKCode], D[dkSellerMCode], D[dkSellerT1Code], D[dkSellert2Code], D[dkSellerName]);
      break;
    case dkG1Code:
    case dkG1Name: SetGoodsGroup1(D[dkG1Code], D[dkG1Name]); break;
    case dkG2Code:
    case dkG2Name: SetGoodsGroup2(D[dkG2Code], D[dkG2Name]); break;
    case dkG3Code:
    case dkG3Name: SetGoodsGroup3(D[dkG3Code], D[dkG3Name]); break;
    case dkGoodsCode:
    case dkGoodsName: SetGoods(D[dkGoodsCode], D[dkGoodsName], QString(), QString()); break;
    case dkMarketerCode:
    case dkMarketerName: SetMarketer(D[dkMarketerCode], D[dkMarketerName]); break;
    case dkStoreCode:
    case dkStoreName: SetStore(D[dkStoreCode], D[dkStoreName]); break;
    case dkHesabKCode:
    case dkHesabKName: SetKol(D[dkHesabKCode], D[dkHesabKName]); break;
    case dkHesabMCode:
    case dkHesabMName: SetMoeen(D[dkHesabMCode], D[dkHesabMName]); break;
    case dkHesabT1Code:
    case dkHesabT1Name: SetTaf1(D[dkHesabT1Code], D[dkHesabT1Name]); break;
    case dkHesabT2Code:
    case dkHesabT2Name: SetFloatAcc(D[dkHesabT2Code], D[dkHesabT2Name]); break;
    case dkAccountName:
    case dkAccKCode:
    case dkAccMCode:
    case dkAccT1Code:
    case dkAccT2Code:
      SetAccount(D[dkAccKCode], D[dkAccMCode], D[dkAccT1Code], D[dkAccT2Code], D[dkAccountName]);
      break;
    case dkTruckCode:
    case dkTruckName: SetTruck(D[dkTruckCode], D[dkTruckName]); break;
    case dkUserID:
    case dkUserName: SetUser(D[dkUserID], D[dkUserName]); break;
    case dkSDate:
    case dkEDate: SetDate(D[dkSDate], D[dkEDate]); break;
    case dkFlowtAccName:
    case dkFlowtAccCode:
    case dkGUnitName:
    case dkGUnitNameFari:
    case dkYearCode:
      break;  // no section
  }
}

void TMainFilter::CloneData(const TData& ASourceData, TData*& ATargetData) {
  if (!ATargetData) ATargetData = new TData;
  CloneData(ASourceData, *ATargetData);
}

void TMainFilter::CloneData(const TData& ASourceData, TData& ATargetData) {
  for (int i = 0; i < kDataKindCount; ++i) {
    const auto k = TDataKind(i);
    if (k == dkFlowtAccName || k == dkFlowtAccCode || k == dkGUnitName || k == dkGUnitNameFari || k == dkYearCode)
      continue;
    ATargetData[k] = ASourceData[k];
  }
}

void TMainFilter::ClearData(TData& AData, bool AClearNecessary, bool AClearYearCode) {
  const QString year = AClearYearCode ? kZero : AData[dkYearCode];
  for (TDataKind k : AData.FRelatedDataTypes) {
    if (!AClearNecessary && AData.FNecessaryDataTypes.contains(k)) continue;
    AData[k] = TData::EmptyValue(k);
  }
  AData[dkSDocDate] = FStartDocDate, AData[dkEDocDate] = FEndDocDate;
  AData[dkSDocNum] = zeroIfEmpty(FStartDocNum), AData[dkEDocNum] = zeroIfEmpty(FEndDocNum);
  AData[dkSFactDate] = FStartFactDate, AData[dkEFactDate] = FEndFactDate;
  AData[dkSFactNum] = zeroIfEmpty(FStartFactNum), AData[dkEFactNum] = zeroIfEmpty(FEndFactNum);
  AData[dkSCheckSaresid] = FStartCheckSaresid, AData[dkECheckSaresid] = FEndCheckSaresid;
  AData[dkSCheckRow] = zeroIfEmpty(FStartCheckRow), AData[dkECheckRow] = zeroIfEmpty(FEndCheckRow);
  const QString t = today();
  AData[dkSDate] = t, AData[dkEDate] = t;
  AData[dkYearCode] = year;
}

void TMainFilter::ClearFilter(const TData* AKeepNecessaryData) {
  TfrmMainFilter* f = FForm_MainFilter;
  SetDocDate_Primary();
  SetDocNumber_Primary();
  SetFactDate_Primary();
  SetFactNumber_Primary();
  SetCheckRow_Primary();
  SetCheckSaresid_Primary();
  const QString t = today();
  SetDate(t, t);
  SetStore(kZero, QString());
  SetGoods(kZero, QString(), QString(), QString());
  SetGoodsGroup1(kZero, QString());
  SetGoodsGroup2(kZero, QString());
  SetGoodsGroup3(kZero, QString());
  SetKol(kZero, QString());
  SetMoeen(kZero, QString());
  SetTaf1(kZero, QString());
  SetFloatAcc(kZero, QString());
  SetFactKind(kZero, kZero, QString());
  SetCost(kZero, QString());
  SetNumber(kZero, kZero);
  SetUser(kZero, QString());
  SetAccount(kZero, kZero, kZero, kZero, QString());
  SetSeller(kZero, kZero, kZero, kZero, QString());
  SetMarketer(kZero, QString());
  SetMoney(kZero, kZero);
  SetTruck(kZero, QString());
  SetHesabFloatAcc(kZero, QString());
  SetRadioFirst(0);
  SetRadioSecond(0);
  SetComment(QString());
  if (f->cmbOptions->count() > 0) f->cmbOptions->setCurrentIndex(0);
  for (int i = 0; i < f->chkOptions->count(); ++i) f->chkOptions->item(i)->setCheckState(Qt::Unchecked);
  if (AKeepNecessaryData) ImportData(*AKeepNecessaryData, true);
}

// ================================================================ accessors

void TMainFilter::setPicked(TTolvanePNLValue* pnl, const QString& code, const QString& name) {
  pnl->sCodeValue = zeroIfEmpty(code);
  pnl->edValue->SetValue(name);
}

void TMainFilter::getPicked(TTolvanePNLValue* pnl, QString& code, QString& name) const {
  code = zeroIfEmpty(pnl->sCodeValue);
  name = pnl->edValue->text();
}

void TMainFilter::GetCost(QString& ACostCode, QString& ACostName) { getPicked(FForm_MainFilter->pnlCost, ACostCode, ACostName); }
void TMainFilter::SetCost(const QString& ACostCode, const QString& ACostName) {
  setPicked(FForm_MainFilter->pnlCost, ACostCode, ACostName);
}

void TMainFilter::GetFactKind(QString& AFactorKind, QString& ATitleCode, QString& AFactKindName) {
  AFactorKind = zeroIfEmpty(FForm_MainFilter->edFactKind->text());
  getPicked(FForm_MainFilter->pnlFactKind, ATitleCode, AFactKindName);
}
void TMainFilter::SetFactKind(const QString& AFactorKind, const QString& ATitleCode, const QString& AFactKindName) {
  FForm_MainFilter->edFactKind->setText(zeroIfEmpty(AFactorKind));
  setPicked(FForm_MainFilter->pnlFactKind, ATitleCode, AFactKindName);
}

namespace {
void getDates(TEditDate2* s, TEditDate2* e, QString& a, QString& b) {
  a = s->GetDateValue();
  b = e->GetDateValue();
}
void setDates(TEditDate2* s, TEditDate2* e, const QString& a, const QString& b) {
  s->SetDateValue(a);
  e->SetDateValue(b);
}
void getNumbers(TEditBox* s, TEditBox* e, QString& a, QString& b) {
  a = zeroIfEmpty(s->Value());
  b = zeroIfEmpty(e->Value());
}
void setNumbers(TEditBox* s, TEditBox* e, const QString& a, const QString& b) {
  s->SetValue(zeroIfEmpty(a));
  e->SetValue(zeroIfEmpty(b));
}
}  // namespace

void TMainFilter::GetDate(QString& ASDate, QString& AEDate) { getDates(FForm_MainFilter->edSDate, FForm_MainFilter->edEDate, ASDate, AEDate); }
void TMainFilter::SetDate(const QString& ASDate, const QString& AEDate) { setDates(FForm_MainFilter->edSDate, FForm_MainFilter->edEDate, ASDate, AEDate); }
void TMainFilter::GetDocDate(QString& ASDate, QString& AEDate) { getDates(FForm_MainFilter->edSDocDate, FForm_MainFilter->edEDocDate, ASDate, AEDate); }
void TMainFilter::SetDocDate(const QString& ASDate, const QString& AEDate) { setDates(FForm_MainFilter->edSDocDate, FForm_MainFilter->edEDocDate, ASDate, AEDate); }
void TMainFilter::GetDocNumber(QString& ASNum, QString& AENum) { getNumbers(FForm_MainFilter->edSDocNum, FForm_MainFilter->edEDocNum, ASNum, AENum); }
void TMainFilter::SetDocNumber(const QString& ASNum, const QString& AENum) { setNumbers(FForm_MainFilter->edSDocNum, FForm_MainFilter->edEDocNum, ASNum, AENum); }
void TMainFilter::GetFactDate(QString& ASDate, QString& AEDate) { getDates(FForm_MainFilter->edSFactDate, FForm_MainFilter->edEFactDate, ASDate, AEDate); }
void TMainFilter::SetFactDate(const QString& ASDate, const QString& AEDate) { setDates(FForm_MainFilter->edSFactDate, FForm_MainFilter->edEFactDate, ASDate, AEDate); }
void TMainFilter::GetFactNumber(QString& ASNum, QString& AENum) { getNumbers(FForm_MainFilter->edSFactNum, FForm_MainFilter->edEFactNum, ASNum, AENum); }
void TMainFilter::SetFactNumber(const QString& ASNum, const QString& AENum) { setNumbers(FForm_MainFilter->edSFactNum, FForm_MainFilter->edEFactNum, ASNum, AENum); }
void TMainFilter::GetCheckRow(QString& ASRow, QString& AERow) { getNumbers(FForm_MainFilter->edSCheckRow, FForm_MainFilter->edECheckRow, ASRow, AERow); }
void TMainFilter::SetCheckRow(const QString& ASRow, const QString& AERow) { setNumbers(FForm_MainFilter->edSCheckRow, FForm_MainFilter->edECheckRow, ASRow, AERow); }
void TMainFilter::GetCheckSaresid(QString& ASSaresid, QString& AESaresid) { getDates(FForm_MainFilter->edSCheckSaresid, FForm_MainFilter->edECheckSaresid, ASSaresid, AESaresid); }
void TMainFilter::SetCheckSaresid(const QString& ASSaresid, const QString& AESaresid) { setDates(FForm_MainFilter->edSCheckSaresid, FForm_MainFilter->edECheckSaresid, ASSaresid, AESaresid); }
void TMainFilter::GetMoney(QString& ASMoney, QString& AEMoney) { getNumbers(FForm_MainFilter->edSMoney, FForm_MainFilter->edEMoney, ASMoney, AEMoney); }
void TMainFilter::SetMoney(const QString& ASMoney, const QString& AEMoney) { setNumbers(FForm_MainFilter->edSMoney, FForm_MainFilter->edEMoney, ASMoney, AEMoney); }
void TMainFilter::GetNumber(QString& ASNumber, QString& AENumber) { getNumbers(FForm_MainFilter->edSNumber, FForm_MainFilter->edENumber, ASNumber, AENumber); }
void TMainFilter::SetNumber(const QString& ASNumber, const QString& AENumber) { setNumbers(FForm_MainFilter->edSNumber, FForm_MainFilter->edENumber, ASNumber, AENumber); }

void TMainFilter::GetGoods(QString& AGoodsCode, QString& AGoodsName) { getPicked(FForm_MainFilter->pnlGoods, AGoodsCode, AGoodsName); }
void TMainFilter::GetGoods(QString& AGoodsCode, QString& AGoodsName, QString& AGUnitName, QString& AGUnitNameFari) {
  getPicked(FForm_MainFilter->pnlGoods, AGoodsCode, AGoodsName);
  AGUnitName = FGoodsUnitName;
  AGUnitNameFari = FGoodsUnitNameFari;
}
void TMainFilter::SetGoods(const QString& AGoodsCode, const QString& AGoodsName, const QString& AGUnitName,
                           const QString& AGUnitNameFari) {
  setPicked(FForm_MainFilter->pnlGoods, AGoodsCode, AGoodsName);
  FGoodsUnitName = AGUnitName;
  FGoodsUnitNameFari = AGUnitNameFari;
}

void TMainFilter::GetGoodsGroup1(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlGGroup1, c, n); }
void TMainFilter::SetGoodsGroup1(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlGGroup1, c, n); }
void TMainFilter::GetGoodsGroup2(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlGGroup2, c, n); }
void TMainFilter::SetGoodsGroup2(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlGGroup2, c, n); }
void TMainFilter::GetGoodsGroup3(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlGGroup3, c, n); }
void TMainFilter::SetGoodsGroup3(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlGGroup3, c, n); }

namespace {
void getCoding(TTolvaneCoding* c, TEditBox* name, QString& k, QString& m, QString& t1, QString& t2, QString& n) {
  k = c->KolCode();
  m = c->MoeenCode();
  t1 = c->Taf1Code();
  t2 = c->Taf2Code();
  n = name->text();
}
void setCoding(TTolvaneCoding* c, TEditBox* name, const QString& k, const QString& m, const QString& t1,
               const QString& t2, const QString& n) {
  c->SetKolCode(zeroIfEmpty(k));
  c->SetMoeenCode(zeroIfEmpty(m));
  c->SetTaf1Code(zeroIfEmpty(t1));
  c->SetTaf2Code(zeroIfEmpty(t2));
  name->SetValue(n);
}
}  // namespace

void TMainFilter::GetAccount(QString& AKol, QString& AMoeen, QString& ATaf1, QString& AFloatAcc, QString& AHesabName) {
  getCoding(FForm_MainFilter->codeAccount, FForm_MainFilter->edAccountName, AKol, AMoeen, ATaf1, AFloatAcc, AHesabName);
}
void TMainFilter::SetAccount(const QString& AKol, const QString& AMoeen, const QString& ATaf1, const QString& AFloatAcc,
                             const QString& AHesabName) {
  setCoding(FForm_MainFilter->codeAccount, FForm_MainFilter->edAccountName, AKol, AMoeen, ATaf1, AFloatAcc, AHesabName);
}
void TMainFilter::GetSeller(QString& AKol, QString& AMoeen, QString& ATaf1, QString& AFloatAcc, QString& AHesabName) {
  getCoding(FForm_MainFilter->codeSeller, FForm_MainFilter->edSellerName, AKol, AMoeen, ATaf1, AFloatAcc, AHesabName);
}
void TMainFilter::SetSeller(const QString& AKol, const QString& AMoeen, const QString& ATaf1, const QString& AFloatAcc,
                            const QString& AHesabName) {
  setCoding(FForm_MainFilter->codeSeller, FForm_MainFilter->edSellerName, AKol, AMoeen, ATaf1, AFloatAcc, AHesabName);
}

void TMainFilter::GetKol(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlKol, c, n); }
void TMainFilter::SetKol(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlKol, c, n); }
void TMainFilter::GetMoeen(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlMoeen, c, n); }
void TMainFilter::SetMoeen(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlMoeen, c, n); }
void TMainFilter::GetTaf1(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlTaf1, c, n); }
void TMainFilter::SetTaf1(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlTaf1, c, n); }
void TMainFilter::GetFloatAcc(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlFloatAcc, c, n); }
void TMainFilter::SetFloatAcc(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlFloatAcc, c, n); }
void TMainFilter::GetHesabFloatAcc(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlHesabFloatAcc, c, n); }
void TMainFilter::SetHesabFloatAcc(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlHesabFloatAcc, c, n); }
void TMainFilter::GetMarketer(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlMarketer, c, n); }
void TMainFilter::SetMarketer(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlMarketer, c, n); }
void TMainFilter::GetStore(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlStore, c, n); }
void TMainFilter::SetStore(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlStore, c, n); }
void TMainFilter::GetTruck(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlTruck, c, n); }
void TMainFilter::SetTruck(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlTruck, c, n); }
void TMainFilter::GetUser(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlUser, c, n); }
void TMainFilter::SetUser(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlUser, c, n); }

void TMainFilter::GetComment(QString& AComment) { AComment = FForm_MainFilter->edComment->text(); }
void TMainFilter::SetComment(const QString& AComment) { FForm_MainFilter->edComment->SetValue(AComment); }

void TMainFilter::GetCheckBox(QString& ATrueOne_FalseZero, int AItemIndex) {
  QListWidgetItem* it = FForm_MainFilter->chkOptions->item(AItemIndex);
  ATrueOne_FalseZero = it && it->checkState() == Qt::Checked ? QStringLiteral("1") : kZero;
}
void TMainFilter::SetCheckBox(const QString& ATrueOne_FalseZero, int AItemIndex) {
  if (QListWidgetItem* it = FForm_MainFilter->chkOptions->item(AItemIndex))
    it->setCheckState(ATrueOne_FalseZero == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
}
void TMainFilter::GetCombo(int& AItemIndex) { AItemIndex = FForm_MainFilter->cmbOptions->currentIndex(); }
void TMainFilter::SetCombo(int AItemIndex) { FForm_MainFilter->cmbOptions->setCurrentIndex(AItemIndex); }
void TMainFilter::GetRadioFirst(int& ASelectedIndex) { ASelectedIndex = FForm_MainFilter->rgFirst->ItemIndex(); }
void TMainFilter::SetRadioFirst(int ASelectedIndex) {
  if (ASelectedIndex >= 0 && ASelectedIndex < FForm_MainFilter->rgFirst->Count())
    FForm_MainFilter->rgFirst->SetItemIndex(ASelectedIndex);
}
void TMainFilter::GetRadioSecond(int& ASelectedIndex) { ASelectedIndex = FForm_MainFilter->rgSecond->ItemIndex(); }
void TMainFilter::SetRadioSecond(int ASelectedIndex) {
  if (ASelectedIndex >= 0 && ASelectedIndex < FForm_MainFilter->rgSecond->Count())
    FForm_MainFilter->rgSecond->SetItemIndex(ASelectedIndex);
}
QString TMainFilter::GetRadioFirst_Item(int AIndex) { return FForm_MainFilter->rgFirst->Item(AIndex); }
QString TMainFilter::GetRadipSecond_Item(int AIndex) { return FForm_MainFilter->rgSecond->Item(AIndex); }

void TMainFilter::GetDocDate_Primary(QString& AStart, QString& AEnd) { AStart = FStartDocDate, AEnd = FEndDocDate; }
void TMainFilter::GetDocNumber_Primary(QString& AStart, QString& AEnd) {
  AStart = zeroIfEmpty(FStartDocNum), AEnd = zeroIfEmpty(FEndDocNum);
}
void TMainFilter::GetFactDate_Primary(QString& AStart, QString& AEnd) { AStart = FStartFactDate, AEnd = FEndFactDate; }
void TMainFilter::GetFactNumber_Primary(QString& AStart, QString& AEnd) {
  AStart = zeroIfEmpty(FStartFactNum), AEnd = zeroIfEmpty(FEndFactNum);
}
void TMainFilter::GetCheckRow_Primary(QString& AStart, QString& AEnd) {
  AStart = zeroIfEmpty(FStartCheckRow), AEnd = zeroIfEmpty(FEndCheckRow);
}
void TMainFilter::GetCheckSaresid_Primary(QString& AStart, QString& AEnd) {
  AStart = FStartCheckSaresid, AEnd = FEndCheckSaresid;
}
void TMainFilter::SetDocDate_Primary() { SetDocDate(FStartDocDate, FEndDocDate); }
void TMainFilter::SetDocNumber_Primary() { SetDocNumber(FStartDocNum, FEndDocNum); }
void TMainFilter::SetFactDate_Primary() { SetFactDate(FStartFactDate, FEndFactDate); }
void TMainFilter::SetFactNumber_Primary() { SetFactNumber(FStartFactNum, FEndFactNum); }
void TMainFilter::SetCheckRow_Primary() { SetCheckRow(FStartCheckRow, FEndCheckRow); }
void TMainFilter::SetCheckSaresid_Primary() { SetCheckSaresid(FStartCheckSaresid, FEndCheckSaresid); }

void TMainFilter::GetGoodsList(QStringList*& AListGoodsCodes) { AListGoodsCodes = &FlstGoodsCode; }

QString TMainFilter::GetGoodsList_Spilited(bool AWithQuot) const {
  QStringList out;
  for (QString c : FlstGoodsCode) {
    if (AWithQuot) c = QLatin1Char('\'') + c.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    out << c;
  }
  return out.join(QLatin1Char(','));
}

// ================================================================ lookups of the dialog

void TMainFilter::SearchGoods() {
  IGoodsPicker* picker = Pickers::goodsPicker();
  if (!picker) return;
  TGoodsPick pick;
  if (!picker->PickGoods(FForm_MainFilter->pnlGoods->edValue, pick)) return;
  SetGoods(pick.Code, pick.Name, pick.UnitName, pick.UnitNameFari);
}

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

void TMainFilter::SearchFactKind() {
  TfrmSearchFactKinds s(FForm_MainFilter);
  TGUI::ShowSearchForm(&s, FForm_MainFilter->pnlFactKind->edValue);
  if (s.bResult) SetFactKind(s.sFactKind, s.sTitleCode, s.sFactName);
}

void TMainFilter::SearchAccount() {
  IAccountPicker* picker = Pickers::accountPicker();
  if (!picker) return;
  TAccountPick pick;
  if (!picker->PickAccount(FForm_MainFilter->codeAccount->edKolCode, QString(), QString(), QString(), pick)) return;
  SetAccount(pick.KolCode, pick.MoeenCode, pick.Taf1Code, pick.Taf2Code, pick.HesabName);
  // one account at a time: the separate floating account gives way
  FForm_MainFilter->Section(secFloatAcc).info->setEnabled(false);
  SetHesabFloatAcc(kZero, QString());
}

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
  acc.panel->show();
  acc.header->show();
  acc.fold->show();
  ShowAccount(false, false);
  acc.info->setEnabled(false);
  SetAccount(kZero, kZero, kZero, s.sFloatTafsiliCode, s.sFloatTafsiliName);
}

void TMainFilter::SearchKol(TTolvanePNLValue* Sender) {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchAccounts s(f);
  s.FillGrid();
  TGUI::ShowSearchForm(&s, Sender->edValue);
  if (!s.bResult) return;
  setPicked(Sender, s.sKolCode, s.sKolName);
  if (Sender == f->pnlKol) {
    SetMoeen(kZero, QString());
    SetTaf1(kZero, QString());
    SetFloatAcc(kZero, QString());
  }
}

void TMainFilter::SearchMoeen(TTolvanePNLValue* Sender) {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchAccounts s(f);
  s.FillGrid(f->pnlKol->sCodeValue);
  TGUI::ShowSearchForm(&s, Sender->edValue);
  if (!s.bResult) return;
  setPicked(Sender, s.sMoeenCode, s.sMoeenName);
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
  if (Sender == f->pnlTaf1) SetFloatAcc(kZero, QString());
}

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
  SetGoodsGroup2(kZero, QString());
  SetGoodsGroup3(kZero, QString());
  QPushButton* next = f->Section(secGoodsGroup).next;
  if (!next->isHidden()) next->setFocus();
}

void TMainFilter::SearchGGroup2(const QString& sG1Code) {
  TfrmMainFilter* f = FForm_MainFilter;
  if (unset(sG1Code)) {
    error(QStringLiteral("سطح پایین تری برای این گروه اول تعریف نشده!"));
    focusIfCan(f->pnlGGroup1);
    return;
  }
  TfrmSearchGroupGoods s(f);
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
  if (s.bResult) SetGoodsGroup3(s.sGroup3Code, s.sGroupName);
}

// ================================================================ cascading sections

void TMainFilter::AddHCode(const QString& sK, const QString& sM, const QString& sT1) {
  TfrmMainFilter* f = FForm_MainFilter;
  const bool k = !unset(sK), m = !unset(sM), t1 = !unset(sT1);
  if (f->Section(secHesabLevels).info->isHidden()) ShowHCode(true, false);
  const auto done = [this] {
    PutFormCenter(true);
    RefreshHesabNextButton();
  };
  if (k && m && t1) {
    f->rowFloatAcc->show();
    focusIfCan(f->pnlFloatAcc);
    return done();
  }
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
  f->rowFloatAcc->hide();
  f->rowTaf1->hide();
  f->rowMoeen->hide();
  error(QStringLiteral("لطفا ابتدا حساب کل را انتخاب کنید!"));
  focusIfCan(f->pnlKol);
}

void TMainFilter::RefreshHesabNextButton() {
  TfrmMainFilter* f = FForm_MainFilter;
  TFilterSection& s = f->Section(secHesabLevels);
  const bool floatShown = !f->rowFloatAcc->isHidden(), taf1Shown = !f->rowTaf1->isHidden(),
             moeenShown = !f->rowMoeen->isHidden(), kolShown = !f->rowKol->isHidden();
  const bool noDeeper = !floatShown && (!taf1Shown || Status[ieHesabTaf2]) && (!moeenShown || Status[ieHesabTaf1]) &&
                        (!kolShown || Status[ieHesabMoeen]);
  QString caption;
  if (noDeeper) {
    if (Status[ieHesabTaf2] && taf1Shown) caption = QStringLiteral("انتخاب حساب تفصیلی شناور");
    else if (Status[ieHesabTaf1] && moeenShown) caption = QStringLiteral("انتخاب حساب تفصیلی اول");
    else if (Status[ieHesabMoeen] && kolShown) caption = QStringLiteral("انتخاب حساب معین");
  }
  s.next->setText(caption);
  s.next->setVisible(!caption.isEmpty() && !s.info->isHidden());
}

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
  if (!(FGoodsLvl == 2 || (FGoodsLvl == 3 && g2Shown)) && !g3Shown) {
    if (Status[ieGoodsGroup2] && g1Shown) caption = QStringLiteral("انتخاب گروه دوم");
    if (Status[ieGoodsGroup3] && g2Shown) caption = QStringLiteral("انتخاب گروه سوم");
  }
  s.next->setText(caption);
  s.next->setVisible(!caption.isEmpty() && !s.info->isHidden());
}

// ================================================================ goods list

void TMainFilter::BuildGoodsListTab() {
  TfrmMainFilter* f = FForm_MainFilter;
  sGoodsQueryFilter = sGoodsQueryMain;
  sGoodsQueryFilterParams = SqlParams();
  f->SetTabsInUse(true);
  f->PageControl->setCurrentIndex(0);
  FlstGoodsCode.clear();
  m_chosen.clear();
  f->lstGoods->clear();
  // every other section in use is fixed open
  for (TInputElemnt e :
       {ieDocumentNum, ieDocumentDate, ieFactorNum, ieFactorDate, ieCheckSaresid, ieCheckRow, ieGoods, ieStore, ieUser,
        ieCostCenter, ieOptions, ieCheckBox, ieCombo, ieFactorKind, ieNumber, ieMarketer, ieAccount, ieSeller,
        ieHesabCode_All, ieHesabKol, ieHesabMoeen, ieHesabTaf1, ieHesabTaf2, ieTruck, ieMoney, ieRadioFirst,
        ieRadioSecond, ieDate, ieHesabFloatAcc, ieComment, ieGoodsGroup_All})
    ChangeVisibility(e, true, true);
  if (FGoodsLvl >= 2) ChangeVisibility(ieGoodsGroup1, true, true);
  if (FGoodsLvl >= 3) ChangeVisibility(ieGoodsGroup2, true, true);
  if (FGoodsLvl >= 4) ChangeVisibility(ieGoodsGroup3, true, true);
  LoadGoodsGrid();
}

void TMainFilter::RemoveGoodsListTab() { FForm_MainFilter->SetTabsInUse(false); }

void TMainFilter::LoadGoodsGrid() {
  TfrmMainFilter* f = FForm_MainFilter;
  DMMain->MainADOFun.FillADOQuery(f->ADOQGoods, sGoodsQueryFilter, DMMain->MainADOConnection,
                                  sGoodsQueryFilterParams);
  f->DBGridGoods->RefreshData();
}

void TMainFilter::SearchGoodsInGrid(const QString& sValue) {
  TfrmMainFilter* f = FForm_MainFilter;
  const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), sValue, QStringLiteral("gsearch"));
  SqlParams p = sGoodsQueryFilterParams;
  p.append(c.params);
  DMMain->MainADOFun.FillADOQuery(f->ADOQGoods, sGoodsQueryFilter + QStringLiteral(" AND ") + c.sql,
                                  DMMain->MainADOConnection, p);
  f->DBGridGoods->RefreshData();
}

void TMainFilter::FilterGoodsByG1() {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchGroupGoods s(f);
  s.IntitlizeSearch(sgkGroup1, QString());
  TGUI::ShowSearchForm(&s, f->pnlGoodsG1Filter->edValue);
  if (!s.bResult || unset(s.sGroup1Code)) return;
  setPicked(f->pnlGoodsG1Filter, s.sGroup1Code, s.sGroupName);
  sGoodsQueryFilter = sGoodsQueryMain + QStringLiteral(" AND G1Code = :g1");
  sGoodsQueryFilterParams = SqlParams();
  sGoodsQueryFilterParams.add(QStringLiteral("g1"), s.sGroup1Code.toLongLong());
  LoadGoodsGrid();
  f->DBGridGoods->setFocus();
}

bool TMainFilter::IsGoodsRowTicked(int datasetRow) const {
  const TADOQuery& q = FForm_MainFilter->ADOQGoods;
  if (m_chosen.isEmpty() || !q.Active() || datasetRow < 0 || datasetRow >= q.RecordCount()) return false;
  const int ci = q.FieldIndex(QStringLiteral("Code"));
  return ci >= 0 && m_chosen.contains(q.Value(datasetRow, ci).toString());
}

namespace {
QListWidgetItem* goodsEntry(QListWidget* list, const QString& code, const QString& name) {
  auto* it = new QListWidgetItem(code + QStringLiteral(" - ") + name, list);
  it->setData(Qt::UserRole, code);  // the code itself, whatever the text holds
  it->setSizeHint(QSize(0, 26));
  return it;
}
}  // namespace

void TMainFilter::AddSingleGoods() {
  TfrmMainFilter* f = FForm_MainFilter;
  TDBGrid* g = f->DBGridGoods;
  const TADOQuery& q = f->ADOQGoods;
  if (g->IsEmpty()) return;
  QList<int> viewRows;
  for (const QModelIndex& i : g->selectionModel()->selectedRows()) viewRows << i.row();
  if (viewRows.size() <= 1) viewRows = {g->CurrentViewRow()};
  const int ci = q.FieldIndex(QStringLiteral("Code")), ni = q.FieldIndex(QStringLiteral("CName"));
  for (int v : viewRows) {
    const int d = g->Model()->datasetRow(v);
    if (d < 0) continue;
    const QString code = q.Value(d, ci).toString();
    if (m_chosen.contains(code)) continue;
    FlstGoodsCode << code;
    m_chosen.insert(code);
    QListWidgetItem* it = goodsEntry(f->lstGoods, code, q.Value(d, ni).toString());
    f->lstGoods->clearSelection();
    it->setSelected(true);
    f->lstGoods->setCurrentItem(it);
  }
  const int cur = g->CurrentViewRow();
  g->clearSelection();
  g->GotoViewRow(qMin(cur + 1, g->RowCount() - 1));
  g->viewport()->update();
}

void TMainFilter::AddAllGoods() {
  TfrmMainFilter* f = FForm_MainFilter;
  TDBGrid* g = f->DBGridGoods;
  const TADOQuery& q = f->ADOQGoods;
  if (g->IsEmpty()) return;
  f->lstGoods->clear();
  FlstGoodsCode.clear();
  m_chosen.clear();
  const int ci = q.FieldIndex(QStringLiteral("Code")), ni = q.FieldIndex(QStringLiteral("CName"));
  for (int v = 0; v < g->RowCount(); ++v) {
    const int d = g->Model()->datasetRow(v);
    const QString code = q.Value(d, ci).toString();
    FlstGoodsCode << code;
    m_chosen.insert(code);
    goodsEntry(f->lstGoods, code, q.Value(d, ni).toString());
  }
  f->lstGoods->clearSelection();
  if (f->lstGoods->count() > 0) {
    QListWidgetItem* last = f->lstGoods->item(f->lstGoods->count() - 1);
    last->setSelected(true);
    f->lstGoods->setCurrentItem(last);
  }
  g->GotoViewRow(0);
  g->viewport()->update();
}

void TMainFilter::EraseGoods() {
  TfrmMainFilter* f = FForm_MainFilter;
  QListWidget* l = f->lstGoods;
  const QList<QListWidgetItem*> sel = l->selectedItems();
  if (sel.isEmpty()) return;
  if (sel.size() == l->count()) {
    FlstGoodsCode.clear();
    m_chosen.clear();
  } else {
    for (QListWidgetItem* it : sel) {
      const QString code = it->data(Qt::UserRole).toString();
      FlstGoodsCode.removeAll(code);
      m_chosen.remove(code);
    }
  }
  qDeleteAll(sel);
  f->DBGridGoods->viewport()->update();
}

void TMainFilter::SortGoodsList() { FForm_MainFilter->lstGoods->sortItems(Qt::AscendingOrder); }

// ================================================================ waiting and progress

void TMainFilter::ShowWaiting(QWidget* AOwner, bool AShowModal, const QString& ACaption) {
  delete FForm_Waiting;
  FForm_Waiting = new TfrmWaiting(AOwner ? AOwner : FForm_MainFilter);
  FForm_Waiting->sMSG = ACaption;
  if (AShowModal) FForm_Waiting->exec();
  else FForm_Waiting->ShowAndPaint();
}

void TMainFilter::CloseWaiting() {
  QThread::msleep(100);
  if (!FForm_Waiting) return;
  FForm_Waiting->hide();
  delete FForm_Waiting;
  FForm_Waiting = nullptr;
}

void TMainFilter::ShowProgress(int iMin, int iMax, const QString& sTitle) {
  delete FForm_ProgBar;
  FForm_ProgBar = new TfrmProgressBar(FForm_MainFilter);
  FForm_ProgBar->ProgBarMain->setRange(iMin, iMax);
  FForm_ProgBar->SetTitle(sTitle);
  FForm_ProgBar->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  FForm_ProgBar->ShowAndPaint();
}

void TMainFilter::UpdateProgress(int iNumStep) {
  if (!FForm_ProgBar) return;
  FForm_ProgBar->SetProgress(FForm_ProgBar->Progress() + iNumStep);
}

void TMainFilter::AutoGrowProgress(int iMiliSecond, int iGrowPercent) {
  if (!FForm_ProgBar || iGrowPercent <= 0) return;
  const int count = int(std::floor(double(FForm_ProgBar->ProgBarMain->maximum()) / iGrowPercent * 100));
  if (count <= 0) return;
  const int pause = int(std::ceil((iMiliSecond - 5) / double(count)));
  // a full gauge takes no further steps
  for (int i = 0; i < count && FForm_ProgBar->Progress() < FForm_ProgBar->ProgBarMain->maximum(); ++i) {
    FForm_ProgBar->StepIt();
    if (pause > 0) QThread::msleep(pause);
  }
}

void TMainFilter::CloseProgress() {
  if (!FForm_ProgBar) return;
  FForm_ProgBar->SetProgress(FForm_ProgBar->ProgBarMain->maximum());
  FForm_ProgBar->hide();
  delete FForm_ProgBar;
  FForm_ProgBar = nullptr;
}
