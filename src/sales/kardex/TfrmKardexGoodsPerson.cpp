/*
 * Builds the stock card window and passes its commands to the controller, which owns the ticks and
 * the search. The constructor lays everything out from top to bottom, then ties menu entries,
 * buttons, grid clicks and the search box to controller calls; only the search focus, closing and
 * the details strip are handled here. Row data flows from the paged model to the grid, while tick
 * icons and row colours are worked out by asking the controller about each row's ID. The remaining
 * methods let a caller move the current row and show, hide or measure columns by field name.
 */
#include "kardex/TfrmKardexGoodsPerson.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/ListGrid.h"
#include "forms/KeyboardNav.h"
#include "forms/THeaderBoxPanel.h"
#include "forms/TPagedListModel.h"
#include "kardex/TKardexGoodsPerson.h"

namespace {

// Appends a caption and a display-only field to the given layout and returns the field, which the
// parent widget owns. With Qt::NoFocus, neither Tab nor a click can move the keyboard into it.
QLineEdit* valueBox(QWidget* parent, QBoxLayout* l, const QString& caption, const char* name, int width) {
  l->addWidget(new QLabel(caption, parent));
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignCenter);
  e->setFixedWidth(width);
  e->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
  l->addWidget(e);
  return e;
}

}  // namespace

