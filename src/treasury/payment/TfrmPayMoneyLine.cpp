/*
 * Builds the rows that the cash and card dialogs share and runs their common OK checks. The kind
 * and the transaction type choose labels and colours, while the title text and the number box are
 * left for the derived constructors to fill in. Accounts, names and descriptions come from the
 * controller's hooks, which are tested at the moment of use, so they can be set after
 * construction. An account reaches the boxes in two ways: SetAccount writes codes and name
 * together, and a typed code has its name looked up by ShowAccountName.
 */
#include "payment/TfrmPayMoneyLine.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TextLengthGuard.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"

TfrmPayMoneyLine::TfrmPayMoneyLine(TPayKind kind, TTaransacation tran, QWidget* parent)
    : TfrmBaseDialog(parent), m_kind(kind) {
  const bool receipt = kind == pkDaryaft;
  lbTitle = new QLabel(pnlMain);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  lbTitle->setAlignment(Qt::AlignCenter);
  lbTitle->setFixedHeight(41);
  lbTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setBackground(lbTitle, receipt ? QColor(0x2E, 0x7D, 0x32) : QColor(0x80, 0x00, 0x00));
  FormStyle::setTextColor(lbTitle, QColor(Qt::white));
  Body()->addWidget(lbTitle);

  auto* grid = new QGridLayout;
  edMoney = FormControls::Edit(pnlMain, "edMoney", IntKama, 17);
  edMoney->setMinimumWidth(220);
  edCustomer = new TTolvaneCoding(pnlMain);
  edCustomer->setObjectName(QStringLiteral("edCustomer"));
  edHesbName = new QLineEdit(pnlMain);
  edHesbName->setObjectName(QStringLiteral("edHesbName"));
  edHesbName->setReadOnly(true);
  edHesbName->setFocusPolicy(Qt::NoFocus);
  edkarmozd = FormControls::Edit(pnlMain, "edkarmozd", IntKama, 17);
  edComment = new QLineEdit(pnlMain);
  edComment->setObjectName(QStringLiteral("edComment"));
  TextLengthGuard::Install(edComment, 255, QStringLiteral("توضیحات"));
  btnComment = new QPushButton(QStringLiteral("..."), pnlMain);
  btnComment->setObjectName(QStringLiteral("btnComment"));
  btnComment->setFixedWidth(36);
  btnComment->setFocusPolicy(Qt::NoFocus);
  // The description and its picker button share one grid cell through this wrapper; the box takes
  // the spare width.
  auto* commentRow = new QWidget(pnlMain);
  auto* cl = new QHBoxLayout(commentRow);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->addWidget(edComment, 1);
  cl->addWidget(btnComment);

  const bool pos = tran == trPOS;
  FormControls::Row(grid, 0, pos ? QStringLiteral("مبلغ کارت خوان :") : QStringLiteral("مبلغ نقدی :"), edMoney);
  lbCoding = FormControls::Row(grid, 1,
                               pos ? (receipt ? QStringLiteral("واریز به بانک :") : QStringLiteral("واریز از بانک :"))
                                   : (receipt ? QStringLiteral("واریز به :") : QStringLiteral("واریز از :")),
                               edCustomer);
  lbCoding->setObjectName(QStringLiteral("lbCoding"));
  FormControls::Row(grid, 2, pos ? QStringLiteral("نام حساب بانک :") : QStringLiteral("نام حساب :"), edHesbName);
  // Left empty here: each derived constructor adds its own number box to this row's layout, so the
  // layout must exist before this constructor ends. NumberBox() is pure virtual and must not be
  // called from here.
  m_numberRow = new QWidget(pnlMain);
  grid->addWidget(m_numberRow, 3, 1);
  m_numberRow->setLayout(new QHBoxLayout);
  m_numberRow->layout()->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(pos ? QStringLiteral("شماره تراکنش :") : QStringLiteral("شماره فیش :"), pnlMain), 3, 0);
  lbKarmozd = FormControls::Row(grid, 4, QStringLiteral("کارمزد :"), edkarmozd);
  FormControls::Row(grid, 5, receipt || !pos ? QStringLiteral("توضیحات :") : QStringLiteral("توضیحات :"), commentRow);
  grid->setColumnStretch(1, 1);
  Body()->addLayout(grid);
  Body()->addStretch(1);
  resize(560, 380);

  // Sends the box's events through eventFilter, which is how its gaining focus is noticed without
  // a class of its own.
  edComment->installEventFilter(this);
  connect(edCustomer, &TTolvaneCoding::OnClickSearchBtn, this, [this] {
    // The result is not needed: a successful search has already written the account itself.
    if (SearchHesab) SearchHesab();
  });
  connect(edCustomer, &TTolvaneCoding::CodeEdited, this, [this] { ShowAccountName(); });
  connect(btnComment, &QPushButton::clicked, this, [this] {
    if (PickComment) PickComment();
  });
}

// Takes the name from the caller and does no lookup, so code and name must belong to the same
// account.
void TfrmPayMoneyLine::SetAccount(const QString& k, const QString& m, const QString& t1, const QString& t2,
                                  const QString& name) {
  edCustomer->SetKolCode(k);
  edCustomer->SetMoeenCode(m);
  edCustomer->SetTaf1Code(t1);
  edCustomer->SetTaf2Code(t2);
  edHesbName->setText(name);
}

// Without the hook the old name stays.
void TfrmPayMoneyLine::ShowAccountName() {
  if (HesabName)
    edHesbName->setText(
        HesabName(edCustomer->KolCode(), edCustomer->MoeenCode(), edCustomer->Taf1Code(), edCustomer->Taf2Code()));
}

bool TfrmPayMoneyLine::eventFilter(QObject* o, QEvent* e) {
  // An event filter runs before the box handles the event, so the default description is in place
  // when the box takes the focus. The event then goes to the base filter, whose answer decides
  // whether it travels on to the box.
  if (o == edComment && e->type() == QEvent::FocusIn && DefaultComment) edComment->setText(DefaultComment());
  return TfrmBaseDialog::eventFilter(o, e);
}

// Amount first, then account; the first refusal keeps the dialog open with the focus on its box.
// The fee, the number and the description are not checked here.
void TfrmPayMoneyLine::btnOKClick() {
  const QString money = edMoney->Value().trimmed();
  if (money.isEmpty() || money == QLatin1String("0")) {
    MessageService::alarm(QStringLiteral("مبلغ را وارد  نمایید"), ErrorMsg);
    edMoney->setFocus();
    return;
  }
  // An unset hook yields an empty reason, which counts as accepted.
  const QString why = AccountRefusal ? AccountRefusal(edCustomer->KolCode(), edCustomer->MoeenCode(),
                                                      edCustomer->Taf1Code(), edCustomer->Taf2Code())
                                     : QString();
  if (!why.isEmpty()) {
    MessageService::alarm(why, ErrorMsg);
    edCustomer->edKolCode->setFocus();
    return;
  }
  TfrmBaseDialog::btnOKClick();
}
