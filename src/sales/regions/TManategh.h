#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QLabel;
class TEditBox;
class TTolvanePNLValue;

// The sales-region list; province and city are picked from tbl_Zone.
class TfrmManategh : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmManategh(TBaseEntity* owner);

  TEditBox* edCode;
  TTolvanePNLValue* edOstanPanel;
  TTolvanePNLValue* edCityPanel;
  TEditBox* edMantaghe;
  QLabel* lblStatus;

  void edOstanPanelClickSearchBtn();
  void edCityPanelClickSearchBtn();
};

// Sales regions (tbl_Manategh): a code typed by the user, never changed once
// saved, a province, a city and a region or street.
class TManategh : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  void FillDataEntry() override;
  // Largest code + 1; 1 for an empty table.
  int GetNextCode();

 private:
  TfrmManategh* f() const { return form<TfrmManategh>(); }
  void refuseCode(const QString& text);
};
