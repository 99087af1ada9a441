/*
 * Shows the rows of one invoice in a grid under a heading with its number. The constructor builds
 * the window and binds the grid to a query that has no rows yet. Open then fills the query,
 * refreshes the grid and writes the heading, in that order, because the heading is read from the
 * rows.
 */
#include "tolid/TfrmView_MasrafFactor.h"

#include <QLabel>
#include <QVBoxLayout>

#include "common/LedgerDb.h"
#include "controls/TDBGrid.h"
#include "forms/KeyboardNav.h"

TfrmView_MasrafFactor::TfrmView_MasrafFactor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmView_MasrafFactor"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("فاکتور مصرف"));
  auto* root = new QVBoxLayout(this);
  pnlHeader = new QLabel(QStringLiteral("فاکتور مصرف  شماره  "), this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  QFont f = pnlHeader->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  pnlHeader->setFont(f);
  root->addWidget(pnlHeader);
  DBGridMasraf = new TDBGrid(this);
  DBGridMasraf->SetColumns({{QStringLiteral("GoodsCode"), QStringLiteral("کد کالـا / خدمات"), 120},
                            {QStringLiteral("GoodsName"), QStringLiteral("نام کالـا / خدمات"), 300},
                            {QStringLiteral("Tedad"), QStringLiteral("تعداد"), 90},
                            {QStringLiteral("UnitName"), QStringLiteral("واحد"), 90},
                            {QStringLiteral("GoodsComment"), QStringLiteral("شرح"), 200},
                            {QStringLiteral("StoreCode"), QStringLiteral("انبار"), 70},
                            {QStringLiteral("CostCode"), QStringLiteral("مرکز هزینه"), 90}});
  DBGridMasraf->SetRowColors(QColor(0xFF, 0xFF, 0xFF), QColor(0xEE, 0xF3, 0xFA));
  DBGridMasraf->SetDataSet(&ADOQMasraf);
  root->addWidget(DBGridMasraf, 1);
  // Escape works from any control of the window, the grid included.
  KeyboardNav::addCommand(this, QStringLiteral("popClose"), QStringLiteral("خروج"), {Qt::Key_Escape},
                          Qt::WindowShortcut, [this] { reject(); });
  resize(1000, 520);
}

void TfrmView_MasrafFactor::Open(const QString& sMasrafFactorID) {
  // a production invoice without consumption shows an empty list
  const qint64 id = sMasrafFactorID.trimmed().toLongLong();
  // The id is compared with FactorID as it stands; finding the consumption invoice that belongs to
  // a production invoice is up to the caller. Blank or non-numeric text has become 0 by now and
  // the query still runs.
  LedgerDb::Fill(ADOQMasraf, QStringLiteral("SELECT * FROM VW_Factor WHERE FactorID = :id ORDER BY ID"), {{"id", id}});
  // The grid was bound before the rows were loaded, so it is refreshed after the fill.
  DBGridMasraf->RefreshData();
  // The number comes from a row of the result, so the empty test has to come first. With no rows
  // the heading ends without a number, which also clears the one from an earlier call.
  pnlHeader->setText(QStringLiteral("فاکتور مصرف  شماره  ") +
                     (ADOQMasraf.IsEmpty() ? QString() : ADOQMasraf.FieldByName(QStringLiteral("Factor_Num")).AsString()));
}
