/*
 * Builds one account card window and turns its clicks and keys into calls on the TAccountCard that
 * owns the logic. The constructor lays out the widgets, ties the grid to ADOQList, then creates
 * the actions that the buttons, the popup menu and the shortcuts share. Each command passes this
 * window along, so the controller works on this card and not on the one built last. OpenCard fills
 * ADOQList from the query text and the bound values, both derived from Params and the filter
 * condition, and then refreshes the grid. Closing hides the window and deletes it a little later.
 */
#include "TfrmAccountCard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "db/TDMMain.h"
#include "filter/TMainFilter.h"
#include "forms/FormStyle.h"
#include "forms/TFormatDelegate.h"
#include "lookups/TMainMethods.h"
#include "vouchers/TDocument.h"

namespace {

// The tick colour marks ticked rows and also backs the ticked-totals panel; the other two stripe
// the unticked rows.
const QColor kTickColor(0xFB, 0xE2, 0x59);
const QColor kOddColor(0xEF, 0xEF, 0xDE);
const QColor kEvenColor(0xFF, 0xFB, 0xF0);

// Amounts with thousands separators ("#,0").
class MoneyDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the shown text changes; the model keeps the raw value for anything that reads the data.
  QString displayText(const QVariant& value, const QLocale&) const override {
    return TFormatDelegate::Format(value, QStringLiteral("#,0"));
  }
};

// The tick column: a check box the height of the row, ticked when TIK is 1.
class TickDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The cell is drawn first with its text removed, which keeps the row colour and the selection
  // but hides the stored digit; the box is then painted on top. The box side is the row height
  // less 6 but at least 8: a row 24 high gets 18, a row 10 high gets 8. Any value other than "1",
  // an empty one included, draws an unticked box.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    o.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    QStyleOptionButton box;
    const int side = qMax(8, option.rect.height() - 6);
    box.rect = QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
    box.state = QStyle::State_Enabled | (index.data().toString() == QLatin1String("1") ? QStyle::State_On
                                                                                         : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, w);
  }
};

// Without focus these boxes cannot take the keyboard away from the grid.
QLineEdit* readOnlyBox(QWidget* parent, int width) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignCenter);
  e->setFixedWidth(width);
  return e;
}

QLabel* caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

}  // namespace

