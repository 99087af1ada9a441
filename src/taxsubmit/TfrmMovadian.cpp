/*
 * Shows the submission records in a right-to-left grid and turns clicks, keys and menu choices
 * into calls on a controller that holds the query, the filter, the ticks and the totals. The table
 * model keeps no copy of the records: it reads the controller's query cell by cell and stores just
 * the row count, so each rereading of the query has to be followed by a model reload, and then by
 * choosing a current row again. The controller reports back through callbacks set in the window's
 * constructor and cleared in its destructor. A busy flag, raised and lowered around long work,
 * keeps the window open until that work ends. Database refusals are turned into messages in one
 * place, while other errors travel on to the caller.
 */
#include "TfrmMovadian.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QElapsedTimer>
#include <QWindow>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QFont>
#include <QTableView>
#include <QVBoxLayout>

#include "MovadianType.h"
#include "TMovadian_ListFactors.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/DbErrors.h"
#include "db/TADOQuery.h"
#include "dialogs/TfrmWaiting.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "launcher/TMainClass.h"
#include "main/WindowPlacement.h"

namespace {

const QString kTitle = QStringLiteral("سامانه مودیان");
const QString kNote = QStringLiteral(
    "مودیان محترم : لطفا بعد از ارسال موفق صورت حساب حتما وارد کارپوشه خود  در سایت سازمان امورمالیاتی  شوید و از "
    "صحت اطلاعات درج شده اطمینان حاصل فرمایید");

// The match is case-sensitive, unlike ColumnOf(), so a field has to be spelled here exactly as in
// Columns() for Text() to write it as an amount.
bool isMoney(const QString& field) {
  return field == QLatin1String("sum_AfterDis") || field == QLatin1String("sum_Tax") ||
         field == QLatin1String("sum_OtherTax") || field == QLatin1String("CALC_Khales");
}

// A field the query does not carry yields a default Money instead of a read at index -1, so the
// sum in Text() can still be formed.
Money moneyOf(const TADOQuery& q, int row, const QString& field) {
  const int at = q.FieldIndex(field);
  if (at < 0) return Money();
  const QVariant v = q.Value(row, at);
  return Money::fromVariant(v);
}

// Ticked rows keep their own colour when selected; status text turns white there.
class TMovadianDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base class fills the option from the model's roles first; the changes below have to come
  // after it, or the model's values would overwrite them.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(o, index);
    // tax ids and uids of one list share their head: one too long for its
    // column keeps the tail that tells them apart
    const QString& field = TMovadianListModel::Columns().value(index.column()).field;
    if (field == QLatin1String("TAXID") || field == QLatin1String("Marja_TAXID") || field == QLatin1String("UID")) {
      // Latin text, read from the left: the mark of what was cut stands at its head
      o->direction = Qt::LeftToRight;
      o->textElideMode = Qt::ElideLeft;
    }
    // The model answers UserRole with the row's tick in whichever column is asked, so the delegate
    // needs no access to the controller.
    const bool ticked = index.data(Qt::UserRole).toBool();
    if (o->state & QStyle::State_Selected) {
      // The highlight is set per cell because a selected row has two possible colours. The record
      // number makes no difference here: RowBackground() looks at it just for rows neither ticked
      // nor selected.
      o->palette.setColor(QPalette::Highlight, TMovadianListModel::RowBackground(ticked, true, index.row() + 1));
      o->palette.setColor(QPalette::HighlightedText, ticked ? QColor(Qt::black) : QColor(Qt::white));
      // Comes after the general text colour on purpose: on a ticked, selected row the other cells
      // get black text and this one is set back to white.
      if (index.column() == TMovadianListModel::ColumnOf(QStringLiteral("CALC_Status")))
        o->palette.setColor(QPalette::HighlightedText, Qt::white);
    }
  }
};

// Appends a caption and a framed value label to the header row and returns the value label, which
// ShowHeader() fills later. The width is a minimum, so a longer text can still widen the box.
QLabel* headerBox(QWidget* parent, QHBoxLayout* l, const QString& caption, const char* name, int width) {
  auto* cap = new QLabel(caption, parent);
  cap->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
  l->addWidget(cap);
  auto* v = new QLabel(parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setMinimumWidth(width);
  v->setAlignment(Qt::AlignCenter);
  v->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #707070; padding: 2px; }"));
  l->addWidget(v);
  return v;
}

}  // namespace

// ---------------------------------------------------------------- the model

