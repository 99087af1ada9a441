/*
 * Lets the user choose which records the next collection lists and carries the choice in a
 * TMovadianFilter. SetFilter restores the three combo choices before the dialog is shown, FormShow
 * fills in the dates, and GetFilter reads all five values once the user has confirmed. The combos
 * are exchanged as positions, so the order of their items is part of the filter's meaning.
 */
#include "TfrmMoavdian_FilterFactor.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <memory>

#include "TMovadian_ListFactors.h"
#include "core/Exceptions.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "forms/FormControls.h"
#include "lookups/TMainMethods.h"

TfrmMoavdian_FilterFactor::TfrmMoavdian_FilterFactor(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // a filter: nothing typed here is stored
  setObjectName(QStringLiteral("frmMoavdian_FilterFactor"));
  setWindowTitle(QStringLiteral("جمع آوری صورت حسابها"));
  auto* grid = new QGridLayout;
  edFromDate = new TEditDate(pnlMain);
  edFromDate->setObjectName(QStringLiteral("edFromDate"));
  edFromDate->setFixedHeight(30);  // its own hint is too small for its boxes
  edToDate = new TEditDate(pnlMain);
  edToDate->setObjectName(QStringLiteral("edToDate"));
  edToDate->setFixedHeight(30);  // its own hint is too small for its boxes
  // The item's position is what goes into MozoIndex, so inserting or reordering items changes what
  // a kept filter selects; the same holds for the two combos below.
  cmbMozo = FormControls::Combo(pnlMain, "cmbMozo",
                                {QStringLiteral("اصلی"), QStringLiteral("اصلاحی"), QStringLiteral("ابطالی"),
                                 QStringLiteral("برگشت از فروش")});
  cmbStatus = FormControls::Combo(
      pnlMain, "cmbStatus",
      {QStringLiteral("همه بجز ارسال های موفق"), QStringLiteral("همه وضعیت ها"), QStringLiteral("آماده ارسال"),
       QStringLiteral("خطا در ارسال"), QStringLiteral("منتظر استعلام"), QStringLiteral("پیدا نشده"),
       QStringLiteral("ارسال های موفق")});
  cmbOrder = FormControls::Combo(pnlMain, "cmbOrder",
                                 {QStringLiteral("بر اساس تاریخ"), QStringLiteral("بر اساس شماره فاکتور")});
  FormControls::Row(grid, 0, QStringLiteral("از تاریخ :"), edFromDate);
  FormControls::Row(grid, 1, QStringLiteral("تا تاریخ :"), edToDate);
  FormControls::Row(grid, 2, QStringLiteral("موضوع :"), cmbMozo);
  FormControls::Row(grid, 3, QStringLiteral("وضعیت :"), cmbStatus);
  FormControls::Row(grid, 4, QStringLiteral("مرتب سازی :"), cmbOrder);
  Body()->addLayout(grid);
  // The first item of each combo is the choice when SetFilter is not called.
  for (QComboBox* c : {cmbMozo, cmbStatus, cmbOrder}) {
    c->setCurrentIndex(0);
    c->setMinimumWidth(220);
  }
}

// Sets the dates at each showing, so dates put into the boxes beforehand are overwritten. A
// DateRange callback takes precedence, and the invoice dates are then not asked for.
void TfrmMoavdian_FilterFactor::FormShow() {
  TfrmBaseDialog::FormShow();
  QString first, last;
  if (DateRange) {
    DateRange(first, last);
    edFromDate->SetValue(first);
    edToDate->SetValue(last);
    return;
  }
  // Declared outside the if so that a temporary object lives until the query below is done; the
  // shared Main_MethodsOBJ is used when there is one and is not owned here.
  std::unique_ptr<TMainMethods> own;
  TMainMethods* mm = Main_MethodsOBJ;
  if (!mm) {
    own = std::make_unique<TMainMethods>();
    mm = own.get();
  }
  mm->GET_MIN_MAX_Factore_Date(first, last);
  edFromDate->SetValue(first);
  edToDate->SetValue(last);
}

void TfrmMoavdian_FilterFactor::btnOKClick() {
  // a date typed wrong is said so now (the box warns and ends with EAbort),
  // with the dialog and what was typed still there
  try {
    // Both values are discarded here; the calls only prove that GetFilter can read the dates
    // later.
    edFromDate->GetValue();
    edToDate->GetValue();
  } catch (const EAbort&) {
    return;
  }
  TfrmBaseDialog::btnOKClick();
}

// An index out of range is pulled to the nearest item: with seven statuses, -1 becomes 0 and 9
// becomes 6. The dates in f are not used.
void TfrmMoavdian_FilterFactor::SetFilter(const TMovadianFilter& f) {
  cmbMozo->setCurrentIndex(qBound(0, f.MozoIndex, cmbMozo->count() - 1));
  cmbStatus->setCurrentIndex(qBound(0, f.StatusIndex, cmbStatus->count() - 1));
  cmbOrder->setCurrentIndex(qBound(0, f.OrderIndex, cmbOrder->count() - 1));
}

void TfrmMoavdian_FilterFactor::GetFilter(TMovadianFilter& f) {
  f.MozoIndex = cmbMozo->currentIndex();
  f.StatusIndex = cmbStatus->currentIndex();
  f.OrderIndex = cmbOrder->currentIndex();
  // Reading a badly typed date throws, and by then the three indexes in f are already changed;
  // calling this after a confirmed dialog avoids that.
  f.FromDate = edFromDate->GetValue();
  f.ToDate = edToDate->GetValue();
}
