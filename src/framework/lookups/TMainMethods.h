#pragma once
#include <QChar>
#include <QColor>
#include <QJsonArray>
#include <QString>
#include <functional>

#include "core/Money.h"
#include "db/TADOQuery.h"

class QTableView;
class TDateCls;
class TEditBox;
class TTolvanePNLValue;

// Kinds of system account, in their fixed order; each selects one row of
// tbl_AccSetting by its KindCode.
enum THesabKind {
  hCash = 0,
  hBanks,
  hBedehkar,
  hBestankar,
  hDaryaftyAsnad,
  hPardakhtyAsnad,
  hSale,
  hBAKSale,
  hBuy,
  hBAKBuy,
  hTarazAval,
  hDarjaryanVosol,
  hZayeat
};

// A level of the chart of accounts.
enum TLevelCoding { lKol = 0, lMoeen, lTafsili1, lTafsili2 };

// The program's short lookups over the company database (one instance,
// Main_MethodsOBJ). Every lookup sends one statement with its values bound,
// on the company connection of DMMain, and copies its answer out before it
// returns. Interface thread only; lookups never run inside one another.
//
// Account codes travel as four texts (Kol, Moeen, first and second detail
// account), "0" for an unused level. Where a lookup zeroes blank parts an empty
// or all-blank part counts as 0; a part that is not a whole number raises
// EConvertError with a Persian message.
class TMainMethods {
 public:
  TMainMethods();
  ~TMainMethods();
  TMainMethods(const TMainMethods&) = delete;
  TMainMethods& operator=(const TMainMethods&) = delete;

  TADOQuery myADOQuery;                // the query the lookups share
  TDateCls* DateOBJ = nullptr;         // the program-wide date service (owned)
  bool bShowingDocumentForm = false;   // a voucher window is open
  bool bShowingFactorForm = false;     // an invoice window is open

  // KindCode of tbl_AccSetting for a kind ("Cash", "Bank", ...).
  static QString HesabKindCode(THesabKind kind);

  // ---- accounts: names (blank parts zeroed; empty text when not found)
  // The one look-up of an account's own name (CName) at a level of the chart:
  // the general account K, the subsidiary account M under K, the first detail
  // account T1 under K-M, or the second detail account T2 by its own code.
  // Empty when there is none.
  static QString AccountLevelName(TLevelCoding level, qint64 K, qint64 M, qint64 T1, qint64 T2);
  QString GetHesabKol_Name(const QString& sK);
  QString GetHesabMoeen_Name(const QString& sK, const QString& sM);
  QString GetHesabTafsili_Name(const QString& sK, const QString& sM, const QString& sT);
  QString GetHesab_Name(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2);

  // ---- accounts: tests of a code (blank parts zeroed)
  bool Check_Hesab_Validate(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2);
  bool CheckHesabExist(TLevelCoding CodeLevel, const QString& sK, const QString& sM, const QString& sT1,
                       const QString& sT2);
  // lKol and lTafsili2 answer False without a query.
  bool HaveChild_Hesab(TLevelCoding CodeLevel, const QString& sK, const QString& sM, const QString& sT1);
  bool Check_HesabMoeen_IsSystem(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2);
  bool Check_HesabTafsili_IsSystem(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2);

  // ---- system accounts and balances
  // Four empty texts when the kind has no row.
  void GetSystemHesab(THesabKind Hesab_Kind, QString& sK, QString& sM, QString& sT1, QString& sT2);
  // Balance in the working year, debit positive; a 0 part means every account
  // under the other parts. 0 when nothing was posted.
  Money GET_HesabMande(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2);
  static QString Get_MandeType(const Money& rMande);
  static QColor Get_MandeColor(const Money& rMande);
  // The colour of a zero balance: the button face of the system palette.
  static QColor clBtnFace();

  // ---- second detail accounts (parties)
  // Codes used as given: an empty code is refused like any other non-number.
  void Get_KolMoeenTaf1_From_Taf2Code(const QString& sTaf2Code, const QString& sGroupCode, QString& sK,
                                      QString& sM, QString& sT);
  QString GetCoding_SecondTaf(const QString& SecondTafCode, QString& sK, QString& sM, QString& sT1);
  // An empty sT2 queries nothing and leaves the outputs as they were.
  void GET_Hesab_MaliatiInfo(const QString& sT2, QString& sTAXCodeMeli, QString& TAXShenaseMeli,
                             QString& TAXCodePosti, QString& TAXCodeShobe, int& iTAXPersonType);
  void GET_Hesab_TelAddress(const QString& sT2, QString& sMobile, QString& sTel, QString& sAddress);
  // Key press of a party's name box: an empty box gets a title for the first
  // letter typed, and the key is consumed.
  static void Make_AghaKhanom_BeforName(QChar& Key, TEditBox* edName);

