/*
 * Shows one invoice's rows, its totals and the buyer's codes, with the grid and the totals both
 * fed by ADOQFactor. ShowPattern stores the pattern that ShowTotals later reads to choose its sum
 * fields, so it has to run before the totals are shown. Requery reloads the rows and then
 * refreshes the totals itself. The buyer's panels are coloured from the code strings and the
 * person type held here, not from the label texts, so those must be set before ColorBuyerPanels.
 * Editing of gold and export figures is passed to the controller.
 */
#include "TfrmMovadian_Factor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TMovadian_ListFactors.h"
#include "controls/TDBGrid.h"
#include "core/Money.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/TFormatDelegate.h"

namespace {

// A label drawn like a read-only box. The 8 added to the font height is the 3 pixel padding plus
// the 1 pixel border, at the top and at the bottom.
QLabel* box(QWidget* parent, const char* name, int width) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setMinimumWidth(width);
  l->setAlignment(Qt::AlignCenter);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #808080; padding: 3px; }"));
  // a Persian line is taller than the digits: room for it inside the border and padding
  l->setMinimumHeight(l->fontMetrics().height() + 8);
  return l;
}

// Replaces the label's whole style sheet, so border and padding are repeated from box() to keep
// the size unchanged when the colour switches.
void setPanelColor(QLabel* l, bool ok) {
  l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; border: 1px solid #808080; padding: 3px; }")
                       .arg(ok ? QStringLiteral("white") : TfrmMovadian_Factor::Pink().name()));
}

}  // namespace

// The names must match fields in the constructor's column list, since ShowPattern finds the
// columns to hide by them.
const QStringList& TfrmMovadian_Factor::GoldFields() {
  static const QStringList f = {QStringLiteral("GOLD_Ojrat"), QStringLiteral("GOLD_Amalkary"), QStringLiteral("GOLD_Sod"),
                                QStringLiteral("GOLD_TAXOjrat"), QStringLiteral("GOLD_Sum")};
  return f;
}

const QStringList& TfrmMovadian_Factor::SaderatFields() {
  static const QStringList f = {QStringLiteral("SADERAT_Vazn"),    QStringLiteral("SADERAT_Arz"),
                                QStringLiteral("SADERAT_ArzKind"), QStringLiteral("SADERAT_ArzRate"),
                                QStringLiteral("SADERAT_ArzeshRiali"), QStringLiteral("SADERAT_ArzeshArzi")};
  return f;
}