const QList<TMovadianListModel::Column>& TMovadianListModel::Columns() {
  // Long titles take two lines, so the columns can be as narrow as what they
  // hold: at 1600 pixels every column up to the customer is in sight, at 1280
  // every one up to the other taxes.
  static const QList<Column> cols = {
      {QStringLiteral("ID"), QString(), 40, false},
      {QStringLiteral("TIK"), QString(), 30, true},
      {QStringLiteral("CALC_Status"), QStringLiteral("وضعیت"), 108, true},
      {QStringLiteral("Factor_Date"), QStringLiteral("تاریخ\nفاکتور"), 84, true},
      {QStringLiteral("Factor_Num"), QStringLiteral("شماره\nفاکتور"), 72, true},
      {QStringLiteral("Ersal_Date"), QStringLiteral("تاریخ\nارسال"), 84, true},
      {QStringLiteral("CALC_KindSorat"), QStringLiteral("نوع\nصورت حساب"), 102, true},
      {QStringLiteral("Serial"), QStringLiteral("سریال"), 72, true},
      {QStringLiteral("TAXID"), QStringLiteral("شماره مالیاتی"), 186, true},
      {QStringLiteral("Marja_TAXID"), QStringLiteral("شماره مالیاتی\nمرجع"), 186, true},
      {QStringLiteral("CALC_Olgo"), QStringLiteral("الگو"), 76, true},
      {QStringLiteral("CALC_Mozo"), QStringLiteral("موضوع"), 60, true},
      {QStringLiteral("CALC_Tasvieh"), QStringLiteral("نوع\nتسویه"), 74, true},
      {QStringLiteral("sum_AfterDis"), QStringLiteral("جمع بعد\nاز تخفیف"), 112, true},
      {QStringLiteral("sum_Tax"), QStringLiteral("ارزش\nافزوده"), 104, true},
      {QStringLiteral("sum_OtherTax"), QStringLiteral("سایر\nمالیات"), 92, true},
      {QStringLiteral("CALC_Khales"), QStringLiteral("خالص\nفاکتور"), 112, true},
      {QStringLiteral("RealName"), QStringLiteral("مشتری"), 190, true},
      {QStringLiteral("UID"), QStringLiteral("کد رهگیری"), 275, true},
      {QStringLiteral("Ersal_Time"), QStringLiteral("زمان\nارسال"), 72, true},
      {QStringLiteral("Peyman_Num"), QStringLiteral("شماره قرارداد"), 100, false},
      {QStringLiteral("Saderat_Parvaneh"), QStringLiteral("شماره پروانه"), 100, false},
      {QStringLiteral("Saderat_Gomrok"), QStringLiteral("کد گمرک"), 100, false},
      {QStringLiteral("Saderat_KotajNum"), QStringLiteral("شماره کوتاژ"), 100, false},
      {QStringLiteral("Saderat_KotajDate"), QStringLiteral("تاریخ کوتاژ"), 100, false},
      {QStringLiteral("Belit_FlightKind"), QStringLiteral("نوع پرواز"), 100, false},
      {QStringLiteral("Belit_Passport"), QStringLiteral("شماره پاسپورت"), 110, false},
      {QStringLiteral("Bime_Num"), QStringLiteral("شماره بیمه"), 100, false},
      {QStringLiteral("Bime_Elhagh"), QStringLiteral("شماره بیمه الحاقیه"), 140, false},
  };
  // Built once, on the first call, and handed out by reference, so callers may keep a reference to
  // an entry. The position in this list is the model's column number; code that needs a certain
  // column asks ColumnOf() for it, which lets entries be moved without touching that code.
  return cols;
}

