/*
 * Builds the report window (header boxes, tool bar, grid and chart pages, search footer, two
 * menus) and turns its clicks and keys into calls on FController or into row actions of its own.
 * Rows come from ADOQList; GridModel filters and sorts them, so row actions map the grid's current
 * row back to a dataset row before reading fields. Setting holds what each report allows, and its
 * setters also change the widgets. DataChanged must follow each refill of ADOQList, while
 * activated() redraws the header from FData when the window is shown or gains focus. FReadingMode
 * picks the menu and panels in use, and FIsProcessing holds back closing and sorting while a query
 * runs.
 */
#include "view/TfrmReportView.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Exceptions.h"
#include "core/NumberText.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "filter/TFlowLayout.h"
#include "filter/TMainFilter.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "goods/TfrmGoodsEditor.h"
#include "gui/TGUI.h"
#include "launcher/TMainClass.h"
#include "lookup/TEditHesab.h"
#include "lookups/TMainMethods.h"
#include "tools/TfrmCalculator.h"
#include "tools/TfrmNotepad.h"
#include "turnover/TKarkardHesab.h"

// Static, so one hook serves every report window. When it is set, actEditGoods calls it with the
// goods code instead of opening TfrmGoodsEditor, and a true result counts as saved.
std::function<bool(const QString&)> TfrmReportView::EditGoodsHook;

namespace {
const QString kZero = QStringLiteral("0");
// Tells whether a code counts as not chosen. The test is on text: "", "  ", "0" and " 0 " are zero
// codes, while "00" is not.
bool isZeroCode(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == kZero; }

// Makes a text-only button owned by its parent. Without a tip of its own the button repeats its
// caption as the tooltip.
QToolButton* toolButton(QWidget* parent, const QString& text, const QString& tip = QString()) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(tip.isEmpty() ? text : tip);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  b->setMinimumHeight(34);
  return b;
}
}  // namespace

// The order matters: the menus read Setting through applyPressEnter, and ChangeReadingMode touches
// the calculator, the notepad, the panels and both menus, so it runs after all of them exist. The
// resize comes last because resizeEvent uses Setting and GridModel.
TfrmReportView::TfrmReportView(QWidget* parent, TDMMain* dm) : TfrmBaseTolvane(parent), m_dm(dm) {
  setWindowTitle(QStringLiteral("گزارش"));
  Setting = new TSetting(this);
  FForm_Calculator = new TfrmCalculator(this);
  FForm_Notepad = new TfrmNotepad(this, dm);
  buildUi();
  buildMenus();
  // A keystroke restarts the wait, so fast typing ends in one search. Five letters typed 200 ms
  // apart, from 0 to 800 ms, search once at 1400 ms.
  Timer_SearchInTable.setSingleShot(true);
  Timer_SearchInTable.setInterval(600);
  connect(&Timer_SearchInTable, &QTimer::timeout, this, &TfrmReportView::Timer_SearchInTableTimer);
  ChangeReadingMode(rmAdvance);
  resize(1200, 800);
}

TfrmReportView::~TfrmReportView() = default;

// Falls back to the global data module when the window was created without one.
TDMMain* TfrmReportView::dm() const { return m_dm ? m_dm : DMMain; }

// ---------------------------------------------------------------- building

THeaderBox TfrmReportView::makeBox(const QString& caption, bool range) {
  // The struct only points at the widgets; Qt parents own them. ed2 is created for ranges alone,
  // and fillBox tests that pointer before writing the second value.
  THeaderBox b;
  b.panel = new QFrame(pnlFlowHeader);
  b.panel->setFrameShape(QFrame::StyledPanel);
  // All boxes share one fixed size because CalculateHeaderHeight measures pnlCostCenter and takes
  // it for every box.
  b.panel->setFixedSize(300, 34);
  b.panel->setStyleSheet(QStringLiteral("QFrame { background: #F4F7FA; }"));
  auto* l = new QHBoxLayout(b.panel);
  l->setContentsMargins(4, 2, 4, 2);
  l->setSpacing(4);
  b.caption = new QLabel(caption, b.panel);
  b.caption->setStyleSheet(QStringLiteral("color: #1B3A57; font-weight: bold;"));
  l->addWidget(b.caption);
  const auto edit = [&] {
    auto* e = new QLineEdit(b.panel);
    e->setReadOnly(true);
    // The boxes only display values, so they take no focus and the keyboard stays with the grid
    // and the search box.
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignCenter);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid #B8C7D6; }"));
    l->addWidget(e, 1);
    return e;
  };
  b.ed1 = edit();
  if (range) {
    l->addWidget(new QLabel(QStringLiteral("تا"), b.panel));
    b.ed2 = edit();
    // the date boxes tell their weekday
    b.ed1->installEventFilter(this);
    b.ed2->installEventFilter(this);
  }
  pnlFlowHeader->layout()->addWidget(b.panel);
  // A box starts hidden; showBox counts it when it turns from hidden to shown, so the starting
  // state matters for the header height.
  b.panel->hide();
  return b;
}

