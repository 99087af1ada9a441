#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class TDMMain;

enum TAccountCardKind { accSimple = 0, accShenavar, accCheck };
enum TReportSORTKind { srtDate = 0, srtSanad };

// Controller of the account card: the voucher lines of one account between two
// dates with a running balance, totals and ticks. Each call opens one more
// modeless card window owned by this object; callers never free it themselves.
class TAccountCard : public QObject {
  Q_OBJECT
 public:
  explicit TAccountCard(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TAccountCard() override;

  // Opens the card of an account without the filter dialog. cost: "0" for all
  // cost centres; dates "YYYY/MM/DD". Nothing happens without the view right.
  void Show_AccountCard_ByParams(TAccountCardKind kind, const QString& year, const QString& K, const QString& M,
                                 const QString& T1, const QString& T2, const QString& cost,
                                 const QString& accountName, const QString& fromDate, const QString& toDate);

  QString sYear, sK, sM, sT1, sT2, sCost, sStartDate, sEndDate, sHesabName;
  TAccountCardKind AccountCardKind = accSimple;
  TReportSORTKind SortReport = srtDate;

 private:
  TDMMain* m_dm = nullptr;
};
