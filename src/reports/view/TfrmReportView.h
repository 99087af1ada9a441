#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "db/TADOQuery.h"
#include "filter/TData.h"
#include "forms/TfrmBaseTolvane.h"
#include "view/IFunctionController.h"
#include "view/TReportGridModel.h"
#include "view/TSetting.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QStatusBar;
class QTableView;
class QToolButton;
class QWidget;
class TDMMain;
class TfrmCalculator;
class TfrmNotepad;

enum TReadingMode { rmFocus = 0, rmAdvance = 1 };

// One read-only filter box of the header: a caption and one or two values.
struct THeaderBox {
  QFrame* panel = nullptr;
  QLabel* caption = nullptr;
  QLineEdit* ed1 = nullptr;
  QLineEdit* ed2 = nullptr;  // the "to" value of a range
};

// The generic report window: filter boxes echoing the report's values, the
// grid (and a chart page), a search box, a tool bar, two pop-up menus, a
// calculator and the report's notepad. It knows no report: commands go to the
// report through IFunctionController; the report sets the window up through
// Setting, AddColumn, AddColorForValue and its TData. Shown modally by its report.
class TfrmReportView : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmReportView(QWidget* parent = nullptr, TDMMain* dm = nullptr);
  ~TfrmReportView() override;

  // ---- state
  IFunctionController* FController = nullptr;  // not owned
  TData* FData = nullptr;                       // not owned
  TSetting* Setting;
  TFormatRows FormatRows;
  TReadingMode FReadingMode = rmAdvance;
  int FNumberOfVisibleHeaderElemnts = 0;
  bool FIsProcessing = false;
  bool FIsShowing = false;
  QString FReportName;
  TfrmCalculator* FForm_Calculator;
  TfrmNotepad* FForm_Notepad;

  // ---- the data
  TADOQuery ADOQList;
  QTableView* DBGridList;
  TReportGridModel* GridModel;

  // ---- controls
  QFrame* pnlHeader;
  QLabel* lblTitleMain;
  QLabel* lblTitleSecond;
  QLabel* lblTitleCaption;
  QWidget* pnlTitle;
  QWidget* pnlFlowHeader;
  THeaderBox pnlCostCenter, pnlDocDate, pnlDocNum, pnlFactDate, pnlFactNum, pnlMoney, pnlNumber, pnlCheckRow,
      pnlCheckSaresid, pnlSeller, pnlG1Goods, pnlG2Goods, pnlG3Goods, pnlGoods, pnlStore, pnlHKol, pnlHMoeen,
      pnlHTaf1, pnlHTaf2, pnlAccount, pnlFactKind, pnlUser, pnlDate;
  QWidget* pnlToolBar;
  QToolButton *btnFilter, *btnPrint, *btnRemoveFilter, *btnExcel, *btnDataVisual, *btnReadingMode,
      *btnChooseColumn, *btnCalculator;
  QStackedWidget* pgMain;
  QWidget* tsGrid;
  QWidget* tsChart;
  QWidget* pnlChart;  // the chart control's place
  QFrame* pnlFooter;
  QLabel* lblSearch;
  QLineEdit* SearchBox;
  QStatusBar* StatusBar;
  QLabel* lblReportName_D;
  QLabel* lblReportTime;
  QLabel* lblDateToday;
  QFrame* pnlFocusModeInfo;
  QToolButton* btnCalculatorFocus;
  QLabel* lblReportNameFocus;
  QToolButton* sbtnHelp;
  QToolButton* sbtnAdvancedMode;
  QToolButton* btnSendToCalculator;
  QTimer Timer_SearchInTable;

  // ---- menus
  QMenu* PopupMain;
  QMenu* PopupFocus;
  QMenu* PopupPrint;
  QAction *popPressEnter, *popEditDetail, *popPressEnter_UnderLine, *popSearch, *popFilter, *popDeleteFilter, *N4,
      *popRefresh, *popPrintFastReport, *popPrintHTML, *popDesign, *popReadingMode, *popCalculator, *popExit;
  QAction *N3, *N6, *N7, *N13, *N9, *FastReport1, *N15, *N14, *popExitFocus, *popCopy;
  QAction *actPrintFastReport, *actPrintWeb;  // the print button's own pop-up

  // ---- called by the report
  void SetController(IFunctionController* AController, TData* AData);
  void AddColumn(const QString& sFieldName, const QString& sCaption, int iWidth, TAlignment taAlig, bool bVisible,
                 const QColor& clFontColor, QHash<QString, QString>* AADOQueryFields = nullptr);
  void AddColorForValue(const QString& SourceColumn, const QString& ValueToMatch, const TCellFormat& Format);
  void VisibleColumnByName(const QString& ColumnName, bool bVisible);
  void RemoveAllColumns();
  void OrgenizeFields_RptView();
  int CalculateHeaderHeight(int iNumPanel) const;
  void ChangeStyle_StartQuery();
  void ChangeStyle_FinishQuery();
  // Call after the report filled ADOQList: the grid shows the rows again.
  void DataChanged();
  // The grid's rows and columns follow the column list (widths, visibility).
  void ApplyColumns();

  // ---- commands
  void ChangeReadingMode(TReadingMode AMode);
  void DBGridListTitleClick(int column);
  void SearchBoxChange();
  void Timer_SearchInTableTimer();
  // The row action (Enter) and the row edit action (Ctrl+Enter).
  void PressEnterAction();
  void EditDetailAction();
  void ShowCalculator(bool bShow);
  void SendCellToCalculator();
  // The dataset row of the grid's current row (-1 when none) and its ID.
  int CurrentRecord() const;
  qint64 CurrentID() const;
  QString CurrentField(const QString& field) const;

  // The report's name as its title lines show it, on one line.
  QString ReportTitle() const;
  // Call when the report set its title lines (also again, after its filter
  // changed what it shows): their layout and the report's name in the status
  // bar, the focus panel and the notepad follow them.
  void TitlesChanged();

  // The title labels' layout of the last activation: "main", "main+second" or "all".
  QString TitleLayout() const { return m_titleLayout; }

  // Where the stock card and the edit-goods actions read the goods' units
  // (tests replace the goods editor).
  static std::function<bool(const QString& goodsCode)> EditGoodsHook;

 protected:
  void FormShow() override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 public slots:
  void reject() override;

 private:
  friend class TSetting;
  void buildUi();
  void buildMenus();
  THeaderBox makeBox(const QString& caption, bool range);
  void fillBox(THeaderBox& box, const QString& v1, const QString& v2, const QString& hint);
  void showBox(THeaderBox& box);
  void layoutTitles();
  void showReportName();
  void activated();
  void useMenuActions(QMenu* active);
  void applyPressEnter();
  // row actions
  void actKarkardHesab();
  void actEditHesab();
  void actGoodsKardex();
  void actEditGoods();
  void actFactorList();
  void actFactorDetail();
  void reportActionError(const std::function<void()>& action);
  bool currentRowActs(bool positive) const;
  TDMMain* dm() const;

  TDMMain* m_dm;
  QString m_titleLayout;
  QList<QAction*> m_windowActions;
};
