#pragma once
#include <QColor>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "db/SqlParams.h"
#include "filter/TData.h"
#include "filter/TInputElemnt.h"
#include "filter/TfrmMainFilter.h"
#include "gui/TGUI.h"

class QWidget;
class TfrmProgressBar;
class TfrmWaiting;
class TTolvanePNLValue;

// A command handler of the dialog; the sender is the control that ran it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// The report filter: one per report, owned by the report's controller. The
// controller declares the sections its report uses and which must be filled
// (OrganizeFilterInputs), shows the dialog (ShowFilter) as often as the user
// asks, and reads the values section by section or all at once (ExportData).
class TMainFilter : public QObject {
  Q_OBJECT
 public:
  explicit TMainFilter(QObject* AOwner = nullptr);
  ~TMainFilter() override;

  // ---- state (in the declared order of the filter)
  QObject* MyParent = nullptr;
  TSetInputElemnt FCantEmptyInput_Set;
  int FDisplay_CountAll = 0;
  int FDisplay_CountOK = 0;
  int FDisplay_CountCancel = 0;
  int FGoodsLvl = 0;
  int FColNum = 1;
  int FEnableInputs = 0;
  QString sGoodsQueryFilter;       // statement of the goods grid now
  SqlParams sGoodsQueryFilterParams;
  QString sGoodsQueryMain;         // base statement of the goods grid
  QString FGoodsUnitName;
  QString FGoodsUnitNameFari;
  QString sHesabMondeh;
  QString sFactorKind;
  TSetUserSetting FUserSetting_Set;
  TSetFilterSetting FFilterSetting_Set;
  std::array<bool, kInputElemntCount> Status{};
  QString FFilterTitle;
  QColor FFilterColor;
  TfrmMainFilter_Setting* FForm_Setting = nullptr;
  TfrmMainFilter* FForm_MainFilter = nullptr;
  TfrmProgressBar* FForm_ProgBar = nullptr;
  QPointer<TfrmWaiting> FForm_Waiting;  // owned; may be owned by a caller's window too
  int MainWidthOfElemets = 0;
  QLabel* pnlHeader = nullptr;
  bool bForm_Expanded_For_Scroll = false;
  QString sHintTitle_Money;  // written before OrganizeFilterInputs
  TInputElemnt ieCustomFocus = ieDocumentNum;
  QString FStartFactDate, FEndFactDate, FStartFactNum, FEndFactNum;
  QString FStartDocDate, FEndDocDate, FStartDocNum, FEndDocNum;
  QString FStartCheckSaresid, FEndCheckSaresid, FStartCheckRow, FEndCheckRow;
  QStringList FlstGoodsCode;  // goods codes chosen on the goods-list tab, in the order added
  bool bCustomFocus = false;
  bool bCloseFilterAfterOk = true;
  bool bIsOkProgramChanged = false;
  TNotifyEvent neOkProgram;

  // The header colour nearly every report passes.
  static QColor DefaultColor() { return QColor(0x2D, 0x59, 0x7D); }

  // ---- set-up
  void OrganizeFilterInputs(const QString& ATitle, TSetInputElemnt SetInputs, TSetInputElemnt SetErrorIfEmpty,
                            TSetFilterSetting SetFilterSetting, TSetUserSetting SetUserSetting,
                            const QColor& AColor);
  void ChangeVisibility(TInputElemnt ieElement, bool bVisible, bool bAlways);
  void ChangeOrdering(const QList<TInputElemnt>& Values);
  void CustomFocus(TInputElemnt AValue, bool AEnable);
  void EnableInput(TInputElemnt Value, bool bEnable);
  void FocusOnItem(TInputElemnt Value);
  void FillCheckBox(const QStringList& slTextList);
  void FillComboBox(const QStringList& slTextList, const QString& sTitleCombo);
  void FillRadioGroup_First(const QStringList& AListTextList, int ANumRows, int ANumCol, const QString& ATitle,
                            int ADefaultItem, int AFontSize);
  void FillRadioGroup_Second(const QStringList& AListTextList, int ANumRows, int ANumCol, const QString& ATitle,
                             int ADefaultItem, int AFontSize);
  void FillDocumentData();
  void FillFactoreData();
  void FillCheckDate();
  void Change_OkButton_Program(TNotifyEvent Event);
  void Change_HelpButton_Program(const QString& sCaption, TNotifyEvent Event, bool bEnable, bool bVisible);
  void Set_HelpPopup_Program(const QString& sCaption, const QString& sName, const QKeySequence& scShortCut,
                             TNotifyEvent Event, bool bEnable, bool bVisible);
  void Change_HelpPopup_Program(const QString& sName, TNotifyEvent Event, bool bEnable, bool bVisible);
  void SetTitleCaption(const QString& ATitle);
  QString GetTitleCaption() const { return FFilterTitle; }
  void SetFilterColor(const QColor& AColor);
  QColor GetFilterColor() const { return FFilterColor; }

