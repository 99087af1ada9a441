/*
 * Edits one material row of a formula and lets TTolid check it before OK goes through. A material
 * code, typed or picked, passes through SetGoods, which looks up the name and the price. Each
 * account is held twice, as four parts in sBed or sBes and as read-only text, and SetBed and
 * SetBes keep the two in step, so change an account through them. The dialog reads from the
 * database but writes nothing to it.
 */
#include "tolid/TfrmTolid_DataEntry.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "goods/TSearchGoods.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"
#include "tolid/TTolid.h"

TfrmTolid_DataEntry::TfrmTolid_DataEntry(TTolid* owner, bool isNew, QWidget* parent)
    : TfrmBaseDialog(parent), bNew(isNew), m_tolid(owner) {
  setObjectName(QStringLiteral("frmTolid_DataEntry"));
  setWindowTitle(QStringLiteral("کالای مصرف"));
  auto* body = new QWidget(pnlMain);
  auto* g = new QGridLayout(body);
  // Without auto-default, Enter in a box does not open one of the lookups.
  auto small = [](QPushButton* b) {
    b->setFixedWidth(40);
    b->setAutoDefault(false);
  };

  edGoodsCode = LedgerUi::Edit(body, "edGoodsCode", Str, 255);
  lblGoods = LedgerUi::Row(g, 0, QStringLiteral("کد کالـا :"), edGoodsCode);
  btnSearchGoods = new QPushButton(QStringLiteral("..."), body);
  small(btnSearchGoods);
  g->addWidget(btnSearchGoods, 0, 2);
  edGoodsName = LedgerUi::Edit(body, "edGoodsName", Str);
  LedgerUi::MakeReadOnly(edGoodsName);
  g->addWidget(edGoodsName, 0, 3);

  edTedad = LedgerUi::Edit(body, "edTedad", Int, 9);
  edTedad->SetValue(QStringLiteral("0"));
  LedgerUi::Row(g, 1, QStringLiteral("تعداد مصرف :"), edTedad);
  edTedadTolid = LedgerUi::Edit(body, "edTedadTolid", Int, 9);
  // Starts at 1, so the quantity above counts for one produced unit until the user enters another
  // number.
  edTedadTolid->SetValue(QStringLiteral("1"));
  LedgerUi::Row(g, 2, QStringLiteral("جهت تولید :"), edTedadTolid);
  edPrice = LedgerUi::Edit(body, "edPrice", IntKamaReial, 20);
  edPrice->SetValue(QStringLiteral("0"));
  LedgerUi::Row(g, 3, QStringLiteral("قیمت :"), edPrice);

  edBed = LedgerUi::Edit(body, "edBed", Str);
  LedgerUi::MakeReadOnly(edBed);
  LedgerUi::Row(g, 4, QStringLiteral("بدهکار :"), edBed);
  btnSearchBed = new QPushButton(QStringLiteral("..."), body);
  small(btnSearchBed);
  g->addWidget(btnSearchBed, 4, 2);
  edBedName = LedgerUi::Edit(body, "edBedName", Str);
  LedgerUi::MakeReadOnly(edBedName);
  g->addWidget(edBedName, 4, 3);

  edBes = LedgerUi::Edit(body, "edBes", Str);
  LedgerUi::MakeReadOnly(edBes);
  LedgerUi::Row(g, 5, QStringLiteral("بستانکار :"), edBes);
  btnSearchBes = new QPushButton(QStringLiteral("..."), body);
  small(btnSearchBes);
  g->addWidget(btnSearchBes, 5, 2);
  edBesName = LedgerUi::Edit(body, "edBesName", Str);
  LedgerUi::MakeReadOnly(edBesName);
  g->addWidget(edBesName, 5, 3);
  g->setColumnStretch(3, 1);
  Body()->addWidget(body);
  btnOK->setText(QStringLiteral("ثبت (F2)"));
  // Needs the account boxes, so it comes after they are made. It shows the default 0-0-0-0 with no
  // name and makes no lookup; passing the member to its own setter is harmless.
  SetBed(sBed);
  SetBes(sBes);

  connect(btnSearchGoods, &QPushButton::clicked, this, &TfrmTolid_DataEntry::pickGoods);
  connect(btnSearchBed, &QPushButton::clicked, this, [this] { pickAccount(true); });
  connect(btnSearchBes, &QPushButton::clicked, this, [this] { pickAccount(false); });
  // An existing row keeps its material, so leaving the box looks nothing up there.
  connect(edGoodsCode, &TEditBox::OnRealExit, this, [this] {
    if (bNew) SetGoods(edGoodsCode->Value());
  });
  resize(760, 330);
}

