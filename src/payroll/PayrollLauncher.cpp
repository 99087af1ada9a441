/*
 * Opens the payroll's lists and windows on behalf of the launcher. RegisterPayrollEntries installs
 * plain functions into the launcher's Entries; when called, most of them hand an entity type, its
 * form type and a title to TMainClass::ShowEntityList, while the monthly data and the calculation
 * run from local objects.
 */
#include "PayrollLauncher.h"

#include "calc/TCalculatePayRoll.h"
#include "calc/TWTaxRate.h"
#include "contracts/THokmOpener.h"

#include "elements/TPayRollElemnt.h"
#include "elements/TPayRollelemntKarkard.h"
#include "elements/TfrmPayrollElemt.h"
#include "launcher/TMainClass.h"
#include "lists/TDataPayRoll.h"
#include "lists/TKargah.h"
#include "lists/TPersonel.h"
#include "lists/TfrmPersonel.h"
#include "monthdata/TMonthData.h"

namespace PayrollLauncher {

namespace {
// Only the pointer is kept, so a registered opener must live until it is replaced or removed.
IHokmOpener* g_hokmOpener = nullptr;
}  // namespace

void SetHokmOpener(IHokmOpener* opener) { g_hokmOpener = opener; }
IHokmOpener* HokmOpener() { return g_hokmOpener; }

void Show_Kargah() { TMainClass::ShowEntityList<TKargah, TfrmKargah>(QStringLiteral("لیست کارگاه ها")); }

void Show_Personel() {
  // The opener is read when the list is opened, so a later SetHokmOpener counts from the next
  // opening.
  TMainClass::ShowEntityList<TPersonel, TfrmPersonel>(QStringLiteral("لیست پرسنل"),
                                                      [](TPersonel& e) { e.HokmOpener = HokmOpener(); });
}

void Show_DatapayRoll(TBaseDataKind BDKind) {
  // One entity class serves both lists; a kind other than bklocation gets the jobs title.
  TMainClass::ShowEntityList<TDataPayRoll, TfrmDataPayRoll>(
      BDKind == bklocation ? QStringLiteral("لیست محل خدمت") : QStringLiteral("لیست مشاغل"),
      [BDKind](TDataPayRoll& e) { e.BDKind = BDKind; });
}

void Show_Elemnt() {
  TMainClass::ShowEntityList<TPayRollElemnt, TfrmPayrollElemt>(QStringLiteral("آیتم های حقوق"));
}

void Show_Elemnt_Karkard() {
  TMainClass::ShowEntityList<TPayRollelemntKarkard, TfrmPayRollElemntKarkard>(QStringLiteral("آیتم های کارکرد"));
}

void Show_monthData() {
  TMonthData monthData;
  monthData.ShowListMonthData();
}

void Show_CalcList() {
  // The window's buttons call back into calc, so it must outlive the modal window.
  TCalculatePayRoll calc;
  calc.ShowListCalculation();
}

void Show_TaxRate() {
  TMainClass::ShowEntityList<TWTaxRate, TfrmWTaxRate>(QStringLiteral("نرخ های مالیات حقوق"));
}

void RegisterHokmOpener() {
  // Made at the first call and kept until the program ends, so the registered pointer stays valid.
  static THokmOpener opener;
  SetHokmOpener(&opener);
}

void RegisterPayrollEntries(TMainClass& main) {
  TMainClass::TEntries& e = main.Entries;
  e.Show_Kargah.Install(&Show_Kargah);
  e.Show_Personel.Install(&Show_Personel);
  e.Show_DatapayRoll.Install(&Show_DatapayRoll);
  e.Show_Elemnt.Install(&Show_Elemnt);
  e.Show_Elemnt_Karkard.Install(&Show_Elemnt_Karkard);
  e.Show_monthData.Install(&Show_monthData);
  e.Show_CalcList.Install(&Show_CalcList);
  e.Show_TaxRate.Install(&Show_TaxRate);
}

}  // namespace PayrollLauncher
