/*
 * Builds one invoice packet as JSON text in three stages: load, validate, write. MakeJason_Factor
 * drives them: readRecord and readInvoice copy database fields into members, Validate_Data turns
 * those into the j_ values or into messages, and the Make_ methods write both through one shared
 * TJsonWriter. Each stage relies on the members left by the one before, so the order is fixed. A
 * cancellation branches off after the record is read and needs no invoice rows. Failed checks
 * return false with messages, while a missing record or an unreadable code raises.
 */
#include "TMakeFactorJSON.h"

#include "core/Exceptions.h"
#include "core/TJsonWriter.h"
#include "db/TADOConnection.h"

namespace {

QString text(const TADOQuery& q, const char* field) { return q.FieldByName(QString::fromLatin1(field)).AsString(); }

// A decimal from the database as a JSON number: the money type's plain text,
// a point whatever the locale; NULL reads as 0.
QString number(const TFieldValue& v) {
  // Blank text is caught along with NULL, so Money::parse is not handed an empty string here or in
  // the two helpers below.
  if (v.IsNull() || v.AsString().trimmed().isEmpty()) return QStringLiteral("0");
  return Money::parse(v.AsString().trimmed()).toString();
}
// Drops the fraction instead of rounding it: 1999.9 is written as 1999. Make_Body uses this for
// row amounts, while quantities, prices and rates go through number() and keep their decimals.
QString whole(const TFieldValue& v) {
  if (v.IsNull() || v.AsString().trimmed().isEmpty()) return QStringLiteral("0");
  return Money::parse(v.AsString().trimmed()).truncated().toString();
}
// Used for the invoice totals, which stay Money values until Make_Header writes them. NULL or
// blank gives a default Money.
Money money(const TFieldValue& v) {
  if (v.IsNull() || v.AsString().trimmed().isEmpty()) return Money();
  return Money::parse(v.AsString().trimmed()).rounded(4);
}
// Goes through number() so that blank text counts as zero as well. Validate_Data uses it to find
// unfilled export and gold fields, and Make_Body to leave out an empty other tax.
bool zeroOrNull(const TFieldValue& v) { return v.IsNull() || Money::parse(number(v)).isZero(); }

using JV = TMakeFactorJSON::TJsonValue;

void put(TJsonWriter& w, const char* name, const JV& v) {
  w.Key(QString::fromLatin1(name));
  switch (v.Kind) {
    case JV::jNull: w.Null(); break;
    case JV::jString: w.Value(v.Text); break;
    case JV::jNumber: w.Number(v.Text); break;
  }
}
// The member is written in either case, so every row has the same keys in the same order; present
// only decides between the value and null. A NULL field stays null here, whereas number() alone
// would turn it into 0.
void putNumOrNull(TJsonWriter& w, const char* name, bool present, const TFieldValue& v) {
  put(w, name, present && !v.IsNull() ? JV::Num(number(v)) : JV::Null());
}
// An integer code of the record, or JSON null when missing.
JV code(const QString& s) {
  // The number is parsed and printed again, so " 02 " goes out as 2. Text that is no integer
  // becomes null without an error, unlike MovadianType::StrToInt.
  bool ok = false;
  const qint64 n = s.trimmed().toLongLong(&ok);
  return ok ? JV::Num(QString::number(n)) : JV::Null();
}

}  // namespace

TMakeFactorJSON::TMakeFactorJSON(TADOConnection& conn) : m_conn(conn) {}

QString TMakeFactorJSON::Correct_GoodsName(const QString& s) {
  QString r = s;
  // The characters are deleted, not replaced by a blank, so "A-B/C" becomes "ABC". The result can
  // be empty when the name held nothing else.
  for (const QChar c : {QLatin1Char('*'), QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('&'), QLatin1Char('-'), QLatin1Char('"')}) r.remove(c);
  return r;
}

