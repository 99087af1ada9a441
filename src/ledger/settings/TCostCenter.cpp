/*
 * Keeps the cost-centre table: lists it, narrows it by name, and inserts, renames, deletes and
 * prints its rows. The overrides first run the TBaseEntity step and then do their own part on the
 * window that f() returns. The dataset ADOQList is the shared state: openList fills it, and
 * editing, deleting, printing and filling the entry boxes read from it. Code is the key, so it can
 * be typed only while inserting, and an update changes CName alone.
 */
#include "settings/TCostCenter.h"

#include <QGridLayout>

#include "chart/ChartPrint.h"
#include "chart/ChartUsage.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/Transaction.h"
#include "entity/TCodeTable.h"
#include "gui/MessageService.h"

TfrmCostCenter::TfrmCostCenter(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setWindowTitle(QStringLiteral("تعریف مرکز هزینه"));
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 10);
  LedgerUi::DigitsOnly(edCode);
  edCName = LedgerUi::Edit(pnlData, "edCName", Str);
  LedgerUi::Row(DataLayout, 0, QStringLiteral("کد:"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("عنوان:"), edCName);
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد")},
                          {QStringLiteral("CName"), QStringLiteral("عنوان"), 400}});
  resize(600, 560);
}

// Loading and searching both end here, so the list has one sort order. Text in the search box adds
// a condition whose values travel in the parameters; an empty box leaves out the WHERE and lists
// the whole table.
void TCostCenter::openList() {
  QString sql = QStringLiteral("SELECT * FROM tbl_CostCenter");
  SqlParams p;
  const QString text = f()->edSearch->Value();
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("CName"), text);
    sql += QStringLiteral(" WHERE ") + c.sql;
    p = c.params;
  }
  OpenList(sql + QStringLiteral(" ORDER BY Code"), p);
}

void TCostCenter::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  openList();
}

void TCostCenter::Search() {
  TBaseEntity::Search();
  openList();
}

void TCostCenter::InsertRow() {
  TBaseEntity::InsertRow();
  LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_CostCenter (Code, CName) VALUES (:c, :n)"),
                 {{"c", LedgerDb::Code(f()->edCode->Value())}, {"n", f()->edCName->Value()}});
}

void TCostCenter::EditRow() {
  TBaseEntity::EditRow();
  // The key comes from the current list row and not from the entry box, so the update hits the row
  // that was picked.
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_CostCenter SET CName = :n WHERE Code = :c"),
                 {{"n", f()->edCName->Value()}, {"c", f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger()}});
}

void TCostCenter::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  f()->edCode->SetValue(f()->ADOQList.FieldByName(QStringLiteral("Code")).AsString());
  f()->edCName->SetValue(f()->ADOQList.FieldByName(QStringLiteral("CName")).AsString());
}

void TCostCenter::DeleteRow() {
  TBaseEntity::DeleteRow();
  const qint64 code = f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger();
  // The row lock, the usage test and the delete share one transaction. FOR UPDATE holds the row
  // until Commit or Rollback, so another transaction that wants to lock or change it waits for the
  // outcome.
  TTransaction tr(LedgerDb::Connection());
  LedgerDb::Exec(QStringLiteral("SELECT 1 FROM tbl_CostCenter WHERE Code = :c FOR UPDATE"), {{"c", code}});
  // a centre that documents carry keeps its row, so their code keeps its name
  if (ChartUsage::CostCenterInUse(code)) {
    tr.Rollback();
    MessageService::alarm(QStringLiteral("با این مرکز هزینه سند ثبت شده امکان حذف وجود ندارد"), ErrorMsg);
    return;
  }
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_CostCenter WHERE Code = :c"), {{"c", code}});
  tr.Commit();
}

void TCostCenter::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  ChartPrint::PrintList(f()->ADOQList, QStringLiteral("CostPrint.fr3"), bPreview);
}

void TCostCenter::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  // A new row gets the value of NextCode as a proposal the user may overwrite. For an existing row
  // the box is disabled, because EditRow does not write Code.
  if (DataEntryMode == tInsert) {
    f()->edCode->setEnabled(true);
    f()->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_CostCenter")));
  } else {
    f()->edCode->setEnabled(false);
  }
  f()->edCName->setFocus();
}

void TCostCenter::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  // both tests run, so both messages can show for one save
  const QString code = f()->edCode->Value();
  if (code == QLatin1String("0")) {
    MessageService::alarm(QStringLiteral("کد مرکز هزینه را وارد کنید"), ErrorMsg);
    bResalut = false;
  } else if (!LedgerDb::FitsInteger(code)) {
    // Leaving at once keeps a code that does not fit an integer away from the CodeExists query
    // below.
    MessageService::alarm(LedgerDb::kMsgCodeTooLarge, ErrorMsg);
    bResalut = false;
    return;
  }
  // Only an insert can collide; while editing, the row's own code is already in the table and
  // would be reported as a duplicate.
  if (DataEntryMode == tInsert && TCodeTable::CodeExists(QStringLiteral("tbl_CostCenter"), code)) {
    MessageService::alarm(QStringLiteral("این کد مرکز هزینه تکراری است"), ErrorMsg);
    f()->edCode->setFocus();
    bResalut = false;
  }
}
