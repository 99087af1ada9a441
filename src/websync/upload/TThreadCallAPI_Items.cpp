// The JSON object of one row of each uploaded table: the service's keys in
// their order, each value of its kind and with its rule for JSON null.
#include "core/Exceptions.h"
#include "core/TJsonWriter.h"
#include "db/TADOQuery.h"
#include "mobile/TMobile.h"
#include "upload/TThreadCallAPI.h"

namespace {

// When a value is written as JSON null instead of its kind's value. Without a
// rule a NULL column gives 0, the empty string or false.
enum TNullRule {
  nrNone,
  nrN,   // NULL
  // An empty text that is not NULL does not count as 0 here; see isZero.
  nrZ,   // NULL or 0
  nrE,   // the text is empty (NULL counts as empty)
  nrE0,  // the text is empty or "0"
  // The text has to be exactly "0" after trimming, so "00" or "0.0" does not match.
  nrN0,  // NULL or the text "0"
  nrM,   // the row has no such column, or it is NULL
};

// Builds the JSON object of one row through a chain of calls. The constructor opens the object,
// each typed call adds one member in the order written, and Done closes it. The data comes from
// whatever row the query stands on, and nothing here moves that row.
class TItem {
 public:
  explicit TItem(const TADOQuery& q) : m_q(q), m_w(TJsonWriter::jeAscii) { m_w.BeginObject(); }

  TItem& Int(const char* key, const char* column, TNullRule rule = nrNone) {
    if (isNull(column, rule)) return null(key);
    m_w.Member(QLatin1String(key), int(TMobile::FieldAsInt(m_q, QLatin1String(column))));
    return *this;
  }
  // Reads through FieldAsInt64, so a column whose values can pass 2147483647 belongs here and not
  // in Int, which casts its value to int.
  TItem& Int64(const char* key, const char* column, TNullRule rule = nrNone) {
    if (isNull(column, rule)) return null(key);
    m_w.Member(QLatin1String(key), TMobile::FieldAsInt64(m_q, QLatin1String(column)));
    return *this;
  }
  // Exact decimal text, never through double.
  TItem& Dec(const char* key, const char* column) {
    // Dec takes no null rule. For a missing column raw gives a null QVariant, and DecimalText
    // turns that, a NULL or a blank text into "0", so the member is a number and not JSON null.
    m_w.MemberNumber(QLatin1String(key), TThreadCallAPI::DecimalText(raw(column)));
    return *this;
  }
  // A number whose text is the column's text.
  TItem& TextNum(const char* key, const char* column, TNullRule rule = nrNone) {
    if (isNull(column, rule)) return null(key);
    const QString t = text(column);
    // An empty text is not a JSON number, so 0 stands in for it. Otherwise the trimmed text goes
    // out unchanged: "12.50" stays 12.50 here, while Dec would write 12.5.
    m_w.MemberNumber(QLatin1String(key), t.isEmpty() ? QStringLiteral("0") : t);
    return *this;
  }
  TItem& Str(const char* key, const char* column, TNullRule rule = nrNone) {
    if (isNull(column, rule)) return null(key);
    m_w.Member(QLatin1String(key), TMobile::FieldAsString(m_q, QLatin1String(column)));
    return *this;
  }
  // Reads the raw value and skips the trim done in text(), so spaces at either end of the column
  // reach the service.
  TItem& StrUntrimmed(const char* key, const char* column) {
    const QVariant v = raw(column);
    m_w.Member(QLatin1String(key), v.isNull() ? QString() : v.toString());
    return *this;
  }
  TItem& Bool(const char* key, const char* column, TNullRule rule = nrNone) {
    // The rule is tested before the value is read, so with nrN a NULL flag goes out as null and
    // stays distinct from a stored false.
    if (isNull(column, rule)) return null(key);
    m_w.Member(QLatin1String(key), TMobile::FieldAsBool(m_q, QLatin1String(column)));
    return *this;
  }
  // F1..F10 and the like: key prefix + n from column prefix + n.
  TItem& StrSeries(const char* keyPrefix, const char* columnPrefix, int count) {
    for (int i = 1; i <= count; ++i) {
      // Numbers start at 1 and are not padded: prefix "price_" with i = 3 gives "price_3". Str and
      // Dec take plain pointers, so both names are held in locals for the length of the call.
      const QByteArray key = QByteArray(keyPrefix) + QByteArray::number(i);
      const QByteArray column = QByteArray(columnPrefix) + QByteArray::number(i);
      Str(key.constData(), column.constData());
    }
    return *this;
  }
  // As StrSeries, but through Dec, so a NULL column in the series becomes 0 and not an empty
  // string.
  TItem& DecSeries(const char* keyPrefix, const char* columnPrefix, int count) {
    for (int i = 1; i <= count; ++i) {
      const QByteArray key = QByteArray(keyPrefix) + QByteArray::number(i);
      const QByteArray column = QByteArray(columnPrefix) + QByteArray::number(i);
      Dec(key.constData(), column.constData());
    }
    return *this;
  }

