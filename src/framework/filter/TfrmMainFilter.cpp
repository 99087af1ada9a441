/*
 * Builds the window of a report filter: a header, a scrolling flow of titled sections holding the
 * filter's input boxes, a button strip, a second page for picking goods, and a small settings
 * dialog with one toggle. The constructor lays out the frame first and then fills it, with
 * makeSection creating a section and addRow or addRangeRow putting boxes into it. Sections start
 * hidden and are kept in Sections under their id; the same id travels on the title label, so
 * eventFilter can turn a click into a fold. While the window is in use, eventFilter also listens
 * to the whole application to steer the mouse wheel.
 */
#include "filter/TfrmMainFilter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/Exceptions.h"
#include "controls/TTolvanePNLValue.h"
#include "date/TEditDate2.h"
#include "filter/FilterLayout.h"
#include "filter/TFlowLayout.h"
#include "filter/TRadioGroup.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

namespace {

QFont labelFont() { return FormStyle::pixelFont(QStringLiteral("Melody"), 16, true); }
QFont controlFont() { return FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15); }

// Gives a whole-number box that starts at "0". The parent may be null: buildSections passes
// nullptr, and addRangeRow then moves the box into its row.
TEditBox* numberBox(QWidget* parent) {
  auto* e = new TEditBox(parent);
  e->SetVar(Int);
  e->SetMaxLength(10);
  e->SetValue(QStringLiteral("0"));
  return e;
}

// Works like numberBox, but in FloatKama mode and with room for 17 characters instead of 10.
TEditBox* amountBox(QWidget* parent) {
  auto* e = new TEditBox(parent);
  e->SetVar(FloatKama);
  e->SetMaxLength(17);
  e->SetValue(QStringLiteral("0"));
  return e;
}

// A code typed part by part shows its account's name as a picked one does.
void showNameOfTypedCode(TTolvaneCoding* code, TEditBox* name) {
  // The name box is the context object of the connection, so the connection ends when either box
  // is destroyed and the lambda cannot run on a dead pointer.
  QObject::connect(code, &TTolvaneCoding::CodeEdited, name, [code, name] {
    QString n;
    try {
      n = code->HesabName();
    } catch (const Exception&) {
      // no company open: the name stays empty
    }
    // This stands outside the try block on purpose of the result: when HesabName throws, n is
    // still empty and overwrites the name of the code typed before, so a name never stays beside a
    // code it does not belong to.
    name->SetValue(n);
  });
}

}  // namespace

// A null widget is ignored, so callers may pass a panel that was not created.
void TfrmMainFilter::PaintPanel(QWidget* w, const QColor& c) {
  if (w) FormStyle::setBackground(w, c);
}

