#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class TDMMain;

// This computer's seven scratch tables in the scratch schema "TEMPTolvaneDB":
// the editing buffers of the voucher, receipt/payment, invoice and payroll
// contract editors. Each field holds the bracketed name "[" + computer + suffix
// + "]"; SqlName() gives the quoted, qualified name for SQL texts, and server
// functions take the bracketed name through FUN_QuoteTempTable.
class TMakeTempTable : public QObject {
  Q_OBJECT
 public:
  // Makes the names and creates the missing tables on the data module's
  // scratch connection (null dm: the program-wide DMMain). Raises on failure.
  explicit TMakeTempTable(TDMMain* dm = nullptr, QObject* parent = nullptr);
  ~TMakeTempTable() override;

  QString sTEMPDocumentTABLeName;  // "DocDetail": voucher lines
  QString sTEMPPayment_CASH;       // "Payment_CASH": cash and card lines of a receipt or payment
  QString sTEMPPayment_Check;      // "Payment_Check": check lines, check actions
  QString sTEMPFactorTableName;    // "Factor": goods rows of an invoice
  QString sTEMPPayment_Vagozary;   // "Payment_Vagozry": received checks chosen for endorsement
  QString sTEMPDealer;             // "Dealer": sales agents' shares of an invoice
  QString sTEMPWContractItem;      // "WContractItem": payroll items of a contract

  // Each creates its table when missing; an existing table is never altered.
  void MakeTEMP_Doc();
  void MakeTEMP_Cash_Peyment();
  void MakeTEMP_Check_Peyment();
  void MakeTEMP_Vagozary_Peyment();
  void MakeTEMP_Factor();
  void MakeTEMP_Dealer();
  void MakeTEMP_WContractItem();

  // The names of the tables this instance created (tests; a second start makes none).
  const QStringList& CreatedTables() const { return m_created; }

  // The text without "[" and "]".
  static QString RemoveBraket(const QString& text);
  // "[name]" -> "TEMPTolvaneDB"."name", for the program's own SQL texts.
  static QString SqlName(const QString& bracketed);

 private:
  struct Column {
    const char* name;
    const char* type;
    bool notNull;
  };
  void make(QString& field, const char* suffix, std::initializer_list<Column> columns);
  // Voucher lines left with the per-line origin of the version before: their
  // table's origin (tbl_WorkOrigin) is taken from them.
  void takeOverLineOrigins();
  // The column as a table's definition names it: quoted name, type, whether empty.
  static QString definition(const Column& c);
  TDMMain& dm() const;
  TDMMain* m_dm;
  QString m_computer;
  QStringList m_created;
};

// The program-wide instance, made at start-up once the databases are connected.
extern TMakeTempTable* TempTable_OBJ;
