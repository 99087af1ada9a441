/*
 * Turns two static tables into the window's menus, ribbon buttons and shortcut keys, and keeps the
 * ribbon in step with the menu afterwards. The constructor walks the menu rows once, linking each
 * action to its parent through a dynamic property and filing it by caption path; the ribbon rows
 * come second because they look their entries up by that path. Clicks reach the launcher through a
 * stored callable that picks its target at click time. Shortcut keys first pass checks on the
 * window and the parent links, and the same links decide which ribbon buttons are shown.
 */
#include "main/TMainMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QVector>

#include "launcher/TMainClass.h"
#include "main/TfrmMain.h"

namespace {
// Holds the action one level up, as a plain QObject pointer that owns nothing. Keeping it on the
// action lets the static visibility and enabled checks work from an action alone, without a
// TMainMenu instance.
const char* kParentProperty = "MenuParent";
// Holds the caption without its key. The visible text of an entry that owns a shortcut becomes
// caption, tab, key, so that text cannot be compared with a table caption.
const char* kCaptionProperty = "Caption";

// The type asked for here has to match the one stored by the constructor, QObject*. A top-level
// entry has no such property, so the empty variant yields null, the cast passes null on, and the
// loops that climb the menu end there.
QAction* parentEntry(const QAction* a) { return qobject_cast<QAction*>(a->property(kParentProperty).value<QObject*>()); }
}  // namespace