// The order of the steps matters. The flow panel, its layout and the empty goods page must exist
// before buildSections and buildGoodsTab run, because those two add to them without testing for
// null.
TfrmMainFilter::TfrmMainFilter(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // a report filter: nothing typed here is stored
  setObjectName(QStringLiteral("frmMainFilter"));
  if (layout()) {
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
  }
  Body()->setSpacing(0);

  // ---- header
  pnlHeader = new QLabel(pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(kHeaderHeight);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 27, true));
  FormStyle::setTextColor(pnlHeader, Qt::white);
  FormStyle::setBackground(pnlHeader, QColor(0x2D, 0x59, 0x7D));
  // The button is a child of the header label and lies on top of it. It starts hidden, so the
  // header shows only its text until some code reveals the button.
  sbtnSetting = new QPushButton(pnlHeader);
  sbtnSetting->setObjectName(QStringLiteral("sbtnSetting"));
  sbtnSetting->setFlat(true);
  sbtnSetting->setFixedSize(63, 50);
  sbtnSetting->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  sbtnSetting->setFocusPolicy(Qt::NoFocus);
  sbtnSetting->hide();
  {
    auto* h = new QHBoxLayout(pnlHeader);
    h->setContentsMargins(0, 5, 0, 5);
    h->addStretch(1);
    h->addWidget(sbtnSetting);  // right-to-left: the last item sits at the left edge
  }

  // ---- sections in a scroll box
  pnlContent = new QWidget(pnlMain);
  // This layout holds both the scroll box and the tab control. At the start only the scroll box is
  // seen; SetTabsInUse later moves the scroll box into the first tab and back again.
  auto* contentLayout = new QVBoxLayout(pnlContent);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(0);
  sboxInputs = new QScrollArea(pnlContent);
  sboxInputs->setObjectName(QStringLiteral("sboxInputs"));
  sboxInputs->setFrameShape(QFrame::NoFrame);
  // The holder follows the width of the viewport, which makes the sections wrap to the window
  // instead of running out sideways; that is why the horizontal bar can be switched off.
  sboxInputs->setWidgetResizable(true);
  sboxInputs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sboxInputs->setFocusPolicy(Qt::NoFocus);
  // The holder is created without a parent; setWidget below hands its ownership to the scroll box.
  pnlFlowHolder = new QWidget;
  auto* holder = new QVBoxLayout(pnlFlowHolder);
  holder->setContentsMargins(5, 0, 5, 0);  // the flow's margins
  holder->setSpacing(0);
  FlowPanelMain = new QWidget(pnlFlowHolder);
  FlowPanelMain->setObjectName(QStringLiteral("FlowPanelMain"));
  FlowLayout = new TFlowLayout(FlowPanelMain);
  FlowLayout->setContentsMargins(8, 10, 8, 10);  // the flow's padding
  FlowLayout->setItemMargins(QMargins(8, 5, 8, 5));  // each section's margins
  holder->addWidget(FlowPanelMain);
  holder->addStretch(0);
  sboxInputs->setWidget(pnlFlowHolder);
  contentLayout->addWidget(sboxInputs);

  PageControl = new QTabWidget(pnlContent);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // Both pages are parentless until addTab adopts them. tabBase gets its layout here because
  // SetTabsInUse later adds the scroll box to it, while tabGoods gets its own in buildGoodsTab.
  tabBase = new QWidget;
  auto* tabBaseLayout = new QVBoxLayout(tabBase);
  tabBaseLayout->setContentsMargins(0, 0, 0, 0);
  tabGoods = new QWidget;
  PageControl->addTab(tabBase, QStringLiteral("فیلتر اطلاعات پایه"));
  PageControl->addTab(tabGoods, QStringLiteral("فیلتر کالـا"));
  PageControl->hide();
  contentLayout->addWidget(PageControl);

  // ---- buttons
  pnlButtons = new QWidget(pnlMain);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons->setFixedHeight(kButtonStripHeight);
  FormStyle::setBackground(pnlButtons, QColor(0xDB, 0xDB, 0xDB));
  btnHelp1 = new QPushButton(pnlButtons);
  btnHelp1->setObjectName(QStringLiteral("btnHelp1"));
  btnHelp1->hide();
  btnOK->setParent(pnlButtons);
  btnCancel->setParent(pnlButtons);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp1}) {
    b->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 19, true));
    b->setFixedSize(140, 50);
    // Only the height is settled here: half of what the strip leaves around a 50-pixel button goes
    // above it, so a strip of 70 would give y = 10. All three buttons get x = 0.
    b->move(0, (kButtonStripHeight - 50) / 2);
  }
  // Qt hides a widget when setParent moves it, so the two buttons taken over from the base dialog
  // must be shown again. btnHelp1 was made here and stays hidden.
  btnOK->show();
  btnCancel->show();

  Body()->addWidget(pnlHeader);
  // The stretch of 1 gives all spare height to the content; the header and the button strip have
  // fixed heights.
  Body()->addWidget(pnlContent, 1);
  Body()->addWidget(pnlButtons);

  buildSections();
  buildGoodsTab();

  // ---- context menu: the dialog's own commands and the fold-all pair
  popOpenAll = KeyboardNav::addCommand(this, QStringLiteral("popOpenAll"), QStringLiteral("باز کردن همه ایتم ها"),
                                       {QKeySequence(Qt::CTRL | Qt::Key_A)}, Qt::WindowShortcut, {});
  popCloseAll =
      KeyboardNav::addCommand(this, QStringLiteral("popCloseAll"), QStringLiteral("بستن همه ایتم ها"),
                              {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)}, Qt::WindowShortcut, {});
  m_menuCommands << N1 << N2 << popOpenAll << popCloseAll;
  PopupMenu = new QMenu(this);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // The menu is filled anew at each request, so a change of an action's menuVisible property
    // takes effect the next time it opens. QMenu::clear deletes only actions that the menu itself
    // owns.
    PopupMenu->clear();
    // An action is left out only when its menuVisible property is set and false. An action that
    // never had the property counts as visible, so new commands appear without further setup.
    for (QAction* a : m_menuCommands)
      if (a->property("menuVisible").toBool() || !a->property("menuVisible").isValid()) PopupMenu->addAction(a);
    PopupMenu->popup(mapToGlobal(p));
  });
  KeyboardNav::install(this);
}

// Undoes the application-wide registration made in FormShow before the members go, so no event of
// another widget reaches eventFilter while sboxInputs and Sections are being destroyed. If the
// dialog was never shown, the call does nothing.
TfrmMainFilter::~TfrmMainFilter() { qApp->removeEventFilter(this); }

// Creates the frame of one section, a header strip above an info frame, stores it in Sections[id]
// and returns it for the caller to fill. Call it once per id: a second call would replace the
// stored pointers while the first panel stayed in the flow.
TFilterSection& TfrmMainFilter::makeSection(TFilterSectionId id, const QString& caption, const QString& openText,
                                            const QString& closedText, bool foldable, bool withNext) {
  TFilterSection& s = Sections[id];
  s.id = id;
  s.caption = caption;
  s.openText = openText;
  s.closedText = closedText;
  s.panel = new QFrame(FlowPanelMain);
  s.panel->setFixedWidth(kSectionWidth);
  auto* v = new QVBoxLayout(s.panel);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  s.header = new QWidget(s.panel);
  s.header->setFixedHeight(kSectionHeaderHeight);
  auto* h = new QHBoxLayout(s.header);
  h->setContentsMargins(4, 0, 4, 0);
  s.title = new QLabel(caption, s.header);
  QFont tf = FormStyle::pixelFont(QStringLiteral("Melody"), 17, true);
  tf.setUnderline(true);
  s.title->setFont(tf);
  s.title->setCursor(Qt::PointingHandCursor);
  // The filter and the property below belong together: the filter brings the label's mouse events
  // to eventFilter, and the property tells it which section to fold. A title without the property
  // would not react to clicks.
  s.title->installEventFilter(this);
  s.title->setProperty("sectionId", int(id));
  h->addWidget(s.title);
  h->addStretch(1);
  // A null fold button is the mark of a section that cannot be folded. Both the first-look loop in
  // buildSections and the click handling in eventFilter test for it.
  if (foldable) {
    s.fold = new QPushButton(s.header);
    s.fold->setFlat(true);
    s.fold->setFixedSize(30, 31);
    s.fold->setFocusPolicy(Qt::NoFocus);
    s.fold->setProperty("sectionId", int(id));
    h->addWidget(s.fold);
  }
  // Only the account levels and the goods groups ask for this button, the two sections whose rows
  // start hidden one by one. The button starts hidden as well.
  if (withNext) {
    s.next = new QPushButton(s.header);
    s.next->setFixedSize(150, 32);
    s.next->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
    s.next->hide();
    h->addWidget(s.next);
  }
  s.info = new QFrame(s.panel);
  s.info->setFrameShape(QFrame::StyledPanel);
  s.info->setFrameShadow(QFrame::Sunken);
  // The info frame's layout must remain a QVBoxLayout, because addRow, addRangeRow and
  // buildSections cast it to that type without a check.
  auto* iv = new QVBoxLayout(s.info);
  iv->setContentsMargins(15, 6, 8, 6);
  iv->setSpacing(0);
  PaintPanel(s.info, palette().color(QPalette::Button));
  v->addWidget(s.header);
  v->addWidget(s.info);
  // The whole section starts hidden, header included. This is separate from folding, which hides
  // only the info frame and leaves the title in place.
  s.panel->hide();
  // The panels enter the flow in the order of the makeSection calls, so moving a block in
  // buildSections changes the order in which the sections are added.
  FlowLayout->addWidget(s.panel);
  return s;
}

