/*
 * Lays out the list of checks for one action and draws its ticks, without storing them. Whether a
 * row is ticked is asked through IsRowTicked by both the icon hook and the cell painter, so the
 * two show the same state. User input leaves the same way: a search change and a click in the tick
 * column call functions set by the owner, while the buttons and popSelect are public for it to
 * connect. The one thing the form fills by itself is the history box, which follows the grid's
 * current record.
 */
#include "checkaction/TfrmCheckList_Action.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TFormatDelegate.h"

namespace {
const QColor kTicked(0xFF, 0xE0, 0x80);
const QColor kTickedSelected(0xFF, 0xC8, 0x40);

// A display-only box that the keyboard skips. A width of 0 sets no fixed width, which lets
// edCheckHistory stretch over its panel.
QLineEdit* readOnly(QWidget* parent, const char* name, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  if (width > 0) e->setFixedWidth(width);
  return e;
}

// Lets the application's style paint the box, so the ticks look like the platform's own check
// boxes. The 16 pixel box sits in an 18 pixel transparent pixmap, which leaves a 1 pixel rim and
// lets the row colour show through.
QIcon checkIcon(bool on) {
  QPixmap pm(18, 18);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QStyleOptionButton o;
  o.rect = QRect(1, 1, 16, 16);
  o.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p);
  return QIcon(pm);
}
}  // namespace

TfrmCheckList_Action::TfrmCheckList_Action(QWidget* parent) : TfrmBaseViewData(parent) {
  setObjectName(QStringLiteral("TfrmCheckList_Action"));
  pnlHeader->hide();
  Panel2->show();
  Panel2->setFixedHeight(52);
  auto* hl = new QHBoxLayout(Panel2);
  hl->setContentsMargins(6, 2, 6, 2);
  lblTitle = new QLabel(Panel2);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 20, true));
  hl->addWidget(lblTitle, 1);
  btnAction = FormControls::CommandButton(Panel2, hl, QString(), "btnAction");
  sbtnFilter = FormControls::CommandButton(Panel2, hl, QStringLiteral("فیلتر"), "sbtnFilter");
  sbtnDeleteFilter = FormControls::CommandButton(Panel2, hl, QStringLiteral("حذف فیلتر"), "sbtnDeleteFilter");
  btnEditCheck = FormControls::CommandButton(Panel2, hl, QStringLiteral("اصلـاح چک"), "btnEditCheck");
  btnDeleteCheck = FormControls::CommandButton(Panel2, hl, QStringLiteral("حذف چک"), "btnDeleteCheck");
  for (QPushButton* b : {btnAction, sbtnFilter, sbtnDeleteFilter, btnEditCheck, btnDeleteCheck}) b->setMinimumHeight(38);
  btnAction->setMinimumWidth(140);

  // the footer: search, total, ticks
  auto* footer = qobject_cast<QHBoxLayout*>(Panel1->layout());
  // Index 0 puts the caption ahead of what the base class already placed in the footer; the sums
  // below are appended after it. Panel1 must have a QHBoxLayout by now, as the cast result is used
  // directly.
  footer->insertWidget(0, new QLabel(QStringLiteral(" جستجو شماره چک/صیادی/نام:"), Panel1));
  footer->addWidget(new QLabel(QStringLiteral("جمع کل:"), Panel1));
  edSumMondeh = readOnly(Panel1, "edSumMondeh", 170);
  footer->addWidget(edSumMondeh);
  pnlTik = new QWidget(Panel1);
  pnlTik->setObjectName(QStringLiteral("pnlTik"));
  auto* tl = new QHBoxLayout(pnlTik);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->addWidget(new QLabel(QStringLiteral(" تعداد:"), pnlTik));
  edCountTik = readOnly(pnlTik, "edCountTik", 60);
  tl->addWidget(edCountTik);
  tl->addWidget(new QLabel(QStringLiteral("جمع تیک خورده ها:"), pnlTik));
  edSumChecked = readOnly(pnlTik, "edSumChecked", 170);
  tl->addWidget(edSumChecked);
  footer->addWidget(pnlTik);
  // The tick panel starts hidden and nothing in this class shows it again; that is left to the
  // code that keeps the ticks.
  pnlTik->hide();

  Panel3->show();
  Panel3->setFixedHeight(44);
  auto* bl = new QHBoxLayout(Panel3);
  bl->setContentsMargins(6, 2, 6, 2);
  bl->addWidget(new QLabel(QStringLiteral(" سابقه چک : "), Panel3));
  edCheckHistory = readOnly(Panel3, "edCheckHistory", 0);
  bl->addWidget(edCheckHistory, 1);
  // the history sits under the grid
  if (auto* v = qobject_cast<QBoxLayout*>(layout())) {
    // Panel3 is taken out before Panel1's index is read, because the removal can shift it. With
    // Panel3 at 1, the grid at 2 and Panel1 at 3, Panel1 moves to 2, Panel3 goes in at 2 and
    // Panel1 ends at 3 again, right below the history.
    v->removeWidget(Panel3);
    v->insertWidget(v->indexOf(Panel1), Panel3);
  }

  DBGridList->SetColumns({{QStringLiteral("CheckID"), QString(), 0, false},
                          {QStringLiteral("CheckBox"), QStringLiteral("!"), 34},
                          {QStringLiteral("Check_ROW"), QStringLiteral("ردیف"), 60},
                          {QStringLiteral("Check_Number"), QStringLiteral("شماره چک"), 120},
                          {QStringLiteral("Sodor_Date"), QStringLiteral("تاریخ صدور"), 100},
                          {QStringLiteral("SarResid_Date"), QStringLiteral("تاریخ سررسید"), 110},
                          {QStringLiteral("Check_Money"), QStringLiteral("مبلغ چک"), 140},
                          {QStringLiteral("HesabName"), QStringLiteral("صاحب چک"), 280},
                          {QStringLiteral("BankName"), QStringLiteral("بانک"), 120},
                          {QStringLiteral("Sayad_Number"), QStringLiteral("شماره صیادی چک"), 160},
                          {QStringLiteral("Sanad_Num"), QStringLiteral("سند صدور"), 80},
                          {QStringLiteral("AccountNumber"), QStringLiteral("شماره حساب"), 110},
                          {QStringLiteral("PayID"), QStringLiteral("شماره رسید"), 95},
                          {QStringLiteral("Comment"), QStringLiteral("شرح چک"), 135}});
  // Looked up by field name, so the columns above can be reordered without touching this. It has
  // to follow SetColumns, which defines them.
  const int money = DBGridList->Model()->columnOfField(QStringLiteral("Check_Money"));
  DBGridList->setItemDelegateForColumn(money, new TFormatDelegate(QStringLiteral("#,0"), DBGridList));
  // Both icons are drawn once and captured by value, so painting a row costs no new pixmap.
  // IsRowTicked is read at each call, so it may be set after construction; until then the boxes
  // show as unticked.
  DBGridList->Model()->setIconHook([this, on = checkIcon(true), off = checkIcon(false)](int r, int c) {
    if (c != TickColumn()) return QIcon();
    return IsRowTicked && IsRowTicked(r) ? on : off;
  });

  // Return goes through the button's click, so it runs the same code as the mouse and does nothing
  // while the button is hidden or disabled.
  popAction = KeyboardNav::addCommand(DBGridList, QStringLiteral("popAction"), QString(),
                                      {QKeySequence(Qt::Key_Return)}, Qt::WidgetWithChildrenShortcut,
                                      [this] { if (btnAction->isVisible()) btnAction->click(); });
  // The command's own handler is empty. It gives Space a shortcut and a menu entry, and the
  // ticking has to come from whoever connects to popSelect.
  popSelect = KeyboardNav::addCommand(DBGridList, QStringLiteral("popSelect"), QStringLiteral("انتخاب ردیف"),
                                      {QKeySequence(Qt::Key_Space)}, Qt::WidgetWithChildrenShortcut, [] {});
  PopupMain->insertAction(popSearch, popAction);
  PopupMain->insertAction(popSearch, popSelect);
  // TickClicked carries no row, so its handler has to take the row from the grid's current record.
  connect(DBGridList, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == TickColumn() && TickClicked) TickClicked();
  });
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, [this](int) { ShowHistory(); });
  resize(1600, 900);
}

