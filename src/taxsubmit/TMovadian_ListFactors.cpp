#include "TMovadian_ListFactors.h"

#include <QThread>

#include "TMakeFactorJSON.h"
#include "TMoavdianSEND.h"
#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"

std::function<void(int)> TMovadian_ListFactors::Pause = [](int ms) { QThread::msleep(ulong(ms)); };

namespace {

const QString kSuccess = QStringLiteral("SUCCESS");
const QString kFailed = QStringLiteral("FAILED");
const QString kPending = QStringLiteral("PENDING");
// Stored when the library could not run a call and said nothing (no connection,
// an unreadable reply): the library empties every answer then.
const QString kNoAnswer = QStringLiteral("ارتباط با سرور سازمان امور مالیاتی برقرار نشد");

// The list's join: the invoice's row of the invoice list (its Sum_Tax holds
// every tax, Sum_OtherTax the other-tax part of it).
const char* const kListFrom = " FROM tbl_Movadian AS M LEFT JOIN VW_FactorList AS F ON F.FactorID = M.FactorID";

bool sendable(const QString& status) {
  const QString s = status.trimmed();
  return s.isEmpty() || s == kFailed;
}

}  // namespace

TMovadian_ListFactors::TMovadian_ListFactors(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

TDMMain& TMovadian_ListFactors::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"));
  return *d;
}

TADOConnection& TMovadian_ListFactors::conn() const { return dm().MainADOConnection; }

QString TMovadian_ListFactors::CommaText(const QStringList& list) {
  QStringList out;
  for (const QString& s : list) {
    if (s.isEmpty() || s.contains(QLatin1Char(' ')) || s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"'))) {
      QString q = s;
      q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      out << QLatin1Char('"') + q + QLatin1Char('"');
    } else {
      out << s;
    }
  }
  return out.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- settings

void TMovadian_ListFactors::GET_MovadianSETTING(QString& YEKTA, QString& PrivateKEY, QString& CodeEghtesadi) {
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT Yekta, PrivateKey, CodeECO FROM tbl_MovadianSetting ORDER BY ID LIMIT 1"));
  YEKTA = q.FieldByName("Yekta").AsString();
  PrivateKEY = q.FieldByName("PrivateKey").AsString();
  CodeEghtesadi = q.FieldByName("CodeECO").AsString();
}

void TMovadian_ListFactors::GET_Default_OLGO_Tasvieh(QString& sOLGO, QString& sTasvieh) {
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT COALESCE(OlgoDefault, 1) AS OlgoDefault, COALESCE(TasviehDefault, 1) AS "
                                "TasviehDefault FROM tbl_MovadianSetting ORDER BY ID LIMIT 1"));
  sOLGO = q.IsEmpty() ? QStringLiteral("1") : q.FieldByName("OlgoDefault").AsString();
  sTasvieh = q.IsEmpty() ? QStringLiteral("1") : q.FieldByName("TasviehDefault").AsString();
}

QString TMovadian_ListFactors::GET_MAX_Serial_SoratHesab() {
  TServerCall call(conn(), QStringLiteral("FUN_MOVADIAN_NextSerial"));
  call.Exec();
  return QString::number(call.Scalar().toLongLong());
}

// ---------------------------------------------------------------- collecting and listing

void TMovadian_ListFactors::InsertFactorsIN_Movadian() {
  QString olgo, tasvieh;
  GET_Default_OLGO_Tasvieh(olgo, tasvieh);
  TTransaction tr(conn());
  TServerCall call(conn(), QStringLiteral("SP_MOVADIAN_InsertFactors"));
  call.Arg("Olgo", olgo.toInt(), "integer")
      .Arg("Tasvieh", tasvieh.toInt(), "integer")
      .Arg("iYearCode", dm().sFinancialYear_Code.toInt(), "integer");
  call.Exec();
  tr.Commit();
}

void TMovadian_ListFactors::ALLTIKs_OFF() {
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE tbl_Movadian SET TIK = 0 WHERE TIK <> 0"), conn());
}

