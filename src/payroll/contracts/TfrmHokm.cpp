/*
 * Builds the contract list window on top of TfrmBaseViewData: the constructor fills the inherited
 * Panel3 with the person's labels, sets the grid's columns and adds the command buttons to the
 * inherited footer. It connects no handlers and loads no data, so the label texts, the rows of
 * ADOQList and the answers to the buttons come from the controller. Once the list is filled,
 * CurrentID tells that controller which contract a command applies to.
 */
#include "contracts/TfrmHokm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

namespace {
QLabel* caption(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  return l;
}
QLabel* value(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  FormStyle::setTextColor(l, QColor(0x00, 0x40, 0x80));
  l->setMinimumWidth(120);
  return l;
}
}  // namespace

TfrmHokm::TfrmHokm(QWidget* parent) : TfrmBaseViewData(parent) {
  setObjectName(QStringLiteral("frmHokm"));
  setWindowTitle(QStringLiteral("احکام حقوقی"));
  pnlHeader->setText(QStringLiteral("احکام حقوقی"));
  PayrollStore::SizeWindow(this, 1100, 620);

  // who and where, above the list
  Panel3->show();
  FormStyle::setBackground(Panel3, QColor(0xF4, 0xF4, 0xF4));
  auto* info = new QHBoxLayout(Panel3);
  info->setContentsMargins(12, 0, 12, 0);
  lblPersonelName = value("lblPersonelName", Panel3);
  lblPersonelCode = value("lblPersonelCode", Panel3);
  lblKargah = value("lblKargah", Panel3);
  info->addWidget(caption(QStringLiteral("نام پرسنل :"), Panel3));
  info->addWidget(lblPersonelName);
  info->addSpacing(30);
  info->addWidget(caption(QStringLiteral("کد پرسنلی :"), Panel3));
  info->addWidget(lblPersonelCode);
  info->addSpacing(30);
  info->addWidget(caption(QStringLiteral("کارگاه :"), Panel3));
  info->addWidget(lblKargah);
  info->addStretch(1);

  // ID is listed with width 0; CurrentID takes the value from the query by field name, so it does
  // not depend on this column.
  DBGridList->SetColumns({{QStringLiteral("ID"), QStringLiteral("ID"), 0, false},
                          {QStringLiteral("Number"), QStringLiteral("شماره"), 90},
                          {QStringLiteral("StartDate"), QStringLiteral("تاریخ شروع"), 120},
                          {QStringLiteral("EndDate"), QStringLiteral("تاریخ پایان"), 120},
                          {QStringLiteral("JobName"), QStringLiteral("سمت"), 200},
                          {QStringLiteral("KhedmatName"), QStringLiteral("محل خدمت"), 200},
                          {QStringLiteral("GharardadName"), QStringLiteral("نوع قرارداد"), 160}});

  // the list cannot be searched; the footer holds the commands
  edSearch->hide();
  popSearch->setEnabled(false);
  popSearch->setVisible(false);
  // Relies on the base form giving Panel1 a QHBoxLayout; a change of that layout must be followed
  // here.
  auto* footer = static_cast<QHBoxLayout*>(Panel1->layout());
  const QFont buttonFont = FormStyle::pixelFont(QStringLiteral("Melody"), 16, true);
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, Panel1);
    b->setObjectName(QLatin1String(name));
    b->setFont(buttonFont);
    b->setMinimumSize(130, 40);
    // Goes in before the footer's last item, which therefore stays last while the buttons keep
    // their order of creation: new, edit, delete, print.
    footer->insertWidget(footer->count() - 1, b);
    return b;
  };
  btnNew = button("btnNew", QStringLiteral("ثبت حکم جدید"));
  btnEdit = button("btnEdit", QStringLiteral("اصلـاح"));
  btnDelete = button("btnDelete", QStringLiteral("حذف"));
  btnPrint = button("btnPrint", QStringLiteral("چاپ قرارداد"));
  popDesign = KeyboardNav::addCommand(this, QStringLiteral("popDesign"), QStringLiteral("طراحی حکم"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_D)}, Qt::WindowShortcut, {});
}

// The grid's record number serves as the row number in ADOQList, so both must describe the same
// open query. A closed query or a negative record gives an empty string, which callers must test
// for before using the ID.
QString TfrmHokm::CurrentID() const {
  const int row = DBGridList->CurrentRecord();
  if (!ADOQList.Active() || row < 0) return {};
  return ADOQList.Value(row, ADOQList.FieldIndex(QStringLiteral("ID"))).toString();
}
