/*
 * Builds a filter dialog from a date range, an account coding box and a display-only name box, set
 * out as label and editor rows under a title. The code here creates and arranges the widgets and
 * picks the first focus. It sets no starting dates, connects no signal and puts nothing in
 * edHesbName, so whoever opens the dialog does that through the public fields.
 */
#include "payment/TfrmFilterPaymentList.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"

TfrmFilterPaymentList::TfrmFilterPaymentList(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // a filter: nothing typed here is stored
  setWindowTitle(QStringLiteral("فیلتر کردن لیست رسید ها"));
  pnlHeader = new QLabel(QStringLiteral("فیلتر کردن لیست رسید ها"), pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(41);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  Body()->addWidget(pnlHeader);
  auto* g = new QGridLayout;
  edSDate = new TEditDate2(pnlMain);
  edSDate->setObjectName(QStringLiteral("edSDate"));
  edEDate = new TEditDate2(pnlMain);
  edEDate->setObjectName(QStringLiteral("edEDate"));
  edCustomer = new TTolvaneCoding(pnlMain);
  edCustomer->setObjectName(QStringLiteral("edCustomer"));
  edHesbName = new QLineEdit(pnlMain);
  edHesbName->setObjectName(QStringLiteral("edHesbName"));
  edHesbName->setReadOnly(true);
  // The name box is for display: with no focus policy, neither Tab nor a click stops on it.
  edHesbName->setFocusPolicy(Qt::NoFocus);
  FormControls::Row(g, 0, QStringLiteral("از تاریخ :"), edSDate);
  FormControls::Row(g, 1, QStringLiteral("تا تاریخ :"), edEDate);
  lbAccountCustomer = FormControls::Row(g, 2, QStringLiteral("دریافت از :"), edCustomer);
  lbAccountCustomer->setObjectName(QStringLiteral("lbAccountCustomer"));
  FormControls::Row(g, 3, QStringLiteral("نام حساب :"), edHesbName);
  g->setColumnStretch(1, 1);
  Body()->addLayout(g);
  Body()->addStretch(1);
  resize(560, 330);
}

void TfrmFilterPaymentList::FormShow() {
  TfrmBaseDialog::FormShow();
  // Asked for after the base's own show handling, so that this request for the focus comes last.
  btnOK->setFocus();
}
