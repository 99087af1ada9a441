/*
 * Lets the user tick which columns a report uses and stores each tick in tbl_ReportCreatorFields
 * at once. ADOQList holds the rows, TColumnChooserModel shows those that match the search, and
 * ListBoxSelectedCol lists the chosen titles. Ticking commands go through postTik, which writes to
 * the database first and then updates the dataset; the list is changed only after it succeeds.
 * Methods pass dataset row numbers, which differ from grid row numbers while a search is active.
 * OpenColumns loads the rows, and both sides are then filled from them.
 */
#include "tools/TfrmFilterChoosColumn.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/Transaction.h"
#include "forms/DataSetModel.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/RefusalMessage.h"
#include "gui/TGUI.h"

namespace {

constexpr int kTickRole = Qt::UserRole + 1;
constexpr int kItemFieldRole = Qt::UserRole + 2;  // list items: the row's FieldName

// Titles and search text both pass through this, so letter case and Arabic or Persian letter forms
// do not prevent a match.
QString searchKey(const QString& s) { return TGUI::NormalizeArabicToPersian(s).toCaseFolded(); }

// Reads a flag whatever type the column delivers: null, blank, "0", "false" and "f" in any case
// are off, anything else is on.
bool truthy(const QVariant& v) {
  if (v.isNull()) return false;
  const QString s = v.toString().trimmed().toLower();
  return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("f"));
}

}  // namespace

// The grid's rows: the dataset's rows that match the search, in the dataset's order.
class TColumnChooserModel : public QAbstractTableModel {
 public:
  explicit TColumnChooserModel(TADOQuery* q, QObject* parent) : QAbstractTableModel(parent), m_q(q) {}

  void setFilter(const QString& text) {
    m_filter = text;
    reload();
  }
  const QString& filter() const { return m_filter; }

  // Rebuilds the list of matching rows. The column positions are looked up again because the query
  // may have been reopened since. An empty search keeps all rows; without a Title column a search
  // matches nothing.
  void reload() {
    beginResetModel();
    m_rows.clear();
    m_title = m_q->FieldIndex(QStringLiteral("Title"));
    m_tik = m_q->FieldIndex(QStringLiteral("Tik"));
    const QString key = searchKey(m_filter);
    for (int r = 0; r < m_q->RecordCount(); ++r) {
      if (!key.isEmpty()) {
        const QString t = m_title >= 0 ? m_q->Value(r, m_title).toString() : QString();
        if (!searchKey(t).contains(key)) continue;
      }
      m_rows.append(r);
    }
    endResetModel();
  }

  // Repaints the view rows of these dataset rows.
  void rowsChanged(const QList<int>& datasetRows) {
    for (int r : datasetRows) {
      const int v = viewRow(r);
      // Rows the search hides have no view row and need no repaint. Both columns are repainted,
      // since the tick colours the whole row.
      if (v >= 0) emit dataChanged(index(v, 0), index(v, 1));
    }
  }

  // The two directions of the mapping. If the search leaves dataset rows 2, 5 and 9, view row 1 is
  // dataset row 5, and dataset row 3 gives -1.
  int datasetRow(int viewRow) const { return viewRow >= 0 && viewRow < m_rows.size() ? m_rows[viewRow] : -1; }
  int viewRow(int datasetRow) const { return int(m_rows.indexOf(datasetRow)); }
  const QVector<int>& rows() const { return m_rows; }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

  QVariant data(const QModelIndex& index, int role) const override {
    const int r = datasetRow(index.row());
    if (r < 0) return {};
    // Answered for both columns, because the delegate asks for the tick through kTickRole in
    // whichever cell it paints.
    const bool ticked = m_tik >= 0 && truthy(m_q->Value(r, m_tik));
    if (role == kTickRole) return ticked;
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
      return m_title >= 0 ? m_q->Value(r, m_title).toString() : QString();
    if (role == Qt::TextAlignmentRole)
      return int(index.column() == 0 ? Qt::AlignCenter : (Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter));
    return {};
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return section == 0 ? QStringLiteral("☑️") : QStringLiteral(" عنوان ستون");
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }

 private:
  // Not owned; it must outlive the model's use.
  TADOQuery* m_q;
  QString m_filter;
  // Dataset row numbers in ascending order, indexed by view row.
  QVector<int> m_rows;
  int m_title = -1;
  int m_tik = -1;
};

