/*
 * Keeps the invoice titles of tbl_FactorKind: a list of them and a panel to add, change or delete
 * one. The list query loads whole rows, and the current row supplies the panel's values, the edit
 * permission and the code to update or delete. SetFocuseForm prepares the panel for the entry
 * mode, ValidateFormValue judges what was entered, and InsertRow or EditRow stores it. The on/off
 * switches pass through one list of column and box pairs, shared by loading and both writes.
 */
#include "titles/TFactorKind.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <iterator>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/Transaction.h"
#include "entity/TCodeTable.h"
#include "gui/MessageService.h"

namespace {

// The editor's base kinds, in list order: "فروش" 1, "خرید" 2, "برگشت از خرید"
// 3, "برگشت از فروش" 4, "رسید" 6, "حواله" 7, "پیش فاکتور" 10.
const int kListKinds[] = {1, 2, 3, 4, 6, 7, 10};

// Both texts serve twice, once for the check made beforehand and once for the database's own
// refusal, so the user reads the same words either way.
const QString kMsgDuplicate = QStringLiteral("کد فاکتور تکراری است");
const QString kMsgHasInvoices = QStringLiteral("امکان حذف این نوع فاکتور به علت داشتن فاکتور ثبتی نمی باشد");

// The code box is typed into for a new title and read-only for a saved one.
void setCodeEditable(TEditBox* e, bool on) {
  if (!on) {
    LedgerUi::MakeReadOnly(e);
    return;
  }
  // The edit box is reused between entries, so a box locked for a saved title has to be opened
  // again in full: typing, focus by click and Tab, normal colours and the focus colour.
  e->setReadOnly(false);
  e->setFocusPolicy(Qt::StrongFocus);
  e->setPalette(QApplication::palette(e));
  e->SetFocuseColor(true);
}

QCheckBox* box(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

}  // namespace

// ================================================================ form

TfrmFactorKind::TfrmFactorKind(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmFactorKind"));
  setWindowTitle(QStringLiteral("تنظیمات فاکتورها"));

  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 10);
  LedgerUi::DigitsOnly(edCode);
  edCode->setFixedWidth(120);
  edName = LedgerUi::Edit(pnlData, "edName", Str, 255);
  // The captions must stay in the order of kListKinds, since only the item's position is turned
  // into a code. Moving one caption alone would store titles under the wrong base kind.
  cmboFactorKind = LedgerUi::Combo(pnlData, "cmboFactorKind",
                                   {QStringLiteral("فروش"), QStringLiteral("خرید"), QStringLiteral("برگشت از خرید"),
                                    QStringLiteral("برگشت از فروش"), QStringLiteral("رسید"), QStringLiteral("حواله"),
                                    QStringLiteral("پیش فاکتور")});
  // The position is stored plus one, so the order of these three items is part of the data: the
  // first is saved as 1, the last as 3.
  cmboAlarmMojody = LedgerUi::Combo(pnlData, "cmboAlarmMojody",
                                    {QStringLiteral("هشدار موجودی منفی"), QStringLiteral("عدم هشدار موجودی منفی"),
                                     QStringLiteral("عدم ثبت با موجودی منفی")});
  chkActive = box(pnlData, "chkActive", QStringLiteral("فعال"));
  chkActive->setChecked(true);

