/*
 * Builds the dialog that adds a party from inside an invoice, then writes that party and finds the
 * account the invoice will use for it. The constructor lays out the boxes and their length limits,
 * and FormShow fills in a default group and a provisional code. On OK, the input is checked in
 * turn, then one transaction repeats the name and code lookups under a lock, inserts the row and
 * picks the account. The results reach sCode, sK, sM and sT1 only after the commit, so a caller
 * reads them once the dialog has ended through OK.
 */
#include "invoice/TfrmNewMoshtaryInFactor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "chart/TfrmSearchGroupTafsili.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "invoice/TFactors.h"
#include "lookups/PartyTaxIds.h"
#include "lookups/TMainMethods.h"

namespace {
// Where the chart, its detail groups and their links are kept (the menu's words).
const char* const kChartWindow = "تعریف کدینگ (کل، معین، تفصیلی)";
}  // namespace

// The invoice kind alone decides the word; the constructor builds both the window title and the
// name caption from it.
QString TfrmNewMoshtaryInFactor::PartyWord(TFactorBaseKind kind) {
  return IsSeller(kind) ? QStringLiteral("فروشنده") : QStringLiteral("مشتری");
}

// The invoice object is kept as a plain pointer and used again when the dialog is shown and saved,
// so it must outlive the dialog.
TfrmNewMoshtaryInFactor::TfrmNewMoshtaryInFactor(TFactors* factor, QWidget* parent)
    : TfrmBaseDialog(parent), m_factor(factor) {
  const QString party = PartyWord(factor->FactorKind);
  setWindowTitle(party + QStringLiteral(" جدید"));
  auto* form = new QFormLayout;
  form->setRowWrapPolicy(QFormLayout::DontWrapRows);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  edGroup = new TTolvanePNLValue(pnlMain);
  edGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);  // one line, however tall the dialog
  edCode = new QLineEdit(pnlMain);
  // Read-only because the number shown is provisional; the code that counts is assigned inside the
  // save.
  edCode->setReadOnly(true);
  edName = new QLineEdit(pnlMain);
  edMobile = new QLineEdit(pnlMain);
  edTel = new QLineEdit(pnlMain);
  cmboType = new QComboBox(pnlMain);
  // The order of these items is data: btnOKClick stores the index plus 1 as TAXPersonType, so the
  // first is saved as 1 and the fourth as 4. Inserting or reordering items would change what new
  // rows mean.
  cmboType->addItems({QStringLiteral("حقیقی"), QStringLiteral("حقوقی"), QStringLiteral("مشارکت مدنی"),
                      QStringLiteral("اتباع خارجی")});
  edCodeMeli = new QLineEdit(pnlMain);
  edShenaseMeli = new QLineEdit(pnlMain);
  edCodePosti = new QLineEdit(pnlMain);
  edCodeShobe = new QLineEdit(pnlMain);
  edEtebar = new QLineEdit(pnlMain);
  edComment = new QLineEdit(pnlMain);
  mmoAddress = new QPlainTextEdit(pnlMain);
  mmoAddress->setMaximumHeight(60);
  // each box takes what its column holds, refuses more whole and says so in
  // its caption's name; the tax codes take digits only
  for (QLineEdit* e : {edName, edComment}) TextLengthGuard::Install(e, 255);
  for (QLineEdit* e : {edMobile, edTel}) TextLengthGuard::Install(e, 50);
  TextLengthGuard::Install(edEtebar, 30);
  // Takes Latin, Persian and Arabic-Indic digits. The star also matches an empty text, so a code
  // can be left blank while typing.
  const QRegularExpression digits(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669]*"));
  // These are upper limits for typing only; whether the codes suit the person type is decided by
  // PartyTaxIds::Check on OK.
  const std::pair<QLineEdit*, int> codes[] = {{edCodeMeli, 12}, {edShenaseMeli, 14}, {edCodePosti, 10}, {edCodeShobe, 50}};
  for (const auto& [e, length] : codes) {
    TextLengthGuard::Install(e, length, QString(), TextLengthGuard::Digits, new QRegularExpressionValidator(digits));
    e->setLayoutDirection(Qt::LeftToRight);
  }
  form->addRow(QStringLiteral("گروه تفصیلی :"), edGroup);
  form->addRow(QStringLiteral("کد :"), edCode);
  form->addRow(QStringLiteral("نام ") + party + QLatin1Char(':'), edName);
  form->addRow(QStringLiteral(" تلفن همراه :"), edMobile);
  form->addRow(QStringLiteral("تلفن ثابت :"), edTel);
  form->addRow(QStringLiteral("نوع شخص :"), cmboType);
  form->addRow(QStringLiteral("کد ملی :"), edCodeMeli);
  form->addRow(QStringLiteral("شناسه ملی :"), edShenaseMeli);
  form->addRow(QStringLiteral("کد پستی :"), edCodePosti);
  form->addRow(QStringLiteral("کد شعبه :"), edCodeShobe);
  form->addRow(QStringLiteral("سقف اعتبار :"), edEtebar);
  form->addRow(QStringLiteral("توضیحات :"), edComment);
  form->addRow(QStringLiteral("آدرس :"), mmoAddress);
  Body()->addLayout(form);
  btnOK->setText(QStringLiteral("ثبت (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));
  // A cancelled search leaves the earlier group in place. Code and name must change together:
  // checkGroup reads only sCodeValue, while the user sees only the text of edValue.
  connect(edGroup, &TTolvanePNLValue::OnClickSearchBtn, this, [this] {
    TfrmSearchGroupTafsili s(this);
    TGUI::ShowSearchForm(&s, edGroup);
    if (!s.bResult) return;
    edGroup->sCodeValue = s.sGroupCode;
    edGroup->edValue->setText(s.sGroupName);
  });
}

void TfrmNewMoshtaryInFactor::FormShow() {
  TfrmBaseDialog::FormShow();
  // Without the shared methods object no default group is filled in, and checkGroup refuses until
  // the user picks one.
  if (Main_MethodsOBJ) {
    QString code, name;
    Main_MethodsOBJ->Get_DEF_TafsiliGroup(code, name, 1);
    edGroup->sCodeValue = code;
    edGroup->edValue->setText(name);
  }
  TDMMain& dm = m_factor->dm();
  TADOQuery q;
  // COALESCE makes an empty table give 1. Nothing is reserved here: with 41 as the largest code
  // the box shows 42, but if another computer saves 42 first, this party gets 43.
  dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 AS NextRecord FROM tbl_Second_Tafsili"),
                             dm.MainADOConnection);
  edCode->setText(q.FieldByName("NextRecord").AsString());
  edName->setFocus();
}

