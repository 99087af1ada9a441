/*
 * Lays out the check dialog for both kinds and judges its input on OK. The kind picks the titles,
 * the colour, some labels and which bank editors show. The constructor ties the amount to its
 * words and the three coding boxes to their name boxes. Lookups go through std::function hooks,
 * each tested before it is called, so an unset one is passed over. The names that showName writes
 * count again in btnOKClick, which reads them to decide whether an account was given. It stops at
 * the first refusal and calls the base handler only when none is left.
 */
#include "payment/TfrmPayCheckDaryaft.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

#include "common/TreasuryInput.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "date/TEditDate2.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "payment/PaymentText.h"

namespace {
// A box the program fills: it can be neither typed in nor reached by Tab or a click. The parent
// owns it, so nobody deletes it by hand.
QLineEdit* nameBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}
TTolvaneCoding* coding(QWidget* parent, const char* name) {
  auto* c = new TTolvaneCoding(parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}
}  // namespace

TfrmPayCheckDaryaft::TfrmPayCheckDaryaft(TPayKind kind, QWidget* parent) : TfrmBaseDialog(parent), m_kind(kind) {
  const bool issued = kind == pkPardakht;
  setWindowTitle(issued ? QStringLiteral("چک پرداختی") : QStringLiteral("چک دریافتی"));
  btnOK->setText(QStringLiteral("ثبت چک (F2)"));
  lbTitle = new QLabel(windowTitle(), pnlMain);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  lbTitle->setAlignment(Qt::AlignCenter);
  lbTitle->setFixedHeight(41);
  lbTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setBackground(lbTitle, issued ? QColor(0x80, 0x00, 0x00) : QColor(0x2E, 0x7D, 0x32));
  FormStyle::setTextColor(lbTitle, QColor(Qt::white));
  Body()->addWidget(lbTitle);

  auto* g = new QGridLayout;
  edCheckNum = new QLineEdit(pnlMain);
  edCheckNum->setObjectName(QStringLiteral("edCheckNum"));
  // the texts stop at what the check's columns hold, said in the save's words
  TextLengthGuard::Install(edCheckNum, 100, QStringLiteral("شماره چک"));
  edSayad = new TSayadEdit(pnlMain);
  edSayad->setObjectName(QStringLiteral("edSayad"));
  edMonay = FormControls::Edit(pnlMain, "edMonay", IntKama, 17);
  lbHorof = new QLabel(pnlMain);
  lbHorof->setObjectName(QStringLiteral("lbHorof"));
  lbHorof->setWordWrap(true);
  edDate = new TEditDate2(pnlMain);
  edDate->setObjectName(QStringLiteral("edDate"));
  edHesab_Number = new QLineEdit(pnlMain);
  edHesab_Number->setObjectName(QStringLiteral("edHesab_Number"));
  TextLengthGuard::Install(edHesab_Number, 50, QStringLiteral("شماره حساب چک"));
  edBankName = new QLineEdit(pnlMain);
  edBankName->setObjectName(QStringLiteral("edBankName"));
  TextLengthGuard::Install(edBankName, 255, QStringLiteral("بانک چک"));
  edBankCode = coding(pnlMain, "edBankCode");
  edBankCodeName = nameBox(pnlMain, "edBankCodeName");
  edHesabCode = coding(pnlMain, "edHesabCode");
  edHesbName = nameBox(pnlMain, "edHesbName");
  edTarafCode = coding(pnlMain, "edTarafCode");
  edTarafName = nameBox(pnlMain, "edTarafName");
  edComment = new QLineEdit(pnlMain);
  edComment->setObjectName(QStringLiteral("edComment"));
  TextLengthGuard::Install(edComment, 255, QStringLiteral("شرح چک"));
  edCodeMeli = nameBox(pnlMain, "edCodeMeli");

  // The counter gives each row its place, so a row can be added or moved without renumbering those
  // below it. Rows for both kinds are laid out here, and the ones the kind does not use are hidden
  // afterwards.
  int r = 0;
  FormControls::Row(g, r++, QStringLiteral("شماره چک :"), edCheckNum);
  FormControls::Row(g, r++, QStringLiteral("شماره صیادی :"), edSayad);
  FormControls::Row(g, r++, QStringLiteral("مبلغ به عدد :"), edMonay);
  FormControls::Row(g, r++, QStringLiteral("مبلغ به حروف :"), lbHorof);
  FormControls::Row(g, r++, QStringLiteral("تاریخ سررسید :"), edDate);
  FormControls::Row(g, r++, QStringLiteral("شماره حساب :"), edHesab_Number);
  QLabel* lbBankName = FormControls::Row(g, r++, QStringLiteral("بانک شعبه/شهر :"), edBankName);
  QLabel* lbBankCode = FormControls::Row(g, r++, QStringLiteral("بانک :"), edBankCode);
  QLabel* lbBankCodeName = FormControls::Row(g, r++, QStringLiteral("نام بانک :"), edBankCodeName);
  lbHesabCode = FormControls::Row(g, r++, issued ? QStringLiteral("در وجه :") : QStringLiteral("صاحب چک :"),
                                  edHesabCode);
  lbHesabCode->setObjectName(QStringLiteral("lbHesabCode"));
  lbAccount = FormControls::Row(g, r++, issued ? QStringLiteral("در وجه :") : QStringLiteral("صاحب چک :"), edHesbName);
  lbAccount->setObjectName(QStringLiteral("lbAccount"));
  FormControls::Row(g, r++, QStringLiteral("شماره/شناسه ملی :"), edCodeMeli);
  Label12 = FormControls::Row(g, r++, QStringLiteral("طرف حساب :"), edTarafCode);
  Label12->setObjectName(QStringLiteral("Label12"));
  FormControls::Row(g, r++, QStringLiteral("نام طرف حساب :"), edTarafName);
  FormControls::Row(g, r++, QStringLiteral("شرح چک :"), edComment);
  g->setColumnStretch(1, 1);
  Body()->addLayout(g);
  Body()->addStretch(1);
  resize(620, 640);

  // received checks name their bank as text, issued ones the company's bank account
  edBankName->setVisible(!issued);
  // Box and label are hidden together, or the label would stand alone in its row.
  lbBankName->setVisible(!issued);
  // The list's type is spelled out because the pointers are of different classes, and a bare
  // braced list could not settle on one element type.
  for (QWidget* w : std::initializer_list<QWidget*>{edBankCode, lbBankCode, edBankCodeName, lbBankCodeName})
    w->setVisible(issued);

  // after the box has taken its new value: set from a stored check as well as typed
  connect(edMonay, &TEditBox::OnRealChange, this, [this] {
    // An amount that cannot be put into words leaves the label empty instead of showing the words
    // of the amount before it. Catching here also keeps the Exception from leaving the slot and
    // passing through Qt's signal code.
    try {
      const QString v = edMonay->Value().trimmed();
      lbHorof->setText(v.isEmpty() ? QString() : TGUI::ConvertAdadToHoroof(v));
    } catch (const Exception&) {
      lbHorof->clear();
    }
  });
  // Joins a coding box to its name box. The inner lambdas copy c, name and bank because those
  // parameters are gone by the time a signal arrives; capturing them by reference would leave the
  // slots with dangling references.
  auto wire = [this](TTolvaneCoding* c, QLineEdit* name, bool bank) {
    connect(c, &TTolvaneCoding::OnClickSearchBtn, this, [this, c, name, bank] {
      // A search that was cancelled, or has no hook, leaves the names as they were. After a pick
      // the hook has already written the codes, so showName can read them back from the box.
      if (!SearchHesab || !SearchHesab(c)) return;
      showName(c, name);
      // A bank picked by search also fills the free text box, which is hidden on an issued check.
      if (bank) edBankName->setText(name->text());
    });
    connect(c, &TTolvaneCoding::CodeEdited, this, [this, c, name] { showName(c, name); });
  };
  wire(edBankCode, edBankCodeName, true);
  wire(edHesabCode, edHesbName, false);
  wire(edTarafCode, edTarafName, false);
}

