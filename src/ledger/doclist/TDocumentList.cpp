/*
 * Lists the accounting documents in a modal window and sends its commands on to document, invoice,
 * payment, Excel and print. The form holds the widgets and calls back into the controller, which
 * owns the form, the filter values in FData and the SQL builder tsql64. A read turns FData into
 * conditions, takes the key statement from tsql64 and opens the paged model with it, and the model
 * then fetches full rows by key. Grid, print and Excel share tsql64, so they follow the same
 * limits and order. Access rights and the filter come first, then the read, and the window is
 * shown last.
 */
#include "doclist/TDocumentList.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "forms/TPagedListModel.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "forms/FormStyle.h"
#include "forms/ListGrid.h"
#include "forms/KeyboardNav.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"
#include "vouchers/TDocument.h"

namespace {

const QString kListTitle = QStringLiteral("لیست اسناد حسابداری");

// The list's columns, read from the view by the grid, the print and Excel.
const QString kMainQuery = QStringLiteral(
    "SELECT DocKindName, Sanad_Num, Sanad_Date, SBed, SBes, FactorName, SanadComment, UserREG, UserEdit, "
    "DateTime_REG, Time_REG, DateTime_Edit, Time_EDIT, UserID_Edit, Editable, Factor_Number, SanadKind, "
    "SanadTaraz, PayID, FactorID, SanadTarazName, UserID_REG, YearCode FROM VW_DocumentList WHERE (1=1)");
// The keys of the same rows in the same order: the grid reads the rows
// themselves a page at a time.
const QString kKeyQuery = QStringLiteral("SELECT SanadID, Sanad_Num FROM VW_DocumentList WHERE (1=1)");
// The rows of one page, fetched by the SanadID values bound to :ids. There is no ORDER BY because
// the order comes from the key query. FactorTitle exists here alone: it joins invoice name and
// number, and COALESCE keeps a null in one part from making the whole title null.
const QString kPageQuery = QStringLiteral(
    "SELECT SanadID, DocKindName, Sanad_Num, Sanad_Date, SBed, SBes, FactorName, SanadComment, UserREG, UserEdit, "
    "DateTime_REG, Time_REG, DateTime_Edit, Time_EDIT, UserID_Edit, Editable, Factor_Number, SanadKind, "
    "SanadTaraz, PayID, FactorID, SanadTarazName, UserID_REG, YearCode, "
    "(COALESCE(FactorName, '') || ' ' || COALESCE(Factor_Number::text, '')) AS FactorTitle "
    "FROM VW_DocumentList WHERE SanadID = ANY(:ids::bigint[])");

// Tells whether a code or number counts as not given: empty, blanks or exactly "0" after trimming.
// Text such as "00" does not count as zero.
bool isZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }

// The kind cell keeps its own colour on the selected row (darkened), the other
// cells take the selection colour.
class TKindDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Works together with the model's cell styler: a cell with a background from there is drawn in
  // that colour even when selected. A kind without a colour has no background, so its cell falls
  // through to the usual selection look.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(o, index);
    if (index.data(Qt::BackgroundRole).isValid() && (o->state & QStyle::State_Selected)) {
      // With the selected state left on, the style would paint its selection colour over the kind
      // colour. The brush needs no darkening here, as the styler has already done it for the
      // current row.
      o->state &= ~QStyle::State_Selected;
      o->backgroundBrush = index.data(Qt::BackgroundRole).value<QColor>();
    }
  }
};

// The icons are static locals, so they are made at the first call, when the application and its
// style exist, and are reused for the cells drawn later.
QIcon balanceIcon(bool balanced) {
  static const QIcon ok = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  static const QIcon bad = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
  return balanced ? ok : bad;
}

// Makes a caption and a display box side by side in row 0 of the grid. Each pair takes two grid
// columns: column 3 puts its label in 6 and its box in 7. The user can't type here or tab into it;
// the text comes from fillHeaderBoxes.
QLineEdit* headerBox(QWidget* parent, QGridLayout* grid, int column, const QString& caption, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setFixedWidth(110);
  e->setAlignment(Qt::AlignCenter);
  grid->addWidget(new QLabel(caption, parent), 0, column * 2);
  grid->addWidget(e, 0, column * 2 + 1);
  return e;
}

}  // namespace

