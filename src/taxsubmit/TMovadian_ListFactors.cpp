#include "TMovadian_ListFactors.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include "TMakeFactorJSON.h"
#include "TMoavdianSEND.h"
#include "TaxErrorText.h"
#include "TaxSendOutcome.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "invoice/TFactors.h"

// the windows keep painting through the pause
std::function<void(int)> TMovadian_ListFactors::Pause = [](int ms) { TMoavdianSEND::WaitPainting(ms); };

namespace {

// What each state means is the server's (FUN_MOVADIAN_States); these are the
// states the program itself writes.
const QString kFailed = QStringLiteral("FAILED");
const QString kPending = QStringLiteral("PENDING");
// Our own states: committed before the request, replaced by the answer. A
// record left in it lost its answer and is asked about, never sent again.
const QString kSending = QStringLiteral("SENDING");
// The request went out and no answer came: the authority may have queued it.
// Asked about by its uid, never sent again, kept when its invoice is deleted.
const QString kNoAnswer = QStringLiteral("NO_ANSWER");

// Record M's state (S) in the server's classification, joined as its notes
// say (FUN_MOVADIAN_StateKey), so a long list is read at once.
const QString kStateJoin =
    QStringLiteral(" LEFT JOIN FUN_MOVADIAN_States() AS SK ON SK.Status = FUN_MOVADIAN_StateKey(M.Status)"
                   " JOIN FUN_MOVADIAN_States() AS S ON COALESCE(S.Status, '*') = COALESCE(SK.Status, '*')");

// The list's join: the invoice's row of the invoice list (its Sum_Tax holds
// every tax, Sum_OtherTax the other-tax part of it) and the record's state.
const QString kListFrom =
    QStringLiteral(" FROM tbl_Movadian AS M LEFT JOIN VW_FactorList AS F ON F.FactorID = M.FactorID") + kStateJoin;

// Keeps a record to this session while it is sent or asked about, so another
// computer's send leaves it alone; let go however the work ends (a lost
// session lets go by itself).
class TSendLock {
 public:
  TSendLock(TADOConnection& conn, qint64 id) : m_conn(conn), m_id(id) {}
  ~TSendLock() {
    if (!m_held) return;
    try {
      TServerCall call(m_conn, QStringLiteral("FUN_MOVADIAN_SendUnlock"));
      call.Arg("iID", m_id, "bigint");
      call.Exec();
    } catch (...) {
    }
  }
  TSendLock(const TSendLock&) = delete;
  TSendLock& operator=(const TSendLock&) = delete;
  // True when this session holds it (taken now or before).
  bool Take() {
    if (m_held) return true;
    TServerCall call(m_conn, QStringLiteral("FUN_MOVADIAN_TrySendLock"));
    call.Arg("iID", m_id, "bigint");
    call.Exec();
    m_held = call.Scalar().toBool();
    return m_held;
  }

 private:
  TADOConnection& m_conn;
  qint64 m_id;
  bool m_held = false;
};

// WorkBegin now, WorkEnd however the work ends.
class TWork {
 public:
  TWork(const TMovadian_ListFactors& c, int count) : m_c(c) {
    if (m_c.WorkBegin) m_c.WorkBegin(count);
  }
  ~TWork() {
    if (m_c.WorkEnd) m_c.WorkEnd();
  }
  TWork(const TWork&) = delete;
  TWork& operator=(const TWork&) = delete;

 private:
  const TMovadian_ListFactors& m_c;
};

QString nowTime() { return DateClock::now().time().toString(QStringLiteral("HH:mm:ss")); }

// The user reads a Persian sentence; the library's own detail goes to the log,
// without a token an error body might echo.
void logLibraryDetail(const char* what, qint64 id, const QString& detail) {
  if (detail.trimmed().isEmpty()) return;
  static const QRegularExpression bearer(QStringLiteral("Bearer\\s+[^\\s'\"]+"));
  QString text = detail;
  text.replace(bearer, QStringLiteral("Bearer ..."));
  qWarning("tax library, %s of record %lld: %s", what, static_cast<long long>(id), qPrintable(text));
}

}  // namespace

// What a send or an inquiry hands to FUN_MOVADIAN_StoreAnswer.
struct TMovadian_ListFactors::TStoredAnswer {
  QString before;  // the status it was learnt from; empty: whatever it has now
  // the packet asked about: its reference number or its uid (empty: any)
  QString askedRefID, askedUID;
  QString status, error;
  QVariant taxid, refid, uid;  // null: kept
  bool learnt = true;          // when it was sent is known now
  bool send = false;           // a send's own answer
  QString day, time;           // when a send's packet left; empty: now
  // Nothing learnt, for `reason`: the record keeps its state and waits, one
  // being sent (or just sent) without an answer.
  void nothingLearnt(const QString& reason) {
    status = send || before == kSending ? kNoAnswer : before;
    error = CommaText({reason});
    taxid = refid = uid = QVariant();
    learnt = false;
  }
};

