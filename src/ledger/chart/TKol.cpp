/*
 * Lists the general accounts in tbl_Kol, adds, edits, deletes and prints them, and opens the
 * subsidiary accounts of the current row. The form builds the widgets and commands; the entity
 * reads the edits and runs the SQL. They share the form's ADOQList: openList fills it, and
 * editing, deleting and printing take their rows from it. DataEntryMode decides whether the code
 * can be typed and whether it is tested for duplicates. A delete locks the row in a transaction
 * before asking ChartUsage whether anything still depends on it.
 */
#include "chart/TKol.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QGridLayout>
#include <QStyle>
#include <QToolBar>

#include "chart/ChartUsage.h"
#include "chart/ChartPrint.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/Transaction.h"
#include "entity/TCodeTable.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "lookups/TMainMethods.h"

namespace {
// Bound into the list query as the text of TypeView. The combo box has longer captions of its own,
// so a change here does not reach the entry form.
const QString kPermanent = QStringLiteral("دائمی");
const QString kTemporary = QStringLiteral("موقت");
}  // namespace

TfrmKol::TfrmKol(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 10);
  edName = LedgerUi::Edit(pnlData, "edName", Str);
  // The item index is what gets stored in iType, 0 for the first and 1 for the second, so swapping
  // the items would reverse the meaning of existing rows.
  cmboType = LedgerUi::Combo(pnlData, "cmboType", {QStringLiteral("دائمی (ترازنامه ای)"), QStringLiteral("موقت (سود و زیانی)")});
  LedgerUi::Row(DataLayout, 0, QStringLiteral("کد حساب:"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("نام حساب:"), edName);
  LedgerUi::Row(DataLayout, 2, QStringLiteral("نوع حساب:"), cmboType);

  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد حساب")},
                          {QStringLiteral("CName"), QStringLiteral("نام حساب کل"), 400},
                          {QStringLiteral("TypeView"), QStringLiteral("نوع")}});

  btnMoeen = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("حساب معین"));
  btnMoeen->setObjectName(QStringLiteral("btnMoeen"));
  btnMoeen->setToolTip(QStringLiteral("نمایش حساب های معین"));
  connect(btnMoeen, &QAction::triggered, this, &TfrmKol::popMoeenClick);
  // The widget-with-children context ties Return and Enter to the grid, so pressing them in an
  // edit of the data panel does not open the subsidiary accounts.
  popMoeen = KeyboardNav::addCommand(DBGridList, QStringLiteral("popMoeen"), QStringLiteral("نمایش حساب های معین"),
                                     {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut,
                                     [this] { popMoeenClick(); });
  PopGrid->addAction(popMoeen);
  resize(700, 600);
}

void TfrmKol::popMoeenClick() {
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  LedgerLauncher::Launcher().Show_HesabMoeenForm(ADOQList.FieldByName(QStringLiteral("Code")).AsString(),
                                                 ADOQList.FieldByName(QStringLiteral("CName")).AsString());
}

void TfrmKol::DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) {
  if (DBGridList->Model()->fieldName(column).compare(QLatin1String("TypeView"), Qt::CaseInsensitive) != 0) return;
  // The colour follows the stored iType rather than the displayed word, so the query has to keep
  // returning that field even though the grid has no column for it.
  const int typeField = ADOQList.FieldIndex(QStringLiteral("iType"));
  if (typeField < 0 || datasetRow < 0) return;
  QColor c = ADOQList.Value(datasetRow, typeField).toInt() != 0 ? LedgerUi::WinColor(12615680)
                                                                 : LedgerUi::WinColor(8421440);
  // The fixed background would hide which row is current, so that row gets a darker shade of the
  // same colour.
  if (viewRow == DBGridList->CurrentViewRow()) c = TMainMethods::MakeColorDarker(c, 40);
  style.background = c;
  style.foreground = Qt::white;
}

// ---------------------------------------------------------------- entity

void TKol::openList() {
  // iType 0 gives the first word and everything else the second. NULL also takes the ELSE branch,
  // since it never equals 0.
  const QString base = QStringLiteral(
      "SELECT *, (CASE iType WHEN 0 THEN :perm ELSE :temp END) AS TypeView FROM tbl_Kol");
  SqlParams p{{"perm", kPermanent}, {"temp", kTemporary}};
  const QString text = f()->edSearch->Value();
  QString where;
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("CName"), text);
    where = QStringLiteral(" WHERE ") + c.sql;
    // The condition and its parameters come as a pair; adding one without the other would leave a
    // placeholder unbound.
    p.append(c.params);
  }
  OpenList(base + where + QStringLiteral(" ORDER BY Code"), p);
}

