#pragma once
#include <QDialog>
#include <QString>

#include "MovadianType.h"
#include "db/TADOQuery.h"

class QLabel;
class QPushButton;
class TDBGrid;
class TMovadian_ListFactors;

// The rows of one listed invoice as they go to the tax authority, with the
// invoice totals, the buyer's tax data and the gold and export editors.
class TfrmMovadian_Factor : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadian_Factor(TMovadian_ListFactors* controller, QWidget* parent = nullptr);

  QString sCodeMeli, sShenaseMeli, sCodePosti;
  TPersonTYPE myPersonType = pHaghighi;
  Tolgo Olgo = oForosh;
  qint64 FactorID = 0;
  qint64 MovadianID = 0;  // the listed record the window was opened from

  TADOQuery ADOQFactor;
  TDBGrid* DBGridFactor;
  QLabel* edSumAfterDis;
  QLabel* edSumTax;
  QLabel* edSumOtherTax;
  QLabel* edSumKhales;
  QLabel* pnlName;
  QLabel* pnlPersonType;
  QLabel* pnlCodeMeli;
  QLabel* pnlCodeEco;
  QLabel* pnlCodePosti;
  QPushButton* btnGold;
  QPushButton* btnSaderat;
  QPushButton* btnMoshtary;

  // The columns of the gold and of the export pattern.
  static const QStringList& GoldFields();
  static const QStringList& SaderatFields();
  // Reads the rows again and returns to the row number; the totals follow.
  void Requery();
  // The invoice's totals in their boxes: the gold ones for the gold pattern.
  void ShowTotals();
  // Shows the columns and buttons of the pattern and the subject.
  void ShowPattern(Tolgo olgo, TMozo mozo);
  // Colours the buyer's panels by the lengths his person type requires.
  void ColorBuyerPanels();
  // The colour of a buyer panel whose text does not fit the person type.
  static QColor Pink() { return QColor(0xFF, 0x93, 0x93); }
  static bool MeliOK(TPersonTYPE t, const QString& code);
  static bool EcoOK(TPersonTYPE t, const QString& code);
  static bool PostiOK(const QString& code);
};
