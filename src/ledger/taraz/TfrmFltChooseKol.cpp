/*
 * Gathers the general accounts that a printed trial balance covers and hands them to the
 * controller's ViewRpt. Accounts come from the grid, from a code range or all at once, and each
 * path ends in addKol, which keeps the code list lKolList and the visible lstKol in step. ADOQKol
 * feeds the grid and shrinks with the search, while ADOQKolAll keeps the whole table for ranges.
 * The caller sets alAccountKind and iKolCode_EnterFrom before the window opens, because FormShow
 * makes the first selection from them.
 */
#include "taraz/TfrmFltChooseKol.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/TextSearch.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "filter/TfrmSearchAccounts.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"

namespace {
// Used for the first load and again when the search box is emptied, so both show the same rows in
// the same order.
const QString kKolSql = QStringLiteral("SELECT Code, CName FROM tbl_Kol ORDER BY Code");
}

TfrmFltChooseKol::TfrmFltChooseKol(TTarazAzmayeshi* controller, QWidget* parent)
    : TfrmBaseDialog(parent), Controller(controller) {
  NotAnEntryDialog();  // a print's choices: nothing typed here is stored
  setWindowTitle(QStringLiteral("انتخاب حساب های کل"));
  btnOK->setText(QStringLiteral("تایید (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));

  pnlHeader = new QLabel(this);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18));
  Body()->addWidget(pnlHeader);

  auto* split = new QHBoxLayout;
  PageControl = new QTabWidget(this);

  // ---- single choice
  tabSingle = new QWidget(PageControl);
  auto* sl = new QVBoxLayout(tabSingle);
  DBGridKol = new TDBGrid(tabSingle);
  DBGridKol->SetDataSet(&ADOQKol);
  DBGridKol->SetColumns({TGridColumn{QStringLiteral("Code"), QStringLiteral("کد"), 80},
                         TGridColumn{QStringLiteral("CName"), QStringLiteral("نام حساب کل"), 260}});
  // Several rows can be marked at once; AddSingle adds them together.
  DBGridKol->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sl->addWidget(DBGridKol, 1);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel(QStringLiteral("جستجو:"), tabSingle));
  edSearch = new QLineEdit(tabSingle);
  searchRow->addWidget(edSearch, 1);
  btnAdd = new QPushButton(QStringLiteral("افزودن به لیست"), tabSingle);
  searchRow->addWidget(btnAdd);
  sl->addLayout(searchRow);
  PageControl->addTab(tabSingle, QStringLiteral("انتخاب تکی"));

  // ---- range
  tabRange = new QWidget(PageControl);
  auto* rl = new QGridLayout(tabRange);
  pnlSKol = new TTolvanePNLValue(tabRange);
  pnlEKol = new TTolvanePNLValue(tabRange);
  edSKolName = new QLineEdit(tabRange);
  edEKolName = new QLineEdit(tabRange);
  for (QLineEdit* e : {edSKolName, edEKolName}) {
    // The names come from pickRangeEnd only, so these boxes take neither typing nor focus.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  rl->addWidget(new QLabel(QStringLiteral("از کد کل:"), tabRange), 0, 0);
  rl->addWidget(pnlSKol, 0, 1);
  rl->addWidget(new QLabel(QStringLiteral(" نام حساب آغاز: "), tabRange), 1, 0);
  rl->addWidget(edSKolName, 1, 1);
  rl->addWidget(new QLabel(QStringLiteral(" تا کد کل:"), tabRange), 2, 0);
  rl->addWidget(pnlEKol, 2, 1);
  rl->addWidget(new QLabel(QStringLiteral(" نام حساب پایان:"), tabRange), 3, 0);
  rl->addWidget(edEKolName, 3, 1);
  btnAddRange = new QPushButton(QStringLiteral("افزودن بازه"), tabRange);
  rl->addWidget(btnAddRange, 4, 1);
  rl->setRowStretch(5, 1);
  PageControl->addTab(tabRange, QStringLiteral("از کد کل تا کد کل "));
  split->addWidget(PageControl, 1);

  // ---- the chosen list
  auto* listPanel = new QVBoxLayout;
  lblList = new QLabel(QStringLiteral("لیست حسابهای انتخاب شده"), this);
  listPanel->addWidget(lblList);
  lstKol = new QListWidget(this);
  lstKol->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listPanel->addWidget(lstKol, 1);
  auto* listButtons = new QHBoxLayout;
  btnAddAll = new QPushButton(QStringLiteral("افزودن همه"), this);
  btnErase = new QPushButton(QStringLiteral("حذف"), this);
  btnSort = new QPushButton(QStringLiteral("مرتب سازی"), this);
  // Qt makes push buttons in a dialog auto-default, and Enter could then click one of them.
  // Switching that off leaves Enter to the commands set up below.
  for (QPushButton* b : {btnAdd, btnAddRange, btnAddAll, btnErase, btnSort}) b->setAutoDefault(false);
  listButtons->addWidget(btnAddAll);
  listButtons->addWidget(btnErase);
  listButtons->addWidget(btnSort);
  listPanel->addLayout(listButtons);
  split->addLayout(listPanel, 1);
  Body()->addLayout(split, 1);

  chkWithoutZero = new QCheckBox(QStringLiteral("بدون حسابهایی با گردش عملیاتی صفر"), this);
  // On by default, and passed with each print as its own argument, independent of the filter's
  // check box.
  chkWithoutZero->setChecked(true);
  Body()->addWidget(chkWithoutZero);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->showMessage(
      QStringLiteral(" «لیست حسابهای انتخاب شده» بر اساس بازه ی مشخص شده برای کد و انتخاب تکی تشکیل می شود."));
  Body()->addWidget(StatusBar1);

  // ---- commands
  popDesign = KeyboardNav::addCommand(this, QStringLiteral("popDesign"), QStringLiteral("طراحی گزارش"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_D)}, Qt::WindowShortcut,
                                      [this] { Print(false); });
  popAddAllList = KeyboardNav::addRowCommand(lstKol, QStringLiteral("popAddAllList"), QStringLiteral("همه حسابهای کل"),
                                             {QKeySequence(Qt::Key_F1)}, [this] { AddAll(); });
  popErase = KeyboardNav::addRowCommand(lstKol, QStringLiteral("popErase"), QStringLiteral("حذف"),
                                        {QKeySequence(Qt::Key_Delete)}, [this] { EraseSelected(); });
  popSort = KeyboardNav::addRowCommand(lstKol, QStringLiteral("popSort"), QStringLiteral("مرتب سازی"),
                                       {QKeySequence(Qt::Key_F5)}, [this] { SortList(); });
  popSelectAllList = KeyboardNav::addRowCommand(lstKol, QStringLiteral("popSelectAllList"),
                                                QStringLiteral("انتخاب همه"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
                                                [this] { lstKol->selectAll(); });
  // Enter in the chosen list only moves to the OK button, so it takes a second key press to start
  // the report.
  KeyboardNav::addRowCommand(lstKol, QStringLiteral("popListEnter"), QString(),
                             {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, [this] { btnOK->setFocus(); });
  popAddToList = KeyboardNav::addRowCommand(
      DBGridKol, QStringLiteral("popAddToList"), QStringLiteral("افزودن به لیست"),
      {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)}, [this] { AddSingle(); });
  popSearch = KeyboardNav::addRowCommand(DBGridKol, QStringLiteral("popSearch"), QStringLiteral("جستجو"),
                                         {QKeySequence(Qt::Key_F3)}, [this] { edSearch->setFocus(); });
  popSelectAllGrid = KeyboardNav::addRowCommand(DBGridKol, QStringLiteral("popSelectAllGrid"),
                                                QStringLiteral("انتخاب همه"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
                                                [this] { DBGridKol->selectAll(); });
  // Enter in the search box adds from the grid, so an account can be found and added without
  // leaving the box.
  KeyboardNav::addCommand(edSearch, QStringLiteral("popSearchEnter"), QString(),
                          {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                          Qt::WidgetWithChildrenShortcut, [this] { AddSingle(); });
  KeyboardNav::linkSearchArrows(edSearch, DBGridKol);

  connect(btnAdd, &QPushButton::clicked, this, [this] { AddSingle(); });
  connect(DBGridKol, &QAbstractItemView::doubleClicked, this, [this] { AddSingle(); });
  connect(btnAddAll, &QPushButton::clicked, this, [this] { AddAll(); });
  connect(btnErase, &QPushButton::clicked, this, [this] { EraseSelected(); });
  connect(btnSort, &QPushButton::clicked, this, [this] { SortList(); });
  connect(btnAddRange, &QPushButton::clicked, this, [this] { AddRange(); });
  connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& t) { Search(t); });
  // The last argument is where the focus goes after a choice: from the start code to the end code,
  // and from there to the button that adds the range.
  connect(pnlSKol, &TTolvanePNLValue::OnClickSearchBtn, this,
          [this] { pickRangeEnd(pnlSKol, edSKolName, pnlEKol->edValue); });
  connect(pnlEKol, &TTolvanePNLValue::OnClickSearchBtn, this,
          [this] { pickRangeEnd(pnlEKol, edEKolName, btnAddRange); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
    // Index 0 is the single-choice tab because it was added first; a change in the order of the
    // tabs must be followed here.
    if (i == 0) DBGridKol->setFocus();
    else pnlSKol->edValue->setFocus();
  });
  connect(DBGridKol, &TDBGrid::TitleClick, this, [this](int c) {
    // An exception must not travel out of a slot through Qt's event loop, so a sort that fails
    // ends here without a message.
    try {
      DBGridKol->SortByTitle(c, MarkedColumn());
    } catch (...) {
    }
  });
}

