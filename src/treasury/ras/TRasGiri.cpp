/*
 * Works out the average due date of a set of checks, weighted by amount, as whole days from a base
 * date. lstChecks and lstCheckIndex hold checks and keys at equal positions and m_total follows
 * the amounts, so every change must keep the three in step. Ras_DayNum does the calculation, and
 * the date and text methods only present its result. CalcIntelligence uses nothing but its
 * arguments.
 */
#include "ras/TRasGiri.h"

#include "core/Exceptions.h"

namespace {

using i128 = __int128;

// Floor of a / b for b != 0, toward minus infinity (−2.3 gives −3).
i128 floorDiv(i128 a, i128 b) {
  i128 q = a / b;
  // Division in C++ cuts toward zero: -7 / 3 gives -2 with a remainder, and the differing signs
  // lower it to -3.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Turns 1403/01/15 into 14030115. Such numbers follow the calendar only if month and day have two
// digits each. Empty or non-numeric text throws.
qint64 dateNumber(const QString& date) {
  QString digits = date;
  digits.remove(QLatin1Char('/'));
  bool ok = false;
  const qint64 n = digits.trimmed().toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
  return n;
}

}  // namespace

TCheck::TCheck(qint64 iCheckIndex, Money cCheckMoney, QString sCheckSarResid, QString sCheckNumber)
    : iIndex(iCheckIndex),
      cMoney(cCheckMoney),
      sSarResid(std::move(sCheckSarResid)),
      sNumber(std::move(sCheckNumber)) {}

TRasGiri::TRasGiri(QObject* owner) : QObject(owner) { sBaseDate = m_date.GetTodayShamsiDate(); }

TRasGiri::~TRasGiri() = default;

// An unknown key throws; of two equal keys, the one added first is found.
int TRasGiri::positionOf(qint64 key) const {
  const int i = int(lstCheckIndex.indexOf(key));
  if (i < 0) throw EListError::outOfBounds(i);
  return i;
}

qint64 TRasGiri::AddCheck(qint64 iIndex, Money cMoney, const QString& sSarResid, const QString& sCheckNumber) {
  lstChecks.push_back(std::make_unique<TCheck>(iIndex, cMoney, sSarResid, sCheckNumber));
  lstCheckIndex.append(iIndex);
  m_total += cMoney;
  return iIndex;
}

// A zero amount or an empty text means "keep the old value", so neither can be stored through this
// method.
qint64 TRasGiri::EditCheck(qint64 iCheckIndex, Money cCheckMoney, const QString& sCheckSarResid,
                           const QString& sCheckNumber) {
  TCheck& c = *lstChecks[size_t(positionOf(iCheckIndex))];
  if (!cCheckMoney.isZero()) {
    m_total = m_total - c.cMoney + cCheckMoney;
    c.cMoney = cCheckMoney;
  }
  if (!sCheckSarResid.isEmpty()) c.sSarResid = sCheckSarResid;
  if (!sCheckNumber.isEmpty()) c.sNumber = sCheckNumber;
  return iCheckIndex;
}

qint64 TRasGiri::DeleteCheck(qint64 iCheckIndex) {
  const int i = positionOf(iCheckIndex);
  // The amount is taken off before the erase, which destroys the check.
  m_total -= lstChecks[size_t(i)]->cMoney;
  lstChecks.erase(lstChecks.begin() + i);
  lstCheckIndex.removeAt(i);
  return iCheckIndex;
}

TCheck& TRasGiri::GetCheck(qint64 iCheckIndex) const { return *lstChecks[size_t(positionOf(iCheckIndex))]; }

// The base date becomes empty here, not today's date as after construction.
void TRasGiri::Clear() {
  lstChecks.clear();
  lstCheckIndex.clear();
  sBaseDate.clear();
  m_total = Money();
}

bool TRasGiri::IsBiggerDate(const QString& sBigger, const QString& sSmaller) {
  return dateNumber(sBigger) >= dateNumber(sSmaller);
}

int TRasGiri::Ras_DayNum(const QString& sBaseDate) const {
  // Exact sums of days x amount (in ten-thousandths); the floor is taken once.
  i128 w = 0, m = 0;
  for (const auto& c : lstChecks) {
    qint64 d = m_date.DaysBetweenToShamsiDate(c->sSarResid, sBaseDate);
    // The sign is set here: a due date before the base counts negative, and an equal date passes
    // as not earlier.
    if (!IsBiggerDate(c->sSarResid, sBaseDate)) d = -d;
    w += i128(d) * c->cMoney.raw();
    m += c->cMoney.raw();
  }
  // Without checks, or with amounts adding up to zero, the result is 0. Otherwise 100 due in 10
  // days and 200 due in 5 give 2000 / 300, floored to 6.
  if (m == 0) return 0;
  return int(floorDiv(w, m));
}

QString TRasGiri::Ras_Date(const QString& sBaseDate, int iRasNum) const {
  // 0 stands for "calculate it"; any other number is used as given.
  const int n = iRasNum == 0 ? Ras_DayNum(sBaseDate) : iRasNum;
  return TDateCls::MoveShamsiDate(sBaseDate, n);
}

QString TRasGiri::RasSentence(int n) {
  // Years count 365 days and months 30, so 400 becomes 1 year, 1 month and 5 days. For negative n
  // all parts are negative or zero; abs drops the sign and the wording carries it.
  const int y = n / 365, r = n % 365, m = r / 30, d = r % 30;
  const QString p = n >= 0 ? QStringLiteral("روز (معادل با ") : QStringLiteral(" روز قبل ( معادل با ");
  const QString s = n >= 0 ? QStringLiteral(" روز است.)") : QStringLiteral(" روز قبل است.)");
  const auto abs = [](int v) { return QString::number(v < 0 ? -qint64(v) : qint64(v)); };
  QString text;
  if (y != 0) text = abs(y) + QStringLiteral(" سال و ") + abs(m) + QStringLiteral("ماه و ");
  else if (m != 0) text = abs(m) + QStringLiteral("ماه و ");
  return text + abs(d) + p + abs(n) + s;
}

QString TRasGiri::Ras_Text(const QString& sBaseDate, int iRasNum) const {
  return RasSentence(iRasNum == 0 ? Ras_DayNum(sBaseDate) : iRasNum);
}

void TRasGiri::Ras_All(const QString& sBaseDate, QString& DayNum, QString& RasText, QString& RasDate) const {
  const int n = Ras_DayNum(sBaseDate);
  DayNum = QString::number(n);
  RasText = RasSentence(n);
  RasDate = TDateCls::MoveShamsiDate(sBaseDate, n);
}

int TRasGiri::CalcIntelligence(const QString&, Money _cTotalMoney, int iNumberChk, int iRasNumber,
                               Money& cEachCheck) {
  cEachCheck = _cTotalMoney / qint64(iNumberChk);
  // S = sum of i x cEachCheck for i = 1..N = cEachCheck x N(N+1)/2, exactly
  const i128 n = iNumberChk;
  // Gives the interval between equal checks. A total of 1200 in 3 checks with an average of 60
  // days: each is 400, s is 400 x 6 = 2400, and 1200 x 60 / 2400 = 30, so days 30, 60 and 90.
  const i128 s = i128(cEachCheck.raw()) * (n * (n + 1) / 2);
  if (s == 0) throw EZeroDivide();
  return int(floorDiv(i128(_cTotalMoney.raw()) * iRasNumber, s));
}
