/*
 * Connects the element editor's window to tbl_WElement: it lists benefits and deductions, copies a
 * row into the entry panel, checks the panel and writes it back through ElementRows. The window's
 * m_filling flag is raised while values are put in, so the window's own reactions do not overwrite
 * them or redraw a half-filled formula. SetFocuseForm then brings visibility, buttons and the
 * formula into line with the finished panel, so in edit mode it needs FillDataEntry to have run.
 * The stored CalcRule travels in the window's m_calcRule and is never written back from here.
 */
#include "elements/TPayRollElemnt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "db/TADOQuery.h"
#include "elements/ElementFormula.h"
#include "elements/ElementRows.h"
#include "elements/TfrmPayrollElemt.h"
#include "gui/MessageService.h"

namespace {
const QString kMsgBadAccount = QStringLiteral("کد حساب وارد شده معتبر نیست");

// Turns a stored code into a choice: code 2 selects index 1. A code of 0 or one beyond the list,
// such as 4 in a list of three, falls back to the first choice.
void setCode(QComboBox* c, qint64 code) {
  c->setCurrentIndex(code >= 1 && code <= c->count() ? int(code - 1) : 0);
}

// A part of the account code: digits only, and within its column.
bool usablePart(const QString& text, bool wide) {
  // An empty part or one with letters leaves ok false and is refused. The general and subsidiary
  // parts (wide false) must also pass FitsInteger; the two Taf parts may use the whole 64-bit
  // range.
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok && v >= 0 && (wide || PayrollStore::FitsInteger(text));
}
}  // namespace

TfrmPayrollElemt* TPayRollElemnt::f() const { return form<TfrmPayrollElemt>(); }

void TPayRollElemnt::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  // Codes become captions through bound parameters, and a code outside its CASE shows as NULL. For
  // the denominator the CalcRule test must come first, since a rule element also has a Class and a
  // MakhrajType: with CalcRule 1 and a stored 30 the row shows 100. A plain fixed 30.0000 shows as
  // 30 after trim_scale. VTax and VIns are empty columns that the window's icon delegates paint
  // from Taxable and IncuranceCov.
  OpenList(QStringLiteral(
               "SELECT ID, ElementName, Kind, Class, Taxable, IncuranceCov, TaxType, UnrelatedToWorkTime, "
               "Zarib, FixMoney, MakhrajType, Makhraj, Kol, Moeen, "
               "Taf1, Taf2, IsDefault, KarkerdType, CalcRule, "
               "(CASE Class WHEN 1 THEN :c1 WHEN 2 THEN :c2 WHEN 3 THEN :c3 END) AS Class_View, "
               "(CASE Kind WHEN 1 THEN :k1 WHEN 2 THEN :k2 END) AS Kind_View, "
               "(CASE TaxType WHEN 1 THEN :t1 WHEN 2 THEN :t2 END) AS TaxType_View, "
               // the denominator a row shows is the one its value is divided by, as
               // its formula shows it: an element worked out by a rule of its own
               // has the rule's (the insured's share a percentage, the income tax
               // none) and a typed one none, whatever their columns hold
               "(CASE WHEN CalcRule = 1 THEN :m1 WHEN CalcRule = 2 OR Class = 3 THEN NULL "
               "WHEN MakhrajType = 1 THEN :m1 WHEN MakhrajType = 2 THEN :m2 END) AS MakhrajType_View, "
               "(CASE WHEN CalcRule = 1 THEN :ruleMakhraj WHEN CalcRule = 2 OR Class = 3 THEN NULL "
               "WHEN MakhrajType = 1 THEN trim_scale(Makhraj)::text END) AS Makhraj_View, "
               "'' AS VTax, '' AS VIns "
               "FROM tbl_WElement WHERE Kind = 1 OR Kind = 2 ORDER BY Class, ID"),
           {{QStringLiteral("c1"), QStringLiteral("قراردادی-ثابت")},
            {QStringLiteral("c2"), QStringLiteral("محاسباتی")},
            {QStringLiteral("c3"), QStringLiteral("ورود دستی")},
            {QStringLiteral("k1"), QStringLiteral("مزایا")},
            {QStringLiteral("k2"), QStringLiteral("کسورات")},
            {QStringLiteral("t1"), QStringLiteral("پلکانی")},
            {QStringLiteral("t2"), QStringLiteral("مقطوع 10 درصد")},
            {QStringLiteral("m1"), QStringLiteral("عدد ثابت")},
            {QStringLiteral("m2"), ElementFormula::kDaysOfMonth},
            {QStringLiteral("ruleMakhraj"), ElementFormula::kInsuredShareDenominator}});
}