bool TMovadian_ListFactors::JamAvaryFactors() {
  InsertFactorsIN_Movadian();
  ALLTIKs_OFF();
  TMovadianFilter f = Filter;
  if (AskFilter && !AskFilter(f)) return false;
  OpenList(f);
  return true;
}

QString TMovadian_ListFactors::statusCondition(int index, SqlParams& p) const {
  switch (index) {
    case 0: p.add("st0", kSuccess); return QStringLiteral("(M.Status <> :st0 OR M.Status IS NULL)");
    case 2: return QStringLiteral("M.Status IS NULL");
    case 3: p.add("st3", kFailed); return QStringLiteral("M.Status = :st3");
    case 4:
      p.add("st4a", kPending).add("st4b", QStringLiteral("IN_PROGRESS"));
      return QStringLiteral("(M.Status = :st4a OR M.Status = :st4b)");
    case 5: p.add("st5", QStringLiteral("NOT_FOUND")); return QStringLiteral("M.Status = :st5");
    case 6: p.add("st6", kSuccess); return QStringLiteral("M.Status = :st6");
    default: return QStringLiteral("(1=1)");
  }
}

QString TMovadian_ListFactors::dateCondition(const QString& field, const TMovadianFilter& f, SqlParams& p) const {
  p.add("dFrom", f.FromDate).add("dTo", f.ToDate);
  return QStringLiteral("(COALESCE(%1, '4444/44/44') >= :dFrom AND COALESCE(%1, '1111/11/11') <= :dTo)").arg(field);
}

void TMovadian_ListFactors::OpenList(const TMovadianFilter& f) {
  Filter = f;
  const int mozo = qBound(0, f.MozoIndex, 3);
  MozoType = TMozo(mozo);
  SqlParams p;
  p.add("mozo", mozo + 1).add("year", dm().sFinancialYear_Code.toInt());
  const QString where = QStringLiteral(" WHERE M.Mozo = :mozo AND M.YearCode = :year AND ") +
                        statusCondition(f.StatusIndex, p) + QStringLiteral(" AND ") +
                        dateCondition(QStringLiteral("M.Factor_Date"), f, p);
  sSQL_Main = QStringLiteral("SELECT M.*, F.Factor_Num, F.sum_AfterDis, (F.Sum_Tax - F.Sum_OtherTax) AS sum_Tax, "
                             "F.Sum_OtherTax AS sum_OtherTax, F.HesabName") +
              QString::fromLatin1(kListFrom) + where;
  sSQL_MainParams = p;
  const QString order = f.OrderIndex == 1 ? QStringLiteral(" ORDER BY F.Factor_Num, M.ID")
                                          : QStringLiteral(" ORDER BY M.Factor_Date, F.Factor_Num, M.ID");
  ADOQMovadian.Open(conn(), sSQL_Main + order, sSQL_MainParams);

  TADOQuery t;
  t.Open(conn(),
         QStringLiteral("SELECT SUM(COALESCE(F.sum_AfterDis, 0) + COALESCE(F.Sum_Tax, 0)) AS sumKhales, "
                        "COUNT(M.ID) AS sumTedad") +
             QString::fromLatin1(kListFrom) + where,
         p);
  sumTedad = t.FieldByName("sumTedad").AsInteger();
  sumKhales = t.FieldByName("sumKhales").IsNull() ? Money() : Money::parse(t.FieldByName("sumKhales").AsString());
}

// ---------------------------------------------------------------- ticks and checks

void TMovadian_ListFactors::TIK_Factor(qint64 movadianID, bool bTik) {
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("UPDATE tbl_Movadian SET TIK = :t WHERE ID = :id AND (Status IS NULL OR btrim(Status) = '' OR "
                     "Status = :failed)"),
      conn(), {{"t", bTik ? 1 : 0}, {"id", movadianID}, {"failed", kFailed}});
}

