/*
 * Maintains the persons of one workshop and hands the selected one over to the contract list.
 * CheckAccessibility has to succeed first, because it sets the workshop code and name that the
 * list query, the insert and Show_Hokms use. FillDataEntry and panelValues are mirror images, row
 * to panel and panel to row, so a new field belongs in both. ValidateFormValue checks the panel
 * before a save, and Insert_Edit passes the values to PersonelRows, which handles a code taken in
 * the meantime.
 */
#include "lists/TPersonel.h"

#include <QComboBox>

#include "common/PayrollStore.h"
#include "common/PayrollValues.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/TADOQuery.h"
#include "gui/MessageService.h"
#include "lists/IHokmOpener.h"
#include "lists/PersonelRows.h"
#include "lists/TfrmKargahSelect.h"
#include "lists/TfrmPersonel.h"

namespace {
// A stored index outside the box's entries falls back to the first one: with 3 entries, 2 selects
// the last, while 3 or -1 selects entry 0.
void setIndex(QComboBox* c, qint64 index) {
  c->setCurrentIndex(index >= 0 && index < c->count() ? int(index) : 0);
}
}  // namespace

TfrmPersonel* TPersonel::f() const { return form<TfrmPersonel>(); }

bool TPersonel::CheckAccessibility() {
  if (!TBaseEntity::CheckAccessibility()) return false;
  // Without a workshop the list has nothing to filter by, so access is refused with a message. The
  // base check comes first, so a user it turns away is not taken to the workshop choice.
  if (!TfrmKargahSelect::PickKargah(GKargahCode, GKargahName)) {
    MessageService::alarm(kMsgNoKargah, ErrorMsg);
    return false;
  }
  return true;
}

QString TPersonel::ListHeader(const QString& kargahName) {
  const QString word = QStringLiteral("کارگاه");
  const QString name = kargahName.trimmed();
  // Avoids saying the word twice: the names "کارگاه الف" and "الف" both give "لیست پرسنل کارگاه
  // الف". The word has to stand alone, so a longer word that begins with the same letters still
  // gets the prefix. The sizes are compared first because at() must not be asked for a position
  // past the end of the name.
  const bool named = name.startsWith(word) && (name.size() == word.size() || name.at(word.size()).isSpace());
  return QStringLiteral("لیست پرسنل ") + (named ? name : word + QLatin1Char(' ') + name);
}

void TPersonel::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  f()->SetHeader(ListHeader(GKargahName));
  // Looked at whenever the list is filled, so an opener set later takes effect at the next
  // filling.
  f()->SetHokmEnabled(HokmOpener != nullptr);
  // COALESCE keeps FullName from becoming NULL when one of the two names is missing, since joining
  // with NULL gives NULL. CalActive and Hokm are not read from the table; they are empty text in
  // each row.
  OpenList(QStringLiteral("SELECT *, (COALESCE(FName, '') || ' ' || COALESCE(LName, '')) AS FullName, "
                          "'' AS CalActive, '' AS Hokm FROM tbl_WPersonel WHERE KargahCode = :k ORDER BY WorkerCode"),
           {{QStringLiteral("k"), GKargahCode.toLongLong()}});
}

