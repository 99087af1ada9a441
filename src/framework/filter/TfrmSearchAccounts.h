#pragma once
#include "forms/TfrmBaseSearch.h"

enum TSearchKind { skKol = 0, skMoeen, skFirstTafsili, skSecondTafsili };

// The accounts of one level of the chart under a given parent. The search box
// narrows the rows already read, without a query.
class TfrmSearchAccounts : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchAccounts(QWidget* parent = nullptr);

  TSearchKind skSearchKind = skKol;
  QString sKolCode;
  QString sMoeenCode;
  QString sFirstTafCode;
  QString sSecondTafCode;
  QString sKolName;
  QString sMoeenName;
  QString sFirstTafName;
  QString sSecondTafName;

  // Every Kol.
  void FillGrid();
  // The Moeen accounts under a Kol.
  void FillGrid(const QString& sKolCode_Flt);
  // The first detail accounts under a Kol and Moeen.
  void FillGrid(const QString& sKolCode_Flt, const QString& sMoeenCode_Flt);
  // The second detail accounts that may be used under a first detail account
  // (through their group's links).
  void FillGrid(const QString& sKolCode_Flt, const QString& sMoeenCode_Flt, const QString& sFirstTafCode_Flt);

  // True while the search box narrows the list.
  bool Filtered() const { return m_filtered; }
  // Rows the narrowed list shows.
  int VisibleRowCount() const;

  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void applyFilter();
  bool rowShown(int viewRow) const;
  void stepVisible(int direction);
  bool m_filtered = false;
  QString m_filterText;
};