  // Must be the last call of the chain, made once: it adds the closing of the object that the
  // constructor opened. The text is returned by value, so it outlives the temporary TItem the
  // builders use.
  QString Done() {
    m_w.EndObject();
    return m_w.Text();
  }

 private:
  // The key is still written, with null as its value. Leaving it out would make the set of keys
  // vary from row to row.
  TItem& null(const char* key) {
    m_w.MemberNull(QLatin1String(key));
    return *this;
  }
  QVariant raw(const char* column) const {
    const QString c = QLatin1String(column);
    // HasField is asked first so that FieldByName is not called for a column the query does not
    // have. The default QVariant counts as null, which makes a missing column look like a NULL one
    // to the callers.
    return m_q.HasField(c) ? m_q.FieldByName(c).Value() : QVariant();
  }
  // Because of the trim, a column holding only spaces comes back empty and so counts as empty for
  // nrE and nrE0.
  QString text(const char* column) const {
    const QVariant v = raw(column);
    return v.isNull() ? QString() : v.toString().trimmed();
  }
  bool isZero(const char* column) const {
    const QString t = text(column);
    // Blank text is not zero. Under nrZ an empty but non-NULL column is therefore written with its
    // kind's value and not as null.
    if (t.isEmpty()) return false;
    return TMobile::FieldAsInt64(m_q, QLatin1String(column)) == 0;
  }
  // Decides whether a member is written as null. It is asked before the value is converted,
  // because after conversion a NULL and a stored 0 could no longer be told apart.
  bool isNull(const char* column, TNullRule rule) const {
    // a column the row lacks reads as NULL
    const bool absent = !m_q.HasField(QLatin1String(column)) || raw(column).isNull();
    switch (rule) {
      case nrNone:
        return false;
      // Both rules give the same result, since absent already covers a column the row lacks. nrM
      // only tells the reader of a builder that the column may be missing from the query.
      case nrN:
      case nrM:
        return absent;
      case nrZ:
        return absent || isZero(column);
      case nrE:
        // A missing or NULL column gives empty text too, so it also ends as null. The text "0" is
        // not empty and is sent as 0.
        return text(column).isEmpty();
      case nrE0:
      case nrN0: {
        const QString t = text(column);
        // The two rules differ only for a non-NULL column with blank text: nrE0 makes it null,
        // nrN0 lets it through to its kind's value. The text "0" becomes null under both.
        return (rule == nrE0 ? t.isEmpty() : absent) || t == QLatin1String("0");
      }
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside the
    // enum.
    return false;
  }

  // Held by reference: the query must outlive the chain and stay on the same row until Done.
  const TADOQuery& m_q;
  TJsonWriter m_w;
};

}  // namespace

// Works on the text alone, so no digits are lost to rounding on the way. "12.5000" becomes "12.5",
// "100.00" becomes "100", and a NULL or blank value becomes "0".
QString TThreadCallAPI::DecimalText(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("0");
  QString t = v.toString().trimmed();
  if (t.isEmpty()) return QStringLiteral("0");
  // Zeros may be cut only after a decimal point: "100" has none and must keep its zeros. Text with
  // an exponent is left alone, because cutting "1.5e10" would give "1.5e1", a different number.
  if (t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1Char('E'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    // When the whole fraction was zeros the point is left at the end, as in "100.", which is not a
    // valid JSON number.
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  // A small negative stored as "-0.00" has been cut down to "-0" by now; it is sent as plain 0.
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  return t;
}

// Picks the builder for the table kind; Q must already stand on the row to send. The switch has no
// default, so a compiler that warns about unhandled enumerators can point out a kind added without
// a case.
QString TThreadCallAPI::BuildItem(TTableKind AKind, const TADOQuery& Q) {
  switch (AKind) {
    case tkAccSetting: return BuildAccSettingItem(Q);
    case tkCostCenter: return BuildCostCenterItem(Q);
    case tkKol: return BuildKolItem(Q);
    case tkMoeen: return BuildMoeenItem(Q);
    case tkFirstTafsili: return BuildFirstTafsiliItem(Q);
    case tkSecondGroup: return BuildSecondGroupItem(Q);
    case tkHesabRelation: return BuildHesabRelationItem(Q);
    case tkSecondTafsili: return BuildSecondTafsiliItem(Q);
    case tkTelephone: return BuildTelephoneItem(Q);
    case tkUnits: return BuildUnitsItem(Q);
    case tkStoreHouse: return BuildStoreHouseItem(Q);
    case tkGoodsGroup: return BuildGoodsGroupItem(Q);
    case tkGoods: return BuildGoodsItem(Q);
    case tkFactorKind: return BuildFactorKindItem(Q);
    case tkFactorHeader: return BuildFactorHeaderItem(Q);
    case tkFactorDetail: return BuildFactorDetailItem(Q);
    case tkPaymentHeader: return BuildPaymentHeaderItem(Q);
    case tkPaymentDetail: return BuildPaymentDetailItem(Q);
    case tkCheck: return BuildCheckItem(Q);
    case tkDocumentHeader: return BuildDocumentHeaderItem(Q);
    case tkDocumentDetail: return BuildDocumentDetailItem(Q);
  }
  // Reached only when AKind matches none of the cases. It throws so that no empty item is returned
  // for an unknown kind.
  throw Exception(QStringLiteral("در هنگام ارسال خطایی رخ داده است!"));
}

// The four account codes use nrE0, so NULL, blank and "0" all go out as null; a code such as "12"
// goes out as the number 12.
QString TThreadCallAPI::BuildAccSettingItem(const TADOQuery& Q) {
  return TItem(Q)
      .Str("kindcode", "KindCode")
      .Str("kindname", "KindName")
      .Bool("iskol", "IsKol")
      .Bool("ismoeen", "IsMoeen")
      .Int("kolcode", "KolCode", nrE0)
      .Int("moeencode", "MoeenCode", nrE0)
      .Int64("firsttafasilicode", "FirstTafasiliCode", nrE0)
      .Int64("secondtafsilicode", "SecondTafsiliCode", nrE0)
      .Done();
}

QString TThreadCallAPI::BuildCostCenterItem(const TADOQuery& Q) {
  return TItem(Q).Int("code", "Code").Str("cname", "CName").Done();
}

// No rules here, so a NULL itype or groupcode is sent as 0 and cannot be told from a stored 0.
QString TThreadCallAPI::BuildKolItem(const TADOQuery& Q) {
  return TItem(Q).Int("code", "Code").Str("cname", "CName").Int("itype", "iType").Int("groupcode", "GroupCode").Done();
}

QString TThreadCallAPI::BuildMoeenItem(const TADOQuery& Q) {
  return TItem(Q).Int("kolcode", "KolCode").Int("code", "Code").Str("cname", "CName").Done();
}

// Key and column are two separate strings and need not match: iLinkchenavar is read from
// iLinkShenavar. Changing a key to fit its column would change what the service receives.
QString TThreadCallAPI::BuildFirstTafsiliItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("code", "Code")
      .Str("cname", "CName")
      .Int("kolcode", "KolCode")
      .Int("moeencode", "MoeenCode")
      .Bool("iLinkchenavar", "iLinkShenavar")
      .Done();
}

QString TThreadCallAPI::BuildSecondGroupItem(const TADOQuery& Q) {
  return TItem(Q).Int("code", "Code").Str("cname", "CName").Int("itype", "iType").Done();
}

// Taf1Code and TafGroupCode are read as 64-bit, the other two as int. Without a rule, a NULL in
// any of them is sent as 0.
QString TThreadCallAPI::BuildHesabRelationItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int("kolcode", "KolCode")
      .Int("moeencode", "MoeenCode")
      .Int64("taf1code", "Taf1Code")
      .Int64("tafgroupcode", "TafGroupCode")
      .Done();
}

// No member has a null rule: a NULL text goes out as an empty string and a NULL amount or number
// as 0. The series at the end adds f1 to f10 from F1 to F10.
QString TThreadCallAPI::BuildSecondTafsiliItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("code", "Code")
      .Int("groupcode", "GroupCode")
      .Str("cname", "CName")
      .Dec("etebar", "Etebar")
      .Dec("etebarcheck", "EtebarCheck")
      .Dec("porsantpercent", "PorsantPercent")
      .Int("pricenumber", "PriceNumber")
      .Str("mobile", "Mobile")
      .Str("telephone", "Telephone")
      .Str("address", "Address")
      .Str("comment", "Comment")
      .Int("taxpersontype", "TAXPersonType")
      .Str("taxcodemeli", "TAXCodeMeli")
      .Str("taxshenasemeli", "TAXShenaseMeli")
      .Str("taxcodeposti", "TAXCodePosti")
      .Str("taxcodeshobe", "TAXCodeShobe")
      .Str("bank_accountnumber", "Bank_AccountNumber")
      .Str("bank_address", "Bank_Address")
      .Str("bank_terminal", "Bank_Terminal")
      .Int("bank_sortPos", "Bank_SortPos")
      .Str("shabanum", "ShabaNum")
      .Str("cardnumber", "CardNumber")
      .Str("email", "Email")
      .StrSeries("f", "F", 10)
      .Done();
}

