/*
 * Collects the two dates, the seal code and the file format of one period and stores nothing
 * itself: the register fills the fields before an edit and reads them after confirmation.
 */
#include "commercial/TfrmDaftarTejary_Insert.h"

#include <QComboBox>
#include <QGridLayout>

#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"

TfrmDaftarTejary_Insert::TfrmDaftarTejary_Insert(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("ثبت دفتر تجاری"));
  auto* grid = new QGridLayout;
  edSDate = new TEditDate2(pnlMain);
  edSDate->setObjectName(QStringLiteral("edSDate"));
  edEDate = new TEditDate2(pnlMain);
  edEDate->setObjectName(QStringLiteral("edEDate"));
  edRahgiry = LedgerUi::Edit(pnlMain, "edRahgiry", Str, 100);
  // The position in this list is the stored FileType, so the two entries must not be swapped or
  // have another put before them.
  cmboFileType = LedgerUi::Combo(pnlMain, "cmboFileType", {QStringLiteral("اکسل"), QStringLiteral("CSV")});
  cmboFileType->setCurrentIndex(0);
  LedgerUi::Row(grid, 0, QStringLiteral("از تاریخ :"), edSDate);
  LedgerUi::Row(grid, 1, QStringLiteral("تا تاریخ :"), edEDate);
  LedgerUi::Row(grid, 2, QStringLiteral("کد رهگیری پلمپ :"), edRahgiry);
  LedgerUi::Row(grid, 3, QStringLiteral("فرمت فایل :"), cmboFileType);
  Body()->addLayout(grid);
}

void TfrmDaftarTejary_Insert::btnOKClick() {
  // The start date is checked first, and the first refusal returns before the base handler runs,
  // so the input stays open for correction.
  for (TEditDate2* d : {edSDate, edEDate})
    if (!d->ConfirmDate(true)) return;
  TfrmBaseDialog::btnOKClick();
}
