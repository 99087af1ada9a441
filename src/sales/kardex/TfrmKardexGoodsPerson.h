#pragma once
#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class TEditBox;
class THeaderBoxPanel;
class TKardexGoodsPerson;
class TPagedListModel;

// The stock card window (goods or party card): header boxes, the rows read a
// page at a time, a details strip, the search box with the net stock and the
// in and out sums. Every command calls back the controller.
class TfrmKardexGoodsPerson : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmKardexGoodsPerson(TKardexGoodsPerson* controller, QWidget* parent = nullptr);

  QLabel* pnlHeader;
  THeaderBoxPanel* pnlFlowHeader;
  QPushButton* btnFilter;
  QPushButton* btnRemoveFilter;
  QPushButton* btnPrint;
  QPushButton* btnExcel;
  QTableView* GridList;
  TPagedListModel* Model;
  QLabel* lblShowDetails;  // "مشاهده جزئیات": shows or hides the strip
  QWidget* pnlDetails;
  QLineEdit* edGoodsComment;
  QLineEdit* edFactorComment;
  QLabel* lblSearch;
  TEditBox* edSearch;
  QWidget* pnlNetStock;
  QLineEdit* edNetStock;
  QLineEdit* edSumIn;
  QLineEdit* edSumOut;
  QStatusBar* StatusBar1;
  QMenu* PopupMain;
  QAction* popShowFactor;
  QAction* popTik;
  QAction* popPrint;
  QAction* popDesign;
  QAction* popExcel;
  QAction* popFilter;
  QAction* popRemoveFilter;
  QAction* popSearch;
  QAction* popExit;

  int CurrentRow() const;
  void GotoRow(int row);
  // Shows or hides a column by its field.
  void SetFieldVisible(const QString& field, bool visible);
  bool IsFieldVisible(const QString& field) const;
  int FieldWidth(const QString& field) const;
  void ShowDetailsOfCurrentRow();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TKardexGoodsPerson* m_controller;
};
