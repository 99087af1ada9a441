/*
 * Edits one account of the chart in a modal dialog and writes it back. ShowEditHesab takes the
 * four codes, derives from them the table that holds the account and the extra panel that applies,
 * reads the row and runs the dialog. OK calls back into SaveData, which validates and then writes
 * in one transaction. Level, kind and the name as read are kept in members between loading and
 * saving, so OrgenizeEditHesab must run before FillADOQuery, and both before a save.
 * Form_EditHesab points at a local dialog of ShowEditHesab and is null again when that call ends.
 */
#include "lookup/TEditHesab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "db/TADOQuery.h"
#include "db/Transaction.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"
#include "lookups/TMainMethods.h"

namespace {

// An unused level arrives as empty text or as 0, and both count as absent: " 0 " is blank, "10" is
// not.
bool blank(const QString& part) {
  const QString t = part.trimmed();
  return t.isEmpty() || t == QLatin1String("0");
}

// Returns the panel, so a level can be hidden together with its caption, and hands the edit box
// back through box. The box is read-only because the codes are the key of the row: loading and
// saving use the sKol to sTaf2 members, not these boxes.
QWidget* codePanel(QWidget* parent, const QString& caption, TEditBox*& box, const char* name) {
  auto* panel = new QWidget(parent);
  auto* l = new QHBoxLayout(panel);
  l->setContentsMargins(4, 2, 4, 2);
  l->addWidget(new QLabel(caption, panel));
  box = LedgerUi::Edit(panel, name, Int);
  box->setFixedWidth(90);
  LedgerUi::MakeReadOnly(box);
  l->addWidget(box);
  return panel;
}

// The credit limit is cast to numeric in the UPDATE, and empty text has no numeric value, so an
// emptied box is stored as 0.
QString numberOrZero(const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("0") : v.trimmed(); }

}  // namespace

// ---------------------------------------------------------------- dialog