  // ---- display helpers (no query)
  // The column bound to AMainFieldName takes the rest of the screen's width.
  static void FillDBGrid_ByMainColumn(QTableView* AGridList, const QString& AMainFieldName,
                                      int AMinimumMainColWidth);
  static void FillDBGrid_ByMainColumn(QTableView* AGridList, const QString& AMainFieldName,
                                      int AMinimumMainColWidth, int screenWidth);
  static QColor MakeColorDarker(const QColor& AColor, int Intensity);

  // ---- storehouses, cost centres, regions (blank codes zeroed)
  bool CheckAnbarExist(const QString& sCode);
  bool CheckCostExist(const QString& sCode);
  QString GET_StoreName(const QString& sCode);
  QString GET_CostCenterName(const QString& sCode);
  QString GET_MantagheName(const QString& sCode);
  void Get_DEF_Store(QString& StrhCode, QString& StrhName);
  void Get_DEF_TafsiliGroup(QString& GroupCode, QString& GroupName, int iType);
  // Pickers of a picked-value field: a chosen row's name goes into the edit box
  // and its code into sCodeValue; cancelling changes nothing.
  void SearchCost(TTolvanePNLValue* pnl);
  void SearchStore(TTolvanePNLValue* pnl);
  // The bank account at sort position iSort under the Kol and Moeen of the bank
  // system account; False and four empty texts when there is none.
  bool GetDefaultBank(QString& sK, QString& sM, QString& sT1, QString& sT2, int iSort);

  // ---- goods
  bool GET_GoodsInfo(const QString& sGoodsCode, QString& sCName, QString& sUnitName, QString& sPrice_1);
  // Stock of the goods in the store (blank store: every store) in the working year.
  Money GET_GoodsMojody(const QString& sStrhCode, const QString& sGoodsCode);
  QString GET_LastBUYPrice(const QString& sGoodsCode);
  // Price on the newest sale of the goods to the party, else to anybody, else 0.
  Money GET_LastSalePrice(const QString& sGoodsCode, const QString& sACC_K, const QString& sACC_M,
                          const QString& sACC_T1, const QString& sACC_T2);

  // ---- invoices and payments
  QString GET_FactorID_From_PayID(const QString& sPayID);
  // iK 0 the number, 1 the title's name, 2 the title code; "0" for an empty id.
  QString GET_FactorNumberandName(const QString& FactorID, int iK);

  // ---- goods-group levels
  int GET_GoodsNumberLevel();
  // True when goods groups exist or the chosen number of levels was stored.
  bool check_Goods_Level();
  // Asks for the number of levels: the chosen item (0 two, 1 three, 2 four) or
  // -1 when the dialog was closed. The default shows TfrmSettingGoods; tests
  // replace it.
  std::function<int()> chooseGoodsLevel;

  // ---- checks
  QString GET_CheckGUID();
  static QString Get_CHECK_StatusName(int AKind, int AStatus);

  // ---- key/value settings of the company
  QString GET_Setting(const QString& ATitle);
  void SET_Setting(const QString& ATitle, const QString& AValue);

  // ---- working context in the data module
  QString GET_MAXFinancialYear();
  void SET_FinancialYear_Variable(const QString& sCode);
  void GET_MyCompanyProperties();
  void UpdateCompanyPropName(const QString& sName);
  // This computer's name for its scratch tables (see core/ComputerName.h).
  static QString GET_ComputerName();
  static QString CleanComputerName(const QString& raw);
  QString GetCurrentDBName();

  // ---- first and last values of the working year
  void GET_MIN_MAX_Documnet_Date(QString& sMin, QString& sMax);
  void GET_MIN_MAX_Documnet_Number(QString& sMin, QString& sMax);
  void GET_MIN_MAX_Factore_Date(QString& sMin, QString& sMax);
  void GET_MIN_MAX_Factore_Number(QString& sMin, QString& sMax);
  void GET_MIN_MAX_Factore_Number_TitleCode(QString& sMin, QString& sMax, const QString& sTitleCode);
  // These two show an error message and answer False on any failure.
  bool GET_MIN_MAX_Check_Row(QString& AMinRow, QString& AMaxRow);
  bool GET_MIN_MAX_Check_Saresid(QString& AMinSaresid, QString& AMaxSaresid);

  // ---- conversion
  static QJsonArray ADOQueryToJSONArray(TADOQuery& Q);

 private:
  // Runs one statement on the shared query over the company connection.
  TADOQuery& lookup(const QString& sql, const SqlParams& params);
  // The first row's field, or an empty text when there is no row.
  QString firstText(const QString& sql, const SqlParams& params, const QString& field);
  bool found(const QString& sql, const SqlParams& params);
  void minMax(const QString& sql, const SqlParams& params, QString& sMin, QString& sMax);
};

// The one instance, created at start-up (tests create their own).
extern TMainMethods* Main_MethodsOBJ;