// Keeps the controller as a plain pointer and copies it into the callbacks below, so the
// controller must outlive the window. The order of construction matters: the model comes before
// the grid that shows it, and the grid before the commands and signals attached to it.
TfrmKardexGoodsPerson::TfrmKardexGoodsPerson(TKardexGoodsPerson* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("frmKardexGoodsPerson"));
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlHeader = LedgerUi::TitlePanel(this, QString(), QColor(0x00, 0x80, 0x80));
  layout->addWidget(pnlHeader);

  auto* top = new QWidget(this);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(4, 2, 4, 2);
  pnlFlowHeader = new THeaderBoxPanel(top);
  pnlFlowHeader->setObjectName(QStringLiteral("pnlFlowHeader"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlDate"), QStringLiteral(" از تاریخ:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlAccount"), QStringLiteral(" حساب:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlMondeh"), QStringLiteral(" مانده حساب:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlUnitKind"), QStringLiteral(" نوع کاردکس:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlG1"), QStringLiteral(" گروه اول کالا:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlCost"), QStringLiteral(" مرکز هزینه:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlStore"), QStringLiteral(" انبار:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlGoods"), QStringLiteral("نام کالا:"));
  pnlFlowHeader->AddBox(QStringLiteral("pnlTitle"), QStringLiteral(" نوع فاکتور:"));
  topLayout->addWidget(pnlFlowHeader, 1);
  auto* buttons = new QVBoxLayout;
  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  buttons->addLayout(row1);
  buttons->addLayout(row2);
  btnFilter = FormControls::CommandButton(top, row1, QStringLiteral("فیلتر کردن"), "btnFilter");
  btnRemoveFilter = FormControls::CommandButton(top, row1, QStringLiteral("حذف فیلتر"), "btnRemoveFilter");
  btnPrint = FormControls::CommandButton(top, row2, QStringLiteral("چاپ گزارش"), "btnPrint");
  btnExcel = FormControls::CommandButton(top, row2, QStringLiteral("انتقال به اکسل"), "btnExcel");
  topLayout->addLayout(buttons);
  layout->addWidget(top);

  Model = new TPagedListModel(this);
  // Rows are keyed by RowNum, whereas ticks and colours go by the ID field, so the two must not be
  // mixed up when looking up a row.
  Model->SetKeyField(QStringLiteral("RowNum"));
  Model->SetPageSize(300);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // IsChecked has to stay the first column: the click handler below treats column 0 as the tick
  // box, and GotoRow keeps the current cell out of it.
  Model->SetColumns({{QStringLiteral("IsChecked"), QStringLiteral("~"), 34},
                     {QStringLiteral("Factor_Date"), QStringLiteral("تاریخ"), 100},
                     {QStringLiteral("Factor_Num"), QStringLiteral("فاکتور"), 70},
                     {QStringLiteral("GoodsName"), QStringLiteral(" نام کالا"), 220, true, right},
                     {QStringLiteral("HesabName"), QStringLiteral(" حساب"), 220, true, right},
                     {QStringLiteral("FactorName"), QStringLiteral("نوع فاکتور"), 120},
                     {QStringLiteral("PurchTedad"), QStringLiteral("وارده"), 80},
                     {QStringLiteral("SaleTedad"), QStringLiteral("صادره"), 80},
                     {QStringLiteral("UnitName"), QStringLiteral("واحد"), 70},
                     {QStringLiteral("Khordeh"), QStringLiteral("خورده"), 70},
                     {QStringLiteral("UnitNameFari"), QStringLiteral("واحد فرعی"), 80},
                     {QStringLiteral("Price"), QStringLiteral("فی"), 110},
                     {QStringLiteral("Mondeh"), QStringLiteral("مانده"), 90},
                     {QStringLiteral("StoreCode"), QStringLiteral("کد انبار"), 70}});
  Model->SetMoneyFields({QStringLiteral("Price")});
  TKardexGoodsPerson* c = m_controller;
  // The icon comes from the controller's tick list and not from a value in the row, so a changed
  // tick needs only a repaint and no new read of the rows.
  Model->SetIconField(QStringLiteral("IsChecked"), [this, c](int row) {
    const QIcon ticked = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    return c->IsChecked(Model->Field(row, QStringLiteral("ID")).toLongLong()) ? ticked : QIcon();
  });
  // the brought-forward row, ticked rows and the others each in their colour
  Model->SetCellStyler([this, c](int row, int, TCellStyle& st) {
    // Zero marks the brought-forward row. An empty or non-numeric ID also converts to 0 and gets
    // the same look, so this test has to come before the tick test.
    const qint64 id = Model->Field(row, QStringLiteral("ID")).toLongLong();
    if (id == 0) {
      st.background = QColor(0xFF, 0xE8, 0xB0);
      st.bold = true;
    } else if (c->IsChecked(id)) {
      st.background = QColor(0xC8, 0xF0, 0xC8);
    } else {
      // Plain rows alternate by position: rows 0 and 2 take the darker shade, rows 1 and 3 the
      // lighter one.
      st.background = row % 2 ? QColor(0xFF, 0xFB, 0xF0) : QColor(0xEF, 0xEF, 0xDE);
    }
    st.foreground = Qt::black;
  });

  GridList = MakeListGrid(this, Model, QStringLiteral("GridList"), QColor(0x2C, 0x9D, 0xF8));
  layout->addWidget(GridList, 1);

  pnlDetails = new QWidget(this);
  pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
  auto* details = new QHBoxLayout(pnlDetails);
  edGoodsComment = valueBox(pnlDetails, details, QStringLiteral(" شرح کالا:"), "edGoodsComment", 400);
  edFactorComment = valueBox(pnlDetails, details, QStringLiteral(" شرح فاکتور:"), "edFactorComment", 400);
  details->addStretch(1);
  FormStyle::setBackground(pnlDetails, QColor(0xE8, 0xEE, 0xF4));
  // The strip starts closed, and while it is closed ShowDetailsOfCurrentRow returns without
  // reading anything.
  pnlDetails->hide();
  layout->addWidget(pnlDetails);

  auto* under = new QWidget(this);
  auto* underLayout = new QHBoxLayout(under);
  lblShowDetails = new QLabel(QStringLiteral("مشاهده جزئیات"), under);
  lblShowDetails->setObjectName(QStringLiteral("lblShowDetails"));
  lblShowDetails->setCursor(Qt::PointingHandCursor);
  lblShowDetails->setStyleSheet(QStringLiteral("QLabel { color: #0B4F8A; text-decoration: underline; }"));
  // QLabel has no clicked signal, so its mouse events are routed through eventFilter, which does
  // the toggling.
  lblShowDetails->installEventFilter(this);
  underLayout->addWidget(lblShowDetails);
  lblSearch = new QLabel(under);
  underLayout->addWidget(lblSearch);
  edSearch = new TEditBox(under);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFixedWidth(200);
  underLayout->addWidget(edSearch);
  underLayout->addStretch(1);
  // The net stock caption and field sit in a panel of their own, so both can be shown or hidden
  // together without touching the two sums beside them.
  pnlNetStock = new QWidget(under);
  auto* net = new QHBoxLayout(pnlNetStock);
  net->setContentsMargins(0, 0, 0, 0);
  edNetStock = valueBox(pnlNetStock, net, QStringLiteral(" خالص موجودی کالا:"), "edNetStock", 110);
  underLayout->addWidget(pnlNetStock);
  edSumIn = valueBox(under, underLayout, QStringLiteral(" جمع وارده:"), "edSumIn", 110);
  edSumOut = valueBox(under, underLayout, QStringLiteral(" جمع صادره:"), "edSumOut", 110);
  FormStyle::setBackground(under, QColor(0xC0, 0xC0, 0xC0));
  layout->addWidget(under);
  StatusBar1 = new QStatusBar(this);
  layout->addWidget(StatusBar1);

  PopupMain = new QMenu(this);
  // Registers an action on its owner and adds the same action to the popup menu, so shortcut and
  // menu entry run one callback. Menu entries appear in the order of the calls below.
  auto command = [&](QWidget* owner, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                     Qt::ShortcutContext ctx, std::function<void()> f) {
    QAction* a = KeyboardNav::addCommand(owner, QString::fromLatin1(name), caption, keys, ctx, std::move(f));
    PopupMain->addAction(a);
    return a;
  };
  // Enter and Space are bound to the grid and its children, not to the window. With a window-wide
  // context, a space typed in the search box would tick a row instead. Qt::Key_Enter is the keypad
  // key, separate from Qt::Key_Return.
  popShowFactor = command(GridList, "popShowFactor", QStringLiteral("نمایش فاکتور"), {Qt::Key_Return, Qt::Key_Enter},
                          Qt::WidgetWithChildrenShortcut, [c] { c->ShowFactor(); });
  popTik = command(GridList, "popTik", QStringLiteral("تیک زدن"), {Qt::Key_Space}, Qt::WidgetWithChildrenShortcut,
                   [c] { c->Pop_Tik(true); });
  popPrint = command(this, "popPrint", QStringLiteral("چاپ گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                     Qt::WindowShortcut, [c] { c->PrintKardex(true); });
  popDesign = command(this, "popDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                      Qt::WindowShortcut, [c] { c->PrintKardex(false); });
  popDesign->setVisible(false);
  popExcel = command(this, "popExcel", QStringLiteral("انتقال به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                     Qt::WindowShortcut, [c] { c->ExportToExcel(); });
  popFilter = command(this, "popFilter", QStringLiteral("فیلتر کردن"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                      Qt::WindowShortcut, [c] { c->FilterAgain(); });
  // The empty key list leaves this command without a shortcut; it is reached from the menu and its
  // button.
  popRemoveFilter = command(this, "popRemoveFilter", QStringLiteral("حذف فیلتر"), {}, Qt::WindowShortcut,
                            [c] { c->RemoveFilter(); });
  popSearch = command(this, "popSearch", QStringLiteral("جستجو"), {Qt::Key_F3}, Qt::WindowShortcut,
                      [this] { edSearch->setFocus(); });
  popExit = command(this, "popExit", QStringLiteral("خروج"), {Qt::Key_Escape}, Qt::WindowShortcut, [this] { close(); });
  popExit->setVisible(false);

  GridList->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area such as QTableView the signal gives the point in viewport coordinates.
  // Mapping it through the grid itself would shift the menu by the size of the headers.
  connect(GridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMain->popup(GridList->viewport()->mapToGlobal(p)); });
  // A mouse click ticks the row with moveNext false, while the Space command above passes true.
  connect(GridList, &QTableView::clicked, this, [c](const QModelIndex& i) {
    if (i.isValid() && i.column() == 0) c->Pop_Tik(false);
  });
  // The selection model exists because the grid already has its model. Giving the grid another
  // model later would replace the selection model, and this connection would have to be made
  // again.
  connect(GridList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ShowDetailsOfCurrentRow(); });
  connect(btnFilter, &QPushButton::clicked, this, [c] { c->FilterAgain(); });
  connect(btnRemoveFilter, &QPushButton::clicked, this, [c] { c->RemoveFilter(); });
  connect(btnPrint, &QPushButton::clicked, this, [c] { c->PrintKardex(true); });
  connect(btnExcel, &QPushButton::clicked, this, [c] { c->ExportToExcel(); });
  connect(edSearch, &TEditBox::OnRealChange, this, [c] { c->SearchTextChanged(); });
  KeyboardNav::install(this);
  resize(1500, 800);
}

// Releasing a mouse button over the label flips the strip and consumes the event. The strip is
// refilled at once because row changes are ignored while it is hidden, so its texts may belong to
// an earlier row.
bool TfrmKardexGoodsPerson::eventFilter(QObject* o, QEvent* e) {
  if (o == lblShowDetails && e->type() == QEvent::MouseButtonRelease) {
    // isHidden reports the strip's own flag; isVisible would also be false whenever the window
    // itself is not on screen.
    pnlDetails->setVisible(pnlDetails->isHidden());
    ShowDetailsOfCurrentRow();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// Gives -1 when the grid has no current cell, for example when it has no rows. GotoRow ignores
// that value, so the result can be passed on to it unchecked.
int TfrmKardexGoodsPerson::CurrentRow() const {
  const QModelIndex i = GridList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Makes a row current while keeping the current column, and does nothing for a row outside the
// model.
void TfrmKardexGoodsPerson::GotoRow(int row) {
  if (row < 0 || row >= Model->rowCount()) return;
  // The column is at least 1, to stay off the tick column: from column 5 it stays 5, from column 0
  // it becomes 1, and with no current cell column() is -1, which also becomes 1.
  const QModelIndex i = Model->index(row, qMax(1, GridList->currentIndex().column()));
  GridList->setCurrentIndex(i);
  // Scrolling to column 0 brings the start of the row into view as well, even if the current cell
  // lies far along it.
  GridList->scrollTo(Model->index(row, 0), QAbstractItemView::EnsureVisible);
}

// A field without a column is ignored, so a caller may name fields without checking them first.
void TfrmKardexGoodsPerson::SetFieldVisible(const QString& field, bool visible) {
  const int c = Model->ColumnOfField(field);
  if (c >= 0) GridList->setColumnHidden(c, !visible);
}

// Reads the grid's column flag, so the answer holds even before the window is shown. An unknown
// field counts as not visible.
bool TfrmKardexGoodsPerson::IsFieldVisible(const QString& field) const {
  const int c = Model->ColumnOfField(field);
  return c >= 0 && !GridList->isColumnHidden(c);
}

// Gives 0 for an unknown field, and also for a hidden column, since Qt reports hidden sections
// with no width.
int TfrmKardexGoodsPerson::FieldWidth(const QString& field) const {
  const int c = Model->ColumnOfField(field);
  return c >= 0 ? GridList->columnWidth(c) : 0;
}

// Runs on each change of the current row and when the strip is toggled. Both comments come from
// the controller's CurrentField, so the current row must be set before this is called.
void TfrmKardexGoodsPerson::ShowDetailsOfCurrentRow() {
  if (pnlDetails->isHidden()) return;
  edGoodsComment->setText(m_controller->CurrentField(QStringLiteral("GoodsComment")));
  edFactorComment->setText(m_controller->CurrentField(QStringLiteral("FactorComment")));
}
