/*
 * Maintains two simple code tables, measuring units and storehouses, each with a list form and an
 * entity. Both follow the same path: the list opens through openNamed with the name search,
 * ValidateFormValue checks the boxes, and InsertRow or EditRow passes its SQL to save, which binds
 * the boxes and calls write. The checks made before saving give an early answer, but the database
 * keys have the last word, so write turns a broken key into the same duplicate message. A refused
 * save raises EAbort after the user has been told why.
 */
#include "catalog/TUnits.h"

#include <QGridLayout>
#include <QPlainTextEdit>

#include "catalog/CatalogDb.h"
#include "catalog/CatalogPrint.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "db/DbErrors.h"
#include "db/TADOQuery.h"
#include "entity/TCodeTable.h"
#include "gui/MessageService.h"

using CatalogDb::Field;
using CatalogDb::IntegerOf;

namespace {
// These texts serve both the check before saving and the key violation reported by the database,
// so the user reads the same words either way.
const QString kMsgUnitDuplicate = QStringLiteral("کد واحد اندازه گیری تکراری است.");
const QString kMsgTaxDuplicate = QStringLiteral("این کد مالیاتی تکراری است");
const QString kMsgStoreDuplicate = QStringLiteral("کد انبار تکراری است!");

// The list query of a code table with the name search of its box.
void openNamed(TBaseEntity* e, TfrmBaseEntity* f, const QString& table) {
  const auto q = TCodeTable::NameSearch(table, QStringLiteral("CName"), f->edSearch->Value(), QStringLiteral("*"),
                                        QStringLiteral("Code"));
  e->OpenList(q.sql, q.params);
}

// Runs one write; a key the row breaks (another computer took the code, or the
// tax code) shows its refusal and keeps the panel; false when refused.
// An UPDATE that finds no row (another computer deleted it) is reported.
bool write(const QString& sql, const SqlParams& p, const std::function<QString(const QString&)>& duplicate) {
  try {
    // The test is case-sensitive and looks at the very start of the text, so an update must begin
    // with UPDATE in capitals to get the missing-row check.
    if (!sql.startsWith(QLatin1String("UPDATE"))) {
      LedgerDb::Exec(sql, p);
      return true;
    }
    TADOQuery q;
    // RETURNING yields one row for each updated row, so an empty result means that the WHERE
    // clause matched nothing.
    LedgerDb::Fill(q, sql + QStringLiteral(" RETURNING 1 AS n"), p);
    if (q.IsEmpty()) {
      MessageService::alarm(CatalogDb::kMsgRowGone, ErrorMsg);
      return false;
    }
    return true;
  } catch (const EConnectionLost&) {
    // A lost connection goes on to the caller instead of being shown here as a refused row.
    throw;
  } catch (const EDatabaseError& e) {
    // 23505 is PostgreSQL's SQLSTATE for a unique violation. The callback receives the server's
    // message so that it can tell which key was broken; other errors get the general save text.
    if (e.sqlState() == QLatin1String("23505")) MessageService::alarm(duplicate(e.message()), ErrorMsg);
    else MessageService::alarm(DbErrors::said(e, DbWork::Save), ErrorMsg);
    return false;
  }
}
}  // namespace

// ================================================================ units

TfrmUnits::TfrmUnits(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmUnits"));
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 9);
  edName = LedgerUi::Edit(pnlData, "edName", Str, 255);
  edCodeTax = LedgerUi::Edit(pnlData, "edCodeTax", Int, 9);
  LedgerUi::Row(DataLayout, 0, QStringLiteral("کد:"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("عنوان واحد:"), edName);
  LedgerUi::Row(DataLayout, 2, QStringLiteral("کد مالیاتی:"), edCodeTax);
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد"), 90},
                          {QStringLiteral("CName"), QStringLiteral("عنوان واحد"), 300},
                          {QStringLiteral("CodeTax"), QStringLiteral("کد مالیاتی"), 120}});
  resize(640, 560);
}

void TUnits::openList() { openNamed(this, f(), QStringLiteral("tbl_Units")); }

void TUnits::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  openList();
}

void TUnits::Search() {
  TBaseEntity::Search();
  openList();
}

// One parameter set serves both statements: the insert uses :c and the update uses :old, the code
// of the current list row. With a closed or empty list :old is 0.
bool TUnits::save(const QString& sql) {
  const SqlParams p{{"c", IntegerOf(f()->edCode->Value())},
                    {"n", f()->edName->Value()},
                    {"t", IntegerOf(f()->edCodeTax->Value())},
                    {"old", f()->ADOQList.Active() && !f()->ADOQList.IsEmpty() ? Field(f()->ADOQList, "Code").toLongLong() : 0}};
  return write(sql, p, [](const QString& m) {
    // The table has two keys that can be broken, and the server's message is searched for codetax
    // to tell them apart; anything else is reported as a duplicate unit code.
    return m.contains(QLatin1String("codetax"), Qt::CaseInsensitive) ? kMsgTaxDuplicate : kMsgUnitDuplicate;
  });
}

