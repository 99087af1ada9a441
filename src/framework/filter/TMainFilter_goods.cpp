// The filter's goods-list tab: the goods grid, its search and the chosen list.
#include "filter/TMainFilter.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "date/TEditDate2.h"
#include "db/TDMMain.h"
#include "filter/TMainFilter_p.h"
#include "filter/TfrmSearchAccounts.h"
#include "filter/TfrmSearchGroupGoods.h"
#include "gui/TGUI.h"

using namespace mainfilter;

// ================================================================ goods list

void TMainFilter::BuildGoodsListTab() {
  TfrmMainFilter* f = FForm_MainFilter;
  // The tab starts from the main query with no parameters, so a group picked during an earlier use
  // does not narrow the grid now.
  sGoodsQueryFilter = sGoodsQueryMain;
  sGoodsQueryFilterParams = SqlParams();
  f->SetTabsInUse(true);
  f->PageControl->setCurrentIndex(0);
  // FlstGoodsCode, m_chosen and lstGoods hold the same choice as an ordered list, a lookup and a
  // display. A change to one has to reach the others.
  FlstGoodsCode.clear();
  m_chosen.clear();
  f->lstGoods->clear();
  // every other section in use is fixed open
  for (TInputElemnt e :
       {ieDocumentNum, ieDocumentDate, ieFactorNum, ieFactorDate, ieCheckSaresid, ieCheckRow, ieGoods, ieStore, ieUser,
        ieCostCenter, ieOptions, ieCheckBox, ieCombo, ieFactorKind, ieNumber, ieMarketer, ieAccount, ieSeller,
        ieHesabCode_All, ieHesabKol, ieHesabMoeen, ieHesabTaf1, ieHesabTaf2, ieTruck, ieMoney, ieRadioFirst,
        ieRadioSecond, ieDate, ieHesabFloatAcc, ieComment, ieGoodsGroup_All})
    ChangeVisibility(e, true, true);
  // FGoodsLvl is one more than the number of group rows: 3 opens the first and second group, 4
  // adds the third.
  if (FGoodsLvl >= 2) ChangeVisibility(ieGoodsGroup1, true, true);
  if (FGoodsLvl >= 3) ChangeVisibility(ieGoodsGroup2, true, true);
  if (FGoodsLvl >= 4) ChangeVisibility(ieGoodsGroup3, true, true);
  LoadGoodsGrid();
}

void TMainFilter::RemoveGoodsListTab() { FForm_MainFilter->SetTabsInUse(false); }

// Runs the query and parameters currently stored, so both must be set before the call. The chosen
// goods are not touched and stay ticked across a reload.
void TMainFilter::LoadGoodsGrid() {
  TfrmMainFilter* f = FForm_MainFilter;
  DMMain->MainADOFun.FillADOQuery(f->ADOQGoods, sGoodsQueryFilter, DMMain->MainADOConnection,
                                  sGoodsQueryFilterParams);
  f->DBGridGoods->RefreshData();
}

// Narrows the current group filter by a name search. The condition goes only into this one run, so
// the next LoadGoodsGrid shows the whole group again. Joining with AND requires sGoodsQueryFilter
// to end inside a WHERE clause.
void TMainFilter::SearchGoodsInGrid(const QString& sValue) {
  TfrmMainFilter* f = FForm_MainFilter;
  const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), sValue, QStringLiteral("gsearch"));
  // A copy, because appending to the member would leave search parameters behind that the stored
  // query text does not use.
  SqlParams p = sGoodsQueryFilterParams;
  p.append(c.params);
  DMMain->MainADOFun.FillADOQuery(f->ADOQGoods, sGoodsQueryFilter + QStringLiteral(" AND ") + c.sql,
                                  DMMain->MainADOConnection, p);
  f->DBGridGoods->RefreshData();
}

void TMainFilter::FilterGoodsByG1() {
  TfrmMainFilter* f = FForm_MainFilter;
  TfrmSearchGroupGoods s(f);
  s.IntitlizeSearch(sgkGroup1, QString());
  TGUI::ShowSearchForm(&s, f->pnlGoodsG1Filter->edValue);
  // A cancelled search, or a pick whose code is empty or "0", leaves the previous filter and grid
  // as they were.
  if (!s.bResult || unset(s.sGroup1Code)) return;
  setPicked(f->pnlGoodsG1Filter, s.sGroup1Code, s.sGroupName);
  // Built from the main query and not from the current filter, so picks replace each other: group
  // 5 followed by group 7 leaves only G1Code = 7.
  sGoodsQueryFilter = sGoodsQueryMain + QStringLiteral(" AND G1Code = :g1");
  sGoodsQueryFilterParams = SqlParams();
  sGoodsQueryFilterParams.add(QStringLiteral("g1"), s.sGroup1Code.toLongLong());
  LoadGoodsGrid();
  f->DBGridGoods->setFocus();
}