// Puts a label and one control on a new row of the section, with the control taking the remaining
// width. The control is moved into the row, and its font and height are set here, replacing what
// its creator chose. The returned row lets a caller hide label and control together.
QWidget* TfrmMainFilter::addRow(TFilterSection& s, const QString& label, QWidget* control) {
  auto* row = new QWidget(s.info);
  // The margins are added above and below because the layout takes the same amount away again,
  // leaving kRowHeight for the content. With a height of 36 and a margin of 2, the row would be 40
  // high and its content 36.
  row->setFixedHeight(kRowHeight + 2 * kRowMargin);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, kRowMargin, 0, kRowMargin);
  auto* l = new QLabel(label, row);
  l->setFont(labelFont());
  l->setBuddy(control);  // names the box in what it says
  h->addWidget(l);
  control->setParent(row);
  control->setFont(controlFont());
  control->setFixedHeight(34);
  h->addWidget(control, 1);
  static_cast<QVBoxLayout*>(s.info->layout())->addWidget(row);
  // Rows are counted when they are built, whether or not they are shown later. The account levels
  // add 4 to the count although all four rows are hidden at once.
  ++s.designRows;
  return row;
}

// Puts a pair of from and to boxes on one row, each with its own label. Unlike in addRow, the
// boxes have a fixed width, and the stretch at the end takes the rest of the row.
QWidget* TfrmMainFilter::addRangeRow(TFilterSection& s, const QString& startLabel, QWidget* start,
                                     const QString& endLabel, QWidget* end) {
  auto* row = new QWidget(s.info);
  row->setFixedHeight(kRowHeight + 2 * kRowMargin);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, kRowMargin, 0, kRowMargin);
  // The loop runs first for the start label and box, then for the end pair, so both halves get the
  // same treatment. The pointers are used without a null check.
  for (auto [text, box] : {std::pair{startLabel, start}, std::pair{endLabel, end}}) {
    auto* l = new QLabel(text, row);
    l->setFont(labelFont());
    l->setBuddy(box);
    h->addWidget(l);
    box->setParent(row);
    box->setFont(controlFont());
    box->setFixedSize(kRangeBoxWidth, 34);
    h->addWidget(box);
  }
  h->addStretch(1);
  static_cast<QVBoxLayout*>(s.info->layout())->addWidget(row);
  // The two boxes share one line, so the pair counts as a single row: the invoice section, with a
  // date range and a number range, adds 2.
  ++s.designRows;
  return row;
}