void TUnits::InsertRow() {
  TBaseEntity::InsertRow();
  // The message has already been shown by write, so EAbort only stops the insert, before the list
  // is read again.
  if (!save(QStringLiteral("INSERT INTO tbl_Units (Code, CodeTax, CName) VALUES (:c, :t, :n)"))) throw EAbort();
  // The list is read again first because Locate can only find the new row once it is loaded.
  f()->ADOQList.Requery();
  f()->RefreshGrid(false);
  f()->DBGridList->Locate(QStringLiteral("Code"), QString::number(IntegerOf(f()->edCode->Value())));
}

void TUnits::EditRow() {
  TBaseEntity::EditRow();
  // Code is absent from the SET list: an edit changes the title and tax code, and the row is found
  // by its old code.
  const QString sql = QStringLiteral("UPDATE tbl_Units SET CName = :n, CodeTax = :t WHERE Code = :old");
  if (!save(sql)) throw EAbort();
}

void TUnits::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  f()->edCode->SetValue(Field(q, "Code"));
  f()->edName->SetValue(Field(q, "CName"));
  f()->edCodeTax->SetValue(Field(q, "CodeTax"));
}

void TUnits::DeleteRow() {
  TBaseEntity::DeleteRow();
  CatalogDb::CallDelete(QStringLiteral("SP_SAL_DeleteUnit"), {{"iCode", Field(f()->ADOQList, "Code").toLongLong()}});
}

void TUnits::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  CatalogPrint::PrintList(f()->ADOQList, QStringLiteral("UnitPrint.fr3"), bPreview);
}

void TUnits::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  // The same code box serves both modes, so its read-only state is set in each branch; otherwise
  // an insert after an edit would find it locked.
  if (DataEntryMode == tInsert) {
    f()->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_Units")));
    f()->edCodeTax->SetValue(QStringLiteral("0"));
    f()->edCode->setReadOnly(false);
  } else {
    f()->edCode->setReadOnly(true);
  }
  // the unit's title is what is typed first
  f()->edName->setFocus();
}

// The checks run in order, and most failures return at once with the focus on the box concerned. A
// code already taken is the exception: it is replaced by the next free one and the tax code is
// still checked, so two messages can appear in one pass.
void TUnits::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  TfrmUnits* w = f();
  const qint64 code = IntegerOf(w->edCode->Value());
  if (code <= 0) {
    bResalut = false;
    MessageService::alarm(QStringLiteral("لطفا کد واحد اندازه گیری را وارد کنید."), ErrorMsg);
    w->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_Units")));
    w->edCode->setFocus();
    return;
  }
  if (w->edName->Value().trimmed().isEmpty()) {
    bResalut = false;
    MessageService::alarm(QStringLiteral("لطفا نام واحد اندازه گیری را وارد کنید."), ErrorMsg);
    w->edName->setFocus();
    return;
  }
  const bool isNew = DataEntryMode == tInsert;
  const TADOQuery& q = w->ADOQList;
  if (isNew && TCodeTable::CodeExists(QStringLiteral("tbl_Units"), QString::number(code))) {
    bResalut = false;
    MessageService::alarm(kMsgUnitDuplicate, ErrorMsg);
    w->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_Units")));
    // the tax code is checked too
  }
  const qint64 tax = IntegerOf(w->edCodeTax->Value());
  if (tax < 0) {
    bResalut = false;
    MessageService::alarm(QStringLiteral("کد مالیاتی باید عدد باشد."), ErrorMsg);
    w->edCodeTax->setFocus();
    return;
  }
  // An unchanged tax code is not looked up again. A unit edited with tax code 5 kept skips the
  // query; changed to 7, it is refused if another unit has 7. Code 0 is exempt, so many units may
  // share it.
  const bool taxChanged = isNew || q.IsEmpty() || Field(q, "CodeTax").toLongLong() != tax;
  // The row being edited is left out of the search by its own code. A new unit has no row yet, so
  // -1 is passed, which matches none of the positive codes accepted here.
  if (tax != 0 && taxChanged &&
      LedgerDb::Exists(QStringLiteral("SELECT Code FROM tbl_Units WHERE CodeTax = :t AND Code <> :c"),
                       {{"t", tax}, {"c", isNew ? qint64(-1) : Field(q, "Code").toLongLong()}})) {
    bResalut = false;
    MessageService::alarm(kMsgTaxDuplicate, ErrorMsg);
    w->edCodeTax->SetValue(q.IsEmpty() ? QStringLiteral("0") : Field(q, "CodeTax"));
    w->edCodeTax->setFocus();
    return;
  }
  // Still false here when the code was taken and the tax code passed, so the focus goes to the
  // newly proposed code.
  if (!bResalut) w->edCode->setFocus();
}

// ================================================================ storehouses

