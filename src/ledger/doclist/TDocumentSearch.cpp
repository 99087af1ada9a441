/*
 * Searches the single lines of the accounting vouchers of one financial year and shows them in a
 * modal window with a paged grid, a comment search box and totals. The controller keeps the filter
 * values in FData and the query parts in tsql64; reading, sorting, Excel and print all work from
 * these two, so they agree on which lines are meant. A read turns FData into conditions, opens a
 * query of keys for the grid and lets the model fetch the full lines by key; Excel and print use
 * the full first query instead. The window holds no logic of its own: its buttons, menu and
 * shortcuts call back the controller, which must outlive it. The form has to exist before anything
 * is read, since reading without one returns at once.
 */
#include "doclist/TDocumentSearch.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

#include "accountcard/TAccountCard.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include <QHeaderView>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include "db/TADOQuery.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "forms/TPagedListModel.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "report/TfrmPrintReports.h"
#include "vouchers/TDocument.h"

namespace {

const QString kSearchTitle = QStringLiteral("جستجوی اسناد حسابداری");
const QString kUnbalancedOnly = QStringLiteral("جستجو فقط بر روی اسناد غیر موازنه صورت گیرد.");
// Fetches the full lines for a set of keys. It has no ORDER BY, so the database promises no row
// order: the order on screen has to come from the key list, with ID tying each line to its key.
const QString kPageQuery = QStringLiteral(
    "SELECT ID, Sanad_Num, Sanad_Date, SanadTaraz_Farsi, Tik_Farsi, SecondTaf, FirstTaf, Moeen, Kol, HesabName, Bed, "
    "Bes, Comment, CostCode, CostName, FactorNum, Check_Number, Editable, YearCode, FactorID, CheckGUID, UserID_REG, "
    "DateTime_REG, UserTime, SanadTaraz, TIK FROM FUN_ACC_ArticleOfDocuments(:year::bigint) AS A "
    "WHERE ID = ANY(:ids::bigint[])");

// Empty, blank and "0" all count as not given, so " 0 " is zero. The test is on text, not on the
// number: "00" or "0.0" is a value and would add a condition.
bool isZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }

}  // namespace

// ================================================================ form