// The inverse of setCode: each list's index + 1 is the stored code, so the order of the choices in
// the window must follow the codes. CalcRule, IsDefault and KarkerdType are not among the columns,
// so saving the panel does not send them. An account part that is no number would turn into 0
// here; ValidateFormValue is what refuses it.
SqlParams TPayRollElemnt::panelValues() const {
  const TfrmPayrollElemt* w = f();
  return {{QStringLiteral("ElementName"), w->edName->Value()},
          {QStringLiteral("Kind"), w->cmboKind->currentIndex() + 1},
          {QStringLiteral("Class"), w->CmboClass->currentIndex() + 1},
          {QStringLiteral("Taxable"), w->chkTAX->isChecked() ? 1 : 0},
          {QStringLiteral("IncuranceCov"), w->chkInsurance->isChecked() ? 1 : 0},
          {QStringLiteral("TaxType"), w->cmboTaxType->currentIndex() + 1},
          {QStringLiteral("UnrelatedToWorkTime"), w->chkUnrelated->isChecked() ? 1 : 0},
          {QStringLiteral("Zarib"), w->edZarib->Value()},
          {QStringLiteral("FixMoney"), w->edFixMoney->Value()},
          {QStringLiteral("MakhrajType"), w->cmboMakhrajType->currentIndex() + 1},
          {QStringLiteral("Makhraj"), w->edMakhraj->Value()},
          {QStringLiteral("Kol"), w->edCoding->KolCode().trimmed().toLongLong()},
          {QStringLiteral("Moeen"), w->edCoding->MoeenCode().trimmed().toLongLong()},
          {QStringLiteral("Taf1"), w->edCoding->Taf1Code().trimmed().toLongLong()},
          {QStringLiteral("Taf2"), w->edCoding->Taf2Code().trimmed().toLongLong()}};
}

// Shared by InsertRow and EditRow, and it goes by DataEntryMode rather than by its caller.
// Anything but tInsert writes over the list's current record, so that record must still be the one
// being edited.
void TPayRollElemnt::Insert_Edit() {
  TADOConnection& conn = PayrollStore::Connection();
  if (DataEntryMode == tInsert)
    ElementRows::Insert(conn, panelValues());
  else
    ElementRows::Update(conn, f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger(), panelValues());
}

void TPayRollElemnt::InsertRow() {
  TBaseEntity::InsertRow();
  Insert_Edit();
}

void TPayRollElemnt::EditRow() {
  TBaseEntity::EditRow();
  Insert_Edit();
}

void TPayRollElemnt::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  TfrmPayrollElemt* w = f();
  const TADOQuery& q = w->ADOQList;
  auto text = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); };
  auto number = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsInteger(); };
  // the choices first, without their reactions: the values below are the row's own
  w->m_filling = true;
  // Kept beside the boxes because no control shows it; PreperFormElemntClass and FormulaInput both
  // depend on it.
  w->m_calcRule = int(number("CalcRule"));
  w->edName->SetValue(text("ElementName"));
  setCode(w->cmboKind, number("Kind"));
  setCode(w->CmboClass, number("Class"));
  w->chkTAX->setChecked(number("Taxable") == 1);
  w->chkInsurance->setChecked(number("IncuranceCov") == 1);
  setCode(w->cmboTaxType, number("TaxType"));
  w->chkUnrelated->setChecked(number("UnrelatedToWorkTime") == 1);
  setCode(w->cmboMakhrajType, number("MakhrajType"));
  // the grid shows the columns by their type; the boxes take them without empty decimals
  w->edZarib->SetValue(ElementFormula::Trimmed(text("Zarib")));
  w->edFixMoney->SetValue(text("FixMoney"));
  w->edMakhraj->SetValue(ElementFormula::Trimmed(text("Makhraj")));
  w->edCoding->SetKolCode(text("Kol"));
  w->edCoding->SetMoeenCode(text("Moeen"));
  w->edCoding->SetTaf1Code(text("Taf1"));
  w->edCoding->SetTaf2Code(text("Taf2"));
  w->m_filling = false;
  // With the flag down again, only the enabled state of the denominator box follows its type.
  // Passing true would replace the row's own denominator, say 26, with the default 30.
  w->applyMakhrajType(false);
}