// The window has no Qt parent, so it is a top-level window of its own, and Owner is used without a
// null check throughout. The order of the steps matters: the dataset and columns come before the
// delegates that look columns up, and buildActions needs the grid and the buttons to exist.
TfrmAccountCard::TfrmAccountCard(TAccountCard* owner) : QDialog(nullptr), Owner(owner) {
  setWindowTitle(QStringLiteral("کارت حساب"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  resize(1000, 600);

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(4, 4, 4, 4);
  main->setSpacing(4);

  // ---- header: account, dates, commands
  auto* header = new QWidget(this);
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(4, 2, 4, 2);
  pnlHeader = caption(header, QStringLiteral("کارت حساب:"));
  lblHesabName = new QLabel(header);
  QFont big = lblHesabName->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 2);
  lblHesabName->setFont(big);
  lblSDate = new QLabel(header);
  lblEDate = new QLabel(header);
  hl->addWidget(pnlHeader);
  hl->addWidget(lblHesabName, 1);
  hl->addWidget(caption(header, QStringLiteral("از تاریخ:")));
  hl->addWidget(lblSDate);
  hl->addWidget(caption(header, QStringLiteral("تا تاریخ:")));
  hl->addWidget(lblEDate);
  btnFilter = new QPushButton(QStringLiteral("فیلتر کردن گزارش"), header);
  btnRemoveFilter = new QPushButton(QStringLiteral("حذف فیلتر"), header);
  btnPrint = new QPushButton(QStringLiteral("پیش نمایش"), header);
  btnExcel = new QPushButton(QStringLiteral("انتقل به اکسل"), header);
  // In a dialog an auto-default button would answer Return, which here belongs to the invoice
  // action.
  for (QPushButton* b : {btnFilter, btnRemoveFilter, btnPrint, btnExcel}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    hl->addWidget(b);
  }
  main->addWidget(header);

  // ---- contact data of the second detail account
  pnlContact = new QWidget(this);
  auto* cl = new QHBoxLayout(pnlContact);
  cl->setContentsMargins(4, 0, 4, 0);
  lblMobile = new QLabel(pnlContact);
  lblAddress = new QLabel(pnlContact);
  cl->addWidget(caption(pnlContact, QStringLiteral("موبایل:")));
  cl->addWidget(lblMobile);
  cl->addSpacing(20);
  cl->addWidget(caption(pnlContact, QStringLiteral("آدرس:")));
  cl->addWidget(lblAddress, 1);
  main->addWidget(pnlContact);

  // ---- the rows
  DBGridList = new TDBGrid(this);
  QFont gf = DBGridList->font();
  gf.setPointSize(11);
  DBGridList->setFont(gf);
  // The calculated fields are added before the columns below name MandeView and StatusView.
  TAccountCard::AddBalanceViews(ADOQList);
  DBGridList->SetDataSet(&ADOQList);
  // The position of TIK matters: the zero-width YearCode is column 0 and TIK column 1, which is
  // the default of the controller's iCheckBOX that the click handler compares with. Moving or
  // inserting a column ahead of TIK means changing that value too.
  DBGridList->SetColumns({
      {QStringLiteral("YearCode"), QString(), 0, true},
      {QStringLiteral("TIK"), QStringLiteral("!"), 28, true},
      {QStringLiteral("Radif"), QStringLiteral("ردیف"), 50, true},
      {QStringLiteral("Sanad_Num"), QStringLiteral("شماره سند"), 70, true},
      {QStringLiteral("Sanad_Date"), QStringLiteral("تاریخ سند"), 85, true},
      {QStringLiteral("FactorNumber"), QStringLiteral("فاکتور"), 60, true},
      {QStringLiteral("Comment"), QStringLiteral("شرح"), 250, true, Qt::AlignRight | Qt::AlignVCenter},
      {QStringLiteral("Bed"), QStringLiteral("بدهکار"), 110, true},
      {QStringLiteral("Bes"), QStringLiteral("بستانکار"), 110, true},
      {QStringLiteral("MandeView"), QStringLiteral("مانده"), 110, true},
      {QStringLiteral("StatusView"), QStringLiteral("وضعیت"), 70, true},
      {QStringLiteral("CostName"), QStringLiteral("مرکز هزینه"), 100, true},
      {QStringLiteral("PayID"), QStringLiteral("رسید"), 50, true},
  });
  // The view does not take ownership of a column delegate, so the grid is made its parent; one
  // instance serves all three amount columns.
  auto* money = new MoneyDelegate(DBGridList);
  for (const char* f : {"Bed", "Bes", "MandeView"})
    DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QString::fromLatin1(f)), money);
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("TIK")),
                                       new TickDelegate(DBGridList));
  // Runs for each cell with the dataset row, which need not equal the view row. Rows outside the
  // loaded records keep their default style. A ticked row takes the tick colour over its stripe;
  // otherwise dataset row 0 counts as record 1 and is odd, row 1 as record 2 and is even.
  DBGridList->Model()->setCellStyler([this](int, int datasetRow, int, TCellStyle& st) {
    if (datasetRow < 0 || datasetRow >= ADOQList.RecordCount()) return;
    const int tik = ADOQList.FieldIndex(QStringLiteral("TIK"));
    const bool ticked = tik >= 0 && ADOQList.Value(datasetRow, tik).toString() == QLatin1String("1");
    // the record number counts from 1
    st.background = ticked ? kTickColor : ((datasetRow + 1) % 2 == 1 ? kOddColor : kEvenColor);
  });
  main->addWidget(DBGridList, 1);

  // ---- ticked totals
  pnlTik = new QWidget(this);
  FormStyle::setBackground(pnlTik, kTickColor);
  auto* tl = new QHBoxLayout(pnlTik);
  tl->setContentsMargins(4, 2, 4, 2);
  edTikBed = readOnlyBox(pnlTik, 130);
  edTikBes = readOnlyBox(pnlTik, 130);
  edTikMande = readOnlyBox(pnlTik, 130);
  edTikType = readOnlyBox(pnlTik, 80);
  tl->addStretch(1);
  tl->addWidget(caption(pnlTik, QStringLiteral("جمع تیک زده ها :")));
  tl->addWidget(edTikBed);
  tl->addWidget(edTikBes);
  tl->addWidget(edTikMande);
  tl->addWidget(edTikType);
  for (QLineEdit* e : {edTikBed, edTikBes, edTikMande}) FormStyle::growWithText(e);
  pnlTik->setVisible(false);
  main->addWidget(pnlTik);

  // ---- footer: totals and drill-downs
  auto* footer = new QWidget(this);
  auto* fl = new QHBoxLayout(footer);
  fl->setContentsMargins(4, 2, 4, 2);
  btnResid = new QPushButton(QStringLiteral("نمایش رسید"), footer);
  btnFactor = new QPushButton(QStringLiteral("نمایش فاکتور"), footer);
  btnSanad = new QPushButton(QStringLiteral("سند حسابداری"), footer);
  btnChecks = new QPushButton(QStringLiteral("چک ها"), footer);
  for (QPushButton* b : {btnResid, btnFactor, btnSanad, btnChecks}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    fl->addWidget(b);
  }
  fl->addStretch(1);
  edSumBed = readOnlyBox(footer, 130);
  edSumBes = readOnlyBox(footer, 130);
  edMande = readOnlyBox(footer, 130);
  edMandeType = readOnlyBox(footer, 80);
  edMandeType->setAutoFillBackground(true);
  fl->addWidget(caption(footer, QStringLiteral("جمع :")));
  fl->addWidget(edSumBed);
  fl->addWidget(edSumBes);
  fl->addWidget(edMande);
  fl->addWidget(edMandeType);
  for (QLineEdit* e : {edSumBed, edSumBes, edMande}) FormStyle::growWithText(e);
  main->addWidget(footer);

  // UpdateDrillDowns sets the state of actions that buildActions creates, so it has to come
  // second.
  buildActions();
  UpdateDrillDowns();
}

