/*
 * Runs the voucher window: a header, a grid of lines typed cell by cell, sums, and the commands on
 * them. The document object holds the header and the lines model; its signals refresh the boxes,
 * while typing flows back through applyWidgetsToHeader and the model's SetField. One event filter
 * receives the keys and hands them first to the window's commands, then to the grid, where
 * bLineEntry separates typing a line from selecting one. Enter walks a line from account codes
 * through cost centre to amount and comment. Commands that save or leave the voucher first call
 * ToRowSelection and applyWidgetsToHeader, so that the document sees the finished state.
 */
#include "vouchers/TfrmDocument_Detail.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/TADOQuery.h"
#include "date/TEditDate2.h"
#include "db/TDMMain.h"
#include "forms/CommandGate.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TfrmSearchCost.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocNameDelegate.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmARCComment.h"
#include "vouchers/TfrmFltDocumentPrint.h"
#if __has_include("lookup/TSearchHesab.h")
#include "lookup/TSearchHesab.h"
#define KELVARO_HAVE_SEARCHHESAB 1
#endif

namespace {
using C = TDocLinesModel;
// A blank text and a single 0 both count as not filled in. The test is on the text, so "00" or
// "0.0" counts as filled.
bool zeroOrEmpty(const QString& s) { return s.trimmed().isEmpty() || s.trimmed() == QLatin1String("0"); }
QLineEdit* readOnlyBox(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}
}  // namespace

// Kept in a replaceable function object. The codes typed so far become the search filters, and out
// is written only after a choice, so a cancelled search leaves the caller's codes alone. In a
// build without the search header it returns false, and entry goes on with codes typed by hand.
std::function<bool(TDocLookupScope, const QString&, const QString&, const QString&, TPickedHesab&)>
    TfrmDocument_Detail::AccountLookup = [](TDocLookupScope scope, const QString& k, const QString& m,
                                            const QString& t1, TPickedHesab& out) {
#ifdef KELVARO_HAVE_SEARCHHESAB
      if (!SearchHesab_OBJ) return false;
      SearchHesab_OBJ->sKol_Filter = k;
      SearchHesab_OBJ->sMoeen_Filter = m;
      SearchHesab_OBJ->sTaf1_Filter = t1;
      // The cast goes by number, so the values of TDocLookupScope and TShowKind have to stay in
      // step.
      if (!SearchHesab_OBJ->ShowShearch(TShowKind(int(scope)))) return false;
      out = {SearchHesab_OBJ->sKolCode, SearchHesab_OBJ->sMoeenCode, SearchHesab_OBJ->sTaf1Code,
             SearchHesab_OBJ->sTaf2Code, SearchHesab_OBJ->sHesabName};
      return true;
#else
      Q_UNUSED(scope); Q_UNUSED(k); Q_UNUSED(m); Q_UNUSED(t1); Q_UNUSED(out);
      return false;
#endif
    };

// The code is assigned only when the search form reports a result; on false the caller's string is
// unchanged.
std::function<bool(QWidget*, QString&)> TfrmDocument_Detail::CostLookup = [](QWidget* parent, QString& code) {
  TfrmSearchCost f(parent);
  f.exec();
  if (!f.bResult) return false;
  code = f.sCostCode;
  return true;
};

bool TfrmDocument_Detail::ShowCommentDialog(TfrmDocument_Detail* form, qint64 lineID, QString& comment) {
  TfrmARCComment d(form->Doc()->Lines(), form);
  // The ID goes in before exec, because the dialog looks up its row when it is shown. The comment
  // is overwritten only on an accepted close, so a cancel returns false with the caller's text
  // intact.
  d.sID_DocumentDetail = lineID;
  d.edComment->setText(comment);
  d.exec();
  if (!d.bResult) return false;
  comment = d.edComment->text();
  return true;
}

std::function<bool(TfrmDocument_Detail*, qint64, QString&)> TfrmDocument_Detail::CommentDialog =
    &TfrmDocument_Detail::ShowCommentDialog;

std::function<void(QWidget*, const QString&)> TfrmDocument_Detail::PrintDialog = [](QWidget* parent,
                                                                                    const QString& number) {
  TfrmFltDocumentPrint::ShowForDocument(parent, number);
};