void TMakeFactorJSON::readRecord(const QString& id, const QString& year) {
  // Both keys are converted without an error check, so text that is no number searches for 0 and
  // normally ends in the exception below.
  ADOQMovadian.Open(m_conn, QStringLiteral("SELECT * FROM tbl_Movadian WHERE ID = :id AND YearCode = :y"),
                    {{"id", id.trimmed().toLongLong()}, {"y", year.trimmed().toInt()}});
  if (ADOQMovadian.IsEmpty()) throw Exception(QStringLiteral("رکورد مودیان %1 وجود ندارد").arg(id));
  const TADOQuery& q = ADOQMovadian;
  s_Factor_ID = text(q, "FactorID");
  s_MOZO = text(q, "Mozo");
  s_Sorat_Kind = text(q, "KindSorat");
  s_OLGO = text(q, "Olgo");
  s_Tasvieh_Kind = text(q, "Tasvieh");
  s_Marja_TAXID = text(q, "Marja_TAXID");
  s_Peymankari_Number = text(q, "Peyman_Num");
  s_Saderat_Parvaneh = text(q, "Saderat_Parvaneh");
  s_Saderat_Gomrok = text(q, "Saderat_Gomrok");
  s_Saderat_KotajNum = text(q, "Saderat_KotajNum");
  s_Saderat_KotajDate = text(q, "Saderat_KotajDate");
  s_Belit_FlightKind = text(q, "Belit_FlightKind");
  s_Belit_Passport = text(q, "Belit_Passport");
  s_Bime_Num = text(q, "Bime_Num");
  s_Bime_Elhagh = text(q, "Bime_Elhagh");
  // GET_MozoType and GET_OLGOType raise on empty text, so a blank code takes the default kind
  // here. The raw text is kept, and MakeJason_Factor and Validate_Data test it later to report the
  // missing choice.
  MOZO_SoratHesab = s_MOZO.trimmed().isEmpty() ? mAsli : MovadianType::GET_MozoType(s_MOZO);
  OLGO_SoratHesab = s_OLGO.trimmed().isEmpty() ? oForosh : MovadianType::GET_OLGOType(s_OLGO);
}

void TMakeFactorJSON::readInvoice() {
  // Needs readRecord first: s_Factor_ID selects the invoice and OLGO_SoratHesab picks the net
  // total below. bKept must be set before this call, since it is handed to the database function
  // as its second argument.
  ADOQ_Factor.Open(m_conn, QStringLiteral("SELECT * FROM FUN_SAL_MovadianFactor(:f, :k::boolean)"),
                   {{"f", s_Factor_ID.trimmed().toLongLong()}, {"k", bKept}});
  // Without rows the totals and buyer members keep their earlier values, so the caller has to test
  // ADOQ_Factor.IsEmpty() before using them.
  if (ADOQ_Factor.IsEmpty()) return;
  const TADOQuery& q = ADOQ_Factor;
  // Totals and buyer data are taken from a single row of the result; nothing is summed here.
  c_SUM_Factor_BeforDISCONT = money(q.FieldByName("Sum_BeforDis"));
  c_SUM_DISCONT = money(q.FieldByName("Sum_GoodsDiscont"));
  c_SUM_Factor_After_DISCONT = money(q.FieldByName("Sum_AfterDis"));
  c_SUM_TAX = money(q.FieldByName("Sum_TaxGoods"));
  c_SUM_OtherTAX_odam = money(q.FieldByName("Sum_OtherTAX"));
  // A gold invoice takes its net amount from a column of its own. This amount becomes "tbill" and
  // also the cash or credit amount that Validate_Data sets.
  c_SUM_Factor_KHALES = money(q.FieldByName(OLGO_SoratHesab == oGold ? "Sum_GOLD_Khales" : "Sum_KHALES"));
  s_Saderat_Sum_VAZN = number(q.FieldByName("Sum_SADERAT_Vazn"));
  s_Saderat_SUM_Arzesh_Riali = number(q.FieldByName("Sum_SADERAT_Riali"));
  s_Saderat_SUM_Arzesh_Arzi = number(q.FieldByName("Sum_SADERAT_Arzi"));
  s_TAXPersonType = text(q, "TAXPersonType");
  s_TAXCodeMeli = text(q, "TAXCodeMeli").trimmed();
  s_TAXShenaseMeli = text(q, "TAXShenaseMeli").trimmed();
  s_TAXCodePosti = text(q, "TAXCodePosti").trimmed();
  s_TAXCodeShobe = text(q, "TAXCodeShobe").trimmed();
  PersonType = MovadianType::GET_PersonType(s_TAXPersonType);
}