  // ---- showing
  // An empty title and an invalid (or black, "0") colour keep the stored ones.
  bool ShowFilter(const QString& AHeaderTitle = QString(), const QColor& AHeaderColor = QColor());
  bool IsFormFilterVisible() const;
  // The checks on OK; False after the first failure's message.
  bool CheckEmptyInput();
  // OK: checks, confirms, closes when asked, runs the OK handler.
  void btnOKClick();
  void ShowSetting();
  void ApplySetting();

  // ---- folding
  void ShowAccount(bool bShow, bool FormCenter);
  void ShowCheckInfo(bool bShow, bool FormCenter);
  void ShowComment(bool bShow, bool FormCenter);
  void ShowCost(bool bShow, bool FormCenter);
  void ShowDate(bool bShow, bool FormCenter);
  void ShowGoods(bool bShow, bool FormCenter);
  void ShowUser(bool bShow, bool FormCenter);
  void ShowGGroup(bool bShow, bool FormCenter);
  void ShowHCode(bool bShow, bool FormCenter);
  void ShowHesabFloatAcc(bool bShow, bool FormCenter);
  void ShowFactKind(bool bShow, bool FormCenter);
  void ShowMarketer(bool bShow, bool FormCenter);
  void ShowMoney(bool bShow, bool FormCenter);
  void ShowNumber(bool bShow, bool FormCenter);
  void ShowOpetion(bool bShow, bool FormCenter);
  void ShowRadioFirst(bool bShow, bool FormCenter);
  void ShowRadioSecond(bool bShow, bool FormCenter);
  void ShowSeller(bool bShow, bool FormCenter);
  void ShowStore(bool bShow, bool FormCenter);
  void ShowTruck(bool bShow, bool FormCenter);
  void Pop_FoldAll(bool bShow);
  // The fold operation of a section; nothing for a section that is fixed open.
  void FoldSection(TFilterSectionId id, bool bShow, bool FormCenter);
  // A section's information panel is open.
  bool IsSectionOpen(TFilterSectionId id) const;

  // ---- layout
  void OrganizeScale();
  void PutFormCenter(bool bResize);
  void CheckHeight_ForScroll();
  void OrgenizeButton();
  // Screen pixels per inch / 96.
  static double CalculateZoom();
  // Sources of the zoom and of the main window's geometry (tests replace them;
  // an empty function restores the default).
  static void SetZoomSource(std::function<double()> f);
  static void SetMainWindowSource(std::function<QRect()> f);
  static QRect MainWindowRect();

  // ---- values
  void ExportData(TData& AData);
  void ImportData(const TData& AData, bool AJustNecessary);
  // Creates the target when it is null (the caller then owns it).
  void CloneData(const TData& ASourceData, TData*& ATargetData);
  void CloneData(const TData& ASourceData, TData& ATargetData);
  void ClearData(TData& AData, bool AClearNecessary, bool AClearYearCode);
  void ClearFilter(const TData* AKeepNecessaryData);