namespace {

// Row colours by selection and tick, then the tick column's check box.
class ChooserDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    const bool ticked = index.data(kTickRole).toBool();
    // The background is painted first, then the base class draws the text over it. The selected
    // state and background brush are removed below so that the base class does not cover this
    // colour.
    painter->fillRect(opt.rect, TfrmFilterChoosColumn::RowColor(selected, ticked, index.row() + 1));
    // the row colours show the selection and the current row
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.backgroundBrush = Qt::NoBrush;
    const QColor text = selected ? QColor(Qt::white) : QColor(Qt::black);
    opt.palette.setColor(QPalette::Text, text);
    opt.palette.setColor(QPalette::WindowText, text);
    QStyledItemDelegate::paint(painter, opt, index);
    if (index.column() == 0) {
      // A square with 3 pixels left free on the tighter side: a cell 26 wide and 30 high gets a
      // box of 20.
      const int side = qMin(opt.rect.height(), opt.rect.width()) - 6;
      QRect box(0, 0, side, side);
      box.moveCenter(opt.rect.center());
      TGUI::CheckBoxInDBGrid(painter, box, ticked, const_cast<QWidget*>(opt.widget));
    }
  }
};

QPushButton* makeButton(const QString& caption, QWidget* parent, const char* name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QFrame* line(QWidget* parent, bool vertical) {
  auto* f = new QFrame(parent);
  if (vertical) f->setFixedWidth(1);
  else f->setFixedHeight(1);
  FormStyle::setBackground(f, QColor(0xCE, 0xCE, 0xCE));
  return f;
}

}  // namespace

