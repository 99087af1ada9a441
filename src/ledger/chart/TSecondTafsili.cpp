/*
 * Maintains the second detail accounts of the group sGroupCode, with a form that changes shape by
 * iGroupType: 1 shows personal data, 2 shows bank data, and other values leave just code and name.
 * FillADOQuery shapes the form before it opens the list. On saving, fieldValues gathers the edits
 * for both insert and update, and FillDataEntry is its counterpart for loading. Region, credit
 * check, commission and price number are handled apart, in a modal dialog with its own UPDATE.
 * Codes are unique over all groups, so Code alone identifies a row.
 */
#include "chart/TSecondTafsili.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "chart/ChartPrint.h"
#include "chart/ChartUsage.h"
#include "chart/TfrmHesabMoshakhasat.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/TextSearch.h"
#include "db/Transaction.h"
#include "entity/TCodeTable.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"

namespace {

// Grid columns by position (the list's fixed order).
enum Column { cCode = 0, cName, cPersonType, cMobile, cTelephone, cCodeMeli, cShenaseMeli, cAddress };

// The order has to match the Column enum, because shapeForm replaces and hides entries by those
// positions. An entry added here without its enum value would make it hide the wrong column.
QList<TGridColumn> personColumns() {
  return {{QStringLiteral("Code"), QStringLiteral("تفصیلی دوم")},
          {QStringLiteral("CName"), QStringLiteral("نام حساب تفصیلی دوم"), 300},
          {QStringLiteral("PersonType"), QStringLiteral("نوع شخص")},
          {QStringLiteral("Mobile"), QStringLiteral("موبایل"), 120},
          {QStringLiteral("Telephone"), QStringLiteral("تلفن"), 120},
          {QStringLiteral("TAXCodeMeli"), QStringLiteral("کد ملی"), 120},
          {QStringLiteral("TAXShenaseMeli"), QStringLiteral("شناسه ملی"), 120},
          {QStringLiteral("Address"), QStringLiteral("آدرس"), 300}};
}

// The results are cast with ::numeric in the SQL, and PostgreSQL rejects an empty string there, so
// blank or all-space input becomes 0.
QString numberOrZero(const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("0") : v.trimmed(); }

}  // namespace

