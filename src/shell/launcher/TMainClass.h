#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "dialogs/TfrmValue.h"
#include "launcher/TBaseDataKind.h"
#include "launcher/TLauncherEntry.h"
#include "launcher/TReportCreatorType.h"
#include "launcher/TReportKind.h"

class Exception;
class QWidget;
class TDMMain;
class TData;

// The launcher: one method per feature, called by the main window's menu and
// ribbon and by features that open another feature. It also opens the three
// database connections, runs the login once, and is the application-wide
// exception handler. One instance, MainClassOBJ, made at start-up.
//
// How a feature gets its method:
// - A feature of the shell itself: a method declared here and defined in a
//   TMainClass_<area>.cpp file of its own, following one of three patterns:
//     entity list:  ShowEntityList<TUsers, TfrmUsers>("تعریف کاربران سیستم");
//     controller:   create it without owner on the stack (or in a unique_ptr, so
//                   it is freed also when the show raises), set its fields,
//                   call its show; a controller that stays alive with its
//                   modeless window is kept by the subsystem instead;
//     form:         ShowModalForm<TfrmAboutTolvane>();
//   The shell's own dialogs carry role 0 in the menu and open for everybody,
//   except the users window, whose entity asks its role (TUsers::kRoleTag).
// - A feature of a subsystem built on the shell (ledger, sales, treasury...):
//   one TLauncherEntry in TEntries with the method's signature and the role tag
//   of its menu entry (or a function of the arguments that gives the tag), plus
//   the method here that calls it; the subsystem installs the body at start-up:
//     TLauncherEntry<void()> Show_CheckSearch{"Show_CheckSearch", 0};
//     TLauncherEntry<void(int)> Show_Factor{"Show_Factor", [](int title) { return ...; }};
//     MainClassOBJ->Entries.Show_CheckSearch.Install([] { TCheckSearch c; c.ShowCheckSearch(false); });
//   The entry checks the user's view right on that tag (TSecurity::Check_Grant,
//   with its message) before the body runs, so an installed feature is refused
//   the same way from the menu, a shortcut, the ribbon or another window. A
//   window that opens another feature calls the launcher method, never the
//   subsystem's body, so that the check runs there too.
class TMainClass : public QObject {
  Q_OBJECT
 public:
  // dm: the data module; null means the program-wide DMMain at each call.
  explicit TMainClass(QObject* parent = nullptr, TDMMain* dm = nullptr);
  ~TMainClass() override;

  // True once the login has run (it runs only once).
  bool bLoginAtBeginig = false;
  // True once a user has logged in successfully.
  bool bUserLoggedIn = false;

  // ---- connections: each (re)opens one connection of the data module, reading
  // the server settings again; on failure it shows its error and requests the
  // end of the program.
  bool Main_ConnectToDataBase(const QString& s_DBName);
  // The scratch schema of the company database now open (made when missing).
  bool Temp_ConnectToDataBase();
  bool Companies_ConnectToDataBase();

  // ---- the application-wide exception handler
  // A lost connection ("Connection failure" in the message): both company
  // connections are reopened and the user is asked to click again. Anything
  // else: "<class> : <message>" in the plain message box.
  void OnTolvane_Exception(QObject* Sender, const Exception& E);
  // Makes OnTolvane_Exception the handler of every exception escaping an event.
  void InstallExceptionHandler();

  // ---- login, company, server, about
  // The first call runs the login; a cancelled login ends the program. Later
  // calls do nothing.
  void Show_Login();
  // What runs the login; by default the rights service's login dialog over the
  // main window's menu and ribbon. Tests replace it.
  std::function<bool()> LoginRunner;

  // bJUSTShowList True: the list for managing only, answers True. False: with
  // an empty list "TolvaneSoftDB" and an empty name without a dialog;
  // otherwise the list's answer and the chosen database and company name.
  bool Show_CompaniuesList(bool bJUSTShowList, QString& sDBName, QString& sCompanyName);
  // The own company's properties.
  void ShowCompanyProp();
  // The server-address dialog; bShowAlarm shows its warning line.
  void SHOW_SetServerName(bool bShowAlarm);
  // The about box.
  void Show_About();
  // Asks one value of the kind with the label; "Empty" when cancelled.
  QString GetValue(TValueKind valKind, const QString& CapLabel);

