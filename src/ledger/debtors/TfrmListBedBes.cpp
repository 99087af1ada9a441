/*
 * Shows the account list and turns keys, clicks and menu commands into calls on the controller
 * TListBedBes, which owns the data logic while this window holds the loaded query in ADOQList. Two
 * row numbers are in play: view rows, whose order changes with sorting, and dataset rows, which
 * the controller's methods take; the grid's model converts between them. Filtering hides view
 * rows, so moving, counting and sorting all have to allow for hidden ones. Commands run through
 * ErrorRouting::guarded, and closing first saves the ticks.
 */
#include "debtors/TfrmListBedBes.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ErrorRouting.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "debtors/TListBedBes.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TFormatDelegate.h"

namespace {

// Amounts with thousands grouped; the tick column as a check box.
class TListDelegate : public QStyledItemDelegate {
 public:
  TListDelegate(TfrmListBedBes* form, TListBedBes* owner, bool tick)
      : QStyledItemDelegate(form), m_form(form), m_owner(owner), m_tick(tick) {}

 protected:
  // Changes just what is drawn, not the model's data.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_tick) {
      // The tick is asked of the controller by dataset row, because an unsaved tick is not in the
      // query's rows. A view row without a record is drawn unticked.
      const int r = m_form->DBGridList->Model()->datasetRow(index.row());
      option->features |= QStyleOptionViewItem::HasCheckIndicator;
      option->checkState = r >= 0 && m_owner->IsTicked(r) ? Qt::Checked : Qt::Unchecked;
      // Leaves the box alone in the cell. It is merely painted here; clicks on it are handled in
      // eventFilter.
      option->text.clear();
      return;
    }
    option->text = TFormatDelegate::Format(option->text, QStringLiteral("#,##0.###"));
  }

 private:
  TfrmListBedBes* m_form;
  TListBedBes* m_owner;
  bool m_tick;
};

// These boxes take no focus, so Tab passes them by. A width of 0 or less leaves the size to the
// layout.
QLineEdit* readOnlyBox(QWidget* parent, int width) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignCenter);
  if (width > 0) e->setFixedWidth(width);
  return e;
}

QPushButton* imageButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setIcon(parent->style()->standardIcon(icon));
  b->setIconSize(QSize(28, 28));
  b->setToolTip(tip);
  // Without focus on the buttons, a click leaves the keyboard where it was, so Enter, Space and
  // Del go on acting on the grid's row.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// The owner is kept as a plain pointer and the Qt parent is null; the controller deletes the
// window in its destructor. build() must run before buildMenu(), which attaches commands to the
// grid.
TfrmListBedBes::TfrmListBedBes(TListBedBes* owner) : TfrmBaseTolvane(nullptr), m_owner(owner) {
  setObjectName(QStringLiteral("frmListBedBes"));
  setWindowFlags(Qt::Window);
  setModal(false);
  build();
  buildMenu();
}