TfrmAccountCard::~TfrmAccountCard() = default;

// Each action is added both to the window, which makes its shortcut work, and to the popup menu.
// Buttons only trigger these actions, so a command has one handler however it is started.
void TfrmAccountCard::buildActions() {
  PopupMain = new QMenu(this);
  const auto make = [this](const QString& text, const QList<QKeySequence>& keys) {
    auto* a = new QAction(text, this);
    a->setShortcuts(keys);
    // The shortcut works whichever child of this window has the focus, and not while another card
    // is the active one.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    PopupMain->addAction(a);
    return a;
  };
  // Return is the main key and Enter the one on the keypad; Qt treats them as two keys, so both
  // are listed.
  popFactor = make(QStringLiteral("نمایش فاکتور"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  popSanad = make(QStringLiteral("نمایش سند حسابداری"),
                  {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  popResid = make(QStringLiteral("نمایش رسید دریافت و پرداخت"), {QKeySequence(Qt::Key_F8)});
  popChecks = make(QStringLiteral("نمایش چک ها"), {QKeySequence(Qt::Key_F6)});
  popTik = make(QStringLiteral("تیک"), {QKeySequence(Qt::Key_Space)});
  PopupMain->addSeparator();
  popFilter = make(QStringLiteral("فیلتر کردن گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_F)});
  popPrint = make(QStringLiteral("پیش نمایش"), {QKeySequence(Qt::CTRL | Qt::Key_P)});
  popExcel = make(QStringLiteral("انتقل به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)});
  popDesign = make(QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)});
  // not in the menu, but its key still works (a hidden action takes no keys)
  PopupMain->removeAction(popDesign);
  PopupMain->addSeparator();
  popExit = make(QStringLiteral("انصراف"), {QKeySequence(Qt::Key_Escape)});

  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position relative to its viewport, so it is mapped from there and
  // not from the grid's outer frame.
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMain->popup(DBGridList->viewport()->mapToGlobal(pos)); });

  connect(popFactor, &QAction::triggered, this, [this] {
    if (popFactor->isVisible()) Owner->View_Factor(CurrentField(QStringLiteral("FactorID")), this);
  });
  connect(popSanad, &QAction::triggered, this, [this] { Owner->View_Sanad(this); });
  connect(popResid, &QAction::triggered, this, [this] {
    if (popResid->isVisible()) Owner->View_Resid(CurrentField(QStringLiteral("PayID")), this);
  });
  connect(popChecks, &QAction::triggered, this, [this] {
    // Without a current row ID is empty and so is the account list, and indexing it would run past
    // its end.
    if (CurrentField(QStringLiteral("ID")).isEmpty()) return;
    const QStringList account = Owner->RowAccount(this);
    Owner->View_Checks(account[0], account[1], account[2], account[3], this);
  });
  // The key moves on to the next row after ticking, so repeated presses work down the card.
  connect(popTik, &QAction::triggered, this, [this] { Owner->TIK(true, this); });
  connect(popFilter, &QAction::triggered, this, [this] { Owner->Filter(this); });
  connect(popPrint, &QAction::triggered, this, [this] { Owner->Print(true, this); });
  connect(popExcel, &QAction::triggered, this, [this] { Owner->ExportToExcel(this); });
  connect(popDesign, &QAction::triggered, this, [this] { Owner->Print(false, this); });
  // Escape goes through close(), so closeEvent runs and the window is freed as with the title
  // bar's button.
  connect(popExit, &QAction::triggered, this, &QWidget::close);

  connect(btnFactor, &QPushButton::clicked, popFactor, &QAction::trigger);
  connect(btnSanad, &QPushButton::clicked, popSanad, &QAction::trigger);
  connect(btnResid, &QPushButton::clicked, popResid, &QAction::trigger);
  connect(btnChecks, &QPushButton::clicked, popChecks, &QAction::trigger);
  connect(btnFilter, &QPushButton::clicked, popFilter, &QAction::trigger);
  connect(btnRemoveFilter, &QPushButton::clicked, this, [this] { Owner->RemoveFilter(this); });
  connect(btnPrint, &QPushButton::clicked, popPrint, &QAction::trigger);
  connect(btnExcel, &QPushButton::clicked, popExcel, &QAction::trigger);

  // a click in the tick column ticks the row without moving on
  connect(DBGridList, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (i.isValid() && i.column() == Owner->iCheckBOX) Owner->TIK(false, this);
  });
}

// The hooks are read at the moment of the call, so one registered later appears only after this
// runs again. The actions are disabled as well as hidden, which silences their keys along with the
// menu entries.
void TfrmAccountCard::UpdateDrillDowns() {
  // The invoice and receipt windows belong to later subsystems; their
  // drill-downs are offered once those windows are registered.
  const bool factor = bool(TDocument::ShowFactorHook);
  const bool resid = bool(TAccountCard::ShowPaymentHook);
  popFactor->setVisible(factor);
  popFactor->setEnabled(factor);
  btnFactor->setVisible(factor);
  popResid->setVisible(resid);
  popResid->setEnabled(resid);
  btnResid->setVisible(resid);
}

// The parts are joined without separators, so each has to bring its own spacing, and the condition
// must precede the order clause. GridQueryText shares the condition and the order and differs only
// in its select part.
QString TfrmAccountCard::CardQueryText() const {
  return sSQL + sCondition + TAccountCard::OrderClause(Params.SortReport);
}

QString TfrmAccountCard::GridQueryText() const {
  return TAccountCard::GridSelect(Params.SortReport) + sCondition + TAccountCard::OrderClause(Params.SortReport);
}

// The card's own values come first and the condition's after them, the same order in which their
// texts are joined. Both query texts use this one list, so a new placeholder in either select must
// be matched here.
SqlParams TfrmAccountCard::CardQueryParams() const {
  SqlParams p = TAccountCard::CardParams(Params);
  p.append(ConditionParams);
  return p;
}

// Reloads the rows, then sets the current one. The row whose keepField equals keepValue is looked
// for; with no field given, or no match, the last row is taken, so 120 rows end on view row 119.
// An empty card leaves the position alone. The columns are widened after the refresh because their
// widths depend on the new contents.
void TfrmAccountCard::OpenCard(const QString& keepField, const QString& keepValue) {
  TDMMain& d = Owner->dm();
  TAccountCard::ReadCard(d.MainADOFun, d.MainADOConnection, ADOQList, GridQueryText(), CardQueryParams());
  DBGridList->RefreshData();
  DataSetModel* m = DBGridList->Model();
  FormStyle::widenColumnsToContents(DBGridList, {m->columnOfField(QStringLiteral("Sanad_Date")),
                                                 m->columnOfField(QStringLiteral("Bed")),
                                                 m->columnOfField(QStringLiteral("Bes")),
                                                 m->columnOfField(QStringLiteral("MandeView"))});
  if (keepField.isEmpty() || !DBGridList->Locate(keepField, keepValue)) {
    if (DBGridList->RowCount() > 0) DBGridList->GotoViewRow(DBGridList->RowCount() - 1);
  }
}

int TfrmAccountCard::CurrentRecord() const { return DBGridList->CurrentRecord(); }

// Gives an empty string for no current row, for a field the grid's query does not carry and for a
// null value alike, so callers cannot tell these cases apart.
QString TfrmAccountCard::CurrentField(const QString& field) const {
  const int r = CurrentRecord();
  const int c = ADOQList.FieldIndex(field);
  if (r < 0 || r >= ADOQList.RecordCount() || c < 0) return QString();
  const QVariant& v = ADOQList.Value(r, c);
  return v.isNull() ? QString() : v.toString();
}

// Repaints one row after its stored values changed, without a reload that would disturb the
// position. The whole row is announced because the tick colours every cell. A negative view row
// means the record is not displayed, so there is nothing to repaint.
void TfrmAccountCard::RowChanged(int datasetRow) {
  DataSetModel* m = DBGridList->Model();
  const int vr = m->viewRow(datasetRow);
  if (vr < 0) return;
  emit m->dataChanged(m->index(vr, 0), m->index(vr, m->columnCount() - 1));
}

// The event is ignored because hiding and deleting are done here, so close() returns false even
// though the window goes away. If the main filter dialog is still open, it is brought forward at
// the account field, ready for the next card.
void TfrmAccountCard::closeEvent(QCloseEvent* e) {
  // a closed card gives back its rows (a busy account holds many); the
  // controller's list of windows forgets it by itself
  e->ignore();
  hide();
  if (Owner->FMainFilter_OBJ && Owner->FMainFilter_OBJ->IsFormFilterVisible()) {
    Owner->FMainFilter_OBJ->FForm_MainFilter->activateWindow();
    Owner->FMainFilter_OBJ->FocusOnItem(ieAccount);
  }
  // Deletion waits for the event loop, as this code can be running inside a signal of one of the
  // window's own actions.
  deleteLater();
}

// The fixed columns have to be widened before the description column is fitted, since it is given
// the width they leave over.
void TfrmAccountCard::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // dates and amounts show whole; the description takes what is left of the grid
  QList<int> whole;
  for (const char* f : {"Sanad_Num", "Sanad_Date", "Bed", "Bes", "MandeView", "StatusView"})
    whole << DBGridList->Model()->columnOfField(QString::fromLatin1(f));
  FormStyle::widenColumnsToContents(DBGridList, whole);
  TMainMethods::FillDBGrid_ByMainColumn(DBGridList, QStringLiteral("Comment"), 150);
  DBGridList->setFocus();
}
