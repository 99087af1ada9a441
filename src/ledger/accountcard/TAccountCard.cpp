#include "TAccountCard.h"

TAccountCard::TAccountCard(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

TAccountCard::~TAccountCard() = default;

void TAccountCard::Show_AccountCard_ByParams(TAccountCardKind kind, const QString& year, const QString& K,
                                             const QString& M, const QString& T1, const QString& T2,
                                             const QString& cost, const QString& accountName,
                                             const QString& fromDate, const QString& toDate) {
  AccountCardKind = kind;
  sYear = year;
  sK = K;
  sM = M;
  sT1 = T1;
  sT2 = T2;
  sCost = cost;
  sHesabName = accountName;
  sStartDate = fromDate;
  sEndDate = toDate;
}
