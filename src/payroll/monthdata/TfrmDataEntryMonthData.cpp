/*
 * Lays out a dialog over a value grid whose cells are stored as they are typed, which is why OK
 * and Cancel are hidden. The caller puts its own model into DBGridList before the dialog is shown;
 * FormShow then goes to the first value, and both ways of closing first commit a cell still being
 * edited.
 */
#include "monthdata/TfrmDataEntryMonthData.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/ValueGridModel.h"
#include "forms/FormStyle.h"

TfrmDataEntryMonthData::TfrmDataEntryMonthData(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // every value is stored at once
  setObjectName(QStringLiteral("frmDataEntryMonthData"));
  setWindowTitle(QStringLiteral("ورود کارکرد"));
  pnlHeader = new QLabel(pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(41);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(pnlHeader, QColor(0x2C, 0x6E, 0x9D));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  DBGridList = new QTableView(pnlMain);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  TValueGridModel::StyleView(DBGridList);
  DBGridList->horizontalHeader()->setStretchLastSection(true);
  Body()->addWidget(pnlHeader);
  Body()->addWidget(DBGridList, 1);
  btnOK->hide();
  btnCancel->hide();
  resize(620, 480);
}

void TfrmDataEntryMonthData::FormShow() {
  TfrmBaseDialog::FormShow();
  // the values are what is typed here
  auto* m = qobject_cast<TValueGridModel*>(DBGridList->model());
  // Without a model, the EValue column or any rows no cell is made current; the grid still gets
  // the focus.
  const int column = m ? m->ColumnOfField(QStringLiteral("EValue")) : -1;
  if (column >= 0 && m->rowCount() > 0) DBGridList->setCurrentIndex(m->index(0, column));
  DBGridList->setFocus();
}

void TfrmDataEntryMonthData::btnCancelClick() {
  // Has to run while the editor is still open, so before the base class closes the dialog.
  TValueGridModel::CommitPending(DBGridList);
  TfrmBaseDialog::btnCancelClick();
}

void TfrmDataEntryMonthData::closeEvent(QCloseEvent* e) {
  TValueGridModel::CommitPending(DBGridList);
  TfrmBaseDialog::closeEvent(e);
}