void TfrmReportView::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  pnlHeader = new QFrame(this);
  // The selector names the object, so the dark background stays on this frame. A bare QFrame
  // selector would also reach the labels inside, since QLabel derives from QFrame.
  pnlHeader->setStyleSheet(QStringLiteral("QFrame#pnlHeader { background: #2D597D; }"));
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  auto* hl = new QHBoxLayout(pnlHeader);
  hl->setContentsMargins(6, 4, 6, 4);
  pnlTitle = new QWidget(pnlHeader);
  pnlTitle->setFixedWidth(260);
  lblTitleMain = new QLabel(pnlTitle);
  lblTitleSecond = new QLabel(pnlTitle);
  lblTitleCaption = new QLabel(pnlTitle);
  for (QLabel* l : {lblTitleMain, lblTitleSecond, lblTitleCaption}) {
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: white;"));
  }
  lblTitleMain->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 22, true));
  lblTitleSecond->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18));
  lblTitleCaption->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  hl->addWidget(pnlTitle);
  pnlFlowHeader = new QWidget(pnlHeader);
  auto* flow = new TFlowLayout(pnlFlowHeader);
  flow->setContentsMargins(4, 4, 4, 4);
  // These margins add 6 pixels to a box's width and height, the same 6 that CalculateHeaderHeight
  // adds; change both together.
  flow->setItemMargins(QMargins(3, 3, 3, 3));
  hl->addWidget(pnlFlowHeader, 1);
  root->addWidget(pnlHeader);

  // The flow layout receives the boxes in this order, so this list sets their place on screen
  // whatever the order of the data kinds. It must run after pnlFlowHeader has its layout, because
  // makeBox adds to it.
  pnlCostCenter = makeBox(QStringLiteral("مرکز هزینه:"), false);
  pnlDocDate = makeBox(QStringLiteral("تاریخ سند از:"), true);
  pnlDocNum = makeBox(QStringLiteral("شماره سند از:"), true);
  pnlFactDate = makeBox(QStringLiteral("تاریخ فاکتور از:"), true);
  pnlFactNum = makeBox(QStringLiteral("شماره فاکتور از:"), true);
  pnlMoney = makeBox(QStringLiteral("مبلغ از:"), true);
  pnlNumber = makeBox(QStringLiteral("تعداد از:"), true);
  pnlCheckRow = makeBox(QStringLiteral("ردیف چک از:"), true);
  pnlCheckSaresid = makeBox(QStringLiteral("سررسید از:"), true);
  pnlSeller = makeBox(QStringLiteral("فروشنده:"), false);
  pnlG1Goods = makeBox(QStringLiteral("گروه اول:"), false);
  pnlG2Goods = makeBox(QStringLiteral("گروه دوم:"), false);
  pnlG3Goods = makeBox(QStringLiteral("گروه سوم:"), false);
  pnlGoods = makeBox(QStringLiteral("کالـا:"), false);
  pnlStore = makeBox(QStringLiteral("انبار:"), false);
  pnlHKol = makeBox(QStringLiteral("کل:"), false);
  pnlHMoeen = makeBox(QStringLiteral("معین:"), false);
  pnlHTaf1 = makeBox(QStringLiteral("تفصیلی:"), false);
  pnlHTaf2 = makeBox(QStringLiteral("تفصیلی دوم:"), false);
  pnlAccount = makeBox(QStringLiteral("حساب:"), false);
  pnlFactKind = makeBox(QStringLiteral("نوع فاکتور:"), false);
  pnlUser = makeBox(QStringLiteral("کاربر:"), false);
  pnlDate = makeBox(QStringLiteral("از تاریخ:"), true);

  pnlToolBar = new QWidget(this);
  pnlToolBar->setStyleSheet(QStringLiteral("QWidget { background: #E9EEF3; } QToolButton { color: #102A43; }"));
  auto* tl = new QHBoxLayout(pnlToolBar);
  tl->setContentsMargins(6, 2, 6, 2);
  btnFilter = toolButton(pnlToolBar, QStringLiteral("فیلتر کردن"));
  btnPrint = toolButton(pnlToolBar, QStringLiteral("چاپ"));
  btnRemoveFilter = toolButton(pnlToolBar, QStringLiteral("حذف فیلتر"));
  btnExcel = toolButton(pnlToolBar, QStringLiteral("انتقال به اکسل"));
  btnDataVisual = toolButton(pnlToolBar, QStringLiteral("نمودار"));
  btnReadingMode = toolButton(pnlToolBar, QStringLiteral("حالت متمرکز"));
  btnChooseColumn = toolButton(pnlToolBar, QStringLiteral("انتخاب ستون"));
  btnCalculator = toolButton(pnlToolBar, QStringLiteral("ماشین حساب هوشمند"));
  for (QToolButton* b : {btnFilter, btnPrint, btnRemoveFilter, btnExcel, btnDataVisual, btnReadingMode,
                         btnChooseColumn, btnCalculator})
    tl->addWidget(b);
  tl->addStretch(1);
  // The button stays both hidden and disabled until SetEnableChooseColumn(true).
  btnChooseColumn->hide();
  btnChooseColumn->setEnabled(false);
  root->addWidget(pnlToolBar);

  pnlFocusModeInfo = new QFrame(this);
  pnlFocusModeInfo->setStyleSheet(QStringLiteral("QFrame { background: #2D597D; } QLabel { color: white; }"));
  auto* fl = new QHBoxLayout(pnlFocusModeInfo);
  fl->setContentsMargins(6, 2, 6, 2);
  btnCalculatorFocus = toolButton(pnlFocusModeInfo, QStringLiteral("ماشین حساب هوشمند"));
  lblReportNameFocus = new QLabel(pnlFocusModeInfo);
  sbtnHelp = toolButton(pnlFocusModeInfo, QStringLiteral("؟"),
                        QStringLiteral("بیشتر امکانات در حالت اولیه نمایش، در اینجا نیز قابل استفاده است."));
  sbtnAdvancedMode = toolButton(pnlFocusModeInfo, QStringLiteral("برگشت به حالت پیشرفته"));
  fl->addWidget(btnCalculatorFocus);
  fl->addWidget(lblReportNameFocus, 1);
  fl->addWidget(sbtnHelp);
  fl->addWidget(sbtnAdvancedMode);
  root->addWidget(pnlFocusModeInfo);

  pgMain = new QStackedWidget(this);
  tsGrid = new QWidget(pgMain);
  auto* gl = new QVBoxLayout(tsGrid);
  gl->setContentsMargins(0, 0, 0, 0);
  DBGridList = new QTableView(tsGrid);
  // The model gets pointers to the dataset and to the colouring rules, not copies, so rules added
  // later by AddColorForValue reach it without being handed over again.
  GridModel = new TReportGridModel(&ADOQList, &FormatRows, this);
  DBGridList->setModel(GridModel);
  DBGridList->setItemDelegate(new TReportGridDelegate(GridModel, DBGridList));
  DBGridList->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridList->verticalHeader()->setDefaultSectionSize(26);
  DBGridList->horizontalHeader()->setSectionsClickable(true);
  DBGridList->horizontalHeader()->setHighlightSections(false);
  // Both objects need the filter: key presses arrive at the table itself, mouse presses at its
  // viewport.
  DBGridList->installEventFilter(this);
  DBGridList->viewport()->installEventFilter(this);
  gl->addWidget(DBGridList);
  connect(DBGridList->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmReportView::DBGridListTitleClick);
  connect(DBGridList, &QTableView::doubleClicked, this, [this] {
    if (FReadingMode == rmFocus) SendCellToCalculator();
  });
  // The small + button sits at fixed viewport coordinates; after a scroll it would stand beside
  // another row, so it is hidden.
  connect(DBGridList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { btnSendToCalculator->hide(); });
  // The viewport is its parent so that a rectangle from visualRect can be used for moving it
  // without any mapping.
  btnSendToCalculator = new QToolButton(DBGridList->viewport());
  btnSendToCalculator->setText(QStringLiteral("+"));
  btnSendToCalculator->setFixedSize(18, 18);
  btnSendToCalculator->hide();
  connect(btnSendToCalculator, &QToolButton::clicked, this, &TfrmReportView::SendCellToCalculator);
  tsChart = new QWidget(pgMain);
  auto* cl = new QVBoxLayout(tsChart);
  pnlChart = new QWidget(tsChart);
  cl->addWidget(pnlChart);
  pgMain->addWidget(tsGrid);
  pgMain->addWidget(tsChart);
  root->addWidget(pgMain, 1);

  pnlFooter = new QFrame(this);
  pnlFooter->setStyleSheet(QStringLiteral("QFrame { background: #E9EEF3; }"));
  auto* ftl = new QHBoxLayout(pnlFooter);
  ftl->setContentsMargins(6, 3, 6, 3);
  lblSearch = new QLabel(QStringLiteral("جستجو:"), pnlFooter);
  SearchBox = new QLineEdit(pnlFooter);
  SearchBox->setMinimumWidth(320);
  SearchBox->installEventFilter(this);
  ftl->addWidget(lblSearch);
  ftl->addWidget(SearchBox);
  ftl->addStretch(1);
  // textChanged also fires when code changes the text, which is why the remove-filter action
  // blocks the box's signals before clearing it.
  connect(SearchBox, &QLineEdit::textChanged, this, &TfrmReportView::SearchBoxChange);
  root->addWidget(pnlFooter);
  pnlFooter->hide();

  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);
  lblReportName_D = new QLabel(StatusBar);
  lblReportTime = new QLabel(StatusBar);
  lblDateToday = new QLabel(StatusBar);
  StatusBar->addWidget(lblReportName_D, 1);
  StatusBar->addPermanentWidget(lblReportTime);
  StatusBar->addPermanentWidget(lblDateToday);
  root->addWidget(StatusBar);

  connect(btnFilter, &QToolButton::clicked, this, [this] { if (FController) FController->ShowFilter(); });
  connect(btnPrint, &QToolButton::clicked, this, [this] { if (FController) FController->Print(true); });
  // popDeleteFilter does not exist yet at this point; the lambda reads the member when clicked,
  // after buildMenus has created it.
  connect(btnRemoveFilter, &QToolButton::clicked, this, [this] { popDeleteFilter->trigger(); });
  connect(btnExcel, &QToolButton::clicked, this, [this] { if (FController) FController->ExportToExcel(); });
  connect(btnDataVisual, &QToolButton::clicked, this, [this] { if (FController) FController->ChangeDataVisual(); });
  connect(btnReadingMode, &QToolButton::clicked, this, [this] { ChangeReadingMode(rmFocus); });
  connect(sbtnAdvancedMode, &QToolButton::clicked, this, [this] { ChangeReadingMode(rmAdvance); });
  connect(btnChooseColumn, &QToolButton::clicked, this, [this] {
    if (FController && Setting->FEnableChooseColumn) FController->ChooseColumn();
  });
  connect(btnCalculator, &QToolButton::clicked, this, [this] { ShowCalculator(!FForm_Calculator->isVisible()); });
  connect(btnCalculatorFocus, &QToolButton::clicked, this, [this] { ShowCalculator(!FForm_Calculator->isVisible()); });
  connect(sbtnHelp, &QToolButton::clicked, this, [this] { PopupMain->popup(QPoint(0, 0)); });
}