TfrmEditHesab::TfrmEditHesab(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("اصلاح حساب"));
  pnlHeader = new QWidget(pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(14408667));
  auto* hl = new QHBoxLayout(pnlHeader);
  pnlKol = codePanel(pnlHeader, QStringLiteral("کد کل:"), edKol, "edKol");
  pnlMoeen = codePanel(pnlHeader, QStringLiteral("کد معین :"), edMoeen, "edMoeen");
  pnlTaf1 = codePanel(pnlHeader, QStringLiteral("کد تفصیلی اول:"), edTaf1, "edTaf1");
  pnlTaf2 = codePanel(pnlHeader, QStringLiteral("کد تفصیلی دوم:"), edTaf2, "edTaf2");
  for (QWidget* w : {pnlKol, pnlMoeen, pnlTaf1, pnlTaf2}) hl->addWidget(w);
  hl->addStretch(1);
  Body()->addWidget(pnlHeader);

  auto* nameRow = new QHBoxLayout;
  lblHesabName = new QLabel(pnlMain);
  lblHesabName->setObjectName(QStringLiteral("lblHesabName"));
  edHesabName = LedgerUi::Edit(pnlMain, "edHesabName", Str, 255);
  nameRow->addWidget(lblHesabName);
  nameRow->addWidget(edHesabName, 1);
  Body()->addLayout(nameRow);

  // This panel and the bank panel are built for every account. OrgenizeEditHesab shows at most one
  // of them, and a hidden one is neither filled nor saved.
  fpnlPerson = new QWidget(pnlMain);
  fpnlPerson->setObjectName(QStringLiteral("fpnlPerson"));
  auto* pl = new QGridLayout(fpnlPerson);
  edMobile = LedgerUi::Edit(fpnlPerson, "edMobile", Str, 50);
  edTel = LedgerUi::Edit(fpnlPerson, "edTel", Str, 50);
  // The order of the entries is stored data: index 0 to 3 is kept in TAXPersonType as 1 to 4.
  // Reordering them or inserting one in the middle would change the meaning of saved rows.
  cmboType = LedgerUi::Combo(fpnlPerson, "cmboType",
                             {QStringLiteral("حقیقی"), QStringLiteral("حقوقی"), QStringLiteral("مشارکت مدنی"),
                              QStringLiteral("اتباع خارجی")});
  edCodeMeli = LedgerUi::Edit(fpnlPerson, "edCodeMeli", Str, 50);
  edShenaseMeli = LedgerUi::Edit(fpnlPerson, "edShenaseMeli", Str, 50);
  edCodePosti = LedgerUi::Edit(fpnlPerson, "edCodePosti", Str, 50);
  edCodeShobe = LedgerUi::Edit(fpnlPerson, "edCodeShobe", Str, 50);
  // Digit strings, not amounts: they are loaded and saved as text, and just the keys are limited
  // to digits.
  for (TEditBox* e : {edMobile, edTel, edCodeMeli, edShenaseMeli, edCodePosti, edCodeShobe}) LedgerUi::DigitsOnly(e);
  edEtebar = LedgerUi::Edit(fpnlPerson, "edEtebar", IntKama, 17);
  edComment = LedgerUi::Edit(fpnlPerson, "edComment", Str, 255);
  mmoAddress = new QPlainTextEdit(fpnlPerson);
  mmoAddress->setObjectName(QStringLiteral("mmoAddress"));
  mmoAddress->setFixedHeight(60);
  LedgerUi::Row(pl, 0, QStringLiteral(" تلفن همراه:"), edMobile);
  LedgerUi::Row(pl, 0, QStringLiteral("تلفن ثابت:"), edTel, 2);
  LedgerUi::Row(pl, 1, QStringLiteral("نوع شخص:"), cmboType);
  LedgerUi::Row(pl, 1, QStringLiteral("کد ملی:"), edCodeMeli, 2);
  LedgerUi::Row(pl, 2, QStringLiteral("شناسه ملی:"), edShenaseMeli);
  LedgerUi::Row(pl, 2, QStringLiteral("کد پستی:"), edCodePosti, 2);
  LedgerUi::Row(pl, 3, QStringLiteral("کد شعبه:"), edCodeShobe);
  LedgerUi::Row(pl, 3, QStringLiteral("سقف اعتبار:"), edEtebar, 2);
  LedgerUi::Row(pl, 4, QStringLiteral("توضیحات:"), edComment);
  pl->addWidget(new QLabel(QStringLiteral("آدرس:"), fpnlPerson), 5, 0);
  pl->addWidget(mmoAddress, 5, 1, 1, 3);
  Body()->addWidget(fpnlPerson);

  fpnlBank = new QWidget(pnlMain);
  fpnlBank->setObjectName(QStringLiteral("fpnlBank"));
  auto* bl = new QGridLayout(fpnlBank);
  edBankHesabNumber = LedgerUi::Edit(fpnlBank, "edBankHesabNumber", Str, 50);
  edBankTeminal = LedgerUi::Edit(fpnlBank, "edBankTeminal", Str, 50);
  LedgerUi::DigitsOnly(edBankTeminal);
  mmoBankAddress = new QPlainTextEdit(fpnlBank);
  mmoBankAddress->setObjectName(QStringLiteral("mmoBankAddress"));
  mmoBankAddress->setFixedHeight(60);
  LedgerUi::Row(bl, 0, QStringLiteral("شماره حساب بانک:"), edBankHesabNumber);
  LedgerUi::Row(bl, 1, QStringLiteral("شماره ترمینال:"), edBankTeminal);
  LedgerUi::Row(bl, 2, QStringLiteral("آدرس بانک:"), mmoBankAddress);
  Body()->addWidget(fpnlBank);

  btnOK->setText(QStringLiteral("ثبت (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));
  N1->setText(QStringLiteral("تایید"));
  N2->setText(QStringLiteral("بستن پنجره"));
}

// A False from onSave stops here, before the base class handles OK, so the dialog stays open with
// its input. Without an onSave, OK goes straight to the base class.
void TfrmEditHesab::btnOKClick() {
  if (onSave && !onSave()) return;
  TfrmBaseDialog::btnOKClick();
}

// ---------------------------------------------------------------- editor

TEditHesab::TEditHesab(QObject* owner) : QObject(owner) {}
TEditHesab::~TEditHesab() = default;

// The level is the deepest code given while those above it are present: 11, 2, 0, 0 is hlM and 11,
// 2, 5, 0 is hlT1. Every other pattern ends at hlT2, also one with a gap such as 11, 2, 0, 7,
// where a second detail code stands without a first one.
THesabLevel TEditHesab::LevelOf(const QString& k, const QString& m, const QString& t1, const QString& t2) {
  if (!blank(k) && blank(m) && blank(t1) && blank(t2)) return hlK;
  if (!blank(k) && !blank(m) && blank(t1) && blank(t2)) return hlM;
  if (!blank(k) && !blank(m) && !blank(t1) && blank(t2)) return hlT1;
  return hlT2;
}

// Compares general codes as numbers, not as text. Debtors and creditors are tested first and win
// if the banks share their code. That test ignores the level, so a general account itself can be
// hkBedBes; whoever uses the kind must also check for hlT2, as OrgenizeEditHesab and FillADOQuery
// do.
EditHesabKind::THesabKind TEditHesab::KindOf(THesabLevel level, const QString& k, const QString& bankKol,
                                             const QString& debtorKol, const QString& creditorKol) {
  const qint64 kol = LedgerDb::Code(k);
  // An unset system account matches nothing, so a blank setting cannot give an account a kind.
  auto same = [kol](const QString& other) { return !blank(other) && LedgerDb::Code(other) == kol; };
  if (same(debtorKol) || same(creditorKol)) return EditHesabKind::hkBedBes;
  if (same(bankKol) && level == hlT2) return EditHesabKind::hkBank;
  return EditHesabKind::hkOthers;
}

// Sets hlLevel and hkKind, which the reading, the check of the panels and the writing all branch
// on. Of each system account just the general code is used; the lower codes are fetched because
// the call returns all four.
void TEditHesab::OrgenizeEditHesab() {
  QString bk, bm, bt1, bt2, dk, dm, dt1, dt2, ck, cm, ct1, ct2;
  LedgerDb::Methods().GetSystemHesab(hBanks, bk, bm, bt1, bt2);
  LedgerDb::Methods().GetSystemHesab(hBedehkar, dk, dm, dt1, dt2);
  LedgerDb::Methods().GetSystemHesab(hBestankar, ck, cm, ct1, ct2);
  hlLevel = LevelOf(sKol, sMoeen, sTaf1, sTaf2);
  hkKind = KindOf(hlLevel, sKol, bk, dk, ck);
  TfrmEditHesab* f = Form_EditHesab;
  static const char* const kLabels[] = {"نام حساب کل", "نام حساب معین", "نام حساب تفصیلی اول", "نام حساب تفصیلی دوم"};
  // Indexed by THesabLevel, so the labels must keep the order and number of its values: hlT1 is 2
  // and takes the third label.
  f->lblHesabName->setText(QString::fromUtf8(kLabels[hlLevel]));
  // The comparisons rely on the enum rising from general to second detail. For hlT1 the first
  // three code panels show and the fourth is hidden.
  f->pnlMoeen->setVisible(hlLevel >= hlM);
  f->pnlTaf1->setVisible(hlLevel >= hlT1);
  f->pnlTaf2->setVisible(hlLevel == hlT2);
  f->fpnlPerson->setVisible(hlLevel == hlT2 && hkKind == EditHesabKind::hkBedBes);
  f->fpnlBank->setVisible(hlLevel == hlT2 && hkKind == EditHesabKind::hkBank);
  // Runs after the panels are shown or hidden, so the window shrinks to what is left.
  f->adjustSize();
}

// The first three levels are found by their own code together with the codes above it. A second
// detail account is found by its own code alone; there the upper codes serve to choose the level
// and the kind, not the row.
void TEditHesab::FillADOQuery() {
  TADOQuery q;
  switch (hlLevel) {
    case hlK:
      LedgerDb::Fill(q, QStringLiteral("SELECT * FROM tbl_Kol WHERE Code = :k"), {{"k", LedgerDb::Code(sKol)}});
      break;
    case hlM:
      LedgerDb::Fill(q, QStringLiteral("SELECT * FROM tbl_Moeen WHERE KolCode = :k AND Code = :m"),
                     {{"k", LedgerDb::Code(sKol)}, {"m", LedgerDb::Code(sMoeen)}});
      break;
    case hlT1:
      LedgerDb::Fill(q, QStringLiteral("SELECT * FROM tbl_First_Tafsili WHERE KolCode = :k AND MoeenCode = :m AND Code = :t"),
                     {{"k", LedgerDb::Code(sKol)}, {"m", LedgerDb::Code(sMoeen)}, {"t", LedgerDb::Code(sTaf1)}});
      break;
    case hlT2:
      LedgerDb::Fill(q, QStringLiteral("SELECT * FROM tbl_Second_Tafsili WHERE Code = :t"), {{"t", LedgerDb::Code(sTaf2)}});
      break;
  }
  // False when no row has these codes; ShowEditHesab then leaves without showing the dialog.
  rowFound = !q.IsEmpty();
  // Kept for ValidateFormValue, to tell a changed name from an unchanged one. It is the stored
  // CName, while the name box shows what the caller passed.
  loadedName = q.FieldByName(QStringLiteral("CName")).AsString();
  // The upper levels have no extra data, so for them the work ends with the name.
  if (hlLevel != hlT2 || !rowFound) return;
  TfrmEditHesab* f = Form_EditHesab;
  auto s = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); };
  if (hkKind == EditHesabKind::hkBank) {
    f->edBankHesabNumber->SetValue(s("Bank_AccountNumber"));
    f->edBankTeminal->SetValue(s("Bank_Terminal"));
    f->mmoBankAddress->setPlainText(s("Bank_Address"));
  } else if (hkKind == EditHesabKind::hkBedBes) {
    f->edMobile->SetValue(s("Mobile"));
    f->edTel->SetValue(s("Telephone"));
    f->edCodeMeli->SetValue(s("TAXCodeMeli"));
    f->edShenaseMeli->SetValue(s("TAXShenaseMeli"));
    f->edCodePosti->SetValue(s("TAXCodePosti"));
    f->edCodeShobe->SetValue(s("TAXCodeShobe"));
    f->mmoAddress->setPlainText(s("Address"));
    f->edComment->SetValue(s("Comment"));
    const int type = int(q.FieldByName(QStringLiteral("TAXPersonType")).AsInteger());
    // The reverse of the save: a stored 3 selects index 2. A value outside 1 to 4 leaves the box
    // without a selection.
    f->cmboType->setCurrentIndex(type >= 1 && type <= 4 ? type - 1 : -1);
    f->edEtebar->SetValue(s("Etebar"));
  }
}