TfrmSecondTafsili::TfrmSecondTafsili(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 10);
  edName = LedgerUi::Edit(pnlData, "edName", Str);
  LedgerUi::Row(DataLayout, 0, QStringLiteral("کد حساب تفصیلی دوم :"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("نام حساب تفصیلی دوم :"), edName);
  // Routes the key presses of the name edit through eventFilter before the edit itself handles
  // them.
  edName->installEventFilter(this);

  // This panel and the bank panel are both built whatever the group type, and shapeForm merely
  // shows or hides them. That lets fieldValues and FillDataEntry use every edit without checking
  // the type.
  pnlMobile = new QWidget(pnlData);
  pnlMobile->setObjectName(QStringLiteral("pnlMobile"));
  auto* pl = new QGridLayout(pnlMobile);
  pl->setContentsMargins(0, 0, 0, 0);
  edMobile = LedgerUi::Edit(pnlMobile, "edMobile", Str, 50);
  edTel = LedgerUi::Edit(pnlMobile, "edTel", Str, 50);
  mmoAddress = new QPlainTextEdit(pnlMobile);
  mmoAddress->setObjectName(QStringLiteral("mmoAddress"));
  mmoAddress->setFixedHeight(60);
  // The position plus one is stored as TAXPersonType: the first item is saved as 1 and the fourth
  // as 4. New items belong at the end, and the ranges checked in FillDataEntry, the grid colours
  // and the list query have to grow with them.
  cmboType = LedgerUi::Combo(pnlMobile, "cmboType",
                             {QStringLiteral("حقیقی"), QStringLiteral("حقوقی"), QStringLiteral("مشارکت مدنی"),
                              QStringLiteral("اتباع خارجی")});
  edCodeMeli = LedgerUi::Edit(pnlMobile, "edCodeMeli", Str, 50);
  edShenaseMeli = LedgerUi::Edit(pnlMobile, "edShenaseMeli", Str, 50);
  edCodePosti = LedgerUi::Edit(pnlMobile, "edCodePosti", Str, 50);
  edCodeShobe = LedgerUi::Edit(pnlMobile, "edCodeShobe", Str, 50);
  // These stay text edits although they are limited to digits, so a phone number or national code
  // that starts with 0 keeps its zero.
  for (TEditBox* e : {edMobile, edTel, edCodeMeli, edShenaseMeli, edCodePosti, edCodeShobe}) LedgerUi::DigitsOnly(e);
  edEtebar = LedgerUi::Edit(pnlMobile, "edEtebar", IntKama, 17);
  edComment = LedgerUi::Edit(pnlMobile, "edComment", Str, 255);
  LedgerUi::Row(pl, 0, QStringLiteral("تلفن همراه :"), edMobile);
  LedgerUi::Row(pl, 0, QStringLiteral("تلفن ثابت :"), edTel, 2);
  LedgerUi::Row(pl, 1, QStringLiteral("نوع شخص :"), cmboType);
  LedgerUi::Row(pl, 1, QStringLiteral("کد ملی :"), edCodeMeli, 2);
  LedgerUi::Row(pl, 2, QStringLiteral("شناسه ملی :"), edShenaseMeli);
  LedgerUi::Row(pl, 2, QStringLiteral("کد پستی :"), edCodePosti, 2);
  LedgerUi::Row(pl, 3, QStringLiteral("کد شعبه :"), edCodeShobe);
  LedgerUi::Row(pl, 3, QStringLiteral("سقف اعتبار :"), edEtebar, 2);
  LedgerUi::Row(pl, 4, QStringLiteral("توضیحات :"), edComment);
  pl->addWidget(new QLabel(QStringLiteral("آدرس :"), pnlMobile), 5, 0);
  pl->addWidget(mmoAddress, 5, 1, 1, 3);

  pnlBank = new QWidget(pnlData);
  pnlBank->setObjectName(QStringLiteral("pnlBank"));
  auto* bl = new QGridLayout(pnlBank);
  bl->setContentsMargins(0, 0, 0, 0);
  edBankHesabNumber = LedgerUi::Edit(pnlBank, "edBankHesabNumber", Str, 50);
  EdBankTeminal = LedgerUi::Edit(pnlBank, "EdBankTeminal", Str, 50);
  mmoBankAddress = new QPlainTextEdit(pnlBank);
  mmoBankAddress->setObjectName(QStringLiteral("mmoBankAddress"));
  mmoBankAddress->setFixedHeight(60);
  // Here the position is stored unchanged in Bank_SortPos, 0 to 4, unlike the person type, which
  // is shifted by one.
  cmboSort = LedgerUi::Combo(pnlBank, "cmboSort",
                             {QStringLiteral("اولین"), QStringLiteral("دومین"), QStringLiteral("سومین"),
                              QStringLiteral("چهارمین"), QStringLiteral("پنجمین")});
  LedgerUi::Row(bl, 0, QStringLiteral("شماره حساب بانک :"), edBankHesabNumber);
  LedgerUi::Row(bl, 1, QStringLiteral("شماره ترمینال :"), EdBankTeminal);
  LedgerUi::Row(bl, 2, QStringLiteral("آدرس بانک :"), mmoBankAddress);
  LedgerUi::Row(bl, 3, QStringLiteral("الویت کارتخوان :"), cmboSort);

  btnOther = new QPushButton(QStringLiteral("مشخصات تکمیلی"), pnlData);
  btnOther->setObjectName(QStringLiteral("btnOther"));
  connect(btnOther, &QPushButton::clicked, this, &TfrmSecondTafsili::btnOtherClick);

  // The two panels have rows of their own, and Qt layouts give no space to a hidden widget, so the
  // visible one closes up under the name.
  DataLayout->addWidget(pnlMobile, 2, 0, 1, 2);
  DataLayout->addWidget(pnlBank, 3, 0, 1, 2);
  DataLayout->addWidget(btnOther, 4, 1, Qt::AlignLeft);
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(11433472));
  // A starting set; shapeForm sets the columns again once the group type is known.
  DBGridList->SetColumns(personColumns());
  resize(1000, 700);
}

void TfrmSecondTafsili::btnOtherClick() {
  // The cast yields null for an entity of another class, and the click then does nothing.
  if (auto* e = qobject_cast<TSecondTafsili*>(Entity())) e->ShowHesabMoshakhasat();
}

