/*
 * Shows a TADOQuery's rows through the DataSetModel the grid creates and keeps the query's current
 * record on the grid's current row. Positions come in two numberings, view rows as displayed and
 * dataset rows as stored, and the model translates between them. Moves made from code go through
 * GotoViewRow, moves by the user arrive through the selection model, and both end in syncCurrent.
 * Locating and sorting first read the pages still to come, so they work on the whole list.
 */
#include "controls/TDBGrid.h"

#include <QHeaderView>

#include "db/TADOQuery.h"

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetModel(this)) {
  setModel(m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::TitleClick);
  // setModel() creates the selection model, so this connection must come after it.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { syncCurrent(); });
}

void TDBGrid::SetDataSet(TADOQuery* q) {
  m_model->setDataSet(q);
  applyColumnLayout();
  RefreshData();
}

void TDBGrid::SetColumns(const QList<TGridColumn>& cols) {
  m_model->setColumns(cols);
  applyColumnLayout();
}

void TDBGrid::AddColumn(const QString& field, const QString& title, int width, bool visible) {
  m_model->addColumn(TGridColumn{field, title, width, visible});
  applyColumnLayout();
}

void TDBGrid::applyColumnLayout() {
  m_model->setTitleFont(horizontalHeader()->font());
  const auto& cols = m_model->columns();
  for (int i = 0; i < cols.size(); ++i) {
    // Width 0 hides a column, a positive width is applied, and a negative one (AddColumn's
    // default) leaves the present width alone.
    setColumnHidden(i, !cols[i].visible || cols[i].width == 0);
    if (cols[i].width > 0) setColumnWidth(i, cols[i].width);
  }
}

void TDBGrid::RefreshData(bool keepRow) {
  const int oldRow = CurrentViewRow();
  m_model->reload();
  applyColumnLayout();
  // a list read a page at a time reads on to the row it stood on
  while (keepRow && oldRow >= RowCount() && m_model->canFetchMore()) {
    const int had = RowCount();
    m_model->fetchMore();
    // A fetch that brings no rows ends the loop, which could otherwise spin for as long as
    // canFetchMore() stays true.
    if (RowCount() <= had) break;
  }
  const int n = RowCount();
  if (n == 0) {
    // GotoViewRow returns early on an empty grid, so listeners are told here that no row is
    // current.
    syncCurrent();
    return;
  }
  // With keepRow, row 7 of a list now five rows long becomes row 4.
  GotoViewRow(keepRow && oldRow >= 0 ? qMin(oldRow, n - 1) : 0);
}

void TDBGrid::FetchAll() {
  if (!m_model->canFetchMore()) return;
  // Remembered as a dataset row, since the same record may stand at another view row once all
  // pages are in.
  const int keep = CurrentRecord();
  m_model->fetchAll();
  applyColumnLayout();
  if (keep >= 0) GotoViewRow(m_model->viewRow(keep));
}

int TDBGrid::CurrentViewRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

int TDBGrid::CurrentRecord() const { return m_model->datasetRow(CurrentViewRow()); }

void TDBGrid::GotoViewRow(int viewRow) {
  if (viewRow < 0 || viewRow >= RowCount()) return;
  int col = 0;
  while (col < m_model->columnCount() - 1 && isColumnHidden(col)) ++col;
  const QModelIndex idx = m_model->index(viewRow, col);
  selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(idx);
  // Needed when the row was already current, as currentRowChanged is then not emitted. After a
  // real change CurrentRecordChanged can come twice, so its handlers must bear repeats.
  syncCurrent();
}

void TDBGrid::Next() {
  const int r = CurrentViewRow();
  GotoViewRow(r < 0 ? 0 : qMin(r + 1, RowCount() - 1));
}

void TDBGrid::Prior() {
  const int r = CurrentViewRow();
  GotoViewRow(r <= 0 ? 0 : r - 1);
}

bool TDBGrid::Locate(const QString& field, const QString& value) {
  TADOQuery* q = DataSet();
  if (!q || !q->Active()) return false;
  const int fi = q->FieldIndex(field);
  if (fi < 0) return false;
  FetchAll();
  // The search runs in dataset order, whatever sort the view shows.
  for (int r = 0; r < q->RecordCount(); ++r) {
    if (q->Value(r, fi).toString() == value) {
      GotoViewRow(m_model->viewRow(r));
      return true;
    }
  }
  return false;
}

void TDBGrid::SetSelectedColors(const QColor& background, const QColor& text) {
  QPalette p = palette();
  for (auto g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Highlight, background);
    p.setColor(g, QPalette::HighlightedText, text);
  }
  setPalette(p);
}

void TDBGrid::syncCurrent() {
  const int r = CurrentRecord();
  if (TADOQuery* q = DataSet(); q && r >= 0) q->SetRecNo(r);
  // Emitted even without a current row; the query then keeps its old record number.
  emit CurrentRecordChanged(r);
}

bool TDBGrid::SortByTitle(int column, int& markedColumn, bool requireRows) {
  TADOQuery* q = DataSet();
  if (!q || !q->Active() || column < 0 || column >= m_model->columnCount()) return false;
  if (requireRows && IsEmpty()) return false;
  const QString field = m_model->fieldName(column);
  if (field.isEmpty()) return false;
  FetchAll();
  m_model->setMarkedColumn(column, QColor(0xC0, 0xC0, 0xC0));
  markedColumn = column;
  // the sort text's first word must be this field, not merely begin with its name
  const QString current = m_model->sortText();
  const QString currentField = current.section(QLatin1Char(' '), 0, 0);
  // "Name ASC" turns into "Name DESC", and that back into "Name ASC".
  const bool ascendingNow = currentField.compare(field, Qt::CaseInsensitive) == 0 &&
                            !current.contains(QLatin1String(" DESC"));
  const int keep = CurrentRecord();
  m_model->setSortText(field + (ascendingNow ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
  if (keep >= 0) GotoViewRow(m_model->viewRow(keep));
  return true;
}