void TEditHesab::FillDataEntry() {
  TfrmEditHesab* f = Form_EditHesab;
  f->edKol->SetValue(sKol);
  f->edMoeen->SetValue(sMoeen);
  f->edTaf1->SetValue(sTaf1);
  f->edTaf2->SetValue(sTaf2);
  f->edHesabName->SetValue(sHesabName);
}

// Refuses an empty name or one that another account has. The search covers the edited row too, so
// it is skipped while the name equals the stored one; otherwise saving only a changed telephone
// would be refused as a duplicate of itself.
bool TEditHesab::ValidateFormValue() {
  TfrmEditHesab* f = Form_EditHesab;
  const QString name = f->edHesabName->Value();
  QString refusal;
  if (name.isEmpty()) {
    refusal = QStringLiteral("لطفا نام حساب را کامل وارد کنید.");
  } else if (name != loadedName.trimmed() &&
             LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Kol WHERE CName = :n "
                                             "UNION ALL SELECT 1 FROM tbl_Moeen WHERE CName = :n "
                                             "UNION ALL SELECT 1 FROM tbl_First_Tafsili WHERE CName = :n "
                                             "UNION ALL SELECT 1 FROM tbl_Second_Tafsili WHERE CName = :n"),
                              {{"n", name}})) {
    // names are unique over the whole chart, at every level
    refusal = QStringLiteral("این نام حساب تکراری است!");
  }
  if (refusal.isEmpty()) return true;
  MessageService::alarm(refusal, ErrorMsg);
  // The name is what both refusals are about, so the focus goes there for correction.
  f->edHesabName->setFocus();
  return false;
}