  // ---- users (TMainClass_Security.cpp)
  // The list of the system's users.
  void Show_Users();
  // The logged-in user's password.
  void ChangePASS();

  // ---- financial years (years/TMainClass_Years.cpp)
  // Start-up: True when the company has a year; otherwise closes the splash
  // window (when given) and answers the first-year dialog.
  bool CheckExistYear_MakeYear(QWidget* splash = nullptr);
  // The list of the years.
  void Show_FinancialYears();
  // The year picker; on confirm the chosen year becomes the working year.
  bool Show_SelectFinancialYears();
  // The picker, then the main window shows the new working year.
  void Change_Year();

  // ---- backup (backup/TMainClass_Backup.cpp)
  // The backup dialog; the copying goes on in its worker after it closes.
  void TakeUserBackup();

  // Roles that features outside their own entries ask too.
  // The tax authority's set-up: the key pair and certificate request, and the
  // tax settings of the submission list (the private key, the fiscal id).
  static constexpr int kTaxSetupRole = 5002;
  // Receipts and payments: the menu "دریافت و پرداخت" is their only right, and
  // the ledger's windows open them too.
  static constexpr int kTreasuryRole = 2;

  // ---- features of the subsystems built on the shell, each with its role tag
  struct TEntries {
    TLauncherEntry<void()> Show_CheckSearch{"Show_CheckSearch", 0};
    TLauncherEntry<void(bool)> Show_CheckList_Forward{"Show_CheckList_Forward", 0};
    // treasury: saved ras lists and the smart ras schedule
    TLauncherEntry<void()> RasGiriCheck{"RasGiriCheck", 0};
    TLauncherEntry<void()> IntelligenceRasGiri{"IntelligenceRasGiri", 0};
    // chart of accounts (the ledger installs them)
    TLauncherEntry<void()> Show_HesabKolForm{"Show_HesabKolForm", 6001};
    TLauncherEntry<void(const QString&, const QString&)> Show_HesabMoeenForm{"Show_HesabMoeenForm", 6001};
    TLauncherEntry<void(const QString&, const QString&, const QString&)> Show_HesabFirstTafsili{"Show_HesabFirstTafsili", 6001};
    TLauncherEntry<void()> Show_TafsiliGroup{"Show_TafsiliGroup", 6008};
    TLauncherEntry<void(const QString&, const QString&, int)> Show_HesabSecondTafsili{"Show_HesabSecondTafsili", 6008};
    TLauncherEntry<void()> Show_AccSettingForm{"Show_AccSettingForm", 0};
    TLauncherEntry<void()> Show_CostCenter{"Show_CostCenter", 6005};
    TLauncherEntry<void()> Show_Comment{"Show_Comment", 0};
    TLauncherEntry<void()> Show_SearchHesab{"Show_SearchHesab", 0};
    // ledger: vouchers, lists and reports (each installed by the ledger area that builds it)
    TLauncherEntry<void()> Show_Document_Detail{"Show_Document_Detail", 4001};
    TLauncherEntry<void()> Show_Document_List{"Show_Document_List", 4002};
    TLauncherEntry<void()> Show_PrintDocument{"Show_PrintDocument", 4003};
    TLauncherEntry<void()> Show_DocumentSearch{"Show_DocumentSearch", 4004};
    TLauncherEntry<void()> Show_AccountCard{"Show_AccountCard", 4005};
    TLauncherEntry<void()> Show_RizGardeshHesab{"Show_RizGardeshHesab", 4006};
    TLauncherEntry<void()> Show_KarkardHesab{"Show_KarkardHesab", 4007};
    TLauncherEntry<void()> Show_AccountCardGroup{"Show_AccountCardGroup", 4004};
    TLauncherEntry<void()> Show_ListBed{"Show_ListBed", 4008};
    TLauncherEntry<void()> Show_ListBes{"Show_ListBes", 4009};
    TLauncherEntry<void()> Show_ListBedBes{"Show_ListBedBes", 4010};
    TLauncherEntry<void()> Show_TarazAzmayeshi{"Show_TarazAzmayeshi", 4013};
    TLauncherEntry<void()> Show_PrintTarazAz{"Show_PrintTarazAz", 4013};
    TLauncherEntry<void()> Export_TarazToExcel{"Export_TarazToExcel", 4013};
    TLauncherEntry<void()> Show_Report_DRozKolLevel{"Show_Report_DRozKolLevel", 4014};
    TLauncherEntry<void()> Show_Report_DRoz{"Show_Report_DRoz", 4014};
    TLauncherEntry<void()> Show_Report_DKol{"Show_Report_DKol", 4014};
    TLauncherEntry<void()> Show_Report_DAccountsKol{"Show_Report_DAccountsKol", 4014};
    TLauncherEntry<void()> Show_TarazCostCenter{"Show_TarazCostCenter", 4015};
    TLauncherEntry<void()> Show_TarazHesabGroup{"Show_TarazHesabGroup", 4015};
    TLauncherEntry<void()> Show_DocListNoCostCenter{"Show_DocListNoCostCenter", 4015};
    TLauncherEntry<void()> Show_PrintHesabs{"Show_PrintHesabs", 4015};
    TLauncherEntry<void()> Show_ExportExcelHesabs{"Show_ExportExcelHesabs", 4015};
    TLauncherEntry<void()> Show_AvalDore{"Show_AvalDore", 6007};
    TLauncherEntry<void()> ShowDafater{"ShowDafater", 5003};
    // payroll lists (the payroll installs them)
    TLauncherEntry<void()> Show_Kargah{"Show_Kargah", 7001};
    TLauncherEntry<void()> Show_Personel{"Show_Personel", 7002};
    TLauncherEntry<void(TBaseDataKind)> Show_DatapayRoll{"Show_DatapayRoll", 7005};
    TLauncherEntry<void()> Show_Elemnt{"Show_Elemnt", 7005};
    TLauncherEntry<void()> Show_Elemnt_Karkard{"Show_Elemnt_Karkard", 7005};
    TLauncherEntry<void()> Show_monthData{"Show_monthData", 7003};
    TLauncherEntry<void()> Show_CalcList{"Show_CalcList", 7004};
    TLauncherEntry<void()> Show_TaxRate{"Show_TaxRate", 7005};
    // web reporting service (websync installs it); the panel has a role of its
    // own, its upload and its users one each under it (TMobile)
    TLauncherEntry<void()> ShowMobileReport{"ShowMobileReport", 8};
    // tax submission list (the tax submission installs it)
    TLauncherEntry<void()> ShowMoavdian{"ShowMoavdian", 5001};
    // tax submission: the key pair and certificate request (taxsubmit installs it)
    TLauncherEntry<void()> ShowMovadianCSR{"ShowMovadianCSR", kTaxSetupRole};
    // sales (the sales subsystem installs them)
    // the invoice window of a title; the role is the title's menu row's
    TLauncherEntry<void(int)> Show_Factor{"Show_Factor", [](int title) {
                                            switch (title) {
                                              case 1: return 1001;
                                              case 2: return 1002;
                                              case 3: return 1003;
                                              case 4: return 1004;
                                              case 11: return 1005;
                                              default: return 0;
                                            }
                                          }};
    TLauncherEntry<void()> Show_Factors{"Show_Factors", 1006};
    TLauncherEntry<void()> Show_FactorKind{"Show_FactorKind", 0};
    TLauncherEntry<void()> Show_SearchGoods{"Show_SearchGoods", 0};
    // goods catalog
    TLauncherEntry<void()> Show_GoodsGroup{"Show_GoodsGroup", 6002};
    TLauncherEntry<void()> Show_StoreHouse{"Show_StoreHouse", 6003};
    TLauncherEntry<void()> Show_UnitsForm{"Show_UnitsForm", 6004};
    // a saved invoice of a title by its number, modal and editable (the invoice window installs it)
    TLauncherEntry<void(int, const QString&)> Show_FactorByNumber{"Show_FactorByNumber", 0};
    // the invoice list over a report's filter values (the invoice list installs it)
    TLauncherEntry<void(const TData&)> Show_FactorList_ByData{"Show_FactorList_ByData", 1007};
    // the goods stock card over a report's filter values, with the goods' main and sub-unit names
    // (the stock cards install it)
    TLauncherEntry<void(const TData&, const QString&, const QString&)> ShowKardexGoods_ByData{
        "ShowKardexGoods_ByData", 0};
    // the invoice list and the stock cards from the menu (the sales subsystem installs them)
    TLauncherEntry<void()> Show_FactorList{"Show_FactorList", 1007};
    TLauncherEntry<void()> ShowKardexGoods{"ShowKardexGoods", 0};
    TLauncherEntry<void()> ShowKardexPerson{"ShowKardexPerson", 0};
    // the party stock card over a report's filter values (the account activity's button)
    TLauncherEntry<void(const TData&)> ShowKardexPerson_ByData{"ShowKardexPerson_ByData", 0};
    // reports: the inventory and sales report window (the reports install it)
    TLauncherEntry<void(TReportKind)> ShowFactorReports{
        "ShowFactorReports", [](const TReportKind& k) { return ReportKindRoleTag(k); }};
    // reports: the management report builder of goods or of accounts (the reports install it)
    TLauncherEntry<void(TReportCreatorType)> ShowReportCreator{
        "ShowReportCreator", [](const TReportCreatorType& t) { return t == rctFactorGoods ? 1011 : 4012; }};
    // treasury: receipts and payments (the treasury installs them); the kind is
    // the ordinal of TPayKind: 0 receipt, 1 payment. Their menu entries carry no
    // role of their own, so they ask the treasury menu's: a document opened
    // from the voucher list, the account card or the detailed turnover is
    // refused to whom the menu is.
    TLauncherEntry<void(int)> Show_Peyment_Insert{"Show_Peyment_Insert", kTreasuryRole};
    TLauncherEntry<void(int, const QString&)> Show_Peyment_Edit{"Show_Peyment_Edit", kTreasuryRole};
    TLauncherEntry<void()> Show_Payment_List_Daryafty{"Show_Payment_List_Daryafty", kTreasuryRole};
    TLauncherEntry<void()> Show_Payment_List_Pardakhty{"Show_Payment_List_Pardakhty", kTreasuryRole};
    // check lists (kind 0-12 of the check lists), the check flow report daily and monthly
    TLauncherEntry<void(int)> ShowCheckList{"ShowCheckList", 0};
    TLauncherEntry<void()> Show_CheckList_CycleDaryaftPardakht{"Show_CheckList_CycleDaryaftPardakht", 0};
    TLauncherEntry<void()> Show_CheckList_CycleDaryaftPardakht_Month{"Show_CheckList_CycleDaryaftPardakht_Month", 0};
    // treasury: the check action lists; the kind is the ordinal of TActionKind (0 to 12)
    TLauncherEntry<void(int)> Show_CheckActionList{"Show_CheckActionList", 0};
    // sales books: production formulas, the parties book, the sales regions
    TLauncherEntry<void()> ShowFormolTolid{"ShowFormolTolid", 0};
    TLauncherEntry<void()> Show_Telephone{"Show_Telephone", 0};
    TLauncherEntry<void()> Show_Manategh{"Show_Manategh", 6006};
    // the legacy import (the legacy import installs it)
    TLauncherEntry<void()> ConvertFromSQL2000{"ConvertFromSQL2000", 0};
  } Entries;

