#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TADOQuery;
class TDMMain;
class TfrmAvalDore;
class TfrmAvalDore_Question;
class TfrmModifyMandeHesab;

// The opening of a period: the opening balance of each account, the opening
// checks and the opening stock, and the opening voucher of the working year
// (voucher 1 of kind 5) balanced on an opening-balance account.
class TAvalDore : public QObject {
  Q_OBJECT
 public:
  enum TPayKind { pkDaryaft = 0, pkPardakht };  // received, issued checks
  enum TOperationMode { opInsert = 0, opEdit };

  // dm: null for the program-wide DMMain.
  explicit TAvalDore(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TAvalDore() override;

  // The window while it is shown.
  QPointer<TfrmAvalDore> frmAval;
  // The balance dialog while it is shown.
  QPointer<TfrmModifyMandeHesab> frmMande;

  // Creates the window, loads its lists, shows it modally and frees it.
  void ShowAvalDore();
  // The window with its lists loaded, not shown (ShowAvalDore and tests).
  TfrmAvalDore* CreateWindow();
  // Reads the four lists of the window again.
  void LoadLists();

  // The balance dialog, empty or over one account.
  void Insert_Mande();
  void Edit_Mande(const QString& K, const QString& M, const QString& T1, const QString& T2, const QString& CName);
  // Stores the balance the open balance dialog shows (one row per account code).
  void POST_Mande();
  // Deletes the current balance after asking.
  void DeleteMande();

  // New or edited opening check, through the treasury's check editor.
  void CheckDaryat_Pardakht(TPayKind chkKind, TOperationMode op, TADOQuery& ADOQ);
  // Deletes the current opening check of that list after asking.
  void DeleteCheck(TPayKind chkKind);
  // The stock button: a new opening-stock invoice, then the stock list again.
  void InsertGoods();

  // The posting dialog, then the opening voucher. True when it was posted.
  bool SabtSanad();
  // Posts the opening voucher on the balancing account with the date: asks
  // before replacing an opening voucher 1; over any other voucher 1 asks, and on
  // yes numbers the year's vouchers up by one to free number 1. Everything is
  // written in one transaction. True when it was posted.
  bool PostOpeningVoucher(const QString& sSanadDate, const QString& K, const QString& M, const QString& T1,
                          const QString& T2);

  // Subsystems that come later install these: the treasury's editor of an
  // opening check, and the invoice window for an opening-stock invoice.
  static std::function<void(TPayKind, TOperationMode, TADOQuery&)> CheckEditorHook;
  static std::function<void()> OpeningStockHook;
  // Clock of the saved stamp "hh:nn" (tests pin it); default: now.
  static std::function<QString()> NowHHNN;

  static const QString kMsgCheckEditorMissing;
  static const QString kMsgStockMissing;

  TDMMain& dm() const;

 private:
  QString today() const;
  TDMMain* m_dm;
};