void TPayRollElemnt::DeleteRow() {
  TBaseEntity::DeleteRow();
  ElementRows::Delete(PayrollStore::Connection(), f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger());
}

void TPayRollElemnt::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  TfrmPayrollElemt* w = f();
  w->edName->setFocus();
  if (DataEntryMode == tInsert) {
    // the panel's clearing sets every choice to its first item; the rest of a
    // new element's defaults
    w->m_filling = true;
    // Clears the rule left from a row edited before; otherwise PreperFormElemntClass would hide
    // the formula's boxes for the new element.
    w->m_calcRule = 0;
    w->CmboClass->setCurrentIndex(0);
    w->cmboMakhrajType->setCurrentIndex(0);
    w->chkTAX->setChecked(true);
    w->chkInsurance->setChecked(true);
    w->chkUnrelated->setChecked(false);
    w->edZarib->SetValue(QStringLiteral("1"));
    w->edFixMoney->SetValue(QStringLiteral("0"));
    w->edMakhraj->SetValue(QStringLiteral("30"));
    w->edCoding->Clear();
    w->m_filling = false;
    w->applyMakhrajType(false);
    w->PreperFormElemntClass(1);
    // A new element has no ID yet, so there is nothing its relations could be stored under.
    w->btnAmel->setEnabled(false);
    w->btnKarkerd->setEnabled(false);
  } else {
    w->btnAmel->setEnabled(true);
    w->btnKarkerd->setEnabled(true);
    // Comes after the row's values are in the panel, as it shows or hides the boxes by the class
    // now chosen.
    w->PreperFormElemntClass(w->CmboClass->currentIndex() + 1);
  }
  // Set directly, since the check box signals only a change: a box that was already ticked would
  // leave the tax type as it was.
  w->cmboTaxType->setEnabled(w->chkTAX->isChecked());
  w->lblTaxType->setEnabled(w->chkTAX->isChecked());
  w->Makeformulla();
  // contract factors belong to a saved computed element, work-time items to a
  // saved contract-fixed or computed one
  const qint64 rowClass = w->DBGridList->CurrentRecord() < 0
                              ? 0
                              : w->ADOQList.FieldByName(QStringLiteral("Class")).AsInteger();
  // Goes by the class stored in the list's row, not by the one chosen in the panel. A stored class
  // 2 keeps both buttons, class 1 only the work-time one and class 3 none; changing the class box
  // alone does not alter this.
  if (rowClass == 1 || rowClass == 3) w->btnAmel->setEnabled(false);
  if (rowClass == 3) w->btnKarkerd->setEnabled(false);
  // an element of a rule of its own takes no relations: the rule names what it uses
  if (DataEntryMode == tEdit && w->m_calcRule != 0) {
    w->btnAmel->setEnabled(false);
    w->btnKarkerd->setEnabled(false);
  }
}

void TPayRollElemnt::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  TfrmPayrollElemt* w = f();
  // The zeros the window puts in for manual entry and for days of the month pass, because the
  // check looks only at classes 1 and 2 with a fixed denominator. Only the first problem found
  // here is reported. bResalut is only ever lowered, so a refusal by the base class stands.
  if (ElementRows::ZeroFixedMakhraj(w->CmboClass->currentIndex() + 1, w->cmboMakhrajType->currentIndex() + 1,
                                    w->edMakhraj->Value())) {
    MessageService::alarm(ElementRows::kMsgZeroMakhraj, ErrorMsg);
    w->edMakhraj->setFocus();
    bResalut = false;
    return;
  }
  TTolvaneCoding* c = w->edCoding;
  if (!usablePart(c->KolCode(), false) || !usablePart(c->MoeenCode(), false) || !usablePart(c->Taf1Code(), true) ||
      !usablePart(c->Taf2Code(), true)) {
    MessageService::alarm(kMsgBadAccount, ErrorMsg);
    c->edKolCode->setFocus();
    bResalut = false;
  }
}
