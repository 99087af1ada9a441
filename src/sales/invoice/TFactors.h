#pragma once
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/Money.h"
#include "titles/TFactorBaseKind.h"

class TADOConnection;
class TDMMain;
class TFactorRowsModel;
struct TFactorRow;
struct TWorkMemory;
struct TWorkWindow;
class TfrmFactor_Detail;

enum TFactorDataMode { fInsertMode = 0, fEditMode };
enum TFactorViewMode { fViewMode = 0, fEditableMode };
// What the tax-submission side is asked to do for an invoice.
enum TMovadOperation { opSodor = 0, opEslah, opEbtal, opCheckStatus };

// The values the window hands to a save (the header boxes).
struct TFactorSaveValues {
  QString sFactor_Number, sFactorDate, sFactorComment, Number;
  QString Hesab_K, Hesab_M, Hesab_T1, Hesab_T2;
  QString Taraf_K, Taraf_M, Taraf_T1, Taraf_T2;
  QString Anbar, AnbarMaghsad, CostCode, PercentDiscont, TotalDiscont;
  bool bCalcTAX = false;
  bool operator==(const TFactorSaveValues&) const = default;
};

// Who saves or deletes an invoice, when, of which title and year, from which
// work tables: what every save and delete sends beside the header.
struct TFactorCall {
  QString sYear;
  int TitleCode = 0;
  int IO = 0;
  QVariant User;      // the user's id, null when nobody is logged in
  QString Day, Time;  // "yyyy/mm/dd", "hh:nn"
  QString FactorTable, DealerTable;
};

// The footer totals, all four-decimal amounts.
struct TFactorTotals {
  Money Gross, RowDiscont, TotalDiscont, AfterDiscont, Tax, Net, SumFari, SumTedad;
};

// What a settlement (receipt or payment of the invoice) is preset with.
struct TFactorSettlement {
  bool bPayment = false;  // a payment (sales return, purchase); otherwise a receipt
  Money currMoneyShouldPayRec;
  QString FactorID, sPAYID;
  QString sDefault_K, sDefault_M, sDefault_T1, sDefault_T2, sDefault_Cost, sDefault_CosName;
};

// Controller of one invoice window: loads the title's switches, shapes the
// window for the base kind, keeps the invoice being edited in this computer's
// goods work table, computes row taxes and the totals, and loads, checks,
// saves and deletes invoices through the server functions (which number
// them, move the stock and post the voucher).
class TFactors : public QObject {
  Q_OBJECT
 public:
  // dm: null for the program-wide DMMain. The work-table names: empty for
  // this computer's tables of the scratch-table service.
  explicit TFactors(QObject* owner = nullptr, TDMMain* dm = nullptr, const QString& factorTable = QString(),
                    const QString& dealerTable = QString());
  ~TFactors() override;

  QPointer<TfrmFactor_Detail> frmFactor;
  int FactorTitleCode = 0;
  QString sFactorID;
  QString sPAYID;
  QString sFactorName;
  QString sDEF_Taraf_K = QStringLiteral("0"), sDEF_Taraf_M = QStringLiteral("0"), sDEF_Taraf_T1 = QStringLiteral("0"),
          sDEF_Taraf_T2 = QStringLiteral("0");
  QString sDEF_StrhCode, sDEF_StrhName;
  QColor formColor;
  QColor captionColor;
  TFactorDataMode FactorDataMode = fInsertMode;
  TFactorViewMode FactorViewMode = fEditableMode;
  TFactorBaseKind FactorKind = fkSale;
  int InOut = 0;
  // the title's switches
  bool bSabt_Sanad = false, bShow_Hesab = false, bShow_TarafHesab = false, bSabtDealer = false,
       bSabtSanadDealer = false, bSabtVahedFari = false, bSabtNumber = false, bSabtBarCode = false,
       bShow_Anbar = false, bSabtAnbarRadifi = false, bShow_Cost = false, bSabtHazineRadifi = false,
       bCalc_TAX_FactorKIND = false, bShowOtherTAx = false, bIsONLYView = false;
  int iAlarmMojody = 1;
  // The store layout hid the price columns (transfers and store slips without a voucher).
  bool bHidePrice = false;

  TFactorTotals Totals;

