#include "mobile/TfrmMobileSetting.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "controls/TEditBox.h"
#include "forms/FormStyle.h"

TfrmMobileSetting* frmMobileSetting = nullptr;

TfrmMobileSetting::TfrmMobileSetting(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMobileSetting"));
  setWindowTitle(QStringLiteral("تنظیمات اتصال"));
  setFixedSize(520, 250);
  // an address reads left to right
  setLayoutDirection(Qt::LeftToRight);

  pnlHeader = new QLabel(QStringLiteral("تنظیمات اتصال"), this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(48);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setBackground(pnlHeader, QColor(0x26, 0x32, 0x38));
  FormStyle::setTextColor(pnlHeader, Qt::white);

  const QFont font = FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 16);
  lblIP = new QLabel(QStringLiteral(" آی پی سرور:"), this);
  edIP = new QLineEdit(this);
  edIP->setObjectName(QStringLiteral("edIP"));
  lblPort = new QLabel(QStringLiteral(" پورت:"), this);
  edPort = new TEditBox(this);
  edPort->setObjectName(QStringLiteral("edPort"));
  edPort->SetVar(Int);
  edPort->SetTag(10);
  edPort->SetMaxLength(10);
  edPort->SetValue(QStringLiteral("0"));
  edPort->setFixedWidth(120);
  for (QWidget* w : {static_cast<QWidget*>(lblIP), static_cast<QWidget*>(edIP), static_cast<QWidget*>(lblPort),
                     static_cast<QWidget*>(edPort)})
    w->setFont(font);
  edIP->setFixedHeight(36);
  edPort->setFixedHeight(36);

  auto* fields = new QGridLayout;
  fields->setContentsMargins(24, 16, 24, 8);
  fields->setHorizontalSpacing(8);
  fields->addWidget(lblIP, 0, 0);
  fields->addWidget(edIP, 0, 1);
  fields->addWidget(lblPort, 0, 2);
  fields->addWidget(edPort, 0, 3);
  fields->setColumnStretch(1, 1);
  Body()->addWidget(pnlHeader);
  Body()->addLayout(fields);
  Body()->addStretch(1);
  setTabOrder(edIP, edPort);
}
