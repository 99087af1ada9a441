/*
 * Collects the range, kind and layout choices for printing the journal at general-account level
 * and hands each request to the TAccountReport passed to the constructor. SetYearBounds supplies
 * the year's limits; radgReportKindClick and radgSetMonthlyClick write those voucher limits back
 * into the number boxes whenever the kind is not per voucher. The code here only switches the
 * export off, after a change of range or kind and on showing. The state shared by the handlers is
 * the stored bounds and iOptionImageIndex, which remembers whether the monthly options are open.
 */
#include "books/TfrmFltRptDRozKolLevel.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "books/TAccountReport.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "filter/TMainFilter.h"
#include "filter/TRadioGroup.h"
#include "forms/KeyboardNav.h"

namespace {

// The first item is chosen here, before the constructor connects the buttons, so building the
// dialog does not run the click handlers.
TRadioGroup* radioGroup(QWidget* parent, const QStringList& items, int columns) {
  auto* g = new TRadioGroup(parent);
  g->SetColumns(columns);
  g->AddItems(items);
  g->SetItemIndex(0);
  return g;
}

}  // namespace

TfrmFltRptDRozKolLevel::TfrmFltRptDRozKolLevel(TAccountReport* report, QWidget* parent)
    : TfrmBaseDialog(parent), m_report(report) {
  NotAnEntryDialog();  // a print's choices: nothing typed here is stored
  const QString heading = QStringLiteral("چاپ دفتر روزنامه در سطح کل");
  setWindowTitle(heading);
  auto* header = new QLabel(heading, this);
  header->setAlignment(Qt::AlignCenter);
  Body()->addWidget(header);

  auto* range = new QWidget(this);
  auto* rl = new QGridLayout(range);
  edSSanad = new TEditBox(range);
  edESanad = new TEditBox(range);
  edSSanad->setObjectName(QStringLiteral("edSSanad"));
  edESanad->setObjectName(QStringLiteral("edESanad"));
  for (TEditBox* e : {edSSanad, edESanad}) e->SetVar(Int);
  edSDate = new TEditDate2(range);
  edEDate = new TEditDate2(range);
  edSDate->setObjectName(QStringLiteral("edSDate"));
  edEDate->setObjectName(QStringLiteral("edEDate"));
  rl->addWidget(new QLabel(QStringLiteral(" از سند :"), range), 0, 0);
  rl->addWidget(edSSanad, 0, 1);
  rl->addWidget(new QLabel(QStringLiteral(" تا سند :"), range), 0, 2);
  rl->addWidget(edESanad, 0, 3);
  rl->addWidget(new QLabel(QStringLiteral(" از تاریخ :"), range), 1, 0);
  rl->addWidget(edSDate, 1, 1);
  rl->addWidget(new QLabel(QStringLiteral(" تا تاریخ :"), range), 1, 2);
  rl->addWidget(edEDate, 1, 3);
  Body()->addWidget(range);

  radgReportKind = radioGroup(this, {QStringLiteral("سند"), QStringLiteral("روزانه"), QStringLiteral("ماهانه")}, 3);
  radgRowNum = radioGroup(this, {QStringLiteral("26 سطر"), QStringLiteral("27 سطر")}, 2);
  Body()->addWidget(radgReportKind);
  Body()->addWidget(radgRowNum);

  // The monthly options: a title row with its open button, and the options
  // below it, closed at first.
  pnlSetMonthlyTitle = new QWidget(this);
  auto* tl = new QHBoxLayout(pnlSetMonthlyTitle);
  tl->setContentsMargins(0, 0, 0, 0);
  lblOptionTitle = new QPushButton(QStringLiteral("تنظیمات حالت ماهانه"), pnlSetMonthlyTitle);
  lblOptionTitle->setFlat(true);
  // A push button in a QDialog can become the default button and take Enter; this is switched off
  // for the option and export buttons.
  lblOptionTitle->setAutoDefault(false);
  connect(lblOptionTitle, &QPushButton::clicked, this, [this] { OpenOption(); });
  btnOpenOption = new QPushButton(pnlSetMonthlyTitle);
  btnOpenOption->setAutoDefault(false);
  btnOpenOption->setFlat(true);
  tl->addWidget(lblOptionTitle, 1);
  tl->addWidget(btnOpenOption);
  Body()->addWidget(pnlSetMonthlyTitle);
  pnlSetMonthly = new QWidget(this);
  auto* ml = new QVBoxLayout(pnlSetMonthly);
  ml->setContentsMargins(0, 0, 0, 0);
  radgSetMonthly = radioGroup(pnlSetMonthly,
                              {QStringLiteral("بدون در نظر گرفتن افتتاحیه و اختتامیه"),
                               QStringLiteral("فقط سند افتتاحیه"), QStringLiteral("فقط سند اختتامیه"),
                               QStringLiteral("حالت کلی")},
                              1);
  ml->addWidget(radgSetMonthly);
  Body()->addWidget(pnlSetMonthly);
  // The dialog starts per voucher, where the monthly options do not apply, so the title row is
  // hidden as well as the panel. This matches the initial iOptionImageIndex of 1 and the down
  // arrow.
  pnlSetMonthlyTitle->hide();
  pnlSetMonthly->hide();
  btnOpenOption->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  connect(btnOpenOption, &QPushButton::clicked, this, [this] { OpenOption(); });

  btnExport = new QPushButton(QStringLiteral("انتقال به اکسل"), this);
  btnExport->setObjectName(QStringLiteral("btnExport"));
  btnExport->setAutoDefault(false);
  Body()->addWidget(btnExport);
  connect(btnExport, &QPushButton::clicked, this, [this] { m_report->ExportTableToExcel(btnExport); });

  popDesign = KeyboardNav::addCommand(this, QStringLiteral("popDesign"), QStringLiteral("طراحی گزارش"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_D)}, Qt::WindowShortcut,
                                      [this] { m_report->ViewRptDRooznameKolLevel(false); });
  popDesign->setProperty("menuVisible", false);
  // the key works only while the button does
  popExcel = KeyboardNav::addCommand(this, QStringLiteral("popExcel"), QStringLiteral("انتقال به اکسل"),
                                     {QKeySequence(Qt::CTRL | Qt::Key_E)}, Qt::WindowShortcut, [this] {
                                       if (btnExport->isEnabled()) m_report->ExportTableToExcel(popExcel);
                                     });

  // any change of the range disables the export until the next print
  const auto disable = [this] { SetExcelEnabled(false); };
  // A date box consists of three line edits, so each part is connected. QLineEdit::textChanged
  // also fires when code changes the text, not only when the user types.
  for (TEditDate2* d : {edSDate, edEDate})
    for (QLineEdit* part : {d->edDay, d->edMonth, d->edYear}) connect(part, &QLineEdit::textChanged, this, disable);
  for (TEditBox* e : {edSSanad, edESanad}) connect(e, &QLineEdit::textChanged, this, disable);
  // A change of choice toggles two buttons, the old one off and the new one on. Testing the flag
  // runs the handler once, after the new button is on.
  for (int i = 0; i < radgReportKind->Count(); ++i)
    connect(radgReportKind->Button(i), &QRadioButton::toggled, this, [this](bool on) {
      if (on) radgReportKindClick();
    });
  for (int i = 0; i < radgSetMonthly->Count(); ++i)
    connect(radgSetMonthly->Button(i), &QRadioButton::toggled, this, [this](bool on) {
      if (on) radgSetMonthlyClick();
    });
  // Needs btnExport and popExcel, so it must stay after both are created.
  SetExcelEnabled(false);
}