  // Opens the invoice window: rights, one invoice window at a time, shape,
  // then a blank invoice (fInsertMode) or the invoice of that number. show:
  // false keeps the window hidden (tests); a modal window returns when closed.
  void Show_Factor_Detail(const QString& FactorNum, TFactorDataMode myDataMode, bool bShowmodal, bool show = true);
  void SET_FactorVariable();
  void PrepareFactor_BeforShowing();
  void Prepare_Factor_For_Store();
  // bResetTemp false: the rows found in the work tables are offered back by
  // where they came from. False when they stay for another title or year and
  // the window is not to open.
  bool NewFactor(bool bResetTemp);
  void ClearFactorForm();
  // Loads the invoice of that number, title and year; a missing number leaves
  // a blank new invoice carrying that number (on the rows kept). The server
  // refuses to load over rows the user typed and did not save unless
  // bDropUnsaved says the user dropped them.
  void Fill_Factor(const QString& sFC_Num, bool bDropUnsaved = false);
  void CALC_SUM_Factor();
  // Tax and other tax of one row; zero both when the tax switch is off.
  void Calc_TAXGoods(const QString& sGoodsCode, const Money& cPrice, const Money& cDiscont, const Money& cTedad,
                     Money& cTAX, Money& cOtherTAX);
  Money Calc_Tedad_From_Fari(const QString& sGoodsCode, const Money& cTedadFari);
  // What follows from a change of a row, worked out where the rows change
  // (the rows model runs it for every change, however it comes): the goods
  // name and unit from the goods item, the quantity from the sub-unit
  // quantity, the row discount from its percent, and the taxes.
  void Calc_Row(TFactorRow& row, unsigned changed);
  // Recomputes every row's taxes (the tax switch changed, a save).
  void RecalcAllRowsTAX();
  // The checks before a save, each refusal with its message; sFactorDate is
  // the date box's value.
  bool Validate_Factor_BeforSaving(const QString& sFactorDate);
  // True only when the server stored the invoice.
  bool Save_Factor(TFactorSaveValues v);
  bool Delete_Factor_Manulay(const QString& sFactorNumber);
  // The save and the delete as the server takes them, each one transaction
  // on a connection: the invoice with its stock, voucher and tax submission
  // records (an accepted invoice's correction or cancellation), all or
  // nothing. SaveOn returns the number stored (v's boxes as the window
  // adjusted them, the number checked); taxNotice and the delete's result are
  // the tax notice to show once committed, empty when no record was made.
  static qlonglong SaveOn(TADOConnection& conn, const TFactorCall& c, bool bEdit, const TFactorSaveValues& v,
                          QString& taxNotice);
  static QString DeleteOn(TADOConnection& conn, const TFactorCall& c, const QString& sFactorNumber);
  // What this window's save or delete sends beside the header: the working
  // year, the title, the logged-in user, now, and the work tables.
  TFactorCall CallValues() const;
  // The refusal of an edit (bDelete false) or a delete of the loaded invoice
  // while its tax submission awaits the authority's answer; empty otherwise.
  // The server refuses the same, holding the invoice.
  QString TaxAnswerAwaited(bool bDelete);
  // Says that refusal at once, the tax box showing the state that causes it;
  // true when refused. The edit command, the save and the delete ask it first.
  bool TaxAnswerRefuses(bool bDelete);
  // What the delete question says first when deleting the loaded invoice would
  // leave stock below zero and the stock policies warn of it (policy 3
  // refuses the delete on the server): the goods and stores, one a line.
  // Empty when nothing goes below zero or no policy warns.
  QString DeleteStockWarning();
  // The stock a row's quantity is held to: the goods item's stock of the year
  // in the store (empty or "0": every store); a loaded invoice that takes goods
  // out, without what it moved there. The stock box and the stock warning both
  // read it. False for a service or a code the catalog lacks (no stock).
  bool RowStock(const QString& sGoodsCode, const QString& sStore, Money& stock);
  void Daryaft_Pardakht();
  void MakeFactor_Editable(bool bEditable);
  // The tax hook; for a correction or cancellation, returns the notice to show
  // once the caller's transaction is committed.
  QString Moavdian_Operation(TMovadOperation op);
  void Show_Document(const QString& sSanadNum);
  void PrintFactor();
  void Show_Vizitor();
  void Show_FormolTolid();
  void Show_MasrafFactor();
  void NewCustomer();
  void Show_PriceHistory(const QString& sGoodsCode);
  void Show_Info_Tasvieh();
  // The save-success dialog; true for "تسویه فاکتور".
  bool ShowSaveSuccess();

