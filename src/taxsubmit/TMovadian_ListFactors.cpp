/*
 * Keeps the list of submission records a window shows, with its filter, ticks and totals, and runs
 * sends and inquiries over it. openView builds the query from either the filter or ListedIDs and
 * leaves it in sSQL_Main, which the tick check and the send extend with further conditions. A send
 * or group inquiry gets a fresh engine, then puts the records it handled or showed into ListedIDs
 * and opens the view again. The summaries turn the engine's counts into the user's text. The last
 * methods serve the invoice document: its tax status, and the correction or cancellation it asks
 * for.
 */
#include "TMovadian_ListFactors.h"

#include <QScopeGuard>

#include "TMoavdianSEND.h"
#include "core/Exceptions.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "invoice/TFactors.h"

// the windows keep painting through the pause
std::function<void(int)> TMovadian_ListFactors::Pause = [](int ms) { TMoavdianSEND::WaitPainting(ms); };

namespace {

// The list's join: the invoice's row of the invoice list (its Sum_Tax holds
// every tax, Sum_OtherTax the other-tax part of it), the record's state, and
// while it awaits its answer the packet it awaits (when that went).
const QString kListFrom =
    QStringLiteral(" FROM tbl_Movadian AS M LEFT JOIN VW_FactorList AS F ON F.FactorID = M.FactorID") +
    TMovadianStates::Join() +
    QStringLiteral(" LEFT JOIN LATERAL (SELECT P.Ersal_Date, P.Ersal_Time FROM tbl_MovadianPacket AS P"
                   " WHERE S.Awaits AND P.ID = FUN_MOVADIAN_PacketOf(M.UID, M.REFID)) AS SP ON true");

// What the list shows of a record. The invoice's number is the record's own
// copy: a deleted invoice's records keep it.
const QString kListColumns =
    QStringLiteral("SELECT M.*, F.sum_AfterDis, (F.Sum_Tax - F.Sum_OtherTax) AS sum_Tax, "
                   "F.Sum_OtherTax AS sum_OtherTax, F.HesabName, F.RealName, "
                   "COALESCE(S.Caption, FUN_MOVADIAN_StateKey(M.Status)) AS StateCaption, S.Colour AS StateColour, "
                   "SP.Ersal_Date AS PacketSentDate, SP.Ersal_Time AS PacketSentTime");

}  // namespace

TMovadian_ListFactors::TMovadian_ListFactors(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

// Built on first use, because the constructor queries the server, and then kept. Each engine holds
// a reference to it, so it must not be replaced while an engine is running.
const TMovadianStates& TMovadian_ListFactors::States() {
  if (!m_states) m_states = std::make_unique<TMovadianStates>(conn());
  return *m_states;
}

// The global DMMain is looked up at each call when no module was given, so this object can be made
// before the global one is set.
TDMMain& TMovadian_ListFactors::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"));
  return *d;
}

TADOConnection& TMovadian_ListFactors::conn() const { return dm().MainADOConnection; }

// ---------------------------------------------------------------- settings

void TMovadian_ListFactors::GET_MovadianSETTING(QString& YEKTA, QString& PrivateKEY, QString& CodeEghtesadi) {
  TADOQuery q;
  // The row with the lowest ID is the one in force, here and for the defaults below; further rows
  // are ignored.
  q.Open(conn(), QStringLiteral("SELECT Yekta, PrivateKey, CodeECO FROM tbl_MovadianSetting ORDER BY ID LIMIT 1"));
  YEKTA = q.FieldByName("Yekta").AsString();
  PrivateKEY = q.FieldByName("PrivateKey").AsString();
  CodeEghtesadi = q.FieldByName("CodeECO").AsString();
}

// Both defaults come out as "1" when the column is null (COALESCE) and also when the settings
// table has no row, so the toInt of the collection gets a usable number.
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

// Returns the message to show, or an empty text when the serial may be used; a blank entry counts
// as no problem. The checks on the number come before the query. The largest serial let through is
// 1099511627775 (0xFFFFFFFFFF); 1099511627776 is refused as too large, while "12a", "0" or a
// number beyond 64 bits gets the first message.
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

void TMovadian_ListFactors::ALLTIKs_OFF() { m_ticks.clear(); }

