#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "filter/TData.h"
#include "filter/TSQL.h"

class TADOQuery;
class TDMMain;
class TMainFilter;
class TfrmKarkardHesab;

// The account activity: a one-page summary of one account up to today (balance
// and side, credit ceiling and the credit that remains, profit, received checks
// by state, contact data), with the detailed turnover and the voucher-based
// drill-downs of the account. Callers create it, SetValues, ShowKarkard(false)
// and free it; the launcher shows it with the filter first.
class TKarkardHesab : public QObject {
  Q_OBJECT
 public:
  explicit TKarkardHesab(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TKarkardHesab() override;

  TSQL tsql80;
  QString FToDayDate;
  TData FData;
  TMainFilter* FFilter_OBJ;
  QPointer<TfrmKarkardHesab> Form_Karkard;
  TADOQuery* FADOQList = nullptr;  // the window's query while it is shown

  void SetValues(const QString& AKCode, const QString& AMCode, const QString& AT1Code, const QString& AT2Code,
                 const QString& AHesabName);
  void SetValues(const TData& AData);
  // Rights, filter (first, with bWithFilter) and the modal window.
  void ShowKarkard(bool bWithFilter);

  // ---- window commands
  void Button_ShowRizGardesh();
  void Button_ShowAccountCard();
  // The party's stock card over the report's values; offered once the stock
  // cards are installed in the launcher.
  void Button_ShowKardexPersion();
  static bool KardexPersonOffered();
  // The checks of the report's account (the check search in its one-account
  // mode, which the treasury installs): account parts and name. Offered once
  // installed.
  static std::function<void(const QString& K, const QString& M, const QString& T1, const QString& T2,
                            const QString& name)>
      ShowCheckListHook;
  void Button_ShowCheckList();
  void Pop_ShowFilter();
  void Pop_Print(bool bPreview);
  // Reads the report into the window.
  void FillReport();

 private:
  void organizeFilter();
  TDMMain* dm() const;
  TDMMain* m_dm;
};