// A function-local static: instances of this window share one value, and it lasts until the
// program ends.
int& TfrmFltChooseKol::MarkedColumn() {
  static int marked = 0;
  return marked;
}

void TfrmFltChooseKol::FormShow() {
  TfrmBaseDialog::FormShow();
  lKolList.clear();
  lstKol->clear();
  TDMMain& dm = Controller->dm();
  dm.MainADOFun.FillADOQuery(ADOQKol, kKolSql, dm.MainADOConnection);
  dm.MainADOFun.FillADOQuery(ADOQKolAll, kKolSql, dm.MainADOConnection);
  // Must follow the load and come before the selection below, since both Locate and AddAll work
  // through the grid.
  DBGridKol->RefreshData();
  // With a starting account and a level below Kol, only that account is selected, provided the
  // grid finds it: 12 with alMoeen selects 12 alone. A code of 0, or the level alKol, selects all
  // accounts.
  if (iKolCode_EnterFrom != 0 && alAccountKind != alKol) {
    if (DBGridKol->Locate(QStringLiteral("Code"), QString::number(iKolCode_EnterFrom))) {
      // The dataset is moved to the grid's record before the name is read from it.
      ADOQKol.SetRecNo(DBGridKol->CurrentRecord());
      addKol(iKolCode_EnterFrom, ADOQKol.FieldByName(QStringLiteral("CName")).AsString());
    }
  } else {
    AddAll();
  }
  PageControl->setCurrentIndex(0);
  // Comes after the tab is set, because a tab change moves the focus to the grid through the
  // currentChanged handler.
  lstKol->setFocus();
}