void TfrmListBedBes::build() {
  auto* main = new QVBoxLayout(this);

  // header: title, filter summary, buttons
  auto* header = new QHBoxLayout;
  lblTitle = new QLabel(this);
  lblTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 27, true));
  header->addWidget(lblTitle);
  header->addSpacing(20);
  header->addWidget(new QLabel(QStringLiteral(" از تاریخ:"), this));
  edSDocDate = readOnlyBox(this, 100);
  header->addWidget(edSDocDate);
  header->addWidget(new QLabel(QStringLiteral(" تا تاریخ:"), this));
  edEDocDate = readOnlyBox(this, 100);
  header->addWidget(edEDocDate);
  pnlCost = new QWidget(this);
  auto* costLay = new QHBoxLayout(pnlCost);
  costLay->setContentsMargins(0, 0, 0, 0);
  costLay->addWidget(new QLabel(QStringLiteral(" مرکز هزینه:"), pnlCost));
  edCostName = readOnlyBox(pnlCost, 180);
  costLay->addWidget(edCostName);
  // Stays hidden until the controller's updateHeader finds a cost centre in the filter.
  pnlCost->hide();
  header->addWidget(pnlCost);
  header->addStretch(1);
  btnFilter = imageButton(this, "btnFilter", QStyle::SP_FileDialogContentsView, QStringLiteral("فیلتر"));
  btnPrint = imageButton(this, "btnPrint", QStyle::SP_FileDialogDetailedView, QStringLiteral("پیش نمایش"));
  btnRemoveFilter = imageButton(this, "btnRemoveFilter", QStyle::SP_DialogResetButton, QStringLiteral("حذف فیلتر"));
  btnExcel = imageButton(this, "btnExcel", QStyle::SP_DialogSaveButton, QStringLiteral("انتقال به اکسل"));
  for (QPushButton* b : {btnFilter, btnPrint, btnRemoveFilter, btnExcel}) header->addWidget(b);
  main->addLayout(header);

  // grid
  DBGridList = new TDBGrid(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  // The positions matter: the col constants index this list here and in the controller's
  // applyKind, which also fills in the empty amount title and shows or hides the type column. A
  // column inserted in the middle shifts the ones after it.
  DBGridList->SetColumns({
      TGridColumn{QString(), QString(), 0},
      TGridColumn{QStringLiteral("IsTick"), QStringLiteral("~"), 28},
      TGridColumn{QStringLiteral("HesabCode"), QStringLiteral("کد حساب "), 112},
      TGridColumn{QStringLiteral("HesabName"), QStringLiteral(" نام حساب "), 387, true, Qt::AlignVCenter | Qt::AlignRight},
      TGridColumn{QStringLiteral("Mondeh_ABS"), QString(), 155},
      TGridColumn{QStringLiteral("TypeName_BedBes"), QStringLiteral("تشخیص"), 90},
      TGridColumn{QStringLiteral("LastBed"), QStringLiteral("آخرین تاریخ بد"), 120},
      TGridColumn{QStringLiteral("LastBes"), QStringLiteral("آخرین تاریخ بس"), 120},
      TGridColumn{QStringLiteral("Mobile"), QStringLiteral("موبایل"), 120},
  });
  DBGridList->horizontalHeader()->setStretchLastSection(false);
  DBGridList->setItemDelegateForColumn(colTick, new TListDelegate(this, m_owner, true));
  DBGridList->setItemDelegateForColumn(colAmount, new TListDelegate(this, m_owner, false));
  DBGridList->SetRowColors(LedgerUi::WinColor(0xDEEFEF), LedgerUi::WinColor(0xF0FBFF));
  // Colours the whole row of a ticked account. The styler asks the controller each time, so a
  // repaint is enough after a tick changes. 0x59E2FB is in $BBGGRR order, red FB, green E2, blue
  // 59, a yellow.
  DBGridList->Model()->setCellStyler([this](int, int datasetRow, int, TCellStyle& st) {
    if (datasetRow >= 0 && m_owner->IsTicked(datasetRow)) st.background = LedgerUi::WinColor(0x59E2FB);
  });
  // Both objects are needed: Qt delivers mouse events of a scrolling view to its viewport, but key
  // events to the view itself.
  DBGridList->viewport()->installEventFilter(this);
  DBGridList->installEventFilter(this);
  connect(DBGridList, &TDBGrid::TitleClick, this, [this](int c) { titleClick(c); });
  // The selection colour depends on the tick of the current row and the details on its fields, so
  // both are refreshed with each move.
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, [this] {
    UpdateSelectedColor();
    UpdateDetails();
  });
  main->addWidget(DBGridList, 1);

  // details of the current row behind a link
  pnlLink = new QWidget(this);
  auto* linkLay = new QVBoxLayout(pnlLink);
  linkLay->setContentsMargins(0, 0, 0, 0);
  lnkDetails = new QPushButton(QStringLiteral("مشاهده جزئیات"), pnlLink);
  lnkDetails->setObjectName(QStringLiteral("lnkDetails"));
  lnkDetails->setFlat(true);
  lnkDetails->setCursor(Qt::PointingHandCursor);
  lnkDetails->setFocusPolicy(Qt::NoFocus);
  FormStyle::setTextColor(lnkDetails, QColor(0, 0, 0xFF));
  linkLay->addWidget(lnkDetails, 0, Qt::AlignRight);
  scrDetails = new QScrollArea(pnlLink);
  scrDetails->setWidgetResizable(true);
  auto* details = new QWidget(scrDetails);
  auto* grid = new QGridLayout(details);
  lblTelephone = new QLabel(details);
  lblMobile = new QLabel(details);
  lblAddress = new QLabel(details);
  lblComment = new QLabel(details);
  LedgerUi::Row(grid, 0, QStringLiteral(" تلفن:"), lblTelephone);
  LedgerUi::Row(grid, 1, QStringLiteral("موبایل:"), lblMobile);
  LedgerUi::Row(grid, 2, QStringLiteral("آدرس:"), lblAddress);
  LedgerUi::Row(grid, 3, QStringLiteral("سایر:"), lblComment);
  scrDetails->setWidget(details);
  scrDetails->setFixedHeight(200);
  scrDetails->hide();
  linkLay->addWidget(scrDetails);
  // The link works as a switch: it opens the details when they are hidden and closes them
  // otherwise.
  connect(lnkDetails, &QPushButton::clicked, this, [this] { ShowDetails(scrDetails->isHidden()); });
  main->addWidget(pnlLink);

  // footer: search and sums
  auto* footer = new QHBoxLayout;
  footer->addWidget(new QLabel(QStringLiteral("جستجو حساب:"), this));
  edSearch = new QLineEdit(this);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setToolTip(QStringLiteral("نام حساب"));
  edSearch->setPlaceholderText(QStringLiteral("نام حساب"));
  edSearch->setFixedWidth(260);
  edSearch->installEventFilter(this);
  footer->addWidget(edSearch);
  footer->addStretch(1);
  lblSumChecked = new QLabel(QStringLiteral("جمع تیک خورده ها:"), this);
  footer->addWidget(lblSumChecked);
  edSumChecked = readOnlyBox(this, 170);
  edSumChecked->setObjectName(QStringLiteral("edSumChecked"));
  FormStyle::setBackground(edSumChecked, LedgerUi::WinColor(0x5AE4FB));
  footer->addWidget(edSumChecked);
  footer->addWidget(new QLabel(QStringLiteral("جمع کل:"), this));
  edSumMondeh = readOnlyBox(this, 190);
  edSumMondeh->setObjectName(QStringLiteral("edSumMondeh"));
  edSumMondeh->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; }"));
  footer->addWidget(edSumMondeh);
  // Hidden until the controller finds a ticked total other than zero.
  lblSumChecked->hide();
  edSumChecked->hide();
  main->addLayout(footer);

  // Waits for a pause in typing, so that not every letter costs a query. Each change restarts the
  // 700 ms: with keys at 0, 300 and 600 ms the search runs once, at about 1300 ms.
  TimerSearch = new QTimer(this);
  TimerSearch->setSingleShot(true);
  TimerSearch->setInterval(700);
  connect(edSearch, &QLineEdit::textChanged, this, [this] {
    // The controller switches FCanSearch off while it empties the box itself.
    if (FCanSearch) TimerSearch->start();
  });
  connect(TimerSearch, &QTimer::timeout, this, [this] {
    TimerSearch->stop();
    ErrorRouting::guarded(this, [this] { m_owner->SearchInGrid(edSearch->text()); });
  });

  // Makes a click handler from a controller method. The method pointer is copied into the lambda,
  // which outlives this call. It fits methods without arguments or result; Excel and print differ
  // in that and have lambdas of their own below.
  const auto guard = [this](void (TListBedBes::*fn)()) {
    return [this, fn] { ErrorRouting::guarded(this, [this, fn] { (m_owner->*fn)(); }); };
  };
  connect(btnFilter, &QPushButton::clicked, this, guard(&TListBedBes::Filter));
  connect(btnRemoveFilter, &QPushButton::clicked, this, guard(&TListBedBes::RemoveFilter));
  connect(btnExcel, &QPushButton::clicked, this,
          [this] { ErrorRouting::guarded(this, [this] { m_owner->ExportTableToExcel(); }); });
  connect(btnPrint, &QPushButton::clicked, this,
          [this] { ErrorRouting::guarded(this, [this] { m_owner->Print(true); }); });
}

