/*
 * Shows the cached rows of a dataset as a table and passes typed values on to a writer. The owner
 * sets columns, dataset and writer, and calls Reload after filling the dataset again, since the
 * model does not notice that by itself. A typed value travels from the view's editor to setData,
 * from there to the writer, and goes into the cached row when the writer has accepted it.
 * CommitPending starts the same path for an editor that is still open.
 */
#include "common/ValueGridModel.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QTableView>

#include "db/TADOQuery.h"
#include "forms/FormStyle.h"
#include "forms/TFormatDelegate.h"

void TValueGridModel::SetColumns(const QList<Column>& columns) {
  beginResetModel();
  m_columns = columns;
  endResetModel();
}

void TValueGridModel::SetDataSet(TADOQuery* q) {
  beginResetModel();
  // Just the pointer is kept: the dataset belongs to the caller and must outlive its use here.
  m_q = q;
  endResetModel();
}

void TValueGridModel::Reload() {
  // A reset makes the views ask for everything anew; it also drops their selection and current
  // cell.
  beginResetModel();
  endResetModel();
}

int TValueGridModel::ColumnOfField(const QString& field) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TValueGridModel::rowCount(const QModelIndex& parent) const {
  // A valid parent has no rows because the table is flat. The zero for a missing or closed dataset
  // also guards data(), which checks the row against this count before it touches m_q.
  return parent.isValid() || !m_q || !m_q->Active() ? 0 : m_q->RecordCount();
}

int TValueGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant TValueGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size()) return {};
  const Column& c = m_columns[index.column()];
  const int fi = m_q->FieldIndex(c.field);
  // A column whose field the dataset lacks shows empty cells instead of failing.
  const QVariant v = fi < 0 ? QVariant() : m_q->Value(index.row(), fi);
  switch (role) {
    case Qt::DisplayRole: {
      if (v.isNull()) return QString();
      // The row's own format goes first, then the column's, then the plain text of the value.
      const QString format = c.rowFormat ? c.rowFormat(index.row()) : QString();
      if (!format.isEmpty()) return TFormatDelegate::Format(v, format);
      return c.format.isEmpty() ? v.toString() : TFormatDelegate::Format(v, c.format);
    }
    case Qt::EditRole:
      // The editor gets the value without display format, and setData compares the typed text with
      // this same form.
      return v.isNull() ? QString() : v.toString();
    case Qt::BackgroundRole:
      // the cells that take typing stay white
      if (c.editable) return QColor(Qt::white);
      return index.row() % 2 == 0 ? QColor(0xEF, 0xEF, 0xDE) : QColor(0xFF, 0xFB, 0xF0);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(c.editable ? Qt::Alignment(Qt::AlignCenter)
                                            : Qt::Alignment(Qt::AlignVCenter | Qt::AlignLeading));
    default:
      return {};
  }
}

QVariant TValueGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
    return m_columns[section].title;
  return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags TValueGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Without a writer there is nowhere to send a value, so even an editable column stays closed.
  if (m_columns.value(index.column()).editable && m_writer) f |= Qt::ItemIsEditable;
  return f;
}

bool TValueGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The flag also proves that a writer is set, which the call below relies on.
  if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
  const Column& c = m_columns[index.column()];
  const int fi = m_q->FieldIndex(c.field);
  if (fi < 0) return false;
  const QString typed = value.toString();
  // Leaving an editor without a change must not cause a write.
  if (typed == data(index, Qt::EditRole).toString()) return true;  // nothing changed
  QVariant stored;
  // The writer runs before the cached row is changed, so a refused value leaves the old one on
  // show. What is cached is the writer's stored form, not the typed text.
  if (!m_writer(index.row(), c.field, typed, &stored)) return false;
  m_q->SetValue(index.row(), fi, stored);
  // The whole row is announced, not just the edited cell, so its other cells are drawn again too.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

void TValueGridModel::StyleView(QTableView* view) {
  view->setLayoutDirection(Qt::RightToLeft);
  view->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  view->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  view->setSelectionBehavior(QAbstractItemView::SelectItems);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::SelectedClicked);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(28);
}

// To be called before the values are used, since text in an open editor has not reached the model
// yet.
void TValueGridModel::CommitPending(QTableView* view) {
  // an open editor is the focused child of the view's viewport
  QWidget* editor = QApplication::focusWidget();
  QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
  if (!editor || !delegate || !view->viewport()->isAncestorOf(editor)) return;
  // the view takes the value and closes the editor as on Enter
  emit delegate->commitData(editor);
  // Closing has to come after the commit, because it discards the editor and the text in it. A
  // refused value goes with it.
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}