bool TMakeFactorJSON::MakeJason_Factor(const QString& s_MoavdianID, const QString& s_YearCode) {
  // Both results are cleared first, so after a false return or an exception sJSON_FACTOR is empty
  // and cannot be mistaken for the packet of an earlier record.
  ErrorList.clear();
  sJSON_FACTOR.clear();
  readRecord(s_MoavdianID, s_YearCode);
  if (s_MOZO.trimmed().isEmpty()) {
    ErrorList << QStringLiteral("موضوع صورت حساب مشخص نشده");
    return false;
  }
  // A cancellation is built from the record alone, so it leaves before the invoice is looked up
  // and still works when the invoice has been deleted.
  if (MOZO_SoratHesab == mEbtali) {
    Validate_Data_EBTALI();
    sJSON_FACTOR = Make_EbtalJSON();
    return true;
  }
  // an invoice that is gone or has no rows is never sent with an empty body
  if (s_Factor_ID.trimmed().isEmpty()) {
    ErrorList << QStringLiteral("این صورت حساب به هیچ فاکتوری وابسته نیست");
    return false;
  }
  readInvoice();
  if (ADOQ_Factor.IsEmpty()) {
    // No rows can mean two things, and the header table tells them apart: without a header the
    // invoice was deleted, with one it merely has no goods or service rows.
    TADOQuery header;
    header.Open(m_conn, QStringLiteral("SELECT 1 FROM tbl_Factor_Header WHERE FactorID = :f"),
                {{"f", s_Factor_ID.trimmed().toLongLong()}});
    ErrorList << (header.IsEmpty() ? QStringLiteral("فاکتور این صورت حساب حذف شده است")
                                   : QStringLiteral("فاکتور این صورت حساب هیچ ردیف کالا یا خدماتی ندارد"));
    return false;
  }
  // Has to run before the writing, because it fills the j_ members that Make_Header puts out.
  if (!Validate_Data()) return false;
  TJsonWriter w(TJsonWriter::jeUtf8);
  // The three calls form one document: Make_Header leaves the body array and the root object open,
  // Make_Body adds rows to that array, and Make_Payment closes both.
  Make_Header(w);
  Make_Body(w);
  Make_Payment(w);
  sJSON_FACTOR = w.Text();
  return true;
}

bool TMakeFactorJSON::Validate_Data_EBTALI() { return true; }

