#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/Money.h"
#include "db/TADOQuery.h"
#include "forms/WorkMemory.h"
#include "payment/PaymentTypes.h"

class TDMMain;
class TMainMethods;
class TfrmPayMoneyLine;
class TfrmPayCheckDaryaft;
class TfrmPayment_Detail;
class TTolvaneCoding;

// Controller of one receipt or payment document: keeps the document in this
// computer's three scratch tables while it is edited, shows its totals against
// the party's balance, and hands it to SP_PM_SavePayment (which stores it,
// writes the check register and posts the voucher). It also settles one
// invoice, lists documents, prints and deletes one.
class TPayment : public QObject {
  Q_OBJECT
 public:
  // dm: null for the program-wide DMMain. Scratch-table names: empty for this
  // computer's tables of the scratch-table service.
  explicit TPayment(QObject* owner = nullptr, TDMMain* dm = nullptr, const QString& cashTable = QString(),
                    const QString& checkTable = QString(), const QString& vagozaryTable = QString());
  ~TPayment() override;

  QPointer<TfrmPayment_Detail> frmPay;
  // the check clipboard: the last new check of this document
  qint64 IsClpChek_Sayad = 0;
  QString sClpChek_NUM, sClpChek_Money, sClpChek_AccNumber, sClpChek_Bank, sClpChek_CodeMeli;
  TPayKind PayKind = pkDaryaft;
  TPayMode PayMode = pmInsert;
  TSegment SegmentKind = segAlone;
  Money currMoneyShouldPayRec;
  QString FactorID = QStringLiteral("0");
  QString sDefault_K, sDefault_M, sDefault_T1, sDefault_T2;
  QString sDefault_Cost, sDefault_CosName;

  // the four line queries over the scratch tables
  TADOQuery ADOQCash, ADOQPOS, ADOQCheck, ADOQVagozary;

  // Opens the document modally (show false: the window is made, filled and
  // left for the caller, as tests do); true when it was saved.
  bool ShowPayment_Detail_Form(const QString& sPayID, bool show = true);
  void FillPeymant(const QString& sPayID);
  void SET_ADDOesQuery(int iPayKind);
  void Cash(TOperationMode opMode);
  void POS(TOperationMode opMode);
  void Check(TOperationMode opMode);
  void Vagozry();
  void DeleteTransaction(TTaransacation trankind);
  void Calc_Sum_AND_Mande();
  void Show_Tedad_OnTabSheet();
  void ChangeForminEditMode(bool Value);
  QString Generate_Comment(TTaransacation trankind, const QString& sNumber, const QString& sTarafHesabName) const;
  // True only when the server stored the document.
  bool Save_Payment(const QString& sPayID);
  // True only when the server removed the document (or discarded a new one).
  bool Delete_Payment_Manulay(const QString& sPAYID);
  void PrintPreview_Resid(const QString& sPAYID, bool bPreview);
  // Empties the three scratch tables.
  void Clear_Payment();
  // The three scratch tables, bracketed: cash, checks, spent checks.
  QStringList WorkTables() const;
  // The place of the document among the scratch tables: its kind and the
  // invoice it settles ("1/0", "2/57").
  QString WorkScope() const;
  // A document's name in a place: "رسید دریافت", with the invoice it settles.
  QString DocName(const QString& scope) const;
  bool ISExist_CHKNUM_Main(const QString& sCHKNUM);
  bool ISExist_CHKNUM_Temp(const QString& sCHKNUM);
  bool IsExist_CheckWithOdatInResid(const QString& sPAYID);
  // The list of receipts (1) or payments (2), after its filter dialog.
  void Show_Payment_List(int iPayKind);

  // ---- checks without a document (TPayment_Checks.cpp)
  // A new opening check, or the current row of q (an opening check of the
  // register), through the check dialog; q is read again afterwards.
  void Insert_Edit_AvalDore_Check(TOperationMode opMode, TADOQuery& q);
  // Corrects a check of the register and every voucher line that carries it
  // (SP_PM_EditCheck, one transaction). True only when it was stored.
  bool EditCheck(const QString& CheckID);

  // ---- the document window's own actions
  void SearchParty();
  void PartyCodeEdited();
  void SearchCostCentre();
  void FormClosing();

  int StoredKind() const { return StoredPayKind(PayKind); }
  TDMMain& dm() const;
  TMainMethods& methods() const;
  QString CashTableSql() const;
  QString CheckTableSql() const;
  QString VagozaryTableSql() const;
  const QString& CashTableName() const { return m_cashTable; }
  const QString& CheckTableName() const { return m_checkTable; }
  const QString& VagozaryTableName() const { return m_vagozaryTable; }

  // The spent-check picker (the check action list in its scratch mode); it
  // copies the ticked received checks into the spent-check table.
  static std::function<void(TPayment&)> ChooseSpentChecksHook;
  // Clock of the saved stamps "hh:nn" (tests pin it); default: now.
  static std::function<QString()> NowHHNN;
  // The invoice behind a list row (title code, number), modally.
  static std::function<void(int, const QString&)> ShowFactorHook;

 private:
  QString today() const;
  QString now() const;
  QString userID() const;
  QString partyName() const;
  void requeryAll();
  // The party's balance as the books hold it, and without what this document
  // posted (one server call).
  void PartyBalance(Money& books, Money& due);
  // The balance box and its status box.
  void ShowBalance(const Money& books);
  void requery(TADOQuery& q, const QString& keepID);
  void lineDialogHooks(TfrmPayMoneyLine& d, TTaransacation tran);
  // What every use of the check dialog asks of this controller.
  void checkDialogHooks(TfrmPayCheckDaryaft& d);
  // A new check's counter account: received or issued documents by the kind.
  void presetCounterAccount(TfrmPayCheckDaryaft& d);
  // The dialog's boxes from a check row of q (the register or the scratch table).
  void fillCheckDialog(TfrmPayCheckDaryaft& d, const TADOQuery& q);
  void writeCashLine(TOperationMode opMode, TTaransacation tran, TfrmPayMoneyLine& d);
  // A line's dialog closed: the tab captions and the totals, and the user back
  // on the lines of its tab, where the next line, an edit or the save follows;
  // a key typed on never lands in a box of the header.
  void backToLines(QWidget* grid);
  // What a new document (or, beforeLoad, a saved one about to be loaded)
  // makes of the lines left in the scratch tables; payID takes the document
  // whose edit is taken up; kept: lines stay as a new document's, typed with
  // keptHeader.
  WorkMemory::TTakeUp takeUpMemory(QString& payID, bool beforeLoad, bool& kept, QString& keptHeader);
  // The party a new document's kept lines were typed for, into the header.
  void takeUpParty(const QString& header);
  // A new document's header (its party) beside its lines, for an abnormal end.
  void noteNewHeader();
  // The first tab that holds lines, on top.
  void showTabOfLines();
  // FillPeymant; bKeepLines: the scratch tables keep the lines they hold.
  void loadPayment(const QString& sPayID, bool bKeepLines);

  TDMMain* m_dm;
  QString m_cashTable, m_checkTable, m_vagozaryTable;
};
