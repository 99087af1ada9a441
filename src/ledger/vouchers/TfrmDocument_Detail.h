#pragma once
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QTableView;
class QToolBar;
class TDocument;
class TDocLinesModel;
class TEditDate2;

// Scope of the account lookup opened from a code column.
enum TDocLookupScope { lsTotal = 0, lsKol, lsMoeen, lsTafsili };

// An account picked in the lookup.
struct TPickedHesab {
  QString sKol, sMoeen, sTaf1, sTaf2, sName;
};

// The accounting-voucher window: header, keyboard-driven line grid over the
// scratch table, totals, and the voucher and line commands. Everything that
// touches the database goes through the owning controller.
class TfrmDocument_Detail : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmDocument_Detail(TDocument* owner);
  ~TfrmDocument_Detail() override;

  TDocument* Doc() const { return m_doc; }
  QTableView* DBGridDoc;
  QLineEdit* edSanadNum;
  TEditDate2* edSanadDate;
  QLineEdit* edSanadComment;
  QLineEdit* edKind;
  QLineEdit* edTaraz;
  QLineEdit* edSumBed;
  QLineEdit* edSumBes;
  QLineEdit* edDiff;
  QLineEdit* edMande;
  QLabel* lblMandeType;
  QLabel* lblKol;
  QLabel* lblMoeen;
  QLabel* lblTaf1;
  QLineEdit* edUserReg;
  QLineEdit* edUserEdit;
  QLineEdit* edDateReg;
  QLineEdit* edDateEdit;
  QLineEdit* Edit1;  // amount overlay while typing

  QString sKey;
  QString sKol, sMoeen, sTaf1, sTaf2, sCostCode;
  bool bEditSanadForced = false;
  // Line entry (cells edited) or row selection.
  bool bLineEntry = false;

  // Copies the controller's header into the boxes.
  void HeaderToWidgets();
  void SelectRow(int row);
  void SelectColumn(int column);
  int CurrentRow() const;
  int CurrentColumn() const;
  // Row selection; cancels a line being typed when it is still blank.
  void ToRowSelection();
  // A cell the user clicked: the line's entry ends (what it holds stays) and the
  // cell is the one shown selected; what is typed next, or Enter, begins the
  // line's entry there. An invalid index, or a column nothing is typed into
  // (the row number, the account's name), picks none.
  void PickCell(const QModelIndex& index);
  // The column of the picked cell; -1 when none is picked.
  int PickedColumn() const;

  // The window's commands.
  void SaveCommand();
  void NewCommand();
  void EditToggle();
  void ForcedEdit();
  void DeleteGuard();
  void NextDocument();
  void PriorDocument();
  void AddLine();
  void DeleteLineCommand();
  void BalancingAmount();
  void SwapBedBes();
  void PrintCommand();
  void PasteFromSpreadsheet();
  // What closing does to the scratch table: a loaded voucher's lines go, a new
  // voucher's stay for the next new voucher.
  void ReleaseLines();
  // Leaving the number box: loads that number (asking first when typed lines would go).
  void NumberBoxExit();

  // Lookups and the comment dialog, replaceable by tests.
  static std::function<bool(TDocLookupScope, const QString& k, const QString& m, const QString& t1, TPickedHesab&)>
      AccountLookup;
  static std::function<bool(QWidget* parent, QString& code)> CostLookup;
  static std::function<bool(TfrmDocument_Detail*, qint64 lineID, QString& comment)> CommentDialog;
  // The line-comment dialog itself (CommentDialog's default): true when confirmed.
  static bool ShowCommentDialog(TfrmDocument_Detail* form, qint64 lineID, QString& comment);
  static std::function<void(QWidget* parent, const QString& number)> PrintDialog;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  bool commandKey(QKeyEvent* k);
  bool gridKey(QKeyEvent* k);
  void enterStep();
  void readCodes();
  bool lookup(TDocLookupScope scope, int row);
  void checkHesab(int level);
  void costStep();
  void closeLineStep();
  void amountKey(QKeyEvent* k);
  void leaveColumn();
  // Line entry begins on the column (Enter in row selection, or typing into a picked cell).
  void beginLineEntry(int column);
  void rowChanged();
  void setEditableUi(bool editable);
  // Every way to another voucher: what was typed written into the header, then
  // asked about when it would go (linesGo: the lines go too). True to go on.
  bool confirmLeave(bool linesGo = true);
  void applyWidgetsToHeader();
  void writeCode(const QString& field, const QString& text);

  // The cost centre's name, from the names read once per window.
  QString costName(const QString& code);

  TDocument* m_doc;
  QHash<QString, QString> m_costNames;
  bool m_costNamesRead = false;
  TDocLinesModel* m_lines;
  QToolBar* m_tools;
  QMenu* m_menu;
  QList<QAction*> m_editOnly;
  int m_lastColumn = -1;
  int m_lastRow = -1;
  bool m_cellFresh = true;
  bool m_cellPicked = false;
  bool m_updating = false;
};
