#pragma once
#include <QObject>
#include <QString>

#include "filter/Pickers.h"
#include "forms/TfrmBaseTolvane.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TEditBox;
class TPagedListModel;
class TSearchGoods;

// The goods lookup's window: the active goods and services, three search
// words. Enter picks, Ctrl+Enter edits the item, Ctrl+C empties the search,
// Esc closes. The list reads its rows a page at a time, so a catalog of a
// hundred thousand items opens at once.
class TfrmSearchGoods : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmSearchGoods(TSearchGoods* service, QWidget* parent = nullptr);
  ~TfrmSearchGoods() override;

  QLabel* pnlHeader;
  QTableView* DBGridList;
  TPagedListModel* Model;
  TEditBox* edSearch1;
  TEditBox* edSearch2;
  TEditBox* edSearch3;
  QPushButton* btnSelect;
  QMenu* PopupMenu;
  QAction* popSelect;
  QAction* popClear;
  QAction* popDefine;
  QAction* popEdit;
  QAction* popClose;
  bool bResult = false;

  // The row of the grid's current item, -1 when none.
  int CurrentRow() const;
  void GotoRow(int row);
  // A field of the current item as text.
  QString Current(const QString& field) const;

 public slots:
  void popSelectClick();
  void popCloseClick();
  void popClearClick();
  void popEditClick();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void searchChanged(int index);
  TSearchGoods* m_service;
};

// The goods and services lookup (one instance, SearchGoods_OBJ, made at
// start-up). ShowShearch answers whether an item was picked; the result
// fields keep their last values when a later search is cancelled.
class TSearchGoods : public QObject {
  Q_OBJECT
 public:
  explicit TSearchGoods(QObject* owner = nullptr);
  ~TSearchGoods() override;

  // The base query of the window: the active items of VW_Goods.
  QString sSQL;
  QString sGoodsCode;
  QString sGoodsName;
  QString sGoodsUnit;
  QString sGoodsUnitFari;

  // The open window, during ShowShearch.
  TfrmSearchGoods* frmSearchGoods = nullptr;

  // Shows the lookup modally; True with the result fields set when an item was picked.
  bool ShowShearch();
  // Reads the window's list again with the first iSearchNumber words (1 to 3):
  // every word must be in the name, in any order. Called by the window.
  void SearchGoods(int iSearchNumber, const QString& sSearch1, const QString& sSearch2 = QString(),
                   const QString& sSearch3 = QString());
  // The quick editor on the window's current item; a save reads the list again
  // and goes back to the same row.
  void EditGoods();

  // The grid's fields read from VW_Goods, in column order.
  static QStringList GridFields();
};

// The program-wide instance, made at start-up (tests make their own).
extern TSearchGoods* SearchGoods_OBJ;

// The framework's goods picker (the report filter's goods button) answered by
// the program-wide lookup.
class TSalesGoodsPicker : public IGoodsPicker {
 public:
  bool PickGoods(QWidget* anchor, TGoodsPick& pick) override;
};
