#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <functional>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class TDBGrid;
class TEditBox;
class TEditDate2;
class TFlowLayout;
class TRadioGroup;
class TTolvaneCoding;
class TTolvanePNLValue;

// The sections of the filter dialog, in their default order in the flow.
enum TFilterSectionId {
  secFactor = 0,   // invoice numbers and dates
  secDocument,     // voucher numbers and dates
  secAccount,      // one account
  secDate,         // general date range
  secGoods,        // one goods item
  secHesabLevels,  // Kol, Moeen, first detail, floating detail one below the other
  secGoodsGroup,   // goods groups of up to three levels
  secNumber,       // quantity range
  secFactKind,     // invoice kind and title
  secMoney,        // amount range
  secStore,
  secCost,
  secMarketer,
  secTruck,
  secUser,
  secRadioFirst,
  secRadioSecond,
  secOptions,      // check list and combo
  secComment,
  secFloatAcc,     // floating account on its own
  secCheck,        // check due dates and rows
  secReceipt,      // never shown
  secSeller,
};
inline constexpr int kFilterSectionCount = 23;

// One section: a panel in the flow with a header strip (title, fold button,
// next-level button for the two cascading sections) and an information panel.
struct TFilterSection {
  TFilterSectionId id = secFactor;
  QFrame* panel = nullptr;
  QWidget* header = nullptr;
  QLabel* title = nullptr;
  QPushButton* fold = nullptr;  // null for the sections that cannot be folded
  QPushButton* next = nullptr;  // next-level button or null
  QFrame* info = nullptr;       // the information panel (the option area for the options)
  QString caption;              // the title before any folding
  QString openText;             // title while open ("hide ...")
  QString closedText;           // title while closed ("show ...")
  int designRows = 0;           // rows of the information panel as designed
};

// One row of a section: a fixed-height strip with labels and controls.
struct TFilterRow {
  QWidget* row = nullptr;
};