void TfrmListBedBes::buildMenu() {
  // Wraps every command in the error handler, so an exception from the controller does not escape
  // into Qt's event loop. fn is captured by value because the command runs long after buildMenu
  // has returned.
  const auto cmd = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                          Qt::ShortcutContext ctx, std::function<void()> fn) {
    return KeyboardNav::addCommand(this, QLatin1String(name), caption, keys, ctx,
                                   [this, fn] { ErrorRouting::guarded(this, fn); });
  };
  const auto rowCmd = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                             std::function<void()> fn) {
    return KeyboardNav::addRowCommand(DBGridList, QLatin1String(name), caption, keys,
                                      [this, fn] { ErrorRouting::guarded(this, fn); });
  };
  // Enter, Space and Del act on the grid's row; elsewhere those keys keep their own use.
  actAccountCard = rowCmd("actAccountCard", QStringLiteral("ملاحظه کارت حساب"),
                          {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                          [this] { m_owner->ShowAccountCard(); });
  actExcel = cmd("actExcel", QStringLiteral("انتقال به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                 Qt::WindowShortcut, [this] { m_owner->ExportTableToExcel(); });
  // Moves on to the next visible row after ticking, so that pressing Space repeatedly works down
  // the list.
  actTick = rowCmd("actTick", QStringLiteral("تیک"), {QKeySequence(Qt::Key_Space)}, [this] {
    m_owner->SetCheckOnRows();
    moveInGrid(1);
  });
  actFilter = cmd("actFilter", QStringLiteral("فیلتر"), {QKeySequence(Qt::CTRL | Qt::Key_F)}, Qt::WindowShortcut,
                  [this] { m_owner->Filter(); });
  actRemoveFilter = cmd("actRemoveFilter", QStringLiteral("حذف فیلتر"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                        Qt::WindowShortcut, [this] { m_owner->RemoveFilter(); });
  actDeleteRow = rowCmd("actDeleteRow", QStringLiteral("حذف حساب از گردش"), {QKeySequence(Qt::Key_Delete)},
                        [this] { m_owner->DeleteRow(); });
  actDesign = cmd("actDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                  Qt::WindowShortcut, [this] { m_owner->Print(false); });
  actDesign->setVisible(false);
  actPreview = cmd("actPreview", QStringLiteral("پیش نمایش"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                   Qt::WindowShortcut, [this] { m_owner->Print(true); });
  // Ticks or unticks every row shown.
  const auto tickAll = [this](bool ticked) {
    // The list of rows is a copy made before the loop. SetCheckOnRows flips the current row, so
    // each row is made current first, and rows already in the wanted state are passed over, as a
    // flip would undo them.
    for (int r : VisibleRecords())
      if (m_owner->IsTicked(r) != ticked) {
        DBGridList->GotoViewRow(DBGridList->Model()->viewRow(r));
        m_owner->SetCheckOnRows();
      }
  };
  actTickAll = cmd("actTickAll", QStringLiteral("تیک زدن همه"), {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_A)},
                   Qt::WindowShortcut, [tickAll] { tickAll(true); });
  actUnTickAll = cmd("actUnTickAll", QStringLiteral("پاک کردن تیک همه"),
                     {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_C)}, Qt::WindowShortcut,
                     [tickAll] { tickAll(false); });
  actSearch = cmd("actSearch", QStringLiteral("جستجو"), {QKeySequence(Qt::ALT | Qt::Key_F)}, Qt::WindowShortcut,
                  [this] { edSearch->setFocus(); });
  // Closing a dialog runs reject(), so Escape saves the ticks like the window's close button.
  actCancel = cmd("actCancel", QStringLiteral("انصراف"), {QKeySequence(Qt::Key_Escape)}, Qt::WindowShortcut,
                  [this] { close(); });

  PopupMenu = new QMenu(this);
  PopupMenu->addAction(actAccountCard);
  PopupMenu->addAction(actExcel);
  PopupMenu->addAction(actTick);
  PopupMenu->addAction(actFilter);
  PopupMenu->addAction(actRemoveFilter);
  PopupMenu->addAction(actDeleteRow);
  PopupMenu->addAction(actDesign);
  PopupMenu->addAction(actPreview);
  QMenu* more = PopupMenu->addMenu(QStringLiteral("امکانات"));
  more->addAction(actTickAll);
  more->addAction(actUnTickAll);
  PopupMenu->addAction(actSearch);
  PopupMenu->addAction(actCancel);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupMenu->popup(mapToGlobal(p)); });
  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Positions from a scrolling view's context menu signal are relative to its viewport, not to the
  // view with its headings, so they are mapped from there.
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu->popup(DBGridList->viewport()->mapToGlobal(p)); });
}

