/*
 * Lists the goods groups of one level and returns the picked code and name. IntitlizeSearch sets
 * up the level's statement, parent parameters, visible code column and header, then opens the
 * list. edSearchChange reruns that stored statement with a name condition added, and
 * popSelectClick writes the code field of the current level. Going down the levels relies on the
 * parent codes already being set when IntitlizeSearch is called.
 */
#include "filter/TfrmSearchGroupGoods.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "lookups/LookupArgs.h"

TfrmSearchGroupGoods::TfrmSearchGroupGoods(QWidget* parent) : TfrmBaseSearch(parent) {
  lblSearch->setText(QStringLiteral("  نام گروه کالا:"));
  DBGridSearch->SetColumns({{QString(), QString(), 0},
                            {QStringLiteral("G1Code"), QStringLiteral("کد گروه اول"), 90},
                            {QStringLiteral("G2Code"), QStringLiteral("کد گروه دوم"), 90},
                            {QStringLiteral("G3Code"), QStringLiteral("کد گروه سوم")},
                            {QStringLiteral("CName"), QStringLiteral("نام گروه"), 400}});
}

QString TfrmSearchGroupGoods::order() const {
  // Indexed by the enum value, so the entries must stay in the order of TSearchGroupKind.
  static const char* const codes[] = {" ORDER BY G1Code", " ORDER BY G2Code", " ORDER BY G3Code"};
  return QLatin1String(codes[int(sgkGroup)]);
}

void TfrmSearchGroupGoods::IntitlizeSearch(TSearchGroupKind sgkKind, const QString& sGName) {
  sgkGroup = sgkKind;
  // Starts from an empty set, because level 1 binds nothing and codes of a previous level must not
  // remain.
  sSQLMainParams = SqlParams();
  QList<TGridColumn> cols = DBGridSearch->Model()->columns();
  // the code column of this level only
  for (int level = 0; level < 3; ++level) cols[1 + level].visible = level == int(sgkKind);
  // One table holds all three levels, and zero codes tell them apart: a row with codes 5, 3, 0 is
  // a second-level group under group 5.
  switch (sgkKind) {
    case sgkGroup1:
      sSQLMain = QStringLiteral(
          "SELECT G1Code, CName FROM tbl_GoodsGroup WHERE (IsService = 0) AND (G1Code <> 0 ) AND (G2Code = 0 ) "
          "AND (G3Code = 0 ) ");
      pnlHeader->setText(QStringLiteral("جستجوری گروه کالا سطح اول"));
      break;
    case sgkGroup2:
      sSQLMain = QStringLiteral(
          "SELECT G2Code, CName FROM tbl_GoodsGroup WHERE (IsService = 0) AND (G1Code = :g1) AND (G2Code <> 0 )  "
          "AND (G3Code = 0 ) ");
      sSQLMainParams.add(QStringLiteral("g1"), LookupArgs::codeValue(sGroup1Code));
      pnlHeader->setText(QStringLiteral("جستجوری گروه کالا سطح دوم ( گروه ") + sGName + QStringLiteral(")"));
      break;
    case sgkGroup3:
      sSQLMain = QStringLiteral(
          "SELECT G3Code, CName FROM tbl_GoodsGroup WHERE (IsService = 0) AND (G1Code = :g1) AND (G2Code = :g2) "
          "AND (G3Code <> 0 )  ");
      sSQLMainParams.add(QStringLiteral("g1"), LookupArgs::codeValue(sGroup1Code));
      sSQLMainParams.add(QStringLiteral("g2"), LookupArgs::codeValue(sGroup2Code));
      pnlHeader->setText(QStringLiteral("جستجوری گروه کالا سطح سوم ( گروه ") + sGName + QStringLiteral(")"));
      break;
  }
  DBGridSearch->SetColumns(cols);
  OpenList(sSQLMain + order(), sSQLMainParams);
}

void TfrmSearchGroupGoods::edSearchChange() {
  // There is nothing to narrow before IntitlizeSearch has chosen a level.
  if (sSQLMain.isEmpty()) return;
  const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), edSearch->Value());
  // Works on a copy, so the stored parameters keep only the parent codes.
  SqlParams p = sSQLMainParams;
  p.append(c.params);
  // Each level's statement already has a WHERE and ends in a space, so the condition can follow
  // with AND.
  OpenList(sSQLMain + QStringLiteral("AND ") + c.sql + order(), p);
}

void TfrmSearchGroupGoods::popSelectClick() {
  // Gives an empty string when the list is closed or lacks the field; each statement selects only
  // its own level's code.
  const auto field = [this](const char* name) {
    return ADOQList.Active() && ADOQList.HasField(QLatin1String(name))
               ? ADOQList.FieldByName(QLatin1String(name)).AsString()
               : QString();
  };
  // Only the current level's code is overwritten, so the parent codes survive for opening the next
  // level.
  switch (sgkGroup) {
    case sgkGroup1: sGroup1Code = field("G1Code"); break;
    case sgkGroup2: sGroup2Code = field("G2Code"); break;
    case sgkGroup3: sGroup3Code = field("G3Code"); break;
  }
  sGroupName = field("CName");
  TfrmBaseSearch::popSelectClick();
}