  // ---- chart of accounts (TMainClass_Ledger.cpp)
  // General accounts; from there subsidiary and first detail accounts.
  void Show_HesabKolForm();
  void Show_HesabMoeenForm(const QString& sKolCode, const QString& sKolName);
  void Show_HesabFirstTafsili(const QString& sKolCode, const QString& sMoeenCode, const QString& sMoeenName);
  // Detail groups; from there the floating accounts of a group.
  void Show_TafsiliGroup();
  void Show_HesabSecondTafsili(const QString& sGroupCode, const QString& sGroupName, int iGroupType);
  void Show_AccSettingForm();
  void Show_CostCenter();
  void Show_Comment();
  // The free-standing account search.
  void Show_SearchHesab();

  // ---- ledger vouchers, lists and reports (TMainClass_Ledger.cpp); the ledger
  // installs the bodies.
  void Show_Document_Detail();
  void Show_Document_List();
  void Show_PrintDocument();
  void Show_DocumentSearch();
  void Show_AccountCard();
  void Show_RizGardeshHesab();
  void Show_KarkardHesab();
  void Show_AccountCardGroup();
  void Show_ListBed();
  void Show_ListBes();
  void Show_ListBedBes();
  void Show_TarazAzmayeshi();
  void Show_PrintTarazAz();
  void Export_TarazToExcel();
  void Show_Report_DRozKolLevel();
  void Show_Report_DRoz();
  void Show_Report_DKol();
  void Show_Report_DAccountsKol();
  void Show_TarazCostCenter();
  void Show_TarazHesabGroup();
  void Show_DocListNoCostCenter();
  void Show_PrintHesabs();
  void Show_ExportExcelHesabs();
  void Show_AvalDore();
  void ShowDafater();