TfrmDocument_Detail::TfrmDocument_Detail(TDocument* owner)
    : QWidget(nullptr, Qt::Window), m_doc(owner), m_lines(owner->Lines()) {
  // Closing destroys the window, so no pointer to it may be kept past close. The document and its
  // lines model are borrowed from the owner and outlive it, which is how a new voucher's lines can
  // still be there when a window is opened again.
  setAttribute(Qt::WA_DeleteOnClose);
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("سند حسابداری"));
  setStyleSheet(QStringLiteral("TfrmDocument_Detail { background: #ECE9D8; }"));
  auto* root = new QVBoxLayout(this);

  m_tools = new QToolBar(this);
  root->addWidget(m_tools);

  auto* head = new QWidget(this);
  // the panel's own colour; its boxes keep theirs (the date box is white)
  head->setObjectName(QStringLiteral("pnlHeader"));
  head->setAttribute(Qt::WA_StyledBackground);
  head->setStyleSheet(QStringLiteral("#pnlHeader { background: #BFBFBF; }"));
  auto* hl = new QGridLayout(head);
  edSanadNum = new QLineEdit(QStringLiteral("0"), head);
  TextLengthGuard::InstallNumber(edSanadNum, QStringLiteral("شماره سند"));
  edSanadDate = new TEditDate2(head);
  edSanadDate->setMinimumSize(100, 30);
  edSanadComment = new QLineEdit(head);
  TextLengthGuard::Install(edSanadComment, TDocument::kSanadCommentLength, QStringLiteral("توضیحات سند"));
  edKind = readOnlyBox(head);
  edTaraz = readOnlyBox(head);
  hl->addWidget(new QLabel(QStringLiteral("شماره سند :"), head), 0, 0);
  hl->addWidget(edSanadNum, 0, 1);
  hl->addWidget(new QLabel(QStringLiteral("   تاریخ سند : "), head), 0, 2);
  hl->addWidget(edSanadDate, 0, 3);
  hl->addWidget(new QLabel(QStringLiteral("نوع سند :"), head), 0, 4);
  hl->addWidget(edKind, 0, 5);
  hl->addWidget(new QLabel(QStringLiteral("وضعیت سند :"), head), 0, 6);
  hl->addWidget(edTaraz, 0, 7);
  hl->addWidget(new QLabel(QStringLiteral("توضیحات سند :"), head), 1, 0);
  hl->addWidget(edSanadComment, 1, 1, 1, 7);
  FormStyle::readableWhenDisabled(head);
  root->addWidget(head);

  auto* names = new QHBoxLayout;
  lblKol = new QLabel(this);
  lblMoeen = new QLabel(this);
  lblTaf1 = new QLabel(this);
  names->addWidget(lblKol);
  names->addWidget(lblMoeen);
  names->addWidget(lblTaf1);
  // An empty label would shrink to almost nothing; the minimum height keeps the grid from jumping
  // each time rowChanged clears and refills the names.
  for (QLabel* l : {lblKol, lblMoeen, lblTaf1}) l->setMinimumHeight(l->fontMetrics().height() + 2);
  root->addLayout(names);

  DBGridDoc = new QTableView(this);
  DBGridDoc->setModel(m_lines);
  DBGridDoc->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridDoc->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridDoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridDoc->verticalHeader()->hide();
  DBGridDoc->verticalHeader()->setDefaultSectionSize(44);  // room for the description under the name
  // One width per column in the order of the model's column constants. The loop runs to
  // cColumnCount, so a new column needs an entry here too, or the read goes past the array.
  const int widths[] = {40, 40, 60, 60, 35, 35, 421, 135, 135};
  for (int c = 0; c < C::cColumnCount; ++c) DBGridDoc->setColumnWidth(c, widths[c]);
  DBGridDoc->horizontalHeader()->setSectionResizeMode(C::cHesabName, QHeaderView::Stretch);
  // the line's description under the account name; cost-centre names read once
  DBGridDoc->setItemDelegateForColumn(
      C::cHesabName, new TDocNameDelegate(
                         [this](const QModelIndex& i) {
                           // The row is checked against the model because the grid may ask for an
                           // index that no longer has a line. A comment "Rent" with the cost
                           // centre "Office" is shown as "Rent(Office)", the centre's name cut at
                           // 30 characters.
                           if (i.row() >= m_lines->rowCount()) return QString();
                           const TDocLine& l = m_lines->Line(i.row());
                           QString text = l.Comment;
                           const QString cost = costName(l.CostCode.toString());
                           if (!cost.isEmpty()) text += QStringLiteral("(") + cost.left(30) + QStringLiteral(")");
                           return text;
                         },
                         DBGridDoc));
  DBGridDoc->installEventFilter(this);
  root->addWidget(DBGridDoc, 1);

  // The amount overlay is a child of the viewport, so the rectangle from visualRect can be used as
  // its geometry without conversion. It is display only: the keys stay with the grid and amountKey
  // fills it.
  Edit1 = new QLineEdit(DBGridDoc->viewport());
  Edit1->setReadOnly(true);
  Edit1->setFocusPolicy(Qt::NoFocus);
  Edit1->hide();

  auto* sums = new QHBoxLayout;
  edSumBed = readOnlyBox(this);
  edSumBes = readOnlyBox(this);
  edDiff = readOnlyBox(this);
  edMande = readOnlyBox(this);
  lblMandeType = new QLabel(this);
  sums->addWidget(new QLabel(QStringLiteral("جمع :"), this));
  sums->addWidget(edSumBed);
  sums->addWidget(edSumBes);
  sums->addWidget(new QLabel(QStringLiteral("اختلـاف :"), this));
  sums->addWidget(edDiff);
  sums->addWidget(new QLabel(QStringLiteral("مانده حساب هر ردیف :"), this));
  sums->addWidget(edMande);
  sums->addWidget(lblMandeType);
  root->addLayout(sums);

  auto* users = new QHBoxLayout;
  edUserReg = readOnlyBox(this);
  edUserEdit = readOnlyBox(this);
  edDateReg = readOnlyBox(this);
  edDateEdit = readOnlyBox(this);
  users->addWidget(new QLabel(QStringLiteral("   کاربر صادر کننده : "), this));
  users->addWidget(edUserReg);
  users->addWidget(new QLabel(QStringLiteral("   کاربر اصلاح کننده : "), this));
  users->addWidget(edUserEdit);
  users->addWidget(new QLabel(QStringLiteral("   تاریخ ثبت سند : "), this));
  users->addWidget(edDateReg);
  users->addWidget(new QLabel(QStringLiteral("   تاریخ اصلاح سند : "), this));
  users->addWidget(edDateEdit);
  root->addLayout(users);

  // Commands: the window's keys are read in one place (commandKey); the keys of a
  // command on the lines act only in the grid, so the header's boxes keep their
  // editing keys (copy, paste, cut...). The menu and the tool bar show them for
  // the mouse.
  m_menu = new QMenu(this);
  // Gives an action its caption and places it. The part after the tab is shown by the menu as the
  // key, but no shortcut is registered here; the key works only where commandKey, gridKey or a row
  // command handles it. Actions marked editOnly are collected for setEditableUi.
  auto show = [&](QAction* a, const QString& text, const QString& keys, bool editOnly, bool tool) {
    if (!keys.isEmpty()) {
      a->setText(text + QLatin1Char('\t') + keys);
      a->setIconText(text + QStringLiteral("  ") + keys);  // the tool bar's caption, without the menu's tab
    }
    m_menu->addAction(a);
    if (tool) m_tools->addAction(a);
    if (editOnly) m_editOnly << a;
    return a;
  };
  auto add = [&](const QString& text, const QString& keys, std::function<void()> fn, bool editOnly, bool tool) {
    auto* a = new QAction(text, this);
    connect(a, &QAction::triggered, this, [fn] { fn(); });
    return show(a, text, keys, editOnly, tool);
  };
  add(QStringLiteral("ذخیره سند حسابداری"), "Ctrl+S", [this] { SaveCommand(); }, true, true);
  add(QStringLiteral("سند حسابداری جدید"), "Ctrl+N", [this] { NewCommand(); }, false, true);
  add(QStringLiteral("اصلاح سند حسابداری"), "Ctrl+Enter", [this] { EditToggle(); }, false, true);
  add(QStringLiteral("حذف سند حسابداری"), QString(), [this] { DeleteGuard(); }, true, true);
  add(QStringLiteral("پیش نمایش سند"), "Ctrl+P", [this] { PrintCommand(); }, false, true);
  add(QStringLiteral("سند بعدی"), "PgUp", [this] { NextDocument(); }, false, true);
  add(QStringLiteral("سند قبلی"), "PgDn", [this] { PriorDocument(); }, false, true);
  // Insert, Delete and Enter are the grid's own keys (gridKey): they walk its line entry
  add(QStringLiteral("اضافه کردن آرتیکل"), "Insert", [this] { AddLine(); }, true, false);
  add(QStringLiteral("حذف آرتیکل"), "Delete", [this] { DeleteLineCommand(); }, true, false);
  add(QStringLiteral("نمایش چکهای سند"), "F6", [this] { m_doc->ShowCheclList(); }, false, false);
  add(QStringLiteral("نمایش فاکتور سند حسابداری"), "F2", [this] { m_doc->Show_Factor(); }, false, false);
  QMenu* special = m_menu->addMenu(QStringLiteral("امکانات ویژه"));
  // These commands get a real key bound to the grid. show() puts the action in the main menu as
  // well, so it is taken out again and moved to the submenu; the call is still needed for the
  // caption, the tool bar and the editOnly list.
  auto addSpecial = [&](const char* name, const QString& text, const QString& keys, std::function<void()> fn,
                        bool tool = false) {
    QAction* a = KeyboardNav::addRowCommand(DBGridDoc, QLatin1String(name), text,
                                            {QKeySequence(keys, QKeySequence::PortableText)}, std::move(fn));
    show(a, text, keys, true, tool);
    m_menu->removeAction(a);
    special->addAction(a);
  };
  addSpecial("actPasteRows", QStringLiteral("چسباندن ردیف ها از اکسل"), "Ctrl+X", [this] { PasteFromSpreadsheet(); });
  addSpecial("actCopyArticle", QStringLiteral("کپی آرتیکل در حافظه"), "Ctrl+C",
             [this] { m_doc->CopyArticle(CurrentRow()); }, true);
  addSpecial("actPasteArticle", QStringLiteral("چسباندن آرتیکل از حافظه"), "Ctrl+V", [this] { m_doc->PasteArticle(); },
             true);
  addSpecial("actBalance", QStringLiteral("ثبت اختلـاف ستون بدهکار و بستانکار"), "Ctrl+Q", [this] { BalancingAmount(); });
  addSpecial("actSwap", QStringLiteral("جابجایی ستون بدهکار و بستانکار"), "Ctrl+T", [this] { SwapBedBes(); });
  addSpecial("actJoin", QStringLiteral("تلفیق آرتیکل های یکسان در یک ردیف"), "Ctrl+F10",
             [this] { m_doc->JoinSimillarAccounts(); });
  addSpecial("actSort", QStringLiteral("مرتب سازی آرتیکل ها بر اساس بدهکار و بستانکار"), "Alt+F10",
             [this] { m_doc->SortArticleBedBes(); });
  // takes the grid's Ctrl+Del, which deletes nothing here
  KeyboardNav::addRowCommand(DBGridDoc, QStringLiteral("dd"), QString(), {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, {});
  // The submenu's own entry is switched off with its commands, so a read-only voucher does not
  // open it.
  m_editOnly << special->menuAction();
  DBGridDoc->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGridDoc, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { m_menu->popup(DBGridDoc->viewport()->mapToGlobal(p)); });

  // textEdited fires for the user's typing but not for setText, so filling the boxes from the
  // document does not send the values back to it. The date takes part through its three separate
  // boxes, each of which needs the key filter as well.
  for (QLineEdit* e : {edSanadNum, edSanadComment, edSanadDate->edDay, edSanadDate->edMonth, edSanadDate->edYear}) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [this] { applyWidgetsToHeader(); });
  }
  connect(m_doc, &TDocument::headerChanged, this, [this] { HeaderToWidgets(); });
  connect(m_doc, &TDocument::editableChanged, this, [this](bool e) { setEditableUi(e); });
  connect(m_doc, &TDocument::linesRewritten, this, [this] { ToRowSelection(); });
  // A reset leaves the grid without a current cell, and rowChanged then clears the account names
  // and the balance of the line shown before.
  connect(m_lines, &QAbstractItemModel::modelReset, this, [this] { rowChanged(); });
  // amounts of any size show whole; the name column gives up the room
  const auto fitAmounts = [this] { FormStyle::widenColumnsToContents(DBGridDoc, {C::cBed, C::cBes}); };
  connect(m_lines, &QAbstractItemModel::modelReset, this, fitAmounts);
  connect(m_lines, &TDocLinesModel::linesChanged, this, fitAmounts);
  // the clicked cell takes what is typed next, as in every grid
  connect(DBGridDoc, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { PickCell(i); });
  connect(DBGridDoc->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            // The comparisons use the position before the move, so m_lastColumn and m_lastRow are
            // updated last. Leaving a column drops the typed amount buffer, and a fresh cell means
            // that the first digit replaces the old code instead of extending it.
            if (cur.column() != m_lastColumn) leaveColumn();
            m_cellFresh = true;
            if (cur.row() != m_lastRow) rowChanged();
            m_lastColumn = cur.column();
            m_lastRow = cur.row();
          });
}

