/*
 * Lists the packets sent to the tax authority that are still undecided, and lets the user ask
 * about the current one or set it aside. The window does no reading or sending itself: the caller
 * sets Read, Ask and Retire, then calls Reload to fill the table. A command passes the current
 * packet's ID to its callback, and a true answer leads back to Reload. TUnansweredPacketsModel
 * keeps its own list of rows and serves them to the view as ready-made texts.
 */
#include "TfrmMovadianPackets.h"

#include <QAction>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include "forms/FormStyle.h"

void TUnansweredPacketsModel::SetRows(const QList<TUnansweredPacket>& rows) {
  // The reset makes the view drop its current index and selection, which is why Reload notes the
  // current ID before calling this.
  beginResetModel();
  Rows = rows;
  endResetModel();
}

QStringList TUnansweredPacketsModel::Titles() {
  // The order here must match the column numbers in data(), where 7 and 8 are also tested for the
  // tip and the colour. columnCount is the length of this list, so a title added here needs a case
  // there.
  return {QStringLiteral("شماره فاکتور"), QStringLiteral("نوع"),          QStringLiteral("سریال"),
          QStringLiteral("شماره مالیاتی"), QStringLiteral("زمان ارسال"), QStringLiteral("آخرین استعلام"),
          QStringLiteral("آخرین پاسخ سازمان"), QStringLiteral("وضعیت"), QStringLiteral("چرا پرسیده می شود")};
}

QVariant TUnansweredPacketsModel::data(const QModelIndex& index, int role) const {
  // An index kept from a longer list may point past the end, so the row is checked before Rows is
  // read.
  if (!index.isValid() || index.row() >= Rows.size()) return {};
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  const TUnansweredPacket& p = Rows[index.row()];
  // State and Need are short words in the table; the whole sentence is given as a tip on both.
  // With Why empty the role falls through to the empty answer below.
  if (role == Qt::ToolTipRole && (index.column() == 7 || index.column() == 8) && !p.Why.isEmpty()) return p.Why;
  // a packet still needed stands out where it says why
  if (role == Qt::ForegroundRole && index.column() == 8 && !p.Need.isEmpty()) return QColor(0xB0, 0x40, 0x00);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return p.FactorNum;
    case 1: return p.Subject;
    case 2: return p.Serial;
    case 3: return p.TaxID;
    case 4: return p.Sent;
    case 5: return p.Asked;
    case 6: return p.Said;
    case 7: return p.State;
    case 8: return p.Need;
  }
  return {};
}

QVariant TUnansweredPacketsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // value() gives an empty text for a section outside the list, where operator[] would not be
  // allowed.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return Titles().value(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

