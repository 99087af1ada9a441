#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "db/TADOQuery.h"
#include "lists/TfrmSearchDataPayroll.h"

class TDMMain;
class TTolvanePNLValue;
class TValueGridModel;
class TfrmHokm;
class TfrmNewHokm;

// What the open contract dialog does.
enum TDataMode { dNew = 0, dEdit = 1 };

// The contracts ("احکام") of one person: the list, the contract dialog, save,
// delete and print. The dialog edits the contract's amounts in this computer's
// contract-items scratch table; SP_PAR_SaveContract stores the contract and
// its items from there in one transaction, taking a new contract's number.
class THokm : public QObject {
  Q_OBJECT
 public:
  // tempTable: the bracketed name of this computer's contract-items scratch
  // table ("[" + computer + "WContractItem]"). dm null: the program-wide DMMain.
  explicit THokm(const QString& tempTable, QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~THokm() override;

  TDataMode DTMode = dNew;
  QString GPersonelID;    // tbl_WPersonel.ID
  QString GPersonelName;  // shown in the headers
  QString GPersonelCode;  // personnel code
  QString GKargahCode;
  QString GKaraghName;

  // The list while it is shown, the dialog while it is open.
  TfrmHokm* frmHokm = nullptr;
  QPointer<TfrmNewHokm> frmNewHokm;

  // Shows the person's contract list modally.
  void show_HokmTitle();
  // The dialog for a new contract / the list's current one; it stays open
  // until the contract is stored or the user leaves it.
  void NewHokm();
  void EditHokm();
  // Asks, then deletes the contract; a contract that results use stays, with
  // the server's message.
  void DeleteHokm(const QString& AInput_ContractID);
  // Previews the contract's print (PPreview) or opens its template designer.
  void PrintHokm(const QString& PHokmID, bool PPreview);

  // One scratch row per contract-fixed element, without amounts; the grids
  // show them.
  void Default_FillElemntItemInHokm();
  // The list's current contract into the dialog and its amounts into the scratch rows.
  void FillContractForm();
  // The title of a contract kind, place of service or job; empty when there is none.
  QString Get_PayrollDataName(const QString& PID, Tkind knd) const;
  // The base-list search beside a picked-value box; closing it without a
  // choice empties the box.
  void showSearch(TTolvanePNLValue* EditSearch, Tkind knd);
  // The dialog's checks, each with its message and focus; true when the
  // contract may be stored.
  bool ValidateForm();
  // Stores the dialog's contract; true after the commit, when the list shows
  // it. A refusal of the server is shown and answers false.
  bool SaveHokm(TDataMode DT, const QString& AInput_ContractID);

  // The dialog of NewHokm / EditHokm, filled as it opens, not shown yet.
  void PrepareNewHokm();
  bool PrepareEditHokm();
  // Fills the list again; then stands on the contract with that ID, if given,
  // else on the same row number.
  void OpenList(const QString& locateID = {});

  static inline const QString kMsgNoStart = QStringLiteral("تاریخ شروع قرارداد را مشخص نمایید");
  static inline const QString kMsgNoEnd = QStringLiteral("تاریخ پایان قرارداد باید مشخص شود");
  // the server's words for the same refusals
  static inline const QString kMsgBadStart = QStringLiteral("تاریخ شروع قرارداد معتبر نیست");
  static inline const QString kMsgBadEnd = QStringLiteral("تاریخ پایان قرارداد معتبر نیست");
  static inline const QString kMsgEndBeforeStart =
      QStringLiteral("تاریخ پایان قرارداد نمی تواند پیش از تاریخ شروع آن باشد");
  static inline const QString kMsgNoKind = QStringLiteral("نوع استخدام را مشخص نمایید");
  static inline const QString kMsgNoBenefit = QStringLiteral("برای قرارداد مزایا مشخص نشده");
  static inline const QString kMsgOverlap = QStringLiteral("قراردادی در این بازه تاریخی وجود دارد");
  static inline const QString kMsgDelete = QStringLiteral("از حذف حکم اطمینان دارید");

 private:
  TDMMain& dm() const;
  QString tempSql() const;
  void makeDialog(TDataMode mode);
  void runDialog();
  void openGrids();
  bool refuse(const QString& text, QWidget* focus);

  QString m_tempTable;
  TDMMain* m_dm;
  QString m_editID;  // the contract the dialog edits
  TADOQuery m_mazaya;
  TADOQuery m_kosorat;
  QPointer<TValueGridModel> m_mazayaModel;
  QPointer<TValueGridModel> m_kosoratModel;
};