// The filter dialog of every report. The widgets only; TMainFilter drives it.
class TfrmMainFilter : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMainFilter(QWidget* parent = nullptr);
  ~TfrmMainFilter() override;

  // ---- sizes of the design
  static constexpr int kSectionWidth = 431;
  static constexpr int kSectionHeaderHeight = 32;
  static constexpr int kRowHeight = 36;
  static constexpr int kRowMargin = 8;  // above and below a row
  static constexpr int kRangeBoxWidth = 102;
  static constexpr int kHeaderHeight = 60;
  static constexpr int kButtonStripHeight = 78;
  static constexpr int kCheckItemHeight = 22;

  // ---- colours
  static QColor LabelClosedColor() { return QColor(0x2D, 0x59, 0x7D); }
  static QColor LabelOpenedColor() { return QColor(0x80, 0x00, 0x00); }
  static QColor RequiredColor() { return QColor(0xE4, 0xE4, 0xE4); }

  // ---- window parts
  QLabel* pnlHeader;
  QPushButton* sbtnSetting;
  QWidget* pnlContent;     // holds the scroll box directly or the tabs
  QScrollArea* sboxInputs;
  QWidget* pnlFlowHolder;  // gives the flow its outer margins
  QWidget* FlowPanelMain;
  TFlowLayout* FlowLayout;
  QTabWidget* PageControl;  // only while the goods list is in use
  QWidget* tabBase;
  QWidget* tabGoods;
  QWidget* pnlButtons;
  QPushButton* btnHelp1;
  QMenu* PopupMenu;
  QAction* popOpenAll;
  QAction* popCloseAll;

  TFilterSection Sections[kFilterSectionCount];
  TFilterSection& Section(TFilterSectionId id) { return Sections[id]; }

  // ---- voucher, invoice, check and receipt ranges
  QWidget* rowDocDate;
  QWidget* rowDocNum;
  TEditDate2* edSDocDate;
  TEditDate2* edEDocDate;
  TEditBox* edSDocNum;
  TEditBox* edEDocNum;
  QWidget* rowFactDate;
  QWidget* rowFactNum;
  TEditDate2* edSFactDate;
  TEditDate2* edEFactDate;
  TEditBox* edSFactNum;
  TEditBox* edEFactNum;
  QWidget* rowCheckSaresid;
  QWidget* rowCheckRow;
  TEditDate2* edSCheckSaresid;
  TEditDate2* edECheckSaresid;
  TEditBox* edSCheckRow;
  TEditBox* edECheckRow;
  TEditDate2* edSRecDate;
  TEditDate2* edERecDate;
  TEditBox* edSRecNum;
  TEditBox* edERecNum;

  // ---- account and seller
  TEditBox* edAccountName;
  TTolvaneCoding* codeAccount;
  QWidget* rowAccountCode;
  TEditBox* edSellerName;
  TTolvaneCoding* codeSeller;

  // ---- dates, quantities, amounts, comment
  TEditDate2* edSDate;
  TEditDate2* edEDate;
  TEditBox* edSNumber;
  TEditBox* edENumber;
  TEditBox* edSMoney;
  TEditBox* edEMoney;
  TEditBox* edComment;

  // ---- picked values
  TTolvanePNLValue* pnlGoods;
  TTolvanePNLValue* pnlStore;
  TTolvanePNLValue* pnlCost;
  TTolvanePNLValue* pnlMarketer;
  TTolvanePNLValue* pnlTruck;
  TTolvanePNLValue* pnlUser;
  TTolvanePNLValue* pnlFactKind;  // the invoice title
  QLineEdit* edFactKind;          // hidden: the invoice kind code
  TTolvanePNLValue* pnlHesabFloatAcc;

  // ---- account levels
  QWidget* rowKol;
  QWidget* rowMoeen;
  QWidget* rowTaf1;
  QWidget* rowFloatAcc;
  TTolvanePNLValue* pnlKol;
  TTolvanePNLValue* pnlMoeen;
  TTolvanePNLValue* pnlTaf1;
  TTolvanePNLValue* pnlFloatAcc;

  // ---- goods groups
  QWidget* rowGGroup1;
  QWidget* rowGGroup2;
  QWidget* rowGGroup3;
  TTolvanePNLValue* pnlGGroup1;
  TTolvanePNLValue* pnlGGroup2;
  TTolvanePNLValue* pnlGGroup3;

  // ---- options and option groups
  QScrollArea* sboxOptions;
  QListWidget* chkOptions;
  QFrame* lineOptions;
  QWidget* rowCombo;
  QLabel* lblCombo;
  QComboBox* cmbOptions;
  QScrollArea* sboxRadioFirst;
  TRadioGroup* rgFirst;
  QLabel* lblRadioFirstFixed;  // the title shown while the group is fixed open
  QScrollArea* sboxRadioSecond;
  TRadioGroup* rgSecond;
  QLabel* lblRadioSecondFixed;

  // ---- goods-list tab
  QLabel* lblGoodsG1Filter;
  TTolvanePNLValue* pnlGoodsG1Filter;
  TDBGrid* DBGridGoods;
  TADOQuery ADOQGoods;
  QLineEdit* edGoodsSearch;
  QPushButton* btnAddGoods;
  QSplitter* splGoods;
  QLabel* lblGoodsList;
  QListWidget* lstGoods;
  QPushButton* btnEraseGoods;
  QPushButton* btnSortGoods;
  QPushButton* btnAddAllGoods;
  QMenu* PopupGoodsGrid;
  QMenu* PopupGoodsList;
  QAction* popAddGoods;
  QAction* popAddAllRows;
  QAction* popGoodsSearch;
  QAction* popSortList;
  QAction* popAddAllGoods;
  QAction* popEraseGoods;
  QAction* popSelectAllList;

  // Handlers the filter installs.
  std::function<void()> OnOK;
  std::function<void()> OnShow;

  // Puts the sections into the tabs (goods list in use) or straight under the header.
  void SetTabsInUse(bool inUse);
  bool TabsInUse() const { return m_tabsInUse; }
  // The commands shown in the context menu (report commands may be hidden there).
  QList<QAction*> MenuCommands() const { return m_menuCommands; }
  void AddMenuCommand(QAction* a) { m_menuCommands << a; }
  // Paints a panel's own background.
  static void PaintPanel(QWidget* w, const QColor& c);

  void btnOKClick() override;

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildSections();
  void buildGoodsTab();
  TFilterSection& makeSection(TFilterSectionId id, const QString& caption, const QString& openText,
                              const QString& closedText, bool foldable, bool withNext = false);
  QWidget* addRow(TFilterSection& s, const QString& label, QWidget* control);
  QWidget* addRangeRow(TFilterSection& s, const QString& startLabel, QWidget* start, const QString& endLabel,
                       QWidget* end);
  QList<QAction*> m_menuCommands;
  bool m_tabsInUse = false;
};

// The settings dialog of the filter.
class TfrmMainFilter_Setting : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMainFilter_Setting(QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QWidget* pnlCloseAction;
  QPushButton* tglCloseFilterAfterOk;

  bool CloseFilterAfterOk() const;
  void SetCloseFilterAfterOk(bool on);

 private:
  void paintToggle();
};