// Works on a copy of the filter, so a cancelled dialog leaves Filter and the shown list as they
// were. The collection is already committed by then and the ticks are already gone: false means
// only that the list was not opened anew.
bool TMovadian_ListFactors::JamAvaryFactors() {
  InsertFactorsIN_Movadian();
  ALLTIKs_OFF();
  TMovadianFilter f = Filter;
  if (AskFilter && !AskFilter(f)) return false;
  OpenList(f);
  return true;
}

// The dates are compared as text, so blank ones are left out: they would sort before every real
// date and become the minimum. Records are read as well as invoices because a deleted invoice's
// records still carry a date.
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

// Positions outside 0 to 6 are pulled to the nearest end, so -1 acts as 0 and 9 as 6. A state can
// belong to several positions, since Filters is an array.
QString TMovadian_ListFactors::statusCondition(int index, SqlParams& p) const {
  // the states each position shows are the state's own (S, the list's join)
  p.add("filter", qBound(0, index, 6));
  return QStringLiteral(":filter::integer = ANY (S.Filters)");
}

// Either default bound of a fresh filter counts as open in either field, and so does a blank.
bool TMovadian_ListFactors::IsOpenDate(const QString& date) {
  const QString d = date.trimmed();
  return d.isEmpty() || d == TMovadianFilter().FromDate || d == TMovadianFilter().ToDate;
}

// field is put into the SQL text itself and must be a column name from the code; the dates travel
// as parameters. With bounds 1403/01/01 and 1403/12/29 a null date is read as 4444/44/44 against
// the first and as 1111/11/11 against the second, so it passes both. With no bounds the result is
// (1=1), which keeps the caller's AND valid.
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
  // While ListedIDs holds anything, openView ignores the status and date filters; emptying it is
  // what brings the list back to the filter after a send or inquiry.
  ListedIDs.clear();
  openView();
}

void TMovadian_ListFactors::RefreshList() {
  // nothing listed yet: nothing to read again
  if (!sSQL_Main.isEmpty()) openView();
}

void TMovadian_ListFactors::openView() {
  // a record that may no longer be sent shows no tick
  dropUnsendableTicks();
  // The filter counts the kinds from 0 and the table from 1: index 0 reads Mozo 1, the originals,
  // and index 1 reads Mozo 2, the corrections. The bound keeps the cast to TMozo within its four
  // positions.
  const int mozo = qBound(0, Filter.MozoIndex, 3);
  MozoType = TMozo(mozo);
  SqlParams p;
  p.add("mozo", mozo + 1).add("year", dm().sFinancialYear_Code.toInt());
  QString where = QStringLiteral(" WHERE M.Mozo = :mozo AND M.YearCode = :year AND ");
  // Listed records still have to match the kind and year above; only the status and date
  // conditions give way to the ids.
  if (!ListedIDs.isEmpty()) {
    p.add("listed", ListedIDs);
    where += QStringLiteral("M.ID = ANY(:listed::bigint[])");
  } else {
    where += statusCondition(Filter.StatusIndex, p) + QStringLiteral(" AND ") +
             dateCondition(QStringLiteral("M.Factor_Date"), Filter, p);
  }
  // Kept without its ORDER BY, so that others can append " AND ..." to it. It must therefore go on
  // ending inside the WHERE clause, and sSQL_MainParams must go with it.
  sSQL_Main = kListColumns + kListFrom + where;
  sSQL_MainParams = p;
  const QString order = Filter.OrderIndex == 1 ? QStringLiteral(" ORDER BY M.Factor_Num, M.ID")
                                               : QStringLiteral(" ORDER BY M.Factor_Date, M.Factor_Num, M.ID");
  m_where = where;
  ADOQMovadian.Open(conn(), sSQL_Main + order, sSQL_MainParams);
  readTotals(where, p);
  if (ListChanged) ListChanged();
}

// Replaces one row of the open list in place, matching columns by name. The filter is not applied
// again, so a record whose new state no longer fits stays visible until the next openView. A
// record not in the list, or no longer in the table, changes nothing.
void TMovadian_ListFactors::ReadRow(qint64 id) {
  const int at = ADOQMovadian.FieldIndex(QStringLiteral("ID"));
  int row = -1;
  for (int r = 0; at >= 0 && r < ADOQMovadian.RecordCount() && row < 0; ++r)
    if (ADOQMovadian.Value(r, at).toLongLong() == id) row = r;
  if (row < 0) return;
  TADOQuery q;
  q.Open(conn(), kListColumns + kListFrom + QStringLiteral(" WHERE M.ID = :id"), {{"id", id}});
  if (q.IsEmpty()) return;
  for (int c = 0; c < q.FieldNames().size(); ++c) {
    const int to = ADOQMovadian.FieldIndex(q.FieldNames()[c]);
    if (to >= 0) ADOQMovadian.SetValue(row, to, q.Value(0, c));
  }
  if (RowChanged) RowChanged(row);
}