// Needed after ADOQList has been replaced. The grid is given the address of the member, so the
// query has to stay in place while it is shown.
void TfrmListBedBes::ReloadRows() {
  DBGridList->SetDataSet(&ADOQList);
  m_anyHidden = true;  // rows of the previous fill may still be hidden
  ApplyRowFilter();
  GotoVisible(0);
}

// Brings the hidden state of every view row in line with the controller's RowVisible. To be run
// after ticks, hidden IDs or the row order have changed.
void TfrmListBedBes::ApplyRowFilter() {
  const int n = DBGridList->RowCount();
  DataSetModel* model = DBGridList->Model();
  bool any = false;
  // Hiding rows one by one costs; with nothing to hide, only rows hidden before are shown again.
  for (int v = 0; v < n; ++v) {
    const bool hide = !m_owner->RowVisible(model->datasetRow(v));
    if (hide || m_anyHidden) DBGridList->setRowHidden(v, hide);
    any = any || hide;
  }
  // Remembers whether anything is hidden now, so the next run can leave visible rows untouched
  // when nothing was.
  m_anyHidden = any;
  // If the current record has just been hidden, the first visible row takes over, so commands do
  // not act on a row nobody sees.
  if (!VisibleRecords().contains(DBGridList->CurrentRecord())) GotoVisible(0);
}

