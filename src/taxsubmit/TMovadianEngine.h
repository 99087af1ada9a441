#pragma once
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TADOConnection;
class TMovadianStates;

// What a send or an inquiry of several records came to, by the records'
// states afterwards, and what was done to bring the authority back to the
// books.
struct TMovadianResult {
  int Handled = 0;    // records sent or asked about
  int Sent = 0;       // of them, handed to the library as a new packet
  int Asked = 0;      // of them, only asked about: nothing of theirs was sent
  int Succeeded = 0;  // "SUCCESS"
  int Failed = 0;     // "FAILED"
  int Waiting = 0;    // a waiting state, or being sent with its answer not stored
  QString Advice;     // the way out of the wait, when any waits
  int NoAnswer = 0;   // sent without an answer: asked about later, never sent again
  int NotSent = 0;    // left ready (unticked, taken meanwhile, or held back)
  int Changed = 0;    // inquiries: records whose state changed
  int Removed = 0;    // records of deleted invoices found refused: gone as the delete would have taken them
  // records not sent because another packet of their invoice awaits the
  // authority's answer (asked again at the next send)
  int HeldBack = 0;
  // packets no record waits on (let go by hand, of removed records, of
  // deleted invoices), asked about: accepted, refused, still undecided
  int Packets = 0;
  int PacketsAccepted = 0;
  int PacketsRefused = 0;
  int PacketsUndecided = 0;
  // written to bring the authority back to the books
  int Corrected = 0;   // corrections
  int Cancelled = 0;   // cancellations
  int Taken = 0;       // records that took a packet the authority had accepted instead of being sent
  QStringList Queued;  // what was written or taken, and why: a sentence each
};

// One record's send or inquiry: its state before and after, and why nothing
// was learnt when the authority did not answer.
struct TMovadianInquiry {
  bool Asked = false;  // the authority was asked
  bool Sent = false;   // a packet of it was handed to the library
  bool Busy = false;   // another computer is sending it right now (Reason says so)
  // held back: another packet of its invoice awaits the authority's answer
  bool HeldBack = false;
  // found refused after its invoice was deleted: removed, as the delete
  // would have removed it (it cannot be sent without its invoice)
  bool Removed = false;
  // a cancellation or correction written with its answer (its invoice deleted
  // meanwhile, or the books differing from what the authority accepted)
  bool Cancelled = false;
  QStringList Queued;  // their sentences
  int Corrections = 0, Cancellations = 0, Takings = 0;
  QString Before, After;
  // what the list shows for After, whether it was refused, and the way out
  // of the wait when it still waits
  QString AfterText;
  bool Refused = false;
  QString Advice;
  // why nothing was learnt, or what the authority said of a removed record
  QString Reason;
};

// Why the authority was asked about a record or a packet.
enum class TAskWhy {
  // the user's own choice: F3 on a record (and, before it, the packets of its
  // invoice no record waits on), a record the group inquiry's list shows
  // (Ctrl+F3 asks every one, due or not), a packet asked in its window
  ByHand,
  // a round's own (a send or a group inquiry): a packet no record waits on,
  // or a record awaiting its answer the list does not show, only when due
  // (FUN_MOVADIAN_AskDue, on the server's clock)
  Due,
  // a packet under the tax id of one just refused as holding it already,
  // retired or not: the authority takes a tax id once, so it may hold one of
  // them; and at a later round, one that ask left unanswered
  Refusal,
  // a packet of a record about to be sent that no record waits on (let go or
  // retired): it may be held, and the record would then take it instead of
  // going again
  BeforeSend,
};

// One ask of the authority: about a packet no record waits on (ID the
// packet's), or about a record (ID the record's), and why.
struct TMovadianAsk {
  bool Packet = false;
  qint64 ID = 0;
  TAskWhy Why = TAskWhy::Due;
};

// What the program hands the tax library with every call: the fiscal id,
// the private key and the seller's economic code of the settings.
struct TTaxCredentials {
  QString Yekta, PrivateKey, SellerCode;
};