// Sum_Tax already contains the other tax: an invoice of 1000 after discount with Sum_Tax 120, of
// which 20 is other tax, adds 1120. A record whose invoice is gone adds 0 but is still counted.
// Over no rows the sum is null, which becomes a zero Money.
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

// The ticks are this window's own: another computer's collection or send
// never takes them; this computer's send takes those of the records it sent.
void TMovadian_ListFactors::TIK_Factor(qint64 movadianID, bool bTik) {
  if (!bTik) {
    m_ticks.remove(movadianID);
    return;
  }
  // The stored status decides, not the one the list shows, which may be old by now. A record that
  // is gone or not sendable is silently left unticked, so the caller has to ask Ticked() for the
  // outcome.
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT Status FROM tbl_Movadian WHERE ID = :id"), {{"id", movadianID}});
  if (!q.IsEmpty() && States().Of(q.FieldByName("Status").AsString()).Sendable) m_ticks.insert(movadianID);
}

// Only ids the query gives back survive, so a deleted record loses its tick just as an unsendable
// one does.
void TMovadian_ListFactors::dropUnsendableTicks() {
  if (m_ticks.isEmpty()) return;
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT M.ID FROM tbl_Movadian AS M") + TMovadianStates::Join() +
                     QStringLiteral(" WHERE M.ID = ANY(:ids::bigint[]) AND S.Sendable"),
         {{"ids", tickedIDs()}});
  QSet<qint64> still;
  for (int r = 0; r < q.RecordCount(); ++r) still.insert(q.Value(r, 0).toLongLong());
  m_ticks = still;
}

bool TMovadian_ListFactors::Ticked(qint64 movadianID) const { return m_ticks.contains(movadianID); }

QVariantList TMovadian_ListFactors::tickedIDs() const {
  QVariantList ids;
  for (qint64 id : m_ticks) ids << id;
  return ids;
}

// True means that no ticked record is among those the list's query finds. Ticks can outlive a
// change of filter, so a tick outside the present list does not count here, just as
// SEND_SORATHESAB would not send it.
bool TMovadian_ListFactors::Check_Rows_Tiked() {
  if (sSQL_Main.isEmpty() || m_ticks.isEmpty()) return true;
  SqlParams p = sSQL_MainParams;
  p.add("ticked", tickedIDs());
  TADOQuery q;
  q.Open(conn(),
         QStringLiteral("SELECT 1 FROM (") + sSQL_Main + QStringLiteral(" AND M.ID = ANY(:ticked::bigint[])) AS T LIMIT 1"),
         p);
  return q.IsEmpty();
}

// Looks at the originals of every invoice, whatever the year, the filter or the ticks.
// COUNT(FactorID) skips nulls, so records without an invoice form a group of 0 and are not taken
// for duplicates.
bool TMovadian_ListFactors::Check_Multiple_ROW() {
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT FactorID, COUNT(FactorID) AS N FROM tbl_Movadian WHERE Mozo = 1 "
                                "GROUP BY FactorID HAVING COUNT(FactorID) > 1 LIMIT 1"));
  return !q.IsEmpty();
}

// Names each invoice once by its highest stored number. Here count(*) does count rows without an
// invoice, which is why those are excluded first.
QString TMovadian_ListFactors::MultipleRowsWayOut() {
  TADOQuery q;
  q.Open(conn(), QStringLiteral("SELECT string_agg(N::text, '، ' ORDER BY N) AS Nums FROM ("
                                "SELECT max(Factor_Num) AS N FROM tbl_Movadian WHERE Mozo = 1 AND FactorID IS NOT NULL "
                                "GROUP BY FactorID HAVING count(*) > 1) AS T"));
  return QStringLiteral("فاکتور شماره %1 بیش از یک صورت حساب اصلی دارد؛ صورت حساب زیادی را در «ویرایش پیشرفته صورت "
                        "حساب» (F10) با «حــــــذف سابقه صورت حساب از سامانه» بردارید و سپس دوباره ارسال کنید")
      .arg(q.FieldByName("Nums").AsString());
}

