/*
 * Builds a dialog of ten captioned edit boxes with two kind check boxes below, and moves their
 * contents in and out as plain string lists. Position ties everything together: index 0 of a list,
 * edFd[0], lblFd[0] and the column F1 belong to one field. The captions start out generic and
 * change only when ReadLabels runs, either from the owner or after the settings button.
 */
#include "telephone/TfrmTelephoneFields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "forms/FormStyle.h"

TfrmTelephoneFields::TfrmTelephoneFields(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmTelephoneFields"));
  setWindowTitle(QStringLiteral("دفتر تلفن"));
  auto* head = new QWidget(pnlMain);
  auto* hl = new QHBoxLayout(head);
  pnlHeader = new QLabel(QStringLiteral("نام فیلدهای دفترتلفن"), head);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  hl->addWidget(pnlHeader, 1);
  btnSetting = new QPushButton(QStringLiteral("عنوان فیلدها"), head);
  btnSetting->setObjectName(QStringLiteral("btnSetting"));
  // A push button in a Qt dialog is auto-default, so Enter could press this one instead of the OK
  // button.
  btnSetting->setAutoDefault(false);
  hl->addWidget(btnSetting);
  Body()->addWidget(head);

  auto* fields = new QWidget(pnlMain);
  auto* g = new QGridLayout(fields);
  for (int i = 0; i < 10; ++i) {
    // Object names count from 1 and the arrays from 0, so edFd[0] is "edFd1". The temporary byte
    // array lives until the call ends, which keeps the name pointer valid.
    edFd[i] = LedgerUi::Edit(fields, QStringLiteral("edFd%1").arg(i + 1).toLatin1().constData(), Str, 250);
    lblFd[i] = LedgerUi::Row(g, i, QStringLiteral("فیلد %1").arg(i + 1), edFd[i]);
  }
  g->setColumnStretch(1, 1);
  Body()->addWidget(fields);

  pnlCheckBox = new QWidget(pnlMain);
  pnlCheckBox->setObjectName(QStringLiteral("pnlCheckBox"));
  auto* cl = new QHBoxLayout(pnlCheckBox);
  CheckBoxAccounts = new QCheckBox(QStringLiteral("نمایش مخاطب های حساب ها"), pnlCheckBox);
  CheckBoxContact = new QCheckBox(QStringLiteral("نمایش مخاطب های دفترتلفن"), pnlCheckBox);
  // Both kinds start ticked, in step with bFilterAccounts and bFilterContacts, which start true in
  // TTelephone.
  CheckBoxAccounts->setChecked(true);
  CheckBoxContact->setChecked(true);
  cl->addWidget(CheckBoxAccounts);
  cl->addWidget(CheckBoxContact);
  Body()->addWidget(pnlCheckBox);
  btnOK->setText(QStringLiteral("تایید (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));
  connect(btnSetting, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function would throw, so without a handler the click does nothing. The
    // titles are read again after the handler returns, because it may have changed them.
    if (!isVisible() || !OnSetting) return;
    OnSetting();
    ReadLabels();
  });
  // The height of 0 leaves the real height to the minimum size of the layout.
  resize(520, 0);
}

void TfrmTelephoneFields::ReadLabels(bool bGeneric) {
  if (bGeneric) {
    for (int i = 0; i < 10; ++i) lblFd[i]->setText(QStringLiteral("فیلد %1").arg(i + 1));
    return;
  }
  // Without a matching row all ten captions become blank, not generic.
  LedgerDb::Fill(ADOQueryLabels, QStringLiteral("SELECT F1, F2, F3, F4, F5, F6, F7, F8, F9, F10 FROM tbl_Labels "
                                                "WHERE CType = :t"),
                 {{"t", QStringLiteral("T")}});
  for (int i = 0; i < 10; ++i)
    lblFd[i]->setText(ADOQueryLabels.IsEmpty() ? QString()
                                               : ADOQueryLabels.FieldByName(QStringLiteral("F%1").arg(i + 1)).AsString());
}

QStringList TfrmTelephoneFields::Values() const {
  // The result has ten items in field order, with empty boxes included, so an index can be used as
  // a field number less one.
  QStringList v;
  for (TEditBox* e : edFd) v << e->Value();
  return v;
}

void TfrmTelephoneFields::SetValues(const QStringList& values) {
  // value(i) gives an empty string past the end of the list: three values fill the first three
  // boxes and clear the other seven, and an empty list clears them all.
  for (int i = 0; i < 10; ++i) edFd[i]->SetValue(values.value(i));
}
