/*
 * Maintains the work-time items, which are the rows of tbl_WElement with Kind 3. The window lays
 * out a name box, a type list and a grid; the entity fills the grid, copies the current row into
 * the panel and writes the panel back through ElementRows. Editing and deleting take their ID from
 * the list's current record, so it must not move in between.
 */
#include "elements/TPayRollelemntKarkard.h"

#include <QComboBox>
#include <QGridLayout>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "db/TADOQuery.h"
#include "elements/ElementRows.h"
#include "forms/FormControls.h"

TfrmPayRollElemntKarkard::TfrmPayRollElemntKarkard(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmPayRollElemntKarkard"));
  setWindowTitle(QStringLiteral("تعریف آیتم های کارکرد"));
  edName = FormControls::Edit(pnlData, "edName", Str, 50);
  // The order matters: index 0 is stored as KarkerdType 1 (days) and index 1 as 2 (hours and
  // minutes), the same codes the list's CASE translates.
  cmboKind = FormControls::Combo(pnlData, "cmboKind", {QStringLiteral("روز"), QStringLiteral("ساعت - دقیقه")});
  FormControls::Row(DataLayout, 0, QStringLiteral("نام آیتم :"), edName);
  FormControls::Row(DataLayout, 1, QStringLiteral("نوع کارکرد :"), cmboKind);
  DataLayout->setColumnStretch(1, 1);
  DBGridList->SetColumns({{QStringLiteral("ElementName"), QStringLiteral("نام آیتم"), 280},
                          {QStringLiteral("KarkerdType_View"), QStringLiteral("نوع کارکرد"), 160}});
  PayrollStore::HideSearchAndPrint(this);
  resize(620, 560);
}

void TPayRollelemntKarkard::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  // The whole row is read because editing and deleting need its ID and the panel its raw
  // KarkerdType, though the grid shows only the name and the type's caption.
  OpenList(QStringLiteral("SELECT *, (CASE KarkerdType WHEN 1 THEN :d WHEN 2 THEN :h END) AS KarkerdType_View "
                          "FROM tbl_WElement WHERE Kind = 3 ORDER BY ID"),
           {{QStringLiteral("d"), QStringLiteral("روز")}, {QStringLiteral("h"), QStringLiteral("ساعتی - دقیقه")}});
}

void TPayRollelemntKarkard::InsertRow() {
  TBaseEntity::InsertRow();
  // Kind 3 is what makes the row a work-time item; without it neither this list nor the
  // coefficient dialog would find it.
  ElementRows::Insert(PayrollStore::Connection(), {{QStringLiteral("Kind"), 3},
                                                   {QStringLiteral("ElementName"), f()->edName->Value()},
                                                   {QStringLiteral("KarkerdType"), f()->cmboKind->currentIndex() + 1}});
}

void TPayRollelemntKarkard::EditRow() {
  TBaseEntity::EditRow();
  // Kind is not sent, as an item does not change its kind here.
  ElementRows::Update(PayrollStore::Connection(), f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger(),
                      {{QStringLiteral("ElementName"), f()->edName->Value()},
                       {QStringLiteral("KarkerdType"), f()->cmboKind->currentIndex() + 1}});
}

void TPayRollelemntKarkard::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  f()->edName->SetValue(f()->ADOQList.FieldByName(QStringLiteral("ElementName")).AsString());
  const qint64 type = f()->ADOQList.FieldByName(QStringLiteral("KarkerdType")).AsInteger();
  // Anything but 2, a missing type included, shows as days, so saving such a row stores 1.
  f()->cmboKind->setCurrentIndex(type == 2 ? 1 : 0);
}

void TPayRollelemntKarkard::DeleteRow() {
  TBaseEntity::DeleteRow();
  ElementRows::Delete(PayrollStore::Connection(), f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger());
}

void TPayRollelemntKarkard::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  f()->edName->setFocus();
}