// Builds the window: the header, the grid with search box and buttons, the list of chosen titles,
// then the menus and signals. The base dialog's own OK and Cancel buttons are hidden; btnConfirm
// and btnBack call the same handlers in their place.
TfrmFilterChoosColumn::TfrmFilterChoosColumn(QWidget* parent)
    : TfrmBaseDialog(parent), m_model(new TColumnChooserModel(&ADOQList, this)) {
  NotAnEntryDialog();  // every tick is stored at once
  setObjectName(QStringLiteral("frmFilterChoosColumn"));
  resize(724, 537);
  btnOK->hide();
  btnCancel->hide();

  // header
  pnlHeader = new QWidget(pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(50);
  FormStyle::setBackground(pnlHeader, QColor(0x3F, 0x83, 0x82));
  auto* hl = new QHBoxLayout(pnlHeader);
  auto* lblHeader = new QLabel(QStringLiteral("تعین ستون های گزارش"), pnlHeader);
  lblHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 24));
  FormStyle::setTextColor(lblHeader, Qt::white);
  lblHeader->setAlignment(Qt::AlignCenter);
  hl->addWidget(lblHeader);
  Body()->addWidget(pnlHeader);

  auto* parts = new QHBoxLayout;
  Body()->addLayout(parts, 1);

  // right part (first in a right-to-left row): the available columns
  auto* right = new QVBoxLayout;
  lblAvailable = new QLabel(QStringLiteral("لیست ستون های موجود"), pnlMain);
  lblAvailable->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 19));
  FormStyle::setTextColor(lblAvailable, QColor(0x80, 0x00, 0x00));
  right->addWidget(lblAvailable);
  right->addWidget(line(pnlMain, false));
  DBGridColumns = new QTableView(pnlMain);
  DBGridColumns->setObjectName(QStringLiteral("DBGridColumns"));
  DBGridColumns->setModel(m_model);
  DBGridColumns->setItemDelegate(new ChooserDelegate(DBGridColumns));
  DBGridColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridColumns->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGridColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridColumns->setTabKeyNavigation(false);
  DBGridColumns->setWordWrap(false);
  DBGridColumns->verticalHeader()->hide();
  DBGridColumns->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridColumns->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  DBGridColumns->horizontalHeader()->setSectionsClickable(false);
  // the titles take what the tick column leaves: never wider than the grid
  DBGridColumns->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fitColumns();
  DBGridColumns->verticalHeader()->setDefaultSectionSize(DBGridColumns->fontMetrics().height() + 8);
  {
    QPalette p = DBGridColumns->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE0));
    DBGridColumns->setPalette(p);
  }
  right->addWidget(DBGridColumns, 1);
  right->addWidget(line(pnlMain, false));
  edSearch = new QLineEdit(pnlMain);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  right->addWidget(edSearch);
  auto* okRow = new QHBoxLayout;
  const QFont buttonFont = FormStyle::pixelFont(QStringLiteral("Melody"), 20);
  btnConfirm = makeButton(QStringLiteral("تایید (F2)"), pnlMain, "btnConfirm");
  FormStyle::setTextColor(btnConfirm, QColor(0x00, 0x6A, 0x35));
  btnBack = makeButton(QStringLiteral("بازگشت"), pnlMain, "btnBack");
  FormStyle::setTextColor(btnBack, QColor(0x80, 0x00, 0x00));
  for (QPushButton* b : {btnConfirm, btnBack}) {
    b->setFont(buttonFont);
    QPalette p = b->palette();
    // Button captions are drawn with the ButtonText role, so the colour held in Text is copied
    // there.
    p.setColor(QPalette::ButtonText, p.color(QPalette::Text));
    b->setPalette(p);
    b->setMinimumSize(114, 44);
    okRow->addWidget(b);
  }
  okRow->addStretch(1);
  right->addLayout(okRow);
  parts->addLayout(right, 1);
  parts->addWidget(line(pnlMain, true));

  // left part: the chosen titles
  auto* left = new QVBoxLayout;
  lblSelected = new QLabel(QStringLiteral("✔️ستونهای انتخاب شده برای گزارش✔️"), pnlMain);
  lblSelected->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 19));
  FormStyle::setTextColor(lblSelected, QColor(0x00, 0x66, 0xCC));
  left->addWidget(lblSelected);
  ListBoxSelectedCol = new QListWidget(pnlMain);
  ListBoxSelectedCol->setObjectName(QStringLiteral("ListBoxSelectedCol"));
  ListBoxSelectedCol->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBoxSelectedCol->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  ListBoxSelectedCol->setUniformItemSizes(true);
  ListBoxSelectedCol->setStyleSheet(QStringLiteral("QListWidget::item { height: 26px; }"));
  left->addWidget(ListBoxSelectedCol, 1);
  auto* tools = new QHBoxLayout;
  btnAddAll = makeButton(QStringLiteral("افزودن همه"), pnlMain, "btnAddAll");
  btnRemove = makeButton(QString(), pnlMain, "btnRemove");
  btnRemove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  btnRemove->setToolTip(QStringLiteral("حذف"));
  btnSort = makeButton(QString(), pnlMain, "btnSort");
  btnSort->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  btnSort->setToolTip(QStringLiteral("مرتب سازی"));
  tools->addWidget(btnAddAll);
  tools->addWidget(btnRemove);
  tools->addWidget(btnSort);
  tools->addStretch(1);
  left->addLayout(tools);
  parts->addLayout(left, 1);

  // grid menu
  DBGridColumns->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The row commands belong to one widget each, so the same key can serve both: Ctrl+A adds all
  // columns in the grid but selects the titles in the list.
  actAddToList = KeyboardNav::addRowCommand(DBGridColumns, QStringLiteral("actAddToList"),
                                            QStringLiteral("افزودن به لیست"), {Qt::Key_Space},
                                            [this] { AddToListAndNext(); });
  actAddAllGrid = KeyboardNav::addRowCommand(DBGridColumns, QStringLiteral("actAddAllGrid"),
                                             QStringLiteral("افزودن همه ستون ها"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
                                             [this] { AddAll(); });
  actSearch = KeyboardNav::addRowCommand(DBGridColumns, QStringLiteral("actSearch"), QStringLiteral("جستجو"),
                                         {Qt::Key_F3}, [this] { edSearch->setFocus(Qt::ShortcutFocusReason); });
  // chosen list menu
  ListBoxSelectedCol->setContextMenuPolicy(Qt::ActionsContextMenu);
  actAddAllList = KeyboardNav::addRowCommand(ListBoxSelectedCol, QStringLiteral("actAddAllList"),
                                             QStringLiteral("افزودن همه"), {Qt::Key_F1}, [this] { AddAll(); });
  actRemove = KeyboardNav::addRowCommand(ListBoxSelectedCol, QStringLiteral("actRemove"), QStringLiteral("حذف"),
                                         {Qt::Key_Delete}, [this] { RemoveSelected(); });
  actSort = KeyboardNav::addRowCommand(ListBoxSelectedCol, QStringLiteral("actSort"), QStringLiteral("مرتب سازی"),
                                       {Qt::Key_F5}, [this] { SortChosen(); });
  actSelectAll = KeyboardNav::addRowCommand(ListBoxSelectedCol, QStringLiteral("actSelectAll"),
                                            QStringLiteral("انتخاب همه"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
                                            [this] { SelectAllChosen(); });

  connect(btnAddAll, &QPushButton::clicked, this, [this] { AddAll(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(btnSort, &QPushButton::clicked, this, [this] { SortChosen(); });
  connect(btnConfirm, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  // Typing filters at once; SetFilterText handles both this signal and calls from code.
  connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& t) { SetFilterText(t); });
  edSearch->installEventFilter(this);
  connect(DBGridColumns, &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.isValid() && i.column() == 0) {
      // ChangeCheckColumn works on the current row, so the clicked row is made current first. This
      // also reduces a multiple selection to that row.
      GotoRecord(m_model->datasetRow(i.row()));
      ChangeCheckColumn();
    }
  });
  // Must come after setModel, which gives the view a new selection model. It keeps the dataset's
  // record on the grid's current row, also when the user moves with the keys.
  connect(DBGridColumns->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& cur) {
            const int r = m_model->datasetRow(cur.row());
            if (r >= 0) ADOQList.SetRecNo(r);
          });
  KeyboardNav::install(this);
}