void TfrmReportView::buildMenus() {
  // Creates a menu action with its handler; an empty key leaves it without a shortcut. The keys
  // are window-wide, and useMenuActions decides which menu's set is attached to the window.
  const auto act = [this](QMenu* m, const QString& text, const QKeySequence& key, auto fn) {
    QAction* a = m->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, fn);
    return a;
  };
  PopupMain = new QMenu(this);
  // Has no text or shortcut here: applyPressEnter supplies the text, and plain Enter is caught on
  // the grid by eventFilter.
  popPressEnter = act(PopupMain, QString(), QKeySequence(), [this] { PressEnterAction(); });
  popEditDetail = act(PopupMain, QString(), QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { EditDetailAction(); });
  popPressEnter_UnderLine = PopupMain->addSeparator();
  popSearch = act(PopupMain, QStringLiteral("جستجو"), QKeySequence(Qt::Key_F3), [this] {
    if (pnlFooter->isVisible() && SearchBox->isEnabled()) SearchBox->setFocus();
  });
  popFilter = act(PopupMain, QStringLiteral("فیلتر کردن"), QKeySequence(Qt::CTRL | Qt::Key_F),
                  [this] { if (FController) FController->ShowFilter(); });
  popDeleteFilter = act(PopupMain, QStringLiteral("حذف فیلتر"), QKeySequence(), [this] {
    if (!FController) return;
    if (pnlFooter->isVisible()) {
      // Unblocked, clear() would run SearchBoxChange, which switches to the grid page and starts
      // the timer. The timer is still stopped below, because a keystroke made just before may be
      // waiting, and then all loaded rows are shown at once.
      const QSignalBlocker block(SearchBox);
      SearchBox->clear();
      Timer_SearchInTable.stop();
      GridModel->setLocalFilter(Setting->FFieldSearch, QString());
    }
    FController->RemoveFilter();
    // The chart's choices are filled again after the filter is gone, not before, so the controller
    // is asked in its unfiltered state.
    if (Setting->FReportHasChart) FController->FillComboBoxChart();
  });
  N4 = act(PopupMain, QStringLiteral("انتقال به اکسل"), QKeySequence(Qt::CTRL | Qt::Key_E),
           [this] { if (FController) FController->ExportToExcel(); });
  popRefresh = act(PopupMain, QStringLiteral("رفرش کردن"), QKeySequence(Qt::Key_F5),
                   [this] { if (FController) FController->Refresh(); });
  // The print actions are created further down, so the lambda looks up the member when it is
  // triggered.
  popPrintFastReport = act(PopupMain, QStringLiteral("چاپ در قالب FastReport"), QKeySequence(Qt::CTRL | Qt::Key_P),
                           [this] { actPrintFastReport->trigger(); });
  popPrintHTML = act(PopupMain, QStringLiteral("چاپ در قالب وب"), QKeySequence(Qt::ALT | Qt::Key_P),
                     [this] { actPrintWeb->trigger(); });
  popDesign = act(PopupMain, QStringLiteral("طراحی گزارش"), QKeySequence(Qt::CTRL | Qt::Key_D),
                  [this] { if (FController) FController->Print(false); });
  popDesign->setVisible(false);
  popReadingMode = act(PopupMain, QStringLiteral("حالت متمرکز"), QKeySequence(Qt::Key_F11), [this] {
    ChangeReadingMode(FReadingMode == rmAdvance ? rmFocus : rmAdvance);
  });
  popCalculator = act(PopupMain, QStringLiteral("ماشین حساب هوشمند"), QKeySequence(Qt::Key_F12),
                      [this] { ShowCalculator(!FForm_Calculator->isVisible()); });
  // Esc is the window's own key, not the focused control's: the chart's page
  // (a browser) keeps the keys it is given, and Esc closes the window there too
  popExit = act(PopupMain, QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { close(); });

  PopupFocus = new QMenu(this);
  // In the focus mode Enter triggers this action from eventFilter, and it acts for opCustom alone;
  // the built-in actions that open other windows stay with the advanced mode.
  N3 = act(PopupFocus, QString(), QKeySequence(), [this] {
    if (Setting->FPressEnter == opCustom) PressEnterAction();
  });
  // This entry and several below trigger their counterparts in the main menu, so a command has one
  // handler and a change to it reaches both menus.
  N6 = act(PopupFocus, QStringLiteral("فیلتر کردن"), QKeySequence(Qt::CTRL | Qt::Key_F),
           [this] { popFilter->trigger(); });
  N7 = act(PopupFocus, QStringLiteral("حذف فیلتر"), QKeySequence(), [this] { popDeleteFilter->trigger(); });
  N13 = act(PopupFocus, QStringLiteral("انتقال به اکسل"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { N4->trigger(); });
  N9 = act(PopupFocus, QStringLiteral("رفرش کردن"), QKeySequence(Qt::Key_F5), [this] { popRefresh->trigger(); });
  FastReport1 = act(PopupFocus, QStringLiteral("چاپ در قالب FastReport"), QKeySequence(Qt::ALT | Qt::Key_P),
                    [this] { actPrintFastReport->trigger(); });
  N15 = act(PopupFocus, QStringLiteral("چاپ در قالب وب"), QKeySequence(Qt::CTRL | Qt::Key_P),
            [this] { actPrintWeb->trigger(); });
  N14 = act(PopupFocus, QStringLiteral("طراحی گزارش"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] { popDesign->trigger(); });
  N14->setVisible(false);
  popExitFocus = act(PopupFocus, QStringLiteral("برگشت به حالت پیشرفته"), QKeySequence(Qt::Key_F11),
                     [this] { ChangeReadingMode(rmAdvance); });
  // setShortcuts replaces the F11 given above with both keys. In the focus mode Esc therefore goes
  // back to the advanced mode, while in the advanced mode Esc belongs to popExit; only one menu's
  // keys are attached at a time, so the two do not clash.
  popExitFocus->setShortcuts({QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_Escape)});
  // the cell's text: a command of the grid, so a box of the window copies its own
  const auto copyCell = [this] {
    const QModelIndex i = DBGridList->currentIndex();
    // The kLRM character is taken out of the display text so that it does not travel into the
    // clipboard with a copied value.
    if (i.isValid()) QApplication::clipboard()->setText(i.data(Qt::DisplayRole).toString().remove(QChar(NumberText::kLRM)));
  };
  popCopy = KeyboardNav::addRowCommand(DBGridList, QStringLiteral("popCopy"), QStringLiteral("کپی کردن متن"),
                                       {QKeySequence(Qt::CTRL | Qt::Key_C)}, copyCell);
  PopupFocus->addAction(popCopy);

  PopupPrint = new QMenu(this);
  actPrintFastReport = PopupPrint->addAction(QStringLiteral("چاپ در قالب FastReport"));
  actPrintWeb = PopupPrint->addAction(QStringLiteral("چاپ در قالب وب"));
  connect(actPrintFastReport, &QAction::triggered, this, [this] {
    // The kind is stored before printing, so Setting already holds it when Print is called. It
    // also stays as the kind for later clicks on btnPrint.
    Setting->SetPrintKind(pkFastReport);
    if (FController) FController->Print(true);
  });
  connect(actPrintWeb, &QAction::triggered, this, [this] {
    Setting->SetPrintKind(pkWeb);
    if (FController) FController->Print(true);
  });
  btnPrint->setMenu(PopupPrint);
  // With this mode the button's main part still prints, and only its arrow opens the menu of
  // kinds.
  btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    (FReadingMode == rmAdvance ? PopupMain : PopupFocus)->popup(mapToGlobal(p));
  });
  // The table reports menu positions in viewport coordinates, so they are mapped from the
  // viewport; mapping from the table would shift the menu by the size of the headers.
  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGridList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    (FReadingMode == rmAdvance ? PopupMain : PopupFocus)->popup(DBGridList->viewport()->mapToGlobal(p));
  });
  // Gives the Enter entries their first texts, from the default FPressEnter.
  applyPressEnter();
}