bool TfrmSecondTafsili::eventFilter(QObject* watched, QEvent* e) {
  if (watched == edName && e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Keys that produce no text, such as the arrows, skip the title handling and reach the edit as
    // usual.
    if (ke->text().size() == 1) {
      QChar key = ke->text().at(0);
      // The key is passed as a variable because the call answers through it: a null character
      // means the key has been used up. Returning true then stops the edit from typing it as well.
      TMainMethods::Make_AghaKhanom_BeforName(key, edName);
      if (key.isNull()) return true;  // the title was written in place of the key
    }
  }
  return TfrmBaseEntity::eventFilter(watched, e);
}

void TfrmSecondTafsili::DBGridListDrawColumnCell(int, int datasetRow, int column, TCellStyle& style) {
  if (DBGridList->Model()->fieldName(column).compare(QLatin1String("PersonType"), Qt::CaseInsensitive) != 0) return;
  // The number decides the colour, not the label in the cell, so the query must keep returning
  // TAXPersonType although no column shows it.
  const int typeField = ADOQList.FieldIndex(QStringLiteral("TAXPersonType"));
  if (typeField < 0 || datasetRow < 0) return;
  int colour = -1;
  switch (ADOQList.Value(datasetRow, typeField).toInt()) {
    case 1: colour = 2263842; break;
    case 2: colour = 15570276; break;
    case 3: colour = 32896; break;
    case 4: colour = 8421504; break;
    // A row whose type is not 1 to 4 keeps the grid's normal colours, including the foreground.
    default: return;
  }
  style.background = LedgerUi::WinColor(colour);
  style.foreground = Qt::white;
}

// ---------------------------------------------------------------- entity

void TSecondTafsili::openList() {
  // The CASE has no ELSE, so a type outside 1 to 4 gives NULL and an empty PersonType cell, in
  // line with the cell colouring, which skips those rows too.
  QString sql = QStringLiteral(
      "SELECT *, (CASE TAXPersonType WHEN 1 THEN :p1 WHEN 2 THEN :p2 WHEN 3 THEN :p3 WHEN 4 THEN :p4 END) "
      "AS PersonType FROM tbl_Second_Tafsili WHERE GroupCode = :g");
  // The labels are list texts only. The last two are shorter than the matching combo items, so the
  // two sets have to be maintained separately.
  SqlParams p{{"p1", QStringLiteral("حقیقی")},
              {"p2", QStringLiteral("حقوقی")},
              {"p3", QStringLiteral("مشارکت")},
              {"p4", QStringLiteral("اتباع")},
              {"g", LedgerDb::Code(sGroupCode)}};
  const QString text = f()->edSearch->Value();
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("CName"), text);
    // The search is added to the group condition, so it finds names within the current group and
    // not in others.
    sql += QStringLiteral(" AND ") + c.sql;
    p.append(c.params);
  }
  OpenList(sql + QStringLiteral(" ORDER BY Code"), p);
}

void TSecondTafsili::shapeForm() {
  TfrmSecondTafsili* fr = f();
  TDBGrid* grid = fr->DBGridList;
  // Each call starts from a fresh full set, so columns hidden or replaced for an earlier group
  // type do not carry over.
  QList<TGridColumn> cols = personColumns();
  switch (iGroupType) {
    case 1:
      fr->pnlMobile->show();
      fr->pnlBank->hide();
      fr->pnlData->setFixedHeight(525);
      fr->btnOther->show();
      break;
    case 2:
      fr->pnlMobile->hide();
      fr->pnlBank->show();
      fr->pnlData->setFixedHeight(500);
      fr->btnOther->hide();
      // The bank fields take over the positions of mobile, telephone and address, which keeps the
      // column count and the enum valid for every group type.
      cols[cMobile] = {QStringLiteral("Bank_AccountNumber"), QStringLiteral("شماره حساب"), 150};
      cols[cTelephone] = {QStringLiteral("Bank_Terminal"), QStringLiteral("شماره ترمینال"), 150};
      cols[cAddress] = {QStringLiteral("Bank_Address"), QStringLiteral("آدرس بانک"), 300};
      // These have no counterpart for a bank, so they are hidden rather than removed; removing
      // them would shift the positions after them.
      for (int c : {cPersonType, cCodeMeli, cShenaseMeli}) cols[c].visible = false;
      break;
    default:
      fr->pnlMobile->hide();
      fr->pnlBank->hide();
      fr->pnlData->setFixedHeight(300);
      fr->btnOther->hide();
      cols[cName].width = 1000;
      // Relies on the enum order: the loop runs from position 2 to 7 and leaves just code and name
      // visible.
      for (int c = cPersonType; c <= cAddress; ++c) cols[c].visible = false;
      break;
  }
  grid->SetColumns(cols);
}