bool TMovadian_ListFactors::Check_Rows_Tiked() {
  if (sSQL_Main.isEmpty()) return true;
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT 1 FROM (") + sSQL_Main + QStringLiteral(" AND M.TIK = 1) AS T LIMIT 1"),
         sSQL_MainParams);
  return q.IsEmpty();
}

bool TMovadian_ListFactors::Check_Multiple_ROW() {
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT FactorID, COUNT(FactorID) AS N FROM tbl_Movadian WHERE Mozo = 1 "
                                "GROUP BY FactorID HAVING COUNT(FactorID) > 1 LIMIT 1"));
  return !q.IsEmpty();
}

bool TMovadian_ListFactors::ValidateBeforSEND() {
  if (sSQL_Main.isEmpty() || ADOQMovadian.IsEmpty()) {
    MessageService::alarm(QStringLiteral("هیچ صورت حسابی وجود ندارد"), ErrorMsg);
    JamAvaryFactors();
    return false;
  }
  if (Check_Rows_Tiked()) {
    MessageService::alarm(QStringLiteral("هیچ صورت حسابی انتخاب  نشده است"), ErrorMsg);
    return false;
  }
  if (Check_Multiple_ROW()) {
    MessageService::alarm(QStringLiteral("صورت حساب تکراری در سامانه وجود دارد!!!"), ErrorMsg);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- sending and inquiry

void TMovadian_ListFactors::SEND_SORATHESAB() {
  if (!ValidateBeforSEND()) return;
  QString yekta, key, eco;
  GET_MovadianSETTING(yekta, key, eco);
  // from now on the list shows the ticked records only
  ADOQMovadian.Open(conn(), sSQL_Main + QStringLiteral(" AND M.TIK = 1"), sSQL_MainParams);
  QList<qint64> ids;
  for (int r = 0; r < ADOQMovadian.RecordCount(); ++r) ids << ADOQMovadian.Value(r, ADOQMovadian.FieldIndex("ID")).toLongLong();
  if (Progress) Progress(0, int(ids.size()));
  int done = 0;
  QVariantList handled;
  for (qint64 id : ids) {
    if (sendOne(id, yekta, key, eco) && Pause) Pause(1000);
    handled << id;
    if (Progress) Progress(++done, int(ids.size()));
  }
  // the records of this send with their new states (they are no longer ticked)
  SqlParams p = sSQL_MainParams;
  p.add("handled", handled);
  ADOQMovadian.Open(conn(), sSQL_Main + QStringLiteral(" AND M.ID = ANY(:handled::bigint[])"), p);
}

bool TMovadian_ListFactors::sendOne(qint64 id, const QString& yekta, const QString& key, const QString& eco) {
  TTransaction tr(conn());
  // another computer may have sent it since the list was read: it waits here
  // for that send to end and then finds it sent
  TADOQuery rec;
  rec.Open(conn(),
           QStringLiteral("SELECT YearCode, Mozo, Status, TIK, Serial, Factor_Date, Ersal_Date, EslahEbtal_Date "
                          "FROM tbl_Movadian WHERE ID = :id FOR UPDATE"),
           {{"id", id}});
  if (rec.IsEmpty() || !sendable(rec.FieldByName("Status").AsString()) || rec.FieldByName("TIK").AsInteger() != 1) {
    tr.Commit();
    return false;
  }
  TMakeFactorJSON builder(conn());
  builder.s_CodeEghtesadi_Foroshande = eco;
  if (!builder.MakeJason_Factor(QString::number(id), rec.FieldByName("YearCode").AsString())) {
    // the program's own messages; the record stays ticked and nothing is sent
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("UPDATE tbl_Movadian SET IsServerError = 0, Error = :e, Status = :s WHERE ID = :id"), conn(),
        {{"e", CommaText(builder.ErrorList)}, {"s", kFailed}, {"id", id}});
    tr.Commit();
    return false;
  }
  const int mozo = int(rec.FieldByName("Mozo").AsInteger());
  QString date;
  if (mozo == 2 || mozo == 3) {
    // a correction or cancellation goes with the date the user gave it, else today
    date = rec.FieldByName("EslahEbtal_Date").AsString().trimmed();
    if (date.isEmpty()) date = rec.FieldByName("Ersal_Date").AsString().trimmed();
    if (date.isEmpty()) date = TDateCls().GetTodayShamsiDate();
  } else {
    date = rec.FieldByName("Factor_Date").AsString().trimmed();
  }
  QString taxid, status, errors, refid, uid, error;
  const bool ran = TMoavdianSEND::SEND_SORATHESAB(QString(), key, builder.sJSON_FACTOR,
                                                  rec.FieldByName("Serial").AsString(), date, yekta, taxid, status,
                                                  errors, refid, uid, error);
  status = status.trimmed();
  QString stored = errors.trimmed();
  if (status.isEmpty()) {
    if (ran && !refid.trimmed().isEmpty()) {
      // queued, but its state is not known yet: inquired later, never sent twice
      status = kPending;
    } else {
      status = kFailed;
    }
    if (stored.isEmpty()) stored = error.trimmed();
    if (stored.isEmpty()) stored = kNoAnswer;
  }
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("UPDATE tbl_Movadian SET Status = :s, TAXID = :taxid, REFID = :refid, UID = :uid, Error = :e, "
                     "IsServerError = 1, TIK = 0 WHERE ID = :id"),
      conn(),
      {{"s", status}, {"taxid", taxid}, {"refid", refid}, {"uid", uid}, {"e", stored}, {"id", id}});
  tr.Commit();
  return true;
}