// Linear search that ignores case; the first match wins, and -1 means the list has no such field.
int TMovadianListModel::ColumnOf(const QString& field) {
  const auto& cols = Columns();
  for (int i = 0; i < cols.size(); ++i)
    if (cols[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The query is borrowed, not owned: it has to live as long as the model reads from it. A null
// pointer is allowed and gives an empty table.
void TMovadianListModel::setDataSet(TADOQuery* q) {
  m_q = q;
  reload();
}

// The row count is a snapshot taken here; a missing or closed query counts as 0 rows. The reset
// makes the view drop its current index, so callers that want a current record must call GotoRow()
// afterwards. It also sets off the refitting of the customer column.
void TMovadianListModel::reload() {
  beginResetModel();
  m_rows = m_q && m_q->Active() ? m_q->RecordCount() : 0;
  endResetModel();
}

// The whole row is announced, not one cell, since a changed state or tick can alter several
// columns and the background. Rows outside the snapshot are ignored: with 5 rows, 0 to 4 pass. The
// number of rows must not have changed; that needs reload().
void TMovadianListModel::RowChanged(int row) {
  if (row < 0 || row >= m_rows) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// A flat table: a valid parent is a cell, and cells have no children, hence 0 rows and 0 columns
// beneath it.
int TMovadianListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int TMovadianListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(Columns().size());
}

// An absent query, a row out of range, an unknown field and a null value all come back as an empty
// string. The numeric readers build on that: an empty string converts to 0.
QString TMovadianListModel::Field(int row, const QString& field) const {
  if (!m_q || row < 0 || row >= m_rows) return QString();
  const int at = m_q->FieldIndex(field);
  if (at < 0) return QString();
  // a record without an invoice has no number: not "0"
  const QVariant v = m_q->Value(row, at);
  return v.isNull() ? QString() : v.toString();
}

// The tick is looked up by record ID, not by row, so it stays with its record when a rereading
// moves the record to another row. Without a callback nothing is ticked.
bool TMovadianListModel::Ticked(int row) const { return IsTicked && IsTicked(RecordID(row)); }
// Gives 0 for a row out of range, because the empty text of Field() converts to 0.
qint64 TMovadianListModel::RecordID(int row) const { return Field(row, QStringLiteral("ID")).toLongLong(); }

// Computed columns are answered first, each from its own source field; whatever is left falls
// through to the plain field text at the end. The CALC_ names thus need not exist in the query.
QString TMovadianListModel::Text(int row, int column) const {
  if (!m_q || row < 0 || row >= m_rows || column < 0 || column >= Columns().size()) return QString();
  const QString& f = Columns()[column].field;
  auto code = [&](const char* name) { return Field(row, QString::fromLatin1(name)).toInt(); };
  // the state's caption, as the list query read it from the server's classification
  if (f == QLatin1String("CALC_Status")) return Field(row, QStringLiteral("StateCaption"));
  if (f == QLatin1String("CALC_KindSorat")) return MovadianType::KindSoratText(code("KindSorat"));
  if (f == QLatin1String("CALC_Mozo")) return MovadianType::MozoText(code("Mozo"));
  if (f == QLatin1String("CALC_Olgo")) return MovadianType::OlgoText(code("Olgo"));
  if (f == QLatin1String("CALC_Tasvieh")) return MovadianType::TasviehText(code("Tasvieh"));
  if (f == QLatin1String("CALC_Khales")) {
    // The net amount is added up here from its three parts: 1000 after discount, 90 tax and 10
    // other taxes give 1100. A part the query lacks enters as a default Money.
    const Money k = moneyOf(*m_q, row, QStringLiteral("sum_AfterDis")) +
                    moneyOf(*m_q, row, QStringLiteral("sum_Tax")) + moneyOf(*m_q, row, QStringLiteral("sum_OtherTax"));
    return k.format(QStringLiteral("#,0"));
  }
  // The tick column has no text; its box is drawn from the check state that data() returns.
  if (f == QLatin1String("TIK")) return QString();
  // a record being sent, or sent without an answer, shows when its packet went
  if (f == QLatin1String("Ersal_Date") || f == QLatin1String("Ersal_Time")) {
    // Date and time fall back separately: a record with its own date but a blank time shows its
    // own date beside the packet's time. Text of spaces alone counts as blank.
    const QString own = Field(row, f).trimmed();
    if (!own.isEmpty()) return own;
    return Field(row, f == QLatin1String("Ersal_Date") ? QStringLiteral("PacketSentDate") : QStringLiteral("PacketSentTime"))
        .trimmed();
  }
  if (isMoney(f)) {
    // An amount that is null stays a blank cell and is not written as a figure.
    if (Field(row, f).isEmpty()) return QString();
    return moneyOf(*m_q, row, f).format(QStringLiteral("#,0"));
  }
  return Field(row, f).trimmed();
}

// The order of the tests decides: tick first, then selection, then the alternation. Record 1 gets
// the darker stripe and record 2 the lighter one; grid row 0 is passed in as record 1.
QColor TMovadianListModel::RowBackground(bool ticked, bool selected, int recNo) {
  if (ticked) return selected ? QColor(0x64, 0xB9, 0xFF) : QColor(0xFB, 0xE2, 0x59);
  if (selected) return QColor(0x2C, 0x9D, 0xF8);
  return recNo % 2 ? QColor(0xEF, 0xEF, 0xDE) : QColor(0xFF, 0xFB, 0xF0);
}

// An invalid colour is the agreed answer for "none"; data() then falls back to black.
QColor TMovadianListModel::StatusColor(int row) const {
  const QString c = Field(row, QStringLiteral("StateColour"));
  return c.isEmpty() ? QColor() : QColor(c);
}

QVariant TMovadianListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  const int col = index.column();
  const bool statusColumn = col == ColumnOf(QStringLiteral("CALC_Status"));
  switch (role) {
    case Qt::DisplayRole:
      return Text(row, col);
    case Qt::CheckStateRole:
      // Only this column may answer with a check state. A value in another column would make the
      // view draw a box there too, which is why the rest return an empty variant.
      if (col == ColumnOf(QStringLiteral("TIK"))) return Ticked(row) ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::BackgroundRole:
      // Selection is passed as false because a model does not know it; the delegate sets the
      // colour of selected rows.
      return RowBackground(Ticked(row), false, row + 1);
    case Qt::ForegroundRole:
      if (statusColumn) {
        const QColor c = StatusColor(row);
        if (c.isValid()) return c;
      }
      return QColor(Qt::black);
    case Qt::FontRole:
      if (statusColumn) {
        QFont f = FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14, true);
        return f;
      }
      return {};
    case Qt::TextAlignmentRole: {
      const QString& f = Columns()[col].field;
      // Persian names start at the right, as the grid reads
      if (f == QLatin1String("RealName")) return int(Qt::AlignLeading | Qt::AlignVCenter);
      return int(Qt::AlignCenter);
    }
    case Qt::ToolTipRole:
      // the customer's account, its whole path
      if (Columns()[col].field == QLatin1String("RealName")) {
        const QString path = Field(row, QStringLiteral("HesabName")).trimmed();
        if (!path.isEmpty()) return path;
      }
      return {};
    case Qt::UserRole:
      return Ticked(row);
    default:
      return {};
  }
}

QVariant TMovadianListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && section >= 0 && section < Columns().size()) {
    if (role == Qt::DisplayRole) return Columns()[section].title;
    // the title on one line, also where the header breaks it
    if (role == Qt::ToolTipRole) return Columns()[section].title.simplified();
  }
  // Vertical headers, sections out of range and the remaining roles are left to the base class.
  return QAbstractTableModel::headerData(section, o, role);
}