bool TMakeFactorJSON::Validate_Data() {
  // A failed check adds its message and the method goes on, so the user sees all the problems at
  // once. The messages follow the order of the numbered checks.
  ErrorList.clear();
  const QString marja = s_Marja_TAXID.trimmed();
  // 1
  if (MOZO_SoratHesab == mAsli) {
    // A main invoice refers to no other, so a reference left in the record is ignored. Corrections
    // and returns need one of exactly 22 characters.
    j_irtaxid = JV::Null();
  } else if (marja.size() == 22) {
    j_irtaxid = JV::Str(marja);
  } else {
    ErrorList << QStringLiteral("شماره منحصر به فرد مالیاتی صورت حساب مرجع مشخص نشده");
  }
  // 2
  const QString seller = s_CodeEghtesadi_Foroshande.trimmed();
  if (seller.size() > 10)
    j_tins = JV::Str(seller);
  else
    ErrorList << QStringLiteral("شماره اقتصادی فروشنده معتبر نیست");
  // 3 to 7
  const QString kind = s_Sorat_Kind.trimmed();
  // These start as null because kind "2" sets none of them: such an invoice goes out without buyer
  // data, and the buyer's fields are not checked.
  j_tob = j_bid = j_tinb = j_bpc = JV::Null();
  if (kind == QLatin1String("1")) {
    // Turns the enum back into the stored code: pHoghoghi is 1 and gives 2, pAtba is 3 and gives
    // 4. An unlisted stored code was read as pHaghighi and therefore goes out as 1.
    j_tob = JV::Num(QString::number(int(PersonType) + 1));
    // For these two kinds the national code and the postal code are required, with at least 10
    // characters each, and s_TAXShenaseMeli is optional. In the other branch s_TAXShenaseMeli is
    // required, and the postal code may be empty but not short.
    if (PersonType == pHaghighi || PersonType == pAtba) {
      if (s_TAXCodeMeli.size() > 9) {
        j_bid = JV::Str(s_TAXCodeMeli);
        j_tinb = s_TAXShenaseMeli.isEmpty() ? JV::Null() : JV::Str(s_TAXShenaseMeli);
      } else {
        ErrorList << QStringLiteral("شماره ملی یا کد فراگیر معتبر نیست");
      }
      if (s_TAXCodePosti.size() > 9)
        j_bpc = JV::Str(s_TAXCodePosti);
      else
        ErrorList << QStringLiteral("کد پستی معتبر نمی باشد");
    } else {
      if (s_TAXShenaseMeli.size() > 9) {
        j_tinb = JV::Str(s_TAXShenaseMeli);
        j_bid = s_TAXCodeMeli.isEmpty() ? JV::Null() : JV::Str(s_TAXCodeMeli);
      } else {
        ErrorList << QStringLiteral("کد اقتصادی معتبر نیست");
      }
      if (s_TAXCodePosti.isEmpty())
        j_bpc = JV::Null();
      else if (s_TAXCodePosti.size() > 9)
        j_bpc = JV::Str(s_TAXCodePosti);
      else
        ErrorList << QStringLiteral("کد پستی معتبر نمی باشد");
    }
  } else if (kind != QLatin1String("2")) {
    // neither type: the buyer's data cannot be placed
    ErrorList << QStringLiteral("نوع صورت حساب (نوع اول یا نوع دوم) مشخص نشده");
  }
  // 8 to 10
  const QString net = c_SUM_Factor_KHALES.toString();
  const QString settle = s_Tasvieh_Kind.trimmed();
  // The whole net amount goes to one side. With a net of 500 and settlement "2", insp is 500 and
  // cap stays null. Mixed settlement "3" is refused, since nothing here splits the amount.
  j_cap = j_insp = JV::Null();
  if (settle == QLatin1String("1"))
    j_cap = JV::Num(net);
  else if (settle == QLatin1String("2"))
    j_insp = JV::Num(net);
  else if (settle == QLatin1String("3"))
    ErrorList << QStringLiteral("نوع تسویه رو نقد یا نسیه انتخاب کنید");
  else
    ErrorList << QStringLiteral("نوع تسویه مشخص نشده");
  // Tested on the raw text because readRecord has already replaced a blank pattern with oForosh.
  if (s_OLGO.trimmed().isEmpty()) ErrorList << QStringLiteral("الگوی صورت حساب مشخص نشده");
  // 11
  const QString contract = s_Peymankari_Number.trimmed();
  j_crn = JV::Null();
  if (OLGO_SoratHesab == oPeymankari) {
    if (contract.size() >= 10 && contract.size() <= 12)
      j_crn = JV::Str(contract);
    else
      ErrorList << QStringLiteral("شناسه یکتای ثبت قرارداد فروشنده معتبر نمی باشد");
  }
  // 12
  const QString flight = s_Belit_FlightKind.trimmed();
  // Here and in the next two checks the members are set to null first and filled only for the
  // matching pattern, so flight, export or insurance data left in a record of another pattern does
  // not reach the packet.
  j_ft = JV::Null();
  if (OLGO_SoratHesab == oBelit) {
    if (!flight.isEmpty() && flight != QLatin1String("0"))
      j_ft = JV::Num(flight);
    else
      ErrorList << QStringLiteral("نوع پرواز را مشخص کنید");
  }
  // 13
  j_scln = j_scc = j_cdcn = j_cdcd = j_tonw = j_torv = j_tocv = JV::Null();
  if (OLGO_SoratHesab == oSaderat) {
    auto optional = [](const QString& s) { return s.trimmed().isEmpty() ? JV::Null() : JV::Str(s.trimmed()); };
    j_scln = optional(s_Saderat_Parvaneh);
    j_scc = optional(s_Saderat_Gomrok);
    j_cdcn = optional(s_Saderat_KotajNum);
    const QString d = s_Saderat_KotajDate.trimmed();
    // "0" counts as no date. A date of digits only, such as 14020501, goes out as a number; one
    // with slashes is no JSON number and goes out as a string.
    if (!d.isEmpty() && d != QLatin1String("0"))
      j_cdcd = TJsonWriter::IsJsonNumber(d) ? JV::Num(d) : JV::Str(d);
    j_tonw = JV::Num(s_Saderat_Sum_VAZN);
    j_torv = JV::Num(s_Saderat_SUM_Arzesh_Riali);
    j_tocv = JV::Num(s_Saderat_SUM_Arzesh_Arzi);
  }
  // 14
  j_in = j_an = JV::Null();
  if (OLGO_SoratHesab == oBime) {
    const QString policy = s_Bime_Num.trimmed();
    if (policy.size() >= 9 && policy.size() <= 12) {
      j_in = JV::Str(policy);
      j_an = s_Bime_Elhagh.trimmed().isEmpty() ? JV::Null() : JV::Str(s_Bime_Elhagh.trimmed());
    } else {
      ErrorList << QStringLiteral("شناسه یکتای بیمه نامه معتبر نیست");
    }
  }
  // 15
  j_bbc = !s_TAXCodeShobe.isEmpty() && s_TAXCodeShobe != QLatin1String("0") ? JV::Str(s_TAXCodeShobe) : JV::Null();
  // 16 to 18, over the rows already read (a NULL counts as missing)
  bool badGoods = false, badExport = false, badGold = false;
  // The flags collect over all rows, so ten bad rows still give one message. Export and gold
  // fields are tested whatever the pattern, and the pattern decides afterwards whether the result
  // matters.
  for (int r = 0; r < ADOQ_Factor.RecordCount(); ++r) {
    ADOQ_Factor.SetRecNo(r);
    const TADOQuery& q = ADOQ_Factor;
    if (text(q, "ShenaseTAX").trimmed().size() < 13) badGoods = true;
    for (const char* f : {"SADERAT_Arz", "SADERAT_ArzeshArzi", "SADERAT_ArzeshRiali", "SADERAT_Vazn", "SADERAT_ArzRate"})
      if (zeroOrNull(q.FieldByName(QString::fromLatin1(f)))) badExport = true;
    if (zeroOrNull(q.FieldByName("GOLD_Sum"))) badGold = true;
  }
  // The loop moved the query's cursor, so it is put back on the first row for whoever reads the
  // query next.
  if (!ADOQ_Factor.IsEmpty()) ADOQ_Factor.First();
  if (badGoods) ErrorList << QStringLiteral("شناسه کالا صحیح نمی باشد");
  if (OLGO_SoratHesab == oSaderat && badExport) ErrorList << QStringLiteral("مشخصات ارزی کالا وارد نشده");
  if (OLGO_SoratHesab == oGold && badGold) ErrorList << QStringLiteral("مشخصات اجرت، سود و عملکاری طلا وارد نشده");
  return ErrorList.isEmpty();
}