// The keys of the menu in use belong to the window; the other menu's are off
// (both menus carry some of the same keys).
void TfrmReportView::useMenuActions(QMenu* active) {
  // m_windowActions remembers exactly what was attached last time, so that set is removed before
  // the new one is added. Skipping the removal would leave two actions with the same key on the
  // window, and Qt treats such a key as ambiguous.
  for (QAction* a : m_windowActions) removeAction(a);
  m_windowActions = active->actions();
  m_windowActions.removeAll(popCopy);  // the grid's, in the focus mode only
  popCopy->setEnabled(active == PopupFocus);
  addActions(m_windowActions);
}

// ---------------------------------------------------------------- called by the report

void TfrmReportView::SetController(IFunctionController* AController, TData* AData) {
  // Either pointer may be null: the commands test FController before using it, and without FData
  // the header shows no boxes.
  FController = AController;
  FData = AData;
}

void TfrmReportView::AddColumn(const QString& sFieldName, const QString& sCaption, int iWidth, TAlignment taAlig,
                               bool bVisible, const QColor& clFontColor, QHash<QString, QString>* AADOQueryFields) {
  // Adds the column to the model first, since ApplyColumns takes widths and visibility from there.
  // The optional hash maps caption to field name; a second column with the same caption replaces
  // the first one's entry.
  GridModel->addColumn({sFieldName, sCaption, iWidth, taAlig, bVisible, clFontColor});
  if (AADOQueryFields) AADOQueryFields->insert(sCaption, sFieldName);
  ApplyColumns();
}

void TfrmReportView::RemoveAllColumns() { GridModel->clearColumns(); }

void TfrmReportView::AddColorForValue(const QString& SourceColumn, const QString& ValueToMatch,
                                      const TCellFormat& Format) {
  // The loop binds by reference so that the new rule lands in the stored list. Rules for the same
  // source field gather in one entry in the order added: two calls for one field give one entry
  // with two rules.
  for (auto& [source, rules] : FormatRows)
    if (source == SourceColumn) {
      rules << TFormattingRule{ValueToMatch, Format};
      return;
    }
  FormatRows.append(qMakePair(SourceColumn, QList<TFormattingRule>{TFormattingRule{ValueToMatch, Format}}));
}

void TfrmReportView::VisibleColumnByName(const QString& ColumnName, bool bVisible) {
  const int c = GridModel->columnOfField(ColumnName);
  if (c < 0) return;
  // The flag is stored in the model as well as applied to the grid, because ApplyColumns sets the
  // hidden state again from the flag and would otherwise undo this call. An unknown field name
  // changes nothing.
  GridModel->columnsRef()[c].visible = bVisible;
  DBGridList->setColumnHidden(c, !bVisible);
}

void TfrmReportView::ApplyColumns() {
  const auto& cols = GridModel->columns();
  // a goods code column holds the longest code there is
  const int codeWidth = FormControls::GoodsCodeColumnWidth(DBGridList, TReportGridDelegate::kTextMargin);
  const QString goodsCode = Setting->FGoodsFieldName_Info.FCode;
  for (int i = 0; i < cols.size(); ++i) {
    // A width of zero or less hides the column even when its visible flag is set.
    DBGridList->setColumnHidden(i, !cols[i].visible || cols[i].width <= 0);
    if (cols[i].width <= 0) continue;
    const bool code = cols[i].field.compare(QLatin1String("GoodsCode"), Qt::CaseInsensitive) == 0 ||
                      (!goodsCode.isEmpty() && cols[i].field.compare(goodsCode, Qt::CaseInsensitive) == 0);
    // A goods code column may be wider than asked but not narrower than the longest code: with a
    // code width of 110, an asked 80 becomes 110 and an asked 150 stays.
    DBGridList->setColumnWidth(i, code ? qMax(cols[i].width, codeWidth) : cols[i].width);
  }
  // Before the window is shown its width is not final, so the fitting of the main column is left
  // to activated().
  if (Setting->FCanChangeWidthOfColumn && isVisible())
    TMainMethods::FillDBGrid_ByMainColumn(DBGridList, Setting->FMainFieldName, 150, width());
}

void TfrmReportView::DataChanged() {
  // The reload comes first, because the widths and the row count below must describe the new rows.
  // The current cell then moves to the last row shown; an empty result gets no current cell.
  GridModel->reload();
  ApplyColumns();
  if (GridModel->rowCount() > 0) DBGridList->setCurrentIndex(GridModel->index(GridModel->rowCount() - 1, 0));
}

int TfrmReportView::CalculateHeaderHeight(int iNumPanel) const {
  // Rounds the box count up to whole rows, with two rows as the least. A box takes 306 by 40 with
  // its margins; at an inner width of 900 two fit in a row, so 5 boxes need (5 + 2 - 1) / 2 = 3
  // rows and the height is 3 * 40 + 4 + 4 + 5 = 133. No boxes at all give 93.
  const QMargins inner = pnlFlowHeader->layout()->contentsMargins();
  const int boxWidth = pnlCostCenter.panel->width() + 6;
  // The lower bounds of 1 keep the width and the boxes per row positive, so a panel not yet laid
  // out or narrower than one box causes no division by zero.
  const int width = qMax(1, pnlFlowHeader->width() - inner.left() - inner.right());
  const int perRow = qMax(1, width / boxWidth);
  const int rows = qMax(2, (iNumPanel + perRow - 1) / perRow);
  return rows * (pnlCostCenter.panel->height() + 6) + inner.top() + inner.bottom() + 5;
}

void TfrmReportView::fillBox(THeaderBox& box, const QString& v1, const QString& v2, const QString& hint) {
  // In a box with a single value v2 is ignored.
  box.ed1->setText(v1);
  if (box.ed2) box.ed2->setText(v2);
  box.panel->setToolTip(hint);
}

void TfrmReportView::showBox(THeaderBox& box) {
  // A range is reached through both its start and its end kind, so this can run twice for one box;
  // the test counts it once. isHidden is used because isVisible is false for every child while the
  // window itself is not on screen, which would count such a box twice.
  if (!box.panel->isHidden()) return;
  box.panel->show();
  ++FNumberOfVisibleHeaderElemnts;
}