// The flag lives in a shared object that may be gone at shutdown, hence the test. It is cleared
// here as well as in ReleaseLines, for a window destroyed without passing through closeEvent.
TfrmDocument_Detail::~TfrmDocument_Detail() {
  if (Main_MethodsOBJ) Main_MethodsOBJ->bShowingDocumentForm = false;
}

void TfrmDocument_Detail::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (Main_MethodsOBJ) Main_MethodsOBJ->bShowingDocumentForm = true;
  bEditSanadForced = false;
}

void TfrmDocument_Detail::closeEvent(QCloseEvent* e) {
  // Esc, the title bar's button or the program's end: asked first when
  // something typed is unsaved
  ToRowSelection();
  applyWidgetsToHeader();
  // The blank line is dropped and the header read back before the question, so that the answer
  // rests on what the boxes hold now. A refusal ignores the event and the window stays open with
  // its lines.
  if (!m_doc->ConfirmLeaveWindow()) {
    e->ignore();
    return;
  }
  ReleaseLines();
  e->accept();
}

void TfrmDocument_Detail::ReleaseLines() {
  if (Main_MethodsOBJ) Main_MethodsOBJ->bShowingDocumentForm = false;
  // A loaded voucher's unsaved changes go; a new voucher's lines stay for next time.
  if (m_doc->DocMode == dEditMode) m_doc->Clear_DocMemory();
}

void TfrmDocument_Detail::HeaderToWidgets() {
  // Stops nested calls: filling a box can raise signals that lead back here or into
  // applyWidgetsToHeader, which would then copy a half-filled header into the document.
  if (m_updating) return;
  m_updating = true;
  const TDocHeader& h = m_doc->Header;
  // Written only on a difference, because setText moves the caret and clears the modified mark
  // that NumberBoxExit depends on.
  if (edSanadNum->text() != h.sNumber) edSanadNum->setText(h.sNumber);
  edSanadNum->setEnabled(h.bNumberEnabled && m_doc->ViewDocMode == vEditableMode);
  const QString date = h.sDate.trimmed();
  // Only a ten-character text with slashes at positions 4 and 7 goes to the box: "1402/05/07" is
  // set, "1402/5/7" clears it.
  if (edSanadDate->GetDateValue() != date) {
    // a date stored in another shape (older data) shows as an empty box, without a message
    if (date.size() == 10 && date.at(4) == QLatin1Char('/') && date.at(7) == QLatin1Char('/'))
      edSanadDate->SetDateValue(date);
    else
      edSanadDate->ClearAll();
  }
  if (edSanadComment->text() != h.sComment) edSanadComment->setText(h.sComment);
  edKind->setText(h.sKindName);
  edTaraz->setText(h.sTarazName);
  edSumBed->setText(TGUI::ConvertTextToComma(h.sSumBed));
  edSumBes->setText(TGUI::ConvertTextToComma(h.sSumBes));
  edDiff->setText(h.sDiff);
  edUserReg->setText(h.sUserReg);
  edUserEdit->setText(h.sUserEdit);
  edDateReg->setText(h.sDateReg);
  edDateEdit->setText(h.sDateEdit);
  m_updating = false;
}