// Takes a row of the dataset, not of the grid view; the two can differ, which is why the add
// functions map rows through datasetRow.
bool TMainFilter::IsGoodsRowTicked(int datasetRow) const {
  const TADOQuery& q = FForm_MainFilter->ADOQGoods;
  if (m_chosen.isEmpty() || !q.Active() || datasetRow < 0 || datasetRow >= q.RecordCount()) return false;
  const int ci = q.FieldIndex(QStringLiteral("Code"));
  return ci >= 0 && m_chosen.contains(q.Value(datasetRow, ci).toString());
}

namespace {
// Passing the list to the constructor also appends the item and gives the list its ownership.
QListWidgetItem* goodsEntry(QListWidget* list, const QString& code, const QString& name) {
  auto* it = new QListWidgetItem(code + QStringLiteral(" - ") + name, list);
  it->setData(Qt::UserRole, code);  // the code itself, whatever the text holds
  it->setSizeHint(QSize(0, 26));
  return it;
}
}  // namespace

// Adds the selected rows, then steps to the next row so that repeated calls walk down the grid.
void TMainFilter::AddSingleGoods() {
  TfrmMainFilter* f = FForm_MainFilter;
  TDBGrid* g = f->DBGridGoods;
  const TADOQuery& q = f->ADOQGoods;
  if (g->IsEmpty()) return;
  QList<int> viewRows;
  for (const QModelIndex& i : g->selectionModel()->selectedRows()) viewRows << i.row();
  // With no selection or a single selected row, the current row counts instead.
  if (viewRows.size() <= 1) viewRows = {g->CurrentViewRow()};
  const int ci = q.FieldIndex(QStringLiteral("Code")), ni = q.FieldIndex(QStringLiteral("CName"));
  for (int v : viewRows) {
    const int d = g->Model()->datasetRow(v);
    if (d < 0) continue;
    const QString code = q.Value(d, ci).toString();
    // Goods already chosen are skipped, so adding a row twice leaves one entry.
    if (m_chosen.contains(code)) continue;
    FlstGoodsCode << code;
    m_chosen.insert(code);
    QListWidgetItem* it = goodsEntry(f->lstGoods, code, q.Value(d, ni).toString());
    f->lstGoods->clearSelection();
    it->setSelected(true);
    f->lstGoods->setCurrentItem(it);
  }
  const int cur = g->CurrentViewRow();
  g->clearSelection();
  // The step stops at the last row: with 10 rows, current row 4 leads to 5, while row 9 gives
  // min(10, 9) and stays.
  g->GotoViewRow(qMin(cur + 1, g->RowCount() - 1));
  g->viewport()->update();
}

// Replaces the choice with the rows now in the grid, so after a search only the goods found are
// taken and earlier picks are dropped. An empty grid returns first and keeps the old choice.
void TMainFilter::AddAllGoods() {
  TfrmMainFilter* f = FForm_MainFilter;
  TDBGrid* g = f->DBGridGoods;
  const TADOQuery& q = f->ADOQGoods;
  if (g->IsEmpty()) return;
  f->lstGoods->clear();
  FlstGoodsCode.clear();
  m_chosen.clear();
  const int ci = q.FieldIndex(QStringLiteral("Code")), ni = q.FieldIndex(QStringLiteral("CName"));
  for (int v = 0; v < g->RowCount(); ++v) {
    const int d = g->Model()->datasetRow(v);
    const QString code = q.Value(d, ci).toString();
    FlstGoodsCode << code;
    m_chosen.insert(code);
    goodsEntry(f->lstGoods, code, q.Value(d, ni).toString());
  }
  f->lstGoods->clearSelection();
  if (f->lstGoods->count() > 0) {
    QListWidgetItem* last = f->lstGoods->item(f->lstGoods->count() - 1);
    last->setSelected(true);
    f->lstGoods->setCurrentItem(last);
  }
  g->GotoViewRow(0);
  g->viewport()->update();
}

void TMainFilter::EraseGoods() {
  TfrmMainFilter* f = FForm_MainFilter;
  QListWidget* l = f->lstGoods;
  const QList<QListWidgetItem*> sel = l->selectedItems();
  if (sel.isEmpty()) return;
  if (sel.size() == l->count()) {
    FlstGoodsCode.clear();
    m_chosen.clear();
  } else {
    for (QListWidgetItem* it : sel) {
      // The code comes from the item's user data, since its text also carries the name.
      const QString code = it->data(Qt::UserRole).toString();
      FlstGoodsCode.removeAll(code);
      m_chosen.remove(code);
    }
  }
  // Deleting an item also takes it out of the list widget. This must follow the loop above, which
  // still reads the items.
  qDeleteAll(sel);
  f->DBGridGoods->viewport()->update();
}

// Orders by the shown text, so "10 - ..." comes before "9 - ...". FlstGoodsCode keeps the order in
// which goods were added.
void TMainFilter::SortGoodsList() { FForm_MainFilter->lstGoods->sortItems(Qt::AscendingOrder); }