// Creates each section with its controls and then sets how it first looks. It must run once, after
// the flow layout exists. The controls are made without a parent and belong to the dialog only
// after a row adopts them.
void TfrmMainFilter::buildSections() {
  // invoice
  {
    // The two empty texts are those for the opened and closed state, which a section without a
    // fold button does not need.
    TFilterSection& s = makeSection(secFactor, QStringLiteral("مشخصات فاکتور"), {}, {}, false);
    edSFactDate = new TEditDate2;
    edEFactDate = new TEditDate2;
    rowFactDate = addRangeRow(s, QStringLiteral(" از تاریخ :"), edSFactDate, QStringLiteral(" تا تاریخ:"), edEFactDate);
    edSFactNum = numberBox(nullptr);
    edEFactNum = numberBox(nullptr);
    rowFactNum = addRangeRow(s, QStringLiteral(" از فاکتور:"), edSFactNum, QStringLiteral(" تا فاکتور:"), edEFactNum);
  }
  // voucher
  {
    TFilterSection& s = makeSection(secDocument, QStringLiteral("مشخصات سند"), {}, {}, false);
    edSDocDate = new TEditDate2;
    edEDocDate = new TEditDate2;
    rowDocDate = addRangeRow(s, QStringLiteral(" از تاریخ :"), edSDocDate, QStringLiteral(" تا تاریخ:"), edEDocDate);
    edSDocNum = numberBox(nullptr);
    edEDocNum = numberBox(nullptr);
    rowDocNum = addRangeRow(s, QStringLiteral(" از سند:"), edSDocNum, QStringLiteral(" تا سند:"), edEDocNum);
  }
  // account
  {
    TFilterSection& s = makeSection(secAccount, QStringLiteral("انتخاب حساب"), QStringLiteral("مخفی کردن حساب"),
                                    QStringLiteral("نمایش حساب"), true);
    edAccountName = new TEditBox;
    // The name is for display only: it is filled from the account code, through
    // showNameOfTypedCode, and cannot be typed.
    edAccountName->setReadOnly(true);
    addRow(s, QStringLiteral(" نام حساب :"), edAccountName);
    codeAccount = new TTolvaneCoding;
    rowAccountCode = addRow(s, QStringLiteral(" کد حساب :"), codeAccount);
    showNameOfTypedCode(codeAccount, edAccountName);
  }
  // date
  {
    TFilterSection& s = makeSection(secDate, QStringLiteral("انتخاب تاریخ"), QStringLiteral("مخفی کردن تاریخ"),
                                    QStringLiteral("نمایش تاریخ"), true);
    edSDate = new TEditDate2;
    edEDate = new TEditDate2;
    addRangeRow(s, QStringLiteral(" از تاریخ :"), edSDate, QStringLiteral(" تا تاریخ:"), edEDate);
  }
  // goods
  {
    TFilterSection& s = makeSection(secGoods, QStringLiteral("انتخاب کالـا"), QStringLiteral("مخفی کردن کالا"),
                                    QStringLiteral("نمایش کالا"), true);
    pnlGoods = new TTolvanePNLValue;
    addRow(s, QStringLiteral(" عنوان کالـا:"), pnlGoods);
  }
  // account levels
  {
    TFilterSection& s =
        makeSection(secHesabLevels, QStringLiteral("انتخاب سطح حساب ها"), QStringLiteral("مخفی کردن سطح حساب ها"),
                    QStringLiteral("نمایش سطح حساب ها"), true, true);
    pnlKol = new TTolvanePNLValue;
    rowKol = addRow(s, QStringLiteral("  کل:"), pnlKol);
    pnlMoeen = new TTolvanePNLValue;
    rowMoeen = addRow(s, QStringLiteral(" معین:"), pnlMoeen);
    pnlTaf1 = new TTolvanePNLValue;
    rowTaf1 = addRow(s, QStringLiteral(" تفصیلی اول:"), pnlTaf1);
    pnlFloatAcc = new TTolvanePNLValue;
    rowFloatAcc = addRow(s, QStringLiteral(" تفصیلی شناور:"), pnlFloatAcc);
    // The section can be shown with no rows at all, so whoever reveals it must also show the rows
    // it needs. The row pointers are kept for that.
    for (QWidget* r : {rowKol, rowMoeen, rowTaf1, rowFloatAcc}) r->hide();
  }
  // goods groups
  {
    TFilterSection& s =
        makeSection(secGoodsGroup, QStringLiteral("انتخاب گروه کالـا"), QStringLiteral("مخفی کردن گروه کالا"),
                    QStringLiteral("نمایش گروه کالا"), true, true);
    pnlGGroup1 = new TTolvanePNLValue;
    rowGGroup1 = addRow(s, QStringLiteral(" گروه اول کالـا:"), pnlGGroup1);
    pnlGGroup2 = new TTolvanePNLValue;
    rowGGroup2 = addRow(s, QStringLiteral(" گروه دوم کالـا:"), pnlGGroup2);
    pnlGGroup3 = new TTolvanePNLValue;
    rowGGroup3 = addRow(s, QStringLiteral(" گروه سوم کالـا:"), pnlGGroup3);
    for (QWidget* r : {rowGGroup1, rowGGroup2, rowGGroup3}) r->hide();
  }
  // quantity
  {
    TFilterSection& s = makeSection(secNumber, QStringLiteral("تعیین تعداد"), QStringLiteral("مخفی کردن تعداد"),
                                    QStringLiteral("انتخاب تعداد"), true);
    edSNumber = numberBox(nullptr);
    edENumber = numberBox(nullptr);
    addRangeRow(s, QStringLiteral("از موجودی:"), edSNumber, QStringLiteral(" تا موجودی:"), edENumber);
  }
  // invoice kind
  {
    TFilterSection& s = makeSection(secFactKind, QStringLiteral("نوع فاکتور"), QStringLiteral("مخفی کردن نوع فاکتور"),
                                    QStringLiteral("نمایش نوع فاکتور"), true);
    pnlFactKind = new TTolvanePNLValue;
    // This box is a hidden child of the picker and is not added to a row, so it takes no room and
    // does not raise designRows.
    edFactKind = new QLineEdit(pnlFactKind);
    edFactKind->setObjectName(QStringLiteral("edFactKind"));
    edFactKind->hide();
    addRow(s, QStringLiteral(" نوع فاکتور:"), pnlFactKind);
  }
  // amount
  {
    TFilterSection& s = makeSection(secMoney, QStringLiteral("تعیین مبلغ"), QStringLiteral("مخفی کردن مبلغ"),
                                    QStringLiteral("نمایش مبلغ"), true);
    edSMoney = amountBox(nullptr);
    edEMoney = amountBox(nullptr);
    addRangeRow(s, QStringLiteral("از مبلغ:"), edSMoney, QStringLiteral(" تا مبلغ:"), edEMoney);
  }
  // store, cost centre, marketer, truck, user
  {
    TFilterSection& s = makeSection(secStore, QStringLiteral("انتخاب انبار"), QStringLiteral("مخفی کردن انبار"),
                                    QStringLiteral("نمایش انبار"), true);
    pnlStore = new TTolvanePNLValue;
    addRow(s, QStringLiteral(" عنوان انبار:"), pnlStore);
  }
  {
    TFilterSection& s = makeSection(secCost, QStringLiteral("انتخاب مرکز هزینه"),
                                    QStringLiteral("مخفی کردن مرکز هزینه"), QStringLiteral("نمایش مرکز هزینه"), true);
    pnlCost = new TTolvanePNLValue;
    addRow(s, QStringLiteral(" مرکز هزینه:"), pnlCost);
  }
  {
    TFilterSection& s = makeSection(secMarketer, QStringLiteral("انتخاب بازاریاب"),
                                    QStringLiteral("مخفی کردن بازاریاب"), QStringLiteral("نمایش بازاریاب"), true);
    pnlMarketer = new TTolvanePNLValue;
    addRow(s, QStringLiteral("بازاریاب:"), pnlMarketer);
  }
  {
    TFilterSection& s = makeSection(secTruck, QStringLiteral("انتخاب کامیون"), QStringLiteral("مخفی کردن حساب کامیون"),
                                    QStringLiteral("نمایش حساب کامیون"), true);
    pnlTruck = new TTolvanePNLValue;
    addRow(s, QStringLiteral("حساب کامیون:"), pnlTruck);
  }
  {
    TFilterSection& s = makeSection(secUser, QStringLiteral("انتخاب کاربر"), QStringLiteral("مخفی کردن کاربران"),
                                    QStringLiteral("نمایش کاربران"), true);
    pnlUser = new TTolvanePNLValue;
    addRow(s, QStringLiteral("نام کاربری:"), pnlUser);
  }
  // option groups
  for (int g = 0; g < 2; ++g) {
    // Both option groups are built by the same code: g = 0 fills secRadioFirst and the First
    // members, g = 1 fills secRadioSecond and the Second ones.
    const QString title = g == 0 ? QStringLiteral("رادیو گروه 1") : QStringLiteral("رادیو گروه 2");
    TFilterSection& s = makeSection(g == 0 ? secRadioFirst : secRadioSecond, title,
                                    QStringLiteral("مخفی کردن ") + title, QStringLiteral("نمایش ") + title, true);
    // A second, plain title that can stand in for the clickable one. It has neither the event
    // filter nor the sectionId property, so a click on it folds nothing. It is inserted at index
    // 0, before the normal title, and starts hidden.
    auto* fixed = new QLabel(title, s.header);
    fixed->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 17, true));
    fixed->hide();
    static_cast<QHBoxLayout*>(s.header->layout())->insertWidget(0, fixed);
    // The radio group sits in a scroll area of fixed height, so a long list of choices scrolls
    // inside the section instead of stretching it. It is added straight to the info frame and not
    // through addRow, so designRows does not count it.
    auto* box = new QScrollArea(s.info);
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setFixedHeight(100);
    box->setFocusPolicy(Qt::NoFocus);
    auto* rg = new TRadioGroup;
    rg->setFont(controlFont());
    box->setWidget(rg);
    static_cast<QVBoxLayout*>(s.info->layout())->addWidget(box);
    if (g == 0) {
      sboxRadioFirst = box;
      rgFirst = rg;
      lblRadioFirstFixed = fixed;
    } else {
      sboxRadioSecond = box;
      rgSecond = rg;
      lblRadioSecondFixed = fixed;
    }
  }
  // options
  {
    TFilterSection& s = makeSection(secOptions, QStringLiteral("تنظیمات بیشتر"), QStringLiteral("مخفی کردن تنظیمات"),
                                    QStringLiteral("نمایش تنظیمات"), true);
    sboxOptions = new QScrollArea(s.info);
    sboxOptions->setWidgetResizable(true);
    sboxOptions->setFrameShape(QFrame::NoFrame);
    sboxOptions->setFocusPolicy(Qt::NoFocus);
    // Neither this area nor the list inside it shows a scroll bar. When the outer scroll box has a
    // visible bar, eventFilter makes the wheel move that box even with the pointer over these
    // options.
    sboxOptions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sboxOptions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* area = new QWidget;
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    chkOptions = new QListWidget(area);
    chkOptions->setObjectName(QStringLiteral("chkOptions"));
    chkOptions->setFont(controlFont());
    chkOptions->setFrameShape(QFrame::NoFrame);
    chkOptions->setContentsMargins(0, 5, 0, 5);
    chkOptions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The line separates the check list from the combo row below it. It starts hidden, while the
    // combo row does not.
    lineOptions = new QFrame(area);
    lineOptions->setFrameShape(QFrame::HLine);
    lineOptions->hide();
    rowCombo = new QWidget(area);
    rowCombo->setFixedHeight(kRowHeight + 2 * kRowMargin);
    auto* h = new QHBoxLayout(rowCombo);
    h->setContentsMargins(0, kRowMargin, 0, kRowMargin);
    lblCombo = new QLabel(QStringLiteral("نوع:"), rowCombo);
    lblCombo->setFont(labelFont());
    cmbOptions = new QComboBox(rowCombo);
    cmbOptions->setFont(controlFont());
    cmbOptions->setFixedHeight(34);
    h->addWidget(lblCombo);
    h->addWidget(cmbOptions, 1);
    v->addWidget(chkOptions);
    v->addWidget(lineOptions);
    v->addWidget(rowCombo);
    v->addStretch(1);
    sboxOptions->setWidget(area);
    static_cast<QVBoxLayout*>(s.info->layout())->addWidget(sboxOptions);
    // a click anywhere on an item toggles its mark once
    connect(chkOptions, &QListWidget::itemClicked, this, [](QListWidgetItem* it) {
      // This expects items without the Qt::ItemIsUserCheckable flag. With that flag the view
      // changes the mark itself on a click on the check box, and this line would turn it straight
      // back. A partly checked item becomes checked.
      it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
  }
  // comment
  {
    TFilterSection& s = makeSection(secComment, QStringLiteral("تعیین توضیحات"), QStringLiteral("مخفی کردن توضیحات"),
                                    QStringLiteral("نمایش توضیحات"), true);
    edComment = new TEditBox;
    edComment->SetMaxLength(255);
    addRow(s, QStringLiteral("توضیحات:"), edComment);
  }
  // floating account on its own
  {
    TFilterSection& s =
        makeSection(secFloatAcc, QStringLiteral("انتخاب حساب شناور"), QStringLiteral("مخفی کردن تفصیلی شناور"),
                    QStringLiteral("نمایش تفصیلی شناور"), true);
    pnlHesabFloatAcc = new TTolvanePNLValue;
    addRow(s, QStringLiteral(" حساب شناور:"), pnlHesabFloatAcc);
  }
  // check
  {
    TFilterSection& s = makeSection(secCheck, QStringLiteral("مشخصات چک"), QStringLiteral("مخفی کردن اطلاعات چک"),
                                    QStringLiteral("نمایش اطلاعات چک"), true);
    edSCheckSaresid = new TEditDate2;
    edECheckSaresid = new TEditDate2;
    rowCheckSaresid = addRangeRow(s, QStringLiteral("از سررسید:"), edSCheckSaresid, QStringLiteral("تا سررسید:"),
                                  edECheckSaresid);
    edSCheckRow = numberBox(nullptr);
    edECheckRow = numberBox(nullptr);
    rowCheckRow = addRangeRow(s, QStringLiteral("از ردیف:"), edSCheckRow, QStringLiteral("تا ردیف:"), edECheckRow);
  }
  // receipt: designed, never shown
  {
    TFilterSection& s = makeSection(secReceipt, QStringLiteral("مشخصات رسید"),
                                    QStringLiteral("مخفی کردن جزئیات رسید"), QStringLiteral("انتخاب جزیئات رسید"), true);
    edSRecDate = new TEditDate2;
    edERecDate = new TEditDate2;
    addRangeRow(s, QStringLiteral(" از تاریخ :"), edSRecDate, QStringLiteral(" تا تاریخ:"), edERecDate);
    edSRecNum = numberBox(nullptr);
    edERecNum = numberBox(nullptr);
    addRangeRow(s, QStringLiteral("از رسید:"), edSRecNum, QStringLiteral("تا رسید:"), edERecNum);
  }
  // seller
  {
    TFilterSection& s = makeSection(secSeller, QStringLiteral("انتخاب فروشنده"), QStringLiteral("مخفی کردن فروشنده"),
                                    QStringLiteral("انتخاب فروشنده"), true);
    edSellerName = new TEditBox;
    edSellerName->setReadOnly(true);
    addRow(s, QStringLiteral("نام فروشنده:"), edSellerName);
    codeSeller = new TTolvaneCoding;
    addRow(s, QStringLiteral("کد فروشنده:"), codeSeller);
    showNameOfTypedCode(codeSeller, edSellerName);
  }

  // first looks: the foldable sections start closed, the check rows open; the
  // voucher and invoice sections cannot be folded (black titles)
  for (TFilterSection& s : Sections) {
    // The loop uses the title of each entry in Sections without a null check, so a section id
    // added to the array also needs its makeSection call above.
    if (!s.fold) {
      FormStyle::setTextColor(s.title, Qt::black);
      continue;
    }
    // Only the check section starts unfolded. Its info frame still appears on screen only once its
    // panel is shown.
    const bool open = s.id == secCheck;
    s.info->setVisible(open);
    // The imageIndex property records the fold state, 0 for open and 1 for closed, and has to
    // agree with the icon, the title colour and the visibility of the info frame. The check
    // section gets 0 and the shade icon, the date section gets 1 and the unshade icon.
    s.fold->setProperty("imageIndex", open ? 0 : 1);
    s.fold->setIcon(style()->standardIcon(open ? QStyle::SP_TitleBarShadeButton : QStyle::SP_TitleBarUnshadeButton));
    FormStyle::setTextColor(s.title, open ? LabelOpenedColor() : LabelClosedColor());
  }
}

// Fills the second page with a splitter: the goods grid with its group filter and search row on
// one side, the list of chosen goods with its buttons on the other. Commands are attached last,
// because they need the grid and the list as owners.
void TfrmMainFilter::buildGoodsTab() {
  auto* v = new QVBoxLayout(tabGoods);
  v->setContentsMargins(6, 6, 6, 6);
  splGoods = new QSplitter(Qt::Horizontal, tabGoods);
  v->addWidget(splGoods, 1);

  // the grid with its group filter above and its search row below
  auto* gridPanel = new QWidget(splGoods);
  auto* gv = new QVBoxLayout(gridPanel);
  gv->setContentsMargins(0, 0, 0, 0);
  {
    auto* row = new QWidget(gridPanel);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    lblGoodsG1Filter = new QLabel(QStringLiteral(" گروه اول کالـا (فیلتر جدول):"), row);
    lblGoodsG1Filter->setFont(labelFont());
    pnlGoodsG1Filter = new TTolvanePNLValue(row);
    h->addWidget(lblGoodsG1Filter);
    h->addWidget(pnlGoodsG1Filter, 1);
    gv->addWidget(row);
  }
  DBGridGoods = new TDBGrid(gridPanel);
  DBGridGoods->setObjectName(QStringLiteral("DBGridGoods"));
  DBGridGoods->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGridGoods->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 17, true));
  {
    // The palette is copied, changed in one role and set back, so the grid keeps its other
    // colours.
    QPalette p = DBGridGoods->palette();
    p.setColor(QPalette::Base, QColor(0xCE, 0xFF, 0xFF));
    DBGridGoods->setPalette(p);
  }
  DBGridGoods->SetDataSet(&ADOQGoods);
  DBGridGoods->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد کالـا"), 116, true, Qt::AlignCenter},
                           {QStringLiteral("CName"), QStringLiteral(" نام کالـا"), 422, true,
                            Qt::AlignVCenter | Qt::AlignRight}});
  gv->addWidget(DBGridGoods, 1);
  {
    auto* row = new QWidget(gridPanel);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* l = new QLabel(QStringLiteral("  جستجو :"), row);
    l->setFont(labelFont());
    edGoodsSearch = new QLineEdit(row);
    edGoodsSearch->setObjectName(QStringLiteral("edGoodsSearch"));
    edGoodsSearch->setFont(controlFont());
    btnAddGoods = new QPushButton(row);
    btnAddGoods->setObjectName(QStringLiteral("btnAddGoods"));
    btnAddGoods->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    h->addWidget(l);
    h->addWidget(edGoodsSearch, 1);
    h->addWidget(btnAddGoods);
    gv->addWidget(row);
  }

  // the chosen goods
  auto* listPanel = new QWidget(splGoods);
  auto* lv = new QVBoxLayout(listPanel);
  lv->setContentsMargins(0, 0, 0, 0);
  lblGoodsList = new QLabel(QStringLiteral(" لیست حسابهای انتخاب شده "), listPanel);
  lblGoodsList->setFont(labelFont());
  lstGoods = new QListWidget(listPanel);
  lstGoods->setObjectName(QStringLiteral("lstGoods"));
  lstGoods->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstGoods->setFont(controlFont());
  // Tells the view that all items are equally high, so it need not measure each one, which matters
  // when many goods are added. Items of differing height must not be put into this list.
  lstGoods->setUniformItemSizes(true);
  // Lets eventFilter claim Ctrl+A for this list even before FormShow has registered the filter
  // with the whole application.
  lstGoods->installEventFilter(this);
  lv->addWidget(lblGoodsList);
  lv->addWidget(lstGoods, 1);
  {
    auto* row = new QWidget(listPanel);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    btnEraseGoods = new QPushButton(row);
    btnEraseGoods->setObjectName(QStringLiteral("btnEraseGoods"));
    btnEraseGoods->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnSortGoods = new QPushButton(row);
    btnSortGoods->setObjectName(QStringLiteral("btnSortGoods"));
    btnSortGoods->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnAddAllGoods = new QPushButton(QStringLiteral("افزودن همه"), row);
    btnAddAllGoods->setObjectName(QStringLiteral("btnAddAllGoods"));
    btnAddAllGoods->setFont(labelFont());
    h->addWidget(btnEraseGoods);
    h->addWidget(btnSortGoods);
    h->addWidget(btnAddAllGoods, 1);
    lv->addWidget(row);
  }

  // Creates a command on the grid or list and puts the same action into that widget's menu, so the
  // key and the menu entry share one action and one enabled state.
  const auto add = [](QAbstractItemView* owner, QMenu* menu, const QString& name, const QString& caption,
                      const QList<QKeySequence>& keys) {
    QAction* a = KeyboardNav::addRowCommand(owner, name, caption, keys, {});
    menu->addAction(a);
    return a;
  };
  PopupGoodsGrid = new QMenu(DBGridGoods);
  popAddGoods = add(DBGridGoods, PopupGoodsGrid, QStringLiteral("popAddGoods"), QStringLiteral("افزودن به لیست"),
                    {Qt::Key_Space});
  popAddAllRows = add(DBGridGoods, PopupGoodsGrid, QStringLiteral("popAddAllRows"),
                      QStringLiteral("افزوردن همه ردیف ها"), {Qt::Key_F1});
  popGoodsSearch =
      add(DBGridGoods, PopupGoodsGrid, QStringLiteral("popGoodsSearch"), QStringLiteral("جستجو"), {Qt::Key_F3});
  PopupGoodsList = new QMenu(lstGoods);
  popSortList =
      add(lstGoods, PopupGoodsList, QStringLiteral("popSortList"), QStringLiteral("مرتب سازی"), {Qt::Key_F5});
  // F1 is also the key of popAddAllRows. The two are registered with different owners, the list
  // here and the grid there, so the owner argument must not be mixed up.
  popAddAllGoods = add(lstGoods, PopupGoodsList, QStringLiteral("popAddAllGoods"), QStringLiteral("افزودن همه کالاها"),
                       {Qt::Key_F1});
  popEraseGoods = add(lstGoods, PopupGoodsList, QStringLiteral("popEraseGoods"), QStringLiteral("حذف"),
                      {Qt::Key_Delete});
  // Ctrl+A is the list's own select-all (the window's open-all command gives way to it)
  popSelectAllList = add(lstGoods, PopupGoodsList, QStringLiteral("popSelectAllList"), QStringLiteral("انتخاب همه"), {});
  connect(popSelectAllList, &QAction::triggered, lstGoods, &QListWidget::selectAll);
  for (auto [w, m] : {std::pair<QWidget*, QMenu*>{DBGridGoods, PopupGoodsGrid}, {lstGoods, PopupGoodsList}}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, w,
            [w, m](const QPoint& p) { m->popup(w->mapToGlobal(p)); });
  }
}

