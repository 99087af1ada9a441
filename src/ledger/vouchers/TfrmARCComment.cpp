#include "vouchers/TfrmARCComment.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "vouchers/TDocLinesModel.h"

TfrmARCComment::TfrmARCComment(TDocLinesModel* lines, QWidget* parent) : TfrmBaseDialog(parent), m_lines(lines) {
  setWindowTitle(QStringLiteral("شرح ردیف سند"));
  auto* title = new QLabel(QStringLiteral("شرح ردیف سند"), this);
  edComment = new QLineEdit(this);
  edComment->setMaxLength(255);
  edComment->installEventFilter(this);
  Body()->addWidget(title);
  Body()->addWidget(edComment);
  setMinimumWidth(500);
}

void TfrmARCComment::FormShow() {
  TfrmBaseDialog::FormShow();
  bFirstPressPgUP = false;
  m_row = m_lines ? m_lines->RowOfID(sID_DocumentDetail) : -1;
  edComment->setFocus();
  edComment->selectAll();
}

void TfrmARCComment::PgUp() {
  if (!m_lines || m_row < 0) return;
  if (!bFirstPressPgUP) {
    edComment->setText(m_lines->Line(m_row).HesabName);
    bFirstPressPgUP = true;
    return;
  }
  if (m_row > 0) --m_row;
  edComment->setText(m_lines->Line(m_row).Comment);
}

void TfrmARCComment::PgDn() {
  if (!m_lines || m_row < 0 || m_row >= m_lines->rowCount() - 1) return;
  ++m_row;
  edComment->setText(m_lines->Line(m_row).Comment);
}

bool TfrmARCComment::eventFilter(QObject* o, QEvent* e) {
  if (o == edComment && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_PageUp) { PgUp(); return true; }
    if (k->key() == Qt::Key_PageDown) { PgDn(); return true; }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (!edComment->text().isEmpty()) { btnOKClick(); return true; }
    }
  }
  return TfrmBaseDialog::eventFilter(o, e);
}