void TSecondTafsili::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  // The columns are set before the list opens, so the data arrives in a grid that already has the
  // shape of its group.
  shapeForm();
  openList();
  f()->setWindowState(f()->windowState() | Qt::WindowMaximized);
}

void TSecondTafsili::Search() {
  TBaseEntity::Search();
  openList();
}

// Collects the values of both panels, the hidden one included. An edit in a bank group therefore
// writes the personal fields as well, and they survive because FillDataEntry loaded them first. A
// field added here but not there would be overwritten with whatever its edit happens to hold.
SqlParams TSecondTafsili::fieldValues() const {
  const TfrmSecondTafsili* fr = f();
  auto text = [](const QString& s) -> QVariant { return s; };
  // The names must match the placeholders of both the INSERT and the UPDATE. For the person type,
  // index 2 is sent as 3, and no selection (-1) is sent as NULL.
  return {{"name", fr->edName->Value()},
          {"etebar", numberOrZero(fr->edEtebar->Value())},
          {"mobile", text(fr->edMobile->Value())},
          {"tel", text(fr->edTel->Value())},
          {"address", fr->mmoAddress->toPlainText()},
          {"ptype", fr->cmboType->currentIndex() < 0 ? QVariant() : QVariant(fr->cmboType->currentIndex() + 1)},
          {"meli", text(fr->edCodeMeli->Value())},
          {"shenase", text(fr->edShenaseMeli->Value())},
          {"posti", text(fr->edCodePosti->Value())},
          {"shobe", text(fr->edCodeShobe->Value())},
          {"comment", text(fr->edComment->Value())},
          {"bankno", text(fr->edBankHesabNumber->Value())},
          {"bankaddr", fr->mmoBankAddress->toPlainText()},
          {"terminal", text(fr->EdBankTeminal->Value())},
          {"sortpos", fr->cmboSort->currentIndex()}};
}

void TSecondTafsili::InsertRow() {
  TBaseEntity::InsertRow();
  SqlParams p = fieldValues();
  // Code and group are added here and not in fieldValues, because the UPDATE takes its code from
  // the list row and leaves the group alone.
  p.add(QStringLiteral("code"), LedgerDb::Code(f()->edCode->Value()));
  p.add(QStringLiteral("grp"), LedgerDb::Code(sGroupCode));
  // etebar travels as text and is converted by the ::numeric cast, which is why numberOrZero must
  // have replaced a blank beforehand.
  LedgerDb::Exec(QStringLiteral(
                     "INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName, Etebar, Mobile, Telephone, Address, "
                     "TAXPersonType, TAXCodeMeli, TAXShenaseMeli, TAXCodePosti, TAXCodeShobe, Comment, "
                     "Bank_AccountNumber, Bank_Address, Bank_Terminal, Bank_SortPos) VALUES (:code, :grp, :name, "
                     ":etebar::numeric, :mobile, :tel, :address, :ptype, :meli, :shenase, :posti, :shobe, :comment, "
                     ":bankno, :bankaddr, :terminal, :sortpos)"),
                 p);
}

void TSecondTafsili::EditRow() {
  TBaseEntity::EditRow();
  SqlParams p = fieldValues();
  // The key is the code of the current row, not the edit's text. GroupCode is not among the
  // updated columns, so an account stays in its group.
  p.add(QStringLiteral("code"), f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger());
  LedgerDb::Exec(QStringLiteral(
                     "UPDATE tbl_Second_Tafsili SET CName = :name, Etebar = :etebar::numeric, Mobile = :mobile, "
                     "Telephone = :tel, Address = :address, TAXPersonType = :ptype, TAXCodeMeli = :meli, "
                     "TAXShenaseMeli = :shenase, TAXCodePosti = :posti, TAXCodeShobe = :shobe, Comment = :comment, "
                     "Bank_AccountNumber = :bankno, Bank_Address = :bankaddr, Bank_Terminal = :terminal, "
                     "Bank_SortPos = :sortpos WHERE Code = :code"),
                 p);
}

