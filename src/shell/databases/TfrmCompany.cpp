/*
 * Shows the single company row of tbl_Company in a dialog and writes it back, and makes sure a
 * company has a name before work goes on. Reading, saving and the name check all take the row with
 * the lowest ID, so they agree on which one is the company. FormShow fills the boxes from that
 * row. btnOKClick checks the name, saves through RefusalMessage and closes only when both succeed.
 * NameUnnamedCompany runs the same dialog, but only while the stored name is empty.
 */
#include "databases/TfrmCompany.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "databases/TfrmNEWCompamyDB.h"
#include "gui/RefusalMessage.h"

TfrmCompany::TfrmCompany(QWidget* parent, TDMMain* dm) : TfrmBaseDialog(parent), m_dm(dm) {
  setObjectName(QStringLiteral("frmCompany"));
  setWindowTitle(QStringLiteral("مشخصات شرکت یا فروشگاه"));
  auto* form = new QFormLayout;
  // Rows appear in the order of the calls, so cmboType, added between two boxes, stands second.
  // The length limit stops typing at the caption's own maximum: 50 characters, or 500 for the
  // address.
  auto box = [&](const char* name, const QString& caption, int maxLength) {
    auto* e = new TEditBox(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMaxLength(maxLength);
    e->setMinimumWidth(360);
    form->addRow(caption, e);
    return e;
  };
  edCompany = box("edCompany", QStringLiteral("نام شرکت یا فروشگاه :"), 50);
  cmboType = new QComboBox(pnlMain);
  cmboType->setObjectName(QStringLiteral("cmboType"));
  cmboType->addItems(PersonTypes());
  cmboType->setCurrentIndex(0);
  form->addRow(QStringLiteral("نوع شخص :"), cmboType);
  edShanseMeli = box("edShanseMeli", QStringLiteral("شناسه ملی یا کد اقتصادی :"), 50);
  edCodemeli = box("edCodemeli", QStringLiteral("کدملی :"), 50);
  edOstan = box("edOstan", QStringLiteral("استان :"), 50);
  edSahhr = box("edSahhr", QStringLiteral("شهر :"), 50);
  edCodePosti = box("edCodePosti", QStringLiteral("کد پستی :"), 50);
  edTel = box("edTel", QStringLiteral("تلفن :"), 50);
  edMobile = box("edMobile", QStringLiteral("موبایل :"), 50);
  edAddress = box("edAddress", QStringLiteral("آدرس :"), 500);  // the column's width
  Body()->addLayout(form);
}

// The texts themselves are stored in PersonType, and LoadCompany finds the index by comparing
// them: a stored "حقوقی" selects index 1. Changing a text here would leave rows saved with the old
// one without a selection.
QStringList TfrmCompany::PersonTypes() {
  return {QStringLiteral("حقیقی"), QStringLiteral("حقوقی"), QStringLiteral("مشارکت مدنی"),
          QStringLiteral("اتباع خارجی")};
}

TDMMain& TfrmCompany::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

void TfrmCompany::FormShow() {
  TfrmBaseDialog::FormShow();
  LoadCompany();
  edCompany->setFocus();
}

// Answers an empty text both for a table without a row and for a name of blanks only, so
// NameUnnamedCompany treats the two alike.
QString TfrmCompany::StoredName(TDMMain& dm) {
  TADOQuery q;
  dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT CompanyName FROM tbl_Company ORDER BY ID LIMIT 1"),
                             dm.MainADOConnection);
  return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CompanyName")).AsString().trimmed();
}

bool TfrmCompany::NameUnnamedCompany(QWidget* splash, TDMMain* dm) {
  TDMMain* d = dm ? dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  if (!StoredName(*d).isEmpty()) return true;
  if (splash) splash->close();
  // The dialog gets the data module already resolved here, so it edits the same database whose
  // name was just found empty.
  TfrmCompany dialog(nullptr, d);
  dialog.exec();
  return dialog.bResult;
}

