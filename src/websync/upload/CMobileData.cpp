/*
 * Prepares, for each table of the upload, the SQL that counts and reads it, the key its pages
 * follow and the endpoint it goes to. The helper table() assembles these texts once, when the
 * program starts, so an initialiser of another global must not read the array.
 * TThreadCallAPI::Execute walks the array forwards to count and post and backwards to delete,
 * which gives the order of the rows a meaning: tbl_Factor_Header stands before tbl_Factor_Detail,
 * which carries its FactorID. With fewer rows than kTableCount the array would still compile and
 * end in empty descriptors of kind 0.
 */
#include "upload/CMobileData.h"

namespace {

// The columns must include each column named in orderKey, because InsertTable reads the key of a
// page's last row back by field name; tbl_AccSetting, for example, lists ID, the second part of
// its key. Source, columns and orderKey enter the SQL text unescaped, so they have to be fixed
// names and not input. They are read as Latin-1, while the Persian caption needs UTF-8.
TableDescriptor table(TTableKind kind, const char* resource, const char* source, const char* columns,
                      const char* orderKey, bool year, const char* caption) {
  // The text and the flag must agree: with HasYearFilter set, BuildPagedQuery continues this
  // condition with " AND (", otherwise it starts its own " WHERE (". Both GetTotalCount and
  // BuildPagedQuery bind :YearCode on the strength of the same flag.
  const QString where = year ? QStringLiteral(" WHERE (YearCode = :YearCode)") : QString();
  // Count and select share this tail, so the count covers just the rows that are paged.
  // InsertTable derives its number of pages from the count; a condition present in only one of
  // them could end the upload before the last rows.
  const QString from = QStringLiteral(" FROM ") + QLatin1String(source) + where;
  // The values follow the member order of TableDescriptor, and as the first five are all strings,
  // two swapped ones would still compile. For tkUnits the result is "SELECT COUNT(*) AS TotalCount
  // FROM tbl_Units" and "SELECT Code, CName, CodeTax FROM tbl_Units"; GetTotalCount looks the
  // number up by that alias. ORDER BY and LIMIT are left out here because BuildPagedQuery appends
  // them after its key condition.
  return TableDescriptor{QStringLiteral("SELECT COUNT(*) AS TotalCount") + from,
                         QStringLiteral("SELECT ") + QLatin1String(columns) + from,
                         QLatin1String(orderKey),
                         QStringLiteral("api/tables/") + QLatin1String(resource),
                         QStringLiteral("در حال %s ") + QString::fromUtf8(caption),
                         kind,
                         year};
}

}  // namespace

