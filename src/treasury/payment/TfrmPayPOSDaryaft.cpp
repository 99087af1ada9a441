/*
 * Completes the shared money line dialog for card readers with a transaction number box and a way
 * to step through default banks. The two buttons and the two key commands all end in StepBank,
 * which asks the DefaultBank hook for an account and writes it with SetAccount. iSort holds the
 * current place between steps.
 */
#include "payment/TfrmPayPOSDaryaft.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "controls/TEditBox.h"
#include "controls/TextLengthGuard.h"
#include "forms/KeyboardNav.h"

TfrmPayPOSDaryaft::TfrmPayPOSDaryaft(TPayKind kind, QWidget* parent) : TfrmPayMoneyLine(kind, trPOS, parent) {
  setWindowTitle(kind == pkDaryaft ? QStringLiteral("دریافت با کارت خوان") : QStringLiteral("پرداخت با کارت خوان"));
  lbTitle->setText(windowTitle());
  edTarakonesh = new QLineEdit(m_numberRow);
  edTarakonesh->setObjectName(QStringLiteral("edTarakonesh"));
  TextLengthGuard::Install(edTarakonesh, 17, QStringLiteral("شماره تراکنش"));
  m_numberRow->layout()->addWidget(edTarakonesh);
  sp_NEXT = new QPushButton(QStringLiteral("بانک بعدی"), m_numberRow);
  sp_NEXT->setObjectName(QStringLiteral("sp_NEXT"));
  spPrior = new QPushButton(QStringLiteral("بانک قبل"), m_numberRow);
  spPrior->setObjectName(QStringLiteral("spPrior"));
  for (QPushButton* b : {sp_NEXT, spPrior}) {
    // Clicking a step button leaves the focus where the user was typing.
    b->setFocusPolicy(Qt::NoFocus);
    m_numberRow->layout()->addWidget(b);
  }
  // only a payment by card pays the bank a fee; a receipt's line shows no fee row
  edkarmozd->setEnabled(kind == pkPardakht);
  edkarmozd->setVisible(kind == pkPardakht);
  lbKarmozd->setVisible(kind == pkPardakht);
  // Page Up goes forward and Page Down back, matching the next and prior buttons.
  actNextBank = KeyboardNav::addCommand(this, QStringLiteral("actNextBank"), QStringLiteral("بانک بعدی"),
                                        {QKeySequence(Qt::Key_PageUp)}, Qt::WindowShortcut, [this] { StepBank(1); });
  actPriorBank = KeyboardNav::addCommand(this, QStringLiteral("actPriorBank"), QStringLiteral("بانک قبل"),
                                         {QKeySequence(Qt::Key_PageDown)}, Qt::WindowShortcut,
                                         [this] { StepBank(-1); });
  connect(sp_NEXT, &QPushButton::clicked, this, [this] { StepBank(1); });
  connect(spPrior, &QPushButton::clicked, this, [this] { StepBank(-1); });
}

void TfrmPayPOSDaryaft::StepBank(int step) {
  int pos = iSort + step;
  if (pos < 0) return;
  if (!DefaultBank) return;
  QString k, m, t1, t2, name;
  // The hook fills the five texts only for the caller to use on true; on false both the account
  // shown and iSort stay unchanged, so the next step starts from the same place.
  if (!DefaultBank(pos, k, m, t1, t2, name)) return;
  SetAccount(k, m, t1, t2, name);
  // Places wrap after 5: from 4 a forward step shows 5 and stores 0, so the next forward step asks
  // for 1.
  iSort = pos >= 5 ? 0 : pos;
}
