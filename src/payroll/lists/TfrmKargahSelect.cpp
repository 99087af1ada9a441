/*
 * Shows the workshops in a modal dialog and hands back the code and name of the one under the
 * grid's cursor. PickKargah asks AnyKargah first and then runs a local picker; FormShow fills
 * ADOQlist, which the grid displays, and CurrentKargah reads the row from that same query once
 * exec has returned. The result of exec is not looked at, so the cursor alone decides the answer.
 */
#include "lists/TfrmKargahSelect.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "db/TADO.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

TfrmKargahSelect::TfrmKargahSelect(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmKargahSelect"));
  setWindowTitle(QStringLiteral("انتخاب کارگاه"));
  auto* header = new QLabel(QStringLiteral("انتخاب کارگاه"), pnlMain);
  header->setObjectName(QStringLiteral("pnlHeader"));
  header->setFixedHeight(41);
  header->setAlignment(Qt::AlignCenter);
  header->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(header, QColor(0x2C, 0x6E, 0x9D));
  FormStyle::setTextColor(header, QColor(Qt::white));
  DBGridList = new TDBGrid(pnlMain);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  DBGridList->SetDataSet(&ADOQlist);
  DBGridList->SetRowColors(QColor(0xEF, 0xEF, 0xDE), QColor(0xFF, 0xFB, 0xF0));
  DBGridList->SetSelectedColors(QColor(0x2C, 0x9D, 0xF8), QColor(Qt::white));
  // "C" is the count computed by the query in FormShow, so the alias there and the column name
  // here have to change together.
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد کارگاه"), 90},
                          {QStringLiteral("KargahName"), QStringLiteral("نام کارگاه"), 220},
                          {QStringLiteral("C"), QStringLiteral("تعداد پرسنل"), 100},
                          {QStringLiteral("RadifPeyman"), QStringLiteral("ردیف پیمان"), 110},
                          {QStringLiteral("Address"), QStringLiteral("آدرس"), 260}});
  Body()->addWidget(header);
  Body()->addWidget(DBGridList, 1);
  btnOK->setText(QStringLiteral("انتخاب (F2)"));
  btnCancel->hide();
  // Enter and a double click choose the workshop under the cursor, as in every picker
  KeyboardNav::addCommand(DBGridList, QStringLiteral("popSelect"), QStringLiteral("انتخاب"),
                          {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut, [this] { btnOK->click(); });
  connect(DBGridList, &QAbstractItemView::doubleClicked, this, [this] { btnOK->click(); });
  resize(860, 480);
}

void TfrmKargahSelect::FormShow() {
  TfrmBaseDialog::FormShow();
  // Persons are counted per workshop in the subquery. A workshop without persons has no row there,
  // so the LEFT JOIN keeps it in the list and COALESCE turns its missing count into 0.
  TADO().FillADOQuery(ADOQlist,
                      QStringLiteral("SELECT K.*, COALESCE(P.C, 0) AS C FROM tbl_WKargah AS K "
                                     "LEFT JOIN (SELECT KargahCode, COUNT(ID) AS C FROM tbl_WPersonel "
                                     "GROUP BY KargahCode) AS P ON P.KargahCode = K.Code ORDER BY K.Code"),
                      PayrollStore::Connection());
  DBGridList->RefreshData();
  DBGridList->setFocus();
}

// Writes sCode and sName only when it answers true; with no open query or no current row the
// caller's strings stay as they were.
bool TfrmKargahSelect::CurrentKargah(QString& sCode, QString& sName) const {
  const int row = DBGridList->CurrentRecord();
  if (!ADOQlist.Active() || row < 0) return false;
  sCode = ADOQlist.Value(row, ADOQlist.FieldIndex(QStringLiteral("Code"))).toString();
  sName = ADOQlist.Value(row, ADOQlist.FieldIndex(QStringLiteral("KargahName"))).toString();
  return true;
}

// LIMIT 1 is enough here, since only the presence of a row matters.
bool TfrmKargahSelect::AnyKargah(TADOConnection& conn) {
  TADOQuery q;
  TADO().FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_WKargah LIMIT 1"), conn);
  return !q.IsEmpty();
}

bool TfrmKargahSelect::PickKargah(QString& sCode, QString& sName) {
  if (!AnyKargah(PayrollStore::Connection())) return false;
  TfrmKargahSelect picker;
  picker.exec();
  return picker.CurrentKargah(sCode, sName);
}