// Gives dataset rows in the order shown, ready for the controller's methods.
QList<int> TfrmListBedBes::VisibleRecords() const {
  QList<int> out;
  const int n = DBGridList->RowCount();
  for (int v = 0; v < n; ++v)
    if (!DBGridList->isRowHidden(v)) out << DBGridList->Model()->datasetRow(v);
  return out;
}

// Goes to the nth visible row, counted from 0, or to the last one when n is too large or negative.
// With view rows 0, 2 and 5 visible, n = 1 gives row 2 and n = 9 gives row 5. With none visible
// the selection is cleared and the result is false.
bool TfrmListBedBes::GotoVisible(int n) {
  const int rows = DBGridList->RowCount();
  int last = -1, seen = 0;
  for (int v = 0; v < rows; ++v) {
    if (DBGridList->isRowHidden(v)) continue;
    last = v;
    if (seen++ == n) break;
  }
  if (last < 0) {
    DBGridList->setCurrentIndex(QModelIndex());
    return false;
  }
  DBGridList->GotoViewRow(last);
  return true;
}

// The counterpart of GotoVisible: how many visible rows stand above the current one. With view
// rows 1 and 3 hidden and row 5 current, the result is 3. No current row, or a hidden one, gives
// -1.
int TfrmListBedBes::CurrentVisibleIndex() const {
  const int cur = DBGridList->CurrentViewRow();
  if (cur < 0 || DBGridList->isRowHidden(cur)) return -1;
  int n = 0;
  for (int v = 0; v < cur; ++v)
    if (!DBGridList->isRowHidden(v)) ++n;
  return n;
}

// Steps on until a visible row is found. At either end, with none left in that direction, the
// current row stays. Without a current row it goes to the first visible one.
void TfrmListBedBes::moveInGrid(int step) {
  const int rows = DBGridList->RowCount();
  int v = DBGridList->CurrentViewRow();
  if (rows == 0) return;
  if (v < 0) {
    GotoVisible(0);
    return;
  }
  for (int w = v + step; w >= 0 && w < rows; w += step)
    if (!DBGridList->isRowHidden(w)) {
      DBGridList->GotoViewRow(w);
      return;
    }
}