// tbl_Moeen and tbl_First_Tafsili repeat their codes under different
// accounts, and tbl_AccSetting is keyed by its ID: each order key ends with
// the primary key, so a page boundary can neither repeat nor skip a row.
const std::array<TableDescriptor, kTableCount> ArryOfTableDescriptors = {{
    table(tkAccSetting, "base-accsetting", "tbl_AccSetting",
          "KindCode, KindName, IsKol, IsMoeen, KolCode, MoeenCode, FirstTafasiliCode, SecondTafsiliCode, ID",
          "KindCode, ID", false, "تنظیمات حسابداری"),
    table(tkCostCenter, "base-costcenter", "tbl_CostCenter", "Code, CName", "Code", false, "مراکز هزینه"),
    table(tkKol, "account-kol", "tbl_Kol", "*", "Code", false, "حساب های کل"),
    table(tkMoeen, "account-moeen", "tbl_Moeen", "*", "Code, KolCode", false, "حساب های معین"),
    table(tkFirstTafsili, "account-first-tafsili", "tbl_First_Tafsili", "*", "Code, KolCode, MoeenCode", false,
          "تفصیلی های اول"),
    table(tkSecondGroup, "account-second-tafsili-group", "tbl_Second_Tafsili_Group", "*", "Code", false,
          "گروه های تفصیلی دوم"),
    table(tkHesabRelation, "account-hesabrelation", "tbl_HesabRelation", "*", "KolCode, MoeenCode, Taf1Code, TafGroupCode",
          false, "روابط حساب ها"),
    table(tkSecondTafsili, "account-second-tafsili", "tbl_Second_Tafsili", "*", "Code", false, "تفصیلی های دوم"),
    table(tkTelephone, "account-telephone", "tbl_Telephone", "*", "ID", false, "تلفن ها"),
    table(tkUnits, "inventory-units", "tbl_Units", "Code, CName, CodeTax", "Code", false, "واحدها"),
    table(tkStoreHouse, "inventory-storehouse", "tbl_StoreHouse", "Code, CName, Comment", "Code", false, "انبارها"),
    table(tkGoodsGroup, "inventory-goods-group", "tbl_GoodsGroup", "G1Code, G2Code, G3Code, CName, IsService",
          "G1Code, G2Code, G3Code", false, "گروه های کالا"),
    table(tkGoods, "inventory-goods", "tbl_Goods",
          "ID, Code, ShenaseTAX, CName, G1Code, G2Code, G3Code, UnitCode, CLatin, Tax, Avarez, OtherTAXMoney, "
          "PhysicalAddress, FaniNum, OrderPoint_Min, OrderPoint_Max, IsService, Unit2Code, IsUnitFormulVar, UnitFormul, "
          "Price_1, Price_2, Price_3, Price_4, Price_5, Darsad_1, Darsad_2, Darsad_3, Darsad_4, Darsad_5, "
          "Takhfif_Forosh, Takhfif_Kharid, Naghd_Darsad, Porsant_Darsad, Vazn, Barcode, "
          "Other_1, Other_2, Other_3, Other_4, Other_5, Kol, Moeen, Taf1, Taf2, isACTIVE",
          "ID", false, "کالاها"),
    table(tkFactorKind, "invoice-factorkind", "tbl_FactorKind",
          "Code, FactorKind, FactorName, IO, ShowHesab, ShowTaraf, SabtSanad, SabtDealer, SabtSanadDealer, "
          "SabtVahedFari, SabtNumber, SabtBarCode, SabtAnbar, SabtAnbarRadifi, SabtHazine, SabtHazineRadifi, "
          "AlarmMojody, IsCalcTAX, bShowOtherTAx, Active, IsSystem, IsONLYView",
          "Code", false, "انواع فاکتور"),
    table(tkFactorHeader, "invoice-factorheader", "tbl_Factor_Header",
          "FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Number, Hesab_K, Hesab_M, Hesab_T1, Hesab_T2, "
          "Taraf_K, Taraf_M, Taraf_T1, Taraf_T2, TotalDiscont, FactorComment, MasrafFactorID, CalcTAX",
          "FactorID", true, "سربرگ های فاکتور"),
    table(tkFactorDetail, "invoice-factordetail", "tbl_Factor_Detail",
          "ID, FactorID, YearCode, StoreCode, GoodsCode, IO, Tedad, Price, GoodsDiscont, TAXGoods, OtherTAX, "
          "GoodsComment",
          "ID", true, "جزئیات فاکتورها"),
    table(tkPaymentHeader, "payment-paymentheader", "tbl_Payment_Header",
          "PayID, YearCode, PayKind, FactorID, CostCode, SanadComment, PayDate, Discont, Kol, Moeen, Taf1, Taf2, "
          "UserID_REG, DateTime_REG, DateTime_Edit, UserID_Edit, Time_REG, Time_EDIT",
          "PayID", true, "سربرگ های پرداخت"),
    table(tkPaymentDetail, "payment-paymentdetail", "tbl_Payment_Detail",
          "ID, PayID, YearCode, Cash_Kol, Cash_Moeen, Cash_Taf1, Cash_Taf2, Cash_Money, CashKind, TarakoneshNum, "
          "FishNum, KarMozd, Comment",
          "ID", true, "جزئیات پرداخت ها"),
    table(tkCheck, "payment-check", "tbl_Check",
          "CheckID, CheckGUID, YearCode, PayID, PayID_Vagozary, Check_ROW, Check_Number, Sayad_Number, Check_Kind, "
          "Check_Status, Check_Money, SarResid_Date, Sodor_Date, AccountNumber, BankName, Bank_K, Bank_M, Bank_Taf1, "
          "Bank_Taf2, Account_K, Account_M, Account_Taf1, Account_Taf2, TarafHesab_K, TarafHesab_M, TarafHesab_Taf1, "
          "TarafHesab_Taf2, ACT_K, ACT_M, ACT_T1, ACT_T2, ActionDate, Comment, IsSabt, TIK, Active",
          "CheckID", true, "چک ها"),
    table(tkDocumentHeader, "document-header", "tbl_Document_Header",
          "SanadID, YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable, UserID_REG, "
          "DateTime_REG, UserID_Edit, DateTime_Edit, PayID, FactorID, Time_REG, Time_EDIT",
          "SanadID", true, "سربرگ های اسناد"),
    table(tkDocumentDetail, "document-detail", "tbl_Document_Detail",
          "ID, YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, Bes, TIK, RizGardesh, "
          "CheckGUID",
          "ID", true, "جزئیات اسناد"),
}};