QString TThreadCallAPI::BuildTelephoneItem(const TADOQuery& Q) {
  // the row id is not sent
  return TItem(Q)
      .Str("cname", "CName")
      .Str("mobile", "Mobile")
      .Str("telephone", "Telephone")
      .Str("address", "Address")
      .Str("email", "Email")
      .Str("comment", "Comment")
      .StrSeries("f", "F", 10)
      .Done();
}

// A NULL CodeTax stays null while a stored 0 is sent as 0, so the two remain distinct. The name
// keeps its outer spaces.
QString TThreadCallAPI::BuildUnitsItem(const TADOQuery& Q) {
  return TItem(Q).Int("code", "Code").StrUntrimmed("cname", "CName").Int("codetax", "CodeTax", nrN).Done();
}

QString TThreadCallAPI::BuildStoreHouseItem(const TADOQuery& Q) {
  return TItem(Q).Int("code", "Code").Str("cname", "CName").Str("comment", "Comment").Done();
}

// The name goes through StrUntrimmed, as in BuildUnitsItem. A NULL group code is sent as 0, not
// null.
QString TThreadCallAPI::BuildGoodsGroupItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int("g1code", "G1Code")
      .Int("g2code", "G2Code")
      .Int("g3code", "G3Code")
      .StrUntrimmed("cname", "CName")
      .Bool("isservice", "IsService")
      .Done();
}