// ---------------------------------------------------------------- the window

TfrmMovadian::TfrmMovadian(TMovadian_ListFactors* controller, QWidget* parent) : QDialog(parent), m_c(controller) {
  setObjectName(QStringLiteral("frmMovadian"));
  setWindowTitle(kTitle);
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlHeader = new QWidget(this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  auto* head = new QHBoxLayout(pnlHeader);
  head->setContentsMargins(8, 6, 8, 6);
  lblFromDate = headerBox(pnlHeader, head, QStringLiteral("از تاریخ :"), "lblFromDate", 95);
  lblToDate = headerBox(pnlHeader, head, QStringLiteral("تا تاریخ :"), "lblToDate", 95);
  lblMozo = headerBox(pnlHeader, head, QStringLiteral("موضوع :"), "lblMozo", 110);
  lblTedad = headerBox(pnlHeader, head, QStringLiteral("تعداد :"), "lblTedad", 70);
  lblMablagh = headerBox(pnlHeader, head, QStringLiteral("مبلغ :"), "lblMablagh", 150);
  lblStatus = headerBox(pnlHeader, head, QStringLiteral("وضعیت :"), "lblStatus", 190);
  head->addStretch(1);
  layout->addWidget(pnlHeader);

  Model = new TMovadianListModel(this);
  // The model reads the controller's own query object, so a rereading by the controller changes
  // what the cells return at once, while the row count waits for reload().
  Model->setDataSet(&m_c->ADOQMovadian);
  // The ticks live in the controller, so a model reset does not touch them. Only the controller
  // pointer is captured, not the window.
  Model->IsTicked = [c = m_c](qint64 id) { return c->Ticked(id); };
  DBGridMain = new QTableView(this);
  DBGridMain->setObjectName(QStringLiteral("DBGridMain"));
  // The model has to be set before the widths and hidden columns below, since these apply to
  // header sections that exist only once the view has its columns.
  DBGridMain->setModel(Model);
  DBGridMain->setItemDelegate(new TMovadianDelegate(DBGridMain));
  DBGridMain->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridMain->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridMain->verticalHeader()->hide();
  DBGridMain->verticalHeader()->setDefaultSectionSize(26);
  DBGridMain->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
  DBGridMain->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 14, true));
  DBGridMain->setContextMenuPolicy(Qt::CustomContextMenu);
  const auto& cols = TMovadianListModel::Columns();
  // a tax id as they come (the fiscal id, then mostly digits) is seen whole
  // in the grid's font; one with wider letters loses its head (the delegate)
  const int taxIdWidth = CellWidth(QStringLiteral("A1121604D7900000000045"));
  for (int i = 0; i < cols.size(); ++i) {
    const bool taxId = cols[i].field == QLatin1String("TAXID") || cols[i].field == QLatin1String("Marja_TAXID");
    // The listed width is the lower limit for a tax number column: with 186 listed and a sample
    // measured at 200 the column gets 200, and a sample of 170 leaves it at 186.
    DBGridMain->setColumnWidth(i, taxId ? qMax(cols[i].width, taxIdWidth) : cols[i].width);
    DBGridMain->setColumnHidden(i, !cols[i].visible);
  }
  // Two filters are needed because a scroll area receives mouse events on its viewport and key
  // events on itself; eventFilter() tells them apart by the object.
  DBGridMain->viewport()->installEventFilter(this);
  DBGridMain->installEventFilter(this);
  layout->addWidget(DBGridMain, 1);
  // Every reload ends in modelReset, so the column is refitted to the names of each new list
  // without the callers having to ask.
  connect(Model, &QAbstractItemModel::modelReset, this, [this] { FitCustomerColumn(); });

  pnlFooter = new QWidget(this);
  pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
  auto* foot = new QVBoxLayout(pnlFooter);
  foot->setContentsMargins(8, 4, 8, 4);
  lblNote = new QLabel(kNote, pnlFooter);
  lblNote->setObjectName(QStringLiteral("lblNote"));
  lblNote->setWordWrap(true);
  lblNote->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  lblNote->setStyleSheet(QStringLiteral("QLabel { color: #FFFF80; }"));
  foot->addWidget(lblNote);
  auto* buttons = new QHBoxLayout;
  btnSend = FormControls::CommandButton(pnlFooter, buttons, QStringLiteral("ارسال صورت حساب"), "btnSend");
  btnJamAvary = FormControls::CommandButton(pnlFooter, buttons, QStringLiteral("جمع آوری صورت حسابها"), "btnJamAvary");
  btnSetting = FormControls::CommandButton(pnlFooter, buttons, QStringLiteral("تنظیمات اتصال"), "btnSetting");
  for (QPushButton* b : {btnSend, btnJamAvary, btnSetting}) b->setMinimumSize(170, 38);
  ProgressBar1 = new QProgressBar(pnlFooter);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->hide();
  buttons->addWidget(ProgressBar1, 1);
  buttons->addStretch(0);
  foot->addLayout(buttons);
  layout->addWidget(pnlFooter);

  TMovadian_ListFactors* c = m_c;
  connect(btnSend, &QPushButton::clicked, this, [this] { SendTicked(); });
  connect(btnJamAvary, &QPushButton::clicked, this, [this, c] {
    bool listed = false;
    // The list is shown anew only if the collecting was not refused and also returned true;
    // otherwise the window stays as it is, or as the refusal left it.
    if (runUnrefused(DbWork::Record, [&] { listed = c->JamAvaryFactors(); }) && listed) ShowList();
  });
  // the private key and the fiscal id are the set-up's: the right that makes the key
  connect(btnSetting, &QPushButton::clicked, this, [c] {
    if (LauncherRights::Allowed(TMainClass::kTaxSetupRole)) c->MovadianSetting();
  });

  PopupMenu1 = new QMenu(this);
  auto command = [&](QMenu* menu, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                     std::function<void()> f) {
    // One action serves both the grid's shortcuts and the menu entry, so the two cannot drift
    // apart.
    QAction* a = KeyboardNav::addRowCommand(DBGridMain, QString::fromLatin1(name), caption, keys, std::move(f));
    menu->addAction(a);
    return a;
  };
  // every record action needs a current record
  auto onRecord = [this](std::function<void(qint64)> f) {
    return [this, f] {
      // The record is looked up when the action fires, not when the menu is built, so it follows
      // the current row. On an empty list nothing is called.
      if (CurrentRow() >= 0) f(CurrentID());
    };
  };
  popJson = command(PopupMenu1, "popJson", QStringLiteral("نمایش جیسون"), {},
                    onRecord([c](qint64 id) { c->ShowJSON(id); }));
  popTik = command(PopupMenu1, "popTik", QStringLiteral("انتخاب صورت حساب"), {Qt::Key_Space}, [this] { TikAndNext(); });
  popEdit = command(PopupMenu1, "popEdit", QStringLiteral("اصلـاح صورت حساب"), {Qt::Key_F2},
                    onRecord([this, c](qint64 id) {
                      c->Movadian_Edit(id);
                      RefreshKeepRow();
                    }));
  popDetail = command(PopupMenu1, "popDetail", QStringLiteral("نمایش جزئیات فاکتور"), {Qt::Key_Return, Qt::Key_Enter},
                      onRecord([c](qint64 id) { c->Show_FactorDetail(id); }));
  popEstelam = command(PopupMenu1, "popEstelam", QStringLiteral("استعلـــــام صورت حساب"), {Qt::Key_F3},
                       [this] { EstelamCurrent(); });
  popEstelamAll = command(PopupMenu1, "popEstelamAll", QStringLiteral("استعلـام گروهی صورت حساب ها"),
                          {QKeySequence(Qt::CTRL | Qt::Key_F3)}, [this] { EstelamAll(); });
  popErrors = command(PopupMenu1, "popErrors", QStringLiteral("نمایش خطاها"), {Qt::Key_F1},
                      onRecord([c](qint64 id) { c->ShowError(id); }));
  popAdvanceEdit = command(PopupMenu1, "popAdvanceEdit", QStringLiteral("ویرایش پیشرفته صورت حساب"), {Qt::Key_F10},
                           onRecord([this, c](qint64 id) {
                             c->Movadian_AdvanceEdit(id);
                             RefreshKeepRow();
                           }));
  mnuAdvanced = PopupMenu1->addMenu(QStringLiteral("امکانات پیشرفته"));
  // This command and the next take no record ID and are not wrapped in onRecord, so they can be
  // used on an empty list too.
  popEbtalManualy = command(mnuAdvanced, "popEbtalManualy", QStringLiteral("ابطال صورت حساب به صورت دستی"), {},
                            [this, c] {
                              c->EbtalManualy();
                              RefreshKeepRow();
                            });
  popLostPackets = command(mnuAdvanced, "popLostPackets", QStringLiteral("بسته های بی پاسخ"), {},
                           [this, c] {
                             c->ShowUnansweredPackets();
                             RefreshKeepRow();
                           });
  // The view reports the position in viewport coordinates, so the viewport has to translate it to
  // the screen; the window's own mapping would misplace the menu.
  connect(DBGridMain, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(DBGridMain->viewport()->mapToGlobal(p)); });

  // a send or group inquiry: the waiting window over the list, and the bar at the record being handled
  c->WorkBegin = [this](int count) {
    // From here until WorkEnd, reject() and closeEvent() hold the window open.
    m_busy = true;
    // The maximum is kept at 1 or more, since a Qt progress bar whose range is 0 to 0 turns into
    // an endless busy display.
    ProgressBar1->setMaximum(qMax(1, count));
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("%v از %m"));
    ProgressBar1->show();
    ShowWaiting(QString());
  };
  c->Progress = [this](int current, int count) {
    ProgressBar1->setMaximum(qMax(1, count));
    // The value is capped because QProgressBar ignores one beyond its maximum: record 6 reported
    // out of 5 shows as 5 instead of leaving the bar where it was.
    ProgressBar1->setValue(qMin(current, qMax(1, count)));
    ShowWaiting(QStringLiteral("صورت حساب %1 از %2").arg(current).arg(count));
  };
  c->ListChanged = [this] {
    // The controller has already changed its list by now; the model takes over the new count
    // before anything else is shown. No current row is chosen here.
    Model->reload();
    ShowHeader();
  };
  c->RowChanged = [this](int row) { Model->RowChanged(row); };
  c->WorkEnd = [this] {
    // The waiting window goes first and the busy flag last, so the window cannot be closed while
    // its progress displays are still being put away.
    HideWaiting();
    ProgressBar1->hide();
    m_busy = false;
  };
  // the seconds the authority has taken over the record in hand: the user sees the wait go on
  m_tick = new QTimer(this);
  m_tick->setInterval(1000);
  // A QTimer fires only while events are processed, so the seconds move on just as far as the
  // running work lets the event loop turn.
  connect(m_tick, &QTimer::timeout, this, [this] {
    // Within the first second of a step its plain text stays. After that 2400 ms reads as 2 and
    // 2600 ms as 3. With the empty step WorkBegin sets, only the bracketed seconds remain, and
    // trimmed() removes the space before them.
    if (!frmWaiting || !frmWaiting->isVisible() || m_since.elapsed() < 1000) return;
    frmWaiting->lbMessage->setText(
        QStringLiteral("%1 (%2 ثانیه)").arg(m_step).arg(qRound(m_since.elapsed() / 1000.0)).trimmed());
    frmWaiting->Repaint();
  });
  FormStyle::setBackground(DBGridMain, Qt::white);
  RestorePlacement();
  // a window system that frames the window only once it is up (an X window
  // manager): the frame is fitted into the screen then
  WindowPlacement::KeepFrameOnScreen(this);
}

