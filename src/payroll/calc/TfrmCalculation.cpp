/*
 * Builds the window in which a workshop's month is chosen and its persons' pay is listed. The
 * constructor takes over the panels, grid and menu of the base form, hides the search parts and
 * fills two panels with a tool bar and a row of inputs and commands. No click is connected here:
 * the controls are public, so the owner connects them, reads Year() and Month(), and fills
 * ADOQList. FormatColumns() comes after that filling, because it takes the first column from the
 * dataset's field names.
 */
#include "calc/TfrmCalculation.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TFormatDelegate.h"
#include "monthdata/TfrmMonthlyData.h"

TfrmCalculation::TfrmCalculation(QWidget* parent) : TfrmBaseViewData(parent) {
  setObjectName(QStringLiteral("frmCalculation"));
  setWindowTitle(QStringLiteral("محاسبه حقوق"));
  PayrollStore::SizeWindow(this, 1300, 720);
  pnlHeader->hide();
  Panel1->hide();  // no search
  // Disabled as well as hidden, so that its shortcut does nothing either.
  popSearch->setEnabled(false);
  popSearch->setVisible(false);

  // the tool buttons (none of them acts yet: shown disabled)
  Panel2->show();
  Panel2->setFixedHeight(46);
  FormStyle::setBackground(Panel2, QColor(0xE6, 0xE6, 0xE6));
  auto* bar = new QHBoxLayout(Panel2);
  bar->setContentsMargins(6, 2, 6, 2);
  ToolBar = new QToolBar(Panel2);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolBar->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  btnPreview = ToolBar->addAction(QStringLiteral("پیش نمایش لیست کارکرد"));
  btnPreview->setObjectName(QStringLiteral("btnPreview"));
  btnImport = ToolBar->addAction(QStringLiteral("انتقال کارکرد از اکسل"));
  btnImport->setObjectName(QStringLiteral("btnImport"));
  btnPreview->setEnabled(false);
  btnImport->setEnabled(false);
  bar->addWidget(ToolBar, 1);

  // the workshop, the month and the commands
  Panel3->show();
  Panel3->setFixedHeight(52);
  FormStyle::setBackground(Panel3, QColor(0xF4, 0xF4, 0xF4));
  auto* row = new QHBoxLayout(Panel3);
  row->setContentsMargins(10, 4, 10, 4);
  pnlKargah = new QLabel(Panel3);
  pnlKargah->setObjectName(QStringLiteral("pnlKargah"));
  pnlKargah->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setTextColor(pnlKargah, QColor(0x2C, 0x6E, 0x9D));
  edYear = FormControls::Edit(Panel3, "edYear", Int, 4);
  edYear->setFixedWidth(80);
  edYear->setAlignment(Qt::AlignCenter);
  cmboMonth = FormControls::Combo(Panel3, "cmboMonth", TfrmMonthlyData::MonthNames());
  cmboMonth->setFixedWidth(130);
  const QFont buttonFont = FormStyle::pixelFont(QStringLiteral("Melody"), 15, true);
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, Panel3);
    b->setObjectName(QLatin1String(name));
    b->setFont(buttonFont);
    b->setMinimumHeight(38);
    // In a dialog an auto-default button with the focus takes Enter, the key that popDataEntry is
    // bound to in the grid.
    b->setAutoDefault(false);
    return b;
  };
  btnShowList = button("btnShowList", QStringLiteral("نمایش لیست پرسنل"));
  btnCalc = button("btnCalc", QStringLiteral("محاسبه حقوق"));
  btnSanad = button("btnSanad", QStringLiteral("صدور سند حسابداری"));
  btnSanad->setEnabled(false);  // the voucher is not posted from here
  auto caption = [this](const QString& text) {
    auto* l = new QLabel(text, Panel3);
    l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
    return l;
  };
  row->addWidget(caption(QStringLiteral("سال :")));
  row->addWidget(edYear);
  row->addSpacing(12);
  row->addWidget(caption(QStringLiteral("ماه :")));
  row->addWidget(cmboMonth);
  row->addSpacing(12);
  row->addWidget(btnShowList);
  row->addWidget(btnCalc);
  row->addWidget(btnSanad);
  row->addStretch(1);
  row->addWidget(pnlKargah);

  // the progress bar along the bottom, above the status bar
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  // An idle bar stands at 0 of 1. A range of 0 to 0 would make Qt show its moving busy bar
  // instead.
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(18);
  // The bar takes the status bar's index in the form's column and so pushes the status bar down by
  // one. With another kind of layout the cast gives null and the bar is placed in no layout.
  if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
    layout->insertWidget(layout->indexOf(StatusBar1), ProgressBar1);

  popDataEntry = KeyboardNav::addCommand(DBGridList, QStringLiteral("popDataEntry"), QStringLiteral("ورود کارکرد"),
                                         {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut, {});
  // value(0) is null for an empty menu, and insertAction then appends the command instead of
  // putting it first.
  PopupMain->insertAction(PopupMain->actions().value(0), popDataEntry);
  popDataEntry->setEnabled(false);  // the month's work is entered in its own window
  m_moneyFormat = new TFormatDelegate(QStringLiteral("#,0"), this);
}

// The year stays text and its range is not checked here; an empty box gives an empty string.
QString TfrmCalculation::Year() const { return edYear->Value().trimmed(); }

// Index 0 gives "1" for the first month; a box with nothing selected has index -1 and gives "0".
QString TfrmCalculation::Month() const { return QString::number(cmboMonth->currentIndex() + 1); }

void TfrmCalculation::FormatColumns() {
  const int first = 0;
  const QStringList fields = ADOQList.FieldNames();
  QList<TGridColumn> columns;
  // The first field of the result goes in ahead of the named columns at width 0. A dataset without
  // fields has no such column, and the others then move one place to the left.
  if (!fields.isEmpty()) columns.append({fields[first], fields[first], 0, false});
  columns.append({QStringLiteral("FullName"), QStringLiteral("نام و نام خانوادگی"), 320, true,
                  Qt::AlignVCenter | Qt::AlignLeading});
  columns.append({QStringLiteral("CodeMeli"), QStringLiteral("کد ملی"), 160, true, Qt::AlignCenter});
  columns.append({QStringLiteral("KhlesPardakht"), QStringLiteral("خالص پرداختی"), 200, true, Qt::AlignCenter});
  columns.append({QStringLiteral("Sanad_Num"), QStringLiteral("سند حسابداری"), 140, true, Qt::AlignCenter});
  columns.append({QStringLiteral("Sanad_Date"), QStringLiteral("تاریخ سند"), 140, true, Qt::AlignCenter});
  DBGridList->SetColumns(columns);
  // The money column is found by its field name because its index depends on that first column: 3
  // with it, 2 without. The other columns get a null delegate, which clears one left by an earlier
  // layout.
  for (int i = 0; i < columns.size(); ++i)
    DBGridList->setItemDelegateForColumn(i, columns[i].field == QLatin1String("KhlesPardakht") ? m_moneyFormat : nullptr);
}