void TKol::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  openList();
  LedgerUi::PlaceTopRight(f(), 0);
}

void TKol::Search() {
  TBaseEntity::Search();
  openList();
}

void TKol::InsertRow() {
  TBaseEntity::InsertRow();
  const QString code = f()->edCode->Value();
  LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_Kol (Code, CName, iType) VALUES (:c, :n, :t)"),
                 {{"c", LedgerDb::Code(code)}, {"n", f()->edName->Value()}, {"t", f()->cmboType->currentIndex()}});
  // The new row has to be in the dataset and the grid before Locate can find it, so these three
  // calls keep this order.
  f()->ADOQList.Requery();
  f()->RefreshGrid(false);
  // Converting the text to a number and back searches for the value that was inserted, not for the
  // characters as typed.
  f()->DBGridList->Locate(QStringLiteral("Code"), QString::number(LedgerDb::Code(code)));
}

// The key comes from the current row of the list, not from edCode, so an edit changes the name and
// type but never the code.
void TKol::EditRow() {
  TBaseEntity::EditRow();
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_Kol SET CName = :n, iType = :t WHERE Code = :c"),
                 {{"n", f()->edName->Value()},
                  {"t", f()->cmboType->currentIndex()},
                  {"c", f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger()}});
}

bool TKol::CheckAccessibility() { return LedgerRights::View(LedgerRights::kChartTag); }

bool TKol::CheckOperationAccess(TEntityOperation op) { return LedgerRights::Modify(LedgerRights::kChartTag, op); }

void TKol::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  f()->edCode->SetValue(q.FieldByName(QStringLiteral("Code")).AsString());
  f()->edName->SetValue(q.FieldByName(QStringLiteral("CName")).AsString());
  // Any value other than 0 selects the second item. A row holding 2 therefore shows index 1, and
  // saving it writes 1.
  f()->cmboType->setCurrentIndex(q.FieldByName(QStringLiteral("iType")).AsInteger() == 0 ? 0 : 1);
}

void TKol::DeleteRow() {
  TBaseEntity::DeleteRow();
  const qint64 code = f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger();
  // Lock, tests and delete share this transaction; with separate ones the lock would be gone
  // before the tests ran.
  TTransaction tr(LedgerDb::Connection());
  // the row stays put while it is tested and deleted
  LedgerDb::Exec(QStringLiteral("SELECT 1 FROM tbl_Kol WHERE Code = :c FOR UPDATE"), {{"c", code}});
  QString refusal;
  // The first matching reason wins: an account with both subsidiary accounts and voucher lines
  // reports just the subsidiary accounts.
  if (ChartUsage::KolHasMoeen(code)) refusal = QStringLiteral("برای این حساب کل معین تعریف شده");
  else if (ChartUsage::HasSystemRole(code)) refusal = ChartUsage::kMsgSystemAccount;
  else if (ChartUsage::HasVoucherLines(code)) refusal = ChartUsage::kMsgVoucherLines;
  if (!refusal.isEmpty()) {
    // Rolling back before the message releases the row lock, so other users do not wait until the
    // alarm is closed.
    tr.Rollback();
    MessageService::alarm(refusal, ErrorMsg);
    return;
  }
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_Kol WHERE Code = :c"), {{"c", code}});
  tr.Commit();
}

void TKol::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  ChartPrint::PrintList(f()->ADOQList, QStringLiteral("KolPrint.fr3"), bPreview);
}

void TKol::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  if (DataEntryMode == tInsert) {
    f()->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_Kol")));
    // A code can be chosen only while inserting. EditRow never writes it, so typing a new one in
    // another mode would have no effect.
    f()->edCode->setReadOnly(false);
  } else {
    f()->edCode->setReadOnly(true);
  }
  f()->edName->setFocus();
}

void TKol::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  const QString code = f()->edCode->Value();
  QString refusal;
  // The tests go from form to size to existence, so the table is queried only for a code that
  // passed the first two. The duplicate test is limited to inserts because an edited row's own
  // code is already in the table and would be refused.
  if (!TCodeTable::IsUsableCode(code)) refusal = QStringLiteral("کد حساب کل را وارد کنید");
  else if (!LedgerDb::FitsInteger(code)) refusal = LedgerDb::kMsgCodeTooLarge;
  else if (DataEntryMode == tInsert && TCodeTable::CodeExists(QStringLiteral("tbl_Kol"), code))
    refusal = QStringLiteral("این کد حساب کل تکراری است");
  // Returning without touching bResalut keeps a refusal made by the base class; this method can
  // turn the result to false but never back to true.
  if (refusal.isEmpty()) return;
  bResalut = false;
  MessageService::alarm(refusal, ErrorMsg);
  f()->edCode->setFocus();
}
