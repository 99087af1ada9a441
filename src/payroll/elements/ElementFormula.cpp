/*
 * Writes a payroll element's calculation rule as readable formula text, split into coefficient,
 * fixed amount, numerator and denominator; it computes no amounts. Make settles CalcRule 1 and 2
 * first, then Class 3, and builds only the remaining elements from their relations. WholePart
 * serves to choose whether a relation's factor is written, and Trimmed shortens the way it is
 * written. The functions work on their arguments alone and keep no state.
 */
#include "elements/ElementFormula.h"

#include <QStringList>

namespace ElementFormula {

// Cuts at the point without rounding: "12.75" gives 12 and ".5" gives 0. Empty, unreadable or too
// large text also gives 0, so callers cannot tell it from a real zero.
qint64 WholePart(const QString& number) {
  QString t = number.trimmed();
  const int dot = t.indexOf(QLatin1Char('.'));
  if (dot >= 0) t.truncate(dot);
  if (t == QLatin1String("-") || t.isEmpty()) return 0;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  return ok ? v : 0;
}

// "2.50" becomes "2.5" and "3.00" becomes "3". Text without a point returns early, or "100" would
// lose its zeros.
QString Trimmed(const QString& number) {
  QString t = number.trimmed();
  if (!t.contains(QLatin1Char('.'))) return t;
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

namespace {
QString sum(const QStringList& names) {
  return names.isEmpty() ? QStringLiteral("0") : names.join(QStringLiteral(" + "));
}
}  // namespace

TFormulaText Make(const TFormulaInput& in) {
  TFormulaText out;
  if (in.CalcRule == 1) {
    // the contract's percentage of the month's insured benefits
    out.Coefficient = QLatin1Char('(') + kContractInsuredPercent + QStringLiteral(") * ");
    out.Numerator = QLatin1Char('(') + sum(in.InsuredBenefits) + QLatin1Char(')');
    out.Denominator = kInsuredShareDenominator;
    return out;
  }
  if (in.CalcRule == 2) {
    // the year's rates on the taxable benefits less the part of the insured's
    // share the contract takes off, and a flat 10 % of the flat-rate ones
    out.OneLine = true;
    QString base = sum(in.ProgressiveBenefits);
    // With benefits A and B and share S the base reads "A + B - (...) * S"; the share stays inside
    // the progressive rate's brackets, the flat-rate term outside them.
    if (!in.InsuredShareName.isEmpty())
      base += QStringLiteral(" - (") + kContractInsuranceOffTax + QStringLiteral(") * ") + in.InsuredShareName;
    out.Numerator = kProgressiveTax + QLatin1Char('(') + base + QLatin1Char(')');
    if (!in.FlatBenefits.isEmpty())
      out.Numerator += QStringLiteral(" + 10 * (") + sum(in.FlatBenefits) + QStringLiteral(") / 100");
    return out;
  }
  if (in.Class == 3) {
    out.NoFormula = true;
    out.Numerator = kNoFormula;
    return out;
  }
  out.Denominator = in.MakhrajType == 2 ? kDaysOfMonth : in.Makhraj;

  QStringList amount;
  if (in.Class == 1) amount << in.ElementName;
  QStringList work;
  for (const TFormulaRelation& r : in.Relations) {
    if (r.Kind == 3) {
      const qint64 z = WholePart(r.Zarib);
      work << (z == 0 || z == 1 ? r.ElementName
                                : QLatin1Char('(') + Trimmed(r.Zarib) + QStringLiteral(")*") + r.ElementName);
    } else if ((r.Kind == 1 || r.Kind == 2) && in.Class == 2) {
      amount << (WholePart(r.ZaribHogh) <= 1
                     ? r.ElementName
                     : QLatin1Char('(') + Trimmed(r.ZaribHogh) + QStringLiteral(")*") + r.ElementName);
    }
  }
  auto wrap = [](const QStringList& parts) {
    const QString joined = parts.join(QStringLiteral(" + "));
    return joined.isEmpty() ? joined : QLatin1Char('(') + joined + QLatin1Char(')');
  };
  // Work items D and E, with factor 2 on E, and the amount A give "(D + (2)*E) * (A)".
  out.Numerator = wrap(work) + QStringLiteral(" * ") + wrap(amount);

  const QString zarib = in.Zarib.trimmed();
  if (!zarib.isEmpty() && zarib != QLatin1String("0") && zarib != QLatin1String("1"))
    out.Coefficient = QLatin1Char('(') + zarib + QStringLiteral(") * ");
  const QString fix = in.FixMoney.trimmed();
  // FixMoney decides whether a fixed amount appears at all; FixMoneyText only replaces the way it
  // is written.
  if (!fix.isEmpty() && fix != QLatin1String("0"))
    out.FixedAmount = QLatin1Char('(') + (in.FixMoneyText.isEmpty() ? fix : in.FixMoneyText) + QStringLiteral(") + ");
  return out;
}

}  // namespace ElementFormula