void TMakeFactorJSON::Make_Header(TJsonWriter& w) {
  w.BeginObject().Key(QStringLiteral("header")).BeginObject();
  w.Member(QStringLiteral("taxid"), QStringLiteral("taxid_"));
  // Written raw, without quotes, so the finished text is not valid JSON until fdate_ has been
  // replaced by a value. The taxid_ and inno_ placeholders are ordinary strings.
  w.Key(QStringLiteral("indatim")).Raw(QStringLiteral("fdate_"));
  w.MemberNull(QStringLiteral("indati2m"));
  put(w, "inty", code(s_Sorat_Kind));
  w.Member(QStringLiteral("inno"), QStringLiteral("inno_"));
  put(w, "irtaxid", j_irtaxid);
  // The stored code goes out, not the enum: pattern 2 is sent as 2 although OLGO_SoratHesab holds
  // oForosh for it.
  put(w, "inp", code(s_OLGO));
  put(w, "ins", code(s_MOZO));
  put(w, "tins", j_tins);
  put(w, "tob", j_tob);
  put(w, "bid", j_bid);
  put(w, "tinb", j_tinb);
  w.MemberNull(QStringLiteral("sbc"));
  put(w, "bpc", j_bpc);
  put(w, "bbc", j_bbc);
  put(w, "ft", j_ft);
  w.MemberNull(QStringLiteral("bpn"));
  put(w, "scln", j_scln);
  put(w, "scc", j_scc);
  put(w, "crn", j_crn);
  put(w, "cdcn", j_cdcn);
  put(w, "cdcd", j_cdcd);
  w.MemberNull(QStringLiteral("billid"));
  w.Member(QStringLiteral("tprdis"), c_SUM_Factor_BeforDISCONT);
  w.Member(QStringLiteral("tdis"), c_SUM_DISCONT);
  w.Member(QStringLiteral("tadis"), c_SUM_Factor_After_DISCONT);
  w.Member(QStringLiteral("tvam"), c_SUM_TAX);
  w.Member(QStringLiteral("todam"), c_SUM_OtherTAX_odam);
  w.Member(QStringLiteral("tbill"), c_SUM_Factor_KHALES);
  put(w, "tonw", j_tonw);
  put(w, "torv", j_torv);
  put(w, "tocv", j_tocv);
  put(w, "setm", code(s_Tasvieh_Kind));
  put(w, "cap", j_cap);
  put(w, "insp", j_insp);
  w.Member(QStringLiteral("tvop"), 0);
  put(w, "in", j_in);
  put(w, "an", j_an);
  w.MemberNull(QStringLiteral("tax17"));
  w.EndObject();
  // The array stays open on purpose; Make_Body fills it and Make_Payment closes it.
  w.Key(QStringLiteral("body")).BeginArray();
}