// The unit and account codes at the end use nrE: a blank or NULL column becomes null, but a stored
// 0 is still sent as 0. This differs from the nrZ accounts of the invoice-like headers below. The
// two DecSeries calls add price_1 to price_5 and darsad_1 to darsad_5, with 0 for NULL.
QString TThreadCallAPI::BuildGoodsItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("id", "ID")
      .Str("code", "Code")
      .Str("shenasetax", "ShenaseTAX")
      .Str("cname", "CName")
      .Int("g1code", "G1Code")
      .Int("g2code", "G2Code")
      .Int("g3code", "G3Code")
      .Str("clatin", "CLatin")
      .Dec("tax", "Tax")
      .Dec("avarez", "Avarez")
      .Dec("othertaxmoney", "OtherTAXMoney")
      .Str("physicaladdress", "PhysicalAddress")
      .Str("faninim", "FaniNum")
      .Int("orderpoint_min", "OrderPoint_Min")
      .Int("orderpoint_max", "OrderPoint_Max")
      .Bool("isservice", "IsService")
      .Bool("isunitformulvar", "IsUnitFormulVar")
      .Dec("unitformul", "UnitFormul")
      .DecSeries("price_", "Price_", 5)
      .DecSeries("darsad_", "Darsad_", 5)
      .Dec("takhfif_forosh", "Takhfif_Forosh")
      .Dec("takhfif_kharid", "Takhfif_Kharid")
      .Dec("naghd_darsad", "Naghd_Darsad")
      .Dec("porsant_darsad", "Porsant_Darsad")
      .Dec("vazn", "Vazn")
      .Str("barcode", "Barcode")
      .StrSeries("other_", "Other_", 5)
      .Bool("isactive", "isACTIVE")
      .Int("unitcode", "UnitCode", nrE)
      .Int("unit2code", "Unit2Code", nrE)
      .Int("kol", "Kol", nrE)
      .Int("moeen", "Moeen", nrE)
      .Int64("taf1", "Taf1", nrE)
      .Int64("taf2", "Taf2", nrE)
      .Done();
}