TfrmMovadianPackets::TfrmMovadianPackets(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovadianPackets"));
  setWindowTitle(QStringLiteral("بسته های بی پاسخ"));
  NotAnEntryDialog();
  lblHeader = new QLabel(pnlMain);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  lblHeader->setWordWrap(true);
  lblHeader->setText(QStringLiteral(
      "بسته هایی که به سازمان امور مالیاتی رفته اند و سازمان هنوز درباره آنها تصمیم نگرفته است: آنها که صورت حسابی "
      "منتظر پاسخشان نیست، و آنها که صورت حسابی منتظرشان است و سازمان هنوز پیدایشان نکرده است. هر بسته تا یک روز "
      "پس از ارسال در هر ارسال و استعلام گروهی پرسیده می شود و پس از آن، اگر سازمان آن را پیدا نکند، روزی یک بار. با "
      "F3 همین حالا از سازمان بپرسید؛ بسته ای را که صورت حسابی منتظرش نیست و در کارپوشه خود در سایت سازمان امور "
      "مالیاتی نمی بینید می توانید کنار بگذارید (F8). بسته ای که پاسخش هنوز لازم است، ستون «چرا پرسیده می شود» "
      "می گوید چرا؛ آن را تنها وقتی می توان کنار گذاشت که سازمان یک روز پس از ارسال هم آن را پیدا نکرده باشد."));
  Body()->addWidget(lblHeader);
  grdPackets = new QTableView(pnlMain);
  grdPackets->setObjectName(QStringLiteral("grdPackets"));
  grdPackets->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdPackets->setSelectionMode(QAbstractItemView::SingleSelection);
  grdPackets->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdPackets->verticalHeader()->hide();
  grdPackets->setMinimumSize(1100, 360);
  Model = new TUnansweredPacketsModel(this);
  grdPackets->setModel(Model);
  // every text read whole on one line: the columns take their texts' width
  grdPackets->setWordWrap(false);
  grdPackets->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The last column, the reason for asking, takes the width left over.
  grdPackets->horizontalHeader()->setStretchLastSection(true);
  Body()->addWidget(grdPackets, 1);
  btnOK->setText(QStringLiteral("بستن"));
  btnCancel->hide();

  auto* ask = new QAction(QStringLiteral("استعلام بسته"), this);
  ask->setObjectName(QStringLiteral("actAsk"));
  ask->setShortcut(Qt::Key_F3);
  connect(ask, &QAction::triggered, this, [this] { AskCurrent(); });
  addAction(ask);
  auto* retire = new QAction(QStringLiteral("کنار گذاشتن بسته"), this);
  retire->setObjectName(QStringLiteral("actRetire"));
  retire->setShortcut(Qt::Key_F8);
  connect(retire, &QAction::triggered, this, [this] { RetireCurrent(); });
  addAction(retire);
  auto* btnAsk = new QPushButton(QStringLiteral("استعلام (F3)"), pnlMain);
  btnAsk->setObjectName(QStringLiteral("btnAsk"));
  // The button triggers the action instead of calling AskCurrent, so key, button and action share
  // one path.
  connect(btnAsk, &QPushButton::clicked, ask, &QAction::trigger);
  auto* btnRetire = new QPushButton(QStringLiteral("کنار گذاشتن (F8)"), pnlMain);
  btnRetire->setObjectName(QStringLiteral("btnRetire"));
  connect(btnRetire, &QPushButton::clicked, retire, &QAction::trigger);
  auto* row = new QHBoxLayout;
  row->addWidget(btnAsk);
  row->addWidget(btnRetire);
  row->addStretch(1);
  Body()->addLayout(row);
  // Push buttons in a dialog are auto-default unless told otherwise; turned off here so that Enter
  // does not ask about or retire a packet by accident.
  for (QPushButton* b : {btnAsk, btnRetire}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

// The commands take 0 as nothing to act on, so a row with ID 0 could be neither asked about nor
// retired.
qint64 TfrmMovadianPackets::CurrentID() const {
  const QModelIndex i = grdPackets->currentIndex();
  return i.isValid() && i.row() < Model->Rows.size() ? Model->Rows[i.row()].ID : 0;
}

// Keeps the user's place by ID, not by row number. With 8 current and the new list 9, 8, row 1 is
// chosen; if 8 is gone, row 0. Without Read the old rows stay, and an empty list leaves no current
// packet.
void TfrmMovadianPackets::Reload() {
  // Must come before SetRows, whose reset clears the current index.
  const qint64 current = CurrentID();
  if (Read) Model->SetRows(Read());
  int row = 0;
  for (int r = 0; r < Model->Rows.size(); ++r)
    if (Model->Rows[r].ID == current) row = r;
  if (!Model->Rows.isEmpty()) grdPackets->setCurrentIndex(Model->index(row, 0));
}

void TfrmMovadianPackets::AskCurrent() {
  const qint64 id = CurrentID();
  // The tests run left to right: no packet or no callback ends the command quietly, and only a
  // true answer reads the list again.
  if (id && Ask && Ask(id)) Reload();
}

// This window puts no question of its own before the call; asking the user, or telling why not, is
// left to the Retire callback.
void TfrmMovadianPackets::RetireCurrent() {
  const qint64 id = CurrentID();
  if (id && Retire && Retire(id)) Reload();
}