  LedgerUi::Row(DataLayout, 0, QStringLiteral("کد فاکتور :"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("عنوان فاکتور :"), edName);
  lblFactorKind = LedgerUi::Row(DataLayout, 2, QStringLiteral("نوع فاکتور :"), cmboFactorKind);
  LedgerUi::Row(DataLayout, 3, QStringLiteral("موجودی منفی :"), cmboAlarmMojody);
  DataLayout->addWidget(chkActive, 4, 1);

  pnlSwitches1 = new QWidget(pnlData);
  pnlSwitches1->setObjectName(QStringLiteral("pnlSwitches1"));
  pnlSwitches2 = new QWidget(pnlData);
  pnlSwitches2->setObjectName(QStringLiteral("pnlSwitches2"));
  auto* l1 = new QVBoxLayout(pnlSwitches1);
  auto* l2 = new QVBoxLayout(pnlSwitches2);
  chkShowHesab = box(pnlSwitches1, "chkShowHesab", QStringLiteral("انتخاب حساب مشتری /خریدار"));
  chkShowTaraf = box(pnlSwitches1, "chkShowTaraf", QStringLiteral("انتخاب طرف حساب (فروش، خرید , ...)"));
  chkSabtSanad = box(pnlSwitches1, "chkSabtSanad", QStringLiteral("ثبت سند حسابداری"));
  chkSabtDealer = box(pnlSwitches1, "chkSabtDealer", QStringLiteral("انتخاب ویزیتور"));
  chkSabtSanadDealer = box(pnlSwitches1, "chkSabtSanadDealer", QStringLiteral("ثبت سند حسابداری ویزیتور"));
  chkIsCalcTAX = box(pnlSwitches1, "chkIsCalcTAX", QStringLiteral("محاسبه ارزش افزوده (مالیات)"));
  chkShowOtherTAX = box(pnlSwitches1, "chkShowOtherTAX", QStringLiteral("نمایش ستون سایر مالیات "));
  chkSabtVahedFari = box(pnlSwitches2, "chkSabtVahedFari", QStringLiteral("نمایش ستون واحد فرعی"));
  chkSabtNumber = box(pnlSwitches2, "chkSabtNumber", QStringLiteral("نمایش باکس شماره فرعی فاکتور"));
  chkSabtBarCode = box(pnlSwitches2, "chkSabtBarCode", QStringLiteral("نمایش جعبه بارکد خوان"));
  chkSabtAnbar = box(pnlSwitches2, "chkSabtAnbar", QStringLiteral("نمایش انبار در بالای فاکتور"));
  chkSabtAnbarRadifi = box(pnlSwitches2, "chkSabtAnbarRadifi", QStringLiteral("نمایش انبار ردیفی"));
  chkSabtHazine = box(pnlSwitches2, "chkSabtHazine", QStringLiteral("نمایش مرکز هزینه در بالای فاکتور"));
  chkSabtHazineRadifi = box(pnlSwitches2, "chkSabtHazineRadifi", QStringLiteral("نمایش مرکز هزینه ردیفی"));
  for (QCheckBox* c : {chkShowHesab, chkShowTaraf, chkSabtSanad, chkSabtDealer, chkSabtSanadDealer, chkIsCalcTAX,
                       chkShowOtherTAX})
    l1->addWidget(c);
  for (QCheckBox* c : {chkSabtVahedFari, chkSabtNumber, chkSabtBarCode, chkSabtAnbar, chkSabtAnbarRadifi, chkSabtHazine,
                       chkSabtHazineRadifi})
    l2->addWidget(c);
  // Both switch panels span rows 0 to 5, beside the five rows of fields, so their height does not
  // stretch a single row.
  DataLayout->addWidget(pnlSwitches1, 0, 2, 6, 1);
  DataLayout->addWidget(pnlSwitches2, 0, 3, 6, 1);
  DataLayout->setColumnStretch(1, 1);
  // no tax, no other tax
  connect(chkIsCalcTAX, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) chkShowOtherTAX->setChecked(false);
  });

  // The field names must match the columns of the query in FillADOQuery; the three CALC_ ones
  // exist only there, not in the table.
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد"), 60},
                          {QStringLiteral("FactorName"), QStringLiteral("عنوان فاکتور"), 260},
                          {QStringLiteral("IsCalcTAX"), QStringLiteral("مالیات"), 60},
                          {QStringLiteral("SabtSanad"), QStringLiteral("سند"), 50},
                          {QStringLiteral("ShowHesab"), QStringLiteral("حساب"), 50},
                          {QStringLiteral("SabtDealer"), QStringLiteral("ویزیتور"), 65},
                          {QStringLiteral("SabtAnbar"), QStringLiteral("انبار"), 50},
                          {QStringLiteral("SabtHazine"), QStringLiteral("هزینه"), 55},
                          {QStringLiteral("SabtVahedFari"), QStringLiteral("فرعی"), 50},
                          {QStringLiteral("SabtBarCode"), QStringLiteral("بارکد"), 55},
                          {QStringLiteral("CALC_IsSystem"), QStringLiteral("نوع"), 70},
                          {QStringLiteral("CALC_IsActive"), QStringLiteral("وضعیت"), 75},
                          {QStringLiteral("CALC_IsONLYView"), QStringLiteral("-"), 80}});
  DBGridList->Model()->setCheckFields({QStringLiteral("IsCalcTAX"), QStringLiteral("SabtSanad"),
                                       QStringLiteral("ShowHesab"), QStringLiteral("SabtDealer"),
                                       QStringLiteral("SabtAnbar"), QStringLiteral("SabtHazine"),
                                       QStringLiteral("SabtVahedFari"), QStringLiteral("SabtBarCode")});

  // titles are few: no search here
  lblSearch->hide();
  edSearch->hide();
  btnFind->setVisible(false);
  popSearch->setEnabled(false);
  resize(1100, 720);
}