void TfrmReportView::OrgenizeFields_RptView() {
  THeaderBox* all[] = {&pnlCostCenter, &pnlDocDate, &pnlDocNum, &pnlFactDate, &pnlFactNum, &pnlMoney,
                       &pnlNumber, &pnlCheckRow, &pnlCheckSaresid, &pnlSeller, &pnlG1Goods, &pnlG2Goods,
                       &pnlG3Goods, &pnlGoods, &pnlStore, &pnlHKol, &pnlHMoeen, &pnlHTaf1, &pnlHTaf2,
                       &pnlAccount, &pnlFactKind, &pnlUser, &pnlDate};
  // Hiding all boxes and zeroing the counter belong together: showBox only counts boxes that were
  // hidden, so a box left visible would be missing from the header height.
  for (THeaderBox* b : all) b->panel->hide();
  FNumberOfVisibleHeaderElemnts = 0;
  if (!FData) return;
  const TData& d = *FData;
  // A range counts as required only when both its ends are in the necessary kinds.
  const auto required = [&](TDataKind a, TDataKind b) {
    return d.FNecessaryDataTypes.contains(a) && d.FNecessaryDataTypes.contains(b);
  };
  // Dates count as filled when either end has text, numbers when either end is not a zero code.
  // Amounts "0" and "500" show the box, "0" and "0" hide it, while a required document number
  // range shows even with both ends at zero.
  const auto range = [&](THeaderBox& box, TDataKind s, TDataKind e, bool dates, bool canRequire) {
    const bool filled = dates ? (!d[s].trimmed().isEmpty() || !d[e].trimmed().isEmpty())
                              : (!isZeroCode(d[s]) || !isZeroCode(d[e]));
    if (filled || (canRequire && required(s, e))) {
      fillBox(box, d[s], d[e], QString());
      showBox(box);
    } else {
      box.panel->hide();
    }
  };
  // The code decides whether the box shows; the text is what the user reads and the hint becomes
  // the tooltip.
  const auto single = [&](THeaderBox& box, const QString& code, const QString& text, const QString& hint) {
    if (!isZeroCode(code)) {
      fillBox(box, text, QString(), hint);
      showBox(box);
    } else {
      box.panel->hide();
    }
  };
  const QString codeHint = QStringLiteral("کد:");
  // Visits the kinds by number, so their values must run from 0 to kDataKindCount - 1. Kinds that
  // the report does not list as related leave their box hidden even if they hold a value.
  for (int i = 0; i < kDataKindCount; ++i) {
    const TDataKind k = TDataKind(i);
    if (!d.FRelatedDataTypes.contains(k)) continue;
    switch (k) {
      case dkCostCode: single(pnlCostCenter, d[dkCostCode], d[dkCostName], codeHint + d[dkCostCode]); break;
      case dkSDocDate: case dkEDocDate: range(pnlDocDate, dkSDocDate, dkEDocDate, true, true); break;
      case dkSDocNum: case dkEDocNum: range(pnlDocNum, dkSDocNum, dkEDocNum, false, true); break;
      case dkSFactDate: case dkEFactDate: range(pnlFactDate, dkSFactDate, dkEFactDate, true, true); break;
      case dkSFactNum: case dkEFactNum: range(pnlFactNum, dkSFactNum, dkEFactNum, false, true); break;
      case dkSMoney: case dkEMoney: range(pnlMoney, dkSMoney, dkEMoney, false, false); break;
      case dkSNumber: case dkENumber: range(pnlNumber, dkSNumber, dkENumber, false, false); break;
      case dkSCheckRow: case dkECheckRow: range(pnlCheckRow, dkSCheckRow, dkECheckRow, false, true); break;
      case dkSCheckSaresid: case dkECheckSaresid:
        range(pnlCheckSaresid, dkSCheckSaresid, dkECheckSaresid, true, true);
        break;
      case dkSellerKCode: case dkSellerMCode: case dkSellerT1Code: case dkSellert2Code: {
        const QString code = d[dkSellerKCode] + QLatin1Char('-') + d[dkSellerMCode] + QLatin1Char('-') +
                             d[dkSellerT1Code] + QLatin1Char('-') + d[dkSellert2Code];
        // The first and last parts of the code decide whether the seller is shown. The tooltip
        // joins all four parts, for example 11-2-5-0.
        if (!isZeroCode(d[dkSellerKCode]) || !isZeroCode(d[dkSellert2Code])) {
          fillBox(pnlSeller, d[dkSellerName], QString(), codeHint + code);
          showBox(pnlSeller);
        } else {
          pnlSeller.panel->hide();
        }
        break;
      }
      case dkG1Code: single(pnlG1Goods, d[dkG1Code], d[dkG1Name], codeHint + d[dkG1Code]); break;
      case dkG2Code: single(pnlG2Goods, d[dkG2Code], d[dkG2Name], codeHint + d[dkG2Code]); break;
      case dkG3Code: single(pnlG3Goods, d[dkG3Code], d[dkG3Name], codeHint + d[dkG3Code]); break;
      case dkGoodsCode: case dkGoodsName:
        single(pnlGoods, d[dkGoodsCode], d[dkGoodsName], codeHint + d[dkGoodsCode]);
        break;
      case dkStoreCode: single(pnlStore, d[dkStoreCode], d[dkStoreName], codeHint + d[dkStoreCode]); break;
      case dkHesabKCode:
        // The account level boxes show code and name together, so they need no tooltip with the
        // code.
        single(pnlHKol, d[dkHesabKCode], d[dkHesabKCode] + QStringLiteral(" - ") + d[dkHesabKName], QString());
        break;
      case dkHesabMCode:
        single(pnlHMoeen, d[dkHesabMCode], d[dkHesabMCode] + QStringLiteral(" - ") + d[dkHesabMName], QString());
        break;
      case dkHesabT1Code:
        single(pnlHTaf1, d[dkHesabT1Code], d[dkHesabT1Code] + QStringLiteral(" - ") + d[dkHesabT1Name], QString());
        break;
      case dkHesabT2Code:
        single(pnlHTaf2, d[dkHesabT2Code], d[dkHesabT2Code] + QStringLiteral(" - ") + d[dkHesabT2Name], QString());
        break;
      case dkAccKCode: case dkAccMCode: case dkAccT1Code: case dkAccT2Code: {
        const QString code = d[dkAccKCode] + QLatin1Char('-') + d[dkAccMCode] + QLatin1Char('-') + d[dkAccT1Code] +
                             QLatin1Char('-') + d[dkAccT2Code];
        // Same rule as for the seller: the first or last part must be set, and the full code goes
        // into the tooltip.
        if (!isZeroCode(d[dkAccKCode]) || !isZeroCode(d[dkAccT2Code])) {
          fillBox(pnlAccount, d[dkAccountName], QString(), codeHint + code);
          showBox(pnlAccount);
        } else {
          pnlAccount.panel->hide();
        }
        break;
      }
      case dkTitleCode: single(pnlFactKind, d[dkTitleCode], d[dkTitleName], codeHint + d[dkTitleCode]); break;
      case dkUserID: single(pnlUser, d[dkUserID], d[dkUserName], QString()); break;
      case dkSDate: case dkEDate: range(pnlDate, dkSDate, dkEDate, true, true); break;
      default: break;
    }
  }
}

void TfrmReportView::ChangeStyle_StartQuery() {
  // While this flag is set, closing the window, rejecting it and sorting by a title do nothing.
  FIsProcessing = true;
  TGUI::EnableAllControl(pnlToolBar, false);
  TGUI::EnableAllControl(pnlFooter, false);
  // Must follow the disabling of the tool bar, since this button is one of its controls; grid and
  // chart can still be switched during a query.
  btnDataVisual->setEnabled(true);
  for (QAction* a : PopupMain->actions()) a->setEnabled(a == popPressEnter);
}

void TfrmReportView::ChangeStyle_FinishQuery() {
  FIsProcessing = false;
  TGUI::EnableAllControl(pnlToolBar, true);
  TGUI::EnableAllControl(pnlFooter, true);
  // The line above the footer's treats all tool bar buttons alike, so the column chooser is put
  // back to what the setting allows.
  btnChooseColumn->setEnabled(Setting->FEnableChooseColumn);
  // Qt keeps an invisible action disabled even when it is told to enable, so entries hidden by
  // applyPressEnter or buildMenus do not come alive here.
  for (QAction* a : PopupMain->actions()) a->setEnabled(true);
}

