/*
 * Turns the user's commands in a list window into calls on the entity and shows the resulting rows
 * from ADOQList. Add and edit open the entry panel and lock the grid; OK validates, saves through
 * the entity and reads the list again, while cancelling or closing asks before typed values are
 * dropped. OpenRows decides whether a list is read in pages and sets the SQL, values and end count
 * that MoreRows, readNextPage and readUpTo work from. Rereading starts from the first page and
 * then fills up to the number of rows held before.
 */
#include "entity/TfrmBaseEntity.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "entity/TBaseEntity.h"
#include "forms/CommandGate.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/WindowLook.h"
#include "gui/RefusalMessage.h"
#include "gui/TGUI.h"

namespace {
const QColor kBorder(0x9A, 0x9A, 0x9A);
}

// Without a parent the active window takes that role, so the dialog stays above it. m_entity is a
// plain pointer, so the entity must outlive the window.
TfrmBaseEntity::TfrmBaseEntity(TBaseEntity* owner, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), m_entity(owner) {
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("Segoe UI"), 12));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // tool bar
  ToolBar1 = new QToolBar(QStringLiteral("MainToolBar"), this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setFixedHeight(43);
  ToolBar1->setIconSize(QSize(32, 32));
  // The slot is called through a member pointer, which still dispatches virtually: a descendant's
  // popAddClick runs from the button as well.
  auto tool = [this](const char* name, QStyle::StandardPixmap pic, void (TfrmBaseEntity::*slot)()) {
    QAction* a = ToolBar1->addAction(style()->standardIcon(pic), QString());
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    return a;
  };
  btnAdd = tool("btnAdd", QStyle::SP_FileIcon, &TfrmBaseEntity::popAddClick);
  btnEdit = tool("btnEdit", QStyle::SP_FileDialogDetailedView, &TfrmBaseEntity::popEditClick);
  btnDelete = tool("btnDelete", QStyle::SP_TrashIcon, &TfrmBaseEntity::popDelClick);
  btnRefresh = tool("btnRefresh", QStyle::SP_BrowserReload, &TfrmBaseEntity::popRefreshClick);
  btnFind = tool("btnFind", QStyle::SP_FileDialogContentsView, &TfrmBaseEntity::popSearchClick);
  btnPrint = tool("btnPrint", QStyle::SP_FileDialogInfoView, &TfrmBaseEntity::popPrintpreviewClick);

  // header
  pnlHeader = new QLabel(QStringLiteral("متن نمونه هدر فرم"), this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(45);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 24, true));
  FormStyle::setBackground(pnlHeader, QColor(Qt::gray));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));

  // grid
  DBGridList = new TDBGrid(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setFrameShape(QFrame::NoFrame);
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  // The grid gets the address of a member, so later reads must fill or assign to ADOQList itself
  // rather than replace it with another object.
  DBGridList->SetDataSet(&ADOQList);
  DBGridList->SetRowColors(QColor(0xEF, 0xEF, 0xDE), QColor(0xFF, 0xFB, 0xF0));
  DBGridList->SetSelectedColors(QColor(0x2C, 0x9D, 0xF8), QColor(Qt::white));
  DBGridList->Model()->setCellStyler([this](int v, int d, int c, TCellStyle& st) {
    DBGridListDrawColumnCell(v, d, c, st);
  });
  // Two callbacks for the grid: whether rows may follow, and a read of the next ones. all becomes
  // -1, which readNextPage takes as every row left.
  DBGridList->Model()->setPageReader([this] { return MoreRows(); },
                                      [this](bool all) { return readNextPage(all ? -1 : kPageRows); });

  // entry panel
  pnlData = new QWidget(this);
  pnlData->setObjectName(QStringLiteral("pnlData"));
  FormStyle::setTopBorder(pnlData, kBorder);
  auto* dataLayout = new QVBoxLayout(pnlData);
  DataLayout = new QGridLayout;
  dataLayout->addLayout(DataLayout);
  btnOK = new QPushButton(QStringLiteral("ثبت (F2)"), pnlData);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(QStringLiteral("بازگشت"), pnlData);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* b : {btnOK, btnCancel}) {
    b->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
    b->setFixedSize(120, 44);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  dataLayout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

  // search footer
  pnlFooter = new QWidget(this);
  pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
  pnlFooter->setFixedHeight(45);
  FormStyle::setTopBorder(pnlFooter, kBorder);
  lblSearch = new QLabel(QStringLiteral(" جستجو:"), pnlFooter);
  edSearch = new TEditBox(pnlFooter);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  auto* footer = new QHBoxLayout(pnlFooter);
  footer->addWidget(lblSearch);
  footer->addWidget(edSearch);
  footer->addStretch(1);

  layout->addWidget(ToolBar1);
  layout->addWidget(pnlHeader);
  layout->addWidget(DBGridList, 1);
  layout->addWidget(pnlData);
  layout->addWidget(pnlFooter);

  // grid commands: their keys act in the grid, the search and entry boxes keep theirs
  PopGrid = new QMenu(this);
  // A command with inMenu false still answers to its keys; it is just missing from the context
  // menu.
  auto cmd = [&](const char* name, const QString& caption, QList<QKeySequence> keys, bool inMenu,
                 std::function<void()> f) {
    QAction* a = KeyboardNav::addRowCommand(DBGridList, QLatin1String(name), caption, keys, std::move(f));
    if (inMenu) PopGrid->addAction(a);
    return a;
  };
  popAdd = cmd("popAdd", QStringLiteral("ردیف جدید"), {Qt::Key_Insert}, true, [this] { popAddClick(); });
  // Qt tells the main Return key from the keypad's Enter, so both are bound.
  popEdit = cmd("popEdit", QStringLiteral("اصلاح ردیف"),
                {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, true,
                [this] { popEditClick(); });
  popDel = cmd("popDel", QStringLiteral("حذف ردیف"), {Qt::Key_Delete}, true, [this] { popDelClick(); });
  popSearch = cmd("popSearch", QStringLiteral("جستجو"), {Qt::Key_F3}, true, [this] { popSearchClick(); });
  popPrintpreview = cmd("popPrintpreview", QStringLiteral("پیش نمایش چاپ"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                        true, [this] { popPrintpreviewClick(); });
  // takes Ctrl+Del so that the grid never deletes a row by itself
  Delete1 = cmd("Delete1", QStringLiteral("Delete"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, false, [] {});
  popRefresh = cmd("popRefresh", QStringLiteral("رفرش"), {Qt::Key_F5}, true, [this] { popRefreshClick(); });
  popDesignReport = cmd("popDesignReport", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                        false, [this] { popDesignReportClick(); });
  popCloseForm = cmd("popCloseForm", QStringLiteral("بستن پنجره"), {Qt::Key_Escape}, false,
                     [this] { popCloseFormClick(); });
  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, so it is mapped through
  // viewport() and not the grid.
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopGrid->popup(DBGridList->viewport()->mapToGlobal(p)); });

  // entry-panel commands
  popDataEntrySAVE = KeyboardNav::addCommand(pnlData, QStringLiteral("popDataEntrySAVE"), QStringLiteral("ثبت"),
                                             {Qt::Key_F2}, Qt::WidgetWithChildrenShortcut,
                                             [this] { btnOKClick(); });
  popDataEntryESC = KeyboardNav::addCommand(pnlData, QStringLiteral("popDataEntryESC"), QStringLiteral("بازگشت"),
                                            {Qt::Key_Escape}, Qt::WidgetWithChildrenShortcut,
                                            [this] { btnCancelClick(); });

  connect(DBGridList, &TDBGrid::TitleClick, this, &TfrmBaseEntity::DBGridListTitleClick);
  // The entity changes the rows first and the grid is refreshed after. The old place is not kept,
  // since it means nothing in another result.
  connect(edSearch, &TEditBox::OnRealChange, this, [this] {
    m_entity->Search();
    RefreshGrid(false);
  });
  KeyboardNav::linkSearchArrows(edSearch, DBGridList);
  KeyboardNav::install(this);
  pnlData->hide();
  // Bound once pnlData and its buttons exist. Descendants add their entry controls later, so the
  // add and edit handlers call MarkClean after filling the panel.
  m_unsaved = UnsavedChanges(pnlData);
}

TfrmBaseEntity::~TfrmBaseEntity() = default;

int& TfrmBaseEntity::MarkedColumn() {
  static int marked = 0;
  return marked;
}

void TfrmBaseEntity::SetHeader(const QString& text) { pnlHeader->setText(text); }

// isHidden() asks for the panel's own state; isVisible() would also be false while the window
// itself is not shown.
bool TfrmBaseEntity::InEntryState() const { return !pnlData->isHidden(); }

void TfrmBaseEntity::RefreshGrid(bool keepRow) { DBGridList->RefreshData(keepRow); }

void TfrmBaseEntity::DBGridListTitleClick(int column) { DBGridList->SortByTitle(column, MarkedColumn()); }

void TfrmBaseEntity::DBGridListDrawColumnCell(int, int, int, TCellStyle&) {}

// With the tool bar gone and the grid disabled by the callers, no second add, edit or delete can
// be started from them during an entry.
void TfrmBaseEntity::showEntryPanel() {
  pnlData->show();
  pnlFooter->hide();
  ToolBar1->hide();
}

void TfrmBaseEntity::showList() {
  // Enabled before setFocus() below, as a disabled widget does not take the focus.
  DBGridList->setEnabled(true);
  pnlData->hide();
  // a list without a search disables its footer: it stays hidden
  if (pnlFooter->isEnabled()) pnlFooter->show();
  ToolBar1->show();
  DBGridList->setFocus();
}

void TfrmBaseEntity::requeryAfterChange() {
  // the row written by the entity shows at once; the list keeps its place
  if (ADOQList.Active() && ADOQList.Connection()) {
    // Requery brings back the first page alone. With 1200 rows held it returns 500, and readUpTo
    // fetches the other 700 in one statement.
    const int had = ADOQList.RecordCount();
    ADOQList.Requery();
    readUpTo(had);
  }
  RefreshGrid(true);
}

void TfrmBaseEntity::OpenRows(TADOConnection& conn, const QString& sql, const SqlParams& params) {
  // Pages follow the list's own order, so only an ordered list without its
  // own bounds is read in pages; any other reads whole, as it always did.
  static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression bounded(QStringLiteral("\\b(limit|offset|fetch|for\\s+update)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  m_listParams = params;
  // No row count equals -1, so the end stays unknown until a read comes back short. Reset here so
  // that the end of an earlier list does not stop this one.
  m_endCount = -1;
  const int lastOrder = int(sql.lastIndexOf(ordered));
  // an ORDER BY inside brackets (a sub-query, an aggregate, a window) orders no list
  const QString tail = lastOrder < 0 ? QString() : sql.mid(lastOrder);
  // More closing than opening brackets after the last ORDER BY means it sits inside a bracket.
  // "(SELECT a FROM t ORDER BY a) q" has one against none and is read whole; "ORDER BY
  // lower(name)" is balanced and is paged. Bounds are looked for in the tail alone, so a LIMIT in
  // an earlier sub-query does not prevent paging.
  if (lastOrder < 0 || tail.count(QLatin1Char(')')) > tail.count(QLatin1Char('(')) ||
      tail.indexOf(bounded) >= 0) {
    // An empty paged SQL makes MoreRows false, so the grid asks for nothing further.
    m_pagedSql.clear();
    ADOQList.Open(conn, sql, params);
    return;
  }
  // The text is appended, so sql must not end in a semicolon, and its own parameters must not be
  // called PageRows or PageSkip. The casts give the parameters a type even for NULL, which
  // PostgreSQL takes as no limit.
  m_pagedSql = sql + QStringLiteral(" LIMIT :PageRows::bigint OFFSET :PageSkip::bigint");
  SqlParams first = params;
  first.add(QStringLiteral("PageRows"), kPageRows).add(QStringLiteral("PageSkip"), 0);
  ADOQList.Open(conn, m_pagedSql, first);
  // 320 rows are the whole list. Exactly 500 leave the end open, and the next read, finding none,
  // settles it.
  if (ADOQList.RecordCount() < kPageRows) m_endCount = ADOQList.RecordCount();
}

bool TfrmBaseEntity::MoreRows() const {
  // the entity may have read the list again itself (its first page) or
  // opened other rows into it: what is held decides
  return !m_pagedSql.isEmpty() && ADOQList.Active() && ADOQList.Connection() && ADOQList.SQL() == m_pagedSql &&
         ADOQList.RecordCount() != m_endCount;
}

bool TfrmBaseEntity::readNextPage(int rows) {
  if (!MoreRows()) return false;
  // The rows held double as the offset: with 500 in the list the next page skips 500. ADOQList
  // must therefore hold an unbroken run from the start of the list.
  const int held = ADOQList.RecordCount();
  SqlParams p = m_listParams;
  // every row left comes in one statement (no bound: NULL)
  p.add(QStringLiteral("PageRows"), rows < 0 ? QVariant() : QVariant(rows)).add(QStringLiteral("PageSkip"), held);
  TADOQuery page;
  try {
    page.Open(*ADOQList.Connection(), m_pagedSql, p);
  } catch (const std::exception& e) {
    // asked while painting: the list stays as it is; a refresh reads again
    qWarning("list page not read: %s", e.what());
    // Taking the held count as the end makes MoreRows false, so the grid does not repeat the
    // failing query at each paint.
    m_endCount = held;
    return false;
  }
  // A page that cannot be appended ends the list in the same way, with the rows already held kept.
  if (page.RecordCount() > 0 && !ADOQList.AppendRows(page)) {
    m_endCount = held;
    return false;
  }
  // Fewer rows than asked for means the end: 500 held plus 120 of 500 asked sets it at 620. A read
  // without a bound always ends the list.
  if (rows < 0 || page.RecordCount() < rows) m_endCount = ADOQList.RecordCount();
  return page.RecordCount() > 0;
}

void TfrmBaseEntity::readUpTo(int rows) {
  // the rows missing in one statement
  if (ADOQList.RecordCount() < rows) readNextPage(rows - ADOQList.RecordCount());
}

void TfrmBaseEntity::FetchAllRows() { DBGridList->FetchAll(); }

void TfrmBaseEntity::popAddClick() {
  // Asked before anything changes, so a refusal leaves the list as it was.
  if (!m_entity->CheckOperationAccess(TEntityOperation::Add)) return;
  showEntryPanel();
  // Set before SetFocuseForm, which enables the entry controls according to the mode.
  m_entity->DataEntryMode = tInsert;
  TGUI::ClearAllControls(pnlData);
  m_entity->SetFocuseForm();
  // Comes after clearing and SetFocuseForm, so values the entity puts in by itself do not count as
  // typed by the user.
  m_unsaved.MarkClean();
  DBGridList->setEnabled(false);
}

void TfrmBaseEntity::popEditClick() {
  // Without a current row there is nothing to load into the panel, so the command ends before the
  // entity is asked.
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  if (!m_entity->CheckOperationAccess(TEntityOperation::Edit)) return;
  showEntryPanel();
  // A disabled grid takes no clicks or keys, so the user cannot move to another row while this one
  // is being edited.
  DBGridList->setEnabled(false);
  m_entity->DataEntryMode = tEdit;
  m_entity->FillDataEntry();
  m_entity->SetFocuseForm();
  // The loaded row is the starting point: cancelling right after opening has nothing to ask about.
  m_unsaved.MarkClean();
}

void TfrmBaseEntity::popDelClick() {
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  if (!m_entity->CheckOperationAccess(TEntityOperation::Delete)) return;
  if (!MessageService::askDestructive(QStringLiteral("از حذف ردیف جاری اطمینان دارید؟")))
    return;
  // False means the delete was refused, so the list is not read again.
  if (!RefusalMessage::Written(DbWork::Delete, [&] { m_entity->DeleteRow(); })) return;
  requeryAfterChange();
}

void TfrmBaseEntity::btnOKClick() {
  // Ends a call that arrives with the panel closed, when there is no entry to save.
  if (!InEntryState()) return;
  if (CommandGate::Holds(pnlData)) return;
  // Starts as true, so an override that leaves it untouched accepts the entry.
  bool ok = true;
  m_entity->ValidateFormValue(ok);
  if (!ok) return;
  // a failure leaves the panel and its values as they are; a save that showed
  // its own refusal ends with EAbort
  // refused for another's work or a full lock table: the panel keeps its values
  try {
    if (!RefusalMessage::Written(DbWork::Save, [&] { m_entity->SaveData(); })) return;
  } catch (const EAbort&) {
    // EAbort alone is swallowed, because its message was already shown. Other exceptions leave
    // this handler before the panel is cleared or closed.
    return;
  }
  if (m_entity->DataEntryMode == tEdit) {
    showList();
  } else {
    // After an insert the panel stays open, emptied for the next row, so a series of inserts ends
    // with Cancel. An edit returns to the list at once.
    TGUI::ClearAllControls(pnlData);
    m_entity->SetFocuseForm();
    m_unsaved.MarkClean();
  }
  requeryAfterChange();
}

void TfrmBaseEntity::btnCancelClick() {
  // The question is asked just when the panel is open, and a refusal keeps it open with its
  // values.
  if (!InEntryState() || !m_unsaved.ConfirmDrop()) return;
  showList();
}

void TfrmBaseEntity::popRefreshClick() {
  if (ADOQList.Active() && ADOQList.Connection()) {
    // read into a copy so that a failed refresh keeps showing what was there
    try {
      const int had = ADOQList.RecordCount();
      TADOQuery fresh;
      fresh.Open(*ADOQList.Connection(), ADOQList.SQL(), ADOQList.Params());
      // Reached only when the read succeeded. Assigning into ADOQList keeps the address the grid
      // holds, and readUpTo must follow because it extends ADOQList, which now has the first page
      // alone.
      ADOQList = std::move(fresh);
      readUpTo(had);
    } catch (const std::exception&) {
    }
  }
  RefreshGrid(true);
}

void TfrmBaseEntity::popSearchClick() { edSearch->setFocus(); }
// the paper holds the whole list, not the pages read so far
void TfrmBaseEntity::popPrintpreviewClick() {
  FetchAllRows();
  m_entity->PrintPreview(true);
}
void TfrmBaseEntity::popDesignReportClick() {
  // The template is designed against the same full set of rows that a preview prints.
  FetchAllRows();
  m_entity->PrintPreview(false);
}
void TfrmBaseEntity::popCloseFormClick() { close(); }

void TfrmBaseEntity::FormShow() { pnlData->hide(); }

void TfrmBaseEntity::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  WindowLook::ensureTitle(this);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Running FormShow then would hide an entry panel in use.
  if (!e->spontaneous()) FormShow();
}

void TfrmBaseEntity::closeEvent(QCloseEvent* e) {
  // the title bar's button and the program's own closing ask as Esc does
  if (isVisible() && InEntryState() && !m_unsaved.ConfirmDrop()) {
    // Ignoring the event keeps the window open with the entry as it was. A window already hidden
    // closes without a question.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmBaseEntity::keyPressEvent(QKeyEvent* e) {
  // Esc anywhere in the entry state only goes back to the list
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && InEntryState()) {
    btnCancelClick();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
