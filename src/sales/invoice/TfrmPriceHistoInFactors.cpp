/*
 * Builds a read-only dialog about one goods item, and does all of its work in the constructor. The
 * widgets are laid out first, then four queries run once through the invoice's data module: two
 * lists for the grids and two single-row price lookups for the footer boxes. The invoice's form
 * supplies the party's name and its four account codes, which narrow the sale list only. Both
 * grids are given the address of a member query, so those queries belong to the dialog, while the
 * footer shares one local query. Nothing is read again after opening.
 */
#include "invoice/TfrmPriceHistoInFactors.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "controls/TTolvaneCoding.h"
#include "core/Money.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "forms/TFormatDelegate.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"

TfrmPriceHistoInFactors::TfrmPriceHistoInFactors(TFactors* factor, const QString& goods, QWidget* parent)
    : QDialog(parent) {
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("تاریخچه قیمت ها"));
  auto* root = new QVBoxLayout(this);
  // The invoice may have no form. The header then ends without a party name, and the account codes
  // below stay "0".
  TfrmFactor_Detail* f = factor->frmFactor;
  pnlHeader = new QLabel(QStringLiteral("آخرین قیمت های فروش به ") + (f ? f->edHesabName->text() : QString()), this);
  pnlHeader->setAlignment(Qt::AlignCenter);
  root->addWidget(pnlHeader);
  PageControl = new QTabWidget(this);
  DBGridSale = new TDBGrid(PageControl);
  DBGridBuy = new TDBGrid(PageControl);
  PageControl->addTab(DBGridSale, QStringLiteral("فروش"));
  PageControl->addTab(DBGridBuy, QStringLiteral("خرید"));
  root->addWidget(PageControl, 1);
  const QList<TGridColumn> cols = {{"Factor_Num", QStringLiteral("فاکتور"), 70},
                                   {"Factor_Date", QStringLiteral("تاریخ"), 90},
                                   {"TedadFari", QStringLiteral("فرعی"), 60},
                                   {"Tedad", QStringLiteral("تعداد"), 60},
                                   {"Price", QStringLiteral("قیمت"), 110},
                                   {"RowPercentDiscont", QStringLiteral("%"), 45},
                                   {"GoodsDiscont", QStringLiteral("تخفیف"), 90},
                                   {"TaxGoods", QStringLiteral("مالیات"), 90},
                                   {"GoodsComment", QStringLiteral("شرح"), 160}};
  DBGridSale->SetColumns(cols);
  // Purchases are listed from whichever seller they came, so their grid needs one more column to
  // name the seller. The sale grid concerns the single party named in the header.
  QList<TGridColumn> buyCols = cols;
  buyCols.append({"HesabName", QStringLiteral("فروشنده"), 160});
  DBGridBuy->SetColumns(buyCols);
  // amounts as the invoice shows them, in whole Rials (quantities show as
  // every grid shows numbers)
  auto* amount = new TFormatDelegate(QStringLiteral("#,##0"), this);
  auto* percent = new TFormatDelegate(QStringLiteral("0.##"), this);
  // The delegates are set by column position, which is looked up by field name, so SetColumns has
  // to run first. Inside the inner loop f is a field name and hides the form pointer of the same
  // name.
  for (TDBGrid* g : {DBGridSale, DBGridBuy}) {
    for (const char* f : {"Price", "GoodsDiscont", "TaxGoods"})
      g->setItemDelegateForColumn(g->Model()->columnOfField(f), amount);
    g->setItemDelegateForColumn(g->Model()->columnOfField("RowPercentDiscont"), percent);
  }

  auto* foot = new QGridLayout;
  auto box = [this] {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    return e;
  };
  edAvgBuy = box();
  edLastBuy = box();
  edLastBuyDate = box();
  edMaxBuy = box();
  edMaxBuy->setText(QStringLiteral("0"));
  foot->addWidget(new QLabel(QStringLiteral("میانگین قیمت خرید:"), this), 0, 0);
  foot->addWidget(edAvgBuy, 0, 1);
  foot->addWidget(new QLabel(QStringLiteral("آخرین قیمت خرید:"), this), 0, 2);
  foot->addWidget(edLastBuy, 0, 3);
  foot->addWidget(new QLabel(QStringLiteral("تاریخ آخرین خرید:"), this), 0, 4);
  foot->addWidget(edLastBuyDate, 0, 5);
  foot->addWidget(new QLabel(QStringLiteral("بالاترین قیمت خرید:"), this), 0, 6);
  foot->addWidget(edMaxBuy, 0, 7);
  root->addLayout(foot);
  resize(1000, 480);

  TDMMain& dm = factor->dm();
  // Both list queries share this column list. Each field shown by the grids must be in it, apart
  // from HesabName, which the purchase query adds for itself.
  const QString columns = QStringLiteral(
      "ID, Factor_Num, Factor_Date, TedadFari, Tedad, Price, RowPercentDiscont, GoodsDiscont, TaxGoods, GoodsComment");
  SqlParams party{{"g", goods}};
  // Zero stands for an account level that is not set. The texts become integers when bound, and
  // toLongLong turns a text that is not a number into 0 as well.
  QString k = "0", m = "0", t1 = "0", t2 = "0";
  if (f) k = f->edHesabCoding->KolCode(), m = f->edHesabCoding->MoeenCode(), t1 = f->edHesabCoding->Taf1Code(),
         t2 = f->edHesabCoding->Taf2Code();
  party.add("k", k.toLongLong()).add("m", m.toLongLong()).add("t1", t1.toLongLong()).add("t2", t2.toLongLong());
  // All four account levels must match, so a party whose last level is 0 does not pick up sales of
  // accounts that have a code there. Of two invoices on the same date the one with the higher ID
  // comes first, and the list stops at ten rows.
  dm.MainADOFun.FillADOQuery(ADOQSale,
                             QStringLiteral("SELECT ") + columns +
                                 QStringLiteral(" FROM VW_Factor WHERE FactorKind = 1 AND GoodsCode = :g AND Hesab_K = :k "
                                                "AND Hesab_M = :m AND Hesab_T1 = :t1 AND Hesab_T2 = :t2 "
                                                "ORDER BY Factor_Date DESC, ID DESC LIMIT 10"),
                             dm.MainADOConnection, party);
  // The same ten-row rule with FactorKind 2 and no account condition, so only the goods code is
  // bound.
  dm.MainADOFun.FillADOQuery(ADOQBuy,
                             QStringLiteral("SELECT ") + columns +
                                 QStringLiteral(", HesabName FROM VW_Factor WHERE FactorKind = 2 AND GoodsCode = :g "
                                                "ORDER BY Factor_Date DESC, ID DESC LIMIT 10"),
                             dm.MainADOConnection, {{"g", goods}});
  DBGridSale->SetDataSet(&ADOQSale);
  DBGridBuy->SetDataSet(&ADOQBuy);
  TADOQuery q;
  // The average is asked for the current financial year, the last price below with 0 in the year's
  // place. The second fill reuses q, so the average has to be put in its box before it.
  dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT AVGPrice_Advari FROM FUN_SAL_GoodsPrice(:y::bigint, '', '') "
                                               "WHERE GoodsCode = :g"),
                             dm.MainADOConnection, {{"y", dm.sFinancialYear_Code}, {"g", goods}});
  if (!q.IsEmpty()) edAvgBuy->setText(Money::fromVariant(q.FieldByName("AVGPrice_Advari").Value()).format("#,0"));
  dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT LastPrice, LastPriceDate FROM FUN_SAL_GoodsPrice(0, '', '') "
                                               "WHERE GoodsCode = :g"),
                             dm.MainADOConnection, {{"g", goods}});
  // When the function has no row for the item, both boxes stay empty instead of showing a zero
  // price.
  if (!q.IsEmpty()) {
    edLastBuy->setText(Money::fromVariant(q.FieldByName("LastPrice").Value()).format("#,0"));
    edLastBuyDate->setText(q.FieldByName("LastPriceDate").AsString());
  }
}