// Text width plus the style's focus margin and one pixel on each side, plus 4 to spare: an advance
// of 150 with a margin of 2 gives 150 + 2 * 3 + 4 = 160. It measures in the grid's font, so the
// constructor sets that font before calling it.
int TfrmMovadian::CellWidth(const QString& text) const {
  return DBGridMain->fontMetrics().horizontalAdvance(text) +
         2 * (DBGridMain->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBGridMain) + 1) + 4;
}

void TfrmMovadian::FitCustomerColumn() {
  // every customer's name is read whole, however long
  const int column = TMovadianListModel::ColumnOf(QStringLiteral("RealName"));
  // Starts from the listed width, not the present one, so the column shrinks back when a later
  // list has shorter names but never falls below that minimum. A width the user dragged is
  // replaced at the next reload.
  int width = TMovadianListModel::Columns()[column].width;
  for (int r = 0; r < Model->rowCount(); ++r) width = qMax(width, CellWidth(Model->Text(r, column)));
  DBGridMain->setColumnWidth(column, width);
}

void TfrmMovadian::ShowWaiting(const QString& step) {
  TfrmWaiting* w = WaitingWindow();
  // kept above this modal list by the window system, not under it
  w->winId();
  // Asking for winId() forces the native window into being; without it windowHandle() could be
  // null and the transient parent could not be set.
  winId();
  if (QWindow* h = w->windowHandle()) h->setTransientParent(windowHandle());
  m_step = step;
  // The clock restarts with each step, so the seconds shown belong to the record in hand and not
  // to the whole run.
  m_since.restart();
  if (!w->isVisible()) w->ShowAndPaint();
  w->raise();
  w->lbMessage->setText(step);
  w->Repaint();
  m_tick->start();
}

