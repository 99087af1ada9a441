#pragma once
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "filter/TData.h"
#include "filter/TSQL.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;
class TDMMain;
class TDocument;
class TDocumentList;
class TEditBox;
class TExcelOprations_Thread;
class TMainFilter;
class TPagedListModel;

// The voucher list window: the filter's values in the header, the vouchers of
// the filter in a grid read a screenful at a time, a search box by voucher
// number, and the commands. Every command calls back the controller.
class TfrmDocument_List : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDocument_List(TDocumentList* controller, QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QLineEdit* edSDocNum;
  QLineEdit* edEDocNum;
  QLineEdit* edSDocDate;
  QLineEdit* edEDocDate;
  QPushButton* btnFilter;
  QPushButton* btnRemoveFilter;
  QPushButton* btnExcel;
  QPushButton* btnPrint;
  QTableView* DBGridList;
  TPagedListModel* Model;
  QPushButton* btnShowDocument;
  QPushButton* btnShowFactor;
  QPushButton* btnShowPayment;
  TEditBox* edSearch;
  QStatusBar* StatusBar1;
  QMenu* PopupMain;
  QAction* popShowDocument;
  QAction* popShowFactor;
  QAction* popRefresh;
  QAction* popFilter;
  QAction* popRemoveFilter;
  QAction* popExcel;
  QAction* popPrint;
  QAction* popDesign;
  QAction* popExit;
  QTimer* tmrSearch;

  // The grid's current row, -1 when none.
  int CurrentRow() const;
  void GotoRow(int row);

 protected:
  bool event(QEvent* e) override;

 private:
  TDocumentList* m_controller;
};

// Controller of the voucher list: filter, query parts, reading and the
// commands on a row (voucher, invoice, receipt or payment), Excel and print.
class TDocumentList : public QObject {
  Q_OBJECT
 public:
  // dm: null for the program-wide DMMain.
  explicit TDocumentList(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TDocumentList() override;

  TSQL tsql64;
  TData FData;
  TMainFilter* FFilter_OBJ;
  TfrmDocument_List* FForm_DocumentList;
  bool bCanSearch = true;

  // Rights, filter (with AWithFilter the dialog, else the stored values), the
  // read and the modal window. Nothing opens on a refusal or a cancelled filter.
  void ShowDocumentList(bool AWithFilter);

  // ---- what the window's commands run
  // Reads the list with the filter values and the search box; cursor on the last row.
  void ReadDocumentList();
  void ShowDocument();
  void ShowFactor();
  void ShowPayment();
  void Refresh();
  void FilterAgain();
  void RemoveFilter();
  bool ExportToExcel();
  // true: preview; false: the template designer.
  bool PrintList(bool bPreview);
  // The search box changed: the read waits for a pause in typing.
  void SearchTextChanged();
  // The pause is over: the list is read with the number search.
  void SearchTimerFired();
  // Enter in the search box: the row of that voucher number.
  void SearchEnter();
  // A click on a column title: the rows sorted by that column, ascending, or
  // descending when they are sorted ascending by it already.
  void TitleClick(int column);
  // The window became active again: re-read, cursor on the same voucher number.
  void FormActivated();

  // Whether the invoice and the receipt-or-payment commands are offered: only
  // when their subsystems have installed their windows.
  static bool FactorOffered();
  static bool PaymentOffered();
  // The receipt-or-payment window (pkPardakht for PayKind 2): installed by the
  // treasury subsystem.
  static std::function<void(int payKind, const QString& payID)> ShowPaymentHook;

  TDocument* Document() const { return FDocument; }
  TExcelOprations_Thread* Excel() const { return FExcel; }
  TDMMain& dm() const;

  // The number-search condition (placeholder :numsearch) for a text; empty text: none.
  static void NumberSearch(TSQL& sql, const QString& text);
  // Writes the filter values' conditions into the query parts.
  static void BuildFilter(TSQL& sql, const TData& data);

  // Field of the current row of the grid, empty without rows.
  QString CurrentField(const QString& field) const;

 private:
  void fillHeaderBoxes();
  void reread(bool keepNumber);
  TDMMain* m_dm;
  TDocument* FDocument = nullptr;
  TExcelOprations_Thread* FExcel = nullptr;
  bool m_skipActivation = false;
};
