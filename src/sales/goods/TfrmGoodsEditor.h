#pragma once
#include <QString>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"
#include "forms/TfrmBaseSearch.h"

class QComboBox;
class QLabel;
class QPushButton;
class TEditBox;
class TTolvanePNLValue;

// The kind of unit the unit picker is asked for; it only changes its header.
enum TUnitType { tUnit1 = 0, tUnit2 };

// The measuring-unit pop-up over tbl_Units: the caller reads CName and Code of
// the current row when bResult is True.
class TfrmSearchUnits : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchUnits(QWidget* parent = nullptr);
  TUnitType UnitType = tUnit1;

 protected:
  void FormShow() override;
  void edSearchChange() override;
};

// The quick goods editor: one existing tbl_Goods row edited in place. The
// caller creates it, calls ShowGoodsEdit and reads bResult (True when the item
// was saved).
class TfrmGoodsEditor : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmGoodsEditor(QWidget* parent = nullptr);

  QString FGoodsCode;
  TADOQuery ADOQGoods;

  QLabel* pnlHeader;
  TEditBox* edCode;
  TEditBox* edShenaseTAX;
  TEditBox* edCName;
  TEditBox* edTax;
  TEditBox* edOtherTAXMoney;
  TEditBox* edCLatin;
  TEditBox* edPhysicalAddress;
  TEditBox* edFaniNum;
  TEditBox* edTakhfif_Forosh;
  TEditBox* edTakhfif_Kharid;
  TEditBox* edBarCode;
  TEditBox* edPorsant_Darsad;
  TEditBox* edVazn;
  QComboBox* cmboUnitFormulVar;  // "ثابت" / "متغیر"
  TEditBox* edUnitFormul;
  TTolvanePNLValue* pnlUnit2;
  TTolvanePNLValue* pnlUnit1;
  TEditBox* edOrderPoint_Min;
  TEditBox* edOrderPoint_Max;
  TEditBox* edPrice[5];
  QPushButton* tglIsActive;  // checked: "غیر فعال"

  // Asks the edit right of the goods list first: without it nothing opens.
  // Then shows the dialog modally on the item.
  void ShowGoodsEdit(const QString& AGoodsCode);

  // The switch's state and look.
  void SetDeactivated(bool deactivated);
  bool Deactivated() const;
  // Opens the unit picker for a unit box.
  void SearchUnit(TTolvanePNLValue* pnl, TUnitType type);

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  bool validate();
  bool save();
};