void TMakeFactorJSON::Make_Body(TJsonWriter& w) {
  const bool exportRows = OLGO_SoratHesab == oSaderat;
  const bool goldRows = OLGO_SoratHesab == oGold;
  for (int r = 0; r < ADOQ_Factor.RecordCount(); ++r) {
    ADOQ_Factor.SetRecNo(r);
    const TADOQuery& q = ADOQ_Factor;
    auto f = [&](const char* name) { return q.FieldByName(QString::fromLatin1(name)); };
    w.BeginObject();
    w.Member(QStringLiteral("sstid"), text(q, "ShenaseTAX").trimmed());
    w.Member(QStringLiteral("sstt"), Correct_GoodsName(text(q, "GoodsName")).trimmed());
    w.MemberNumber(QStringLiteral("am"), number(f("Tedad")));
    w.Member(QStringLiteral("mu"), text(q, "UnitTAXCode").trimmed());
    w.MemberNumber(QStringLiteral("fee"), number(f("Price")));
    putNumOrNull(w, "nw", exportRows, f("SADERAT_Vazn"));
    putNumOrNull(w, "cfee", exportRows, f("SADERAT_Arz"));
    // The currency kind is the one export member written as a string, so it cannot go through
    // putNumOrNull.
    put(w, "cut", exportRows && !f("SADERAT_ArzKind").IsNull() ? JV::Str(text(q, "SADERAT_ArzKind").trimmed())
                                                                 : JV::Null());
    putNumOrNull(w, "exr", exportRows, f("SADERAT_ArzRate"));
    putNumOrNull(w, "ssrv", exportRows, f("SADERAT_ArzeshRiali"));
    putNumOrNull(w, "sscv", exportRows, f("SADERAT_ArzeshArzi"));
    w.MemberNumber(QStringLiteral("prdis"), whole(f("TotRow_BeforDis")));
    w.MemberNumber(QStringLiteral("dis"), number(f("GoodsDiscont")));
    w.MemberNumber(QStringLiteral("adis"), whole(f("TotalRow_AfterDis")));
    w.MemberNumber(QStringLiteral("vra"), number(f("Tax")));
    w.MemberNumber(QStringLiteral("vam"), whole(f("TaxGoods")));
    w.MemberNull(QStringLiteral("odt"));
    w.MemberNull(QStringLiteral("odr"));
    // Zero is written as null here, so a row without other tax carries no amount.
    putNumOrNull(w, "odam", !zeroOrNull(f("OtherTAX")), f("OtherTAX"));
    w.MemberNull(QStringLiteral("olt"));
    w.MemberNull(QStringLiteral("olr"));
    w.MemberNull(QStringLiteral("olam"));
    putNumOrNull(w, "consfee", goldRows, f("GOLD_Ojrat"));
    putNumOrNull(w, "spro", goldRows, f("GOLD_Sod"));
    putNumOrNull(w, "bros", goldRows, f("GOLD_Amalkary"));
    putNumOrNull(w, "tcpbs", goldRows, f("GOLD_Sum"));
    w.MemberNull(QStringLiteral("cop"));
    w.MemberNull(QStringLiteral("vop"));
    w.MemberNull(QStringLiteral("bsrn"));
    w.MemberNumber(QStringLiteral("tsstam"), whole(f("TotRowPrice")));
    w.EndObject();
  }
  if (!ADOQ_Factor.IsEmpty()) ADOQ_Factor.First();
}