QList<TfrmFactorKind::TSwitch> TfrmFactorKind::Switches() const {
  // The column names go into the SQL text and also name the bound values, so they must be exact
  // column names and never user input. IsCalcTAX has to stand before bShowOtherTAX: loading a row
  // sets the boxes in this order, and unticking the tax box clears the other one, which would wipe
  // a value loaded earlier. A new switch needs its box and a pair here, and then loading, insert
  // and update all include it.
  return {{"ShowHesab", chkShowHesab},           {"ShowTaraf", chkShowTaraf},
          {"SabtSanad", chkSabtSanad},           {"SabtDealer", chkSabtDealer},
          {"SabtSanadDealer", chkSabtSanadDealer}, {"SabtVahedFari", chkSabtVahedFari},
          {"SabtNumber", chkSabtNumber},         {"SabtBarCode", chkSabtBarCode},
          {"SabtAnbar", chkSabtAnbar},           {"SabtAnbarRadifi", chkSabtAnbarRadifi},
          {"SabtHazine", chkSabtHazine},         {"SabtHazineRadifi", chkSabtHazineRadifi},
          {"IsCalcTAX", chkIsCalcTAX},           {"bShowOtherTAX", chkShowOtherTAX}};
}

// ================================================================ entity

int TFactorKind::GetIOBaseOnFactorkind(int iFactorKind) {
  // Derives the stock direction from the base kind: 2 for a sale, a purchase return and a store
  // issue, where goods leave, and 1 for a purchase, a sale return and a receipt, where they come
  // in. A pre-invoice (10) gets 0, as does any other code.
  switch (iFactorKind) {
    case 1:
    case 3:
    case 7:
      return 2;
    case 2:
    case 4:
    case 6:
      return 1;
    default:
      return 0;
  }
}

// The number is only a suggestion and the user may type another one. Text that is no number
// becomes 0, which ValidateFormValue refuses.
int TFactorKind::GetNextCode() { return TCodeTable::NextCode(QStringLiteral("tbl_FactorKind")).toInt(); }

int TFactorKind::KindOfListItem(int item) {
  // Item 3 gives code 4 and item 6 gives code 10. A combo box without a selection reports -1,
  // which gives 0 instead of reading outside the array.
  return item >= 0 && item < int(std::size(kListKinds)) ? kListKinds[item] : 0;
}

int TFactorKind::ListItemOfKind(int storedCode) {
  // The reverse of KindOfListItem: code 10 gives item 6, while code 5, which the editor does not
  // offer, gives -1.
  for (int i = 0; i < int(std::size(kListKinds)); ++i)
    if (kListKinds[i] == storedCode) return i;
  return -1;
}

void TFactorKind::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  // The star is needed because other methods read raw columns such as FactorKind, IsSystem and the
  // switches from the current row. The ELSE branches also catch null, so a row without an Active
  // value is shown as inactive.
  OpenList(QStringLiteral(
      "SELECT *, "
      "(CASE WHEN IsSystem = 1 THEN 'سیستمی' ELSE 'کاربر' END) AS CALC_IsSystem, "
      "(CASE WHEN Active = 1 THEN 'فعال' ELSE 'غیر فعال' END) AS CALC_IsActive, "
      "(CASE WHEN IsONLYView = 1 THEN 'فقط نمایش' ELSE '' END) AS CALC_IsONLYView "
      "FROM tbl_FactorKind ORDER BY Code"));
}

void TFactorKind::Search() { TBaseEntity::Search(); }

void TFactorKind::PrintPreview(bool bPreview) { TBaseEntity::PrintPreview(bPreview); }

bool TFactorKind::CheckOperationAccess(TEntityOperation op) {
  // A view-only title refuses editing before the base class is asked; every other operation
  // follows the base rules alone.
  if (op == TEntityOperation::Edit && f()->ADOQList.FieldByName(QStringLiteral("IsONLYView")).AsInteger() == 1)
    return false;
  return TBaseEntity::CheckOperationAccess(op);
}