// bRes holds the outcome of the latest attempt and is what ShowEditHesab returns. A refused save
// followed by a good one gives True; a refused save followed by a cancel gives False.
bool TEditHesab::SaveData() {
  if (!ValidateFormValue()) {
    bRes = false;
    return false;
  }
  // a refusal keeps the dialog open with what was typed
  bRes = RefusalMessage::Written(DbWork::Save, [this] { write(); });
  return bRes;
}

// Addresses the rows by the same keys as FillADOQuery, so what is updated is the row that was
// read.
void TEditHesab::write() {
  TfrmEditHesab* f = Form_EditHesab;
  const QString name = f->edHesabName->Value();
  // A second detail account takes two UPDATEs. If the second one throws, Commit is not reached, so
  // the name is not stored without its extra data.
  TTransaction tr(LedgerDb::Connection());
  switch (hlLevel) {
    case hlK:
      LedgerDb::Exec(QStringLiteral("UPDATE tbl_Kol SET CName = :n WHERE Code = :k"),
                     {{"n", name}, {"k", LedgerDb::Code(sKol)}});
      break;
    case hlM:
      LedgerDb::Exec(QStringLiteral("UPDATE tbl_Moeen SET CName = :n WHERE KolCode = :k AND Code = :m"),
                     {{"n", name}, {"k", LedgerDb::Code(sKol)}, {"m", LedgerDb::Code(sMoeen)}});
      break;
    case hlT1:
      LedgerDb::Exec(
          QStringLiteral("UPDATE tbl_First_Tafsili SET CName = :n WHERE KolCode = :k AND MoeenCode = :m AND Code = :t"),
          {{"n", name}, {"k", LedgerDb::Code(sKol)}, {"m", LedgerDb::Code(sMoeen)}, {"t", LedgerDb::Code(sTaf1)}});
      break;
    // The name is written for every kind, the extra columns just for the kind whose panel was
    // filled. For hkOthers the bank and party columns keep their stored values instead of being
    // overwritten from empty boxes.
    case hlT2: {
      const qint64 t2 = LedgerDb::Code(sTaf2);
      LedgerDb::Exec(QStringLiteral("UPDATE tbl_Second_Tafsili SET CName = :n WHERE Code = :t"), {{"n", name}, {"t", t2}});
      if (hkKind == EditHesabKind::hkBank) {
        LedgerDb::Exec(QStringLiteral("UPDATE tbl_Second_Tafsili SET Bank_AccountNumber = :no, Bank_Terminal = :term, "
                                      "Bank_Address = :addr WHERE Code = :t"),
                       {{"no", f->edBankHesabNumber->Value()},
                        {"term", f->edBankTeminal->Value()},
                        {"addr", f->mmoBankAddress->toPlainText()},
                        {"t", t2}});
      } else if (hkKind == EditHesabKind::hkBedBes) {
        // -1 means nothing is selected and is written as NULL; index 2 is written as 3.
        const int type = f->cmboType->currentIndex();
        LedgerDb::Exec(QStringLiteral("UPDATE tbl_Second_Tafsili SET Etebar = :etebar::numeric, Mobile = :mobile, "
                                      "Telephone = :tel, TAXCodeMeli = :meli, TAXShenaseMeli = :shenase, "
                                      "TAXCodePosti = :posti, TAXCodeShobe = :shobe, Address = :addr, "
                                      "Comment = :comment, TAXPersonType = :ptype WHERE Code = :t"),
                       {{"etebar", numberOrZero(f->edEtebar->Value())},
                        {"mobile", f->edMobile->Value()},
                        {"tel", f->edTel->Value()},
                        {"meli", f->edCodeMeli->Value()},
                        {"shenase", f->edShenaseMeli->Value()},
                        {"posti", f->edCodePosti->Value()},
                        {"shobe", f->edCodeShobe->Value()},
                        {"addr", f->mmoAddress->toPlainText()},
                        {"comment", f->edComment->Value()},
                        {"ptype", type < 0 ? QVariant() : QVariant(type + 1)},
                        {"t", t2}});
      }
      break;
    }
  }
  // Must stay the last step, after the updates of every level.
  tr.Commit();
}