// The engine of the tax submission: sends records and asks the authority
// about packets and records, and stores what it learns through the server's
// functions, which bring the authority back to the books whenever a packet
// is decided. It shows nothing: what the user is to read comes back in its
// results. Every packet that may be at the authority is asked about at every
// send and group inquiry, and a record is built into a packet only under
// its invoice's locks with no other packet of its invoice undecided (unless
// a hand let that one go).
class TMovadianEngine {
 public:
  TMovadianEngine(TADOConnection& conn, const TMovadianStates& states, int yearCode);

  // A round over count calls begins; the current one (from 1) is being made;
  // the round is over (also after a failure).
  std::function<void(int count)> Begin;
  std::function<void(int current, int count)> Progress;
  std::function<void()> End;
  // The pause after each call to the library but the last of a round.
  std::function<void(int ms)> Pause;
  // The points between the engine's transactions: a record's packet marked
  // and committed, before the library is called; the library's answer about a
  // record in hand, not stored yet; that answer stored; the same two for a
  // packet no record waits on. Here the program may stop (a throw leaves the
  // round as a stopped program would) and another computer may act.
  enum class Step { Marked, Answered, Stored, PacketAnswered, PacketStored };
  std::function<void(Step step, qint64 id)> Between;
  // The points inside a send's first transaction, record id's: held for the
  // send (FUN_MOVADIAN_HoldForSend done: its invoice held shared, header and
  // rows, its records for update); its packet's content read and built; its
  // identity taken (serial and tax id, the serial lock held to the commit).
  // The mark and the commit follow. Another computer may act here on what
  // those locks leave free (the catalogue, the parties, the settings): what
  // waits for them waits for this call. A throw rolls the transaction back,
  // as a program stopped there leaves it.
  enum class Inside { Held, Read, Identified };
  std::function<void(Inside step, qint64 id)> Within;
  // Record id was written: marked being sent, or an answer stored (the list
  // reads it again while the round goes on).
  std::function<void(qint64 id)> RecordChanged;
  // The records a send or group inquiry handled, in order (for the list), and
  // of them those handed to the library as a packet.
  QVariantList Handled;
  QList<qint64> SentIDs;
  // What the user reads when the database connection was lost after a
  // packet left, before its answer was stored (set before that error goes on).
  QString LostText;
  // Each ask of the authority, just before it is made; and those of the last
  // send, inquiry or ask, in order.
  std::function<void(const TMovadianAsk& ask)> Asking;
  QList<TMovadianAsk> Asks;

  // Asks about every packet no record waits on and every record awaiting its
  // answer, then sends the records given (ticked), one by one.
  TMovadianResult Send(const QList<qint64>& ticked, const TTaxCredentials& c);
  // Asks about every packet no record waits on and every record awaiting its
  // answer (those given first, in their order).
  TMovadianResult Inquire(const QList<qint64>& listed, const TTaxCredentials& c);
  // Asks about one record that awaits its answer, by its reference number or
  // else its packet uid. Only an answer with a state moves it: the authority
  // not knowing it ("NOT_FOUND") is none, since the packet may still be in
  // its queue, so the record keeps waiting and is never sent again.
  TMovadianInquiry InquireRecord(qint64 id, const TTaxCredentials& c);
  // Asks about one packet of FUN_MOVADIAN_UnansweredPackets, retired or not,
  // as the user asks it by hand (one a record waits on, by asking the
  // record): what its answer decided and what was written of it.
  TMovadianResult AskPacket(qint64 packetID, const TTaxCredentials& c);
  // Whether there is anything to ask about: a packet no record waits on, or
  // a record awaiting its answer with something to be asked by.
  bool AnythingAwaits();
  // The records awaiting their answer that can be asked about, every subject and year.
  QList<qint64> AwaitingRecords();

  // The JSON of record id of the year with the seller's economic code, as a
  // send and the preview both build it; false with the builder's messages.
  // kept: a send's, from what its hold kept of the catalogue and the buyer.
  static bool MakeJSON(TADOConnection& conn, qint64 id, const QString& year, const QString& sellerCode, QString& json,
                       QStringList& errors, bool kept = false);