// Call this before a daily or monthly kind can be chosen, because the kind handlers write the
// stored voucher numbers into the boxes and would otherwise write empty text. The dates are filled
// in only here; a change of kind leaves them as they are.
void TfrmFltRptDRozKolLevel::SetYearBounds(const QString& firstDoc, const QString& lastDoc, const QString& firstDate,
                                           const QString& lastDate) {
  sStartDoc = firstDoc;
  sEndDoc = lastDoc;
  sStartDate = firstDate;
  sEndDate = lastDate;
  edSSanad->SetValue(firstDoc);
  edESanad->SetValue(lastDoc);
  edSDate->SetDateValue(firstDate);
  edEDate->SetDateValue(lastDate);
}

void TfrmFltRptDRozKolLevel::FormShow() {
  TfrmBaseDialog::FormShow();
  adjustSize();
  SetExcelEnabled(false);
  edSSanad->setFocus();
}

void TfrmFltRptDRozKolLevel::SetExcelEnabled(bool bEnable) {
  btnExport->setEnabled(bEnable);
  popExcel->setEnabled(bEnable);
}

// With bounds 1 and 480, the daily kind sets and locks 1 to 480. The monthly kind does the same,
// then lets the monthly choice narrow it, for example to 1 to 1 for the opening voucher alone.
// Going back to per voucher unlocks the boxes with 1 to 1 still in them.
void TfrmFltRptDRozKolLevel::radgReportKindClick() {
  const int kind = radgReportKind->ItemIndex();
  if (kind <= 0) {
    // per voucher: the numbers are the user's again, as they stand
    edSSanad->setEnabled(true);
    edESanad->setEnabled(true);
    pnlSetMonthlyTitle->hide();
    pnlSetMonthly->hide();
  } else {
    edSSanad->SetValue(sStartDoc);
    edESanad->SetValue(sEndDoc);
    edSSanad->setEnabled(false);
    edESanad->setEnabled(false);
    pnlSetMonthlyTitle->setVisible(kind == 2);
    if (kind == 2) {
      // Hiding the panel for another kind does not touch iOptionImageIndex, so options left open
      // reappear open when the user returns to the monthly kind.
      pnlSetMonthly->setVisible(iOptionImageIndex == 0);
      // Must follow the full range written above: it applies the monthly choice again, which may
      // have been made before the kind was last changed.
      radgSetMonthlyClick();
    } else {
      pnlSetMonthly->hide();
    }
  }
  SetExcelEnabled(false);
  // Resize first, since the centring below uses the new height.
  adjustSize();
  PutFormCenter_DRozKolLevel();
}

