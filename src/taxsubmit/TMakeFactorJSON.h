#pragma once
#include <QString>
#include <QStringList>

#include "MovadianType.h"
#include "core/Money.h"
#include "db/TADOQuery.h"

class TADOConnection;
class TJsonWriter;

// Builds the tax invoice JSON of one submission record: reads the record and
// its invoice's rows and totals, checks what the tax authority requires
// (Persian messages in ErrorList, in the order of the checks) and writes the
// JSON through the ordered writer, with the placeholders "taxid_", "inno_" and
// fdate_ that the tax library fills. A cancellation gets the short JSON with
// an empty body.
class TMakeFactorJSON {
 public:
  explicit TMakeFactorJSON(TADOConnection& conn);

  // A member's value as the JSON will carry it.
  struct TJsonValue {
    enum TKind { jNull, jString, jNumber } Kind = jNull;
    QString Text;
    static TJsonValue Null() { return {}; }
    static TJsonValue Str(const QString& s) { return {jString, s}; }
    static TJsonValue Num(const QString& s) { return {jNumber, s}; }
    bool IsNull() const { return Kind == jNull; }
  };

  // Reads record s_MoavdianID of year s_YearCode and builds its JSON into
  // sJSON_FACTOR; false with the messages in ErrorList when a check failed.
  bool MakeJason_Factor(const QString& s_MoavdianID, const QString& s_YearCode);
  bool Validate_Data();
  bool Validate_Data_EBTALI();
  // The name without "*", "/", "\", "&", "-" and double quotes.
  static QString Correct_GoodsName(const QString& s);

  // record
  QString s_Factor_ID;
  QString s_MOZO, s_OLGO, s_Sorat_Kind, s_Tasvieh_Kind;
  QString s_Marja_TAXID;
  TMozo MOZO_SoratHesab = mAsli;
  Tolgo OLGO_SoratHesab = oForosh;
  // buyer
  QString s_TAXPersonType, s_TAXCodeMeli, s_TAXShenaseMeli, s_TAXCodePosti, s_TAXCodeShobe;
  TPersonTYPE PersonType = pHaghighi;
  // pattern data
  QString s_Peymankari_Number, s_Saderat_Parvaneh, s_Saderat_Gomrok, s_Saderat_KotajNum, s_Saderat_KotajDate;
  QString s_Saderat_Sum_VAZN = QStringLiteral("0"), s_Saderat_SUM_Arzesh_Riali = QStringLiteral("0"),
          s_Saderat_SUM_Arzesh_Arzi = QStringLiteral("0");
  QString s_Belit_FlightKind, s_Belit_Passport, s_Bime_Num, s_Bime_Elhagh;
  // invoice totals
  Money c_SUM_Factor_BeforDISCONT, c_SUM_DISCONT, c_SUM_Factor_After_DISCONT, c_SUM_TAX, c_SUM_OtherTAX_odam,
      c_SUM_Factor_KHALES;

  TADOQuery ADOQ_Factor;   // the invoice's rows
  TADOQuery ADOQMovadian;  // the record

  QString s_CodeEghtesadi_Foroshande;  // the seller's economic code; set before building
  // The packet a send builds once it kept what the packet carries of the
  // catalogue and the buyer (FUN_MOVADIAN_HoldForSend): its rows are read as
  // kept, as its print is, never from the catalogue another computer may be
  // saving meanwhile. Off: as the books show them now (the preview).
  bool bKept = false;
  QStringList ErrorList;
  QString sJSON_FACTOR;

  // What validation decided for each header member (valid after Validate_Data).
  TJsonValue j_irtaxid, j_tins, j_tob, j_bid, j_tinb, j_bpc, j_bbc, j_ft, j_scln, j_scc, j_crn, j_cdcn, j_cdcd,
      j_tonw, j_torv, j_tocv, j_cap, j_insp, j_in, j_an;

 private:
  void Make_Header(TJsonWriter& w);
  void Make_Body(TJsonWriter& w);
  void Make_Payment(TJsonWriter& w);
  QString Make_EbtalJSON();
  void readRecord(const QString& id, const QString& year);
  void readInvoice();

  TADOConnection& m_conn;
};
