#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "accountcard/TAccountCard.h"
#include "filter/TData.h"
#include "filter/TSQL.h"
#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class TEditBox;
class TPagedListModel;
class TDMMain;
class TDocument;
class TDocumentSearch;
class TExcelOprations_Thread;
class TMainFilter;

// The article search window: the voucher lines of the filter, read a
// screenful at a time, with the totals of all of them, searched by
// description. Every command calls back the controller.
class TfrmDocumentSearch : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDocumentSearch(TDocumentSearch* controller, QWidget* parent = nullptr);

  QLabel* pnlHeader;
  QPushButton* btnFilter;
  QPushButton* btnRemoveFilter;
  QPushButton* btnExcel;
  QPushButton* btnPrint;
  QTableView* DBGridList;
  TPagedListModel* Model;
  TEditBox* edSearch;
  QLineEdit* edSumBed;
  QLineEdit* edSumBes;
  QStatusBar* StatusBar1;
  QMenu* PopupMain;
  QAction* popShowDocument;
  QAction* popAccountCard;
  QAction* popFilter;
  QAction* popRemoveFilter;
  QAction* popExcel;
  QAction* popPrint;
  QAction* popDesign;
  QAction* popExit;

  // The grid's current row, -1 when none.
  int CurrentRow() const;
  void GotoRow(int row);

 private:
  TDocumentSearch* m_controller;
};

// Controller of the article search: filter, query parts, reading with totals,
// and the commands on a line (voucher, account card), Excel and print.
class TDocumentSearch : public QObject {
  Q_OBJECT
 public:
  explicit TDocumentSearch(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TDocumentSearch() override;

  TSQL tsql64;
  TData FData;
  TMainFilter* FFilter_OBJ;
  QPointer<TfrmDocumentSearch> Form_DocumentSearch;

  // Rights, the filter dialog, the read and the modal window (freed when it
  // closes). Nothing opens on a refusal or a cancelled filter.
  void Show_DocumentSearch();

  // ---- what the window's commands run
  // Makes the window (when there is none) and reads the lines of the filter values.
  void CreateForm();
  void ReadArticles(bool bWithWaiting = true);
  void ShowDocument();
  void ShowAccountCard();
  void FilterAgain();
  void RemoveFilter();
  bool ExportToExcel();
  bool PrintList(bool bPreview);
  void SearchTextChanged();
  // A click on a column title: sorted by it, ascending or, when so already, descending.
  void TitleClick(int column);
  // A field of the grid's current line, empty without lines.
  QString CurrentField(const QString& field) const;

  // The account card opened last (it belongs to no one and outlives the search).
  TAccountCard* LastAccountCard() const { return m_lastCard; }

  // Writes the filter values' conditions (and the unbalanced-only option) into the query parts.
  static void BuildFilter(TSQL& sql, const TData& data, bool bUnbalancedOnly);
  // The key query of the grid for a sort field: the light source when the
  // field is a line's or voucher's own column.
  static QString KeyQuery(const QString& sortField);
  // The description search (placeholder :search); empty text: none.
  static void CommentSearch(TSQL& sql, const QString& text);

  TDocument* Document() const { return FDocument; }
  TExcelOprations_Thread* Excel() const { return FExcel; }
  TDMMain& dm() const;

 private:
  bool unbalancedOnly();
  TDMMain* m_dm;
  TDocument* FDocument = nullptr;
  TExcelOprations_Thread* FExcel = nullptr;
  QPointer<TAccountCard> m_lastCard;
};