// ---------------------------------------------------------------- lifecycle

void TfrmReportView::showEvent(QShowEvent* e) {
  TfrmBaseTolvane::showEvent(e);
  activated();
}

QString TfrmReportView::ReportTitle() const {
  // simplified() removes the double blanks left by empty titles: "A", "" and "B" join to "A  B"
  // and come out as "A B".
  return QStringList{lblTitleMain->text(), lblTitleSecond->text(), lblTitleCaption->text()}.join(QLatin1Char(' ')).simplified();
}

void TfrmReportView::showReportName() {
  lblReportName_D->setText(ReportTitle());
  lblReportNameFocus->setText(lblReportName_D->text());
  // The notepad gets FReportName as its identity and the visible title separately, so a changed
  // title does not change the identity.
  FForm_Notepad->FReportNameIdentity = FReportName;
  FForm_Notepad->FReportName = lblReportName_D->text();
}

void TfrmReportView::TitlesChanged() {
  // Call after changing a title label's text: the layout depends on which titles are empty, and
  // the status bar, focus bar and notepad hold copies of the joined title.
  layoutTitles();
  showReportName();
}

void TfrmReportView::FormShow() {
  showReportName();
  lblReportTime->setText(DateClock::now().time().toString(QLocale().timeFormat(QLocale::ShortFormat)));
  TDateCls date;
  const QString today = date.GetTodayShamsiDate();
  int day = 0;
  QString dayName;
  // The weekday is an extra: if it cannot be worked out, the name stays empty and the label still
  // shows the date.
  try {
    date.GetWeekDay(today, day, dayName);
  } catch (const Exception&) {
  }
  lblDateToday->setText(today + QStringLiteral(" - ") + dayName);
}

void TfrmReportView::changeEvent(QEvent* e) {
  TfrmBaseTolvane::changeEvent(e);
  // Qt sends this event both when the window gains and when it loses activation; the second test
  // keeps the gain only.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) activated();
}

// The main column keeps taking the free width.
void TfrmReportView::resizeEvent(QResizeEvent* e) {
  TfrmBaseTolvane::resizeEvent(e);
  if (Setting->FCanChangeWidthOfColumn && GridModel->columnCount() > 0)
    TMainMethods::FillDBGrid_ByMainColumn(DBGridList, Setting->FMainFieldName, 150, width());
}

// Runs on every show and activation, so values changed in FData meanwhile reach the header. The
// boxes are arranged before the height is set, because the height needs their count.
void TfrmReportView::activated() {
  if (Setting->FCanChangeWidthOfColumn && GridModel->columnCount() > 0)
    TMainMethods::FillDBGrid_ByMainColumn(DBGridList, Setting->FMainFieldName, 150, width());
  OrgenizeFields_RptView();
  layoutTitles();
  pnlHeader->setFixedHeight(CalculateHeaderHeight(FNumberOfVisibleHeaderElemnts));
  // The starting focus and the first filling of the chart's choices happen only while FIsShowing
  // is still false, so coming back from another window does not move the focus.
  if (!FIsShowing) {
    FIsShowing = true;
    if (pnlFooter->isVisible() && SearchBox->isVisible() && SearchBox->isEnabled() && Setting->FCanSearch)
      SearchBox->setFocus();
    else
      DBGridList->setFocus();
    if (Setting->FReportHasChart && FController) FController->FillComboBoxChart();
  }
}

void TfrmReportView::layoutTitles() {
  // The layout is created on the first call and reused later. Emptying it deletes only the layout
  // items; the labels belong to pnlTitle and are added again in order.
  auto* l = qobject_cast<QVBoxLayout*>(pnlTitle->layout());
  if (!l) {
    l = new QVBoxLayout(pnlTitle);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
  }
  while (l->count()) delete l->takeAt(0);
  const bool second = !lblTitleSecond->text().isEmpty(), caption = !lblTitleCaption->text().isEmpty();
  lblTitleSecond->setVisible(second);
  lblTitleCaption->setVisible(caption);
  // the outer margins split the free height evenly
  l->addStretch(1);
  l->addWidget(lblTitleMain);
  if (second) l->addWidget(lblTitleSecond);
  if (second && caption) l->addWidget(lblTitleCaption);
  else if (caption) l->addWidget(lblTitleCaption);
  l->addStretch(1);
  m_titleLayout = second && caption ? QStringLiteral("all") : second ? QStringLiteral("main+second") : QStringLiteral("main");
}

// A running query refuses the close. In the focus mode the first close only returns to the
// advanced mode, and the next one closes the window along with its calculator and notepad.
void TfrmReportView::closeEvent(QCloseEvent* e) {
  if (FIsProcessing) {
    e->ignore();
    return;
  }
  if (FReadingMode == rmFocus) {
    e->ignore();
    ChangeReadingMode(rmAdvance);
    return;
  }
  FForm_Calculator->hide();
  FForm_Notepad->hide();
  TfrmBaseTolvane::closeEvent(e);
}

// Repeats the two guards of closeEvent, so a dismissal arriving here also waits for the query and
// leaves the focus mode first.
void TfrmReportView::reject() {
  if (FIsProcessing) return;
  if (FReadingMode == rmFocus) {
    ChangeReadingMode(rmAdvance);
    return;
  }
  TfrmBaseTolvane::reject();
}

// ---------------------------------------------------------------- modes

