#include "invoice/TfrmNewMoshtaryInFactor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/TfrmSearchGroupTafsili.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "invoice/TFactors.h"
#include "lookups/TMainMethods.h"

TfrmNewMoshtaryInFactor::TfrmNewMoshtaryInFactor(TFactors* factor, QWidget* parent)
    : TfrmBaseDialog(parent), m_factor(factor) {
  setWindowTitle(QStringLiteral("مشتری جدید"));
  auto* form = new QFormLayout;
  edGroup = new TTolvanePNLValue(pnlMain);
  edCode = new QLineEdit(pnlMain);
  edCode->setReadOnly(true);
  edName = new QLineEdit(pnlMain);
  edMobile = new QLineEdit(pnlMain);
  edTel = new QLineEdit(pnlMain);
  cmboType = new QComboBox(pnlMain);
  cmboType->addItems({QStringLiteral("حقیقی"), QStringLiteral("حقوقی"), QStringLiteral("مشارکت مدنی"),
                      QStringLiteral("اتباع خارجی")});
  edCodeMeli = new QLineEdit(pnlMain);
  edShenaseMeli = new QLineEdit(pnlMain);
  edCodePosti = new QLineEdit(pnlMain);
  edCodeShobe = new QLineEdit(pnlMain);
  edEtebar = new QLineEdit(pnlMain);
  edComment = new QLineEdit(pnlMain);
  edComment->setMaxLength(255);
  mmoAddress = new QPlainTextEdit(pnlMain);
  mmoAddress->setMaximumHeight(60);
  form->addRow(QStringLiteral("گروه تفصیلی :"), edGroup);
  form->addRow(QStringLiteral("کد :"), edCode);
  form->addRow(QStringLiteral("نام مشتری:"), edName);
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
  if (Main_MethodsOBJ) {
    QString code, name;
    Main_MethodsOBJ->Get_DEF_TafsiliGroup(code, name, 1);
    edGroup->sCodeValue = code;
    edGroup->edValue->setText(name);
  }
  TDMMain& dm = m_factor->dm();
  TADOQuery q;
  dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 AS NextRecord FROM tbl_Second_Tafsili"),
                             dm.MainADOConnection);
  edCode->setText(q.FieldByName("NextRecord").AsString());
  edName->setFocus();
}

void TfrmNewMoshtaryInFactor::btnOKClick() {
  const QString name = edName->text().trimmed();
  if (name.isEmpty()) {
    MessageService::alarm(QStringLiteral("لطفا نام حساب را کامل وارد کنید."), ErrorMsg);
    edName->setFocus();
    return;
  }
  TDMMain& dm = m_factor->dm();
  auto text = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); };
  Money credit;
  QString c = edEtebar->text().trimmed();
  c.remove(QLatin1Char(','));
  if (!c.isEmpty() && !Money::tryParse(c, &credit)) {
    MessageService::alarm(QStringLiteral("سقف اعتبار معتبر نیست"), ErrorMsg);
    edEtebar->setFocus();
    return;
  }
  qint64 code = 0;
  try {
    TTransaction tr(dm.MainADOConnection);
    // the code is the largest + 1, taken so that two computers never share it
    dm.MainADOFun.ExecuteSQLCmd(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbl_Second_Tafsili'))"),
                                dm.MainADOConnection);
    TADOQuery q;
    dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT HesabName FROM VW_HCode WHERE RealName = :n LIMIT 1"),
                               dm.MainADOConnection, {{"n", name}});
    if (!q.IsEmpty()) {
      MessageService::alarm(QStringLiteral("این نام حساب تکراری است!"), ErrorMsg);
      edName->setFocus();
      return;
    }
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
         {"grp", edGroup->sCodeValue.trimmed().isEmpty() ? QVariant() : QVariant(edGroup->sCodeValue.toLongLong())},
         {"name", name},
         {"etebar", credit.toString()},
         {"mobile", text(edMobile->text())},
         {"tel", text(edTel->text())},
         {"meli", text(edCodeMeli->text())},
         {"shenase", text(edShenaseMeli->text())},
         {"posti", text(edCodePosti->text())},
         {"shobe", text(edCodeShobe->text())},
         {"address", text(mmoAddress->toPlainText())},
         {"comment", text(edComment->text())},
         {"ptype", cmboType->currentIndex() + 1}});
    tr.Commit();
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(e.message(), ErrorMsg);
    return;
  }
  sCode = QString::number(code);
  edCode->setText(sCode);
  if (Main_MethodsOBJ) Main_MethodsOBJ->Get_KolMoeenTaf1_From_Taf2Code(sCode, edGroup->sCodeValue, sK, sM, sT1);
  TfrmBaseDialog::btnOKClick();
}
