/*
 * Runs a modal goods lookup and hands the chosen item's code, name and units to the caller.
 * TSearchGoods::ShowShearch opens a new TfrmSearchGoods, fills it through SearchGoods, waits in
 * exec and copies the current row into the result fields; TSalesGoodsPicker passes those on
 * through the global SearchGoods_OBJ. While the window is open the two classes call each other: a
 * changed search text goes from searchChanged to SearchGoods, which opens the window's Model
 * again. The link between them, frmSearchGoods, is set only while ShowShearch runs, so SearchGoods
 * and EditGoods do nothing at other times.
 */
#include "goods/TSearchGoods.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TPagedListModel.h"
#include "goods/TfrmGoodsEditor.h"

TSearchGoods* SearchGoods_OBJ = nullptr;

namespace {

// SearchGoods puts this text in parentheses as a subquery, so it must stay one complete SELECT
// without a closing semicolon, and it must yield ID and every field of GridFields.
const QString kBaseSQL = QStringLiteral("SELECT * FROM VW_Goods WHERE (IsActive = 0)");
// One list feeds the window's columns, the money format and GridFields, so a price field added
// here reaches all three.
const QStringList kPrices = {QStringLiteral("Price_1"), QStringLiteral("Price_2"), QStringLiteral("Price_3"),
                             QStringLiteral("Price_4"), QStringLiteral("Price_5")};

}  // namespace

// ================================================================ window

