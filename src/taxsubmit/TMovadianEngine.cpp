#include "TMovadianEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include "TMakeFactorJSON.h"
#include "TaxIds.h"
#include "TMoavdianSEND.h"
#include "TMovadianStates.h"
#include "TaxErrorText.h"
#include "TaxSendOutcome.h"
#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/Transaction.h"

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

// What the server's functions say they did, by name.
enum class StoreOutcome { Changed, Stored, Removed };
enum class PacketOutcome { Accepted, Refused, Undecided, Settled };
enum class HoldOutcome { Go, Gone, Waits };

StoreOutcome storeOutcome(const QString& s) {
  if (s == QLatin1String("stored")) return StoreOutcome::Stored;
  if (s == QLatin1String("removed")) return StoreOutcome::Removed;
  if (s == QLatin1String("changed")) return StoreOutcome::Changed;
  throw Exception(QStringLiteral("Unknown outcome of a stored answer: ") + s);
}

PacketOutcome packetOutcome(const QString& s) {
  if (s == QLatin1String("accepted")) return PacketOutcome::Accepted;
  if (s == QLatin1String("refused")) return PacketOutcome::Refused;
  if (s == QLatin1String("undecided")) return PacketOutcome::Undecided;
  if (s == QLatin1String("settled")) return PacketOutcome::Settled;
  throw Exception(QStringLiteral("Unknown outcome of a packet's answer: ") + s);
}

HoldOutcome holdOutcome(const QString& s) {
  if (s == QLatin1String("go")) return HoldOutcome::Go;
  if (s == QLatin1String("gone")) return HoldOutcome::Gone;
  if (s == QLatin1String("waits")) return HoldOutcome::Waits;
  throw Exception(QStringLiteral("Unknown outcome of holding a record to send: ") + s);
}

// What the server did to bring the authority back to the books, tallied from
// the OUT value Done of a call: one {kind, line} each.
struct TQueued {
  QStringList lines;
  int corrections = 0, cancellations = 0, takings = 0;
  static TQueued of(const TServerCall& call) {
    TQueued q;
    const QJsonArray done = QJsonDocument::fromJson(call.Out(QStringLiteral("Done")).AsString().toUtf8()).array();
    for (const QJsonValue& v : done) {
      const QString kind = v.toObject().value(QStringLiteral("kind")).toString();
      q.lines << v.toObject().value(QStringLiteral("line")).toString();
      if (kind == QLatin1String("correction")) ++q.corrections;
      else if (kind == QLatin1String("cancellation")) ++q.cancellations;
      else if (kind == QLatin1String("taken")) ++q.takings;
    }
    return q;
  }
};

void addTo(TMovadianInquiry& r, const TQueued& q) {
  r.Queued << q.lines;
  r.Corrections += q.corrections;
  r.Cancellations += q.cancellations;
  r.Takings += q.takings;
  r.Cancelled = r.Cancelled || q.cancellations > 0;
}

void addTo(TMovadianResult& r, const TQueued& q) {
  r.Queued << q.lines;
  r.Corrected += q.corrections;
  r.Cancelled += q.cancellations;
  r.Taken += q.takings;
}

void addTo(TMovadianResult& r, const TMovadianInquiry& one) {
  r.Queued << one.Queued;
  r.Corrected += one.Corrections;
  r.Cancelled += one.Cancellations;
  r.Taken += one.Takings;
}

// A lock of this session on a record or a packet, taken by a server
// function (only ever tried) and let go by another however the work ends (a
// lost session lets go by itself).
class TSessionLock {
 public:
  TSessionLock(TADOConnection& conn, const char* take, const char* unlock, const char* arg, qint64 id)
      : m_conn(conn), m_take(take), m_unlock(unlock), m_arg(arg), m_id(id) {}
  ~TSessionLock() {
    if (!m_held) return;
    try {
      TServerCall call(m_conn, QString::fromLatin1(m_unlock));
      call.Arg(QString::fromLatin1(m_arg), m_id, "bigint");
      call.Exec();
    } catch (...) {
    }
  }
  TSessionLock(const TSessionLock&) = delete;
  TSessionLock& operator=(const TSessionLock&) = delete;
  // True when this session holds it (taken now or before).
  bool Take() {
    if (m_held) return true;
    TServerCall call(m_conn, QString::fromLatin1(m_take));
    call.Arg(QString::fromLatin1(m_arg), m_id, "bigint");
    call.Exec();
    m_held = call.Scalar().toBool();
    return m_held;
  }

 private:
  TADOConnection& m_conn;
  const char* m_take;
  const char* m_unlock;
  const char* m_arg;
  qint64 m_id;
  bool m_held = false;
};

// Keeps a record to this session while it is sent or asked about, so another
// computer's send leaves it alone.
class TSendLock : public TSessionLock {
 public:
  TSendLock(TADOConnection& conn, qint64 id)
      : TSessionLock(conn, "FUN_MOVADIAN_TrySendLock", "FUN_MOVADIAN_SendUnlock", "iID", id) {}
};

// Keeps a packet to this session while a round asks it by itself, so
// another computer's round leaves it alone; taken only while it is still due.
class TAskLock : public TSessionLock {
 public:
  TAskLock(TADOConnection& conn, qint64 packetID)
      : TSessionLock(conn, "FUN_MOVADIAN_TakeForAsk", "FUN_MOVADIAN_AskUnlock", "iPacketID", packetID) {}
};

