/*
 * Adds the deposit number box to the rows of the shared money line dialog and takes the fee row
 * out of use. It leans on the base constructor having run, since that creates m_numberRow with its
 * layout, edkarmozd and lbKarmozd.
 */
#include "payment/TfrmPayCashDaryaft.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TextLengthGuard.h"

TfrmPayCashDaryaft::TfrmPayCashDaryaft(TPayKind kind, QWidget* parent) : TfrmPayMoneyLine(kind, trCASH, parent) {
  setWindowTitle(kind == pkDaryaft ? QStringLiteral("دریافت نقدی") : QStringLiteral("پرداخت نقدی"));
  lbTitle->setText(windowTitle());
  edFish = new QLineEdit(m_numberRow);
  edFish->setObjectName(QStringLiteral("edFish"));
  TextLengthGuard::Install(edFish, 17, QStringLiteral("شماره فیش"));
  m_numberRow->layout()->addWidget(edFish);
  // a cash line has no fee: its row is not shown at all
  edkarmozd->setEnabled(false);
  edkarmozd->setVisible(false);
  lbKarmozd->setVisible(false);
  setTabOrder(edMoney, edCustomer->edKolCode);
}