int TfrmCheckList_Action::TickColumn() const { return DBGridList->Model()->columnOfField(QStringLiteral("CheckBox")); }

// CheckHistory is not a grid column, so it is read from the dataset by the current record. With no
// current row or no such field the box is cleared, so the history of the previous check does not
// stay behind.
void TfrmCheckList_Action::ShowHistory() {
  const int r = DBGridList->CurrentRecord();
  const int f = ADOQList.FieldIndex(QStringLiteral("CheckHistory"));
  edCheckHistory->setText(r >= 0 && f >= 0 ? ADOQList.Value(r, f).toString() : QString());
}

void TfrmCheckList_Action::edSearchChange() {
  if (SearchChanged) SearchChanged();
}

// Ticks are looked up by datasetRow and the selection is compared by viewRow; the two numberings
// must not be mixed. The order of the steps matters too: the tick colour is set first and the
// black cells override it. On a ticked, selected row Check_Number and SarResid_Date are therefore
// black, and the other cells get kTickedSelected.
void TfrmCheckList_Action::DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) {
  const bool ticked = IsRowTicked && IsRowTicked(datasetRow);
  const bool selected = viewRow == DBGridList->CurrentViewRow();
  if (ticked) style.background = selected ? kTickedSelected : kTicked;
  const QString f = DBGridList->Model()->fieldName(column);
  if (selected && (f == QLatin1String("Check_Number") || f == QLatin1String("SarResid_Date"))) {
    style.background = QColor(Qt::black);
    style.foreground = QColor(Qt::white);
    style.bold = true;
  }
}