// The order matters: an opened list without rows passes at once when something awaits an answer,
// and only otherwise do the missing list, the missing ticks and the duplicates stop the send, each
// with its message.
bool TMovadian_ListFactors::ValidateBeforSEND() {
  // a packet or record awaiting the authority's answer is asked about
  // whatever the list shows: work enough for a send
  const bool awaits = AnythingAwaits();
  if (awaits && !sSQL_Main.isEmpty() && ADOQMovadian.IsEmpty()) return true;
  if (sSQL_Main.isEmpty() || ADOQMovadian.IsEmpty()) {
    MessageService::alarm(QStringLiteral("هیچ صورت حسابی وجود ندارد"), ErrorMsg);
    // Offers the user a freshly collected list, but the send still ends here: collecting clears
    // the ticks, so there is nothing chosen yet.
    JamAvaryFactors();
    return false;
  }
  // Without ticks the send goes on when something awaits its answer; it then only asks.
  if (Check_Rows_Tiked() && !awaits) {
    MessageService::alarm(QStringLiteral("هیچ صورت حسابی انتخاب  نشده است"), ErrorMsg);
    return false;
  }
  if (Check_Multiple_ROW()) {
    // which invoices, and the way out
    MessageService::alarm(QStringLiteral("صورت حساب تکراری در سامانه وجود دارد!!!\n") + MultipleRowsWayOut(), ErrorMsg);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- sending and inquiry

TTaxCredentials TMovadian_ListFactors::credentials() {
  TTaxCredentials c;
  GET_MovadianSETTING(c.Yekta, c.PrivateKey, c.SellerCode);
  return c;
}

// Makes an engine for one operation. Its callbacks hold this object, so it must not outlive it.
// The window's progress handlers are looked up at each call, whereas Between, Within and Asking
// are copied here and have to be set before the operation starts.
std::unique_ptr<TMovadianEngine> TMovadian_ListFactors::engine() {
  auto e = std::make_unique<TMovadianEngine>(conn(), States(), dm().sFinancialYear_Code.toInt());
  e->Begin = [this](int count) {
    if (WorkBegin) WorkBegin(count);
  };
  e->Progress = [this](int current, int count) {
    if (Progress) Progress(current, count);
  };
  e->End = [this] {
    if (WorkEnd) WorkEnd();
  };
  e->Pause = [](int ms) {
    if (Pause) Pause(ms);
  };
  e->Between = Between;
  e->Within = Within;
  e->Asking = Asking;
  // the list shows a record's new state at once, not when the round ends;
  // showing it never stops the round (the list is read whole at its end)
  e->RecordChanged = [this](qint64 id) {
    try {
      ReadRow(id);
    } catch (const Exception& x) {
      qWarning("tax list: record %lld not read again: %s", static_cast<long long>(id), qPrintable(x.message()));
    }
  };
  return e;
}

// Reads the rows as loaded, without a query, in the order they are shown.
QList<qint64> TMovadian_ListFactors::listedIDs() const {
  QList<qint64> ids;
  const int at = ADOQMovadian.FieldIndex("ID");
  for (int r = 0; at >= 0 && r < ADOQMovadian.RecordCount(); ++r) ids << ADOQMovadian.Value(r, at).toLongLong();
  return ids;
}

// Sends the ticked records of the present list. The list is first narrowed to them, and the ids
// are taken from what that query returned, so a record ticked but outside the filter is neither
// sent nor unticked by this send.
TMovadianResult TMovadian_ListFactors::SEND_SORATHESAB() {
  LastAsks.clear();
  if (!ValidateBeforSEND()) return {};
  const TTaxCredentials c = credentials();
  // from now on the list shows the ticked records only
  SqlParams tickedOnly = sSQL_MainParams;
  tickedOnly.add("ticked", tickedIDs());
  ADOQMovadian.Open(conn(), sSQL_Main + QStringLiteral(" AND M.ID = ANY(:ticked::bigint[])"), tickedOnly);
  readTotals(m_where + QStringLiteral(" AND M.ID = ANY(:ticked::bigint[])"), tickedOnly);
  if (ListChanged) ListChanged();
  const QList<qint64> ticked = listedIDs();
  // Declared before the guard below, so the engine still exists when the guard copies its Asks,
  // also when an exception leaves this method.
  auto e = engine();
  TMovadianResult r;
  // whatever ends the send, what it asked is known
  const auto asked = qScopeGuard([&] { LastAsks = e->Asks; });
  try {
    // SentIDs and LostText are read from the engine after a lost connection, because the result r
    // is not assigned when Send throws.
    r = e->Send(ticked, c);
  } catch (const EConnectionLost&) {
    // a packet that left is never ticked to go again, whatever the connection did
    for (qint64 id : e->SentIDs) m_ticks.remove(id);
    // a connection lost after a packet left is said before the handler reconnects
    if (!e->LostText.isEmpty()) MessageService::alarm(e->LostText, ErrorMsg);
    throw;
  }
  // the ticks of the records that went, or may no longer be sent, are used
  for (qint64 id : e->SentIDs) m_ticks.remove(id);
  dropUnsendableTicks();
  // the records of this send with their new states, whatever the filter
  ListedIDs = e->Handled;
  // When nothing was handled, ListedIDs is empty and the list falls back to the filter.
  openView();
  return r;
}

// The list is not opened again here; a row it shows is renewed by the engine's RecordChanged while
// the inquiry runs.
TMovadianInquiry TMovadian_ListFactors::ESTELAM_SORATHESAB(qint64 movadianID) {
  LastAsks.clear();
  auto e = engine();
  const auto asked = qScopeGuard([&] { LastAsks = e->Asks; });
  return e->InquireRecord(movadianID, credentials());
}

// Asks about the shown records first, in their order, then whatever else awaits an answer. The
// shown ids are taken beforehand, since the records' states may no longer fit the filter
// afterwards.
TMovadianResult TMovadian_ListFactors::ESTELAM_List() {
  const QList<qint64> ids = listedIDs();
  auto e = engine();
  LastAsks.clear();
  // The empty result returned here makes InquirySummary say that nothing was waiting.
  if (ids.isEmpty() && !e->AnythingAwaits()) return {};
  const auto asked = qScopeGuard([&] { LastAsks = e->Asks; });
  const TMovadianResult r = e->Inquire(ids, credentials());
  // the list keeps the records it showed, with their new states; an empty
  // list shows those it asked about
  if (!ids.isEmpty() || !ListedIDs.isEmpty() || !e->Handled.isEmpty()) {
    // If nothing was shown and nothing handled, but old ids remain from an earlier send, this
    // empties them and the filter applies again.
    ListedIDs = ids.isEmpty() ? e->Handled : QVariantList(ids.cbegin(), ids.cend());
    openView();
  }
  return r;
}

QList<qint64> TMovadian_ListFactors::SendingRecords() { return engine()->AwaitingRecords(); }

bool TMovadian_ListFactors::AnythingAwaits() { return engine()->AnythingAwaits(); }

namespace {

// The body both summaries share. A count of zero gives no line, and the reasons in Queued come
// before the lines telling where the written corrections and cancellations are found.
QString countLines(const TMovadianResult& r) {
  QStringList lines;
  if (r.Succeeded) lines << QStringLiteral("ارسال موفق : %1").arg(r.Succeeded);
  if (r.Failed) lines << QStringLiteral("خطا در ارسال : %1").arg(r.Failed);
  if (r.Waiting) lines << QStringLiteral("منتظر استعلام : %1").arg(r.Waiting);
  // what to do about those that wait, as F3 says it
  if (r.Waiting && !r.Advice.isEmpty())
    lines << QStringLiteral("صورت حساب های منتظر استعلام دوباره فرستاده نمی شوند. ") + r.Advice;
  if (r.NoAnswer) lines << QStringLiteral("بدون پاسخ : %1").arg(r.NoAnswer);
  if (r.NotSent) lines << QStringLiteral("ارسال نشده : %1").arg(r.NotSent);
  if (r.NoAnswer)
    lines << QStringLiteral("پاسخ سازمان امور مالیاتی به صورت حساب های بدون پاسخ نرسید؛ دوباره فرستاده نمی شوند و "
                            "وضعیت آنها با استعلام (F3) یا در ارسال بعدی از سازمان پرسیده می شود");
  if (r.HeldBack)
    lines << QStringLiteral("%1 صورت حساب فرستاده نشد، چون بسته دیگری از همان فاکتور هنوز منتظر پاسخ سازمان امور "
                            "مالیاتی است؛ انتخاب آنها باقی است و در ارسال بعدی دوباره بررسی می شوند")
                 .arg(r.HeldBack);
  if (r.Removed)
    lines << QStringLiteral("سازمان امور مالیاتی %1 صورت حساب از فاکتورهای حذف شده را نپذیرفت؛ سابقه آنها مانند حذف "
                            "فاکتور برداشته شد").arg(r.Removed);
  if (r.Packets) {
    QString packets = QStringLiteral("بسته های پیشینی که منتظر تصمیم سازمان امور مالیاتی بودند : %1 "
                                     "(پذیرفته شده : %2، رد شده : %3، هنوز بی پاسخ : %4)")
                          .arg(r.Packets)
                          .arg(r.PacketsAccepted)
                          .arg(r.PacketsRefused)
                          .arg(r.PacketsUndecided);
    if (r.PacketsUndecided)
      packets += QStringLiteral("؛ بسته های بی پاسخ تا یک روز پس از ارسال در هر ارسال و استعلام گروهی و پس از آن "
                                "روزی یک بار پرسیده می شوند. آنها را در «امکانات پیشرفته» › «بسته های بی پاسخ» "
                                "می بینید");
    lines << packets;
  }
  // what was written to bring the authority back to the books, and why
  lines << r.Queued;
  if (r.Corrected)
    lines << QStringLiteral("صورت حساب های اصلاحی در فهرست صورت حساب های اصلاحی آماده ارسال است");
  if (r.Cancelled)
    lines << QStringLiteral("صورت حساب های ابطالی در فهرست صورت حساب های ابطالی آماده ارسال است");
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The heading depends on what happened, tested in this order: only packets asked about, no record
// merely asked about, nothing sent, or both. Handled includes Asked, so with Handled 7 and Asked 2
// the last form reports 5 and 2.
QString TMovadian_ListFactors::SendSummary(const TMovadianResult& r) {
  QString text = !r.Handled && r.Packets
                     ? QStringLiteral("هیچ صورت حسابی فرستاده نشد؛ نتیجه استعلام %1 بسته پیشین :\n").arg(r.Packets)
                 : !r.Asked ? QStringLiteral("نتیجه ارسال %1 صورت حساب :\n").arg(r.Handled)
                 : !r.Sent  ? QStringLiteral("هیچ صورت حسابی فرستاده نشد؛ نتیجه استعلام %1 صورت حساب منتظر پاسخ :\n")
                                 .arg(r.Asked)
                            : QStringLiteral("نتیجه ارسال %1 صورت حساب و استعلام %2 صورت حساب منتظر پاسخ :\n")
                                 .arg(r.Handled - r.Asked)
                                 .arg(r.Asked);
  text += countLines(r);
  if (r.Failed) text += QStringLiteral("\nبرای دیدن خطاهای هر صورت حساب کلید F1 را بزنید");
  return text;
}

QString TMovadian_ListFactors::InquirySummary(const TMovadianResult& r) {
  if (!r.Handled && !r.Packets) return QStringLiteral("هیچ صورت حسابی منتظر استعلام نبود");
  QString text = r.Handled ? QStringLiteral("نتیجه استعلام %1 صورت حساب :\n").arg(r.Handled)
                           : QStringLiteral("نتیجه استعلام %1 بسته پیشین :\n").arg(r.Packets);
  text += countLines(r);
  // Said only when records were asked about; an inquiry of packets alone has no record state to
  // compare.
  if (r.Handled && !r.Changed) text += QStringLiteral("\nوضعیت هیچ صورت حسابی تغییر نکرد");
  return text;
}

// Busy comes first and ends the text, since nothing was learnt. Removed is tested before the
// comparison of states, because its record no longer exists. Whether the state changed is judged
// by the stored texts Before and After, not by the caption shown. The lines of Queued follow in
// every case but Busy.
QString TMovadian_ListFactors::InquiryText(const TMovadianInquiry& r) {
  const QString now = r.AfterText.isEmpty() ? r.After : r.AfterText;
  if (r.Busy) return r.Reason;
  QString text;
  const auto reasonAndAdvice = [&] {
    if (!r.Reason.isEmpty()) text += QLatin1Char('\n') + r.Reason;
    if (!r.Advice.isEmpty()) text += QLatin1Char('\n') + r.Advice;
  };
  if (r.Removed) {
    text = QStringLiteral("سازمان امور مالیاتی این صورت حساب را نپذیرفت و فاکتور آن حذف شده است؛ سابقه آن "
                          "مانند حذف فاکتور برداشته شد");
    if (!r.Reason.isEmpty()) text += QStringLiteral("\nپاسخ سازمان امور مالیاتی : ") + r.Reason;
  } else if (!r.Asked) {
    // a waiting record with nothing to ask by has its way out
    text = r.Advice.isEmpty() ? QStringLiteral("این صورت حساب منتظر استعلام نیست (وضعیت : %1)").arg(now)
                              : QStringLiteral("وضعیت صورت حساب : %1").arg(now);
    reasonAndAdvice();
  } else if (r.After == r.Before) {
    text = QStringLiteral("وضعیت صورت حساب تغییر نکرد : %1").arg(now);
    reasonAndAdvice();
  } else {
    text = QStringLiteral("وضعیت صورت حساب : %1").arg(now);
    reasonAndAdvice();
    if (r.Refused) text += QStringLiteral("\nبرای دیدن خطاها کلید F1 را بزنید");
  }
  // what its answer brought: a correction or a cancellation, and why
  for (const QString& line : r.Queued) text += QLatin1Char('\n') + line;
  return text;
}

// ---------------------------------------------------------------- the invoice document's requests

QString TMovadian_ListFactors::checkStatus_INFactor(const QString& factorID, int& iMozo) {
  // Stays 0 when no accepted or awaiting record is found, and also when factorID is not a number;
  // both are answered as ready to send.
  iMozo = 0;
  bool ok = false;
  const qint64 id = factorID.trimmed().toLongLong(&ok);
  if (ok) {
    // a record awaiting its answer first: the invoice can be neither edited nor deleted then
    TADOQuery q;
    // Descending order puts true first, so an awaiting record wins over any accepted one, and the
    // highest ID decides among equals. With accepted records 10 (Mozo 1) and 14 (Mozo 2) the
    // answer is 14, a correction; if record 12 awaits its answer, 12 is taken instead.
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
      // Other kinds, such as an accepted cancellation, give an empty text; the caller learns the
      // kind from iMozo.
      return QString();
    }
  }
  return QStringLiteral("آماده ارسال");
}

// Writes what a changed (mozo 2) or deleted (mozo 3) invoice owes the authority and returns the
// server's notice. Any value but 2 takes the path of a deletion, so callers must pass only these
// two. An id that is not a number writes nothing and gives an empty notice.
QString TMovadian_ListFactors::addFollowUp(const QString& factorID, int mozo) {
  bool ok = false;
  const qint64 id = factorID.trimmed().toLongLong(&ok);
  if (!ok) return QString();
  // within the invoice's own transaction when it has one (a savepoint then),
  // holding the invoice as its save and delete do
  TTransaction tr(conn());
  // The lock has to come before the refusal check and the writing, so that both judge the invoice
  // while it is held. An exception from any of the three calls skips the commit.
  TServerCall lock(conn(), QStringLiteral("FUN_MOVADIAN_LockInvoiceForUpdate"));
  lock.Arg("iFactorID", id, "bigint");
  lock.Exec();
  // refused, as the invoice's save and delete are, while what it owes cannot be written
  TServerCall refuse(conn(), QStringLiteral("FUN_MOVADIAN_RefuseChange"));
  refuse.Arg("iFactorIDs", QVariantList{id}, "bigint[]").Arg("bDelete", mozo == 3, "boolean");
  refuse.Exec();
  // A blank year is passed as null; toInt would turn it into year 0.
  const QVariant year =
      dm().sFinancialYear_Code.trimmed().isEmpty() ? QVariant() : QVariant(dm().sFinancialYear_Code.toInt());
  TServerCall call(conn(), mozo == 2 ? QStringLiteral("FUN_MOVADIAN_InvoiceSaved")
                                     : QStringLiteral("FUN_MOVADIAN_InvoiceDeleted"));
  call.Arg("iFactorID", id, "bigint");
  // a request of its own knows no print from before: what the authority holds decides
  if (mozo == 2) call.Arg("sPrintBefore", QVariant(), "text");
  call.Arg("iYearCode", year, "integer");
  call.Exec();
  const QString notice = call.Scalar().toString();
  tr.Commit();
  return notice;
}

// The notice is shown only after addFollowUp has committed, and it is returned whether or not it
// was announced.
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