// Gives "0" for a blank box, so a caller tests for "0" and not for an empty text.
QString TfrmTolid_DataEntry::GoodsCode() const {
  const QString c = edGoodsCode->Value().trimmed();
  return c.isEmpty() ? QStringLiteral("0") : c;
}

// A blank or unknown code stays in the box with an empty name beside it, and the price is left as
// it was.
void TfrmTolid_DataEntry::SetGoods(const QString& sCode) {
  edGoodsCode->SetValue(sCode.trimmed());
  QString name, unit, price1;
  if (sCode.trimmed().isEmpty() || !LedgerDb::Methods().GET_GoodsInfo(sCode.trimmed(), name, unit, price1)) {
    edGoodsName->SetValue(QString());
    return;
  }
  edGoodsName->SetValue(name);
  // A new row has its price replaced by the last purchase price, or by 0 when there is none. An
  // existing row keeps the price it was opened with.
  if (bNew) {
    const QString last = LedgerDb::Methods().GET_LastBUYPrice(sCode.trimmed());
    edPrice->SetValue(last.isEmpty() ? QStringLiteral("0") : last);
  }
}

static QString joinParts(const QStringList& p) { return p.join(QLatin1Char('-')); }

// A first part of "0" means no account: the name is emptied without a lookup. Otherwise the list
// must hold four parts, since they are read by index. For example 11, 2, 0, 0 shows as 11-2-0-0
// and is looked up with all four.
void TfrmTolid_DataEntry::SetBed(const QStringList& parts) {
  sBed = parts;
  edBed->SetValue(joinParts(parts));
  edBedName->SetValue(parts.value(0) == "0" ? QString()
                                            : LedgerDb::Methods().GetHesab_Name(parts[0], parts[1], parts[2], parts[3]));
}

void TfrmTolid_DataEntry::SetBes(const QStringList& parts) {
  sBes = parts;
  edBes->SetValue(joinParts(parts));
  edBesName->SetValue(parts.value(0) == "0" ? QString()
                                            : LedgerDb::Methods().GetHesab_Name(parts[0], parts[1], parts[2], parts[3]));
}

// The tests run left to right, so an existing row does not open the search and a missing search
// object is not called. A cancelled search changes nothing.
void TfrmTolid_DataEntry::pickGoods() {
  if (!bNew || !SearchGoods_OBJ || !SearchGoods_OBJ->ShowShearch()) return;
  SetGoods(SearchGoods_OBJ->sGoodsCode);
  edTedad->setFocus();
}

// Unlike the goods search, a missing lookup object raises an error here. A cancelled choice keeps
// the account already set.
void TfrmTolid_DataEntry::pickAccount(bool bed) {
  if (!SearchHesab_OBJ) throw Exception(QStringLiteral("The account lookup does not exist"));
  if (!SearchHesab_OBJ->ShowShearch(kTotal)) return;
  // Blank levels become "0", which gives the setters their four parts: 11, 2 and two blanks turn
  // into 11-2-0-0.
  auto part = [](const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("0") : v.trimmed(); };
  const QStringList p{part(SearchHesab_OBJ->sKolCode), part(SearchHesab_OBJ->sMoeenCode),
                      part(SearchHesab_OBJ->sTaf1Code), part(SearchHesab_OBJ->sTaf2Code)};
  if (bed) SetBed(p);
  else SetBes(p);
}

// The base class is called just after the check has passed; a refusal returns first, so the dialog
// stays open with its values.
void TfrmTolid_DataEntry::btnOKClick() {
  if (!m_tolid->ValidateEntry(this)) return;
  TfrmBaseDialog::btnOKClick();
}
