#pragma once
#include <QPointer>
#include <QString>

#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QGridLayout;
class QPushButton;
class TEditBox;
class TTolvanePNLValue;
class TfrmOtherGoodsProp;
class TfrmPrices;

// What the goods and the services lists share: the entry boxes both have, the
// price and properties buttons (F4, F6) and the unit picker.
class TfrmCatalogItem : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmCatalogItem(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edName;
  TEditBox* edLatin;
  TEditBox* edShenaseTAX;
  TTolvanePNLValue* pnlUnit1;
  TEditBox* edTax;
  TEditBox* edAvarez;
  TEditBox* edOtherTAXMoney;
  QPushButton* btnPrices;
  QPushButton* btnOtherProp;
  QAction* popPrices;
  QAction* popOtherProp;

 protected:
  // Puts a caption and its box in the next cell of the panel (three per line).
  void addBox(const QString& caption, QWidget* box);
  // The buttons under the boxes.
  void addButtons();

 private:
  int m_cell = 0;
};

// The shared work of TGoods and TServices: the side dialogs of the current
// entry, the default unit, the rights, the checks and the save of one row of
// tbl_Goods in one transaction.
class TCatalogItem : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  // The dialogs of the current entry, made anew each time the panel opens.
  QPointer<TfrmPrices> FormPrices;
  QPointer<TfrmOtherGoodsProp> FormOtherGoodsProp;
  QString DefaultUnitCode;
  static inline const QString DefaultUnitName = QStringLiteral("عدد");

  bool CheckAccessibility() override { return true; }
  bool CheckOperationAccess(TEntityOperation op) override;
  void DeleteRow() override;
  void InsertRow() override;
  void EditRow() override;

  // The price dialog (F4) and the properties dialog (F6): the values held
  // before are put back when the dialog is cancelled.
  void ShowPrices();
  void ShowOtherGoodsProp();
  // Sets the main unit to the default unit.
  void PresetUnit();

  // The code proposed after the largest code in text order among the rows the
  // condition picks: that code + 1 when it is a whole number, empty otherwise;
  // `first` when there is none.
  static QString NextItemCode(const QString& condition, const SqlParams& params, const QString& first);

 protected:
  virtual bool IsService() const = 0;
  // The item's own columns (beside those every item has) and their values.
  virtual void AddColumns(SqlParams& p, bool insert) = 0;
  virtual QString MsgDuplicate() const = 0;
  virtual QString MsgUsed() const = 0;
  // The group row the item hangs under, locked while the row is written.
  virtual SqlParams GroupKey() const = 0;

  // New dialogs, filled from the current row (edit) or cleared (insert).
  void PrepareDialogs();
  // The shared checks: code, name, unit (steps 1-3) and, after the caller's own,
  // tax and duplicate code (steps 5-6). False after showing the refusal.
  bool CheckCodeNameUnit(const QString& msgCode, const QString& msgName, const QString& msgUnit);
  bool CheckTaxAndCode();
  // The list query's base and its search.
  void OpenItems(const QString& base, SqlParams p);
  TfrmCatalogItem* f() const { return form<TfrmCatalogItem>(); }

 private:
  bool save(bool insert);
};
