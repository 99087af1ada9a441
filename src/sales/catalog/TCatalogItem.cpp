/*
 * The common part of the catalog's item lists: an entry form with boxes, unit picker and two side
 * dialogs, and the entity that checks and saves them. PrepareDialogs fills the price and property
 * dialogs from the current row, the F4 and F6 commands let the user change them, and save gathers
 * boxes and dialogs into one TGoodsSave. Dialog values travel as string lists, so their order must
 * agree between PrepareDialogs and save. Derived entities supply the group key, the messages and
 * further columns.
 */
#include "catalog/TCatalogItem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "catalog/CatalogDb.h"
#include "catalog/GoodsSave.h"
#include "catalog/TfrmOtherGoodsProp.h"
#include "catalog/TfrmPrices.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "db/TADOQuery.h"
#include "db/Transaction.h"
#include "forms/KeyboardNav.h"
#include "goods/TfrmGoodsEditor.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"

using CatalogDb::Field;

namespace {

// A number typed into a box as the plain text the server reads; blank or not a
// number is 0.
QString numberText(const QString& text) {
  // Keeps a blank or mistyped box from reaching the server as text that is no number.
  Money m;
  return Money::tryParse(text.trimmed(), &m) ? m.toString() : QStringLiteral("0");
}

// For account parts and unit codes: " 12 " gives 12, blank or "abc" gives 0.
qint64 part(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

void refuse(const QString& message, QWidget* focus) {
  MessageService::alarm(message, ErrorMsg);
  if (focus) focus->setFocus();
}

}  // namespace

// ================================================================ form

TfrmCatalogItem::TfrmCatalogItem(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edCode = LedgerUi::Edit(pnlData, "edCode", Str, 255);
  edName = LedgerUi::Edit(pnlData, "edName", Str, 255);
  edLatin = LedgerUi::Edit(pnlData, "edLatin", Str, 255);
  edShenaseTAX = LedgerUi::Edit(pnlData, "edShenaseTAX", Str, 255);
  pnlUnit1 = new TTolvanePNLValue(pnlData);
  pnlUnit1->setObjectName(QStringLiteral("pnlUnit1"));
  edTax = LedgerUi::Edit(pnlData, "edTax", Float, 5);
  edAvarez = LedgerUi::Edit(pnlData, "edAvarez", Float, 5);
  edOtherTAXMoney = LedgerUi::Edit(pnlData, "edOtherTAXMoney", IntKama, 17);
  btnPrices = new QPushButton(QStringLiteral("قیمت گذاری (F4)"), pnlData);
  btnPrices->setObjectName(QStringLiteral("btnPrices"));
  btnOtherProp = new QPushButton(QStringLiteral("مشخصات تکمیلی (F6)"), pnlData);
  btnOtherProp->setObjectName(QStringLiteral("btnOtherProp"));
  for (QPushButton* b : {btnPrices, btnOtherProp}) {
    b->setAutoDefault(false);
    b->setFixedHeight(34);
    b->setMinimumWidth(170);
  }
  // The cast is unchecked, so this form must be created with a TCatalogItem as its owner.
  auto* item = static_cast<TCatalogItem*>(owner);
  connect(btnPrices, &QPushButton::clicked, this, [item] { item->ShowPrices(); });
  connect(btnOtherProp, &QPushButton::clicked, this, [item] { item->ShowOtherGoodsProp(); });
  // The shortcut works while the focus is inside pnlData, so F4 pressed in the list doesn't open
  // the prices.
  popPrices = KeyboardNav::addCommand(pnlData, QStringLiteral("popPrices"), btnPrices->text(), {Qt::Key_F4},
                                      Qt::WidgetWithChildrenShortcut, [item] { item->ShowPrices(); });
  popOtherProp = KeyboardNav::addCommand(pnlData, QStringLiteral("popOtherProp"), btnOtherProp->text(), {Qt::Key_F6},
                                         Qt::WidgetWithChildrenShortcut, [item] { item->ShowOtherGoodsProp(); });
  connect(pnlUnit1, &TTolvanePNLValue::OnClickSearchBtn, this, [this] {
    TfrmSearchUnits picker(this);
    picker.UnitType = tUnit1;
    TGUI::ShowSearchForm(&picker, pnlUnit1->edValue);
    // A cancelled or empty pick leaves the current unit as it was.
    if (!picker.bResult || !picker.ADOQList.Active() || picker.ADOQList.IsEmpty()) return;
    pnlUnit1->edValue->SetValue(picker.ADOQList.FieldByName(QStringLiteral("CName")).AsString());
    // The name is what the user sees and the code is what save writes, so the two must change
    // together.
    pnlUnit1->sCodeValue = picker.ADOQList.FieldByName(QStringLiteral("Code")).AsString();
  });
}

// Places boxes three to a line, each taking a caption column and a stretching box column. The
// fifth box has m_cell 4 and lands in row 1, column 2.
void TfrmCatalogItem::addBox(const QString& caption, QWidget* box) {
  const int row = m_cell / 3, col = (m_cell % 3) * 2;
  LedgerUi::Row(DataLayout, row, caption, box, col);
  DataLayout->setColumnStretch(col + 1, 1);
  ++m_cell;
}

void TfrmCatalogItem::addButtons() {
  auto* line = new QHBoxLayout;
  line->addWidget(btnPrices);
  line->addWidget(btnOtherProp);
  line->addStretch(1);
  // Rounds up to the first free row: six boxes put the buttons in row 2, seven in row 3. Call it
  // after the last addBox, or later boxes may share this row.
  DataLayout->addLayout(line, (m_cell + 2) / 3, 0, 1, 6);
}

// ================================================================ entity

bool TCatalogItem::CheckOperationAccess(TEntityOperation op) { return CatalogDb::ModifyGoods(op); }

void TCatalogItem::DeleteRow() {
  TBaseEntity::DeleteRow();
  // The server function finds the item by the code of the list's current row; CallDelete shows a
  // refusal itself.
  CatalogDb::CallDelete(QStringLiteral("SP_SAL_DeleteGoods"), {{"sCode", Field(f()->ADOQList, "Code")}});
}

// Without a default unit the code becomes "0" and the name stays blank, and the blank name is what
// CheckCodeNameUnit refuses.
void TCatalogItem::PresetUnit() {
  f()->pnlUnit1->sCodeValue = DefaultUnitCode.isEmpty() ? QStringLiteral("0") : DefaultUnitCode;
  f()->pnlUnit1->edValue->SetValue(DefaultUnitCode.isEmpty() ? QString() : DefaultUnitName);
}

// Builds both dialogs anew for each entry, so nothing typed for an earlier row carries over. A new
// item keeps their initial values; an edit loads the current row.
void TCatalogItem::PrepareDialogs() {
  delete FormPrices;
  delete FormOtherGoodsProp;
  FormPrices = new TfrmPrices(f());
  FormOtherGoodsProp = new TfrmOtherGoodsProp(f());
  FormOtherGoodsProp->pnlProps->setVisible(!IsService());
  if (DataEntryMode == tInsert) return;
  const TADOQuery& q = f()->ADOQList;
  QStringList prices;
  // Prices take positions 0 to 4 and percentages 5 to 9; save reads them back by the same
  // positions.
  for (int i = 1; i <= 5; ++i) prices << numberText(q.FieldByName(QStringLiteral("Price_%1").arg(i)).AsString());
  for (int i = 1; i <= 5; ++i) prices << numberText(q.FieldByName(QStringLiteral("Darsad_%1").arg(i)).AsString());
  FormPrices->SetValues(prices);
  const QString k = Field(q, "Kol"), m = Field(q, "Moeen"), t1 = Field(q, "Taf1"), t2 = Field(q, "Taf2");
  // Four zero parts mean that no account is chosen, so no name is looked up.
  const bool none = part(k) == 0 && part(m) == 0 && part(t1) == 0 && part(t2) == 0;
  const QString name = none ? QString() : LedgerDb::Methods().GetHesab_Name(k, m, t1, t2);
  // The account parts come first because save reads positions 0 to 3; the name at 4 is there for
  // display, and the Other texts follow from 5.
  QStringList props{k, m, t1, t2, name};
  for (int i = 1; i <= 5; ++i) props << q.FieldByName(QStringLiteral("Other_%1").arg(i)).AsString();
  FormOtherGoodsProp->SetValues(props);
}

void TCatalogItem::ShowPrices() {
  if (!FormPrices || !f()->InEntryState()) return;
  // The dialog object lives on between openings, so a cancel must put the earlier values back, or
  // the abandoned ones would be saved with the row.
  const QStringList kept = FormPrices->Values();
  FormPrices->exec();
  if (!FormPrices->bResult) FormPrices->SetValues(kept);
}

void TCatalogItem::ShowOtherGoodsProp() {
  if (!FormOtherGoodsProp || !f()->InEntryState()) return;
  const QStringList kept = FormOtherGoodsProp->Values();
  FormOtherGoodsProp->exec();
  if (!FormOtherGoodsProp->bResult) FormOtherGoodsProp->SetValues(kept);
}

// Proposes the code after the highest one matching the condition: "1009" gives "1010", and no
// match or "0" gives first. Codes are compared as text by bytes, which agrees with number order
// for codes of equal length. The condition is inserted as SQL, so values belong in params. An
// empty result means that no number could be derived.
QString TCatalogItem::NextItemCode(const QString& condition, const SqlParams& params, const QString& first) {
  const QString max = LedgerDb::Scalar(
      QStringLiteral("SELECT MAX(Code COLLATE \"C\") AS MaxCode FROM tbl_Goods WHERE ") + condition, params,
      QStringLiteral("MaxCode"));
  if (max.isEmpty() || max == QLatin1String("0")) return first;
  bool ok = false;
  const qint64 n = max.trimmed().toLongLong(&ok);
  // The upper bound keeps n + 1 from overflowing.
  if (!ok || n < 0 || n == std::numeric_limits<qint64>::max()) return QString();
  return QString::number(n + 1);
}

// Stops at the first box that fails, so the user gets one message and the focus on that box.
bool TCatalogItem::CheckCodeNameUnit(const QString& msgCode, const QString& msgName, const QString& msgUnit) {
  TfrmCatalogItem* w = f();
  const QString code = w->edCode->Value().trimmed();
  if (code.isEmpty() || code == QLatin1String("0")) {
    refuse(msgCode, w->edCode);
    return false;
  }
  if (w->edName->Value().trimmed().isEmpty()) {
    refuse(msgName, w->edName);
    return false;
  }
  if (w->pnlUnit1->edValue->Value().trimmed().isEmpty()) {
    refuse(msgUnit, w->pnlUnit1->edValue);
    // Offers the default unit after the refusal; the save still stops, and the user sees the unit
    // before trying again.
    PresetUnit();
    return false;
  }
  return true;
}

bool TCatalogItem::CheckTaxAndCode() {
  TfrmCatalogItem* w = f();
  if (w->edTax->Value().trimmed().isEmpty()) w->edTax->SetValue(QStringLiteral("0"));
  Money tax;
  // A blank tax has become 0 by now. 99.99 passes, while 100 or text that is no number is replaced
  // by 99.99 and refused, leaving the user to confirm it.
  if (!Money::tryParse(w->edTax->Value().trimmed(), &tax) || tax > Money::parse(QStringLiteral("99.99"))) {
    w->edTax->SetValue(QStringLiteral("99.99"));
    refuse(QStringLiteral("درصد مالیات نمی تواند بزرگتر از 99.9 باشد!"), w->edTax);
    return false;
  }
  const QString code = w->edCode->Value().trimmed();
  // An edit that keeps its code skips the lookup, which would otherwise find the row itself and
  // call it a duplicate.
  const bool changed = DataEntryMode == tInsert || code != Field(w->ADOQList, "Code");
  if (changed && LedgerDb::Exists(QStringLiteral("SELECT ID FROM tbl_Goods WHERE (Code = :c)"), {{"c", code}})) {
    refuse(MsgDuplicate(), w->edCode);
    return false;
  }
  return true;
}

// The base query must already have a WHERE clause and name the goods table G, since the search is
// appended with AND. The search text is bound as a parameter.
void TCatalogItem::OpenItems(const QString& base, SqlParams p) {
  QString sql = base;
  const QString text = f()->edSearch->Value();
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("G.CName"), text, QStringLiteral("pattern"));
    sql += QStringLiteral(" AND ") + c.sql;
    p.append(c.params);
  }
  OpenList(sql + QStringLiteral(" ORDER BY G.ID"), p);
}