void TfrmMovadian::HideWaiting() {
  // Stopped before the null test, so that no timeout rewrites the message of a window that is
  // hidden or gone.
  m_tick->stop();
  if (!frmWaiting) return;
  frmWaiting->hide();
  // The tie to this list is undone, as the waiting window is not owned here and may outlast it.
  if (QWindow* h = frmWaiting->windowHandle()) h->setTransientParent(nullptr);
}

// The callbacks capture this window, so a call after its destruction would reach a dead object;
// they are emptied before the members go.
TfrmMovadian::~TfrmMovadian() {
  // the controller outlives the window
  m_c->WorkBegin = nullptr;
  m_c->Progress = nullptr;
  m_c->WorkEnd = nullptr;
  m_c->ListChanged = nullptr;
  m_c->RowChanged = nullptr;
  // Cleared only when it still points here, so the entry of another window that has taken this
  // place survives.
  if (m_c->frmMovad == this) m_c->frmMovad = nullptr;
}

void TfrmMovadian::SetSubjectColor(const QColor& c) {
  FormStyle::setBackground(pnlHeader, c);
  FormStyle::setBackground(pnlFooter, c);
}

void TfrmMovadian::ShowHeader() {
  const TMovadianFilter& f = m_c->Filter;
  // a list opened without a filter's dates covers the year's records: their first and last day
  QString from = f.FromDate, to = f.ToDate;
  const bool openFrom = TMovadian_ListFactors::IsOpenDate(from), openTo = TMovadian_ListFactors::IsOpenDate(to);
  // The extra lookup runs only when at least one end is open, and only the open end is replaced; a
  // date given in the filter stays.
  if (openFrom || openTo) {
    QString first, last;
    m_c->GET_MIN_MAX_Dates(first, last);
    if (openFrom) from = first;
    if (openTo) to = last;
  }
  lblFromDate->setText(from);
  lblToDate->setText(to);
  // The filter counts subjects from 0 while MozoText() is asked with codes from 1: index 0 asks
  // for code 1.
  lblMozo->setText(MovadianType::MozoText(f.MozoIndex + 1));
  // The order has to match the meaning of the filter's StatusIndex, which is used as a plain
  // position. An index outside the list gives an empty text through value().
  static const QStringList statuses = {
      QStringLiteral("همه بجز ارسال های موفق"), QStringLiteral("همه وضعیت ها"), QStringLiteral("آماده ارسال"),
      QStringLiteral("خطا در ارسال"),           QStringLiteral("منتظر استعلام"), QStringLiteral("پیدا نشده"),
      QStringLiteral("ارسال های موفق")};
  // after a send or group inquiry the list holds what it handled, whatever their state
  lblStatus->setText(m_c->ListedIDs.isEmpty() ? statuses.value(f.StatusIndex)
                                              : QStringLiteral("ارسال یا استعلام شده ها"));
  lblTedad->setText(QString::number(m_c->sumTedad));
  lblMablagh->setText(m_c->sumKhales.format(QStringLiteral("#,0")));
}

