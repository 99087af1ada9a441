/*
 * Shows the stored error text of a tax submission as a list of lines. SetErrors has TaxErrorSource
 * judge the kind of text, and that one answer picks the title, the background and whether the
 * lines are numbered and crossed. Lines cuts the text into rows and ErrorMark supplies the icon
 * beside them. The constructor only builds the widgets, so header and list stay empty until
 * SetErrors is called.
 */
#include "TfrmMovadianErrors.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "TMovadian_ListFactors.h"
#include "TaxErrorSource.h"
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
  lstErrors->setIconSize(QSize(20, 20));
  lstErrors->setMinimumSize(760, 380);
  Body()->addWidget(lstErrors, 1);
  // There is nothing to confirm or refuse here, so the one button left is worded as close.
  btnCancel->hide();
  btnOK->setText(QStringLiteral("بستن"));
}

// Two pieces give four entries: the first numbered 1, a blank, the second numbered 2, a blank. The
// number comes from the piece's index, so blanks are not counted.
QStringList TfrmMovadianErrors::Lines(const QString& error, bool numbered) {
  QStringList out;
  const QStringList pieces = TMovadian_ListFactors::SplitCommaText(error);
  for (int i = 0; i < pieces.size(); ++i) {
    out << (numbered ? QStringLiteral("خطای ") + QString::number(i + 1) + QStringLiteral(" - ") + pieces[i] : pieces[i]);
    out << QString();
  }
  return out;
}

// The icon is painted on the first call and kept, and later calls return copies of it. Painting a
// pixmap needs a running QGuiApplication.
QIcon TfrmMovadianErrors::ErrorMark() {
  // drawn, not a font's glyph: no installed font has the cross mark
  static const QIcon icon = [] {
    // The canvas is twice the list's 20 pixel icon size, so the mark is scaled down, not up.
    QPixmap p(40, 40);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xD3, 0x2F, 0x2F));
    g.drawEllipse(QRectF(2, 2, 36, 36));
    g.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(13, 13), QPointF(27, 27));
    g.drawLine(QPointF(27, 13), QPointF(13, 27));
    return QIcon(p);
  }();
  return icon;
}

void TfrmMovadianErrors::SetErrors(const QString& error, bool isServerError, const QString& heldBack) {
  const TaxErrorSource::Kind kind = TaxErrorSource::Of(error, isServerError, heldBack);
  const QColor back = TaxErrorSource::Background(kind);
  lblHeader->setText(TaxErrorSource::Title(kind));
  lstErrors->clear();
  // the program's notes on a send are no errors: neither numbered nor crossed
  const bool errors = kind != TaxErrorSource::Notes;
  for (const QString& line : Lines(error, errors)) {
    // Giving the list as parent appends the item and hands over its ownership; clear() above
    // deletes the items of an earlier call.
    auto* item = new QListWidgetItem(line, lstErrors);
    // The blank spacer rows get no mark.
    if (!line.isEmpty() && errors) item->setIcon(ErrorMark());
  }
  QPalette p = lstErrors->palette();
  p.setColor(QPalette::Base, back);
  // The background is chosen by kind, not by the theme, so the text colour is fixed along with it.
  p.setColor(QPalette::Text, Qt::black);
  lstErrors->setPalette(p);
}
