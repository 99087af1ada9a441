/*
 * Builds the invoice list window and wires its keys, menu entries, buttons and grid clicks to a
 * TFactoreList controller, which does the work behind nearly all of them. The constructor lays out
 * the parts from top to bottom, then makes the commands, since these need the grid and the popup
 * menu to exist. The window opens no query itself; its widgets and Model are public so that they
 * can be filled from outside. While painting, the model asks the controller through callbacks
 * whether a row's invoice is ticked. The controller is held as a bare pointer, so it must outlive
 * the window.
 */
#include "factorlist/TfrmFactorr_List.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "factorlist/TFactoreList.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/ListGrid.h"
#include "forms/KeyboardNav.h"
#include "forms/THeaderBoxPanel.h"
#include "forms/TPagedListModel.h"
#include "invoice/TFactors.h"

namespace {

const QString kTitle = QStringLiteral("لیست فاکتورها");

// Puts a caption and a bordered value label into the layout but returns the value label alone,
// since only the figure changes later; the caption is left to its parent. The value starts as "0",
// which fits a list without ticks. The name goes through fromLatin1, so it must stay within
// Latin-1.
QLabel* sumLabel(QWidget* parent, QBoxLayout* l, const QString& caption, const char* name) {
  l->addWidget(new QLabel(caption, parent));
  auto* v = new QLabel(QStringLiteral("0"), parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setMinimumWidth(130);
  v->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #9AA7B4; padding: 2px; }"));
  v->setAlignment(Qt::AlignCenter);
  l->addWidget(v);
  return v;
}

}  // namespace

// The order of the layout->addWidget calls is the order on screen: title, filter boxes with
// buttons, grid, tick panel, search bar, status bar. The widgets get a parent inside the window,
// so Qt deletes them with it and the class needs no destructor.
TfrmFactorr_List::TfrmFactorr_List(TFactoreList* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("frmFactorr_List"));
  setWindowTitle(kTitle);
  // Child widgets inherit this direction unless they set their own, so column 0 of the grid stands
  // at the right edge.
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlHeader = LedgerUi::TitlePanel(this, kTitle, QColor(0x2D, 0x59, 0x7D));
  layout->addWidget(pnlHeader);

