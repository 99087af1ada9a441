#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/Money.h"

class TfrmFormulTolid;
class TfrmTolid_DataEntry;
class TfrmView_MasrafFactor;

// Which purchase price a refresh of the material prices takes.
enum TUpdatePrice { tAVG, tLast };

// Production formulas: for one produced goods item the materials it consumes
// (tbl_FormolTolid). Controller of the formula window, its row dialog and the
// consumption-invoice viewer. The formula's cost price is the suggested price
// of a production invoice row.
class TTolid : public QObject {
  Q_OBJECT
 public:
  explicit TTolid(QObject* parent = nullptr);
  ~TTolid() override;

  QString sSQL_Tolid;   // the product query without its order
  QString sSQL_Masraf;  // the material query without its order
  QPointer<TfrmFormulTolid> frmFormul;
  QPointer<TfrmTolid_DataEntry> frmDTEntery;
  bool bShow_JustMasrafFor_ONEGoods = false;
  QString sMainToidGoodsCode;

  // The formula window, modal; freed when it closes.
  void show_FormolTolid();
  // Builds the window and opens its two lists without showing it.
  void PrepareFormolTolid();

  // SUM(Tedad*Price) of the product's formula; TedadTolid does not enter it.
  static Money Calc_FinalPrice(const QString& sGoodsCode);
  // The cost-price line of the selected product; its text.
  QString CALC_SUM();
  void ADD_Masraf(const QString& sProductCode);
  void EDIT_Masraf();
  void DELETE_Masraf();
  void DELETE_ALLFormula();
  // True when the selected product's formula already uses the material.
  bool Check_MasrafGoods_Exist(const QString& sMasrafCode);
  void CopyFormula();
  void PasteFormula();
  void Update_Price(TUpdatePrice kind, const QString& sProductCode);
  void Seaerch_Tolid();
  void Seaerch_Masraf();
  // The consumption invoice of a production invoice, in its viewer (empty when
  // the production invoice has none).
  void Show_MasrafFactor(const QString& sFactorID);
  // The selected product's formula to a workbook.
  void ExportFormulaToExcel();

  // The product selected in the product grid ("" when none).
  QString SelectedProduct() const;
  // Checks of the row dialog's OK, in the order they are reported; false refuses.
  bool ValidateEntry(TfrmTolid_DataEntry* d);

  // The viewer of the last Show_MasrafFactor, for whoever looks at it.
  QPointer<TfrmView_MasrafFactor> frmMasrafViewer;

 private:
  friend class TfrmFormulTolid;
  QString m_entryProduct;  // the product of the open row dialog
  void openTolid();
  void openMasraf();
  void requeryMasraf(const QString& sLocateMaterial);
  void saveEntry(TfrmTolid_DataEntry* d, bool bNew, const QString& sProduct, qint64 id);
};
