#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVariant>
#include <functional>

#include "invoice/TFactors.h"

class QAction;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QTableView;
class QToolBar;
class TEditBox;
class TEditDate2;
class TFactorCellDelegate;
class TFactorRowsModel;
struct TFactorRow;
class TTolvaneCoding;
class TTolvanePNLValue;

// The invoice window: header, party and store panels, the keyboard-driven
// goods grid over the work table, the footer with totals, discounts and the
// tax switch, and the invoice and row commands. Everything that touches the
// database goes through the owning controller.
class TfrmFactor_Detail : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFactor_Detail(TFactors* owner);
  ~TfrmFactor_Detail() override;

  TFactors* Factor() const { return m_factor; }

  QLabel* pnlCaption;
  QToolBar* ToolBar;
  QTableView* DBGridFactor;
  QLabel* lblWaterMark;
  // header
  QLineEdit* edFactor_Num;
  TEditDate2* edFactor_Date;
  QLineEdit* edSanad_Num;
  QLabel* lblSanad_Num;  // shown with its box: a title without vouchers has neither
  QLineEdit* edFactorComment;
  QLabel* lblNumber;
  QLineEdit* edNumber;
  // accounts
  QWidget* pnlHesab;
  QLabel* lblHesabCode;
  QLabel* lblHesabName;
  TTolvaneCoding* edHesabCoding;
  QLineEdit* edHesabName;
  QWidget* pnlTaraf;
  TTolvaneCoding* edTarafHesabCoding;
  QWidget* pnlMobile;
  QLineEdit* edMobile;
  QLineEdit* edAddress;
  QWidget* pnlMande;
  QLineEdit* edMande;
  QWidget* pnlMoavdian;
  QLineEdit* edMoavdian;
  // stores
  QWidget* pnlStore;
  TTolvanePNLValue* edStoreCode;
  QWidget* pnlMaghsad;
  QLabel* lblMaghsadStore;
  TTolvanePNLValue* edMaghsadStore;
  QWidget* pnlCost;
  TTolvanePNLValue* edCostCode;
  // footer
  QWidget* pnlFooter;
  QLineEdit* edJamKol;
  QLineEdit* edRowDiscont;
  QLineEdit* edPercent;
  TEditBox* edTotalDiscont;
  QLineEdit* edAfterDiscont;
  QLabel* lblTAX;
  QLineEdit* edTAX;
  QCheckBox* tglTAX;
  QPushButton* btnTasvieh;
  QPushButton* btnVizitor;
  // sums
  QWidget* pnlKhales;
  QLineEdit* edKhales;
  QLineEdit* edSumFari;
  QLineEdit* edSumTedad;
  QLineEdit* edMojody;
  QLabel* lblTasvieh;
  // a sale sent to the tax authority whose goods or buyer the catalogue
  // changed since: what it keeps, said under its rows
  QLabel* lblTaxPrint;
  // users
  QLineEdit* edUserReg;
  QLineEdit* edUserEdit;
  QLineEdit* edDateReg;
  QLineEdit* edDateEdit;
  // commands
  QAction* actNew;
  QAction* actSave;
  QAction* actEdit;
  QAction* actDelete;
  QAction* actNext;
  QAction* actPrior;
  QAction* actPreview;
  QAction* actDocument;
  QAction* actNewRow;
  QAction* actDeleteRow;
  QAction* actCopyRow;
  QAction* actPasteRow;
  QAction* actFari;
  QAction* actPriceHistory;
  QAction* actFormol;
  QAction* actMasraf;
  QAction* actVizitor;
  QAction* actNewCustomer;
  QMenu* mnuTolid;

  // Goods, cost-centre and store codes of the row being edited.
  QString sGoodsCode, sCostCode, sAnbarCode;
  // The one-row clipboard: goods code, name, unit, store, cost centre, sub-unit
  // quantity, quantity, price, percent, discount, tax, other tax, comment.
  QStringList lstClipboard;
  // Cell editing (Enter drives the row) or whole-row selection.
  bool bCellEditing = false;

  // Grid positions
  void SelectColumn(int column);
  void SelectRow(int row);
  int CurrentRow() const;
  int CurrentColumn() const;
  bool ColumnVisible(int column) const;
  void SetColumnVisible(int column, bool visible);

  // Row entry: on the goods code of the current row, or on one of its columns.
  void StartCellEditing();
  void StartCellEditing(int column);
  // A cell the user clicked, in whole-row selection: typing or Enter edits
  // it (an invalid index, or a column nothing is typed into, picks none).
  void PickCell(const QModelIndex& index);
  // The column of the picked cell; -1 when none is picked.
  int PickedColumn() const;
  // Selects the column of the current row and, while the row is entered,
  // opens its cell for typing (the value shown selected: typing replaces it,
  // Enter keeps it).
  void EditColumn(int column);
  void EnterStep();
  // Esc: the row back as it was when its entry began (a new row goes).
  void CancelRowEdit();
  // Esc in the row being entered: asks first when something was typed into
  // it, as every window asks before typed input goes.
  void EscapeRow();
  // Something was typed into the row being entered (stored or still in its cell).
  bool RowTyped() const;
  // Ends the row's entry with what was typed stored (Tab, a click, a
  // command). False when the open cell's value was refused: the entry and
  // the typed text stay.
  bool ToRowSelection();
  // The quantity check of the row; false keeps the column.
  bool ValidateColumn();
  // The title's stock policy for the row's quantity: true when it may stand
  // (under policy 1 after the warning, given each time the quantity goes over
  // the stock); false, with the error shown, under policy 3.
  bool CheckRowStock(int row);
  // A cell of the row was stored (however it was left): what follows from the
  // change is checked. False when the change may not stand; the row is then
  // put back as it was before.
  bool CellStored(int row, const TFactorRow& before);
  // The suggested price of a goods item given its first sale price.
  QString GET_Price(const QString& sGoodsCode, const QString& sPrice_1);
  // The column that follows a step (table of the row entry).
  int NextColumnAfter(int column) const;

  // Commands
  void NewCommand();
  void SaveCommand();
  void EditToggle();
  void DeleteCommand();
  void NavigateInFactors(bool bNext);
  void AddRow();
  void DeleteRowCommand();
  void CopyRow();
  void PasteRow();
  void ToggleFari();
  void FormolCommand();
  // Leaving the number box: loads that number (asking first when typed rows would go).
  void NumberBoxExit();
  // The party box changed: name, mobile, address and balance.
  void RefreshHesab();
  void RefreshTaraf();
  void TaxSwitchChanged(bool on);
  // After a load: the box that had the focus may have been disabled with the
  // rest of a viewed invoice; the grid takes it then, so the keys work at once.
  void FocusAfterLoad();
  // The header as a save takes it from the boxes.
  TFactorSaveValues HeaderValues() const;
  // The controller filled the header (a blank, a loaded or a saved invoice):
  // what the user types from now on is unsaved input.
  void MarkHeaderFilled();
  // Rows typed since the invoice was started or loaded (rowsGo), or a header
  // changed since it was filled: what a way away from the invoice would drop.
  bool HasUnsavedInput(bool rowsGo = true) const;
  // Every way from this invoice to another one, a new one or none (the window
  // closed): what is being typed stored first, then, when typed input would go,
  // the question Esc asks. True to go on.
  bool ConfirmLeave(bool rowsGo = true);
  // Shows the totals of the controller.
  void ShowTotals();
  // The stock of the current row's goods, empty while it has none: the figure
  // its quantity is held to (TFactors::RowStock).
  void ShowMojody();
  // Collects the header boxes for a save.
  void UpdateWaterMark();

  // A window command typed inside an open cell; true when it was one (and ran).
  bool EditorCommandKey(QKeyEvent* k);

  // Lookups and pop-ups, replaceable by tests.
  static std::function<bool(QString& code)> GoodsLookup;
  static std::function<bool(QWidget* parent, QString& code, QString& name)> CostLookup;
  static std::function<bool(QWidget* parent, QString& code, QString& name)> StoreLookup;
  static std::function<bool(QWidget* parent, const QString& goods, QString& price)> PriceLookup;
  static std::function<bool(TTolvaneCoding* box, QString& name)> HesabLookup;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void resizeEvent(QResizeEvent* e) override;
  // Back in the window: the party's balance and the row's stock as the books
  // hold them now (a settlement or another window may have saved meanwhile).
  void changeEvent(QEvent* e) override;

 private:
  bool commandKey(QKeyEvent* k);
  bool gridKey(QKeyEvent* k);
  void readCodes();
  void codeStep(int column);
  void goodsStep();
  void rowEnd();
  void rowChanged();
  // The grid back to whole-row selection, the row as it stands.
  void endCellEditing();
  // The goods and store the stock box shows the stock of ("" for none).
  QString mojodyKey() const;
  // The store a row's goods leave or enter: its own, or the invoice's.
  QString RowStore(int row) const;

  TFactors* m_factor;
  TFactorRowsModel* m_rows;
  TFactorCellDelegate* m_delegate = nullptr;
  // The row as it was when its editing began (Esc puts it back); ID 0: none.
  qint64 m_editRowID = 0;
  bool m_editRowNew = false;
  // A cell of the current row was clicked in whole-row selection.
  bool m_cellPicked = false;
  QVector<QVariant> m_editRowSaved;
  QList<QAction*> m_editOnly;
  bool m_updating = false;
  bool m_closed = false;
  // Esc asked already: the close that follows asks nothing more.
  bool m_closeConfirmed = false;
  // The header as the controller last filled it.
  TFactorSaveValues m_filledHeader;
  // The row, goods, store and quantity the stock warning was last given for;
  // emptied when a quantity is within the stock.
  QString m_stockWarned;
  // What the stock box shows the stock of (mojodyKey() when it was filled).
  QString m_mojodyShown;
};