  auto* top = new QWidget(this);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(4, 2, 4, 2);
  pnlFlowHeader = new THeaderBoxPanel(top);
  pnlFlowHeader->setObjectName(QStringLiteral("pnlFlowHeader"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlFactNum"), QStringLiteral("از فاکتور:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlFactDate"), QStringLiteral("از تاریخ:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlCost"), QStringLiteral(" مرکز هزینه:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlUser"), QStringLiteral("کاربر صادرکننده:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlTitle"), QStringLiteral(" نوع فاکتور:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlAccount"), QStringLiteral(" حساب:"), true);
  pnlFlowHeader->AddBox(QStringLiteral("pnlMoney"), QStringLiteral(" از مبلغ:"));
  topLayout->addWidget(pnlFlowHeader, 1);
  auto* buttons = new QVBoxLayout;
  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  buttons->addLayout(row1);
  buttons->addLayout(row2);
  btnFilter = FormControls::CommandButton(top, row1, QStringLiteral("فیلتر کردن"), "btnFilter");
  btnRemoveFilter = FormControls::CommandButton(top, row1, QStringLiteral("حذف فیلتر"), "btnRemoveFilter");
  btnPrint = FormControls::CommandButton(top, row1, QStringLiteral("چاپ گزارش"), "btnPrint");
  btnExcel = FormControls::CommandButton(top, row2, QStringLiteral("انتقال به اکسل"), "btnExcel");
  // Created in every case, then hidden near the end of the constructor when
  // TFactors::SettlementHook is empty. The hook is read once, so one that is set later shows the
  // button only in windows built after that.
  btnTasvieh = FormControls::CommandButton(top, row2, QStringLiteral("تسویه فاکتور"), "btnTasvieh");
  topLayout->addLayout(buttons);
  layout->addWidget(top);

  Model = new TPagedListModel(this);
  Model->SetKeyField(QStringLiteral("FactorID"));
  Model->SetPageSize(300);
  // Tik must stay the first column: the click handler toggles ticks for column 0, and GotoRow uses
  // column 0 to scroll and avoids it when it picks the current cell. The field names are also the
  // link to SetMoneyFields and SetIconField below, so a renamed field has to be changed there too.
  Model->SetColumns({{QStringLiteral("Tik"), QStringLiteral("~"), 30},
                     {QStringLiteral("Factor_Num"), QStringLiteral("شماره فاکتور"), 105},
                     {QStringLiteral("Factor_Date"), QStringLiteral("تاریخ"), 100},
                     {QStringLiteral("HesabName"), QStringLiteral("حساب"), 380, true, Qt::AlignRight | Qt::AlignVCenter},
                     {QStringLiteral("Sum_BefDis"), QStringLiteral("قبل از تخفیف"), 105},
                     {QStringLiteral("Sum_TotalDiscont"), QStringLiteral("تخفیف(ردیفی+کلی)"), 175},
                     {QStringLiteral("Sum_AfterTotalDis"), QStringLiteral("بعد از تخفیف"), 105},
                     {QStringLiteral("Sum_Tax"), QStringLiteral("مالیات"), 95},
                     {QStringLiteral("Net_Factor"), QStringLiteral("خالص فاکتور"), 105},
                     {QStringLiteral("Sum_Cash"), QStringLiteral("نقدی"), 95},
                     {QStringLiteral("Sum_POS"), QStringLiteral("کارتخوان"), 95},
                     {QStringLiteral("Sum_Check"), QStringLiteral("چک"), 95},
                     {QStringLiteral("Number"), QStringLiteral("شماره"), 60},
                     {QStringLiteral("FactorComment"), QStringLiteral("شرح فاکتور"), 160},
                     {QStringLiteral("UserREG"), QStringLiteral("کاربر صادر کننده"), 120},
                     {QStringLiteral("Date_REG"), QStringLiteral("تاریخ ثبت"), 85},
                     {QStringLiteral("Time_REG"), QStringLiteral("زمان ثبت"), 70},
                     {QStringLiteral("UserEdit"), QStringLiteral("کاربر اصلاح کننده"), 120},
                     {QStringLiteral("Date_EDIT"), QStringLiteral("تاریخ اصلاح"), 85},
                     {QStringLiteral("Tim_EDIT"), QStringLiteral("زمان اصلاح"), 70}});
  Model->SetMoneyFields({QStringLiteral("Sum_BefDis"), QStringLiteral("Sum_TotalDiscont"),
                         QStringLiteral("Sum_AfterTotalDis"), QStringLiteral("Sum_Tax"), QStringLiteral("Net_Factor"),
                         QStringLiteral("Sum_Cash"), QStringLiteral("Sum_POS"), QStringLiteral("Sum_Check")});
  // The lambdas copy this pointer, so those that capture only c do not depend on the window
  // object.
  TFactoreList* c = m_controller;
  // The tick is looked up by the row's key, the FactorID, and not by its row number, so it follows
  // the invoice when the list is read in another order. A null QIcon leaves the cell empty.
  Model->SetIconField(QStringLiteral("Tik"), [this, c](int row) {
    const QIcon ticked = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    return c->IsTicked(Model->Key(row)) ? ticked : QIcon();
  });
  // ticked rows have their own colour; the others alternate
  Model->SetCellStyler([this, c](int row, int, TCellStyle& st) {
    // Rows count from 0, so an unticked row 0 gets the EF EF DE shade and row 1 the FF FB F0 one.
    // The tick test comes first, which lets a ticked row lose its stripe.
    if (c->IsTicked(Model->Key(row))) st.background = QColor(0xC8, 0xF0, 0xC8);
    else st.background = row % 2 ? QColor(0xFF, 0xFB, 0xF0) : QColor(0xEF, 0xEF, 0xDE);
    // All three backgrounds are light, so the text is fixed to black and not left to the colours
    // of the desktop theme.
    st.foreground = Qt::black;
  });

  DBGridList = MakeListGrid(this, Model, QStringLiteral("DBGridList"), QColor(0x2C, 0x9D, 0xF8));
  // a long account name keeps its end, the party's own name
  DBGridList->setTextElideMode(Qt::ElideLeft);
  // The grid is the one part with a stretch factor, so it takes the spare height when the window
  // grows.
  layout->addWidget(DBGridList, 1);

  pnlTik = new QWidget(this);
  pnlTik->setObjectName(QStringLiteral("pnlTik"));
  FormStyle::setBackground(pnlTik, QColor(0xDD, 0xEE, 0xDD));
  auto* tik = new QHBoxLayout(pnlTik);
  lblSumAllDis_Tik = sumLabel(pnlTik, tik, QStringLiteral("جمع تمام تخفیف ها:"), "lblSumAllDis_Tik");
  lblSumTaxs_Tik = sumLabel(pnlTik, tik, QStringLiteral("جمع مالیات:"), "lblSumTaxs_Tik");
  lblSumAfterDis_Tik = sumLabel(pnlTik, tik, QStringLiteral(" جمع بعد از تخفیف:"), "lblSumAfterDis_Tik");
  lblCountTik = new QLabel(QStringLiteral(" تیک خورده ها ( 0 ) "), pnlTik);
  lblCountTik->setObjectName(QStringLiteral("lblCountTik"));
  tik->addWidget(lblCountTik);
  tik->addStretch(1);
  // A hidden widget takes no room in the layout, so the grid has this height until the panel is
  // shown.
  pnlTik->hide();
  layout->addWidget(pnlTik);

  auto* under = new QWidget(this);
  auto* underLayout = new QHBoxLayout(under);
  btnShowFactor = FormControls::CommandButton(under, underLayout, QStringLiteral("نمایش جزئیات فاکتور"), "btnShowFactor");
  btnKarkard = FormControls::CommandButton(under, underLayout, QStringLiteral("کارکرد حساب"), "btnKarkard");
  underLayout->addStretch(1);
  underLayout->addWidget(new QLabel(QStringLiteral("جستجوی شماره فاکتور:"), under));
  edSearch = new TEditBox(under);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFixedWidth(200);
  underLayout->addWidget(edSearch);
  FormStyle::setBackground(under, QColor(0xC0, 0xC0, 0xC0));
  layout->addWidget(under);
  // QDialog has no status bar of its own as QMainWindow has, so this one is placed in the layout
  // like any other widget.
  StatusBar1 = new QStatusBar(this);
  layout->addWidget(StatusBar1);

  // The timer is only prepared here; the window never starts it. Starting a running QTimer begins
  // its 500 ms again, so if it is started on key presses at 0, 200 and 400 ms, it fires once, at
  // 900 ms.
  tmrSearch = new QTimer(this);
  tmrSearch->setSingleShot(true);
  tmrSearch->setInterval(500);

  PopupMain = new QMenu(this);
  // Makes one QAction serve both the shortcut and the popup menu, so the two cannot drift apart.
  // The owner and the context together decide where the key works, and the order of the calls
  // below is the order of the menu. It captures locals by reference, so it may be used only inside
  // the constructor.
  auto command = [&](QWidget* owner, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                     Qt::ShortcutContext ctx, std::function<void()> f) {
    QAction* a = KeyboardNav::addCommand(owner, QString::fromLatin1(name), caption, keys, ctx, std::move(f));
    PopupMain->addAction(a);
    return a;
  };
  // Enter belongs to the grid and its children, not to the window, so pressing it in edSearch does
  // not open an invoice. Key_Return is the main key and Key_Enter the one on the keypad.
  popShowFactor = command(DBGridList, "popShowFactor", QStringLiteral("نمایش فاکتور "), {Qt::Key_Return, Qt::Key_Enter},
                          Qt::WidgetWithChildrenShortcut, [c] { c->ShowFactor(); });
  popAccountCard = command(this, "popAccountCard", QStringLiteral("کارت حساب"), {QKeySequence(Qt::SHIFT | Qt::Key_F4)},
                           Qt::WindowShortcut, [c] { c->ShowAccountCard(); });
  popKarkard = command(this, "popKarkard", QStringLiteral("کارکرد حساب"), {QKeySequence(Qt::SHIFT | Qt::Key_F11)},
                       Qt::WindowShortcut, [c] { c->ShowKarkard(); });
  // Space is bound to the grid for the same reason: as a window shortcut it would compete with a
  // space typed into the search box.
  popTik = command(DBGridList, "popTik", QStringLiteral("تیک زدن تکی"), {Qt::Key_Space}, Qt::WidgetWithChildrenShortcut,
                   [c] { c->Pop_SingleCheckOnRows(true); });
  // An empty key list leaves this command to the menu alone.
  popClearTiks = command(this, "popClearTiks", QStringLiteral("پاک کردن همه تیک ها"), {}, Qt::WindowShortcut,
                         [c] { c->ClearAllTicks(); });
  popFilter = command(this, "popFilter", QStringLiteral("فیلتر کردن"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                      Qt::WindowShortcut, [c] { c->FilterAgain(); });
  popRemoveFilter = command(this, "popRemoveFilter", QStringLiteral("حذف فیلتر"), {}, Qt::WindowShortcut,
                            [c] { c->RemoveFilter(); });
  popRefresh = command(this, "popRefresh", QStringLiteral("رفرش"), {Qt::Key_F5}, Qt::WindowShortcut, [c] { c->Refresh(); });
  // Printing and designing the report share PrintList; its argument is true here and for btnPrint,
  // and false for popDesign.
  popPrint = command(this, "popPrint", QStringLiteral("چاپ گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                     Qt::WindowShortcut, [c] { c->PrintList(true); });
  popDesign = command(this, "popDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                      Qt::WindowShortcut, [c] { c->PrintList(false); });
  popDesign->setVisible(false);
  popExcel = command(this, "popExcel", QStringLiteral("انتقال به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                     Qt::WindowShortcut, [c] { c->ExportToExcel(); });
  // Handled in the window itself, because moving the focus needs nothing from the controller.
  popSearch = command(this, "popSearch", QStringLiteral("جستجو"), {Qt::Key_F3}, Qt::WindowShortcut,
                      [this] { edSearch->setFocus(); });
  popExit = command(this, "popExit", QStringLiteral("خروج"), {Qt::Key_Escape}, Qt::WindowShortcut, [this] { close(); });
  popExit->setVisible(false);
  // the settlement comes with the receipts and payments
  btnTasvieh->setVisible(bool(TFactors::SettlementHook));

  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates. Mapping it through the view
  // itself would shift the menu by the size of the headers.
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMain->popup(DBGridList->viewport()->mapToGlobal(p)); });
  // a click in the tick column toggles the tick without moving
  connect(DBGridList, &QTableView::clicked, this, [c](const QModelIndex& i) {
    // No row is passed along: the mouse press has already made the clicked cell current before
    // clicked is emitted. Clicks in other columns just select.
    if (i.isValid() && i.column() == 0) c->Pop_SingleCheckOnRows(false);
  });
  connect(btnShowFactor, &QPushButton::clicked, this, [c] { c->ShowFactor(); });
  connect(btnKarkard, &QPushButton::clicked, this, [c] { c->ShowKarkard(); });
  connect(btnFilter, &QPushButton::clicked, this, [c] { c->FilterAgain(); });
  connect(btnRemoveFilter, &QPushButton::clicked, this, [c] { c->RemoveFilter(); });
  connect(btnPrint, &QPushButton::clicked, this, [c] { c->PrintList(true); });
  connect(btnExcel, &QPushButton::clicked, this, [c] { c->ExportToExcel(); });
  connect(btnTasvieh, &QPushButton::clicked, this, [c] { c->Settlement(); });
  // QHeaderView emits sectionClicked only while its sections are clickable, so TitleClick depends
  // on this line.
  DBGridList->horizontalHeader()->setSectionsClickable(true);
  connect(DBGridList->horizontalHeader(), &QHeaderView::sectionClicked, this, [c](int col) { c->TitleClick(col); });
  connect(edSearch, &TEditBox::OnRealChange, this, [c] { c->SearchTextChanged(); });
  connect(tmrSearch, &QTimer::timeout, this, [c] { c->SearchTimerFired(); });
  KeyboardNav::install(this);
  resize(1500, 800);
}

// The answer is a row number in Model, counted from 0. It can be given back to GotoRow without a
// check, since GotoRow ignores -1.
int TfrmFactorr_List::CurrentRow() const {
  const QModelIndex i = DBGridList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// A row outside the list is ignored, not moved to the nearest one, so the current cell stays where
// it was; with 10 rows, 0 to 9 are accepted and 10 does nothing.
void TfrmFactorr_List::GotoRow(int row) {
  if (row < 0 || row >= Model->rowCount()) return;
  // Keeps the column the user was in but never lands on the tick column: column 5 stays 5, while
  // 0, or -1 when nothing is current, becomes 1.
  const QModelIndex i = Model->index(row, qMax(1, DBGridList->currentIndex().column()));
  // Changing the current cell can scroll the view to that cell's column, so the scroll to column 0
  // has to come after it.
  DBGridList->setCurrentIndex(i);
  // the row comes into view with the tick column, not scrolled sideways
  DBGridList->scrollTo(Model->index(row, 0), QAbstractItemView::EnsureVisible);
}