void TMovadian_ListFactors::ESTELAM_SORATHESAB(qint64 movadianID) {
  TADOQuery rec;
  rec.Open(conn(), QStringLiteral("SELECT Status, REFID FROM tbl_Movadian WHERE ID = :id"), {{"id", movadianID}});
  if (rec.IsEmpty()) return;
  const QString was = rec.FieldByName("Status").AsString().trimmed();
  const QString refid = rec.FieldByName("REFID").AsString().trimmed();
  // final states and records never queued have nothing to ask about
  if (was == kSuccess || was == kFailed || refid.isEmpty()) return;
  QString yekta, key, eco;
  GET_MovadianSETTING(yekta, key, eco);
  QString status, errors, error;
  const bool ran = TMoavdianSEND::EstelamSoratHesab_BYREFID(refid, key, yekta, status, errors, error);
  status = status.trimmed();
  if (ran && !status.isEmpty()) {
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("UPDATE tbl_Movadian SET Status = :s, Error = :e, IsServerError = 1, TIK = 0 WHERE ID = :id"),
        conn(), {{"s", status}, {"e", errors.trimmed()}, {"id", movadianID}});
  } else {
    // no answer: the record keeps waiting, with the reason
    QString reason = errors.trimmed().isEmpty() ? error.trimmed() : errors.trimmed();
    if (reason.isEmpty()) reason = kNoAnswer;
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("UPDATE tbl_Movadian SET Error = :e, IsServerError = 1, TIK = 0 WHERE ID = :id"), conn(),
        {{"e", reason}, {"id", movadianID}});
  }
}

void TMovadian_ListFactors::ESTELAM_List() {
  QList<qint64> ids;
  const int at = ADOQMovadian.FieldIndex("ID");
  for (int r = 0; at >= 0 && r < ADOQMovadian.RecordCount(); ++r) ids << ADOQMovadian.Value(r, at).toLongLong();
  int done = 0;
  if (Progress) Progress(0, int(ids.size()));
  for (qint64 id : ids) {
    ESTELAM_SORATHESAB(id);
    if (Progress) Progress(++done, int(ids.size()));
  }
  if (ADOQMovadian.Active()) ADOQMovadian.Requery();
}

// ---------------------------------------------------------------- the invoice document's requests