bool TSecondTafsili::CheckAccessibility() { return LedgerRights::View(LedgerRights::kFloatingTag); }

bool TSecondTafsili::CheckOperationAccess(TEntityOperation op) {
  return LedgerRights::Modify(LedgerRights::kFloatingTag, op);
}

void TSecondTafsili::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  TfrmSecondTafsili* fr = f();
  const TADOQuery& q = fr->ADOQList;
  auto s = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); };
  fr->edCode->SetValue(s("Code"));
  fr->edName->SetValue(s("CName"));
  fr->edEtebar->SetValue(s("Etebar"));
  fr->edMobile->SetValue(s("Mobile"));
  fr->edTel->SetValue(s("Telephone"));
  fr->mmoAddress->setPlainText(s("Address"));
  const int type = int(q.FieldByName(QStringLiteral("TAXPersonType")).AsInteger());
  // Reverses the shift made on saving: a stored 2 selects index 1. Values outside 1 to 4 select
  // nothing, and saving the row then writes NULL.
  fr->cmboType->setCurrentIndex(type >= 1 && type <= 4 ? type - 1 : -1);
  fr->edCodeMeli->SetValue(s("TAXCodeMeli"));
  fr->edShenaseMeli->SetValue(s("TAXShenaseMeli"));
  fr->edCodePosti->SetValue(s("TAXCodePosti"));
  fr->edCodeShobe->SetValue(s("TAXCodeShobe"));
  fr->edComment->SetValue(s("Comment"));
  fr->edBankHesabNumber->SetValue(s("Bank_AccountNumber"));
  fr->mmoBankAddress->setPlainText(s("Bank_Address"));
  fr->EdBankTeminal->SetValue(s("Bank_Terminal"));
  const int sort = int(q.FieldByName(QStringLiteral("Bank_SortPos")).AsInteger());
  // An unknown position falls back to the first item, so saving such a row stores 0 in its place.
  fr->cmboSort->setCurrentIndex(sort >= 0 && sort <= 4 ? sort : 0);
}

void TSecondTafsili::DeleteRow() {
  TBaseEntity::DeleteRow();
  const qint64 code = f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger();
  TTransaction tr(LedgerDb::Connection());
  // The lock has to come before the two tests and stay until the delete, so the row cannot be
  // changed or removed by another session in between.
  LedgerDb::Exec(QStringLiteral("SELECT 1 FROM tbl_Second_Tafsili WHERE Code = :c FOR UPDATE"), {{"c", code}});
  QString refusal;
  // A system role is tested before voucher lines, so an account with both gets the system-account
  // message.
  if (ChartUsage::SecondTafsiliHasSystemRole(code)) refusal = ChartUsage::kMsgSystemAccount;
  else if (ChartUsage::SecondTafsiliHasVoucherLines(code)) refusal = ChartUsage::kMsgVoucherLines;
  if (!refusal.isEmpty()) {
    // Ending the transaction first means the lock is gone while the message waits for the user.
    tr.Rollback();
    MessageService::alarm(refusal, ErrorMsg);
    return;
  }
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_Second_Tafsili WHERE Code = :c"), {{"c", code}});
  tr.Commit();
}

void TSecondTafsili::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  ChartPrint::PrintList(f()->ADOQList, QStringLiteral("Tafsili2Print.fr3"), bPreview);
}

void TSecondTafsili::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  TfrmSecondTafsili* fr = f();
  if (DataEntryMode == tInsert) {
    // Both panels are cleared, not just the visible one, since fieldValues reads both and values
    // left from the last displayed account would otherwise be saved with the new one.
    TGUI::ClearAllControls(fr->pnlMobile);
    TGUI::ClearAllControls(fr->pnlBank);
    fr->edCode->setReadOnly(false);
    // numbered over every group
    fr->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_Second_Tafsili")));
    fr->edName->setFocus();
    // The extra details are written to the current row of the list. During an insert that row is
    // some other account, so the button stays off until the new one has been saved.
    fr->btnOther->setEnabled(false);
  } else {
    fr->edName->setFocus();
    fr->edCode->setReadOnly(true);
    fr->btnOther->setEnabled(true);
  }
}