// A code already in the list is ignored, so overlapping ranges and repeated picks do no harm. The
// line is built as "12 - name", and CodeOfLine reads the code back from it, so the two formats
// must change together.
void TfrmFltChooseKol::addKol(int code, const QString& name) {
  if (lKolList.contains(code)) return;
  lKolList.append(code);
  lstKol->addItem(QString::number(code) + QStringLiteral(" - ") + name);
  selectLast();
}

void TfrmFltChooseKol::selectLast() {
  lstKol->clearSelection();
  if (lstKol->count() == 0) return;
  // ClearAndSelect leaves only the newest line marked, so a Delete right after adding removes that
  // line.
  lstKol->setCurrentRow(lstKol->count() - 1, QItemSelectionModel::ClearAndSelect);
}

// Replaces the list instead of extending it. While a search is active ADOQKol holds just the
// accounts found, so only those are taken; when the search found none, the list stays as it was.
void TfrmFltChooseKol::AddAll() {
  if (ADOQKol.IsEmpty()) return;
  lstKol->clear();
  lKolList.clear();
  // in the grid's order as it is shown
  for (int v = 0; v < DBGridKol->RowCount(); ++v) {
    // After a sort by title, a row's place in the grid need not be its place in the dataset, so
    // each view row is mapped to its record first.
    const int r = DBGridKol->Model()->datasetRow(v);
    ADOQKol.SetRecNo(r);
    addKol(int(ADOQKol.FieldByName(QStringLiteral("Code")).AsInteger()),
           ADOQKol.FieldByName(QStringLiteral("CName")).AsString());
  }
  selectLast();
  DBGridKol->GotoViewRow(0);
}

void TfrmFltChooseKol::AddSingle() {
  if (ADOQKol.IsEmpty()) return;
  QList<int> rows;
  const QModelIndexList sel = DBGridKol->selectionModel()->selectedRows();
  for (const QModelIndex& i : sel) rows << i.row();
  // The selection model promises no particular order, so sorting makes the accounts arrive from
  // top to bottom.
  std::sort(rows.begin(), rows.end());
  // Up to one marked row means the current row is added; with three marked rows, all three are.
  if (rows.size() <= 1) {
    // no rows marked besides the current one: the current row
    rows = {DBGridKol->CurrentViewRow()};
  }
  for (int v : rows) {
    const int r = DBGridKol->Model()->datasetRow(v);
    if (r < 0) continue;
    ADOQKol.SetRecNo(r);
    addKol(int(ADOQKol.FieldByName(QStringLiteral("Code")).AsInteger()),
           ADOQKol.FieldByName(QStringLiteral("CName")).AsString());
  }
  // The current row is noted before the marks are cleared and restored afterwards, so the user can
  // go on from the same place.
  const int keep = DBGridKol->CurrentViewRow();
  DBGridKol->clearSelection();
  if (keep >= 0) DBGridKol->GotoViewRow(keep);
}

