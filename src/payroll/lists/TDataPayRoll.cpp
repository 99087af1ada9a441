/*
 * Keeps two title lists, jobs and places of service, through one window and one set of queries:
 * BDKind picks the table, so it has to be set before the list opens. The list is read into
 * ADOQList, whose current row fills the panel and gives the ID that an edit or a delete works on.
 * Each override runs its base method first.
 */
#include "lists/TDataPayRoll.h"

#include <QGridLayout>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "db/TADO.h"
#include "forms/FormControls.h"

TfrmDataPayRoll::TfrmDataPayRoll(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmDataPayRoll"));
  edName = FormControls::Edit(pnlData, "edName", Str, 255);
  FormControls::Row(DataLayout, 0, QStringLiteral("عنوان :"), edName);
  DataLayout->setColumnStretch(1, 1);
  DBGridList->SetColumns({{QStringLiteral("CName"), QStringLiteral("عنوان"), 420}});
  PayrollStore::HideSearchAndPrint(this);
  resize(560, 560);
}

QString TDataPayRoll::TableOf(TBaseDataKind kind) {
  // A kind other than bklocation gets the job table. The callers put the name into the SQL text,
  // since a table name cannot be a bound parameter.
  return kind == bklocation ? QStringLiteral("tbl_WKhedmatLocation") : QStringLiteral("tbl_WJob");
}

void TDataPayRoll::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  f()->setWindowTitle(sTitle);
  OpenList(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(TableOf(BDKind)));
}

void TDataPayRoll::InsertRow() {
  TBaseEntity::InsertRow();
  // The title is the one value given here; InsertNextID supplies the ID.
  PayrollStore::InsertNextID(PayrollStore::Connection(), TableOf(BDKind),
                             {{QStringLiteral("CName"), f()->edName->Value()}});
}

void TDataPayRoll::EditRow() {
  TBaseEntity::EditRow();
  PayrollStore::Update(PayrollStore::Connection(), TableOf(BDKind), {{QStringLiteral("CName"), f()->edName->Value()}},
                       QStringLiteral("ID"), f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger());
}

void TDataPayRoll::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  f()->edName->SetValue(f()->ADOQList.FieldByName(QStringLiteral("CName")).AsString());
}

void TDataPayRoll::DeleteRow() {
  TBaseEntity::DeleteRow();
  TADO().ExecuteSQLCmd(QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(TableOf(BDKind)),
                       PayrollStore::Connection(),
                       {{QStringLiteral("id"), f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger()}});
}

void TDataPayRoll::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  f()->edName->setFocus();
}