  // ---- payroll lists (TMainClass_Payroll.cpp); the payroll installs the bodies.
  void Show_Kargah();
  void Show_Personel();
  // Jobs (bkJob) or places of service (bklocation).
  void Show_DatapayRoll(TBaseDataKind BDKind);
  void Show_Elemnt();
  void Show_Elemnt_Karkard();
  // The monthly work data of a workshop (picked first).
  void Show_monthData();
  // The monthly calculation of a workshop (picked first).
  void Show_CalcList();
  // The yearly income-tax rates of the payroll.
  void Show_TaxRate();

  // ---- sales (TMainClass_Sales.cpp); the sales subsystem installs the bodies.
  // The title picker, then a blank invoice of the picked title.
  void Show_Factor(int titleCode);
  void Show_Factors();
  // The invoice titles.
  void Show_FactorKind();
  // The goods lookup, for browsing and the quick goods editor.
  void Show_SearchGoods();
  // The goods catalog: the group tree (and through it goods and services),
  // storehouses and measuring units.
  void Show_GoodsGroup();
  void Show_StoreHouse();
  void Show_UnitsForm();
  // The invoice list (filter first) and the goods and party stock cards.
  void Show_FactorList();
  void ShowKardexGoods();
  void ShowKardexPerson();
  void ShowFormolTolid();
  void Show_Telephone();
  void Show_Manategh();