TfrmDocumentSearch::TfrmDocumentSearch(TDocumentSearch* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("frmDocumentSearch"));
  setWindowTitle(kSearchTitle);
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlHeader = LedgerUi::TitlePanel(this, kSearchTitle, LedgerUi::WinColor(0x7D592D));
  layout->addWidget(pnlHeader);

  auto* topPanel = new QWidget(this);
  auto* top = new QHBoxLayout(topPanel);
  top->setContentsMargins(4, 2, 4, 2);
  auto button = [&](QWidget* p, QBoxLayout* l, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, p);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them. Here Enter has
    // to stay free for the grid, where it opens the voucher.
    b->setAutoDefault(false);
    // Without focus of its own, a clicked button leaves the keyboard where it was, in the grid or
    // the search box.
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    return b;
  };
  btnFilter = button(topPanel, top, QStringLiteral("فیلتر کردن اسناد"), "btnFilter");
  btnRemoveFilter = button(topPanel, top, QStringLiteral("برداشتن فیلتر"), "btnRemoveFilter");
  btnExcel = button(topPanel, top, QStringLiteral("انتقال به اکسل"), "btnExcel");
  btnPrint = button(topPanel, top, QStringLiteral("پیش نمایش"), "btnPrint");
  top->addStretch(1);
  layout->addWidget(topPanel);

  Model = new TPagedListModel(this);
  // ID must be present both in KeyQuery's result and in kPageQuery, as it joins the two reads.
  Model->SetKeyField(QStringLiteral("ID"));
  Model->SetColumns({{QStringLiteral("Sanad_Num"), QStringLiteral("سند"), 60},
                     {QStringLiteral("Sanad_Date"), QStringLiteral("تاریخ"), 90},
                     {QStringLiteral("SecondTaf"), QStringLiteral("تفصیلی دوم"), 70},
                     {QStringLiteral("FirstTaf"), QStringLiteral("تفصیلی اول"), 70},
                     {QStringLiteral("Moeen"), QStringLiteral("معین"), 55},
                     {QStringLiteral("Kol"), QStringLiteral("کل"), 55},
                     {QStringLiteral("HesabName"), QStringLiteral("نام حساب"), 260},
                     {QStringLiteral("Bed"), QStringLiteral("بدهکار"), 120},
                     {QStringLiteral("Bes"), QStringLiteral("بستانکار"), 120},
                     {QStringLiteral("SanadTaraz"), QStringLiteral("تراز"), 45},
                     {QStringLiteral("Comment"), QStringLiteral("شرح"), 240},
                     {QStringLiteral("UserTime"), QStringLiteral("زمان ثبت و تنظیم"), 200}});
  Model->SetMoneyFields({QStringLiteral("Bed"), QStringLiteral("Bes")});
  Model->SetIconField(QStringLiteral("SanadTaraz"), [this](int row) {
    // Only the value 1 gets the tick; 0, null or any other text falls to the warning icon.
    // BuildFilter's unbalanced condition is narrower, as it asks for exactly 0.
    const bool balanced = Model->Field(row, QStringLiteral("SanadTaraz")).toInt() == 1;
    return QApplication::style()->standardIcon(balanced ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning);
  });
  // lines of odd and even voucher numbers in two colours, the sorted column in its own
  Model->SetCellStyler([this](int row, int column, TCellStyle& st) {
    // The marked column is tested first and returns, so the sorted column keeps one colour down
    // the whole grid whatever the voucher numbers are.
    if (column == Model->MarkedColumn()) {
      st.background = QColor(0xF0, 0xF0, 0xF0);
      return;
    }
    // The colour follows the voucher number and not the row position, so the lines of one voucher
    // share a colour: those of 12 get the even one, those of 13 the odd one. After filtering, 12
    // and 14 can stand next to each other in the same colour.
    const qint64 n = Model->Field(row, QStringLiteral("Sanad_Num")).toLongLong();
    st.background = (n % 2 != 0) ? QColor(0xEF, 0xEF, 0xDE) : QColor(0xFF, 0xFB, 0xF0);
  });

  DBGridList = new QTableView(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setModel(Model);
  DBGridList->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridList->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridList->verticalHeader()->hide();
  DBGridList->verticalHeader()->setDefaultSectionSize(26);
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  DBGridList->horizontalHeader()->setSectionsClickable(true);
  // Runs after setModel, because the header has no sections to resize until the model has given it
  // columns.
  for (int c = 0; c < Model->Columns().size(); ++c) DBGridList->setColumnWidth(c, Model->Columns()[c].width);
  layout->addWidget(DBGridList, 1);

  auto* footerPanel = new QWidget(this);
  FormStyle::setBackground(footerPanel, QColor(0xC0, 0xC0, 0xC0));
  auto* footer = new QHBoxLayout(footerPanel);
  edSearch = new TEditBox(footerPanel);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFixedWidth(200);
  edSearch->setPlaceholderText(QStringLiteral("جستجو"));
  footer->addWidget(edSearch);
  footer->addStretch(1);
  auto total = [&](const char* name) {
    auto* e = new QLineEdit(footerPanel);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(150);
    e->setAlignment(Qt::AlignCenter);
    return e;
  };
  edSumBed = total("edSumBed");
  edSumBes = total("edSumBes");
  footer->addWidget(new QLabel(QStringLiteral("جمع کل:"), footerPanel));
  footer->addWidget(edSumBed);
  footer->addWidget(edSumBes);
  layout->addWidget(footerPanel);
  StatusBar1 = new QStatusBar(this);
  layout->addWidget(StatusBar1);

  // The lambdas below capture this plain pointer, not a guarded one. That holds because the
  // controller's destructor deletes the form, and the connections and actions go with it.
  TDocumentSearch* c = m_controller;
  PopupMain = new QMenu(this);
  auto command = [&](QWidget* owner, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                     Qt::ShortcutContext ctx, std::function<void()> f) {
    QAction* a = KeyboardNav::addCommand(owner, QString::fromLatin1(name), caption, keys, ctx, std::move(f));
    PopupMain->addAction(a);
    return a;
  };
  // Bound to the grid and its children, unlike the window-wide commands after it, so Enter typed
  // in the search box does not open a voucher.
  popShowDocument = command(DBGridList, "popShowDocument", QStringLiteral("ملاحظه و اصلاح سند"),
                            {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut, [c] { c->ShowDocument(); });
  popAccountCard = command(this, "popAccountCard", QStringLiteral("مشاهده کارت حساب"), {Qt::Key_F5},
                           Qt::WindowShortcut, [c] { c->ShowAccountCard(); });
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
  popExit = command(this, "popExit", QStringLiteral("انصراف"), {Qt::Key_Escape}, Qt::WindowShortcut, [this] { close(); });

  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMain->popup(DBGridList->viewport()->mapToGlobal(p)); });
  connect(DBGridList->horizontalHeader(), &QHeaderView::sectionClicked, this, [c](int col) { c->TitleClick(col); });
  connect(btnFilter, &QPushButton::clicked, this, [c] { c->FilterAgain(); });
  connect(btnRemoveFilter, &QPushButton::clicked, this, [c] { c->RemoveFilter(); });
  connect(btnExcel, &QPushButton::clicked, this, [c] { c->ExportToExcel(); });
  connect(btnPrint, &QPushButton::clicked, this, [c] { c->PrintList(true); });
  connect(edSearch, &TEditBox::OnRealChange, this, [c] { c->SearchTextChanged(); });
  KeyboardNav::install(this);
  resize(1100, 650);
}

