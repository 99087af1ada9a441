#include "startup/TfrmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "forms/FormStyle.h"
#include "main/DesktopPicture.h"

TfrmSplash* frmSplash = nullptr;

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setLayoutDirection(Qt::RightToLeft);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  Image = new QLabel(this);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setScaledContents(true);
  Image->setPixmap(DesktopPicture::Load(QSize(480, 300)));
  Image->setFixedSize(480, 300);
  col->addWidget(Image);
  ProgressBarUpdate = new QProgressBar(this);
  ProgressBarUpdate->setObjectName(QStringLiteral("ProgressBarUpdate"));
  ProgressBarUpdate->setTextVisible(false);
  ProgressBarUpdate->hide();
  col->addWidget(ProgressBarUpdate);
  adjustSize();
}

void TfrmSplash::ShowAndPaint() {
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  show();
  // The window system maps the window a moment later; start-up goes on only
  // once it is on the screen and painted, or the next blocking step (opening
  // the databases) would keep it from ever appearing.
  QElapsedTimer waited;
  waited.start();
  while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