QString TMovadian_ListFactors::checkStatus_INFactor(const QString& factorID, int& iMozo) {
  iMozo = 0;
  bool ok = false;
  const qint64 id = factorID.trimmed().toLongLong(&ok);
  if (ok) {
    TADOQuery q;
    q.Open(conn(),
           QStringLiteral("SELECT Mozo FROM tbl_Movadian WHERE Status = :s AND FactorID = :f ORDER BY ID DESC LIMIT 1"),
           {{"s", kSuccess}, {"f", id}});
    if (!q.IsEmpty()) {
      iMozo = int(q.FieldByName("Mozo").AsInteger());
      if (iMozo == 1) return QStringLiteral("ارسال موفق");
      if (iMozo == 2) return QStringLiteral("اصلاحی");
      return QString();
    }
  }
  return QStringLiteral("آماده ارسال");
}

bool TMovadian_ListFactors::addFollowUp(const QString& factorID, int mozo) {
  bool ok = false;
  const qint64 id = factorID.trimmed().toLongLong(&ok);
  if (!ok) return false;
  // within the invoice's own transaction when it has one (a savepoint then)
  TTransaction tr(conn());
  TServerCall lock(conn(), QStringLiteral("FUN_MOVADIAN_Lock"));
  lock.Exec();
  TADOQuery q;
  if (mozo == 2) {
    q.Open(conn(), QStringLiteral("SELECT 1 FROM tbl_Movadian WHERE Mozo = 4 AND FactorID = :f LIMIT 1"), {{"f", id}});
    if (!q.IsEmpty()) return false;  // returned: no correction
  } else {
    q.Open(conn(), QStringLiteral("SELECT 1 FROM tbl_Movadian WHERE Mozo = 3 AND FactorID = :f LIMIT 1"), {{"f", id}});
    if (!q.IsEmpty()) return false;  // cancelled already
  }
  TADOQuery main;
  main.Open(conn(),
            QStringLiteral("SELECT YearCode, Factor_Date, Status, TAXID, KindSorat, Olgo, Peyman_Num FROM tbl_Movadian "
                           "WHERE Mozo = 1 AND FactorID = :f ORDER BY ID LIMIT 1"),
            {{"f", id}});
  if (main.IsEmpty() || main.FieldByName("Status").AsString().trimmed() != kSuccess) return false;
  const QString year =
      dm().sFinancialYear_Code.trimmed().isEmpty() ? main.FieldByName("YearCode").AsString() : dm().sFinancialYear_Code;
  const QString serial = GET_MAX_Serial_SoratHesab();
  SqlParams p{{"y", year.toInt()},
              {"f", id},
              {"d", main.FieldByName("Factor_Date").Value()},
              {"s", serial.toLongLong()},
              {"m", mozo},
              {"t", main.FieldByName("TAXID").AsString()},
              {"k", main.FieldByName("KindSorat").Value()},
              {"o", main.FieldByName("Olgo").Value()},
              {"p", mozo == 2 ? main.FieldByName("Peyman_Num").Value() : QVariant(QString())}};
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Mozo, Serial, Marja_TAXID, KindSorat, "
                     "Olgo, Tasvieh, TIK, Peyman_Num) VALUES (:y, :f, :d, :m, :s, :t, :k::smallint, :o::smallint, 1, "
                     "0, :p)"),
      conn(), p);
  tr.Commit();
  return true;
}

QString TMovadian_ListFactors::SAVE_Eslahi(const QString& factorID, bool announce) {
  if (!addFollowUp(factorID, 2)) return QString();
  const QString notice = QStringLiteral("صورت حساب اصلاحی صادر شد");
  if (announce) MessageService::alarm(notice, InfoMsg);
  return notice;
}

QString TMovadian_ListFactors::SAVE_Ebtali(const QString& factorID, bool announce) {
  if (!addFollowUp(factorID, 3)) return QString();
  const QString notice = QStringLiteral("صورت حساب ابطالی صادر شد");
  if (announce) MessageService::alarm(notice, InfoMsg);
  return notice;
}