void TfrmMovadian::ShowList() {
  ShowHeader();
  m_c->Prepare_Forms();
  Model->reload();
  // The reset inside reload() leaves the grid without a current cell, so the first record is
  // chosen here.
  if (Model->rowCount() > 0) GotoRow(0);
}

// The result tells the caller whether to go on with its success steps. Exceptions other than a
// database refusal leave this method unchanged, and no message is shown for them here.
bool TfrmMovadian::runUnrefused(DbWork work, const std::function<void()>& run) {
  try {
    run();
    return true;
  } catch (const EDatabaseError& e) {
    if (!DbErrors::isRefusal(e)) throw;
    // what was sent or asked before it stays recorded: the list shows it
    RefreshKeepRow();
    // Shown after the list was read again, so the user sees the present state behind the message.
    MessageService::alarm(DbErrors::said(e, work), ErrorMsg);
    return false;
  }
}

void TfrmMovadian::SendTicked() {
  TMovadianResult r;
  // After a refusal the list has already been refreshed and the message given, so nothing more is
  // done. The result is filled through the reference the lambda captures.
  if (!runUnrefused(DbWork::TaxSend, [&] { r = m_c->SEND_SORATHESAB(); })) return;
  ShowList();
  // No summary when neither a record nor a packet was dealt with. A single non-zero problem count
  // makes it a warning: 10 handled with 1 failed warns, while 10 handled with all those counts at
  // 0 only informs.
  if (r.Handled > 0 || r.Packets > 0)
    MessageService::alarm(TMovadian_ListFactors::SendSummary(r),
                          r.Failed || r.NotSent || r.NoAnswer || r.HeldBack || r.PacketsUndecided || r.Waiting
                              ? WarrningMsg
                              : InfoMsg);
}

namespace {

// These names are the keys in the settings file. Changing their spelling makes a window position
// saved earlier unreadable, and the window then opens as if for the first time.
const QString kGeometryKey = QStringLiteral("Moavdian/ListGeometry");
const QString kMaximizedKey = QStringLiteral("Moavdian/ListMaximized");

}  // namespace

void TfrmMovadian::RestorePlacement() {
  // the frame is known once the window has its native counterpart, where the
  // window system tells it before showing
  create();
  const QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  const QRect saved = ini.value(kGeometryKey).toRect();
  const QMargins frame = WindowPlacement::FrameOf(this);
  // first opening: as much of 1600 x 1000 as the screen holds, in its middle
  QRect r = saved.isValid() ? saved : QRect(QPoint(), QSize(1600, 1000));
  // A missing or unusable entry reads as an invalid rectangle. The centre is taken from the work
  // area less the frame, so a title bar 30 high moves the contents down by 15 and the framed
  // window sits in the middle.
  if (!saved.isValid()) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) r.moveCenter(screen->availableGeometry().marginsRemoved(frame).center());
  }
  setGeometry(WindowPlacement::FittedToScreen(r, frame));
  // The normal geometry is set before the maximised state, so that leaving that state brings the
  // window back to its saved size.
  if (ini.value(kMaximizedKey).toBool()) setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMovadian::SavePlacement() const {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  // A maximised or full-screen window stores its normal geometry; storing the present one would
  // make the screen-filling size the one to return to.
  ini.setValue(kGeometryKey, isMaximized() || isFullScreen() ? normalGeometry() : geometry());
  ini.setValue(kMaximizedKey, isMaximized());
  ini.sync();
}

// Accepting and rejecting a dialog both end here, and closing a visible one does so through
// reject(). The placement is read before the base class hides the window.
void TfrmMovadian::done(int r) {
  SavePlacement();
  QDialog::done(r);
}

// Escape arrives here without a close event, so the busy test is needed in this method as well as
// in closeEvent().
void TfrmMovadian::reject() {
  if (m_busy) return;
  QDialog::reject();
}

