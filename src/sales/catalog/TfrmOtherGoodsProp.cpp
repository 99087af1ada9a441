/*
 * Dialog for the additional properties of an item: a linked ledger account and five free text
 * properties. The account is held as four code parts plus a name, and SetAccount is the one place
 * that changes them, whether the values come from the search, from SetValues or from Clear.
 * Callers exchange the whole content as one list of strings through SetValues and Values, which
 * use the same order.
 */
#include "catalog/TfrmOtherGoodsProp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "lookup/TSearchHesab.h"

TfrmOtherGoodsProp::TfrmOtherGoodsProp(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmOtherGoodsProp"));
  setWindowTitle(QStringLiteral("سایر مشخصات"));
  btnOK->setText(QStringLiteral("ثبت اطلـاعات (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));
  pnlHeader = new QLabel(QStringLiteral("سایر مشخصات"), pnlMain);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(40);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(0x808040));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  Body()->addWidget(pnlHeader);

  auto* account = new QWidget(pnlMain);
  auto* grid = new QGridLayout(account);
  edHesabCode = LedgerUi::Edit(account, "edHesabCode", Str);
  // Both account boxes are read-only so that the text shown cannot drift from the four stored
  // parts; the account changes through the search.
  LedgerUi::MakeReadOnly(edHesabCode);
  btnSearchHesab = new QPushButton(QStringLiteral("..."), account);
  btnSearchHesab->setObjectName(QStringLiteral("btnSearchHesab"));
  btnSearchHesab->setFixedWidth(40);
  edHesabName = LedgerUi::Edit(account, "edHesabName", Str);
  LedgerUi::MakeReadOnly(edHesabName);
  LedgerUi::Row(grid, 0, QStringLiteral("کد حساب :"), edHesabCode);
  grid->addWidget(btnSearchHesab, 0, 2);
  LedgerUi::Row(grid, 1, QStringLiteral(" نام حساب :"), edHesabName);
  auto* note = new QLabel(QStringLiteral("(اگر ارتباط با کد حساب برقرار شود هنگام ثبت فاکتور مبلغ هر کالا در سند "
                                         "حسابداری وارد این کد می شود)"),
                          account);
  note->setWordWrap(true);
  FormStyle::setTextColor(note, QColor(0x80, 0, 0));
  grid->addWidget(note, 2, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  Body()->addWidget(account);

  pnlProps = new QWidget(pnlMain);
  pnlProps->setObjectName(QStringLiteral("pnlProps"));
  auto* props = new QGridLayout(pnlProps);
  for (int i = 0; i < 5; ++i) {
    // The boxes are named edOther_1 to edOther_5, one above their array index. The temporary byte
    // array lives until the call ends, so its pointer is valid inside Edit.
    edOther[i] = LedgerUi::Edit(pnlProps, QStringLiteral("edOther_%1").arg(i + 1).toLatin1().constData(), Str, 255);
    LedgerUi::Row(props, i, QStringLiteral("خصوصیت %1 :").arg(i + 1), edOther[i]);
  }
  props->setColumnStretch(1, 1);
  Body()->addWidget(pnlProps, 1);
  connect(btnSearchHesab, &QPushButton::clicked, this, &TfrmOtherGoodsProp::btnSearchHesabClick);
  // F3 anywhere in the dialog's window does the same as the search button.
  KeyboardNav::addCommand(this, QStringLiteral("popSearchHesab"), QStringLiteral("جستجوی حساب"), {Qt::Key_F3},
                          Qt::WindowShortcut, [this] { btnSearchHesabClick(); });
  btnOK->setFixedWidth(180);
  // Has to come after all the boxes are created, since it writes to each of them; it also gives
  // the account parts their starting "0".
  Clear();
  resize(620, 460);
}

void TfrmOtherGoodsProp::SetAccount(const QString& k, const QString& m, const QString& t1, const QString& t2,
                                    const QString& name) {
  // A blank part becomes "0", so the shown code always has four parts: "11", "2", "" and "" give
  // 11-2-0-0.
  auto part = [](const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("0") : v.trimmed(); };
  sKol = part(k);
  sMoeen = part(m);
  sTaf1 = part(t1);
  sTaf2 = part(t2);
  edHesabCode->SetValue(QStringList{sKol, sMoeen, sTaf1, sTaf2}.join(QLatin1Char('-')));
  edHesabName->SetValue(name);
}

// Positions 0 to 3 hold the account parts, 4 the account name and 5 to 9 the properties; SetValues
// relies on this order.
QStringList TfrmOtherGoodsProp::Values() const {
  QStringList v{sKol, sMoeen, sTaf1, sTaf2, edHesabName->Value()};
  for (TEditBox* e : edOther) v << e->Value();
  return v;
}

// QStringList::value returns an empty string past the end, so a short list is accepted: missing
// account parts become "0" and missing properties are emptied.
void TfrmOtherGoodsProp::SetValues(const QStringList& values) {
  SetAccount(values.value(0), values.value(1), values.value(2), values.value(3), values.value(4));
  for (int i = 0; i < 5; ++i) edOther[i]->SetValue(values.value(5 + i));
}

void TfrmOtherGoodsProp::Clear() {
  SetAccount(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString());
  for (TEditBox* e : edOther) e->SetValue(QString());
}

void TfrmOtherGoodsProp::btnSearchHesabClick() {
  if (!SearchHesab_OBJ) throw Exception(QStringLiteral("The account lookup does not exist"));
  // When the lookup returns false, the account already set stays as it is.
  if (!SearchHesab_OBJ->ShowShearch(kTotal)) return;
  SetAccount(SearchHesab_OBJ->sKolCode, SearchHesab_OBJ->sMoeenCode, SearchHesab_OBJ->sTaf1Code,
             SearchHesab_OBJ->sTaf2Code, SearchHesab_OBJ->sHesabName);
}
