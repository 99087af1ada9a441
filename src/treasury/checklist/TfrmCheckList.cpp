/*
 * Builds the window that lists checks in a paged grid, with a toolbar above it and a details panel
 * and footer below. The constructor does nearly all the work: it creates the widgets, sets up the
 * model and ties actions, buttons and signals to calls on TCheckReport. Cells are pulled the other
 * way, as the model asks the controller for ticks and flags while the grid paints. The short
 * methods at the end let the controller move the current row, retitle a column or write the
 * ranges. The controller is held as a plain pointer and captured in the lambdas, so it must
 * outlive the window.
 */
#include "checklist/TfrmCheckList.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "checklist/TCheckReport.h"
#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/ListGrid.h"
#include "forms/KeyboardNav.h"
#include "forms/THeaderBoxPanel.h"
#include "forms/TPagedListModel.h"

namespace {

// The paged list with the drawn columns: the Sayad registration and the active
// flag as this window last wrote them.
class TCheckListModel : public TPagedListModel {
 public:
  // The controller is not owned, and data() uses it without a null check, so it has to be valid as
  // long as a view can ask for cells.
  TCheckListModel(TCheckReport* c, QObject* parent) : TPagedListModel(parent), m_c(c) {}
  // Answers text, colour and tooltip for the IsSabt and Active columns from the controller's row
  // state and leaves the rest to the base model. A row whose RowSabt is false shows a dash in red,
  // while a row whose RowActive is false shows a cross in the same red.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    // The column is recognised by field name, so reordering columns does not break it. An index
    // past the column list gives a default column, which matches neither name and falls through to
    // the base.
    const QString field = Columns().value(index.column()).field;
    const bool sabt = field == QLatin1String("IsSabt"), active = field == QLatin1String("Active");
    if (sabt || active) {
      const bool on = sabt ? m_c->RowSabt(index.row()) : m_c->RowActive(index.row());
      if (role == Qt::DisplayRole) return on ? QStringLiteral("✔") : (sabt ? QStringLiteral("—") : QStringLiteral("✖"));
      if (role == Qt::ForegroundRole) return on ? QColor(0x00, 0x80, 0x00) : QColor(0xB0, 0x00, 0x00);
      if (role == Qt::ToolTipRole)
        return sabt ? (on ? QStringLiteral("ثبت شده") : QStringLiteral("ثبت نشده"))
                    : (on ? QStringLiteral("فعال") : QStringLiteral("غیر فعال"));
    }
    // The two drawn columns also come here for the roles not handled above, such as alignment or
    // background.
    return TPagedListModel::data(index, role);
  }

 private:
  TCheckReport* m_c;
};

// Gives the background of the status cell for codes 1 to 8. Any other value ends up white,
// including the 0 that toInt() returns for an empty or non-numeric field, so it looks the same as
// code 1.
QColor statusColor(int status) {
  switch (status) {
    case 1: return QColor(0xFF, 0xFF, 0xFF);
    case 2: return QColor(0xC8, 0xF0, 0xC8);
    case 3: return QColor(0xC8, 0xE0, 0xFF);
    case 4: return QColor(0xFF, 0xE8, 0xB0);
    case 5: return QColor(0xFF, 0xC0, 0xC0);
    case 6: return QColor(0xE8, 0xD0, 0xF0);
    case 7: return QColor(0xD0, 0xF0, 0xF0);
    case 8: return QColor(0xF0, 0xF0, 0xC0);
    default: return Qt::white;
  }
}

// Makes a framed footer label that starts at "0", so a sum shows a number before the first real
// value is written. The 140 pixel minimum is a default that a caller can override afterwards, as
// edCountTik does with 60.
QLabel* valueLabel(QWidget* parent, const char* name) {
  auto* v = new QLabel(QStringLiteral("0"), parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setMinimumWidth(140);
  v->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #9AA7B4; padding: 2px; }"));
  v->setAlignment(Qt::AlignCenter);
  return v;
}

// The field is read-only and not disabled, so its text can still be selected and copied.
QLineEdit* readOnly(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  return e;
}

}  // namespace

