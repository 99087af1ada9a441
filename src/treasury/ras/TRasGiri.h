#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "core/Money.h"
#include "date/TDateCls.h"

// One check of the ras engine: a key chosen by the caller, an amount, a due date
// ("YYYY/MM/DD") and an optional number. Not a check of the register.
class TCheck {
 public:
  TCheck(qint64 iCheckIndex, Money cCheckMoney, QString sCheckSarResid, QString sCheckNumber);

  qint64 iIndex;
  Money cMoney;
  QString sSarResid;
  QString sNumber;
};

// The average due date ("ras") of a set of checks: their amount-weighted mean
// distance from a base date, in days, as a date and as a Persian sentence; and
// the interval between equal checks that gives a wanted ras. Day counting and
// day moving both go through the calendar core, so a ras and its date agree in
// every year. Nothing is stored: callers rebuild the items from their rows.
class TRasGiri : public QObject {
  Q_OBJECT
 public:
  // Empty, with today's Solar date as the base date.
  explicit TRasGiri(QObject* owner = nullptr);
  ~TRasGiri() override;

  // Items in insertion order and their keys, position for position. A key is
  // found at its first occurrence.
  std::vector<std::unique_ptr<TCheck>> lstChecks;
  QList<qint64> lstCheckIndex;
  QString sBaseDate;

  // Appends an item; answers its key.
  qint64 AddCheck(qint64 iIndex, Money cMoney, const QString& sSarResid, const QString& sCheckNumber);
  // Changes the item with the key: the amount unless the new one is zero, the
  // date and the number unless the new ones are empty. Answers the key.
  // EListError when no item has the key (also DeleteCheck and GetCheck).
  qint64 EditCheck(qint64 iCheckIndex, Money cCheckMoney, const QString& sCheckSarResid,
                   const QString& sCheckNumber);
  qint64 DeleteCheck(qint64 iCheckIndex);
  TCheck& GetCheck(qint64 iCheckIndex) const;
  int Count() const { return int(lstChecks.size()); }
  Money SumTotal() const { return m_total; }
  // Empties the engine and clears the base date.
  void Clear();

  // True when the first date, read as a number without its "/", is not before
  // the second. EConvertError for a text that is no such number.
  static bool IsBiggerDate(const QString& sBigger, const QString& sSmaller);

  // The ras in days from the base date: Floor(sum of days x amount / sum of
  // amounts), days negative for due dates before the base; 0 without amounts.
  int Ras_DayNum(const QString& sBaseDate) const;
  // The base date moved by iRasNum days (the ras itself when iRasNum is 0).
  QString Ras_Date(const QString& sBaseDate, int iRasNum) const;
  // The sentence of iRasNum days (of the ras itself when iRasNum is 0), e.g.
  // "1 سال و 1ماه و 5روز (معادل با 400 روز است.)".
  QString Ras_Text(const QString& sBaseDate, int iRasNum) const;
  // The ras computed once: its days as text, its sentence and its date.
  void Ras_All(const QString& sBaseDate, QString& DayNum, QString& RasText, QString& RasDate) const;
  // The sentence of a number of days, without the engine.
  static QString RasSentence(int iDays);

  // The interval k in days such that N checks of cEachCheck = T / N (four
  // decimals, halves to even) due k, 2k, ... Nk days after a base date have a
  // ras of about R: Floor(T x R / (sum of i x cEachCheck)). The base date takes
  // no part. EZeroDivide when N or T is 0.
  static int CalcIntelligence(const QString& _sBaseDate, Money _cTotalMoney, int iNumberChk, int iRasNumber,
                              Money& cEachCheck);

 private:
  int positionOf(qint64 key) const;
  Money m_total;
  mutable TDateCls m_date;
};