void TfrmReportView::ChangeReadingMode(TReadingMode AMode) {
  // The mode is stored first because the menus, key handling and close handling all read it. The
  // rest derives every panel from the mode, so calling this again with the same mode is harmless.
  FReadingMode = AMode;
  btnSendToCalculator->hide();
  const bool focus = AMode == rmFocus;
  popReadingMode->setText(focus ? QStringLiteral("برگشت به حالت پیشرفته") : QStringLiteral("حالت متمرکز"));
  popSearch->setEnabled(!focus);
  pnlHeader->setVisible(!focus);
  pnlToolBar->setVisible(!focus);
  // FCanSearch is read at this moment; writing the field later does not by itself bring the footer
  // up.
  pnlFooter->setVisible(!focus && Setting->FCanSearch);
  StatusBar->setVisible(!focus);
  pnlFocusModeInfo->setVisible(focus);
  DBGridList->verticalHeader()->setVisible(focus);
  // The focus mode selects single cells, since one amount goes to the calculator; the advanced
  // mode selects whole rows, since its actions work on a record.
  DBGridList->setSelectionBehavior(focus ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  DBGridList->horizontalHeader()->setStyleSheet(
      focus ? QStringLiteral("QHeaderView::section { color: black; }")
            : QStringLiteral("QHeaderView::section { color: white; background: #3F6E94; padding: 3px; }"));
  // Swaps the shortcuts too, so F11 and Esc get the meaning that fits the new mode.
  useMenuActions(focus ? PopupFocus : PopupMain);
  if (focus) {
    // The row header has just appeared and takes some width, so the main column is fitted again.
    TMainMethods::FillDBGrid_ByMainColumn(DBGridList, Setting->FMainFieldName, 150, width());
    ShowCalculator(true);
  } else {
    FForm_Calculator->hide();
    FForm_Notepad->hide();
  }
}

void TfrmReportView::ShowCalculator(bool bShow) {
  // Shows or hides the calculator and keeps the menu text in step, so callers use this when the
  // user toggles it.
  FForm_Calculator->setVisible(bShow);
  popCalculator->setText(bShow ? QStringLiteral("مخفی کردن ماشین حساب") : QStringLiteral("ماشین حساب هوشمند"));
}

void TfrmReportView::SendCellToCalculator() {
  btnSendToCalculator->hide();
  const QModelIndex i = DBGridList->currentIndex();
  if (!i.isValid()) return;
  const QVariant v = i.data(Qt::EditRole);
  const QString field = GridModel->columns().value(i.column()).field;
  if (v.isNull() || !TReportGridModel::isAmountField(field)) return;
  bool ok = false;
  const QString text = v.toString().trimmed();
  text.toDouble(&ok);
  if (!ok) return;
  // The calculator gets a signed term, so cells add up one after another: 1250 is sent as +1250
  // and -50 as it stands.
  FForm_Calculator->SetCharechter(text.startsWith(QLatin1Char('-')) ? text : QStringLiteral("+") + text);
}

// ---------------------------------------------------------------- sorting and search

void TfrmReportView::DBGridListTitleClick(int column) {
  // Sorting needs a filled dataset, no running query and the report's permission; otherwise the
  // click does nothing.
  if (FIsProcessing || !ADOQList.Active() || ADOQList.IsEmpty() || !Setting->FCanChangeOrdering) return;
  const QString field = GridModel->columns().value(column).field;
  if (field.isEmpty()) return;
  const QString current = GridModel->sortText();
  // The direction comes from the current sort text. A first click on Price finds no Price there
  // and sorts ascending; the second finds "RecType ASC, Price ASC" and turns it descending; the
  // third finds " DESC" and goes back to ascending.
  const bool desc = current.contains(field, Qt::CaseInsensitive) && !current.contains(QStringLiteral(" DESC"));
  GridModel->markedColumn = column;
  GridModel->setSort(field, desc);
  ApplyColumns();
}

void TfrmReportView::SearchBoxChange() {
  // A search result is seen in the grid, so typing leaves the chart page first. Starting the timer
  // again restarts its wait.
  if (pgMain->currentWidget() != tsGrid) Setting->SetDataVisual(dvGrid);
  if (!Setting->FCanSearch) return;
  Timer_SearchInTable.start();
}

void TfrmReportView::Timer_SearchInTableTimer() {
  Timer_SearchInTable.stop();
  const QString text = SearchBox->text();
  // A server search hands the text over as typed, even when empty, and leaves the rows to the
  // controller. The local search below treats a text of blanks as empty, which shows every row,
  // but keeps blanks around other text.
  if (Setting->FSearchByFillADOQ) {
    if (FController) FController->SearchInFactor(text, Setting->FFieldSearch);
    return;
  }
  // the loaded rows only: the text is plain text, whatever it holds
  GridModel->setLocalFilter(Setting->FFieldSearch, text.trimmed().isEmpty() ? QString() : text);
}

bool TfrmReportView::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == SearchBox) {
      if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
        const int row = DBGridList->currentIndex().row();
        // Moves from the current row and stays inside the grid: with 10 rows, Down on row 9 stays
        // at 9, Up on row 0 stays at 0, and Down with no current row (-1) goes to 0. The focus
        // then moves to the grid, so further arrows are handled there.
        const int next = qBound(0, row + (k->key() == Qt::Key_Down ? 1 : -1), GridModel->rowCount() - 1);
        if (GridModel->rowCount() > 0) DBGridList->setCurrentIndex(GridModel->index(next, 0));
        DBGridList->setFocus();
        return true;
      }
    } else if (o == DBGridList && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      // Enter with Ctrl edits the record, in the advanced mode only; plain Enter runs the row
      // action of the mode in use. The key is consumed in every case, so the table does not handle
      // it as well.
      if (k->modifiers() & Qt::ControlModifier) {
        if (FReadingMode == rmAdvance) EditDetailAction();
      } else if (FReadingMode == rmAdvance) {
        if (popPressEnter->isVisible()) PressEnterAction();
      } else {
        N3->trigger();
      }
      return true;
    }
  } else if (e->type() == QEvent::MouseButtonPress && o == DBGridList->viewport()) {
    auto* m = static_cast<QMouseEvent*>(e);
    btnSendToCalculator->hide();
    // The press is not consumed, so the table still makes the clicked cell current; a following
    // click on the + button relies on that, because SendCellToCalculator reads the current cell.
    if (FReadingMode == rmFocus && FForm_Calculator->isVisible() && m->button() == Qt::LeftButton) {
      const QModelIndex i = DBGridList->indexAt(m->pos());
      if (i.isValid() && TReportGridModel::isAmountField(GridModel->columns().value(i.column()).field)) {
        const QRect r = DBGridList->visualRect(i);
        btnSendToCalculator->move(r.left() + 15, r.top());
        btnSendToCalculator->show();
      }
    }
  } else if (e->type() == QEvent::Enter) {
    // Every range box has this filter, numbers included, so only texts of ten characters, the
    // length of a date such as 1403/05/12, get a weekday. The tip is set when the mouse enters,
    // before Qt shows it.
    if (auto* ed = qobject_cast<QLineEdit*>(o); ed && ed->text().size() == 10)
      ed->setToolTip(TEditDate2::GetPersianDayOfWeek(ed->text()));
  }
  return TfrmBaseTolvane::eventFilter(o, e);
}

// ---------------------------------------------------------------- row actions

int TfrmReportView::CurrentRecord() const { return GridModel->datasetRow(DBGridList->currentIndex().row()); }

qint64 TfrmReportView::CurrentID() const { return GridModel->rowID(DBGridList->currentIndex().row()); }

QString TfrmReportView::CurrentField(const QString& field) const {
  return GridModel->fieldText(DBGridList->currentIndex().row(), field);
}

// Decides whether the current row may be acted on. Total rows have ID 0 and are refused either
// way. A dataset without an ID gives -1, which passes only when positive is false, so the invoice
// list and custom actions also work in reports that have no ID.
bool TfrmReportView::currentRowActs(bool positive) const {
  if (CurrentRecord() < 0) return false;
  const qint64 id = CurrentID();
  return positive ? id > 0 : id != 0;
}

void TfrmReportView::applyPressEnter() {
  // Both entries are reset first, so changing from opNothing to another action brings the Enter
  // entry back and the edit entry remains only where a case below shows it.
  popEditDetail->setVisible(false);
  popPressEnter->setVisible(true);
  switch (Setting->FPressEnter) {
    case opKarkardHesab:
      popPressEnter->setText(QStringLiteral("نمایش کارکرد حساب"));
      popEditDetail->setText(QStringLiteral("اصلاح مشخصات حساب"));
      popEditDetail->setVisible(true);
      break;
    case opGoodsKardex:
      popPressEnter->setText(QStringLiteral("نمایش کاردکس کالـا"));
      popEditDetail->setText(QStringLiteral("اصلاح مشخصات کالـا"));
      popEditDetail->setVisible(true);
      break;
    case opFactorList: popPressEnter->setText(QStringLiteral("نمایش لیست فاکتورها")); break;
    case opFactorDetail: popPressEnter->setText(QStringLiteral("نمایش نمایش فاکتور")); break;
    // Keeps whatever text the entry has, so the report supplies its own.
    case opCustom: break;
    case opNothing: popPressEnter->setVisible(false); break;
  }
  popPressEnter_UnderLine->setVisible(popPressEnter->isVisible());
  // The focus menu copies the text at this moment; a custom text set afterwards does not reach N3
  // until this runs again.
  N3->setText(popPressEnter->text());
}

void TfrmReportView::PressEnterAction() {
  switch (Setting->FPressEnter) {
    case opKarkardHesab: if (currentRowActs(true)) actKarkardHesab(); break;
    case opGoodsKardex: if (currentRowActs(true)) actGoodsKardex(); break;
    case opFactorList: if (currentRowActs(false)) actFactorList(); break;
    case opFactorDetail: if (currentRowActs(true)) actFactorDetail(); break;
    case opCustom:
      if (currentRowActs(false) && FController) {
        // Selecting a grid row does not position the dataset, and sorting or searching makes the
        // two row orders differ. The handler receives the query itself, so its record is set to
        // the selected one first.
        ADOQList.SetRecNo(CurrentRecord());
        FController->CustomPressEnter_Event(ADOQList, popPressEnter);
      }
      break;
    case opNothing: break;
  }
}