TMovadian_ListFactors::TMovadian_ListFactors(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

const TMovadianStates& TMovadian_ListFactors::States() {
  if (!m_states) m_states = std::make_unique<TMovadianStates>(conn());
  return *m_states;
}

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

QString TMovadian_ListFactors::SerialProblem(const QString& typed, qint64 ownID) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return {};
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  if (!ok || n <= 0) return QStringLiteral("سریال باید عددی بزرگتر از صفر باشد");
  // the tax id carries the serial in ten hexadecimal digits
  if (n > 0xFFFFFFFFFFLL) return QStringLiteral("سریال بزرگتر از حد مجاز سامانه مودیان است");
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT FUN_MOVADIAN_SerialTaken(:s, :id) AS Taken"), {{"s", n}, {"id", ownID}});
  if (q.FieldByName("Taken").AsBoolean()) return QStringLiteral("سریال %1 به صورت حساب دیگری داده شده است").arg(n);
  return {};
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

void TMovadian_ListFactors::GET_MIN_MAX_Dates(QString& first, QString& last) {
  TADOQuery q;
  q.Open(conn(),
         QStringLiteral("SELECT MIN(D) AS MN, MAX(D) AS MX FROM (SELECT Factor_Date AS D FROM tbl_Factor_Header "
                        "WHERE YearCode = :y UNION ALL SELECT Factor_Date FROM tbl_Movadian WHERE YearCode = :y) AS T "
                        "WHERE btrim(D) <> ''"),
         {{"y", dm().sFinancialYear_Code.toInt()}});
  first = q.FieldByName("MN").AsString().trimmed();
  last = q.FieldByName("MX").AsString().trimmed();
}

QString TMovadian_ListFactors::statusCondition(int index, SqlParams& p) const {
  // the states each position shows are the state's own (S, the list's join)
  p.add("filter", qBound(0, index, 6));
  return QStringLiteral(":filter::integer = ANY (S.Filters)");
}

QString TMovadian_ListFactors::dateCondition(const QString& field, const TMovadianFilter& f, SqlParams& p) const {
  // a record without a date (a cancellation typed in) passes either bound
  QStringList parts;
  if (!f.FromDate.trimmed().isEmpty()) {
    p.add("dFrom", f.FromDate.trimmed());
    parts << QStringLiteral("COALESCE(%1, '4444/44/44') >= :dFrom").arg(field);
  }
  if (!f.ToDate.trimmed().isEmpty()) {
    p.add("dTo", f.ToDate.trimmed());
    parts << QStringLiteral("COALESCE(%1, '1111/11/11') <= :dTo").arg(field);
  }
  return parts.isEmpty() ? QStringLiteral("(1=1)") : QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

void TMovadian_ListFactors::OpenList(const TMovadianFilter& f) {
  Filter = f;
  ListedIDs.clear();
  openView();
}

void TMovadian_ListFactors::RefreshList() {
  // nothing listed yet: nothing to read again
  if (!sSQL_Main.isEmpty()) openView();
}

void TMovadian_ListFactors::openView() {
  const int mozo = qBound(0, Filter.MozoIndex, 3);
  MozoType = TMozo(mozo);
  SqlParams p;
  p.add("mozo", mozo + 1).add("year", dm().sFinancialYear_Code.toInt());
  QString where = QStringLiteral(" WHERE M.Mozo = :mozo AND M.YearCode = :year AND ");
  if (!ListedIDs.isEmpty()) {
    p.add("listed", ListedIDs);
    where += QStringLiteral("M.ID = ANY(:listed::bigint[])");
  } else {
    where += statusCondition(Filter.StatusIndex, p) + QStringLiteral(" AND ") +
             dateCondition(QStringLiteral("M.Factor_Date"), Filter, p);
  }
  // the invoice's number is the record's own copy: a deleted invoice's records keep it
  sSQL_Main = QStringLiteral("SELECT M.*, F.sum_AfterDis, (F.Sum_Tax - F.Sum_OtherTax) AS sum_Tax, "
                             "F.Sum_OtherTax AS sum_OtherTax, F.HesabName, "
                             "COALESCE(S.Caption, FUN_MOVADIAN_StateKey(M.Status)) AS StateCaption, S.Colour AS StateColour") +
              kListFrom + where;
  sSQL_MainParams = p;
  const QString order = Filter.OrderIndex == 1 ? QStringLiteral(" ORDER BY M.Factor_Num, M.ID")
                                               : QStringLiteral(" ORDER BY M.Factor_Date, M.Factor_Num, M.ID");
  m_where = where;
  ADOQMovadian.Open(conn(), sSQL_Main + order, sSQL_MainParams);
  readTotals(where, p);
  if (ListChanged) ListChanged();
}

void TMovadian_ListFactors::readTotals(const QString& where, const SqlParams& p) {
  TADOQuery t;
  t.Open(conn(),
         QStringLiteral("SELECT SUM(COALESCE(F.sum_AfterDis, 0) + COALESCE(F.Sum_Tax, 0)) AS sumKhales, "
                        "COUNT(M.ID) AS sumTedad") +
             kListFrom + where,
         p);
  sumTedad = t.FieldByName("sumTedad").AsInteger();
  sumKhales = t.FieldByName("sumKhales").IsNull() ? Money() : Money::parse(t.FieldByName("sumKhales").AsString());
}

// ---------------------------------------------------------------- ticks and checks

void TMovadian_ListFactors::TIK_Factor(qint64 movadianID, bool bTik) {
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("UPDATE tbl_Movadian SET TIK = :t WHERE ID = :id AND FUN_MOVADIAN_Sendable(Status)"), conn(),
      {{"t", bTik ? 1 : 0}, {"id", movadianID}});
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

QList<qint64> TMovadian_ListFactors::SendingRecords() {
  QList<qint64> ids;
  if (sSQL_Main.isEmpty()) return ids;
  TADOQuery q;
  q.Open(conn(),
         QStringLiteral("SELECT M.ID FROM tbl_Movadian AS M") + kStateJoin +
             QStringLiteral(" WHERE M.Mozo = :mozo AND M.YearCode = :year AND S.Awaits "
                            "AND FUN_MOVADIAN_Askable(M.UID, M.REFID) "
                            "ORDER BY M.ID"),
         {{"mozo", int(MozoType) + 1}, {"year", dm().sFinancialYear_Code.toInt()}});
  for (int r = 0; r < q.RecordCount(); ++r) ids << q.Value(r, 0).toLongLong();
  return ids;
}

bool TMovadian_ListFactors::ValidateBeforSEND() {
  // a deleted invoice's packet that may be at the authority is asked about
  // whatever the list shows
  const bool gone = GonePacketsWait();
  if (gone && !sSQL_Main.isEmpty() && ADOQMovadian.IsEmpty()) return true;
  if (sSQL_Main.isEmpty() || ADOQMovadian.IsEmpty()) {
    MessageService::alarm(QStringLiteral("هیچ صورت حسابی وجود ندارد"), ErrorMsg);
    JamAvaryFactors();
    return false;
  }
  // a record whose answer was lost is work enough: it is asked about; so is a
  // deleted invoice's packet that may be at the authority
  if (Check_Rows_Tiked() && SendingRecords().isEmpty() && !gone) {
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

TMovadianResult TMovadian_ListFactors::SEND_SORATHESAB() {
  if (!ValidateBeforSEND()) return {};
  QString yekta, key, eco;
  GET_MovadianSETTING(yekta, key, eco);
  const QList<qint64> cutOff = SendingRecords();
  // from now on the list shows the ticked records only
  ADOQMovadian.Open(conn(), sSQL_Main + QStringLiteral(" AND M.TIK = 1"), sSQL_MainParams);
  readTotals(m_where + QStringLiteral(" AND M.TIK = 1"), sSQL_MainParams);
  if (ListChanged) ListChanged();
  QList<qint64> ids = cutOff;
  const int at = ADOQMovadian.FieldIndex("ID");
  for (int r = 0; r < ADOQMovadian.RecordCount(); ++r) {
    const qint64 id = ADOQMovadian.Value(r, at).toLongLong();
    if (!ids.contains(id)) ids << id;
  }
  QVariantList handled;
  int cancelled = 0, removed = 0, asked = 0, corrected = 0;
  TMovadianResult gone;
  {
    const QList<TGonePacket> left = gonePackets();
    const int count = int(left.size() + ids.size());
    TWork work(*this, count);
    // the packets of deleted invoices first: they need no tick
    if (!left.isEmpty()) askGone(left, yekta, key, gone, 0, count);
    for (int i = 0; i < ids.size(); ++i) {
      if (Progress) Progress(int(left.size()) + i + 1, count);
      const qint64 id = ids[i];
      bool called = false;
      TMovadianInquiry outcome;
      if (cutOff.contains(id)) {
        outcome = inquireOne(id, yekta, key);
        called = outcome.Asked;
      } else {
        called = sendOne(id, yekta, key, eco, outcome);
      }
      if (outcome.Cancelled) ++cancelled;
      if (outcome.Removed) ++removed;
      if (outcome.Asked && !outcome.Sent) ++asked;
      if (outcome.Corrected) ++corrected;
      handled << id;
      if (called && Pause && i + 1 < ids.size()) Pause(1000);
    }
  }
  // the records of this send with their new states, whatever the filter
  ListedIDs = handled;
  openView();
  TMovadianResult r = countStates(handled);
  r.Handled = int(handled.size());
  r.Asked = asked;
  r.Corrected = corrected;
  r.Cancelled = cancelled + gone.Cancelled;
  r.Removed = removed;
  r.Gone = gone.Gone;
  r.Dropped = gone.Dropped;
  r.GoneUnanswered = gone.GoneUnanswered;
  return r;
}

bool TMovadian_ListFactors::makeJSON(qint64 id, const QString& year, const QString& sellerCode, QString& json,
                                     QStringList& errors) {
  TMakeFactorJSON builder(conn());
  builder.s_CodeEghtesadi_Foroshande = sellerCode;
  const bool built = builder.MakeJason_Factor(QString::number(id), year);
  json = built ? builder.sJSON_FACTOR : QString();
  errors = built ? QStringList() : builder.ErrorList;
  return built;
}

bool TMovadian_ListFactors::sendOne(qint64 id, const QString& yekta, const QString& key, const QString& eco,
                                    TMovadianInquiry& r) {
  TSendLock lock(conn(), id);
  // an earlier packet of the record may be at the authority: asked about
  // first, under the record's hold; it may settle the record
  if (!askEarlier(id, yekta, key, [&lock] { return lock.Take(); }, r)) return r.Asked;
  QString json, serial, date;
  TStoredAnswer a;
  const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  {
    TTransaction tr(conn());
    // an edit or delete of its invoice under way is waited for, and one that
    // comes later waits until the packet is built and marked
    TServerCall hold(conn(), QStringLiteral("FUN_MOVADIAN_HoldInvoice"));
    hold.Arg("iID", id, "bigint");
    hold.Exec();
    // another computer may have sent it since the list was read: it waits here
    // for that mark to commit and then finds it being sent
    TADOQuery rec;
    rec.Open(conn(),
             QStringLiteral("SELECT YearCode, Mozo, FactorID, FUN_MOVADIAN_Sendable(Status) AS Sendable, TIK, Serial, "
                            "Factor_Date, Ersal_Date, EslahEbtal_Date FROM tbl_Movadian WHERE ID = :id FOR UPDATE"),
             {{"id", id}});
    if (rec.IsEmpty() || !rec.FieldByName("Sendable").AsBoolean() || rec.FieldByName("TIK").AsInteger() != 1 ||
        !lock.Take()) {
      tr.Commit();
      return false;
    }
    QStringList problems;
    if (!makeJSON(id, rec.FieldByName("YearCode").AsString(), eco, json, problems)) {
      // the program's own messages; the record stays ticked and nothing is sent
      dm().MainADOFun.ExecuteSQLCmd(
          QStringLiteral("UPDATE tbl_Movadian SET IsServerError = 0, Error = :e, Status = :s WHERE ID = :id"), conn(),
          {{"e", CommaText(problems)}, {"s", kFailed}, {"id", id}});
      tr.Commit();
      return false;
    }
    serial = rec.FieldByName("Serial").AsString();
    const int mozo = int(rec.FieldByName("Mozo").AsInteger());
    if (mozo == 2 || mozo == 3) {
      // a correction or cancellation goes with the date the user gave it, else today
      date = rec.FieldByName("EslahEbtal_Date").AsString().trimmed();
      if (date.isEmpty()) date = rec.FieldByName("Ersal_Date").AsString().trimmed();
      if (date.isEmpty()) date = TDateCls().GetTodayShamsiDate();
    } else {
      date = rec.FieldByName("Factor_Date").AsString().trimmed();
    }
    // committed before the request: whatever happens to the answer, this
    // record is asked about from now on, never sent a second time
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("UPDATE tbl_Movadian SET Status = :s, UID = :uid, REFID = NULL, TAXID = NULL, Error = NULL, "
                       "IsServerError = 1, TIK = 0 WHERE ID = :id"),
        conn(), {{"s", kSending}, {"uid", uid}, {"id", id}});
    tr.Commit();
  }

  QString taxid, status, errors, refid, answeredUid, error;
  r.Sent = true;
  // the send's own time, kept whenever its answer comes
  a.day = TDateCls().GetTodayShamsiDate();
  a.time = nowTime();
  const bool ran = TMoavdianSEND::SEND_SORATHESAB(QString(), key, json, serial, date, yekta, taxid, status, errors,
                                                  refid, answeredUid, error, uid);
  logLibraryDetail("send", id, error);
  status = status.trimmed();
  QString stored = errors.trimmed();
  switch (TaxSendOutcome::Of(ran, status, taxid, refid)) {
    case TaxSendOutcome::Answered:
      break;
    case TaxSendOutcome::Queued:
      status = kPending;  // inquired later
      if (stored.isEmpty()) stored = CommaText({TaxErrorText::Describe(error)});
      break;
    case TaxSendOutcome::NoAnswer:
      status = kNoAnswer;
      stored = CommaText({NoAnswerText()});
      break;
    case TaxSendOutcome::NotSent:
      status = kFailed;
      stored = CommaText({TaxSendOutcome::NotSentText(), TaxErrorText::Describe(error)});
      break;
  }
  // the answer is the authority's, whatever became of the record meanwhile
  a.status = status;
  a.error = stored;
  a.taxid = taxid;
  a.refid = refid;
  a.uid = answeredUid.trimmed().isEmpty() ? uid : answeredUid;
  a.askedUID = uid;
  a.send = true;
  r.Before = kSending;
  try {
    storeAnswer(id, a, r);
  } catch (const EConnectionLost&) {
    MessageService::alarm(
        QStringLiteral("ارتباط با پایگاه داده قطع شد و پاسخ سازمان امور مالیاتی برای صورت حساب با سریال %1 ثبت نشد.\n"
                       "این صورت حساب دوباره فرستاده نمی شود؛ در ارسال یا استعلام بعدی وضعیت آن از سازمان پرسیده می شود.")
            .arg(serial),
        ErrorMsg);
    throw;
  }
  return true;
}

bool TMovadian_ListFactors::askEarlier(qint64 id, const QString& yekta, const QString& key,
                                       const std::function<bool()>& hold, TMovadianInquiry& r) {
  const QString sql = QStringLiteral(
      "SELECT E.ID, E.UID, E.REFID, FUN_MOVADIAN_Sendable(M.Status) AND M.TIK = 1 AS Go "
      "FROM tbl_MovadianEarlier AS E JOIN tbl_Movadian AS M ON M.ID = E.MovadianID WHERE E.MovadianID = :id "
      "ORDER BY E.ID");
  TADOQuery earlier;
  earlier.Open(conn(), sql, {{"id", id}});
  if (earlier.IsEmpty()) return true;
  if (!hold()) return false;
  // read again under the hold: another computer may have sent it meanwhile
  earlier.Requery();
  for (earlier.First(); !earlier.Eof(); earlier.Next()) {
    if (!earlier.FieldByName("Go").AsBoolean()) return false;
    const QString uid = earlier.FieldByName("UID").AsString().trimmed();
    const QString refid = earlier.FieldByName("REFID").AsString().trimmed();
    QString status, errors, error;
    const bool ran = uid.isEmpty() ? TMoavdianSEND::EstelamSoratHesab_BYREFID(refid, key, yekta, status, errors, error)
                                   : TMoavdianSEND::EstelamSoratHesab_BYUID(uid, key, yekta, status, errors, error);
    r.Asked = true;
    logLibraryDetail("inquiry of an earlier packet", id, error);
    status = status.trimmed();
    int outcome = -1;
    QString unanswered;
    if (ran && !status.isEmpty()) {
      try {
        TTransaction tr(conn());
        TServerCall call(conn(), QStringLiteral("FUN_MOVADIAN_EarlierAnswer"));
        call.Arg("iID", id, "bigint")
            .Arg("iEarlierID", earlier.FieldByName("ID").AsInteger(), "bigint")
            .Arg("sStatus", status, "text")
            .Arg("sError", errors.trimmed(), "text");
        call.Exec();
        outcome = call.Scalar().toInt();
        tr.Commit();
      } catch (const EDatabaseError& e) {
        if (dynamic_cast<const EConnectionLost*>(&e) || e.sqlState() != QLatin1String("23514")) throw;
        qWarning("tax authority's answer about an earlier packet of record %lld not stored (%s): status %s",
                 static_cast<long long>(id), qPrintable(e.message()), qPrintable(status));
        unanswered = e.message();
      }
    } else {
      unanswered = errors.trimmed().isEmpty() ? TaxErrorText::Describe(error) : errors.trimmed();
    }
    if (!unanswered.isEmpty()) {
      // nothing learnt: not sent now, still ticked, asked again at the next send
      r.Reason = QStringLiteral("این صورت حساب فرستاده نشد، چون درباره بسته ای که پیش تر از آن به سازمان امور "
                                "مالیاتی رفته بود پاسخی نرسید (%1)؛ در ارسال بعدی دوباره پرسیده می شود")
                     .arg(unanswered);
      dm().MainADOFun.ExecuteSQLCmd(
          QStringLiteral("UPDATE tbl_Movadian SET Error = :e, IsServerError = 1 WHERE ID = :id"), conn(),
          {{"e", CommaText({r.Reason})}, {"id", id}});
      return false;
    }
    if (outcome == 0) continue;  // not there, or refused: it goes on to the next one, then to the send
    if (outcome > 0) {
      // the authority holds that packet: the record is it, nothing more is sent
      r.After = status;
      r.Reason = QStringLiteral("بسته ای که پیش تر از این صورت حساب به سازمان امور مالیاتی رفته بود پیدا شد و "
                                "دوباره فرستاده نشد");
      if (outcome == 2) {
        r.Reason += QStringLiteral("؛ صورت حساب اصلاحی آن صادر شد");
        r.Corrected = true;
      }
    }
    return false;
  }
  return true;
}

TMovadianInquiry TMovadian_ListFactors::inquireOne(qint64 id, const QString& yekta, const QString& key) {
  TMovadianInquiry r;
  TADOQuery rec;
  rec.Open(conn(), QStringLiteral("SELECT Status, REFID, UID, Mozo, FactorID FROM tbl_Movadian WHERE ID = :id"),
           {{"id", id}});
  if (rec.IsEmpty()) return r;
  r.Before = r.After = TMovadianStates::Key(rec.FieldByName("Status").AsString());
  describe(r);
  // only a record awaiting its answer has something to ask about
  if (!States().Of(r.Before).Awaits) return r;
  TSendLock lock(conn(), id);
  if (!lock.Take()) {
    r.Busy = true;
    r.Reason = States().BusyText();
    return r;
  }
  rec.Requery();
  r.Before = r.After = TMovadianStates::Key(rec.FieldByName("Status").AsString());
  describe(r);
  if (!States().Of(r.Before).Awaits) return r;
  const QString refid = rec.FieldByName("REFID").AsString().trimmed();
  const QString uid = rec.FieldByName("UID").AsString().trimmed();
  if (refid.isEmpty() && uid.isEmpty()) {
    r.Reason = QStringLiteral("این صورت حساب شماره پیگیری ندارد و از سازمان پرسیده نمی شود");
    r.Advice = States().Of(r.Before).Advice;
    return r;
  }
  QString status, errors, error;
  const bool byUid = refid.isEmpty();
  const bool ran = byUid ? TMoavdianSEND::EstelamSoratHesab_BYUID(uid, key, yekta, status, errors, error)
                         : TMoavdianSEND::EstelamSoratHesab_BYREFID(refid, key, yekta, status, errors, error);
  r.Asked = true;
  logLibraryDetail("inquiry", id, error);
  status = status.trimmed();
  TStoredAnswer a;
  a.before = r.Before;
  if (byUid) a.askedUID = uid;
  else a.askedRefID = refid;
  // Only an answer with a state moves a record that awaits one. The authority
  // not knowing it, by its uid or its reference number, is none: a packet
  // still in its queue is not known by it either, so the record keeps its
  // state and is asked again, never sent again as a new one.
  const bool notKnown = status == QLatin1String("NOT_FOUND");
  if (ran && !status.isEmpty() && !notKnown) {
    a.status = status;
    a.error = errors.trimmed();
  } else {
    r.Reason = ran && notKnown                ? NotKnownYetText()
               : errors.trimmed().isEmpty() ? TaxErrorText::Describe(error)
                                            : errors.trimmed();
    // the authority does not know it: what to do if it never will
    if (ran && notKnown) r.Advice = States().Of(r.Before).Advice;
    // one being sent with nobody holding it lost its sender: it went without an answer
    a.nothingLearnt(r.Reason);
  }
  storeAnswer(id, a, r);
  describe(r);
  return r;
}

void TMovadian_ListFactors::describe(TMovadianInquiry& r) {
  r.AfterText = States().Caption(r.After);
  r.Refused = States().Of(r.After).Kind == QLatin1Char('F');
}

int TMovadian_ListFactors::callStoreAnswer(qint64 id, const TStoredAnswer& a) {
  const auto orNull = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toString()); };
  const auto textOrNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
  TServerCall call(conn(), QStringLiteral("FUN_MOVADIAN_StoreAnswer"));
  call.Arg("iID", id, "bigint")
      .Arg("sBefore", textOrNull(a.before), "text")
      .Arg("sAskedRefID", textOrNull(a.askedRefID), "text")
      .Arg("sAskedUID", textOrNull(a.askedUID), "text")
      .Arg("sStatus", a.status, "text")
      .Arg("sError", a.error, "text")
      .Arg("sTaxID", orNull(a.taxid), "text")
      .Arg("sRefID", orNull(a.refid), "text")
      .Arg("sUID", orNull(a.uid), "text")
      .Arg("sDate", !a.learnt ? QVariant() : QVariant(a.day.isEmpty() ? TDateCls().GetTodayShamsiDate() : a.day), "text")
      .Arg("sTime", !a.learnt ? QVariant() : QVariant(a.time.isEmpty() ? nowTime() : a.time), "text")
      .Arg("bSend", a.send, "boolean");
  call.Exec();
  return call.Scalar().toInt();
}

void TMovadian_ListFactors::storeAnswer(qint64 id, const TStoredAnswer& given, TMovadianInquiry& r) {
  TStoredAnswer a = given;
  int outcome = 0;
  try {
    outcome = callStoreAnswer(id, a);
  } catch (const EDatabaseError& e) {
    if (dynamic_cast<const EConnectionLost*>(&e) || e.sqlState() != QLatin1String("23514")) throw;
    // an answer the record cannot hold: kept whole in the log; the record
    // keeps waiting for one it can hold, and says why
    qWarning("tax authority's answer of record %lld not stored (%s): status %s, tax id %s, reference %s, uid %s",
             static_cast<long long>(id), qPrintable(e.message()), qPrintable(a.status),
             qPrintable(a.taxid.toString()), qPrintable(a.refid.toString()), qPrintable(a.uid.toString()));
    r.Reason = QStringLiteral("پاسخ سازمان امور مالیاتی ثبت نشد، چون %1؛ متن کامل پاسخ در گزارش برنامه نگه داشته "
                              "شد و صورت حساب منتظر پاسخ می ماند")
                   .arg(e.message());
    a.nothingLearnt(r.Reason);
    outcome = callStoreAnswer(id, a);
  }
  if (outcome == 0) {
    // another hand changed it meanwhile: that change stays
    TADOQuery now;
    now.Open(conn(), QStringLiteral("SELECT Status FROM tbl_Movadian WHERE ID = :id"), {{"id", id}});
    r.After = TMovadianStates::Key(now.FieldByName("Status").AsString());
    return;
  }
  r.After = a.status;
  if (outcome == 2) {
    r.Removed = true;
    r.Reason = SplitCommaText(a.error).join(QLatin1Char('\n'));
    return;
  }
  // a main record accepted after its invoice was deleted: the server made the
  // cancellation the delete would have made, with the answer
  r.Cancelled = outcome == 3;
}

TMovadianInquiry TMovadian_ListFactors::ESTELAM_SORATHESAB(qint64 movadianID) {
  QString yekta, key, eco;
  GET_MovadianSETTING(yekta, key, eco);
  return inquireOne(movadianID, yekta, key);
}

TMovadianResult TMovadian_ListFactors::ESTELAM_List() {
  QVariantList listed;
  const int at = ADOQMovadian.FieldIndex("ID");
  for (int r = 0; at >= 0 && r < ADOQMovadian.RecordCount(); ++r) listed << ADOQMovadian.Value(r, at).toLongLong();
  TMovadianResult result;
  const QList<TGonePacket> left = gonePackets();
  if (listed.isEmpty() && left.isEmpty()) return result;
  QString yekta, key, eco;
  GET_MovadianSETTING(yekta, key, eco);
  // only a record awaiting its answer has something to ask about: the others
  // are left out at once, not read back one by one
  QVariantList waiting;
  if (!listed.isEmpty()) {
    TADOQuery q;
    q.Open(conn(),
           QStringLiteral("SELECT M.ID FROM tbl_Movadian AS M") + kStateJoin +
               QStringLiteral(" WHERE M.ID = ANY(:ids::bigint[]) AND S.Awaits"),
           {{"ids", listed}});
    QSet<qint64> awaits;
    for (int r = 0; r < q.RecordCount(); ++r) awaits.insert(q.Value(r, 0).toLongLong());
    for (const QVariant& id : listed)
      if (awaits.contains(id.toLongLong())) waiting << id;
  }
  QVariantList asked;
  TMovadianResult gone;
  {
    const int count = int(left.size() + waiting.size());
    TWork work(*this, count);
    if (!left.isEmpty()) askGone(left, yekta, key, gone, 0, count);
    for (int i = 0; i < waiting.size(); ++i) {
      if (Progress) Progress(int(left.size()) + i + 1, count);
      const TMovadianInquiry one = inquireOne(waiting[i].toLongLong(), yekta, key);
      if (!one.Asked) continue;
      asked << waiting[i];
      if (one.After != one.Before || one.Removed) ++result.Changed;
      if (one.Cancelled) ++result.Cancelled;
      if (one.Removed) ++result.Removed;
    }
  }
  // the list keeps the records it showed, with their new states
  ListedIDs = listed;
  openView();
  const TMovadianResult counted = result;
  result = countStates(asked);
  result.Handled = int(asked.size());
  result.Changed = counted.Changed;
  result.Cancelled = counted.Cancelled + gone.Cancelled;
  result.Removed = counted.Removed;
  result.Gone = gone.Gone;
  result.Dropped = gone.Dropped;
  result.GoneUnanswered = gone.GoneUnanswered;
  return result;
}

bool TMovadian_ListFactors::GonePacketsWait() {
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT 1 FROM FUN_MOVADIAN_GonePackets() LIMIT 1"));
  return !q.IsEmpty();
}

QList<TMovadian_ListFactors::TGonePacket> TMovadian_ListFactors::gonePackets() {
  QList<TGonePacket> out;
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT ID, UID, REFID FROM FUN_MOVADIAN_GonePackets()"));
  for (q.First(); !q.Eof(); q.Next())
    out << TGonePacket{q.FieldByName("ID").AsInteger(), q.FieldByName("UID").AsString(),
                       q.FieldByName("REFID").AsString()};
  return out;
}

void TMovadian_ListFactors::askGone(const QList<TGonePacket>& left, const QString& yekta, const QString& key,
                                    TMovadianResult& r, int done, int count) {
  for (int i = 0; i < left.size(); ++i) {
    if (Progress) Progress(done + i + 1, count);
    const TGonePacket& p = left[i];
    QString status, errors, error;
    const bool ran = p.uid.isEmpty() ? TMoavdianSEND::EstelamSoratHesab_BYREFID(p.refid, key, yekta, status, errors, error)
                                     : TMoavdianSEND::EstelamSoratHesab_BYUID(p.uid, key, yekta, status, errors, error);
    logLibraryDetail("inquiry of a deleted invoice's packet", p.id, error);
    ++r.Gone;
    status = status.trimmed();
    if (!ran || status.isEmpty()) {
      ++r.GoneUnanswered;
      continue;
    }
    int outcome = 0;
    {
      TTransaction tr(conn());
      TServerCall call(conn(), QStringLiteral("FUN_MOVADIAN_GoneAnswer"));
      call.Arg("iEarlierID", p.id, "bigint")
          .Arg("sStatus", status, "text")
          .Arg("iYearCode", dm().sFinancialYear_Code.toInt(), "integer");
      call.Exec();
      outcome = call.Scalar().toInt();
      tr.Commit();
    }
    if (outcome == 3) ++r.Cancelled;
    else if (outcome == 2) ++r.Dropped;
    else if (outcome == 0) ++r.GoneUnanswered;
  }
}

TMovadianResult TMovadian_ListFactors::countStates(const QVariantList& ids) {
  TMovadianResult r;
  if (ids.isEmpty()) return r;
  TADOQuery q;
  q.Open(conn(),
         QStringLiteral("SELECT S.Kind, count(*) AS N FROM tbl_Movadian AS M") + kStateJoin +
             QStringLiteral(" WHERE M.ID = ANY(:ids::bigint[]) GROUP BY S.Kind"),
         {{"ids", ids}});
  for (int i = 0; i < q.RecordCount(); ++i) {
    const QString kind = q.Value(i, 0).toString();
    const int n = q.Value(i, 1).toInt();
    if (kind == QLatin1String("S")) r.Succeeded += n;
    else if (kind == QLatin1String("F")) r.Failed += n;
    else if (kind == QLatin1String("R")) r.NotSent += n;
    else if (kind == QLatin1String("N")) r.NoAnswer += n;
    else r.Waiting += n;
  }
  return r;
}

namespace {

QString countLines(const TMovadianResult& r) {
  QStringList lines;
  if (r.Succeeded) lines << QStringLiteral("ارسال موفق : %1").arg(r.Succeeded);
  if (r.Failed) lines << QStringLiteral("خطا در ارسال : %1").arg(r.Failed);
  if (r.Waiting) lines << QStringLiteral("منتظر استعلام : %1").arg(r.Waiting);
  if (r.NoAnswer) lines << QStringLiteral("بدون پاسخ : %1").arg(r.NoAnswer);
  if (r.NotSent) lines << QStringLiteral("ارسال نشده : %1").arg(r.NotSent);
  if (r.NoAnswer)
    lines << QStringLiteral("پاسخ سازمان امور مالیاتی به صورت حساب های بدون پاسخ نرسید؛ دوباره فرستاده نمی شوند و "
                            "وضعیت آنها با استعلام (F3) یا در ارسال بعدی از سازمان پرسیده می شود");
  if (r.Cancelled)
    lines << QStringLiteral("صورت حساب ابطالی %1 فاکتور حذف شده که ارسال آن موفق بود صادر شد").arg(r.Cancelled);
  if (r.Removed)
    lines << QStringLiteral("سازمان امور مالیاتی %1 صورت حساب از فاکتورهای حذف شده را نپذیرفت؛ سابقه آنها مانند حذف "
                            "فاکتور برداشته شد").arg(r.Removed);
  if (r.Dropped)
    lines << QStringLiteral("بسته پیشین %1 فاکتور حذف شده نزد سازمان امور مالیاتی نیست یا پذیرفته نشده است و کاری "
                            "برای آن نمانده است").arg(r.Dropped);
  if (r.GoneUnanswered)
    lines << QStringLiteral("پاسخ قطعی سازمان امور مالیاتی درباره بسته پیشین %1 فاکتور حذف شده که ممکن است نزد "
                            "سازمان باشد هنوز نرسیده است؛ در ارسال یا استعلام گروهی بعدی دوباره پرسیده می شود")
                 .arg(r.GoneUnanswered);
  if (r.Corrected)
    lines << QStringLiteral("بسته پیشین %1 صورت حساب نزد سازمان امور مالیاتی پیدا شد و دوباره فرستاده نشد؛ چون فاکتور "
                            "آن ممکن است پس از آن تغییر کرده باشد، صورت حساب اصلاحی آن صادر شد و در فهرست صورت حساب "
                            "های اصلاحی است").arg(r.Corrected);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString TMovadian_ListFactors::NoAnswerText() {
  return QStringLiteral("پاسخ سازمان امور مالیاتی به این صورت حساب نرسید و ممکن است سازمان آن را دریافت کرده باشد؛ "
                        "دوباره فرستاده نمی شود و وضعیت آن با استعلام (F3) یا در ارسال بعدی از سازمان پرسیده می شود");
}

QString TMovadian_ListFactors::NotKnownYetText() {
  return QStringLiteral("سازمان امور مالیاتی هنوز این صورت حساب را نمی شناسد و ممکن است هنوز در صف بررسی سازمان باشد؛ "
                        "دوباره فرستاده نمی شود و در استعلام بعدی دوباره از سازمان پرسیده می شود. اگر مدتها بعد هم "
                        "شناخته نشد، کارپوشه خود را در سایت سازمان امور مالیاتی ببینید");
}

QString TMovadian_ListFactors::SendSummary(const TMovadianResult& r) {
  // records only asked about are not said to be sent
  const int sent = r.Handled - r.Asked;
  QString text = !r.Handled ? QStringLiteral("هیچ صورت حسابی فرستاده نشد؛ نتیجه استعلام بسته های پیشین %1 فاکتور "
                                             "حذف شده :\n").arg(r.Gone)
                 : !r.Asked ? QStringLiteral("نتیجه ارسال %1 صورت حساب :\n").arg(r.Handled)
                 : !sent  ? QStringLiteral("هیچ صورت حسابی فرستاده نشد؛ نتیجه استعلام %1 صورت حساب منتظر پاسخ :\n")
                               .arg(r.Asked)
                          : QStringLiteral("نتیجه ارسال %1 صورت حساب و استعلام %2 صورت حساب منتظر پاسخ :\n")
                               .arg(sent)
                               .arg(r.Asked);
  text += countLines(r);
  if (r.Failed) text += QStringLiteral("\nبرای دیدن خطاهای هر صورت حساب کلید F1 را بزنید");
  return text;
}

QString TMovadian_ListFactors::InquirySummary(const TMovadianResult& r) {
  if (!r.Handled && !r.Gone) return QStringLiteral("هیچ صورت حسابی منتظر استعلام نبود");
  QString text = r.Handled ? QStringLiteral("نتیجه استعلام %1 صورت حساب :\n").arg(r.Handled)
                           : QStringLiteral("نتیجه استعلام بسته های پیشین %1 فاکتور حذف شده :\n").arg(r.Gone);
  text += countLines(r);
  if (r.Handled && !r.Changed) text += QStringLiteral("\nوضعیت هیچ صورت حسابی تغییر نکرد");
  return text;
}

QString TMovadian_ListFactors::InquiryText(const TMovadianInquiry& r) {
  const QString now = r.AfterText.isEmpty() ? r.After : r.AfterText;
  if (r.Busy) return r.Reason;
  if (r.Removed) {
    QString text = QStringLiteral("سازمان امور مالیاتی این صورت حساب را نپذیرفت و فاکتور آن حذف شده است؛ سابقه آن "
                                  "مانند حذف فاکتور برداشته شد");
    if (!r.Reason.isEmpty()) text += QStringLiteral("\nپاسخ سازمان امور مالیاتی : ") + r.Reason;
    return text;
  }
  if (!r.Asked) {
    // a waiting record with nothing to ask by has its way out
    QString text = r.Advice.isEmpty() ? QStringLiteral("این صورت حساب منتظر استعلام نیست (وضعیت : %1)").arg(now)
                                      : QStringLiteral("وضعیت صورت حساب : %1").arg(now);
    if (!r.Reason.isEmpty()) text += QLatin1Char('\n') + r.Reason;
    if (!r.Advice.isEmpty()) text += QLatin1Char('\n') + r.Advice;
    return text;
  }
  if (r.After == r.Before) {
    QString text = QStringLiteral("وضعیت صورت حساب تغییر نکرد : %1").arg(now);
    if (!r.Reason.isEmpty()) text += QLatin1Char('\n') + r.Reason;
    if (!r.Advice.isEmpty()) text += QLatin1Char('\n') + r.Advice;
    return text;
  }
  QString text = QStringLiteral("وضعیت صورت حساب : %1").arg(now);
  if (!r.Reason.isEmpty()) text += QLatin1Char('\n') + r.Reason;
  if (!r.Advice.isEmpty()) text += QLatin1Char('\n') + r.Advice;
  if (r.Refused) text += QStringLiteral("\nبرای دیدن خطاها کلید F1 را بزنید");
  if (r.Cancelled) text += QStringLiteral("\nفاکتور این صورت حساب حذف شده است؛ صورت حساب ابطالی آن صادر شد");
  return text;
}

// ---------------------------------------------------------------- the invoice document's requests

QString TMovadian_ListFactors::checkStatus_INFactor(const QString& factorID, int& iMozo) {
  iMozo = 0;
  bool ok = false;
  const qint64 id = factorID.trimmed().toLongLong(&ok);
  if (ok) {
    // a record awaiting its answer first: the invoice can be neither edited nor deleted then
    TADOQuery q;
    q.Open(conn(),
           QStringLiteral("SELECT Mozo, FUN_MOVADIAN_AwaitsAnswer(Status) AS Awaits FROM tbl_Movadian "
                          "WHERE FactorID = :f AND (FUN_MOVADIAN_Accepted(Status) OR FUN_MOVADIAN_AwaitsAnswer(Status)) "
                          "ORDER BY FUN_MOVADIAN_AwaitsAnswer(Status) DESC, ID DESC LIMIT 1"),
           {{"f", id}});
    if (!q.IsEmpty()) {
      if (q.FieldByName("Awaits").AsBoolean()) {
        iMozo = TFactors::kTaxAnswerAwaited;
        return QStringLiteral("منتظر پاسخ");
      }
      iMozo = int(q.FieldByName("Mozo").AsInteger());
      if (iMozo == 1) return QStringLiteral("ارسال موفق");
      if (iMozo == 2) return QStringLiteral("اصلاحی");
      return QString();
    }
  }
  return QStringLiteral("آماده ارسال");
}

QString TMovadian_ListFactors::addFollowUp(const QString& factorID, int mozo) {
  bool ok = false;
  const qint64 id = factorID.trimmed().toLongLong(&ok);
  if (!ok) return QString();
  // within the invoice's own transaction when it has one (a savepoint then)
  TTransaction tr(conn());
  TServerCall call(conn(), QStringLiteral("FUN_MOVADIAN_FollowUp"));
  call.Arg("iFactorID", id, "bigint")
      .Arg("iMozo", mozo, "integer")
      .Arg("iYearCode",
           dm().sFinancialYear_Code.trimmed().isEmpty() ? QVariant() : QVariant(dm().sFinancialYear_Code.toInt()),
           "integer");
  call.Exec();
  const QString notice = call.Scalar().toString();
  tr.Commit();
  return notice;
}

QString TMovadian_ListFactors::SAVE_Eslahi(const QString& factorID, bool announce) {
  const QString notice = addFollowUp(factorID, 2);
  if (announce && !notice.isEmpty()) MessageService::alarm(notice, InfoMsg);
  return notice;
}

QString TMovadian_ListFactors::SAVE_Ebtali(const QString& factorID, bool announce) {
  const QString notice = addFollowUp(factorID, 3);
  if (announce && !notice.isEmpty()) MessageService::alarm(notice, InfoMsg);
  return notice;
}
