#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TEditBox;
class TfrmHesabMoshakhasat;

// The floating accounts of one detail group; the entry panel is shaped by the
// group's type (counterparties, banks, others).
class TfrmSecondTafsili : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmSecondTafsili(TBaseEntity* owner);

  TEditBox* edCode;
  TEditBox* edName;
  // counterparties
  QWidget* pnlMobile;
  TEditBox* edMobile;
  TEditBox* edTel;
  QPlainTextEdit* mmoAddress;
  QComboBox* cmboType;  // index + 1 is TAXPersonType
  TEditBox* edCodeMeli;
  TEditBox* edShenaseMeli;
  TEditBox* edCodePosti;
  TEditBox* edCodeShobe;
  TEditBox* edEtebar;
  TEditBox* edComment;
  // banks
  QWidget* pnlBank;
  TEditBox* edBankHesabNumber;
  TEditBox* EdBankTeminal;
  QPlainTextEdit* mmoBankAddress;
  QComboBox* cmboSort;
  QPushButton* btnOther;

 public slots:
  void btnOtherClick();

 protected:
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
};

// Floating (second detail) accounts (tbl_Second_Tafsili) of the group sGroupCode.
class TSecondTafsili : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  int iGroupType = 0;
  QString sGroupCode;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  bool CheckAccessibility() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  bool CheckOperationAccess(TEntityOperation op) override;

  // The further properties of the current row (region, check ceiling,
  // commission, price column) in their own dialog.
  void ShowHesabMoshakhasat();
  // The dialog while it is shown (owned by the entity).
  TfrmHesabMoshakhasat* frmHesabMoshakhasat = nullptr;

 private:
  TfrmSecondTafsili* f() const { return form<TfrmSecondTafsili>(); }
  void openList();
  void shapeForm();
  SqlParams fieldValues() const;
};
