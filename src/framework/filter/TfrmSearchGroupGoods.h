#pragma once
#include "db/SqlParams.h"
#include "forms/TfrmBaseSearch.h"

enum TSearchGroupKind { sgkGroup1 = 0, sgkGroup2, sgkGroup3 };

// Goods groups of one level (never service groups), directly under the given
// parent: level 1 all first-level groups, level 2 those under sGroup1Code,
// level 3 those under sGroup1Code and sGroup2Code.
class TfrmSearchGroupGoods : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchGroupGoods(QWidget* parent = nullptr);

  QString sSQLMain;           // the level's statement
  SqlParams sSQLMainParams;   // its bound parent codes
  TSearchGroupKind sgkGroup = sgkGroup1;
  QString sGroup1Code;
  QString sGroup2Code;
  QString sGroup3Code;
  QString sGroupName;

  // Set sGroup1Code (levels 2, 3) and sGroup2Code (level 3) first; sGName is the
  // parent's name for the header. Opens the list.
  void IntitlizeSearch(TSearchGroupKind sgkKind, const QString& sGName);

  void popSelectClick() override;

 protected:
  void edSearchChange() override;

 private:
  // The level's codes in order.
  QString order() const;
};
