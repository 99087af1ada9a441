#pragma once
#include "forms/TfrmBaseDialog.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDBGrid;
class TEditBox;
class TEditDate2;
class TPayment;
class TTolvaneCoding;
class TTolvanePNLValue;

// The receipt or payment document window: the header, the four line tabs, the
// operation buttons, discount and cost centre, and the summary of totals. It
// holds controls only; every button and menu entry calls its controller.
class TfrmPayment_Detail : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmPayment_Detail(TPayment* controller, QWidget* parent = nullptr);

  QString sPayID = QStringLiteral("0");

  // toolbar
  QPushButton* btnSaveDoc;
  QPushButton* btnEdit;
  QPushButton* btnPrintDoc;
  QPushButton* btnDelete;
  // header
  QFrame* panelHeader;
  QLabel* lbTitle;
  QLabel* lbAccountCustomer;
  TTolvaneCoding* edCustomer;
  QLineEdit* edHesbName;
  QLineEdit* edSanadNUM;
  TEditDate2* edPayDate;
  QLineEdit* edSanadComment;
  // lines
  QTabWidget* TabSheetMain;
  QWidget* TabSheet_Cash;
  QWidget* TabSheet_POS;
  QWidget* TabSheet_Check;
  QWidget* TabSheet_CheckVagozary;
  TDBGrid* DBGrid_Cash;
  TDBGrid* DBGrid_POS;
  TDBGrid* DBGrid_Check;
  TDBGrid* DBGrid_CheckVagozary;
  QLabel* lbWaterCash;
  QLabel* lbWaterPOS;
  QLabel* lbWaterCheck;
  QLabel* lbWaterVagozary;
  // operations
  QFrame* pnlOperation;
  QLabel* lbOperation;
  QPushButton* btnCash;
  QPushButton* btnPOS;
  QPushButton* btnCheck;
  QPushButton* btnVagozary;
  // discount and cost centre
  QFrame* pnlDiscont_Cost;
  QLabel* lbCost;
  TTolvanePNLValue* edCost;
  QLabel* lbDiscont;
  TEditBox* edDiscont_Total;
  // summary (amounts shown with thousands separators, negatives with their sign)
  QLabel* lbMande;
  QLabel* lbSUM_Daryaft;  // "جمع  دریافتی :" / "جمع  پرداختی :"
  QLineEdit* edMandeHesab;
  QLineEdit* edStatus;
  QLineEdit* edSUM_Daryaft;
  QLineEdit* edFinalMande;
  QLineEdit* edSUM_POS;
  QLineEdit* edSUM_Cash;
  QLineEdit* edSUM_Check;
  // menu entries
  QAction* mnuCash;
  QAction* mnuPOS;
  QAction* mnuCheck;
  QAction* mnuVagozary;
  QAction* mnuSave;
  QAction* mnuEditMode;
  QAction* mnuDesign;
  QAction* popEditCash;
  QAction* popDeleteCash;
  QAction* popEditPOS;
  QAction* popDeletePOS;
  QAction* popEditCheck;
  QAction* popDeleteCheck;
  QAction* popDeleteVagozary;

  // The watermarks follow the grids' rows.
  void UpdateWaterMarks();

 protected:
  void FormShow() override;

 private:
  TPayment* m_c;
};