void TfrmListBedBes::titleClick(int column) {
  if (column == colTick || column == colEmpty) return;  // no field behind them
  if (!DBGridList->SortByTitle(column, m_markedColumn, true)) return;
  // Hiding belongs to view rows, and after sorting these carry other records. Setting the flag
  // makes ApplyRowFilter write the state of every row again instead of just those to be hidden.
  m_anyHidden = true;
  ApplyRowFilter();
  GotoVisible(0);
}

void TfrmListBedBes::ShowDetails(bool bShow) {
  scrDetails->setVisible(bShow);
  if (bShow) {
    // the link's panel stands 200 pixels from the top with its details open
    pnlLink->setMinimumHeight(qMax(0, height() - 200));
    scrDetails->verticalScrollBar()->setValue(0);
  } else {
    pnlLink->setMinimumHeight(0);
  }
}

// Without a current row or an open query all four labels are emptied, so the details of an earlier
// account do not linger.
void TfrmListBedBes::UpdateDetails() {
  const int r = DBGridList->CurrentRecord();
  const auto field = [&](const char* name) {
    return r >= 0 && ADOQList.Active() ? ADOQList.Value(r, ADOQList.FieldIndex(QLatin1String(name))).toString()
                                       : QString();
  };
  lblTelephone->setText(field("Telephone"));
  lblMobile->setText(field("Mobile"));
  lblAddress->setText(field("CAddress"));
  lblComment->setText(field("Comment"));
}

// Ticked rows get a darker blue selection than the others, so the state of the current row can be
// told under the highlight. The controller calls this after a tick too, as the current record does
// not change then.
void TfrmListBedBes::UpdateSelectedColor() {
  const int r = DBGridList->CurrentRecord();
  const bool ticked = r >= 0 && m_owner->IsTicked(r);
  DBGridList->SetSelectedColors(LedgerUi::WinColor(ticked ? 0xD07706 : 0xF89D2C), Qt::white);
}

void TfrmListBedBes::reject() {
  // Closing saves the ticks; when that fails the window stays open with them.
  if (!ErrorRouting::guarded(this, [this] { m_owner->ExportCheckedRows(true); })) return;
  // Must come last: the base call ends the dialog, and its finished signal is what lets the
  // controller delete itself and this window.
  TfrmBaseTolvane::reject();
}

bool TfrmListBedBes::eventFilter(QObject* o, QEvent* e) {
  // Lets the user go from the search box straight into the list. Enter just moves the focus, Up
  // and Down also move one visible row, and returning true keeps the box from handling the key.
  if (o == edSearch && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
      DBGridList->setFocus();
      if (key == Qt::Key_Down) moveInGrid(1);
      if (key == Qt::Key_Up) moveInGrid(-1);
      return true;
    }
  }
  if (o == DBGridList->viewport() && e->type() == QEvent::MouseButtonRelease) {
    const auto* me = static_cast<QMouseEvent*>(e);
    const QModelIndex idx = DBGridList->indexAt(me->position().toPoint());
    if (idx.isValid() && idx.column() == colTick) {
      // The clicked row is made current first, because SetCheckOnRows works on the current row.
      // The event is not swallowed, so the grid still finishes its own handling of the click.
      DBGridList->GotoViewRow(idx.row());
      ErrorRouting::guarded(this, [this] { m_owner->SetCheckOnRows(); });
    }
  }
  if (o == DBGridList && e->type() == QEvent::KeyPress) {
    // Up and Down step over the rows the filter hides.
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Just the plain arrows are taken over; with Shift, Ctrl or Alt they keep the grid's own
    // behaviour. Returning true stops the grid from making its own move as well, which could end
    // on a hidden row.
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
      moveInGrid(key == Qt::Key_Down ? 1 : -1);
      return true;
    }
  }
  return TfrmBaseTolvane::eventFilter(o, e);
}