// Switches between the plain scroll box and the two-page view by moving the one existing scroll
// box, so the sections and what was typed in them are kept.
void TfrmMainFilter::SetTabsInUse(bool inUse) {
  // Asking for the current state changes nothing, so a repeated call with true does not throw the
  // user back to the first page.
  if (inUse == m_tabsInUse) return;
  m_tabsInUse = inUse;
  if (inUse) {
    // Adding the scroll box to the tab's layout also takes it out of the content layout and makes
    // the tab its parent.
    tabBase->layout()->addWidget(sboxInputs);
    PageControl->setCurrentIndex(0);
    PageControl->show();
  } else {
    // The tab control is taken out and added again after the scroll box, which restores the
    // constructor's order: scroll box at index 0, hidden tab control below it.
    pnlContent->layout()->removeWidget(PageControl);
    PageControl->hide();
    static_cast<QVBoxLayout*>(pnlContent->layout())->insertWidget(0, sboxInputs);
    pnlContent->layout()->addWidget(PageControl);
  }
}

void TfrmMainFilter::btnOKClick() {
  // A handler in OnOK replaces the base class's handling completely, so whatever the base does on
  // OK is then up to the handler.
  if (OnOK)
    OnOK();
  else
    TfrmBaseDialog::btnOKClick();
}

