#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "MovadianType.h"
#include "TMovadianStates.h"
#include "core/Money.h"
#include "db/SqlParams.h"
#include "db/TADOQuery.h"

class TDMMain;
class TADOConnection;
class TfrmMovadian;
class TfrmMovadian_Factor;

// What the list window's filter dialog chose: subject (0 main, 1 correction,
// 2 cancellation, 3 return), status (0 not sent successfully, 1 all, 2 ready,
// 3 failed, 4 waiting, 5 not found, 6 successful), the two dates (an empty
// date bounds nothing) and the order (0 by date and number, 1 by number).
struct TMovadianFilter {
  int MozoIndex = 0;
  int StatusIndex = 0;
  QString FromDate = QStringLiteral("1111/11/11");
  QString ToDate = QStringLiteral("4444/44/44");
  int OrderIndex = 0;
};

// What a send or an inquiry of several records came to, by the records'
// states afterwards.
struct TMovadianResult {
  int Handled = 0;    // records sent or asked about
  int Asked = 0;      // of them, only asked about: nothing of theirs was sent
  int Succeeded = 0;  // "SUCCESS"
  int Failed = 0;     // "FAILED"
  int Waiting = 0;    // a waiting state, or being sent with its answer not stored
  int NoAnswer = 0;   // sent without an answer: asked about later, never sent again
  int NotSent = 0;    // left ready (unticked or taken meanwhile)
  int Changed = 0;    // inquiries: records whose state changed
  int Cancelled = 0;  // cancellations made for deleted invoices found accepted
  int Removed = 0;    // records of deleted invoices found refused: gone as the delete would have taken them
  int Corrected = 0;  // earlier packets found accepted for records let go by hand: their corrections made
  // packets of deleted invoices' records let go by hand, asked about: found
  // accepted they count in Cancelled, refused or not known there in Dropped,
  // without an answer in GoneUnanswered (asked again at the next round)
  int Gone = 0;
  int Dropped = 0;
  int GoneUnanswered = 0;
};

// One record's inquiry: its state before and after, and why nothing was
// learnt when the authority did not answer.
struct TMovadianInquiry {
  bool Asked = false;  // the authority was asked
  bool Sent = false;   // a packet of it was handed to the library
  // an earlier packet of it was found accepted, and its invoice's correction made
  bool Corrected = false;
  bool Busy = false;   // another computer is sending it right now (Reason says so)
  // found accepted after its invoice was deleted: its cancellation was made
  bool Cancelled = false;
  // found refused after its invoice was deleted: removed, as the delete
  // would have removed it (it cannot be sent without its invoice)
  bool Removed = false;
  QString Before, After;
  // what the list shows for After, whether it was refused, and the way out
  // of the wait when it still waits
  QString AfterText;
  bool Refused = false;
  QString Advice;
  // why nothing was learnt, or what the authority said of a removed record
  QString Reason;
};

class TMovadian_ListFactors : public QObject {
  Q_OBJECT
 public:
  // dm: null for the program-wide DMMain.
  explicit TMovadian_ListFactors(QObject* owner = nullptr, TDMMain* dm = nullptr);

  // The list query of the last collection (without its order) and its values.
  QString sSQL_Main;
  SqlParams sSQL_MainParams;
  TMozo MozoType = mAsli;
  TMovadianFilter Filter;
  // The listed records (ADOQMovadian) and the header's count and amount.
  TADOQuery ADOQMovadian;
  qint64 sumTedad = 0;
  Money sumKhales;

  // The list window's filter dialog; false when cancelled. Without one the
  // current Filter is used.
  std::function<bool(TMovadianFilter&)> AskFilter;
  // A send or group inquiry over count records begins; the current one
  // (from 1) is being handled; the work is over (also after a failure).
  std::function<void(int count)> WorkBegin;
  std::function<void(int current, int count)> Progress;
  std::function<void()> WorkEnd;
  // The listed records were read again (the window's model follows at once:
  // it repaints while a send runs).
  std::function<void()> ListChanged;
  // The pause after each record that went to the library (1000 ms).
  static std::function<void(int ms)> Pause;

  // What each state of a record means (the server's classification, read once).
  const TMovadianStates& States();

  // The key pair and certificate request window, modal (TfrmMovaidanCSR.cpp).
  void Show_CSRMovadian();