// The way back from the boxes to the document. It runs at each edit and again before saving or
// leaving, so the document does not depend on a signal having come for the last change.
void TfrmDocument_Detail::applyWidgetsToHeader() {
  if (m_updating) return;
  m_doc->Header.sNumber = edSanadNum->text();
  m_doc->Header.sDate = edSanadDate->GetDateValue();
  m_doc->Header.sComment = edSanadComment->text();
}

void TfrmDocument_Detail::setEditableUi(bool editable) {
  // Line entry ends before the state changes, so a blank line or a half-shown amount is not left
  // behind in a grid that has become read-only.
  ToRowSelection();
  for (QAction* a : m_editOnly) a->setEnabled(editable);
  // Being editable is not enough for the number box; the header must allow its number to be
  // changed too, the same rule as in HeaderToWidgets.
  edSanadNum->setEnabled(editable && m_doc->Header.bNumberEnabled);
  edSanadDate->SetEnabled_ORG(editable);
  edSanadComment->setEnabled(editable);
  DBGridDoc->setStyleSheet(editable ? QStringLiteral("QTableView { background: #ECE9D8; }")
                                    : QStringLiteral("QTableView { background: palette(button); }"));
}

// Gives the name for a cost-centre code, or an empty string for blank, "0" or unknown codes. Blank
// and "0" return before the table is read. costStep uses any other text to force the reading,
// after which m_costNames shows whether there are centres at all.
QString TfrmDocument_Detail::costName(const QString& code) {
  const QString c = code.trimmed();
  if (c.isEmpty() || c == QLatin1String("0")) return QString();
  // A separate flag is needed because an empty map is a valid result; testing the map would repeat
  // the query for each painted line in a company without cost centres.
  if (!m_costNamesRead) {
    // read once per window: a centre added meanwhile shows in the next window
    m_costNamesRead = true;
    TADOQuery q;
    m_doc->dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT Code, CName FROM tbl_CostCenter"),
                                        m_doc->dm().MainADOConnection);
    for (q.First(); !q.Eof(); q.Next())
      m_costNames.insert(q.FieldByName(QStringLiteral("Code")).AsString().trimmed(),
                         q.FieldByName(QStringLiteral("CName")).AsString().trimmed());
  }
  return m_costNames.value(c);
}

int TfrmDocument_Detail::CurrentRow() const { return DBGridDoc->currentIndex().row(); }
int TfrmDocument_Detail::CurrentColumn() const { return DBGridDoc->currentIndex().column(); }

void TfrmDocument_Detail::SelectRow(int row) {
  if (row < 0 || row >= m_lines->rowCount()) return;
  // The column is kept, so moving between lines stays in the same column; with no current cell the
  // Kol column is taken.
  const int col = CurrentColumn() < 0 ? C::cKol : CurrentColumn();
  DBGridDoc->setCurrentIndex(m_lines->index(row, col));
}

void TfrmDocument_Detail::SelectColumn(int column) {
  int row = CurrentRow();
  // With no current cell the first line is used. On an empty table the next test returns, since
  // row 0 does not exist.
  if (row < 0) row = 0;
  if (row >= m_lines->rowCount()) return;
  DBGridDoc->setCurrentIndex(m_lines->index(row, column));
}