void TfrmMainFilter::FormShow() {
  TfrmBaseDialog::FormShow();
  // Removing before installing leaves one registration however often the dialog is shown. It also
  // puts this filter last in the order of installation, and Qt calls the filter installed last
  // first.
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);  // the mouse wheel over the sections
  // The callback is optional and runs last, after the base class has done its own work for showing
  // the form.
  if (OnShow) OnShow();
}

// After FormShow this sees the events of the whole application, so each branch first makes sure
// that the event concerns this dialog. Returning true ends the delivery; what is not handled goes
// to the base class, except for wheel events, which are settled here.
bool TfrmMainFilter::eventFilter(QObject* watched, QEvent* e) {
  // Wheel events are also sent to window objects that are not widgets, so the type must be tested
  // before the cast.
  if (e->type() == QEvent::Wheel && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    QScrollBar* bar = sboxInputs->verticalScrollBar();
    // The wheel is taken over only when the sections overflow, which the visible bar shows, and
    // the pointer is over them. The comparison of windows leaves out pop-ups such as an open combo
    // list, which is a window of its own and goes on scrolling itself.
    if (isVisible() && w->window() == this && sboxInputs->isVisible() && bar->isVisible() &&
        sboxInputs->isAncestorOf(w)) {
      const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
      // Only the direction counts, not the size: a delta of -120 or of -15 both move the box down
      // by one SCROLL_STEP, and a positive one moves it up by the same amount. The scroll bar
      // keeps the value within its range.
      bar->setValue(bar->value() + (delta < 0 ? FilterLayout::SCROLL_STEP : -FilterLayout::SCROLL_STEP));
      // Swallowing the event keeps a combo box or other control under the pointer from changing
      // its value while the user scrolls past it.
      return true;
    }
    return false;
  }
  if (watched == lstGoods && e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Accepting a ShortcutOverride tells Qt to deliver the key as a normal key press to the list,
    // which then selects all its items. Without this, Ctrl+A would trigger popOpenAll, a shortcut
    // of the window.
    if (k->matches(QKeySequence::SelectAll)) {
      e->accept();
      return true;
    }
  }
  // The fold buttons carry sectionId too, and the application-wide filter sees their events. The
  // cast to QLabel keeps them out of this branch, so their own clicks are not swallowed.
  if (e->type() == QEvent::MouseButtonRelease && watched->property("sectionId").isValid() &&
      qobject_cast<QLabel*>(watched)) {
    // The title passes the click on to the fold button, so both ways of folding run the same code.
    // For a section without a fold button nothing happens.
    if (auto* s = &Sections[watched->property("sectionId").toInt()]; s->fold) s->fold->click();
    // A title is watched both directly and through the application. The application's filter runs
    // first, and returning true stops the event there, so one click cannot fold and unfold the
    // section in one go.
    return true;
  }
  return TfrmBaseDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------- settings dialog

TfrmMainFilter_Setting::TfrmMainFilter_Setting(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMainFilter_Setting"));
  pnlHeader = new QLabel(QStringLiteral("تنظیمات فیلتر"), pnlMain);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(60);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 27, true));
  FormStyle::setTextColor(pnlHeader, Qt::white);
  FormStyle::setBackground(pnlHeader, QColor(0x00, 0x82, 0xC0));
  pnlCloseAction = new QWidget(pnlMain);
  auto* h = new QHBoxLayout(pnlCloseAction);
  tglCloseFilterAfterOk = new QPushButton(pnlCloseAction);
  tglCloseFilterAfterOk->setObjectName(QStringLiteral("tglCloseFilterAfterOk"));
  tglCloseFilterAfterOk->setCheckable(true);
  tglCloseFilterAfterOk->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
  h->addWidget(tglCloseFilterAfterOk);
  // The strip with the toggle starts hidden; the toggle still holds its state and can be read and
  // set meanwhile.
  pnlCloseAction->hide();
  Body()->addWidget(pnlHeader);
  Body()->addWidget(pnlCloseAction);
  Body()->addStretch(1);
  connect(tglCloseFilterAfterOk, &QPushButton::toggled, this, [this] { paintToggle(); });
  // The toggled signal has not fired yet, so the first caption and colour must be painted by hand.
  paintToggle();
}