void TSecondTafsili::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  // Outside an insert the code is read-only and EditRow does not use the edit, so there is nothing
  // to check; the duplicate test would even refuse the row because of its own code.
  if (DataEntryMode != tInsert) return;
  const QString code = f()->edCode->Value();
  QString refusal;
  if (!TCodeTable::IsUsableCode(code)) refusal = QStringLiteral("کد حساب تفصیلی دوم را وارد کنید");
  else if (TCodeTable::CodeExists(QStringLiteral("tbl_Second_Tafsili"), code))
    refusal = QStringLiteral("این کد حساب تفصیلی دوم تکراری است");
  if (refusal.isEmpty()) return;
  bResalut = false;
  MessageService::alarm(refusal, ErrorMsg);
  f()->edCode->setFocus();
}

void TSecondTafsili::ShowHesabMoshakhasat() {
  TfrmSecondTafsili* fr = f();
  // The button can be pressed with no current row, and the dialog needs one to load from and to
  // write back to.
  if (!fr || fr->DBGridList->IsEmpty() || fr->DBGridList->CurrentRecord() < 0) return;
  const TADOQuery& q = fr->ADOQList;
  // Read before the modal dialog starts, so the UPDATE goes to the account the dialog was opened
  // for.
  const qint64 code = q.FieldByName(QStringLiteral("Code")).AsInteger();
  TfrmHesabMoshakhasat dialog(fr);
  // The member points at a local object and is valid only while this method runs, so code using it
  // has to test for null.
  frmHesabMoshakhasat = &dialog;
  // Clears the pointer on every way out, the early return and an exception included. As it is
  // declared after the dialog, it is destroyed first, so the pointer is never left aimed at a
  // destroyed dialog.
  struct Reset {
    TSecondTafsili* e;
    ~Reset() { e->frmHesabMoshakhasat = nullptr; }
  } reset{this};
  // An account without a region is handled as region 0 inside the dialog; on saving, 0 is turned
  // back into NULL.
  const QString region = numberOrZero(q.FieldByName(QStringLiteral("MantagheID")).AsString());
  dialog.edMantaghePNL->sCodeValue = region;
  dialog.edMantaghePNL->edValue->SetValue(LedgerDb::Methods().GET_MantagheName(region));
  dialog.edEtebarCheck->SetValue(q.FieldByName(QStringLiteral("EtebarCheck")).AsString());
  dialog.edPorsant->SetValue(q.FieldByName(QStringLiteral("PorsantPercent")).AsString());
  const int price = int(q.FieldByName(QStringLiteral("PriceNumber")).AsInteger());
  // Price numbers 1 to 5 map to positions 0 to 4, so a stored 3 selects index 2 and is saved as 3
  // again. Any other number selects the first item and becomes 1 if the dialog is accepted.
  dialog.cmboPrice->setCurrentIndex(price >= 1 && price <= 5 ? price - 1 : 0);
  dialog.exec();
  // Without bResult the method leaves before the UPDATE, so the edits in the dialog are dropped.
  if (!dialog.bResult) return;
  const qint64 regionCode = LedgerDb::Code(dialog.edMantaghePNL->sCodeValue);
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_Second_Tafsili SET MantagheID = :r, EtebarCheck = :e::numeric, "
                                "PorsantPercent = :p::numeric, PriceNumber = :n WHERE Code = :c"),
                 {{"r", regionCode == 0 ? QVariant() : QVariant(regionCode)},
                  {"e", numberOrZero(dialog.edEtebarCheck->Value())},
                  {"p", numberOrZero(dialog.edPorsant->Value())},
                  {"n", dialog.cmboPrice->currentIndex() + 1},
                  {"c", code}});
  // The dialog takes its values from ADOQList, so without this reload a second opening would show
  // the old ones. The grid is refreshed after the dataset, not before, so that it draws the new
  // rows.
  fr->ADOQList.Requery();
  fr->RefreshGrid(true);
}