// Runs after a pick and after a typed code, so that the name follows the code. Without the
// HesabName hook the name box keeps its text.
void TfrmPayCheckDaryaft::showName(TTolvaneCoding* c, QLineEdit* name) {
  if (HesabName) name->setText(HesabName(c->KolCode(), c->MoeenCode(), c->Taf1Code(), c->Taf2Code()));
}

// Only the code row goes: lbAccount and edHesbName stay, so the owner's name still has its place
// in the dialog.
void TfrmPayCheckDaryaft::HideOwner() {
  edHesabCode->setVisible(false);
  lbHesabCode->setVisible(false);
}

QString TfrmPayCheckDaryaft::refusal(TTolvaneCoding* c, QLineEdit* name) const {
  // Four zeros are how an empty coding box reads. They give no reason here, which leaves the
  // caller to say its own message: with 0, 0, 0, 0 and a blank name, btnOKClick asks for the
  // counter account or the bank instead of calling the code invalid.
  if (c->KolCode() == QLatin1String("0") && c->MoeenCode() == QLatin1String("0") &&
      c->Taf1Code() == QLatin1String("0") && c->Taf2Code() == QLatin1String("0"))
    return QString();
  // The hook's answer is final when it is set; the name is looked at only without it.
  if (AccountRefusal) return AccountRefusal(c->KolCode(), c->MoeenCode(), c->Taf1Code(), c->Taf2Code());
  return name->text().trimmed().isEmpty() ? QStringLiteral("حساب معتبر نیست") : QString();
}