  // The texts joined as a comma list, each text with a blank, comma or
  // double quote enclosed in double quotes (inner ones doubled).
  static QString CommaText(const QStringList& list);
  // The texts of a stored error list: a comma list as CommaText writes it,
  // or the server's plain one.
  static QStringList SplitCommaText(const QString& text);

 private:
  struct TStoredAnswer;
  struct TLoosePacket {
    qint64 id;
    QString uid, refid;
    QString yekta;  // the fiscal id it went under
    // asked for the refusal of another under its tax id as held already (a
    // round's list says so): the ask that refusal owed, not a due one
    bool taken = false;
  };
  // The packets a server function of 710_tax_packets.sql lists, given arg:
  // which are asked, and when, is decided there (and, where it says, why).
  QList<TLoosePacket> packets(const QString& function, const QVariant& arg);
  // Those a round asks by itself: every packet no record waits on that is due.
  QList<TLoosePacket> loosePackets();
  // One round: the loose packets, the records awaiting (first those given),
  // then the records to send; counted into r. listAll: Handled takes every
  // record awaiting, asked or not (a send's list), else the ones asked.
  void round(const QList<qint64>& first, const QList<qint64>& toSend, bool listAll, const TTaxCredentials& c,
             TMovadianResult& r);
  void askPacket(const TLoosePacket& p, TAskWhy why, const TTaxCredentials& c, TMovadianResult& r);
  void asking(bool packet, qint64 id, TAskWhy why);
  void settleUndecided(const QList<TLoosePacket>& asked, TMovadianResult& r);
  // Asks about the packets given, adding what they brought into r; true when
  // any was decided.
  bool askLoose(const QList<TLoosePacket>& packets, TAskWhy why, const TTaxCredentials& c, TMovadianInquiry& r);
  // A send, inquiry or ask starts: nothing asked, no answer in hand.
  void beginCommand();
  // Whether this send, inquiry or ask had an answer about the packet
  // already, and of the packets given those it had none about: an answer
  // just stored is not asked for twice (one that did not come is asked again).
  bool askedAlready(qint64 packet) const;
  QList<TLoosePacket> notAskedYet(QList<TLoosePacket> packets) const;
  // The packets under tax id taxid no record waits on that may be the one
  // the authority holds it by (FUN_MOVADIAN_PacketsUnder): asked once a
  // packet under it is refused as holding it already.
  QList<TLoosePacket> packetsUnder(const QString& taxid);
  // The credentials a packet that went under fiscal id yekta is asked with:
  // the settings' when it is theirs (or not known), else the key kept for it.
  TTaxCredentials credentialsFor(const QString& yekta, const TTaxCredentials& current);
  // One record asked about, why: by hand, or by a round. packetsFirst: the
  // packets of its invoice no record waits on are asked before it (F3 alone:
  // a round asked those due before any record).
  TMovadianInquiry inquire(qint64 id, const TTaxCredentials& c, TAskWhy why, bool packetsFirst);
  // Whether record id awaiting its answer is due to be asked by a round now
  // (FUN_MOVADIAN_RecordDue).
  bool recordDue(qint64 id);
  // Record id refused by the program's own checks (errors), or for a date
  // that makes no issue time (badDate, when not null): nothing is sent.
  void notBuilt(qint64 id, const QStringList& errors, const QString& badDate);
  // Sends one record; false when nothing was handed to the library.
  bool sendOne(qint64 id, const TTaxCredentials& c, TMovadianInquiry& r);
  // Stores an answer and fills r.After, r.Removed and what was queued.
  void storeAnswer(qint64 id, const TStoredAnswer& a, TMovadianInquiry& r);
  void describe(TMovadianInquiry& r);
  void step(Step s, qint64 id);
  void within(Inside s, qint64 id);
  // The states of the given records, counted.
  void countStates(const QVariantList& ids, TMovadianResult& r);
  // Runs work in a transaction of its own, again when the server stopped it
  // for another session's at the same moment (a lock both wanted).
  void inTransaction(const std::function<void()>& work);

  TADOConnection& m_conn;
  const TMovadianStates& m_states;
  int m_year;
  // the packets the current send, inquiry or ask had an answer about
  QSet<qint64> m_answered;
};
