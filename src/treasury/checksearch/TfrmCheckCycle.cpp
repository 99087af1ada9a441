/*
 * Builds the window that shows one check in read-only boxes above a grid of its voucher history.
 * It reshapes the layout of TfrmBaseViewData by hiding two inherited panels and filling Panel2
 * with the title and boxes. It loads no data itself: TCheckSearch::OpenDetails writes the boxes,
 * fills the list and connects the print and design actions.
 */
#include "checksearch/TfrmCheckCycle.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

namespace {
// The object is named after its member, and the text stays selectable because the box is read-only
// and not disabled.
QLineEdit* box(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  return e;
}
}  // namespace

TfrmCheckCycle::TfrmCheckCycle(QWidget* parent) : TfrmBaseViewData(parent) {
  setObjectName(QStringLiteral("frmCheckCycle"));
  setWindowTitle(QStringLiteral("گردش چک"));
  pnlHeader->hide();
  Panel1->hide();
  Panel2->show();
  // setFixedHeight sets minimum and maximum together, so this lifts the upper limit but also makes
  // the minimum huge. The next line has to follow and bring the minimum back to 0, which leaves
  // the height to the layout.
  Panel2->setFixedHeight(QWIDGETSIZE_MAX);
  Panel2->setMinimumHeight(0);
  auto* v = new QVBoxLayout(Panel2);
  v->setContentsMargins(6, 4, 6, 4);
  lblTitle = new QLabel(Panel2);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setAlignment(Qt::AlignCenter);
  lblTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(lblTitle, QColor(0x2D, 0x59, 0x7D));
  FormStyle::setTextColor(lblTitle, Qt::white);
  lblTitle->setFixedHeight(41);
  v->addWidget(lblTitle);
  auto* g = new QGridLayout;
  v->addLayout(g);
  edCoding = box(Panel2, "edCoding");
  edTelephone = box(Panel2, "edTelephone");
  edMobile = box(Panel2, "edMobile");
  edSodor = box(Panel2, "edSodor");
  edSarResid = box(Panel2, "edSarResid");
  edMoney = box(Panel2, "edMoney");
  edNumber = box(Panel2, "edNumber");
  edRow = box(Panel2, "edRow");
  edSayad = box(Panel2, "edSayad");
  edKind = box(Panel2, "edKind");
  edAccountNumber = box(Panel2, "edAccountNumber");
  edBank = box(Panel2, "edBank");
  edAddress = box(Panel2, "edAddress");
  FormControls::Row(g, 0, QStringLiteral(" کد حساب:"), edCoding, 0);
  FormControls::Row(g, 0, QStringLiteral(" شماره تلفن:"), edTelephone, 2);
  FormControls::Row(g, 0, QStringLiteral(" شماره موبایل:"), edMobile, 4);
  FormControls::Row(g, 1, QStringLiteral(" تاریخ صدور:"), edSodor, 0);
  FormControls::Row(g, 1, QStringLiteral("  سررسید:"), edSarResid, 2);
  FormControls::Row(g, 1, QStringLiteral(" مبلغ چک:"), edMoney, 4);
  FormControls::Row(g, 2, QStringLiteral(" شماره چک:"), edNumber, 0);
  FormControls::Row(g, 2, QStringLiteral(" ردیف چک:"), edRow, 2);
  FormControls::Row(g, 2, QStringLiteral(" شماره صیادی:"), edSayad, 4);
  FormControls::Row(g, 3, QStringLiteral(" نوع چک:"), edKind, 0);
  FormControls::Row(g, 3, QStringLiteral(" شماره حساب:"), edAccountNumber, 2);
  FormControls::Row(g, 3, QStringLiteral(" بانک شعبه/شهر:"), edBank, 4);
  FormControls::Row(g, 4, QStringLiteral(" آدرس:"), edAddress, 0);
  // The address is the only field of its row, so it is placed again from column 1 across five
  // columns, up to the end of the third label and field pair above.
  g->addWidget(edAddress, 4, 1, 1, 5);
  FormStyle::setBackground(Panel2, QColor(0xE4, 0xEA, 0xF0));

  // The field names have to match the columns that the history query in OpenDetails selects.
  DBGridList->SetColumns({{QStringLiteral("ROW"), QStringLiteral(" ردیف"), 60},
                          {QStringLiteral("Sanad_Date"), QStringLiteral(" تاریخ سند"), 110},
                          {QStringLiteral("Sanad_Num"), QStringLiteral(" شماره سند"), 90},
                          {QStringLiteral("Action"), QStringLiteral(" شرح عملیات"), 380, true,
                           Qt::AlignRight | Qt::AlignVCenter},
                          {QStringLiteral("Hesab"), QStringLiteral(" حساب"), 420, true, Qt::AlignRight | Qt::AlignVCenter}});
  // The handler is empty because printing needs the dataset and the check's kind, which
  // TCheckSearch holds; it connects to triggered instead. popDesign below works the same way.
  popPrint = KeyboardNav::addCommand(this, QStringLiteral("popPrint"), QStringLiteral("چاپ"),
                                     {QKeySequence(Qt::CTRL | Qt::Key_P)}, Qt::WindowShortcut, [] {});
  popDesign = KeyboardNav::addCommand(this, QStringLiteral("popDesign"), QStringLiteral("طراحی گزارش"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_D)}, Qt::WindowShortcut, [] {});
  // Only popPrint is added to the menu here; popDesign has its shortcut.
  PopupMain->addAction(popPrint);
  auto* print = new QPushButton(QStringLiteral("چاپ"), Panel2);
  print->setObjectName(QStringLiteral("btnPrint"));
  // Buttons in a dialog are auto-default, so without this Enter could start a print.
  print->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(print);
  v->addLayout(row);
  // The button triggers the action and does not print by itself, so button, menu and Ctrl+P share
  // the one connection made in OpenDetails.
  connect(print, &QPushButton::clicked, popPrint, &QAction::trigger);
  resize(1200, 640);
}
