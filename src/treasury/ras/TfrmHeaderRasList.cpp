/*
 * Builds the small dialog that edits a list's base date and description. The caller fills it with
 * Prepare, showing it puts the focus on the date, and OK reaches the base dialog only once the
 * date box has confirmed its date.
 */
#include "ras/TfrmHeaderRasList.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "ras/RasUi.h"
#include "forms/FormStyle.h"

namespace {
// Sits on the edit box as an event filter, so it sees Return and keypad Enter before the box does;
// returning true ends the key press there.
class SwallowEnter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) return true;
    }
    return QObject::eventFilter(o, e);
  }
};
}  // namespace

TfrmHeaderRasList::TfrmHeaderRasList(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("مشخصات لیست راس گیری"));
  pnlHeader = LedgerUi::TitlePanel(pnlMain, QStringLiteral("مشخصات لیست راس گیری"), QColor(0x40, 0x60, 0x90));
  Body()->addWidget(pnlHeader);

  auto* grid = new QGridLayout;
  edBaseDate = RasUi::DateBox(pnlMain, "edBaseDate");
  edComment = LedgerUi::Edit(pnlMain, "edComment", Str, 255);
  edComment->setMinimumWidth(380);
  // The filter is a child of the box it watches, so Qt frees it together with the box.
  edComment->installEventFilter(new SwallowEnter(edComment));
  LedgerUi::Row(grid, 0, QStringLiteral(" تاریخ مبنا:"), edBaseDate);
  LedgerUi::Row(grid, 1, QStringLiteral(" توضیحات:"), edComment);
  grid->setColumnStretch(1, 1);
  Body()->addLayout(grid);
  Body()->addStretch(1);
  resize(520, 240);
}

void TfrmHeaderRasList::Prepare(bool bNewList, const QString& sBaseDate, const QString& sComment) {
  pnlHeader->setText(bNewList ? QStringLiteral("مشخصات لیست راس گیری (جدید)") : QStringLiteral("مشخصات لیست راس گیری"));
  edBaseDate->SetDateValue(sBaseDate);
  edComment->SetValue(sComment);
}

void TfrmHeaderRasList::FormShow() {
  TfrmBaseDialog::FormShow();
  // Set after the base step, so that nothing done there takes the focus away again.
  edBaseDate->SetFocus();
}

void TfrmHeaderRasList::btnOKClick() {
  if (!edBaseDate->ConfirmDate(true)) return;
  TfrmBaseDialog::btnOKClick();
}