  // ---- per-section accessors (getters clear their out-arguments first)
  void GetCost(QString& ACostCode, QString& ACostName);
  void SetCost(const QString& ACostCode, const QString& ACostName);
  void GetFactKind(QString& AFactorKind, QString& ATitleCode, QString& AFactKindName);
  void SetFactKind(const QString& AFactorKind, const QString& ATitleCode, const QString& AFactKindName);
  void GetDate(QString& ASDate, QString& AEDate);
  void SetDate(const QString& ASDate, const QString& AEDate);
  void GetDocDate(QString& ASDate, QString& AEDate);
  void SetDocDate(const QString& ASDate, const QString& AEDate);
  void GetDocNumber(QString& ASNum, QString& AENum);
  void SetDocNumber(const QString& ASNum, const QString& AENum);
  void GetFactDate(QString& ASDate, QString& AEDate);
  void SetFactDate(const QString& ASDate, const QString& AEDate);
  void GetFactNumber(QString& ASNum, QString& AENum);
  void SetFactNumber(const QString& ASNum, const QString& AENum);
  void GetCheckRow(QString& ASRow, QString& AERow);
  void SetCheckRow(const QString& ASRow, const QString& AERow);
  void GetCheckSaresid(QString& ASSaresid, QString& AESaresid);
  void SetCheckSaresid(const QString& ASSaresid, const QString& AESaresid);
  void GetGoods(QString& AGoodsCode, QString& AGoodsName);
  void GetGoods(QString& AGoodsCode, QString& AGoodsName, QString& AGUnitName, QString& AGUnitNameFari);
  void SetGoods(const QString& AGoodsCode, const QString& AGoodsName, const QString& AGUnitName,
                const QString& AGUnitNameFari);
  void GetGoodsGroup1(QString& AGGroup1Code, QString& AGGroup1Name);
  void SetGoodsGroup1(const QString& AGGroup1Code, const QString& AGGroup1Name);
  void GetGoodsGroup2(QString& AGGroup2Code, QString& AGGroup2Name);
  void SetGoodsGroup2(const QString& AGGroup2Code, const QString& AGGroup2Name);
  void GetGoodsGroup3(QString& AGGroup3Code, QString& AGGroup3Name);
  void SetGoodsGroup3(const QString& AGGroup3Code, const QString& AGGroup3Name);
  void GetAccount(QString& AKol, QString& AMoeen, QString& ATaf1, QString& AFloatAcc, QString& AHesabName);
  void SetAccount(const QString& AKol, const QString& AMoeen, const QString& ATaf1, const QString& AFloatAcc,
                  const QString& AHesabName);
  void GetSeller(QString& AKol, QString& AMoeen, QString& ATaf1, QString& AFloatAcc, QString& AHesabName);
  void SetSeller(const QString& AKol, const QString& AMoeen, const QString& ATaf1, const QString& AFloatAcc,
                 const QString& AHesabName);
  void GetKol(QString& AKolCode, QString& AKolName);
  void SetKol(const QString& AKolCode, const QString& AKolName);
  void GetMoeen(QString& AMoeenCode, QString& AMoeenName);
  void SetMoeen(const QString& AMoeenCode, const QString& AMoeenName);
  void GetTaf1(QString& ATaf1Code, QString& ATaf1Name);
  void SetTaf1(const QString& ATaf1Code, const QString& ATaf1Name);
  void GetFloatAcc(QString& AFloatAccCode, QString& AFloatAccName);
  void SetFloatAcc(const QString& AFloatAccCode, const QString& AFloatAccName);
  void GetHesabFloatAcc(QString& AHesabFloatAccCode, QString& AHesabFloatAccName);
  void SetHesabFloatAcc(const QString& AHesabFloatAccCode, const QString& AHesabFloatAccName);
  void GetMarketer(QString& AMarketerCode, QString& AMarketerName);
  void SetMarketer(const QString& AMarketerCode, const QString& AMarketerName);
  void GetStore(QString& AStoreCode, QString& AStoreName);
  void SetStore(const QString& AStoreCode, const QString& AStoreName);
  void GetTruck(QString& ATruckCode, QString& ATruckName);
  void SetTruck(const QString& ATruckCode, const QString& ATruckName);
  void GetUser(QString& AUserID, QString& AUserName);
  void SetUser(const QString& AUserID, const QString& AUserName);
  void GetMoney(QString& ASMoney, QString& AEMoney);
  void SetMoney(const QString& ASMoney, const QString& AEMoney);
  void GetNumber(QString& ASNumber, QString& AENumber);
  void SetNumber(const QString& ASNumber, const QString& AENumber);
  void GetComment(QString& AComment);
  void SetComment(const QString& AComment);
  void GetCheckBox(QString& ATrueOne_FalseZero, int AItemIndex);
  void SetCheckBox(const QString& ATrueOne_FalseZero, int AItemIndex);
  void GetCombo(int& AItemIndex);
  void SetCombo(int AItemIndex);
  void GetRadioFirst(int& ASelectedIndex);
  void SetRadioFirst(int ASelectedIndex);
  void GetRadioSecond(int& ASelectedIndex);
  void SetRadioSecond(int ASelectedIndex);
  QString GetRadioFirst_Item(int AIndex);
  QString GetRadipSecond_Item(int AIndex);
  void GetDocDate_Primary(QString& AStart, QString& AEnd);
  void GetDocNumber_Primary(QString& AStart, QString& AEnd);
  void GetFactDate_Primary(QString& AStart, QString& AEnd);
  void GetFactNumber_Primary(QString& AStart, QString& AEnd);
  void GetCheckRow_Primary(QString& AStart, QString& AEnd);
  void GetCheckSaresid_Primary(QString& AStart, QString& AEnd);
  void SetDocDate_Primary();
  void SetDocNumber_Primary();
  void SetFactDate_Primary();
  void SetFactNumber_Primary();
  void SetCheckRow_Primary();
  void SetCheckSaresid_Primary();
  // The chosen goods codes themselves (borrowed). Bind them as a list in SQL:
  // "GoodsCode = ANY(:codes::varchar[])".
  void GetGoodsList(QStringList*& AListGoodsCodes);
  const QStringList& GetGoodsList() const { return FlstGoodsCode; }
  // The chosen codes joined by "," without blanks, each quoted when AWithQuot;
  // for showing, not for SQL text.
  QString GetGoodsList_Spilited(bool AWithQuot) const;