void TFactorKind::InsertRow() {
  TBaseEntity::InsertRow();
  // The base kind is fixed here for good, and the stock direction follows from it: item 2 gives
  // kind 3, which gives IO 2.
  const int kind = KindOfListItem(f()->cmboFactorKind->currentIndex());
  QStringList columns{QStringLiteral("Code"), QStringLiteral("FactorKind"), QStringLiteral("FactorName"),
                      QStringLiteral("IO"), QStringLiteral("IsSystem"), QStringLiteral("Active"),
                      QStringLiteral("AlarmMojody")};
  // IsSystem is always 0 for a title made here, which keeps it deletable later. These seven values
  // must match the seven names in columns, or the statement would have a placeholder with no
  // value.
  SqlParams p{{"Code", LedgerDb::Code(f()->edCode->Value())},
              {"FactorKind", kind},
              {"FactorName", f()->edName->Value()},
              {"IO", GetIOBaseOnFactorkind(kind)},
              {"IsSystem", 0},
              {"Active", f()->chkActive->isChecked() ? 1 : 0},
              {"AlarmMojody", f()->cmboAlarmMojody->currentIndex() + 1}};
  for (const auto& s : f()->Switches()) {
    columns << QString::fromLatin1(s.column);
    p.add(QString::fromLatin1(s.column), s.box->isChecked() ? 1 : 0);
  }
  // Placeholders are made from the column list itself, so both halves of the statement keep the
  // same order and length: seven fixed columns and fourteen switches give 21 of each.
  QStringList placeholders;
  for (const QString& c : columns) placeholders << QLatin1Char(':') + c;
  try {
    LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_FactorKind (%1) VALUES (%2)")
                       .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                   p);
  } catch (const EDatabaseError& e) {
    // another computer took the code since the check: the same refusal, the panel stays
    if (e.sqlState() != QLatin1String("23505")) throw;
    MessageService::alarm(kMsgDuplicate, ErrorMsg);
    f()->edCode->setFocus();
    // A plain return would look like a successful insert to the caller; the exception marks the
    // entry as not saved.
    throw EAbort();
  }
}

void TFactorKind::EditRow() {
  TBaseEntity::EditRow();
  QStringList sets{QStringLiteral("FactorName = :FactorName"), QStringLiteral("Active = :Active"),
                   QStringLiteral("AlarmMojody = :AlarmMojody")};
  // The code comes from the list row and not from the box, so the update hits the title that was
  // selected.
  SqlParams p{{"FactorName", f()->edName->Value()},
              {"Active", f()->chkActive->isChecked() ? 1 : 0},
              {"AlarmMojody", f()->cmboAlarmMojody->currentIndex() + 1},
              {"Code", f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger()}};
  for (const auto& s : f()->Switches()) {
    const QString c = QString::fromLatin1(s.column);
    // Each switch becomes a pair such as "SabtAnbar = :SabtAnbar", with the value bound under the
    // same name.
    sets << c + QStringLiteral(" = :") + c;
    p.add(c, s.box->isChecked() ? 1 : 0);
  }
  // code, base kind, stock direction and the system mark stay as they are
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_FactorKind SET %1 WHERE Code = :Code").arg(sets.join(QStringLiteral(", "))), p);
}

void TFactorKind::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  auto i = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsInteger(); };
  f()->edCode->SetValue(q.FieldByName(QStringLiteral("Code")).AsString());
  f()->edName->SetValue(q.FieldByName(QStringLiteral("FactorName")).AsString());
  for (const auto& s : f()->Switches()) s.box->setChecked(i(s.column) == 1);
  f()->chkActive->setChecked(i("Active") == 1);
  // Stored values count from 1 and items from 0. The bounds keep odd values on a real item: 0
  // shows the first one, 3 and anything above it the last.
  f()->cmboAlarmMojody->setCurrentIndex(qBound(0, int(i("AlarmMojody")) - 1, 2));
  // A base kind the editor does not list leaves the box without a selection. That loses nothing on
  // saving, because EditRow does not write the kind.
  f()->cmboFactorKind->setCurrentIndex(ListItemOfKind(int(i("FactorKind"))));
}

void TFactorKind::DeleteRow() {
  TBaseEntity::DeleteRow();
  const qint64 code = f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger();
  // The lock, the checks and the delete share one transaction; a lock taken outside it would be
  // released before the delete ran.
  TTransaction tr(LedgerDb::Connection());
  // the title's row is locked, so no invoice of it can be saved until the end
  TADOQuery q;
  // The system mark is read again here, since the list may be older than the row.
  LedgerDb::Fill(q, QStringLiteral("SELECT IsSystem FROM tbl_FactorKind WHERE Code = :c FOR UPDATE"), {{"c", code}});
  if (q.IsEmpty()) return;  // gone already
  if (q.FieldByName(QStringLiteral("IsSystem")).AsInteger() == 1) {
    MessageService::alarm(QStringLiteral("امکان حذف فاکتور سیستمی وجود ندارد"), ErrorMsg);
    return;
  }
  // invoices of any year keep their title
  if (LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Factor_Header WHERE TitleCode = :c"), {{"c", code}})) {
    MessageService::alarm(kMsgHasInvoices, ErrorMsg);
    return;
  }
  try {
    LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_FactorKind WHERE Code = :c"), {{"c", code}});
  } catch (const EDatabaseError& e) {
    // 23503 is the SQLSTATE of a foreign key violation: a row still refers to the title although
    // the query above found no invoice. Any other database error goes on to the caller.
    if (e.sqlState() != QLatin1String("23503")) throw;
    MessageService::alarm(kMsgHasInvoices, ErrorMsg);
    return;
  }
  // Reached only when the delete has run; each refusal above returns without a commit.
  tr.Commit();
}

