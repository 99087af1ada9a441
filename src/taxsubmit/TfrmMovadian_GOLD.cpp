/*
 * Takes three amounts of a gold row and a VAT percentage, and derives their sum and the wage tax.
 * Recalc does all the arithmetic: it runs when an input box finishes editing and once more on
 * confirmation. The percentage is locked until the context menu command opens it for a user with
 * the needed right.
 */
#include "TfrmMovadian_GOLD.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "forms/FormControls.h"
#include "forms/KeyboardNav.h"
#include "launcher/TMainClass.h"

namespace {

// The validator admits up to 20 digits, or with decimals a percentage such as 9 or 12.25. Empty
// text passes too, and Amount reads it as 0.
QLineEdit* amountBox(QWidget* parent, const char* name, bool decimals = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setLayoutDirection(Qt::LeftToRight);
  e->setAlignment(Qt::AlignCenter);
  e->setMinimumWidth(180);
  const QString re = decimals ? QStringLiteral("[0-9]{0,3}([.][0-9]{0,2})?") : QStringLiteral("[0-9]{0,20}");
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(re), e));
  return e;
}

}  // namespace

TfrmMovadian_GOLD::TfrmMovadian_GOLD(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovadian_GOLD"));
  setWindowTitle(QStringLiteral("اجرت و حق العمل طلا"));
  auto* grid = new QGridLayout;
  edOjrat = amountBox(pnlMain, "edOjrat");
  edSod = amountBox(pnlMain, "edSod");
  edAmalkary = amountBox(pnlMain, "edAmalkary");
  edSum = amountBox(pnlMain, "edSum");
  edSum->setReadOnly(true);
  edVAT = amountBox(pnlMain, "edVAT", true);
  edVAT->setReadOnly(true);
  edTaxOjrat = amountBox(pnlMain, "edTaxOjrat");
  edTaxOjrat->setReadOnly(true);
  FormControls::Row(grid, 0, QStringLiteral("اجرت :"), edOjrat);
  FormControls::Row(grid, 1, QStringLiteral("سود فروشنده :"), edSod);
  FormControls::Row(grid, 2, QStringLiteral("حق العملکاری :"), edAmalkary);
  FormControls::Row(grid, 3, QStringLiteral("جمع اجرت، سود و حق العملکاری :"), edSum);
  FormControls::Row(grid, 4, QStringLiteral("درصد ارزش افزوده اجرت :"), edVAT);
  FormControls::Row(grid, 5, QStringLiteral("مالیات اجرت :"), edTaxOjrat);
  Body()->addLayout(grid);
  for (QLineEdit* e : {edOjrat, edSod, edAmalkary, edVAT})
    connect(e, &QLineEdit::editingFinished, this, [this] { Recalc(); });
  // No shortcut is given, so the command is reached through the dialog's context menu. The right
  // is tested at each use, before the box is unlocked.
  actChangeVAT = KeyboardNav::addCommand(this, QStringLiteral("actChangeVAT"), QStringLiteral("تغییر ارزش افزوده اجرت"),
                                         {}, Qt::WindowShortcut, [this] {
                                           // the wage VAT is a tax setting of the company's
                                           if (!LauncherRights::Allowed(TMainClass::kTaxSetupRole)) return;
                                           edVAT->setReadOnly(false);
                                           edVAT->setFocus();
                                         });
  addAction(actChangeVAT);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // what is typed at once goes to the wage, not to the confirm button
  edOjrat->setFocus();
}

Money TfrmMovadian_GOLD::Amount(const QLineEdit* e) {
  Money m;
  return Money::tryParse(e->text().trimmed(), &m) ? m : Money();
}

// For a sum of 1234567 and 9.5 percent the exact result is 117283.865, and the tax is 117283: the
// fraction is dropped, not rounded.
Money TfrmMovadian_GOLD::WageTax(Money sum, Money vat) {
  // the product has at most four decimals, so the division is exact before the cut
  return Money::mulDiv(sum, vat, Money(100)).truncated();
}

void TfrmMovadian_GOLD::Recalc() {
  const Money sum = Amount(edOjrat) + Amount(edSod) + Amount(edAmalkary);
  edSum->setText(sum.toString());
  edTaxOjrat->setText(WageTax(sum, Amount(edVAT)).toString());
}

// Text set by code does not emit editingFinished, so the derived boxes are recalculated before the
// dialog is accepted.
void TfrmMovadian_GOLD::btnOKClick() {
  Recalc();
  TfrmBaseDialog::btnOKClick();
}