  // Empties the work tables (goods and visitors).
  void Clear_FactorMemory();
  // A new invoice on what the work tables hold (kept or empty), with the
  // title's next number; rows kept come back with keptHeader, the header they
  // were typed with (TWorkMemory::Header).
  void startNew(const QString& keptHeader = QString());
  // Notes what a new invoice's header says now beside its rows, so that
  // after an abnormal end they come back with their customer, date, stores
  // and discounts. Called at every change of a header box and of the rows.
  void NoteNewHeader();
  // What the work tables hold, and how this window asks about it.
  TWorkMemory readMemory();
  TWorkWindow workWindow();
  // Takes up the unsaved edit of a saved invoice that the work tables kept:
  // that invoice, editable, with those rows. False when it is gone meanwhile.
  bool Resume_Factor(const TWorkMemory& memory);
  // The goods and the visitors work tables, bracketed.
  QStringList WorkTables() const;
  // A title's name ("فاکتور فروش").
  QString TitleName(const QString& titleCode);
  // True when rows typed since the last load or blank invoice would be lost.
  bool HasUnsavedRows() const;
  void MarkSaved();

  // True when the loaded invoice was sent to the tax authority and accepted,
  // so that deleting it issues a cancellation and editing it a correction.
  bool SentToTax();

  // The title's stored base code (tbl_FactorKind.FactorKind).
  int StoredKind() const;
  QString RoleTag() const;
  TFactorRowsModel* Rows() const { return m_rows; }
  TDMMain& dm() const;
  const QString& FactorTableName() const { return m_factorTable; }
  const QString& DealerTableName() const { return m_dealerTable; }
  QString FactorTableSql() const;
  QString DealerTableSql() const;
  QString today() const;

  // Interfaces of subsystems that come later. Settlement: opens the receipt
  // or payment preset from the invoice; true when it saved. Without it the
  // settlement buttons are hidden.
  static std::function<bool(const TFactorSettlement&)> SettlementHook;
  // The tax-submission side: correction (opEslah), cancellation (opEbtal)
  // and the status text with its subject (opCheckStatus; kTaxAnswerAwaited
  // while a record of the invoice awaits the authority's answer). The save
  // and delete make their correction or cancellation on the server.
  static std::function<void(TMovadOperation, const QString& sFactorID, QString& text, int& subject)> MovadianHook;
  static constexpr int kTaxAnswerAwaited = -1;
  // Production: the formula window of a goods item (returns its cost price)
  // and the consumption invoice of a production invoice.
  static std::function<bool(const QString& sGoodsCode, bool bShowWindow, Money& cost)> FormolTolidHook;
  static std::function<void(const QString& sFactorID)> MasrafFactorHook;
  // Clock of the saved stamps "hh:nn" (tests pin it); default: now.
  static std::function<QString()> NowHHNN;

 signals:
  void editableChanged(bool editable);

 private:
  QString userID() const;
  // Fill_Factor; bKeepRows: the work tables keep the rows they hold.
  void loadFactor(const QString& sFC_Num, bool bKeepRows, bool bDropUnsaved = false);
  void setPartyBoxes(const QString& k, const QString& m, const QString& t1, const QString& t2);
  // Puts a new invoice's noted header (NoteNewHeader) back into its boxes.
  void takeUpHeader(const QString& header);
  // A goods item's VAT and levy percents and its other tax per unit, as the
  // catalogue holds them.
  struct TGoodsTax {
    QVariant Tax, Avarez, OtherTAXMoney;
  };
  // While every row's taxes are worked out again: the rates of the rows'
  // goods, read in one statement (a goods code not in it is not in the
  // catalogue).
  std::optional<QHash<QString, TGoodsTax>> m_goodsTax;
  // What a sale sent to the tax authority keeps of each goods item, read
  // once per load and save (FUN_MOVADIAN_SaleGoodsKept): the rows are
  // reckoned and named with it, as the save and the packets do, and the
  // window says what the catalogue changed since (FUN_MOVADIAN_SalePrintNotice).
  struct TKeptGoods {
    Money Rate;
    QString Name;  // empty: only the rate is kept
  };
  void loadKeptPrint();
  QHash<QString, TKeptGoods> m_kept;
  TDMMain* m_dm;
  QString m_factorTable, m_dealerTable;
  TFactorRowsModel* m_rows = nullptr;
  bool m_dirty = false;
  bool m_loading = false;
  QString m_notedHeader;  // what NoteNewHeader last wrote
  bool m_newStarted = false;  // a new invoice was started (its header is the window's)
};
