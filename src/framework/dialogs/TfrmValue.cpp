/*
 * Asks for a single value and hands it back as text in GValue. FormShow fits the edit box to
 * ValueKind and takes the label from GLableCaption, so both must be set before the form is shown;
 * btnOKClick then collects the answer.
 */
#include "dialogs/TfrmValue.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/TEditBox.h"
#include "forms/FormStyle.h"

TfrmValue::TfrmValue(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmValue"));
  NotAnEntryDialog();  // one answer to a question: Esc takes the question back
  Label1 = new QLabel(QStringLiteral("مقدار :"), pnlMain);
  Label1->setObjectName(QStringLiteral("Label1"));
  edValue = new TEditBox(pnlMain);
  edValue->setObjectName(QStringLiteral("edValue"));
  edValue->setAlignment(Qt::AlignCenter);
  edValue->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 19));
  edValue->setMinimumWidth(220);
  chkMines = new QCheckBox(QStringLiteral("عدد منفی"), pnlMain);
  chkMines->setObjectName(QStringLiteral("chkMines"));

  auto* row = new QHBoxLayout;
  row->addWidget(Label1);
  row->addWidget(edValue, 1);
  Body()->addLayout(row);
  Body()->addWidget(chkMines);
  setTabOrder(edValue, chkMines);
}

void TfrmValue::FormShow() {
  TfrmBaseDialog::FormShow();
  // Hidden on each showing and brought back only for tvManfi, so a form shown again with another
  // kind does not keep the box.
  chkMines->hide();
  switch (ValueKind) {
    case tvNumber: edValue->SetVar(Int); break;
    case tvNumberFloat: edValue->SetVar(Float); break;
    case tvText: edValue->SetVar(Str); break;
    case tvCurrency: edValue->SetVar(IntKama); break;
    case tvManfi:
      edValue->SetVar(Float);
      chkMines->show();
      break;
  }
  Label1->setText(GLableCaption);
  edValue->setFocus(Qt::OtherFocusReason);
}

void TfrmValue::btnOKClick() {
  // the negative box only counts where it is offered
  const bool negative = ValueKind == tvManfi && chkMines->isChecked();
  // The sign is put before the text as typed: "12.5" with the box ticked gives "-12.5". GValue is
  // filled before the base class handles OK.
  GValue = (negative ? QStringLiteral("-") : QString()) + edValue->Value();
  TfrmBaseDialog::btnOKClick();
}