  // ---- reports (TMainClass_Reports.cpp); the reports install the body.
  // One inventory or sales report: its filter, then its window.
  void ShowFactorReports(TReportKind aReportType);
  // The management report builder: its column chooser, then its window.
  void ShowReportCreator(TReportCreatorType AType);

  // The check search (F9 from every window, once a user has logged in).
  void Show_CheckSearch();
  // The checks due in the coming days (the main window's first activation,
  // for a user the treasury menu is not refused to; the menu).
  void Show_CheckList_Forward(bool AIsStartup);
  // The web reporting service's window (the ribbon's "پنل اندروید").
  void ShowMobileReport();
  void ShowMoavdian();
  // The tax authority's key pair and certificate request window.
  void ShowMovadianCSR();

  // ---- treasury (TMainClass_Treasury.cpp); the treasury installs the bodies.
  // The saved ras lists: a controller without owner shows its card browser
  // and is freed when it closes.
  void RasGiriCheck();
  // The smart ras schedule, likewise.
  void IntelligenceRasGiri();
  // A new receipt (payKind 0) or payment (1); an existing one by its PayID.
  void Show_Peyment_Insert(int payKind);
  void Show_Peyment_Edit(int payKind, const QString& sPayID);
  // The lists of receipts and of payments, after their filter.
  void Show_Payment_List_Daryafty();
  void Show_Payment_List_Pardakhty();
  // One check list by its kind (0-12); the check flow report, daily and monthly.
  void ShowCheckList(int kind);
  void Show_CheckList_CycleDaryaftPardakht();
  void Show_CheckList_CycleDaryaftPardakht_Month();
  // The list of one check action (the ordinal of TActionKind).
  void Show_CheckActionList(int chkKind);

  // ---- legacy import; the legacy import installs the body.
  // The import dialog, without owner, modal, freed when it closes.
  void ConvertFromSQL2000();

  // ---- launch patterns
  // Creates the entity, sets its title and scope, shows its list and frees it
  // when the list closes (also when the list raises).
  template <class Entity, class Form>
  static void ShowEntityList(const QString& title, const std::function<void(Entity&)>& scope = {}) {
    Entity entity;
    entity.sTitle = title;
    if (scope) scope(entity);
    entity.template ListForm<Form>();
  }
  // Creates the form, prepares it, shows it modally and frees it; answers its bResult.
  template <class Form>
  static bool ShowModalForm(const std::function<void(Form&)>& prepare = {}) {
    Form form;
    if (prepare) prepare(form);
    form.exec();
    return form.bResult;
  }

 private:
  TDMMain& dm() const;
  bool defaultLogin();
  TDMMain* m_dm;
  bool m_handlerInstalled = false;
};

// The program-wide launcher; the first instance made registers itself.
extern TMainClass* MainClassOBJ;
