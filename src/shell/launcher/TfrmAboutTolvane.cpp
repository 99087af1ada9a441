/*
 * Builds the about box and makes its picture clickable. The constructor installs the dialog as
 * event filter on the picture label, and the filter turns a mouse release there into ImageClick,
 * which opens the page.
 */
#include "launcher/TfrmAboutTolvane.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "launcher/ShellLinks.h"
#include "main/DesktopPicture.h"
#include "forms/WindowLook.h"

TfrmAboutTolvane::TfrmAboutTolvane(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmAboutTolvane"));
  setWindowTitle(QStringLiteral("درباره نرم افزار"));
  // The button comes from the base dialog, so it is hidden rather than left out.
  btnCancel->hide();
  imgLogo = new QLabel(pnlMain);
  imgLogo->setObjectName(QStringLiteral("imgLogo"));
  // Scaling keeps the proportions inside 360x200: a 400x400 picture would come out as 200x200.
  imgLogo->setPixmap(DesktopPicture::Load(QSize(360, 200)).scaled(360, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  imgLogo->setCursor(Qt::PointingHandCursor);
  imgLogo->setAlignment(Qt::AlignCenter);
  // QLabel has no clicked signal, so without this filter the picture wouldn't react.
  imgLogo->installEventFilter(this);
  Body()->addWidget(imgLogo);
  auto* name = new QLabel(WindowLook::programCaption(), pnlMain);
  name->setAlignment(Qt::AlignCenter);
  Body()->addWidget(name);
  // QStringLiteral needs KELVARO_VERSION to be a string literal, not a number.
  lbVersion = new QLabel(QStringLiteral("نسخه ") + QStringLiteral(KELVARO_VERSION), pnlMain);
  lbVersion->setObjectName(QStringLiteral("lbVersion"));
  lbVersion->setAlignment(Qt::AlignCenter);
  Body()->addWidget(lbVersion);
}

void TfrmAboutTolvane::ImageClick() { QDesktopServices::openUrl(QUrl(ShellLinks::ProductPage())); }

bool TfrmAboutTolvane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgLogo && event->type() == QEvent::MouseButtonRelease) {
    ImageClick();
    return true;
  }
  // All other events go to the base class, so its own filtering keeps working.
  return TfrmBaseDialog::eventFilter(watched, event);
}