bool TfrmMainFilter_Setting::CloseFilterAfterOk() const { return tglCloseFilterAfterOk->isChecked(); }

// setChecked emits toggled only when the state changes. The direct call to paintToggle covers the
// case where on equals the present state; after a real change it paints the same look twice.
void TfrmMainFilter_Setting::SetCloseFilterAfterOk(bool on) {
  tglCloseFilterAfterOk->setChecked(on);
  paintToggle();
}

// Derives caption and colour from the button's checked state alone, so it can be called at any
// time and as often as needed.
void TfrmMainFilter_Setting::paintToggle() {
  const bool on = tglCloseFilterAfterOk->isChecked();
  tglCloseFilterAfterOk->setText(on ? QStringLiteral("بسته شدن پنجره فیلتر بعد از تایید")
                                    : QStringLiteral("باز ماندن پنجره فیلتر بعد از تایید"));
  QPalette p = tglCloseFilterAfterOk->palette();
  // The colour for the off state comes from the dialog's palette, not from the button's copy in p,
  // whose Button role is being overwritten here.
  p.setColor(QPalette::Button, on ? QColor(0x00, 0x80, 0xC0) : palette().color(QPalette::Shadow));
  tglCloseFilterAfterOk->setPalette(p);
  // The background of a push button is filled with its Button role, so this is what brings the
  // colour set above to the button's whole area.
  tglCloseFilterAfterOk->setAutoFillBackground(true);
}
