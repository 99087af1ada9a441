#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "ras/TRasListDb.h"

class QWidget;
class TDMMain;
class TfrmDetailRasList;
class TfrmInputCheck;
class TfrmListRasCheck;
class TfrmPrintReports;
class TfrmRasIntelligence;
class TRasGiri;

// The saved ras lists and the smart ras schedule: the card browser, the list
// window with its row dialog and check picker, print and Excel, and the smart
// schedule window. One controller per menu request; its engine lives with it.
//
// While a list is open for editing this controller's connection holds the
// list's lock (see TRasListDb); a list another connection holds can be viewed
// and changed in the window but not saved, refreshed or deleted.
class TRasGiriCheck : public QObject {
  Q_OBJECT
 public:
  // dm: the data module whose company connection holds the lists (the
  // program-wide one when null).
  explicit TRasGiriCheck(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TRasGiriCheck() override;

  // The engine of the open list.
  TRasGiri* RasGiri_OBJ;

  // ---- card browser
  // The card browser, modal; opens lists from there.
  void ShowHeaderRasList();
  // Reads the lists into the card browser.
  void FillADOQ_Header();
  // Asks, then deletes the list unless another connection holds it.
  void DeleteRasList(qint64 iListID);

  // ---- one list
  // Opens a list: its lock, the header dialog, then the list window (modal);
  // afterwards the lock goes and a new list never saved is deleted.
  void ShowDetialList(bool bNewList, qint64 iListID, const QString& sBaseDate, const QString& sComment);
  // The pieces of ShowDetialList, for callers that answer the header dialog
  // themselves. Begin makes the list window and takes the lock of an existing
  // list; AcceptHeader applies the header dialog's values (a new list is
  // created here) and fills the window; End closes the list as above.
  void BeginDetailList(bool bNewList, qint64 iListID);
  void AcceptHeader(const QString& sBaseDate, const QString& sComment, const QString& sStoredBaseDate,
                    const QString& sStoredComment);
  void EndDetailList();

  // The lock of an existing list: True when another connection holds it. With
  // bJustCheck the lock is only looked at; otherwise it is taken when free.
  bool CheckInUse(bool bJustCheck);
  // Shows the base date and comment and loads the stored rows into the window and the engine.
  void InitializeDetail(const QString& sComment);
  // Reads the stored rows into the window (held changes are dropped).
  void FillADOQ_Detail();
  // Signed days from the base date to the due date.
  static int DefDate(const QString& sBaseDate, const QString& sSarResid);
  // Row changes, held in the window until a save. sMoney is the amount's text
  // (EConvertError when it is no number).
  void InsertRow(const QString& sSarResid, const QString& sMoney);
  void EditRow(const QString& sSarResid, const QString& sMoney);
  // Asks first; only with a current row.
  void DeleteRow();
  // Shows the ras of the engine's items.
  void RasGiri();
  // A new base date and comment (or the comment alone); with bFillAgain the
  // rows are read again.
  void UpdateBaseDate(const QString& sComment, bool bJustComment, bool bFillAgain);
  // True when the list and its held rows were stored.
  bool Save();
  // Saves, then applies the base date and comment of the window's boxes.
  void RefreshDetailRasList();
  void PrintList(bool bPreview);
  // True when the workbook was written.
  bool Excel();
  // The check picker beside the box; True with the chosen check's due date and amount.
  bool SearchChecks(QWidget* box, QString& sSarResid, QString& sMoney);
  // Opens the row dialog beside the list, to add or to edit the current row.
  void ShowInputCheck(bool bEdit);

  // ---- smart schedule
  void ShowIntelligence(bool bFromHeader);
  void AddNewIntelligence(TfrmRasIntelligence* frm);
  void CalcIntelligence(TfrmRasIntelligence* frm);
  void SaveListIntelligence(TfrmRasIntelligence* frm);
  // Drops the open list of the window (its header and lock).
  void CloseIntelligence(TfrmRasIntelligence* frm);

  // ---- state
  qint64 iListID = 0;
  QString sBaseDate;
  bool bNewList = false;
  bool bNewListOpened = false;  // a new list whose header row exists
  bool bSaved = false;          // saved during this opening
  bool bInUseByAnother = false;
  qint64 iIntelligenceListID = 0;

  TfrmListRasCheck* frmListRasCheck = nullptr;
  QPointer<TfrmDetailRasList> frmDetailRasList;
  QPointer<TfrmInputCheck> frmInputCheck;

  TRasListDb& Db() { return m_db; }

 private:
  TDMMain& dm() const;
  QString today() const;
  void alarmInUse();
  // The engine again from the window's rows.
  void rebuildEngine();
  TDMMain* m_dm;
  TRasListDb m_db;
  std::unique_ptr<TfrmPrintReports> m_print;
};
