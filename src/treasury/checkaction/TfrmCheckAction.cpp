/*
 * Builds and drives the dialog that gathers the dates, account, cost centre and description of one
 * check action. The rules it applies come from its owner: DateRefusal, AccountRefusal and
 * HesabName are function members, and RequiredKol is a plain value. While the user types a code,
 * CodeEdited refreshes the account name. OK runs the date tests, then the account tests if the
 * account is shown, and reaches the base class's OK only when none of them refuses. m_account ties
 * the parts together, since visibility, first focus and account testing follow it.
 */
#include "checkaction/TfrmCheckAction.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "controls/TextLengthGuard.h"
#include "date/TEditDate2.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "vouchers/TDocument.h"

TfrmCheckAction::TfrmCheckAction(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("TfrmCheckAction"));
  lblTitle = new QLabel(pnlMain);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setAlignment(Qt::AlignCenter);
  lblTitle->setFixedHeight(41);
  lblTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  Body()->addWidget(lblTitle);

  auto* g = new QGridLayout;
  edSanadDate = new TEditDate2(pnlMain);
  edSanadDate->setObjectName(QStringLiteral("edSanadDate"));
  edSanadNum = new QLineEdit(pnlMain);
  edSanadNum->setObjectName(QStringLiteral("edSanadNum"));
  edSanadNum->setReadOnly(true);
  edSanadNum->setFocusPolicy(Qt::NoFocus);
  FormControls::Row(g, 0, QStringLiteral("تاریخ سند حسابداری :"), edSanadDate);
  FormControls::Row(g, 0, QStringLiteral("سند حسابداری :"), edSanadNum, 2);
  edActionDate = new TEditDate2(pnlMain);
  edActionDate->setObjectName(QStringLiteral("edActionDate"));
  for (TEditDate2* e : {edSanadDate, edActionDate}) e->setMinimumHeight(30);
  // The caption starts empty, and its later text does double duty: btnOKClick strips the colon
  // from it and passes the rest to DateRefusal as the name of the box.
  lbDate = FormControls::Row(g, 1, QString(), edActionDate);
  lbDate->setObjectName(QStringLiteral("lbDate"));
  edHesabAction = new TTolvaneCoding(pnlMain);
  edHesabAction->setObjectName(QStringLiteral("edHesabAction"));
  lbHesab = FormControls::Row(g, 2, QString(), edHesabAction);
  lbHesab->setObjectName(QStringLiteral("lbHesab"));
  edHesbName = new QLineEdit(pnlMain);
  edHesbName->setObjectName(QStringLiteral("edHesbName"));
  edHesbName->setReadOnly(true);
  edHesbName->setFocusPolicy(Qt::NoFocus);
  lbHesabCaption = FormControls::Row(g, 3, QStringLiteral("نام حساب :"), edHesbName);
  lbHesabCaption->setObjectName(QStringLiteral("lbHesabCaption"));
  // Spans columns 1 to 3, so the name is as wide as both field columns of row 0 with the label
  // between them.
  g->addWidget(edHesbName, 3, 1, 1, 3);
  edCost = new TTolvanePNLValue(pnlMain);
  edCost->setObjectName(QStringLiteral("edCost"));
  FormControls::Row(g, 4, QStringLiteral("   مرکز هزینه :"), edCost);
  g->addWidget(edCost, 4, 1, 1, 3);
  edSanadComment = new QLineEdit(pnlMain);
  edSanadComment->setObjectName(QStringLiteral("edSanadComment"));
  // the description of the voucher the action posts
  TextLengthGuard::Install(edSanadComment, TDocument::kSanadCommentLength, QStringLiteral("شرح سند"));
  FormControls::Row(g, 5, QStringLiteral("شرح سند :"), edSanadComment);
  g->addWidget(edSanadComment, 5, 1, 1, 3);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  for (int r = 0; r <= 5; ++r) g->setRowMinimumHeight(r, 32);
  Body()->addLayout(g);
  Body()->addStretch(1);
  connect(edHesabAction, &TTolvaneCoding::CodeEdited, this, [this] { ShowAccountName(); });
  resize(760, 420);
}

// m_account has to change together with the widgets: FormShow and btnOKClick read the flag, not
// the visibility, so an account hidden any other way would still be tested.
void TfrmCheckAction::SetAccountShown(bool shown) {
  m_account = shown;
  for (QWidget* w : std::initializer_list<QWidget*>{lbHesab, edHesabAction, lbHesabCaption, edHesbName})
    w->setVisible(shown);
}

// Without a HesabName function the box keeps its text. Otherwise the lookup runs on each edit, so
// it also receives codes that are only partly typed.
void TfrmCheckAction::ShowAccountName() {
  if (!HesabName) return;
  edHesbName->setText(HesabName(edHesabAction->KolCode(), edHesabAction->MoeenCode(), edHesabAction->Taf1Code(),
                                edHesabAction->Taf2Code()));
}

void TfrmCheckAction::FormShow() {
  TfrmBaseDialog::FormShow();
  if (m_account) {
    // FirstFocus has to be a QLineEdit, because the result of the cast is used directly. Selecting
    // the text lets the first key typed replace a prefilled code.
    auto* part = qobject_cast<QLineEdit*>(FirstFocus ? FirstFocus : edHesabAction->edKolCode);
    part->setFocus();
    part->selectAll();
  } else {
    edActionDate->SetFocus();
  }
}

// Turns a refusal text into a yes or no. The cast is needed because a TEditDate2 takes the focus
// through its own SetFocus.
bool TfrmCheckAction::accept(const QString& why, QWidget* box) {
  if (why.isEmpty()) return true;
  MessageService::alarm(why, ErrorMsg);
  if (auto* date = qobject_cast<TEditDate2*>(box)) date->SetFocus();
  else box->setFocus();
  return false;
}

void TfrmCheckAction::btnOKClick() {
  // the box names as the server names them
  const QString actionBox = lbDate->text().remove(QLatin1Char(':')).trimmed();
  // The || stops at the first refusal, so one OK shows one message, the voucher date's before the
  // action date's. With no DateRefusal set, the dates are not tested.
  if (DateRefusal && (!accept(DateRefusal(QStringLiteral("تاریخ سند"), edSanadDate->GetDateValue()), edSanadDate) ||
                      !accept(DateRefusal(actionBox, edActionDate->GetDateValue()), edActionDate)))
    return;
  if (m_account) {
    const QString k = edHesabAction->KolCode(), m = edHesabAction->MoeenCode(), t1 = edHesabAction->Taf1Code(),
                  t2 = edHesabAction->Taf2Code();
    // The default is the reverse of the dates' one: with no AccountRefusal set, the account is
    // refused.
    const QString why = AccountRefusal ? AccountRefusal(k, m, t1, t2) : QStringLiteral("حساب معتبر نیست");
    if (!accept(why, edHesabAction->edKolCode)) return;
    // Compared as trimmed text, not as numbers: " 12" matches a required "12", but "012" does not.
    // The accept call here always gets a text, so it shows the message and answers false.
    if (!RequiredKol.isEmpty() && k.trimmed() != RequiredKol.trimmed() &&
        !accept(QStringLiteral("حساب اسناد در جریان وصول را انتخاب بفرمایید") + QLatin1Char('\n') +
                    QStringLiteral("(یکی از حساب های زیر ") + RequiredKolName + QLatin1Char(')'),
                edHesabAction->edKolCode))
      return;
  }
  TfrmBaseDialog::btnOKClick();
}