  // ---- lookups of the dialog
  void SearchGoods();
  void SearchStore();
  void SearchCost();
  void SearchUser();
  void SearchFactKind();
  void SearchAccount();
  void SearchSeller();
  void SearchHesabFloatAcc();
  void SearchKol(TTolvanePNLValue* Sender);
  void SearchMoeen(TTolvanePNLValue* Sender);
  void SearchTaf1(TTolvanePNLValue* Sender);
  void SearchFloatAcc(TTolvanePNLValue* Sender);
  void SearchGGroup1();
  void SearchGGroup2(const QString& sG1Code);
  void SearchGGroup3(const QString& sG1Code, const QString& sG2Code);

  // ---- cascading sections and the goods list
  void AddHCode(const QString& sK, const QString& sM, const QString& sT1);
  void AddGGroup(const QString& sGG1, const QString& sGG2);
  void RefreshHesabNextButton();
  void RefreshGoodsGroupNextButton();
  void BuildGoodsListTab();
  void RemoveGoodsListTab();
  void LoadGoodsGrid();
  void AddSingleGoods();
  void AddAllGoods();
  void EraseGoods();
  void SortGoodsList();
  void FilterGoodsByG1();
  void SearchGoodsInGrid(const QString& sValue);
  // A goods grid row (dataset row) is chosen.
  bool IsGoodsRowTicked(int datasetRow) const;

  // ---- windows shown on a controller's behalf
  void ShowWaiting(QWidget* AOwner, bool AShowModal, const QString& ACaption);
  void CloseWaiting();
  void ShowProgress(int iMin, int iMax, const QString& sTitle);
  void UpdateProgress(int iNumStep);
  void AutoGrowProgress(int iMiliSecond, int iGrowPercent);
  void CloseProgress();

  // ---- helpers
  static QColor MakeColorLighter(const QColor& AColor, int APercent);
  static bool IsControlChildOf(const QWidget* AControl, const QWidget* AParent);
  // The section that shows an element.
  static TFilterSectionId SectionOf(TInputElemnt e);
  // A section is in use when one of its elements is.
  bool SectionInUse(TFilterSectionId id) const;

  TGUI GUI;  // the filter's messages

 private:
  void error(const QString& text);
  void paintRequired();
  void setupSections();
  void setupAccountLevels();
  void setupGoodsGroups();
  void setTitle(TFilterSection& s, const QString& text, const QColor& color);
  void setPicked(TTolvanePNLValue* pnl, const QString& code, const QString& name);
  void getPicked(TTolvanePNLValue* pnl, QString& code, QString& name) const;
  void importKind(const TData& d, TDataKind k);
  void formShow();
  void wireDialog();
  void bringFirstTab();
  void focusIfCan(QWidget* w);
  void rebuildTabOrder();
  int flowContentHeight() const;
  QSet<QString> m_chosen;  // FlstGoodsCode for the grid's marks
};