  // The text of the invoice's latest successful submission and its subject
  // (0 when none: "آماده ارسال"); "منتظر پاسخ" and TFactors::kTaxAnswerAwaited
  // while a record of it awaits the authority's answer.
  QString checkStatus_INFactor(const QString& factorID, int& iMozo);
  // A correction record after an edit of a successfully sent invoice. Returns
  // the notice for the user (empty when no record was made); `announce` false
  // leaves showing it to the caller, which does so once its transaction holds.
  QString SAVE_Eslahi(const QString& factorID, bool announce = true);
  // The one cancellation record of a successfully sent invoice being deleted.
  QString SAVE_Ebtali(const QString& factorID, bool announce = true);

  // Collects, asks for the filter and fills the list; false when cancelled.
  bool JamAvaryFactors();
  // Lists the records of the filter (the list query and its totals).
  void OpenList(const TMovadianFilter& f);
  // Reads the list and its totals again, as they were last chosen.
  void RefreshList();
  // After a send or group inquiry the list holds the records it handled,
  // whatever their state now; empty: the filter's records.
  QVariantList ListedIDs;
  // The first and last date of the year's invoices and submission records
  // (a deleted invoice's records keep its date); empty when there are none.
  void GET_MIN_MAX_Dates(QString& first, QString& last);

  // Sends the ticked records of the list, and first asks about the listed
  // subject's records whose send was cut off before its answer was stored or
  // got no answer.
  TMovadianResult SEND_SORATHESAB();
  // Inquires one record that awaits its answer, by its reference number or
  // else its packet uid. Only an answer with a state moves it: the authority
  // not knowing it ("NOT_FOUND", asked either way) is none, since the packet
  // may still be in its queue, so the record keeps waiting and is never sent
  // again (one whose send was cut off waits as "NO_ANSWER"). A main
  // record found accepted after its invoice was deleted gets its
  // cancellation; a record found refused then is removed.
  TMovadianInquiry ESTELAM_SORATHESAB(qint64 movadianID);
  // Inquires every listed record; the list then holds them with their states.
  TMovadianResult ESTELAM_List();
  // What the window says after a send, a group inquiry and one inquiry, and
  // what a record whose send got no answer says of itself; what an inquiry
  // says when the authority does not know such a record yet.
  static QString NoAnswerText();
  static QString NotKnownYetText();
  static QString SendSummary(const TMovadianResult& r);
  static QString InquirySummary(const TMovadianResult& r);
  static QString InquiryText(const TMovadianInquiry& r);
  // Ticks or unticks a record that may be sent (ready or failed).
  void TIK_Factor(qint64 movadianID, bool bTik);
  void ALLTIKs_OFF();
  // True when the list has no ticked record.
  bool Check_Rows_Tiked();
  // True when an invoice has two main records.
  bool Check_Multiple_ROW();
  bool ValidateBeforSEND();
  // The listed subject's records of the year that await their answer and
  // can be asked about (a reference number or a uid).
  QList<qint64> SendingRecords();
  // Whether packets of deleted invoices' records let go by hand wait to be
  // asked about (FUN_MOVADIAN_GonePackets).
  bool GonePacketsWait();

  void GET_MovadianSETTING(QString& YEKTA, QString& PrivateKEY, QString& CodeEghtesadi);
  void GET_Default_OLGO_Tasvieh(QString& sOLGO, QString& sTasvieh);
  // The next serial as text; inside a transaction, under the serial lock.
  QString GET_MAX_Serial_SoratHesab();
  // Why a typed serial cannot be given to record ownID (0: a new record):
  // not a whole number above zero, or another record's; empty when it can
  // (an empty box too: the record keeps its serial, a new one takes the next).
  QString SerialProblem(const QString& typed, qint64 ownID);
  void InsertFactorsIN_Movadian();

