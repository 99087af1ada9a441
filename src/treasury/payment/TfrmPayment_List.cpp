/*
 * Lays out the list window on top of the base view: a header row in Panel2, a button row in Panel3
 * and the columns of the inherited grid. The window loads no data and connects none of its
 * buttons; the code that opens it must fill the boxes and attach the clicks. The one action made
 * here, Return on the grid, works by clicking btnViewDoc, so key and button share whatever is
 * attached to that button.
 */
#include "payment/TfrmPayment_List.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TFormatDelegate.h"

namespace {
// A display box that only code can fill: it refuses typing and is left out of the Tab order, so
// the keyboard stays with the grid.
QLineEdit* readOnly(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}
// Without focus and auto-default, a click leaves the grid focused and Enter is not taken by a
// button, which the Return command on the list depends on.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setMinimumHeight(36);
  return b;
}
}  // namespace

TfrmPayment_List::TfrmPayment_List(QWidget* parent) : TfrmBaseViewData(parent) {
  setObjectName(QStringLiteral("TfrmPayment_List"));
  // its own header row carries the caption: the base band would only show its
  // placeholder
  pnlHeader->hide();
  Panel2->show();
  Panel3->show();
  // The rows are 48 pixels high: a button needs at least 36 and the layout margins add 2 above and
  // 2 below, 40 in all. Raising the button height beyond 44 would no longer fit.
  Panel2->setFixedHeight(48);
  Panel3->setFixedHeight(48);
  // the header row: caption, the filter's dates, print
  auto* hl = new QHBoxLayout(Panel2);
  hl->setContentsMargins(4, 2, 4, 2);
  lbHeaderCaption = new QLabel(Panel2);
  lbHeaderCaption->setObjectName(QStringLiteral("lbHeaderCaption"));
  lbHeaderCaption->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 20, true));
  edSDate = readOnly(Panel2, "edSDate");
  edEDate = readOnly(Panel2, "edEDate");
  SpeedButton1 = button(Panel2, "SpeedButton1", QStringLiteral("چاپ رسید"));
  // Only the caption stretches, so the dates and the print button keep together at the far end of
  // the row.
  hl->addWidget(lbHeaderCaption, 1);
  hl->addWidget(new QLabel(QStringLiteral("   از تاریخ : "), Panel2));
  hl->addWidget(edSDate);
  hl->addWidget(new QLabel(QStringLiteral("   تا تاریخ : "), Panel2));
  hl->addWidget(edEDate);
  hl->addWidget(SpeedButton1);

  auto* bl = new QHBoxLayout(Panel3);
  bl->setContentsMargins(4, 2, 4, 2);
  // The account box sits in a panel of its own, so that the panel can be hidden or shown as one
  // piece without touching the buttons beside it.
  pnlHesab = new QWidget(Panel3);
  pnlHesab->setObjectName(QStringLiteral("pnlHesab"));
  auto* pl = new QHBoxLayout(pnlHesab);
  pl->setContentsMargins(0, 0, 0, 0);
  edHesab = readOnly(pnlHesab, "edHesab");
  edHesab->setMinimumWidth(360);
  pl->addWidget(edHesab);
  btnViewDoc = button(Panel3, "btnViewDoc", QStringLiteral("نمایش و اصلـاح رسید"));
  btnDocument = button(Panel3, "btnDocument", QStringLiteral("نمایش سند حسابداری"));
  btnFactor = button(Panel3, "btnFactor", QStringLiteral("نمایش فاکتور"));
  bl->addWidget(pnlHesab);
  bl->addStretch(1);
  bl->addWidget(btnViewDoc);
  bl->addWidget(btnDocument);
  bl->addWidget(btnFactor);
  edSearch->hide();

  // PayKind has no caption and no width: the column is there for the row's value, not for reading.
  // The names must match the fields of the dataset given to the grid.
  DBGridList->SetColumns({{QStringLiteral("PayKind"), QString(), 0, false},
                          {QStringLiteral("PayID"), QStringLiteral("شماره"), 70},
                          {QStringLiteral("PayDate"), QStringLiteral("تاریخ رسید"), 100},
                          {QStringLiteral("SanadNum"), QStringLiteral("شماره سند"), 80},
                          {QStringLiteral("Customer"), QStringLiteral("دریافت از"), 260},
                          {QStringLiteral("Factor_View"), QStringLiteral("فاکتور"), 160},
                          {QStringLiteral("SumPOS"), QStringLiteral("جمع کارت خوان"), 130},
                          {QStringLiteral("SumCash"), QStringLiteral("جمع نقدی"), 130},
                          {QStringLiteral("SumCheck"), QStringLiteral("جمع چک ها"), 130},
                          {QStringLiteral("CostName"), QStringLiteral("مرکز هزینه"), 120},
                          {QStringLiteral("SanadComment"), QStringLiteral("شرح سند"), 220},
                          {QStringLiteral("UserREG"), QStringLiteral("صادر کننده"), 90},
                          {QStringLiteral("DateTime_REG"), QStringLiteral("تاریخ صدور"), 90},
                          {QStringLiteral("Time_REG"), QStringLiteral("زمان ثبت"), 70},
                          {QStringLiteral("UserEdit"), QStringLiteral("اصلـاح کننده"), 90},
                          {QStringLiteral("DateTime_Edit"), QStringLiteral("تاریخ اصلـاح"), 90},
                          {QStringLiteral("Time_EDIT"), QStringLiteral("زمان اصلاح"), 70}});
  for (const char* f : {"SumPOS", "SumCash", "SumCheck"}) {
    // The position is looked up by name, so columns may be moved in the list above without
    // changing this loop. A field that is not among them is skipped.
    const int c = DBGridList->Model()->columnOfField(QString::fromLatin1(f));
    if (c >= 0) DBGridList->setItemDelegateForColumn(c, new TFormatDelegate(QStringLiteral("#,0"), DBGridList));
  }
  // The key works only while the focus is in the grid or one of its children. click() does nothing
  // on a disabled button, so disabling btnViewDoc also turns off Return.
  popEditResid = KeyboardNav::addCommand(DBGridList, QStringLiteral("popEditResid"), QStringLiteral("اصلاح رسید"),
                                         {QKeySequence(Qt::Key_Return)}, Qt::WidgetWithChildrenShortcut,
                                         [this] { btnViewDoc->click(); });
  // The maximized flag is added to the present state, so other window flags are kept.
  setWindowState(windowState() | Qt::WindowMaximized);
  resize(1600, 900);
}