// Gives -1 when the grid has no current cell, as with an empty result; callers test for a negative
// row before they read a field.
int TfrmDocumentSearch::CurrentRow() const {
  const QModelIndex i = DBGridList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TfrmDocumentSearch::GotoRow(int row) {
  // Out-of-range rows are ignored, so callers may pass 0 for an empty list or a negative result of
  // a key lookup without checking first.
  if (row < 0 || row >= Model->rowCount()) return;
  // Keeps the current column, so moving to another row does not scroll sideways. With no current
  // cell the column is -1, and qMax turns that into the first one.
  const QModelIndex i = Model->index(row, qMax(0, DBGridList->currentIndex().column()));
  DBGridList->setCurrentIndex(i);
  DBGridList->scrollTo(i);
}

// ================================================================ controller

TDocumentSearch::TDocumentSearch(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  // Made once as a child of the controller and kept between reads: it holds the dialog's inputs,
  // and unbalancedOnly reads its check box directly.
  FFilter_OBJ = new TMainFilter(this);
}

// The form is created without the controller as its QObject parent, so it has to be deleted here.
// After a normal close the guarded pointer is already null and the delete does nothing.
TDocumentSearch::~TDocumentSearch() { delete Form_DocumentSearch.data(); }

TDMMain& TDocumentSearch::dm() const { return m_dm ? *m_dm : *DMMain; }

void TDocumentSearch::Show_DocumentSearch() {
  // Without the view right nothing is prepared or opened.
  if (!LedgerRights::View(QStringLiteral("4004"))) return;
  TMainFilter* f = FFilter_OBJ;
  // the comment section is shown and applied (the line descriptions that contain it)
  f->OrganizeFilterInputs(kSearchTitle,
                          {ieDocumentNum, ieDocumentDate, ieOptions, ieAccount, ieMoney, ieCheckBox, ieComment}, {},
                          {}, {}, LedgerUi::WinColor(0x7D592D));
  f->ChangeVisibility(ieOptions, true, true);
  f->ChangeVisibility(ieMoney, true, true);
  f->ChangeVisibility(ieComment, true, true);
  f->ChangeOrdering({ieDocumentNum, ieAccount, ieMoney, ieOptions});
  f->FillCheckBox({kUnbalancedOnly});
  // Has to be in place before the first ReadArticles, which binds it as :year for the keys, the
  // pages and the totals alike.
  FData[dkYearCode] = dm().sFinancialYear_Code;
  FData.FRelatedDataTypes = {dkEDocDate, dkEDocNum,   dkEMoney,    dkSDocDate,  dkSDocNum,  dkSMoney,
                             dkAccountName, dkAccKCode, dkAccMCode, dkAccT1Code, dkAccT2Code, dkComment};
  // The window is made only after the filter is accepted, so a cancelled filter leaves no form
  // behind.
  if (!f->ShowFilter()) return;
  CreateForm();
  f->ExportData(FData);
  ReadArticles(true);
  // A local guarded copy, because exec runs its own event loop and the controller, and with it the
  // form, may be destroyed meanwhile. The copy is then null and the delete below is harmless,
  // while the member could no longer be touched.
  QPointer<TfrmDocumentSearch> form = Form_DocumentSearch;
  form->exec();
  delete form.data();
}

void TDocumentSearch::CreateForm() {
  // Keeps an existing form together with its query parts and sort order. With a new form they are
  // set afresh, so each new window starts ordered by voucher number.
  if (Form_DocumentSearch) return;
  Form_DocumentSearch = new TfrmDocumentSearch(this);
  // The full lines for Excel and print. SUM() OVER() repeats the total of the whole result on each
  // row: two lines with Bed 100 and 250 both carry SumBed 350. The first sixteen columns must stay
  // in step with the captions in ExportToExcel.
  tsql64.FMainQuery_First = QStringLiteral(
      "SELECT Sanad_Num, Sanad_Date, SanadTaraz_Farsi, Tik_Farsi, SecondTaf, FirstTaf, Moeen, Kol, HesabName, Bed, Bes, "
      "Comment, CostCode, CostName, FactorNum, Check_Number, Editable, YearCode, FactorID, CheckGUID, UserID_REG, "
      "DateTime_REG, UserTime, SanadTaraz, TIK, SUM(Bed) OVER() AS SumBed, SUM(Bes) OVER() AS SumBes "
      "FROM FUN_ACC_ArticleOfDocuments(:year::bigint) AS A WHERE (1=1)");
  // the grid reads the keys of the same lines, and the lines a page at a time
  tsql64.FMainQuery_Second = KeyQuery(QStringLiteral("Sanad_Num"));
  // ID breaks ties, so the lines of one voucher keep the same order from one read to the next.
  tsql64.FOrderBy = QStringLiteral("ORDER BY Sanad_Num, ID");
}

QString TDocumentSearch::KeyQuery(const QString& sortField) {
  // Sorting by a line's or voucher's own column needs none of the name and
  // lookup joins, which cost most of a whole year's key read.
  static const QStringList own{"Sanad_Num", "Sanad_Date", "Kol",        "Moeen",      "FirstTaf", "SecondTaf", "Bed",
                               "Bes",       "Comment",    "CostCode",   "SanadTaraz", "TIK",      "ID"};
  // Sorting by Bed reads FUN_ACC_ArticleLines; sorting by HesabName or UserTime, which are not in
  // the list, needs FUN_ACC_ArticleOfDocuments. The conditions of the filter and the search box
  // are appended to either one, so they may use only columns that both functions return.
  const QString source = own.contains(sortField, Qt::CaseInsensitive) ? QStringLiteral("FUN_ACC_ArticleLines")
                                                                       : QStringLiteral("FUN_ACC_ArticleOfDocuments");
  return QStringLiteral("SELECT ID, Sanad_Num FROM %1(:year::bigint) AS A WHERE (1=1)").arg(source);
}

void TDocumentSearch::BuildFilter(TSQL& sql, const TData& d, bool bUnbalancedOnly) {
  // Each read rebuilds the conditions from nothing; without this they would pile up on those of
  // the read before.
  sql.ClearFilter();
  // a 0 part stands for every account under the parts before it
  if (!isZero(d[dkAccKCode])) {
    // The lower parts count only when Kol is given, but are tested independently of one another.
    // Kol 1, Moeen 0 and FirstTaf 5 give Kol = 1 and FirstTaf = 5, under whatever Moeen.
    sql.AddFilter(QStringLiteral("Kol = :k"), {{"k", LedgerDb::Code(d[dkAccKCode])}});
    if (!isZero(d[dkAccMCode])) sql.AddFilter(QStringLiteral("Moeen = :m"), {{"m", LedgerDb::Code(d[dkAccMCode])}});
    if (!isZero(d[dkAccT1Code]))
      sql.AddFilter(QStringLiteral("FirstTaf = :t1"), {{"t1", LedgerDb::Code(d[dkAccT1Code])}});
    if (!isZero(d[dkAccT2Code]))
      sql.AddFilter(QStringLiteral("SecondTaf = :t2"), {{"t2", LedgerDb::Code(d[dkAccT2Code])}});
  }
  // Both ends of the date range are inclusive and each may be left out, which leaves the range
  // open on that side; the voucher numbers below work the same way.
  if (!d[dkSDocDate].trimmed().isEmpty())
    sql.AddFilter(QStringLiteral("Sanad_Date >= :sdate"), {{"sdate", d[dkSDocDate].trimmed()}});
  if (!d[dkEDocDate].trimmed().isEmpty())
    sql.AddFilter(QStringLiteral("Sanad_Date <= :edate"), {{"edate", d[dkEDocDate].trimmed()}});
  if (!isZero(d[dkSDocNum])) sql.AddFilter(QStringLiteral("Sanad_Num >= :snum"), {{"snum", LedgerDb::Code(d[dkSDocNum])}});
  if (!isZero(d[dkEDocNum])) sql.AddFilter(QStringLiteral("Sanad_Num <= :enum"), {{"enum", LedgerDb::Code(d[dkEDocNum])}});
  // a line passes the lower amount on either side, the upper amount on both
  if (!isZero(d[dkSMoney]))
    sql.AddFilter(QStringLiteral("Bed >= :smoney::numeric OR Bes >= :smoney::numeric"), {{"smoney", d[dkSMoney].trimmed()}});
  // With a range of 500 to 1000, a line of Bed 700 and Bes 0 passes: 700 reaches the lower amount
  // and neither side exceeds the upper. Bed 0 and Bes 1200 passes the lower test but fails here.
  // Requiring both sides to reach 500 would drop lines that have an amount on one side only.
  if (!isZero(d[dkEMoney]))
    sql.AddFilter(QStringLiteral("Bed <= :emoney::numeric AND Bes <= :emoney::numeric"), {{"emoney", d[dkEMoney].trimmed()}});
  if (!d[dkComment].trimmed().isEmpty()) {
    // The parameter name differs from the one in CommentSearch, because both conditions can stand
    // in the same statement with different texts.
    const auto c = TextSearch::contains(QStringLiteral("Comment"), d[dkComment].trimmed(), QStringLiteral("fcomment"));
    sql.AddFilter(c.sql, c.params);
  }
  if (bUnbalancedOnly) sql.AddFilter(QStringLiteral("SanadTaraz = 0"));
}

// Puts the text into the search-box part of the query instead of using AddFilter, since
// BuildFilter clears the filter conditions on each read. An empty text takes the condition away;
// the text is not trimmed, so a single blank is still searched for.
void TDocumentSearch::CommentSearch(TSQL& sql, const QString& text) {
  if (text.isEmpty()) {
    sql.SetSearchBoxWhere(QString());
    return;
  }
  const auto c = TextSearch::contains(QStringLiteral("Comment"), text, QStringLiteral("search"));
  sql.SetSearchBoxWhere(c.sql, c.params);
}

bool TDocumentSearch::unbalancedOnly() {
  QString v;
  // Index 0 is the place of kUnbalancedOnly in the list given to FillCheckBox; a box put before it
  // would shift the index. The state comes from the filter object and not from FData.
  FFilter_OBJ->GetCheckBox(v, 0);
  return v == QLatin1String("1");
}

void TDocumentSearch::ReadArticles(bool bWithWaiting) {
  TfrmDocumentSearch* f = Form_DocumentSearch;
  if (!f) return;
  // The first read runs before exec, when the form is not yet visible, so the waiting window gets
  // no parent then.
  if (bWithWaiting) FFilter_OBJ->ShowWaiting(f->isVisible() ? f : nullptr, false, QString());
  // Closes the waiting window on whichever way the function is left, also when a query throws, so
  // that it cannot stay up over the program.
  struct Closer {
    TMainFilter* filter;
    bool on;
    ~Closer() {
      if (on) filter->CloseWaiting();
    }
  } closer{FFilter_OBJ, bWithWaiting};
  const SqlParams year{{"year", LedgerDb::Code(FData[dkYearCode])}};
  tsql64.FMainQuery_FirstParams = year;
  tsql64.FMainQuery_SecondParams = year;
  // The conditions must be in tsql64 before the key statement is taken and before the totals copy
  // is made below; both then cover the same lines.
  BuildFilter(tsql64, FData, unbalancedOnly());
  const TSQLStatement keys = tsql64.GetStatement(2, false);
  // The page query has its own :year, apart from the parameters of the key query, and needs it
  // before the model fetches any page.
  f->Model->SetPageParams(year);
  f->Model->Open(dm().MainADOConnection, keys.sql, keys.params, kPageQuery);
  f->GotoRow(0);
  // the totals of every line of the query
  TSQL totals = tsql64;
  // Only the copy gets this query, so tsql64 keeps its key query. Conditions, search text and year
  // come along with the copy, and the sums therefore cover the whole result and not just the pages
  // read so far. An aggregate without GROUP BY gives one row even when no line matches, and
  // COALESCE makes its sums 0 instead of null.
  totals.FMainQuery_Second = QStringLiteral(
      "SELECT COALESCE(SUM(Bed), 0) AS SumBed, COALESCE(SUM(Bes), 0) AS SumBes "
      "FROM FUN_ACC_ArticleLines(:year::bigint) AS A WHERE (1=1)");
  TADOQuery q;
  totals.FillADOQuery(dm().MainADOFun, q, dm().MainADOConnection, 2, true);
  f->edSumBed->setText(TPagedListModel::FormatMoney(q.FieldByName(QStringLiteral("SumBed")).AsString()));
  f->edSumBes->setText(TPagedListModel::FormatMoney(q.FieldByName(QStringLiteral("SumBes")).AsString()));
  f->StatusBar1->showMessage(QString::number(f->Model->rowCount()));
}

// No form, no current row and a null field all give an empty string, so the commands need a single
// test to find out that there is nothing to act on.
QString TDocumentSearch::CurrentField(const QString& field) const {
  TfrmDocumentSearch* f = Form_DocumentSearch;
  if (!f) return QString();
  const int row = f->CurrentRow();
  if (row < 0) return QString();
  const QVariant v = f->Model->Field(row, field);
  return v.isNull() ? QString() : v.toString();
}

void TDocumentSearch::ShowDocument() {
  const QString number = CurrentField(QStringLiteral("Sanad_Num"));
  if (isZero(number)) return;
  // Created at the first use and then reused; as a child it goes with the controller.
  if (!FDocument) FDocument = new TDocument(this, m_dm);
  FDocument->Show_Document_Detail(number, dEditMode);
}

void TDocumentSearch::ShowAccountCard() {
  // Also covers the case of no current row, since CurrentField is empty then too.
  if (CurrentField(QStringLiteral("Kol")).isEmpty()) return;
  // the card belongs to no one: it stays open after the search closes
  auto* card = new TAccountCard(nullptr, m_dm);
  m_lastCard = card;
  // The account comes from the current line, while the year and the dates come from the filter:
  // the card covers the searched period, not the date of the line's voucher.
  card->Show_AccountCard_ByParams(accSimple, FData[dkYearCode], CurrentField(QStringLiteral("Kol")),
                                  CurrentField(QStringLiteral("Moeen")), CurrentField(QStringLiteral("FirstTaf")),
                                  CurrentField(QStringLiteral("SecondTaf")), QStringLiteral("0"),
                                  CurrentField(QStringLiteral("HesabName")), FData[dkSDocDate], FData[dkEDocDate]);
}

void TDocumentSearch::TitleClick(int column) {
  TfrmDocumentSearch* f = Form_DocumentSearch;
  // The checks on the column come before Columns()[column] is read; an inactive or empty list has
  // nothing to sort.
  if (!f || !f->Model->Active() || f->Model->IsEmpty() || column < 0 || column >= f->Model->Columns().size()) return;
  // the grid's own field names, never text from outside
  const QString field = f->Model->Columns()[column].field;
  const QString ascending = QStringLiteral("ORDER BY ") + field + QStringLiteral(" ASC");
  // The order text itself is the memory of the last click. "ORDER BY Bed ASC, Sanad_Num, ID" turns
  // to DESC on the next click on Bed, and back to ASC on the one after. The opening order carries
  // no ASC, so the first click on the voucher number sorts ascending as well.
  const bool descending = tsql64.FOrderBy.startsWith(ascending);
  tsql64.FOrderBy = QStringLiteral("ORDER BY ") + field + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                    QStringLiteral(", Sanad_Num, ID");
  // The source function depends on the sort column, so the key query has to be chosen again with
  // each new order. Later reads keep both.
  tsql64.FMainQuery_Second = KeyQuery(field);
  f->Model->SetMarkedColumn(column, QColor(0xC0, 0xC0, 0xC0));
  const int row = f->CurrentRow();
  // The key must be taken before Open replaces the rows, as the row number means another line
  // afterwards.
  const qint64 key = row >= 0 ? f->Model->Key(row) : -1;
  const TSQLStatement keys = tsql64.GetStatement(2, false);
  // Uses the conditions left in tsql64 by the last ReadArticles. The totals are not read again,
  // since a new order does not change which lines are summed.
  f->Model->Open(dm().MainADOConnection, keys.sql, keys.params, kPageQuery);
  f->GotoRow(key >= 0 ? f->Model->FindKey(key) : 0);
}

void TDocumentSearch::FilterAgain() {
  // Cancelling leaves FData, and with it the list, as they were.
  if (!FFilter_OBJ->ShowFilter()) return;
  FFilter_OBJ->ExportData(FData);
  ReadArticles(true);
}

void TDocumentSearch::RemoveFilter() {
  // The values live in two places and both are cleared: FData feeds the conditions, while the
  // filter object feeds the check box and the next dialog. The search text and the sort order are
  // not touched and still apply to the read that follows.
  FFilter_OBJ->ClearData(FData, true, false);
  FFilter_OBJ->ClearFilter(nullptr);
  ReadArticles(true);
}

bool TDocumentSearch::ExportToExcel() {
  if (!Form_DocumentSearch) return false;
  if (!FExcel) FExcel = new TExcelOprations_Thread(this);
  // One caption for each of the first sixteen columns of FMainQuery_First, in the same order; a
  // column moved there has to be moved here too.
  const QStringList captions{
      QStringLiteral("شماره سند"),   QStringLiteral("تاریخ سند"),    QStringLiteral("وضعیت سند"),     QStringLiteral("تیک"),
      QStringLiteral("کد تفصیلی دوم"), QStringLiteral("کد تفصیلی اول"), QStringLiteral("کد معین"),       QStringLiteral("کد کل"),
      QStringLiteral("نام حساب"),    QStringLiteral("بدهکار"),       QStringLiteral("بستانکار"),      QStringLiteral("شرح حساب"),
      QStringLiteral("کد مرکز هزینه"), QStringLiteral("نام مرکز هزینه"), QStringLiteral("شماره فاکتور"), QStringLiteral("شماره چک")};
  const bool ok = tsql64.ExportToExcel(*FExcel, QStringLiteral("آرتیکل های اسناد حسابداری"), captions,
                                       dm().MainADOConnection);
  return ok;
}

bool TDocumentSearch::PrintList(bool bPreview) {
  if (!Form_DocumentSearch) return false;
  TfrmPrintReports print(this);
  // Statement 1 is the query with the full lines and the totals; statement 2, used by the grid,
  // would give the report only keys and voucher numbers.
  const TSQLStatement st = tsql64.GetStatement(1, false);
  dm().MainADOFun.FillADOQuery(print.ADOQList, st.sql.trimmed(), dm().MainADOConnection, st.params);
  if (!print.LoadReport(QStringLiteral("DocumentSearch.fr3"))) {
    // Without a template a preview has nothing to show and reports failure. The designer starts
    // from a new template instead, set to the very file name LoadReport looks for.
    if (bPreview) return false;
    print.frxReportMain.SetTemplate(TfrmPrintReports::NewTemplate());
    print.frxReportMain.SetFileName(print.ReportFilePath(QStringLiteral("DocumentSearch.fr3")));
  }
  TReport& r = print.frxReportMain;
  r.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  r.SetMemoLiteral(QStringLiteral("memoSSanad"), FData[dkSDocNum]);
  r.SetMemoLiteral(QStringLiteral("memoESanad"), FData[dkEDocNum]);
  r.SetMemoLiteral(QStringLiteral("memoSDate"), FData[dkSDocDate]);
  r.SetMemoLiteral(QStringLiteral("memoEDate"), FData[dkEDocDate]);
  if (bPreview) {
    r.ShowReport(print.DialogParent());
    return true;
  }
  return r.DesignReport(print.DialogParent());
}

void TDocumentSearch::SearchTextChanged() {
  if (!Form_DocumentSearch) return;
  // The condition must be set before the read, which takes it from tsql64. The read follows each
  // change at once, without the waiting window, and puts the cursor back on the first line.
  CommentSearch(tsql64, Form_DocumentSearch->edSearch->text());
  ReadArticles(false);
}