// The menu in menu order. Entries whose launcher method belongs to a subsystem
// not built yet keep their call's name and no body; they do nothing until
// that subsystem adds the method here.
const QList<TMenuEntryDef>& TMainMenu::Table() {
  // Row order is structure: a row hangs under the nearest earlier row one level up, and that row
  // must have subMenu set, or be level 1, to have a menu to hang in. An empty {} gives a null text
  // or an empty callable. The opens text is only a label and is never evaluated, so it has to be
  // edited together with its lambda: "Show_Peyment_Insert(pkDaryaft)" stands beside a call that
  // passes 0. Arguments follow neither row order nor key digits; Ctrl+4 opens Show_Factor(3) and
  // Ctrl+3 opens Show_Factor(4).
  static const QList<TMenuEntryDef> table = {
    {1, "خرید و فروش", 1, {}, {}, {}, true, false},
    {2, "فاکتور فروش", 1001, "Ctrl+1", "Show_Factor(1)", [](TMainClass& m) { m.Show_Factor(1); }, false, false},
    {2, "فاکتور خرید", 1002, "Ctrl+2", "Show_Factor(2)", [](TMainClass& m) { m.Show_Factor(2); }, false, false},
    {2, "فاکتور برگشت از خرید", 1003, "Ctrl+4", "Show_Factor(3)", [](TMainClass& m) { m.Show_Factor(3); }, false, false},
    {2, "فاکتور برگشت از فروش", 1004, "Ctrl+3", "Show_Factor(4)", [](TMainClass& m) { m.Show_Factor(4); }, false, false},
    {2, "پیش فاکتور", 1005, "Ctrl+5", "Show_Factor(11)", [](TMainClass& m) { m.Show_Factor(11); }, false, false},
    {2, "صدور سایر فاکتورها", 1006, "Ctrl+F", "Show_Factors", [](TMainClass& m) { m.Show_Factors(); }, false, false},
    {2, "لیست فاکتورها", 1007, {}, "Show_FactorList", [](TMainClass& m) { m.Show_FactorList(); }, false, false},
    {2, "گزارش فروش روزانه", 1008, "Shift+R", "ShowFactorReports(rk_SAL_RizForosh_Rozaneh)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_RizForosh_Rozaneh); }, false, false},
    {2, "گزارش فروش روزانه کالـا و خدمات", 1009, {}, "ShowFactorReports(rk_SAL_Forosh_Rozaneh)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_Forosh_Rozaneh); }, false, false},
    {2, "گزارش خالص فروش - خرید ", 1010, {}, "ShowFactorReports(rk_SAL_NetSalesPurchase)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_NetSalesPurchase); }, false, false},
    {2, "گزارش ساز مدیریتی کالـاها", 1011, {}, "ShowReportCreator(rctFactorGoods)", [](TMainClass& m) { m.ShowReportCreator(rctFactorGoods); }, false, false},
    {2, "سایر گزارشات", 1012, {}, {}, {}, true, false},
    {3, "گزارش فروش، خرید و... کالـا", 0, {}, "ShowFactorReports(rk_SAL_Forosh_Kharid_etc_Goods)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_Forosh_Kharid_etc_Goods); }, false, false},
    {3, "گزارش کالـاهای خریداری شده از شخص", 0, {}, "ShowFactorReports(rk_SAL_PurchasedGoods_ByPerson)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_PurchasedGoods_ByPerson); }, false, false},
    {3, "گزارش اشخاص - کالـا", 0, {}, "ShowFactorReports(rk_SAL_ReportPersonGoods)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_ReportPersonGoods); }, false, false},
    {3, "صورت وضعیت اشخاص در فاکتور", 0, {}, "ShowFactorReports(rk_SAL_SoratVasiatPeopleInFactor)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_SoratVasiatPeopleInFactor); }, false, false},
    {3, "لیست اشخاص فاکتور نشده", 0, {}, "ShowFactorReports(rk_SAL_PersonNoFactor)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_PersonNoFactor); }, false, false},
    {3, "خالص فاکتور فروش اشخاص", 0, {}, "ShowFactorReports(rk_SAL_NetSaleFactorPeople)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_NetSaleFactorPeople); }, false, false},
    {3, "گزارش کالـا / گروه برای اشخاص", 0, {}, "ShowFactorReports(rk_SAL_Goods_GroupForPeople)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_Goods_GroupForPeople); }, false, false},
    {3, "لیست کالـا و اسناد اشخاص", 0, {}, "ShowFactorReports(rk_SAL_ListGoodsDocumensOfPeople)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_ListGoodsDocumensOfPeople); }, false, false},
    {3, "قیمت کالـاها در فاکتور ها", 0, {}, "ShowFactorReports(rk_SAL_PriceOf_Goods_InFactor)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_PriceOf_Goods_InFactor); }, false, false},
    {1, "دریافت و پرداخت", 2, {}, {}, {}, true, false},
    {2, "رسید دریافت", 0, "Ctrl+D", "Show_Peyment_Insert(pkDaryaft)", [](TMainClass& m) { m.Show_Peyment_Insert(0); }, false, false},
    {2, "رسید پرداخت", 0, "Ctrl+P", "Show_Peyment_Insert(pkPardakht)", [](TMainClass& m) { m.Show_Peyment_Insert(1); }, false, false},
    {2, "لیست رسید های دریافتی", 0, "Alt+D", "Show_Payment_List_Daryafty", [](TMainClass& m) { m.Show_Payment_List_Daryafty(); }, false, false},
    {2, "لیست رسید های پرداختی", 0, "Alt+P", "Show_Payment_List_Pardakhty", [](TMainClass& m) { m.Show_Payment_List_Pardakhty(); }, false, false},
    {2, "عملیات چک ها", 0, {}, {}, {}, true, false},
    {3, "وصول چک های دریافتنی", 0, {}, "Show_CheckActionList(actVosol)", [](TMainClass& m) { m.Show_CheckActionList(0); }, false, false},
    {3, "درجریان وصول گذاشتن چکها", 0, {}, "Show_CheckActionList(actJaraynVosol)", [](TMainClass& m) { m.Show_CheckActionList(1); }, false, false},
    {3, "واگذاری چک های دریافتنی", 0, {}, "Show_CheckActionList(actVagozar)", [](TMainClass& m) { m.Show_CheckActionList(2); }, false, false},
    {3, "برگشت چک های دریافتنی", 0, {}, "Show_CheckActionList(actBargasht_Daryaft)", [](TMainClass& m) { m.Show_CheckActionList(3); }, false, false},
    {3, "عودت چک های دریافتنی", 0, {}, "Show_CheckActionList(actOdat_Daryaft)", [](TMainClass& m) { m.Show_CheckActionList(4); }, false, false},
    {3, "عودت چک های در جریان وصول", 0, {}, "Show_CheckActionList(actOdatDarjaryan)", [](TMainClass& m) { m.Show_CheckActionList(5); }, false, false},
    {3, "عودت چک های واگذار شده", 0, {}, "Show_CheckActionList(actOdataVagozar)", [](TMainClass& m) { m.Show_CheckActionList(6); }, false, false},
    {3, "پاس چک پرداختنی", 0, {}, "Show_CheckActionList(actPas)", [](TMainClass& m) { m.Show_CheckActionList(7); }, false, false},
    {3, "برگشت چک پرداختنی", 0, {}, "Show_CheckActionList(actBargasht_Pardakht)", [](TMainClass& m) { m.Show_CheckActionList(8); }, false, false},
    {3, "عودت چک پرداختنی", 0, {}, "Show_CheckActionList(actOdat_Pardakht)", [](TMainClass& m) { m.Show_CheckActionList(9); }, false, false},
    {2, "اصلـاح چک ها", 0, {}, {}, {}, true, false},
    {3, "اصلـاح چک های دریافتنی", 0, {}, "Show_CheckActionList(actEdit_Daryaftani)", [](TMainClass& m) { m.Show_CheckActionList(11); }, false, false},
    {3, "اصلـاح چک های پرداختنی", 0, {}, "Show_CheckActionList(actEdit_Pardakhtany)", [](TMainClass& m) { m.Show_CheckActionList(12); }, false, false},
    {2, "گزارش چک ها", 0, {}, {}, {}, true, false},
    {3, "لیست چک های نزد صندوق", 0, {}, "ShowCheckList(clInSanogh)", [](TMainClass& m) { m.ShowCheckList(0); }, false, false},
    {3, "لیست چک های دریافتنی", 0, "Ctrl+W", "ShowCheckList(clDaryaft)", [](TMainClass& m) { m.ShowCheckList(1); }, false, false},
    {3, "لیست چک های سرحساب", 0, {}, "ShowCheckList(clSareHesab)", [](TMainClass& m) { m.ShowCheckList(3); }, false, false},
    {3, "لیست چک های دریافتنی وصول شده", 0, {}, "ShowCheckList(clDaryaftVosol)", [](TMainClass& m) { m.ShowCheckList(9); }, false, false},
    {3, "لیست چک های واگذار شده", 0, {}, "ShowCheckList(clDaryaftVagozar)", [](TMainClass& m) { m.ShowCheckList(8); }, false, false},
    {3, "لیست چک های دریافتنی برگشتنی", 0, {}, "ShowCheckList(clDaryaftBargashtani)", [](TMainClass& m) { m.ShowCheckList(4); }, false, false},
    {3, "لیست چک های دریافتنی عودت شده", 0, {}, "ShowCheckList(clDaryaftOdat)", [](TMainClass& m) { m.ShowCheckList(5); }, false, false},
    {3, "لیست اسناد دریافتنی عودت از واگذاری", 0, {}, "ShowCheckList(clDaryaftOdat_Vagozari)", [](TMainClass& m) { m.ShowCheckList(7); }, false, false},
    {3, "لیست اسناد دریافتنی عودت از سرحساب", 0, {}, "ShowCheckList(clDaryaftOdat_SareHesab)", [](TMainClass& m) { m.ShowCheckList(6); }, false, false},
    {3, "لیست چک های پرداختنی", 0, "Shift+P", "ShowCheckList(clPardakht)", [](TMainClass& m) { m.ShowCheckList(2); }, false, false},
    {3, "لیست چک های پرداختنی پاس شده", 0, {}, "ShowCheckList(clPardakhtPas)", [](TMainClass& m) { m.ShowCheckList(11); }, false, false},
    {3, "لیست چک های پرداختنی عودت شده", 0, {}, "ShowCheckList(clPardakhtOdat)", [](TMainClass& m) { m.ShowCheckList(10); }, false, false},
    {3, "لیست چک های پرداختنی برگشتنی", 0, {}, "ShowCheckList(clPardakhtBargashtani)", [](TMainClass& m) { m.ShowCheckList(12); }, false, false},
    {3, "گردش چک های دریافتنی و پرداختنی به صورت ماهانه", 0, {}, "Show_CheckList_CycleDaryaftPardakht_Month", [](TMainClass& m) { m.Show_CheckList_CycleDaryaftPardakht_Month(); }, false, false},
    {3, "گردش چک های دریافتنی و پرداختنی", 0, {}, "Show_CheckList_CycleDaryaftPardakht", [](TMainClass& m) { m.Show_CheckList_CycleDaryaftPardakht(); }, false, false},
    {3, "نمایش چک های چند روز آینده", 0, "Ctrl+F12", "Show_CheckList_Forward(False)", [](TMainClass& m) { m.Show_CheckList_Forward(false); }, false, false},
    {2, "جستجوی چک ها", 0, "F9", "Show_CheckSearch", [](TMainClass& m) { m.Show_CheckSearch(); }, false, false},
    {2, "راس گیری چک ها", 0, "F8", "RasGiriCheck", [](TMainClass& m) { m.RasGiriCheck(); }, false, false},
    {2, "سامانه راس گیری هوشمند", 0, "Ctrl+F8", "IntelligenceRasGiri", [](TMainClass& m) { m.IntelligenceRasGiri(); }, false, false},
    {1, "انبارداری", 3, {}, {}, {}, true, false},
    {2, "ورود / خروج به انبار", 0, {}, {}, {}, true, false},
    {3, "رسید انبار", 0, "Alt+1", "Show_Factor(15)", [](TMainClass& m) { m.Show_Factor(15); }, false, false},
    {3, "حواله انبار", 0, "Alt+2", "Show_Factor(14)", [](TMainClass& m) { m.Show_Factor(14); }, false, false},
    {3, "انتقال بین انبار ها", 0, {}, "Show_Factor(10)", [](TMainClass& m) { m.Show_Factor(10); }, false, false},
    {3, "امانات پرداختنی", 0, {}, "Show_Factor(8)", [](TMainClass& m) { m.Show_Factor(8); }, false, false},
    {3, "امانات دریافتنی", 0, {}, "Show_Factor(9)", [](TMainClass& m) { m.Show_Factor(9); }, false, false},
    {3, "فاکتور اضافات", 0, {}, "Show_Factor(6)", [](TMainClass& m) { m.Show_Factor(6); }, false, false},
    {3, "فاکتور کسورات", 0, {}, "Show_Factor(7)", [](TMainClass& m) { m.Show_Factor(7); }, false, false},
    {3, "فاکتور ضایعات", 0, {}, "Show_Factor(273)", [](TMainClass& m) { m.Show_Factor(273); }, false, false},
    {3, "حواله تجمیعی", 0, {}, "Show_Factor(200)", [](TMainClass& m) { m.Show_Factor(200); }, false, false},
    {2, "تولید", 0, {}, {}, {}, true, false},
    {3, "فاکتور تولید", 0, {}, "Show_Factor(12)", [](TMainClass& m) { m.Show_Factor(12); }, false, false},
    {3, "تعریف فرمول تولید", 0, {}, "ShowFormolTolid", [](TMainClass& m) { m.ShowFormolTolid(); }, false, false},
    {2, "جستجوی کالـا/خدمات", 0, "F3", "Show_SearchGoods", [](TMainClass& m) { m.Show_SearchGoods(); }, false, false},
    {2, "گزارش موجودی کالـا", 0, "Ctrl+M", "ShowFactorReports(rk_INV_MojodyGoodsInStore)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_MojodyGoodsInStore); }, false, false},
    {2, "سایر گزارشات موجودی", 0, {}, {}, {}, true, false},
    {3, "موجودی کالـا در هر انبار", 0, {}, "ShowFactorReports(rk_INV_MojodyGoodsInEachStore)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_MojodyGoodsInEachStore); }, false, false},
    {3, "موجودی کالـا در سطح ها", 0, {}, "ShowFactorReports(rk_INV_GoodsMojody_InLevels_1)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_GoodsMojody_InLevels_1); }, false, false},
    {3, "کالـاها با موجودی زیر نقطه سفارش", 0, {}, "ShowFactorReports(rk_INV_MojodyUnderOrderPoint)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_MojodyUnderOrderPoint); }, false, false},
    {3, "کالـاها با موجودی منفی", 0, {}, "ShowFactorReports(rk_INV_ListMojodyManfi)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_ListMojodyManfi); }, false, false},
    {3, "کالـاهای با موجودی صفر", 0, {}, "ShowFactorReports(rk_INV_GoodsWithMojodyZero)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_GoodsWithMojodyZero); }, false, false},
    {2, "کاردکس کالــا و خدمات", 0, "Ctrl+X", "ShowKardexGoods", [](TMainClass& m) { m.ShowKardexGoods(); }, false, false},
    {2, "کاردکس اشخاص", 0, "Ctrl+A", "ShowKardexPerson", [](TMainClass& m) { m.ShowKardexPerson(); }, false, false},
    {2, "کارت انبار", 0, {}, "ShowFactorReports(rk_INV_WarehouseCard)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_WarehouseCard); }, false, false},
    {2, "موجودی ریالی (میانگین موزون ، دائمی و ...)", 0, {}, "ShowFactorReports(rk_INV_MojodyRialy)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_MojodyRialy); }, false, false},
    {2, "گردش تعدادی و ریالی کالـا", 0, {}, "ShowFactorReports(rk_INV_GardeshMojodyGoods)", [](TMainClass& m) { m.ShowFactorReports(rk_INV_GardeshMojodyGoods); }, false, false},
    {2, "گزارش کالـاهای امانی", 0, "Ctrl+A", "ShowFactorReports(rk_SAL_ListAmaniGoods)", [](TMainClass& m) { m.ShowFactorReports(rk_SAL_ListAmaniGoods); }, false, false},
    {1, "حسابداری", 4, {}, {}, {}, true, false},
    {2, "صدور/اصلـاح سند حسابداری", 4001, "Ctrl+S", "Show_Document_Detail", [](TMainClass& m) { m.Show_Document_Detail(); }, false, false},
    {2, "لیست اسناد حسابداری", 4002, "Ctrl+Y", "Show_Document_List", [](TMainClass& m) { m.Show_Document_List(); }, false, false},
    {2, "چاپ اسناد حسابداری", 4003, {}, "Show_PrintDocument", [](TMainClass& m) { m.Show_PrintDocument(); }, false, false},
    {2, "جستجوی اسناد حسابداری", 4004, {}, "Show_DocumentSearch", [](TMainClass& m) { m.Show_DocumentSearch(); }, false, false},
    {2, "جستجوی حسابها", 0, "Ctrl+H", "Show_SearchHesab", [](TMainClass& m) { m.Show_SearchHesab(); }, false, false},
    {2, "کارت حساب", 4005, "F4", "Show_AccountCard", [](TMainClass& m) { m.Show_AccountCard(); }, false, false},
    {2, "ریز گردش حساب", 4006, "F2", "Show_RizGardeshHesab", [](TMainClass& m) { m.Show_RizGardeshHesab(); }, false, false},
    {2, "کارکرد حساب", 4007, {}, "Show_KarkardHesab", [](TMainClass& m) { m.Show_KarkardHesab(); }, false, false},
    {2, "کارت حساب گروهی", 4004, {}, "Show_AccountCardGroup", [](TMainClass& m) { m.Show_AccountCardGroup(); }, false, false},
    {2, "لیست بدهکاران", 4008, "Ctrl+B", "Show_ListBed", [](TMainClass& m) { m.Show_ListBed(); }, false, false},
    {2, "لیست بستانکاران", 4009, "Ctrl+E", "Show_ListBes", [](TMainClass& m) { m.Show_ListBes(); }, false, false},
    {2, "لیست بدهکاران و بستانکاران", 4010, "Ctrl+L", "Show_ListBedBes", [](TMainClass& m) { m.Show_ListBedBes(); }, false, false},
    {2, "لیست افراد بد حساب", 4011, {}, {}, {}, false, false},
    {2, "گزارش ساز مدیریتی حساب ها", 4012, {}, "ShowReportCreator(rctDocumentAccount)", [](TMainClass& m) { m.ShowReportCreator(rctDocumentAccount); }, false, false},
    {2, "تراز آزمایشی", 4013, {}, {}, {}, true, false},
    {3, "تراز آزمایشی کل", 0, "Ctrl+T", "Show_TarazAzmayeshi", [](TMainClass& m) { m.Show_TarazAzmayeshi(); }, false, false},
    {3, "چاپ تراز کل، معیین، تفصیلی اول و دوم", 0, {}, "Show_PrintTarazAz", [](TMainClass& m) { m.Show_PrintTarazAz(); }, false, false},
    {3, "انتقال تراز کل، معیین، تفصیلی اول و دوم به اکسل", 0, {}, "Export_TarazToExcel", [](TMainClass& m) { m.Export_TarazToExcel(); }, false, false},
    {2, "دفاتر حسابداری", 4014, {}, {}, {}, true, false},
    {3, "دفتر روزنامه در سطح کل (خلاصه اسناد)", 0, {}, "Show_Report_DRozKolLevel", [](TMainClass& m) { m.Show_Report_DRozKolLevel(); }, false, false},
    {3, "دفتر روزنامه در سطح معین / تفصیلی", 0, {}, "Show_Report_DRoz", [](TMainClass& m) { m.Show_Report_DRoz(); }, false, false},
    {3, "دفتر کل", 0, {}, "Show_Report_DKol", [](TMainClass& m) { m.Show_Report_DKol(); }, false, false},
    {3, "دفتر حساب های کل", 0, {}, "Show_Report_DAccountsKol", [](TMainClass& m) { m.Show_Report_DAccountsKol(); }, false, false},
    {2, "سایر گزارشات", 4015, {}, {}, {}, true, false},
    {3, "ارسال سرفصل حسابها به اکسل", 0, {}, "Show_ExportExcelHesabs", [](TMainClass& m) { m.Show_ExportExcelHesabs(); }, false, false},
    {3, "چاپ حساب ها", 0, {}, "Show_PrintHesabs", [](TMainClass& m) { m.Show_PrintHesabs(); }, false, false},
    {3, "تراز مراکز هزینه", 0, {}, "Show_TarazCostCenter", [](TMainClass& m) { m.Show_TarazCostCenter(); }, false, false},
    {3, "تراز گروه حساب ها", 0, {}, "Show_TarazHesabGroup", [](TMainClass& m) { m.Show_TarazHesabGroup(); }, false, false},
    {3, "لیست اسناد بدون مرکز هزینه", 0, {}, "Show_DocListNoCostCenter", [](TMainClass& m) { m.Show_DocListNoCostCenter(); }, false, false},
    {1, "حقوق و دستمزد", 7, {}, {}, {}, true, false},
    {2, "تعریف کارگاه", 7001, {}, "Show_Kargah", [](TMainClass& m) { m.Show_Kargah(); }, false, false},
    {2, "تعریف پرسنل و احکام حقوقی", 7002, {}, "Show_Personel", [](TMainClass& m) { m.Show_Personel(); }, false, false},
    {2, "ثبت کارکرد ماهانه", 7003, {}, "Show_monthData", [](TMainClass& m) { m.Show_monthData(); }, false, false},
    {2, "محاسبه حقوق", 7004, {}, "Show_CalcList", [](TMainClass& m) { m.Show_CalcList(); }, false, false},
    {2, "گزارش جامع", 0, {}, {}, {}, false, true},
    {2, "مساعده", 0, {}, {}, {}, true, true},
    {3, "ثبت درخواست مساعده", 0, {}, {}, {}, false, false},
    {3, "لیست مساعده ها", 0, {}, {}, {}, false, false},
    {2, "وام", 0, {}, {}, {}, true, true},
    {3, "ثبت وام جدید", 0, {}, {}, {}, false, false},
    {3, "لیست وام ها", 0, {}, {}, {}, false, false},
    {2, "تنظیمات", 7005, {}, {}, {}, true, false},
    {3, "تعریف آیتم های حقوقی", 0, {}, "Show_Elemnt", [](TMainClass& m) { m.Show_Elemnt(); }, false, false},
    {3, "تعریف آیتم های کارکرد", 0, {}, "Show_Elemnt_Karkard", [](TMainClass& m) { m.Show_Elemnt_Karkard(); }, false, false},
    {3, "لیست مشاغل", 0, {}, "Show_DatapayRoll(bkJob)", [](TMainClass& m) { m.Show_DatapayRoll(bkJob); }, false, false},
    {3, "لیست محل خدمت", 0, {}, "Show_DatapayRoll(bklocation)", [](TMainClass& m) { m.Show_DatapayRoll(bklocation); }, false, false},
    {3, "نرخ های مالیات حقوق", 0, {}, "Show_TaxRate", [](TMainClass& m) { m.Show_TaxRate(); }, false, false},
    {1, "سامانه های مالیاتی", 5, {}, {}, {}, true, false},
    {2, "سامانه مودیان", 5001, {}, "ShowMoavdian", [](TMainClass& m) { m.ShowMoavdian(); }, false, false},
    {2, "راه اندازی اولیه سامانه مودیان", 5002, {}, {}, {}, true, false},
    {3, "تولید کلید خصوصی و عمومی", 0, {}, "ShowMovadianCSR", [](TMainClass& m) { m.ShowMovadianCSR(); }, false, false},
    {2, "سامانه دفاتر تجاری الکترونیک", 5003, {}, "ShowDafater", [](TMainClass& m) { m.ShowDafater(); }, false, false},
    {2, "سامانه تجارت", 5004, {}, {}, {}, false, false},
    {1, "اطلـاعات پایه", 6, {}, {}, {}, true, false},
    {2, "تعریف کدینگ (کل، معین، تفصیلی)", 6001, "Ctrl+C", "Show_HesabKolForm", [](TMainClass& m) { m.Show_HesabKolForm(); }, false, false},
    {2, "تعریف تفصیلی های شناور", 6008, {}, "Show_TafsiliGroup", [](TMainClass& m) { m.Show_TafsiliGroup(); }, false, false},
    {2, "تعریف کالـا و خدمات", 6002, "Ctrl+K", "Show_GoodsGroup", [](TMainClass& m) { m.Show_GoodsGroup(); }, false, false},
    {2, "تعریف انبار ها", 6003, {}, "Show_StoreHouse", [](TMainClass& m) { m.Show_StoreHouse(); }, false, false},
    {2, "تعریف واحدهای اندازه گیری", 6004, {}, "Show_UnitsForm", [](TMainClass& m) { m.Show_UnitsForm(); }, false, false},
    {2, "تعریف مراکز هزینه", 6005, {}, "Show_CostCenter", [](TMainClass& m) { m.Show_CostCenter(); }, false, false},
    {2, "تعریف مناطق", 6006, {}, "Show_Manategh", [](TMainClass& m) { m.Show_Manategh(); }, false, false},
    {2, "عملیات ابتدای دوره", 6007, {}, "Show_AvalDore", [](TMainClass& m) { m.Show_AvalDore(); }, false, false},
    {1, "امکانات", 9, {}, {}, {}, true, false},
    {2, "تهیه کپی پشتیبان", 0, "Alt+S", "TakeUserBackup", [](TMainClass& m) { m.TakeUserBackup(); }, false, false},
    {2, "تعریف کاربران نرم افزار", 9002, {}, "Show_Users", [](TMainClass& m) { m.Show_Users(); }, false, false},
    {2, "تغییر کلمه عبور", 0, {}, "ChangePASS", [](TMainClass& m) { m.ChangePASS(); }, false, false},
    {2, "دفتر تلفن", 0, {}, "Show_Telephone", [](TMainClass& m) { m.Show_Telephone(); }, false, false},
    {2, "ایجاد شرکت یا فروشگاه جدید (ویژه حسابدار ها)", 0, {}, "Show_CompaniuesList(True)", [](TMainClass& m) { QString db, name; m.Show_CompaniuesList(true, db, name); }, false, false},
    {2, "انتقال اطلـاعات از SQL2000", 0, {}, "ConvertFromSQL2000", [](TMainClass& m) { m.ConvertFromSQL2000(); }, false, false},
    {1, "تنظیمات", 10, {}, {}, {}, true, false},
    {2, "تغییر سال مالی", 0, "Alt+T", "Change_Year", [](TMainClass& m) { m.Change_Year(); }, false, false},
    {2, "تنظیم مشخصات شرکت یا فروشگاه", 0, {}, "ShowCompanyProp", [](TMainClass& m) { m.ShowCompanyProp(); }, false, false},
    {2, "تنظیم کدهای حسابداری", 0, {}, "Show_AccSettingForm", [](TMainClass& m) { m.Show_AccSettingForm(); }, false, false},
    {2, "تنظیمات فاکتور ها", 0, {}, "Show_FactorKind", [](TMainClass& m) { m.Show_FactorKind(); }, false, false},
    {2, "اتصال به سرور", 0, {}, "SHOW_SetServerName(False)", [](TMainClass& m) { m.SHOW_SetServerName(false); }, false, false},
    {2, "ایجاد سال مالی جدید", 0, {}, "Show_FinancialYears", [](TMainClass& m) { m.Show_FinancialYears(); }, false, false},
    {1, "راهنما", 0, {}, {}, {}, true, false},
    {2, "درباره ما ...", 0, {}, "Show_About", [](TMainClass& m) { m.Show_About(); }, false, false},
  };
  // The list is built on the first call and lives until the program ends, so references to it and
  // to its rows stay valid. Its rows are const and shared by everyone who calls this.
  return table;
}

const QList<TRibbonDef>& TMainMenu::Ribbon() {
  // Each row repeats its launcher call instead of borrowing it from the menu entry, so a call
  // changed in the menu table must be changed here as well. The menuPath has to equal the table
  // captions character for character, letter-stretching marks included, with the same separator
  // between them. A null path, as in the last row, ties the button to no entry.
  static const QList<TRibbonDef> ribbon = {
      {"فاکتور فروش", "خرید و فروش › فاکتور فروش", "Show_Factor(1)", [](TMainClass& m) { m.Show_Factor(1); }},
      {"رسید دریافت", "دریافت و پرداخت › رسید دریافت", "Show_Peyment_Insert(pkDaryaft)",
       [](TMainClass& m) { m.Show_Peyment_Insert(0); }},
      {"کارت حساب", "حسابداری › کارت حساب", "Show_AccountCard", [](TMainClass& m) { m.Show_AccountCard(); }},
      {"ریزگردش حساب", "حسابداری › ریز گردش حساب", "Show_RizGardeshHesab",
       [](TMainClass& m) { m.Show_RizGardeshHesab(); }},
      {"جستجوی چک", "دریافت و پرداخت › جستجوی چک ها", "Show_CheckSearch", [](TMainClass& m) { m.Show_CheckSearch(); }},
      {"سامانه مودیان", "سامانه های مالیاتی › سامانه مودیان", "ShowMoavdian", [](TMainClass& m) { m.ShowMoavdian(); }},
      {"سند حسابداری", "حسابداری › صدور/اصلـاح سند حسابداری", "Show_Document_Detail",
       [](TMainClass& m) { m.Show_Document_Detail(); }},
      {"رسید پرداخت", "دریافت و پرداخت › رسید پرداخت", "Show_Peyment_Insert(pkPardakht)",
       [](TMainClass& m) { m.Show_Peyment_Insert(1); }},
      {"پنل اندروید", nullptr, "ShowMobileReport", [](TMainClass& m) { m.ShowMobileReport(); }},
  };
  return ribbon;
}

// The one separator used to build and look up paths in code. The paths in the ribbon rows spell it
// out as literal text, so changing it here means changing them too, or their lookups find nothing.
QString TMainMenu::PathSeparator() { return QStringLiteral(" › "); }

// Reports rows that name a call but have no callable. Rows with neither, such as the one with tag
// 5004, are left out, since they promise nothing. Ribbon rows follow the menu rows and carry a
// "ribbon: " prefix in place of a path.
QStringList TMainMenu::PendingEntries() {
  QStringList out;
  QStringList path;
  // The path is cut back to the row's parents before the row's own caption is added. After a level
  // 3 row it holds three captions; a level 2 row then drops two, keeps the top-level one and
  // appends itself, giving two again. A level 1 row empties it first.
  for (const TMenuEntryDef& d : Table()) {
    while (path.size() >= d.level) path.removeLast();
    path << QString::fromUtf8(d.caption);
    if (d.opens && !d.launch) out << path.join(PathSeparator()) + QStringLiteral(" -> ") + QString::fromUtf8(d.opens);
  }
  for (const TRibbonDef& r : Ribbon())
    if (!r.launch)
      out << QStringLiteral("ribbon: ") + QString::fromUtf8(r.caption) + QStringLiteral(" -> ") +
                 QString::fromUtf8(r.opens);
  return out;
}

// Expects a usable window, as the loops call it without a check. The launcher may be null and need
// not exist yet, because nothing is launched during construction.
TMainMenu::TMainMenu(TfrmMain* window, TMainClass* launcher)
    : QObject(window), m_window(window), m_launcher(launcher) {
  // Wraps a row's launcher call into the argument-free callable the window's actions take. The
  // inner lambda keeps its own copy of the callable but also captures this, so it must not run
  // once this object is gone.
  auto call = [this](const std::function<void(TMainClass&)>& launch) -> std::function<void()> {
    // A row without a call passes on an empty callable rather than one that does nothing, so the
    // receiver can tell the two apart.
    if (!launch) return {};
    return [this, launch] {
      // Chosen on each click, so a MainClassOBJ that is set or replaced after the menu was built
      // is still the one called. With neither launcher present the click does nothing.
      TMainClass* m = m_launcher ? m_launcher : MainClassOBJ;
      if (m) launch(*m);
    };
  };

  // the open menu and its entry at each level, any depth
  QVector<QMenu*> menus(2, nullptr);
  // Both vectors are indexed by level, which starts at 1, so slot 0 stays unused. They hold the
  // latest menu and action seen at each level; older values deeper down are left in place and
  // overwritten when a new branch reaches that depth.
  QVector<QAction*> parents(2, nullptr);
  QStringList path;
  // The path is trimmed the same way as in PendingEntries, so both produce identical paths for the
  // same row.
  for (const TMenuEntryDef& d : Table()) {
    while (path.size() >= d.level) path.removeLast();
    const QString caption = QString::fromUtf8(d.caption);
    path << caption;
    // The slot for this level must exist before it is written. Starting from size 2, the first
    // level 2 row grows both vectors to 3 and the first level 3 row to 4; they never shrink.
    if (menus.size() <= d.level) {
      menus.resize(d.level + 1);
      parents.resize(d.level + 1);
    }
    QAction* a = nullptr;
    // Level 1 is tested before subMenu, so a top-level row becomes a menu whatever its flag says,
    // and a callable given to it would not be used.
    if (d.level == 1) {
      menus[1] = window->AddMenu(caption, d.tag);
      // A menu is represented by its menuAction. That gives menus and plain entries the same type,
      // so the property links, the rights checks and the path lookup treat both alike.
      a = menus[1]->menuAction();
    } else if (d.subMenu) {
      menus[d.level] = window->AddSubMenu(menus[d.level - 1], caption, d.tag);
      a = menus[d.level]->menuAction();
    } else {
      // Added to the menu last opened one level up. This relies on the depth-first row order: a
      // level 3 row placed after a plain level 2 row would land in the previous sub-menu, while
      // its parent link pointed to the plain row.
      a = window->AddMenuEntry(menus[d.level - 1], caption, d.tag, call(d.launch));
    }
    // Stored for plain entries too, and before any deeper row is handled, because the next level
    // reads its parent from this slot.
    parents[d.level] = a;
    // Set before the key is appended to the text below, and for every entry, so Caption gives the
    // table's wording whether or not a key is shown.
    a->setProperty(kCaptionProperty, caption);
    // Level 1 is skipped because it has no parent; the missing property is what ends the climb.
    // The value is stored explicitly as QObject* so that parentEntry can read it back under that
    // type.
    if (d.level > 1) a->setProperty(kParentProperty, QVariant::fromValue<QObject*>(parents[d.level - 1]));
    // Only this entry's own flag is cleared here. Entries below a disabled sub-menu may still
    // report themselves enabled, which is why shortcuts ask EffectivelyEnabled instead of
    // isEnabled.
    if (d.disabled) a->setEnabled(false);
    if (d.shortcut) {
      // Parsed as portable text, so the table reads the same on every platform and under every
      // interface language; the native form is used only for display.
      const QKeySequence key(QString::fromLatin1(d.shortcut), QKeySequence::PortableText);
      // only the key's first owner acts on it, and only it shows the key
      // beside its caption: no entry shows a key that opens something else
      const QString keyText = key.toString(QKeySequence::PortableText);
      // Keyed by the normalised text, so two spellings of one key count as the same. Ctrl+A shows
      // the rule: two warehouse rows name it, the persons' kardex comes first and takes it, and
      // the later consignment report gets neither the key nor the hint. Moving rows can therefore
      // move a key to another entry.
      if (!m_shortcutOwner.contains(keyText)) {
        // QMenu draws what follows the tab in its shortcut column. It is text only and registers
        // no key; the QShortcut below does the listening.
        a->setText(caption + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
        m_shortcutOwner.insert(keyText, a);
        // A separate QShortcut is used instead of the action's own shortcut, so that each key
        // press passes through fireShortcut and its checks. The window is its parent and deletes
        // it.
        auto* s = new QShortcut(key, window);
        s->setContext(Qt::WindowShortcut);
        // Without this, holding the key down would open the same form again and again.
        s->setAutoRepeat(false);
        // Passing this as the context object breaks the connection when the menu object is
        // destroyed, even though the shortcut itself belongs to the window and may outlive it.
        connect(s, &QShortcut::activated, this, [this, a] { fireShortcut(a); });
        m_shortcuts << s;
      }
    }
    // The full path is the key because captions repeat: one caption for other reports occurs under
    // both the sales menu and the accounting menu. Two rows with the same full path would leave
    // only the later one reachable.
    m_entries.insert(path.join(PathSeparator()), a);
  }

  // Has to run after the menu loop, since Entry searches the map filled there.
  for (const TRibbonDef& r : Ribbon()) {
    // A path that matches no entry gives null, just like a row without a path, and the button is
    // then always shown. Renaming a menu caption therefore also means updating the ribbon row that
    // points to it.
    QAction* entry = r.menuPath ? Entry(QString::fromUtf8(r.menuPath)) : nullptr;
    QAction* button = window->AddRibbonButton(QString::fromUtf8(r.caption), call(r.launch));
    button->setProperty(kCaptionProperty, QString::fromUtf8(r.caption));
    // The pair order matters to SyncRibbon and RibbonButton: the button first, then its entry,
    // which may be null.
    m_ribbon << qMakePair(button, entry);
    // The entry's ancestors are watched as well, because hiding a whole menu changes the menu's
    // action and not necessarily the entries in it. Buttons under one menu connect to it once
    // each: the accounting menu has three buttons, so one change there runs SyncRibbon three
    // times, each with the same result.
    for (QAction* up = entry; up; up = parentEntry(up)) connect(up, &QAction::changed, this, &TMainMenu::SyncRibbon);
  }
  // The connections only report later changes, so the starting state has to be applied once by
  // hand.
  SyncRibbon();
}

// Nothing is deleted here: the maps and lists hold plain pointers, and the shortcuts are children
// of the window.
TMainMenu::~TMainMenu() = default;

// An unknown path gives null, so callers must test the result before using it.
QAction* TMainMenu::Entry(const QString& path) const { return m_entries.value(path); }

// Needs a non-null entry. An action without the stored property, one not built by this class,
// falls back to its visible text, which may include a key.
QString TMainMenu::Caption(const QAction* entry) {
  const QVariant v = entry->property(kCaptionProperty);
  return v.isValid() ? v.toString() : entry->text();
}

// Compares clean captions and returns the first match in ribbon order, or null. A linear search is
// enough for so short a list.
QAction* TMainMenu::RibbonButton(const QString& caption) const {
  for (const auto& p : m_ribbon)
    if (Caption(p.first) == caption) return p.first;
  return nullptr;
}

QAction* TMainMenu::ShortcutOwner(const QString& portableKey) const {
  // The argument goes through the same parse and print as the table's keys, because the map holds
  // only normalised text; a raw lookup would miss a key that is merely spelled differently.
  return m_shortcutOwner.value(QKeySequence(portableKey, QKeySequence::PortableText).toString(QKeySequence::PortableText));
}

// Climbs from the entry to its top-level menu and stops at the first hidden action. A null entry
// never enters the loop and counts as visible, so a caller for whom null means something else has
// to test it first.
bool TMainMenu::EffectivelyVisible(const QAction* entry) {
  for (const QAction* a = entry; a; a = parentEntry(a))
    if (!a->isVisible()) return false;
  return true;
}

bool TMainMenu::EffectivelyEnabled(const QAction* entry) {
  // Visibility is tested along with the enabled flag at each level, so one hidden or disabled menu
  // blocks everything under it. An enabled loan entry, for example, still fails because its
  // sub-menu is disabled by the table. Null gives true here as well.
  for (const QAction* a = entry; a; a = parentEntry(a))
    if (!a->isVisible() || !a->isEnabled()) return false;
  return true;
}

void TMainMenu::SyncRibbon() {
  // Recomputes every button from scratch, so it can run at any time and any number of times. Only
  // visibility is carried over, not the enabled state. Changing a button does not call back into
  // this method, because the connections are on menu entries and not on buttons.
  for (const auto& p : m_ribbon) p.first->setVisible(!p.second || EffectivelyVisible(p.second));
}

void TMainMenu::fireShortcut(QAction* entry) {
  // before login the menu is not the window's, and nothing of it acts
  if (!m_window || m_window->menuWidget() != m_window->MainMenuTolvane) return;
  // Asked at the moment of the key press, so a change of rights takes effect at once without
  // touching the QShortcut objects. The key stays with its owner even then, and no later entry
  // with the same key steps in.
  if (!EffectivelyEnabled(entry)) return;
  // Goes through the action instead of calling the launcher directly, so key and mouse click end
  // in the same handler.
  entry->trigger();
}