// Returns false every time so that checkGroup can refuse and return in one statement; a null box
// leaves the focus where it is.
bool TfrmNewMoshtaryInFactor::refuse(const QString& message, QWidget* box) {
  MessageService::alarm(message, ErrorMsg);
  if (box) box->setFocus();
  return false;
}

// The parameter is written even when the check fails, so it may be used only after true is
// returned.
bool TfrmNewMoshtaryInFactor::checkGroup(qint64& group) {
  TDMMain& dm = m_factor->dm();
  TADOQuery q;
  bool ok = false;
  // An empty or non-numeric code fails the conversion, and zero or a negative number is turned
  // down with it.
  group = edGroup->sCodeValue.trimmed().toLongLong(&ok);
  if (!ok || group <= 0) {
    // Tells a user who has merely not chosen a group from one who has none to choose, since the
    // latter must first define one in the chart window.
    dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_Second_Tafsili_Group WHERE iType = 1 LIMIT 1"),
                               dm.MainADOConnection);
    if (q.IsEmpty())
      return refuse(QStringLiteral("هیچ گروه تفصیلی اشخاص تعریف نشده است؛ آن را در «%1» تعریف نمایید")
                        .arg(QString::fromUtf8(kChartWindow)),
                    edGroup->edValue);
    return refuse(QStringLiteral("گروه تفصیلی را انتخاب نمایید"), edGroup->edValue);
  }
  // The code may come from the default or an earlier search, so the group is looked up again in
  // case it no longer exists.
  dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT CName FROM tbl_Second_Tafsili_Group WHERE Code = :g"),
                             dm.MainADOConnection, {{"g", group}});
  if (q.IsEmpty()) return refuse(QStringLiteral("گروه تفصیلی وجود ندارد"), edGroup->edValue);
  // Taken out now because the next query reuses q, and the refusal below names the group.
  const QString groupName = q.FieldByName("CName").AsString();
  // a party is an account only where its group hangs under one
  dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_HesabRelation WHERE TafGroupCode = :g LIMIT 1"),
                             dm.MainADOConnection, {{"g", group}});
  if (q.IsEmpty())
    return refuse(QStringLiteral("گروه تفصیلی «%1» زیر هیچ حسابی تعریف نشده است؛ آن را در «%2» به یک حساب وصل نمایید")
                      .arg(groupName, QString::fromUtf8(kChartWindow)),
                  edGroup->edValue);
  return true;
}