TfrmSearchGoods::TfrmSearchGoods(TSearchGoods* service, QWidget* parent)
    : TfrmBaseTolvane(parent), m_service(service) {
  setObjectName(QStringLiteral("frmSearchGoods"));
  setWindowTitle(QStringLiteral("جستجوی کالـاها / خدمات"));
  resize(1200, 680);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  pnlHeader = new QLabel(QStringLiteral("جستجوی کالـاها / خدمات"), this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(45);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 20, true));
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(0x808040));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  layout->addWidget(pnlHeader);

  Model = new TPagedListModel(this);
  // ID is the key but not a visible column, which is why SearchGoods adds it in front of
  // GridFields when it builds the row query.
  Model->SetKeyField(QStringLiteral("ID"));
  // These columns repeat the names and the order of GridFields, which decides what the query
  // reads. A column added in one place needs adding in the other, or the grid asks for a field
  // that was not selected.
  QList<TGridColumn> columns{{QStringLiteral("Code"), QStringLiteral("کد"), 100},
                             {QStringLiteral("CName"), QStringLiteral("نام کالـا / خدمات"), 300},
                             {QStringLiteral("UnitName"), QStringLiteral("واحد"), 70},
                             {QStringLiteral("Tax"), QStringLiteral("مالیات"), 60}};
  // The heading counts from 1 while the list counts from 0, so Price_1 at index 0 is headed with
  // the number 1.
  for (int i = 0; i < kPrices.size(); ++i)
    columns << TGridColumn{kPrices[i], QStringLiteral("قیمت %1").arg(i + 1), 110};
  columns << TGridColumn{QStringLiteral("FaniNum"), QStringLiteral("شماره فنی"), 100}
          << TGridColumn{QStringLiteral("CLatin"), QStringLiteral("عنوان لاتین"), 140}
          << TGridColumn{QStringLiteral("PhysicalAddress"), QStringLiteral("آدرس فیزیکی"), 120}
          << TGridColumn{QStringLiteral("UnitNameFari"), QStringLiteral("واحد فرعی"), 80}
          << TGridColumn{QStringLiteral("UnitFormul"), QStringLiteral("فرمول تبدیل"), 90}
          << TGridColumn{QStringLiteral("G1_Name"), QStringLiteral("گروه 1"), 120}
          << TGridColumn{QStringLiteral("G2_Name"), QStringLiteral("گروه 2"), 120}
          << TGridColumn{QStringLiteral("G3_Name"), QStringLiteral("گروه 3"), 120};
  Model->SetColumns(columns);
  Model->SetMoneyFields(kPrices);
  const QColor odd = LedgerUi::WinColor(0xDEEFEF), even = LedgerUi::WinColor(0xF0FBFF);
  // Row 0 is the first line on screen, hence "odd" for even row numbers. The colours are captured
  // by value because the styler outlives the constructor.
  Model->SetCellStyler([odd, even](int row, int, TCellStyle& st) { st.background = row % 2 == 0 ? odd : even; });

  DBGridList = new QTableView(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setModel(Model);
  DBGridList->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridList->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the next control and does not walk from cell to cell.
  DBGridList->setTabKeyNavigation(false);
  DBGridList->setWordWrap(false);
  DBGridList->verticalHeader()->hide();
  // A fixed height of 26 spares the view from measuring the contents of rows, which matters for a
  // long catalog.
  DBGridList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGridList->verticalHeader()->setDefaultSectionSize(26);
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  // Widths can be set only for columns the header already knows, so this follows SetColumns and
  // setModel.
  for (int c = 0; c < columns.size(); ++c) DBGridList->setColumnWidth(c, columns[c].width);
  {
    // The inactive colour group gets the same highlight, so the chosen row looks the same while
    // another window, such as the goods editor, is in front.
    QPalette p = DBGridList->palette();
    p.setColor(QPalette::Highlight, QColor(0x2C, 0x9D, 0xF8));
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x2C, 0x9D, 0xF8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    DBGridList->setPalette(p);
  }
  layout->addWidget(DBGridList, 1);

  auto* searchLine = new QHBoxLayout;
  searchLine->setContentsMargins(4, 2, 4, 4);
  searchLine->addWidget(new QLabel(QStringLiteral("  جستجو : "), this));
  edSearch1 = LedgerUi::Edit(this, "edSearch1", Str);
  edSearch2 = LedgerUi::Edit(this, "edSearch2", Str);
  edSearch3 = LedgerUi::Edit(this, "edSearch3", Str);
  for (TEditBox* e : {edSearch1, edSearch2, edSearch3}) {
    e->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
    // The window sees the keys of these boxes before they do; eventFilter relies on that for
    // Ctrl+C, Up and Down.
    e->installEventFilter(this);
    searchLine->addWidget(e, 1);
  }
  btnSelect = new QPushButton(QStringLiteral("انتخاب Enter"), this);
  btnSelect->setObjectName(QStringLiteral("btnSelect"));
  // A click on the button leaves the keyboard focus where it was.
  btnSelect->setFocusPolicy(Qt::NoFocus);
  {
    QPalette p = btnSelect->palette();
    p.setColor(QPalette::Button, QColor(0x00, 0x80, 0x00));
    p.setColor(QPalette::ButtonText, Qt::white);
    btnSelect->setPalette(p);
    btnSelect->setAutoFillBackground(true);
  }
  searchLine->addWidget(btnSelect);
  layout->addLayout(searchLine);

  PopupMenu = new QMenu(this);
  // Each command becomes a window-wide shortcut and a menu entry through the same QAction, so
  // Enter selects from the search boxes as well as from the grid. PopupMenu must exist before the
  // first call.
  auto cmd = [this](const char* name, const QString& caption, QList<QKeySequence> keys, std::function<void()> f) {
    QAction* a = KeyboardNav::addCommand(this, QLatin1String(name), caption, keys, Qt::WindowShortcut, std::move(f));
    PopupMenu->addAction(a);
    return a;
  };
  popSelect = cmd("popSelect", QStringLiteral("انتخاب کالـا"), {Qt::Key_Return, Qt::Key_Enter},
                  [this] { popSelectClick(); });
  popClear = cmd("popClear", QStringLiteral("خالی کردن جستجو"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
                 [this] { popClearClick(); });
  // the catalog's own window opens from the main menu
  popDefine = cmd("popDefine", QStringLiteral("تعریف کالـا"), {Qt::Key_F3}, [] {});
  popEdit = cmd("popEdit", QStringLiteral("اصلاح کالـا"),
                {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                [this] { popEditClick(); });
  popClose = cmd("popClose", QStringLiteral("بستن پنجره"), {Qt::Key_Escape}, [this] { popCloseClick(); });
  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu->popup(DBGridList->viewport()->mapToGlobal(p)); });

  connect(btnSelect, &QPushButton::clicked, this, &TfrmSearchGoods::popSelectClick);
  connect(DBGridList, &QAbstractItemView::doubleClicked, this, &TfrmSearchGoods::popSelectClick);
  // The number tells SearchGoods how many boxes count, not just which one changed. With text in
  // all three, a change in box 2 searches by words 1 and 2 and leaves word 3 out until box 3
  // changes.
  connect(edSearch1, &QLineEdit::textChanged, this, [this] { searchChanged(1); });
  connect(edSearch2, &QLineEdit::textChanged, this, [this] { searchChanged(2); });
  connect(edSearch3, &QLineEdit::textChanged, this, [this] { searchChanged(3); });
}

TfrmSearchGoods::~TfrmSearchGoods() = default;