// Most boxes with fixed choices are stored by index, so reordering their entries would change the
// meaning of saved rows; Country and BankName are stored as text. An empty Sabeghe or Child
// becomes 0. KargahCode is left out: the insert adds it, and an update leaves the person in the
// same workshop.
SqlParams TPersonel::panelValues() const {
  const TfrmPersonel* w = f();
  return {{QStringLiteral("WorkerCode"), w->edPersonelCode->Value().trimmed().toLongLong()},
          {QStringLiteral("FName"), w->edFName->Value()},
          {QStringLiteral("LName"), w->edLName->Value()},
          {QStringLiteral("Father"), w->edFather->Value()},
          {QStringLiteral("CodeMeli"), w->edCodeMeli->Value()},
          {QStringLiteral("BimeCode"), w->edBimeNum->Value()},
          {QStringLiteral("Shenasname"), w->edShenasname->Value()},
          {QStringLiteral("BirthDate"), w->edBirthDate->GetDateValue()},
          {QStringLiteral("BirthLoc"), w->edBirthLoc->Value()},
          {QStringLiteral("Meliat"), w->cmboMeliat->currentIndex()},
          {QStringLiteral("Country"), w->cmboCountry->currentText()},
          {QStringLiteral("Jensiat"), w->cmboJensiat->currentIndex()},
          {QStringLiteral("Sarbazi"), w->cmboSarbazi->currentIndex()},
          {QStringLiteral("Sabeghe"), w->edSabeghe->Value().toLongLong()},
          {QStringLiteral("Marity"), w->cmboMarity->currentIndex()},
          {QStringLiteral("Child"), w->edChild->Value().toLongLong()},
          {QStringLiteral("Address"), w->edAddress->Value()},
          {QStringLiteral("BimeKind"), w->cmboBimeKind->currentIndex()},
          {QStringLiteral("BimeComment"), w->edBimeComment->Value()},
          {QStringLiteral("Madrak"), w->cmboMadrak->currentIndex()},
          {QStringLiteral("Reshte"), w->edReshte->Value()},
          {QStringLiteral("StartDate"), w->edStartDate->GetDateValue()},
          {QStringLiteral("EndDate"), w->edEndDate->GetDateValue()},
          {QStringLiteral("BankName"), w->cmboBank->currentText()},
          {QStringLiteral("AccNumber"), w->edAccNum->Value()},
          {QStringLiteral("UserName"), w->edUserName->Value()},
          {QStringLiteral("Active"), w->cmboActive->currentIndex()}};
}

void TPersonel::Insert_Edit() {
  TADOConnection& conn = PayrollStore::Connection();
  // The mode decides between a new row in the chosen workshop and the row selected in the list. A
  // refused write leaves by an exception, so nothing after this call runs.
  if (DataEntryMode == tInsert)
    PersonelRows::Insert(conn, GKargahCode.toLongLong(), panelValues());
  else
    PersonelRows::Update(conn, f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger(), panelValues());
}

void TPersonel::InsertRow() {
  TBaseEntity::InsertRow();
  Insert_Edit();
}

void TPersonel::EditRow() {
  TBaseEntity::EditRow();
  Insert_Edit();
}

void TPersonel::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  TfrmPersonel* w = f();
  const TADOQuery& q = w->ADOQList;
  auto text = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); };
  auto number = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsInteger(); };
  w->edPersonelCode->SetValue(text("WorkerCode"));
  w->edFName->SetValue(text("FName"));
  w->edLName->SetValue(text("LName"));
  w->edFather->SetValue(text("Father"));
  w->edCodeMeli->SetValue(text("CodeMeli"));
  w->edBimeNum->SetValue(text("BimeCode"));
  w->edShenasname->SetValue(text("Shenasname"));
  w->edBirthDate->SetDateValue(text("BirthDate").trimmed());
  w->edBirthLoc->SetValue(text("BirthLoc"));
  setIndex(w->cmboMeliat, number("Meliat"));
  // Set as text rather than by index, so that a country missing from the entries is still shown
  // and saved again unchanged.
  w->cmboCountry->setEditText(text("Country"));
  setIndex(w->cmboJensiat, number("Jensiat"));
  setIndex(w->cmboSarbazi, number("Sarbazi"));
  w->edSabeghe->SetValue(text("Sabeghe"));
  setIndex(w->cmboMarity, number("Marity"));
  w->edChild->SetValue(text("Child"));
  w->edAddress->SetValue(text("Address"));
  setIndex(w->cmboBimeKind, number("BimeKind"));
  w->edBimeComment->SetValue(text("BimeComment"));
  setIndex(w->cmboMadrak, number("Madrak"));
  w->edReshte->SetValue(text("Reshte"));
  w->edStartDate->SetDateValue(text("StartDate").trimmed());
  w->cmboBank->setEditText(text("BankName"));
  w->edAccNum->SetValue(text("AccNumber"));
  setIndex(w->cmboActive, number("Active"));
  w->edEndDate->SetDateValue(text("EndDate").trimmed());
  w->edUserName->SetValue(text("UserName"));
}

void TPersonel::DeleteRow() {
  TBaseEntity::DeleteRow();
  PayrollStore::DeleteRow(PayrollStore::Connection(), QStringLiteral("SP_PAR_DeletePersonel"),
                          QStringLiteral("PersonelID"), f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger());
}