void TMakeFactorJSON::Make_Payment(TJsonWriter& w) {
  // Closes the body array that Make_Header opened. An ordinary invoice then gets one payment whose
  // members are all null, while a cancellation gets an empty payments array.
  w.EndArray();
  w.Key(QStringLiteral("payments")).BeginArray().BeginObject();
  for (const char* m : {"iinn", "acn", "trmn", "trn", "pcn", "pid", "pdt"}) w.MemberNull(QString::fromLatin1(m));
  w.EndObject().EndArray();
  w.MemberNull(QStringLiteral("extension"));
  w.EndObject();
}

QString TMakeFactorJSON::Make_EbtalJSON() {
  TJsonWriter w(TJsonWriter::jeUtf8);
  w.BeginObject().Key(QStringLiteral("header")).BeginObject();
  w.Member(QStringLiteral("taxid"), QStringLiteral("taxid_"));
  w.Key(QStringLiteral("indatim")).Raw(QStringLiteral("fdate_"));
  w.MemberNull(QStringLiteral("indati2m"));
  w.Member(QStringLiteral("inno"), QStringLiteral("inno_"));
  w.Member(QStringLiteral("irtaxid"), s_Marja_TAXID.trimmed());
  // The constant agrees with the record, since this method runs only when GET_MozoType read the
  // stored subject as 3.
  w.Member(QStringLiteral("ins"), 3);
  w.Member(QStringLiteral("tins"), s_CodeEghtesadi_Foroshande.trimmed());
  put(w, "inty", code(s_Sorat_Kind));
  put(w, "inp", code(s_OLGO));
  w.EndObject();
  w.Key(QStringLiteral("body")).BeginArray().EndArray();
  w.Key(QStringLiteral("payments")).BeginArray().EndArray();
  w.MemberNull(QStringLiteral("extension"));
  w.EndObject();
  return w.Text();
}