int TfrmSearchGoods::CurrentRow() const {
  const QModelIndex i = DBGridList->currentIndex();
  // A row beyond the end of the list counts as no row, so callers may use the result to read from
  // Model.
  return i.isValid() && i.row() < Model->rowCount() ? i.row() : -1;
}

// Unlike a plain index lookup, this accepts any number and moves it to the nearest row; callers
// can pass row - 1 or row + 1 unchecked.
void TfrmSearchGoods::GotoRow(int row) {
  // qBound needs a maximum that is not below its minimum, and an empty list would give it 0 and
  // -1.
  if (Model->rowCount() == 0) return;
  row = qBound(0, row, Model->rowCount() - 1);
  const QModelIndex idx = Model->index(row, 0);
  // Sets the current cell, which CurrentRow reads, together with the selection the user sees, so
  // the two stay on the same row.
  DBGridList->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  DBGridList->scrollTo(idx);
}

// No current row, a null field and an empty text all come out as an empty string, so a caller
// cannot tell them apart.
QString TfrmSearchGoods::Current(const QString& field) const {
  const int row = CurrentRow();
  if (row < 0) return QString();
  const QVariant v = Model->Field(row, field);
  return v.isNull() ? QString() : v.toString();
}

void TfrmSearchGoods::searchChanged(int index) {
  m_service->SearchGoods(index, edSearch1->text(), edSearch2->text(), edSearch3->text());
}

// Accepts even when the list is empty; ShowShearch makes the check for a current row afterwards.
void TfrmSearchGoods::popSelectClick() {
  bResult = true;
  accept();
}

void TfrmSearchGoods::popCloseClick() {
  bResult = false;
  reject();
}

// Clearing a box that holds text fires textChanged and so a search; a box already empty fires
// nothing.
void TfrmSearchGoods::popClearClick() {
  // box 3 first: each change reads the list again
  for (TEditBox* e : {edSearch3, edSearch2, edSearch1}) e->clear();
  edSearch1->setFocus();
}

void TfrmSearchGoods::popEditClick() { m_service->EditGoods(); }

void TfrmSearchGoods::FormShow() {
  TfrmBaseTolvane::FormShow();
  edSearch1->setFocus();
  // Only popSelectClick sets this to true, so closing the window by its title bar counts as a
  // cancel.
  bResult = false;
}

bool TfrmSearchGoods::eventFilter(QObject* watched, QEvent* e) {
  auto* box = qobject_cast<TEditBox*>(watched);
  if (box && (box == edSearch1 || box == edSearch2 || box == edSearch3)) {
    if (e->type() == QEvent::ShortcutOverride) {
      // Ctrl+C empties the search here, it does not copy
      auto* ke = static_cast<QKeyEvent*>(e);
      if (ke->key() == Qt::Key_C && ke->modifiers() == Qt::ControlModifier) {
        // A line edit normally claims Ctrl+C at this stage, which would keep the shortcut from
        // firing. Ignoring the event and hiding it from the box lets popClear receive the key.
        ke->ignore();
        return true;
      }
    } else if (e->type() == QEvent::KeyPress) {
      // Up and Down go to the list and move it one row
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Down || key == Qt::Key_Up) {
        DBGridList->setFocus(Qt::OtherFocusReason);
        const int row = CurrentRow();
        // With no current row the move starts at row 0. Otherwise GotoRow holds the ends: Up on
        // row 0 asks for -1 and stays on 0.
        GotoRow(row < 0 ? 0 : row + (key == Qt::Key_Down ? 1 : -1));
        return true;
      }
    }
  }
  return TfrmBaseTolvane::eventFilter(watched, e);
}

// ================================================================ service

TSearchGoods::TSearchGoods(QObject* owner) : QObject(owner), sSQL(kBaseSQL) {
  // The first instance takes the global pointer and later ones leave it alone; the destructor
  // clears it only if it is the owner, so a second instance can come and go without disturbing the
  // first.
  if (!SearchGoods_OBJ) SearchGoods_OBJ = this;
}

TSearchGoods::~TSearchGoods() {
  if (SearchGoods_OBJ == this) SearchGoods_OBJ = nullptr;
}

QStringList TSearchGoods::GridFields() {
  QStringList f{QStringLiteral("Code"), QStringLiteral("CName"), QStringLiteral("UnitName"), QStringLiteral("Tax")};
  f << kPrices;
  f << QStringLiteral("FaniNum") << QStringLiteral("CLatin") << QStringLiteral("PhysicalAddress")
    << QStringLiteral("UnitNameFari") << QStringLiteral("UnitFormul") << QStringLiteral("G1_Name")
    << QStringLiteral("G2_Name") << QStringLiteral("G3_Name");
  return f;
}

