#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The formula an element's values and relations stand for, as the element
// editor shows it: fixed amount + coefficient * numerator / denominator; for
// the insured's share and the income tax the rule the calculation applies
// instead (database/README.md, "Payroll monthly calculation"). Pure, so it
// can be checked without a window.

// One relation of the element: the related element or work-time item.
struct TFormulaRelation {
  QString ElementName;
  int Kind = 0;       // 1 benefit, 2 deduction, 3 work-time item
  QString Zarib;      // the relation's coefficient (work-time items)
  QString ZaribHogh;  // the related element's own coefficient
};

struct TFormulaInput {
  int Class = 1;        // 1 contract-fixed, 2 computed, 3 manual entry
  QString ElementName;
  QString Zarib;        // the coefficient box's value
  QString FixMoney;     // the fixed-amount box's value (unformatted)
  QString FixMoneyText; // the same as the box shows it
  int MakhrajType = 1;  // 1 fixed number, 2 days of the month
  QString Makhraj;      // the denominator box's value
  QList<TFormulaRelation> Relations;  // in the server's order
  // How the calculation works the element out: 0 by the formula above, 1 the
  // insured's share of insurance, 2 income tax. The rules use the lists below
  // (the server's FUN_PAR_BenefitElements), not the formula's fields.
  int CalcRule = 0;
  QStringList InsuredBenefits{};    // rule 1: the benefits insurance is taken of
  QStringList ProgressiveBenefits{};  // rule 2: taxable benefits taxed progressively
  QStringList FlatBenefits{};       // rule 2: taxable benefits taxed a flat 10 %
  QString InsuredShareName{};       // rule 2: the element of the insured's share
};

struct TFormulaText {
  bool NoFormula = false;  // manual entry: only the numerator's note, no fraction line
  bool OneLine = false;    // the whole rule in the numerator, no fraction line
  QString Numerator;
  QString Denominator;
  QString Coefficient;
  QString FixedAmount;
};

namespace ElementFormula {

inline const QString kNoFormula = QStringLiteral("بدون فرمول (ورود دستی در کارکرد)");
inline const QString kDaysOfMonth = QStringLiteral("روزهای ماه");
// The contract's values the rules use, named as the contract dialog names them.
inline const QString kContractInsuredPercent = QStringLiteral("درصد سهم بیمه شده حکم");
inline const QString kContractInsuranceOffTax = QStringLiteral("کسر بیمه از مالیات حکم");
// The year's progressive income-tax rates applied to an amount.
inline const QString kProgressiveTax = QStringLiteral("مالیات پلکانی");
// The insured's share is a percentage: its denominator is this fixed number,
// whatever the element's own denominator columns hold.
inline const QString kInsuredShareDenominator = QStringLiteral("100");

TFormulaText Make(const TFormulaInput& in);
// A decimal text taken as a whole number (the fraction dropped); 0 for a text
// that is not a number.
qint64 WholePart(const QString& number);
// A decimal text without the zeros after its point ("1.5000" -> "1.5", "2.0" -> "2").
QString Trimmed(const QString& number);

}  // namespace ElementFormula
