#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "db/SqlParams.h"

class TADO;
class TADOConnection;
class TADOQuery;
class TDMMain;
class TMainFilter;
class TfrmAccountCard;

enum TAccountCardKind { accSimple = 0, accShenavar, accCheck };
enum TReportSORTKind { srtDate = 0, srtSanad };

// What one card window shows: the account, the cost centre, the dates, the
// contact data of the second detail account and the order of the rows. Each
// window keeps its own, so the commands of an older card act on its account
// also after the controller opened others.
struct TAccountCardParams {
  QString sYear, sK, sM, sT1, sT2, sCost, sStartDate, sEndDate, sHesabName;
  QString sMobile, sTel, sAddress;
  TReportSORTKind SortReport = srtDate;
};

// Controller of the account card: the voucher lines of one account between two
// dates with a running balance, totals and ticks. Each call opens one more
// modeless card window owned by this object (freed with it); callers never free
// the controller themselves.
class TAccountCard : public QObject {
  Q_OBJECT
 public:
  explicit TAccountCard(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TAccountCard() override;

  QPointer<TfrmAccountCard> frmAccCard;  // the card window built last
  QString sYear, sK, sM, sT1, sT2, sCost, sStartDate, sEndDate, sHesabName;
  QString sMobile, sTel, sAddress;
  TReportSORTKind SortReport = srtDate;
  int iCost_Index = -1;
  int iCheckBOX = 1;
  QString sSQL_AccountCard;       // the card query of the last card, without order
  QString sSQL_AccountCard_SORT;  // its order clause
  TMainFilter* FMainFilter_OBJ = nullptr;  // the main-menu filter dialog
  TMainFilter* FDataFilter_OBJ = nullptr;  // the filter inside the card
  TAccountCardKind AccountCardKind = accSimple;

  // Opens the card of an account without the filter dialog. cost: "0" for all
  // cost centres; dates "YYYY/MM/DD". Nothing happens without the view right.
  void Show_AccountCard_ByParams(TAccountCardKind kind, const QString& year, const QString& K, const QString& M,
                                 const QString& T1, const QString& T2, const QString& cost,
                                 const QString& accountName, const QString& fromDate, const QString& toDate);
  // The main-menu path: the filter dialog stays open and each OK opens one more card.
  void Show_AccountCard();
  // The filter dialog's OK: a card of the chosen account.
  void Show_MainForm_AccountCard();
  // Builds and shows a card window over the stored values.
  void AccountCard_Simple();

  // ---- the commands of a card window; w: the window (null: the last one built)
  // The in-card filter dialog; OK applies it (ApplyDataFilter).
  void Filter(TfrmAccountCard* w = nullptr);
  // Runs the card again with the in-card filter's current values.
  void ApplyDataFilter(TfrmAccountCard* w = nullptr);
  void RemoveFilter(TfrmAccountCard* w = nullptr);
  void Print(bool bPreview, TfrmAccountCard* w = nullptr);
  // True when the workbook was written.
  bool ExportToExcel(TfrmAccountCard* w = nullptr);
  // Toggles the stored tick of the current row (needs the voucher edit right);
  // with bNEXT moves one row on. True when the tick changed.
  bool TIK(bool bNEXT, TfrmAccountCard* w = nullptr);
  void Calc_SUM_TIK(TfrmAccountCard* w = nullptr);
  // Footer totals under a condition of the in-card filter (empty: none).
  void CALC_SUM_and_Mande(const QString& sSQL_Filter, const SqlParams& filterParams = {},
                          TfrmAccountCard* w = nullptr);
  void View_Sanad(TfrmAccountCard* w = nullptr);
  void View_Factor(const QString& FactorID, TfrmAccountCard* w = nullptr);
  void View_Resid(const QString& PayID, TfrmAccountCard* w = nullptr);
  void View_Checks(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2,
                   TfrmAccountCard* w = nullptr);

  // The card's query text and its bound values (the window's account). The
  // card query names every column of the card function, for the print and
  // reports designed on it; the grid's query only those the grid shows (the
  // Excel sheet's among them) and its rows' keys, as a busy account's card is
  // hundreds of thousands of rows.
  static QString CardSelect(TReportSORTKind sort);
  static QString GridSelect(TReportSORTKind sort);
  static QString OrderClause(TReportSORTKind sort);
  static SqlParams CardParams(const TAccountCardParams& p);
  // The current row's account (Kol, Moeen, FirstTaf, SecondTaf; empty
  // without a row), read by its line id, as the grid does not carry it.
  QStringList RowAccount(TfrmAccountCard* w);
  // The grid's views of the running balance as calculated fields of the card's
  // rows: MandeView its absolute value, StatusView "بدهکار" above 0 and
  // "بستانکار" otherwise.
  static void AddBalanceViews(TADOQuery& q);
  // Runs a query over FUN_ACC_AccoutnCard into `into` as the card reads it
  // (TADO::FillReportQuery: planned for these arguments, sorts in memory).
  static void ReadCard(TADO& ado, TADOConnection& conn, TADOQuery& into, const QString& sql,
                       const SqlParams& params);

  // Every card window this controller built and that still exists.
  QList<TfrmAccountCard*> Windows() const;

  // The treasury registers the receipt/payment window here (kind 1 receipt,
  // 2 payment); without it the receipt drill-down is not offered.
  static std::function<void(int payKind, const QString& payID)> ShowPaymentHook;
  // False keeps the windows hidden (tests).
  static bool bShowWindows;

  TDMMain& dm() const;

 private:
  TfrmAccountCard* target(TfrmAccountCard* w) const;
  void storeParams(const TAccountCardParams& p);
  void requeryKeep(TfrmAccountCard* w, const QString& field, const QString& value);
  TDMMain* m_dm = nullptr;
  QList<QPointer<TfrmAccountCard>> m_windows;
  bool m_closing = false;
  // A controller nobody owns goes once its last card has closed.
  void releaseWhenUnused();
};