// ================================================================ form

TfrmDocument_List::TfrmDocument_List(TDocumentList* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  // The controller is still in its own constructor while this runs, and its FForm_DocumentList is
  // not set yet. Its methods may therefore be captured in handlers here but not called, apart from
  // the static ones.
  setObjectName(QStringLiteral("frmDocument_List"));
  setWindowTitle(kListTitle);
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlHeader = LedgerUi::TitlePanel(this, kListTitle, LedgerUi::WinColor(0x7D592D));
  layout->addWidget(pnlHeader);

  auto* top = new QWidget(this);
  auto* topLayout = new QHBoxLayout(top);
  auto* boxes = new QGridLayout;
  edSDocNum = headerBox(top, boxes, 0, QStringLiteral("از سند :"), "edSDocNum");
  edEDocNum = headerBox(top, boxes, 1, QStringLiteral("تا سند:"), "edEDocNum");
  edSDocDate = headerBox(top, boxes, 2, QStringLiteral("از تاریخ:"), "edSDocDate");
  edEDocDate = headerBox(top, boxes, 3, QStringLiteral("تا تاریخ:"), "edEDocDate");
  topLayout->addLayout(boxes);
  topLayout->addStretch(1);
  auto button = [&](QWidget* p, QBoxLayout* l, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, p);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    return b;
  };
  btnFilter = button(top, topLayout, QStringLiteral("فیلتر کردن اسناد"), "btnFilter");
  btnRemoveFilter = button(top, topLayout, QStringLiteral("برداشتن فیلتر"), "btnRemoveFilter");
  btnExcel = button(top, topLayout, QStringLiteral("انتقال به اکسل"), "btnExcel");
  btnPrint = button(top, topLayout, QStringLiteral("پیش نمایش"), "btnPrint");
  layout->addWidget(top);

  Model = new TPagedListModel(this);
  // The position in this list is the column number used elsewhere: the styler and TKindDelegate
  // expect the kind in column 0, and TitleClick finds the sort field by index. The names must be
  // columns of kPageQuery.
  Model->SetColumns({{QStringLiteral("DocKindName"), QStringLiteral("نوع سند"), 110},
                     {QStringLiteral("Sanad_Num"), QStringLiteral("سند"), 70},
                     {QStringLiteral("Sanad_Date"), QStringLiteral("تاریخ"), 95},
                     {QStringLiteral("SBed"), QStringLiteral("جمع بدهکار"), 130},
                     {QStringLiteral("SBes"), QStringLiteral("جمع بستانکار"), 130},
                     {QStringLiteral("FactorTitle"), QStringLiteral("فاکتور"), 150},
                     {QStringLiteral("SanadTaraz"), QStringLiteral("تراز"), 45},
                     {QStringLiteral("SanadComment"), QStringLiteral("توضیحات"), 260},
                     {QStringLiteral("UserREG"), QStringLiteral("صادرکننده"), 90},
                     {QStringLiteral("UserEdit"), QStringLiteral("اصلاح کننده"), 90},
                     {QStringLiteral("DateTime_REG"), QStringLiteral("تاریخ ثبت"), 95},
                     {QStringLiteral("Time_REG"), QStringLiteral("زمان ثبت"), 70},
                     {QStringLiteral("DateTime_Edit"), QStringLiteral("تاریخ اصلاح"), 95},
                     {QStringLiteral("Time_EDIT"), QStringLiteral("زمان اصلاح"), 70}});
  Model->SetMoneyFields({QStringLiteral("SBed"), QStringLiteral("SBes")});
  // 1 shows the balanced icon; any other value, null included, gives the warning icon because
  // toInt() turns it into something other than 1.
  Model->SetIconField(QStringLiteral("SanadTaraz"), [this](int row) {
    return balanceIcon(Model->Field(row, QStringLiteral("SanadTaraz")).toInt() == 1);
  });
  // Colours the kind cell by SanadKind, in column 0 alone. Kinds outside 1 to 4 return before a
  // colour is set, which also tells TKindDelegate to leave the cell alone.
  Model->SetCellStyler([this](int row, int column, TCellStyle& st) {
    if (column != 0) return;
    QColor c;
    switch (Model->Field(row, QStringLiteral("SanadKind")).toInt()) {
      case 1: c = QColor(0x80, 0x80, 0x80); break;
      case 2: c = QColor(0x00, 0x80, 0x00); break;
      case 3: c = QColor(0xFF, 0x55, 0x55); break;
      case 4: c = QColor(0x00, 0x80, 0xC0); break;
      default: return;
    }
    // The colour depends on which row is current and not just on the row's data, so the cell has
    // to be redrawn when the current row moves; the currentRowChanged handler below sees to that.
    if (row == CurrentRow()) c = TMainMethods::MakeColorDarker(c, 40);
    st.background = c;
    st.foreground = Qt::white;
  });

  DBGridList = MakeListGrid(this, Model, QStringLiteral("DBGridList"), QColor(0x2C, 0x9D, 0xF8));
  DBGridList->setItemDelegateForColumn(0, new TKindDelegate(DBGridList));
  layout->addWidget(DBGridList, 1);
  // the kind cell of the row left and of the row reached change colour
  connect(DBGridList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            // No data has changed, but the styler now answers differently for these two rows, and
            // dataChanged makes the view ask again. Either index can be invalid, for instance
            // before the first row is chosen or once the list is empty.
            if (before.isValid()) emit Model->dataChanged(Model->index(before.row(), 0), Model->index(before.row(), 0));
            if (now.isValid()) emit Model->dataChanged(Model->index(now.row(), 0), Model->index(now.row(), 0));
          });

  auto* under = new QWidget(this);
  auto* underLayout = new QHBoxLayout(under);
  btnShowDocument = button(under, underLayout, QStringLiteral("نمایش سند حسابداری"), "btnShowDocument");
  btnShowFactor = button(under, underLayout, QStringLiteral("نمایش فاکتور"), "btnShowFactor");
  btnShowPayment = button(under, underLayout, QStringLiteral("نمایش دریافت و پرداخت"), "btnShowPayment");
  underLayout->addStretch(1);
  edSearch = new TEditBox(under);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFixedWidth(200);
  edSearch->setPlaceholderText(QStringLiteral("جستجو"));
  underLayout->addWidget(edSearch);
  FormStyle::setBackground(under, QColor(0xC0, 0xC0, 0xC0));
  layout->addWidget(under);
  StatusBar1 = new QStatusBar(this);
  layout->addWidget(StatusBar1);

  tmrSearch = new QTimer(this);
  tmrSearch->setObjectName(QStringLiteral("tmrSearch"));
  // Single shot, and start() on a running timer begins the wait again. Keys typed 300 ms apart
  // thus lead to one read, 700 ms after the last of them.
  tmrSearch->setSingleShot(true);
  tmrSearch->setInterval(700);

  TDocumentList* c = m_controller;
  PopupMain = new QMenu(this);
  // Registers a command with its keys on the owner widget and puts the same action in the popup
  // menu, so key and menu entry run the same function. The menu shows the commands in the order of
  // these calls.
  auto command = [&](QWidget* owner, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                     Qt::ShortcutContext ctx, std::function<void()> f) {
    QAction* a = KeyboardNav::addCommand(owner, QString::fromLatin1(name), caption, keys, ctx, std::move(f));
    PopupMain->addAction(a);
    return a;
  };
  // Bound to the grid and its children rather than the window, because Enter has another meaning
  // in the search box, where it runs SearchEnter.
  popShowDocument = command(DBGridList, "popShowDocument", QStringLiteral("ملاحظه و اصلاح سند"),
                            {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut, [c] { c->ShowDocument(); });
  popShowFactor = command(DBGridList, "popShowFactor", QStringLiteral("مشاهده فاکتور"),
                          {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                          Qt::WidgetWithChildrenShortcut, [c] { c->ShowFactor(); });
  popRefresh = command(this, "popRefresh", QStringLiteral("رفرش"), {Qt::Key_F5}, Qt::WindowShortcut,
                       [c] { c->Refresh(); });
  popFilter = command(this, "popFilter", QStringLiteral("فیلتر کردن اسناد"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                      Qt::WindowShortcut, [c] { c->FilterAgain(); });
  popRemoveFilter = command(this, "popRemoveFilter", QStringLiteral("برداشتن فیلتر"),
                            {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, Qt::WindowShortcut, [c] { c->RemoveFilter(); });
  popExcel = command(this, "popExcel", QStringLiteral("انتقال به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                     Qt::WindowShortcut, [c] { c->ExportToExcel(); });
  popPrint = command(this, "popPrint", QStringLiteral("پیش نمایش"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                     Qt::WindowShortcut, [c] { c->PrintList(true); });
  popDesign = command(this, "popDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                      Qt::WindowShortcut, [c] { c->PrintList(false); });
  popDesign->setVisible(false);
  popExit = command(this, "popExit", QStringLiteral("خروج"), {Qt::Key_Escape}, Qt::WindowShortcut, [this] { close(); });
  // the invoice and receipt-or-payment windows come with their subsystems
  popShowFactor->setVisible(TDocumentList::FactorOffered());
  // Disabled as well as hidden, so that Ctrl+Enter does nothing when no invoice window is
  // installed. The hooks are looked at once, while the form is built: one installed later does not
  // bring the entry or the buttons back.
  popShowFactor->setEnabled(TDocumentList::FactorOffered());
  btnShowFactor->setVisible(TDocumentList::FactorOffered());
  btnShowPayment->setVisible(TDocumentList::PaymentOffered());

  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMain->popup(DBGridList->viewport()->mapToGlobal(p)); });
  connect(btnShowDocument, &QPushButton::clicked, this, [c] { c->ShowDocument(); });
  connect(btnShowFactor, &QPushButton::clicked, this, [c] { c->ShowFactor(); });
  connect(btnShowPayment, &QPushButton::clicked, this, [c] { c->ShowPayment(); });
  connect(btnFilter, &QPushButton::clicked, this, [c] { c->FilterAgain(); });
  connect(btnRemoveFilter, &QPushButton::clicked, this, [c] { c->RemoveFilter(); });
  connect(btnExcel, &QPushButton::clicked, this, [c] { c->ExportToExcel(); });
  connect(btnPrint, &QPushButton::clicked, this, [c] { c->PrintList(true); });
  DBGridList->horizontalHeader()->setSectionsClickable(true);
  connect(DBGridList->horizontalHeader(), &QHeaderView::sectionClicked, this, [c](int col) { c->TitleClick(col); });
  connect(edSearch, &TEditBox::OnRealChange, this, [c] { c->SearchTextChanged(); });
  connect(tmrSearch, &QTimer::timeout, this, [c] { c->SearchTimerFired(); });
  // Has no caption and is not added to the popup menu; it exists for the key alone, and works
  // while the search box itself has the focus.
  KeyboardNav::addCommand(edSearch, QStringLiteral("popSearchEnter"), QString(), {Qt::Key_Return, Qt::Key_Enter},
                          Qt::WidgetShortcut, [c] { c->SearchEnter(); });
  KeyboardNav::install(this);
  resize(1100, 650);
}

// The current row of the grid, or -1 when there is none. Callers use the -1 to tell an empty list
// or a lost position.
int TfrmDocument_List::CurrentRow() const {
  const QModelIndex i = DBGridList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// Rows out of range are ignored, so callers can pass a failed lookup or rowCount() - 1 of an empty
// list, which is -1, without a test of their own. The current column is kept, or column 0 is taken
// when there was none.
void TfrmDocument_List::GotoRow(int row) {
  if (row < 0 || row >= Model->rowCount()) return;
  const QModelIndex i = Model->index(row, qMax(0, DBGridList->currentIndex().column()));
  DBGridList->setCurrentIndex(i);
  DBGridList->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

bool TfrmDocument_List::event(QEvent* e) {
  const bool r = QDialog::event(e);
  // The base class handles the event first, then the controller may reread the rows. Activation
  // also comes when another window closes and this one gets the focus back, which is when the rows
  // may be out of date.
  if (e->type() == QEvent::WindowActivate) m_controller->FormActivated();
  return r;
}

// ================================================================ controller

std::function<void(int, const QString&)> TDocumentList::ShowPaymentHook;

TDocumentList::TDocumentList(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  // The parameter dm hides the method of the same name, hence this->. The financial year is put in
  // FData at once, so even a list shown without the filter window is limited to it.
  FData[dkYearCode] = this->dm().sFinancialYear_Code;
  tsql64.FMainQuery_First = kMainQuery;
  tsql64.FMainQuery_Second = kKeyQuery;
  tsql64.FOrderBy = QStringLiteral("ORDER BY YearCode, Sanad_Num");
  // The filter object is a child of the controller and goes with it; the form is not given the
  // controller as a parent and is deleted in the destructor.
  FFilter_OBJ = new TMainFilter(this);
  FForm_DocumentList = new TfrmDocument_List(this);
}

TDocumentList::~TDocumentList() {
  // The form goes first, while the controller and its child objects are still whole, because the
  // form's handlers hold a plain pointer to the controller.
  delete FForm_DocumentList;
  FForm_DocumentList = nullptr;
}

// The data module given to the constructor, or the global DMMain when that was null. The
// constructor already calls this, so one of the two must exist before a list is created.
TDMMain& TDocumentList::dm() const { return m_dm ? *m_dm : *DMMain; }

bool TDocumentList::FactorOffered() { return bool(TDocument::ShowFactorHook); }
bool TDocumentList::PaymentOffered() { return bool(ShowPaymentHook); }

// Returns without showing anything when the user lacks right 4002 or leaves the filter window
// without accepting. Queries and order are set again here, so a sort chosen in an earlier showing
// does not carry over.
void TDocumentList::ShowDocumentList(bool AWithFilter) {
  if (!LedgerRights::View(QStringLiteral("4002"))) return;
  tsql64.FMainQuery_First = kMainQuery;
  tsql64.FMainQuery_Second = kKeyQuery;
  tsql64.FOrderBy = QStringLiteral("ORDER BY YearCode, Sanad_Num");
  FFilter_OBJ->OrganizeFilterInputs(kListTitle, {ieDocumentNum, ieDocumentDate}, {ieDocumentNum, ieDocumentDate},
                                    {}, {}, LedgerUi::WinColor(0x7D592D));
  if (AWithFilter) {
    if (!FFilter_OBJ->ShowFilter()) return;
  } else {
    // Without the filter window the values already in FData are loaded into the filter object, so
    // that the ExportData below works for both ways in.
    FFilter_OBJ->ImportData(FData, false);
  }
  FFilter_OBJ->ExportData(FData);
  fillHeaderBoxes();
  // The rows are read before exec(), which blocks until the window closes, so the window opens
  // already filled.
  ReadDocumentList();
  FForm_DocumentList->exec();
}

void TDocumentList::fillHeaderBoxes() {
  TfrmDocument_List* f = FForm_DocumentList;
  f->edSDocNum->setText(FData[dkSDocNum]);
  f->edEDocNum->setText(FData[dkEDocNum]);
  f->edSDocDate->setText(FData[dkSDocDate]);
  f->edEDocDate->setText(FData[dkEDocDate]);
}

// Turns the filter values into conditions with bound parameters. Old conditions are cleared first,
// so it can run before every read, export or print without piling them up. A value not given adds
// no condition: from 10 and to 0 gives just Sanad_Num >= 10. Both ends of a range are included.
void TDocumentList::BuildFilter(TSQL& sql, const TData& d) {
  sql.ClearFilter();
  if (!isZero(d[dkYearCode])) sql.AddFilter(QStringLiteral("YearCode = :year"), {{"year", LedgerDb::Code(d[dkYearCode])}});
  if (!isZero(d[dkSDocNum]))
    sql.AddFilter(QStringLiteral("Sanad_Num >= :snum"), {{"snum", LedgerDb::Code(d[dkSDocNum])}});
  if (!isZero(d[dkEDocNum]))
    sql.AddFilter(QStringLiteral("Sanad_Num <= :enum"), {{"enum", LedgerDb::Code(d[dkEDocNum])}});
  // Dates are tested for blank alone and not with isZero, so a "0" here would be taken as a limit.
  if (!d[dkSDocDate].trimmed().isEmpty())
    sql.AddFilter(QStringLiteral("Sanad_Date >= :sdate"), {{"sdate", d[dkSDocDate].trimmed()}});
  if (!d[dkEDocDate].trimmed().isEmpty())
    sql.AddFilter(QStringLiteral("Sanad_Date <= :edate"), {{"edate", d[dkEDocDate].trimmed()}});
}

// Sets the search box condition, which is held apart from the conditions of BuildFilter.
// SearchTimerFired sets it before ReadDocumentList clears and rebuilds those, so ClearFilter has
// to leave it in place. Empty text removes it. The number is cast to text so that it can be
// compared with what was typed.
void TDocumentList::NumberSearch(TSQL& sql, const QString& text) {
  if (text.isEmpty()) {
    sql.SetSearchBoxWhere(QString());
    return;
  }
  const auto c = TextSearch::containsExpr(QStringLiteral("Sanad_Num::text"), text, QStringLiteral("numsearch"));
  sql.SetSearchBoxWhere(c.sql, c.params);
}

void TDocumentList::ReadDocumentList() {
  TfrmDocument_List* f = FForm_DocumentList;
  // At the first read the form is not visible yet, so the waiting window gets no owner. Closer
  // takes it down again at the end of the method, and also if a read throws.
  FFilter_OBJ->ShowWaiting(f->isVisible() ? f : nullptr, false, QString());
  struct Closer {
    TMainFilter* filter;
    ~Closer() { filter->CloseWaiting(); }
  } closer{FFilter_OBJ};
  BuildFilter(tsql64, FData);
  const TSQLStatement keys = tsql64.GetStatement(2, false);
  f->Model->Open(dm().MainADOConnection, keys.sql, keys.params, kPageQuery);
  // Goes to the last row, which in the default order by year and number is the highest number of
  // the latest year. An empty list gives -1 and GotoRow does nothing.
  f->GotoRow(f->Model->rowCount() - 1);
  f->StatusBar1->showMessage(QString::number(f->Model->rowCount()));
  // Showing the window or closing the waiting window can activate the form; the flag makes
  // FormActivated pass over the next activation, so that rows just read are not read again.
  m_skipActivation = true;
}

// Runs the same query again and tries to keep the user's place. With keepNumber it follows the
// document number, since rows added or removed above would shift the position. Otherwise, or when
// that number is gone, it keeps the row position, limited to the last row: row 9 with 8 rows left
// becomes row 7.
void TDocumentList::reread(bool keepNumber) {
  TfrmDocument_List* f = FForm_DocumentList;
  const int row = f->CurrentRow();
  // Taken before Requery, because afterwards the same row may hold another document.
  const QString number = row >= 0 ? f->Model->LocateValue(row) : QString();
  f->Model->Requery();
  const int at = keepNumber && !number.isEmpty() ? f->Model->FindLocate(number) : -1;
  f->GotoRow(at >= 0 ? at : qMin(row, f->Model->rowCount() - 1));
  f->StatusBar1->showMessage(QString::number(f->Model->rowCount()));
}

// Gives an empty string both for a null field and when no row is current, so callers need one test
// for the two.
QString TDocumentList::CurrentField(const QString& field) const {
  const int row = FForm_DocumentList->CurrentRow();
  if (row < 0) return QString();
  const QVariant v = FForm_DocumentList->Model->Field(row, field);
  return v.isNull() ? QString() : v.toString();
}

void TDocumentList::ShowDocument() {
  if (FForm_DocumentList->Model->IsEmpty()) return;
  const QString number = CurrentField(QStringLiteral("Sanad_Num"));
  if (number.isEmpty()) return;
  // Made at the first use and kept for later ones; the controller is its parent and frees it.
  if (!FDocument) FDocument = new TDocument(this, m_dm);
  FDocument->Show_Document_Detail(number, dEditMode);
}

void TDocumentList::ShowFactor() {
  if (!FactorOffered() || FForm_DocumentList->Model->IsEmpty()) return;
  const QString factorID = CurrentField(QStringLiteral("FactorID"));
  TMainMethods& m = LedgerDb::Methods();
  // Despite its name, title holds a value that is passed on as an integer, the first argument of
  // the hook. Blank or "0" means there is no invoice to show.
  const QString title = m.GET_FactorNumberandName(factorID, 2);
  const QString number = m.GET_FactorNumberandName(factorID, 0);
  if (isZero(title)) return;
  TDocument::ShowFactorHook(title.toInt(), number);
}

void TDocumentList::ShowPayment() {
  if (!PaymentOffered() || FForm_DocumentList->Model->IsEmpty()) return;
  // PayID and year are copied before the payment window opens, because the reread after it can
  // change the current row. Both are needed: the lookups below select by year and payment
  // together.
  const QString payID = CurrentField(QStringLiteral("PayID"));
  if (payID.trimmed().isEmpty()) return;
  const QString year = CurrentField(QStringLiteral("YearCode"));
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT PayKind FROM tbl_Payment_Header WHERE YearCode = :y AND PayID = :p"),
                               dm().MainADOConnection, {{"y", LedgerDb::Code(year)}, {"p", LedgerDb::Code(payID)}});
  if (q.IsEmpty()) return;
  ShowPaymentHook(int(q.FieldByName(QStringLiteral("PayKind")).AsInteger()), payID);
  // Keeps the position for now, in case the payment no longer has a document. If it has one, the
  // query below finds its SanadID and the list goes to that row.
  reread(false);
  TADOQuery k;
  dm().MainADOFun.FillADOQuery(k, QStringLiteral("SELECT SanadID FROM tbl_Document_Header WHERE YearCode = :y AND PayID = :p"),
                               dm().MainADOConnection, {{"y", LedgerDb::Code(year)}, {"p", LedgerDb::Code(payID)}});
  if (!k.IsEmpty()) FForm_DocumentList->GotoRow(FForm_DocumentList->Model->FindKey(k.FieldByName(QStringLiteral("SanadID")).AsInteger()));
}

// A full read and not a reread: conditions are built again from FData and the list goes to its
// last row.
void TDocumentList::Refresh() { ReadDocumentList(); }

void TDocumentList::FilterAgain() {
  if (!FFilter_OBJ->ShowFilter(QStringLiteral("فیلتر گزارش"))) {
    // The user gave up, so the values still in force are put back into the filter object;
    // otherwise the next opening would start from the abandoned input.
    FFilter_OBJ->ImportData(FData, false);
    return;
  }
  FFilter_OBJ->ExportData(FData);
  ReadDocumentList();
}

void TDocumentList::RemoveFilter() {
  // FData has to be cleared before the read, since ReadDocumentList builds its conditions from it
  // and not from the filter object.
  FFilter_OBJ->ClearData(FData, false, false);
  FFilter_OBJ->ClearFilter(nullptr);
  ReadDocumentList();
}

bool TDocumentList::ExportToExcel() {
  // The export object is made at the first export and kept by the controller. Captions and fields
  // below pair up by position, 13 of each, so a column must be added to or removed from both, and
  // its field must be in kMainQuery. The balance column of the grid is left out.
  if (!FExcel) FExcel = new TExcelOprations_Thread(this);
  const QStringList captions{QStringLiteral("نوع سند"),     QStringLiteral("شماره سند"),  QStringLiteral("تاریخ"),
                             QStringLiteral("جمع بدهکار"),  QStringLiteral("جمع بستانکار"), QStringLiteral("شماره فاکتور"),
                             QStringLiteral("توضیحات"),     QStringLiteral("صادرکننده"),   QStringLiteral("اصلاح کننده"),
                             QStringLiteral("تاریخ ثبت"),   QStringLiteral("زمان ثبت"),    QStringLiteral("تاریخ اصلاح"),
                             QStringLiteral("زمان اصلاح")};
  // "شماره فاکتور" heads the invoice's number, not its title (the query's sixth column)
  const QStringList fields{QStringLiteral("DocKindName"),   QStringLiteral("Sanad_Num"),    QStringLiteral("Sanad_Date"),
                           QStringLiteral("SBed"),          QStringLiteral("SBes"),         QStringLiteral("Factor_Number"),
                           QStringLiteral("SanadComment"),  QStringLiteral("UserREG"),      QStringLiteral("UserEdit"),
                           QStringLiteral("DateTime_REG"),  QStringLiteral("Time_REG"),     QStringLiteral("DateTime_Edit"),
                           QStringLiteral("Time_EDIT")};
  BuildFilter(tsql64, FData);
  return tsql64.ExportToExcel(*FExcel, kListTitle, captions, dm().MainADOConnection, fields);
}

bool TDocumentList::PrintList(bool bPreview) {
  // Conditions must be in tsql64 before SetReportQuery hands the query to the report. True opens
  // the preview and false the report designer, both with the same query and report file.
  BuildFilter(tsql64, FData);
  TfrmPrintReports print(this);
  tsql64.SetReportQuery(print);
  print.sReportFileName = QStringLiteral("DocumentList.fr3");
  return print.PrintPreview_Design(bPreview);
}

void TDocumentList::SearchTextChanged() {
  // While bCanSearch is off, changes of the text start no search.
  if (!bCanSearch) return;
  FForm_DocumentList->tmrSearch->start();
}

void TDocumentList::SearchTimerFired() {
  // The condition must be in tsql64 before the read, which takes its key statement from there.
  NumberSearch(tsql64, FForm_DocumentList->edSearch->text());
  ReadDocumentList();
}

void TDocumentList::SearchEnter() {
  // Looks among the rows already listed and runs no query; a number that is not found leaves the
  // current row as it was.
  const int row = FForm_DocumentList->Model->FindLocate(FForm_DocumentList->edSearch->text());
  if (row >= 0) FForm_DocumentList->GotoRow(row);
}

void TDocumentList::TitleClick(int column) {
  TfrmDocument_List* f = FForm_DocumentList;
  if (!f->Model->Active() || f->Model->IsEmpty() || column < 0 || column >= f->Model->Columns().size()) return;
  // the grid's own field names, never text from outside
  QString field = f->Model->Columns()[column].field;
  // The key query does the sorting and reads the view directly, where the joined FactorTitle of
  // the page query is unknown, so the invoice name stands in for it.
  if (field == QLatin1String("FactorTitle")) field = QStringLiteral("FactorName");
  const QString ascending = QStringLiteral("ORDER BY ") + field + QStringLiteral(" ASC");
  // The order text itself remembers the direction. A first click on SBed gives "ORDER BY SBed ASC,
  // YearCode, Sanad_Num", the second finds that start and turns it to DESC, the third back to ASC.
  // Year and number at the end give rows with equal values a steady order.
  const bool descending = tsql64.FOrderBy.startsWith(ascending);
  tsql64.FOrderBy = QStringLiteral("ORDER BY ") + field + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                    QStringLiteral(", YearCode, Sanad_Num");
  f->Model->SetMarkedColumn(column, QColor(0xC0, 0xC0, 0xC0));
  // The conditions from the last BuildFilter are still in tsql64, so sorting changes the order and
  // not which documents are selected.
  const TSQLStatement keys = tsql64.GetStatement(2, false);
  const int row = f->CurrentRow();
  // Row numbers mean something else after sorting, so the current document is remembered by its
  // key and looked up again once the model is reopened. With no current row the list goes to the
  // first one.
  const qint64 key = row >= 0 ? f->Model->Key(row) : -1;
  f->Model->Open(dm().MainADOConnection, keys.sql, keys.params, kPageQuery);
  f->GotoRow(key >= 0 ? f->Model->FindKey(key) : 0);
}

// Rereads the list when the window becomes active again, so changes made in other windows show up,
// and stays on the same document number. The first activation after a full read is passed over
// once, and nothing happens before the model has been opened.
void TDocumentList::FormActivated() {
  if (m_skipActivation) {
    m_skipActivation = false;
    return;
  }
  if (!FForm_DocumentList->Model->Active()) return;
  reread(true);
}
