/*
 * Lists an item's five stored prices in the grid of the search base class and keeps the picked one
 * as text in sPrice. The query runs when the form shows, and popSelectClick takes the current row.
 */
#include "invoice/TfrmSearchPrice.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "core/Money.h"

TfrmSearchPrice::TfrmSearchPrice(const QString& goods, QWidget* parent) : TfrmBaseSearch(parent), sGoodsCode(goods) {
  pnlHeader->setText(QStringLiteral("قیمت های پنج گانه"));
  DBGridSearch->SetColumns({{QStringLiteral("Price"), QStringLiteral("قیمت های فروش"), 200}});
  pnlFooter->hide();
}

void TfrmSearchPrice::FormShow() {
  TfrmBaseSearch::FormShow();
  // UNION ALL keeps equal prices apart: an item with the same value in two columns still gives
  // five rows.
  OpenList(QStringLiteral("SELECT Price_1 AS Price FROM tbl_Goods WHERE Code = :c UNION ALL "
                          "SELECT Price_2 FROM tbl_Goods WHERE Code = :c UNION ALL "
                          "SELECT Price_3 FROM tbl_Goods WHERE Code = :c UNION ALL "
                          "SELECT Price_4 FROM tbl_Goods WHERE Code = :c UNION ALL "
                          "SELECT Price_5 FROM tbl_Goods WHERE Code = :c"),
           {{"c", sGoodsCode}});
  DBGridSearch->setFocus();
}

void TfrmSearchPrice::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  // With no open list or no row, sPrice becomes an empty string, which callers can tell from a
  // price of zero.
  sPrice = ADOQList.Active() && !ADOQList.IsEmpty()
               ? Money::fromVariant(ADOQList.FieldByName(QStringLiteral("Price")).Value()).toString()
               : QString();
}