TfrmFilterChoosColumn::~TfrmFilterChoosColumn() = default;

// The selection outranks the tick, and the tick outranks the striping. recNo counts from 1 and
// matters just for rows that are neither selected nor ticked.
QColor TfrmFilterChoosColumn::RowColor(bool selected, bool ticked, int recNo) {
  if (selected) return ticked ? QColor(0x06, 0x76, 0xD0) : QColor(0x2C, 0x9D, 0xF8);
  if (ticked) return QColor(0xFB, 0xE2, 0x59);
  return recNo % 2 ? QColor(0xEF, 0xEF, 0xDE) : QColor(0xFF, 0xFB, 0xF0);
}

void TfrmFilterChoosColumn::FormShow() {
  TfrmBaseDialog::FormShow();
  refreshGrid();
  DBGridColumns->setFocus(Qt::OtherFocusReason);
}

// Loads the columns of one report type. The chosen list is rebuilt from the stored ticks, so an
// order the user gave it by ticking or sorting is lost.
void TfrmFilterChoosColumn::OpenColumns(TADOConnection& conn, int reportType) {
  TADO().FillADOQuery(ADOQList,
                      QStringLiteral("SELECT * FROM tbl_ReportCreatorFields WHERE ReportType = :type ORDER BY ID"), conn,
                      SqlParams{{QStringLiteral("type"), reportType}});
  FillChosenFromTicks();
  DataSetChanged();
}

void TfrmFilterChoosColumn::DataSetChanged() { refreshGrid(); }

void TfrmFilterChoosColumn::fitColumns() {
  QHeaderView* h = DBGridColumns->horizontalHeader();
  // The sections exist only once the model supplies its columns; setting the mode of a missing
  // section is an error in Qt.
  if (h->count() < 2) return;
  // The minimum has to be lowered before the width is set, otherwise the header would hold the
  // tick column at its larger minimum.
  h->setMinimumSectionSize(26);  // the style's minimum follows the header font
  h->setSectionResizeMode(0, QHeaderView::Fixed);
  h->setSectionResizeMode(1, QHeaderView::Stretch);
  DBGridColumns->setColumnWidth(0, 26);
}

void TfrmFilterChoosColumn::refreshGrid() {
  // Remembered as a dataset row before the reload, since the reset drops the grid's current index
  // and view rows may shift.
  const int current = CurrentRecord();
  m_model->reload();
  fitColumns();
  if (m_model->rowCount() == 0) return;
  // Returns to the former row if it is still shown, otherwise to the first one. A current of -1,
  // meaning no row, also ends at the first.
  GotoRecord(m_model->viewRow(current) >= 0 ? current : m_model->datasetRow(0));
}

// Goes through the dataset, not the grid, so ticked rows hidden by the search are listed too.
void TfrmFilterChoosColumn::FillChosenFromTicks() {
  ListBoxSelectedCol->clear();
  for (int r = 0; r < ADOQList.RecordCount(); ++r)
    if (isTicked(r)) ListBoxSelectedCol->addItem(newItem(r));
}

