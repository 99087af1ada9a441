#pragma once
#include <QStyledItemDelegate>

#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class TEditBox;

// The subsidiary-account list of one general account.
class TfrmMoeen : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmMoeen(TBaseEntity* owner);

  TEditBox* edKolCode;
  TEditBox* edCode;
  TEditBox* edName;
  QAction* btnTafsili1;
  QAction* popTafsili1;

 public slots:
  // Opens the first detail accounts of the current row, when the account may have them.
  void popTafsili1Click();
};

// Subsidiary accounts (tbl_Moeen) of the general account sKolCode.
class TMoeen : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  QString sKolCode;  // set before the list opens

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  bool CheckOperationAccess(TEntityOperation op) override;

 private:
  TfrmMoeen* f() const { return form<TfrmMoeen>(); }
  void openList();
};

// Draws the folder picture of a row: with documents when the row's Child count
// is not 0, empty otherwise.
class TChildFolderDelegate : public QStyledItemDelegate {
 public:
  TChildFolderDelegate(TfrmBaseEntity* form, QString childField);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TfrmBaseEntity* m_form;
  QString m_childField;
};
