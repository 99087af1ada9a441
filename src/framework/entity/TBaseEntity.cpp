/*
 * Runs an entity's list window and supplies default operations that do nothing or allow. ListForm
 * checks access, points frmEntity at the new window, lets FillADOQuery load the rows and then
 * blocks in exec(), during which the window calls back into the entity.
 */
#include "entity/TBaseEntity.h"

#include <QApplication>
#include <memory>

#include "controls/TDBGrid.h"
#include "db/TDMMain.h"
#include "entity/TfrmBaseEntity.h"

TBaseEntity::TBaseEntity(QObject* parent) : QObject(parent) {}
TBaseEntity::~TBaseEntity() = default;

void TBaseEntity::FillADOQuery() {}
void TBaseEntity::InsertRow() {}
void TBaseEntity::EditRow() {}
bool TBaseEntity::CheckAccessibility() { return true; }
void TBaseEntity::FillDataEntry() {}
void TBaseEntity::DeleteRow() {}
void TBaseEntity::PrintPreview(bool) {}
void TBaseEntity::Search() {}
void TBaseEntity::SetFocuseForm() {}
void TBaseEntity::ValidateFormValue(bool& bResalut) { bResalut = true; }
bool TBaseEntity::CheckOperationAccess(TEntityOperation) { return true; }

void TBaseEntity::SaveData() {
  if (DataEntryMode == tInsert) InsertRow();
  else if (DataEntryMode == tEdit) EditRow();
}

void TBaseEntity::ListForm(const TTypeBaseForm& TfrmEntityClass) {
  if (!CheckAccessibility()) return;
  std::unique_ptr<TfrmBaseEntity> form(TfrmEntityClass(this));
  frmEntity = form.get();
  // Declared after form and so destroyed before it: frmEntity is null again by the time the window
  // is deleted, also when FillADOQuery throws.
  struct Reset {
    TBaseEntity* e;
    ~Reset() { e->frmEntity = nullptr; }
  } reset{this};
  form->SetHeader(sTitle);
  FillADOQuery();
  form->RefreshGrid(false);
  form->exec();
}

void TBaseEntity::OpenList(const QString& sql, const SqlParams& params) {
  if (!frmEntity) return;
  frmEntity->OpenRows(DMMain->MainADOConnection, sql, params);
  frmEntity->RefreshGrid(false);
}
