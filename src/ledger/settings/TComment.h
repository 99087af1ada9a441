#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"
#include "forms/TfrmBaseSearch.h"

class TEditBox;

// The list of ready-made descriptions.
class TfrmComment : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmComment(TBaseEntity* owner);

  TEditBox* edComment;
};

// Standard comments (tbl_Comment).
class TComment : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;

 private:
  TfrmComment* f() const { return form<TfrmComment>(); }
};

// The pop-up that picks a standard comment. The caller shows it with
// TGUI::ShowSearchForm at its comment box and, when bResult is true, reads the
// Comment field of ADOQList's current row.
class TfrmSearchComment : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchComment(QWidget* parent = nullptr);

 protected:
  void FormShow() override;
  void edSearchChange() override;
};