// Each refusal returns before the base handler is called, leaving the typed values in their boxes
// for another try.
void TfrmNewMoshtaryInFactor::btnOKClick() {
  // everything is checked before anything is written
  const QString name = edName->text().trimmed();
  if (name.isEmpty()) {
    refuse(QStringLiteral("لطفا نام حساب را کامل وارد کنید."), edName);
    return;
  }
  qint64 group = 0;
  if (!checkGroup(group)) return;
  const int personType = cmboType->currentIndex() + 1;
  const QString taxFault =
      PartyTaxIds::Check(personType, edCodeMeli->text(), edShenaseMeli->text(), edCodePosti->text(), edCodeShobe->text());
  if (!taxFault.isEmpty()) {
    // The box is found by the opening words of the message, so these prefixes must match the
    // wording of PartyTaxIds::Check. A message with another opening puts the focus on edCodeMeli.
    QLineEdit* box = taxFault.startsWith(QStringLiteral("شناسه ملی")) ? edShenaseMeli
                     : taxFault.startsWith(QStringLiteral("کد پستی")) ? edCodePosti
                     : taxFault.startsWith(QStringLiteral("کد شعبه")) ? edCodeShobe
                                                                     : edCodeMeli;
    refuse(taxFault, box);
    return;
  }
  Money credit;
  // Grouping commas are dropped before parsing, so 1,500,000 is read as 1500000. An empty box
  // skips the parsing. The upper bound is 1 followed by 25 zeros, which makes twenty-five nines
  // the largest credit accepted.
  QString c = PartyTaxIds::Digits(edEtebar->text(), nullptr);
  c.remove(QLatin1Char(','));
  // a whole amount its numeric(25,0) column holds
  if ((!c.isEmpty() && !Money::tryParse(c, &credit)) || credit.isNegative() ||
      credit >= Money::parse(QStringLiteral("1") + QString(25, QLatin1Char('0')))) {
    refuse(QStringLiteral("سقف اعتبار معتبر نیست"), edEtebar);
    return;
  }
  const QString address = mmoAddress->toPlainText().trimmed();
  // The address box has no length guard, so its limit is applied here, after trimming: 500
  // characters pass and 501 are refused.
  if (address.size() > 500) {
    refuse(QStringLiteral("آدرس بیش از 500 حرف است"), mmoAddress);
    return;
  }
  // A blank or whitespace-only box becomes an empty QVariant instead of an empty string; other
  // text is trimmed.
  auto text = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); };
  auto digits = [&text](const QLineEdit* e) { return text(PartyTaxIds::Digits(e->text(), nullptr)); };

  TDMMain& dm = m_factor->dm();
  qint64 code = 0;
  QString k, m, t1;
  try {
    // Declared inside the try so that an early return or an exception leaves its scope without
    // Commit. The advisory lock that follows belongs to this transaction and PostgreSQL frees it
    // when the transaction ends. It has to come before the name check as well as the code lookup,
    // or two computers could both find the same name unused.
    TTransaction tr(dm.MainADOConnection);
    // the code is the largest + 1, taken so that two computers never share it
    dm.MainADOFun.ExecuteSQLCmd(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbl_Second_Tafsili'))"),
                                dm.MainADOConnection);
    // a party of that name already, also one written another way (Arabic kaf and yeh)
    TADOQuery q;
    // The typed name is folded by TextSearch::fold and the stored ones by FUN_FoldPersian, so the
    // two must fold alike or a duplicate would go unnoticed.
    dm.MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT 1 FROM VW_HCode WHERE FUN_FoldPersian(btrim(RealName)) = :n "
                                              "UNION ALL SELECT 1 FROM tbl_Second_Tafsili "
                                              "WHERE FUN_FoldPersian(btrim(CName)) = :n LIMIT 1"),
                               dm.MainADOConnection, {{"n", TextSearch::fold(name)}});
    if (!q.IsEmpty()) {
      refuse(QStringLiteral("این نام حساب تکراری است!"), edName);
      return;
    }
    // Read again under the lock; the number in edCode dates from when the dialog was shown.
    dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 AS C FROM tbl_Second_Tafsili"),
                               dm.MainADOConnection);
    code = q.FieldByName("C").AsInteger();
    dm.MainADOFun.ExecuteSQLCmd(
        QStringLiteral("INSERT INTO tbl_Second_Tafsili (Code, GroupCode, CName, Etebar, Mobile, Telephone, "
                       "TAXCodeMeli, TAXShenaseMeli, TAXCodePosti, TAXCodeShobe, Address, Comment, TAXPersonType) "
                       "VALUES (:code, :grp, :name, :etebar::numeric, :mobile, :tel, :meli, :shenase, :posti, :shobe, "
                       ":address, :comment, :ptype)"),
        dm.MainADOConnection,
        {{"code", code},
         {"grp", group},
         {"name", name},
         {"etebar", credit.toString()},
         {"mobile", text(edMobile->text())},
         {"tel", text(edTel->text())},
         {"meli", digits(edCodeMeli)},
         {"shenase", digits(edShenaseMeli)},
         {"posti", digits(edCodePosti)},
         {"shobe", digits(edCodeShobe)},
         {"address", text(address)},
         {"comment", text(edComment->text())},
         {"ptype", personType}});
    // the account the invoice takes: of those the group hangs under, the one
    // of the invoice's side (a purchase's seller is a creditor, a sale's
    // customer a debtor), else the first
    const bool seller = IsSeller(m_factor->FactorKind);
    // The LEFT JOIN keeps accounts that match no setting, and a zero or null MoeenCode or
    // FirstTafasiliCode in a setting matches any value. False sorts before true, so matching
    // accounts come first. With accounts under Kol 3 and Kol 5 and a setting naming only Kol 5,
    // the one under 5 is taken; with no setting, the one under 3. The query relies on the row just
    // inserted, so it must run after the insert and in the same transaction.
    dm.MainADOFun.FillADOQuery(
        q,
        QStringLiteral("SELECT H.Kol, H.Moeen, H.FirstTafsili FROM VW_HCodeTotal AS H "
                       "LEFT JOIN tbl_AccSetting AS S ON S.KindCode = :role AND S.KolCode = H.Kol "
                       "AND (COALESCE(S.MoeenCode, 0) = 0 OR S.MoeenCode = H.Moeen) "
                       "AND (COALESCE(S.FirstTafasiliCode, 0) = 0 OR S.FirstTafasiliCode = H.FirstTafsili) "
                       "WHERE H.SecondTafsili = :c AND H.GroupCode = :g "
                       "ORDER BY (S.KindCode IS NULL), H.Kol, H.Moeen, H.FirstTafsili LIMIT 1"),
        dm.MainADOConnection,
        {{"role", TMainMethods::HesabKindCode(seller ? hBestankar : hBedehkar)}, {"c", code}, {"g", group}});
    if (q.IsEmpty()) {
      // the group lost its link meanwhile: nothing is kept
      refuse(QStringLiteral("گروه تفصیلی زیر هیچ حسابی تعریف نشده است؛ آن را در «%1» به یک حساب وصل نمایید")
                 .arg(QString::fromUtf8(kChartWindow)),
             edGroup->edValue);
      return;
    }
    // Held in locals until the commit has succeeded, so a failed save leaves the public result
    // fields untouched.
    k = q.FieldByName("Kol").AsString();
    m = q.FieldByName("Moeen").AsString();
    t1 = q.FieldByName("FirstTafsili").AsString();
    tr.Commit();
  } catch (const EConnectionLost&) {
    // Passed on to the caller instead of being shown as a save error like the database errors
    // below.
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(DbErrors::said(e, DbWork::Save), ErrorMsg);
    return;
  }
  sCode = QString::number(code);
  sK = k;
  sM = m;
  sT1 = t1;
  // Replaces the provisional number with the code really saved, which may differ.
  edCode->setText(sCode);
  // Called last, when the row is committed and the result fields are filled.
  TfrmBaseDialog::btnOKClick();
}