// Flags are false when NULL, except the last two: with nrM they become null when the query has no
// such column or the value is NULL, so that case is not reported as false.
QString TThreadCallAPI::BuildFactorKindItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int("code", "Code")
      .Int("factorkind", "FactorKind")
      .Str("factorname", "FactorName")
      .Int("io", "IO")
      .Bool("showhesab", "ShowHesab")
      .Bool("showtaraf", "ShowTaraf")
      .Bool("sabtsanad", "SabtSanad")
      .Bool("sabtdealer", "SabtDealer")
      .Bool("sabtsanaddealer", "SabtSanadDealer")
      .Bool("sabtvahedfari", "SabtVahedFari")
      .Bool("sabtnumber", "SabtNumber")
      .Bool("sabtbarcode", "SabtBarCode")
      .Bool("sabtanbar", "SabtAnbar")
      .Bool("sabtanbarradifi", "SabtAnbarRadifi")
      .Bool("sabthazine", "SabtHazine")
      .Bool("sabthazineradifi", "SabtHazineRadifi")
      .Int("alarmmojody", "AlarmMojody")
      .Bool("iscalctax", "IsCalcTAX")
      .Bool("active", "Active")
      .Bool("issystem", "IsSystem")
      .Bool("showothertax", "bShowOtherTAx", nrM)
      .Bool("isonlyview", "IsONLYView", nrM)
      .Done();
}

// The eight hesab and taraf codes treat 0 as no value and send null. For masraffactorid and
// calctax only NULL becomes null, so a stored 0 or false still reaches the service.
QString TThreadCallAPI::BuildFactorHeaderItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("factorid", "FactorID")
      .Int("yearcode", "YearCode")
      .Str("factor_num", "Factor_Num")
      .Str("factor_date", "Factor_Date")
      .Int("titlecode", "TitleCode")
      .Str("number", "Number")
      .Dec("totaldiscont", "TotalDiscont")
      .Str("factorcomment", "FactorComment")
      .Int("hesab_k", "Hesab_K", nrZ)
      .Int("hesab_m", "Hesab_M", nrZ)
      .Int64("hesab_t1", "Hesab_T1", nrZ)
      .Int64("hesab_t2", "Hesab_T2", nrZ)
      .Int("taraf_k", "Taraf_K", nrZ)
      .Int("taraf_m", "Taraf_M", nrZ)
      .Int64("taraf_t1", "Taraf_T1", nrZ)
      .Int64("taraf_t2", "Taraf_T2", nrZ)
      .Int("masraffactorid", "MasrafFactorID", nrN)
      .Bool("calctax", "CalcTAX", nrN)
      .Done();
}

// goodscomment is the one text here that can be null: a missing or NULL column gives null, while
// an empty non-NULL comment gives an empty string.
QString TThreadCallAPI::BuildFactorDetailItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("id", "ID")
      .Int64("factorid", "FactorID")
      .Int("yearcode", "YearCode")
      .Str("storecode", "StoreCode")
      .Str("goodscode", "GoodsCode")
      .Str("io", "IO")
      .Dec("tedad", "Tedad")
      .Dec("price", "Price")
      .Dec("goodsdiscont", "GoodsDiscont")
      .Dec("taxgoods", "TAXGoods")
      .Dec("othertax", "OtherTAX")
      .Str("goodscomment", "GoodsComment", nrM)
      .Done();
}

// The account codes do not share one rule. A stored 0 in Kol, Moeen or Taf1 is sent as 0, but "0"
// in Taf2 or CostCode becomes null. CostCode goes out with the digits of its own text.
QString TThreadCallAPI::BuildPaymentHeaderItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("payid", "PayID")
      .Int("yearcode", "YearCode")
      .Int("paykind", "PayKind")
      .Int64("factorid", "FactorID")
      .Str("sanadcomment", "SanadComment")
      .Str("paydate", "PayDate")
      .Dec("discont", "Discont")
      .TextNum("costcode", "CostCode", nrN0)
      .Int("kol", "Kol", nrN)
      .Int("moeen", "Moeen", nrN)
      .Int64("taf1", "Taf1", nrN)
      .Int64("taf2", "Taf2", nrN0)
      .Done();
}