void TfrmReportView::EditDetailAction() {
  // isVisible is the entry's own flag, not whether the menu is open. It stops Ctrl+Enter in
  // reports whose row action has nothing to edit.
  if (!popEditDetail->isVisible() || !currentRowActs(true)) return;
  if (Setting->FPressEnter == opKarkardHesab) actEditHesab();
  else if (Setting->FPressEnter == opGoodsKardex) actEditGoods();
}

// Runs a row action and shows its error in a message. EAbort ends the action silently, and a lost
// connection is passed on to the caller. Both handlers must stay ahead of the general one, because
// C++ takes the first that matches.
void TfrmReportView::reportActionError(const std::function<void()>& action) {
  try {
    action();
  } catch (const EAbort&) {
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    TGUI().Alarm(QStringLiteral("خطایی رخ داده است:") + QStringLiteral("\r\n") + e.message(), ErrorMsg);
  }
}

void TfrmReportView::actKarkardHesab() {
  // The report names its own account fields, so the codes and the name are read through these
  // names and not through fixed ones.
  const TAccountInfo& f = Setting->FAccountFieldName_Info;
  reportActionError([&] {
    TKarkardHesab karkard(nullptr, m_dm);
    karkard.SetValues(CurrentField(f.FKolCode), CurrentField(f.FMoeenCode), CurrentField(f.FTaf1Code),
                      CurrentField(f.FTaf2Code), CurrentField(f.FName));
    karkard.ShowKarkard(false);
  });
}

void TfrmReportView::actEditHesab() {
  const TAccountInfo& f = Setting->FAccountFieldName_Info;
  TEditHesab edit;
  // The report is filled again only when the editor reports a change.
  if (edit.ShowEditHesab(CurrentField(f.FKolCode), CurrentField(f.FMoeenCode), CurrentField(f.FTaf1Code),
                         CurrentField(f.FTaf2Code), CurrentField(f.FName)) &&
      FController)
    FController->Refresh();
}

void TfrmReportView::actGoodsKardex() {
  reportActionError([&] {
    const QString code = CurrentField(QStringLiteral("GoodsCode"));
    TADOQuery q;
    // The left joins keep the goods row when a unit code has no match, so goods with only a first
    // unit still give that unit's name.
    dm()->MainADOFun.FillADOQuery(
        q,
        QStringLiteral("SELECT U1.CName AS UnitName, U2.CName AS Unit2Name FROM tbl_Goods AS G "
                       "LEFT JOIN tbl_Units AS U1 ON G.UnitCode = U1.Code "
                       "LEFT JOIN tbl_Units AS U2 ON G.Unit2Code = U2.Code WHERE G.Code = :code"),
        dm()->MainADOConnection, SqlParams{{QStringLiteral("code"), code}});
    // Works on a copy, so narrowing to one goods item leaves the report's own filter as it was.
    TData clone;
    if (FData) clone = *FData;
    clone[dkGoodsCode] = CurrentField(Setting->FGoodsFieldName_Info.FCode);
    clone[dkGoodsName] = CurrentField(Setting->FGoodsFieldName_Info.FName);
    // If either date is missing both are replaced, so a range with only a start date becomes the
    // full span of invoice dates. Without Main_MethodsOBJ both end up empty.
    if (clone[dkSFactDate].trimmed().isEmpty() || clone[dkEFactDate].trimmed().isEmpty()) {
      QString mn, mx;
      if (Main_MethodsOBJ) Main_MethodsOBJ->GET_MIN_MAX_Factore_Date(mn, mx);
      clone[dkSFactDate] = mn;
      clone[dkEFactDate] = mx;
    }
    // Goods that were not found give empty unit names, and the card still opens.
    const QString unit = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("UnitName")).AsString();
    const QString unit2 = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("Unit2Name")).AsString();
    if (MainClassOBJ) MainClassOBJ->Entries.ShowKardexGoods_ByData(clone, unit, unit2);
  });
}

void TfrmReportView::actEditGoods() {
  const QString code = CurrentField(Setting->FGoodsFieldName_Info.FCode);
  bool saved = false;
  // Both ways end in the same flag, so the report is refreshed after a save and left alone after a
  // cancel.
  if (EditGoodsHook) {
    saved = EditGoodsHook(code);
  } else {
    TfrmGoodsEditor editor(this);
    editor.ShowGoodsEdit(code);
    saved = editor.bResult;
  }
  if (saved && FController) FController->Refresh();
}

void TfrmReportView::actFactorList() {
  TData clone;
  if (FData) clone = *FData;
  const TFactorInfo& f = Setting->FFactorFieldName_Info;
  // Start and end both take the row's date, so the list covers that single day and the row's
  // invoice title; the other filters come from the report's copy.
  clone[dkSFactDate] = CurrentField(f.FDate);
  clone[dkEFactDate] = CurrentField(f.FDate);
  clone[dkTitleCode] = CurrentField(f.FTitleCode);
  clone[dkTitleName] = CurrentField(f.FTitleName);
  if (MainClassOBJ) MainClassOBJ->Entries.Show_FactorList_ByData(clone);
}

void TfrmReportView::actFactorDetail() {
  const TFactorInfo& f = Setting->FFactorFieldName_Info;
  reportActionError([&] {
    // toInt gives 0 when the title code is empty or not a number.
    const int title = CurrentField(f.FTitleCode).toInt();
    if (MainClassOBJ) MainClassOBJ->Entries.Show_FactorByNumber(title, CurrentField(f.FNumber));
  });
}

// ---------------------------------------------------------------- TSetting

TSetting::TSetting(TfrmReportView* AOwner) : QObject(AOwner), FOwner(AOwner) {}

void TSetting::SetDataVisual(TDataVisual v) {
  FDataVisual = v;
  // The button names the view it switches to, not the one shown: with the grid in front it offers
  // the chart.
  FOwner->btnDataVisual->setText(v == dvGrid ? QStringLiteral("نمودار") : QStringLiteral("جدول"));
  FOwner->pgMain->setCurrentWidget(v == dvGrid ? FOwner->tsGrid : FOwner->tsChart);
}

// Only stores the kind and shows it on the button; printing is started by the callers.
void TSetting::SetPrintKind(TPrintKind v) {
  FPrintKind = v;
  FOwner->btnPrint->setText(v == pkWeb ? QStringLiteral("چاپ (وب)") : QStringLiteral("چاپ"));
}

void TSetting::SetPressEnter(TOpenForm_PressEtner v) {
  FPressEnter = v;
  // Writing FPressEnter directly would leave the menu texts and the edit entry at the previous
  // action, so changes go through this setter.
  FOwner->applyPressEnter();
}

void TSetting::SetReportHasChart(bool v) {
  FReportHasChart = v;
  // Shows or hides the switch button only. The chart's choices are filled later, by activated() or
  // after a filter is removed.
  FOwner->btnDataVisual->setVisible(v);
}

void TSetting::SetFCanChangePrintKind(bool v) {
  FCanChangePrintKind = v;
  // the print button keeps printing the chosen kind; its pop-up goes
  FOwner->btnPrint->setMenu(nullptr);
  FOwner->btnPrint->setPopupMode(QToolButton::DelayedPopup);
}

void TSetting::SetEnableChooseColumn(bool v) {
  // The flag is kept because ChangeStyle_FinishQuery uses it to restore the button after each
  // query.
  FEnableChooseColumn = v;
  FOwner->btnChooseColumn->setVisible(v);
  FOwner->btnChooseColumn->setEnabled(v);
}