// The result comes in dataset order and ignores how the chosen list is arranged; ChosenTitles
// gives the list's order. A missing IsStore column reads as false.
QList<TChosenColumn> TfrmFilterChoosColumn::TickedColumns() const {
  QList<TChosenColumn> out;
  const int store = ADOQList.FieldIndex(QStringLiteral("IsStore"));
  for (int r = 0; r < ADOQList.RecordCount(); ++r) {
    if (!isTicked(r)) continue;
    out.append({fieldNameOf(r), titleOf(r), store >= 0 && truthy(ADOQList.Value(r, store))});
  }
  return out;
}

QStringList TfrmFilterChoosColumn::ChosenTitles() const {
  QStringList out;
  for (int i = 0; i < ListBoxSelectedCol->count(); ++i) out << ListBoxSelectedCol->item(i)->text();
  return out;
}

int TfrmFilterChoosColumn::CurrentRecord() const {
  const QModelIndex i = DBGridColumns->currentIndex();
  return i.isValid() ? m_model->datasetRow(i.row()) : -1;
}

// Takes a dataset row, selects it alone and scrolls to it. A row hidden by the search is ignored,
// and the dataset's position then stays too.
void TfrmFilterChoosColumn::GotoRecord(int datasetRow) {
  const int v = m_model->viewRow(datasetRow);
  if (v < 0) return;
  const QModelIndex idx = m_model->index(v, 1);
  DBGridColumns->selectionModel()->setCurrentIndex(idx,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  DBGridColumns->scrollTo(idx);
  // Set here as well because currentRowChanged is silent when the row was already current.
  ADOQList.SetRecNo(datasetRow);
}

QList<int> TfrmFilterChoosColumn::VisibleRecords() const { return QList<int>(m_model->rows().begin(), m_model->rows().end()); }

// Runs twice when called from code: the first pass changes the search box and returns, and the
// signal brings it back with equal texts. When typed, just the second part runs. An unchanged
// filter stops here, so the current row is kept.
void TfrmFilterChoosColumn::SetFilterText(const QString& text) {
  if (edSearch->text() != text) {
    edSearch->setText(text);  // comes back here through textChanged
    return;
  }
  if (m_model->filter() == text) return;
  m_model->setFilter(text);
  // setFilter has reset the model and with it the current row, so this places the cursor on the
  // first match.
  refreshGrid();
}

QString TfrmFilterChoosColumn::FilterText() const { return m_model->filter(); }

// For columns a write cannot do without: throws when the column is missing, where isTicked,
// titleOf and fieldNameOf fall back to false or an empty text.
int TfrmFilterChoosColumn::field(const char* name) const {
  const int i = ADOQList.FieldIndex(QString::fromLatin1(name));
  if (i < 0)
    throw Exception(QStringLiteral("Field '%1' not found").arg(QString::fromLatin1(name)), QStringLiteral("EDatabaseError"));
  return i;
}

bool TfrmFilterChoosColumn::isTicked(int row) const {
  const int i = ADOQList.FieldIndex(QStringLiteral("Tik"));
  return i >= 0 && truthy(ADOQList.Value(row, i));
}

QString TfrmFilterChoosColumn::titleOf(int row) const {
  const int i = ADOQList.FieldIndex(QStringLiteral("Title"));
  return i >= 0 ? ADOQList.Value(row, i).toString() : QString();
}

QString TfrmFilterChoosColumn::fieldNameOf(int row) const {
  const int i = ADOQList.FieldIndex(QStringLiteral("FieldName"));
  return i >= 0 ? ADOQList.Value(row, i).toString() : QString();
}

// The caller takes ownership until the item is added to a list. The FieldName travels with the
// item so that rowOfItem can tell apart columns with equal titles.
QListWidgetItem* TfrmFilterChoosColumn::newItem(int row) const {
  auto* item = new QListWidgetItem(titleOf(row));
  item->setData(kItemFieldRole, fieldNameOf(row));
  return item;
}

// Returns the first matching dataset row, or -1 when no row fits, for example after the dataset
// was reopened for another report type.
int TfrmFilterChoosColumn::rowOfItem(const QListWidgetItem* item) const {
  // items put in by this window know their row's FieldName; a caller's plain
  // titles are found by title
  const QVariant fn = item->data(kItemFieldRole);
  for (int r = 0; r < ADOQList.RecordCount(); ++r) {
    if (fn.isValid() ? fieldNameOf(r) == fn.toString() : titleOf(r) == item->text()) return r;
  }
  return -1;
}

// Stores one tick value for a set of dataset rows, all or none, and returns whether it was
// written. Callers change the chosen list only on true. An empty set counts as written, so callers
// need no special case. The rows must be distinct: the UPDATE returns a table row once even if it
// is named twice, and the count check below would then fail.
bool TfrmFilterChoosColumn::postTik(const QList<int>& rows, bool tik) {
  if (rows.isEmpty()) return true;
  TADOConnection* conn = ADOQList.Connection();
  if (!conn) throw Exception(QStringLiteral("Dataset not open"), QStringLiteral("EDatabaseError"));
  const int tikCol = field("Tik");
  const int typeCol = field("ReportType");
  // Called for its check alone: fieldNameOf would quietly return empty names if the column were
  // missing, and no row would be found.
  field("FieldName");
  QVariantList types;
  QStringList names;
  for (int r : rows) {
    // types and names run in parallel, and unnest pairs them by position: {3, 3} and {A, B}
    // address the rows (3, A) and (3, B).
    types << ADOQList.Value(r, typeCol).toInt();
    names << fieldNameOf(r);
  }
  // a refusal changes nothing, in the table or on screen
  const bool written = RefusalMessage::Written(DbWork::Record, [&] {
    TTransaction tr(*conn);
    TADOQuery done;
    TADO().FillADOQuery(done,
                        QStringLiteral("UPDATE tbl_ReportCreatorFields AS r SET Tik = :tik "
                                       "FROM unnest(:types::int[], :names::varchar[]) AS u(rt, fn) "
                                       "WHERE r.ReportType = u.rt AND r.FieldName = u.fn RETURNING r.FieldName"),
                        *conn,
                        SqlParams{{QStringLiteral("tik"), tik ? 1 : 0},
                                  {QStringLiteral("types"), types},
                                  {QStringLiteral("names"), names}});
    // RETURNING yields one record per updated row, so fewer records than requested rows means some
    // no longer exist in the table.
    if (done.RecordCount() < int(rows.size())) {
      // a row deleted since the list was read: change nothing
      QSet<QString> found;
      for (done.First(); !done.Eof(); done.Next())
        found.insert(done.FieldByName(QStringLiteral("FieldName")).AsString());
      QString missing;
      // Names the first missing column in the message. The throw leaves before Commit, so the rows
      // that were found are not stored either.
      for (int r : rows)
        if (!found.contains(fieldNameOf(r))) {
          missing = titleOf(r);
          break;
        }
      throw EDatabaseError(
          QStringLiteral("ستون «%1» در جدول ستون های گزارش پیدا نشد؛ فهرست ستون ها را دوباره باز کنید.").arg(missing));
    }
    tr.Commit();
  });
  if (!written) return false;
  // Reached only after the write went through. The dataset is brought in line by hand, which
  // spares a new query and keeps the grid's position.
  for (int r : rows) ADOQList.SetValue(r, tikCol, tik ? 1 : 0);
  m_model->rowsChanged(rows);
  return true;
}

// Toggles the current row and moves its title into or out of the chosen list. Without a current
// row nothing happens.
void TfrmFilterChoosColumn::ChangeCheckColumn() {
  const int r = CurrentRecord();
  if (r < 0) return;
  // Read before postTik, which changes the value in the dataset; afterwards it would tell the
  // opposite.
  const bool wasTicked = isTicked(r);
  if (!postTik({r}, !wasTicked)) return;
  if (wasTicked) {
    for (int i = 0; i < ListBoxSelectedCol->count(); ++i) {
      if (rowOfItem(ListBoxSelectedCol->item(i)) == r) {
        // takeItem hands the item over without freeing it, so it is deleted here.
        delete ListBoxSelectedCol->takeItem(i);
        break;
      }
    }
  } else {
    ListBoxSelectedCol->addItem(newItem(r));
  }
}

// Toggles rather than just adds: a row already ticked is taken off the list. The cursor then moves
// down one row, even if the tick was not stored, so repeated Space runs through the grid; on the
// last row it stays.
void TfrmFilterChoosColumn::AddToListAndNext() {
  ChangeCheckColumn();
  ListBoxSelectedCol->scrollToBottom();
  const int v = DBGridColumns->currentIndex().row();
  if (v >= 0 && v + 1 < m_model->rowCount()) GotoRecord(m_model->datasetRow(v + 1));
}

// Ticks the rows the search shows, including those ticked before. Without a search the list is
// rebuilt in dataset order. With one, the shown titles move to the end: if the list is A, B, C and
// the search shows B and D, it becomes A, C, B, D.
void TfrmFilterChoosColumn::AddAll() {
  const QList<int> visible = VisibleRecords();
  if (visible.isEmpty()) return;
  if (!postTik(visible, true)) return;
  if (m_model->filter().isEmpty()) {
    ListBoxSelectedCol->clear();
  } else {
    // rows hidden by the search keep their place in the list
    const QSet<int> shown(visible.begin(), visible.end());
    // Backwards, because taking an item out shifts the ones after it.
    for (int i = ListBoxSelectedCol->count() - 1; i >= 0; --i)
      if (shown.contains(rowOfItem(ListBoxSelectedCol->item(i)))) delete ListBoxSelectedCol->takeItem(i);
  }
  for (int r : visible) ListBoxSelectedCol->addItem(newItem(r));
  GotoRecord(visible.last());
}

void TfrmFilterChoosColumn::RemoveSelected() {
  const QList<QListWidgetItem*> selected = ListBoxSelectedCol->selectedItems();
  if (selected.isEmpty()) return;
  // every row, also one the search hides, so that list and table agree
  QList<int> rows;
  for (const QListWidgetItem* item : selected) {
    const int r = rowOfItem(item);
    // Titles without a dataset row, or whose row is not ticked, need no write; they still leave
    // the list below. Two items may lead to the same row, which postTik must get once.
    if (r >= 0 && isTicked(r) && !rows.contains(r)) rows.append(r);
  }
  if (!postTik(rows, false)) return;
  // The position is looked up for each item anew, as earlier removals shift the rest.
  for (QListWidgetItem* item : selected) delete ListBoxSelectedCol->takeItem(ListBoxSelectedCol->row(item));
}

// Rearranges the list on screen; nothing is stored and TickedColumns is not affected. The items
// are taken out of the widget, sorted and put back, so they keep their FieldName. Equal keys keep
// their order.
void TfrmFilterChoosColumn::SortChosen() {
  QList<QListWidgetItem*> items;
  while (ListBoxSelectedCol->count() > 0) items.append(ListBoxSelectedCol->takeItem(0));
  std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
    return QString::compare(DataSetModel::sortKey(a->text()), DataSetModel::sortKey(b->text())) < 0;
  });
  for (QListWidgetItem* i : items) ListBoxSelectedCol->addItem(i);
}

