#pragma once
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "MovadianType.h"
#include "TMovadianEngine.h"
#include "TMovadianStates.h"
#include "TfrmMovadianPackets.h"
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
  // Row row of the list was read again in place (a record written while a
  // send or group inquiry goes on).
  std::function<void(int row)> RowChanged;
  // The pause after each record that went to the library (1000 ms).
  static std::function<void(int ms)> Pause;
  // Handed to every engine this list makes (TMovadianEngine::Between).
  std::function<void(TMovadianEngine::Step step, qint64 id)> Between;
  // Handed to every engine this list makes (TMovadianEngine::Within).
  std::function<void(TMovadianEngine::Inside step, qint64 id)> Within;
  // Handed to every engine this list makes (TMovadianEngine::Asking): each ask
  // of the authority and why (by hand, due, after a refusal, before a send).
  std::function<void(const TMovadianAsk& ask)> Asking;
  // The asks of the last send, group inquiry, inquiry or packet asked, in order.
  QList<TMovadianAsk> LastAsks;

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
  // Reads listed record id again in place; nothing when it is not listed or
  // is gone.
  void ReadRow(qint64 id);
  // After a send or group inquiry the list holds the records it handled,
  // whatever their state now; empty: the filter's records.
  QVariantList ListedIDs;
  // The first and last date of the year's invoices and submission records
  // (a deleted invoice's records keep its date); empty when there are none.
  void GET_MIN_MAX_Dates(QString& first, QString& last);

  // Sends the ticked records of the list, and first asks about every packet
  // and record that awaits the authority's answer (TMovadianEngine::Send).
  TMovadianResult SEND_SORATHESAB();
  // Inquires one record that awaits its answer (TMovadianEngine::InquireRecord).
  TMovadianInquiry ESTELAM_SORATHESAB(qint64 movadianID);
  // Inquires every listed record, and every packet and record awaiting an
  // answer; the list then holds the listed ones with their states.
  TMovadianResult ESTELAM_List();
  // What the window says after a send, a group inquiry and one inquiry.
  static QString SendSummary(const TMovadianResult& r);
  static QString InquirySummary(const TMovadianResult& r);
  static QString InquiryText(const TMovadianInquiry& r);
  // Ticks or unticks a record that may be sent (ready or failed).
  void TIK_Factor(qint64 movadianID, bool bTik);
  void ALLTIKs_OFF();
  // Whether this window ticked record movadianID.
  bool Ticked(qint64 movadianID) const;
  // True when the list has no ticked record.
  bool Check_Rows_Tiked();
  // True when an invoice has two main records.
  bool Check_Multiple_ROW();
  // Which invoices have more than one main record, and what to do about it.
  QString MultipleRowsWayOut();
  bool ValidateBeforSEND();
  // The records that await their answer and can be asked about (a
  // reference number or a uid), every subject and year: asked at every send.
  QList<qint64> SendingRecords();
  // Whether anything waits to be asked about: a record awaiting its answer,
  // or a packet no record waits on (let go by hand, of a removed record or a
  // deleted invoice).
  bool AnythingAwaits();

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
  // The packets that went and that no record waits on, still undecided (the
  // window of F3 and retiring); asking about one of them now; retiring one,
  // asked first, true when done or refused with a word (the list is read
  // again); what the user reads of an ask and the question before retiring.
  void ShowUnansweredPackets();
  // Whether a filter's date bounds nothing: empty, or the default that lists every date.
  static bool IsOpenDate(const QString& date);
  QList<TUnansweredPacket> UnansweredPackets();
  TMovadianResult AskPacket(qint64 packetID);
  bool RetirePacket(qint64 packetID);
  static QString PacketAnswerText(const TMovadianResult& r);
  static QString RetireQuestion();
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
  // double quote enclosed in double quotes (inner ones doubled); the texts
  // of such a list.
  static QString CommaText(const QStringList& list) { return TMovadianEngine::CommaText(list); }
  static QStringList SplitCommaText(const QString& text) { return TMovadianEngine::SplitCommaText(text); }

 private:
  TDMMain& dm() const;
  TADOConnection& conn() const;
  // The engine over this company's connection and year, reporting to the
  // window's callbacks.
  std::unique_ptr<TMovadianEngine> engine();
  // The records the list holds, in its order.
  QList<qint64> listedIDs() const;
  TTaxCredentials credentials();
  // Reads the list query and totals of the filter or of ListedIDs.
  void openView();
  // The header's count and amount of the records the condition lists.
  void readTotals(const QString& where, const SqlParams& p);
  QString m_where;  // the condition of the list query, from " WHERE" on
  // The rows window's record cannot be changed now: said, true.
  bool RowsRefused();
  // A correction (2) of the invoice when the authority holds other than the
  // books (FUN_MOVADIAN_InvoiceSaved), or the cancellation (3) of every main
  // packet of it the authority accepted (FUN_MOVADIAN_InvoiceDeleted); its
  // notice, empty when none was made.
  QString addFollowUp(const QString& factorID, int mozo);
  // The ticked records, for a bound list; the ticks of records no longer sendable let go.
  QVariantList tickedIDs() const;
  void dropUnsendableTicks();
  QSet<qint64> m_ticks;
  QString statusCondition(int index, SqlParams& p) const;
  QString dateCondition(const QString& field, const TMovadianFilter& f, SqlParams& p) const;

  TDMMain* m_dm = nullptr;
  std::unique_ptr<TMovadianStates> m_states;
};
