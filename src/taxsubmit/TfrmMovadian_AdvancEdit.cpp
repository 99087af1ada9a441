#include "TfrmMovadian_AdvancEdit.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/Exceptions.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"

TfrmMovadian_AdvancEdit::TfrmMovadian_AdvancEdit(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovadian_AdvancEdit"));
  setWindowTitle(QStringLiteral("ویرایش پیشرفته صورت حساب"));
  auto* grid = new QGridLayout;
  // the states offered are the server's (SetStates)
  cmbStatus = FormControls::Combo(pnlMain, "cmbStatus", {});
  cmbStatus->setLayoutDirection(Qt::LeftToRight);
  cmbStatus->setMinimumWidth(200);
  edSerial = new QLineEdit(pnlMain);
  edSerial->setObjectName(QStringLiteral("edSerial"));
  edSerial->setReadOnly(true);
  FormControls::DigitsOnly(edSerial);
  FormControls::Row(grid, 0, QStringLiteral("وضعیت :"), cmbStatus);
  FormControls::Row(grid, 1, QStringLiteral("سریال :"), edSerial);
  auto* serialNote =
      new QLabel(QStringLiteral("سریال صورت حساب توسط کاربر قابل تغییر نمی باشد، با پشتیبان تماس بفرمایید"), pnlMain);
  serialNote->setStyleSheet(QStringLiteral("QLabel { color: #C00000; }"));
  grid->addWidget(serialNote, 2, 0, 1, 2);
  Body()->addLayout(grid);

  pnlTaxID = new QWidget(pnlMain);
  pnlTaxID->setObjectName(QStringLiteral("pnlTaxID"));
  auto* tg = new QGridLayout(pnlTaxID);
  tg->setContentsMargins(0, 0, 0, 0);
  edTAXID = new QLineEdit(pnlTaxID);
  edTAXID->setObjectName(QStringLiteral("edTAXID"));
  edTAXID->setLayoutDirection(Qt::LeftToRight);
  edTAXID->setMinimumWidth(260);
  edTAXID->setMaxLength(22);
  FormControls::Row(tg, 0, QStringLiteral("شماره مالیاتی :"), edTAXID);
  Body()->addWidget(pnlTaxID);

  pnlMarja = new QWidget(pnlMain);
  pnlMarja->setObjectName(QStringLiteral("pnlMarja"));
  auto* mg = new QGridLayout(pnlMarja);
  mg->setContentsMargins(0, 0, 0, 0);
  edMarja_TAXID = new QLineEdit(pnlMarja);
  edMarja_TAXID->setObjectName(QStringLiteral("edMarja_TAXID"));
  edMarja_TAXID->setLayoutDirection(Qt::LeftToRight);
  edMarja_TAXID->setMinimumWidth(260);
  edEslahEbtal_Date = new TEditDate(pnlMarja);
  edEslahEbtal_Date->setObjectName(QStringLiteral("edEslahEbtal_Date"));
  edEslahEbtal_Date->setFixedHeight(30);  // its own hint is too small for its boxes
  FormControls::Row(mg, 0, QStringLiteral("شماره مالیاتی مرجع :"), edMarja_TAXID);
  FormControls::Row(mg, 1, QStringLiteral("تاریخ صورت حساب اصلاحی / ابطالی :"), edEslahEbtal_Date);
  auto* dateNote = new QLabel(
      QStringLiteral("اگر این تاریخ خالی باشد تاریخ روز برای صورت حساب اصلاحی و ابطالی لحاظ می شود "), pnlMarja);
  dateNote->setStyleSheet(QStringLiteral("QLabel { color: #0000A0; }"));
  mg->addWidget(dateNote, 2, 0, 1, 2);
  Body()->addWidget(pnlMarja);

  chkDelete = new QCheckBox(QStringLiteral("حــــــذف سابقه صورت حساب از سامانه"), pnlMain);
  chkDelete->setObjectName(QStringLiteral("chkDelete"));
  Body()->addWidget(chkDelete);
  connect(chkDelete, &QCheckBox::toggled, this, [this](bool on) { deleteToggled(on); });

  actEditSerial = KeyboardNav::addCommand(this, QStringLiteral("actEditSerial"), QStringLiteral("اصلـاح سریال صورت حساب"),
                                          {QKeySequence(Qt::CTRL | Qt::Key_E)}, Qt::WindowShortcut, [this] {
                                            edSerial->setReadOnly(false);
                                            edSerial->setFocus();
                                          });
  actMaxSerial = KeyboardNav::addCommand(
      this, QStringLiteral("actMaxSerial"), QStringLiteral("آخرین سریال آزاد صورت حساب"),
      {QKeySequence(Qt::CTRL | Qt::Key_S)}, Qt::WindowShortcut, [this] {
        if (!MessageService::askDestructive(QStringLiteral("بزرگترین سریال اختصاص یابد ؟"))) return;
        if (NextSerial) edSerial->setText(NextSerial());
      });
  addAction(actEditSerial);
  addAction(actMaxSerial);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // the keys go to the status, not to the confirm button
  cmbStatus->setFocus();
}

void TfrmMovadian_AdvancEdit::SetStates(const QStringList& states) {
  cmbStatus->clear();
  cmbStatus->addItems(states);
}

void TfrmMovadian_AdvancEdit::SetStatus(const QString& status) {
  // a state the hand may not set, which the record holds, shows as it is
  const QString s = status.trimmed();
  if (!s.isEmpty() && cmbStatus->findText(s) < 0) cmbStatus->addItem(s);
  cmbStatus->setCurrentIndex(cmbStatus->findText(s));
}

void TfrmMovadian_AdvancEdit::btnOKClick() {
  // the serial box is out of use while the record is to be deleted
  if (!chkDelete->isChecked() && !SerialAccepted(edSerial, CheckSerial)) return;
  // a date typed wrong is said so now (the box warns and ends with EAbort),
  // with the dialog and what was typed still there
  try {
    if (pnlMarja->isVisible()) edEslahEbtal_Date->GetValue();
  } catch (const EAbort&) {
    return;
  }
  TfrmBaseDialog::btnOKClick();
}

void TfrmMovadian_AdvancEdit::ShowMarja(bool show) { pnlMarja->setVisible(show); }

void TfrmMovadian_AdvancEdit::ShowTaxID(bool show, const QString& taxid) {
  pnlTaxID->setVisible(show);
  // a main record's own tax id, or the one the authority's site shows it
  // accepted under, typed over it
  edTAXID->setText(taxid.trimmed());
}

void TfrmMovadian_AdvancEdit::deleteToggled(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(cmbStatus), static_cast<QWidget*>(edSerial), pnlMarja, pnlTaxID})
    w->setEnabled(!on);
  // the dialog shows that confirming now removes the record
  if (on) FormStyle::setBackground(this, QColor(0xFF, 0xD0, 0xD0));
  else {
    setPalette(QPalette());
    setAutoFillBackground(false);
  }
}
