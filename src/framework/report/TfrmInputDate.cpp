/*
 * Builds a dialog with two date rows and turns the user's answer into one of two outcomes, preview
 * or design. PrepareEdit() has to run before the dialog is shown, since it sets the texts and
 * decides whether the second row takes part. Both ways out, the OK button and the design command,
 * pass through datesAccepted() and then record the choice in bPreView for the caller to read.
 * FormShow() fits the height to the rows left visible.
 */
#include "report/TfrmInputDate.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "date/TEditDate2.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

namespace {

// Hands the new label and editor back through the two pointers; the row is their Qt parent and
// deletes them.
QWidget* dateRow(QWidget* parent, const QString& name, QLabel** label, TEditDate2** edit) {
  auto* row = new QWidget(parent);
  row->setObjectName(name);
  row->setFixedHeight(30);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  *label = new QLabel(QStringLiteral(" تاریخ مبنا:"), row);
  (*label)->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 17));
  (*label)->setLayoutDirection(Qt::RightToLeft);
  *edit = new TEditDate2(row);
  (*edit)->setFixedSize(97, 30);
  (*edit)->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  (*edit)->SetCheckDateInExit(true);
  l->addWidget(*label);
  l->addWidget(*edit);
  // The stretch takes the spare width, so the label and the editor stay side by side.
  l->addStretch(1);
  return row;
}

}  // namespace

TfrmInputDate::TfrmInputDate(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // a report's dates: nothing typed here is stored
  resize(345, 248);
  pnlHeader = new QLabel(pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(47);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 21));
  FormStyle::setBackground(pnlHeader, QColor(0x80, 0x80, 0x00));  // olive
  FormStyle::setTextColor(pnlHeader, Qt::white);
  Body()->addWidget(pnlHeader);

  auto* frame = new QFrame(pnlMain);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Plain);
  // pnlData is a plain QWidget pointer, so the frame's shape and shadow are set through the local
  // variable first.
  pnlData = frame;
  pnlData->setObjectName(QStringLiteral("pnlData"));
  auto* data = new QVBoxLayout(pnlData);
  data->setContentsMargins(15, 15, 15, 15);
  pnlDate1 = dateRow(pnlData, QStringLiteral("pnlDate1"), &lblDate1, &edDate1);
  pnlDate2 = dateRow(pnlData, QStringLiteral("pnlDate2"), &lblDate2, &edDate2);
  lblDate1->setObjectName(QStringLiteral("lblDate1"));
  lblDate2->setObjectName(QStringLiteral("lblDate2"));
  edDate1->setObjectName(QStringLiteral("edDate1"));
  edDate2->setObjectName(QStringLiteral("edDate2"));
  data->addWidget(pnlDate1);
  data->addWidget(pnlDate2);
  Body()->addWidget(pnlData, 1);

  for (QPushButton* b : {btnOK, btnCancel}) {
    b->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16));
    b->setFixedSize(120, 48);
  }

  // Clicks the button instead of calling the slot, so Ctrl+P does nothing while btnOK is disabled.
  popPrint = KeyboardNav::addCommand(this, QStringLiteral("popPrint"), QStringLiteral("چاپ"),
                                     {QKeySequence(Qt::CTRL | Qt::Key_P)}, Qt::WindowShortcut,
                                     [this] { btnOK->click(); });
  popDesign = KeyboardNav::addCommand(this, QStringLiteral("popDesign"), QStringLiteral("طراحی گزارش"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_D)}, Qt::WindowShortcut,
                                      [this] { confirmDesign(); });
  // both stay out of any menu (a hidden action would lose its keys too)
}

void TfrmInputDate::PrepareEdit(const QString& sTitle, const QString& sLabelDate1, bool bIsReport, bool bSetToDay,
                                const QString& sLabelDate2) {
  pnlHeader->setText(sTitle);
  lblDate1->setText(sLabelDate1);
  pnlDate1->setVisible(true);
  // An empty second label means one date: the row is hidden here, and datesAccepted() then skips
  // its editor.
  const bool two = !sLabelDate2.isEmpty();
  lblDate2->setText(sLabelDate2);
  pnlDate2->setVisible(two);
  if (bSetToDay) {
    edDate1->SetToDay();
    if (two) edDate2->SetToDay();
  }
  // A disabled action's shortcut does not fire, so without a report only the buttons work.
  popPrint->setEnabled(bIsReport);
  popDesign->setEnabled(bIsReport);
}

bool TfrmInputDate::datesAccepted() {
  // an empty date is the caller's to read
  if (!edDate1->ConfirmDate(false)) return false;
  // isHidden() tells whether the row itself was hidden, whereas isVisible() would also be false
  // while the dialog is not on screen.
  return pnlDate2->isHidden() || edDate2->ConfirmDate(false);
}

void TfrmInputDate::btnOKClick() {
  if (!datesAccepted()) return;
  // Set before the base handler, which may end the dialog and let the caller read it.
  bPreView = true;
  TfrmBaseDialog::btnOKClick();
}

// Does not go through btnOKClick(), which would set bPreView to true, so it sets the result and
// closes the dialog itself.
void TfrmInputDate::confirmDesign() {
  if (!popDesign->isEnabled() || !datesAccepted()) return;
  bPreView = false;
  bResult = true;
  accept();
}

void TfrmInputDate::FormShow() {
  TfrmBaseDialog::FormShow();
  // one date row or two: the dialog takes the height it needs
  adjustSize();
  // A hidden row takes no room in the layout, so the size hint already matches one date or two.
  setFixedHeight(sizeHint().height());
}
