#include "years/TfrmFinancialYears.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "SolarCalendar.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "date/DatePartKeys.h"
#include "date/TEditDate2.h"
#include "forms/FormStyle.h"
#include "main/ColorText.h"
#include "years/TFinancialYears.h"

TfrmFinancialYears::TfrmFinancialYears(TBaseEntity* owner, QWidget* parent) : TfrmBaseEntity(owner, parent) {
  setObjectName(QStringLiteral("frmFinancialYears"));
  DBGridList->SetColumns({{QStringLiteral("YearName"), QStringLiteral("سال مالی"), 100},
                          {QStringLiteral("Title"), QStringLiteral("عنوان سال مالی"), 260},
                          {QStringLiteral("StartDate"), QStringLiteral("تاریخ شروع"), 120},
                          {QStringLiteral("EndDate"), QStringLiteral("تاریخ خاتمه"), 120}});

  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, pnlData);
    l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
    return l;
  };
  lblYear = label(QStringLiteral("سال مالی :"));
  edYear = new QSpinBox(pnlData);
  edYear->setObjectName(QStringLiteral("edYear"));
  edYear->setRange(0, 9999);
  lblTitleName = label(QStringLiteral("عنوان :"));
  edTitleName = new TEditBox(pnlData);
  edTitleName->setObjectName(QStringLiteral("edTitleName"));
  lblDateS = label(QStringLiteral("تاریخ شروع :"));
  edDateS = new TEditDate2(pnlData);
  edDateS->setObjectName(QStringLiteral("edDateS"));
  lblDateE = label(QStringLiteral("تاریخ خاتمه :"));
  edDateE = new TEditDate2(pnlData);
  edDateE->setObjectName(QStringLiteral("edDateE"));
  lblColor = label(QStringLiteral("رنگ :"));
  edColor = new TEditBox(pnlData);
  edColor->setObjectName(QStringLiteral("edColor"));
  edColor->setReadOnly(true);
  edColor->setFocusPolicy(Qt::NoFocus);
  for (QWidget* w : {static_cast<QWidget*>(edYear), static_cast<QWidget*>(edTitleName),
                     static_cast<QWidget*>(edColor)})
    w->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  edDateS->setFixedSize(100, 30);
  edDateE->setFixedSize(100, 30);

  DataLayout->addWidget(lblYear, 0, 0);
  DataLayout->addWidget(edYear, 0, 1);
  DataLayout->addWidget(lblTitleName, 0, 2);
  DataLayout->addWidget(edTitleName, 0, 3);
  DataLayout->addWidget(lblDateS, 1, 0);
  DataLayout->addWidget(edDateS, 1, 1);
  DataLayout->addWidget(lblDateE, 1, 2);
  DataLayout->addWidget(edDateE, 1, 3);
  DataLayout->addWidget(lblColor, 2, 0);
  DataLayout->addWidget(edColor, 2, 1);

  // the title and the dates follow the year as it is typed, so a save made
  // without leaving the box gets them too
  connect(edYear, &QSpinBox::valueChanged, this, &TfrmFinancialYears::edYearExit);
  connect(edYear, &QSpinBox::editingFinished, this, &TfrmFinancialYears::edYearExit);
  resize(720, 520);
}

void TfrmFinancialYears::ShowColor(const QString& colorText) {
  const QString t = colorText.trimmed();
  QPalette p = edColor->palette();
  p.setColor(QPalette::Base, t.isEmpty() ? QColor(Qt::white) : ColorText::ToColor(t));
  edColor->setPalette(p);
}

void TfrmFinancialYears::FocusRefusedBox(const QString& message) {
  QWidget* box = edYear;
  if (message.contains(QStringLiteral("عنوان"))) box = edTitleName;
  else if (message.contains(QStringLiteral("تاریخ شروع"))) box = edDateS;
  else if (message.contains(QStringLiteral("تاریخ خاتمه"))) box = edDateE;
  box->setFocus();
}

void TfrmFinancialYears::edYearExit() {
  if (!InEntryState()) return;
  const int year = edYear->value();
  // a year typed halfway (1, 14, 140) is no date's: the title and the dates wait
  // for the whole year, as a date box takes only one of its years
  if (year < DatePartKeys::FirstYear || year > DatePartKeys::LastYear) return;
  // the year the dates were made for until now
  const int before = edDateS->GetDateValue().left(4).toInt();
  const QString title = TFinancialYears::FollowedTitle(edTitleName->Value(), before, year);
  if (title != edTitleName->Value()) edTitleName->SetValue(title);
  const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
  edDateS->SetYearValue(y);
  // the year's last day moves with the leap rule, the end date put whole: a
  // common year never meets the 30th of a leap year's Esfand
  if (edDateE->GetMonthValue() == QLatin1String("12") &&
      (edDateE->GetDayValue() == QLatin1String("29") || edDateE->GetDayValue() == QLatin1String("30")))
    edDateE->SetDateValue(y + (solar::IsLeapYear(year) ? QStringLiteral("/12/30") : QStringLiteral("/12/29")));
  else
    edDateE->SetYearValue(y);
}
