#include "TfrmMovadianErrors.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "TMovadian_ListFactors.h"
#include "forms/FormStyle.h"

TfrmMovadianErrors::TfrmMovadianErrors(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovadianErrors"));
  setWindowTitle(QStringLiteral("نمایش خطاها"));
  lblHeader = new QLabel(pnlMain);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  lblHeader->setAlignment(Qt::AlignCenter);
  lblHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  Body()->addWidget(lblHeader);
  lstErrors = new QListWidget(pnlMain);
  lstErrors->setObjectName(QStringLiteral("lstErrors"));
  lstErrors->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  lstErrors->setWordWrap(true);
  lstErrors->setMinimumSize(760, 380);
  Body()->addWidget(lstErrors, 1);
  btnCancel->hide();
  btnOK->setText(QStringLiteral("بستن"));
}

QStringList TfrmMovadianErrors::Lines(const QString& error) {
  QStringList out;
  const QStringList pieces = TMovadian_ListFactors::SplitCommaText(error);
  for (int i = 0; i < pieces.size(); ++i) {
    out << QStringLiteral("❌ خطای ") + QString::number(i + 1) + QStringLiteral(" - ") + pieces[i];
    out << QString();
  }
  return out;
}

void TfrmMovadianErrors::SetErrors(const QString& error, bool isServerError) {
  const QColor back = isServerError ? QColor(0xFF, 0xFF, 0xC4) : QColor(0xBB, 0xE9, 0xFF);
  lblHeader->setText(isServerError ? QStringLiteral("خطاهای سمت سرور مالیاتی") : QStringLiteral("خطاهای سمت نرم افزار"));
  lstErrors->clear();
  lstErrors->addItems(Lines(error));
  QPalette p = lstErrors->palette();
  p.setColor(QPalette::Base, back);
  p.setColor(QPalette::Text, Qt::black);
  lstErrors->setPalette(p);
}
