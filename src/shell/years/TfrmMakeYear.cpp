/*
 * Asks for the number and title of a first financial year. Showing the dialog offers the current
 * Solar year with its title, and each later change of the year box goes through FollowedTitle,
 * with m_titleYear holding the year before the change. OK reaches the base dialog only after
 * YearAccepted has passed the input.
 */
#include "years/TfrmMakeYear.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/TEditBox.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "years/TFinancialYears.h"

TfrmMakeYear* frmMakeYear = nullptr;

TfrmMakeYear::TfrmMakeYear(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMakeYear"));
  setWindowTitle(QStringLiteral("ایجاد سال مالی"));
  auto* form = new QFormLayout;
  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, pnlMain);
    l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
    return l;
  };
  edYear = new QSpinBox(pnlMain);
  edYear->setObjectName(QStringLiteral("edYear"));
  edYear->setRange(0, 9999);
  edYear->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  edTitleName = new TEditBox(pnlMain);
  edTitleName->setObjectName(QStringLiteral("edTitleName"));
  edTitleName->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  edTitleName->setMinimumWidth(240);
  form->addRow(label(QStringLiteral("سال مالی :")), edYear);
  form->addRow(label(QStringLiteral("عنوان :")), edTitleName);
  Body()->addLayout(form);
  btnOK->setText(QStringLiteral("ایجاد سال مالی (F2)"));
  btnOK->setFixedWidth(170);
  // the offered title follows the year as it is typed
  connect(edYear, &QSpinBox::valueChanged, this, [this](int year) {
    const QString title = TFinancialYears::FollowedTitle(edTitleName->Value(), m_titleYear, year);
    if (title != edTitleName->Value()) edTitleName->SetValue(title);
    // Stored after FollowedTitle has run, which needs the old year too: typing 1404 over 1403 must
    // hand it 1403 and 1404.
    m_titleYear = year;
  });
}

void TfrmMakeYear::FormShow() {
  TfrmBaseDialog::FormShow();
  const int year = TFinancialYears::CurrentSolarYear();
  // A changed value runs the valueChanged handler at once, so m_titleYear is already this year
  // when the title is put in below.
  edYear->setValue(year);
  edTitleName->SetValue(TFinancialYears::YearTitle(year));
  edTitleName->setFocus();
}

void TfrmMakeYear::btnOKClick() {
  // the year's own rules, before the dialog closes with what was typed
  const int year = edYear->value();
  QString refusal;
  // There are no date boxes here, so the dates checked are derived from the year.
  if (!TFinancialYears::YearAccepted(0, year, edTitleName->Value(), TFinancialYears::YearStartDate(year),
                                     TFinancialYears::YearEndDate(year), &refusal)) {
    if (refusal.contains(QStringLiteral("عنوان"))) edTitleName->setFocus();
    else edYear->setFocus();
    return;
  }
  TfrmBaseDialog::btnOKClick();
}
