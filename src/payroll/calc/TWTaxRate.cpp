/*
 * Maintains the rows of tbl_WTaxRate through a list and three edit boxes. The form builds the
 * boxes and columns; the entity fills the list, checks the boxes and writes the row. InsertRow and
 * EditRow store the boxes without checking them again, so ValidateFormValue must have passed
 * first. Editing and deleting act on the list's current row, found by its ID, and each override
 * runs the TBaseEntity step before its own.
 */
#include "calc/TWTaxRate.h"

#include <QGridLayout>

#include "common/PayrollStore.h"
#include "common/PayrollValues.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "db/TADO.h"
#include "forms/FormControls.h"
#include "forms/TFormatDelegate.h"
#include "gui/MessageService.h"

namespace {

// Checking and storing both read the boxes through this, so the text that was checked is the text
// that is written.
QString numberText(const TEditBox* e) { return PayrollValues::NormalizeNumberText(e->Value()); }

}  // namespace

TfrmWTaxRate::TfrmWTaxRate(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmWTaxRate"));
  edYear = FormControls::Edit(pnlData, "edYear", Int, 4);
  edFromAmount = FormControls::Edit(pnlData, "edFromAmount", IntKama, 17);
  edTaxPercent = FormControls::Edit(pnlData, "edTaxPercent", Float, 6);
  FormControls::Row(DataLayout, 0, QStringLiteral("سال :"), edYear);
  FormControls::Row(DataLayout, 1, QStringLiteral("از مبلغ ماهانه :"), edFromAmount);
  FormControls::Row(DataLayout, 2, QStringLiteral("درصد مالیات :"), edTaxPercent);
  DataLayout->setColumnStretch(1, 1);
  // The order matters: the delegate below is bound by position to column 1, the amount. The view
  // does not own a delegate, so the form is made its parent to free it.
  DBGridList->SetColumns({{QStringLiteral("iYear"), QStringLiteral("سال"), 90},
                          {QStringLiteral("FromAmount"), QStringLiteral("از مبلغ ماهانه"), 220},
                          {QStringLiteral("TaxPercent"), QStringLiteral("درصد مالیات"), 120}});
  // amounts with thousands separators
  DBGridList->setItemDelegateForColumn(1, new TFormatDelegate(QStringLiteral("#,0"), this));
  PayrollStore::HideSearchAndPrint(this);
  resize(620, 600);
}

void TWTaxRate::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  f()->setWindowTitle(sTitle);
  // Sorted this way, the row below in the same year shows where a rate ends. ID has no column, but
  // editing, deleting and the duplicate check read it from this query.
  OpenList(QStringLiteral("SELECT ID, iYear, FromAmount, TaxPercent FROM tbl_WTaxRate ORDER BY iYear, FromAmount"));
}

SqlParams TWTaxRate::values() const {
  // Amount and per cent travel as text and are cast to numeric in the SQL, so a per cent such as
  // 12.1 is not rounded through a binary double.
  return {{QStringLiteral("iYear"), numberText(f()->edYear).toInt()},
          {QStringLiteral("FromAmount"), numberText(f()->edFromAmount)},
          {QStringLiteral("TaxPercent"), numberText(f()->edTaxPercent)}};
}

void TWTaxRate::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  // Only ever sets bResalut to false, so a refusal by the base class stands even when the checks
  // here pass. The first failed check ends the method, giving one message and the focus on its
  // box.
  auto refuse = [&](const QString& text, TEditBox* e) {
    MessageService::alarm(text, ErrorMsg);
    e->setFocus();
    bResalut = false;
  };
  bool ok = false;
  const int year = numberText(f()->edYear).toInt(&ok);
  if (!ok || year < 1 || year > 9999) return refuse(kMsgBadYear, f()->edYear);
  // Amounts are whole: 0 passes, while 1000.5 fails the conversion and is refused.
  const qint64 amount = numberText(f()->edFromAmount).toLongLong(&ok);
  if (!ok || amount < 0) return refuse(kMsgBadAmount, f()->edFromAmount);
  // Both ends are allowed: 0 and 100 pass, 100.5 does not.
  const double percent = numberText(f()->edTaxPercent).toDouble(&ok);
  if (!ok || percent < 0 || percent > 100) return refuse(kMsgBadPercent, f()->edTaxPercent);
  // The same amount twice in one year would leave two rates for one bracket. An edited row leaves
  // itself out by its ID, or saving it with year and amount unchanged would be refused; a new row
  // has no ID yet and passes 0.
  TADOQuery q;
  TADO().FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_WTaxRate WHERE iYear = :y AND FromAmount = :a AND ID <> :id"),
                      PayrollStore::Connection(),
                      {{QStringLiteral("y"), year},
                       {QStringLiteral("a"), amount},
                       {QStringLiteral("id"), DataEntryMode == tInsert
                                                  ? 0
                                                  : f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger()}});
  if (!q.IsEmpty()) refuse(kMsgRepeated, f()->edFromAmount);
}

void TWTaxRate::InsertRow() {
  TBaseEntity::InsertRow();
  TADO().ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_WTaxRate (iYear, FromAmount, TaxPercent) "
                                      "VALUES (:iYear, CAST(:FromAmount AS numeric), CAST(:TaxPercent AS numeric))"),
                       PayrollStore::Connection(), values());
}

void TWTaxRate::EditRow() {
  TBaseEntity::EditRow();
  SqlParams p = values();
  // The list must still stand on the row being edited, since its ID picks the row to update.
  p.add(QStringLiteral("id"), f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger());
  TADO().ExecuteSQLCmd(QStringLiteral("UPDATE tbl_WTaxRate SET iYear = :iYear, FromAmount = CAST(:FromAmount AS numeric), "
                                      "TaxPercent = CAST(:TaxPercent AS numeric) WHERE ID = :id"),
                       PayrollStore::Connection(), p);
}

void TWTaxRate::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  // The values come from the query, so the grid's thousands separators, which are display only, do
  // not reach the boxes.
  f()->edYear->SetValue(f()->ADOQList.FieldByName(QStringLiteral("iYear")).AsString());
  f()->edFromAmount->SetValue(f()->ADOQList.FieldByName(QStringLiteral("FromAmount")).AsString());
  f()->edTaxPercent->SetValue(f()->ADOQList.FieldByName(QStringLiteral("TaxPercent")).AsString());
}

void TWTaxRate::DeleteRow() {
  TBaseEntity::DeleteRow();
  // Deleting a row widens the bracket before it: of 0, 100 and 200 in one year, removing 100 lets
  // the rate from 0 run up to 200.
  TADO().ExecuteSQLCmd(QStringLiteral("DELETE FROM tbl_WTaxRate WHERE ID = :id"), PayrollStore::Connection(),
                       {{QStringLiteral("id"), f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger()}});
}

void TWTaxRate::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  // Set after the base class step, so the year box has the last word on the focus.
  f()->edYear->setFocus();
}
