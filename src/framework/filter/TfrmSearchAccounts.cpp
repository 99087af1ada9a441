/*
 * Lists the accounts of one chart level and hands the picked row back through the code and name
 * fields of that level. Each FillGrid overload records its level, runs its query and then has
 * applyFilter hide the rows that do not match the search text, so typing works on rows already in
 * the grid. Hidden rows still count as grid rows, which is why the arrow keys and the pick both
 * ask rowShown first. The recorded level later tells popSelectClick which pair of fields to fill.
 */
#include "filter/TfrmSearchAccounts.h"

#include <QLabel>
#include <QKeyEvent>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "lookups/LookupArgs.h"

TfrmSearchAccounts::TfrmSearchAccounts(QWidget* parent) : TfrmBaseSearch(parent) {
  DBGridSearch->SetColumns({{QString(), QString(), 0},
                            {QStringLiteral("Code"), QStringLiteral("کد حساب"), 78},
                            {QStringLiteral("CName"), QStringLiteral("نام حساب"), 238}});
  // a sort reorders the rows, so the narrowing is applied again
  connect(DBGridSearch, &TDBGrid::TitleClick, this, [this] { applyFilter(); });
  // the arrow keys of the search box skip the rows the narrowing hides
  edSearch->installEventFilter(this);
}

void TfrmSearchAccounts::FillGrid() {
  skSearchKind = skKol;
  pnlHeader->setText(QStringLiteral("جستجوی حساب های کل"));
  OpenList(QStringLiteral("SELECT Code, CName FROM tbl_Kol ORDER BY Code"));
  // A search text typed for an earlier list is still held in m_filterText, so the new rows are
  // narrowed at once.
  applyFilter();
}

void TfrmSearchAccounts::FillGrid(const QString& sKolCode_Flt) {
  skSearchKind = skMoeen;
  pnlHeader->setText(QStringLiteral("جستجوی حساب های معین"));
  OpenList(QStringLiteral("SELECT KolCode, Code, CName FROM tbl_Moeen WHERE KolCode = :k ORDER BY Code"),
           {{QStringLiteral("k"), LookupArgs::codeValue(sKolCode_Flt)}});
  applyFilter();
}

void TfrmSearchAccounts::FillGrid(const QString& sKolCode_Flt, const QString& sMoeenCode_Flt) {
  skSearchKind = skFirstTafsili;
  pnlHeader->setText(QStringLiteral("جستجوی حساب های تفصیلی اول"));
  OpenList(QStringLiteral("SELECT KolCode, MoeenCode, Code, CName FROM tbl_First_Tafsili "
                          "WHERE KolCode = :k AND MoeenCode = :m ORDER BY Code"),
           {{QStringLiteral("k"), LookupArgs::codeValue(sKolCode_Flt)},
            {QStringLiteral("m"), LookupArgs::codeValue(sMoeenCode_Flt)}});
  applyFilter();
}

void TfrmSearchAccounts::FillGrid(const QString& sKolCode_Flt, const QString& sMoeenCode_Flt,
                                  const QString& sFirstTafCode_Flt) {
  skSearchKind = skSecondTafsili;
  pnlHeader->setText(QStringLiteral("جستجوی حساب های تفصیلی دوم"));
  // a second detail account hangs under first detail accounts through its group's links
  OpenList(QStringLiteral("SELECT KolCode, MoeenCode, Taf1Code AS FirstTafsiliCode, Taf2Code AS Code, "
                          "Taf2Name AS CName FROM VW_HesabRelation "
                          "WHERE KolCode = :k AND MoeenCode = :m AND Taf1Code = :t1 ORDER BY Taf2Code"),
           {{QStringLiteral("k"), LookupArgs::codeValue(sKolCode_Flt)},
            {QStringLiteral("m"), LookupArgs::codeValue(sMoeenCode_Flt)},
            {QStringLiteral("t1"), LookupArgs::codeValue(sFirstTafCode_Flt)}});
  applyFilter();
}

