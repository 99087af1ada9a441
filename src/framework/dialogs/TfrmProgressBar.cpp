/*
 * Builds a frameless progress window and keeps it painted while the caller's work occupies the
 * interface thread. The caller shows it with ShowAndPaint and then calls SetProgress, StepIt or
 * SetTitle between steps; each change ends in Repaint, which is what makes it visible without
 * returning to the event loop.
 */
#include "dialogs/TfrmProgressBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "forms/FormStyle.h"

TfrmProgressBar::TfrmProgressBar(QWidget* parent) : TfrmBaseTolvane(parent) {
  setObjectName(QStringLiteral("frmProgressBar"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(543, 132);
  FormStyle::setBackground(this, QColor(0x00, 0x80, 0xFF));

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlMain"));
  // The panel is inset by 6 pixels on each side, so the blue background shows as a border.
  panel->setGeometry(6, 6, 543 - 12, 132 - 12);
  FormStyle::setBackground(panel, Qt::white);
  auto* lay = new QVBoxLayout(panel);
  // Side margins of 17 leave 531 - 34 = 497 pixels, exactly the width of the gauge.
  lay->setContentsMargins(17, 6, 17, 10);

  lblTitle = new QLabel(QStringLiteral("در حال ارسال اطلاعات"), panel);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setAlignment(Qt::AlignCenter);
  lblTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 23, true));
  FormStyle::setTextColor(lblTitle, QApplication::palette().color(QPalette::Highlight));

  ProgBarMain = new QProgressBar(panel);
  ProgBarMain->setObjectName(QStringLiteral("ProgBarMain"));
  ProgBarMain->setFixedSize(497, 41);
  ProgBarMain->setRange(0, 3);
  ProgBarMain->setValue(0);
  ProgBarMain->setTextVisible(true);
  ProgBarMain->setAlignment(Qt::AlignCenter);
  ProgBarMain->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
  ProgBarMain->setStyleSheet(QStringLiteral(
      "QProgressBar { background-color: #F7F7F7; border: 1px solid #B0B0B0; }"
      "QProgressBar::chunk { background-color: lime; }"));

  lay->addWidget(lblTitle);
  lay->addWidget(ProgBarMain, 0, Qt::AlignHCenter);
}

void TfrmProgressBar::FormShow() {
  TfrmBaseTolvane::FormShow();
  // centred on its owner, or on the screen without one
  const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                                    : (screen() ? screen()->availableGeometry() : QRect());
  if (area.isValid()) move(area.center() - rect().center());
}

void TfrmProgressBar::closeEvent(QCloseEvent* e) { e->ignore(); }

void TfrmProgressBar::ShowAndPaint() {
  show();
  raise();
  Repaint();
}

void TfrmProgressBar::Repaint() {
  // Clicks and keys stay queued, so the user cannot start something else in the middle of the
  // caller's work. Timers and queued signals can still run here, and callers must allow for that.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (isVisible()) repaint();
}

void TfrmProgressBar::SetProgress(int value) {
  // QProgressBar ignores a value outside its range: with the range 0 to 3, a StepIt at 3 leaves
  // the gauge at 3.
  ProgBarMain->setValue(value);
  Repaint();
}

int TfrmProgressBar::Progress() const { return ProgBarMain->value(); }

void TfrmProgressBar::SetTitle(const QString& title) {
  lblTitle->setText(title);
  // the window is named by its work where a window is named (closing the program while it runs)
  setWindowTitle(title);
  Repaint();
}