// The checks run in a fixed order: number, amount, due date, counter account, bank for an issued
// check, Sayad number, then duplicates of a new check. Each failure says one message, moves the
// focus to its box and returns, so the dialog stays open and later checks do not run.
void TfrmPayCheckDaryaft::btnOKClick() {
  const QString number = edCheckNum->text().trimmed();
  if (number.isEmpty()) {
    MessageService::alarm(QStringLiteral("شماره چک را وارد نمایید"), ErrorMsg);
    edCheckNum->setFocus();
    return;
  }
  const QString money = edMonay->Value().trimmed();
  if (money.isEmpty() || money == QLatin1String("0")) {
    MessageService::alarm(QStringLiteral("مبلغ چک را وارد نمایید"), ErrorMsg);
    edMonay->setFocus();
    return;
  }
  const QString badDue = TreasuryInput::SolarDate(QStringLiteral("تاریخ سررسید"), edDate->GetDateValue());
  if (!badDue.isEmpty()) {
    MessageService::alarm(badDue, ErrorMsg);
    edDate->SetFocus();
    return;
  }
  // an empty box gets the users' own words; a code that cannot take lines says why
  for (const auto& [box, name, empty] :
       {std::tuple{edTarafCode, edTarafName, QStringLiteral("طرف حساب را وارد نمایید")},
        std::tuple{edBankCode, edBankCodeName, QStringLiteral("بانک را وارد نمایید")}}) {
    // A received check has its bank as text and its code box is hidden, so asking for a code would
    // hold the user at a box that cannot be seen.
    if (box == edBankCode && !IsIssued()) continue;
    QString why = refusal(box, name);
    // Reached with no reason from the hook, so a blank name means either an empty code or one
    // whose name was not found; both get the "enter it" message.
    if (why.isEmpty() && name->text().trimmed().isEmpty()) why = empty;
    if (!why.isEmpty()) {
      MessageService::alarm(why, ErrorMsg);
      box->edKolCode->setFocus();
      return;
    }
  }
  // a Sayad number (or nothing): a stored one that is not says so here
  if (const QString why = PaymentText::SayadRefusal(edSayad->text().trimmed()); !why.isEmpty()) {
    MessageService::alarm(why, ErrorMsg);
    edSayad->setFocus();
    return;
  }
  // Only a new check is looked up. An edit skips both questions, so a check that keeps its number
  // is not reported as a duplicate of itself.
  if (Status == 0) {
    if (ExistsInDocument && ExistsInDocument(number)) {
      MessageService::alarm(QStringLiteral("در این رسید چکی با این شماره ثبت شده است"), ErrorMsg);
      edCheckNum->setFocus();
      return;
    }
    // A repeat within the document is refused outright above, while one in the register is only
    // asked about: a yes goes on to accept, and any other answer returns to the number box.
    if (ExistsInRegister && ExistsInRegister(number) &&
        !MessageService::alarm(QStringLiteral("چکی با این شماره در سیستم وجود دارد ادامه می دهید ؟"),
                               Question_Cancel)) {
      edCheckNum->setFocus();
      return;
    }
  }
  TfrmBaseDialog::btnOKClick();
}