void TfrmMovadian::closeEvent(QCloseEvent* e) {
  // the send goes on to its end: its records must get their answers
  if (m_busy) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// With records but no current cell, the first row counts as current, so record commands still have
// a target. Only an empty list gives -1.
int TfrmMovadian::CurrentRow() const {
  const QModelIndex i = DBGridMain->currentIndex();
  if (Model->rowCount() == 0) return -1;
  return i.isValid() ? i.row() : 0;
}

// On an empty list this is 0, since RecordID(-1) finds no text to convert. Callers test
// CurrentRow() first.
qint64 TfrmMovadian::CurrentID() const { return Model->RecordID(CurrentRow()); }

void TfrmMovadian::GotoRow(int row) {
  if (Model->rowCount() == 0) return;
  // Out-of-range rows are pulled to the nearest end: among 5 rows, 7 becomes 4 and -1 becomes 0.
  // Callers may therefore pass a row number from before a rereading.
  row = qBound(0, row, Model->rowCount() - 1);
  const int col = TMovadianListModel::ColumnOf(QStringLiteral("CALC_Status"));
  // (selectRow would lose the current index in a right-to-left grid)
  DBGridMain->setCurrentIndex(Model->index(row, col));
}

void TfrmMovadian::RefreshKeepRow() {
  // The row has to be read first, because reload() drops the current index. What is kept is the
  // position, not the record: if the list got shorter, GotoRow() lands on the last row.
  const int row = CurrentRow();
  m_c->RefreshList();
  ShowHeader();
  Model->reload();
  GotoRow(row);
}

void TfrmMovadian::TikAndNext() {
  const int row = CurrentRow();
  if (row < 0) return;
  // ID and present tick are both taken before the refresh, while the row number still belongs to
  // the record the user sees.
  m_c->TIK_Factor(Model->RecordID(row), !Model->Ticked(row));
  RefreshKeepRow();
  // On the last record the step beyond the end is pulled back, so the cursor stays there.
  GotoRow(row + 1);
}

// The mouse's variant of TikAndNext(): the cursor stays on the clicked record.
void TfrmMovadian::ToggleTikHere() {
  const int row = CurrentRow();
  if (row < 0) return;
  m_c->TIK_Factor(Model->RecordID(row), !Model->Ticked(row));
  RefreshKeepRow();
}

void TfrmMovadian::EstelamCurrent() {
  if (CurrentRow() < 0) return;
  TMovadianInquiry r;
  const bool asked = runUnrefused(DbWork::TaxInquiry, [&] {
    // A guard object, so the waiting window and the busy flag are also cleared when the inquiry
    // throws. Its destructor runs during unwinding, before the handler in runUnrefused() shows its
    // message, so the waiting window does not cover it.
    struct Busy {
      TfrmMovadian* f;
      explicit Busy(TfrmMovadian* w) : f(w) {
        f->m_busy = true;
        f->ShowWaiting(QStringLiteral("استعلام صورت حساب"));
      }
      ~Busy() {
        f->HideWaiting();
        f->m_busy = false;
      }
    } busy(this);
    r = m_c->ESTELAM_SORATHESAB(CurrentID());
  });
  if (!asked) return;
  RefreshKeepRow();
  // what the authority said, also when it changed nothing
  MessageService::alarm(TMovadian_ListFactors::InquiryText(r), InfoMsg);
}

void TfrmMovadian::EstelamAll() {
  // an empty list still asks when any packet or record awaits the authority
  if (CurrentRow() < 0 && !m_c->AnythingAwaits()) return;
  TMovadianResult r;
  if (!runUnrefused(DbWork::TaxInquiry, [&] { r = m_c->ESTELAM_List(); })) return;
  // Unlike RefreshKeepRow(), this does not call RefreshList(); header and model take over what the
  // inquiry left in the controller, and the cursor goes to the first row.
  ShowHeader();
  Model->reload();
  GotoRow(0);
  MessageService::alarm(TMovadian_ListFactors::InquirySummary(r), InfoMsg);
}

bool TfrmMovadian::eventFilter(QObject* o, QEvent* e) {
  // the grid takes Space for its own type-ahead search before any shortcut sees it
  if (o == DBGridMain && e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Space with Shift still ticks; with Ctrl or Alt it is left to the grid. Returning true keeps
    // the key from being handled a second time.
    if (ke->key() == Qt::Key_Space && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      TikAndNext();
      return true;
    }
    // End and Ctrl+End: the last record, in the column and at the place the
    // user reads (the grid's own End runs off to the far column, past the ticks)
    if (ke->key() == Qt::Key_End && !(ke->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
      if (Model->rowCount() == 0) return true;
      const QModelIndex at = DBGridMain->currentIndex();
      const int column = at.isValid() ? at.column() : TMovadianListModel::ColumnOf(QStringLiteral("CALC_Status"));
      // Setting the current index may scroll the grid sideways to bring the cell into view, so the
      // horizontal position is remembered and put back afterwards.
      const int scrolled = DBGridMain->horizontalScrollBar()->value();
      DBGridMain->setCurrentIndex(Model->index(Model->rowCount() - 1, column));
      DBGridMain->horizontalScrollBar()->setValue(scrolled);
      return true;
    }
  }
  if (o == DBGridMain->viewport() && e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    const QModelIndex i = DBGridMain->indexAt(me->position().toPoint());
    if (me->button() == Qt::LeftButton && i.isValid() && i.column() == TMovadianListModel::ColumnOf(QStringLiteral("TIK"))) {
      // The released row is made current first, since ToggleTikHere() works on the current row and
      // the button may have been pressed over another one.
      GotoRow(i.row());
      ToggleTikHere();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}