// True when the last save succeeded. False covers a missing right, an account that no longer
// exists and a dialog closed without saving.
bool TEditHesab::ShowEditHesab(const QString& sKolCode, const QString& sMoeenCode, const QString& sT1Code,
                               const QString& sT2Code, const QString& sHName) {
  // Cleared first, since the object can be used again and every early return must answer False.
  bRes = false;
  sKol = sKolCode;
  sMoeen = sMoeenCode;
  sTaf1 = sT1Code;
  sTaf2 = sT2Code;
  sHesabName = sHName;
  // the editor changes the chart, so it asks what the chart's lists ask: to
  // open the list of the account's level and to edit there
  const THesabLevel level = LevelOf(sKol, sMoeen, sTaf1, sTaf2);
  if (!LedgerRights::Change(level == hlT2 ? LedgerRights::kFloatingTag : LedgerRights::kChartTag,
                            TEntityOperation::Edit))
    return false;
  // The owner may be a plain QObject, as the account search is; the cast then gives null and the
  // dialog has no parent.
  TfrmEditHesab dialog(qobject_cast<QWidget*>(parent()) ? qobject_cast<QWidget*>(parent()) : nullptr);
  Form_EditHesab = &dialog;
  // Declared after the dialog and so destroyed before it: the pointer is cleared on every way out,
  // the early return below included, while the dialog still exists.
  struct Reset {
    TEditHesab* e;
    ~Reset() { e->Form_EditHesab = nullptr; }
  } reset{this};
  OrgenizeEditHesab();
  FillADOQuery();
  if (!rowFound) return false;
  FillDataEntry();
  // The callback captures this object, which outlives the local dialog.
  dialog.onSave = [this] { return SaveData(); };
  dialog.exec();
  return bRes;
}
