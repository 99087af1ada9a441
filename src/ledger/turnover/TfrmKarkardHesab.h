#pragma once
#include <QDialog>

#include "db/TADOQuery.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TKarkardHesab;

// The account activity window: buttons, the four check panels, the account,
// balance, credit and contact boxes, all read-only.
class TfrmKarkardHesab : public QDialog {
  Q_OBJECT
 public:
  TfrmKarkardHesab(TKarkardHesab* controller, QWidget* parent = nullptr);

  TADOQuery ADOQList;

  QLabel* pnlHeader;
  QPushButton* btnAccountCard;
  QPushButton* btnKardex;
  QPushButton* btnRizGardesh;
  QPushButton* btnPrint;
  QPushButton* btnCheckList;
  QLineEdit* edChkDaryaftani_Co;
  QLineEdit* edChkDaryaftani_Pr;
  QLineEdit* edChkVosolNashode_Co;
  QLineEdit* edChkVosolNashode_Pr;
  QLineEdit* edChkVagozarShode_Co;
  QLineEdit* edChkVagozarShode_Pr;
  QLineEdit* edChkBargashtani_Co;
  QLineEdit* edChkBargashtani_Pr;
  QLineEdit* edHesabName;
  QLineEdit* edHesabCode;
  QLineEdit* edMandeType;
  QLineEdit* edMondeh;
  QLineEdit* edCredit;
  QLineEdit* edProfit;
  QLineEdit* edMondeCredit;
  QLineEdit* edMobile;
  QLineEdit* edTelephone;
  QLineEdit* edAddress;

  QAction* popRizGardesh;
  QAction* popAccountCard;
  QAction* popKardex;     // Shift+F4, with the button "کاردکس شخص"
  QAction* popCheckList;  // Shift+F5, with the button "لیست چکها"
  QAction* popFilter;
  QAction* popPrint;
  QAction* popDesign;
  QAction* popExit;

  // Paints a box's background and text.
  static void Paint(QLineEdit* e, const QColor& background, const QColor& text);

 private:
  TKarkardHesab* m_c;
};