  // ---- the windows (TMovadian_ListFactors_Windows.cpp)
  TfrmMovadian* frmMovad = nullptr;
  TfrmMovadian_Factor* frmFC = nullptr;
  // The list window, modal; the filter dialog asks before each collection.
  void Show_MoavdianForm();
  // Colours and columns of the list window for the listed subject.
  void Prepare_Forms();
  // The record's JSON as a send builds it (the seller's code from the
  // settings), true; or false with its validation messages one per line.
  bool PreviewJSON(qint64 movadianID, QString& text);
  // The preview window of the record's JSON.
  void ShowJSON(qint64 movadianID);
  void ShowError(qint64 movadianID);
  // A cancellation of a main record sent elsewhere, typed in by the user.
  void EbtalManualy();
  // The invoice rows window of the listed record.
  void Show_FactorDetail(qint64 movadianID);
  // The gold and export editors of the rows window's current row.
  // Refused with a warning while the record the rows window shows was accepted
  // or awaits the authority's answer (the server refuses the same).
  void Edit_Gold();
  void Edit_Saderat();
  // Why record movadianID, or its invoice's gold and export figures, cannot
  // be changed now; empty when they can.
  QString EditRefusal(qint64 movadianID);
  // Reads (bWrite false) or stores the wage VAT percentage of gold invoices.
  void VAT_Gold_Read_Write(bool bWrite, QString& sVAT);
  void Movadian_Edit(qint64 movadianID);
  void Movadian_AdvanceEdit(qint64 movadianID);
  // The tax settings dialog with its connection check.
  void MovadianSetting();

  // The texts joined as a comma list, each text with a blank, comma or
  // double quote enclosed in double quotes (inner ones doubled).
  static QString CommaText(const QStringList& list);
  // The pieces of a stored error list: a comma list as CommaText writes it,
  // or the server's plain one.
  static QStringList SplitCommaText(const QString& text);

 private:
  TDMMain& dm() const;
  TADOConnection& conn() const;
  // The JSON of record id of the year with the seller's economic code, as the
  // send and the preview both build it; false with the builder's messages.
  bool makeJSON(qint64 id, const QString& year, const QString& sellerCode, QString& json, QStringList& errors);
  // Sends one record; false when it did not reach the library (sent
  // meanwhile, unticked, or refused by the checks). r: what came of it.
  bool sendOne(qint64 id, const QString& yekta, const QString& key, const QString& eco, TMovadianInquiry& r);
  // Asks the authority about the earlier packets of record id that may be
  // there (left by a hand that let them go) before it is sent, once hold()
  // has kept the record to this computer. True when it may be sent now;
  // false when it took such a packet's answer, another computer holds it, or
  // the authority could not be asked (r.Reason says why).
  bool askEarlier(qint64 id, const QString& yekta, const QString& key, const std::function<bool()>& hold,
                  TMovadianInquiry& r);
  // Stores what a send or an inquiry learnt of a record and fills r.After,
  // r.Removed and r.Cancelled (TMovadian_ListFactors.cpp).
  // An answer the record cannot hold is refused by the server: it goes to the
  // log, and the record keeps waiting, saying so.
  struct TStoredAnswer;
  void storeAnswer(qint64 id, const TStoredAnswer& a, TMovadianInquiry& r);
  // FUN_MOVADIAN_StoreAnswer: 0 changed meanwhile, 1 stored, 2 removed, 3 with a cancellation.
  int callStoreAnswer(qint64 id, const TStoredAnswer& a);
  // Asks the authority about a record that waits or whose send was cut off.
  TMovadianInquiry inquireOne(qint64 id, const QString& yekta, const QString& key);
  // The packets of deleted invoices' records let go by hand: their ids, uids
  // and reference numbers.
  struct TGonePacket {
    qint64 id;
    QString uid, refid;
  };
  QList<TGonePacket> gonePackets();
  // Asks about those packets, each settled by FUN_MOVADIAN_GoneAnswer;
  // counted into r. `done` of the round's `count` were handled before.
  void askGone(const QList<TGonePacket>& left, const QString& yekta, const QString& key, TMovadianResult& r,
               int done, int count);
  // Reads the list query and totals of the filter or of ListedIDs.
  void openView();
  // The states of the given records, counted.
  TMovadianResult countStates(const QVariantList& ids);
  // The header's count and amount of the records the condition lists.
  void readTotals(const QString& where, const SqlParams& p);
  QString m_where;  // the condition of the list query, from " WHERE" on
  // After, AfterText, Refused and Advice of r from its state
  void describe(TMovadianInquiry& r);
  // The rows window's record cannot be changed now: said, true.
  bool RowsRefused();
  // A correction (2) or cancellation (3) of the invoice's successful main
  // record (FUN_MOVADIAN_FollowUp); its notice, empty when none was made.
  QString addFollowUp(const QString& factorID, int mozo);
  QString statusCondition(int index, SqlParams& p) const;
  QString dateCondition(const QString& field, const TMovadianFilter& f, SqlParams& p) const;

  TDMMain* m_dm = nullptr;
  std::unique_ptr<TMovadianStates> m_states;
};
