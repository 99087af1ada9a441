/*
 * Lists, adds, changes and deletes the rows of tbl_Second_Tafsili_Group. TfrmTafsiliGroup builds
 * the controls and colours the type cells, while TTafsiliGroup runs the SQL and reaches the
 * controls through f(). The list's current row supplies the Code for an update or delete and the
 * arguments for opening a group's accounts. Insert and delete each take a lock inside a
 * transaction before they look at the data they depend on.
 */
#include "chart/TTafsiliGroup.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QGridLayout>

#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "chart/ChartUsage.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "db/Transaction.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"

TfrmTafsiliGroup::TfrmTafsiliGroup(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edName = LedgerUi::Edit(pnlData, "edName", Str);
  // The order of the items decides the stored iType, so it has to agree with the CASE texts in
  // FillADOQuery and with the colours in DBGridListDrawColumnCell.
  cmboType = LedgerUi::Combo(pnlData, "cmboType",
                             {QStringLiteral("طرف حساب ها"), QStringLiteral("بانک ها"), QStringLiteral("سایر")});
  LedgerUi::Row(DataLayout, 0, QStringLiteral("نام گروه:"), edName);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("نوع گروه:"), cmboType);
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد گروه")},
                          {QStringLiteral("CName"), QStringLiteral("نام گروه"), 400},
                          {QStringLiteral("TypeView"), QStringLiteral("نوع گروه")}});
  // this list has no search
  pnlFooter->hide();
  pnlFooter->setEnabled(false);
  btnFind->setVisible(false);
  btnFind->setEnabled(false);
  popSearch->setEnabled(false);
  // The shortcut context limits Enter to the grid and its children, so Enter pressed in edName
  // does not open the accounts.
  popTafsili = KeyboardNav::addCommand(DBGridList, QStringLiteral("popTafsili"), QStringLiteral("تفصیلی های شناور"),
                                       {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut,
                                       [this] { popTafsiliClick(); });
  PopGrid->addAction(popTafsili);
  resize(700, 560);
}

void TfrmTafsiliGroup::popTafsiliClick() {
  // Without a current row there is no code, name or type to pass on, so nothing opens.
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  LedgerLauncher::Launcher().Show_HesabSecondTafsili(ADOQList.FieldByName(QStringLiteral("Code")).AsString(),
                                                     ADOQList.FieldByName(QStringLiteral("CName")).AsString(),
                                                     int(ADOQList.FieldByName(QStringLiteral("iType")).AsInteger()));
}

void TfrmTafsiliGroup::DBGridListDrawColumnCell(int, int datasetRow, int column, TCellStyle& style) {
  // Only the TypeView cells are coloured; the other columns keep the style they came with.
  if (DBGridList->Model()->fieldName(column).compare(QLatin1String("TypeView"), Qt::CaseInsensitive) != 0) return;
  const int typeField = ADOQList.FieldIndex(QStringLiteral("iType"));
  if (typeField < 0 || datasetRow < 0) return;
  // The colour follows the number in iType, not the displayed text. The row is looked up by
  // datasetRow, its position in the query. Type 3 and values outside 1 to 3 share the default
  // colour.
  switch (ADOQList.Value(datasetRow, typeField).toInt()) {
    case 1: style.background = LedgerUi::WinColor(8421440); break;
    case 2: style.background = LedgerUi::WinColor(32896); break;
    default: style.background = LedgerUi::WinColor(8421504); break;
  }
  style.foreground = Qt::white;
}

// ---------------------------------------------------------------- entity

void TTafsiliGroup::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  // The star keeps iType next to its text TypeView, because painting, editing and opening accounts
  // read the number. TypeView is null for an iType outside 1 to 3, as the CASE has no ELSE.
  OpenList(QStringLiteral("SELECT *, (CASE iType WHEN 1 THEN :t1 WHEN 2 THEN :t2 WHEN 3 THEN :t3 END) AS TypeView "
                          "FROM tbl_Second_Tafsili_Group ORDER BY iType, Code"),
           {{"t1", QStringLiteral("طرف حساب ها")}, {"t2", QStringLiteral("بانک ها")}, {"t3", QStringLiteral("سایر")}});
}

void TTafsiliGroup::InsertRow() {
  TBaseEntity::InsertRow();
  // the code is taken at save time, one computer at a time
  TTransaction tr(LedgerDb::Connection());
  // The lock lasts until the transaction ends. Without it two computers could read the same
  // MAX(Code), say 7, and both insert 8.
  LedgerDb::Exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbl_Second_Tafsili_Group'))"));
  // On an empty table COALESCE turns the null maximum into 0, so the first code is 1. If the group
  // with the highest code is deleted, the next insert takes that code again.
  LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_Second_Tafsili_Group (Code, CName, iType) "
                                "SELECT COALESCE(MAX(Code), 0) + 1, :n, :t FROM tbl_Second_Tafsili_Group"),
                 {{"n", f()->edName->Value()}, {"t", f()->cmboType->currentIndex() + 1}});
  tr.Commit();
}

void TTafsiliGroup::EditRow() {
  TBaseEntity::EditRow();
  // Code is the key and stays as it is. It comes from the current row, so the list must not move
  // between filling the fields and saving.
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_Second_Tafsili_Group SET CName = :n, iType = :t WHERE Code = :c"),
                 {{"n", f()->edName->Value()},
                  {"t", f()->cmboType->currentIndex() + 1},
                  {"c", f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger()}});
}

bool TTafsiliGroup::CheckAccessibility() { return LedgerRights::View(LedgerRights::kFloatingTag); }

bool TTafsiliGroup::CheckOperationAccess(TEntityOperation op) {
  return LedgerRights::Modify(LedgerRights::kFloatingTag, op);
}

void TTafsiliGroup::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  f()->edName->SetValue(f()->ADOQList.FieldByName(QStringLiteral("CName")).AsString());
  const int type = int(f()->ADOQList.FieldByName(QStringLiteral("iType")).AsInteger());
  // Types 1 to 3 become indexes 0 to 2, and other values show as the third item. Saving such a row
  // then stores iType 3.
  f()->cmboType->setCurrentIndex(type >= 1 && type <= 3 ? type - 1 : 2);
}

void TTafsiliGroup::DeleteRow() {
  TBaseEntity::DeleteRow();
  const qint64 code = f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger();
  TTransaction tr(LedgerDb::Connection());
  // The row lock makes another session that wants to lock, change or delete this group wait until
  // the checks and the delete are over.
  LedgerDb::Exec(QStringLiteral("SELECT 1 FROM tbl_Second_Tafsili_Group WHERE Code = :c FOR UPDATE"), {{"c", code}});
  QString refusal;
  // Accounts are checked before links, so a group that has both is refused with the first message.
  if (ChartUsage::GroupHasAccounts(code)) refusal = QStringLiteral("برای این گروه تفصیلی تعریف شده");
  else if (ChartUsage::GroupHasLinks(code)) refusal = QStringLiteral("این گروه به حساب های تفصیلی اول لینک شده");
  if (!refusal.isEmpty()) {
    // The rollback comes before the message, so the row lock is not held while the user reads it.
    tr.Rollback();
    MessageService::alarm(refusal, ErrorMsg);
    return;
  }
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_Second_Tafsili_Group WHERE Code = :c"), {{"c", code}});
  tr.Commit();
}

void TTafsiliGroup::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  f()->edName->setFocus();
}
