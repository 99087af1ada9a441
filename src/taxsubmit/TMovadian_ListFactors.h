#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "MovadianType.h"
#include "core/Money.h"
#include "db/SqlParams.h"
#include "db/TADOQuery.h"

class TDMMain;
class TADOConnection;
class TfrmMovadian;
class TfrmMovadian_Factor;

// What the list window's filter dialog chose: subject (0 main, 1 correction,
// 2 cancellation, 3 return), status (0 not sent successfully, 1 all, 2 ready,
// 3 failed, 4 waiting, 5 not found, 6 successful), the two dates and the
// order (0 by date and number, 1 by number).
struct TMovadianFilter {
  int MozoIndex = 0;
  int StatusIndex = 0;
  QString FromDate = QStringLiteral("1111/11/11");
  QString ToDate = QStringLiteral("4444/44/44");
  int OrderIndex = 0;
};

// The tax submission controller: collects the year's sale invoices into
// submission records, lists them by subject, status and date, sends the
// ticked records to the tax authority through the tax library, inquires
// their state, and makes the correction and cancellation records the
// invoice document asks for. The windows are the list window's own.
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
  // Progress of a send or group inquiry: done so far and the count.
  std::function<void(int position, int maximum)> Progress;
  // The pause after each record that went to the library (1000 ms).
  static std::function<void(int ms)> Pause;

  // The key pair and certificate request window, modal (TfrmMovaidanCSR.cpp).
  void Show_CSRMovadian();

  // The text of the invoice's latest successful submission and its subject
  // (0 when none: "آماده ارسال").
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
  // Sends the ticked records of the list.
  void SEND_SORATHESAB();
  // Inquires one record (a waiting one; others are left alone).
  void ESTELAM_SORATHESAB(qint64 movadianID);
  // Inquires every listed record, then reads the list again.
  void ESTELAM_List();
  // Ticks or unticks a record that may be sent (ready or failed).
  void TIK_Factor(qint64 movadianID, bool bTik);
  void ALLTIKs_OFF();
  // True when the list has no ticked record.
  bool Check_Rows_Tiked();
  // True when an invoice has two main records.
  bool Check_Multiple_ROW();
  bool ValidateBeforSEND();

  void GET_MovadianSETTING(QString& YEKTA, QString& PrivateKEY, QString& CodeEghtesadi);
  void GET_Default_OLGO_Tasvieh(QString& sOLGO, QString& sTasvieh);
  // The next serial as text; inside a transaction, under the serial lock.
  QString GET_MAX_Serial_SoratHesab();
  void InsertFactorsIN_Movadian();

  // ---- the windows (TMovadian_ListFactors_Windows.cpp)
  TfrmMovadian* frmMovad = nullptr;
  TfrmMovadian_Factor* frmFC = nullptr;
  // The list window, modal; the filter dialog asks before each collection.
  void Show_MoavdianForm();
  // Colours and columns of the list window for the listed subject.
  void Prepare_Forms();
  // The record's JSON (with a stand-in seller code) or its validation messages.
  QString PreviewJSON(qint64 movadianID);
  void ShowError(qint64 movadianID);
  // A cancellation of a main record sent elsewhere, typed in by the user.
  void EbtalManualy();
  // The invoice rows window of the listed record.
  void Show_FactorDetail(qint64 movadianID);
  // The gold and export editors of the rows window's current row.
  void Edit_Gold();
  void Edit_Saderat();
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
  // Sends one record; false when it was skipped (sent meanwhile, or untick).
  bool sendOne(qint64 id, const QString& yekta, const QString& key, const QString& eco);
  // A correction (2) or cancellation (3) of the invoice's successful main record.
  bool addFollowUp(const QString& factorID, int mozo);
  QString statusCondition(int index, SqlParams& p) const;
  QString dateCondition(const QString& field, const TMovadianFilter& f, SqlParams& p) const;

  TDMMain* m_dm = nullptr;
};