// Gathers the form into one TGoodsSave and shows a refusal at the box it names. Returns false when
// nothing was saved; a lost connection passes through as an exception.
bool TCatalogItem::save(bool insert) {
  TfrmCatalogItem* w = f();
  const QString code = w->edCode->Value().trimmed();
  SqlParams p{{"Code", code},
              {"CName", w->edName->Value()},
              {"CLatin", w->edLatin->Value()},
              {"ShenaseTAX", w->edShenaseTAX->Value()},
              {"UnitCode", part(w->pnlUnit1->sCodeValue)},
              {"Tax", numberText(w->edTax->Value())},
              {"Avarez", numberText(w->edAvarez->Value())},
              {"OtherTAXMoney", numberText(w->edOtherTAXMoney->Value())}};
  const QStringList prices = FormPrices ? FormPrices->Values() : QStringList();
  for (int i = 0; i < 5; ++i) {
    // value() gives an empty string past the end of the list, so missing dialogs save zeros
    // instead of failing.
    p.add(QStringLiteral("Price_%1").arg(i + 1), numberText(prices.value(i)));
    p.add(QStringLiteral("Darsad_%1").arg(i + 1), numberText(prices.value(5 + i)));
  }
  const QStringList props = FormOtherGoodsProp ? FormOtherGoodsProp->Values() : QStringList();
  p.add(QStringLiteral("Kol"), part(props.value(0)));
  p.add(QStringLiteral("Moeen"), part(props.value(1)));
  p.add(QStringLiteral("Taf1"), part(props.value(2)));
  p.add(QStringLiteral("Taf2"), part(props.value(3)));
  // Must come before p is copied into s.columns, or the added columns would be left out.
  AddColumns(p, insert);

  TGoodsSave s;
  s.insert = insert;
  if (!insert) {
    // Both values come from the list's current row, so the list must still stand on the row being
    // edited. The old code lets TGoodsSave see whether the code was changed.
    s.id = w->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger();
    s.oldCode = Field(w->ADOQList, "Code");
  }
  s.columns = p;
  s.groupKey = GroupKey();
  s.unitCode = part(w->pnlUnit1->sCodeValue);
  s.msgDuplicate = MsgDuplicate();
  s.msgUsed = MsgUsed();
  const TGoodsSave::Result r = s.Save();
  if (r.saved) return true;
  using F = TGoodsSave::Field;
  // Refusals that concern neither code nor unit put the focus on the name box.
  refuse(r.message, r.field == F::Code ? w->edCode : r.field == F::Unit ? w->pnlUnit1->edValue : w->edName);
  return false;
}

void TCatalogItem::InsertRow() {
  TBaseEntity::InsertRow();
  // EAbort ends the insert without a second message, as save has already shown the reason.
  if (!save(true)) throw EAbort();
  // Read before the list is reloaded, so the new row can be found again by its code and selected.
  const QString code = f()->edCode->Value().trimmed();
  f()->ADOQList.Requery();
  f()->RefreshGrid(false);
  f()->DBGridList->Locate(QStringLiteral("Code"), code);
}

void TCatalogItem::EditRow() {
  TBaseEntity::EditRow();
  // As with an insert, the exception keeps a refused save from counting as done.
  if (!save(false)) throw EAbort();
}