// Builds the widgets only; running the query, choosing the pattern and filling the buyer's boxes
// are left to the caller. The button handlers keep the controller pointer, so the controller must
// stay alive while the window can be clicked.
TfrmMovadian_Factor::TfrmMovadian_Factor(TMovadian_ListFactors* controller, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMovadian_Factor"));
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* layout = new QVBoxLayout(this);

  auto* buyer = new QHBoxLayout;
  pnlName = box(this, "pnlName", 220);
  pnlPersonType = box(this, "pnlPersonType", 80);
  pnlCodeMeli = box(this, "pnlCodeMeli", 190);
  pnlCodeEco = box(this, "pnlCodeEco", 220);
  pnlCodePosti = box(this, "pnlCodePosti", 180);
  for (QLabel* l : {pnlName, pnlPersonType, pnlCodeMeli, pnlCodeEco, pnlCodePosti}) buyer->addWidget(l);
  buyer->addStretch(1);
  btnMoshtary = new QPushButton(QStringLiteral("اصلاح مشخصات مشتری"), this);
  btnMoshtary->setObjectName(QStringLiteral("btnMoshtary"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the window
  // could then press this one.
  btnMoshtary->setAutoDefault(false);
  buyer->addWidget(btnMoshtary);
  layout->addLayout(buyer);

  DBGridFactor = new TDBGrid(this);
  DBGridFactor->setObjectName(QStringLiteral("DBGridFactor"));
  DBGridFactor->SetDataSet(&ADOQFactor);
  // Columns of both special patterns are created here once; ShowPattern only hides or shows them,
  // so changing the pattern needs no new column list.
  QList<TGridColumn> cols = {
      {QStringLiteral("RowNum"), QStringLiteral("ردیف"), 45},
      {QStringLiteral("GoodsCode"), QStringLiteral("کد کالـا"), 70},
      {QStringLiteral("ShenaseTAX"), QStringLiteral("شناسه کالا/خدمات"), 120},
      {QStringLiteral("GoodsName"), QStringLiteral("نام کالـا / خدمات"), 150, true, Qt::AlignRight | Qt::AlignVCenter},
      {QStringLiteral("Tedad"), QStringLiteral("تعداد"), 60},
      {QStringLiteral("Price"), QStringLiteral("قیمت"), 95},
      {QStringLiteral("TotRow_BeforDis"), QStringLiteral("قبل از تخفیف"), 105},
      {QStringLiteral("GoodsDiscont"), QStringLiteral("تخفیف"), 80},
      {QStringLiteral("TotalRow_AfterDis"), QStringLiteral("بعد از تخفیف"), 105},
      {QStringLiteral("TaxGoods"), QStringLiteral("مالیات"), 85},
      {QStringLiteral("OtherTAX"), QStringLiteral("سایر مالیات"), 85},
      {QStringLiteral("GOLD_Ojrat"), QStringLiteral("اجرت"), 80},
      {QStringLiteral("GOLD_Amalkary"), QStringLiteral("حق العملکاری"), 85},
      {QStringLiteral("GOLD_Sod"), QStringLiteral("سود فروشنده"), 85},
      {QStringLiteral("GOLD_TAXOjrat"), QStringLiteral("مالیات اجرت"), 85},
      {QStringLiteral("GOLD_Sum"), QStringLiteral("جمع اجرت، سود و ..."), 120},
      {QStringLiteral("CALC_TotalRow"), QStringLiteral("مبلغ کل خالص"), 115},
      {QStringLiteral("SADERAT_Vazn"), QStringLiteral("وزن کالا"), 80},
      {QStringLiteral("SADERAT_Arz"), QStringLiteral("میزان ارز"), 80},
      {QStringLiteral("SADERAT_ArzKind"), QStringLiteral("نوع ارز"), 60},
      {QStringLiteral("SADERAT_ArzRate"), QStringLiteral("نرخ ارز"), 90},
      {QStringLiteral("SADERAT_ArzeshRiali"), QStringLiteral("ارزش ریالی"), 110},
      {QStringLiteral("SADERAT_ArzeshArzi"), QStringLiteral("ارزش ارزی"), 90},
  };
  DBGridFactor->SetColumns(cols);
  DBGridFactor->verticalHeader()->hide();
  // The weight, the quantity and the two foreign currency amounts are left out: the export dialog
  // takes that weight and those amounts with decimals, which "#,0" would not show.
  static const QStringList money = {QStringLiteral("Price"),         QStringLiteral("TotRow_BeforDis"),
                                    QStringLiteral("GoodsDiscont"),  QStringLiteral("TotalRow_AfterDis"),
                                    QStringLiteral("TaxGoods"),      QStringLiteral("OtherTAX"),
                                    QStringLiteral("GOLD_Ojrat"),    QStringLiteral("GOLD_Amalkary"),
                                    QStringLiteral("GOLD_Sod"),      QStringLiteral("GOLD_TAXOjrat"),
                                    QStringLiteral("GOLD_Sum"),      QStringLiteral("CALC_TotalRow"),
                                    QStringLiteral("SADERAT_ArzRate"), QStringLiteral("SADERAT_ArzeshRiali")};
  // A Qt view does not take ownership of a delegate, so the grid is passed as parent to have each
  // one deleted with it.
  for (const QString& f : money)
    DBGridFactor->setItemDelegateForColumn(DBGridFactor->Model()->columnOfField(f),
                                           new TFormatDelegate(QStringLiteral("#,0"), DBGridFactor));
  layout->addWidget(DBGridFactor, 1);

  auto* bottom = new QHBoxLayout;
  auto* sums = new QGridLayout;
  edSumAfterDis = box(this, "edSumAfterDis", 150);
  edSumTax = box(this, "edSumTax", 150);
  edSumOtherTax = box(this, "edSumOtherTax", 150);
  edSumKhales = box(this, "edSumKhales", 150);
  FormControls::Row(sums, 0, QStringLiteral("جمع بعد از تخفیف :"), edSumAfterDis, 0);
  FormControls::Row(sums, 0, QStringLiteral("جمع مالیات :"), edSumTax, 2);
  FormControls::Row(sums, 1, QStringLiteral("سایر مالیات :"), edSumOtherTax, 0);
  FormControls::Row(sums, 1, QStringLiteral("خالص فاکتور :"), edSumKhales, 2);
  bottom->addLayout(sums);
  bottom->addStretch(1);
  btnGold = new QPushButton(QStringLiteral("اجرت و حق العمل طلا"), this);
  btnGold->setObjectName(QStringLiteral("btnGold"));
  btnSaderat = new QPushButton(QStringLiteral("مشخصات ارزی هر ردیف"), this);
  btnSaderat->setObjectName(QStringLiteral("btnSaderat"));
  for (QPushButton* b : {btnGold, btnSaderat}) {
    b->setAutoDefault(false);
    b->setMinimumSize(180, 40);
    bottom->addWidget(b);
  }
  layout->addLayout(bottom);

  connect(btnGold, &QPushButton::clicked, this, [controller] { controller->Edit_Gold(); });
  connect(btnSaderat, &QPushButton::clicked, this, [controller] { controller->Edit_Saderat(); });
}

// The row number is taken before the reload and limited to the new last row afterwards: on row 4
// of five rows, a reload returning four goes to row 3. It is a position and not a record, so a
// changed order can land on another row. A negative number means no current row, and nothing is
// moved.
void TfrmMovadian_Factor::Requery() {
  const int row = DBGridFactor->CurrentViewRow();
  ADOQFactor.Requery();
  DBGridFactor->RefreshData(false);
  if (row >= 0) DBGridFactor->GotoViewRow(qMin(row, DBGridFactor->RowCount() - 1));
  // the totals are read with the rows
  ShowTotals();
}

// Reads the sums as fields of the query's current row, so the query must be open first. The other
// tax box uses the same field for every pattern.
void TfrmMovadian_Factor::ShowTotals() {
  const TADOQuery& q = ADOQFactor;
  auto money = [&q](const char* f) {
    return Money::fromVariant(q.FieldByName(QString::fromLatin1(f)).Value()).format(QStringLiteral("#,0"));
  };
  // a gold invoice's net holds its other tax too, which the packet sends apart
  edSumOtherTax->setText(money("Sum_OtherTAX"));
  // Only gold has its own sum fields; the export pattern takes the ordinary ones below.
  if (Olgo == oGold) {
    edSumAfterDis->setText(money("Sum_GOLD_AfterDis"));
    edSumTax->setText(money("SUM_Gold_TAX"));
    edSumKhales->setText(money("Sum_GOLD_Khales"));
  } else {
    edSumAfterDis->setText(money("Sum_AfterDis"));
    edSumTax->setText(money("Sum_TaxGoods"));
    edSumKhales->setText(money("Sum_KHALES"));
  }
}

// With oSaderat the six export columns and btnSaderat appear while the five gold columns and
// btnGold disappear; a pattern that is neither hides both sets. The totals are not refreshed here,
// so a change of pattern needs ShowTotals or Requery afterwards.
void TfrmMovadian_Factor::ShowPattern(Tolgo olgo, TMozo mozo) {
  Olgo = olgo;
  DataSetModel* m = DBGridFactor->Model();
  for (const QString& f : GoldFields()) DBGridFactor->setColumnHidden(m->columnOfField(f), olgo != oGold);
  for (const QString& f : SaderatFields()) DBGridFactor->setColumnHidden(m->columnOfField(f), olgo != oSaderat);
  btnGold->setVisible(olgo == oGold);
  btnSaderat->setVisible(olgo == oSaderat);
  btnMoshtary->setVisible(mozo == mAsli);
}

// Tests the length alone, not whether the characters are digits. A person type other than these
// two gives false for any code, and so does an empty code.
bool TfrmMovadian_Factor::MeliOK(TPersonTYPE t, const QString& code) {
  return (t == pHaghighi && code.length() == 10) || (t == pMosharekat && code.length() == 11);
}

// An 11 character code fits pHoghoghi and pMosharekat but not pHaghighi, which needs 14.
bool TfrmMovadian_Factor::EcoOK(TPersonTYPE t, const QString& code) {
  return (t == pHaghighi && code.length() == 14) || ((t == pHoghoghi || t == pMosharekat) && code.length() == 11);
}

bool TfrmMovadian_Factor::PostiOK(const QString& code) { return code.length() == 10; }

// Empty sShenaseMeli and sCodePosti count as not given and stay white, whereas an empty sCodeMeli
// turns pink. Call it again whenever a code or the person type changes.
void TfrmMovadian_Factor::ColorBuyerPanels() {
  setPanelColor(pnlCodeMeli, MeliOK(myPersonType, sCodeMeli));
  setPanelColor(pnlCodeEco, sShenaseMeli.isEmpty() || EcoOK(myPersonType, sShenaseMeli));
  setPanelColor(pnlCodePosti, sCodePosti.isEmpty() || PostiOK(sCodePosti));
}