// The four cash account codes become null for NULL or 0. Some keys drop the underscore of their
// column, as cashmoney does from Cash_Money.
QString TThreadCallAPI::BuildPaymentDetailItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("id", "ID")
      .Int64("payid", "PayID")
      .Int("yearcode", "YearCode")
      .Dec("cashmoney", "Cash_Money")
      .Int("cashkind", "CashKind")
      .Str("tarakoneshnum", "TarakoneshNum")
      .Str("fishnum", "FishNum")
      .Dec("karmozd", "KarMozd")
      .Str("comment", "Comment")
      .Int("cashkol", "Cash_Kol", nrZ)
      .Int("cashmoeen", "Cash_Moeen", nrZ)
      .Int64("cashtaf1", "Cash_Taf1", nrZ)
      .Int64("cashtaf2", "Cash_Taf2", nrZ)
      .Done();
}

// Three treatments of NULL sit side by side. account_k, account_m and account_taf1 have no rule
// and give 0; account_taf2 and the bank codes give null but keep a stored 0; the act codes,
// checkguid and payid give null for 0 as well. Moving a column to another rule changes what the
// service sees for unset values.
QString TThreadCallAPI::BuildCheckItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("checkid", "CheckID")
      .Int("yearcode", "YearCode")
      .Int("check_kind", "Check_Kind")
      .Int("check_status", "Check_Status")
      .Dec("check_money", "Check_Money")
      .Int64("check_row", "Check_ROW")
      .Str("check_number", "Check_Number")
      .Str("sayad_number", "Sayad_Number")
      .Str("sarresid_date", "SarResid_Date")
      .Str("sodor_date", "Sodor_Date")
      .Str("accountnumber", "AccountNumber")
      .Str("bankname", "BankName")
      .Str("actiondate", "ActionDate")
      .Str("comment", "Comment")
      .Bool("issabt", "IsSabt")
      .Bool("tik", "TIK")
      .Bool("active", "Active")
      .Int("account_k", "Account_K")
      .Int("account_m", "Account_M")
      .Int64("account_taf1", "Account_Taf1")
      .Int("tarafhesab_k", "TarafHesab_K")
      .Int("tarafhesab_m", "TarafHesab_M")
      .Int64("tarafhesab_taf1", "TarafHesab_Taf1")
      .Int64("checkguid", "CheckGUID", nrZ)
      .Int64("payid", "PayID", nrZ)
      .Int64("payid_vagozary", "PayID_Vagozary", nrN)
      .Int64("account_taf2", "Account_Taf2", nrN)
      .Int64("tarafhesab_taf2", "TarafHesab_Taf2", nrN)
      .Int("bank_k", "Bank_K", nrN)
      .Int("bank_m", "Bank_M", nrN)
      .Int64("bank_taf1", "Bank_Taf1", nrN)
      .Int64("bank_taf2", "Bank_Taf2", nrN)
      .Int("act_k", "ACT_K", nrZ)
      .Int("act_m", "ACT_M", nrZ)
      .Int64("act_t1", "ACT_T1", nrZ)
      .Int64("act_t2", "ACT_T2", nrZ)
      .Done();
}

// payid and factorid are null when NULL or 0, so a document with neither link sends null for both.
// The two flags with nrN keep NULL apart from false.
QString TThreadCallAPI::BuildDocumentHeaderItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("sanadid", "SanadID")
      .Int("yearcode", "YearCode")
      .Int64("sanad_num", "Sanad_Num")
      .Str("sanad_date", "Sanad_Date")
      .Str("sanadcomment", "SanadComment")
      .Int("sanadkind", "SanadKind")
      .Bool("sanadtaraz", "SanadTaraz", nrN)
      .Bool("editable", "Editable", nrN)
      .Int64("payid", "PayID", nrZ)
      .Int64("factorid", "FactorID", nrZ)
      .Done();
}

// costcode and checkguid are tested as numbers by nrZ but written from their column text. For
// costcode this is not the test of BuildPaymentHeaderItem, which compares the text with "0". bed
// and bes are sent as 0 when NULL.
QString TThreadCallAPI::BuildDocumentDetailItem(const TADOQuery& Q) {
  return TItem(Q)
      .Int64("id", "ID")
      .Int("yearcode", "YearCode")
      .Int64("sanadid", "SanadID")
      .Str("comment", "Comment")
      .Dec("bed", "Bed")
      .Dec("bes", "Bes")
      .Int("kol", "Kol", nrZ)
      .Int("moeen", "Moeen", nrZ)
      .Int64("firsttaf", "FirstTaf", nrZ)
      .Int64("secondtaf", "SecondTaf", nrZ)
      .TextNum("costcode", "CostCode", nrZ)
      .TextNum("checkguid", "CheckGUID", nrZ)
      .Bool("tik", "TIK", nrN)
      .Bool("rizgardesh", "RizGardesh", nrN)
      .Done();
}
