#pragma once
#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TCheckReport;
class TEditBox;
class THeaderBoxPanel;
class TPagedListModel;

// The check list window: title, the filter's ranges, the checks in a grid read
// a screenful at a time, the details panel, the search box and the sums. Every
// command calls back the controller.
class TfrmCheckList : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCheckList(TCheckReport* controller, QWidget* parent = nullptr);

  QWidget* pnlToolbar;
  QLabel* lblTitle;
  THeaderBoxPanel* pnlRanges;
  QPushButton* btnFilter;
  QPushButton* btnRemoveFilter;
  QPushButton* btnPrint;
  QPushButton* btnExcel;
  QTableView* DBGridList;
  TPagedListModel* Model;
  QLabel* lblShowDetails;
  QWidget* pnlDetails;
  QLineEdit* edBank;
  QLineEdit* edHistory;
  QLabel* lblActionDate;
  QLineEdit* edActionDate;
  QLineEdit* edComment;
  QLabel* lblActHesab;
  QLineEdit* edActHesab;
  QWidget* pnlFooter;
  TEditBox* edSearch;
  QLabel* edSumTotal;
  QWidget* pnlTik;
  QLabel* edSumChecked;
  QLabel* edCountTik;
  QMenu* PopupMain;
  QMenu* PopupExit;
  QAction* popTik;
  QAction* popActive;
  QAction* popSayad;
  QAction* popFilter;
  QAction* popRemoveFilter;
  QAction* popPrintAll;
  QAction* popPrintTik;
  QAction* popExcel;
  QAction* popRasAll;
  QAction* popRasTik;
  QAction* popDesign;
  QAction* popExit;

  int CurrentRow() const;
  void GotoRow(int row);
  void SetAccountColumnTitle(const QString& title);
  void SetStatusColumnVisible(bool visible);
  void ShowRanges(const QString& sDate, const QString& eDate, const QString& sRow, const QString& eRow);
  // The voucher's list: grid only, with the exit entry.
  void SetDocumentMode();
  void ToggleDetails();
  void FillDetails();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TCheckReport* m_controller;
  bool m_documentMode = false;
};