void TfrmCompany::LoadCompany() {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT * FROM tbl_Company ORDER BY ID LIMIT 1"),
                               dm().MainADOConnection);
  // Without a row every box is set to an empty text, which also clears what an earlier load left
  // in it.
  auto text = [&](const char* field) { return q.IsEmpty() ? QString() : q.FieldByName(QString::fromLatin1(field)).AsString(); };
  edCompany->SetValue(text("CompanyName"));
  edAddress->SetValue(text("Adderss"));
  edTel->SetValue(text("Tel"));
  edCodePosti->SetValue(text("CodePosti"));
  edShanseMeli->SetValue(text("ShenaseMeli"));
  edCodemeli->SetValue(text("CodeMeli"));
  edOstan->SetValue(text("Ostan"));
  edSahhr->SetValue(text("Shahr"));
  edMobile->SetValue(text("Mobile"));
  // A stored type that is none of the four selects nothing.
  cmboType->setCurrentIndex(q.IsEmpty() ? 0 : PersonTypes().indexOf(text("PersonType")));
}

void TfrmCompany::SaveCompany() {
  // The lock, the write and the commit must share this one connection, because a row lock belongs
  // to the transaction that took it.
  TADOConnection& conn = dm().MainADOConnection;
  TTransaction tr(conn);
  TADOQuery q;
  // FOR UPDATE holds the existing row until the transaction ends, so a second computer saving at
  // the same time waits here instead of writing in between. An empty result chooses the insert
  // below.
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT ID FROM tbl_Company ORDER BY ID LIMIT 1 FOR UPDATE"), conn);
  // Only the name is trimmed; the other texts are stored as typed. With no type selected (index
  // -1) an empty text is written as the type.
  SqlParams p{{QStringLiteral("name"), edCompany->text().trimmed()},
              {QStringLiteral("type"), cmboType->currentIndex() >= 0 ? cmboType->currentText() : QString()},
              {QStringLiteral("address"), edAddress->text()},
              {QStringLiteral("mobile"), edMobile->text()},
              {QStringLiteral("tel"), edTel->text()},
              {QStringLiteral("ostan"), edOstan->text()},
              {QStringLiteral("shahr"), edSahhr->text()},
              {QStringLiteral("posti"), edCodePosti->text()},
              {QStringLiteral("meli"), edCodemeli->text()},
              {QStringLiteral("shenase"), edShanseMeli->text()}};
  if (q.IsEmpty()) {
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("INSERT INTO tbl_Company (CompanyName, PersonType, Adderss, Mobile, Tel, Ostan, Shahr, "
                       "CodePosti, CodeMeli, ShenaseMeli) VALUES (:name, :type, :address, :mobile, :tel, :ostan, "
                       ":shahr, :posti, :meli, :shenase)"),
        conn, p);
  } else {
    // The id joins the parameters only here, since the INSERT names no :id.
    p.add(QStringLiteral("id"), q.FieldByName(QStringLiteral("ID")).AsInteger());
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("UPDATE tbl_Company SET CompanyName = :name, PersonType = :type, Adderss = :address, "
                       "Mobile = :mobile, Tel = :tel, Ostan = :ostan, Shahr = :shahr, CodePosti = :posti, "
                       "CodeMeli = :meli, ShenaseMeli = :shenase WHERE ID = :id"),
        conn, p);
  }
  // Reached only when the statement above raised nothing; an exception leaves the method before
  // the commit.
  tr.Commit();
}

void TfrmCompany::btnOKClick() {
  // The name is checked before the database is touched, with the same rule and message as the
  // company list's name dialog.
  if (!TfrmNEWCompamyDB::NameAccepted(edCompany->text())) {
    edCompany->setFocus();
    return;
  }
  // a refusal keeps the dialog open with what was typed
  if (!RefusalMessage::Written(DbWork::Save, [this] { SaveCompany(); })) return;
  TfrmBaseDialog::btnOKClick();
}