// Begin now, End however the round ends.
class TRound {
 public:
  TRound(const TMovadianEngine& e, int count) : m_e(e) {
    if (m_e.Begin) m_e.Begin(count);
  }
  ~TRound() {
    if (m_e.End) m_e.End();
  }
  TRound(const TRound&) = delete;
  TRound& operator=(const TRound&) = delete;

 private:
  const TMovadianEngine& m_e;
};

// The server's day (as the user reads it) and time of day now, as every
// computer reads them whatever its own clock (FUN_MOVADIAN_Now).
struct TServerNow {
  QString day, time;
  int msOfDay;
};
TServerNow serverNow(TADOConnection& conn) {
  TADOQuery q;
  q.Open(conn, QStringLiteral("SELECT to_char(FUN_MOVADIAN_Now(), 'YYYY-MM-DD') AS D, "
                              "to_char(FUN_MOVADIAN_Now(), 'HH24:MI:SS') AS T, "
                              "(extract(epoch FROM FUN_MOVADIAN_Now()::time) * 1000)::integer AS Ms"));
  return {TDateCls().GetShamsiDate(QDate::fromString(q.FieldByName("D").AsString(), Qt::ISODate)),
          q.FieldByName("T").AsString(), int(q.FieldByName("Ms").AsInteger())};
}

// The user reads a Persian sentence; the library's own detail goes to the log,
// without a token an error body might echo.
void logLibraryDetail(const char* what, qint64 id, const QString& detail) {
  if (detail.trimmed().isEmpty()) return;
  static const QRegularExpression bearer(QStringLiteral("Bearer\\s+[^\\s'\"]+"));
  QString text = detail;
  text.replace(bearer, QStringLiteral("Bearer ..."));
  qWarning("tax library, %s of %lld: %s", what, static_cast<long long>(id), qPrintable(text));
}

// Asks the authority about a packet by its uid, else its reference number.
bool askAuthority(const QString& uid, const QString& refid, const TTaxCredentials& c, QString& status,
                  QString& errors, QString& error) {
  return uid.isEmpty() ? TMoavdianSEND::EstelamSoratHesab_BYREFID(refid, c.PrivateKey, c.Yekta, status, errors, error)
                       : TMoavdianSEND::EstelamSoratHesab_BYUID(uid, c.PrivateKey, c.Yekta, status, errors, error);
}

}  // namespace

// What a send or an inquiry hands to FUN_MOVADIAN_StoreAnswer.
struct TMovadianEngine::TStoredAnswer {
  QString before;  // the status it was learnt from; empty: whatever it has now
  // the packet asked about: its reference number or its uid (empty: any)
  QString askedRefID, askedUID;
  QString status, error;
  QVariant taxid, refid, uid;  // null: kept
  bool learnt = true;          // when it was sent is known now
  bool send = false;           // a send's own answer
  bool left = true;            // something of the packet left (false: it is no packet)
  QString day, time;           // when a send's packet left; empty: now, the server's
  // what the authority said of the packet when the record keeps its own
  // state ("" nothing came back); null: status is the authority's
  QVariant answer;
  // Nothing learnt, for `reason`: the record keeps its state and waits, one
  // being sent (or just sent) without an answer.
  void nothingLearnt(const QString& reason) {
    status = send || before == kSending ? kNoAnswer : before;
    error = CommaText({reason});
    taxid = refid = uid = QVariant();
    learnt = false;
  }
};

TMovadianEngine::TMovadianEngine(TADOConnection& conn, const TMovadianStates& states, int yearCode)
    : m_conn(conn), m_states(states), m_year(yearCode) {}

// ---------------------------------------------------------------- texts

