#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"
#include "launcher/TBaseDataKind.h"

class TEditBox;

// The list of jobs or of places of service.
class TfrmDataPayRoll : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmDataPayRoll(TBaseEntity* owner);

  TEditBox* edName;
};

// Jobs (tbl_WJob) and places of service (tbl_WKhedmatLocation): an ID taken as
// largest + 1 and a title.
class TDataPayRoll : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  TBaseDataKind BDKind = bkJob;

  // The table of a kind.
  static QString TableOf(TBaseDataKind kind);

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;

 private:
  TfrmDataPayRoll* f() const { return form<TfrmDataPayRoll>(); }
};