void TPersonel::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  TfrmPersonel* w = f();
  if (DataEntryMode == tInsert) {
    // the panel's clearing leaves these
    for (TEditDate2* d : {w->edBirthDate, w->edStartDate, w->edEndDate}) d->ClearAll();
    w->cmboCountry->setEditText(QString());
    w->cmboBank->setCurrentIndex(0);
    w->edSabeghe->SetValue(QStringLiteral("0"));
    w->edChild->SetValue(QStringLiteral("0"));
    // A proposal that reserves nothing: with 250 as the largest code it is 251, but another
    // computer may save 251 first, and the insert then reports it. It comes from all workshops,
    // not just the chosen one.
    w->edPersonelCode->SetValue(PersonelRows::NextWorkerCode(PayrollStore::Connection()));
    w->edPersonelCode->setFocus();
  } else {
    w->edFName->setFocus();
  }
}

// Finds at most one refusal and shows it once at the end, with the focus on the box concerned. The
// order of the checks therefore decides which message the user sees.
void TPersonel::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  TfrmPersonel* w = f();
  const QString code = w->edPersonelCode->Value().trimmed();
  QString refusal;
  // The size is tested before the text is turned into a number for the query. An edit excludes the
  // person's own ID, or an unchanged code would count as taken; 0 excludes nobody.
  if (code.isEmpty())
    refusal = PersonelRows::kMsgNoCode;
  else if (!PayrollStore::FitsInteger(code))
    refusal = PersonelRows::kMsgCodeTooLarge;
  else if (PersonelRows::WorkerCodeTaken(PayrollStore::Connection(), code.toLongLong(),
                                         DataEntryMode == tEdit
                                             ? w->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger()
                                             : 0))
    refusal = PersonelRows::kMsgCodeTaken;
  QWidget* focus = w->edPersonelCode;
  // the dates and the national code as the server checks them
  auto refuse = [&](const QString& text, QWidget* box) {
    // The first refusal stays, so a later check can change neither the text nor the box.
    if (!refusal.isEmpty()) return;
    refusal = text;
    focus = box;
  };
  const QString birth = w->edBirthDate->GetDateValue(), start = w->edStartDate->GetDateValue(),
                end = w->edEndDate->GetDateValue();
  const QString codeMeli = w->edCodeMeli->Value().trimmed();
  if (!birth.isEmpty() && !TDateCls::IsSolarDate(birth)) refuse(PersonelRows::kMsgBadBirthDate, w->edBirthDate->edDay);
  if (!start.isEmpty() && !TDateCls::IsSolarDate(start)) refuse(PersonelRows::kMsgBadStartDate, w->edStartDate->edDay);
  if (!end.isEmpty() && !TDateCls::IsSolarDate(end)) refuse(PersonelRows::kMsgBadEndDate, w->edEndDate->edDay);
  // Compared as text, which follows the calendar as long as the year comes first and the parts
  // have fixed width: "1403/02/10" is before "1403/11/01". Equal dates pass. An invalid date was
  // refused above, and that message stays.
  if (!start.isEmpty() && !end.isEmpty() && end < start) refuse(PersonelRows::kMsgEndBeforeStart, w->edEndDate->edDay);
  // The national code is checked just for the first entry of cmboMeliat, and may be left empty.
  if (w->cmboMeliat->currentIndex() == 0 && !codeMeli.isEmpty() && !PayrollValues::IsNationalCode(codeMeli))
    refuse(PayrollValues::kMsgBadNationalCode, w->edCodeMeli);
  if (refusal.isEmpty()) return;
  MessageService::alarm(refusal, ErrorMsg);
  focus->setFocus();
  bResalut = false;
}

void TPersonel::Show_Hokms() {
  TfrmPersonel* w = f();
  // Without an opener, a window or a selected row the call ends silently. The window is tested
  // before its grid is used.
  if (!HokmOpener || !w || w->DBGridList->IsEmpty() || w->DBGridList->CurrentRecord() < 0) return;
  const TADOQuery& q = w->ADOQList;
  THokmPerson person;
  person.GPersonelID = q.FieldByName(QStringLiteral("ID")).AsString();
  person.GPersonelName = q.FieldByName(QStringLiteral("FullName")).AsString();
  person.GPersonelCode = q.FieldByName(QStringLiteral("WorkerCode")).AsString();
  person.GKargahCode = GKargahCode;
  person.GKaraghName = GKargahName;
  // The person is passed with the workshop chosen for this list, and this object becomes the owner
  // of what the opener creates.
  HokmOpener->show_HokmTitle(person, this);
}