// Item 1 puts the first voucher in both boxes and item 2 the last. Items 0 and 3 give the same
// full range, so the boxes alone do not tell those two choices apart.
void TfrmFltRptDRozKolLevel::radgSetMonthlyClick() {
  switch (radgSetMonthly->ItemIndex()) {
    case 1:
      edSSanad->SetValue(sStartDoc);
      edESanad->SetValue(sStartDoc);
      break;
    case 2:
      edSSanad->SetValue(sEndDoc);
      edESanad->SetValue(sEndDoc);
      break;
    default:
      edSSanad->SetValue(sStartDoc);
      edESanad->SetValue(sEndDoc);
  }
  edSSanad->setEnabled(false);
  edESanad->setEnabled(false);
  SetExcelEnabled(false);
}

// Works as a toggle: it closes the panel when it is already open. The flag, the panel and the
// arrow icon must change together, since radgReportKindClick relies on the flag alone.
void TfrmFltRptDRozKolLevel::OpenOption() {
  if (iOptionImageIndex == 1) {
    pnlSetMonthly->show();
    iOptionImageIndex = 0;
    btnOpenOption->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    radgSetMonthly->setFocus();
  } else {
    pnlSetMonthly->hide();
    iOptionImageIndex = 1;
    btnOpenOption->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  }
  adjustSize();
  PutFormCenter_DRozKolLevel();
}

// Changes only the vertical position and keeps x. Dividing by 2.0 keeps the half for rounding up:
// heights 901 and 400 give 250.5, so y becomes 251.
void TfrmFltRptDRozKolLevel::PutFormCenter_DRozKolLevel() {
  const QRect main = TMainFilter::MainWindowRect();
  move(x(), int(std::ceil((main.height() - height()) / 2.0)));
}

// Does not call the base handler or close the dialog, so the same choices can be printed again.
void TfrmFltRptDRozKolLevel::btnOKClick() { m_report->ViewRptDRooznameKolLevel(true); }
