/*
 * Builds the form for a cancellation typed by hand and holds it open until its input passes. The
 * constructor creates the boxes and lays them out; the caller sets CheckSerial before the user
 * confirms and reads the public boxes afterwards. Confirming tests the reference, the serial and
 * the date in that order, and the first failure ends the attempt.
 */
#include "TfrmEbtalMovadian.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/Exceptions.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "forms/FormControls.h"
#include "gui/MessageService.h"

TfrmEbtalMovadian::TfrmEbtalMovadian(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmEbtalMovadian"));
  setWindowTitle(QStringLiteral("ابطال صورت حساب به صورت دستی"));
  auto* grid = new QGridLayout;
  edMarja_TAXID = new QLineEdit(pnlMain);
  edMarja_TAXID->setObjectName(QStringLiteral("edMarja_TAXID"));
  edMarja_TAXID->setMinimumWidth(260);
  // Keeps the id running left to right whatever the direction of the dialog around it.
  edMarja_TAXID->setLayoutDirection(Qt::LeftToRight);
  edSerial = new QLineEdit(pnlMain);
  edSerial->setObjectName(QStringLiteral("edSerial"));
  FormControls::DigitsOnly(edSerial);
  edDate = new TEditDate(pnlMain);
  edDate->setObjectName(QStringLiteral("edDate"));
  edDate->setFixedHeight(30);  // its own hint is too small for its boxes
  cmbKindSorat = FormControls::Combo(
      pnlMain, "cmbKindSorat",
      {QStringLiteral("نوع اول ( با اطلاعات خریدار )"), QStringLiteral("نوع دوم ( بدون اطلاعات خریدار )")});
  cmbOlgo = FormControls::Combo(pnlMain, "cmbOlgo",
                                {QStringLiteral("فروش"), QStringLiteral("فروش ارز"),
                                 QStringLiteral("صورت حساب طلا،جواهر"), QStringLiteral("قرارداد پیمانکاری"),
                                 QStringLiteral("قبوض خدماتی"), QStringLiteral("بلیط هواپیما"),
                                 QStringLiteral("صادرات")});
  FormControls::Row(grid, 0, QStringLiteral("شماره مالیاتی مرجع :"), edMarja_TAXID);
  FormControls::Row(grid, 1, QStringLiteral("سریال :"), edSerial);
  auto* note = new QLabel(QStringLiteral("(سریال را تغییر ندهید)"), pnlMain);
  note->setStyleSheet(QStringLiteral("QLabel { color: #C00000; }"));
  // Row 1 is the serial's row; the warning must move with it if the rows are renumbered.
  grid->addWidget(note, 1, 2);
  FormControls::Row(grid, 2, QStringLiteral("تاریخ ابطال :"), edDate);
  FormControls::Row(grid, 3, QStringLiteral("نوع صورت حساب :"), cmbKindSorat);
  FormControls::Row(grid, 4, QStringLiteral("الگو :"), cmbOlgo);
  Body()->addLayout(grid);
  // what is typed at once goes to the reference, not to the confirm button
  edMarja_TAXID->setFocus();
}

void TfrmEbtalMovadian::btnOKClick() {
  // Only the length is tested, and on a trimmed copy: 22 characters with a space after them pass,
  // but the box keeps the space, so whoever reads it must trim again.
  if (edMarja_TAXID->text().trimmed().length() != 22) {
    MessageService::alarm(QStringLiteral("طول شماره مالیاتی مرجع باید 22 کاراکتر باشد"), ErrorMsg);
    edMarja_TAXID->setFocus();
    return;
  }
  // With CheckSerial unset any serial passes here, an empty one included.
  if (!SerialAccepted(edSerial, CheckSerial)) return;
  // a date typed wrong is said so now (the box warns and ends with EAbort),
  // with the dialog and what was typed still there
  try {
    // The value is thrown away; the call is made for its check alone. Only EAbort is caught, so
    // another exception still leaves this method.
    edDate->GetValue();
  } catch (const EAbort&) {
    return;
  }
  // The base class is reached only after every test has passed; calling it earlier would accept
  // the dialog's input unchecked.
  TfrmBaseDialog::btnOKClick();
}
