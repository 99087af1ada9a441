/*
 * Collects the weight, currency, rate and value figures of one export row. The boxes are
 * independent: nothing is calculated from one to another, and the read-only rial value has to be
 * filled by the caller. The currency list and SelectCurrency share CurrencyCodes, so a position in
 * one is valid in the other.
 */
#include "TfrmMovadian_SADERAT.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "forms/FormControls.h"

namespace {

// Limits typing to 20 whole digits and the given number of decimals: with 3, 12.345 is taken and a
// fourth decimal is not. With 0 even the point is refused.
QLineEdit* numberBox(QWidget* parent, const char* name, int decimals) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setLayoutDirection(Qt::LeftToRight);
  e->setAlignment(Qt::AlignCenter);
  e->setMinimumWidth(180);
  const QString re = decimals > 0 ? QStringLiteral("[0-9]{0,20}([.][0-9]{0,%1})?").arg(decimals)
                                  : QStringLiteral("[0-9]{0,20}");
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(re), e));
  return e;
}

}  // namespace

// The literals are joined before the split, so each line but the last needs its closing space;
// without it TMT and ALL would become one entry.
const QStringList& TfrmMovadian_SADERAT::CurrencyCodes() {
  static const QStringList codes = QStringLiteral(
      "USD EUR AED GBP CNY TRY IQD RUB INR JPY CHF CAD AUD SAR KWD QAR OMR BHD AFN AMD AZN TMT "
      "ALL ANG AOA ARS AWG BAM BBD BDT BGN BIF BMD BND BOB BRL BSD BTN BWP BYN BZD CDF CLP COP "
      "CRC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB FJD FKP GEL GHS GIP GMD GNF GTQ GYD HKD HNL "
      "HTG HUF IDR ILS IRR ISK JMD JOD KES KGS KHR KMF KPW KRW KYD KZT LAK LBP LKR LRD LSL LYD "
      "MAD MDL MGA MKD MMK MNT MOP MRU MUR MVR MWK MXN MYR MZN NAD NGN NIO NOK NPR NZD PAB PEN "
      "PGK PHP PKR PLN PYG RON RSD RWF SBD SCR SDG SEK SGD SHP SLE SOS SRD SSP STN SVC SYP SZL "
      "THB TJS TND TOP TTD TWD TZS UAH UGX UYU UZS VES VND VUV WST XAF XCD XOF XPF YER ZAR ZMW ZWL")
      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return codes;
}

TfrmMovadian_SADERAT::TfrmMovadian_SADERAT(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovadian_SADERAT"));
  setWindowTitle(QStringLiteral("مشخصات ارزی هر ردیف"));
  auto* grid = new QGridLayout;
  edVazn = numberBox(pnlMain, "edVazn", 3);
  edArz = numberBox(pnlMain, "edArz", 2);
  cmbArzKind = FormControls::Combo(pnlMain, "cmbArzKind", CurrencyCodes());
  cmbArzKind->setLayoutDirection(Qt::LeftToRight);
  edArzRate = numberBox(pnlMain, "edArzRate", 0);
  edArzeshRiali = numberBox(pnlMain, "edArzeshRiali", 0);
  // Locked because this value comes from the row's amount after discount and is not the user's to
  // type.
  edArzeshRiali->setReadOnly(true);
  edArzeshArzi = numberBox(pnlMain, "edArzeshArzi", 2);
  FormControls::Row(grid, 0, QStringLiteral("وزن خالص :"), edVazn);
  FormControls::Row(grid, 1, QStringLiteral("میزان ارز :"), edArz);
  FormControls::Row(grid, 2, QStringLiteral("نوع ارز :"), cmbArzKind);
  FormControls::Row(grid, 3, QStringLiteral("نرخ ارز :"), edArzRate);
  FormControls::Row(grid, 4, QStringLiteral("ارزش ریالی :"), edArzeshRiali);
  FormControls::Row(grid, 5, QStringLiteral("ارزش ارزی :"), edArzeshArzi);
  Body()->addLayout(grid);
  // what is typed at once goes to the first box, not to the confirm button
  edVazn->setFocus();
}

// Case and outer spaces are ignored, so " eur " selects position 1. An empty or unknown code
// selects USD, and confirming would then return USD in place of the stored text.
void TfrmMovadian_SADERAT::SelectCurrency(const QString& code) {
  const int at = CurrencyCodes().indexOf(code.trimmed().toUpper());
  cmbArzKind->setCurrentIndex(at < 0 ? 0 : at);
}