void TfrmSearchAccounts::FormShow() {
  // "0" is also what popSelectClick stores when no row can be picked. Clearing the parent codes
  // here does not disturb the list, because FillGrid takes its parents as arguments.
  sKolCode = sMoeenCode = sFirstTafCode = sSecondTafCode = QStringLiteral("0");
  TfrmBaseSearch::FormShow();
}

void TfrmSearchAccounts::edSearchChange() {
  const QString v = edSearch->Value();
  m_filtered = !v.isEmpty();
  // Folded once here, so applyFilter only has to fold the names.
  m_filterText = TextSearch::fold(v);
  applyFilter();
}

bool TfrmSearchAccounts::rowShown(int viewRow) const { return !DBGridSearch->isRowHidden(viewRow); }

int TfrmSearchAccounts::VisibleRowCount() const {
  int n = 0;
  for (int r = 0; r < DBGridSearch->RowCount(); ++r) n += rowShown(r) ? 1 : 0;
  return n;
}

// Without a search text, or when the list has no CName field, every row is shown.
void TfrmSearchAccounts::applyFilter() {
  const int rows = DBGridSearch->RowCount();
  const int nameIndex = ADOQList.Active() ? ADOQList.FieldIndex(QStringLiteral("CName")) : -1;
  for (int r = 0; r < rows; ++r) {
    bool show = true;
    if (m_filtered && nameIndex >= 0) {
      // After a sort the grid position and the dataset position of a row can differ, so the name
      // is read through the mapped index.
      const int d = DBGridSearch->Model()->datasetRow(r);
      const QString name = TextSearch::fold(ADOQList.Value(d, nameIndex).toString());
      show = name.contains(m_filterText, Qt::CaseInsensitive);
    }
    DBGridSearch->setRowHidden(r, !show);
  }
  // The current row must be a visible one where possible: with row 1 current and only rows 3 and 4
  // matching, row 3 becomes current. If nothing matches, the current row stays hidden and
  // popSelectClick has to reject it.
  const int cur = DBGridSearch->CurrentViewRow();
  if (cur < 0 || !rowShown(cur)) {
    for (int r = 0; r < rows; ++r)
      if (rowShown(r)) {
        DBGridSearch->GotoViewRow(r);
        break;
      }
  }
}

// Moves to the nearest visible row in the given direction, and stays put if there is none. From
// row 2 with rows 3 and 4 hidden, direction 1 lands on row 5. The direction must not be 0, or the
// loop would never leave a hidden row.
void TfrmSearchAccounts::stepVisible(int direction) {
  const int rows = DBGridSearch->RowCount();
  int r = DBGridSearch->CurrentViewRow();
  for (int next = r + direction; next >= 0 && next < rows; next += direction)
    if (rowShown(next)) {
      DBGridSearch->GotoViewRow(next);
      return;
    }
}

bool TfrmSearchAccounts::eventFilter(QObject* watched, QEvent* e) {
  if (watched == edSearch && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      DBGridSearch->setFocus(Qt::OtherFocusReason);
      stepVisible(key == Qt::Key_Down ? 1 : -1);
      // The key is consumed here, so the search box does not act on it as well.
      return true;
    }
  }
  return TfrmBaseSearch::eventFilter(watched, e);
}

void TfrmSearchAccounts::popSelectClick() {
  const int cur = DBGridSearch->CurrentViewRow();
  // The rowShown test keeps a row hidden by the search from being picked when nothing matches.
  const bool row = ADOQList.Active() && !ADOQList.Eof() && cur >= 0 && rowShown(cur);
  const QString code = row ? ADOQList.FieldByName(QStringLiteral("Code")).AsString() : QStringLiteral("0");
  const QString name = row ? ADOQList.FieldByName(QStringLiteral("CName")).AsString() : QString();
  switch (skSearchKind) {
    case skKol:
      sKolCode = code;
      sKolName = name;
      break;
    case skMoeen:
      sMoeenCode = code;
      sMoeenName = name;
      break;
    case skFirstTafsili:
      sFirstTafCode = code;
      sFirstTafName = name;
      break;
    case skSecondTafsili:
      sSecondTafCode = code;
      sSecondTafName = name;
      break;
  }
  // The base handler runs last, when the result fields are already filled.
  TfrmBaseSearch::popSelectClick();
}
