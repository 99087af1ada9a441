/*
 * Lets the user choose which contract-fixed elements feed the element GElemntID. The list query
 * works out each row's tick from tbl_WElemntRelation, and toggling a row adds or removes that
 * relation through ElementRows, then reads the list again. GElemntID must be set before the dialog
 * is shown, because FormShow runs the query with it. Changes are stored as they are made, so
 * closing the dialog in any way keeps them.
 */
#include "elements/TfrmElemntAmel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "db/TADO.h"
#include "elements/ElementRows.h"
#include "elements/RelationDialog.h"
#include "forms/KeyboardNav.h"
#include "security/TIconColumn.h"

TfrmElemntAmel::TfrmElemntAmel(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // every tick is stored at once
  setObjectName(QStringLiteral("frmElemntAmel"));
  pnlHeader = RelationDialog::Header(pnlMain, QStringLiteral("عوامل قراردادی- ثابت"));
  DBGridList = RelationDialog::Grid(pnlMain, &ADOQList);
  DBGridList->SetColumns({{QStringLiteral("ElementName"), QStringLiteral("عنوان آیتم"), 260},
                          {QStringLiteral("TikView"), QStringLiteral("موثر"), 70}});
  // Returns the index of the image to paint: 0 for a related row, 1 for an unrelated one and -1
  // when the query has no Tik field.
  TikView = new TIconColumn(DBGridList, TIconColumn::GrantImages(), [this](int row) {
    const int fi = ADOQList.FieldIndex(QStringLiteral("Tik"));
    return fi < 0 ? -1 : (ADOQList.Value(row, fi).toBool() ? 0 : 1);
  });
  // Needs the columns set above, since the delegate is attached by the position of TikView among
  // them.
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("TikView")), TikView);
  btnTik = new QPushButton(QStringLiteral("موثر/ غیر موثر (Space)"), pnlMain);
  btnTik->setObjectName(QStringLiteral("btnTik"));
  // A click must not take the focus from the grid, because the Space shortcut works only while the
  // grid has it.
  btnTik->setFocusPolicy(Qt::NoFocus);
  connect(btnTik, &QPushButton::clicked, this, &TfrmElemntAmel::btnTikClick);
  popTik = KeyboardNav::addCommand(DBGridList, QStringLiteral("popTik"), QStringLiteral("موثر / غیر موثر"),
                                   {Qt::Key_Space}, Qt::WidgetWithChildrenShortcut, [this] { btnTikClick(); });
  RelationDialog::AddMenu(DBGridList, {popTik});
  Body()->addWidget(pnlHeader);
  Body()->addWidget(DBGridList, 1);
  Body()->addWidget(btnTik, 0, Qt::AlignLeft);
  btnOK->hide();
  resize(460, 480);
}

void TfrmElemntAmel::openList() {
  // EXISTS gives one row per element whether it is related or not; TikView is an empty column for
  // the icon delegate to paint.
  TADO().FillADOQuery(ADOQList,
                      QStringLiteral("SELECT E.ID, E.ElementName, EXISTS (SELECT 1 FROM tbl_WElemntRelation AS R "
                                     "WHERE R.ElementID = :g AND R.RelatedElementID = E.ID) AS Tik, '' AS TikView "
                                     "FROM tbl_WElement AS E WHERE E.Class = 1 ORDER BY E.ID"),
                      PayrollStore::Connection(), {{QStringLiteral("g"), GElemntID}});
}

void TfrmElemntAmel::FormShow() {
  TfrmBaseDialog::FormShow();
  openList();
  DBGridList->RefreshData();
  DBGridList->setFocus();
}

void TfrmElemntAmel::btnTikClick() {
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  // Noted before the list is read again, so the selection can return to the same row and Space can
  // be pressed row after row.
  const int viewRow = DBGridList->CurrentViewRow();
  const qint64 related = ADOQList.FieldByName(QStringLiteral("ID")).AsInteger();
  TADOConnection& conn = PayrollStore::Connection();
  if (ADOQList.FieldByName(QStringLiteral("Tik")).AsBoolean())
    ElementRows::RemoveRelation(conn, GElemntID, related);
  else
    ElementRows::AddRelation(conn, GElemntID, related, QVariant());
  openList();
  DBGridList->RefreshData();
  DBGridList->GotoViewRow(viewRow);
}
