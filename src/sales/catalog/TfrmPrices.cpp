/*
 * Edits five prices and their mark-up percents in a grid of boxes. The caller moves the values in
 * and out as one flat list of strings, so the dialog itself writes nothing to the database. Row
 * titles are read again on each show, and OK checks the percents before the base dialog accepts.
 */
#include "catalog/TfrmPrices.h"

#include <QGridLayout>
#include <QLabel>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "core/Money.h"
#include "db/TADOQuery.h"
#include "gui/MessageService.h"

TfrmPrices::TfrmPrices(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmPrices"));
  setWindowTitle(QStringLiteral("قیمت گذاری"));
  auto* boxes = new QWidget(pnlMain);
  auto* grid = new QGridLayout(boxes);
  Body()->addWidget(boxes, 1);
  for (int i = 0; i < 5; ++i) {
    edPrice[i] = LedgerUi::Edit(boxes, QStringLiteral("edPrice_%1").arg(i + 1).toLatin1().constData(), IntKama, 17);
    edPrice[i]->setMinimumWidth(200);
    edDarsad[i] = LedgerUi::Edit(boxes, QStringLiteral("edDarsad_%1").arg(i + 1).toLatin1().constData(), Float, 4);
    edDarsad[i]->setFixedWidth(70);
    lblPrice[i] = LedgerUi::Row(grid, i, QStringLiteral(":"), edPrice[i], 0);
    LedgerUi::Row(grid, i, QStringLiteral("% افزایش"), edDarsad[i], 2);
  }
  grid->setColumnStretch(1, 1);
  Clear();
  resize(560, 300);
}

QStringList TfrmPrices::Values() const {
  QStringList v;
  // The position in the list is the contract with SetValues: the price of row i is at i and its
  // percent at 5 + i, so the third row uses 2 and 7.
  for (TEditBox* e : edPrice) v << e->Value();
  for (TEditBox* e : edDarsad) v << e->Value();
  return v;
}

void TfrmPrices::SetValues(const QStringList& values) {
  for (int i = 0; i < 5; ++i) {
    // A list that is too short, or empty, fills the missing boxes with "0".
    edPrice[i]->SetValue(values.value(i, QStringLiteral("0")));
    edDarsad[i]->SetValue(values.value(5 + i, QStringLiteral("0")));
  }
}

void TfrmPrices::Clear() {
  for (int i = 0; i < 5; ++i) {
    edPrice[i]->SetValue(QStringLiteral("0"));
    edDarsad[i]->SetValue(QStringLiteral("0"));
  }
}

void TfrmPrices::FormShow() {
  TfrmBaseDialog::FormShow();
  TADOQuery q;
  LedgerDb::Fill(q, QStringLiteral("SELECT F1, F2, F3, F4, F5 FROM tbl_Labels WHERE CType = :t"), {{"t", QStringLiteral("G")}});
  for (int i = 0; i < 5; ++i) {
    // Without a label row the titles shrink to a bare colon.
    const QString title = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("F%1").arg(i + 1)).AsString();
    lblPrice[i]->setText(title + QLatin1Char(':'));
  }
  edPrice[0]->setFocus();
}

void TfrmPrices::btnOKClick() {
  // Blanks become "0" first, since the parse below would otherwise have to judge an empty text.
  for (TEditBox* e : edDarsad)
    if (e->Value().trimmed().isEmpty()) e->SetValue(QStringLiteral("0"));
  // The first refused percent stops the OK: 120 is replaced by 99.99, the box gets the focus and
  // the dialog stays open.
  for (TEditBox* e : edDarsad) {
    Money m;
    if (Money::tryParse(e->Value().trimmed(), &m) && m <= Money::parse(QStringLiteral("99.99"))) continue;
    e->SetValue(QStringLiteral("99.99"));
    MessageService::alarm(QStringLiteral("درصد افزایش نمی تواند بزرگتر از 99.99 باشد!"), ErrorMsg);
    e->setFocus();
    return;
  }
  TfrmBaseDialog::btnOKClick();
}