void TfrmFilterChoosColumn::SelectAllChosen() { ListBoxSelectedCol->selectAll(); }

void TfrmFilterChoosColumn::btnOKClick() {
  // Clears the search before the base dialog finishes, so the grid shows the full set of columns
  // again. The ticks themselves are already stored.
  SetFilterText(QString());
  TfrmBaseDialog::btnOKClick();
}

// Lets the user search and tick without leaving the search box. Returning true consumes the key,
// so a space is never typed into the search from here.
bool TfrmFilterChoosColumn::eventFilter(QObject* o, QEvent* e) {
  if (o == edSearch && e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Combinations with Ctrl or Alt pass straight on to the search box, so its editing shortcuts
    // keep working.
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (ke->key()) {
      case Qt::Key_Space:
        ChangeCheckColumn();
        return true;
      case Qt::Key_Down:
      case Qt::Key_Up: {
        DBGridColumns->setFocus(Qt::OtherFocusReason);
        const int v = DBGridColumns->currentIndex().row();
        const int next = ke->key() == Qt::Key_Down ? v + 1 : v - 1;
        if (next >= 0 && next < m_model->rowCount()) GotoRecord(m_model->datasetRow(next));
        else if (v < 0 && m_model->rowCount() > 0) GotoRecord(m_model->datasetRow(0));
        return true;
      }
      default:
        break;
    }
  }
  return TfrmBaseDialog::eventFilter(o, e);
}
