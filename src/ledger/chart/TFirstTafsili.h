#pragma once
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
class TEditBox;

// The first detail accounts of one subsidiary account, with the detail groups
// each may be linked to.
class TfrmFirstTafsili : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmFirstTafsili(TBaseEntity* owner);

  TEditBox* edKolCode;
  TEditBox* edMoeenCode;
  TEditBox* edCode;
  TEditBox* edName;
  QCheckBox* chkLink;
  // One checkable item per detail group: the name, the group code as its sub-item.
  QTreeWidget* lstTafGroup;

 public slots:
  void chkLinkClick();
};

// First detail accounts (tbl_First_Tafsili) of the subsidiary account sKol/sMoeen.
class TFirstTafsili : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  QString sKol;
  QString sMoeen;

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

  // The groups whose floating accounts carry voucher lines under the account.
  static QSet<qint64> GroupsInUse(qint64 k, qint64 m, qint64 t1);

 private:
  TfrmFirstTafsili* f() const { return form<TfrmFirstTafsili>(); }
  void openList();
  void loadGroups(qint64 code);
  qint64 currentCode() const;
};