void TfrmDocument_Detail::ToRowSelection() {
  // A line being typed that holds nothing is dropped, as a cancelled insert.
  const int row = CurrentRow();
  // Only the last line can be dropped: a line emptied in the middle stays, as does one that has a
  // comment but nothing else. The test needs bLineEntry as it was, so the mark is cleared
  // afterwards.
  if (bLineEntry && row >= 0 && row < m_lines->rowCount() && row == m_lines->rowCount() - 1 &&
      TDocLinesModel::IsBlank(m_lines->Line(row)) && m_lines->Line(row).Comment.isEmpty())
    m_lines->DeleteLine(row);
  bLineEntry = false;
  m_cellPicked = false;
  leaveColumn();
  DBGridDoc->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Turns a click into either a picked cell or a whole selected line. Only code and amount cells of
// an editable voucher can be picked; on the others the line is selected.
void TfrmDocument_Detail::PickCell(const QModelIndex& index) {
  // This can delete the blank last line, perhaps the one clicked, so the index is checked against
  // the row count only afterwards.
  if (bLineEntry) ToRowSelection();
  const bool onLine = index.isValid() && index.row() < m_lines->rowCount();
  const QString field = onLine ? C::FieldOfColumn(index.column()) : QString();
  m_cellPicked = onLine && m_doc->ViewDocMode == vEditableMode &&
                 (C::IsCodeField(field) || C::IsAmountField(field));
  DBGridDoc->setSelectionBehavior(m_cellPicked ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  if (!onLine) return;
  // On a click the cell is already current, so no row change follows here; one would reach
  // rowChanged and take back the pick just set.
  DBGridDoc->setCurrentIndex(index);
  DBGridDoc->selectionModel()->select(index, m_cellPicked ? QItemSelectionModel::ClearAndSelect
                                                          : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Returns -1 unless a click picked a cell and no line is being typed, so callers can test for a
// negative value alone.
int TfrmDocument_Detail::PickedColumn() const {
  if (!m_cellPicked || bLineEntry || CurrentRow() < 0) return -1;
  return CurrentColumn();
}

void TfrmDocument_Detail::beginLineEntry(int column) {
  bLineEntry = true;
  m_cellPicked = false;
  DBGridDoc->setSelectionBehavior(QAbstractItemView::SelectItems);
  // An empty table has no cell to start on. AddLine appends the first line and begins on Kol,
  // whatever column was asked for.
  if (m_lines->rowCount() == 0) {
    AddLine();
    return;
  }
  // Choosing the cell that is already current raises no signal, so the buffer and the fresh mark
  // are reset by hand below instead of by the currentChanged handler.
  SelectColumn(column);
  // the cell is typed over from its first key
  leaveColumn();
  m_cellFresh = true;
}

void TfrmDocument_Detail::rowChanged() {
  // another line by the keys: the line is selected whole again (a click picks its cell after this)
  if (m_cellPicked && !bLineEntry) {
    m_cellPicked = false;
    DBGridDoc->setSelectionBehavior(QAbstractItemView::SelectRows);
  }
  // nothing of another line, another voucher or from before a save stays in sight
  lblKol->clear();
  lblMoeen->clear();
  lblTaf1->clear();
  edMande->clear();
  lblMandeType->clear();
  const int row = CurrentRow();
  // The boxes are cleared before this return, so an empty table, a row out of range or an absent
  // lookup object leaves them blank.
  if (row < 0 || row >= m_lines->rowCount() || !Main_MethodsOBJ) return;
  const TDocLine& l = m_lines->Line(row);
  const QString k = l.Kol.toString(), m = l.Moeen.toString(), t1 = l.FirstTaf.toString(), t2 = l.SecondTaf.toString();
  // The names are set one by one, so a code that cannot be converted keeps those found before it
  // and leaves the rest blank.
  try {
    lblKol->setText(QStringLiteral("حساب کل : ") + Main_MethodsOBJ->GetHesabKol_Name(k));
    lblMoeen->setText(QStringLiteral("حساب معین : ") + Main_MethodsOBJ->GetHesabMoeen_Name(k, m));
    lblTaf1->setText(QStringLiteral("حساب تفصیلی اول : ") + Main_MethodsOBJ->GetHesabTafsili_Name(k, m, t1));
    const Money mande = Main_MethodsOBJ->GET_HesabMande(k, m, t1, t2);
    // The amount is shown without its sign; the type label and its colour carry the direction, so
    // the two have to be set together.
    edMande->setText(TGUI::ConvertTextToComma(mande.abs().toString()));
    lblMandeType->setText(TMainMethods::Get_MandeType(mande));
    QPalette p = lblMandeType->palette();
    p.setColor(QPalette::WindowText, TMainMethods::Get_MandeColor(mande));
    lblMandeType->setPalette(p);
  } catch (const EConvertError&) {
    // a half-typed code has no names yet
  }
}

// ------------------------------------------------------------------ keys

bool TfrmDocument_Detail::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (KeyboardNav::textBoxKeeps(o, k)) return QWidget::eventFilter(o, e);
    // the date box says what it has to say before a command takes its date
    if (edSanadDate->TakesCommand(o, e)) return true;
    if (commandKey(k)) return true;
    if (o == DBGridDoc && gridKey(k)) return true;
    if (o == edSanadNum && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      // a number typed is loaded; the voucher's own is not started again
      if (edSanadNum->isModified()) NumberBoxExit();
      edSanadDate->SetFocus();
      return true;
    }
    // Enter walks the date's parts; only the one leaving its last part goes on
    if (edSanadDate->TakesEnter(o, e)) return false;
    if ((o == edSanadDate->edDay || o == edSanadDate->edMonth || o == edSanadDate->edYear) &&
        (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      edSanadComment->setFocus();
      return true;
    }
    if (o == edSanadComment && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      DBGridDoc->setFocus();
      // Enter in the last header box leads into the grid. An editable voucher without lines gets
      // its first one at once; otherwise the Kol cell of the current line is selected.
      if (m_lines->rowCount() == 0 && m_doc->ViewDocMode == vEditableMode) AddLine();
      else SelectColumn(C::cKol);
      return true;
    }
  } else if (e->type() == QEvent::FocusOut && o == edSanadNum) {
    // A message box or menu taking the focus is not leaving the box: the save's
    // own messages would otherwise check the number being saved.
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && edSanadNum->isEnabled() &&
        edSanadNum->isModified())
      NumberBoxExit();
  }
  return QWidget::eventFilter(o, e);
}

bool TfrmDocument_Detail::commandKey(QKeyEvent* k) {
  // The keypad flag is masked off, so Enter and the paging keys of the number pad count as plain
  // keys. The comparison with Ctrl is exact: Ctrl+Shift+S is not a save.
  const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  const bool ctrl = mods == Qt::ControlModifier;
  const bool editable = m_doc->ViewDocMode == vEditableMode;
  const int key = k->key();
  if (ctrl) {
    switch (key) {
      // The key is used up even when the voucher is read-only, so it does not reach the grid or a
      // text box as something else.
      case Qt::Key_S: if (editable) SaveCommand(); return true;
      case Qt::Key_N: NewCommand(); return true;
      case Qt::Key_Return: case Qt::Key_Enter: EditToggle(); return true;
      case Qt::Key_P: PrintCommand(); return true;
      case Qt::Key_E: ForcedEdit(); return true;
      default: break;
    }
  }
  if (mods == Qt::NoModifier || mods == Qt::KeypadModifier) {
    switch (key) {
      // PgUp goes to the higher number and PgDn to the lower, as the captions in the menu say.
      case Qt::Key_PageUp: NextDocument(); return true;
      case Qt::Key_PageDown: PriorDocument(); return true;
      case Qt::Key_F6: m_doc->ShowCheclList(); return true;
      case Qt::Key_F2: m_doc->Show_Factor(); return true;
      default: break;
    }
  }
  return false;
}

// Returns true when the key was used. Keys with Ctrl, Alt or Shift are refused at the start and
// stay free for the row commands bound to the grid.
bool TfrmDocument_Detail::gridKey(QKeyEvent* k) {
  const int key = k->key();
  const bool editable = m_doc->ViewDocMode == vEditableMode;
  const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (mods != Qt::NoModifier) return false;
  // Esc works in two steps: the first leaves line entry, the next closes the window. It stands
  // before the editable test, so a read-only voucher can be closed with it too.
  if (key == Qt::Key_Escape) {
    if (bLineEntry) ToRowSelection();
    else close();
    return true;
  }
  if (!editable) return false;
  if (key == Qt::Key_Insert) { AddLine(); return true; }
  // While a line is being typed Delete does not remove it; Esc ends the entry first.
  if (key == Qt::Key_Delete && !bLineEntry) { DeleteLineCommand(); return true; }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (!bLineEntry) {
      // on a clicked cell the entry begins there, otherwise on the Kol column
      const int picked = PickedColumn();
      beginLineEntry(picked >= 0 ? picked : int(C::cKol));
      return true;
    }
    enterStep();
    return true;
  }
  if (!bLineEntry) {
    // typing into a clicked cell begins the line's entry on it with that key
    const QString t = k->text();
    // The key that starts the entry is not lost: the code runs on below with it. On a clicked code
    // 1203 the digit 7 gives 7, while Backspace gives 120; on an amount cell Backspace empties the
    // amount.
    const bool typing = (t.size() == 1 && t.at(0).isDigit()) || key == Qt::Key_Backspace;
    if (PickedColumn() < 0 || !typing) return false;
    beginLineEntry(PickedColumn());
  }
  const QString field = C::FieldOfColumn(CurrentColumn());
  if (C::IsAmountField(field)) {
    amountKey(k);
    return true;
  }
  // Left and Right are swallowed in the code and name columns, so during entry the cursor does not
  // skip the checks that Enter makes.
  if ((key == Qt::Key_Left || key == Qt::Key_Right) &&
      (C::IsCodeField(field) || field == QLatin1String("HesabName")))
    return true;
  if (C::IsCodeField(field)) {
    const QString t = k->text();
    const int row = CurrentRow();
    if (row < 0) return true;
    QString cur = m_lines->Field(row, field).toString();
    if (key == Qt::Key_Backspace) {
      cur.chop(1);
    } else if (t.size() == 1 && t.at(0).isDigit()) {
      const QChar d = QChar('0' + t.at(0).digitValue());  // Persian digits count too
      // With 12 in a fresh cell the digit 5 gives 5, and a following 3 gives 53. Without the fresh
      // mark the first digit would give 125.
      cur = m_cellFresh ? QString(d) : cur + d;
    } else {
      return false;
    }
    m_cellFresh = false;
    writeCode(field, cur);
    return true;
  }
  return false;
}

void TfrmDocument_Detail::writeCode(const QString& field, const QString& text) {
  // An emptied code is stored as a null value rather than an empty text; enterStep reads both as
  // not filled in.
  m_lines->SetField(CurrentRow(), field, text.isEmpty() ? QVariant() : QVariant(text));
}

// Builds the amount in sKey and writes it to the line at each key, so no separate commit is
// needed. The buffer starts empty in a cell, so the first digit replaces the old amount. Typing 1,
// 2 and Space gives 12000.
void TfrmDocument_Detail::amountKey(QKeyEvent* k) {
  const int key = k->key();
  const QString t = k->text();
  const int row = CurrentRow();
  const QString field = C::FieldOfColumn(CurrentColumn());
  // The sign keys are ignored and leave the buffer alone, so typing cannot produce a negative
  // amount or break off one half typed.
  if (key == Qt::Key_Plus || key == Qt::Key_Minus) return;
  bool amountKey = true;
  if (t.size() == 1 && t.at(0).isDigit()) {
    sKey += QChar('0' + t.at(0).digitValue());
  } else if (key == Qt::Key_Backspace) {
    sKey.chop(1);
  } else if (key == Qt::Key_Space) {
    // The three zeros need a digit before them; otherwise the buffer would hold an amount of
    // leading zeros.
    if (!sKey.isEmpty()) sKey += QStringLiteral("000");
  } else {
    amountKey = false;
  }
  // Another key ends the typing but keeps the amount already written to the line. The next digit
  // then starts a new amount.
  if (!amountKey) {
    Edit1->hide();
    sKey.clear();
    return;
  }
  if (row >= 0) m_lines->SetField(row, field, sKey.isEmpty() ? QVariant() : QVariant(sKey));
  const QRect cell = DBGridDoc->visualRect(DBGridDoc->currentIndex());
  Edit1->setGeometry(cell);
  Edit1->setStyleSheet(field == QLatin1String("Bed") ? QStringLiteral("color: blue;") : QStringLiteral("color: red;"));
  Edit1->setText(TGUI::ConvertTextToComma(sKey));
  Edit1->show();
}

// Drops the overlay and the buffer only; the amount itself is in the model already. Without this
// the next amount cell would go on from the digits of the last one.
void TfrmDocument_Detail::leaveColumn() {
  Edit1->hide();
  Edit1->clear();
  sKey.clear();
}

// Copies the current line's codes into members, which the lookups and checks read instead of the
// model. It has to run again after each change to the codes, or they work on old values. A valid
// current row is required.
void TfrmDocument_Detail::readCodes() {
  const int row = CurrentRow();
  sKol = m_lines->Field(row, "Kol").toString();
  sMoeen = m_lines->Field(row, "Moeen").toString();
  sTaf1 = m_lines->Field(row, "FirstTaf").toString();
  sTaf2 = m_lines->Field(row, "SecondTaf").toString();
  sCostCode = m_lines->Field(row, "CostCode").toString();
}

bool TfrmDocument_Detail::lookup(TDocLookupScope scope, int row) {
  TPickedHesab p;
  if (!AccountLookup || !AccountLookup(scope, sKol, sMoeen, sTaf1, p)) return false;
  // A choice brings all four codes and the name together, so the steps between are skipped and
  // entry goes on at the cost centre. Returning false tells enterStep to carry on with the typed
  // code.
  m_lines->SetFields(row, {{"Kol", p.sKol}, {"Moeen", p.sMoeen}, {"FirstTaf", p.sTaf1}, {"SecondTaf", p.sTaf2},
                           {"HesabName", p.sName}});
  readCodes();
  SelectColumn(C::cCostCode);
  return true;
}

// One Enter during line entry. A code column left blank or at 0 opens the lookup for its level; if
// nothing is chosen there, or a code was typed, the step moves on and checkHesab judges the code.
void TfrmDocument_Detail::enterStep() {
  const int row = CurrentRow();
  if (row < 0) return;
  readCodes();
  switch (CurrentColumn()) {
    case C::cKol:
      if (zeroOrEmpty(sKol) && lookup(lsTotal, row)) return;
      // The cursor moves before the check, because checkHesab may move it again: back to this
      // column for an unknown code, or past the columns that do not apply. Moving afterwards would
      // undo that.
      SelectColumn(C::cMoeen);
      checkHesab(0);
      return;
    case C::cMoeen:
      if (zeroOrEmpty(sMoeen) && lookup(lsKol, row)) return;
      SelectColumn(C::cFirstTaf);
      checkHesab(1);
      return;
    case C::cFirstTaf:
      if (zeroOrEmpty(sTaf1) && lookup(lsMoeen, row)) return;
      SelectColumn(C::cSecondTaf);
      checkHesab(2);
      return;
    case C::cSecondTaf:
      if (zeroOrEmpty(sTaf2) && lookup(lsTafsili, row)) return;
      SelectColumn(C::cCostCode);
      checkHesab(3);
      return;
    case C::cCostCode:
      costStep();
      return;
    case C::cBed:
    case C::cBes:
      closeLineStep();
      return;
    default:
      // Columns that are not part of the entry, such as the account name, lead back to its start.
      SelectColumn(C::cKol);
  }
}

// Checks the code of one level, 0 for Kol to 3 for SecondTaf, against the accounts. An unknown
// code is reported, emptied and selected again. From level 1 on, an account without children ends
// the code entry early, with the account's name filled in.
void TfrmDocument_Detail::checkHesab(int level) {
  if (!Main_MethodsOBJ) return;
  // The row is taken once; fail and the writes below change the column but stay on this line.
  const int row = CurrentRow();
  auto fail = [&](const QString& msg, const char* field, int column) {
    MessageService::alarm(msg, ErrorMsg);
    m_lines->SetField(row, QString::fromLatin1(field), QVariant());
    SelectColumn(column);
  };
  auto name = [&](const QString& k, const QString& m, const QString& t1, const QString& t2) {
    return Main_MethodsOBJ->GetHesab_Name(k, m, t1, t2);
  };
  try {
    switch (level) {
      case 0:
        if (!Main_MethodsOBJ->CheckHesabExist(lKol, sKol, sMoeen, sTaf1, sTaf2))
          fail(QStringLiteral("این حساب کل وجو ندارد"), "Kol", C::cKol);
        break;
      case 1:
        if (!Main_MethodsOBJ->CheckHesabExist(lMoeen, sKol, sMoeen, sTaf1, sTaf2)) {
          fail(QStringLiteral("این حساب معین وجود ندارد"), "Moeen", C::cMoeen);
        } else if (!Main_MethodsOBJ->HaveChild_Hesab(lMoeen, sKol, sMoeen, sTaf1)) {
          // With Moeen 12 having no children, both lower codes become 0 and the cursor goes from
          // FirstTaf straight to the cost centre, so the user is not asked for levels that do not
          // exist.
          m_lines->SetFields(row, {{"FirstTaf", "0"}, {"SecondTaf", "0"}, {"HesabName", name(sKol, sMoeen, "0", "0")}});
          SelectColumn(C::cCostCode);
        }
        break;
      case 2:
        if (!Main_MethodsOBJ->CheckHesabExist(lTafsili1, sKol, sMoeen, sTaf1, sTaf2)) {
          fail(QStringLiteral("این حساب تفصیلی 1 وجود ندارد"), "FirstTaf", C::cFirstTaf);
        } else if (!Main_MethodsOBJ->HaveChild_Hesab(lTafsili1, sKol, sMoeen, sTaf1)) {
          m_lines->SetFields(row, {{"SecondTaf", "0"}, {"HesabName", name(sKol, sMoeen, sTaf1, "0")}});
          SelectColumn(C::cCostCode);
        }
        break;
      case 3:
        if (!Main_MethodsOBJ->CheckHesabExist(lTafsili2, sKol, sMoeen, sTaf1, sTaf2)) {
          fail(QStringLiteral("این حساب تفصیلی 2 وجود ندارد"), "SecondTaf", C::cSecondTaf);
        } else {
          m_lines->SetField(row, "HesabName", name(sKol, sMoeen, sTaf1, sTaf2));
          SelectColumn(C::cCostCode);
        }
        break;
    }
  } catch (const EConvertError& e) {
    // A code that is no number ends in a message. The field keeps its text and the cursor stays
    // where enterStep moved it.
    MessageService::alarm(e.message(), ErrorMsg);
  }
  // The members are read again, since the checks above may have emptied a code or set lower ones
  // to 0.
  readCodes();
}

// A typed cost centre is checked; an unknown one is emptied and the cursor stays for another try.
// A blank one opens the search only if there are centres: the call with "-" just makes costName
// read the table, so that m_costNames can be tested. Cancelling the search leaves the code as it
// is and goes on to Bed.
void TfrmDocument_Detail::costStep() {
  const int row = CurrentRow();
  readCodes();
  if (!zeroOrEmpty(sCostCode)) {
    if (Main_MethodsOBJ && !Main_MethodsOBJ->CheckCostExist(sCostCode)) {
      MessageService::alarm(QStringLiteral("این مرکز هزینه وجود ندارد"), ErrorMsg);
      m_lines->SetField(row, "CostCode", QVariant());
      return;
    }
    SelectColumn(C::cBed);
    return;
  }
  // a company without cost centres is not asked for one on every line
  costName(QStringLiteral("-"));
  QString code;
  if (!m_costNames.isEmpty() && CostLookup && CostLookup(this, code) && !code.isEmpty())
    m_lines->SetField(row, "CostCode", code);
  SelectColumn(C::cBed);
}

// Enter on an amount. A filled side sets the other to 0, asks for the comment and goes to the next
// line: 500 in Bed makes Bes 0. An empty side only moves to the other one, so Enter keeps changing
// between the two until an amount is there.
void TfrmDocument_Detail::closeLineStep() {
  const int row = CurrentRow();
  const bool onBed = CurrentColumn() == C::cBed;
  const QString here = m_lines->Field(row, onBed ? "Bed" : "Bes").toString();
  if (zeroOrEmpty(here)) {
    SelectColumn(onBed ? C::cBes : C::cBed);
    return;
  }
  m_lines->SetField(row, onBed ? "Bes" : "Bed", "0");
  QString comment = m_lines->Line(row).Comment;
  // A cancelled comment leaves the old one in place, and the entry still goes on to the next line.
  if (CommentDialog && CommentDialog(this, m_lines->Line(row).ID, comment)) m_lines->SetField(row, "Comment", comment);
  // After the last line a new blank one is added and entry continues on it. If nothing is typed
  // there, ToRowSelection removes it again.
  if (row == m_lines->rowCount() - 1) {
    const int r = m_lines->AppendLine();
    DBGridDoc->setCurrentIndex(m_lines->index(r, C::cKol));
  } else {
    DBGridDoc->setCurrentIndex(m_lines->index(row + 1, C::cKol));
  }
}

// ------------------------------------------------------------------ commands

void TfrmDocument_Detail::SaveCommand() {
  if (m_doc->ViewDocMode != vEditableMode) return;
  // the date box is asked first, whichever way the save started
  if (CommandGate::Holds(this)) return;
  ToRowSelection();
  applyWidgetsToHeader();
  // The save takes the number as typed: no exit check runs for a number saved.
  // A refused save leaves the box as it was.
  const bool retyped = edSanadNum->isModified();
  edSanadNum->setModified(false);
  if (!m_doc->Save_Document(edSanadNum->text(), edSanadDate->GetDateValue(), edSanadComment->text()) && retyped)
    edSanadNum->setModified(true);
}

// Brings the document up to date and then asks about unsaved changes. False means stay, and
// callers return before they clear or load anything. linesGo tells the question whether the lines
// are about to be replaced.
bool TfrmDocument_Detail::confirmLeave(bool linesGo) {
  ToRowSelection();
  applyWidgetsToHeader();
  return m_doc->ConfirmDiscard(linesGo);
}

void TfrmDocument_Detail::NewCommand() {
  if (!confirmLeave()) return;
  m_doc->NewDocument(true);
}

void TfrmDocument_Detail::EditToggle() {
  // A voucher that is not in edit mode has nothing to switch, so the key does nothing.
  if (m_doc->DocMode != dEditMode) return;
  if (!m_doc->bCAN_Edit_Document) {
    MessageService::alarm(QStringLiteral("از این قسمت نمی توانید سند را اصلاح نمایید. ") + edKind->text() +
                              QStringLiteral(" را از قسمت مربوطه اصلاح کنید"),
                          WarrningMsg);
    // The warning is shown in either case; a forced edit only goes on after it.
    if (!bEditSanadForced) return;
  }
  if (m_doc->ViewDocMode == vEditableMode) {
    m_doc->MakeDocument_Editable(false);
  } else {
    m_doc->MakeDocument_Editable(true);
    DBGridDoc->setFocus();
  }
}

void TfrmDocument_Detail::ForcedEdit() {
  // This kind is refused before the flag is set, so forcing cannot get round it.
  if (m_doc->iSanadKind == 2) {
    MessageService::alarm(QStringLiteral("سند فاکتور تحت هیچ شرایطی قابل اصلاح نیست"), WarrningMsg);
    return;
  }
  // The flag covers this one call. It is taken back at once, so a later plain toggle is refused
  // again.
  bEditSanadForced = true;
  EditToggle();
  bEditSanadForced = false;
}

void TfrmDocument_Detail::DeleteGuard() {
  // Only a loaded voucher that may be edited here can be deleted; in the other cases the message
  // names its kind.
  if (m_doc->bCAN_Edit_Document && m_doc->DocMode == dEditMode) {
    m_doc->Delete_Document_Manulay(edSanadNum->text());
  } else {
    MessageService::alarm(QStringLiteral("از این قسمت نمی توانید سند را حذف نمایید ! ") + edKind->text() +
                              QStringLiteral(" را از قسمت مربوطه حذف نمایید"),
                          WarrningMsg);
  }
}

// Goes one number up, with the limit tested before the user is asked about unsaved changes. With 7
// in the box and 9 as the highest number, 8 is loaded. A box without a valid number counts as 0
// and leads to 1.
void TfrmDocument_Detail::NextDocument() {
  QString sMin = "1", sMax = "1";
  if (Main_MethodsOBJ) Main_MethodsOBJ->GET_MIN_MAX_Documnet_Number(sMin, sMax);
  const qlonglong n = edSanadNum->text().toLongLong() + 1;
  if (n > sMax.toLongLong()) {
    MessageService::alarm(QStringLiteral("به آخرین سند حسابداری رسیدین!"), InfoMsg);
    return;
  }
  if (!confirmLeave()) return;
  edSanadNum->setText(QString::number(n));
  // The old lines are cleared before the load, which is why confirmLeave has to come first.
  m_doc->Clear_DocMemory();
  m_doc->Fill_Document(QString::number(n));
}

// The mirror of NextDocument: from 7 it loads 6, and below the lowest number it only shows the
// message.
void TfrmDocument_Detail::PriorDocument() {
  QString sMin = "1", sMax = "1";
  if (Main_MethodsOBJ) Main_MethodsOBJ->GET_MIN_MAX_Documnet_Number(sMin, sMax);
  const qlonglong n = edSanadNum->text().toLongLong() - 1;
  if (n < sMin.toLongLong()) {
    MessageService::alarm(QStringLiteral("به اولین سند حسابداری رسیدین!"), InfoMsg);
    return;
  }
  if (!confirmLeave()) return;
  edSanadNum->setText(QString::number(n));
  m_doc->Clear_DocMemory();
  m_doc->Fill_Document(QString::number(n));
}

void TfrmDocument_Detail::NumberBoxExit() {
  // Cleared before anything else, because a question opened below moves the focus, and the focus
  // handler would start this method again for a box still marked as modified.
  edSanadNum->setModified(false);
  const QString n = edSanadNum->text().trimmed();
  if (n.isEmpty()) return;
  TADOQuery q;
  // Loading an existing number replaces the lines in the scratch table and the
  // header; a number without a voucher keeps the lines.
  m_doc->dm().MainADOFun.FillADOQuery(
      q, QStringLiteral("SELECT 1 FROM tbl_Document_Header WHERE Sanad_Num = :n AND YearCode = :y::integer"),
      m_doc->dm().MainADOConnection, {{"n", n.toLongLong()}, {"y", m_doc->dm().sFinancialYear_Code}});
  // A row found means that the load will replace the lines, and the question is told so. On a
  // refusal the typed number is given up for the one from GETMAX_SanadNum, and the header follows
  // the box.
  if (!confirmLeave(!q.IsEmpty())) {
    edSanadNum->setText(m_doc->GETMAX_SanadNum());
    applyWidgetsToHeader();
    return;
  }
  // asked above: what the lines held goes only as the user said
  m_doc->Fill_Document(n, true);
}

void TfrmDocument_Detail::AddLine() {
  if (m_doc->ViewDocMode != vEditableMode) return;
  // Set before the cell changes, so the signal handlers already see a line entry; rowChanged would
  // otherwise treat a picked cell as left and go back to whole-line selection.
  bLineEntry = true;
  DBGridDoc->setSelectionBehavior(QAbstractItemView::SelectItems);
  const int r = m_lines->AppendLine();
  DBGridDoc->setFocus();
  DBGridDoc->setCurrentIndex(m_lines->index(r, C::cKol));
}

void TfrmDocument_Detail::DeleteLineCommand() {
  const int row = CurrentRow();
  if (row < 0) return;
  // Without a yes the line stays. The row was read before the question and is the one deleted.
  if (!MessageService::askDestructive(QStringLiteral("از حذف آرتیکل اطمینان دارید ؟"))) return;
  m_lines->DeleteLine(row);
}

void TfrmDocument_Detail::BalancingAmount() {
  const int row = CurrentRow();
  if (row < 0) return;
  // Works only on a line with both amounts blank or 0, so an amount already typed is not
  // overwritten.
  if (!zeroOrEmpty(m_lines->Field(row, "Bed").toString()) || !zeroOrEmpty(m_lines->Field(row, "Bes").toString())) return;
  const Money diff = m_doc->CALC_SUM_BedBes();
  if (diff.isZero()) return;
  // A positive difference goes to Bes, a negative one to Bed without its sign: 300 gives Bed 0 and
  // Bes 300, -300 gives Bed 300 and Bes 0. A zero difference has returned above, so a balanced
  // voucher is not touched.
  if (diff > Money()) {
    m_lines->SetFields(row, {{"Bed", "0"}, {"Bes", diff.toString()}});
    SelectColumn(C::cBes);
  } else {
    m_lines->SetFields(row, {{"Bed", diff.abs().toString()}, {"Bes", "0"}});
  }
}

void TfrmDocument_Detail::SwapBedBes() {
  const int row = CurrentRow();
  if (row < 0) return;
  // Both values are read before either is written; writing one first would put the same amount on
  // both sides.
  const QVariant bed = m_lines->Field(row, "Bed"), bes = m_lines->Field(row, "Bes");
  m_lines->SetFields(row, {{"Bed", bes}, {"Bes", bed}});
}

void TfrmDocument_Detail::PrintCommand() {
  if (PrintDialog) PrintDialog(this, edSanadNum->text());
}

void TfrmDocument_Detail::PasteFromSpreadsheet() {
  // Line entry ends first, so a blank line being typed is not left among the pasted rows. An
  // exception from the paste is shown as a message instead of leaving the event handler.
  ToRowSelection();
  try {
    m_doc->PasteClipboardRowsToADOQuery(m_lines, true);
  } catch (const Exception& e) {
    MessageService::plain(QStringLiteral("خطا در قرار دادن دادهها: ") + e.message());
  }
}