void TfrmFltChooseKol::pickRangeEnd(TTolvanePNLValue* pnl, QLineEdit* nameBox, QWidget* next) {
  TfrmSearchAccounts search(this);
  search.FillGrid();
  search.resize(search.size() * 0.9);
  TGUI::ShowSearchForm(&search, pnl->edValue);
  if (!search.bResult) return;
  // The code and the shown text are set together because AddRange needs both: it tests the text
  // for blank but compares sCodeValue. A cancelled search has already returned, leaving the
  // earlier choice in place.
  pnl->sCodeValue = search.sKolCode;
  pnl->edValue->SetValue(search.sKolCode);
  nameBox->setText(search.sKolName);
  if (next) next->setFocus();
}

void TfrmFltChooseKol::AddRange() {
  const QString s = pnlSKol->edValue->text().trimmed(), e = pnlEKol->edValue->text().trimmed();
  if (s.isEmpty()) {
    MessageService::answerer().alarm(QStringLiteral("لطفا ابتدای بازه را مشخص کنید!"), ErrorMsg, false);
    pnlSKol->edValue->setFocus();
    return;
  }
  if (e.isEmpty()) {
    MessageService::answerer().alarm(QStringLiteral("لطفا انتهای بازه را مشخص کنید!"), ErrorMsg, false);
    pnlEKol->edValue->setFocus();
    return;
  }
  const qint64 from = pnlSKol->sCodeValue.toLongLong(), to = pnlEKol->sCodeValue.toLongLong();
  // Walks the full table and not the grid's dataset, so an active search does not narrow the
  // range.
  for (int r = 0; r < ADOQKolAll.RecordCount(); ++r) {
    ADOQKolAll.SetRecNo(r);
    const qint64 code = ADOQKolAll.FieldByName(QStringLiteral("Code")).AsInteger();
    // Both ends belong to the range: 10 to 12 adds 10, 11 and 12 where they exist. When the start
    // is larger than the end no code fits, and nothing is added.
    if (code >= from && code <= to)
      addKol(int(code), ADOQKolAll.FieldByName(QStringLiteral("CName")).AsString());
  }
  // Clears text and code together, so that the next range has to be picked afresh at both ends.
  for (TTolvanePNLValue* p : {pnlSKol, pnlEKol}) {
    p->edValue->SetValue(QString());
    p->sCodeValue = QStringLiteral("0");
  }
  edSKolName->clear();
  edEKolName->clear();
  lstKol->setFocus();
}

// Takes the text before the first hyphen, so "12 - name" gives "12" even when the name has hyphens
// of its own.
QString TfrmFltChooseKol::CodeOfLine(const QString& line) { return line.section(QLatin1Char('-'), 0, 0).trimmed(); }

void TfrmFltChooseKol::EraseSelected() {
  const QList<QListWidgetItem*> sel = lstKol->selectedItems();
  // The codes go first, while the lines they are read from still exist. takeItem then passes
  // ownership of each line to the caller, which is why it is deleted here.
  for (QListWidgetItem* it : sel) lKolList.removeAll(CodeOfLine(it->text()).toInt());
  for (QListWidgetItem* it : sel) delete lstKol->takeItem(lstKol->row(it));
}

// Reorders the visible lines only. lKolList keeps its order, which does not affect the report
// because the print query sorts by KolCode itself.
void TfrmFltChooseKol::SortList() { lstKol->sortItems(); }

// Runs on each change of the search text and refills the grid alone; the accounts already chosen
// and the full table behind ranges stay as they are.
void TfrmFltChooseKol::Search(const QString& text) {
  TDMMain& dm = Controller->dm();
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    dm.MainADOFun.FillADOQuery(ADOQKol, kKolSql, dm.MainADOConnection);
  } else {
    const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), t, QStringLiteral("pattern"));
    dm.MainADOFun.FillADOQuery(ADOQKol, QStringLiteral("SELECT Code, CName FROM tbl_Kol WHERE ") + c.sql +
                                            QStringLiteral(" ORDER BY Code"),
                               dm.MainADOConnection, c.params);
  }
  DBGridKol->RefreshData();
}

void TfrmFltChooseKol::Print(bool bPreView) {
  // The list may be empty here; ViewRpt answers that with a message.
  Controller->ViewRpt(alAccountKind, bPreView, lKolList, chkWithoutZero->isChecked());
}

// Shows the report and makes no call to close the dialog, so the list can be changed and shown
// again.
void TfrmFltChooseKol::btnOKClick() { Print(true); }
