#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QComboBox;
class TEditBox;

// What the three group lists share: code and name boxes and the way down to
// the next level ("نمایش گروه بعدی", Enter or a double click).
class TfrmGoodsGroupBase : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmGoodsGroupBase(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edName;
  QAction* btnNext;
  QAction* popNext;

 public slots:
  // Opens the level under the current row; nothing on an empty list.
  void popNextClick();
};

// First-level groups of goods and services.
class TfrmGoodsGroup : public TfrmGoodsGroupBase {
  Q_OBJECT
 public:
  explicit TfrmGoodsGroup(TBaseEntity* owner);
  QComboBox* cmboKind;  // "گروه کالا" (0) / "گروه خدمات" (1)

 protected:
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;
};

// First sub-groups of one first-level goods group.
class TfrmGoodsGroup2 : public TfrmGoodsGroupBase {
  Q_OBJECT
 public:
  explicit TfrmGoodsGroup2(TBaseEntity* owner);
};

// Second sub-groups of one first sub-group.
class TfrmGoodsGroup3 : public TfrmGoodsGroupBase {
  Q_OBJECT
 public:
  explicit TfrmGoodsGroup3(TBaseEntity* owner);
};

// One level of the goods-group tree (tbl_GoodsGroup): level 1 the first-level
// groups, 2 the first sub-groups of G1Code, 3 the second sub-groups of G1Code /
// G2Code. Codes are numbered per parent: first-level codes from 100, sub-group
// codes from 10.
class TGoodsGroupBase : public TBaseEntity {
  Q_OBJECT
 public:
  TGoodsGroupBase(int level, QObject* parent);

  int iGoodsLevel = 3;
  QString G1Code = QStringLiteral("0");
  QString G2Code = QStringLiteral("0");

  int Level() const { return m_level; }

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;

  // The next free code of this level under its parent.
  QString NextCode() const;
  // Opens the next level (a sub-group list, or the goods or services list) of
  // the current row.
  void OpenNext();

 private:
  TfrmGoodsGroupBase* f() const { return form<TfrmGoodsGroupBase>(); }
  void openList();
  // The key (G1, G2, G3) of a new row with this code.
  SqlParams keyOf(qint64 code) const;
  QString msgDuplicate() const;
  int m_level;
};

class TGoodsGroup : public TGoodsGroupBase {
  Q_OBJECT
 public:
  explicit TGoodsGroup(QObject* parent = nullptr) : TGoodsGroupBase(1, parent) {}
  // The view right on the goods tag.
  bool CheckAccessibility() override;
};

class TGoodsGroup2 : public TGoodsGroupBase {
  Q_OBJECT
 public:
  explicit TGoodsGroup2(QObject* parent = nullptr) : TGoodsGroupBase(2, parent) {}
};

class TGoodsGroup3 : public TGoodsGroupBase {
  Q_OBJECT
 public:
  explicit TGoodsGroup3(QObject* parent = nullptr) : TGoodsGroupBase(3, parent) {}
};