// The order of the blocks matters: the grid is built on the model, popTik is attached to the grid,
// and PopupExit reuses popExit. Widgets, menus and model get a Qt parent inside this window, so
// they are freed together with it.
TfrmCheckList::TfrmCheckList(TCheckReport* controller, QWidget* parent) : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("frmCheckList"));
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TCheckReport* c = m_controller;

  pnlToolbar = new QWidget(this);
  auto* top = new QHBoxLayout(pnlToolbar);
  top->setContentsMargins(4, 2, 4, 2);
  lblTitle = LedgerUi::TitlePanel(pnlToolbar, QString(), QColor(0x2D, 0x59, 0x7D));
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setMinimumWidth(360);
  top->addWidget(lblTitle);
  pnlRanges = new THeaderBoxPanel(pnlToolbar);
  pnlRanges->setObjectName(QStringLiteral("pnlRanges"));
  // The first argument is the key by which ShowRanges later finds the box, so the four names have
  // to stay the same in both places.
  pnlRanges->AddBox(QStringLiteral("edSDate"), QStringLiteral(" از تاریخ سررسید:"));
  pnlRanges->AddBox(QStringLiteral("edEDate"), QStringLiteral(" تا تاریخ:"));
  pnlRanges->AddBox(QStringLiteral("edSRow"), QStringLiteral(" از ردیف:"));
  pnlRanges->AddBox(QStringLiteral("edERow"), QStringLiteral(" تا ردیف:"));
  top->addWidget(pnlRanges, 1);
  btnFilter = FormControls::CommandButton(pnlToolbar, top, QStringLiteral("فیلتر کردن"), "btnFilter");
  btnRemoveFilter = FormControls::CommandButton(pnlToolbar, top, QStringLiteral("حذف فیلتر"), "btnRemoveFilter");
  btnPrint = FormControls::CommandButton(pnlToolbar, top, QStringLiteral("چاپ و پیش نمایش همه"), "btnPrint");
  btnExcel = FormControls::CommandButton(pnlToolbar, top, QStringLiteral("انتقال به اکسل"), "btnExcel");
  FormStyle::setBackground(pnlToolbar, QColor(0xE4, 0xEA, 0xF0));
  layout->addWidget(pnlToolbar);

  Model = new TCheckListModel(c, this);
  Model->SetKeyField(QStringLiteral("CheckID"));
  Model->SetPageSize(300);
  // Tik has to stay first, because the click handler and SetDocumentMode address it as column 0.
  // The status, account and flag columns are looked up by field name in this file and may move.
  Model->SetColumns({{QStringLiteral("Tik"), QStringLiteral(""), 30},
                     {QStringLiteral("Check_ROW"), QStringLiteral("ردیف"), 70},
                     {QStringLiteral("Check_Number"), QStringLiteral("شماره چک"), 130},
                     {QStringLiteral("Sayad_Number"), QStringLiteral("شماره صیادی"), 160},
                     {QStringLiteral("IsSabt"), QStringLiteral("ثبت"), 40},
                     {QStringLiteral("SarResid_Date"), QStringLiteral("تاریخ سررسید"), 110},
                     {QStringLiteral("Check_Money"), QStringLiteral("مبلغ"), 140},
                     {QStringLiteral("HesabName"), QStringLiteral("صاحب چک"), 400, true, Qt::AlignRight | Qt::AlignVCenter},
                     {QStringLiteral("CALCStatus"), QStringLiteral("وضعیت"), 130},
                     {QStringLiteral("Sodor_Date"), QStringLiteral("تاریخ صدور"), 110},
                     {QStringLiteral("Sanad_Num"), QStringLiteral("سند"), 70},
                     {QStringLiteral("Active"), QStringLiteral("!"), 35},
                     {QStringLiteral("AccountNumber"), QStringLiteral("شماره حساب"), 110}});
  Model->SetMoneyFields({QStringLiteral("Check_Money")});
  // Ticks are looked up by the row's key and not by its position, so they stay with the check when
  // the list is sorted or filtered. The icon is worked out at each request, and an unticked row
  // gets a null icon that leaves the cell blank.
  Model->SetIconField(QStringLiteral("Tik"), [this, c](int row) {
    const QIcon ticked = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    return c->IsTicked(Model->Key(row)) ? ticked : QIcon();
  });
  // The first matching rule wins: status colour, then tick highlight, then the pale tint of three
  // columns, then the row banding. In a ticked row with status 5 the status cell stays pink
  // (FFC0C0) while the other cells turn amber (FFE090).
  Model->SetCellStyler([this, c](int row, int column, TCellStyle& st) {
    const QString field = Model->Columns().value(column).field;
    // The backgrounds below are light whatever the palette, so the text is fixed to black to stay
    // readable under a dark theme. The flag columns keep their green or red, because
    // TCheckListModel::data answers the foreground role before the base model is asked.
    st.foreground = Qt::black;
    if (field == QLatin1String("CALCStatus")) {
      // The colour follows the numeric Check_Status, not the CALCStatus text on screen.
      // Check_Status is not in the column list, so the query has to deliver it even though the
      // grid does not show it.
      st.background = statusColor(Model->Field(row, QStringLiteral("Check_Status")).toInt());
      return;
    }
    if (c->IsTicked(Model->Key(row))) {
      st.background = QColor(0xFF, 0xE0, 0x90);
      return;
    }
    if (field == QLatin1String("SarResid_Date") || field == QLatin1String("Check_Number") ||
        field == QLatin1String("Sayad_Number")) {
      st.background = QColor(0xFF, 0xFF, 0xF4);
      return;
    }
    // Row 0 and the other even rows get the greenish shade, odd rows the cream one.
    st.background = row % 2 ? QColor(0xFF, 0xFB, 0xF0) : QColor(0xEA, 0xF2, 0xEA);
  });

  DBGridList = MakeListGrid(this, Model, QStringLiteral("DBGridList"), QColor(0x10, 0x10, 0x10));
  // a long account name keeps both its ends: the general account and the party
  DBGridList->setTextElideMode(Qt::ElideMiddle);
  layout->addWidget(DBGridList, 1);

  lblShowDetails = new QLabel(QStringLiteral("مشاهده جزئیات"), this);
  lblShowDetails->setObjectName(QStringLiteral("lblShowDetails"));
  lblShowDetails->setStyleSheet(QStringLiteral("QLabel { color: #0030A0; text-decoration: underline; padding: 2px 8px; }"));
  lblShowDetails->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so the mouse release is caught in eventFilter() instead.
  lblShowDetails->installEventFilter(this);
  layout->addWidget(lblShowDetails);

  // The panel is not hidden here, so it opens with the window and the first click on
  // lblShowDetails closes it.
  pnlDetails = new QWidget(this);
  pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
  auto* grid = new QGridLayout(pnlDetails);
  edBank = readOnly(pnlDetails, "edBank");
  edHistory = readOnly(pnlDetails, "edHistory");
  edActionDate = readOnly(pnlDetails, "edActionDate");
  edComment = readOnly(pnlDetails, "edComment");
  edActHesab = readOnly(pnlDetails, "edActHesab");
  FormControls::Row(grid, 0, QStringLiteral("بانک شعبه / شهر:"), edBank, 0);
  FormControls::Row(grid, 0, QStringLiteral("تاریخچه:"), edHistory, 2);
  // This caption and the one of edActHesab are created empty and kept in members, because their
  // text is not set anywhere in this class.
  lblActionDate = FormControls::Row(grid, 1, QString(), edActionDate, 0);
  FormControls::Row(grid, 1, QStringLiteral("شرح چک:"), edComment, 2);
  lblActHesab = FormControls::Row(grid, 2, QString(), edActHesab, 0);
  FormStyle::setBackground(pnlDetails, QColor(0xF0, 0xF0, 0xE8));
  layout->addWidget(pnlDetails);

  pnlFooter = new QWidget(this);
  pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
  auto* foot = new QHBoxLayout(pnlFooter);
  foot->addWidget(new QLabel(QStringLiteral(" جستجو شماره چک/صیادی/نام:"), pnlFooter));
  edSearch = new TEditBox(pnlFooter);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFixedWidth(220);
  foot->addWidget(edSearch);
  foot->addStretch(1);
  pnlTik = new QWidget(pnlFooter);
  pnlTik->setObjectName(QStringLiteral("pnlTik"));
  auto* tik = new QHBoxLayout(pnlTik);
  tik->setContentsMargins(0, 0, 0, 0);
  tik->addWidget(new QLabel(QStringLiteral(" جمع تیک خورده ها:"), pnlTik));
  edSumChecked = valueLabel(pnlTik, "edSumChecked");
  tik->addWidget(edSumChecked);
  tik->addWidget(new QLabel(QStringLiteral(" تعداد:"), pnlTik));
  edCountTik = valueLabel(pnlTik, "edCountTik");
  edCountTik->setMinimumWidth(60);
  tik->addWidget(edCountTik);
  // The tick sums start hidden and nothing in this class shows them again; pnlTik is a public
  // member, so the code that fills the sums can do it.
  pnlTik->hide();
  foot->addWidget(pnlTik);
  foot->addWidget(new QLabel(QStringLiteral(" جمع کل:"), pnlFooter));
  edSumTotal = valueLabel(pnlFooter, "edSumTotal");
  foot->addWidget(edSumTotal);
  FormStyle::setBackground(pnlFooter, QColor(0xC8, 0xD0, 0xD8));
  layout->addWidget(pnlFooter);

  PopupMain = new QMenu(this);
  // Creates an action with its shortcut on the given owner and appends it to PopupMain, so the
  // order of the calls below is the order of the menu. It captures locals by reference and is only
  // usable inside the constructor.
  auto command = [&](QWidget* owner, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                     Qt::ShortcutContext ctx, std::function<void()> f) {
    QAction* a = KeyboardNav::addCommand(owner, QString::fromLatin1(name), caption, keys, ctx, std::move(f));
    PopupMain->addAction(a);
    return a;
  };
  // Space is bound to the grid and its children, so typing a space in the search box does not tick
  // a row. TikRow gets true from here and false from a mouse click, which lets the controller tell
  // the two apart.
  popTik = command(DBGridList, "popTik", QStringLiteral("تیک زدن و درج در جدول محاسبات راس گیری"), {Qt::Key_Space},
                   Qt::WidgetWithChildrenShortcut, [c] { c->TikRow(true); });
  popActive = command(this, "popActive", QStringLiteral("تبدیل چک به حالت فعال / غیر فعال"),
                      {QKeySequence(Qt::CTRL | Qt::Key_Q)}, Qt::WindowShortcut, [c] { c->ToggleActive(); });
  popSayad = command(this, "popSayad", QStringLiteral("ثبت چک صیادی"), {QKeySequence(Qt::CTRL | Qt::Key_R)},
                     Qt::WindowShortcut, [c] { c->ToggleSayad(); });
  PopupMain->addSeparator();
  popFilter = command(this, "popFilter", QStringLiteral("فیلتر کردن"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                      Qt::WindowShortcut, [c] { c->Btn_Filter(); });
  popRemoveFilter = command(this, "popRemoveFilter", QStringLiteral("حذف فیلتر"), {}, Qt::WindowShortcut,
                            [c] { c->RemoveFilter(); });
  // The two flags of Btn_Print have three uses here: true, false prints all checks, true, true
  // prints the ticked ones, and false, false opens the report design.
  popPrintAll = command(this, "popPrintAll", QStringLiteral("چاپ و پیش نمایش همه"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                        Qt::WindowShortcut, [c] { c->Btn_Print(true, false); });
  popPrintTik = command(this, "popPrintTik", QStringLiteral("چاپ و پیش نمایش تیک زده ها"), {}, Qt::WindowShortcut,
                        [c] { c->Btn_Print(true, true); });
  QAction* sareHesab = PopupMain->addAction(QStringLiteral("چاپ فرم سرحساب"));
  sareHesab->setEnabled(false);
  popExcel = command(this, "popExcel", QStringLiteral("انتقال به اکسل"), {}, Qt::WindowShortcut, [c] { c->Btn_Excel(); });
  PopupMain->addSeparator();
  popRasAll = command(this, "popRasAll", QStringLiteral("راس گیری همه حساب ها"), {}, Qt::WindowShortcut,
                      [c] { c->Rasgiri(true); });
  popRasTik = command(this, "popRasTik", QStringLiteral("راس گیری حساب های انتخابی"), {}, Qt::WindowShortcut,
                      [c] { c->Rasgiri(false); });
  QMenu* more = PopupMain->addMenu(QStringLiteral("امکانات"));
  more->setEnabled(false);
  more->addAction(QStringLiteral("ضمیمه چک"));
  more->addAction(QStringLiteral("چاپ چک"));
  popDesign = command(this, "popDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                      Qt::WindowShortcut, [c] { c->Btn_Print(false, false); });
  // Qt disables an action while it is invisible, so the shortcut goes out of use along with the
  // menu entry until something makes popDesign visible.
  popDesign->setVisible(false);
  popExit = command(this, "popExit", QStringLiteral("خروج"), {Qt::Key_Escape}, Qt::WindowShortcut, [this] { close(); });
  // This menu holds the same popExit object as PopupMain, so disabling it in one place would
  // disable it in both.
  PopupExit = new QMenu(this);
  PopupExit->addAction(popExit);

  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  // The mode is read at each request, so SetDocumentMode may be called after construction. A
  // scroll area reports this position in viewport coordinates, which is why it is mapped through
  // viewport() and not through the grid itself.
  connect(DBGridList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    (m_documentMode ? PopupExit : PopupMain)->popup(DBGridList->viewport()->mapToGlobal(p));
  });
  // Only a click in the tick column toggles the tick; clicks elsewhere just move the current cell.
  connect(DBGridList, &QTableView::clicked, this, [this, c](const QModelIndex& i) {
    if (!m_documentMode && i.isValid() && i.column() == 0) c->TikRow(false);
  });
  connect(btnFilter, &QPushButton::clicked, this, [c] { c->Btn_Filter(); });
  connect(btnRemoveFilter, &QPushButton::clicked, this, [c] { c->RemoveFilter(); });
  connect(btnPrint, &QPushButton::clicked, this, [c] { c->Btn_Print(true, false); });
  connect(btnExcel, &QPushButton::clicked, this, [c] { c->Btn_Excel(); });
  // A header emits sectionClicked only while its sections are clickable, and TitleClick depends on
  // that signal.
  DBGridList->horizontalHeader()->setSectionsClickable(true);
  connect(DBGridList->horizontalHeader(), &QHeaderView::sectionClicked, this, [c](int col) { c->TitleClick(col); });
  connect(edSearch, &TEditBox::OnRealChange, this, [this, c] { c->SearchCheck(edSearch->text()); });
  // A reset replaces the rows under the details panel, so its fields are read again or they would
  // go on describing a check from the old list.
  connect(Model, &QAbstractItemModel::modelReset, this, [this] { FillDetails(); });
  KeyboardNav::install(this);
  resize(1500, 800);
}

// Turns a mouse release on lblShowDetails into a toggle and consumes the event. Everything else
// goes on to QDialog, which has to see it for normal handling.
bool TfrmCheckList::eventFilter(QObject* o, QEvent* e) {
  if (o == lblShowDetails && e->type() == QEvent::MouseButtonRelease) {
    ToggleDetails();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// isHidden() reports the panel's own state even before the window is shown, where isVisible()
// would be false for any child. The fields are refilled on opening, because GotoRow skips them
// while the panel is hidden.
void TfrmCheckList::ToggleDetails() {
  const bool show = pnlDetails->isHidden();
  pnlDetails->setVisible(show);
  if (show) FillDetails();
}

// Copies the current check's fields from the controller into the panel, and does nothing while the
// grid has no selection model, that is, before a model is attached. None of the five fields is a
// grid column, so the panel is where the window shows them.
void TfrmCheckList::FillDetails() {
  if (!DBGridList->selectionModel()) return;
  edBank->setText(m_controller->CurrentField(QStringLiteral("BankName")));
  edHistory->setText(m_controller->CurrentField(QStringLiteral("CheckHistory")));
  edActionDate->setText(m_controller->CurrentField(QStringLiteral("ActionDate")));
  edComment->setText(m_controller->CurrentField(QStringLiteral("Comment")));
  edActHesab->setText(m_controller->CurrentField(QStringLiteral("ActHesabName")));
}

// Returns -1 when there is no current cell, a value GotoRow ignores if it is passed back.
int TfrmCheckList::CurrentRow() const {
  const QModelIndex i = DBGridList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Makes the row current and brings it into view. Rows outside 0 to rowCount() - 1 are ignored, so
// on an empty list the call does nothing.
void TfrmCheckList::GotoRow(int row) {
  if (row < 0 || row >= Model->rowCount()) return;
  // Keeps the current column but stays off the tick column. With no current cell column() is -1
  // and the result is 1; from column 5 it stays 5.
  DBGridList->setCurrentIndex(Model->index(row, qMax(1, DBGridList->currentIndex().column())));
  DBGridList->scrollTo(Model->index(row, 0), QAbstractItemView::EnsureVisible);
  if (!pnlDetails->isHidden()) FillDetails();
}

// Works on a copy of the column list and sets it back whole, so the model learns of the new title
// through SetColumns.
void TfrmCheckList::SetAccountColumnTitle(const QString& title) {
  QList<TGridColumn> cols = Model->Columns();
  for (TGridColumn& col : cols)
    if (col.field == QLatin1String("HesabName")) col.title = title;
  Model->SetColumns(cols);
  // The widths are applied again from the column list, so a width the user dragged goes back to
  // the listed one.
  for (int i = 0; i < cols.size(); ++i) DBGridList->setColumnWidth(i, cols[i].width);
}

void TfrmCheckList::SetStatusColumnVisible(bool visible) {
  DBGridList->setColumnHidden(Model->ColumnOfField(QStringLiteral("CALCStatus")), !visible);
}

// Hands four ready texts to the toolbar boxes; no filter is run from here.
void TfrmCheckList::ShowRanges(const QString& sDate, const QString& eDate, const QString& sRow, const QString& eRow) {
  pnlRanges->SetBox(QStringLiteral("edSDate"), sDate);
  pnlRanges->SetBox(QStringLiteral("edEDate"), eDate);
  pnlRanges->SetBox(QStringLiteral("edSRow"), sRow);
  pnlRanges->SetBox(QStringLiteral("edERow"), eRow);
}

// Turns the window into a plain list for one voucher. Nothing sets the flag back, so a window
// switched to this mode stays in it until it is destroyed.
void TfrmCheckList::SetDocumentMode() {
  m_documentMode = true;
  pnlToolbar->hide();
  pnlDetails->hide();
  lblShowDetails->hide();
  pnlFooter->hide();
  DBGridList->setColumnHidden(0, true);
  // Hiding the toolbar does not stop the shortcuts, so each command is disabled as well; otherwise
  // Ctrl+Q would still reach ToggleActive. popExit is left out so that Escape and the exit menu go
  // on working.
  for (QAction* a : PopupMain->actions())
    if (a != popExit) a->setEnabled(false);
  popExit->setEnabled(true);
  setWindowTitle(QStringLiteral("لیست چک های سند"));
}