TfrmStoreHouse::TfrmStoreHouse(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmStoreHouse"));
  setWindowTitle(QStringLiteral("انبار"));
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 9);
  LedgerUi::MakeReadOnly(edCode);  // the next code, always
  edName = LedgerUi::Edit(pnlData, "edName", Str, 255);
  edComment = new QPlainTextEdit(pnlData);
  edComment->setObjectName(QStringLiteral("edComment"));
  // By default Tab would insert a tab character in this box; here it moves on to the next control.
  edComment->setTabChangesFocus(true);
  edComment->setFixedHeight(70);
  LedgerUi::Row(DataLayout, 0, QStringLiteral(" کد:"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral(" عنوان:"), edName);
  LedgerUi::Row(DataLayout, 2, QStringLiteral(" توضیحات:"), edComment);
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد"), 90},
                          {QStringLiteral("CName"), QStringLiteral("عنوان انبار"), 280},
                          {QStringLiteral("Comment"), QStringLiteral("توضیحات"), 360}});
  resize(800, 560);
}

void TStoreHouse::openList() { openNamed(this, f(), QStringLiteral("tbl_StoreHouse")); }

void TStoreHouse::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  openList();
}

void TStoreHouse::Search() {
  TBaseEntity::Search();
  openList();
}

// Works like the save of the units: the insert takes :c from the box, the update finds its row by
// :old.
bool TStoreHouse::save(const QString& sql) {
  const SqlParams p{{"c", IntegerOf(f()->edCode->Value())},
                    {"n", f()->edName->Value()},
                    {"m", f()->edComment->toPlainText()},
                    {"old", f()->ADOQList.Active() && !f()->ADOQList.IsEmpty() ? Field(f()->ADOQList, "Code").toLongLong() : 0}};
  // Whichever key is broken, the message is the one for a duplicate storehouse code, so the
  // server's text is ignored.
  return write(sql, p, [](const QString&) { return kMsgStoreDuplicate; });
}

void TStoreHouse::InsertRow() {
  TBaseEntity::InsertRow();
  if (!save(QStringLiteral("INSERT INTO tbl_StoreHouse (Code, CName, Comment) VALUES (:c, :n, :m)"))) throw EAbort();
  // Read again, redraw, then locate, so that the row just added becomes the current one.
  f()->ADOQList.Requery();
  f()->RefreshGrid(false);
  f()->DBGridList->Locate(QStringLiteral("Code"), QString::number(IntegerOf(f()->edCode->Value())));
}

void TStoreHouse::EditRow() {
  TBaseEntity::EditRow();
  // The code stays as it was; only the title and the comment are written.
  if (!save(QStringLiteral("UPDATE tbl_StoreHouse SET CName = :n, Comment = :m WHERE Code = :old"))) throw EAbort();
}

void TStoreHouse::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  f()->edCode->SetValue(Field(q, "Code"));
  f()->edName->SetValue(Field(q, "CName"));
  f()->edComment->setPlainText(Field(q, "Comment"));
}

void TStoreHouse::DeleteRow() {
  TBaseEntity::DeleteRow();
  CatalogDb::CallDelete(QStringLiteral("SP_SAL_DeleteStoreHouse"),
                        {{"iCode", Field(f()->ADOQList, "Code").toLongLong()}});
}

void TStoreHouse::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  CatalogPrint::PrintList(f()->ADOQList, QStringLiteral("StorePrint.fr3"), bPreview);
}

void TStoreHouse::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  // A number is proposed only for a new storehouse. The box is read-only in both modes, so the
  // user cannot type another.
  if (DataEntryMode == tInsert) f()->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_StoreHouse")));
  f()->edCode->setReadOnly(true);
  f()->edName->setFocus();
}

void TStoreHouse::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  TfrmStoreHouse* w = f();
  // every check runs and each failing one shows its message
  const qint64 code = IntegerOf(w->edCode->Value());
  // Remembers the first failing box, so that later messages do not move the focus away from it.
  QWidget* focus = nullptr;
  if (code <= 0) {
    bResalut = false;
    MessageService::alarm(QStringLiteral("لطفا کد انبار را وارد کنید."), ErrorMsg);
    focus = w->edCode;
  }
  if (w->edName->Value().trimmed().isEmpty()) {
    bResalut = false;
    MessageService::alarm(QStringLiteral("لطفا عنوان انبار را وارد کنید."), ErrorMsg);
    if (!focus) focus = w->edName;
  }
  // The lookup is skipped for a code already refused above, which avoids a second message about
  // the same box.
  if (DataEntryMode == tInsert && code > 0 &&
      TCodeTable::CodeExists(QStringLiteral("tbl_StoreHouse"), QString::number(code))) {
    bResalut = false;
    MessageService::alarm(kMsgStoreDuplicate, ErrorMsg);
    w->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_StoreHouse")));
    // The code has just been replaced and its box is read-only, so the focus goes to the title
    // instead.
    if (!focus) focus = w->edName;
  }
  if (focus) focus->setFocus();
}