void TFactorKind::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  TfrmFactorKind* w = f();
  if (DataEntryMode == tInsert) {
    // An earlier edit of a system title may have hidden these two, so a new entry shows them
    // again.
    w->lblFactorKind->show();
    w->cmboFactorKind->show();
    w->cmboFactorKind->setEnabled(true);
    setCodeEditable(w->edCode, true);
    w->edCode->SetValue(QString::number(GetNextCode()));
  } else {
    setCodeEditable(w->edCode, false);
    const bool system = w->ADOQList.FieldByName(QStringLiteral("IsSystem")).AsInteger() == 1;
    // A system title hides its base kind; a user's title shows it, but locked, because it cannot
    // change after the insert.
    w->lblFactorKind->setVisible(!system);
    w->cmboFactorKind->setVisible(!system);
    w->cmboFactorKind->setEnabled(false);
  }
  // the switches a base kind cannot use, by the title selected in the list;
  // they stay disabled while the window is open
  const int k = int(w->ADOQList.FieldByName(QStringLiteral("FactorKind")).AsInteger());
  // A transfer (9) or a store receipt (6) loses the dealer and tax switches, a pre-invoice (10)
  // only the dealer ones, and kinds 1 to 4 keep them all. Disabling a box leaves its tick alone,
  // and saving reads the tick, so a loaded value is written back unchanged.
  if ((k >= 5 && k <= 9) || (k >= 11 && k <= 17)) {
    for (QCheckBox* c : {w->chkSabtDealer, w->chkSabtSanadDealer, w->chkIsCalcTAX, w->chkShowOtherTAX})
      c->setEnabled(false);
  } else if (k == 10) {
    for (QCheckBox* c : {w->chkSabtDealer, w->chkSabtSanadDealer}) c->setEnabled(false);
  }
  w->edName->setFocus();
}

void TFactorKind::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  TfrmFactorKind* w = f();
  // Switching the tax off clears the other tax, but nothing stops the user from ticking that box
  // afterwards, so the pair is checked here too. This refusal returns at once, and the checks
  // below wait for the next attempt.
  if (!w->chkIsCalcTAX->isChecked() && w->chkShowOtherTAX->isChecked()) {
    MessageService::alarm(QStringLiteral("وقتی محاسبه مالیات خاموش است سایر مالیات نباید تیک خورده باشد"), ErrorMsg);
    w->chkShowOtherTAX->setFocus();
    bResalut = false;
    return;
  }
  // every check runs; each refusal shows its message and focuses its box
  const QString code = w->edCode->Value().trimmed();
  // With several refusals the focus ends on the last one: an empty code and an empty title give
  // two messages and leave the cursor in the title box.
  if (code.isEmpty() || code == QLatin1String("0")) {
    MessageService::alarm(QStringLiteral("لطفا کد فاکتور را وارد نمایید"), ErrorMsg);
    w->edCode->setFocus();
    bResalut = false;
  } else if (!LedgerDb::FitsInteger(code)) {
    MessageService::alarm(LedgerDb::kMsgCodeTooLarge, ErrorMsg);
    w->edCode->setFocus();
    bResalut = false;
  }
  if (w->edName->Value().trimmed().isEmpty()) {
    MessageService::alarm(QStringLiteral("لطفا عنوان فاکتور را وارد نمایید"), ErrorMsg);
    w->edName->setFocus();
    bResalut = false;
  }
  // Only a new title is looked up, since a saved one would find itself. The size is tested again
  // because the refusal above does not end the method, and a number too large for the column must
  // not reach the query.
  if (DataEntryMode == tInsert && LedgerDb::FitsInteger(code) &&
      TCodeTable::CodeExists(QStringLiteral("tbl_FactorKind"), code)) {
    MessageService::alarm(kMsgDuplicate, ErrorMsg);
    w->edCode->setFocus();
    bResalut = false;
  }
}
