#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class TEditBox;

// The list of income-tax rates.
class TfrmWTaxRate : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmWTaxRate(TBaseEntity* owner);

  TEditBox* edYear;        // "سال :"
  TEditBox* edFromAmount;  // "از مبلغ ماهانه :"
  TEditBox* edTaxPercent;  // "درصد مالیات :"
};

// Progressive income-tax rates of each year (tbl_WTaxRate), in monthly
// amounts: from an amount up to the next row's amount of the same year the
// pay is taxed at the row's per cent.
class TWTaxRate : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;

  static inline const QString kMsgBadYear = QStringLiteral("سال را درست وارد نمایید");
  static inline const QString kMsgBadAmount = QStringLiteral("مبلغ را درست وارد نمایید");
  static inline const QString kMsgBadPercent = QStringLiteral("درصد مالیات باید بین 0 و 100 باشد");
  static inline const QString kMsgRepeated = QStringLiteral("این مبلغ برای این سال از قبل ثبت شده");

 private:
  TfrmWTaxRate* f() const { return form<TfrmWTaxRate>(); }
  SqlParams values() const;
};