QString TMovadianEngine::CommaText(const QStringList& list) {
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

QStringList TMovadianEngine::SplitCommaText(const QString& text) {
  QStringList out;
  const QString s = text.trimmed();
  if (s.isEmpty()) return out;
  int i = 0;
  const int n = int(s.size());
  while (i <= n) {
    QString item;
    if (i < n && s[i] == QLatin1Char('"')) {
      // a quoted text: doubled quotes stand for one, commas belong to it
      ++i;
      while (i < n) {
        if (s[i] == QLatin1Char('"')) {
          if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += s[i++];
      }
      while (i < n && s[i] != QLatin1Char(',')) item += s[i++];
    } else {
      while (i < n && s[i] != QLatin1Char(',')) item += s[i++];
    }
    out << item.trimmed();
    ++i;  // past the comma (or the end)
  }
  return out;
}

bool TMovadianEngine::MakeJSON(TADOConnection& conn, qint64 id, const QString& year, const QString& sellerCode,
                               QString& json, QStringList& errors, bool kept) {
  TMakeFactorJSON builder(conn);
  builder.s_CodeEghtesadi_Foroshande = sellerCode;
  builder.bKept = kept;
  const bool built = builder.MakeJason_Factor(QString::number(id), year);
  json = built ? builder.sJSON_FACTOR : QString();
  errors = built ? QStringList() : builder.ErrorList;
  return built;
}

// ---------------------------------------------------------------- rounds

void TMovadianEngine::step(Step s, qint64 id) {
  if (Between) Between(s, id);
}

void TMovadianEngine::within(Inside s, qint64 id) {
  if (Within) Within(s, id);
}

void TMovadianEngine::inTransaction(const std::function<void()>& work) {
  for (int attempt = 1;; ++attempt) {
    try {
      TTransaction tr(m_conn);
      work();
      tr.Commit();
      return;
    } catch (const Exception& e) {
      // a lock both wanted: the server stopped one; that one goes again
      if (attempt >= 5 || !DbErrors::isRefusal(e)) throw;
    }
  }
}

QList<TMovadianEngine::TLoosePacket> TMovadianEngine::packets(const QString& function, const QVariant& arg) {
  QList<TLoosePacket> out;
  TADOQuery q;
  // which packets are asked, and when, is the server's (710_tax_packets.sql)
  if (arg.isValid()) q.Open(m_conn, QStringLiteral("SELECT * FROM %1(:a)").arg(function), {{"a", arg}});
  else q.Open(m_conn, QStringLiteral("SELECT * FROM %1()").arg(function));
  const bool says = q.FieldIndex(QStringLiteral("Taken")) >= 0;
  for (q.First(); !q.Eof(); q.Next())
    out << TLoosePacket{q.FieldByName("ID").AsInteger(), q.FieldByName("UID").AsString(),
                        q.FieldByName("REFID").AsString(), q.FieldByName("Yekta").AsString(),
                        says && q.FieldByName("Taken").AsBoolean()};
  return out;
}

void TMovadianEngine::beginCommand() {
  Asks.clear();
  m_answered.clear();
}

bool TMovadianEngine::askedAlready(qint64 packet) const { return m_answered.contains(packet); }

QList<TMovadianEngine::TLoosePacket> TMovadianEngine::notAskedYet(QList<TLoosePacket> packets) const {
  packets.removeIf([this](const TLoosePacket& p) { return askedAlready(p.id); });
  return packets;
}

QList<TMovadianEngine::TLoosePacket> TMovadianEngine::packetsUnder(const QString& taxid) {
  // asked again even when this command asked them already: the refusal says
  // the authority took their tax id, maybe since
  return packets(QStringLiteral("FUN_MOVADIAN_PacketsUnder"), taxid);
}

QList<TMovadianEngine::TLoosePacket> TMovadianEngine::loosePackets() {
  return packets(QStringLiteral("FUN_MOVADIAN_LoosePackets"), QVariant());
}

QList<qint64> TMovadianEngine::AwaitingRecords() {
  QList<qint64> ids;
  TADOQuery q;
  q.Open(m_conn, QStringLiteral("SELECT ID FROM FUN_MOVADIAN_AwaitingRecords()"));
  for (int r = 0; r < q.RecordCount(); ++r) ids << q.Value(r, 0).toLongLong();
  return ids;
}

TMovadianResult TMovadianEngine::AskPacket(qint64 packetID, const TTaxCredentials& c) {
  beginCommand();
  TMovadianResult r;
  TADOQuery q;
  q.Open(m_conn,
         QStringLiteral("SELECT ID, UID, REFID, Yekta, CASE WHEN FUN_MOVADIAN_RecordAwaits(MovadianID, LetGo, UID, REFID) "
                        "THEN MovadianID END AS WaitedBy FROM tbl_MovadianPacket WHERE ID = :id"),
         {{"id", packetID}});
  if (q.IsEmpty()) return r;
  TRound work(*this, 1);
  if (Progress) Progress(1, 1);
  if (q.FieldByName("WaitedBy").IsNull()) {
    askPacket(TLoosePacket{packetID, q.FieldByName("UID").AsString(), q.FieldByName("REFID").AsString(),
                           q.FieldByName("Yekta").AsString()},
              TAskWhy::ByHand, c, r);
    return r;
  }
  // a record waits on it: the record is asked, and takes the answer
  const TMovadianInquiry one = inquire(q.FieldByName("WaitedBy").AsInteger(), c, TAskWhy::ByHand, false);
  addTo(r, one);
  ++r.Packets;
  const QChar kind = m_states.Of(one.After).Kind;
  if (one.Removed || kind == QLatin1Char('F')) ++r.PacketsRefused;
  else if (kind == QLatin1Char('S')) ++r.PacketsAccepted;
  else ++r.PacketsUndecided;
  return r;
}

bool TMovadianEngine::AnythingAwaits() {
  TADOQuery q;
  q.Open(m_conn,
         QStringLiteral("SELECT EXISTS (SELECT 1 FROM FUN_MOVADIAN_LoosePackets()) "
                        "OR EXISTS (SELECT 1 FROM FUN_MOVADIAN_AwaitingRecords()) AS A"));
  return q.FieldByName("A").AsBoolean();
}

void TMovadianEngine::round(const QList<qint64>& first, const QList<qint64>& toSend, bool listAll,
                            const TTaxCredentials& c, TMovadianResult& r) {
  const QList<TLoosePacket> loose = loosePackets();
  // the records awaiting an answer: those given first (the list's, asked by
  // hand whether due or not), then every other that is due
  QList<qint64> waiting;
  for (qint64 id : first)
    if (!waiting.contains(id)) waiting << id;
  const QSet<qint64> byHand(first.cbegin(), first.cend());
  for (qint64 id : AwaitingRecords())
    if (!waiting.contains(id)) waiting << id;
  QList<qint64> sending;
  for (qint64 id : toSend)
    if (!waiting.contains(id) && !sending.contains(id)) sending << id;
  const int count = int(loose.size() + waiting.size() + sending.size());
  TRound work(*this, count);
  int done = 0;
  // the pause follows a record handed to the library, as the authority
  // asks of senders; asking costs none, so asks do not grow with the packets
  bool sent = false;
  const auto next = [&] {
    if (sent && Pause) Pause(1000);
    sent = false;
    if (Progress) Progress(++done, count);
  };
  // packets no record waits on first: what they come to may settle a record;
  // one another computer asks now, or asked since they were listed, is left
  for (const TLoosePacket& p : loose) {
    next();
    // (one answered already, asked after another under its tax id was refused, is not asked twice)
    if (askedAlready(p.id)) continue;
    TAskLock held(m_conn, p.id);
    if (held.Take()) askPacket(p, p.taken ? TAskWhy::Refusal : TAskWhy::Due, c, r);
  }
  for (qint64 id : waiting) {
    next();
    const TMovadianInquiry one = inquire(id, c, byHand.contains(id) ? TAskWhy::ByHand : TAskWhy::Due, false);
    addTo(r, one);
    // a send lists every record it looked at, an inquiry those it asked about
    if (one.Asked || listAll) Handled << id;
    if (!one.Asked) continue;
    ++r.Asked;
    if (one.After != one.Before || one.Removed) ++r.Changed;
    if (one.Removed) ++r.Removed;
  }
  for (qint64 id : sending) {
    next();
    TMovadianInquiry one;
    sent = sendOne(id, c, one);
    addTo(r, one);
    Handled << id;
    if (one.Sent) ++r.Sent;
    if (one.HeldBack) ++r.HeldBack;
    if (one.Removed) ++r.Removed;
  }
  // a packet still undecided when asked may be decided later in the round (a
  // record of its invoice accepted under its tax id): said as it ends
  settleUndecided(loose, r);
}

void TMovadianEngine::settleUndecided(const QList<TLoosePacket>& asked, TMovadianResult& r) {
  if (r.PacketsUndecided == 0) return;
  QVariantList ids;
  for (const TLoosePacket& p : asked) ids << p.id;
  TADOQuery q;
  q.Open(m_conn,
         QStringLiteral("SELECT count(*) FILTER (WHERE Decision = 'S') AS S, count(*) FILTER (WHERE Decision = 'F') AS F, "
                        "count(*) FILTER (WHERE Decision IS NULL) AS U FROM tbl_MovadianPacket "
                        "WHERE ID = ANY(:ids::bigint[])"),
         {{"ids", ids}});
  // only those undecided when asked can have moved; the others were counted then
  const int undecided = int(q.FieldByName("U").AsInteger());
  if (undecided >= r.PacketsUndecided) return;
  const int accepted = int(q.FieldByName("S").AsInteger()) - r.PacketsAccepted;
  const int refused = int(q.FieldByName("F").AsInteger()) - r.PacketsRefused;
  r.PacketsAccepted += qMax(0, accepted);
  r.PacketsRefused += qMax(0, refused);
  r.PacketsUndecided = undecided;
}

TMovadianResult TMovadianEngine::Send(const QList<qint64>& ticked, const TTaxCredentials& c) {
  Handled.clear();
  beginCommand();
  SentIDs.clear();
  TMovadianResult r;
  round({}, ticked, true, c, r);
  countStates(Handled, r);
  r.Handled = int(Handled.size());
  return r;
}

TMovadianResult TMovadianEngine::Inquire(const QList<qint64>& listed, const TTaxCredentials& c) {
  Handled.clear();
  beginCommand();
  TMovadianResult r;
  // only a record awaiting its answer has something to ask about: the others
  // are left out at once, not read back one by one
  QList<qint64> waiting;
  if (!listed.isEmpty()) {
    QVariantList ids;
    for (qint64 id : listed) ids << id;
    TADOQuery q;
    q.Open(m_conn,
           QStringLiteral("SELECT M.ID FROM tbl_Movadian AS M") + TMovadianStates::Join() +
               QStringLiteral(" WHERE M.ID = ANY(:ids::bigint[]) AND S.Awaits"),
           {{"ids", ids}});
    QSet<qint64> awaits;
    for (int i = 0; i < q.RecordCount(); ++i) awaits.insert(q.Value(i, 0).toLongLong());
    for (qint64 id : listed)
      if (awaits.contains(id)) waiting << id;
  }
  round(waiting, {}, false, c, r);
  countStates(Handled, r);
  r.Handled = int(Handled.size());
  return r;
}


void TMovadianEngine::countStates(const QVariantList& ids, TMovadianResult& r) {
  if (ids.isEmpty()) return;
  TADOQuery q;
  q.Open(m_conn,
         QStringLiteral("SELECT S.Kind, count(*) AS N, max(S.Advice) AS Advice FROM tbl_Movadian AS M") +
             TMovadianStates::Join() + QStringLiteral(" WHERE M.ID = ANY(:ids::bigint[]) GROUP BY S.Kind"),
         {{"ids", ids}});
  for (int i = 0; i < q.RecordCount(); ++i) {
    const QString kind = q.Value(i, 0).toString();
    const int n = q.Value(i, 1).toInt();
    if (kind == QLatin1String("S")) r.Succeeded += n;
    else if (kind == QLatin1String("F")) r.Failed += n;
    else if (kind == QLatin1String("R")) r.NotSent += n;
    else if (kind == QLatin1String("N")) r.NoAnswer += n;
    else r.Waiting += n;
    if (kind == QLatin1String("W") && r.Advice.isEmpty()) r.Advice = q.Value(i, 2).toString();
  }
}

// ---------------------------------------------------------------- packets no record waits on

void TMovadianEngine::asking(bool packet, qint64 id, TAskWhy why) {
  const TMovadianAsk ask{packet, id, why};
  Asks << ask;
  if (Asking) Asking(ask);
}

void TMovadianEngine::askPacket(const TLoosePacket& p, TAskWhy why, const TTaxCredentials& c, TMovadianResult& r) {
  asking(true, p.id, why);
  QString status, errors, error;
  const bool ran = askAuthority(p.uid.trimmed(), p.refid.trimmed(), credentialsFor(p.yekta, c), status, errors, error);
  logLibraryDetail("inquiry of packet", p.id, error);
  step(Step::PacketAnswered, p.id);
  ++r.Packets;
  // nothing came back: only when it was asked is kept
  if (!ran) status.clear();
  status = status.trimmed();
  if (!status.isEmpty()) m_answered.insert(p.id);
  PacketOutcome outcome = PacketOutcome::Undecided;
  TQueued queued;
  try {
    inTransaction([&] {
      TServerCall call(m_conn, QStringLiteral("FUN_MOVADIAN_PacketAnswer"));
      call.Arg("iPacketID", p.id, "bigint").Arg("sStatus", status, "text").Arg("iYearCode", m_year, "integer")
          .Arg("sError", errors.trimmed(), "text");
      call.Exec();
      outcome = packetOutcome(call.Out(QStringLiteral("Outcome")).AsString());
      queued = TQueued::of(call);
    });
  } catch (const EDatabaseError& e) {
    // an answer the packet cannot hold (a status longer than any): logged,
    // and the packet is asked again
    if (dynamic_cast<const EConnectionLost*>(&e) || e.sqlState() != QLatin1String("23514")) throw;
    qWarning("tax authority's answer about packet %lld not stored (%s): status %s", static_cast<long long>(p.id),
             qPrintable(e.message()), qPrintable(status));
  }
  addTo(r, queued);
  step(Step::PacketStored, p.id);
  if (outcome == PacketOutcome::Accepted) ++r.PacketsAccepted;
  else if (outcome == PacketOutcome::Undecided) ++r.PacketsUndecided;
  // one another computer stored the refusal of meanwhile is followed here
  // too: that computer may have stopped before asking what it owes
  const bool settledRefused = outcome == PacketOutcome::Settled && m_states.Of(status).Kind == QLatin1Char('F');
  if (outcome != PacketOutcome::Refused && !settledRefused) return;
  if (outcome == PacketOutcome::Refused) ++r.PacketsRefused;
  // as for a record refused: the authority may keep another packet under
  // its tax id, which the books then take
  TADOQuery t;
  t.Open(m_conn, QStringLiteral("SELECT COALESCE(TAXID, '') AS T FROM tbl_MovadianPacket WHERE ID = :id"), {{"id", p.id}});
  if (t.IsEmpty() || t.FieldByName("T").AsString().isEmpty()) return;
  for (const TLoosePacket& q : packetsUnder(t.FieldByName("T").AsString())) askPacket(q, TAskWhy::Refusal, c, r);
}

TTaxCredentials TMovadianEngine::credentialsFor(const QString& yekta, const TTaxCredentials& current) {
  const QString y = yekta.trimmed();
  if (y.isEmpty() || y == current.Yekta.trimmed()) return current;
  // a packet goes on being asked under the fiscal id it went under
  TTaxCredentials c = current;
  c.Yekta = y;
  TADOQuery q;
  q.Open(m_conn, QStringLiteral("SELECT PrivateKey FROM tbl_MovadianFiscalKey WHERE Yekta = :y"), {{"y", y}});
  if (!q.IsEmpty()) c.PrivateKey = q.FieldByName("PrivateKey").AsString();
  return c;
}

bool TMovadianEngine::askLoose(const QList<TLoosePacket>& packets, TAskWhy why, const TTaxCredentials& c,
                               TMovadianInquiry& r) {
  TMovadianResult asked;
  for (const TLoosePacket& p : packets) askPacket(p, why, c, asked);
  r.Queued << asked.Queued;
  r.Corrections += asked.Corrected;
  r.Cancellations += asked.Cancelled;
  r.Takings += asked.Taken;
  r.Cancelled = r.Cancelled || asked.Cancelled > 0;
  return asked.PacketsAccepted + asked.PacketsRefused > 0;
}

// ---------------------------------------------------------------- sending

void TMovadianEngine::notBuilt(qint64 id, const QStringList& errors, const QString& badDate) {
  TServerCall call(m_conn, QStringLiteral("FUN_MOVADIAN_NotBuilt"));
  call.Arg("iID", id, "bigint").Arg("sErrors", errors, "text[]")
      .Arg("sBadDate", badDate.isNull() ? QVariant() : QVariant(badDate), "text");
  call.Exec();
}

bool TMovadianEngine::sendOne(qint64 id, const TTaxCredentials& c, TMovadianInquiry& r) {
  TSendLock lock(m_conn, id);
  if (!lock.Take()) {
    r.Busy = true;
    r.Reason = m_states.BusyText();
    return false;
  }
  // the packets of it and its sale no record waits on first (let go or
  // retired): the authority may hold one, and the record then takes it
  // rather than going again, maybe under another tax id; one this round
  // had an answer about already is not asked twice
  TMovadianInquiry before;
  askLoose(notAskedYet(packets(QStringLiteral("FUN_MOVADIAN_PacketsBeforeSend"), id)), TAskWhy::BeforeSend, c, before);
  QString json, serial, date;
  qint64 issueMs = -1;
  QString madeTaxID;
  HoldOutcome held = HoldOutcome::Gone;
  const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  TStoredAnswer a;
  inTransaction([&] {
    json.clear();
    // its invoice and the invoice's records held, what it owes the books
    // written, and whether another packet of it holds it back, under the
    // same locks as the packet is built and marked with
    TServerCall hold(m_conn, QStringLiteral("FUN_MOVADIAN_HoldForSend"));
    hold.Arg("iID", id, "bigint").Arg("iYearCode", m_year, "integer");
    hold.Exec();
    held = holdOutcome(hold.Out(QStringLiteral("Outcome")).AsString());
    r = TMovadianInquiry();
    addTo(r, TQueued::of(hold));
    TADOQuery rec;
    rec.Open(m_conn,
             QStringLiteral("SELECT M.YearCode, M.Mozo, M.Status, M.Factor_Date, M.Ersal_Date, M.EslahEbtal_Date, "
                            "(SELECT P.IssueDate FROM tbl_MovadianPacket AS P "
                            " WHERE P.MovadianID = M.ID AND NULLIF(btrim(P.IssueDate), '') IS NOT NULL "
                            " ORDER BY P.SentSeq DESC NULLS LAST, P.ID DESC LIMIT 1) AS WentWith "
                            "FROM tbl_Movadian AS M WHERE M.ID = :id"),
             {{"id", id}});
    r.Before = r.After = TMovadianStates::Key(rec.FieldByName("Status").AsString());
    // the send's own day and time, kept whenever its answer comes
    const TServerNow now = serverNow(m_conn);
    const QString today = now.day;
    a.day = today;
    a.time = now.time;
    if (held == HoldOutcome::Gone) return;
    if (held == HoldOutcome::Waits) {
      // still ticked: tried again at the next send
      r.HeldBack = true;
      // the hold said so in its errors
      r.Reason = m_states.HeldBackText();
      return;
    }
    within(Inside::Held, id);
    QStringList problems;
    // built from what the hold kept of the catalogue and the buyer, as the
    // mark prints it: what leaves is what the books keep, whatever another
    // computer saves meanwhile
    if (!MakeJSON(m_conn, id, rec.FieldByName("YearCode").AsString(), c.SellerCode, json, problems, true)) {
      // the program's own messages; the record stays ticked and nothing is sent
      notBuilt(id, problems, QString());
      r.After = kFailed;
      return;
    }
    within(Inside::Read, id);
    const int mozo = int(rec.FieldByName("Mozo").AsInteger());
    if (mozo == 2 || mozo == 3) {
      // a correction or cancellation goes with the date the user gave it,
      // else the one its last packet went with (sent again, it goes under
      // that packet's tax id, which the authority takes once), else today
      date = rec.FieldByName("EslahEbtal_Date").AsString().trimmed();
      if (date.isEmpty()) date = rec.FieldByName("WentWith").AsString().trimmed();
      if (date.isEmpty()) date = rec.FieldByName("Ersal_Date").AsString().trimmed();
      if (date.isEmpty()) date = today;
    } else {
      date = rec.FieldByName("Factor_Date").AsString().trimmed();
    }
    // the packet's identity, written before it can leave: whatever becomes of
    // the answer, the packet the authority may accept is known by its tax id
    const QString yekta = c.Yekta.trimmed();
    TServerCall identity(m_conn, QStringLiteral("FUN_MOVADIAN_PacketIdentity"));
    identity.Arg("iID", id, "bigint").Arg("sDate", date, "text").Arg("sYekta", yekta, "text");
    identity.Exec();
    const qint64 serialNo = identity.Out(QStringLiteral("Serial")).AsInteger();
    const QVariant earlierTime = identity.Out(QStringLiteral("IssueMs")).Value();
    // a new serial for a tax id the authority held already: the summary says so
    const QString said = identity.Out(QStringLiteral("Said")).AsString();
    if (!said.isEmpty()) r.Queued << said;
    try {
      issueMs = earlierTime.isNull()
                    ? tax::issue_time_ms(date.toStdString(), now.msOfDay)
                    : earlierTime.toLongLong();
      madeTaxID = QString::fromStdString(tax::make_taxid(yekta.toStdString(), serialNo, issueMs));
    } catch (const std::exception&) {
      notBuilt(id, {}, date);
      r.After = kFailed;
      json.clear();
      return;
    }
    serial = QString::number(serialNo);
    within(Inside::Identified, id);
    // committed before the request: whatever happens to the answer, the
    // packet is asked about from now on, never sent a second time
    TServerCall mark(m_conn, QStringLiteral("FUN_MOVADIAN_MarkSending"));
    mark.Arg("iID", id, "bigint").Arg("sUID", uid, "text").Arg("sDay", a.day, "text").Arg("sTime", a.time, "text")
        .Arg("iSerial", serialNo, "bigint").Arg("sDate", date, "text").Arg("iIssueMs", issueMs, "bigint")
        .Arg("sTaxID", madeTaxID, "text").Arg("sYekta", yekta, "text");
    mark.Exec();
  });
  // what the asks before it brought comes first
  r.Queued = before.Queued + r.Queued;
  r.Corrections += before.Corrections;
  r.Cancellations += before.Cancellations;
  r.Takings += before.Takings;
  r.Cancelled = r.Cancelled || before.Cancelled;
  describe(r);
  if (RecordChanged) RecordChanged(id);
  if (json.isEmpty()) return false;
  // marked: it goes, or is asked about, never ticked to go a second time
  SentIDs << id;
  step(Step::Marked, id);

  QString taxid, status, errors, refid, answeredUid, error;
  r.Sent = true;
  const bool ran = TMoavdianSEND::SEND_SORATHESAB(QString(), c.PrivateKey, json, serial, date, c.Yekta, taxid, status,
                                                  errors, refid, answeredUid, error, uid, issueMs);
  logLibraryDetail("send of record", id, error);
  step(Step::Answered, id);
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
      stored = CommaText({m_states.NoAnswerText()});
      break;
    case TaxSendOutcome::NotSent:
      status = kFailed;
      stored = CommaText({TaxSendOutcome::NotSentText(), TaxErrorText::Describe(error)});
      a.left = false;
      r.Sent = false;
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
    LostText = m_states.LostAnswerText(serial);
    throw;
  }
  describe(r);
  step(Step::Stored, id);
  // refused while an earlier packet under the same tax id is undecided: the
  // authority may be keeping that one (it takes a tax id once), asked now
  if (r.Refused) askLoose(packetsUnder(madeTaxID), TAskWhy::Refusal, c, r);
  return true;
}

// ---------------------------------------------------------------- records awaiting an answer

TMovadianInquiry TMovadianEngine::InquireRecord(qint64 id, const TTaxCredentials& c) {
  beginCommand();
  return inquire(id, c, TAskWhy::ByHand, true);
}

TMovadianInquiry TMovadianEngine::inquire(qint64 id, const TTaxCredentials& c, TAskWhy why, bool packetsFirst) {
  TMovadianInquiry r;
  TADOQuery rec;
  rec.Open(m_conn,
           QStringLiteral("SELECT M.Status, M.REFID, M.UID, M.TAXID, P.Yekta FROM tbl_Movadian AS M "
                          "LEFT JOIN tbl_MovadianPacket AS P ON P.ID = FUN_MOVADIAN_PacketOf(M.UID, M.REFID) "
                          "WHERE M.ID = :id"),
           {{"id", id}});
  if (rec.IsEmpty()) return r;
  r.Before = r.After = TMovadianStates::Key(rec.FieldByName("Status").AsString());
  describe(r);
  // only a record awaiting its answer has something to ask about
  if (!m_states.Of(r.Before).Awaits) return r;
  TSendLock lock(m_conn, id);
  if (!lock.Take()) {
    r.Busy = true;
    r.Reason = m_states.BusyText();
    return r;
  }
  rec.Requery();
  r.Before = r.After = TMovadianStates::Key(rec.FieldByName("Status").AsString());
  describe(r);
  if (!m_states.Of(r.Before).Awaits) return r;
  // a round's own ask: another computer may have asked it since the round listed it
  if (why == TAskWhy::Due && !recordDue(id)) return r;
  // asked by hand: the packets of its invoice no record waits on first, what
  // they come to may settle it (a round asked those due before any record)
  if (packetsFirst && askLoose(packets(QStringLiteral("FUN_MOVADIAN_PacketsOfRecord"), id), why, c, r)) {
    rec.Requery();
    r.Before = r.After = TMovadianStates::Key(rec.FieldByName("Status").AsString());
    describe(r);
    if (!m_states.Of(r.Before).Awaits) return r;
  }
  const QString refid = rec.FieldByName("REFID").AsString().trimmed();
  const QString uid = rec.FieldByName("UID").AsString().trimmed();
  if (refid.isEmpty() && uid.isEmpty()) {
    r.Reason = m_states.NotAskableText();
    r.Advice = m_states.Of(r.Before).Advice;
    return r;
  }
  QString status, errors, error;
  const bool byUid = refid.isEmpty();
  asking(false, id, why);
  const bool ran = askAuthority(byUid ? uid : QString(), refid, credentialsFor(rec.FieldByName("Yekta").AsString(), c),
                                status, errors, error);
  r.Asked = true;
  logLibraryDetail("inquiry of record", id, error);
  step(Step::Answered, id);
  status = status.trimmed();
  TStoredAnswer a;
  a.before = r.Before;
  if (byUid) a.askedUID = uid;
  else a.askedRefID = refid;
  // Only an answer with a state moves a record that awaits one. The authority
  // not knowing it, by its uid or its reference number, is none: a packet
  // still in its queue is not known by it either, so the record keeps its
  // state and is asked again, never sent again as a new one.
  const bool notKnown = !status.isEmpty() && m_states.Of(status).NotFound;
  if (ran && !status.isEmpty() && !notKnown) {
    a.status = status;
    a.error = errors.trimmed();
  } else {
    r.Reason = ran && notKnown                ? m_states.NotKnownYetText()
               : errors.trimmed().isEmpty() ? TaxErrorText::Describe(error)
                                            : errors.trimmed();
    // the authority does not know it: what to do if it never will
    if (ran && notKnown) r.Advice = m_states.Of(r.Before).Advice;
    // one being sent with nobody holding it lost its sender: it went without an answer
    a.nothingLearnt(r.Reason);
    a.answer = ran && notKnown ? status : QStringLiteral("");
  }
  storeAnswer(id, a, r);
  describe(r);
  step(Step::Stored, id);
  // refused: the authority takes a tax id once, so it may hold another
  // packet under this one, retired or not, which the record then takes
  if (r.Refused && !a.status.isEmpty()) askLoose(packetsUnder(rec.FieldByName("TAXID").AsString()), TAskWhy::Refusal, c, r);
  return r;
}

bool TMovadianEngine::recordDue(qint64 id) {
  TADOQuery q;
  q.Open(m_conn, QStringLiteral("SELECT FUN_MOVADIAN_RecordDue(:id) AS D"), {{"id", id}});
  return q.FieldByName("D").AsBoolean();
}

void TMovadianEngine::describe(TMovadianInquiry& r) {
  r.AfterText = m_states.Caption(r.After);
  r.Refused = m_states.Of(r.After).Kind == QLatin1Char('F');
}

// ---------------------------------------------------------------- storing an answer

void TMovadianEngine::storeAnswer(qint64 id, const TStoredAnswer& given, TMovadianInquiry& r) {
  TStoredAnswer a = given;
  // an answer that tells of a packet whose day the books do not know: it
  // went by now, as the server reads it
  if (a.learnt && (a.day.isEmpty() || a.time.isEmpty())) {
    const TServerNow now = serverNow(m_conn);
    if (a.day.isEmpty()) a.day = now.day;
    if (a.time.isEmpty()) a.time = now.time;
  }
  const auto store = [&](const TStoredAnswer& s) {
    StoreOutcome outcome = StoreOutcome::Changed;
    TQueued queued;
    inTransaction([&] {
      const auto orNull = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toString()); };
      const auto textOrNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
      TServerCall call(m_conn, QStringLiteral("FUN_MOVADIAN_StoreAnswer"));
      call.Arg("iID", id, "bigint")
          .Arg("sBefore", textOrNull(s.before), "text")
          .Arg("sAskedRefID", textOrNull(s.askedRefID), "text")
          .Arg("sAskedUID", textOrNull(s.askedUID), "text")
          .Arg("sStatus", s.status, "text")
          .Arg("sError", s.error, "text")
          .Arg("sTaxID", orNull(s.taxid), "text")
          .Arg("sRefID", orNull(s.refid), "text")
          .Arg("sUID", orNull(s.uid), "text")
          .Arg("sDate", !s.learnt ? QVariant() : QVariant(s.day), "text")
          .Arg("sTime", !s.learnt ? QVariant() : QVariant(s.time), "text")
          .Arg("bSend", s.send, "boolean")
          .Arg("bLeft", s.left, "boolean")
          .Arg("iYearCode", m_year, "integer")
          .Arg("sAnswer", s.answer, "text");
      call.Exec();
      outcome = storeOutcome(call.Out(QStringLiteral("Outcome")).AsString());
      queued = TQueued::of(call);
    });
    addTo(r, queued);
    return outcome;
  };
  StoreOutcome outcome = StoreOutcome::Changed;
  try {
    outcome = store(a);
  } catch (const EDatabaseError& e) {
    if (dynamic_cast<const EConnectionLost*>(&e) || e.sqlState() != QLatin1String("23514")) throw;
    // an answer the record cannot hold: kept whole in the log; the record
    // keeps waiting for one it can hold, and says why
    qWarning("tax authority's answer of record %lld not stored (%s): status %s, tax id %s, reference %s, uid %s",
             static_cast<long long>(id), qPrintable(e.message()), qPrintable(a.status),
             qPrintable(a.taxid.toString()), qPrintable(a.refid.toString()), qPrintable(a.uid.toString()));
    r.Reason = m_states.AnswerNotStoredText(e.message());
    a.nothingLearnt(r.Reason);
    outcome = store(a);
  }
  if (RecordChanged) RecordChanged(id);
  if (outcome == StoreOutcome::Changed) {
    // another hand changed it meanwhile: that change stays
    TADOQuery now;
    now.Open(m_conn, QStringLiteral("SELECT Status FROM tbl_Movadian WHERE ID = :id"), {{"id", id}});
    r.After = now.IsEmpty() ? QString() : TMovadianStates::Key(now.FieldByName("Status").AsString());
    return;
  }
  r.After = TMovadianStates::Key(a.status);
  if (outcome == StoreOutcome::Removed) {
    r.Removed = true;
    r.Reason = SplitCommaText(a.error).join(QLatin1Char('\n'));
  }
}