// The result fields are written only after every check has passed, so a false answer leaves the
// earlier pick in place.
bool TSearchGoods::ShowShearch() {
  sSQL = kBaseSQL;
  auto dialog = std::make_unique<TfrmSearchGoods>(this, QApplication::activeWindow());
  frmSearchGoods = dialog.get();
  // Clears the link on every way out, exceptions included. It is declared after dialog and
  // therefore destroyed before it, so frmSearchGoods never points to a deleted window.
  struct Reset {
    TSearchGoods* s;
    ~Reset() { s->frmSearchGoods = nullptr; }
  } reset{this};
  // Zero words means no name condition, so the window opens with the whole base list. This has to
  // follow the assignment of frmSearchGoods, without which SearchGoods returns at once.
  SearchGoods(0, QString());
  dialog->exec();

  // Enter on an empty list sets bResult too, so the row is checked as well. The dialog is closed
  // but not yet destroyed, and its model can still be read.
  if (!dialog->bResult || dialog->CurrentRow() < 0) return false;
  const QString code = dialog->Current(QStringLiteral("Code"));
  if (code.isEmpty()) return false;
  sGoodsCode = code;
  sGoodsName = dialog->Current(QStringLiteral("CName"));
  sGoodsUnit = dialog->Current(QStringLiteral("UnitName"));
  sGoodsUnitFari = dialog->Current(QStringLiteral("UnitNameFari"));
  return true;
}

void TSearchGoods::SearchGoods(int iSearchNumber, const QString& sSearch1, const QString& sSearch2,
                               const QString& sSearch3) {
  TfrmSearchGoods* f = frmSearchGoods;
  if (!f) return;
  // the words of the boxes up to the one changed; an empty word keeps every named item
  QString where;
  SqlParams params;
  const QString words[] = {sSearch1, sSearch2, sSearch3};
  // The bound keeps the index inside the array of three words, whatever number is passed. A value
  // of 2 adds conditions for words[0] and words[1].
  for (int i = 0; i < qBound(0, iSearchNumber, 3); ++i) {
    // Each word has its own placeholder prefix, w1 to w3, so their values stay apart in the shared
    // parameter list.
    const auto c = TextSearch::contains(QStringLiteral("CName"), words[i], QStringLiteral("w%1").arg(i + 1));
    where += QStringLiteral(" AND ") + c.sql;
    params.append(c.params);
  }
  const QString from = QStringLiteral(" FROM (") + sSQL + QStringLiteral(") AS G");
  QStringList columns{QStringLiteral("ID")};
  columns << GridFields();
  // The first query fixes which items are listed and their order by Code; the second reads the
  // full columns for a set of IDs. The "WHERE true" lets every condition begin with AND, even when
  // there are none.
  f->Model->Open(LedgerDb::Connection(),
                 QStringLiteral("SELECT ID, Code") + from + QStringLiteral(" WHERE true") + where +
                     QStringLiteral(" ORDER BY Code"),
                 params,
                 QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + from +
                     QStringLiteral(" WHERE ID = ANY(:ids::bigint[])"));
  // The first match becomes current after each search, so Enter picks it without a step into the
  // grid.
  f->GotoRow(0);
}

void TSearchGoods::EditGoods() {
  TfrmSearchGoods* f = frmSearchGoods;
  if (!f || f->CurrentRow() < 0) return;
  // Remembered as a row number before Requery, not as an ID. If the edit changes the item's place
  // in the list, this row may then hold another item; if the list got shorter, GotoRow stops at
  // its last row.
  const int row = f->CurrentRow();
  TfrmGoodsEditor editor(f);
  editor.ShowGoodsEdit(f->Current(QStringLiteral("Code")));
  if (!editor.bResult) return;
  f->Model->Requery();
  f->GotoRow(row);
}

// On a cancel, or before any TSearchGoods exists, it answers false and leaves pick as it was.
bool TSalesGoodsPicker::PickGoods(QWidget* anchor, TGoodsPick& pick) {
  Q_UNUSED(anchor);
  if (!SearchGoods_OBJ || !SearchGoods_OBJ->ShowShearch()) return false;
  pick.Code = SearchGoods_OBJ->sGoodsCode;
  pick.Name = SearchGoods_OBJ->sGoodsName;
  pick.UnitName = SearchGoods_OBJ->sGoodsUnit;
  pick.UnitNameFari = SearchGoods_OBJ->sGoodsUnitFari;
  return true;
}
